// The later steps of the inference (the selected rule's view, the implied-set
// charts and the output stage) live in their own folders. Whoever opens the
// greenhouse window hands it these steps; a step left empty does nothing.
#pragma once

#include <functional>
#include <vector>

namespace talvo::greenhouse {

class Form4;

struct GreenhouseStages {
    std::function<void(Form4 &)> dibuja_consecuentes_regla;
    std::function<void(Form4 &)> dibuja_implicacion_regla;
    std::function<void(Form4 &, int)> Command_regla_Click;
    std::function<void(Form4 &)> actualiza_salidas;
    std::function<void(Form4 &)> dibuja_conjuntos_salida;
    // Run in order while the window loads, after its controls exist: each
    // adds a step's own controls (plot lines, chart lines) to its picture boxes.
    std::vector<std::function<void(Form4 &)>> crea_controles;
};

} // namespace talvo::greenhouse
