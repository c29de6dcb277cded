// The per-output routine of the greenhouse controller as plain computation:
// what one run reads, the crisp result it publishes, and the routine itself,
// which draws the output's aggregation chart (grafica_salida.h) from the
// output's sets (terminos_salida.h) under the chosen options
// (opciones_salida.h). The greenhouse window draws from these.
#pragma once

#include "grafica_salida.h"
#include "lista_fija.h"
#include "opciones_salida.h"
#include "plots_salida.h"
#include "terminos_salida.h"

#include "greenhouse/controller/estado_invernadero.h"

#include <QString>
#include <array>

namespace talvo::greenhouse {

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

} // namespace talvo::greenhouse
