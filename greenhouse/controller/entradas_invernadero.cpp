/*
 * Sets the five inputs' limits and converts between input units and scroll-bar units, where a bar
 * value is the input value times escala_entrada. On top of that it draws random bar values, turns
 * a click on the input graph into a bar value and steps the sensor precision. A fresh state has
 * zero limits and scales, so inicia_limites must run before any bar function gives meaningful
 * numbers.
 */
#include "entradas_invernadero.h"

#include "app/basics/numeric.h"

#include <cmath>

namespace talvo::greenhouse {

// The direction axis starts at −20 with a span of 400, so it reaches 380 and leaves a twentieth of
// the span beyond 0º and 360º; valor_barra_clic uses this.
const std::array<eje, kNumEntradas> eje_entrada = {{
    {-1000, 2000}, // radiation, −1000 to 1000 W/m2
    {-2, 52},      // temperature, −2 to 50 ºC
    {20, 75},      // relative humidity, 20 to 95 %
    {0, 70},       // wind speed, 0 to 70 km/h
    {-20, 400},    // wind direction, −20 to 380º
}};

void inicia_limites(estado_invernadero &e)
{
    e.radiacion_min = -1000;
    e.radiacion_max = 1000;
    e.temperatura_min = -2;
    e.temperatura_max = 50;
    e.humedad_min = 20;
    e.humedad_max = 95;
    e.velocidad_viento_min = 0;
    e.velocidad_viento_max = 70;
    e.direccion_viento_min = 0;
    e.direccion_viento_max = 360;
    // Bar limits come out as scale × limit: temperature gives −200 to 5000, and radiation gives
    // −10000 to 10000, which still fits the 16-bit cast in minimo_barra and maximo_barra.
    e.escala_entrada = {10, 100, 100, 100, 10};
    e.precision_sensor = {5, 1, 1, 4, 2};
}

std::int16_t limite_inferior(const estado_invernadero &e, int i)
{
    switch (i) {
    case entrada_radiacion: return e.radiacion_min;
    case entrada_temperatura: return e.temperatura_min;
    case entrada_humedad: return e.humedad_min;
    case entrada_velocidad_viento: return e.velocidad_viento_min;
    case entrada_direccion_viento: return e.direccion_viento_min;
    default: return 0;
    }
}

std::int16_t limite_superior(const estado_invernadero &e, int i)
{
    switch (i) {
    case entrada_radiacion: return e.radiacion_max;
    case entrada_temperatura: return e.temperatura_max;
    case entrada_humedad: return e.humedad_max;
    case entrada_velocidad_viento: return e.velocidad_viento_max;
    case entrada_direccion_viento: return e.direccion_viento_max;
    default: return 0;
    }
}

int minimo_barra(const estado_invernadero &e, int i)
{
    return static_cast<std::int16_t>(e.escala_entrada[i] * limite_inferior(e, i));
}

int maximo_barra(const estado_invernadero &e, int i)
{
    return static_cast<std::int16_t>(e.escala_entrada[i] * limite_superior(e, i));
}

double valor_desde_barra(const estado_invernadero &e, int i, int valor_barra)
{
    // Example: a temperature bar at 2150 with scale 100 stands for 21.5 ºC.
    return static_cast<double>(valor_barra) / static_cast<double>(e.escala_entrada[i]);
}

int valor_aleatorio_barra(const estado_invernadero &e, int j, talvo::RandomSource &fuente)
{
    return valor_aleatorio_barra(e, j, fuente.next());
}

int valor_aleatorio_barra(const estado_invernadero &e, int j, double r_fuente)
{
    const int minimo = minimo_barra(e, j);
    const auto rango = static_cast<std::int16_t>(maximo_barra(e, j) - minimo);
    float r = static_cast<float>(r_fuente);
    if (r < 0.0f)
        r = 0.0f;
    // A double just below 1 can round up to 1 in single precision, which
    // would draw the upper limit; the draw never gives it.
    if (r >= 1.0f)
        r = std::nextafter(1.0f, 0.0f);
    // Example: humidity runs from 2000 to 9500, so rango is 7500; r = 0.5 gives a product of 3750
    // and a result of 5750.
    const float producto = r * static_cast<float>(rango);
    int k = static_cast<int>(std::floor(producto));
    if (rango > 0 && k >= rango) // kept as a guard should the product ever round up
        k = rango - 1;
    return minimo + k;
}

int valor_barra_clic(const estado_invernadero &e, int m, float x, float X1, float X2)
{
    if (m < 0 || m >= kNumEntradas)
        return 0;
    // A zero-width or reversed axis cannot be divided across, so any click then gives the lower
    // bar limit.
    if (!(X2 > X1))
        return minimo_barra(e, m);
    const float xc = x < X1 ? X1 : (x > X2 ? X2 : x);
    float valor;
    if (m == entrada_direccion_viento) {
        // The axis shows −20º to 380º: 0º and 360º stand a twentieth of the
        // axis in from its ends.
        const float X1p = X1 + (X2 - X1) / 20;
        const float X2p = X2 - (X2 - X1) / 20;
        // Example: with X1 = 1800 and X2 = 10800, X1p = 2250 and X2p = 10350; a click at 6300
        // gives 360 × 4050 / 8100 = 180º, and scale 10 turns that into bar value 1800.
        valor = 360 * (xc - X1p) / (X2p - X1p);
        if (valor < 0)
            valor = 0;
        if (valor > 360)
            valor = 360;
    } else {
        const float inicio = static_cast<float>(eje_entrada[m].inicio);
        const float amplitud = static_cast<float>(eje_entrada[m].amplitud);
        // Example: for temperature, a click at 6300 on 1800 to 10800 gives −2 + 52 × 4500 / 9000 =
        // 24 ºC, which becomes bar value 2400.
        valor = inicio + amplitud * (xc - X1) / (X2 - X1);
    }
    const float barra = static_cast<float>(e.escala_entrada[m]) * valor;
    return talvo::roundHalfEven(barra);
}

bool baja_precision(estado_invernadero &e, int i)
{
    // The precision stays a whole number within 0 to 10, changed only in steps of 1 here and in
    // sube_precision.
    if (e.precision_sensor[i] > 0) {
        e.precision_sensor[i] = e.precision_sensor[i] - 1;
        return true;
    }
    return false;
}

bool sube_precision(estado_invernadero &e, int i)
{
    if (e.precision_sensor[i] < 10) {
        e.precision_sensor[i] = e.precision_sensor[i] + 1;
        return true;
    }
    return false;
}

} // namespace talvo::greenhouse
