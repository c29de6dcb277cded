/*
 * Computes where the greenhouse window draws. That covers the graph frame, each input's label sets
 * as line pieces, tick and name tags, the sensor triangle, degree levels, and the vents and screen
 * posed from the outputs. Values map to x linearly through the start and span of
 * greenhouse::eje_entrada, and degrees map linearly from yBot (0) to yTop (1). nameTagPlace places
 * tags on the pieces of setPieces, and narrowestNameTagGap measures overlaps from those places.
 * greenhousePose needs the integer rest coordinates that restFromDesign derives from the design.
 */
#include "drawing_geometry.h"

#include "entradas_invernadero.h"

#include "app/basics/numeric.h"

#include <algorithm>
#include <cmath>

namespace talvo::greenhouse::drawing {

namespace {

// π, used to turn degrees into radians.
constexpr double kPi = 3.14159265358979;

// The pieces' heights ya and yb are already y coordinates; only the values a and b are mapped to
// x.
Segment piece(const GraphFrame &f, int input, double a, float ya, double b, float yb)
{
    return Segment{graphX(f, input, a), ya, graphX(f, input, b), yb};
}

// Left edge that centres a tag of width w on a piece.
float centredOn(const Segment &s, float w)
{
    return s.X1 + (s.X2 - s.X1 - w) / 2;
}

} // namespace

std::array<Segment, 3> frameLines()
{
    // Fixed coordinates, not derived from any GraphFrame.
    return {Segment{10800, 3240, 1560, 3240}, Segment{1800, 720, 10800, 720}, Segment{1800, 360, 1800, 3360}};
}

InputAxis eje_entrada(int input)
{
    // The same axes as a click on the graph reads back.
    const auto &e = greenhouse::eje_entrada.at(size_t(input < 0 || input > 4 ? 4 : input));
    return {e.inicio, e.amplitud};
}

float graphX(const GraphFrame &f, int input, double value)
{
    const InputAxis a = eje_entrada(input);
    const float w = f.width();
    // For example with xL 1800, width 9000, start 0 and span 50, the value 25 maps to 1800 + 9000
    // × 25 / 50 = 6300.
    return float(double(f.xL) + double(w) * (value - a.start) / a.span);
}

std::vector<std::vector<Segment>> setPieces(const GraphFrame &f, int p)
{
    const float one = f.yTop;
    const float zero = f.yBot;
    const float flat = f.yTop + 30; // flat tops drawn just under the degree-1 line
    switch (p) {
    // Each inner vector is one label's outline, in the order of slotNames and of nameTagPlace's
    // slots.
    case 0:
        return {{piece(f, p, -1000, one, 0, one), piece(f, p, 0, one, 50, zero)},
                {piece(f, p, 0, zero, 50, one), piece(f, p, 50, one, 1000, one)}};
    case 1:
        return {{piece(f, p, -2, one, 10, one), piece(f, p, 10, one, 15, zero)},
                {piece(f, p, 10, zero, 15, one), piece(f, p, 15, one, 17, one), piece(f, p, 17, one, 19, zero)},
                {piece(f, p, 17, zero, 19, one), piece(f, p, 19, one, 50, one)},
                {piece(f, p, 12, zero, 17, one), piece(f, p, 17, flat, 23, flat), piece(f, p, 23, one, 27, zero)},
                {piece(f, p, 23, zero, 27, one), piece(f, p, 27, flat, 50, flat)}};
    case 2:
        return {{piece(f, p, 20, one, 40, zero)},
                {piece(f, p, 30, zero, 40, one), piece(f, p, 40, one, 70, one), piece(f, p, 70, one, 75, zero)},
                {piece(f, p, 70, zero, 75, one), piece(f, p, 75, one, 95, one)},
                {piece(f, p, 20, flat, 50, flat), piece(f, p, 50, one, 70, zero)},
                {piece(f, p, 50, zero, 70, one), piece(f, p, 70, flat, 95, flat)}};
    case 3:
        return {{piece(f, p, 0, one, 11, one), piece(f, p, 11, one, 27, zero)},
                {piece(f, p, 11, zero, 27, one), piece(f, p, 27, one, 40, one), piece(f, p, 40, one, 55, zero)},
                {piece(f, p, 40, zero, 55, one), piece(f, p, 55, one, 70, one)}};
    default: {
        // The direction axis runs past both ends, where each label shows its
        // course across 0/360 up to the degree 20/90.
        const float end = float(double(zero) + 20.0 * (double(one) - double(zero)) / 90.0);
        return {{piece(f, p, 180, zero, 270, one), piece(f, p, 270, one, 360, zero), piece(f, p, -20, end, 0, zero)},
                {piece(f, p, 0, zero, 90, one), piece(f, p, 90, one, 180, zero), piece(f, p, 360, zero, 380, end)}};
    }
    }
}

// The order matches the label outlines of setPieces for the same input.
QStringList slotNames(int input)
{
    switch (input) {
    case 0: return {QStringLiteral("NOCHE"), QStringLiteral("DIA")};
    case 1:
        return {QStringLiteral("TEMPERATURA MÍNIMA"), QStringLiteral("TEMPERATURA BAJA NOCTURNA"),
                QStringLiteral("TEMPERATURA ALTA NOCTURNA"), QStringLiteral("TEMPERATURA BAJA DIURNA"),
                QStringLiteral("TEMPERATURA ALTA DIURNA")};
    case 2:
        return {QStringLiteral("HUMEDAD MÍNIMA NOCTURNA"), QStringLiteral("HUMEDAD BAJA NOCTURNA"),
                QStringLiteral("HUMEDAD ALTA NOCTURNA"), QStringLiteral("HUMEDAD BAJA DIURNA"),
                QStringLiteral("HUMEDAD ALTA DIURNA")};
    case 3: return {QStringLiteral("VIENTO LEVE"), QStringLiteral("VIENTO MODERADO"), QStringLiteral("VIENTO FUERTE")};
    default: return {QStringLiteral("VIENTO DE PONIENTE"), QStringLiteral("VIENTO DE LEVANTE")};
    }
}

std::vector<ValueTick> valueTicks(int input)
{
    auto ticks = [](std::initializer_list<int> values) {
        std::vector<ValueTick> t;
        for (int v : values)
            t.push_back({QString::number(v), double(v)});
        return t;
    };
    switch (input) {
    case 0: return ticks({0, 50});
    case 1: return ticks({0, 10, 12, 15, 17, 19, 23, 27, 50});
    case 2: return ticks({20, 30, 40, 50, 70, 75, 95});
    case 3: return ticks({11, 27, 40, 55, 70});
    default: return ticks({0, 90, 180, 270, 360});
    }
}

int lastTickShown(int input)
{
    // Ticks are numbered from 2 (see valueTickPlace), so the last number is the tick count plus 1;
    // input 1 has 9 ticks, numbered 2 to 10. An input outside 0 to 4 gives 0.
    static const int n[] = {3, 10, 8, 6, 6};
    return input >= 0 && input <= 4 ? n[input] : 0;
}

Point valueTickPlace(const GraphFrame &f, int input, int tick, float width, float height)
{
    const auto ticks = valueTicks(input);
    // Tick 2 is the first value; at() throws for a number outside 2 to lastTickShown.
    const double v = ticks.at(size_t(tick - 2)).value;
    const float x = graphX(f, input, v);
    const float top = f.yBot + height / 2;
    // Input 0 has ticks only at its two ends: the first ends at its value and the second starts
    // there. Other inputs centre each tick on its value.
    if (input == 0)
        return {tick == 2 ? x - width : x, top};
    return {x - width / 2, top};
}

Point degreeTickZeroPlace(const GraphFrame &f, float width, float height)
{
    // The zero tag sits 1.5 tag widths left of xL, its top one tag height from yBot.
    return {f.xL - 1.5f * width, f.yBot - height};
}

Point degreeTickOnePlace(const GraphFrame &f, float zeroLeft, float height)
{
    return {zeroLeft, f.yTop - height / 2};
}

float defaultTagTop(const GraphFrame &f, float height)
{
    return f.yTop - 1.5f * height;
}

float narrowestNameTagGap(const GraphFrame &f, int input, const std::vector<TagSize> &sizes)
{
    struct Box {
        float left, top, right, bottom;
    };
    std::vector<Box> boxes;
    for (size_t k = 0; k < sizes.size(); ++k) {
        const TagSize s = sizes[k];
        const TagPlace at = nameTagPlace(f, input, int(k), s.width, s.height);
        const float top = at.top ? *at.top : defaultTagTop(f, s.height);
        boxes.push_back({at.left, top, at.left + s.width, top + s.height});
    }
    // 1e9 is returned when no two tags share a row, which includes fewer than two tags.
    float gap = 1e9f;
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b) {
            const Box &p = boxes[a];
            const Box &q = boxes[b];
            // Boxes that do not overlap vertically are in different rows and are not compared.
            if (p.top >= q.bottom || q.top >= p.bottom)
                continue; // different rows
            // A negative gap is an overlap: boxes at 100–300 and 250–400 give 250 − 300 = −50.
            gap = std::min(gap, std::max(p.left, q.left) - std::min(p.right, q.right));
        }
    return gap;
}

