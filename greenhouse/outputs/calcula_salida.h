// The output side of the greenhouse controller as plain computation: each
// rule's consequent on each output, the outputs' fuzzy sets, the aggregation
// chart of one output (the implied sets of its rules, stacked by degree, with
// tick labels and rule tags, in twips) and its defuzzification into a crisp
// value and a published result. The greenhouse window draws from these.
#pragma once

#include "greenhouse/controller/consecuentes.h"
#include "greenhouse/controller/estado_invernadero.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace invernadero {

// A list of at most N elements kept in place, so that a run of the routine
// allocates nothing however often it is repeated.
template <typename T, std::size_t N>
class lista_fija {
public:
    lista_fija() = default;
    lista_fija(std::initializer_list<T> valores)
    {
        for (const T &v : valores)
            push_back(v);
    }
    void push_back(const T &v)
    {
        if (n_ == N)
            std::abort(); // the capacities are those of the chart's fixed controls
        datos_[n_++] = v;
    }
    void clear() { n_ = 0; }
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    static constexpr std::size_t capacity() { return N; }
    T &operator[](std::size_t i) { return datos_[i]; }
    const T &operator[](std::size_t i) const { return datos_[i]; }
    T &back() { return datos_[n_ - 1]; }
    const T &back() const { return datos_[n_ - 1]; }
    T *begin() { return datos_.data(); }
    T *end() { return datos_.data() + n_; }
    const T *begin() const { return datos_.data(); }
    const T *end() const { return datos_.data() + n_; }

private:
    std::array<T, N> datos_{};
    std::size_t n_ = 0;
};

// Capacities of the chart: segment lines Linea_agreg_vcp(0..25), tick labels
// used by one output (at most six), segments of one rule (at most three).
constexpr std::size_t kMaxSegmentos = 26;
constexpr std::size_t kMaxMarcas = 6;
constexpr std::size_t kMaxLineasRegla = 3;
// Top of the output's abbreviation Label9 as designed, across the axis.
constexpr float kTopAbreviatura = 3360;

// The shape of a term on the output axis 0..1: a singleton at `a`, or a
// triangle with feet a and c and peak b. The side widths b - a and c - b are
// kept as constants of their own, as the clipped drawing uses them.
struct forma_termino {
    bool singleton = true;
    double a = 0, b = 0, c = 0;
    double ancho_subida = 0, ancho_bajada = 0;
};
forma_termino terminos_salida(termino_salida t);
// The colour (&HBBGGRR) of each rule's tag and implied set.
extern const std::array<std::uint32_t, kNumReglas> colores_regla;
// The rules with a consequent on output k, in index order.
std::vector<int> reglas_que_actuan(int salida);

// Abbreviation of output k as the chart writes it ("VCP" ... "PAN").
QString abreviatura_salida(int salida);
// Whether output k is an on/off actuator (fogging, thermal screen).
bool salida_todo_nada(int salida);

enum class funcion_implicacion { minimo, producto_algebraico };
enum class metodo_concresion { grupo_a, grupo_b };

// The chart frame, read from the reference lines Linea_agreg_ref(0..3).
struct marco_grafica {
    float X0 = 960;   // position of 0 on the output axis
    float X100 = 7560; // position of 1
    float Y0 = 3480;  // level of degree 0
    float Ytop = 240; // level of degree 1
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

// The crisp result of one output.
struct resultado_salida {
    // True when a rule acting on the output has a degree above 0; false means
    // the output stands at its rest state ("0%" or "OFF") with no crisp line.
    bool disparada = false;
    float valor_concresion = 0; // 0..1 on the output axis
    int porcentaje = 0;         // the vents' opening
    bool encendida = false;     // fogging and the thermal screen
    QString texto;              // caption of Label_salida(k)
};

// Everything one run of the per-output routine reads.
struct datos_salida {
    std::array<double, kNumReglas> grados{};
    funcion_implicacion implicacion = funcion_implicacion::minimo;
    metodo_concresion metodo = metodo_concresion::grupo_a;
    marco_grafica marco;
    // Sizes of the rule tags Label5VCP(0..14) and of the ticks of
    // marcas_salida(k) once captioned, and of Label9 once captioned.
    std::array<medida, kNumReglas> tam_etiquetas{};
    lista_fija<medida, kMaxMarcas> tam_marcas;
    medida tam_label9;
};

// The design sizes of the rule tags (705 x 240, 810 x 240 from rule 10 on).
std::array<medida, kNumReglas> tam_etiquetas_diseno();

// The per-output routine: the crisp result of output k and, when grafica is
// given, its chart written there. Once the program runs, a call allocates no
// memory.
resultado_salida calcula_salida(int salida, const datos_salida &d, grafica_salida *grafica = nullptr);

// Drawing rank of each rule (14 for the first ranked, 15 for none) as the
// stacking step gives it: the rules are ranked pass by pass at falling
// thresholds, each when its degree first exceeds the pass's threshold, those
// of one pass in index order. The roof vents' passes run at k / 1000
// (k = 1000 .. 0); the other outputs' at a threshold lowered from 1 by 0.001
// while it stays at or above 0 (1000 passes, none at 0). Each rule's pass is
// found directly, without running the passes.
std::array<int, kNumReglas> orden_por_grado(const std::array<double, kNumReglas> &grados, bool techo);

// Crisp opening in percent: the nearest integer to 100 times the value, a
// half going to the even one.
int porcentaje_de(float valor);

// Writes the result into the state: valor_concresion and the output's own
// result field.
void publica_salida(estado_invernadero &e, int salida, const resultado_salida &r);

// ---------------------------------------------------------------------------
// The output fuzzy-set plots of the implication page, drawn once at load.

// A plot's frame, from its lines 0..3.
struct marco_plot {
    float x0 = 360, x1 = 5880, ya = 2160, yt = 240;
};
marco_plot marco_plot_diseno(int salida);

// The term outlines of a vent plot from pool line 4 on (no lines for
// fogging and the thermal screen, whose frame bars are their sets).
std::vector<linea_grafica> lineas_conjuntos(int salida, const marco_plot &m);

// A tick label of a plot: its index in the plot's label array and caption.
struct marca_plot {
    int indice;
    QString texto;
    double f;
};
std::vector<marca_plot> marcas_plot(int salida);
// Left of a tick of the given width, centred on its point.
float izquierda_marca_plot(const marco_plot &m, double f, float width);

} // namespace invernadero
