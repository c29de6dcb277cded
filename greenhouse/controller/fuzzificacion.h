// Fuzzification of one greenhouse input: the reading is a triangle of
// half-width precision_sensor around the crisp value, and each label's degree
// is the height where that triangle meets the label (sup-min match), found by
// a stepped search outward from the reading and kept to three decimals.
#pragma once

#include "estado_invernadero.h"
#include "etiquetas_entrada.h"

namespace talvo::greenhouse {

// How one label's search ended, for the display and for checking.
struct busqueda_grado {
    int pasadas = 0;           // passes of the search loop
    double d = 0;              // distance from the reading at the stop
    double t = 0;              // triangle's height at the stop (empty read as 0)
    grado a;                   // label at the left probe at the stop
    grado b;                   // label at the right probe at the stop
    double grado_guardado = 0; // k / 1000, as stored in the label's field
};

// Searches the degree of label `etiqueta` (row of etiquetas_entrada) for the
// reading x0 of its input, with the input's current sensor precision.
busqueda_grado busca_grado_etiqueta(const estado_invernadero &e, int etiqueta, double x0);

// Fuzzifies input p (0 to 4): stores the degrees of its labels in their
// fields of the state; the other inputs' degrees are left alone. The window
// refreshes its degree display afterwards.
void calcula_grados_antecedentes(estado_invernadero &e, int p);

} // namespace talvo::greenhouse
