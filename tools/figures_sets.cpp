// Chapter 2: the membership functions with their formulas, crisp and fuzzy sets.
#include "figure_chapters.h"
#include "figure_kit.h"

#include <functional>
#include <memory>
#include <vector>

namespace talvo::tools::figures {

namespace {

// A membership function with the pieces of its definition.
struct Figure {
    // The x range handed to Plot; every figure built here plots from 0 to 10.
    double x0, x1;
    // The function drawn; plotFigure restricts it to the intervals of one piece at a time.
    std::function<double(double)> f;
    // Each inner list holds the x intervals of one formula row, so pieces and rows must have the
    // same length: frame k of the animation paints piece k − 1 red while the formula highlights
    // row k − 1. A row may need several intervals, as the trapezoid's zero row covers both [0, a]
    // and [d, 10].
    QList<QList<Interval>> pieces; // one per row of the formula
    // Axis positions with their letter labels, passed to Plot::axes.
    QList<std::pair<double, QString>> ticks;
    // Left out of the first frame of the animation, see plotFigure.
    QList<std::pair<double, double>> guides; // dashed verticals at (x, up to y)
    QString params;                          // the values used
    QString lhs;                             // left side of the formula
    QList<std::pair<QString, QString>> rows; // expression, condition
};

// Triangle with a = 2, m = 5, b = 8; the guide marks the peak (5, 1), and x = 3.5, for example,
// falls in the second row with (3.5 − 2) / (5 − 2) = 0.5.
Figure triangularFigure()
{
    // a < m < b, the vertex at m.
    const double a = 2, m = 5, b = 8;
    return {0,
            10,
            [=](double x) { return membership::triangular(x, a, m, b); },
            {{{0, a}}, {{a, m}}, {{m, b}}, {{b, 10}}},
            {{a, QStringLiteral("a")}, {m, QStringLiteral("m")}, {b, QStringLiteral("b")}},
            {{m, 1}},
            QStringLiteral("a = 2,  m = 5,  b = 8"),
            QStringLiteral("<i>μ</i>(<i>x</i>; <i>a</i>, <i>m</i>, <i>b</i>) ="),
            {{QStringLiteral("0"), QStringLiteral("si <i>x</i> ≤ <i>a</i>")},
             {QStringLiteral("(<i>x</i> − <i>a</i>) / (<i>m</i> − <i>a</i>)"),
              QStringLiteral("si <i>a</i> &lt; <i>x</i> ≤ <i>m</i>")},
             {QStringLiteral("(<i>b</i> − <i>x</i>) / (<i>b</i> − <i>m</i>)"),
              QStringLiteral("si <i>m</i> &lt; <i>x</i> &lt; <i>b</i>")},
             {QStringLiteral("0"), QStringLiteral("si <i>x</i> ≥ <i>b</i>")}}};
}

Figure gammaFigure()
{
    // No guide: k(x − a)² / (1 + k(x − a)²) stays below 1; at x = 4, t = 0.5·4 = 2 and the degree
    // is 2/3.
    const double a = 2, k = 0.5;
    return {
        0,
        10,
        [=](double x) { return membership::gamma(x, a, k); },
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
    // b only places the middle tick and guide; sFunction recomputes (a + c) / 2 itself, so b must
    // stay the midpoint. The guide height holds there: 2((5 − 2) / 6)² = 0.5.
    const double a = 2, c = 8, b = 5;
    return {0,
            10,
            [=](double x) { return membership::sFunction(x, a, c); },
            {{{0, a}}, {{a, b}}, {{b, c}}, {{c, 10}}},
            {{a, QStringLiteral("a")}, {b, QStringLiteral("b")}, {c, QStringLiteral("c")}},
            {{b, 0.5}, {c, 1}},
            QStringLiteral("a = 2,  c = 8,  b = (a + c) / 2 = 5"),
            QStringLiteral("<i>S</i>(<i>x</i>; <i>a</i>, <i>c</i>) ="),
            {{QStringLiteral("0"), QStringLiteral("si <i>x</i> ≤ <i>a</i>")},
             {QStringLiteral("2((<i>x</i> − <i>a</i>) / (<i>c</i> − <i>a</i>))<sup>2</sup>"),
              QStringLiteral("si <i>a</i> &lt; <i>x</i> ≤ <i>b</i>")},
             {QStringLiteral("1 − 2((<i>x</i> − <i>c</i>) / (<i>c</i> − <i>a</i>))<sup>2</sup>"),
              QStringLiteral("si <i>b</i> &lt; <i>x</i> ≤ <i>c</i>")},
             {QStringLiteral("1"), QStringLiteral("si <i>x</i> &gt; <i>c</i>")}}};
}

Figure gaussianFigure()
{
    // The bell peaks at m with exp(0) = 1, hence the guide (5, 1); at x = 7 it falls to
    // exp(−0.5·4) ≈ 0.135. One row and one piece covering the whole range.
    const double m = 5, k = 0.5;
    return {0,
            10,
            [=](double x) { return membership::gaussian(x, m, k); },
            {{{0, 10}}},
            {{m, QStringLiteral("m")}},
            {{m, 1}},
            QStringLiteral("m = 5,  k = 0,5"),
            QStringLiteral("<i>G</i>(<i>x</i>; <i>m</i>, <i>k</i>) ="),
            {{QStringLiteral("<i>e</i><sup>−<i>k</i>(<i>x</i> − <i>m</i>)²</sup>"),
              QStringLiteral("con <i>k</i> &gt; 0")}}};
}

Figure pseudoFigure()
{
    // Peak 1 at m as well; at x = 6 the degree is 1 / (1 + 2·1) = 1/3.
    const double m = 5, k = 2;
    return {0,
            10,
            [=](double x) { return membership::pseudoExponential(x, m, k); },
            {{{0, 10}}},
            {{m, QStringLiteral("m")}},
            {{m, 1}},
            QStringLiteral("m = 5,  k = 2"),
            QStringLiteral("<i>P</i>(<i>x</i>; <i>m</i>, <i>k</i>) ="),
            {{QStringLiteral("1 / (1 + <i>k</i>(<i>x</i> − <i>m</i>)<sup>2</sup>)"),
              QStringLiteral("con <i>k</i> &gt; 0")}}};
}

Figure trapezoidalFigure()
{
    // The plateau from b to c is 1, so both of its ends get a guide up to 1; the zero row comes
    // first and owns the two outer intervals.
    const double a = 1, b = 4, c = 6, d = 9;
    return {0,
            10,
            [=](double x) { return membership::trapezoidal(x, a, b, c, d); },
            {{{0, a}, {d, 10}}, {{a, b}}, {{b, c}}, {{c, d}}},
            {{a, QStringLiteral("a")}, {b, QStringLiteral("b")}, {c, QStringLiteral("c")}, {d, QStringLiteral("d")}},
            {{b, 1}, {c, 1}},
            QStringLiteral("a = 1,  b = 4,  c = 6,  d = 9"),
            QStringLiteral("<i>T</i>(<i>x</i>; <i>a</i>, <i>b</i>, <i>c</i>, <i>d</i>) ="),
            {{QStringLiteral("0"), QStringLiteral("si <i>x</i> ≤ <i>a</i> o <i>x</i> ≥ <i>d</i>")},
             {QStringLiteral("(<i>x</i> − <i>a</i>) / (<i>b</i> − <i>a</i>)"),
              QStringLiteral("si <i>a</i> &lt; <i>x</i> &lt; <i>b</i>")},
             {QStringLiteral("1"), QStringLiteral("si <i>b</i> ≤ <i>x</i> ≤ <i>c</i>")},
             {QStringLiteral("(<i>d</i> − <i>x</i>) / (<i>d</i> − <i>c</i>)"),
              QStringLiteral("si <i>c</i> &lt; <i>x</i> &lt; <i>d</i>")}}};
}

// The plot of a figure. step 0: the whole function (the page's picture);
// step k >= 1: the first k pieces, the k-th one just drawn in red.
QImage plotFigure(const Figure &fig, QSize size, int step)
{
    // shown is how many pieces to draw: all of them for step 0, otherwise the first step ones;
    // step must not exceed pieces.size(), which addFigurePage keeps.
    Plot plot(size, fig.x0, fig.x1);
    const int shown = step == 0 ? int(fig.pieces.size()) : step;
    // Guides are skipped on frame 1 only; step 0 and every later frame show them.
    for (const auto &[x, y] : fig.guides)
        if (step == 0 || step > 1)
            plot.guide(x, y);
    plot.axes(fig.ticks);
    plot.note(fig.params);
    for (int i = 0; i < shown; ++i) {
        // Only the piece added in this frame is fresh: step 2 draws piece 0 in kCurve at width 2.4
        // and piece 1 in kNew at 3.2. Step 0 has no fresh piece.
        const bool fresh = step != 0 && i == step - 1;
        plot.curve(fig.f, fig.pieces[i], fresh ? kNew : kCurve, fresh ? 3.2 : 2.4);
    }
    return plot.done();
}

// Draws a left curly brace as two cubic curves, from the top-right corner (x + width, top) to the
// tip (x, mid) and from the tip to the bottom-right corner, so it spans the whole height given.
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
    // Tries serif sizes from 17 down to 9 in half-point steps and draws at the first size whose
    // layout fits the picture less 12 px across and 8 px down; at 9 it draws even when the formula
    // is still too large, so the picture always gets its formula.
    for (qreal px = 17; px >= 9; px -= 0.5) {
        const QFont font = serif(px);
        Rich lhs(fig.lhs, font);
        std::vector<std::unique_ptr<Rich>> exprs, conds;
        qreal ew = 0, cw = 0, rowH = 0;
        // Every row is measured at this size; each column takes its widest entry, and rowH the
        // tallest part plus 3 px, so all rows share one height.
        for (int i = 0; i < fig.rows.size(); ++i) {
            const QColor c = i == highlight ? kNew : kInk;
            exprs.push_back(std::make_unique<Rich>(fig.rows[i].first, font, c));
            conds.push_back(std::make_unique<Rich>(fig.rows[i].second, font, c));
            ew = qMax(ew, exprs.back()->size().width());
            cw = qMax(cw, conds.back()->size().width());
            rowH = qMax(rowH, qMax(exprs.back()->size().height(), conds.back()->size().height()) + 3);
        }
        // Single-row formulas, the Gaussian and the pseudo-exponential, get no brace and braceW 0.
        // At px 17 a brace is 10.2 px wide and the column gap 20.4 px.
        const bool brace = fig.rows.size() > 1;
        const qreal braceW = brace ? px * 0.6 : 0;
        const qreal gap = px * 1.2;
        // Left side, 6 px, brace, 6 px, expression column, gap, condition column.
        const qreal width = lhs.size().width() + 6 + braceW + 6 + ew + gap + cw;
        const qreal height = rowH * fig.rows.size();
        if ((width > size.width() - 12 || height > size.height() - 8) && px > 9)
            continue;
        // The block is centred both ways, with the left side at mid-height beside the brace.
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
            // Conditions all start at x + ew + gap, so they line up in one column whatever each
            // expression's width.
            conds[i]->draw(p, QPointF(x + ew + gap, y + (rowH - conds[i]->size().height()) / 2));
        }
        // Stop after the first size that was drawn.
        break;
    }
    p.end();
    return image;
}

QImage crispAndFuzzy(QSize size)
{
    // The left part stays white: the page lays its second text over it.
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The two panels share the rightmost 390 pixels, 195 each.
    const int left = size.width() - 390;
    const double lo = 50, hi = 100;
    auto panel = [&](QRectF box, const QString &title, auto f, bool crisp) {
        // The plotting area leaves 30 px at the left for the 0 and 1 labels, 26 px above for the
        // title, 36 px below for the kg ticks and the axis name, and 14 px at the right.
        const QRectF area(box.left() + 30, box.top() + 26, box.width() - 44, box.height() - 62);
        // Maps a weight in 50..100 kg and a degree in 0..1 to pixels with y growing upward: (75,
        // 0.5) lands at the centre of area.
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
        p.drawText(QRectF(area.left() - 28, at(lo, 1).y() - 7, 24, 14), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("1"));
        p.drawText(QRectF(area.left() - 28, area.bottom() - 7, 24, 14), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("0"));
        for (double x = 50; x <= 100; x += 10) {
            p.drawLine(at(x, 0), at(x, 0) + QPointF(0, 3));
            p.drawText(QRectF(at(x, 0).x() - 14, area.bottom() + 4, 28, 14), Qt::AlignCenter, QString::number(int(x)));
        }
        p.drawText(QRectF(box.left(), area.bottom() + 18, box.width(), 14), Qt::AlignCenter,
                   QStringLiteral("peso (kg)"));
        p.setPen(QPen(kCurve, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        // 400 samples place one every 0.125 kg.
        const int steps = 400;
        for (int i = 0; i <= steps; ++i) {
            const double x = lo + (hi - lo) * i / steps;
            const QPointF pt = at(x, f(x));
            // For the crisp set, a jump of more than 0.5 between neighbouring samples becomes a
            // horizontal run at the old level to the new x followed by a vertical line, so the
            // edges at 70 and 80 come out square instead of slanted.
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
    panel(
        QRectF(left, 0, w, size.height()), QStringLiteral("Conjunto clásico"),
        [](double x) { return (x >= 70 && x <= 80) ? 1.0 : 0.0; }, true);
    panel(
        QRectF(left + w, 0, w, size.height()), QStringLiteral("Conjunto difuso"),
        [k](double x) { return membership::gaussian(x, 75, k); }, false);
    p.end();
    return image;
}

QImage extendedTrapezoid(QSize size)
{
    // Static storage lets the captureless lambda below use the arrays, and polyline takes real
    // arrays so it can deduce N = 6.
    static const double xs[] = {1, 2.5, 4, 6, 7.5, 9};
    static const double ys[] = {0, 0.6, 1, 1, 0.35, 0};
    Plot plot(size, 0, 10);
    // Guides only for the four inner points; the first and last lie on the axis at degree 0.
    for (int i = 1; i < 5; ++i)
        plot.guide(xs[i], ys[i]);
    // No tick labels from axes: each xᵢ is labelled by hand below its own tick.
    plot.axes({});
    plot.p.setPen(kInk);
    for (int i = 0; i < 6; ++i) {
        const QPointF base = plot.at(xs[i], 0);
        plot.p.drawLine(base, base + QPointF(0, 4));
        Rich r(QStringLiteral("<i>x</i><sub>%1</sub>").arg(i + 1), serif(13));
        r.draw(plot.p, QPointF(base.x() - r.size().width() / 2, base.y() + 5));
    }
    // Linear between points; at x = 3.25, for example, 0.6 + 0.4·0.75 / 1.5 = 0.8.
    plot.curve([](double x) { return membership::polyline(x, xs, ys); }, {{0, 10}}, kCurve, 2.4);
    plot.p.setBrush(kCurve);
    plot.p.setPen(Qt::NoPen);
    // The dots are painted after the curve, so they sit on top of it.
    for (int i = 0; i < 6; ++i)
        plot.p.drawEllipse(plot.at(xs[i], ys[i]), 3.5, 3.5);
    plot.note(QStringLiteral("trapecio extendido: puntos (xᵢ, μᵢ) unidos por rectas"));
    return plot.done();
}

void addFigurePage(QHash<QString, Drawer> &d, const QString &name, const Figure &fig)
{
    // Keys are lower-case: funcionS becomes imagenes/funcions.
    const QString base = QStringLiteral("imagenes/") + name.toLower();
    // Each drawer captures fig by value, so it stays usable after the temporary Figure built in
    // addSetFigures is gone.
    d.insert(base + QStringLiteral(".jpg"), [fig](QSize s) { return plotFigure(fig, s, 0); });
    d.insert(base + QStringLiteral(".gif"), [fig](QSize s) { return formulaFigure(fig, s, -1); });
    // One frame per piece plus a closing frame: the triangle's 4 pieces give frames 1 to 5.
    const int frames = int(fig.pieces.size()) + 1;
    for (int k = 1; k <= frames; ++k) {
        // The last frame is the page's own picture.
        const int step = k == frames ? 0 : k;
        d.insert(base + QStringLiteral(" representacion%1.bmp").arg(k),
                 [fig, step](QSize s) { return plotFigure(fig, s, step); });
        d.insert(base + QStringLiteral(" representacion%1.gif").arg(k),
                 [fig, step](QSize s) { return formulaFigure(fig, s, step - 1); });
    }
}

} // namespace

void addSetFigures(QHash<QString, Drawer> &d)
{
    // These two pictures have no formula frames and are registered directly; QHash::insert
    // replaces any drawer already stored under the same key.
    d.insert(QStringLiteral("imagenes/difusa-clasica.jpg"), crispAndFuzzy);
    d.insert(QStringLiteral("imagenes/trapecio extendido.jpg"), extendedTrapezoid);
    addFigurePage(d, QStringLiteral("triangular"), triangularFigure());
    addFigurePage(d, QStringLiteral("gamma"), gammaFigure());
    addFigurePage(d, QStringLiteral("funcionS"), sFigure());
    addFigurePage(d, QStringLiteral("gausiana"), gaussianFigure());
    addFigurePage(d, QStringLiteral("pseudo"), pseudoFigure());
    addFigurePage(d, QStringLiteral("trapezoidal"), trapezoidalFigure());
}

} // namespace talvo::tools::figures
