// More examples: linguistic labels, fuzzifiers, the extension principle, tuning.
#include "figure_chapters.h"
#include "figure_kit.h"

namespace talvo::tools::figures {

namespace {

// Linguistic labels over a universe: triangles centred on `centres`, the
// outer two open towards the ends.
struct Labels {
    // These are the ends of the universe, used for sampling the curves and for the open shoulders
    // of the outer labels.
    double from, to;
    QList<double> centres;
    QStringList names;
    double degree(int i, double x) const
    {
        const double c = centres[i];
        // The ±1e9 neighbours are never on the side that gets evaluated, because the early returns
        // below handle x beyond the first and last centres; they only keep the triangle's three
        // points in order.
        const double left = i > 0 ? centres[i - 1] : from - 1e9;
        const double right = i + 1 < centres.size() ? centres[i + 1] : to + 1e9;
        // The first label is a shoulder: for kDistance, cerca has degree 1 for every d ≤ 0. With a
        // single centre, that label is 1 everywhere.
        if (i == 0 && x <= c)
            return 1;
        if (i + 1 == centres.size() && x >= c)
            return 1;
        // Inner points fall on a triangle that rises from the previous centre and falls to the
        // next one, so neighbouring labels cross each other.
        return membership::triangular(x, left, c, right);
    }
};

// There are five colours, and drawLabels cycles through them with i % 5. fuzzifierComparison
// indexes them directly, which needs three labels or fewer.
const QColor kLabelColors[] = {QColor(0x1F, 0x4E, 0xB4), QColor(0x2E, 0x8B, 0x3E), QColor(0xB0, 0x60, 0x10),
                               QColor(0x80, 0x40, 0xA0), QColor(0x10, 0x80, 0x90)};

void drawLabels(Plot &plot, const Labels &l, qreal width = 2)
{
    // Names only where there is room for them; crowded labels keep their colors.
    qreal gap = 1e9;
    // gap becomes the smallest pixel distance between neighbouring centres; with fewer than two
    // centres it stays at 1e9 and the names are always drawn.
    for (int i = 1; i < l.centres.size(); ++i)
        gap = std::min(gap, plot.at(l.centres[i], 0).x() - plot.at(l.centres[i - 1], 0).x());
    for (int i = 0; i < l.centres.size(); ++i) {
        const QColor c = kLabelColors[i % 5];
        plot.curve([&](double x) { return l.degree(i, x); }, {{l.from, l.to}}, c, width);
        // Each name is pulled at least 10 % in from either end, so for kDistance the names at
        // centres 0 and 10 are placed at 1 and 9, at height 1.09 above the curves.
        if (gap >= 30)
            plot.name(l.names[i],
                      std::clamp(l.centres[i], l.from + (l.to - l.from) * 0.1, l.to - (l.to - l.from) * 0.1), 1.09, c);
    }
}

// Three labels on [0, 10] m that are shared by the fuzzification figures and by the bar
// comparison.
const Labels kDistance{0, 10, {0, 5, 10}, {QStringLiteral("cerca"), QStringLiteral("media"), QStringLiteral("lejos")}};

QImage systemToControl(QSize size)
{
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The ground is drawn at 72 % of the height, and the wall, the car and the distance arrow are
    // all laid out from it in pixels.
    const qreal w = size.width(), h = size.height(), ground = h * 0.72;
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(8, ground), QPointF(w - 8, ground));
    // The wall.
    p.setBrush(QColor(0xB8, 0x6A, 0x4A));
    // The wall is 22 px wide, stands 55 % of the height tall and starts 40 px from the right edge.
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
    // The distance arrow starts at 112, just past the car body's front at 20 + 90, and ends at w −
    // 42, just short of the wall at w − 40.
    p.drawLine(QPointF(112, y), QPointF(w - 42, y));
    p.setBrush(kNew);
    p.drawPolygon(QPolygonF({QPointF(112, y), QPointF(120, y - 4), QPointF(120, y + 4)}));
    p.drawPolygon(QPolygonF({QPointF(w - 42, y), QPointF(w - 50, y - 4), QPointF(w - 50, y + 4)}));
    Rich d(QStringLiteral("distancia <i>d</i>"), serif(14), kNew);
    // The caption is centred between the two arrowheads, just below the line.
    d.draw(p, QPointF((112 + w - 42) / 2 - d.size().width() / 2, y + 3));
    p.end();
    return image;
}

QImage controllerInputsOutputs(QSize size)
{
    Diagram d(size, 10, 3);
    // The box is centred at 5 and 3.6 wide, so its edges at 3.2 and 6.8 are where the two arrows
    // end and start.
    d.box(5, 1.5, 3.6, QStringLiteral("Controlador difuso"));
    d.arrow({{0.2, 1.5}, {3.2, 1.5}}, QStringLiteral("distancia d (m)"));
    d.arrow({{6.8, 1.5}, {9.8, 1.5}}, QStringLiteral("frenado (%)"));
    return d.done();
}

QImage distanceLabels(QSize size)
{
    Plot plot(size, 0, 10);
    // Only 0 and 5 are marked on the axis; the names of the three labels already mark their
    // centres.
    plot.axes({{0, QStringLiteral("0")}, {5, QStringLiteral("5")}}, QStringLiteral("d"), QString());
    drawLabels(plot, kDistance);
    return plot.done();
}

// The measure d0 = 4 with an imprecision of 1 m: a triangle over [3, 5]; each
// label's degree is the height where the triangle meets it.
double fuzzifiedDegree(const Labels &l, int i, double d0, double spread)
{
    double best = 0;
    // The maximum over 4001 samples, a step of 0.0025, of the lower of the two curves. For d0 = 4
    // and label media, the falling side 5 − x of the input triangle meets x / 5 at x ≈ 4.17, which
    // gives about 0.83, compared with 0.8 from the singleton.
    for (int k = 0; k <= 4000; ++k) {
        const double x = l.from + (l.to - l.from) * k / 4000;
        best = std::max(best, std::min(membership::triangular(x, d0 - spread, d0, d0 + spread), l.degree(i, x)));
    }
    return best;
}

QImage triangularFuzzifier(QSize size)
{
    // d0 and spread must match the values that fuzzifierComparison passes to fuzzifiedDegree, so
    // that the two figures show the same measurement.
    const double d0 = 4, spread = 1;
    Plot plot(size, 0, 10);
    plot.axes({{d0, QStringLiteral("d₀")}}, QStringLiteral("d"), QString());
    drawLabels(plot, kDistance, 1.4);
    plot.curve([&](double x) { return membership::triangular(x, d0 - spread, d0, d0 + spread); }, {{0, 10}}, kNew, 2.4);
    return plot.done();
}

QImage fuzzifierComparison(QSize size)
{
    const double d0 = 4, spread = 1;
    auto bars = [&](QSize s, bool singleton) {
        QImage image = blankPicture(s);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        Rich t(singleton ? QStringLiteral("difuminador singleton") : QStringLiteral("difuminador triangular"),
               sans(13, true));
        t.draw(p, QPointF((s.width() - t.size().width()) / 2, 4));
        // bw is a fifth of the width, so the three bars are centred at 1/5, 2/5 and 3/5 of the
        // panel. A degree of 1 reaches the top at y = 34.
        const qreal base = s.height() - 28, top = 34, bw = s.width() / 5.0;
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(14, base), QPointF(s.width() - 14, base));
        for (int i = 0; i < 3; ++i) {
            // The singleton reads each label at d0 alone, and the triangular fuzzifier takes the
            // meeting height of the two curves.
            const double v = singleton ? kDistance.degree(i, d0) : fuzzifiedDegree(kDistance, i, d0, spread);
            const QRectF bar(bw * (i + 1) - bw * 0.35, base - v * (base - top), bw * 0.7, v * (base - top));
            p.setPen(Qt::NoPen);
            p.setBrush(kLabelColors[i]);
            p.drawRect(bar);
            p.setPen(kInk);
            p.setFont(sans(11));
            // The value sits in a 14 px band just above the bar, and the label name sits below the
            // base line.
            p.drawText(QRectF(bar.left() - 10, bar.top() - 16, bar.width() + 20, 14), Qt::AlignCenter, twoPlaces(v));
            p.drawText(QRectF(bar.left() - 10, base + 4, bar.width() + 20, 16), Qt::AlignCenter, kDistance.names[i]);
        }
        p.end();
        return image;
    };
    // panels puts the two fuzzifiers side by side, and each bar chart is drawn at the size it is
    // given.
    return panels(size, {[&](QSize s) { return bars(s, true); }, [&](QSize s) { return bars(s, false); }});
}

