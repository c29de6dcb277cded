/*
 * Computes each rule's activation degree and stores it in grado_activacion. The four antecedent
 * positions of a rule, taken from tabla_antecedentes, are read from the controller state through
 * valor_antecedente. They are combined by one of three AND operators and then rounded to four
 * decimals. calcula_grados_activacion does the whole pass; and_operador picks an operator at run
 * time for a single set of operands.
 */
#include "activacion_reglas.h"

#include "app/basics/numeric.h"

#include <cstdint>

namespace talvo::greenhouse {

double and_producto_algebraico(double a, double b, double c, double d)
{
    return ((a * b) * c) * d;
}

double and_minimo(double a, double b, double c, double d)
{
    // Starting from 1 caps the result at 1; with operands in [0, 1] this gives their minimum, so
    // (0.7, 0.4, 1, 1) gives 0.4.
    double m = 1;
    for (double x : {a, b, c, d})
        if (x < m)
            m = x;
    return m;
}

namespace {

double einstein(double x, double y)
{
    const double xy = x * y;
    // For x, y in [0, 1] the divisor is at least 1.
    return xy / (2 - (x + y - xy));
}

} // namespace

double and_producto_einstein(double a, double b, double c, double d)
{
    // With a = b = 0.5: E = 0.25 / (2 − 0.75) = 0.2. Then E(0.2, 1) = 0.2 / (2 − 1) = 0.2, and so
    // do the two further steps with c = d = 1.
    return einstein(einstein(einstein(a, b), c), d);
}

double and_operador(operador_and op, double a, double b, double c, double d)
{
    switch (op) {
    case operador_and::producto_algebraico: return and_producto_algebraico(a, b, c, d);
    case operador_and::minimo: return and_minimo(a, b, c, d);
    case operador_and::producto_einstein: return and_producto_einstein(a, b, c, d);
    }
    // Reached only by a value outside the three enumerators; the degree is then 0.
    return 0;
}

using A = antecedente;
// Row r holds rule r's operands a to d. Rules 0 to 2 fill their unused positions with uno.
const std::array<std::array<antecedente, 4>, kNumReglas> tabla_antecedentes = {{
    {A::VVF, A::uno, A::uno, A::uno}, // 0
    {A::VVM, A::DVL, A::uno, A::uno}, // 1
    {A::VVM, A::DVP, A::uno, A::uno}, // 2
    {A::RN, A::HMN, A::TBN, A::VVNF}, // 3
    {A::RN, A::HMN, A::TAN, A::VVNF}, // 4
    {A::RN, A::HBN, A::TBN, A::VVNF}, // 5
    {A::RN, A::HBN, A::TAN, A::VVNF}, // 6
    {A::RN, A::HAN, A::TBN, A::VVNF}, // 7
    {A::RN, A::HAN, A::TAN, A::VVNF}, // 8
    {A::RD, A::HBD, A::TBD, A::VVNF}, // 9
    {A::RD, A::HBD, A::TAD, A::VVNF}, // 10
    {A::RD, A::HAD, A::TBD, A::VVNF}, // 11
    {A::RD, A::HAD, A::TAD, A::VVNF}, // 12
    {A::RD, A::HBD, A::TM, A::VVNF},  // 13
    {A::RD, A::HAD, A::TM, A::VVNF},  // 14
}};

double valor_antecedente(const estado_invernadero &e, antecedente a)
{
    switch (a) {
    case A::uno: return 1.0;
    case A::RN: return e.M_RN;
    case A::RD: return e.M_RD;
    case A::TM: return e.M_TM;
    case A::TBN: return e.M_TBN;
    case A::TAN: return e.M_TAN;
    case A::TBD: return e.M_TBD;
    case A::TAD: return e.M_TAD;
    case A::HMN: return e.M_HMN;
    case A::HBN: return e.M_HBN;
    case A::HAN: return e.M_HAN;
    case A::HBD: return e.M_HBD;
    case A::HAD: return e.M_HAD;
    case A::VVM: return e.M_VVM;
    case A::VVF: return e.M_VVF;
    case A::VVNF: return e.M_VVNF();
    case A::DVL: return e.M_DVL;
    case A::DVP: return e.M_DVP;
    }
    return 0;
}

void calcula_grados_activacion(estado_invernadero &e, std::optional<operador_and> op)
{
    if (op) {
        // All operands are read before any degree is written, from the state as it stands on
        // entry.
        std::array<std::array<double, 4>, kNumReglas> operandos;
        for (int r = 0; r < kNumReglas; ++r)
            for (int i = 0; i < 4; ++i)
                operandos[size_t(r)][size_t(i)] = valor_antecedente(e, tabla_antecedentes[size_t(r)][size_t(i)]);
        // Generic lambda, instantiated once for each operator function, so the operator is chosen
        // once and not once per rule.
        auto evalua = [&](auto and_) {
            for (int r = 0; r < kNumReglas; ++r) {
                const auto &o = operandos[size_t(r)];
                e.grado_activacion[size_t(r)] = and_(o[0], o[1], o[2], o[3]);
            }
        };
        switch (*op) {
        case operador_and::producto_algebraico: evalua(and_producto_algebraico); break;
        case operador_and::minimo: evalua(and_minimo); break;
        case operador_and::producto_einstein: evalua(and_producto_einstein); break;
        }
    }
    // Degrees are kept as whole ten-thousandths; an exact half goes to the
    // even neighbour (0.03125 is kept as 0.0312).
    for (double &g : e.grado_activacion) {
        // For example 0.123456 × 10000 = 1234.56, which rounds to 1235 and is stored as 0.1235. A
        // degree in [0, 1] scales to at most 10000, within the range of int16_t.
        const auto n = static_cast<std::int16_t>(talvo::roundHalfEven(g * 10000));
        g = n / 10000.0;
    }
}

} // namespace talvo::greenhouse
