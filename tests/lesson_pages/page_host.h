// A page host for builder tests: pictures opened from the working directory
// (or given sizes), the index laid out by the main window's layout.
#pragma once

#include "app/pictures/picture.h"
#include "lesson_pages/page_builders.h"
#include "main_window/index_layout.h"

#include <QHash>
#include <QSizeF>
#include <QStringList>

namespace talvo::test {

class PageHostDouble : public lesson_pages::PageHost {
public:
    lesson_pages::PageArea area;
    int pagina = 0;
    QStringList titles;
    QHash<QString, QSizeF> sizes; // when not empty, pictures come from here
    QStringList opened, failed;
    QList<QPair<int, int>> indexCalls;
    bool titleHidden = false;
    QList<int> hiddenButtons;
    main_window::IndexLayout layout;

    bool openPicture(const QString &name, QSizeF *size) override
    {
        opened << name;
        if (!sizes.isEmpty()) {
            if (!sizes.contains(name)) {
                failed << name;
                return false;
            }
            *size = sizes.value(name);
            return true;
        }
        const Picture p = loadPicture(name);
        if (p.isNull()) {
            failed << name;
            return false;
        }
        *size = QSizeF(p.widthTwips(), p.heightTwips());
        return true;
    }
    void compone_indice(int inicio, int cantidad) override
    {
        indexCalls << qMakePair(inicio, cantidad);
        layout.compone(area, pagina, inicio, cantidad, titles);
    }
    void hideTitle() override { titleHidden = true; }
    void hideNavigationButton(int index) override { hiddenButtons << index; }

    // What the main window does around a builder: reset the page area, then build.
    void build(int page)
    {
        pagina = page;
        lesson_pages::clearPictures(area);
        layout.limpia(area);
        for (lesson_pages::Element *b : {&area.Command4, &area.Command5}) {
            b->visible = false;
            b->enabled = true;
        }
        titleHidden = false;
        hiddenButtons.clear();
        indexCalls.clear();
        lesson_pages::buildPage(area, *this, page);
    }
};

} // namespace talvo::test
