// The main window's printing of lesson pages and its PDF documents.
#include "form1.h"

#include "app/dialogs/dialogs.h"
#include "app/printing/page_output.h"
#include "app/printing/print_file.h"
#include "app/windows/widgets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <new>
#include <utility>

namespace talvo::main_window {

// Printing

void Form1::menuimprimir_Click()
{
    modo_impresion(0);
    pagina_guardada_ = pagina_;
    imprimir_pagina_.fill(false);
    dialogo_imprimir();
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
        for (int k = 0; k < lesson_pages::PageArea::kIndexLines; ++k) {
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

namespace {

void avisaError(const QString &texto)
{
    talvo::dialogs().message(texto, QStringLiteral("Error"), talvo::MessageButtons::Ok,
                             talvo::MessageIcon::Exclamation);
}

QString paginas(int n)
{
    return n == 1 ? QStringLiteral("1 página") : QStringLiteral("%1 páginas").arg(n);
}

} // namespace

void Form1::dialogo_imprimir()
{
    // Cancel, a range outside the course or any failure while the pages are
    // built or printed ends this step. A file is written only whole; a
    // printer gets what was printed so far, and the user is told what.
    const int ultima = impresion::kPaginas - 1;
    const talvo::PrintRequest inicial{true, 0, ultima, 1};
    QString archivo;
    QString impresora;
    bool nada = false; // the request marks no page of the course
    talvo::PageOutput &salida = talvo::pageOutput();
    // Whatever stops the printout before it starts is said over the print
    // dialog, which stays open as the user left it, so that the user can
    // mend what the message says.
    const auto empieza = [&](const talvo::PrintRequest &p) {
        nada = !impresion::marca(p, imprimir_pagina_)
               || std::none_of(imprimir_pagina_.begin(), imprimir_pagina_.end(), [](bool m) { return m; });
        if (nada)
            return true;
        archivo.clear();
        if (!p.outputFile.isEmpty()) {
            // A file goes where the dialog proposed, never over the
            // program's own files (its folder, its data folders wherever
            // they lead, and its executable's). A name refused, or a file
            // the user keeps, leaves the dialog open.
            archivo = talvo::archivoImpresion(p.outputFile, QDir::homePath(),
                                              {QDir::currentPath(), QCoreApplication::applicationDirPath()});
            if (archivo.isEmpty())
                return false;
        }
        impresora = p.printerName.isEmpty() ? QStringLiteral("la impresora predeterminada")
                                            : QStringLiteral("la impresora %1").arg(p.printerName);
        salida.setOutputFile(archivo);
        QString porque;
        if (salida.begin(QStringLiteral("TALVO"), 1, p.printerName, &porque))
            return true;
        if (!porque.isEmpty())
            avisaError(QStringLiteral("No se pudo empezar a imprimir.\n%1").arg(porque));
        else if (!archivo.isEmpty())
            avisaError(QStringLiteral("No se pudo empezar a imprimir en el archivo %1.")
                           .arg(QDir::toNativeSeparators(archivo)));
        else
            avisaError(QStringLiteral("No se pudo empezar a imprimir en %1.").arg(impresora));
        return false;
    };
    const std::optional<talvo::PrintRequest> peticion = talvo::dialogs().print(0, ultima, inicial, empieza);
    if (!peticion || nada)
        return;

    const int marcadas = int(std::count(imprimir_pagina_.begin(), imprimir_pagina_.end(), true));
    Tirada tirada;
    tirada.total = marcadas * peticion->copies;
    tirada.copias = peticion->copies;
    tirada.progreso = talvo::dialogs().progress(QStringLiteral("Imprimir"), tirada.total);
    Resultado resultado = Resultado::Hecho;
    try {
        for (tirada.copia = 1; tirada.copia <= peticion->copies; ++tirada.copia) {
            if (tirada.copia > 1)
                salida.newPage();
            resultado = salida.failed() ? Resultado::FalloSalida : imprime_paginas(tirada);
            if (resultado != Resultado::Hecho)
                break;
        }
    } catch (const std::bad_alloc &) {
        resultado = Resultado::SinMemoria;
    }
    // The progress box goes before any message, which it would cover.
    tirada.progreso.reset();
    for (const QString &aviso : std::exchange(avisosImpresion_, {}))
        avisaError(aviso);

    const QString noEscrito =
        archivo.isEmpty() ? QString()
        : QFileInfo::exists(archivo)
            ? QStringLiteral("El archivo %1 conserva su contenido anterior.").arg(QDir::toNativeSeparators(archivo))
            : QStringLiteral("No se ha creado el archivo %1.").arg(QDir::toNativeSeparators(archivo));
    switch (resultado) {
    case Resultado::Hecho:
    case Resultado::FalloSalida: {
        // What was printed is sent; a printer or a disk that fails it is
        // reported, and a file left unwritten is not left half written.
        QString error;
        if (!salida.end(&error))
            avisaError(error);
        return;
    }
    case Resultado::Cancelado: salida.abort(); return;
    case Resultado::SinMemoria:
        salida.abort();
        avisaError(
            QStringLiteral("No hay memoria suficiente para imprimir. %1")
                .arg(archivo.isEmpty() ? QStringLiteral("No se ha enviado nada a %1.").arg(impresora) : noEscrito));
        return;
    case Resultado::FalloPagina: break;
    }

    // A page could not be built: say where printing stopped.
    QString donde = QStringLiteral("La impresión se ha detenido en la página %1").arg(tirada.detenidaEn);
    if (tirada.copias > 1)
        donde += QStringLiteral(" de la copia %1 de %2").arg(tirada.copia).arg(tirada.copias);
    donde += QStringLiteral(", que no se ha podido componer.");
    if (!archivo.isEmpty()) {
        salida.abort();
        avisaError(donde + QLatin1Char(' ') + noEscrito);
        return;
    }
    QString enviado = tirada.hechas == 0 ? QStringLiteral("No se ha enviado nada a %1.").arg(impresora)
                                         : QStringLiteral("Se %1 enviado a %2 %3, hasta la página %4%5.")
                                               .arg(tirada.hechas == 1 ? QStringLiteral("ha") : QStringLiteral("han"),
                                                    impresora, paginas(tirada.hechas))
                                               .arg(tirada.ultimaHecha)
                                               .arg(tirada.copias > 1 && tirada.copiaUltimaHecha > 0
                                                        ? QStringLiteral(" de la copia %1").arg(tirada.copiaUltimaHecha)
                                                        : QString());
    QString error;
    if (tirada.hechas > 0 && !salida.end(&error))
        enviado += QLatin1Char('\n') + error;
    else if (tirada.hechas == 0)
        salida.abort();
    avisaError(donde + QLatin1Char(' ') + enviado);
}

Form1::Resultado Form1::imprime_paginas(Tirada &tirada)
{
    talvo::PageOutput &salida = talvo::pageOutput();
    const QSizeF hoja = salida.pageSizeTwips();
    bool superior = true;
    for (pagina_ = 0; pagina_ < impresion::kPaginas; ++pagina_) {
        if (!imprimir_pagina_[pagina_])
            continue;
        falloDatos_ = false;
        ir_a_pagina(pagina_);
        if (falloDatos_) {
            tirada.detenidaEn = pagina_;
            return Resultado::FalloPagina;
        }
        impresion::Pagina p;
        p.numero = pagina_;
        p.area = &area_;
        p.imagenes = &pictures_;
        p.titulo = titulo_->text();
        p.tamanoTitulo = titulo_->font().pointSizeF();
        impresion::imprimePagina(salida, p, impresion::mitad(superior, hoja.height()), hoja.width());
        ++tirada.hechas;
        tirada.ultimaHecha = pagina_;
        tirada.copiaUltimaHecha = tirada.copia;
        if (salida.failed())
            return Resultado::FalloSalida;
        if (tirada.progreso
            && !tirada.progreso->advance(
                tirada.hechas, QStringLiteral("Impresas %1 de %2 páginas…").arg(tirada.hechas).arg(tirada.total)))
            return Resultado::Cancelado;
        if (superior) {
            superior = false;
            continue;
        }
        superior = true;
        if (std::any_of(imprimir_pagina_.begin() + pagina_ + 1, imprimir_pagina_.end(), [](bool m) { return m; })) {
            salida.newPage();
            if (salida.failed())
                return Resultado::FalloSalida;
        }
    }
    return Resultado::Hecho;
}

// ---------------------------------------------------------------------------
// The PDF documents

void Form1::AbrirRutaAcrobat()
{
    lector_->AbrirRutaAcrobat();
}

void Form1::menumanualdeusuario_Click()
{
    lector_->abreDocumento(LectorPdf::manual());
}

void Form1::menuglosariopdf_Click()
{
    lector_->abreDocumento(LectorPdf::glosarioPdf());
}

void Form1::menuArchAcrobat_Click()
{
    lector_->menuArchAcrobat_Click();
}

} // namespace talvo::main_window
