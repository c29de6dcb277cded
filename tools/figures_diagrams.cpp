// Block diagrams of chapters 5, 6 and 7.
#include "figure_chapters.h"
#include "figure_kit.h"

namespace talvo::tools::figures {

namespace {

QImage industrialControl(QSize size)
{
    // Coordinates as the calls here use them run from 0 to 10 across and from 0 to 3 down; the
    // forward path sits on the row y = 1.2 and the feedback path on y = 2.45.
    Diagram d(size, 10, 3);
    // The arrows around the summing junction stop 0.25 from its centre, ending at 1.15 and
    // starting at 1.65, so moving the junction means moving those ends as well.
    d.sum(1.4, 1.2);
    d.arrow({{0, 1.2}, {1.4 - 0.25, 1.2}}, QStringLiteral("referencia"));
    // box is placed by centre and width: the controller at 3 with width 1.8 spans 2.1 to 3.9,
    // which is exactly where the arrow into it ends and the arrow out of it starts.
    d.box(3, 1.2, 1.8, QStringLiteral("Controlador"));
    d.arrow({{1.4 + 0.25, 1.2}, {2.1, 1.2}});
    d.box(5.2, 1.2, 1.6, QStringLiteral("Actuador"));
    d.arrow({{3.9, 1.2}, {4.4, 1.2}});
    d.box(7.4, 1.2, 1.6, QStringLiteral("Proceso"));
    d.arrow({{6.0, 1.2}, {6.6, 1.2}});
    d.arrow({{8.2, 1.2}, {10, 1.2}}, QStringLiteral("salida"));
    d.box(5.2, 2.45, 1.6, QStringLiteral("Sensor"), QColor(0xF3, 0xEC, 0xDC));
    // The output is tapped at x = 9.1 on its way to the right edge and led back to the sensor's
    // right side at 6.0, which is 5.2 + 1.6 / 2.
    d.arrow({{9.1, 1.2}, {9.1, 2.45}, {6.0, 2.45}});
    d.arrow({{4.4, 2.45}, {1.4, 2.45}, {1.4, 1.2 + 0.25}}, QStringLiteral("medida"), false);
    return d.done();
}

QImage fuzzyControllerStructure(QSize size)
{
    Diagram d(size, 10, 3);
    const QColor kb(0xF3, 0xEC, 0xDC);
    d.box(5, 0.55, 5.6, QStringLiteral("Base de conocimiento (base de datos y base de reglas)"), kb);
    d.box(2.1, 1.9, 2.0, QStringLiteral("Difuminador"));
    d.box(5, 1.9, 2.2, QStringLiteral("Motor de inferencia"));
    d.box(7.9, 1.9, 2.0, QStringLiteral("Concresor"));
    // The inputs come in on y = 2.6 and step up to the row of boxes at 1.9, leaving room below the
    // row for the labels.
    d.arrow({{0, 2.6}, {0.6, 2.6}, {0.6, 1.9}, {1.1, 1.9}}, QStringLiteral("entradas"), false);
    d.arrow({{3.1, 1.9}, {3.9, 1.9}});
    d.arrow({{6.1, 1.9}, {6.9, 1.9}});
    d.arrow({{8.9, 1.9}, {9.4, 1.9}, {9.4, 2.6}, {10, 2.6}}, QStringLiteral("salidas"), false, 2);
    // The three vertical arrows run from 0.91 to 1.54, which is 0.36 from the centres 0.55 and
    // 1.9, and they share their x with the three boxes below them.
    d.arrow({{2.1, 0.91}, {2.1, 1.54}});
    d.arrow({{5, 0.91}, {5, 1.54}});
    d.arrow({{7.9, 0.91}, {7.9, 1.54}});
    return d.done();
}

QImage directControl(QSize size)
{
    Diagram d(size, 10, 3);
    d.sum(1.5, 1.2);
    d.arrow({{0, 1.2}, {1.5 - 0.25, 1.2}}, QStringLiteral("referencia"));
    d.box(3.8, 1.2, 2.4, QStringLiteral("Controlador difuso"));
    d.arrow({{1.5 + 0.25, 1.2}, {2.6, 1.2}}, QStringLiteral("error"));
    d.box(7.0, 1.2, 1.8, QStringLiteral("Proceso"));
    d.arrow({{5.0, 1.2}, {6.1, 1.2}}, QStringLiteral("acción"));
    d.arrow({{7.9, 1.2}, {10, 1.2}}, QStringLiteral("salida"));
    // The feedback path runs from the output tap under the loop and enters the bottom of the
    // junction at 1.5 + 0.25.
    d.arrow({{9.1, 1.2}, {9.1, 2.4}, {1.5, 2.4}, {1.5, 1.2 + 0.25}}, QStringLiteral("realimentación"), false, 1);
    return d.done();
}

void drawPlane(QPainter &p, QPointF c, qreal s)
{
    // save and restore keep the translation, scale, pen and brush from leaking into the rest of
    // the diagram, which is drawn with the same painter.
    p.save();
    p.translate(c);
    p.scale(s, s);
    // The pen width is divided by the scale so that, once scaled, the outline stays one unit wide.
    p.setPen(QPen(kInk, 1.0 / s));
    p.setBrush(QColor(0xC8, 0xD4, 0xE8));
    QPainterPath body;
    body.moveTo(-20, 0);
    body.cubicTo(-18, -4, 14, -4, 20, -1);
    body.cubicTo(22, 0, 22, 1, 20, 2);
    body.cubicTo(14, 4, -18, 4, -20, 0);
    p.drawPath(body);
    // The wing is a slanted quadrilateral hanging below the fuselage, from y = 0 to 11.
    p.drawPolygon(QPolygonF({QPointF(-2, 0), QPointF(6, 0), QPointF(-6, 11), QPointF(-10, 11)}));
    // The tail fin rises above the rear of the fuselage to y = -10.
    p.drawPolygon(QPolygonF({QPointF(-16, -1), QPointF(-12, -1), QPointF(-18, -10), QPointF(-21, -10)}));
    p.restore();
}

QImage aircraft(QSize size)
{
    Diagram d(size, 10, 3.4);
    d.sum(1.7, 1.1);
    d.arrow({{0, 1.1}, {1.7 - 0.2, 1.1}}, QStringLiteral("altitud deseada"));
    d.box(3.3, 1.1, 2.2, QStringLiteral("Piloto automático"));
    d.arrow({{1.7 + 0.2, 1.1}, {2.2, 1.1}});
    d.box(6.1, 1.1, 1.9, QStringLiteral("Timón de profundidad"));
    d.arrow({{4.4, 1.1}, {5.15, 1.1}});
    // The box with an empty label is only a frame, and the rectangle it returns is what places and
    // sizes the plane.
    const QRectF plane = d.box(8.55, 1.1, 1.5, QString());
    // The plane's outline spans y from -10 to 11, which is 21 of the 32 units that the box height
    // is divided into, so it fills about two thirds of the box.
    drawPlane(d.p, plane.center(), plane.height() / 32);
    d.arrow({{7.05, 1.1}, {7.8, 1.1}});
    d.box(6.1, 2.7, 1.9, QStringLiteral("Altímetro"), QColor(0xF3, 0xEC, 0xDC));
    d.arrow({{9.3, 1.1}, {9.7, 1.1}, {9.7, 2.7}, {7.05, 2.7}}, QStringLiteral("altitud"), true, 2);
    d.arrow({{5.15, 2.7}, {1.7, 2.7}, {1.7, 1.1 + 0.2}}, QStringLiteral("altitud medida"), false);
    return d.done();
}

} // namespace

void addDiagramFigures(QHash<QString, Drawer> &d)
{
    // Block diagrams of chapters 5, 6 and 7.
    d.insert(QStringLiteral("imagenes/diagrama de bloques.bmp"), industrialControl);
    // Each entry maps an image path to the function that draws that figure at a requested size.
    d.insert(QStringLiteral("imagenes/avion.bmp"), aircraft);
    d.insert(QStringLiteral("imagenes/controlador difuso.bmp"), fuzzyControllerStructure);
    d.insert(QStringLiteral("imagenes/sistema control generico.bmp"), directControl);
}

} // namespace talvo::tools::figures