TagPlace nameTagPlace(const GraphFrame &f, int p, int slot, float w, float h)
{
    // The pieces are rebuilt on each call; slot picks the label, and at() throws past the label
    // count.
    const auto pieces = setPieces(f, p);
    const auto &s = pieces.at(size_t(slot));
    switch (p) {
    // Both tags are centred on their label's long flat piece, slot 0 on the first piece and slot 1
    // on the second.
    case 0: return {centredOn(s.at(slot == 0 ? 0 : 1), w), std::nullopt};
    case 1:
        switch (slot) {
        case 0: return {s[0].X1, std::nullopt};
        // An empty top means the caller uses defaultTagTop, 1.5 heights from yTop. The other rows
        // are offset by 2.5 and 3.5 heights so overlapping labels stack.
        case 1: return {s[1].X1 + 2.0f / 3.0f * (s[1].X2 - s[1].X1 - w), f.yTop - 2.5f * h};
        case 2: return {centredOn(s[1], w), std::nullopt};
        case 3: return {centredOn(s[1], w), f.yTop - 1.5f * h};
        default: return {centredOn(s[1], w), f.yTop - 2.5f * h};
        }
    case 2:
        switch (slot) {
        case 0: return {s[0].X1, std::nullopt};
        case 1: return {s[0].X1, f.yTop - 2.5f * h};
        case 2: return {centredOn(s[0], w), std::nullopt};
        case 3: return {centredOn(s[1], w), f.yTop - 3.5f * h};
        default: return {s[1].X1, f.yTop - 2.5f * h};
        }
    case 3:
        switch (slot) {
        case 0: return {centredOn(s[1], w), std::nullopt};
        case 1: return {centredOn(s[1], w), f.yTop - 2.5f * h};
        default: return {centredOn(s[0], w), std::nullopt};
        }
    // Direction tags are centred on the X2 end of the first piece, which is each label's peak (270
    // and 90).
    default: return {s[0].X2 - w / 2, std::nullopt};
    }
}

