// The greenhouse controller's state: everything the inference steps share,
// from the input limits to the six outputs. It lives outside the window, which
// is handed it, so that it survives closing and reopening the window (the
// selected rule and the last computed results are kept for the whole run).
#pragma once

#include <array>
#include <cstdint>

namespace talvo::greenhouse {

// Order of the five sensor inputs in every input array.
enum indice_entrada : int {
    entrada_radiacion = 0,        // solar radiation, W/m2
    entrada_temperatura = 1,      // temperature, ºC
    entrada_humedad = 2,          // relative humidity, %
    entrada_velocidad_viento = 3, // wind speed, km/h
    entrada_direccion_viento = 4, // wind direction, º
};
constexpr int kNumEntradas = 5;

// Order of the six actuator outputs in every output array.
enum indice_salida : int {
    salida_vcp = 0, // west roof vent, "Ventilación Cenital de Poniente"
    salida_vcl = 1, // east roof vent, "Ventilación Cenital de Levante"
    salida_vlp = 2, // west side vent, "Ventilación Lateral de Poniente"
    salida_vll = 3, // east side vent, "Ventilación Lateral de Levante"
    salida_neb = 4, // fogging, "Nebulización"
    salida_pan = 5, // thermal screen, "Pantalla Térmica"
};
constexpr int kNumSalidas = 6;

constexpr int kNumEtiquetas = 17;
constexpr int kNumReglas = 15;

// Fields in their declared order. A fresh state is all zeros (false for the
// flags), as at the window's first opening in a run.
struct estado_invernadero {
    // Input limits in the inputs' own units.
    std::int16_t radiacion_min = 0, radiacion_max = 0;
    std::int16_t temperatura_min = 0, temperatura_max = 0;
    std::int16_t humedad_min = 0, humedad_max = 0;
    std::int16_t velocidad_viento_min = 0, velocidad_viento_max = 0;
    std::int16_t direccion_viento_min = 0, direccion_viento_max = 0;

    // Scroll-bar units per input unit.
    std::array<std::int16_t, kNumEntradas> escala_entrada{};
    // Crisp input values = bar value / escala_entrada.
    std::array<double, kNumEntradas> valor_entrada{};
    // Half-width of the reading's triangle, whole numbers 0 to 10.
    std::array<double, kNumEntradas> precision_sensor{};

    // Degrees of the seventeen labels, multiples of 0.001 in [0, 1].
    double M_RN = 0, M_RD = 0;
    double M_TM = 0, M_TBN = 0, M_TAN = 0, M_TBD = 0, M_TAD = 0;
    double M_HMN = 0, M_HBN = 0, M_HAN = 0, M_HBD = 0, M_HAD = 0;
    double M_VVL = 0, M_VVM = 0, M_VVF = 0;
    double M_DVL = 0, M_DVP = 0;

    // Activation degree of each rule, multiples of 0.0001 in [0, 1].
    std::array<double, kNumReglas> grado_activacion{};

    // Input whose sets the input graph shows (0 to 4).
    std::int16_t entrada_mostrada = 0;
    // Rule shown on the IMPLICACIÓN DIFUSA page (0 to 14).
    std::int16_t regla_seleccionada = 0;

    // Crisp value (0 to 1) of the output being computed by the output stage.
    float valor_concresion = 0.0f;

    // Outputs, and the rest geometry (twips) of the actuator drawings.
    std::int16_t porcentaje_vcp = 0;
    std::int16_t vcp_x1 = 0, vcp_x2 = 0, vcp_y1 = 0, vcp_y2 = 0;
    std::int16_t porcentaje_vcl = 0;
    std::int16_t vcl_x1 = 0, vcl_x2 = 0, vcl_y1 = 0, vcl_y2 = 0;
    std::int16_t porcentaje_vlp = 0;
    std::int16_t vlp_x2 = 0, vlp_y1 = 0, vlp_y2 = 0;
    std::int16_t porcentaje_vll = 0;
    std::int16_t vll_x2 = 0, vll_y2 = 0;
    bool pantalla_on = false;
    std::int16_t pan_x1 = 0, pan_x2 = 0;
    bool nebulizacion_on = false;

    // When true, the tab switch on tab 3 redraws the selected rule's view.
    bool recalcular_regla = false;

    // Degree of wind speed NO FUERTE: formed where it is used, never stored.
    double M_VVNF() const { return 1.0 - M_VVF; }
};

} // namespace talvo::greenhouse
