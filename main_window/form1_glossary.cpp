// The main window's glossary and references: the letter and reference menus,
// the lists beside a page and the box that shows one entry.
#include "form1.h"

#include "app/storage/data_path.h"
#include "app/dialogs/dialogs.h"
#include "app/basics/numeric.h"
#include "app/storage/sequential_file.h"
#include "app/windows/widgets.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

namespace talvo::main_window {

// Glossary and references

std::optional<QStringList> Form1::leeLista(const QString &file, const QString &what)
{
    QString error;
    auto fields = talvo::readAllFields(file, &error);
    if (!fields)
        reportOnce(QStringLiteral("lista:") + file,
                   QStringLiteral("No se puede leer %1 (%2).").arg(what, talvo::DataPath::shown(file)));
    return fields;
}

QStringList Form1::nombresSeguros(const QStringList &names, const QString &file)
{
    // Each name becomes part of a file name in its folder; one that could
    // point elsewhere is never offered.
    QStringList safe;
    for (const QString &n : names) {
        if (talvo::DataPath::isSafeComponent(n))
            safe.append(n);
        else
            reportOnce(
                QStringLiteral("nombre:") + file + QLatin1Char('|') + n,
                QStringLiteral("El nombre \"%1\" de %2 no puede formar un nombre de archivo; se omite.").arg(n, file));
    }
    return safe;
}

void Form1::carga_glosario()
{
    // A list that cannot be read leaves its menu as it was.
    if (const auto terminos =
            leeLista(glosario::listaTerminos(), QStringLiteral("la lista de términos del glosario"))) {
        const QStringList ordenados = glosario::ordenAlfabetico(nombresSeguros(*terminos, glosario::listaTerminos()));
        list2_->clear();
        list2_->addItems(ordenados);
        rehaceMenuLetras(ordenados);
        list2_->clear();
    }
    if (const auto refs = leeLista(glosario::listaReferencias(), QStringLiteral("la lista de referencias"))) {
        const QStringList ordenados = glosario::ordenAlfabetico(nombresSeguros(*refs, glosario::listaReferencias()));
        list2_->clear();
        list2_->addItems(ordenados);
        rehaceMenuReferencias(ordenados);
    }
    // The lists of the page shown come from the same files: once the tools
    // editor has deleted or renamed a name they no longer offer the old one.
    carga_listas_pagina();
}

void Form1::rehaceMenuLetras(const QStringList &ordenados)
{
    const auto grupos = glosario::porLetra(ordenados);
    for (int i = 0; i < glosario::kLetras; ++i) {
        const QString l = glosario::letra(i);
        const QString arrayName = QStringLiteral("menuglosario") + l + QLatin1Char('0');
        for (int n = int(itemsLetra_[i].size()); n >= 1; --n) {
            menuItems_.remove(QStringLiteral("%1(%2)").arg(arrayName).arg(n));
            if (l == QLatin1String("F"))
                menuItems_.remove(QStringLiteral("menuglosariOF0(%1)").arg(n));
            delete itemsLetra_[i][n - 1];
        }
        itemsLetra_[i].clear();
        for (const QString &termino : grupos[i]) {
            const int n = int(itemsLetra_[i].size()) + 1;
            QAction *a = menusLetra_[i]->addAction(QString(termino).replace(QLatin1Char('&'), QStringLiteral("&&")));
            a->setData(termino);
            menuItems_.insert(QStringLiteral("%1(%2)").arg(arrayName).arg(n), a);
            if (l == QLatin1String("F"))
                menuItems_.insert(QStringLiteral("menuglosariOF0(%1)").arg(n), a);
            // Chosen from the menus, by the keys or not, the box takes the focus.
            connect(a, &QAction::triggered, this, [this, a] {
                nombre_ficha_ = a->data().toString();
                if (muestra_termino())
                    enfocaCaja();
            });
            itemsLetra_[i].append(a);
        }
        // A letter is offered exactly when it has terms.
        const bool tiene = !grupos[i].isEmpty();
        menuItem(arrayName, 0)->setVisible(!tiene);
        menusLetra_[i]->menuAction()->setVisible(tiene);
    }
}

void Form1::rehaceMenuReferencias(const QStringList &ordenados)
{
    for (int n = int(itemsReferencia_.size()); n >= 1; --n) {
        menuItems_.remove(QStringLiteral("menubiblio(%1)").arg(n));
        delete itemsReferencia_[n - 1];
    }
    itemsReferencia_.clear();
    for (const QString &nombre : ordenados) {
        QAction *a = menuReferencias_->addAction(QString(nombre).replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setData(nombre);
        menuItems_.insert(QStringLiteral("menubiblio(%1)").arg(itemsReferencia_.size() + 1), a);
        connect(a, &QAction::triggered, this, [this, a] {
            nombre_ficha_ = a->data().toString();
            if (muestra_referencia())
                enfocaCaja();
        });
        itemsReferencia_.append(a);
    }
    menuItem(QStringLiteral("menubiblio"), 0)->setVisible(false);
    // An empty Referencias submenu is drawn greyed.
    menuReferencias_->menuAction()->setEnabled(!ordenados.isEmpty());
}

void Form1::carga_listas_pagina()
{
    list1_->clear();
    list3_->clear();
    const QString fileT = glosario::terminosPagina(pagina_);
    const QString fileR = glosario::referenciasPagina(pagina_);
    const QStringList terminos =
        leeLista(fileT, QStringLiteral("la lista de términos de la página %1").arg(pagina_)).value_or(QStringList());
    const QStringList refs =
        leeLista(fileR, QStringLiteral("la lista de referencias de la página %1").arg(pagina_)).value_or(QStringList());
    const int rowHeight = twipsToPixels(glosario::Disposicion::kAlturaEntrada);
    auto fill = [rowHeight](QListWidget *list, const QStringList &entries) {
        for (const QString &e : entries) {
            auto *item = new QListWidgetItem(e, list);
            item->setSizeHint(QSize(-1, rowHeight));
        }
    };
    fill(list1_, glosario::ordenAlfabetico(nombresSeguros(terminos, fileT)));
    fill(list3_, glosario::ordenAlfabetico(nombresSeguros(refs, fileR)));

    // While printing a list button that is hidden stays hidden.
    for (auto [list, button] : {std::pair{list1_, command1_[5]}, std::pair{list3_, command1_[4]}}) {
        if (list->count() == 0)
            button->hide();
        else if (!imprimiendo())
            button->show();
    }
    caja_.dimensionaListas(list1_->count(), list3_->count());
    colocaListasYCaja();
}

void Form1::colocaListasYCaja()
{
    using Caja = glosario::Disposicion;
    talvo::placeTwips(list1_, caja_.list1Left, caja_.list1Top, Caja::kList1Width, caja_.list1Height);
    talvo::placeTwips(list3_, caja_.list3Left, caja_.list3Top, Caja::kList3Width, caja_.list3Height);
    talvo::placeTwips(text1_, caja_.text1Left, caja_.text1Top, Caja::kTextWidth, Caja::kText1Height);
    talvo::placeTwips(text2_, caja_.text2Left, caja_.text2Top, Caja::kTextWidth, Caja::kText2Height);
    talvo::placeTwips(command7_, caja_.command7Left, caja_.command7Top, Caja::kCommand7Width, Caja::kCommand7Height);
}

bool Form1::muestraFicha(const QString &file, const QString &what, const QString &clase)
{
    if (!talvo::DataPath::isSafeComponent(nombre_ficha_)) {
        nombresSeguros({nombre_ficha_}, file);
        return false;
    }
    QString error;
    const auto texto = talvo::readField(file, 0, &error);
    if (!texto) {
        reportOnce(QStringLiteral("ficha:") + file,
                   QStringLiteral("No se puede leer %1 (%2).").arg(what, talvo::DataPath::shown(file)));
        return false;
    }
    // Where the user was, for the focus to go back to when the box closes;
    // a box opened over another keeps the place the first one kept.
    if (QWidget *f = focusWidget(); f && !focoEnLaCaja())
        vueltaCaja_ = f;
    texto_ficha_ = *texto;
    text1_->setPlainText(texto_ficha_);
    text2_->setPlainText(nombre_ficha_);
    // A reader names the text by the entry the bar above it shows, and the
    // bar by what the entry is.
    text1_->setAccessibleName(nombre_ficha_);
    text1_->setAccessibleDescription(clase);
    text2_->setAccessibleName(clase);
    text1_->show();
    text2_->show();
    caja_.abreCaja();
    command7_->show();
    colocaListasYCaja();
    text1_->raise();
    text2_->raise();
    command7_->raise();
    return true;
}

bool Form1::muestra_termino()
{
    return muestraFicha(glosario::definicionTermino(nombre_ficha_),
                        QStringLiteral("la definición del término %1").arg(nombre_ficha_), QStringLiteral("Término"));
}

bool Form1::muestra_referencia()
{
    return muestraFicha(glosario::textoReferencia(nombre_ficha_),
                        QStringLiteral("el texto de la referencia %1").arg(nombre_ficha_),
                        QStringLiteral("Referencia"));
}

void Form1::List1_Click(const QString &entrada)
{
    nombre_ficha_ = entrada;
    muestra_termino();
}

void Form1::List3_Click(const QString &entrada)
{
    nombre_ficha_ = entrada;
    muestra_referencia();
}

void Form1::List1_MouseMove()
{
    list1_->show();
    list3_->hide();
}

void Form1::List3_MouseMove()
{
    list3_->show();
    list1_->hide();
}

void Form1::Command7_Click()
{
    // The focus leaves the box before it hides, so that it goes where the
    // user was rather than on to whatever follows in the Tab order.
    if (focoEnLaCaja()) {
        QWidget *vuelta = vueltaCaja_;
        if (vuelta && vuelta->isVisible() && vuelta->isEnabled() && vuelta->window() == this)
            vuelta->setFocus(Qt::OtherFocusReason);
        else
            enfocaPagina();
    }
    vueltaCaja_.clear();
    text1_->hide();
    text2_->hide();
    command7_->hide();
}

void Form1::menuherramientas_Click()
{
    // A term or reference picked from these menus opens centred on the page.
    if (!command7_->isHidden())
        Command7_Click();
    caja_.centraEn(lesson_pages::PageArea::kTop, lesson_pages::PageArea::kHeight);
    colocaListasYCaja();
}

} // namespace talvo::main_window
