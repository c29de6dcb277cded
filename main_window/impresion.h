// Printed lesson pages: two pages to a sheet, each as the page area shows
// it, under a framed title band and over a footer with the page number.
// Everything here is in twips on the printer's page.
#pragma once

#include "app/dialogs/dialogs.h"
#include "lesson_pages/page_area.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <array>

namespace talvo {
class PageOutput;
}

namespace talvo::main_window::impresion {

constexpr int kPaginas = 151;
constexpr double kMargen = 750;
using Marcas = std::array<bool, kPaginas>;

// The upper or lower half of a sheet `alto` twips high.
struct Mitad {
    double top = 0, bottom = 0;
};
Mitad mitad(bool superior, double alto);

// Marks the pages the print dialog chose: every page, or the range from its
// first to its last page (none when the first is after the last). False when
// the range reaches outside 0..150: then nothing is to be printed.
bool marca(const PrintRequest &peticion, Marcas &marcas);

// A page as built in the page area, ready to be printed.
struct Pagina {
    int numero = 0;
    const lesson_pages::PageArea *area = nullptr;
    const QHash<QString, QImage> *imagenes = nullptr; // the pictures by the names the area holds
    QString titulo;
    double tamanoTitulo = 18;
};

// Prints `pagina` in the half `m` of a sheet `ancho` twips wide.
void imprimePagina(PageOutput &salida, const Pagina &pagina, const Mitad &m, double ancho);

} // namespace talvo::main_window::impresion
