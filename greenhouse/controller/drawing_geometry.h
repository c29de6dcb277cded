// Where the greenhouse window draws: the input fuzzy-set graph, the
// antecedent-degree display on it and the greenhouse picture, as plain data in
// twips. The window's picture boxes place their lines and labels from these
// functions; tests read them without a window.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace talvo::greenhouse::drawing {

// A line control's ends, (X1, Y1)-(X2, Y2), in single-precision twips.
struct Segment {
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool operator==(const Segment &o) const { return X1 == o.X1 && Y1 == o.Y1 && X2 == o.X2 && Y2 == o.Y2; }
};

struct Point {
    float x = 0, y = 0;
};

// ---------------------------------------------------------------------------
// Input graph (Picture2, 11175 x 3735 twips)

// The frame, read from the lines Linea_dif(0) and Linea_dif(1).
struct GraphFrame {
    float xL = 1800;   // Linea_dif(1).X1: the left end of the value axis
    float xR = 10800;  // Linea_dif(1).X2: the right end
    float yTop = 720;  // Linea_dif(1).Y1: the height of degree 1
    float yBot = 3240; // Linea_dif(0).Y1: the height of degree 0
    float width() const { return xR - xL; }
};

// The design lines of the frame: 0 value axis, 1 dotted degree-1 line, 2 degree axis.
std::array<Segment, 3> frameLines();

// Value at the left end of the value axis and the span across it.
struct InputAxis {
    double start;
    double span;
};
InputAxis eje_entrada(int input);

// x(v) of the graph (the sets and the ticks).
float graphX(const GraphFrame &f, int input, double value);

// The pieces of each label slot of an input, in slot order (at most five
// slots of at most three pieces).
std::vector<std::vector<Segment>> setPieces(const GraphFrame &f, int input);

// The names on the tags of an input's slots ("NOCHE", "DIA" ...).
QStringList slotNames(int input);

// The value ticks Label6(2..): captions and the value each stands at.
struct ValueTick {
    QString caption;
    double value;
};
std::vector<ValueTick> valueTicks(int input);
// How many tick labels the input shows: Label6(0..n).
int lastTickShown(int input);

// Place of a value tick of the given size (the radiation ticks hang to the
// left and right of their values; the others are centred).
Point valueTickPlace(const GraphFrame &f, int input, int tick /*2..*/, float width, float height);
// Places of the degree-axis ticks "0" and "1".
Point degreeTickZeroPlace(const GraphFrame &f, float width, float height);
Point degreeTickOnePlace(const GraphFrame &f, float zeroLeft, float height);

// Place of the name tag of a slot of the given size; `top` is empty where the
// tag keeps its default top yTop - 1.5 * height.
struct TagPlace {
    float left;
    std::optional<float> top;
};
TagPlace nameTagPlace(const GraphFrame &f, int input, int slot, float width, float height);
float defaultTagTop(const GraphFrame &f, float height);
// The narrowest horizontal gap between two name tags of an input that share a
// row when each slot's tag, of the given width and height, stands at its
// place; negative where two run into each other, and 1e9 when no two tags
// share a row.
struct TagSize {
    float width = 0, height = 0;
};
float narrowestNameTagGap(const GraphFrame &f, int input, const std::vector<TagSize> &sizes);

// ---------------------------------------------------------------------------
// Antecedent-degree display (on the same graph)

// x(u) of the degree display: double-precision arithmetic, single-precision result.
float displayX(const GraphFrame &f, int input, double value);

// The sensor-precision triangle: 0 the vertical at the reading, 1 the rising
// side, 2 the falling side.
std::array<Segment, 3> sensorTriangle(const GraphFrame &f, int input, double reading, double precision);

// The level line of a label degree.
Segment levelLine(const GraphFrame &f, double degree);
// The top of a degree tag centred on its level line.
float degreeTagTop(const Segment &level, float tagHeight);
// The left edges of the degree tags in a row from the right end of the axis
// (tag k stands left of tag k - 1).
std::vector<float> degreeTagLefts(const GraphFrame &f, const std::vector<float> &tagWidths);

// ---------------------------------------------------------------------------
// Greenhouse picture (Picture10, 10935 x 3495 twips)

// Rest ends of the actuator lines, rounded to whole twips when the window loads.
struct ActuatorRest {
    int vcp_x1 = 4200, vcp_y1 = 1200, vcp_x2 = 4560, vcp_y2 = 840;
    int vcl_x1 = 5880, vcl_y1 = 840, vcl_x2 = 6240, vcl_y2 = 1200;
    int vlp_x2 = 4080, vlp_y1 = 2280, vlp_y2 = 1680;
    int vll_x2 = 6360, vll_y2 = 1680;
    int pan_x1 = 4320, pan_x2 = 4200;
};

// The design lines of the actuators, (X1, Y1)-(X2, Y2).
struct ActuatorDesign {
    Segment ventana_vcp{4200, 1200, 4560, 840};
    Segment ventana_vcl{5880, 840, 6240, 1200};
    Segment ventana_vlp{4080, 2280, 4080, 1680};
    Segment ventana_vll{6360, 2280, 6360, 1680};
    Segment pantalla_termica{4320, 1440, 4200, 1440};
};
ActuatorRest restFromDesign(const ActuatorDesign &d);

// The greenhouse body Shape2(0), read for the thermal screen.
struct BodyRect {
    float left = 4080, top = 1320, width = 2295, height = 1575;
};

struct Outputs {
    int porcentaje_vcp = 0, porcentaje_vcl = 0, porcentaje_vlp = 0, porcentaje_vll = 0;
    bool nebulizacion_on = false, pantalla_on = false;
};

// The pose of the drawing for a set of outputs.
struct GreenhousePose {
    Segment ventana_vcp, ventana_vcl, ventana_vlp, ventana_vll;
    Segment pantalla_termica;
    bool dropsVisible = false;
    std::array<QString, 6> captions; // Label8(0..5)
};
GreenhousePose greenhousePose(const ActuatorRest &rest, const Outputs &out,
                              const ActuatorDesign &design = ActuatorDesign(), const BodyRect &body = BodyRect());

} // namespace talvo::greenhouse::drawing
