/*
 * Holds the constant output side of the greenhouse rules and the lookups built on it.
 * tabla_consecuentes gives, for each rule and output, an optional term; termino_de_salida tells
 * which terms an output's axis carries, terminos_salida maps a term to a singleton or triangle on
 * 0..1 and nombre_termino to its caption. salidas_de_regla and reglas_de_salida read the table by
 * row and by column. None of it keeps state.
 */
#include "tabla_consecuentes.h"

namespace invernadero::implicacion {

namespace {
using T = termino_salida;
// An empty cell: rule 1, for example, acts on VCL alone.
constexpr consecuente no = std::nullopt;
} // namespace

// Rows 0 and 3 differ only in fogging and screen: row 3 concludes OFF there, which counts as a
// consequent, while row 0 has none.
const std::array<std::array<consecuente, kNumSalidas>, kNumReglas> tabla_consecuentes = {{
    //  VCP      VCL      VLP      VLL      NEB     PAN
    {{T::p0, T::p0, T::p0, T::p0, no, no}},                          // 0
    {{no, T::p0, no, no, no, no}},                                   // 1
    {{T::p0, no, no, no, no, no}},                                   // 2
    {{T::p0, T::p0, T::p0, T::p0, T::off, T::off}},                  // 3
    {{T::p25, T::p25, T::p25, T::p25, T::on, T::off}},               // 4
    {{T::p0, T::p0, T::p0, T::p0, T::off, T::off}},                  // 5
    {{T::p25, T::p25, T::p50, T::p50, T::on, T::off}},               // 6
    {{T::p50, T::p50, T::p50, T::p50, T::off, T::off}},              // 7
    {{T::p100, T::p100, T::p100, T::p100, T::off, T::off}},          // 8
    {{T::p0, T::p0, T::p0, T::p0, T::on, T::off}},                   // 9
    {{T::p85, T::p85, T::p50, T::p50, T::on, T::off}},               // 10
    {{T::p50, T::p50, T::p100, T::p100, T::off, T::off}},            // 11
    {{T::p100, T::p100, T::p100, T::p100, T::off, T::off}},          // 12
    {{T::p0, T::p0, T::p0, T::p0, T::on, T::on}},                    // 13
    {{T::p15, T::p15, T::p75, T::p75, T::off, T::on}},               // 14
}};

bool termino_de_salida(int salida, termino_salida t)
{
    switch (salida) {
    case salida_vcp:
    case salida_vcl:
        // Roof vents carry 15% and 85% but not 75%; side vents the reverse.
        return t == T::p0 || t == T::p15 || t == T::p25 || t == T::p50 || t == T::p85 || t == T::p100;
    case salida_vlp:
    case salida_vll:
        return t == T::p0 || t == T::p25 || t == T::p50 || t == T::p75 || t == T::p100;
    case salida_neb:
    case salida_pan:
        return t == T::off || t == T::on;
    default:
        // An output index outside the six has no terms.
        return false;
    }
}

forma_termino terminos_salida(termino_salida t)
{
    // A singleton puts a, pico and c at the same point.
    auto singleton = [](double p) { return forma_termino{true, p, p, p}; };
    auto triangulo = [](double a, double b, double c) { return forma_termino{false, a, b, c}; };
    switch (t) {
    case T::p0:
    case T::off:
        return singleton(0);
    case T::p100:
    case T::on:
        return singleton(1);
    case T::p15:
        // Feet sit on neighbouring peaks: 25% rises from 0.15 (15%'s peak) to 0.25 and falls to
        // 0.5 (50%'s peak).
        return triangulo(0, 0.15, 0.25);
    case T::p25:
        return triangulo(0.15, 0.25, 0.5);
    case T::p50:
        return triangulo(0.25, 0.5, 0.75);
    case T::p75:
        return triangulo(0.5, 0.75, 0.85);
    case T::p85:
        return triangulo(0.75, 0.85, 1);
    }
    // Reached only for a value outside the enumerators, giving a non-singleton with every point at
    // 0.
    return {};
}

QString nombre_termino(termino_salida t)
{
    switch (t) {
    case T::p0: return QStringLiteral("0%");
    case T::p15: return QStringLiteral("15%");
    case T::p25: return QStringLiteral("25%");
    case T::p50: return QStringLiteral("50%");
    case T::p75: return QStringLiteral("75%");
    case T::p85: return QStringLiteral("85%");
    case T::p100: return QStringLiteral("100%");
    case T::off: return QStringLiteral("OFF");
    case T::on: return QStringLiteral("ON");
    }
    return {};
}

std::vector<int> salidas_de_regla(int r)
{
    std::vector<int> out;
    // An out-of-range rule gives an empty list.
    if (r < 0 || r >= kNumReglas)
        return out;
    for (int k = 0; k < kNumSalidas; ++k)
        if (tabla_consecuentes[size_t(r)][size_t(k)])
            out.push_back(k);
    return out;
}

std::vector<int> reglas_de_salida(int k)
{
    std::vector<int> out;
    // An out-of-range output gives an empty list.
    if (k < 0 || k >= kNumSalidas)
        return out;
    // The fogging column (fifth) gives rules 3 to 14.
    for (int r = 0; r < kNumReglas; ++r)
        if (tabla_consecuentes[size_t(r)][size_t(k)])
            out.push_back(r);
    return out;
}

} // namespace invernadero::implicacion
