// The pictures of the traffic window, drawn by the program: the cars with
// their slot numbers, the three-lamp lights, and the explanation pages' block
// diagram, fuzzy-set charts and rule tables.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

namespace talvo::traffic::dibujos {

// A small blue car seen from above, drawn along its street, with `numero`
// printed beside it in red. Sizes in pixels: 38 x 47 for the horizontal
// streets (calle 1 and 3), 48 x 39 for the vertical ones (2 and 4).
QSize tamano_coche(int calle);
QImage coche(int calle, int numero);

// A three-lamp traffic light, 33 x 33 pixels, with lamp `luz` lit
// (0 green, 1 amber, 2 red).
QImage semaforo(int luz);

// Page 2: the block diagram of the adaptive controller.
QImage diagrama_bloques(QSize tamano);
// Page 3: the chart of an input variable, 0 rate horizontal, 1 rate
// vertical, 2 queue horizontal, 3 queue vertical.
QImage grafica_entrada(int variable, QSize tamano);
// Page 3: the two rule tables (0 rates, 1 queues).
QImage tabla_reglas(int tabla, QSize tamano);
// Page 3: the output sets for a queue priority 0..3 (half-width 0, 3, 6, 9 s).
QImage grafica_salida(int pcs, QSize tamano);

// Where a fuzzy-set chart puts its parts, in pixels of the picture: the plot
// (from the degree axis to the end of the value axis, from degree 1 down to
// the value axis), the legend of set names along the top, and the name of the
// value axis, which lies below the axis and its ticks so no set line crosses it.
// The feet of the output charts' triangles are printed under the axis, each
// in its set's color, spread apart where neighbours would run together.
struct PieGrafica {
    QString texto;
    QColor color;
    QRectF caja;
};
struct DisposicionGrafica {
    QRectF grafica;
    QRectF leyenda;
    QRectF rotulo_eje;
    std::vector<PieGrafica> pies;
};
DisposicionGrafica disposicion_grafica_entrada(int variable, QSize tamano);
DisposicionGrafica disposicion_grafica_salida(int pcs, QSize tamano);

// Where the block diagram puts its parts, in pixels of the picture: each
// block's box with its label and the rectangle the label is written in
// (word-wrapped, centred, in `fuente_diagrama`), and the top-left corners of
// the two traffic-light pictures. Each box is as wide as its longest word
// needs, so no label reaches the sides of its box.
struct BloqueDiagrama {
    QString texto;
    QRectF caja;
    QRectF area_texto;
};
struct DisposicionDiagrama {
    // sensor, estimator, adaptive module, state machine, FLC, light interface
    std::vector<BloqueDiagrama> bloques;
    QRectF marco;
    std::vector<QPointF> luces;
};
QFont fuente_diagrama();
DisposicionDiagrama disposicion_diagrama(QSize tamano);

} // namespace talvo::traffic::dibujos
