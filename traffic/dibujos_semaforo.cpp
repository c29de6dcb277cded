/*
 * Draws traffic-light pictures: cars seen from above, a traffic light, a block diagram, fuzzy-set
 * charts and rule tables. A chart is made in three steps. grafica_de_entrada or grafica_de_salida
 * describes the sets as polylines in value/degree units. disposicion turns that into pixel
 * rectangles for the plot, legend, axis name and foot labels, and dibuja_grafica paints from that
 * layout. The block diagram works the same way: disposicion_diagrama sizes and places the six
 * blocks and two lights, and diagrama_bloques paints them. The public layout functions return the
 * same rectangles without drawing anything.
 */
#include "dibujos_semaforo.h"

#include "simulacion_cruce.h"

#include "app/windows/widgets.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace talvo::traffic::dibujos {

namespace {

QImage lienzo(QSize s, const QColor &fondo)
{
    // A premultiplied ARGB canvas. With Qt::transparent, the car and light pictures start fully
    // clear.
    QImage img(s, QImage::Format_ARGB32_Premultiplied);
    img.fill(fondo);
    return img;
}

// A car body seen from above in `r`, nose towards `direccion` (0 right, 1 up,
// 2 left, 3 down).
void dibuja_carroceria(QPainter &p, QRectF r, int direccion)
{
    // The painter moves to the rectangle's centre and turns so the car is always drawn nose
    // towards +x. Because y grows downward, each direction step turns 90 degrees counter-clockwise
    // on screen.
    p.save();
    p.translate(r.center());
    p.rotate(-90.0 * direccion);
    const bool girado = direccion % 2 == 1;
    // For up and down, the rectangle's height is the car's length: a 20x37 box gives a body 37
    // long and 20 wide.
    const double largo = girado ? r.height() : r.width();
    const double ancho = girado ? r.width() : r.height();
    const QRectF cuerpo(-largo / 2, -ancho / 2, largo, ancho);
    // Wheels.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    // Four wheels, their left edges at 32% of the length behind the centre and 22% ahead, each 18%
    // long and 3 pixels thick, centred on the body's sides.
    for (double x : {-largo * 0.32, largo * 0.22})
        for (double y : {-ancho / 2 - 1.5, ancho / 2 - 1.5})
            p.drawRect(QRectF(x, y, largo * 0.18, 3));
    p.setPen(QPen(QColor(0, 0, 90), 1));
    p.setBrush(QColor(20, 60, 200));
    p.drawRoundedRect(cuerpo, 4, 4);
    // Windscreen (front, towards +x) and rear window.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 210, 250));
    p.drawRect(QRectF(largo * 0.12, -ancho / 2 + 2.5, largo * 0.14, ancho - 5));
    p.drawRect(QRectF(-largo * 0.36, -ancho / 2 + 3, largo * 0.10, ancho - 6));
    // Roof.
    p.setBrush(QColor(40, 90, 230));
    p.drawRect(QRectF(-largo * 0.24, -ancho / 2 + 3, largo * 0.34, ancho - 6));
    // Headlights.
    p.setBrush(QColor(255, 250, 170));
    p.drawRect(QRectF(largo / 2 - 2.5, -ancho / 2 + 1.5, 2, 3));
    p.drawRect(QRectF(largo / 2 - 2.5, ancho / 2 - 4.5, 2, 3));
    p.restore();
}

struct Conjunto {
    QString nombre;
    QColor color;
    // Polyline corners in chart units: x on the value axis, y the membership degree from 0 to 1.
    std::vector<QPointF> puntos; // (x, grado)
};

// The sets of an input chart (variable 0..3) and of an output chart (queue
// priority 0..3), with the chart's value range and ticks.
struct Grafica {
    std::vector<Conjunto> conjuntos;
    std::vector<double> marcas;
    double xmax = 10;
    QString eje, unidad;
    bool pies = false; // the triangles' feet printed under the ticks
    // The distance from each output triangle's peak to its feet.
    double ancho_pies = 0;
};

Grafica grafica_de_entrada(int variable)
{
    Grafica g;
    const bool cola_v = variable == 3;
    // Variable 3 uses a tighter scale: Muchos peaks at 6.5 instead of 7, and Muchisimos reaches 1
    // at 8.5 instead of 10. Muy pocos is the same for every variable.
    const double pico_pocos = 4, pico_muchos = cola_v ? 6.5 : 7, lleno = cola_v ? 8.5 : 10;
    g.conjuntos = {
        {QStringLiteral("Muy pocos"), Qt::blue, {{0, 1}, {1, 1}, {4, 0}}},
        {QStringLiteral("Pocos"), Qt::red, {{1, 0}, {pico_pocos, 1}, {pico_muchos, 0}}},
        {QStringLiteral("Muchos"), Qt::yellow, {{pico_pocos, 0}, {pico_muchos, 1}, {lleno, 0}}},
        {QStringLiteral("Muchisimos"), QColor(0, 160, 0), {{pico_muchos, 0}, {lleno, 1}, {10, 1}}},
    };
    static const std::array<const char *, 4> ejes{"Ah", "Av", "Qh", "Qv"};
    // An out-of-range variable is clamped for the name only, so 7 is named "Qv". The unit is
    // "coches" from 2 up and "coches/min" below.
    g.eje = QString::fromLatin1(ejes[size_t(std::clamp(variable, 0, 3))]);
    g.unidad = variable < 2 ? QStringLiteral("coches/min") : QStringLiteral("coches");
    g.marcas = {0, 2, 4, 6, 8, 10};
    g.xmax = 10;
    return g;
}

Grafica grafica_de_salida(int pcs)
{
    Grafica g;
    static const std::array<const char *, 7> nombres{"Escaso", "Muy Bajo", "Bajo",    "Normal",
                                                     "Alto",   "Muy Alto", "Altisimo"};
    const std::array<QColor, 7> colores{QColor(0, 0, 200),   QColor(200, 0, 0),   QColor(0, 150, 0),
                                        QColor(200, 0, 200), QColor(0, 160, 160), QColor(220, 120, 0),
                                        QColor(90, 60, 20)};
    // The seven triangles are centred at 12, 17, ..., 42 seconds and reach 3·pcs to each side: pcs
    // 2 puts Bajo's feet at 16 and 28.
    const double ancho = 3.0 * pcs;
    for (int i = 0; i < 7; ++i) {
        const double centro = 12 + 5 * i;
        g.marcas.push_back(centro);
        g.conjuntos.push_back({QString::fromLatin1(nombres[size_t(i)]),
                               colores[size_t(i)],
                               {{centro - ancho, 0}, {centro, 1}, {centro + ancho, 0}}});
    }
    g.xmax = 54;
    g.eje = QStringLiteral("TV");
    g.unidad = QStringLiteral("Segs");
    // Foot labels are printed only for a positive pcs.
    g.pies = pcs > 0;
    g.ancho_pies = ancho;
    return g;
}

const double kSeparacionLeyenda = 8;

QString rotulo_de(const Grafica &g)
{
    // "TV (Segs)" for the output chart.
    return g.eje + QStringLiteral(" (") + g.unidad + QLatin1Char(')');
}

DisposicionGrafica disposicion(const Grafica &g, QSize s)
{
    // All geometry comes from the picture size and this font's metrics, so dibuja_grafica and
    // callers of the public layout functions get the same rectangles.
    const QFontMetricsF fm(talvo::msSansSerif(6.5, true));
    DisposicionGrafica d;
    // Under the value axis come the row of ticks, the row of feet when there
    // are feet, then the axis name, clear of every set line.
    const double alto_rotulo = 12;
    const double izq = 26, der = s.width() - 8, arriba = 22;
    // Below the plot's bottom edge come a 2-pixel margin, the 12-pixel axis name, and 15 pixels of
    // tick labels, or 27 when there are feet. A 200-high picture without feet puts the bottom at
    // 171.
    const double abajo = s.height() - 2 - alto_rotulo - (g.pies ? 27 : 15);
    d.grafica = QRectF(QPointF(izq, arriba), QPointF(der, abajo));
    const double ancho_rotulo = fm.horizontalAdvance(rotulo_de(g)) + 4;
    // The axis-name box ends at the plot's right edge, on the picture's bottom row.
    d.rotulo_eje = QRectF(der - ancho_rotulo, s.height() - 2 - alto_rotulo, ancho_rotulo, alto_rotulo);
    // The legend starts over the degree axis and moves left as far as it must
    // to end inside the picture.
    double ancho_leyenda = 0;
    for (const Conjunto &c : g.conjuntos)
        ancho_leyenda += fm.horizontalAdvance(c.nombre) + kSeparacionLeyenda;
    ancho_leyenda -= kSeparacionLeyenda;
    // The legend starts at 26, the plot's left edge, unless that would run past 3 pixels from the
    // right edge. It then moves left, but never closer than 3 to the left edge: a 150-wide legend
    // in a 160-wide picture starts at 7.
    const double x0 = std::max(3.0, std::min(izq, s.width() - 3.0 - ancho_leyenda));
    // The top is placed so the baseline falls at y 12, where dibuja_grafica draws the names.
    d.leyenda = QRectF(x0, 12 - fm.ascent(), ancho_leyenda, fm.height());
    if (g.pies && g.ancho_pies > 0) {
        const QFontMetricsF fp(talvo::msSansSerif(5.5));
        for (const Conjunto &c : g.conjuntos) {
            // puntos[1] is each triangle's peak, as grafica_de_salida builds it.
            const double centro = c.puntos[1].x();
            for (double x : {centro - g.ancho_pies, centro + g.ancho_pies}) {
                const QString t = QString::number(x);
                const double ancho = fp.horizontalAdvance(t) + 2;
                // The same value-to-pixel mapping dibuja_grafica uses: 0 at the plot's left edge,
                // xmax at its right.
                const double px = izq + (der - izq) * x / g.xmax;
                d.pies.push_back({t, c.color, QRectF(px - ancho / 2, abajo + 15, ancho, 10)});
            }
        }
        // Feet of neighbouring sets can lie a single second apart: spread each
        // touching pair evenly around their middle.
        std::sort(d.pies.begin(), d.pies.end(),
                  [](const PieGrafica &a, const PieGrafica &b) { return a.caja.center().x() < b.caja.center().x(); });
        // Each pass pushes apart every neighbouring pair that is less than a pixel apart, by half
        // the overlap each: a.right 50 and b.left 48 give an overlap of 3, leaving 48.5 and 49.5.
        // A push can create a new overlap with the next label, hence up to four passes.
        for (int vuelta = 0; vuelta < 4; ++vuelta)
            for (size_t i = 1; i < d.pies.size(); ++i) {
                QRectF &a = d.pies[i - 1].caja;
                QRectF &b = d.pies[i].caja;
                const double solape = a.right() + 1 - b.left();
                if (solape > 0) {
                    a.translate(-solape / 2, 0);
                    b.translate(solape / 2, 0);
                }
            }
    }
    return d;
}

void dibuja_grafica(QPainter &p, QSize s, const Grafica &g)
{
    const DisposicionGrafica d = disposicion(g, s);
    p.setRenderHint(QPainter::Antialiasing);
    const double izq = d.grafica.left(), der = d.grafica.right(), arriba = d.grafica.top(), abajo = d.grafica.bottom();
    // X maps chart values across the plot. Y maps degree 0 to the bottom and 1 to the top.
    const auto X = [&](double x) { return izq + (der - izq) * x / g.xmax; };
    const auto Y = [&](double grado) { return abajo - (abajo - arriba) * grado; };

    // Legend along the top.
    p.setFont(talvo::msSansSerif(6.5, true));
    double lx = d.leyenda.left();
    for (const Conjunto &c : g.conjuntos) {
        // Pure yellow is replaced by a darker shade in the legend, the set lines and the feet.
        p.setPen(c.color == Qt::yellow ? QColor(190, 160, 0) : c.color);
        p.drawText(QPointF(lx, 12), c.nombre);
        // The step uses the same font disposicion measured, so the names span the width it
        // reserved.
        lx += p.fontMetrics().horizontalAdvance(c.nombre) + kSeparacionLeyenda;
    }
    // Axes.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(izq, abajo), QPointF(der, abajo));
    // The degree axis rises 4 pixels above degree 1.
    p.drawLine(QPointF(izq, abajo), QPointF(izq, arriba - 4));
    p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    p.drawLine(QPointF(izq, Y(1)), QPointF(der, Y(1)));
    p.setFont(talvo::msSansSerif(6));
    p.setPen(Qt::black);
    p.drawText(QRectF(0, Y(1) - 6, izq - 3, 12), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("1"));
    p.drawText(QRectF(0, abajo - 6, izq - 3, 12), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    for (double m : g.marcas) {
        p.drawLine(QPointF(X(m), abajo), QPointF(X(m), abajo + 3));
        // Each mark's label is centred in a 24-pixel box under it, so 12 prints as "12" and 2.5 as
        // "2.5".
        p.drawText(QRectF(X(m) - 12, abajo + 3, 24, 10), Qt::AlignCenter, QString::number(m));
    }
    // Axis name and unit, under the right end of the axis.
    p.setFont(talvo::msSansSerif(6.5, true));
    p.drawText(d.rotulo_eje, Qt::AlignCenter, rotulo_de(g));
    // The sets.
    for (const Conjunto &c : g.conjuntos) {
        p.setPen(QPen(c.color == Qt::yellow ? QColor(220, 190, 0) : c.color, 2));
        QPolygonF linea;
        for (const QPointF &q : c.puntos)
            linea << QPointF(X(q.x()), Y(q.y()));
        p.drawPolyline(linea);
    }
    // The feet, each under its own place, pushed apart where two would touch.
    p.setFont(talvo::msSansSerif(5.5));
    for (const PieGrafica &pie : d.pies) {
        p.setPen(pie.color == Qt::yellow ? QColor(190, 160, 0) : pie.color);
        p.drawText(pie.caja, Qt::AlignCenter, pie.texto);
    }
}

// A fuzzy-set chart on its own white picture, framed in grey.
QImage grafica_enmarcada(const Grafica &g, QSize s)
{
    QImage img = lienzo(s, Qt::white);
    QPainter p(&img);
    dibuja_grafica(p, s, g);
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::NoBrush);
    // The frame is drawn after the chart so it lies on top. With antialiasing on, the half-pixel
    // offset keeps the 1-pixel line on whole pixels.
    p.drawRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
    return img;
}

// Free room between a block's label and the sides of its box.
constexpr double kMargenTextoX = 5, kMargenTextoY = 3;
// The layout's measuring and caja's drawing both use these flags, so the wrapped label fits the
// box that was measured for it.
constexpr int kFormatoRotuloBloque = Qt::AlignCenter | Qt::TextWordWrap;

void caja(QPainter &p, const BloqueDiagrama &b)
{
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(255, 255, 225));
    p.drawRect(b.caja);
    p.setPen(Qt::black);
    p.drawText(b.area_texto, kFormatoRotuloBloque, b.texto);
}

