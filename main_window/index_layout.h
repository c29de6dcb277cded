// The layout of the clickable index of contents and section pages, computed
// in twips on the page-area model: which titles the lines hold, their indent
// levels, font sizes and positions, and which lines show.
#pragma once

#include "lesson_pages/page_area.h"

#include <QSizeF>
#include <QStringList>
#include <functional>
#include <vector>

namespace talvo::main_window {

// The auto-sized extent of a label (twips) for a caption, font size and weight.
using MeasureLabel = std::function<QSizeF(const QString &caption, int fontSize, bool bold)>;

// Arial labels measured with the installed fonts.
QSizeF measureArialLabel(const QString &caption, int fontSize, bool bold);

class IndexLayout {
public:
    // How a page arranges its index.
    enum class Kind { Plain, A, B, C, D, E };

    explicit IndexLayout(MeasureLabel measure = measureArialLabel);

    static Kind kindOf(int pagina);
    // Indent level of an index line: (p - 3) / 2 rounded half to even, p the
    // position (from 1) of the first "-" in the caption, 0 when there is none.
    static int nivel(const QString &caption);
    // Lines a kind-E page keeps hidden.
    static std::vector<int> hiddenLines(int pagina);

    // Re-measures a label after its caption, font size or weight changed.
    void autosize(lesson_pages::IndexLine &line) const;
    // Every line hidden, at the base indent, 12 point (line 0: 14), stacked
    // from the top; separacion, pos_x and pos_y back to their base values.
    void limpia(lesson_pages::PageArea &area) const;
    // compone_indice: lines 0..cantidad get the titles of pages
    // inicio..inicio + cantidad and the arrangement of `pagina`'s kind.
    void compone(lesson_pages::PageArea &area, int pagina, int inicio, int cantidad, const QStringList &titles) const;

private:
    void restack(lesson_pages::PageArea &area, int from) const;
    MeasureLabel measure_;
};

} // namespace talvo::main_window
