/*
 * Sets the order in which the greenhouse window's events recompute the state. Input values are
 * stored first, the touched input is fuzzified next, and then the window is asked, through the
 * hooks of ganchos_invernadero, to redraw, switch tabs or update later stages. All state lives in
 * estado_invernadero. Its flag recalcular_regla decides whether tab 3 redraws the selected rule's
 * view; the all-inputs random button lowers it so that view is drawn once.
 */
#include "controlador_invernadero.h"

#include "entradas_invernadero.h"
#include "fuzzificacion.h"

#include "app/basics/numeric.h"

namespace talvo::greenhouse {

namespace {

// An empty std::function is skipped, because calling it would throw std::bad_function_call.
template <typename F, typename... Args> void llama(const F &gancho, Args... args)
{
    if (gancho)
        gancho(args...);
}

// Fuzzification always ends with the degree display of the same input.
void fuzzifica(estado_invernadero &e, int p, const ganchos_invernadero &g)
{
    calcula_grados_antecedentes(e, p);
    llama(g.muestra_grados_antecedentes, p);
}

void calcula_y_muestra_activacion(estado_invernadero &e, std::optional<operador_and> op, const ganchos_invernadero &g)
{
    calcula_grados_activacion(e, op);
    llama(g.muestra_grados_activacion);
}

} // namespace

void carga_limites(estado_invernadero &e)
{
    inicia_limites(e);
}

void carga_entradas(estado_invernadero &e, const std::array<int, kNumEntradas> &valores_barra,
                    const ganchos_invernadero &g)
{
    for (int i = 0; i < kNumEntradas; ++i) {
        // All five values are stored and shown first; fuzzification then runs in input order.
        e.valor_entrada[i] = valor_desde_barra(e, i, valores_barra[i]);
        llama(g.muestra_valor, i);
        llama(g.muestra_precision, i);
    }
    for (int p = 0; p < kNumEntradas; ++p)
        fuzzifica(e, p, g);
}

void command1_click(estado_invernadero &e, int indice, const ganchos_invernadero &g)
{
    // Index 1 is handled as index 2, so input 0 becomes the shown input.
    if (indice == 1) {
        command1_click(e, 2, g);
        return;
    }
    // Any other index is ignored; indices 2 to 6 map to inputs 0 to 4.
    if (indice < 2 || indice > 6)
        return;
    e.entrada_mostrada = static_cast<std::int16_t>(indice - 2);
    fuzzifica(e, e.entrada_mostrada, g);
}

void fin_carga(estado_invernadero &e)
{
    e.recalcular_regla = true;
}

void scrol_entrada_change(estado_invernadero &e, int i, int valor_barra, const ganchos_invernadero &g)
{
    if (i < 0 || i >= kNumEntradas)
        return;
    e.valor_entrada[i] = valor_desde_barra(e, i, valor_barra);
    llama(g.muestra_valor, i);
    fuzzifica(e, i, g);
    // The consequent view draws with the rule degrees as they stand; the tab
    // switch recomputes them afterwards for the tabs that show them.
    llama(g.dibuja_consecuentes_regla);
    llama(g.tabstrip1_click);
}

namespace {

void asigna_aleatorio(estado_invernadero &e, int j, talvo::RandomSource &fuente, const ganchos_invernadero &g,
                      bool en_carga)
{
    const int valor = valor_aleatorio_barra(e, j, fuente);
    llama(g.asigna_barra, j, valor);
    // A draw equal to the bar's value runs no change; at start-up the input
    // may then still hold a value from an earlier opening of the window.
    if (en_carga && e.valor_entrada[j] != valor_desde_barra(e, j, valor))
        scrol_entrada_change(e, j, valor, g);
}

} // namespace

void boton_aleatorio_click(estado_invernadero &e, int i, talvo::RandomSource &fuente, const ganchos_invernadero &g,
                           bool en_carga)
{
    // The source is seeded from the clock once, when the program starts.
    llama(g.oculta_graficos_implicacion);
    // A single input raises the flag, so the tab switch that its change triggers redraws the rule
    // view.
    if (i >= 0 && i < kNumEntradas) {
        e.recalcular_regla = true;
        asigna_aleatorio(e, i, fuente, g, en_carga);
    } else if (i == kNumEntradas) {
        // The rule view is drawn once after the five changes, not once per input.
        for (int j = 0; j < kNumEntradas; ++j) {
            // Lowered on every pass, so the tab switch that asigna_barra triggers through
            // scrol_entrada_change skips the rule view on tab 3.
            e.recalcular_regla = false;
            asigna_aleatorio(e, j, fuente, g, en_carga);
        }
        // The rule view and the tab switch run here once, after all five draws, and the flag is
        // then raised for later single changes.
        llama(g.command_regla_click, static_cast<int>(e.regla_seleccionada));
        llama(g.tabstrip1_click);
        e.recalcular_regla = true;
    }
    // Runs for every i, also one outside 0 to 5, after the implication plots have been hidden.
    llama(g.dibuja_consecuentes_regla);
}

namespace {

void tras_cambio_precision(estado_invernadero &e, int i, const ganchos_invernadero &g)
{
    llama(g.muestra_precision, i);
    fuzzifica(e, i, g);
    llama(g.tabstrip1_click);
    llama(g.dibuja_consecuentes_regla);
}

} // namespace

void boton_mas_click(estado_invernadero &e, int i, const ganchos_invernadero &g)
{
    if (i < 0 || i >= kNumEntradas)
        return;
    baja_precision(e, i);
    tras_cambio_precision(e, i, g);
}

void boton_menos_click(estado_invernadero &e, int i, const ganchos_invernadero &g)
{
    if (i < 0 || i >= kNumEntradas)
        return;
    sube_precision(e, i);
    tras_cambio_precision(e, i, g);
}

void picture2_mousedown(estado_invernadero &e, float x, float X1, float X2, const ganchos_invernadero &g)
{
    // Acts on the input that command1_click last selected. Giving the bar its new value leaves the
    // rest to the bar's change handler.
    const int m = e.entrada_mostrada;
    if (m < 0 || m >= kNumEntradas)
        return;
    llama(g.asigna_barra, m, valor_barra_clic(e, m, x, X1, X2));
}

void recalcula_pestana(estado_invernadero &e, int pestana, std::optional<operador_and> op, const ganchos_invernadero &g)
{
    // Tab 1 and any other number fall to default and recompute nothing.
    switch (pestana) {
    case 2: calcula_y_muestra_activacion(e, op, g); break;
    case 3:
        calcula_y_muestra_activacion(e, op, g);
        if (e.recalcular_regla)
            llama(g.command_regla_click, static_cast<int>(e.regla_seleccionada));
        break;
    case 4:
    case 5:
        calcula_y_muestra_activacion(e, op, g);
        llama(g.actualiza_salidas);
        llama(g.dibuja_invernadero);
        break;
    default: break;
    }
}

void operador_and_click(estado_invernadero &e, std::optional<operador_and> op, bool pagina3_visible,
                        const ganchos_invernadero &g)
{
    calcula_y_muestra_activacion(e, op, g);
    llama(g.dibuja_implicacion_regla);
    llama(g.actualiza_salidas);
    llama(g.dibuja_invernadero);
    // The tab switch runs only when that page is shown, so its rule view follows the new degrees.
    if (pagina3_visible)
        llama(g.tabstrip1_click);
}

void implicacion_click(const ganchos_invernadero &g)
{
    llama(g.dibuja_implicacion_regla);
    llama(g.actualiza_salidas);
    llama(g.dibuja_invernadero);
}

void opcion_concresion_click(const ganchos_invernadero &g)
{
    llama(g.actualiza_salidas);
    llama(g.dibuja_invernadero);
}

void opcion_salida_click(const ganchos_invernadero &g)
{
    llama(g.actualiza_salidas);
}

} // namespace talvo::greenhouse
