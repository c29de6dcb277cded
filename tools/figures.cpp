#include "figures.h"

#include "membership.h"
#include "render.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace talvo::datagen {

namespace {

namespace mf = membership;

const QColor kInk(0x10, 0x10, 0x30);
const QColor kCurve(0x1F, 0x4E, 0xB4);
const QColor kNew(0xD0, 0x20, 0x20);
const QColor kSoft(0x9A, 0xA6, 0xC0);

QFont sans(qreal px, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(qMax(1, int(std::lround(px))));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QFont serif(qreal px, bool italic = false)
{
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(qMax(1, int(std::lround(px))));
    f.setItalic(italic);
    return f;
}

// Rich text (HTML with <i>, <sub>, <sup>) measured and drawn at a point.
struct Rich {
    QTextDocument doc;
    Rich(const QString &html, const QFont &font, QColor color = kInk)
    {
        doc.setDocumentMargin(0);
        doc.setDefaultFont(font);
        doc.setHtml(QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), html));
        doc.setTextWidth(-1);
    }
    QSizeF size() const { return doc.size(); }
    void draw(QPainter &p, QPointF at)
    {
        p.save();
        p.translate(at);
        doc.drawContents(&p);
        p.restore();
    }
};

// ---------------------------------------------------------------- plots

