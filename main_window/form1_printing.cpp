// The main window's printing of lesson pages and its PDF documents.
#include "form1.h"

#include "app/dialogs.h"
#include "app/page_output.h"
#include "app/print_file.h"
#include "app/widgets.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace pages = talvo::pages;

// Printing

void Form1::menuimprimir_Click()
{
    modo_impresion(0);
    pagina_guardada_ = pagina_;
    imprimir_pagina_.fill(false);
    dialogo_imprimir();
    if (documentoAbierto_) {
        // What was printed is sent; a printer or a disk that fails it is
        // reported, and a file left unwritten is not left half written.
        documentoAbierto_ = false;
        QString error;
        if (!talvo::pageOutput().end(&error))
            talvo::dialogs().message(error, QStringLiteral("Error"), talvo::MessageButtons::Ok,
                                     talvo::MessageIcon::Exclamation);
    }
    modo_impresion(1);
}

void Form1::modo_impresion(int modo)
{
    if (modo == 0) {
        setImprimiendo(true);
        picture2_->setGeometry(picture1_->geometry());
        auto copia = [](QLabel *from, QLabel *to) {
            if (from->isHidden()) {
                to->hide();
                return;
            }
            to->setPixmap(from->pixmap());
            to->setToolTip(from->toolTip());
            to->setGeometry(from->geometry());
            to->show();
        };
        for (int k = 0; k < 9; ++k)
            copia(texto1_[k], texto1aux_[k]);
        for (int k = 0; k < pages::PageArea::kIndexLines; ++k) {
            if (indice_[k]->isHidden()) {
                indiceaux_[k]->hide();
                continue;
            }
            indiceaux_[k]->setText(indice_[k]->text());
            indiceaux_[k]->setFont(talvo::designFont("Arial", area_.indice[k].fontSize));
            indiceaux_[k]->adjustSize();
            indiceaux_[k]->move(indice_[k]->pos());
            indiceaux_[k]->show();
        }
        for (int k = 0; k < 6; ++k)
            copia(imagen_[k], imagenaux_[k]);
        tituloaux_->setText(titulo_->text());
        tituloaux_->move(picture2_->x(), titulo_->y());
        // The title copy is taller than the title; the page copy covers its
        // lower part, so the copy reads as the page did.
        tituloaux_->show();
        tituloaux_->stackUnder(picture2_);
        oculta_listas();
        picture1_->hide();
        picture2_->show();
        titulo_->hide();
        setCursor(Qt::WaitCursor);
        for (QPushButton *b : command1_)
            b->hide();
    } else if (modo == 1) {
        tituloaux_->hide();
        picture2_->hide();
        picture1_->show();
        unsetCursor();
        setImprimiendo(false);
        ir_a_pagina(pagina_guardada_);
    }
}

void Form1::dialogo_imprimir()
{
    // Cancel, a range outside the course or any failure while the pages are
    // built or printed ends this step; what was printed so far is sent.
    const auto peticion = talvo::dialogs().print(0, talvo::impresion::kPaginas - 1,
                                                 talvo::PrintRequest{true, 0, talvo::impresion::kPaginas - 1, 1});
    if (!peticion)
        return;
    if (!talvo::impresion::marca(*peticion, imprimir_pagina_))
        return;
    if (std::none_of(imprimir_pagina_.begin(), imprimir_pagina_.end(), [](bool m) { return m; }))
        return;
    QString archivo;
    if (!peticion->outputFile.isEmpty()) {
        // A file goes where the dialog proposed, never over the program's
        // own files (its folder, where its data lives, and its executable's).
        archivo = talvo::archivoImpresion(peticion->outputFile, QDir::homePath(),
                                          {QDir::currentPath(), QCoreApplication::applicationDirPath()});
        if (archivo.isEmpty())
            return;
    }
    talvo::pageOutput().setOutputFile(archivo);
    if (!talvo::pageOutput().begin(QStringLiteral("TALVO"), 1, peticion->printerName)) {
        const QString donde =
            !archivo.isEmpty() ? QStringLiteral("en el archivo %1").arg(QDir::toNativeSeparators(archivo))
            : peticion->printerName.isEmpty() ? QStringLiteral("en la impresora predeterminada")
                                              : QStringLiteral("en la impresora %1").arg(peticion->printerName);
        talvo::dialogs().message(QStringLiteral("No se pudo empezar a imprimir %1.").arg(donde),
                                 QStringLiteral("Error"), talvo::MessageButtons::Ok, talvo::MessageIcon::Exclamation);
        return;
    }
    documentoAbierto_ = true;
    for (int copia = 1; copia <= peticion->copies; ++copia) {
        if (copia > 1)
            talvo::pageOutput().newPage();
        if (!imprime_paginas())
            return;
    }
}

bool Form1::imprime_paginas()
{
    talvo::PageOutput &salida = talvo::pageOutput();
    const QSizeF hoja = salida.pageSizeTwips();
    bool superior = true;
    for (pagina_ = 0; pagina_ < talvo::impresion::kPaginas; ++pagina_) {
        if (!imprimir_pagina_[pagina_])
            continue;
        falloDatos_ = false;
        ir_a_pagina(pagina_);
        if (falloDatos_)
            return false;
        talvo::impresion::Pagina p;
        p.numero = pagina_;
        p.area = &area_;
        p.imagenes = &pictures_;
        p.titulo = titulo_->text();
        p.tamanoTitulo = titulo_->font().pointSizeF();
        talvo::impresion::imprimePagina(salida, p, talvo::impresion::mitad(superior, hoja.height()), hoja.width());
        if (superior) {
            superior = false;
            continue;
        }
        superior = true;
        if (std::any_of(imprimir_pagina_.begin() + pagina_ + 1, imprimir_pagina_.end(), [](bool m) { return m; }))
            salida.newPage();
    }
    return true;
}

// ---------------------------------------------------------------------------
// The PDF documents

void Form1::AbrirRutaAcrobat()
{
    lector_->AbrirRutaAcrobat();
}

void Form1::menumanualdeusuario_Click()
{
    lector_->abreDocumento(talvo::LectorPdf::manual());
}

void Form1::menuglosariopdf_Click()
{
    lector_->abreDocumento(talvo::LectorPdf::glosarioPdf());
}

void Form1::menuArchAcrobat_Click()
{
    lector_->menuArchAcrobat_Click();
}
