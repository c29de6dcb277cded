// Chapters 4 and 6: fuzzy numbers and the defuzzifier.
#include "figure_chapters.h"
#include "figure_kit.h"

#include <functional>

namespace talvo::tools::figures {

namespace {

// The output set of the inference examples: three consequents clipped at
// their rule degrees, joined by the maximum.
double outputSet(double x)
{
    // std::min caps each consequent at its degree (0.4, 0.8 or 0.3), so the set never exceeds 0.8.
    // The max then takes the highest of the three at each x.
    return std::max({std::min(0.4, membership::triangular(x, 0, 2, 5)),
                     std::min(0.8, membership::triangular(x, 3, 6, 9)),
                     std::min(0.3, membership::triangular(x, 6.5, 8.5, 10))});
}

// The points where `f` takes its maximum on [from, to] (sampled finely).
template <typename F> QList<Interval> maxIntervals(F f, double from, double to)
{
    // The first pass finds the top over 20001 even samples. The second collects runs of samples
    // within 1e-9 of it as [start, end] pairs. top starts at 0, so if f stays negative the list
    // comes back empty.
    const int n = 20000;
    double top = 0;
    for (int i = 0; i <= n; ++i)
        top = std::max(top, f(from + (to - from) * i / n));
    QList<Interval> out;
    bool in = false;
    for (int i = 0; i <= n; ++i) {
        const double x = from + (to - from) * i / n;
        const bool atTop = f(x) >= top - 1e-9;
        // A run opens when a sample reaches the top after one that did not. Its end then follows
        // every later sample still at the top.
        if (atTop && !in)
            out.append({x, x});
        if (atTop)
            out.last().second = x;
        in = atTop;
    }
    return out;
}

// A marker is an arrow under the axis at x, with a dashed line up to the set and a label below the
// arrow.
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
        // The dashed line rises at least to 0.05, so a marker where the set is 0 still shows.
        plot.p.drawLine(plot.at(m.x, 0), plot.at(m.x, std::max(f(m.x), 0.05)));
        plot.p.setBrush(m.color);
        plot.p.setPen(Qt::NoPen);
        plot.p.drawPolygon(
            QPolygonF({plot.at(m.x, 0), plot.at(m.x, 0) + QPointF(-4, 7), plot.at(m.x, 0) + QPointF(4, 7)}));
        Rich l(m.label, serif(13), m.color);
        // With align −1, the label's right edge ends 3 px past x; with 1, its left edge starts 3
        // px before x; with 0, it is centred. Each row sits 13 px lower.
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
    // The first value of the pair from centres is labelled the centre of gravity; centreOfArea
    // labels the second as the centre of area.
    const double cog = centres(outputSet, 0, 10).first;
    return setWithMarkers(size, outputSet, {{cog, QStringLiteral("<i>y</i>* = %1").arg(twoPlaces(cog)), kNew}});
}

QImage maxima(QSize size)
{
    const auto m = maxIntervals(outputSet, 0, 10);
    // The first maximum is the start of the first top interval and the last maximum is the end of
    // the last. The labels grow outward from them. Here PMC is their midpoint, on row 1 so its
    // label clears the other two.
    const double first = m.first().first, last = m.last().second;
    return setWithMarkers(size, outputSet,
                          {{first, QStringLiteral("primer máximo"), kSecond, -1, 0},
                           {(first + last) / 2, QStringLiteral("PMC"), kNew, 0, 1},
                           {last, QStringLiteral("último máximo"), QColor(0x80, 0x40, 0xA0), 1, 0}});
}

QImage centreOfGravity(QSize size)
{
    const double cog = centres(outputSet, 0, 10).first;
    return setWithMarkers(size, outputSet, {{cog, QStringLiteral("CoG = %1").arg(twoPlaces(cog)), kNew}}, true,
                          QStringLiteral("centro de gravedad"));
}

QImage centreOfArea(QSize size)
{
    const double coa = centres(outputSet, 0, 10).second;
    return setWithMarkers(size, outputSet, {{coa, QStringLiteral("CoA = %1").arg(twoPlaces(coa)), kNew}}, true,
                          QStringLiteral("centro de área"));
}

// Sets whose maximum is one point, one interval or several intervals, with
// the mean of maxima (PMC) of each.
QImage meanOfMaxima(QSize size, int kind)
{
    std::function<double(double)> f;
    // kind 1 peaks at one point, kind 2 on one plateau, and any other kind on two plateaus.
    if (kind == 1)
        f = [](double x) { return membership::triangular(x, 2, 5.5, 8); };
    else if (kind == 2)
        f = [](double x) { return membership::trapezoidal(x, 1.5, 4, 6.5, 8.5); };
    else
        f = [](double x) {
            return std::max(membership::trapezoidal(x, 0.5, 2, 3.5, 5), membership::trapezoidal(x, 5, 6.5, 8, 9.5));
        };
    const auto m = maxIntervals(f, 0, 10);
    double length = 0, moment = 0;
    // PMC is the length-weighted mean of the interval midpoints. For [2, 3.5] and [6.5, 8]:
    // (1.5·2.75 + 1.5·7.25)/3 = 5.0.
    for (const auto &[a, b] : m) {
        length += b - a;
        moment += (b - a) * (a + b) / 2;
    }
    // A peak at single points gives intervals of length 0, so PMC falls back to the first
    // maximum's position.
    const double pmc = length > 0 ? moment / length : m.first().first;
    Plot plot(size, 0, 10);
    // The plot area has insets of 40 px left, 16 px right, 12 px top and 22 px bottom.
    plot.area = QRectF(40, 12, size.width() - 56, size.height() - 12 - 22);
    plot.axes({}, QStringLiteral("y"), QString());
    plot.curve(f, {{0, 10}}, kCurve, 2.2);
    plot.p.setPen(QPen(kNew, 4, Qt::SolidLine, Qt::FlatCap));
    for (const auto &[a, b] : m)
        plot.p.drawLine(plot.at(a, 1), plot.at(std::max(b, a + 0.04), 1));
    plot.p.setPen(QPen(kNew, 1.4, Qt::DashLine));
    plot.p.drawLine(plot.at(pmc, 0), plot.at(pmc, 1));
    Rich l(QStringLiteral("PMC"), serif(13), kNew);
    // The label sits 4 px right of the PMC line, with its bottom edge on the axis.
    l.draw(plot.p, plot.at(pmc, 0) + QPointF(4, -l.size().height()));
    return plot.done();
}

QImage fuzzyNumber(QSize size)
{
    Plot plot(size, 0, 10);
    plot.axes({{3, QStringLiteral("3")}, {5, QStringLiteral("5")}, {7, QStringLiteral("7")}});
    plot.guide(5, 1);
    plot.curve([](double x) { return membership::triangular(x, 3, 5, 7); }, {{0, 10}}, kCurve, 2.4);
    plot.legend({{kCurve, QStringLiteral("«aproximadamente 5»")}});
    return plot.done();
}

QImage trapezoidalNumber(QSize size)
{
    Plot plot(size, 0, 10);
    // The ticks a to d are placed at 2, 4, 6 and 8.5, the corners passed to trapezoidal below.
    plot.axes(
        {{2, QStringLiteral("a")}, {4, QStringLiteral("b")}, {6, QStringLiteral("c")}, {8.5, QStringLiteral("d")}});
    plot.guide(4, 1);
    plot.guide(6, 1);
    plot.curve([](double x) { return membership::trapezoidal(x, 2, 4, 6, 8.5); }, {{0, 10}}, kCurve, 2.4);
    plot.legend({{kCurve, QStringLiteral("<i>A</i> = (<i>a</i>, <i>b</i>, <i>c</i>, <i>d</i>), altura 1")}});
    return plot.done();
}

} // namespace

void addDefuzzifierFigures(QHash<QString, Drawer> &d)
{
    // Chapters 4 and 6: fuzzy numbers and the defuzzifier, computed from the sets.
    d.insert(QStringLiteral("imagenes/numero difuso.bmp"), fuzzyNumber);
    d.insert(QStringLiteral("imagenes/numero difuso trapezoidal normalizado.bmp"), trapezoidalNumber);
    d.insert(QStringLiteral("imagenes/defuzzyficador1.bmp"), inferenceOutput);
    d.insert(QStringLiteral("imagenes/defuzzyficador2.bmp"), defuzzifierAtWork);
    d.insert(QStringLiteral("imagenes/grupoa1.bmp"), maxima);
    d.insert(QStringLiteral("imagenes/grupoa2.bmp"), centreOfGravity);
    d.insert(QStringLiteral("imagenes/grupoa3.bmp"), centreOfArea);
    // pmc1 to pmc3 draw meanOfMaxima with kinds 1 to 3.
    for (int k = 1; k <= 3; ++k)
        d.insert(QStringLiteral("imagenes/pmc%1.bmp").arg(k), [k](QSize s) { return meanOfMaxima(s, k); });
}

} // namespace talvo::tools::figures