using Interval = std::pair<double, double>;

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
        area = QRectF(40, 22, size.width() - 56, size.height() - 22 - 34);
    }
    QPointF at(double x, double y) const
    {
        return QPointF(area.left() + (x - x0) / (x1 - x0) * area.width(), area.bottom() - y * area.height());
    }
    void axes(const QList<std::pair<double, QString>> &ticks, const QString &xName = QStringLiteral("x"),
              const QString &yName = QStringLiteral("μ(x)"))
    {
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(at(x0, 0), QPointF(area.right() + 8, area.bottom()));
        p.drawLine(at(x0, 0), QPointF(area.left(), area.top() - 10));
        // arrow heads
        p.setBrush(kInk);
        const QPointF xe(area.right() + 10, area.bottom()), ye(area.left(), area.top() - 12);
        p.drawPolygon(QPolygonF({xe, xe + QPointF(-7, -3.5), xe + QPointF(-7, 3.5)}));
        p.drawPolygon(QPolygonF({ye, ye + QPointF(-3.5, 7), ye + QPointF(3.5, 7)}));
        p.setBrush(Qt::NoBrush);
        p.setFont(sans(12));
        p.drawText(QRectF(area.left() - 36, at(0, 1).y() - 8, 30, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("1"));
        p.drawText(QRectF(area.left() - 36, area.bottom() - 8, 30, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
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
    template <typename F>
    void curve(F f, const QList<Interval> &where, QColor color, qreal width)
    {
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const auto &[a, b] : where) {
            QPainterPath path;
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
    // Coloured names of the curves, right-aligned at the top.
    void legend(const QList<std::pair<QColor, QString>> &items)
    {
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
        if (l.size().width() <= 34) // beside the axis, like the 0 and the 1
            l.draw(p, QPointF(area.left() - l.size().width() - 6, at(x0, y).y() - l.size().height() / 2));
        else // inside, just above the line at its right end
            l.draw(p, QPointF(area.right() - l.size().width(), at(x0, y).y() - l.size().height()));
    }
    template <typename F>
    void fill(F f, double from, double to, QColor color)
    {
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
QImage panels(QSize size, const QList<Drawer> &parts, int columns = 0)
{
    if (columns <= 0)
        columns = int(parts.size());
    const int rows = (int(parts.size()) + columns - 1) / columns;
    QImage image = blankPicture(size);
    QPainter p(&image);
    for (int i = 0; i < parts.size(); ++i) {
        const int c = i % columns, r = i / columns;
        const QRect cell(size.width() * c / columns, size.height() * r / rows, size.width() / columns, size.height() / rows);
        p.drawImage(cell.topLeft(), parts[i](cell.size()));
    }
    p.end();
    return image;
}

// A membership function with the pieces of its definition.
struct Figure {
    double x0, x1;
    std::function<double(double)> f;
    QList<QList<Interval>> pieces;              // one per row of the formula
    QList<std::pair<double, QString>> ticks;
    QList<std::pair<double, double>> guides;    // dashed verticals at (x, up to y)
    QString params;                             // the values used
    QString lhs;                                // left side of the formula
    QList<std::pair<QString, QString>> rows;    // expression, condition
};

Figure triangularFigure()
{
    // a < m < b, the vertex at m.
    const double a = 2, m = 5, b = 8;
    return {0, 10, [=](double x) { return mf::triangular(x, a, m, b); },
            {{{0, a}}, {{a, m}}, {{m, b}}, {{b, 10}}},
            {{a, QStringLiteral("a")}, {m, QStringLiteral("m")}, {b, QStringLiteral("b")}},
            {{m, 1}},
            QStringLiteral("a = 2,  m = 5,  b = 8"),
            QStringLiteral("<i>μ</i>(<i>x</i>; <i>a</i>, <i>m</i>, <i>b</i>) ="),
            {{QStringLiteral("0"), QStringLiteral("si <i>x</i> ≤ <i>a</i>")},
             {QStringLiteral("(<i>x</i> − <i>a</i>) / (<i>m</i> − <i>a</i>)"), QStringLiteral("si <i>a</i> &lt; <i>x</i> ≤ <i>m</i>")},
             {QStringLiteral("(<i>b</i> − <i>x</i>) / (<i>b</i> − <i>m</i>)"), QStringLiteral("si <i>m</i> &lt; <i>x</i> &lt; <i>b</i>")},
             {QStringLiteral("0"), QStringLiteral("si <i>x</i> ≥ <i>b</i>")}}};
}

Figure gammaFigure()
{
    const double a = 2, k = 0.5;
    return {0, 10, [=](double x) { return mf::gamma(x, a, k); },
            {{{0, a}}, {{a, 10}}},
            {{a, QStringLiteral("a")}},
            {},
            QStringLiteral("a = 2,  k = 0,5"),
            QStringLiteral("<i>Γ</i>(<i>x</i>; <i>a</i>, <i>k</i>) ="),
            {{QStringLiteral("0"), QStringLiteral("si <i>x</i> ≤ <i>a</i>")},
             {QStringLiteral("<i>k</i>(<i>x</i> − <i>a</i>)<sup>2</sup> / (1 + <i>k</i>(<i>x</i> − <i>a</i>)<sup>2</sup>)"),
              QStringLiteral("si <i>x</i> &gt; <i>a</i>")}}};
}

Figure sFigure()
{
    const double a = 2, c = 8, b = 5;
    return {0, 10, [=](double x) { return mf::sFunction(x, a, c); },
            {{{0, a}}, {{a, b}}, {{b, c}}, {{c, 10}}},
            {{a, QStringLiteral("a")}, {b, QStringLiteral("b")}, {c, QStringLiteral("c")}},
            {{b, 0.5}, {c, 1}},
            QStringLiteral("a = 2,  c = 8,  b = (a + c) / 2 = 5"),
            QStringLiteral("<i>S</i>(<i>x</i>; <i>a</i>, <i>c</i>) ="),
            {{QStringLiteral("0"), QStringLiteral("si <i>x</i> ≤ <i>a</i>")},
             {QStringLiteral("2((<i>x</i> − <i>a</i>) / (<i>c</i> − <i>a</i>))<sup>2</sup>"), QStringLiteral("si <i>a</i> &lt; <i>x</i> ≤ <i>b</i>")},
             {QStringLiteral("1 − 2((<i>x</i> − <i>c</i>) / (<i>c</i> − <i>a</i>))<sup>2</sup>"), QStringLiteral("si <i>b</i> &lt; <i>x</i> ≤ <i>c</i>")},
             {QStringLiteral("1"), QStringLiteral("si <i>x</i> &gt; <i>c</i>")}}};
}

Figure gaussianFigure()
{
    const double m = 5, k = 0.5;
    return {0, 10, [=](double x) { return mf::gaussian(x, m, k); },
            {{{0, 10}}},
            {{m, QStringLiteral("m")}},
            {{m, 1}},
            QStringLiteral("m = 5,  k = 0,5"),
            QStringLiteral("<i>G</i>(<i>x</i>; <i>m</i>, <i>k</i>) ="),
            {{QStringLiteral("<i>e</i><sup>−<i>k</i>(<i>x</i> − <i>m</i>)²</sup>"), QStringLiteral("con <i>k</i> &gt; 0")}}};
}

Figure pseudoFigure()
{
    const double m = 5, k = 2;
    return {0, 10, [=](double x) { return mf::pseudoExponential(x, m, k); },
            {{{0, 10}}},
            {{m, QStringLiteral("m")}},
            {{m, 1}},
            QStringLiteral("m = 5,  k = 2"),
            QStringLiteral("<i>P</i>(<i>x</i>; <i>m</i>, <i>k</i>) ="),
            {{QStringLiteral("1 / (1 + <i>k</i>(<i>x</i> − <i>m</i>)<sup>2</sup>)"), QStringLiteral("con <i>k</i> &gt; 0")}}};
}

Figure trapezoidalFigure()
{
    const double a = 1, b = 4, c = 6, d = 9;
    return {0, 10, [=](double x) { return mf::trapezoidal(x, a, b, c, d); },
            {{{0, a}, {d, 10}}, {{a, b}}, {{b, c}}, {{c, d}}},
            {{a, QStringLiteral("a")}, {b, QStringLiteral("b")}, {c, QStringLiteral("c")}, {d, QStringLiteral("d")}},
            {{b, 1}, {c, 1}},
            QStringLiteral("a = 1,  b = 4,  c = 6,  d = 9"),
            QStringLiteral("<i>T</i>(<i>x</i>; <i>a</i>, <i>b</i>, <i>c</i>, <i>d</i>) ="),
            {{QStringLiteral("0"), QStringLiteral("si <i>x</i> ≤ <i>a</i> o <i>x</i> ≥ <i>d</i>")},
             {QStringLiteral("(<i>x</i> − <i>a</i>) / (<i>b</i> − <i>a</i>)"), QStringLiteral("si <i>a</i> &lt; <i>x</i> &lt; <i>b</i>")},
             {QStringLiteral("1"), QStringLiteral("si <i>b</i> ≤ <i>x</i> ≤ <i>c</i>")},
             {QStringLiteral("(<i>d</i> − <i>x</i>) / (<i>d</i> − <i>c</i>)"), QStringLiteral("si <i>c</i> &lt; <i>x</i> &lt; <i>d</i>")}}};
}

// The plot of a figure. step 0: the whole function (the page's picture);
// step k >= 1: the first k pieces, the k-th one just drawn in red.
QImage plotFigure(const Figure &fig, QSize size, int step)
{
    Plot plot(size, fig.x0, fig.x1);
    const int shown = step == 0 ? int(fig.pieces.size()) : step;
    for (const auto &[x, y] : fig.guides)
        if (step == 0 || step > 1)
            plot.guide(x, y);
    plot.axes(fig.ticks);
    plot.note(fig.params);
    for (int i = 0; i < shown; ++i) {
        const bool fresh = step != 0 && i == step - 1;
        plot.curve(fig.f, fig.pieces[i], fresh ? kNew : kCurve, fresh ? 3.2 : 2.4);
    }
    return plot.done();
}

void drawBrace(QPainter &p, qreal x, qreal top, qreal bottom, qreal width)
{
    const qreal mid = (top + bottom) / 2;
    QPainterPath path;
    path.moveTo(x + width, top);
    path.cubicTo(x + width * 0.4, top, x + width * 0.5, mid, x, mid);
    path.moveTo(x, mid);
    path.cubicTo(x + width * 0.5, mid, x + width * 0.4, bottom, x + width, bottom);
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The formula of a figure; `highlight` is the row drawn in red (-1: none).
QImage formulaFigure(const Figure &fig, QSize size, int highlight)
{
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (qreal px = 17; px >= 9; px -= 0.5) {
        const QFont font = serif(px);
        Rich lhs(fig.lhs, font);
        std::vector<std::unique_ptr<Rich>> exprs, conds;
        qreal ew = 0, cw = 0, rowH = 0;
        for (int i = 0; i < fig.rows.size(); ++i) {
            const QColor c = i == highlight ? kNew : kInk;
            exprs.push_back(std::make_unique<Rich>(fig.rows[i].first, font, c));
            conds.push_back(std::make_unique<Rich>(fig.rows[i].second, font, c));
            ew = qMax(ew, exprs.back()->size().width());
            cw = qMax(cw, conds.back()->size().width());
            rowH = qMax(rowH, qMax(exprs.back()->size().height(), conds.back()->size().height()) + 3);
        }
        const bool brace = fig.rows.size() > 1;
        const qreal braceW = brace ? px * 0.6 : 0;
        const qreal gap = px * 1.2;
        const qreal width = lhs.size().width() + 6 + braceW + 6 + ew + gap + cw;
        const qreal height = rowH * fig.rows.size();
        if ((width > size.width() - 12 || height > size.height() - 8) && px > 9)
            continue;
        qreal x = (size.width() - width) / 2;
        const qreal top = (size.height() - height) / 2;
        lhs.draw(p, QPointF(x, top + (height - lhs.size().height()) / 2));
        x += lhs.size().width() + 6;
        if (brace)
            drawBrace(p, x, top, top + height, braceW);
        x += braceW + 6;
        for (int i = 0; i < fig.rows.size(); ++i) {
            const qreal y = top + i * rowH;
            exprs[i]->draw(p, QPointF(x, y + (rowH - exprs[i]->size().height()) / 2));
            conds[i]->draw(p, QPointF(x + ew + gap, y + (rowH - conds[i]->size().height()) / 2));
        }
        break;
    }
    p.end();
    return image;
}

// A formula written as HTML, centred in its picture at the largest size that fits.
QImage htmlFormula(const QString &html, QSize size)
{
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (qreal px = 18; px >= 8; px -= 0.5) {
        Rich r(html, serif(px));
        r.doc.setTextWidth(size.width() - 12);
        r.doc.setDefaultTextOption(QTextOption(Qt::AlignHCenter));
        // Measure the widest line as laid out without wrapping.
        Rich probe(html, serif(px));
        if ((probe.size().width() > size.width() - 12 || r.size().height() > size.height() - 6) && px > 8)
            continue;
        r.draw(p, QPointF(6, (size.height() - r.size().height()) / 2));
        break;
    }
    p.end();
    return image;
}

// ---------------------------------------------------------------- chapter 2

QImage crispAndFuzzy(QSize size)
{
    // The left part stays white: the page lays its second text over it.
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int left = size.width() - 390;
    const double lo = 50, hi = 100;
    auto panel = [&](QRectF box, const QString &title, auto f, bool crisp) {
        const QRectF area(box.left() + 30, box.top() + 26, box.width() - 44, box.height() - 62);
        auto at = [&](double x, double y) {
            return QPointF(area.left() + (x - lo) / (hi - lo) * area.width(), area.bottom() - y * area.height());
        };
        p.setPen(kInk);
        p.setFont(sans(13, true));
        p.drawText(QRectF(box.left(), box.top(), box.width(), 20), Qt::AlignCenter, title);
        p.setPen(QPen(kInk, 1.1));
        p.drawLine(at(lo, 0), at(hi, 0) + QPointF(6, 0));
        p.drawLine(at(lo, 0), at(lo, 1) - QPointF(0, 10));
        p.setFont(sans(11));
        p.drawText(QRectF(area.left() - 28, at(lo, 1).y() - 7, 24, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("1"));
        p.drawText(QRectF(area.left() - 28, area.bottom() - 7, 24, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
        for (double x = 50; x <= 100; x += 10) {
            p.drawLine(at(x, 0), at(x, 0) + QPointF(0, 3));
            p.drawText(QRectF(at(x, 0).x() - 14, area.bottom() + 4, 28, 14), Qt::AlignCenter, QString::number(int(x)));
        }
        p.drawText(QRectF(box.left(), area.bottom() + 18, box.width(), 14), Qt::AlignCenter, QStringLiteral("peso (kg)"));
        p.setPen(QPen(kCurve, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        const int steps = 400;
        for (int i = 0; i <= steps; ++i) {
            const double x = lo + (hi - lo) * i / steps;
            const QPointF pt = at(x, f(x));
            if (i && crisp && std::abs(f(x) - f(lo + (hi - lo) * (i - 1) / steps)) > 0.5)
                path.lineTo(QPointF(pt.x(), at(x, f(lo + (hi - lo) * (i - 1) / steps)).y()));
            i ? path.lineTo(pt) : path.moveTo(pt);
        }
        p.drawPath(path);
    };
    const qreal w = (size.width() - left) / 2.0;
    // The numbers of the lesson: the classic set is 70 to 80 kg; the fuzzy one
    // is a bell centred on 75 kg that gives 82 kg the degree 0,7.
    const double k = std::log(1 / 0.7) / ((82.0 - 75.0) * (82.0 - 75.0));
    panel(QRectF(left, 0, w, size.height()), QStringLiteral("Conjunto clásico"),
          [](double x) { return (x >= 70 && x <= 80) ? 1.0 : 0.0; }, true);
    panel(QRectF(left + w, 0, w, size.height()), QStringLiteral("Conjunto difuso"),
          [k](double x) { return mf::gaussian(x, 75, k); }, false);
    p.end();
    return image;
}

QImage extendedTrapezoid(QSize size)
{
    static const double xs[] = {1, 2.5, 4, 6, 7.5, 9};
    static const double ys[] = {0, 0.6, 1, 1, 0.35, 0};
    Plot plot(size, 0, 10);
    for (int i = 1; i < 5; ++i)
        plot.guide(xs[i], ys[i]);
    QList<std::pair<double, QString>> ticks;
    for (int i = 0; i < 6; ++i)
        ticks << std::make_pair(xs[i], QStringLiteral("x<%1>").arg(i + 1));
    plot.axes({});
    plot.p.setFont(serif(13, true));
    plot.p.setPen(kInk);
    for (int i = 0; i < 6; ++i) {
        const QPointF base = plot.at(xs[i], 0);
        plot.p.drawLine(base, base + QPointF(0, 4));
        Rich r(QStringLiteral("<i>x</i><sub>%1</sub>").arg(i + 1), serif(13));
        r.draw(plot.p, QPointF(base.x() - r.size().width() / 2, base.y() + 5));
    }
    plot.curve([](double x) { return mf::polyline(x, xs, ys); }, {{0, 10}}, kCurve, 2.4);
    plot.p.setBrush(kCurve);
    plot.p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i)
        plot.p.drawEllipse(plot.at(xs[i], ys[i]), 3.5, 3.5);
    plot.note(QStringLiteral("trapecio extendido: puntos (xᵢ, μᵢ) unidos por rectas"));
    return plot.done();
}


// ---------------------------------------------------------------- chapter 3

const QColor kSecond(0x2E, 0x8B, 0x3E);
const QColor kResultFill(0xD0, 0x20, 0x20, 60);

double baseSet(double x)
{
    return mf::triangular(x, 2, 5, 8);
}

// The operations on one fuzzy set, on the triangular set A of the examples.
// Norm(A) for the set 0,6 * baseSet of the normalisation figure: A / hgt(A).
double normalised(double x)
{
    return (0.6 * baseSet(x)) / 0.6;
}
double concentrated(double x)
{
    return std::pow(baseSet(x), 2);
}
double dilated(double x)
{
    return std::sqrt(baseSet(x));
}
double intensified(double x)
{
    const double m = baseSet(x);
    return m <= 0.5 ? 2 * m * m : 1 - 2 * (1 - m) * (1 - m);
}
double blurred(double x)
{
    const double m = baseSet(x);
    return m <= 0.5 ? std::sqrt(m / 2) : 1 - std::sqrt((1 - m) / 2);
}

// Normalisation in four steps: A of height 0,6; its height; the scaling; the result.
QImage normalisationFrame(QSize size, int frame)
{
    const double h = 0.6;
    auto low = [h](double x) { return h * baseSet(x); };
    Plot plot(size, 0, 10);
    plot.axes({{2, QStringLiteral("2")}, {5, QStringLiteral("5")}, {8, QStringLiteral("8")}});
    if (frame >= 2)
        plot.horizontal(h, QStringLiteral("hgt(<i>A</i>) = 0,6"));
    if (frame == 3)
        plot.p.setOpacity(0.5);
    if (frame >= 3)
        plot.curve(normalised, {{0, 10}}, kNew, frame == 3 ? 2 : 2.6);
    plot.p.setOpacity(1);
    plot.curve(low, {{0, 10}}, kCurve, 2.4);
    if (frame >= 3)
        plot.legend({{kCurve, QStringLiteral("<i>A</i>")}, {kNew, QStringLiteral("Norm(<i>A</i>) = <i>A</i> / hgt(<i>A</i>)")}});
    else
        plot.legend({{kCurve, QStringLiteral("<i>A</i>")}});
    return plot.done();
}

// An operation in two steps: A alone, then A and the result.
QImage operationFrame(QSize size, int frame, double (*op)(double), const QString &name)
{
    Plot plot(size, 0, 10);
    plot.axes({{2, QStringLiteral("2")}, {5, QStringLiteral("5")}, {8, QStringLiteral("8")}});
    plot.curve(baseSet, {{0, 10}}, kCurve, 2.4);
    if (frame >= 2) {
        plot.horizontal(0.5, QStringLiteral("0,5"));
        plot.curve(op, {{0, 10}}, kNew, 2.6);
        plot.legend({{kCurve, QStringLiteral("<i>A</i>")}, {kNew, name}});
    } else {
        plot.legend({{kCurve, QStringLiteral("<i>A</i>")}});
    }
    return plot.done();
}

double trapA(double x)
{
    return mf::trapezoidal(x, 1, 3, 5, 7);
}
double trapB(double x)
{
    return mf::trapezoidal(x, 4, 6, 8, 9.5);
}

// Minimum and maximum of two trapezoidal sets, swept from left to right in
// `frames` steps; the last frame shows both results whole.
QImage minMaxFrame(QSize size, int frame, int frames)
{
    const double upTo = frame >= frames ? 10.0 : 10.0 * frame / (frames - 1);
    auto half = [&](QSize s, bool isMin) {
        Plot plot(s, 0, 10);
        auto r = [isMin](double x) { return isMin ? std::min(trapA(x), trapB(x)) : std::max(trapA(x), trapB(x)); };
        plot.axes({}, QStringLiteral("x"), QString());
        plot.title(isMin ? QStringLiteral("mín(<i>A</i>, <i>B</i>)") : QStringLiteral("máx(<i>A</i>, <i>B</i>)"));
        plot.curve(trapA, {{0, 10}}, kCurve, 1.6);
        plot.curve(trapB, {{0, 10}}, kSecond, 1.6);
        plot.name(QStringLiteral("<i>A</i>"), 0.9, 0.8, kCurve);
        plot.name(QStringLiteral("<i>B</i>"), 9.6, 0.8, kSecond);
        if (upTo > 0) {
            plot.fill(r, 0, upTo, kResultFill);
            plot.curve(r, {{0, upTo}}, kNew, 3);
        }
        if (frame < frames) {
            plot.p.setPen(QPen(kInk, 1, Qt::DotLine));
            plot.p.drawLine(plot.at(upTo, 0), plot.at(upTo, 1.05));
        }
        return plot.done();
    };
    return panels(size, {[&](QSize s) { return half(s, true); }, [&](QSize s) { return half(s, false); }});
}

double triA(double x)
{
    return mf::triangular(x, 1, 4, 7);
}
double triB(double x)
{
    return mf::triangular(x, 3, 6, 9);
}

QImage mainNorms(QSize size)
{
    auto panel = [](QSize s, const QString &name, auto r, bool drastic) {
        Plot plot(s, 0, 10);
        plot.area.adjust(-10, 0, 0, -6);
        plot.axes({}, QStringLiteral("x"), QString());
        plot.title(name);
        plot.curve(triA, {{0, 10}}, kCurve, 1.4);
        plot.curve(triB, {{0, 10}}, kSecond, 1.4);
        plot.name(QStringLiteral("<i>A</i>"), 1.4, 0.75, kCurve);
        plot.name(QStringLiteral("<i>B</i>"), 8.9, 0.75, kSecond);
        if (drastic) {
            // Zero except where one of the two degrees is 1.
            plot.curve([](double) { return 0.0; }, {{0, 10}}, kNew, 2.8);
            plot.p.setBrush(kNew);
            plot.p.setPen(Qt::NoPen);
            for (double x : {4.0, 6.0})
                plot.p.drawEllipse(plot.at(x, r(x)), 3.5, 3.5);
        } else {
            plot.curve(r, {{0, 10}}, kNew, 2.8);
        }
        return plot.done();
    };
    auto minimum = [](double x) { return std::min(triA(x), triB(x)); };
    auto maximum = [](double x) { return std::max(triA(x), triB(x)); };
    auto drasticSum = [](double x) {
        const double a = triA(x), b = triB(x);
        return std::min(a, b) == 0 ? std::max(a, b) : 1.0;
    };
    auto drasticProduct = [](double x) {
        const double a = triA(x), b = triB(x);
        return std::max(a, b) == 1 ? std::min(a, b) : 0.0;
    };
    return panels(size,
                  {[&](QSize s) { return panel(s, QStringLiteral("mínimo"), minimum, false); },
                   [&](QSize s) { return panel(s, QStringLiteral("máximo"), maximum, false); },
                   [&](QSize s) { return panel(s, QStringLiteral("suma drástica"), drasticSum, false); },
                   [&](QSize s) { return panel(s, QStringLiteral("producto drástico"), drasticProduct, true); }},
                  2);
}

QImage alphaCut(QSize size)
{
    const double alpha = 0.5;
    auto a = [](double x) { return mf::trapezoidal(x, 1, 4, 6, 9); };
    const double from = 1 + alpha * 3, to = 9 - alpha * 3; // where A reaches alpha
    Plot plot(size, 0, 10);
    plot.axes({}, QStringLiteral("x"), QString());
    plot.horizontal(alpha, QStringLiteral("<i>α</i>"));
    plot.guide(from, alpha);
    plot.guide(to, alpha);
    plot.curve(a, {{0, 10}}, kCurve, 2.2);
    plot.p.setPen(QPen(kNew, 4, Qt::SolidLine, Qt::FlatCap));
    plot.p.drawLine(plot.at(from, 0), plot.at(to, 0));
    Rich label(QStringLiteral("<i>A</i><sub><i>α</i></sub>"), serif(14), kNew);
    label.draw(plot.p, plot.at((from + to) / 2, 0) + QPointF(-label.size().width() / 2, 4));
    plot.legend({{kCurve, QStringLiteral("<i>A</i>")}});
    return plot.done();
}

QImage convexity(QSize size)
{
    auto panel = [](QSize s, bool convex) {
        Plot plot(s, 0, 10);
        plot.axes({}, QStringLiteral("x"), QString());
        plot.title(convex ? QStringLiteral("convexo") : QStringLiteral("no convexo"));
        auto f = [convex](double x) {
            return convex ? mf::gaussian(x, 5, 0.25) : std::max(mf::gaussian(x, 3, 0.9), 0.8 * mf::gaussian(x, 7, 0.9));
        };
        plot.curve(f, {{0, 10}}, kCurve, 2.2);
        // Two points and the level of the lower one: a convex set never dips below it between them.
        const double x1 = convex ? 3.5 : 3, x2 = convex ? 6.8 : 7;
        const double level = std::min(f(x1), f(x2));
        plot.p.setPen(QPen(kNew, 1.2, Qt::DashLine));
        plot.p.drawLine(plot.at(x1, level), plot.at(x2, level));
        plot.p.setBrush(kNew);
        plot.p.setPen(Qt::NoPen);
        plot.p.drawEllipse(plot.at(x1, f(x1)), 3, 3);
        plot.p.drawEllipse(plot.at(x2, f(x2)), 3, 3);
        if (!convex)
            plot.p.drawEllipse(plot.at(5, f(5)), 3, 3);
        return plot.done();
    };
    return panels(size, {[&](QSize s) { return panel(s, true); }, [&](QSize s) { return panel(s, false); }});
}


// ---------------------------------------------------------------- chapters 4 and 6

// The output set of the inference examples: three consequents clipped at
// their rule degrees, joined by the maximum.
double outputSet(double x)
{
    return std::max({std::min(0.4, mf::triangular(x, 0, 2, 5)), std::min(0.8, mf::triangular(x, 3, 6, 9)),
                     std::min(0.3, mf::triangular(x, 6.5, 8.5, 10))});
}

// Centre of gravity and centre of area of `f` on [from, to], by the midpoint rule.
template <typename F>
std::pair<double, double> centres(F f, double from, double to)
{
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

// The points where `f` takes its maximum on [from, to] (sampled finely).
template <typename F>
QList<Interval> maxIntervals(F f, double from, double to)
{
    const int n = 20000;
    double top = 0;
    for (int i = 0; i <= n; ++i)
        top = std::max(top, f(from + (to - from) * i / n));
    QList<Interval> out;
    bool in = false;
    for (int i = 0; i <= n; ++i) {
        const double x = from + (to - from) * i / n;
        const bool atTop = f(x) >= top - 1e-9;
        if (atTop && !in)
            out.append({x, x});
        if (atTop)
            out.last().second = x;
        in = atTop;
    }
    return out;
}

struct Marker {
    double x;
    QString label;
    QColor color;
    int align = 0; // -1: the label ends at x; 0: centred on x; 1: it starts at x
    int row = 0;   // label rows below the axis
};

QImage setWithMarkers(QSize size, const std::function<double(double)> &f, const QList<Marker> &markers,
                      bool fill = true, const QString &title = QString())
{
    Plot plot(size, 0, 10);
    // These are output sets of a controller: their variable is y.
    plot.axes({}, QStringLiteral("y"), QString());
    if (!title.isEmpty())
        plot.title(title);
    if (fill)
        plot.fill(f, 0, 10, QColor(0x1F, 0x4E, 0xB4, 50));
    plot.curve(f, {{0, 10}}, kCurve, 2.2);
    for (const auto &m : markers) {
        plot.p.setPen(QPen(m.color, 1.6, Qt::DashLine));
        plot.p.drawLine(plot.at(m.x, 0), plot.at(m.x, std::max(f(m.x), 0.05)));
        plot.p.setBrush(m.color);
        plot.p.setPen(Qt::NoPen);
        plot.p.drawPolygon(QPolygonF({plot.at(m.x, 0), plot.at(m.x, 0) + QPointF(-4, 7), plot.at(m.x, 0) + QPointF(4, 7)}));
        Rich l(m.label, serif(13), m.color);
        const qreal dx = m.align < 0 ? -l.size().width() + 3 : m.align > 0 ? -3 : -l.size().width() / 2;
        l.draw(plot.p, plot.at(m.x, 0) + QPointF(dx, 7 + m.row * 13));
    }
    return plot.done();
}

QImage inferenceOutput(QSize size)
{
    return setWithMarkers(size, outputSet, {}, true);
}

QImage defuzzifierAtWork(QSize size)
{
    const double cog = centres(outputSet, 0, 10).first;
    return setWithMarkers(size, outputSet, {{cog, QStringLiteral("<i>y</i>* = %1").arg(QLocale(QLocale::Spanish).toString(cog, 'f', 2)), kNew}});
}

QImage maxima(QSize size)
{
    const auto m = maxIntervals(outputSet, 0, 10);
    const double first = m.first().first, last = m.last().second;
    return setWithMarkers(size, outputSet,
                          {{first, QStringLiteral("primer máximo"), kSecond, -1, 0},
                           {(first + last) / 2, QStringLiteral("PMC"), kNew, 0, 1},
                           {last, QStringLiteral("último máximo"), QColor(0x80, 0x40, 0xA0), 1, 0}});
}

QImage centreOfGravity(QSize size)
{
    const double cog = centres(outputSet, 0, 10).first;
    return setWithMarkers(size, outputSet, {{cog, QStringLiteral("CoG = %1").arg(QLocale(QLocale::Spanish).toString(cog, 'f', 2)), kNew}},
                          true, QStringLiteral("centro de gravedad"));
}

QImage centreOfArea(QSize size)
{
    const double coa = centres(outputSet, 0, 10).second;
    return setWithMarkers(size, outputSet,
                          {{coa, QStringLiteral("CoA = %1").arg(QLocale(QLocale::Spanish).toString(coa, 'f', 2)), kNew}},
                          true, QStringLiteral("centro de área"));
}

// Sets whose maximum is one point, one interval or several intervals, with
// the mean of maxima (PMC) of each.
QImage meanOfMaxima(QSize size, int kind)
{
    std::function<double(double)> f;
    if (kind == 1)
        f = [](double x) { return mf::triangular(x, 2, 5.5, 8); };
    else if (kind == 2)
        f = [](double x) { return mf::trapezoidal(x, 1.5, 4, 6.5, 8.5); };
    else
        f = [](double x) { return std::max(mf::trapezoidal(x, 0.5, 2, 3.5, 5), mf::trapezoidal(x, 5, 6.5, 8, 9.5)); };
    const auto m = maxIntervals(f, 0, 10);
    double length = 0, moment = 0;
    for (const auto &[a, b] : m) {
        length += b - a;
        moment += (b - a) * (a + b) / 2;
    }
    const double pmc = length > 0 ? moment / length : m.first().first;
    Plot plot(size, 0, 10);
    plot.area = QRectF(40, 12, size.width() - 56, size.height() - 12 - 22);
    plot.axes({}, QStringLiteral("y"), QString());
    plot.curve(f, {{0, 10}}, kCurve, 2.2);
    plot.p.setPen(QPen(kNew, 4, Qt::SolidLine, Qt::FlatCap));
    for (const auto &[a, b] : m)
        plot.p.drawLine(plot.at(a, 1), plot.at(std::max(b, a + 0.04), 1));
    plot.p.setPen(QPen(kNew, 1.4, Qt::DashLine));
    plot.p.drawLine(plot.at(pmc, 0), plot.at(pmc, 1));
    Rich l(QStringLiteral("PMC"), serif(13), kNew);
    l.draw(plot.p, plot.at(pmc, 0) + QPointF(4, -l.size().height()));
    return plot.done();
}

QImage fuzzyNumber(QSize size)
{
    Plot plot(size, 0, 10);
    plot.axes({{3, QStringLiteral("3")}, {5, QStringLiteral("5")}, {7, QStringLiteral("7")}});
    plot.guide(5, 1);
    plot.curve([](double x) { return mf::triangular(x, 3, 5, 7); }, {{0, 10}}, kCurve, 2.4);
    plot.legend({{kCurve, QStringLiteral("«aproximadamente 5»")}});
    return plot.done();
}

QImage trapezoidalNumber(QSize size)
{
    Plot plot(size, 0, 10);
    plot.axes({{2, QStringLiteral("a")}, {4, QStringLiteral("b")}, {6, QStringLiteral("c")}, {8.5, QStringLiteral("d")}});
    plot.guide(4, 1);
    plot.guide(6, 1);
    plot.curve([](double x) { return mf::trapezoidal(x, 2, 4, 6, 8.5); }, {{0, 10}}, kCurve, 2.4);
    plot.legend({{kCurve, QStringLiteral("<i>A</i> = (<i>a</i>, <i>b</i>, <i>c</i>, <i>d</i>), altura 1")}});
    return plot.done();
}


// ---------------------------------------------------------------- block diagrams

// A block diagram laid out on a grid of `columns` x `rows` cells filling the picture.
struct Diagram {
    QImage image;
    QPainter p;
    qreal cw, ch;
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
        const QRectF rect(at(c - w / 2, r - 0.36), at(c + w / 2, r + 0.36));
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(fill);
        p.drawRoundedRect(rect, 5, 5);
        QFont f = sans(13, true);
        while (f.pixelSize() > 8 && QFontMetricsF(f).boundingRect(rect.adjusted(4, 2, -4, -2), Qt::TextWordWrap | Qt::AlignCenter, text).height() > rect.height() - 4)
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
        const QPointF tip = line.last(), from = line[line.size() - 2];
        const QPointF d = (tip - from) / std::hypot(tip.x() - from.x(), tip.y() - from.y());
        const QPointF n(-d.y(), d.x());
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({tip, tip - d * 8 + n * 3.5, tip - d * 8 - n * 3.5}));
        if (!label.isEmpty()) {
            // Over (or under) the middle of the chosen segment, kept inside the picture.
            p.setFont(sans(11));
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

QImage industrialControl(QSize size)
{
    Diagram d(size, 10, 3);
    d.sum(1.4, 1.2);
    d.arrow({{0, 1.2}, {1.4 - 0.25, 1.2}}, QStringLiteral("referencia"));
    d.box(3, 1.2, 1.8, QStringLiteral("Controlador"));
    d.arrow({{1.4 + 0.25, 1.2}, {2.1, 1.2}});
    d.box(5.2, 1.2, 1.6, QStringLiteral("Actuador"));
    d.arrow({{3.9, 1.2}, {4.4, 1.2}});
    d.box(7.4, 1.2, 1.6, QStringLiteral("Proceso"));
    d.arrow({{6.0, 1.2}, {6.6, 1.2}});
    d.arrow({{8.2, 1.2}, {10, 1.2}}, QStringLiteral("salida"));
    d.box(5.2, 2.45, 1.6, QStringLiteral("Sensor"), QColor(0xF3, 0xEC, 0xDC));
    d.arrow({{9.1, 1.2}, {9.1, 2.45}, {6.0, 2.45}});
    d.arrow({{4.4, 2.45}, {1.4, 2.45}, {1.4, 1.2 + 0.25}}, QStringLiteral("medida"), false);
    return d.done();
}

QImage fuzzyControllerStructure(QSize size)
{
    Diagram d(size, 10, 3);
    const QColor kb(0xF3, 0xEC, 0xDC);
    d.box(5, 0.55, 5.6, QStringLiteral("Base de conocimiento (base de datos y base de reglas)"), kb);
    d.box(2.1, 1.9, 2.0, QStringLiteral("Difuminador"));
    d.box(5, 1.9, 2.2, QStringLiteral("Motor de inferencia"));
    d.box(7.9, 1.9, 2.0, QStringLiteral("Concresor"));
    d.arrow({{0, 2.6}, {0.6, 2.6}, {0.6, 1.9}, {1.1, 1.9}}, QStringLiteral("entradas"), false);
    d.arrow({{3.1, 1.9}, {3.9, 1.9}});
    d.arrow({{6.1, 1.9}, {6.9, 1.9}});
    d.arrow({{8.9, 1.9}, {9.4, 1.9}, {9.4, 2.6}, {10, 2.6}}, QStringLiteral("salidas"), false, 2);
    d.arrow({{2.1, 0.91}, {2.1, 1.54}});
    d.arrow({{5, 0.91}, {5, 1.54}});
    d.arrow({{7.9, 0.91}, {7.9, 1.54}});
    return d.done();
}

QImage directControl(QSize size)
{
    Diagram d(size, 10, 3);
    d.sum(1.5, 1.2);
    d.arrow({{0, 1.2}, {1.5 - 0.25, 1.2}}, QStringLiteral("referencia"));
    d.box(3.8, 1.2, 2.4, QStringLiteral("Controlador difuso"));
    d.arrow({{1.5 + 0.25, 1.2}, {2.6, 1.2}}, QStringLiteral("error"));
    d.box(7.0, 1.2, 1.8, QStringLiteral("Proceso"));
    d.arrow({{5.0, 1.2}, {6.1, 1.2}}, QStringLiteral("acción"));
    d.arrow({{7.9, 1.2}, {10, 1.2}}, QStringLiteral("salida"));
    d.arrow({{9.1, 1.2}, {9.1, 2.4}, {1.5, 2.4}, {1.5, 1.2 + 0.25}}, QStringLiteral("realimentación"), false, 1);
    return d.done();
}

void drawPlane(QPainter &p, QPointF c, qreal s)
{
    p.save();
    p.translate(c);
    p.scale(s, s);
    p.setPen(QPen(kInk, 1.0 / s));
    p.setBrush(QColor(0xC8, 0xD4, 0xE8));
    QPainterPath body;
    body.moveTo(-20, 0);
    body.cubicTo(-18, -4, 14, -4, 20, -1);
    body.cubicTo(22, 0, 22, 1, 20, 2);
    body.cubicTo(14, 4, -18, 4, -20, 0);
    p.drawPath(body);
    p.drawPolygon(QPolygonF({QPointF(-2, 0), QPointF(6, 0), QPointF(-6, 11), QPointF(-10, 11)}));
    p.drawPolygon(QPolygonF({QPointF(-16, -1), QPointF(-12, -1), QPointF(-18, -10), QPointF(-21, -10)}));
    p.restore();
}

QImage aircraft(QSize size)
{
    Diagram d(size, 10, 3.4);
    d.sum(1.7, 1.1);
    d.arrow({{0, 1.1}, {1.7 - 0.2, 1.1}}, QStringLiteral("altitud deseada"));
    d.box(3.3, 1.1, 2.2, QStringLiteral("Piloto automático"));
    d.arrow({{1.7 + 0.2, 1.1}, {2.2, 1.1}});
    d.box(6.1, 1.1, 1.9, QStringLiteral("Timón de profundidad"));
    d.arrow({{4.4, 1.1}, {5.15, 1.1}});
    const QRectF plane = d.box(8.55, 1.1, 1.5, QString());
    drawPlane(d.p, plane.center(), plane.height() / 32);
    d.arrow({{7.05, 1.1}, {7.8, 1.1}});
    d.box(6.1, 2.7, 1.9, QStringLiteral("Altímetro"), QColor(0xF3, 0xEC, 0xDC));
    d.arrow({{9.3, 1.1}, {9.7, 1.1}, {9.7, 2.7}, {7.05, 2.7}}, QStringLiteral("altitud"), true, 2);
    d.arrow({{5.15, 2.7}, {1.7, 2.7}, {1.7, 1.1 + 0.2}}, QStringLiteral("altitud medida"), false);
    return d.done();
}


// ---------------------------------------------------------------- inference example

// Two Mamdani rules on inputs x0 and y0, built up in six steps: the sets, the
// inputs, the antecedent degrees, the clipped consequents, their aggregation
// and the centre of gravity.
QImage inferenceFrame(QSize size, int frame)
{
    const double x0 = 4.5, y0 = 5;
    auto A1 = [](double x) { return mf::triangular(x, 0, 3, 6); };
    auto A2 = [](double x) { return mf::triangular(x, 3, 6, 9); };
    auto B1 = [](double y) { return mf::triangular(y, 1, 4, 7); };
    auto B2 = [](double y) { return mf::triangular(y, 4, 7, 10); };
    auto C1 = [](double z) { return mf::triangular(z, 0, 3, 6); };
    auto C2 = [](double z) { return mf::triangular(z, 4, 7, 10); };
    const double w1 = std::min(A1(x0), B1(y0)), w2 = std::min(A2(x0), B2(y0));
    auto out = [=](double z) { return std::max(std::min(w1, C1(z)), std::min(w2, C2(z))); };
    const QLocale es(QLocale::Spanish);
    auto num = [&](double v) { return es.toString(v, 'f', 2); };

    auto small = [](Plot &plot, QSize s) { plot.area = QRectF(16, 18, s.width() - 30, s.height() - 18 - 16); };
    // True when the curve f keeps clear of `box` (pixels, with a margin of
    // two): it neither passes through the box nor crosses it between samples.
    auto clearOf = [](const Plot &plot, auto f, const QRectF &box) {
        const QRectF keep = box.adjusted(-2, -2, 2, 2);
        int side = 0;
        for (double px = keep.left(); px <= keep.right(); px += 0.5) {
            const double x = (px - plot.area.left()) / plot.area.width() * 10;
            if (x < 0 || x > 10)
                continue;
            const double py = plot.at(x, f(x)).y();
            if (py >= keep.top() && py <= keep.bottom())
                return false;
            const int now = py < keep.top() ? -1 : 1;
            if (side != 0 && now != side)
                return false;
            side = now;
        }
        return true;
    };
    // The first of the places offered (top-left corners) where a label of
    // `size` keeps clear of the curve and inside the plot; the first place
    // when none does.
    auto fits = [&](const Plot &plot, auto f, const QRectF &box) {
        return clearOf(plot, f, box) && box.left() >= plot.area.left() - 2 && box.right() <= plot.area.right() + 4
               && box.top() >= 0;
    };
    auto placeLabel = [&](const Plot &plot, auto f, QSizeF size, std::initializer_list<QPointF> places) {
        for (const QPointF &at : places)
            if (fits(plot, f, QRectF(at, size)))
                return at;
        return *places.begin();
    };
    auto axes = [](Plot &plot, const QString &var) {
        plot.p.setPen(QPen(kInk, 1));
        plot.p.drawLine(plot.at(0, 0), plot.at(10, 0) + QPointF(6, 0));
        plot.p.drawLine(plot.at(0, 0), plot.at(0, 1) - QPointF(0, 4));
        plot.p.setPen(QPen(kSoft, 1, Qt::DotLine));
        plot.p.drawLine(plot.at(0, 1), plot.at(10, 1));
        Rich v(var, serif(12));
        v.draw(plot.p, plot.at(10, 0) + QPointF(-2, 0));
    };
    auto antecedent = [&](QSize s, auto f, const QString &name, const QString &var, double input) {
        Plot plot(s, 0, 10);
        small(plot, s);
        axes(plot, var);
        plot.curve(f, {{0, 10}}, kCurve, 1.8);
        plot.name(name, 1.0, 0.85, kCurve);
        if (frame >= 2) {
            plot.p.setPen(QPen(kNew, 1.2, Qt::DashLine));
            plot.p.drawLine(plot.at(input, 0), plot.at(input, 1));
        }
        if (frame >= 3) {
            const double m = f(input);
            plot.p.setPen(QPen(kSecond, 1.2, Qt::DashLine));
            plot.p.drawLine(plot.at(input, m), plot.at(10, m));
            plot.p.setBrush(kSecond);
            plot.p.setPen(Qt::NoPen);
            plot.p.drawEllipse(plot.at(input, m), 3, 3);
            // At the end of the line, above or below it, or else beside the
            // input's point: wherever the curve leaves room.
            Rich l(num(m), sans(10), kSecond);
            const QSizeF ls = l.size();
            l.draw(plot.p, placeLabel(plot, f, ls,
                                      {plot.at(10, m) + QPointF(-ls.width(), -ls.height()),
                                       plot.at(10, m) + QPointF(-ls.width(), 2),
                                       plot.at(input, m) + QPointF(6, 2),
                                       plot.at(input, m) + QPointF(6, -ls.height()),
                                       plot.at(input, m) + QPointF(-ls.width() - 6, -ls.height())}));
        }
        return plot.done();
    };
    auto consequent = [&](QSize s, auto f, const QString &name, double w) {
        Plot plot(s, 0, 10);
        small(plot, s);
        axes(plot, QStringLiteral("<i>z</i>"));
        plot.curve(f, {{0, 10}}, kCurve, 1.8);
        plot.name(name, 9.0, 0.85, kCurve);
        if (frame >= 4) {
            auto clipped = [&](double z) { return std::min(w, f(z)); };
            plot.fill(clipped, 0, 10, kResultFill);
            plot.curve(clipped, {{0, 10}}, kNew, 2.2);
            // Just above the cut, at the first place from the left that the
            // set's own curve leaves free.
            Rich l(QStringLiteral("mín = ") + num(w), sans(10), kNew);
            const QSizeF ls = l.size();
            QPointF at = plot.at(0, w) + QPointF(2, -ls.height());
            for (double x = 0; x <= 10; x += 0.25) {
                const QPointF here = plot.at(x, w) + QPointF(2, -ls.height());
                if (fits(plot, f, QRectF(here, ls))) {
                    at = here;
                    break;
                }
            }
            l.draw(plot.p, at);
        }
        return plot.done();
    };
    auto rule = [&](QSize s, int n) {
        QImage image = blankPicture(s);
        QPainter p(&image);
        Rich r(QStringLiteral("<b>Regla %1:</b> SI <i>x</i> es <i>A</i><sub>%1</sub> Y <i>y</i> es <i>B</i><sub>%1</sub>"
                              " ENTONCES <i>z</i> es <i>C</i><sub>%1</sub>").arg(n), sans(11));
        r.doc.setTextWidth(s.width() - 12);
        r.draw(p, QPointF(6, (s.height() - r.size().height()) / 2));
        p.end();
        return image;
    };
    auto aggregate = [&](QSize s) {
        Plot plot(s, 0, 10);
        small(plot, s);
        axes(plot, QStringLiteral("<i>z</i>"));
        if (frame >= 5) {
            plot.fill(out, 0, 10, kResultFill);
            plot.curve(out, {{0, 10}}, kNew, 2.2);
        }
        if (frame >= 6) {
            const double cog = centres(out, 0, 10).first;
            plot.p.setPen(QPen(kInk, 1.6));
            plot.p.drawLine(plot.at(cog, 0), plot.at(cog, out(cog) + 0.15));
            Rich l(QStringLiteral("<i>z</i>* = ") + num(cog), sans(10));
            l.draw(plot.p, plot.at(cog, out(cog) + 0.15) + QPointF(3, -l.size().height()));
        }
        Rich t(QStringLiteral("agregación (máx)"), sans(10));
        t.draw(plot.p, QPointF(s.width() - t.size().width() - 4, 2));
        return plot.done();
    };
    return panels(size,
                  {[&](QSize s) { return antecedent(s, A1, QStringLiteral("<i>A</i><sub>1</sub>"), QStringLiteral("<i>x</i>"), x0); },
                   [&](QSize s) { return antecedent(s, B1, QStringLiteral("<i>B</i><sub>1</sub>"), QStringLiteral("<i>y</i>"), y0); },
                   [&](QSize s) { return consequent(s, C1, QStringLiteral("<i>C</i><sub>1</sub>"), w1); },
                   [&](QSize s) { return antecedent(s, A2, QStringLiteral("<i>A</i><sub>2</sub>"), QStringLiteral("<i>x</i>"), x0); },
                   [&](QSize s) { return antecedent(s, B2, QStringLiteral("<i>B</i><sub>2</sub>"), QStringLiteral("<i>y</i>"), y0); },
                   [&](QSize s) { return consequent(s, C2, QStringLiteral("<i>C</i><sub>2</sub>"), w2); },
                   [&](QSize s) { return rule(s, 1); }, [&](QSize s) { return rule(s, 2); }, aggregate},
                  3);
}


// ---------------------------------------------------------------- comparison measures

// Possibility and necessity of A (triA) with respect to B (triB), shown in
// steps; the last frame holds the measure itself.
QImage possibilityFrame(QSize size, int frame)
{
    auto m = [](double x) { return std::min(triA(x), triB(x)); };
    double pi = 0, at = 0;
    for (int i = 0; i <= 10000; ++i) {
        const double x = i / 1000.0;
        if (m(x) > pi) {
            pi = m(x);
            at = x;
        }
    }
    Plot plot(size, 0, 10);
    plot.axes({}, QStringLiteral("x"), QString());
    plot.curve(triA, {{0, 10}}, kCurve, 1.6);
    plot.curve(triB, {{0, 10}}, kSecond, 1.6);
    plot.name(QStringLiteral("<i>A</i>"), 1.4, 0.75, kCurve);
    plot.name(QStringLiteral("<i>B</i>"), 8.8, 0.75, kSecond);
    if (frame >= 2) {
        plot.fill(m, 0, 10, kResultFill);
        plot.curve(m, {{0, 10}}, kNew, 2.4);
    }
    if (frame >= 3) {
        plot.p.setPen(QPen(kNew, 1.2, Qt::DashLine));
        plot.p.drawLine(plot.at(0, pi), plot.at(at, pi));
        plot.p.setBrush(kNew);
        plot.p.setPen(Qt::NoPen);
        plot.p.drawEllipse(plot.at(at, pi), 3.5, 3.5);
        plot.title(QStringLiteral("Π(<i>A</i>, <i>B</i>) = %1").arg(QLocale(QLocale::Spanish).toString(pi, 'f', 2)));
    } else if (frame == 2) {
        plot.title(QStringLiteral("mín(<i>A</i>, <i>B</i>)"));
    }
    return plot.done();
}

QImage necessityFrame(QSize size, int frame)
{
    auto notB = [](double x) { return 1 - triB(x); };
    auto m = [](double x) { return std::max(triA(x), 1 - triB(x)); };
    double n = 1, at = 0;
    for (int i = 0; i <= 10000; ++i) {
        const double x = i / 1000.0;
        if (m(x) < n) {
            n = m(x);
            at = x;
        }
    }
    Plot plot(size, 0, 10);
    plot.axes({}, QStringLiteral("x"), QString());
    plot.curve(triA, {{0, 10}}, kCurve, 1.6);
    plot.curve(triB, {{0, 10}}, kSecond, 1.6);
    if (frame >= 3) {
        plot.fill(m, 0, 10, kResultFill);
        plot.curve(m, {{0, 10}}, kNew, 2.4);
    }
    if (frame >= 2) {
        plot.p.setPen(QPen(kSecond, 1.4, Qt::DashLine));
        QPainterPath path;
        for (int i = 0; i <= 200; ++i) {
            const QPointF pt = plot.at(i / 20.0, notB(i / 20.0));
            i ? path.lineTo(pt) : path.moveTo(pt);
        }
        plot.p.drawPath(path);
    }
    plot.name(QStringLiteral("<i>A</i>"), 1.4, 0.75, kCurve);
    plot.name(QStringLiteral("<i>B</i>"), 8.8, 0.75, kSecond);
    if (frame >= 4) {
        plot.p.setPen(QPen(kNew, 1.2, Qt::DashLine));
        plot.p.drawLine(plot.at(0, n), plot.at(at, n));
        plot.p.setBrush(kNew);
        plot.p.setPen(Qt::NoPen);
        plot.p.drawEllipse(plot.at(at, n), 3.5, 3.5);
        plot.title(QStringLiteral("N(<i>A</i>, <i>B</i>) = %1").arg(QLocale(QLocale::Spanish).toString(n, 'f', 2)));
    } else if (frame == 3) {
        plot.title(QStringLiteral("máx(<i>A</i>, 1 − <i>B</i>)"));
    } else if (frame == 2) {
        plot.title(QStringLiteral("1 − <i>B</i>"));
    }
    return plot.done();
}

// The compatibility of `of` with respect to `ref`, a fuzzy set on [0, 1]:
// comp(u) = sup { of(x) : ref(x) = u }.
template <typename F, typename G>
double compatibility(F of, G ref, double u)
{
    double best = 0;
    for (int i = 0; i <= 20000; ++i) {
        const double x = i / 2000.0;
        const double r = ref(x);
        if ((u == 0 ? r == 0 : std::abs(r - u) < 0.0006))
            best = std::max(best, of(x));
    }
    return best;
}

// Left: the two sets and the level u reached so far; right: the compatibility
// curve drawn up to that level. The last frame shows the whole curve.
template <typename F, typename G>
QImage compatibilityFrame(QSize size, int frame, int frames, F of, G ref, const QString &ofName, const QString &refName,
                          const QString &title)
{
    const double upTo = double(frame - 1) / (frames - 1);
    auto left = [&](QSize s) {
        Plot plot(s, 0, 10);
        plot.area = QRectF(22, 22, s.width() - 34, s.height() - 22 - 22);
        plot.axes({}, QStringLiteral("x"), QString());
        // A is blue and B green in every figure, whichever is the reference.
        const QColor refColor = refName.contains(QLatin1String(">A<")) ? kCurve : kSecond;
        const QColor ofColor = refColor == kCurve ? kSecond : kCurve;
        plot.curve(ref, {{0, 10}}, refColor, 1.8);
        plot.curve(of, {{0, 10}}, ofColor, 1.8);
        plot.name(refColor == kCurve ? refName : ofName, 1.0, 0.85, kCurve);
        plot.name(refColor == kCurve ? ofName : refName, 9.2, 0.85, kSecond);
        if (frame < frames) {
            plot.p.setPen(QPen(kNew, 1.2, Qt::DashLine));
            plot.p.drawLine(plot.at(0, upTo), plot.at(10, upTo));
        }
        return plot.done();
    };
    auto right = [&](QSize s) {
        Plot plot(s, 0, 1);
        plot.area = QRectF(22, 22, s.width() - 34, s.height() - 22 - 22);
        plot.axes({{0.5, QStringLiteral("0,5")}}, QStringLiteral("u"), QString());
        plot.title(title);
        plot.curve([&](double u) { return compatibility(of, ref, u); }, {{0, frame < frames ? upTo : 1.0}}, kNew, 2.2);
        return plot.done();
    };
    return panels(size, {left, right});
}

QImage compatibilityProperties(QSize size)
{
    // COMP(B, A)(u) against the diagonal: the possibility is where the curve
    // meets u, the necessity where 1 - COMP meets u.
    std::vector<double> comp(501);
    for (int i = 0; i <= 500; ++i)
        comp[i] = compatibility(triB, triA, i / 500.0);
    auto c = [&](double u) { return comp[std::clamp(int(std::lround(u * 500)), 0, 500)]; };
    double pi = 0, n = 1, uPi = 0, uN = 0;
    for (int i = 0; i <= 500; ++i) {
        const double u = i / 500.0;
        if (std::min(u, c(u)) > pi) {
            pi = std::min(u, c(u));
            uPi = u;
        }
        if (std::max(u, 1 - c(u)) < n) {
            n = std::max(u, 1 - c(u));
            uN = u;
        }
    }
    Plot plot(size, 0, 1);
    plot.axes({{uN, QStringLiteral("N")}, {uPi, QStringLiteral("Π")}}, QStringLiteral("u"), QString());
    plot.p.setPen(QPen(kSoft, 1.2));
    plot.p.drawLine(plot.at(0, 0), plot.at(1, 1));
    plot.curve(c, {{0, 1}}, kNew, 2.4);
    plot.p.setPen(QPen(kSecond, 1.6, Qt::DashLine));
    QPainterPath path;
    for (int i = 0; i <= 500; ++i) {
        const QPointF pt = plot.at(i / 500.0, 1 - c(i / 500.0));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    plot.p.drawPath(path);
    plot.guide(uPi, pi);
    plot.guide(uN, n);
    plot.p.setPen(Qt::NoPen);
    plot.p.setBrush(kInk);
    plot.p.drawEllipse(plot.at(uPi, pi), 3.5, 3.5);
    plot.p.drawEllipse(plot.at(uN, n), 3.5, 3.5);
    plot.legend({{kNew, QStringLiteral("COMP(<i>B</i>, <i>A</i>)")}, {kSecond, QStringLiteral("1 − COMP")}, {kSoft, QStringLiteral("<i>u</i>")}});
    return plot.done();
}


// ---------------------------------------------------------------- more examples

// Linguistic labels over a universe: triangles centred on `centres`, the
// outer two open towards the ends.
struct Labels {
    double from, to;
    QList<double> centres;
    QStringList names;
    double degree(int i, double x) const
    {
        const double c = centres[i];
        const double left = i > 0 ? centres[i - 1] : from - 1e9;
        const double right = i + 1 < centres.size() ? centres[i + 1] : to + 1e9;
        if (i == 0 && x <= c)
            return 1;
        if (i + 1 == centres.size() && x >= c)
            return 1;
        return mf::triangular(x, left, c, right);
    }
};

const QColor kLabelColors[] = {QColor(0x1F, 0x4E, 0xB4), QColor(0x2E, 0x8B, 0x3E), QColor(0xB0, 0x60, 0x10),
                               QColor(0x80, 0x40, 0xA0), QColor(0x10, 0x80, 0x90)};

void drawLabels(Plot &plot, const Labels &l, qreal width = 2)
{
    // Names only where there is room for them; crowded labels keep their colours.
    qreal gap = 1e9;
    for (int i = 1; i < l.centres.size(); ++i)
        gap = std::min(gap, plot.at(l.centres[i], 0).x() - plot.at(l.centres[i - 1], 0).x());
    for (int i = 0; i < l.centres.size(); ++i) {
        const QColor c = kLabelColors[i % 5];
        plot.curve([&](double x) { return l.degree(i, x); }, {{l.from, l.to}}, c, width);
        if (gap >= 30)
            plot.name(l.names[i], std::clamp(l.centres[i], l.from + (l.to - l.from) * 0.1, l.to - (l.to - l.from) * 0.1),
                      1.09, c);
    }
}

const Labels kDistance{0, 10, {0, 5, 10}, {QStringLiteral("cerca"), QStringLiteral("media"), QStringLiteral("lejos")}};

QImage systemToControl(QSize size)
{
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height(), ground = h * 0.72;
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(8, ground), QPointF(w - 8, ground));
    // The wall.
    p.setBrush(QColor(0xB8, 0x6A, 0x4A));
    p.drawRect(QRectF(w - 40, ground - h * 0.55, 22, h * 0.55));
    // The car.
    const QRectF body(20, ground - 34, 90, 22);
    p.setBrush(QColor(0x20, 0x60, 0xC0));
    p.drawRoundedRect(body, 6, 6);
    p.drawRoundedRect(QRectF(38, ground - 50, 50, 18), 6, 6);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawEllipse(QPointF(42, ground - 10), 10, 10);
    p.drawEllipse(QPointF(92, ground - 10), 10, 10);
    // The distance.
    const qreal y = ground + 16;
    p.setPen(QPen(kNew, 1.4));
    p.drawLine(QPointF(112, y), QPointF(w - 42, y));
    p.setBrush(kNew);
    p.drawPolygon(QPolygonF({QPointF(112, y), QPointF(120, y - 4), QPointF(120, y + 4)}));
    p.drawPolygon(QPolygonF({QPointF(w - 42, y), QPointF(w - 50, y - 4), QPointF(w - 50, y + 4)}));
    Rich d(QStringLiteral("distancia <i>d</i>"), serif(14), kNew);
    d.draw(p, QPointF((112 + w - 42) / 2 - d.size().width() / 2, y + 3));
    p.end();
    return image;
}

QImage controllerInputsOutputs(QSize size)
{
    Diagram d(size, 10, 3);
    d.box(5, 1.5, 3.6, QStringLiteral("Controlador difuso"));
    d.arrow({{0.2, 1.5}, {3.2, 1.5}}, QStringLiteral("distancia d (m)"));
    d.arrow({{6.8, 1.5}, {9.8, 1.5}}, QStringLiteral("frenado (%)"));
    return d.done();
}

QImage distanceLabels(QSize size)
{
    Plot plot(size, 0, 10);
    plot.axes({{0, QStringLiteral("0")}, {5, QStringLiteral("5")}}, QStringLiteral("d"), QString());
    drawLabels(plot, kDistance);
    return plot.done();
}

// The measure d0 = 4 with an imprecision of 1 m: a triangle over [3, 5]; each
// label's degree is the height where the triangle meets it.
double fuzzifiedDegree(const Labels &l, int i, double d0, double spread)
{
    double best = 0;
    for (int k = 0; k <= 4000; ++k) {
        const double x = l.from + (l.to - l.from) * k / 4000;
        best = std::max(best, std::min(mf::triangular(x, d0 - spread, d0, d0 + spread), l.degree(i, x)));
    }
    return best;
}

QImage triangularFuzzifier(QSize size)
{
    const double d0 = 4, spread = 1;
    Plot plot(size, 0, 10);
    plot.axes({{d0, QStringLiteral("d₀")}}, QStringLiteral("d"), QString());
    drawLabels(plot, kDistance, 1.4);
    plot.curve([&](double x) { return mf::triangular(x, d0 - spread, d0, d0 + spread); }, {{0, 10}}, kNew, 2.4);
    return plot.done();
}

QImage fuzzifierComparison(QSize size)
{
    const double d0 = 4, spread = 1;
    auto bars = [&](QSize s, bool singleton) {
        QImage image = blankPicture(s);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        Rich t(singleton ? QStringLiteral("difuminador singleton") : QStringLiteral("difuminador triangular"), sans(13, true));
        t.draw(p, QPointF((s.width() - t.size().width()) / 2, 4));
        const qreal base = s.height() - 28, top = 34, bw = s.width() / 5.0;
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(14, base), QPointF(s.width() - 14, base));
        for (int i = 0; i < 3; ++i) {
            const double v = singleton ? kDistance.degree(i, d0) : fuzzifiedDegree(kDistance, i, d0, spread);
            const QRectF bar(bw * (i + 1) - bw * 0.35, base - v * (base - top), bw * 0.7, v * (base - top));
            p.setPen(Qt::NoPen);
            p.setBrush(kLabelColors[i]);
            p.drawRect(bar);
            p.setPen(kInk);
            p.setFont(sans(11));
            p.drawText(QRectF(bar.left() - 10, bar.top() - 16, bar.width() + 20, 14), Qt::AlignCenter,
                       QLocale(QLocale::Spanish).toString(v, 'f', 2));
            p.drawText(QRectF(bar.left() - 10, base + 4, bar.width() + 20, 16), Qt::AlignCenter, kDistance.names[i]);
        }
        p.end();
        return image;
    };
    return panels(size, {[&](QSize s) { return bars(s, true); }, [&](QSize s) { return bars(s, false); }});
}

QImage extensionPrinciple(QSize size)
{
    // B = f(A) with f(x) = x^2 / 10 on [0, 10]: B(y) = A(sqrt(10 y)).
    auto A = [](double x) { return mf::triangular(x, 2, 5, 8); };
    auto f = [](double x) { return x * x / 10; };
    auto B = [&](double y) { return A(std::sqrt(10 * y)); };
    auto panel = [&](QSize s, int which) {
        Plot plot(s, 0, 10);
        plot.area = QRectF(28, 26, s.width() - 42, s.height() - 26 - 30);
        if (which == 1) {
            plot.axes({{2, QStringLiteral("2")}, {5, QStringLiteral("5")}, {8, QStringLiteral("8")}}, QStringLiteral("x"), QString());
            plot.title(QStringLiteral("<i>A</i> en <i>X</i>"));
            plot.curve(A, {{0, 10}}, kCurve, 2.2);
        } else if (which == 2) {
            plot.p.setPen(QPen(kInk, 1.2));
            plot.p.drawLine(plot.at(0, 0), plot.at(10, 0));
            plot.p.drawLine(plot.at(0, 0), plot.at(0, 1));
            plot.title(QStringLiteral("<i>y</i> = <i>f</i>(<i>x</i>) = <i>x</i><sup>2</sup>/10"));
            plot.curve([&](double x) { return f(x) / 10; }, {{0, 10}}, kInk, 2);
            Rich xl(QStringLiteral("<i>x</i>"), serif(14)), yl(QStringLiteral("<i>y</i>"), serif(14));
            xl.draw(plot.p, plot.at(10, 0) + QPointF(-8, 2));
            yl.draw(plot.p, plot.at(0, 1) + QPointF(-14, -4));
        } else {
            plot.axes({{2.5, QStringLiteral("2,5")}, {6.4, QStringLiteral("6,4")}}, QStringLiteral("y"), QString());
            plot.title(QStringLiteral("<i>B</i> = <i>f</i>(<i>A</i>) en <i>Y</i>"));
            plot.curve(B, {{0, 10}}, kNew, 2.2);
        }
        return plot.done();
    };
    return panels(size, {[&](QSize s) { return panel(s, 1); }, [&](QSize s) { return panel(s, 2); },
                         [&](QSize s) { return panel(s, 3); }});
}

// Tuning a controller: the labels of the error before and after a change.
QImage tuning(QSize size, int kind)
{
    const QStringList names{QStringLiteral("NG"), QStringLiteral("NP"), QStringLiteral("CE"), QStringLiteral("PP"), QStringLiteral("PG")};
    const Labels before{-1, 1, {-1, -0.5, 0, 0.5, 1}, names};
    Labels after = before;
    QString left = QStringLiteral("antes"), right = QStringLiteral("después");
    if (kind == 1) { // scale factor 2: the same labels over half the range
        after.centres = {-0.5, -0.25, 0, 0.25, 0.5};
        right = QStringLiteral("factor de escala × 2");
    } else if (kind == 2) { // the sets themselves moved: finer near zero
        after.centres = {-1, -0.3, 0, 0.3, 1};
        right = QStringLiteral("conjuntos modificados");
    } else { // window: the labels close in on zero as the error shrinks
        after.centres = {-0.2, -0.1, 0, 0.1, 0.2};
        right = QStringLiteral("ventana reducida");
    }
    auto panel = [&](QSize s, const Labels &l, const QString &title) {
        Plot plot(s, -1, 1);
        plot.area = QRectF(26, 44, s.width() - 40, s.height() - 44 - 30);
        plot.axes({{-1, QStringLiteral("−1")}, {0, QStringLiteral("0")}}, QStringLiteral("e"), QString());
        plot.title(title);
        drawLabels(plot, l, 1.8);
        return plot.done();
    };
    return panels(size, {[&](QSize s) { return panel(s, before, left); }, [&](QSize s) { return panel(s, after, right); }});
}

// ---------------------------------------------------------------- cover

QImage emblemSets(QSize size)
{
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    p.setPen(QPen(QColor(0xC0, 0xCC, 0xE0), 1.5));
    p.setBrush(kEmblemGround);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 16, 16);
    p.setClipRect(QRectF(3, 3, w - 6, h - 6));
    auto y = [&](double mu) { return h - 6 - mu * (h - 14); };
    const QColor colors[] = {QColor(0xC9, 0xD8, 0xF2), QColor(0xD6, 0xE8, 0xD6), QColor(0xF2, 0xDE, 0xC9)};
    const double centres[] = {0.22, 0.5, 0.78};
    for (int i = 0; i < 3; ++i) {
        QPainterPath path;
        path.moveTo(0, y(0));
        for (int px = 0; px <= int(w); ++px)
            path.lineTo(px, y(mf::gaussian(px / w, centres[i], 60)));
        path.lineTo(w, y(0));
        path.closeSubpath();
        p.setPen(QPen(colors[i].darker(115), 1.5));
        p.setBrush(colors[i]);
        p.drawPath(path);
    }
    p.setPen(QPen(QColor(0xB8, 0xC4, 0xDA), 1));
    p.drawLine(QPointF(0, y(0)), QPointF(w, y(0)));
    p.end();
    return image;
}

QImage emblemTalvo(QSize size)
{
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(4, 4, size.width() - 8, size.height() - 8);
    QRadialGradient g(r.center(), r.width() / 2);
    g.setColorAt(0, QColor(0x3A, 0x70, 0xD0));
    g.setColorAt(1, QColor(0x10, 0x2A, 0x7A));
    p.setBrush(g);
    p.setPen(QPen(QColor(0xF0, 0xC0, 0x80), 3));
    p.drawEllipse(r);
    // A bell curve of white with its core in orange.
    QPainterPath bell;
    const double x0 = r.left() + 12, x1 = r.right() - 12, base = r.bottom() - r.height() * 0.28, top = r.top() + r.height() * 0.24;
    for (int i = 0; i <= 100; ++i) {
        const double x = x0 + (x1 - x0) * i / 100;
        const double yv = base - (base - top) * mf::gaussian(i / 100.0, 0.5, 18);
        i ? bell.lineTo(x, yv) : bell.moveTo(x, yv);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(bell);
    p.setPen(QPen(QColor(0xF0, 0xC0, 0x80), 1.5));
    p.drawLine(QPointF(x0, base), QPointF(x1, base));
    p.setPen(Qt::white);
    p.setFont(sans(size.height() * 0.17, true));
    p.drawText(QRectF(r.left(), base + 1, r.width(), r.bottom() - base - 6), Qt::AlignCenter, QStringLiteral("TALVO"));
    p.end();
    return image;
}

QImage emblemControl(QSize size)
{
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(4, 4, size.width() - 8, size.height() - 8);
    p.setBrush(QColor(0xF7, 0xEE, 0xDD));
    p.setPen(QPen(QColor(0x10, 0x2A, 0x7A), 3));
    p.drawRoundedRect(r, 14, 14);
    // A feedback loop: block, arrow round, summing point.
    const double cx = r.center().x(), cy = r.center().y();
    const QRectF block(cx - r.width() * 0.3, cy - r.height() * 0.28, r.width() * 0.6, r.height() * 0.24);
    p.setBrush(QColor(0x20, 0x60, 0xC0));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(block, 4, 4);
    p.setPen(Qt::white);
    p.setFont(sans(size.height() * 0.10, true));
    p.drawText(block, Qt::AlignCenter, QStringLiteral("REGLAS"));
    p.setPen(QPen(QColor(0x10, 0x2A, 0x7A), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const double loopY = cy + r.height() * 0.22;
    QPainterPath loop;
    loop.moveTo(block.right(), block.center().y());
    loop.lineTo(r.right() - 10, block.center().y());
    loop.lineTo(r.right() - 10, loopY);
    loop.lineTo(r.left() + 10, loopY);
    loop.lineTo(r.left() + 10, block.center().y());
    loop.lineTo(block.left() - 4, block.center().y());
    p.drawPath(loop);
    p.setBrush(QColor(0x10, 0x2A, 0x7A));
    const QPointF tip(block.left() - 1, block.center().y());
    p.drawPolygon(QPolygonF({tip, tip + QPointF(-7, -4), tip + QPointF(-7, 4)}));
    p.end();
    return image;
}

// ---------------------------------------------------------------- portrait

QImage portrait(QSize size)
{
    // A drawn portrait (not a photograph): a man in his sixties with glasses,
    // grey hair, jacket and tie, as in the well-known pictures of the field's founder.
    const double w = size.width(), h = size.height();
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(0xE4, 0xEC, 0xF6));
    bg.setColorAt(1, QColor(0xB8, 0xC8, 0xDE));
    p.fillRect(QRectF(0, 0, w, h), bg);
    const QColor line(0x30, 0x28, 0x28);
    const double cx = w / 2, headTop = h * 0.10, headH = h * 0.40, headW = w * 0.46;
    const double chin = headTop + headH;
    // Jacket and shoulders.
    QPainterPath jacket;
    jacket.moveTo(0, h);
    jacket.lineTo(0, h * 0.80);
    jacket.cubicTo(w * 0.05, h * 0.68, w * 0.25, h * 0.64, cx - w * 0.16, chin + h * 0.06);
    jacket.lineTo(cx + w * 0.16, chin + h * 0.06);
    jacket.cubicTo(w * 0.75, h * 0.64, w * 0.95, h * 0.68, w, h * 0.80);
    jacket.lineTo(w, h);
    jacket.closeSubpath();
    p.setPen(QPen(line, 1.2));
    p.setBrush(QColor(0x4A, 0x52, 0x60));
    p.drawPath(jacket);
    // Shirt and tie.
    QPainterPath shirt;
    shirt.moveTo(cx - w * 0.15, chin + h * 0.06);
    shirt.lineTo(cx, h * 0.90);
    shirt.lineTo(cx + w * 0.15, chin + h * 0.06);
    shirt.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(shirt);
    QPainterPath tie;
    tie.moveTo(cx - w * 0.035, chin + h * 0.07);
    tie.lineTo(cx + w * 0.035, chin + h * 0.07);
    tie.lineTo(cx + w * 0.05, h * 0.84);
    tie.lineTo(cx, h * 0.89);
    tie.lineTo(cx - w * 0.05, h * 0.84);
    tie.closeSubpath();
    p.setBrush(QColor(0x8A, 0x20, 0x28));
    p.drawPath(tie);
    // Neck.
    p.setBrush(QColor(0xE2, 0xB8, 0x98));
    p.drawRect(QRectF(cx - w * 0.09, chin - h * 0.04, w * 0.18, h * 0.10));
    // Ears and head.
    const QColor skin(0xEC, 0xC6, 0xA6);
    p.setBrush(skin);
    p.drawEllipse(QRectF(cx - headW / 2 - w * 0.05, headTop + headH * 0.38, w * 0.10, headH * 0.24));
    p.drawEllipse(QRectF(cx + headW / 2 - w * 0.05, headTop + headH * 0.38, w * 0.10, headH * 0.24));
    QPainterPath head;
    head.moveTo(cx, headTop);
    head.cubicTo(cx + headW * 0.62, headTop, cx + headW * 0.55, chin - headH * 0.25, cx, chin);
    head.cubicTo(cx - headW * 0.55, chin - headH * 0.25, cx - headW * 0.62, headTop, cx, headTop);
    p.drawPath(head);
    // Grey hair, receding, combed back at the sides.
    QPainterPath hair;
    hair.moveTo(cx - headW * 0.50, headTop + headH * 0.40);
    hair.cubicTo(cx - headW * 0.58, headTop - headH * 0.02, cx - headW * 0.1, headTop - headH * 0.08, cx + headW * 0.05, headTop - headH * 0.03);
    hair.cubicTo(cx + headW * 0.45, headTop - headH * 0.02, cx + headW * 0.6, headTop + headH * 0.15, cx + headW * 0.50, headTop + headH * 0.40);
    hair.cubicTo(cx + headW * 0.42, headTop + headH * 0.22, cx + headW * 0.25, headTop + headH * 0.12, cx, headTop + headH * 0.13);
    hair.cubicTo(cx - headW * 0.25, headTop + headH * 0.12, cx - headW * 0.42, headTop + headH * 0.22, cx - headW * 0.50, headTop + headH * 0.40);
    p.setBrush(QColor(0xB4, 0xB4, 0xB8));
    p.setPen(QPen(line.lighter(150), 1));
    p.drawPath(hair);
    // Eyebrows, glasses and eyes.
    const double eyeY = headTop + headH * 0.45, eyeDx = headW * 0.21;
    p.setPen(QPen(QColor(0x60, 0x58, 0x58), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx - eyeDx - 9, eyeY - 11), QPointF(cx - eyeDx + 8, eyeY - 13));
    p.drawLine(QPointF(cx + eyeDx - 8, eyeY - 13), QPointF(cx + eyeDx + 9, eyeY - 11));
    p.setPen(QPen(line, 1.1));
    p.setBrush(QColor(0x30, 0x28, 0x28));
    p.drawEllipse(QPointF(cx - eyeDx, eyeY), 2.4, 2.0);
    p.drawEllipse(QPointF(cx + eyeDx, eyeY), 2.4, 2.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.8));
    const QSizeF lens(headW * 0.34, headH * 0.17);
    p.drawRoundedRect(QRectF(QPointF(cx - eyeDx - lens.width() / 2, eyeY - lens.height() / 2), lens), 5, 5);
    p.drawRoundedRect(QRectF(QPointF(cx + eyeDx - lens.width() / 2, eyeY - lens.height() / 2), lens), 5, 5);
    p.drawLine(QPointF(cx - eyeDx + lens.width() / 2, eyeY - 2), QPointF(cx + eyeDx - lens.width() / 2, eyeY - 2));
    p.drawLine(QPointF(cx - eyeDx - lens.width() / 2, eyeY - 3), QPointF(cx - headW / 2, eyeY - 5));
    p.drawLine(QPointF(cx + eyeDx + lens.width() / 2, eyeY - 3), QPointF(cx + headW / 2, eyeY - 5));
    // Nose, smile and the lines of the face.
    p.setPen(QPen(line.lighter(130), 1.3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath nose;
    nose.moveTo(cx - 1, eyeY + 4);
    nose.cubicTo(cx - 2, eyeY + 16, cx - 7, eyeY + 22, cx - 3, eyeY + 25);
    nose.lineTo(cx + 5, eyeY + 24);
    p.drawPath(nose);
    QPainterPath mouth;
    const double my = headTop + headH * 0.80;
    mouth.moveTo(cx - headW * 0.17, my - 2);
    mouth.quadTo(cx, my + 6, cx + headW * 0.17, my - 2);
    p.setPen(QPen(QColor(0x9A, 0x50, 0x50), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(mouth);
    p.setPen(QPen(line.lighter(170), 1));
    p.drawArc(QRectF(cx - headW * 0.36, my - 16, 12, 22), 200 * 16, 80 * 16);
    p.drawArc(QRectF(cx + headW * 0.36 - 12, my - 16, 12, 22), 260 * 16, 80 * 16);
    // Name plate.
    const QRectF plate(6, h - 24, w - 12, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawRoundedRect(plate, 4, 4);
    p.setPen(kInk);
    p.setFont(sans(12, true));
    p.drawText(plate, Qt::AlignCenter, QStringLiteral("Lotfi A. Zadeh"));
    p.end();
    return image;
}

// ---------------------------------------------------------------- registry

void addFigurePage(QHash<QString, Drawer> &d, const QString &name, const Figure &fig)
{
    const QString base = QStringLiteral("imagenes/") + name.toLower();
    d.insert(base + QStringLiteral(".jpg"), [fig](QSize s) { return plotFigure(fig, s, 0); });
    d.insert(base + QStringLiteral(".gif"), [fig](QSize s) { return formulaFigure(fig, s, -1); });
    const int frames = int(fig.pieces.size()) + 1;
    for (int k = 1; k <= frames; ++k) {
        // The last frame is the page's own picture.
        const int step = k == frames ? 0 : k;
        d.insert(base + QStringLiteral(" representacion%1.bmp").arg(k), [fig, step](QSize s) { return plotFigure(fig, s, step); });
        d.insert(base + QStringLiteral(" representacion%1.gif").arg(k),
                 [fig, step](QSize s) { return formulaFigure(fig, s, step - 1); });
    }
}

QHash<QString, Drawer> makeDrawers()
{
    QHash<QString, Drawer> d;
    d.insert(QStringLiteral("imagenes/emblema1.jpg"), emblemTalvo);
    d.insert(QStringLiteral("imagenes/emblema2.jpg"), emblemSets);
    d.insert(QStringLiteral("imagenes/emblema3.jpg"), emblemControl);
    d.insert(QStringLiteral("imagenes/zadeh.jpg"), portrait);
    d.insert(QStringLiteral("imagenes/difusa-clasica.jpg"), crispAndFuzzy);
    d.insert(QStringLiteral("imagenes/trapecio extendido.jpg"), extendedTrapezoid);
    addFigurePage(d, QStringLiteral("triangular"), triangularFigure());
    addFigurePage(d, QStringLiteral("gamma"), gammaFigure());
    addFigurePage(d, QStringLiteral("funcionS"), sFigure());
    addFigurePage(d, QStringLiteral("gausiana"), gaussianFigure());
    addFigurePage(d, QStringLiteral("pseudo"), pseudoFigure());
    addFigurePage(d, QStringLiteral("trapezoidal"), trapezoidalFigure());

    // Chapter 3: operations on fuzzy sets, computed from the sets they act on.
    for (int k = 1; k <= 4; ++k)
        d.insert(QStringLiteral("imagenes/normalizacion representacion%1.bmp").arg(k),
                 [k](QSize s) { return normalisationFrame(s, k); });
    const struct {
        const char *file;
        double (*op)(double);
        const char *name;
    } ops[] = {{"concentracion", concentrated, "CON(<i>A</i>) = <i>A</i><sup>2</sup>"},
               {"dilatacion", dilated, "DIL(<i>A</i>) = <i>A</i><sup>1/2</sup>"},
               {"intensificacion", intensified, "INT(<i>A</i>)"},
               {"difuminacion", blurred, "DIF(<i>A</i>)"}};
    for (const auto &o : ops)
        for (int k = 1; k <= 2; ++k) {
            const auto op = o.op;
            const QString name = QString::fromUtf8(o.name);
            d.insert(QStringLiteral("imagenes/%1 representacion%2.bmp").arg(QLatin1String(o.file)).arg(k),
                     [k, op, name](QSize s) { return operationFrame(s, k, op, name); });
        }
    for (int k = 1; k <= 14; ++k)
        d.insert(QStringLiteral("imagenes/minmax representacion%1.bmp").arg(k), [k](QSize s) { return minMaxFrame(s, k, 14); });
    d.insert(QStringLiteral("imagenes/principales normas.bmp"), mainNorms);
    d.insert(QStringLiteral("imagenes/concepto alfacorte.bmp"), alphaCut);
    d.insert(QStringLiteral("imagenes/convexo.bmp"), convexity);

    // Chapters 4 and 6: fuzzy numbers and the defuzzifier, computed from the sets.
    d.insert(QStringLiteral("imagenes/numero difuso.bmp"), fuzzyNumber);
    d.insert(QStringLiteral("imagenes/numero difuso trapezoidal normalizado.bmp"), trapezoidalNumber);
    d.insert(QStringLiteral("imagenes/defuzzyficador1.bmp"), inferenceOutput);
    d.insert(QStringLiteral("imagenes/defuzzyficador2.bmp"), defuzzifierAtWork);
    d.insert(QStringLiteral("imagenes/grupoa1.bmp"), maxima);
    d.insert(QStringLiteral("imagenes/grupoa2.bmp"), centreOfGravity);
    d.insert(QStringLiteral("imagenes/grupoa3.bmp"), centreOfArea);
    for (int k = 1; k <= 3; ++k)
        d.insert(QStringLiteral("imagenes/pmc%1.bmp").arg(k), [k](QSize s) { return meanOfMaxima(s, k); });

    for (int k = 1; k <= 3; ++k)
        d.insert(QStringLiteral("imagenes/posibilidad%1.bmp").arg(k), [k](QSize s) { return possibilityFrame(s, k); });
    for (int k = 1; k <= 4; ++k)
        d.insert(QStringLiteral("imagenes/necesidad%1.bmp").arg(k), [k](QSize s) { return necessityFrame(s, k); });
    for (int k = 1; k <= 12; ++k)
        d.insert(QStringLiteral("imagenes/compatibilidad%1.bmp").arg(k), [k](QSize s) {
            return compatibilityFrame(s, k, 12, triB, triA, QStringLiteral("<i>B</i>"), QStringLiteral("<i>A</i>"),
                                      QStringLiteral("COMP(<i>B</i>, <i>A</i>)"));
        });
    for (int k = 1; k <= 9; ++k)
        d.insert(QStringLiteral("imagenes/compatibi%1.bmp").arg(k), [k](QSize s) {
            return compatibilityFrame(s, k, 9, triA, triB, QStringLiteral("<i>A</i>"), QStringLiteral("<i>B</i>"),
                                      QStringLiteral("COMP(<i>A</i>, <i>B</i>)"));
        });
    d.insert(QStringLiteral("imagenes/propiedades de compatibilidad.bmp"), compatibilityProperties);
    for (int k = 1; k <= 6; ++k)
        d.insert(QStringLiteral("imagenes/ejemplo inferencia%1.bmp").arg(k), [k](QSize s) { return inferenceFrame(s, k); });
    d.insert(QStringLiteral("imagenes/principio de extensión2.bmp"), extensionPrinciple);
    d.insert(QStringLiteral("imagenes/ejemplo difuminación1.bmp"), systemToControl);
    d.insert(QStringLiteral("imagenes/ejemplo difuminación2.bmp"), controllerInputsOutputs);
    d.insert(QStringLiteral("imagenes/ejemplo difuminación3.bmp"), distanceLabels);
    d.insert(QStringLiteral("imagenes/ejemplo difuminación4.bmp"), triangularFuzzifier);
    d.insert(QStringLiteral("imagenes/ejemplo difuminación5.bmp"), fuzzifierComparison);
    for (int k = 1; k <= 3; ++k)
        d.insert(QStringLiteral("imagenes/metodos de ajuste%1.bmp").arg(k), [k](QSize s) { return tuning(s, k); });
    // Block diagrams of chapters 5, 6 and 7.
    d.insert(QStringLiteral("imagenes/diagrama de bloques.bmp"), industrialControl);
    d.insert(QStringLiteral("imagenes/avion.bmp"), aircraft);
    d.insert(QStringLiteral("imagenes/controlador difuso.bmp"), fuzzyControllerStructure);
    d.insert(QStringLiteral("imagenes/sistema control generico.bmp"), directControl);

    return d;
}

} // namespace

QImage formulaPicture(const QString &html, QSize size)
{
    // "<!-- izquierda libre: N -->" keeps the left N pixels white, for a
    // picture that a page covers partly with a text.
    static const QRegularExpression leftFree(QStringLiteral("^\\s*<!--\\s*izquierda libre\\s*:\\s*(\\d+)\\s*-->"));
    const auto m = leftFree.match(html);
    const int free = m.hasMatch() ? std::min(m.captured(1).toInt(), size.width() - 20) : 0;
    if (free == 0)
        return htmlFormula(html, size);
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.drawImage(free, 0, htmlFormula(html.mid(m.capturedLength()), QSize(size.width() - free, size.height())));
    p.end();
    return image;
}

const QHash<QString, Drawer> &figureDrawers()
{
    static const QHash<QString, Drawer> drawers = makeDrawers();
    return drawers;
}

} // namespace talvo::datagen
