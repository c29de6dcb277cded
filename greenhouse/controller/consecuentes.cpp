/*
 * Holds the consequent table, with one row per rule and one column per output, and turns a term
 * into the text the window writes. Outputs on which a rule has no consequent are marked N, a short
 * alias for ninguno.
 */
#include "consecuentes.h"

namespace talvo::greenhouse {

namespace {
using T = termino_salida;
// The short alias keeps the table's columns lined up under its header.
constexpr T N = T::ninguno;
} // namespace

// Columns follow the header comment's order. Rules 0 to 2 give no term to NEB or PAN, and rules 1
// and 2 each give 0% to one output only.
const std::array<std::array<termino_salida, kNumSalidas>, kNumReglas> tabla_consecuentes = {{
    //  VCP      VCL      VLP      VLL      NEB     PAN
    {T::p0, T::p0, T::p0, T::p0, N, N},                   // 0
    {N, T::p0, N, N, N, N},                               // 1
    {T::p0, N, N, N, N, N},                               // 2
    {T::p0, T::p0, T::p0, T::p0, T::off, T::off},         // 3
    {T::p25, T::p25, T::p25, T::p25, T::on, T::off},      // 4
    {T::p0, T::p0, T::p0, T::p0, T::off, T::off},         // 5
    {T::p25, T::p25, T::p50, T::p50, T::on, T::off},      // 6
    {T::p50, T::p50, T::p50, T::p50, T::off, T::off},     // 7
    {T::p100, T::p100, T::p100, T::p100, T::off, T::off}, // 8
    {T::p0, T::p0, T::p0, T::p0, T::on, T::off},          // 9
    {T::p85, T::p85, T::p50, T::p50, T::on, T::off},      // 10
    {T::p50, T::p50, T::p100, T::p100, T::off, T::off},   // 11
    {T::p100, T::p100, T::p100, T::p100, T::off, T::off}, // 12
    {T::p0, T::p0, T::p0, T::p0, T::on, T::on},           // 13
    {T::p15, T::p15, T::p75, T::p75, T::off, T::on},      // 14
}};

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
    // ninguno has no name and falls through to the empty string, which is also returned for any
    // value outside the enumeration.
    case T::ninguno: break;
    }
    return QString();
}

} // namespace talvo::greenhouse
