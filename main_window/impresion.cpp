#include "impresion.h"

#include "app/pictures/fonts.h"

#include "app/printing/page_output.h"

#include <QFont>

namespace talvo::main_window::impresion {

Mitad mitad(bool superior, double alto)
{
    const double h = alto * 8 / 16;
    return superior ? Mitad{kMargen, h} : Mitad{h, alto - kMargen};
}

bool marca(const PrintRequest &peticion, Marcas &marcas)
{
    marcas.fill(false);
    if (peticion.allPages) {
        marcas.fill(true);
        return true;
    }
    for (int p = peticion.fromPage; p <= peticion.toPage; ++p) {
        if (p < 0 || p >= kPaginas) {
            marcas.fill(false);
            return false;
        }
        marcas[p] = true;
    }
    return true;
}

void imprimePagina(PageOutput &salida, const Pagina &pagina, const Mitad &m, double ancho)
{
    const lesson_pages::PageArea &area = *pagina.area;
    const double r = ancho - kMargen;
    const double t = m.top, b = m.bottom;
    const double y0 = t + (b - t) / 15;
    auto dibuja = [&](const lesson_pages::Element &e) {
        salida.drawPicture(kMargen + e.left, y0 + e.top, e.width, e.height, pagina.imagenes->value(e.picture));
    };

    if (pagina.numero > 0) {
        salida.drawText(kMargen + (r - kMargen) / 15, t + (y0 - t) / 15, pagina.titulo,
                        designFont(QStringLiteral("Arial"), pagina.tamanoTitulo));
        salida.drawLine(kMargen, t, kMargen, y0);
        salida.drawLine(kMargen, y0, r, y0);
        salida.drawLine(r, y0, r, t);
        salida.drawLine(r, t, kMargen, t);
    }
    // The page goes on paper in the order the screen stacks it, back to
    // front: index lines, illustrations, text pictures (the last slot
    // lowest), so that what overlaps on paper overlaps as it does on the
    // screen (the cover's middle emblem lies behind its title picture).
    // Element 0 of each array is never part of a printed page.
    for (int k = 1; k < lesson_pages::PageArea::kIndexLines; ++k) {
        const lesson_pages::IndexLine &l = area.indice[k];
        if (l.visible)
            salida.drawText(kMargen + l.left, y0 + l.top, l.caption, designFont(QStringLiteral("Arial"), l.fontSize));
    }
    for (int k = 1; k <= 5; ++k)
        if (area.Imagen[k].visible)
            dibuja(area.Imagen[k]);
    for (int k = 8; k >= 1; --k)
        if (area.texto1[k].visible)
            dibuja(area.texto1[k]);
    salida.drawText(r - 2 * kMargen, b - 250, QStringLiteral("Página %1").arg(pagina.numero),
                    designFont(QStringLiteral("Arial"), 12));
}

} // namespace talvo::main_window::impresion
