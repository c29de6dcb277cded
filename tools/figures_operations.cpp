// Chapter 3: operations on fuzzy sets, computed from the sets they act on.
#include "figure_chapters.h"
#include "figure_kit.h"

namespace talvo::tools::figures {

namespace {

double baseSet(double x)
{
    // A triangle on [2, 8] with its peak at 5, shared by all the single-set operations, so at x =
    // 3.5 it has degree 0.5.
    return membership::triangular(x, 2, 5, 8);
}

// The operations on one fuzzy set, on the triangular set A of the examples.
// Norm(A) for the set 0,6 * baseSet of the normalisation figure: A / hgt(A).
double normalised(double x)
{
    // Scaling by 0.6 and dividing by the height 0.6 gives back baseSet, the normalised set of
    // height 1.
    return (0.6 * baseSet(x)) / 0.6;
}
double concentrated(double x)
{
    // Squaring lowers every degree below 1, so 0.5 becomes 0.25.
    return std::pow(baseSet(x), 2);
}
double dilated(double x)
{
    // The square root raises every degree above 0, so 0.5 becomes about 0.71.
    return std::sqrt(baseSet(x));
}
double intensified(double x)
{
    const double m = baseSet(x);
    // Both branches give 0.5 at m = 0.5; below that degrees drop (0.25 → 0.125) and above it they
    // rise (0.75 → 0.875).
    return m <= 0.5 ? 2 * m * m : 1 - 2 * (1 - m) * (1 - m);
}
double blurred(double x)
{
    const double m = baseSet(x);
    // This inverts intensified branch by branch: 0.125 → 0.25 and 0.875 → 0.75, pulling degrees
    // back towards 0.5.
    return m <= 0.5 ? std::sqrt(m / 2) : 1 - std::sqrt((1 - m) / 2);
}

// Normalisation in four steps: A of height 0,6; its height; the scaling; the result.
QImage normalisationFrame(QSize size, int frame)
{
    const double h = 0.6;
    auto low = [h](double x) { return h * baseSet(x); };
    Plot plot(size, 0, 10);
    plot.axes({{2, QStringLiteral("2")}, {5, QStringLiteral("5")}, {8, QStringLiteral("8")}});
    // From frame 2 on, the height 0.6 is marked.
    if (frame >= 2)
        plot.horizontal(h, QStringLiteral("hgt(<i>A</i>) = 0,6"));
    // Frame 3 shows Norm(A) faded and thinner as a preview, and frame 4 shows it at full opacity
    // and width.
    if (frame == 3)
        plot.p.setOpacity(0.5);
    if (frame >= 3)
        plot.curve(normalised, {{0, 10}}, kNew, frame == 3 ? 2 : 2.6);
    // The opacity is reset before A is drawn, so A is always opaque and lies on top of Norm(A).
    plot.p.setOpacity(1);
    plot.curve(low, {{0, 10}}, kCurve, 2.4);
    if (frame >= 3)
        plot.legend({{kCurve, QStringLiteral("<i>A</i>")},
                     {kNew, QStringLiteral("Norm(<i>A</i>) = <i>A</i> / hgt(<i>A</i>)")}});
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
        // The line at 0.5 is the degree at which intensification and blurring switch branches.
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
    return membership::trapezoidal(x, 1, 3, 5, 7);
}
double trapB(double x)
{
    return membership::trapezoidal(x, 4, 6, 8, 9.5);
}

// Minimum and maximum of two trapezoidal sets, swept from left to right in
// `frames` steps; the last frame shows both results whole.
QImage minMaxFrame(QSize size, int frame, int frames)
{
    // Frames 1 to frames − 1 sweep the boundary to 10 · frame / (frames − 1): with 14 frames,
    // frame 1 reaches about 0.77 and frame 13 reaches 10. The last frame also reaches 10 but has
    // no sweep line.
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
        // The partial result is filled and outlined only up to the sweep line, and both set curves
        // stay whole behind it.
        if (upTo > 0) {
            plot.fill(r, 0, upTo, kResultFill);
            plot.curve(r, {{0, upTo}}, kNew, 3);
        }
        // The dotted sweep line appears on every frame except the last, including frame 13, where
        // it lies on the right edge.
        if (frame < frames) {
            plot.p.setPen(QPen(kInk, 1, Qt::DotLine));
            plot.p.drawLine(plot.at(upTo, 0), plot.at(upTo, 1.05));
        }
        return plot.done();
    };
    return panels(size, {[&](QSize s) { return half(s, true); }, [&](QSize s) { return half(s, false); }});
}

QImage mainNorms(QSize size)
{
    auto panel = [](QSize s, const QString &name, auto r, bool drastic) {
        Plot plot(s, 0, 10);
        // The area is widened 10 px to the left and shortened 6 px at the bottom to suit the
        // two-by-two grid.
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
            // The dots are drawn at r(4) and r(6), on the drastic product itself.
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
        // The drastic sum keeps the other degree where one is 0, and is 1 wherever both degrees
        // are positive.
        return std::min(a, b) == 0 ? std::max(a, b) : 1.0;
    };
    auto drasticProduct = [](double x) {
        const double a = triA(x), b = triB(x);
        // The drastic product keeps the other degree where one is 1, and is 0 everywhere else.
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
    auto a = [](double x) { return membership::trapezoidal(x, 1, 4, 6, 9); };
    // The trapezoid rises over the 3 units from 1 to 4 and falls over the 3 units from 6 to 9, so
    // with α = 0.5 the cut runs from 2.5 to 7.5; changing a or alpha means changing these too.
    const double from = 1 + alpha * 3, to = 9 - alpha * 3; // where A reaches alpha
    Plot plot(size, 0, 10);
    plot.axes({}, QStringLiteral("x"), QString());
    plot.horizontal(alpha, QStringLiteral("<i>α</i>"));
    plot.guide(from, alpha);
    plot.guide(to, alpha);
    plot.curve(a, {{0, 10}}, kCurve, 2.2);
    // The cut is drawn as a thick flat-capped bar on the axis, so it ends exactly at from and to.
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
            return convex ? membership::gaussian(x, 5, 0.25)
                          : std::max(membership::gaussian(x, 3, 0.9), 0.8 * membership::gaussian(x, 7, 0.9));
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
        // The extra dot at 5, between the two peaks at 3 and 7, marks the value to compare against
        // the dashed level.
        if (!convex)
            plot.p.drawEllipse(plot.at(5, f(5)), 3, 3);
        return plot.done();
    };
    return panels(size, {[&](QSize s) { return panel(s, true); }, [&](QSize s) { return panel(s, false); }});
}

} // namespace