QImage extensionPrinciple(QSize size)
{
    // B = f(A) with f(x) = x^2 / 10 on [0, 10]: B(y) = A(sqrt(10 y)).
    auto A = [](double x) { return membership::triangular(x, 2, 5, 8); };
    auto f = [](double x) { return x * x / 10; };
    // f is increasing on [0, 10], so each y has the single preimage √(10y); B(2.5) = A(5) = 1 and
    // B(6.4) = A(8) = 0.
    auto B = [&](double y) { return A(std::sqrt(10 * y)); };
    auto panel = [&](QSize s, int which) {
        Plot plot(s, 0, 10);
        // The plot area is set by hand so that all three panels share the same margins, including
        // room for the title at the top.
        plot.area = QRectF(28, 26, s.width() - 42, s.height() - 26 - 30);
        if (which == 1) {
            plot.axes({{2, QStringLiteral("2")}, {5, QStringLiteral("5")}, {8, QStringLiteral("8")}},
                      QStringLiteral("x"), QString());
            plot.title(QStringLiteral("<i>A</i> en <i>X</i>"));
            plot.curve(A, {{0, 10}}, kCurve, 2.2);
        } else if (which == 2) {
            plot.p.setPen(QPen(kInk, 1.2));
            plot.p.drawLine(plot.at(0, 0), plot.at(10, 0));
            plot.p.drawLine(plot.at(0, 0), plot.at(0, 1));
            plot.title(QStringLiteral("<i>y</i> = <i>f</i>(<i>x</i>) = <i>x</i><sup>2</sup>/10"));
            // f reaches 10 at x = 10, so it is divided by 10 to fit the unit height of the plot.
            plot.curve([&](double x) { return f(x) / 10; }, {{0, 10}}, kInk, 2);
            Rich xl(QStringLiteral("<i>x</i>"), serif(14)), yl(QStringLiteral("<i>y</i>"), serif(14));
            xl.draw(plot.p, plot.at(10, 0) + QPointF(-8, 2));
            yl.draw(plot.p, plot.at(0, 1) + QPointF(-14, -4));
        } else {
            // These ticks are the images of A's peak and right foot: f(5) = 2.5 and f(8) = 6.4.
            // Its left foot maps to f(2) = 0.4.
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
    const QStringList names{QStringLiteral("NG"), QStringLiteral("NP"), QStringLiteral("CE"), QStringLiteral("PP"),
                            QStringLiteral("PG")};
    const Labels before{-1, 1, {-1, -0.5, 0, 0.5, 1}, names};
    // after keeps the universe [−1, 1] and the names, and only its centres change below, so the
    // outer labels' shoulders still reach the ends of that range.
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
        // Both panels plot [−1, 1], so squeezed centres show as labels crowded towards zero, and
        // drawLabels drops the names once they get too close.
        Plot plot(s, -1, 1);
        plot.area = QRectF(26, 44, s.width() - 40, s.height() - 44 - 30);
        plot.axes({{-1, QStringLiteral("−1")}, {0, QStringLiteral("0")}}, QStringLiteral("e"), QString());
        plot.title(title);
        drawLabels(plot, l, 1.8);
        return plot.done();
    };
    return panels(size,
                  {[&](QSize s) { return panel(s, before, left); }, [&](QSize s) { return panel(s, after, right); }});
}

} // namespace

void addExampleFigures(QHash<QString, Drawer> &d)
{
    d.insert(QStringLiteral("imagenes/principio de extensión2.bmp"), extensionPrinciple);
    d.insert(QStringLiteral("imagenes/ejemplo difuminación1.bmp"), systemToControl);
    d.insert(QStringLiteral("imagenes/ejemplo difuminación2.bmp"), controllerInputsOutputs);
    d.insert(QStringLiteral("imagenes/ejemplo difuminación3.bmp"), distanceLabels);
    d.insert(QStringLiteral("imagenes/ejemplo difuminación4.bmp"), triangularFuzzifier);
    d.insert(QStringLiteral("imagenes/ejemplo difuminación5.bmp"), fuzzifierComparison);
    // k is captured by value, so each of the three entries draws its own kind of tuning.
    for (int k = 1; k <= 3; ++k)
        d.insert(QStringLiteral("imagenes/metodos de ajuste%1.bmp").arg(k), [k](QSize s) { return tuning(s, k); });
}

} // namespace talvo::tools::figures
