// The output side of the greenhouse rules: the term each rule concludes on
// each output (tabla_consecuentes) and the shape of every output term on its
// axis 0..1 (terminos_salida). Constant tables of the implication page's
// views.
#pragma once

#include "greenhouse/controller/estado_invernadero.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace invernadero::implicacion {

// The nine output terms, named as the window's captions name them.
enum class termino_salida : int {
    p0,   // "0%"   roof and side vents, singleton at 0
    p15,  // "15%"  roof vents only
    p25,  // "25%"
    p50,  // "50%"
    p75,  // "75%"  side vents only
    p85,  // "85%"  roof vents only
    p100, // "100%" singleton at 1
    off,  // "OFF"  fogging and thermal screen, singleton at 0
    on,   // "ON"   singleton at 1
};

// The consequent of a rule on an output; empty where the rule takes no part
// in that output (which is not the same as "0%" or "OFF").
using consecuente = std::optional<termino_salida>;

// Rows: rules 0 to 14; columns: outputs in indice_salida order.
extern const std::array<std::array<consecuente, kNumSalidas>, kNumReglas> tabla_consecuentes;

// A term's place on the output axis: a singleton at `pico`, or a triangle
// rising from 0 at `a` to 1 at `pico` and falling to 0 at `c`.
struct forma_termino {
    bool singleton = false;
    double a = 0, pico = 0, c = 0;
};

// The shape of `t` on its output's axis (terminos_salida). A term has the
// same shape on every output that has it: "15%" and "85%" belong to the roof
// vents only, "75%" to the side vents only (termino_de_salida).
forma_termino terminos_salida(termino_salida t);

// Whether output `salida` has the term `t` in its list.
bool termino_de_salida(int salida, termino_salida t);

// "0%", "15%" ... "100%", "OFF", "ON".
QString nombre_termino(termino_salida t);

// The outputs on which rule r has a consequent, in increasing order.
std::vector<int> salidas_de_regla(int r);

// The rules that act on output k (have a consequent there), in index order.
std::vector<int> reglas_de_salida(int k);

} // namespace invernadero::implicacion
