// The consequent side of the fifteen rules: the term each rule gives each
// output. The window's rule panels name these terms and the output stage
// builds its implied sets from them, so both read this one table.
#pragma once

#include "estado_invernadero.h"

#include <QString>
#include <array>

namespace talvo::greenhouse {

// The terms an output can take; `ninguno` is "no consequent on this output",
// which differs from "0%" (a rule with "0%" pulls the output towards 0).
enum class termino_salida : int { ninguno, p0, p15, p25, p50, p75, p85, p100, off, on };

// The term's name as the window writes it ("0%", "15%" ... "OFF", "ON").
QString nombre_termino(termino_salida t);

// tabla_consecuentes[r][k]: the consequent of rule r on output k.
extern const std::array<std::array<termino_salida, kNumSalidas>, kNumReglas> tabla_consecuentes;

} // namespace talvo::greenhouse
