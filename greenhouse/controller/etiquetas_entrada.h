// The seventeen linguistic labels of the greenhouse inputs, their membership
// functions, and the sensor-precision triangles that model a reading.
#pragma once

#include "estado_invernadero.h"

#include <optional>

namespace talvo::greenhouse {

// A membership degree. Only DIA below 0 W/m2 answers with no value; an empty
// degree counts as 0 wherever it is compared, multiplied or rounded.
using grado = std::optional<double>;

// The value of a degree with an empty one read as 0.
inline double valor_grado(const grado &g)
{
    return g.value_or(0.0);
}

// Membership functions, x in the input's unit. Each breakpoint belongs to the
// piece whose range includes it, as the ramps below are written.
double etiqueta_radiacion_noche(double x);
grado etiqueta_radiacion_dia(double x);
grado etiqueta_temperatura_minima(double x);
grado etiqueta_temperatura_baja_nocturna(double x);
grado etiqueta_temperatura_alta_nocturna(double x);
grado etiqueta_temperatura_baja_diurna(double x);
grado etiqueta_temperatura_alta_diurna(double x);
grado etiqueta_humedad_minima_nocturna(double x);
grado etiqueta_humedad_baja_nocturna(double x);
grado etiqueta_humedad_alta_nocturna(double x);
grado etiqueta_humedad_baja_diurna(double x);
grado etiqueta_humedad_alta_diurna(double x);
grado etiqueta_viento_leve(double x);
grado etiqueta_viento_moderado(double x);
grado etiqueta_viento_fuerte(double x);
// The two wind directions wrap round the compass: PONIENTE evaluates a
// negative x as x + 360 and LEVANTE an x above 360 as x - 360, and both write
// the wrapped value back into the caller's variable.
grado etiqueta_direccion_poniente(double &x);
grado etiqueta_direccion_levante(double &x);

// Rising half of the reading's triangle: 0 at x0 - w, 1 at the reading x0,
// w being the input's sensor precision read from the state at every call.
// With precision 0 it is 1 everywhere.
double conjunto_entrada_radiacion(const estado_invernadero &e, double x, double x0);
double conjunto_entrada_temperatura(const estado_invernadero &e, double x, double x0);
double conjunto_entrada_humedad(const estado_invernadero &e, double x, double x0);
double conjunto_entrada_velocidad_viento(const estado_invernadero &e, double x, double x0);
double conjunto_entrada_direccion_viento(const estado_invernadero &e, double x, double x0);
// The same triangle for input i.
double conjunto_entrada(const estado_invernadero &e, int i, double x, double x0);

// One row of etiquetas_entrada. Texts are UTF-8.
struct etiqueta_entrada {
    const char *abreviatura;     // "RN": the degree is M_ followed by it
    int entrada;                 // indice_entrada of its input
    int posicion;                // slot within its input (0 ...), as drawn on the graph
    const char *nombre_grafico;  // tag on the input graph, "NOCHE"
    const char *texto_grado;     // caption beside the degree, "RADIACIÓN SOLAR ES NOCHE CON GRADO (M_RN)"
    const char *control;         // label controls showing the degree, "NOCHE"
    grado (*funcion)(double &x); // membership function (may wrap x for the directions)
    // The same function, telling also the number of the piece x falls on;
    // on one piece the function never turns back.
    grado (*funcion_tramo)(double &x, int &tramo);
    double paso_busqueda;              // step of the fuzzification search
    double estado_invernadero::*campo; // degree field
};

// The seventeen labels grouped by input, each input's in evaluation order.
extern const etiqueta_entrada etiquetas_entrada[kNumEtiquetas];

// First row and number of rows of input i in etiquetas_entrada.
int primera_etiqueta(int entrada);
int numero_etiquetas(int entrada);

} // namespace talvo::greenhouse
