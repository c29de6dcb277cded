/*
 * Lays out the index lines of contents and section pages on a PageArea: captions come from a title
 * list, indents from the position of the first dash, and positions from a per-page kind. limpia
 * resets every line, and compone then fills in captions, visibility and an arrangement. Both
 * measure captions through the injected MeasureLabel, which by default is the cached Arial
 * measurer. restack puts each line directly under the one before it, and compone's layouts build
 * on that.
 */
#include "index_layout.h"

#include "app/pictures/fonts.h"

#include "app/basics/numeric.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <unordered_map>

namespace talvo::main_window {

using lesson_pages::IndexLine;
using lesson_pages::PageArea;

// The cache is a function-local static shared by every call and every IndexLayout that uses this
// measurer.
QSizeF measureArialLabel(const QString &caption, int fontSize, bool bold)
{
    // Every page change lays out the index lines again, most of them with
    // captions already measured; shaping text is the costly part, so each
    // caption is measured once per size and weight. The captions are the
    // page titles, a few hundred; the bound only guards against a runaway.
    struct Key {
        QString caption;
        int fontSize;
        bool bold;
        bool operator==(const Key &o) const { return fontSize == o.fontSize && bold == o.bold && caption == o.caption; }
    };
    struct KeyHash {
        size_t operator()(const Key &k) const noexcept
        {
            // Font size and weight are folded into the hash seed, so a caption at 12 pt regular
            // and at 12 pt bold hash differently.
            return qHash(k.caption, size_t(k.fontSize) * 2 + size_t(k.bold));
        }
    };
    static std::unordered_map<Key, QSizeF, KeyHash> measured;
    Key key{caption, fontSize, bold};
    const auto found = measured.find(key);
    if (found != measured.end())
        return found->second;
    // The whole cache is emptied at once on reaching 4096 entries, and refilling starts from the
    // current caption.
    if (measured.size() >= 4096)
        measured.clear();
    const QFontMetricsF fm(designFont(QStringLiteral("Arial"), fontSize, bold));
    // Pixel extents are rounded up before conversion, so a label is never narrower than its text.
    const QSizeF size(std::ceil(fm.horizontalAdvance(caption)) * kTwipsPerPixel,
                      std::ceil(fm.height()) * kTwipsPerPixel);
    measured.emplace(std::move(key), size);
    return size;
}

IndexLayout::IndexLayout(MeasureLabel measure) : measure_(std::move(measure)) {}

IndexLayout::Kind IndexLayout::kindOf(int pagina)
{
    switch (pagina) {
    case 1:
    case 4:
    case 5:
    case 7:
    case 8:
    case 64:
    case 79:
    case 138: return Kind::A;
    case 3:
    case 34: return Kind::B;
    case 6:
    case 86: return Kind::C;
    case 18:
    case 26:
    case 35:
    case 45:
    case 58:
    case 67:
    case 90:
    case 97:
    case 101:
    case 107:
    case 121:
    case 129:
    case 139:
    case 144: return Kind::D;
    case 44:
    case 95:
    case 112:
    case 126: return Kind::E;
    default: return Kind::Plain;
    }
}

int IndexLayout::nivel(const QString &caption)
{
    // Example: "Tema-x" has its dash at index 4, so p = 5 and (5 - 3) / 2 = 1. A dash at index 5
    // gives p = 6 and 1.5, which rounds to 2. With no dash, -1.5 rounds to -2.
    const int p = int(caption.indexOf(QLatin1Char('-'))) + 1; // 0 when there is none
    return roundHalfEven((p - 3) / 2.0);
}

std::vector<int> IndexLayout::hiddenLines(int pagina)
{
    switch (pagina) {
    case 44: return {2, 3, 4, 5, 6};
    case 95: return {3, 4, 7, 8, 9, 10, 11, 13, 14, 15, 16};
    case 112: return {4, 10, 11, 12, 13};
    case 126: return {4, 5, 6, 7};
    default: return {};
    }
}

void IndexLayout::autosize(IndexLine &line) const
{
    const QSizeF s = measure_(line.caption, line.fontSize, line.bold);
    line.width = float(s.width());
    line.height = float(s.height());
}

void IndexLayout::restack(PageArea &area, int from) const
{
    for (int k = std::max(from, 1); k < PageArea::kIndexLines; ++k)
        area.indice[k].top = area.indice[k - 1].top + area.indice[k - 1].height;
}

void IndexLayout::limpia(PageArea &area) const
{
    // The base indent is one fifth of the scale width, measured from the scale's left edge.
    const float base = float(roundHalfEven(area.scaleLeft + area.scaleWidth / 5));
    for (IndexLine &l : area.indice) {
        l.visible = false;
        l.left = base;
        l.fontSize = 12;
        autosize(l);
    }
    area.indice[0].fontSize = 14;
    autosize(area.indice[0]);
    area.separacion = area.scaleWidth / 60.0f;
    area.pos_x = std::int16_t(roundHalfEven(area.scaleLeft));
    area.pos_y = std::int16_t(roundHalfEven(area.scaleTop));
    area.indice[0].top = float(area.pos_y + area.separacion / 2);
    restack(area, 1);
}

void IndexLayout::compone(PageArea &area, int pagina, int inicio, int cantidad, const QStringList &titles) const
{
    auto &ind = area.indice;
    cantidad = std::clamp(cantidad, 0, PageArea::kIndexLines - 1);
    const float sw = area.scaleWidth;

    area.pos_x = std::int16_t(roundHalfEven(sw / 10));
    area.separacion = float(sw / 60.0f);
    area.pos_y = std::int16_t(roundHalfEven(area.scaleTop));

    // A list too short for some line leaves that line its earlier caption.
    for (int r = inicio; r <= inicio + cantidad && r < titles.size(); ++r) {
        if (r < 0)
            continue;
        ind[r - inicio].caption = titles[r];
        autosize(ind[r - inicio]);
    }

    // The heading line shows only on pages up to 7.
    ind[0].visible = pagina <= 7;
    for (int k = 1; k < PageArea::kIndexLines; ++k)
        ind[k].visible = k <= cantidad;

    std::vector<int> level(PageArea::kIndexLines, 0);
    for (int k = 1; k <= cantidad; ++k) {
        level[k] = nivel(ind[k].caption);
        ind[k].left = float(area.pos_x + area.separacion * level[k]);
    }
    // pos_x now holds the scale's left edge, which twoColumns uses as the first column's base.
    area.pos_x = std::int16_t(roundHalfEven(area.scaleLeft));

    auto twoColumns = [&](int fontSize, int secondFrom, float secondTop) {
        for (int k = 1; k < PageArea::kIndexLines; ++k) {
            ind[k].fontSize = fontSize;
            autosize(ind[k]);
        }
        restack(area, 1);
        ind[secondFrom].top = secondTop < 0 ? ind[1].top : secondTop;
        restack(area, secondFrom + 1);
        for (int k = 1; k <= cantidad; ++k) {
            // Lines from secondFrom onwards move to the middle of the page, each keeping its
            // indent.
            const float base = k < secondFrom ? float(area.pos_x) : sw / 2;
            ind[k].left = float(base + area.separacion * level[k]);
        }
    };

    auto wideSpacing = [&](const std::vector<int> &hidden) {
        // The index stands below the page's first text picture, one and three
        // quarter line heights apart; the indent unit is that spacing too.
        const lesson_pages::Element &t1 = area.texto1[1];
        area.separacion = 1.75 * double(ind[1].height);
        area.pos_y = std::int16_t(roundHalfEven(t1.top + t1.height + area.separacion));
        area.pos_x = std::int16_t(roundHalfEven(sw / 10));
        ind[1].top = area.pos_y;
        float lastShownTop = ind[1].top;
        for (int k = 2; k <= cantidad; ++k) {
            // A hidden line keeps its old top and leaves no gap, because the next shown line is
            // placed relative to the last shown one.
            if (std::find(hidden.begin(), hidden.end(), k) != hidden.end()) {
                ind[k].visible = false;
                continue;
            }
            ind[k].top = float(lastShownTop + area.separacion);
            lastShownTop = ind[k].top;
        }
        for (int k = 1; k <= cantidad; ++k)
            ind[k].left = float(area.pos_x + area.separacion * level[k]);
    };

    switch (kindOf(pagina)) {
    case Kind::Plain: break;
    case Kind::A:
        // The heading drops to six times its current top.
        ind[0].top *= 6;
        restack(area, 1);
        break;
    case Kind::B:
        // The second column starts level with line 1.
        twoColumns(11, 24, float(area.pos_y + area.separacion / 2 + ind[0].height));
        break;
    case Kind::C: twoColumns(9, 26, -1); break;
    case Kind::D: wideSpacing({}); break;
    case Kind::E: wideSpacing(hiddenLines(pagina)); break;
    }

    // The heading is centred on the page's scale width, whatever arrangement was chosen.
    ind[0].left = (sw - ind[0].width) / 2;
}

} // namespace talvo::main_window
