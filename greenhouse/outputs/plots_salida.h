// The output fuzzy-set plots of the implication page, drawn once at load.
#pragma once

#include "grafica_salida.h"

#include <QString>
#include <vector>

namespace talvo::greenhouse {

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

} // namespace talvo::greenhouse
