// What the greenhouse window's handlers recompute, and in which order, as
// plain functions over the controller state. Everything that draws or that
// belongs to the later inference stages is reached through hooks the window
// fills in; an empty hook does nothing.
#pragma once

#include "activacion_reglas.h"
#include "estado_invernadero.h"

#include <array>
#include <functional>
#include <optional>

namespace talvo {
class RandomSource;
}

namespace talvo::greenhouse {

struct ganchos_invernadero {
    // Window: gives bar i the value; when it differs from the bar's current
    // one the bar's change handler runs (scrol_entrada_change) before it returns.
    std::function<void(int i, int valor_barra)> asigna_barra;
    // Window: valor(i) shows valor_entrada(i).
    std::function<void(int i)> muestra_valor;
    // Window: TEXTO_PRECISION(i) shows precision_sensor(i).
    std::function<void(int i)> muestra_precision;
    // Window: the degree display of input p (numeric frame and graph).
    std::function<void(int p)> muestra_grados_antecedentes;
    // Window: the rule degrees' captions and colors.
    std::function<void()> muestra_grados_activacion;
    // Window: hides the six implication plots and every consequent text.
    std::function<void()> oculta_graficos_implicacion;
    // Window: the whole tab switch (shows the selected page, then runs
    // recalcula_pestana).
    std::function<void()> tabstrip1_click;
    // Rule view of the selected rule (rule and implication views).
    std::function<void(int regla)> command_regla_click;
    std::function<void()> dibuja_consecuentes_regla;
    std::function<void()> dibuja_implicacion_regla;
    // Output stage and greenhouse drawing.
    std::function<void()> actualiza_salidas;
    std::function<void()> dibuja_invernadero;
};

// --- Start-up -------------------------------------------------------------

// Limits, scales and precisions; then the window sets its bars' ranges from
// minimo_barra / maximo_barra.
void carga_limites(estado_invernadero &e);

// With the bars' ranges set: stores each bar's value as its input's value
// (so that the stored inputs match what the bars show, also when the window
// is opened again), shows values and precisions, and fuzzifies the five
// inputs in order.
void carga_entradas(estado_invernadero &e, const std::array<int, kNumEntradas> &valores_barra,
                    const ganchos_invernadero &g);

// The graph switches to input Index − 2 (Index 2 to 6): it becomes the
// shown input and is fuzzified again. Index 1 (the set-up at load) shows
// input 0 the same way. Drawing the sets is the window's.
void command1_click(estado_invernadero &e, int indice, const ganchos_invernadero &g);

// The last step of the start-up.
void fin_carga(estado_invernadero &e);

// --- Input events ----------------------------------------------------------

// Bar i has the new value: the main loop of the window.
void scrol_entrada_change(estado_invernadero &e, int i, int valor_barra, const ganchos_invernadero &g);

// "ALEATORIO" of input i (0 to 4) or "TODAS LAS ENTRADAS ALEATORIAS" (5).
// At the window's start-up (en_carga) every input ends holding its bar's
// value even when a draw equals the bar's current value (no change runs then).
void boton_aleatorio_click(estado_invernadero &e, int i, talvo::RandomSource &fuente, const ganchos_invernadero &g,
                           bool en_carga = false);

// "-" and "+" of input i's sensor precision.
void boton_mas_click(estado_invernadero &e, int i, const ganchos_invernadero &g);
void boton_menos_click(estado_invernadero &e, int i, const ganchos_invernadero &g);

// A click at x on the input graph whose value axis runs from X1 to X2: the
// shown input's bar takes the value under the pointer.
void picture2_mousedown(estado_invernadero &e, float x, float X1, float X2, const ganchos_invernadero &g);

// --- Tab switch and option handlers ----------------------------------------

// What tab k (1 to 5) recomputes once its page is shown: 1 nothing; 2 the
// rule degrees; 3 those and, when recalcular_regla, the selected rule's view;
// 4 and 5 those, the outputs and the greenhouse drawing.
void recalcula_pestana(estado_invernadero &e, int pestana, std::optional<operador_and> op,
                       const ganchos_invernadero &g);

// A new AND operator: rule degrees, implied sets, outputs, drawing; then the
// tab switch again when the IMPLICACIÓN DIFUSA page is the one shown.
void operador_and_click(estado_invernadero &e, std::optional<operador_and> op, bool pagina3_visible,
                        const ganchos_invernadero &g);
// A new implication function: implied sets, outputs, drawing.
void implicacion_click(const ganchos_invernadero &g);
// A new defuzzification method: outputs, drawing.
void opcion_concresion_click(const ganchos_invernadero &g);
// A new output shown on the aggregation page: outputs.
void opcion_salida_click(const ganchos_invernadero &g);

} // namespace talvo::greenhouse
