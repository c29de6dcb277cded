/*
 * Gives the page area's two Representación buttons their fixed size, and supplies the per-page
 * reset and the picture loading that the builders rely on.
 */
#include "page_area.h"

namespace talvo::lesson_pages {

PageArea::PageArea()
{
    for (Element *b : {&Command4, &Command5}) {
        b->width = kButtonWidth;
        b->height = kButtonHeight;
    }
}

void clearPictures(PageArea &area)
{
    // The loops start at 1 because the builders address slots from 1; element 0 of each array is
    // never touched.
    for (int k = 1; k <= 8; ++k) {
        area.texto1[k].visible = false;
        area.texto1[k].left = area.scaleLeft;
    }
    for (int k = 1; k <= 5; ++k) {
        area.Imagen[k].visible = false;
        area.Imagen[k].tooltip.clear();
    }
}

void loadInto(Element &e, const QString &name, PageHost &host)
{
    QSizeF size;
    e.picture = name;
    if (host.openPicture(name, &size)) {
        e.width = float(size.width());
        e.height = float(size.height());
    } else {
        e.width = 0;
        e.height = 0;
    }
}

} // namespace talvo::lesson_pages