float displayX(const GraphFrame &f, int input, double u)
{
    const InputAxis a = eje_entrada(input);
    const double L = double(f.xR - f.xL);
    // Scales by xR − xL, where graphX scales by f.width().
    return float(double(f.xL) + ((u - a.start) * L) / a.span);
}

std::array<Segment, 3> sensorTriangle(const GraphFrame &f, int input, double v, double w)
{
    const float xl = displayX(f, input, v - w);
    const float xm = displayX(f, input, v);
    const float xr = displayX(f, input, v + w);
    // A vertical line at v, then the two sides rising from v − w and v + w to the apex at v on
    // yTop.
    return {Segment{xm, f.yTop, xm, f.yBot}, Segment{xl, f.yBot, xm, f.yTop}, Segment{xm, f.yTop, xr, f.yBot}};
}

Segment levelLine(const GraphFrame &f, double d)
{
    // d = 0 gives yBot and d = 1 gives yTop. With yBot 3000, yTop 1000 and d 0.25 the line is at
    // 2500.
    const float y = float(double(f.yBot) + d * (double(f.yTop) - double(f.yBot)));
    return {f.xL, y, f.xR, y};
}

float degreeTagTop(const Segment &level, float tagHeight)
{
    return level.Y1 - tagHeight / 2;
}

std::vector<float> degreeTagLefts(const GraphFrame &f, const std::vector<float> &widths)
{
    std::vector<float> lefts;
    for (size_t k = 0; k < widths.size(); ++k)
        lefts.push_back(k == 0 ? f.xR - widths[0] : lefts[k - 1] - widths[k]);
    return lefts;
}

ActuatorRest restFromDesign(const ActuatorDesign &d)
{
    using talvo::roundHalfEven;
    ActuatorRest r;
    // Each design coordinate is rounded half to even. vlp's Y1 and Y2 give both side vents'
    // length, so no Y1 is kept for vll.
    r.vcp_x1 = roundHalfEven(d.ventana_vcp.X1);
    r.vcp_x2 = roundHalfEven(d.ventana_vcp.X2);
    r.vcp_y1 = roundHalfEven(d.ventana_vcp.Y1);
    r.vcp_y2 = roundHalfEven(d.ventana_vcp.Y2);
    r.vcl_x1 = roundHalfEven(d.ventana_vcl.X1);
    r.vcl_x2 = roundHalfEven(d.ventana_vcl.X2);
    r.vcl_y1 = roundHalfEven(d.ventana_vcl.Y1);
    r.vcl_y2 = roundHalfEven(d.ventana_vcl.Y2);
    r.vlp_x2 = roundHalfEven(d.ventana_vlp.X2);
    r.vlp_y1 = roundHalfEven(d.ventana_vlp.Y1);
    r.vlp_y2 = roundHalfEven(d.ventana_vlp.Y2);
    r.vll_x2 = roundHalfEven(d.ventana_vll.X2);
    r.vll_y2 = roundHalfEven(d.ventana_vll.Y2);
    r.pan_x1 = roundHalfEven(d.pantalla_termica.X1);
    r.pan_x2 = roundHalfEven(d.pantalla_termica.X2);
    return r;
}

