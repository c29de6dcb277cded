#include "escena_cruce.h"

#include "dibujos_semaforo.h"

#include "app/pictures/color.h"
#include "app/basics/numeric.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace talvo::traffic {

namespace {

const QColor kFondo = talvo::colorFromBgr(0x0080C0FF);
const QColor kGrisCalle = talvo::colorFromBgr(0x00C0C0C0);

QRect enPixeles(const Rect &r)
{
    using talvo::twipsToPixels;
    return QRect(twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width), twipsToPixels(r.height));
}

// Where a picture of its own size is drawn in a rectangle: at its left,
// centred from top to bottom, as a label shows it.
QRect dondeDibujar(const QRect &r, const QPixmap &p)
{
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter, p.size(), r);
}

} // namespace

EscenaCruce::EscenaCruce(const SimulacionCruce &modelo, QRect hueco, QWidget *parent) : QWidget(parent), m_(modelo)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(parent->rect());
    setMask(QRegion(rect()).subtracted(QRegion(hueco.adjusted(1, 1, -1, -1))));

    carreteras_ = {enPixeles(escena::kCalleArriba), enPixeles(escena::kCalleDerecha), enPixeles(escena::kCalleAbajo),
                   enPixeles(escena::kCalleIzquierda)};
    lineas_ = {enPixeles(escena::kLabel2), enPixeles(escena::kLabel3), enPixeles(escena::kLabel5),
               enPixeles(escena::kLabel4)};
    esquinas_ = {enPixeles(Rect{0, 0, 1215, 1335}), enPixeles(Rect{8880, 6600, 1335, 1335})};

    for (int c = 1; c <= kCalles; ++c)
        for (int k = 1; k <= kSlots; ++k)
            dibujo_coche_[size_t(c)][size_t(k)] = QPixmap::fromImage(dibujos::coche(c, k));
    for (int l = 0; l < 3; ++l)
        dibujo_luz_[size_t(l)] = QPixmap::fromImage(dibujos::semaforo(l));

    // The lights: three pictures each at one place, green, amber and red in
    // the order they were laid; the one lying on top while all twelve show
    // at opening is red for SC 1 and SNC 1, green for SC 2 and SNC 2.
    struct Luz {
        double left, top;
        int verde, ambar, roja;
    };
    const std::array<Luz, 4> luces{
        {{8520, 120, 0, 1, 2}, {9600, 1080, 5, 4, 3}, {1080, 7320, 11, 10, 9}, {0, 6240, 8, 7, 6}}};
    for (const Luz &l : luces) {
        const QPoint en(talvo::twipsToPixels(l.left), talvo::twipsToPixels(l.top));
        rect_luz_[size_t(l.verde)] = QRect(en, dibujo_luz_[0].size());
        rect_luz_[size_t(l.ambar)] = QRect(en, dibujo_luz_[1].size());
        rect_luz_[size_t(l.roja)] = QRect(en, dibujo_luz_[2].size());
    }
    orden_luces_ = {0, 1, 4, 3, 11, 10, 7, 6, 2, 5, 9, 8};
    for (const QRect &r : esquinas_)
        tapado_ += r;

    sigue_al_modelo();
    update();
}

QRect EscenaCruce::rect_coche(int calle, const Coche &c) const
{
    if (!c.visible)
        return {};
    return QRect(QPoint(talvo::twipsToPixels(c.left), talvo::twipsToPixels(c.top)), dibujos::tamano_coche(calle));
}

void EscenaCruce::tapada_por(const QRect &r)
{
    tapado_ += r;
}

void EscenaCruce::sigue_al_modelo()
{
    QRegion cambiado;
    for (int c = 1; c <= kCalles; ++c) {
        for (int k = 1; k <= kSlots; ++k) {
            const QRect ahora = rect_coche(c, m_.coche[size_t(c)][size_t(k)]);
            QRect &antes = coches_[size_t(c)][size_t(k)];
            if (ahora == antes)
                continue;
            // A car moves along one axis, so its old and new places make one rectangle.
            cambiado += antes.isNull() ? ahora : ahora.isNull() ? antes : antes.united(ahora);
            antes = ahora;
        }
    }
    for (size_t i = 0; i < luces_.size(); ++i) {
        if (luces_[i] == m_.Picture3[i])
            continue;
        luces_[i] = m_.Picture3[i];
        cambiado += rect_luz_[i];
    }
    // Cars enter from under the corner blocks, and "Salir" lies over one of
    // them: what is covered shows no change, and repainting it would repaint
    // the button too.
    cambiado -= tapado_;
    if (!cambiado.isEmpty())
        update(cambiado);
}

void EscenaCruce::paintEvent(QPaintEvent *e)
{
    // A tick dirties a few small rectangles far apart. Each piece is drawn
    // only where it meets one of them: a road filled whole and left to the
    // clip costs its full height in clipping, and a car is drawn only where
    // it shows.
    QPainter p(this);
    const QRegion &sucio = e->region();
    const QColor linea = palette().color(QPalette::WindowText);
    const auto llena = [&p](const QRect &r, const QColor &c) {
        if (!r.isEmpty())
            p.fillRect(r, c);
    };
    for (const QRect &z : sucio) {
        p.fillRect(z, kFondo);
        for (const QRect &r : carreteras_)
            llena(r & z, kGrisCalle);
        for (const QRect &r : lineas_)
            llena(r & z, linea);
    }
    for (int c = 1; c <= kCalles; ++c)
        for (int k = 1; k <= kSlots; ++k) {
            const QRect &r = coches_[size_t(c)][size_t(k)];
            if (!r.isNull() && sucio.intersects(r)) {
                const QPixmap &dibujo = dibujo_coche_[size_t(c)][size_t(k)];
                p.drawPixmap(dondeDibujar(r, dibujo), dibujo);
            }
        }
    for (const QRect &z : sucio)
        for (const QRect &r : esquinas_)
            llena(r & z, kFondo);
    for (int i : orden_luces_) {
        const QRect &r = rect_luz_[size_t(i)];
        if (luces_[size_t(i)] && sucio.intersects(r)) {
            const int lampara = i == 0 || i == 5 || i == 11 || i == 8   ? 0
                                : i == 1 || i == 4 || i == 10 || i == 7 ? 1
                                                                        : 2;
            p.drawPixmap(r.topLeft(), dibujo_luz_[size_t(lampara)]);
        }
    }
}

} // namespace talvo::traffic
