// Comparison measures: possibility, necessity and compatibility.
#include "figure_chapters.h"
#include "figure_kit.h"

#include <vector>

namespace talvo::tools::figures {

namespace {

// The measure reached at `at`: its point on the result, joined to the vertical
// axis, and its value in the title.
void markMeasure(Plot &plot, double at, double value, const QString &symbol)
{
    plot.p.setPen(QPen(kNew, 1.2, Qt::DashLine));
    plot.p.drawLine(plot.at(0, value), plot.at(at, value));
    plot.p.setBrush(kNew);
    plot.p.setPen(Qt::NoPen);
    plot.p.drawEllipse(plot.at(at, value), 3.5, 3.5);
    plot.title(QStringLiteral("%1(<i>A</i>, <i>B</i>) = %2").arg(symbol, twoPlaces(value)));
}

// Possibility and necessity of A (triA) with respect to B (triB), shown in
// steps; the last frame holds the measure itself.
QImage possibilityFrame(QSize size, int frame)
{
    // m is the pointwise minimum of A and B. The highest value it reaches is the possibility Π(A,
    // B).
    auto m = [](double x) { return std::min(triA(x), triB(x)); };
    double pi = 0, at = 0;
    // The loop scans x over [0, 10] at steps of 0.001, which is 10001 samples. The strict > keeps
    // the first x where the highest minimum occurs. If A and B never overlap, pi stays 0 and at
    // stays 0.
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
    // Frame 1 shows only A and B. Frame 2 adds the shaded minimum and its title. From frame 3 on,
    // the title gives the measure instead, so any frame above 3 draws like frame 3.
    if (frame >= 2) {
        plot.fill(m, 0, 10, kResultFill);
        plot.curve(m, {{0, 10}}, kNew, 2.4);
    }
    if (frame >= 3) {
        markMeasure(plot, at, pi, QStringLiteral("Π"));
    } else if (frame == 2) {
        plot.title(QStringLiteral("mín(<i>A</i>, <i>B</i>)"));
    }
    return plot.done();
}

QImage necessityFrame(QSize size, int frame)
{
    auto notB = [](double x) { return 1 - triB(x); };
    // Here the lowest value of max(A, 1 − B) is the necessity N(A, B). notB serves only to draw
    // the dashed complement.
    auto m = [](double x) { return std::max(triA(x), 1 - triB(x)); };
    // Because n starts at 1 and the test is a strict <, the first x with the lowest maximum is
    // kept. If m never drops below 1, n stays 1 and at stays 0.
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
    // Each frame adds one step: 1 shows the sets, 2 adds the dashed 1 − B, 3 adds the shaded
    // max(A, 1 − B), and 4 adds the measure, whose title replaces the titles of frames 2 and 3.
    if (frame >= 3) {
        plot.fill(m, 0, 10, kResultFill);
        plot.curve(m, {{0, 10}}, kNew, 2.4);
    }
    if (frame >= 2) {
        plot.p.setPen(QPen(kSecond, 1.4, Qt::DashLine));
        QPainterPath path;
        // 1 − B is traced by hand as 201 points 0.05 apart across [0, 10], so the dashed pen set
        // just above applies to it.
        for (int i = 0; i <= 200; ++i) {
            const QPointF pt = plot.at(i / 20.0, notB(i / 20.0));
            i ? path.lineTo(pt) : path.moveTo(pt);
        }
        plot.p.drawPath(path);
    }
    // The names are painted after the fills and the dashed curve, so they stay on top of them.
    plot.name(QStringLiteral("<i>A</i>"), 1.4, 0.75, kCurve);
    plot.name(QStringLiteral("<i>B</i>"), 8.8, 0.75, kSecond);
    if (frame >= 4) {
        markMeasure(plot, at, n, QStringLiteral("N"));
    } else if (frame == 3) {
        plot.title(QStringLiteral("máx(<i>A</i>, 1 − <i>B</i>)"));
    } else if (frame == 2) {
        plot.title(QStringLiteral("1 − <i>B</i>"));
    }
    return plot.done();
}

// The compatibility of `of` with respect to `ref`, a fuzzy set on [0, 1]:
// comp(u) = sup { of(x) : ref(x) = u }.
template <typename F, typename G> double compatibility(F of, G ref, double u)
{
    double best = 0;
    // The loop samples x over [0, 10] at 20001 points, 0.0005 apart. It keeps the largest of(x)
    // where ref(x) sits at level u. With no such x, the result is 0.
    for (int i = 0; i <= 20000; ++i) {
        const double x = i / 2000.0;
        const double r = ref(x);
        // u = 0 needs ref(x) to be exactly 0. Other levels accept a tolerance of 0.0006, because
        // samples rarely land on u exactly. For u = 0.5, any x with ref(x) in (0.4994, 0.5006)
        // counts.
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
    // The level rises evenly from 0 at frame 1 to 1 at the last frame; with 12 frames, frame 4
    // gives 3/11 ≈ 0.27. frames must exceed 1 here.
    const double upTo = double(frame - 1) / (frames - 1);
    auto left = [&](QSize s) {
        Plot plot(s, 0, 10);
        // The plot area is fixed with 22 px insets on the left, top and bottom and 12 px on the
        // right.
        plot.area = QRectF(22, 22, s.width() - 34, s.height() - 22 - 22);
        plot.axes({}, QStringLiteral("x"), QString());
        // A is blue and B green in every figure, whichever is the reference.
        const QColor refColor = refName.contains(QLatin1String(">A<")) ? kCurve : kSecond;
        const QColor ofColor = refColor == kCurve ? kSecond : kCurve;
        plot.curve(ref, {{0, 10}}, refColor, 1.8);
        plot.curve(of, {{0, 10}}, ofColor, 1.8);
        // The blue name always goes at x = 1.0 and the green one at 9.2, so A's label stays on the
        // left in both orderings.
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
        // The curve is evaluated only on [0, upTo], so it grows frame by frame. Every point it
        // evaluates runs a full 20001-sample scan.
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
    // COMP(B, A) is computed once at the 501 levels u = i/500. The many lookups below then reuse
    // these values instead of rescanning.
    for (int i = 0; i <= 500; ++i)
        comp[i] = compatibility(triB, triA, i / 500.0);
    // c returns the nearest precomputed level, with the index clamped to [0, 500]; u = 0.3013
    // rounds to index 151.
    auto c = [&](double u) { return comp[std::clamp(int(std::lround(u * 500)), 0, 500)]; };
    double pi = 0, n = 1, uPi = 0, uN = 0;
    // Over the 501 levels, pi is the largest min(u, c(u)) and n the smallest max(u, 1 − c(u)). The
    // strict comparisons keep the first u for each. uPi and uN then place the Π and N ticks.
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
    // The soft diagonal is the line v = u that both curves are read against.
    plot.p.drawLine(plot.at(0, 0), plot.at(1, 1));
    plot.curve(c, {{0, 1}}, kNew, 2.4);
    plot.p.setPen(QPen(kSecond, 1.6, Qt::DashLine));
    QPainterPath path;
    // 1 − COMP is traced point by point at the same 501 levels, with the dashed pen set just
    // above.
    for (int i = 0; i <= 500; ++i) {
        const QPointF pt = plot.at(i / 500.0, 1 - c(i / 500.0));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    plot.p.drawPath(path);
    plot.guide(uPi, pi);
    plot.guide(uN, n);
    plot.p.setPen(Qt::NoPen);
    plot.p.setBrush(kInk);
    // Both meeting points are dotted in ink, on top of the guides.
    plot.p.drawEllipse(plot.at(uPi, pi), 3.5, 3.5);
    plot.p.drawEllipse(plot.at(uN, n), 3.5, 3.5);
    plot.legend({{kNew, QStringLiteral("COMP(<i>B</i>, <i>A</i>)")},
                 {kSecond, QStringLiteral("1 − COMP")},
                 {kSoft, QStringLiteral("<i>u</i>")}});
    return plot.done();
}

} // namespace

void addComparisonFigures(QHash<QString, Drawer> &d)
{
    // This registers 3 possibility frames, 4 necessity frames, 12 frames of COMP(B, A) and 9 of
    // COMP(A, B). Each lambda captures its own frame number k.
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
    // compatibilityProperties already has the Drawer signature, so it needs no wrapping lambda.
    d.insert(QStringLiteral("imagenes/propiedades de compatibilidad.bmp"), compatibilityProperties);
}

} // namespace talvo::tools::figures
