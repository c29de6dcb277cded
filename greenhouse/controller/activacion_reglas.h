// The fifteen rules of the greenhouse controller: their antecedents, the
// three AND operators the user chooses among, and the activation degrees.
#pragma once

#include "estado_invernadero.h"

#include <array>
#include <optional>

namespace talvo::greenhouse {

// The AND operators in the order of the Operador_And option buttons.
enum class operador_and : int {
    producto_algebraico = 0, // "Producto Algebráico"
    minimo = 1,              // "Mínimo"
    producto_einstein = 2,   // "Producto de Einstein"
};

// ((a × b) × c) × d.
double and_producto_algebraico(double a, double b, double c, double d);
// The smallest operand (1 when all are 1).
double and_minimo(double a, double b, double c, double d);
// The Einstein t-norm E(x, y) = xy / (2 - (x + y - xy)) folded over the
// operands in order, ((a E b) E c) E d, so that an operand of 1 leaves the
// others' result unchanged, as with the other two operators.
double and_producto_einstein(double a, double b, double c, double d);
double and_operador(operador_and op, double a, double b, double c, double d);

// A position of an antecedent: one of the label degrees the rules use, the
// derived degree NO FUERTE (1 - M_VVF), or the constant 1 of an empty position.
enum class antecedente : int {
    uno,
    RN,
    RD,
    TM,
    TBN,
    TAN,
    TBD,
    TAD,
    HMN,
    HBN,
    HAN,
    HBD,
    HAD,
    VVM,
    VVF,
    VVNF,
    DVL,
    DVP,
};

// The four operand positions a, b, c, d of each rule, in the order they are
// passed to the AND operator.
extern const std::array<std::array<antecedente, 4>, kNumReglas> tabla_antecedentes;

// The current degree of an antecedent (NO FUERTE formed afresh from M_VVF).
double valor_antecedente(const estado_invernadero &e, antecedente a);

// Evaluates the fifteen rules with the selected operator and stores each
// degree rounded to four decimals (half to even) in grado_activacion. With
// no operator selected nothing is evaluated and the stored degrees are kept
// (rounded again, which leaves them as they are).
void calcula_grados_activacion(estado_invernadero &e, std::optional<operador_and> op);

// A rule acts (shown green) when its stored degree is not 0.
inline bool regla_activa(const estado_invernadero &e, int r)
{
    return e.grado_activacion[r] != 0;
}

} // namespace talvo::greenhouse