GreenhousePose greenhousePose(const ActuatorRest &r, const Outputs &out, const ActuatorDesign &design,
                              const BodyRect &body)
{
    // Opening angle: 0.9 degree a percent, the product taken in integers.
    auto angle = [](int percent) { return double(percent * 90) / 100.0; };
    auto rad = [](double deg) { return deg * kPi / 180.0; };
    GreenhousePose pose;

    { // West roof vent: turns about its upper end (X2, Y2).
        const double hx = r.vcp_x2, hy = r.vcp_y2;
        const double L = std::sqrt(double(r.vcp_x2 - r.vcp_x1) * (r.vcp_x2 - r.vcp_x1)
                                   + double(r.vcp_y2 - r.vcp_y1) * (r.vcp_y2 - r.vcp_y1));
        // At 0% t = 225°, so the free end lies at (hx − 0.707L, hy + 0.707L); each percent turns
        // it 0.9° further, up to 315° at 100%.
        const double t = rad(225 + angle(out.porcentaje_vcp));
        pose.ventana_vcp = {float(hx + L * std::sin(t)), float(hy - L * std::cos(t)), float(hx), float(hy)};
    }
    { // East roof vent: turns about its upper end (X1, Y1) of the design.
        const double hx = r.vcl_x1, hy = r.vcl_y1;
        const double L = std::sqrt(double(r.vcl_x2 - r.vcl_x1) * (r.vcl_x2 - r.vcl_x1)
                                   + double(r.vcl_y2 - r.vcl_y1) * (r.vcl_y2 - r.vcl_y1));
        // At 0% t = −45°, so the free end lies at (hx + 0.707L, hy + 0.707L); at 100% t = 45°,
        // giving (hx + 0.707L, hy − 0.707L).
        const double t = rad(angle(out.porcentaje_vcl) - 45);
        pose.ventana_vcl = {float(hx + L * std::cos(t)), float(hy - L * std::sin(t)), float(hx), float(hy)};
    }
    const double d = double(r.vlp_y1 - r.vlp_y2);
    { // West side vent swings out to the left.
        const double hx = r.vlp_x2, hy = r.vlp_y2;
        const double t = rad(angle(out.porcentaje_vlp));
        // At 0% the free end is at (hx, hy + d), straight below the hinge; at 100% it is at (hx −
        // d, hy).
        pose.ventana_vlp = {float(hx - d * std::sin(t)), float(hy + d * std::cos(t)), float(hx), float(hy)};
    }
    { // East side vent swings out to the right.
        const double hx = r.vll_x2, hy = r.vll_y2;
        const double t = rad(angle(out.porcentaje_vll));
        pose.ventana_vll = {float(hx + d * std::sin(t)), float(hy + d * std::cos(t)), float(hx), float(hy)};
    }
    pose.pantalla_termica = design.pantalla_termica;
    // When on, X2 mirrors pan_x1 about the body's vertical centre line: left 100, width 1000 and
    // pan_x1 300 give 100 + 1000 − 200 = 900. When off, it is the rest value pan_x2.
    pose.pantalla_termica.X2 =
        out.pantalla_on ? body.left + body.width - (float(r.pan_x1) - body.left) : float(r.pan_x2);
    pose.dropsVisible = out.nebulizacion_on;
    // The captions follow the order in which the pose's parts are computed above.
    pose.captions = {
        QStringLiteral("Ventilación Cenital de Poniente es %1%").arg(out.porcentaje_vcp),
        QStringLiteral("Ventilación Cenital de Levante es %1%").arg(out.porcentaje_vcl),
        QStringLiteral("Ventilación Lateral de Poniente es %1%").arg(out.porcentaje_vlp),
        QStringLiteral("Ventilación Lateral de Levante es %1%").arg(out.porcentaje_vll),
        out.nebulizacion_on ? QStringLiteral("Nebulización es ON") : QStringLiteral("Nebulización es OFF"),
        out.pantalla_on ? QStringLiteral("Pantalla Térmica es ON") : QStringLiteral("Pantalla Térmica es OFF"),
    };
    return pose;
}

} // namespace talvo::greenhouse::drawing