void addOperationFigures(QHash<QString, Drawer> &d)
{
    // Chapter 3: operations on fuzzy sets, computed from the sets they act on.
    for (int k = 1; k <= 4; ++k)
        d.insert(QStringLiteral("imagenes/normalizacion representacion%1.bmp").arg(k),
                 [k](QSize s) { return normalisationFrame(s, k); });
    // Each row pairs a file stem with the operation and its rich-text name; two frames are
    // registered for each row.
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
            // op and name are copied out of the local table, so each stored lambda owns a function
            // pointer and a QString and does not depend on the table after this function returns.
            const auto op = o.op;
            const QString name = QString::fromUtf8(o.name);
            d.insert(QStringLiteral("imagenes/%1 representacion%2.bmp").arg(QLatin1String(o.file)).arg(k),
                     [k, op, name](QSize s) { return operationFrame(s, k, op, name); });
        }
    // The 14 here must match the frames passed to minMaxFrame, so that frame 14 is the complete
    // one.
    for (int k = 1; k <= 14; ++k)
        d.insert(QStringLiteral("imagenes/minmax representacion%1.bmp").arg(k),
                 [k](QSize s) { return minMaxFrame(s, k, 14); });
    d.insert(QStringLiteral("imagenes/principales normas.bmp"), mainNorms);
    d.insert(QStringLiteral("imagenes/concepto alfacorte.bmp"), alphaCut);
    d.insert(QStringLiteral("imagenes/convexo.bmp"), convexity);
}

} // namespace talvo::tools::figures