void flecha(QPainter &p, QPointF a, QPointF b)
{
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(a, b);
    const double ang = std::atan2(b.y() - a.y(), b.x() - a.x());
    // The head is a filled triangle whose sides run 7 pixels back from the tip, 0.4 radians (about
    // 23 degrees) either side of the line's direction.
    const QPointF p1 = b - QPointF(std::cos(ang - 0.4) * 7, std::sin(ang - 0.4) * 7);
    const QPointF p2 = b - QPointF(std::cos(ang + 0.4) * 7, std::sin(ang + 0.4) * 7);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF() << b << p1 << p2);
}

} // namespace

QSize tamano_coche(int calle)
{
    // kArriba and kAbajo get a 38x47 picture: a horizontal car with its number below or above. The
    // other streets get 48x39: an upright car with its number beside it.
    return calle == kArriba || calle == kAbajo ? QSize(38, 47) : QSize(48, 39);
}

QImage coche(int calle, int numero)
{
    const QSize s = tamano_coche(calle);
    QImage img = lienzo(s, Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    const QString n = QString::number(numero);
    // Each body rectangle fits inside the size tamano_coche gives. Any calle other than the three
    // named ones draws the downward car.
    switch (calle) {
    case kArriba: // moving right, number under the car
        dibuja_carroceria(p, QRectF(1, 2, 36, 20), 0);
        p.setPen(Qt::red);
        p.drawText(QRectF(0, 24, s.width(), 22), Qt::AlignCenter, n);
        break;
    case kAbajo: // moving left, number above the car
        dibuja_carroceria(p, QRectF(1, 25, 36, 20), 2);
        p.setPen(Qt::red);
        p.drawText(QRectF(0, 1, s.width(), 22), Qt::AlignCenter, n);
        break;
    case kDerecha: // moving up, number on the left
        dibuja_carroceria(p, QRectF(26, 1, 20, 37), 1);
        p.setPen(Qt::red);
        p.drawText(QRectF(0, 0, 25, s.height()), Qt::AlignCenter, n);
        break;
    default: // moving down, number on the right
        dibuja_carroceria(p, QRectF(2, 1, 20, 37), 3);
        p.setPen(Qt::red);
        p.drawText(QRectF(23, 0, 25, s.height()), Qt::AlignCenter, n);
        break;
    }
    return img;
}

QImage semaforo(int luz)
{
    QImage img = lienzo(QSize(33, 33), Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(QRectF(10.5, 0.5, 12, 32), 3, 3);
    const std::array<QColor, 3> encendida{QColor(0, 230, 0), QColor(255, 170, 0), QColor(255, 0, 0)};
    const std::array<QColor, 3> apagada{QColor(0, 70, 0), QColor(90, 60, 0), QColor(80, 0, 0)};
    // Red on top, amber in the middle, green below.
    for (int i = 0; i < 3; ++i) {
        // i counts lamps from the top, and lampara numbers them from green: lamp 2 at the top
        // lights when luz is 2, and lamp 0 at the bottom when luz is 0. Any other luz leaves all
        // three dark.
        const int lampara = 2 - i;
        p.setPen(Qt::NoPen);
        p.setBrush(lampara == luz ? encendida[lampara] : apagada[lampara]);
        p.drawEllipse(QRectF(12.5, 2 + i * 10, 8, 8));
    }
    return img;
}

QFont fuente_diagrama()
{
    return talvo::msSansSerif(6.5, true);
}

DisposicionDiagrama disposicion_diagrama(QSize s)
{
    const QFontMetricsF fm(fuente_diagrama());
    const double w = s.width(), h = s.height(), medio = h / 2;
    DisposicionDiagrama d;
    d.marco = QRectF(1.5, 1.5, w - 3, h - 3);

    struct Pieza {
        const char *texto;
        double ancho, alto; // the least the drawing wants
    };
    const std::array<Pieza, 6> piezas{{{"SENSOR", 58, 32},
                                       {"ESTIMADOR (llegadas y cola)", 82, 40},
                                       {"MÓDULO ADAPTATIVO", 96, 32},
                                       {"MÁQUINA DE ESTADOS", 96, 32},
                                       {"FLC", 40, 32},
                                       {"INTERFAZ SEMÁFOROS", 64, 44}}};
    std::array<QSizeF, 6> tam;
    // Each block is the larger of its minimum size and what its label needs: wide enough for the
    // longest word plus margins, and tall enough for the label wrapped at that width.
    for (size_t i = 0; i < piezas.size(); ++i) {
        const QString t = QString::fromUtf8(piezas[i].texto);
        double palabra = 0;
        for (const QString &p : t.split(QLatin1Char(' ')))
            palabra = std::max(palabra, fm.horizontalAdvance(p));
        // A longest word of 60.3 pixels needs ceil(60.3) + 10 + 2 = 73, unless the minimum width
        // is larger.
        const double ancho = std::max(piezas[i].ancho, std::ceil(palabra) + 2 * kMargenTextoX + 2);
        // The 1000-pixel-tall box leaves the height free, so boundingRect reports the whole
        // wrapped height.
        const QRectF texto = fm.boundingRect(QRectF(0, 0, ancho - 2 * kMargenTextoX, 1000), kFormatoRotuloBloque, t);
        tam[i] = QSizeF(ancho, std::max(piezas[i].alto, std::ceil(texto.height()) + 2 * kMargenTextoY));
    }
    // The two middle blocks share a column.
    const double columna = std::max(tam[2].width(), tam[3].width());
    tam[2].setWidth(columna);
    tam[3].setWidth(columna);

    // A traffic light picture is 33 pixels wide with its body in columns 10
    // to 23; the two lights stand at the right, clear of the frame, and the
    // five columns of blocks share the room to their left evenly.
    const double x_luz = w - 6 - 23;
    // der, the blocks' right limit, is 6 pixels left of x_luz and 16 left of the light's body.
    const double izq = 10, der = x_luz + 8 - 14;
    const double ocupado = tam[0].width() + tam[1].width() + columna + tam[4].width() + tam[5].width();
    // The room left over is split over the four gaps, at least 8 each: with 600 pixels from izq to
    // der and 400 occupied, each gap is 50.
    const double hueco = std::max(8.0, (der - izq - ocupado) / 4);
    double x = izq;
    std::array<QRectF, 6> r;
    const auto centrada = [&](size_t i) {
        return QRectF(x, medio - tam[i].height() / 2, tam[i].width(), tam[i].height());
    };
    r[0] = centrada(0);
    x += tam[0].width() + hueco;
    r[1] = centrada(1);
    x += tam[1].width() + hueco;
    // In the shared column, the adaptive module sits 8 pixels below the top and the state machine
    // 8 pixels above the bottom. The other blocks are centred vertically.
    r[2] = QRectF(x, 8, columna, tam[2].height());
    r[3] = QRectF(x, h - 8 - tam[3].height(), columna, tam[3].height());
    x += columna + hueco;
    r[4] = centrada(4);
    x += tam[4].width() + hueco;
    r[5] = centrada(5);
    for (size_t i = 0; i < piezas.size(); ++i)
        d.bloques.push_back({QString::fromUtf8(piezas[i].texto), r[i],
                             r[i].adjusted(kMargenTextoX, kMargenTextoY, -kMargenTextoX, -kMargenTextoY)});
    // The upper light's top is at medio - 56 and the lower one's at medio + 22, so the two
    // 33-pixel pictures are 45 pixels apart.
    d.luces = {QPointF(x_luz, medio - 56), QPointF(x_luz, medio + 22)};
    return d;
}

QImage diagrama_bloques(QSize s)
{
    QImage img = lienzo(s, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const DisposicionDiagrama d = disposicion_diagrama(s);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawRect(d.marco);
    p.setFont(fuente_diagrama());
    const double medio = s.height() / 2.0;
    // The block indexes follow the order of piezas in disposicion_diagrama.
    const QRectF &sensor = d.bloques[0].caja, &estimador = d.bloques[1].caja, &adaptativo = d.bloques[2].caja,
                 &maquina = d.bloques[3].caja, &flc = d.bloques[4].caja, &interfaz = d.bloques[5].caja;
    for (const BloqueDiagrama &b : d.bloques)
        caja(p, b);
    flecha(p, QPointF(sensor.right(), medio), QPointF(estimador.left(), medio));
    // The estimator feeds the FLC straight and the adaptive module above.
    flecha(p, QPointF(estimador.right(), medio), QPointF(flc.left(), medio));
    // This arrow leaves the estimator's top 14 pixels in from its right corner and ends at the
    // middle of the adaptive module's left side.
    flecha(p, QPointF(estimador.right() - 14, estimador.top()), QPointF(adaptativo.left(), adaptativo.center().y()));
    // Adaptive module and state machine, both ways.
    flecha(p, QPointF(adaptativo.center().x() - 12, adaptativo.bottom()),
           QPointF(maquina.center().x() - 12, maquina.top()));
    flecha(p, QPointF(maquina.center().x() + 12, maquina.top()),
           QPointF(adaptativo.center().x() + 12, adaptativo.bottom()));
    flecha(p, QPointF(adaptativo.right(), adaptativo.center().y()), QPointF(flc.center().x(), flc.top()));
    flecha(p, QPointF(maquina.right(), maquina.center().y()), QPointF(flc.center().x(), flc.bottom()));
    flecha(p, QPointF(flc.right(), medio), QPointF(interfaz.left(), medio));
    // Two traffic lights driven by the interface.
    const QPointF &luz1 = d.luces[0], &luz2 = d.luces[1];
    // The tips stop at x + 8, just left of the body, which starts at x + 10: 28 down on the upper
    // light, near its bottom, and 6 down on the lower one, near its top.
    flecha(p, QPointF(interfaz.right(), medio - 8), QPointF(luz1.x() + 8, luz1.y() + 28));
    flecha(p, QPointF(interfaz.right(), medio + 8), QPointF(luz2.x() + 8, luz2.y() + 6));
    // Using semaforo's lamp numbers, the upper light shows red (2) and the lower one green (0).
    p.drawImage(luz1, semaforo(2));
    p.drawImage(luz2, semaforo(0));
    return img;
}

QImage grafica_entrada(int variable, QSize s)
{
    return grafica_enmarcada(grafica_de_entrada(variable), s);
}

DisposicionGrafica disposicion_grafica_entrada(int variable, QSize tamano)
{
    // Built from the same chart data grafica_entrada paints, so the rectangles match that picture
    // at the same size.
    return disposicion(grafica_de_entrada(variable), tamano);
}

QImage tabla_reglas(int tabla, QSize s)
{
    QImage img = lienzo(s, Qt::white);
    QPainter p(&img);
    const QStringList cabeza{QStringLiteral("Muy pocos"), QStringLiteral("Pocos"), QStringLiteral("Muchos"),
                             QStringLiteral("Muchisimos")};
    // The row is the vertical variable and the column the horizontal one, each from Muy pocos to
    // Muchisimos. Every diagonal running down to the right keeps one value, with Normal on the
    // main one: row Pocos, column Muchos gives Alto.
    static const std::array<std::array<const char *, 4>, 4> consecuentes{{
        {"Normal", "Alto", "Muy Alto", "Altísimo"},
        {"Bajo", "Normal", "Alto", "Muy Alto"},
        {"Muy Bajo", "Bajo", "Normal", "Alto"},
        {"Escaso", "Muy Bajo", "Bajo", "Normal"},
    }};
    // The cells divide the width and height less 1, so the right and bottom borders of the last
    // cells fall inside the picture.
    const double cw = (s.width() - 1.0) / 5, ch = (s.height() - 1.0) / 5;
    p.setFont(talvo::msSansSerif(6.5, true));
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            const QRectF celda(c * cw, r * ch, cw, ch);
            QString texto;
            QColor fondo = Qt::white, tinta = Qt::black;
            if (r == 0 && c == 0) {
                texto = tabla == 0 ? QStringLiteral("Av \\ Ah") : QStringLiteral("Qv \\ Qh");
            } else if (r == 0 || c == 0) {
                // Header cells read cabeza at c-1 across the top and r-1 down the side.
                texto = cabeza[(r == 0 ? c : r) - 1];
                fondo = QColor(255, 225, 225);
                tinta = QColor(200, 0, 0);
            } else {
                texto = QString::fromUtf8(consecuentes[r - 1][c - 1]);
                fondo = QColor(210, 225, 255);
                tinta = QColor(0, 0, 170);
            }
            p.fillRect(celda, fondo);
            p.setPen(QPen(Qt::black, 1));
            p.drawRect(celda);
            p.setPen(tinta);
            p.drawText(celda, Qt::AlignCenter, texto);
        }
    }
    return img;
}

QImage grafica_salida(int pcs, QSize s)
{
    return grafica_enmarcada(grafica_de_salida(pcs), s);
}

DisposicionGrafica disposicion_grafica_salida(int pcs, QSize tamano)
{
    // Built from the same chart data grafica_salida paints, so the feet rectangles match that
    // picture at the same size.
    return disposicion(grafica_de_salida(pcs), tamano);
}

} // namespace talvo::traffic::dibujos
