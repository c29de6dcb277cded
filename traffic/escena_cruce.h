// The scene of the traffic window around its tab area: the four roads with
// their stop lines, the cars, the two corner blocks the cars enter from under
// and the twelve light pictures, painted by one widget from the simulation's
// state. A tick repaints only the rectangles it changed: a car's old and new
// place, a light that turned.
//
// The widget covers the window but leaves the tab area's inside to the pages
// (its mask), so the pages neither repaint it nor lose a click to it. It
// paints every pixel it covers, the window's color included.
#pragma once

#include "simulacion_cruce.h"

#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <array>

namespace talvo::traffic {

class EscenaCruce : public QWidget {
public:
    // `hueco` is the tab area, in the parent's pixels: its border stays
    // under the roads, its inside is left to the widgets below.
    EscenaCruce(const SimulacionCruce &modelo, QRect hueco, QWidget *parent);

    // Brings the picture up to the model, scheduling a repaint of what differs.
    void sigue_al_modelo();
    // An opaque widget lies over the scene at `r` (parent's pixels): changes
    // under it are not repainted.
    void tapada_por(const QRect &r);

    // What the scene shows, in the window's pixels, for tests and tools:
    // where the car of a slot (1..15) is drawn, a null rectangle while it is
    // hidden; whether light picture i (0..11, as Picture3) is shown, and where.
    QRect coche(int calle, int slot) const { return coches_[size_t(calle)][size_t(slot)]; }
    bool luz(int i) const { return luces_[size_t(i)]; }
    QRect rect_luz(int i) const { return rect_luz_[size_t(i)]; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QRect rect_coche(int calle, const Coche &c) const;

    const SimulacionCruce &m_;
    std::array<QRect, 4> carreteras_{};
    std::array<QRect, 4> lineas_{};
    std::array<QRect, 2> esquinas_{};
    std::array<std::array<QPixmap, kSlots + 1>, kCalles + 1> dibujo_coche_{};
    std::array<QPixmap, 3> dibujo_luz_{}; // green, amber, red lit
    std::array<QRect, 12> rect_luz_{};
    std::array<int, 12> orden_luces_{}; // bottom to top, as the pictures lie
    std::array<std::array<QRect, kSlots + 1>, kCalles + 1> coches_{};
    std::array<bool, 12> luces_{};
    QRegion tapado_; // corner blocks and the widgets over the scene
};

} // namespace talvo::traffic
