// What the course's illustrations are drawn with: the colors and fonts, rich
// text, plots of functions, block diagrams, pictures side by side, formulas
// set from HTML, and the numerics several figures share.
#pragma once

#include "figures.h"
#include "membership.h"
#include "render.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <utility>

namespace talvo::tools::figures {

// kInk draws text, axes, blocks and arrows; kSoft draws the dotted unit line and the dashed guides
// of a plot.
inline const QColor kInk(0x10, 0x10, 0x30);
inline const QColor kCurve(0x1F, 0x4E, 0xB4);
inline const QColor kNew(0xD0, 0x20, 0x20);
inline const QColor kSoft(0x9A, 0xA6, 0xC0);

// The pixel size is rounded and kept at least 1, so a request of 0.3 px still yields a valid 1 px
// font.
inline QFont sans(qreal px, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(qMax(1, int(std::lround(px))));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

inline QFont serif(qreal px, bool italic = false)
{
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(qMax(1, int(std::lround(px))));
    f.setItalic(italic);
    return f;
}

// A value as the figures write it: decimal comma, two places.
inline QString twoPlaces(double v)
{
    // The Spanish locale gives the decimal comma: 0.5 becomes "0,50".
    return QLocale(QLocale::Spanish).toString(v, 'f', 2);
}

// Rich text (HTML with <i>, <sub>, <sup>) measured and drawn at a point.
struct Rich {
    QTextDocument doc;
    Rich(const QString &html, const QFont &font, QColor color = kInk)
    {
        doc.setDocumentMargin(0);
        doc.setDefaultFont(font);
        // The color goes into a wrapping span, so the html takes it unless it sets its own; a text
        // width of -1 turns wrapping off, so size() is the natural unwrapped width.
        doc.setHtml(QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), html));
        doc.setTextWidth(-1);
    }
    QSizeF size() const { return doc.size(); }
    // Translating inside save/restore leaves the caller's painter state as it was.
    void draw(QPainter &p, QPointF at)
    {
        p.save();
        p.translate(at);
        doc.drawContents(&p);
        p.restore();
    }
};

using Interval = std::pair<double, double>;

// Plot owns its picture and a painter that is open on it from construction; done() must end the
// painter before the picture is returned, and no drawing call may follow it.
struct Plot {
    QImage image;
    QPainter p;
    QRectF area;
    double x0, x1;

