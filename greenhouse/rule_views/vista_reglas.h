// What the IMPLICACIÓN DIFUSA page shows of the selected rule, as plain data:
// the texts of its output selector, banners and degree tooltips, and, in
// twips of each output plot, the consequent term with its degree line and
// tag and the implied set under either implication function. The window
// moves its lines and labels to these values; tests read them directly.
#pragma once

#include "greenhouse/controller/consecuentes.h"
#include "greenhouse/controller/drawing_geometry.h"
#include "greenhouse/outputs/calcula_salida.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace talvo::greenhouse::implicacion {

// The outputs on which rule r has a consequent (tabla_consecuentes), in
// increasing order: the output buttons and banners the rule shows.
std::vector<int> salidas_de_regla(int r);

// ---------------------------------------------------------------------------
// Texts

// The caption of output button Option2(k) for rule r, such as
// "Ventilación Cenital de Poniente es 25%" or "Nebulización es ON"; empty when
// the rule has no consequent on that output.
QString texto_opcion_salida(int r, int k);

// The consequent banner Label_GDA2(k) for rule r, such as
// "VENTILACIÓN CENITAL DE PONIENTE 25%", "NEBULIZACIÓN 0N" or
// "PANTALLA TERMICA OFF"; empty when the rule has no consequent there.
QString texto_banner_consecuente(int r, int k);

// The tooltip of the six degree tags: "Grado de Implicación Difusa de la
// regla <n> es <grado>", the degree written as the window writes numbers.
QString texto_grado_implicacion(int n, double grado);

// The caption of a degree tag: "M_", the rule number and one blank.
QString texto_etiqueta_grado(int r);

// ---------------------------------------------------------------------------
// Plot geometry (twips of the output's plot)

using drawing::Segment;

// The frame of a plot, read from its four frame lines: xa = X1 of line 0
// (axis position 0, or OFF), xb = X1 of line 1 (position 1, or ON),
// ya = Y1 of line 2 (degree 0), yb = Y1 of line 3 (degree 1).
struct marco_grafico {
    float xa = 360, xb = 5880, ya = 2160, yb = 240;
};

// x(f) = xa + f (xb - xa) and y(d) = ya + d (yb - ya): the differences in
// single precision, the rest in double, the result stored as a single.
float x_grafico(const marco_grafico &m, double f);
float y_grafico(const marco_grafico &m, double d);

// Up to three lines of a plot; an empty entry is a line left hidden.
using lineas_grafico = std::array<std::optional<Segment>, 3>;

// The consequent layer: line 0 (and 1 for a triangle) draw the term at full
// height, line 2 is the degree line from xa to xb at y(grado). All hidden
// when the rule has no consequent on the output (termino_salida::ninguno).
lineas_grafico lineas_consecuente(const marco_grafico &m, termino_salida t, double grado);

// The implied set of term t at the degree: a singleton becomes a bar of the
// degree's height (line 0); a triangle a trapezoid of three lines under
// "Mínimo" (clipped at the degree) and a triangle of two lines under
// "Producto Algebráico" (scaled by it). Each line starts where the one
// before ends.
lineas_grafico lineas_implicacion(const marco_grafico &m, termino_salida t, double grado, funcion_implicacion f);

// Where the degree tag of rule r stands on output k's axis (0.15, 0.5 or
// 0.85 of it, fixed per rule); empty when the tag is hidden because the rule
// has no consequent on the output.
std::optional<double> fraccion_etiqueta_grado(int r, int k);

// The tag's left and top: centred on x(fraccion) and on the degree line.
drawing::Point lugar_etiqueta_grado(const marco_grafico &m, double fraccion, float yLineaGrado, float ancho,
                                    float alto);

// The member of an output's axis-label array that captions term t:
// "0%" 2, "15%" 3, "25%" 4, "50%" 5, "75%" 6, "85%" 7, "100%" 8;
// "OFF" 2 and "ON" 3 in the fogging and thermal-screen plots.
int miembro_etiqueta_eje(termino_salida t);

} // namespace talvo::greenhouse::implicacion
