// The outputs' fuzzy sets, the rules that act on each output and the
// rules' colors.
#pragma once

#include "greenhouse/controller/consecuentes.h"
#include "greenhouse/controller/estado_invernadero.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace talvo::greenhouse {

// The shape of a term on the output axis 0..1: a singleton at `a`, or a
// triangle with feet a and c and peak b. The side widths b - a and c - b are
// kept as constants of their own, as the clipped drawing uses them.
struct forma_termino {
    bool singleton = true;
    double a = 0, b = 0, c = 0;
    double ancho_subida = 0, ancho_bajada = 0;
};
forma_termino terminos_salida(termino_salida t);
// The color (&HBBGGRR) of each rule's tag and implied set.
extern const std::array<std::uint32_t, kNumReglas> colores_regla;
// The rules with a consequent on output k, in index order.
std::vector<int> reglas_que_actuan(int salida);

// Abbreviation of output k as the chart writes it ("VCP" ... "PAN").
QString abreviatura_salida(int salida);
// Whether output k is an on/off actuator (fogging, thermal screen).
bool salida_todo_nada(int salida);

} // namespace talvo::greenhouse
