// The main window's lesson pages and the ways between them: the index, the
// previous and next buttons, the keyboard and the mouse over the page.
#include "form1.h"

#include "keyboard.h"

#include "app/pictures/color.h"
#include "app/storage/data_path.h"
#include "app/dialogs/dialogs.h"
#include "app/basics/numeric.h"
#include "app/pictures/picture.h"
#include "app/storage/sequential_file.h"
#include "app/windows/widgets.h"
#include "lesson_pages/page_builders.h"
#include "students/test_offers.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>

namespace talvo::main_window {

namespace {

const QString kTitulos = QStringLiteral("textos\\titulos.txt");
const QString kAdministrador = QStringLiteral("ADMINISTRADOR");

} // namespace

// ---------------------------------------------------------------------------
// Pages

bool Form1::isEndPage(int p) const
{
    for (int c = 1; c <= 7; ++c)
        if (p == lesson_pages::lastPageOf(c))
            return true;
    return false;
}

void Form1::reportOnce(const QString &key, const QString &text)
{
    falloDatos_ = true;
    if (reported_.contains(key))
        return;
    reported_.insert(key);
    // A page built for printing is built under the progress box, which
    // would stay drawn over the message: it waits until the box is gone.
    if (imprimiendo()) {
        avisosImpresion_.append(text);
        return;
    }
    talvo::dialogs().message(text, QStringLiteral("Error"), talvo::MessageButtons::Ok, talvo::MessageIcon::Exclamation);
}

std::optional<QStringList> Form1::titulos()
{
    auto fields = talvo::readAllFields(kTitulos);
    if (!fields)
        reportOnce(QStringLiteral("titulos"),
                   QStringLiteral("No se puede leer la lista de títulos de las páginas (%1). "
                                  "Las páginas se mostrarán sin título.")
                       .arg(talvo::DataPath::shown(kTitulos)));
    return fields;
}

void Form1::ir_a_pagina(int n)
{
    // An index line or a button of the page with the focus goes with the
    // page: the focus waits on the page itself, which then names the new one.
    // So from the definition box, which the new page closes, and from a
    // list, which closes too rather than offer the new page's entries under
    // a focus the user did not move.
    if (QListWidget *lista = listaDe(focusWidget())) {
        enfocaPagina();
        lista->hide();
    }
    if (focoEnLaPagina() || focoEnLaCaja())
        enfocaPagina();
    pagina_ = n;
    limpia_pagina();

    linea_titulo_.clear();
    if (const auto list = titulos()) {
        if (n < list->size())
            linea_titulo_ = list->at(n);
        else
            reportOnce(QStringLiteral("titulos corta"),
                       QStringLiteral("La lista de títulos de las páginas (%1) no tiene título para la "
                                      "página %2 ni las siguientes.")
                           .arg(talvo::DataPath::shown(kTitulos))
                           .arg(n));
    }
    titulo_->setText(linea_titulo_);
    nombraPagina();
    titulo_->adjustSize();
    titulo_->move(titulo_->x(), texto_->y() - titulo_->height());

    if (!imprimiendo())
        for (int i : {1, 2, 3})
            command1_[i]->show();

    lesson_pages::buildPage(area_, *this, pagina_);

    titulo_->move(texto_->x() + (texto_->width() - titulo_->width()) / 2, titulo_->y());
    sync();
}

void Form1::limpia_pagina()
{
    texto_->clear();
    if (!imprimiendo())
        titulo_->show();
    titulo_->move(titulo_->x(), texto_->y() - titulo_->height());
    picture1_->setGeometry(texto_->geometry());
    picture1_->show();
    area_.scaleLeft = 0;
    area_.scaleTop = 0;
    area_.scaleWidth = lesson_pages::PageArea::kWidth;
    area_.scaleHeight = lesson_pages::PageArea::kHeight;

    lesson_pages::clearPictures(area_);
    if (!imprimiendo()) {
        setStatusPanelText(1, QStringLiteral("Página %1").arg(pagina_));
        setStatusPanelText(3, usuario_);
    }
    indexLayout_.limpia(area_);

    text1_->hide();
    text2_->hide();
    command7_->hide();

    animacion_.stop(area_);
    syncTimer(false);
    pictures_.clear();
    palabras_.clear();
    carga_listas_pagina();
}

void Form1::compone_indice(int inicio, int cantidad)
{
    const QStringList list = titulos().value_or(QStringList());
    indexLayout_.compone(area_, pagina_, inicio, cantidad, list);
}

bool Form1::openPicture(const QString &name, QSizeF *sizeTwips)
{
    QString error;
    const talvo::Picture p = talvo::loadPicture(name, &error);
    if (p.isNull()) {
        reportOnce(QStringLiteral("imagen:") + name.trimmed().toLower(), error);
        return false;
    }
    pictures_.insert(name, p.image);
    palabras_.insert(name, palabrasDe(name));
    *sizeTwips = QSizeF(p.widthTwips(), p.heightTwips());
    return true;
}

QString Form1::palabrasDe(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString path = talvo::DataPath::resolve(name.left(dot) + QStringLiteral(".txt"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    // Without them the picture is only seen; it is not worth a message.
    return QString::fromUtf8(file.readAll()).trimmed();
}

void Form1::hideTitle()
{
    titulo_->hide();
}

void Form1::hideNavigationButton(int index)
{
    command1_[index]->hide();
}

void Form1::sync()
{
    auto showElement = [this](QWidget *w, const lesson_pages::Element &e, bool isPicture) {
        if (!isPicture)
            w->setEnabled(e.enabled);
        if (!e.visible) {
            w->hide();
            return;
        }
        if (isPicture) {
            auto *l = static_cast<QLabel *>(w);
            if (l->property("picture").toString() != e.picture || l->pixmap().isNull()) {
                l->setPixmap(QPixmap::fromImage(pictures_.value(e.picture)));
                l->setProperty("picture", e.picture);
            }
            l->setToolTip(e.tooltip);
            // An illustration is named by its caption, the words its tooltip
            // shows; a picture of text by its words, and read as a text.
            const QString palabras = e.tooltip.isEmpty() ? palabras_.value(e.picture) : QString();
            l->setAccessibleName(palabras.isEmpty() ? e.tooltip : palabras);
            l->setProperty("texto", !palabras.isEmpty());
        }
        talvo::placeTwips(w, e.left, e.top, e.width, e.height);
        w->show();
    };
    for (int k = 0; k < 9; ++k)
        showElement(texto1_[k], area_.texto1[k], true);
    for (int k = 0; k < 6; ++k)
        showElement(imagen_[k], area_.Imagen[k], true);
    showElement(command4_, area_.Command4, false);
    showElement(command5_, area_.Command5, false);
    for (int k = 0; k < lesson_pages::PageArea::kIndexLines; ++k) {
        const lesson_pages::IndexLine &line = area_.indice[k];
        QLabel *l = indice_[k];
        if (!line.visible) {
            l->hide();
            continue;
        }
        l->setText(line.caption);
        // The line with the focus is lit as the one under the pointer, and
        // underlined: the pointer may light another.
        QFont font = talvo::designFont("Arial", line.fontSize, line.bold);
        font.setUnderline(l->hasFocus());
        l->setFont(font);
        talvo::setForeColor(l, colorFromBgr(l->property("red").toBool() || l->hasFocus() ? 0xFF : 0x800000));
        talvo::placeTwips(l, line.left, line.top, line.width, line.height);
        l->show();
    }
}

// ---------------------------------------------------------------------------
// Navigation

void Form1::Command1_Click(int index)
{
    if (usuario_.isEmpty() && pagina_ == 0) {
        menualumnos_Click();
        return;
    }
    if (index >= 1 && index <= 3 && usuario_ != kAdministrador && isEndPage(pagina_)) {
        if (talvo::students::ofrece_test_fin_tema(*this, pagina_))
            return;
    }
    if (!command7_->isHidden())
        Command7_Click();
    // A list's button pressed where it had the focus (only the keys give it
    // the focus) hands the focus on to the list it opens.
    const bool porTeclas = command1_[index]->hasFocus();
    switch (index) {
    case 0:
        for (int i : {1, 2, 3})
            command1_[i]->setDown(false);
        break;
    case 1: ir_a_pagina(pagina_ - 1); break;
    case 2: ir_a_pagina(pagina_ + 1); break;
    case 3:
        ir_a_pagina(1);
        enfocaPagina(); // the arrows then walk the index's lines
        break;
    case 4:
        list3_->show();
        list3_->raise();
        caja_.sobreLista(3);
        colocaListasYCaja();
        if (porTeclas) {
            list1_->hide(); // as the pointer on its way to this button hides it
            enfocaLista(list3_);
        }
        break;
    case 5:
        list1_->show();
        list1_->raise();
        caja_.sobreLista(1);
        colocaListasYCaja();
        if (porTeclas) {
            list3_->hide();
            enfocaLista(list1_);
        }
        break;
    default: break;
    }
}

void Form1::Command1_MouseMove(int index)
{
    if (index == 4)
        list1_->hide();
    else if (index >= 1)
        list3_->hide();
}

void Form1::Command1_MouseUp(int index)
{
    // Releasing a navigation button first presses the hidden button, whose
    // click releases the three navigation buttons (and, on the cover before
    // any login, already opens the user window).
    if (index >= 1 && index <= 3)
        Command1_Click(0);
}

void Form1::indice_Click(int k)
{
    if (pagina_ >= 1 && pagina_ <= 7)
        ir_a_pagina(lesson_pages::firstPageOf(pagina_) + k);
    else if (pagina_ >= 8)
        ir_a_pagina(pagina_ + k);
}

void Form1::indice_MouseMove(int k, float x)
{
    for (int i = 0; i < lesson_pages::PageArea::kIndexLines; ++i) {
        lesson_pages::IndexLine &line = area_.indice[i];
        const bool on = i == k;
        indice_[i]->setProperty("red", on);
        if (line.bold != on) {
            line.bold = on;
            indexLayout_.autosize(line);
        }
    }
    if (x < 0 && area_.indice[k].bold) {
        area_.indice[k].bold = false;
        indexLayout_.autosize(area_.indice[k]);
    }
    sync();
}

void Form1::Picture1_MouseMove()
{
    oculta_listas();
    bool changed = false;
    for (int i = 0; i < lesson_pages::PageArea::kIndexLines; ++i) {
        lesson_pages::IndexLine &line = area_.indice[i];
        changed = changed || line.bold || indice_[i]->property("red").toBool();
        indice_[i]->setProperty("red", false);
        if (line.bold) {
            line.bold = false;
            indexLayout_.autosize(line);
        }
    }
    if (changed)
        sync();
}

void Form1::oculta_listas()
{
    list1_->hide();
    list3_->hide();
}

void Form1::Form_KeyDown(int keyCode)
{
    if (usuario_.isEmpty())
        return;
    using A = KeyEffect::Action;
    const KeyEffect e = efectoTecla(keyCode);
    switch (e.action) {
    case A::Manual: menumanualdeusuario_Click(); break;
    case A::Previous:
        if (!command1_[1]->isHidden())
            Command1_Click(1);
        break;
    case A::Next:
        if (!command1_[2]->isHidden())
            Command1_Click(2);
        break;
    case A::GoTo: ir_a_pagina(e.page); break;
    case A::Print: menuimprimir_Click(); break;
    case A::None: break;
    }
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Esc in a menu of the menu bar closes it as a click elsewhere does.
        // Left to the menu, it would leave the menu bar holding the keys,
        // unseen, until a second Esc: the arrows would open menus instead of
        // turning pages. A submenu's Esc still goes back to its parent menu.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            auto *menu = qobject_cast<QMenu *>(watched);
            if (menu && menu->isVisible() && menuBar()->actions().contains(menu->menuAction())) {
                menu->hide();
                // A menu opened by its Alt letter left the menu bar in its
                // keyboard mode too: its own Esc ends that.
                if (focusWidget() == menuBar()) {
                    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(menuBar(), &esc);
                    if (focusWidget() == menuBar())
                        menuBar()->clearFocus();
                }
                return true;
            }
        }
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this && isVisible() && !tieneMenuODialogo(w)) {
            auto *ke = static_cast<QKeyEvent *>(event);
            switch (teclaDeAcceso(w, *ke)) {
            case Acceso::Hecha: return true;
            case Acceso::DelControl: return false;
            case Acceso::Ninguna: break;
            }
            const int code = keyCodeOf(ke->key(), ke->modifiers());
            if (!usuario_.isEmpty() && efectoTecla(code).action != KeyEffect::Action::None) {
                Form_KeyDown(code);
                return true;
            }
        }
        return false;
    }
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && lineaIndice(watched) >= 0) {
        sync(); // the line shows whether it has the focus
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (watched == picture1_) {
            // A move over an index line, a picture or a button reaches the page
            // area too when that control lets it pass; only a move over the
            // area's empty part is the area's own.
            if (!picture1_->childAt(me->position().toPoint()))
                Picture1_MouseMove();
        } else if (watched == statusBar_ || std::find(panels_.begin(), panels_.end(), watched) != panels_.end()) {
            oculta_listas();
        } else if (auto it = std::find(indice_.begin(), indice_.end(), watched); it != indice_.end()) {
            indice_MouseMove(int(it - indice_.begin()), float(me->position().x()));
        } else if (auto it = std::find(command1_.begin(), command1_.end(), watched); it != command1_.end()) {
            Command1_MouseMove(int(it - command1_.begin()));
        } else if (watched == list1_ || watched == list1_->viewport()) {
            List1_MouseMove();
        } else if (watched == list3_ || watched == list3_->viewport()) {
            List3_MouseMove();
        } else if (std::find(texto1_.begin(), texto1_.end(), watched) != texto1_.end()
                   || std::find(imagen_.begin(), imagen_.end(), watched) != imagen_.end()) {
            oculta_listas();
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (auto it = std::find(indice_.begin(), indice_.end(), watched);
            it != indice_.end() && me->button() == Qt::LeftButton && (*it)->rect().contains(me->position().toPoint())) {
            indice_Click(int(it - indice_.begin()));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool Form1::tieneMenuODialogo(const QWidget *w) const
{
    // The menu bar takes Left and Right to move between its menus, also when
    // an open menu passes them on to it; a popup or a modal dialog has every key.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return true;
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (qobject_cast<const QMenuBar *>(p) || qobject_cast<const QMenu *>(p))
            return true;
    return false;
}

} // namespace talvo::main_window