    Plot(QSize size, double from, double to) : image(blankPicture(size)), x0(from), x1(to)
    {
        p.begin(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Margins of 40 left, 16 right, 22 top and 34 bottom leave room for labels: a 400x300
        // picture gets an area at (40, 22) sized 344x244.
        area = QRectF(40, 22, size.width() - 56, size.height() - 22 - 34);
    }
    QPointF at(double x, double y) const
    {
        // x maps linearly from x0..x1 onto the area's width and y from 0..1 onto bottom..top; with
        // x0 0 and x1 10 in that area, (5, 1) lands at (212, 22). x1 must differ from x0.
        return QPointF(area.left() + (x - x0) / (x1 - x0) * area.width(), area.bottom() - y * area.height());
    }
    void axes(const QList<std::pair<double, QString>> &ticks, const QString &xName = QStringLiteral("x"),
              const QString &yName = QStringLiteral("μ(x)"))
    {
        p.setPen(QPen(kInk, 1.2));
        // Both axes start at (x0, 0) and reach 8 and 10 px past the area, where the arrow heads
        // sit.
        p.drawLine(at(x0, 0), QPointF(area.right() + 8, area.bottom()));
        p.drawLine(at(x0, 0), QPointF(area.left(), area.top() - 10));
        // arrow heads
        p.setBrush(kInk);
        const QPointF xe(area.right() + 10, area.bottom()), ye(area.left(), area.top() - 12);
        p.drawPolygon(QPolygonF({xe, xe + QPointF(-7, -3.5), xe + QPointF(-7, 3.5)}));
        p.drawPolygon(QPolygonF({ye, ye + QPointF(-3.5, 7), ye + QPointF(3.5, 7)}));
        p.setBrush(Qt::NoBrush);
        p.setFont(sans(12));
        p.drawText(QRectF(area.left() - 36, at(0, 1).y() - 8, 30, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("1"));
        p.drawText(QRectF(area.left() - 36, area.bottom() - 8, 30, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("0"));
        p.setPen(QPen(kSoft, 1, Qt::DotLine));
        p.drawLine(at(x0, 1), at(x1, 1));
        p.setPen(kInk);
        p.setFont(serif(15, true));
        p.drawText(QRectF(area.right() - 10, area.bottom() + 2, 30, 20), Qt::AlignCenter, xName);
        p.setFont(serif(14, true));
        p.drawText(QRectF(area.left() + 6, 0, 120, 20), Qt::AlignLeft | Qt::AlignVCenter, yName);
        p.setFont(serif(14, true));
        for (const auto &[x, label] : ticks) {
            p.setPen(QPen(kInk, 1));
            p.drawLine(at(x, 0), at(x, 0) + QPointF(0, 4));
            p.drawText(QRectF(at(x, 0).x() - 20, area.bottom() + 5, 40, 18), Qt::AlignCenter, label);
        }
    }
    void guide(double x, double y)
    {
        p.setPen(QPen(kSoft, 1, Qt::DashLine));
        p.drawLine(at(x, 0), at(x, y));
    }
    template <typename F> void curve(F f, const QList<Interval> &where, QColor color, qreal width)
    {
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const auto &[a, b] : where) {
            QPainterPath path;
            // Two samples per pixel of horizontal extent, at least two: an interval 100 px wide is
            // drawn in 200 segments. Each interval is its own path, so separate intervals are
            // never joined by a stroke.
            const int steps = qMax(2, int((at(b, 0).x() - at(a, 0).x()) * 2));
            for (int i = 0; i <= steps; ++i) {
                const double x = a + (b - a) * i / steps;
                const QPointF pt = at(x, f(x));
                i ? path.lineTo(pt) : path.moveTo(pt);
            }
            p.drawPath(path);
        }
    }
    void note(const QString &text)
    {
        p.setPen(kInk);
        p.setFont(sans(12));
        p.drawText(QRectF(area.right() - 260, 2, 270, 18), Qt::AlignRight | Qt::AlignVCenter, text);
    }
    // Colored names of the curves, right-aligned at the top.
    void legend(const QList<std::pair<QColor, QString>> &items)
    {
        // Items are laid out from the right edge leftwards: each name, then a 5 px gap and a 15 px
        // sample line in its color, then 12 px before the next item, so the first item ends up
        // leftmost.
        qreal x = area.right() + 10;
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            Rich name(items[i].second, serif(14), items[i].first);
            x -= name.size().width();
            name.draw(p, QPointF(x, 2));
            x -= 20;
            p.setPen(QPen(items[i].first, 2.4));
            p.drawLine(QPointF(x, 11), QPointF(x + 15, 11));
            x -= 12;
        }
    }
    // A name centred on the point (x, y) of the plot.
    void name(const QString &html, double x, double y, QColor color)
    {
        Rich n(html, serif(14), color);
        n.draw(p, at(x, y) - QPointF(n.size().width() / 2, n.size().height() / 2));
    }
    void title(const QString &text)
    {
        Rich t(text, serif(14));
        t.draw(p, QPointF(area.center().x() - t.size().width() / 2, 2));
    }
    void horizontal(double y, const QString &label)
    {
        p.setPen(QPen(kSoft.darker(130), 1, Qt::DashLine));
        p.drawLine(at(x0, y), at(x1, y));
        Rich l(label, serif(13));
        // 34 px fits inside the 40 px left margin.
        if (l.size().width() <= 34) // beside the axis, like the 0 and the 1
            l.draw(p, QPointF(area.left() - l.size().width() - 6, at(x0, y).y() - l.size().height() / 2));
        else // inside, just above the line at its right end
            l.draw(p, QPointF(area.right() - l.size().width(), at(x0, y).y() - l.size().height()));
    }
    template <typename F> void fill(F f, double from, double to, QColor color)
    {
        // The path runs down to the baseline at both ends, enclosing the region under f between
        // from and to; it is filled without a pen, and the brush is reset so later shapes are not
        // filled.
        QPainterPath path;
        path.moveTo(at(from, 0));
        const int steps = qMax(2, int((at(to, 0).x() - at(from, 0).x()) * 2));
        for (int i = 0; i <= steps; ++i) {
            const double x = from + (to - from) * i / steps;
            path.lineTo(at(x, f(x)));
        }
        path.lineTo(at(to, 0));
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(path);
        p.setBrush(Qt::NoBrush);
    }
    QImage done()
    {
        p.end();
        return image;
    }
};

// Pictures side by side (or in a grid of `columns`), each drawn at its share of `size`.
inline QImage panels(QSize size, const QList<Drawer> &parts, int columns = 0)
{
    // A columns value of 0 or less puts all parts in one row; rows rounds up, so 5 parts in 2
    // columns make 3 rows with the last one half empty.
    if (columns <= 0)
        columns = int(parts.size());
    const int rows = (int(parts.size()) + columns - 1) / columns;
    QImage image = blankPicture(size);
    QPainter p(&image);
    for (int i = 0; i < parts.size(); ++i) {
        const int c = i % columns, r = i / columns;
        // Cell origins multiply by the index before dividing, so a 100 px width in 3 columns
        // starts cells at 0, 33 and 66, each 33 px wide; each drawer is called with its cell's
        // size.
        const QRect cell(size.width() * c / columns, size.height() * r / rows, size.width() / columns,
                         size.height() / rows);
        p.drawImage(cell.topLeft(), parts[i](cell.size()));
    }
    p.end();
    return image;
}

inline const QColor kSecond(0x2E, 0x8B, 0x3E);
// An alpha of 60 out of 255 keeps what lies under a filled result visible.
inline const QColor kResultFill(0xD0, 0x20, 0x20, 60);

// The two triangular sets A and B of the operations and comparison examples.
inline double triA(double x)
{
    return membership::triangular(x, 1, 4, 7);
}

inline double triB(double x)
{
    return membership::triangular(x, 3, 6, 9);
}

// A block diagram laid out on a grid of `columns` x `rows` cells filling the picture.
struct Diagram {
    QImage image;
    QPainter p;
    qreal cw, ch;
    // at() scales grid units to pixels, and the units may be fractional: a 600x200 picture on 6x2
    // cells maps (1.5, 0.5) to (150, 50).
    Diagram(QSize size, qreal columns, qreal rows) : image(blankPicture(size))
    {
        p.begin(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        cw = size.width() / columns;
        ch = size.height() / rows;
    }
    QPointF at(qreal c, qreal r) const { return QPointF(c * cw, r * ch); }
    // A block centred on cell (c, r), `w` cells wide.
    QRectF box(qreal c, qreal r, qreal w, const QString &text, QColor fill = QColor(0xE6, 0xEE, 0xFA))
    {
        // The block is 0.72 of a cell high, centred on row r.
        const QRectF rect(at(c - w / 2, r - 0.36), at(c + w / 2, r + 0.36));
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(fill);
        p.drawRoundedRect(rect, 5, 5);
        QFont f = sans(13, true);
        // Shrinks the bold font one pixel at a time from 13 down to 8 until the wrapped text fits
        // the box's height; at 8 px it is drawn even if it still overflows.
        while (f.pixelSize() > 8
               && QFontMetricsF(f)
                          .boundingRect(rect.adjusted(4, 2, -4, -2), Qt::TextWordWrap | Qt::AlignCenter, text)
                          .height()
                      > rect.height() - 4)
            f.setPixelSize(f.pixelSize() - 1);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(rect.adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, text);
        return rect;
    }
    void sum(qreal c, qreal r)
    {
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(Qt::white);
        const QPointF o = at(c, r);
        p.drawEllipse(o, 10, 10);
        p.drawLine(o + QPointF(-5, 0), o + QPointF(5, 0));
        p.drawLine(o + QPointF(0, -5), o + QPointF(0, 5));
    }
    // A line through the cell points, with an arrow head at the end.
    void arrow(const QList<QPointF> &cells, const QString &label = QString(), bool labelAbove = true, int segment = 0)
    {
        QPolygonF line;
        for (const QPointF &c : cells)
            line << at(c.x(), c.y());
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
        // Needs at least two cell points: the head points along the last segment, 8 px long and 7
        // px wide, built from its unit direction d and normal n.
        const QPointF tip = line.last(), from = line[line.size() - 2];
        const QPointF d = (tip - from) / std::hypot(tip.x() - from.x(), tip.y() - from.y());
        const QPointF n(-d.y(), d.x());
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({tip, tip - d * 8 + n * 3.5, tip - d * 8 - n * 3.5}));
        if (!label.isEmpty()) {
            // Over (or under) the middle of the chosen segment, kept inside the picture.
            p.setFont(sans(11));
            // segment indexes a pair of consecutive points, so it must be less than the number of
            // points minus one.
            const QPointF mid = (line[segment] + line[segment + 1]) / 2;
            const qreal w = QFontMetricsF(p.font()).horizontalAdvance(label) + 4;
            const qreal left = qBound<qreal>(2, mid.x() - w / 2, image.width() - 2 - w);
            p.drawText(QRectF(left, labelAbove ? mid.y() - 18 : mid.y() + 2, w, 16), Qt::AlignCenter, label);
        }
    }
    QImage done()
    {
        p.end();
        return image;
    }
};

// Centre of gravity and centre of area of `f` on [from, to], by the midpoint rule.
template <typename F> std::pair<double, double> centres(F f, double from, double to)
{
    // Both integrals use 20000 midpoint samples; the centre of area is the first sample at which
    // the running area reaches half the total. For f equal to 1 on [0, 2], the area and the moment
    // are both 2, so the centre of gravity is 1 and the centre of area lands at about 1.
    const int n = 20000;
    const double h = (to - from) / n;
    double area = 0, moment = 0;
    for (int i = 0; i < n; ++i) {
        const double x = from + (i + 0.5) * h;
        area += f(x) * h;
        moment += x * f(x) * h;
    }
    double half = 0, coa = from;
    for (int i = 0; i < n; ++i) {
        const double x = from + (i + 0.5) * h;
        half += f(x) * h;
        if (half >= area / 2) {
            coa = x;
            break;
        }
    }
    return {moment / area, coa};
}

// A formula written as HTML, centred in its picture at the largest size that fits.
inline QImage htmlFormula(const QString &html, QSize size)
{
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Tries sizes from 18 px down to 8 px in half-pixel steps and draws the first one that fits;
    // at 8 px it draws whatever the result.
    for (qreal px = 18; px >= 8; px -= 0.5) {
        Rich r(html, serif(px));
        r.doc.setTextWidth(size.width() - 12);
        r.doc.setDefaultTextOption(QTextOption(Qt::AlignHCenter));
        // Measure the widest line as laid out without wrapping.
        Rich probe(html, serif(px));
        // probe has no text width, so its width is the longest unwrapped line. A formula that
        // would need wrapping at this size moves on to a smaller size, and so does one whose
        // wrapped, centred layout is too tall.
        if ((probe.size().width() > size.width() - 12 || r.size().height() > size.height() - 6) && px > 8)
            continue;
        // A 6 px left inset matches the 12 px taken from the width, and the layout is centred
        // vertically.
        r.draw(p, QPointF(6, (size.height() - r.size().height()) / 2));
        break;
    }
    p.end();
    return image;
}

} // namespace talvo::tools::figures
