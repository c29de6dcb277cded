// Values of the five greenhouse inputs: limits and scroll-bar scales, the
// random draw of a bar value, a click on the input graph, and the sensor
// precision steps.
#pragma once

#include "estado_invernadero.h"

#include <array>
#include <cstdint>

namespace talvo {
class RandomSource;
}

namespace talvo::greenhouse {

// The value axis of the input graph for each input: the value at its left
// end and the span of values across it.
struct eje {
    double inicio;
    double amplitud;
};
extern const std::array<eje, kNumEntradas> eje_entrada;

// Start-up: the inputs' limits, the bars' scales and the initial sensor
// precisions (5, 1, 1, 4, 2).
void inicia_limites(estado_invernadero &e);

// Limits of input i in its own unit.
std::int16_t limite_inferior(const estado_invernadero &e, int i);
std::int16_t limite_superior(const estado_invernadero &e, int i);
// Limits of bar i in scroll units (scale × limit, a 16-bit product).
int minimo_barra(const estado_invernadero &e, int i);
int maximo_barra(const estado_invernadero &e, int i);

// The crisp value a bar value stands for: bar value / escala_entrada(i).
double valor_desde_barra(const estado_invernadero &e, int i, int valor_barra);

// A random value for bar j: Min + floor(r × (Max − Min)), r the source's next
// number in [0, 1) taken in single precision, the product in single
// precision. The drawn value is never Max itself.
int valor_aleatorio_barra(const estado_invernadero &e, int j, talvo::RandomSource &fuente);
// The same for a given r in [0, 1).
int valor_aleatorio_barra(const estado_invernadero &e, int j, double r);

// The bar value for a click at x (twips of the input graph) on the graph of
// input m, whose value axis runs from X1 to X2 (single precision). A click
// outside the axis gives the input's limit on that side; on the wind-direction
// graph the axis runs from −20º to 380º and the value is kept within 0º to 360º.
int valor_barra_clic(const estado_invernadero &e, int m, float x, float X1, float X2);

// "-": lowers precision_sensor(i) by 1 unless it is 0. "+": raises it by 1
// unless it is 10. Both answer whether it changed.
bool baja_precision(estado_invernadero &e, int i);
bool sube_precision(estado_invernadero &e, int i);

} // namespace talvo::greenhouse
