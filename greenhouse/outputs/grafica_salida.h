// What one run of the per-output routine draws in the aggregation chart,
// in twips: segment lines, tick labels, rule tags, the crisp line and the
// output's abbreviation.
#pragma once

#include "lista_fija.h"
#include "greenhouse/controller/estado_invernadero.h"

#include <QString>
#include <array>
#include <cstddef>

namespace talvo::greenhouse {

// Capacities of the chart: segment lines Linea_agreg_vcp(0..25), tick labels
// used by one output (at most six), segments of one rule (at most three).
constexpr std::size_t kMaxSegmentos = 26;
constexpr std::size_t kMaxMarcas = 6;
constexpr std::size_t kMaxLineasRegla = 3;
// Top of the output's abbreviation Label9 as designed, across the axis.
constexpr float kTopAbreviatura = 3360;

// The chart frame, read from the reference lines Linea_agreg_ref(0..3).
struct marco_grafica {
    float X0 = 960;    // position of 0 on the output axis
    float X100 = 7560; // position of 1
    float Y0 = 3480;   // level of degree 0
    float Ytop = 240;  // level of degree 1
};

struct medida {
    float width = 0, height = 0;
};

// A tick label under the chart's axis.
struct marca_eje {
    QString texto;
    double f = 0;
};
using marcas_eje = lista_fija<marca_eje, kMaxMarcas>;
// The tick labels of output k's chart, Label6VCP(0..), in order.
const marcas_eje &marcas_salida(int salida);

struct linea_grafica {
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool visible = false;
    int regla = -1;
};

struct posicion {
    float left = 0, top = 0;
};

struct etiqueta_regla {
    bool colocada = false; // false: the tag keeps its place (rule not drawn)
    posicion pos;
    bool visible = false;
};

// What one run leaves in the chart of Picture9(0).
struct grafica_salida {
    // Linea_agreg_vcp(0..n-1); every segment line from n on is hidden.
    lista_fija<linea_grafica, kMaxSegmentos> segmentos;
    // The segment lines of each rule, in drawing order.
    std::array<lista_fija<int, kMaxLineasRegla>, kNumReglas> lineas_regla;
    // Drawing rank of each rule: 14 first ranked (most activated), 15 none.
    std::array<int, kNumReglas> orden_regla{};
    // Segment lines brought to the front, in this order.
    lista_fija<int, kMaxSegmentos> al_frente;
    // Label5VCP(0..14).
    std::array<etiqueta_regla, kNumReglas> etiquetas;
    // Label6VCP(0..): the ticks shown, with their places; the rest are hidden.
    lista_fija<posicion, kMaxMarcas> marcas;
    // Linea_concre_vcp and Label9.
    linea_grafica linea_concre;
    QString abreviatura;
    float label9_left = 0;
    float label9_top = kTopAbreviatura;

    // Back to a fresh chart's state, keeping the storage.
    void vacia();
};

} // namespace talvo::greenhouse
