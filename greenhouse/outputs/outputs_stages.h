// Plugs this folder's steps of the greenhouse inference into the window: the
// output fuzzy-set plots drawn at load, the output-stage driver and the
// per-output aggregation chart and crisp result.
#pragma once

#include <array>
#include <vector>

#include "greenhouse/controller/greenhouse_stages.h"

namespace talvo::greenhouse {

class Form4;
class LabelItem;
class LineItem;

// Hands the greenhouse window this folder's steps, its controls among them.
void addOutputStages(GreenhouseStages &stages);

// The controls this stage adds to the greenhouse window.
struct ControlesSalidas {
    // Output plots of the IMPLICACIÓN DIFUSA page, in indice_salida order:
    // Linea_vcp, Linea_vcl, Linea_vlp, Linea_vll (0..20), Linea_NEB, Linea_PAN (0..3).
    std::array<std::vector<LineItem *>, 6> Linea_plot{};
    // Label_vcp1, Label_vcl1, Label_vlp1, Label_vll1 (0..10); Label_neb1 (0..11,
    // only 0, 2, 3 and 11 exist); Label_pan1 (0..3). Missing members are null.
    std::array<std::vector<LabelItem *>, 6> Label_plot{};

    // The chart of the AGREGACIÓN/CONCRESIÓN page, in Picture9(0).
    std::array<LineItem *, 21> Linea_agreg_ref{};
    std::array<LineItem *, 26> Linea_agreg_vcp{};
    std::array<LabelItem *, 15> Label5VCP{};
    std::array<LabelItem *, 11> Label6VCP{};
    LineItem *Linea_concre_vcp = nullptr;
    LabelItem *Label9 = nullptr;
};

// The controls of a greenhouse window (null when it was opened without this stage).
ControlesSalidas *controlesSalidas(Form4 &w);

// The output-stage driver and its per-output routine, as the window runs them.
void actualiza_salidas(Form4 &w);
void calcula_salida(Form4 &w, int salida);
void dibuja_conjuntos_salida(Form4 &w);

} // namespace talvo::greenhouse
