// The inference example, built up step by step.
#include "figure_chapters.h"
#include "figure_kit.h"

#include <QList>

namespace talvo::tools::figures {

namespace {

// Two Mamdani rules on inputs x0 and y0, built up in six steps: the sets, the
// inputs, the antecedent degrees, the clipped consequents, their aggregation
// and the centre of gravity.
QImage inferenceFrame(QSize size, int frame)
{
    // With these inputs, A1(4.5) = 0.5 and B1(5) ≈ 0.67, so w1 = 0.5, while A2(4.5) = 0.5 and
    // B2(5) ≈ 0.33, so w2 ≈ 0.33.
    const double x0 = 4.5, y0 = 5;
    auto A1 = [](double x) { return membership::triangular(x, 0, 3, 6); };
    auto A2 = [](double x) { return membership::triangular(x, 3, 6, 9); };
    auto B1 = [](double y) { return membership::triangular(y, 1, 4, 7); };
    auto B2 = [](double y) { return membership::triangular(y, 4, 7, 10); };
    auto C1 = [](double z) { return membership::triangular(z, 0, 3, 6); };
    auto C2 = [](double z) { return membership::triangular(z, 4, 7, 10); };
    const double w1 = std::min(A1(x0), B1(y0)), w2 = std::min(A2(x0), B2(y0));
    // The aggregated output is the maximum of the two consequents, each clipped at its rule's
    // degree.
    auto out = [=](double z) { return std::max(std::min(w1, C1(z)), std::min(w2, C2(z))); };

    // The tight area suits the nine small panels and leaves room for the axis letters drawn beyond
    // its right edge.
    auto small = [](Plot &plot, QSize s) { plot.area = QRectF(16, 18, s.width() - 30, s.height() - 18 - 16); };
    // True when the curve f keeps clear of `box` (pixels, with a margin of
    // two): it neither passes through the box nor crosses it between samples.
    auto clearOf = [](const Plot &plot, auto f, const QRectF &box) {
        const QRectF keep = box.adjusted(-2, -2, 2, 2);
        int side = 0;
        // The columns are scanned every half pixel across the box widened by 2 px, and each column
        // is mapped back to the universe [0, 10] that all these plots use.
        for (double px = keep.left(); px <= keep.right(); px += 0.5) {
            const double x = (px - plot.area.left()) / plot.area.width() * 10;
            if (x < 0 || x > 10)
                continue;
            const double py = plot.at(x, f(x)).y();
            // A curve point inside the box's vertical band means the label would lie on the curve.
            if (py >= keep.top() && py <= keep.bottom())
                return false;
            // In screen coordinates a smaller y is higher, so −1 means the curve passes above the
            // box and 1 means it passes below.
            const int now = py < keep.top() ? -1 : 1;
            // A change of side between two columns means the curve crossed the box between
            // samples, even though no sample fell inside it.
            if (side != 0 && now != side)
                return false;
            side = now;
        }
        return true;
    };
    // True when a label in `box` keeps clear of the curve and inside the plot.
    auto fits = [&](const Plot &plot, auto f, const QRectF &box) {
        // A label may stick out 2 px past the left of the area and 4 px past its right, but never
        // above the image.
        return clearOf(plot, f, box) && box.left() >= plot.area.left() - 2 && box.right() <= plot.area.right() + 4
               && box.top() >= 0;
    };
    // The first of the places offered (top-left corners) where a label of
    // `size` fits; the first place when none does.
    auto placeLabel = [&](const Plot &plot, auto f, QSizeF size, const QList<QPointF> &places) {
        for (const QPointF &at : places)
            if (fits(plot, f, QRectF(at, size)))
                return at;
        // When nothing fits, the label goes to the first place offered anyway; places must not be
        // empty.
        return places.first();
    };
    auto axes = [](Plot &plot, const QString &var) {
        plot.p.setPen(QPen(kInk, 1));
        // The x axis runs 6 px past 10, and the y axis stops 4 px short of degree 1, whose dotted
        // line marks the top.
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
        // Each frame keeps everything the earlier frames drew: frame 2 adds the input line, and
        // frame 3 adds the degree read from the set.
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
            Rich l(twoPlaces(m), sans(10), kSecond);
            const QSizeF ls = l.size();
            // The places are tried in this order: above the end of the line, below it, right of
            // the point going down, right going up, then left of the point; the first one that the
            // set's curve leaves clear is used.
            l.draw(plot.p, placeLabel(plot, f, ls,
                                      {plot.at(10, m) + QPointF(-ls.width(), -ls.height()),
                                       plot.at(10, m) + QPointF(-ls.width(), 2), plot.at(input, m) + QPointF(6, 2),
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
            // The clipped set is min(w, C), so with w1 = 0.5 the top of C1 is cut flat at 0.5.
            auto clipped = [&](double z) { return std::min(w, f(z)); };
            plot.fill(clipped, 0, 10, kResultFill);
            plot.curve(clipped, {{0, 10}}, kNew, 2.2);
            // Just above the cut, at the first place from the left that the
            // set's own curve leaves free.
            Rich l(QStringLiteral("mín = ") + twoPlaces(w), sans(10), kNew);
            const QSizeF ls = l.size();
            QList<QPointF> places;
            // The candidate places step along the cut every 0.25 from the left, each one label
            // height above it.
            for (double x = 0; x <= 10; x += 0.25)
                places << plot.at(x, w) + QPointF(2, -ls.height());
            // The clearance is tested against the whole set f, not the clipped one, because the
            // label sits above the cut, where only the rest of f can get in the way.
            l.draw(plot.p, placeLabel(plot, f, ls, places));
        }
        return plot.done();
    };
    auto rule = [&](QSize s, int n) {
        QImage image = blankPicture(s);
        QPainter p(&image);
        Rich r(
            QStringLiteral("<b>Regla %1:</b> SI <i>x</i> es <i>A</i><sub>%1</sub> Y <i>y</i> es <i>B</i><sub>%1</sub>"
                           " ENTONCES <i>z</i> es <i>C</i><sub>%1</sub>")
                .arg(n),
            sans(11));
        // Setting the text width lets the long rule text wrap to the panel, and it is then centred
        // vertically.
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
            // centres returns a pair, and its first value is taken as z*.
            const double cog = centres(out, 0, 10).first;
            plot.p.setPen(QPen(kInk, 1.6));
            // The marker rises 0.15 above the output at z*, so it shows above the filled area and
            // carries its label at its tip.
            plot.p.drawLine(plot.at(cog, 0), plot.at(cog, out(cog) + 0.15));
            Rich l(QStringLiteral("<i>z</i>* = ") + twoPlaces(cog), sans(10));
            l.draw(plot.p, plot.at(cog, out(cog) + 0.15) + QPointF(3, -l.size().height()));
        }
        Rich t(QStringLiteral("agregación (máx)"), sans(10));
        t.draw(plot.p, QPointF(s.width() - t.size().width() - 4, 2));
        return plot.done();
    };
    // The nine drawers are listed in threes: rule 1's two antecedents and consequent, rule 2's,
    // then the two rule texts and the aggregation.
    return panels(size,
                  {[&](QSize s) {
                       return antecedent(s, A1, QStringLiteral("<i>A</i><sub>1</sub>"), QStringLiteral("<i>x</i>"), x0);
                   },
                   [&](QSize s) {
                       return antecedent(s, B1, QStringLiteral("<i>B</i><sub>1</sub>"), QStringLiteral("<i>y</i>"), y0);
                   },
                   [&](QSize s) { return consequent(s, C1, QStringLiteral("<i>C</i><sub>1</sub>"), w1); },
                   [&](QSize s) {
                       return antecedent(s, A2, QStringLiteral("<i>A</i><sub>2</sub>"), QStringLiteral("<i>x</i>"), x0);
                   },
                   [&](QSize s) {
                       return antecedent(s, B2, QStringLiteral("<i>B</i><sub>2</sub>"), QStringLiteral("<i>y</i>"), y0);
                   },
                   [&](QSize s) { return consequent(s, C2, QStringLiteral("<i>C</i><sub>2</sub>"), w2); },
                   [&](QSize s) { return rule(s, 1); }, [&](QSize s) { return rule(s, 2); }, aggregate},
                  3);
}

} // namespace

void addInferenceFigures(QHash<QString, Drawer> &d)
{
    // Frames 1 to 6 map to images 1 to 6; each frame redraws all the panels with the steps up to
    // k.
    for (int k = 1; k <= 6; ++k)
        d.insert(QStringLiteral("imagenes/ejemplo inferencia%1.bmp").arg(k),
                 [k](QSize s) { return inferenceFrame(s, k); });
}

} // namespace talvo::tools::figures
