#include "form7.h"

#include "app/pictures/color.h"
#include "app/basics/numeric.h"
#include "app/pictures/picture.h"
#include "app/windows/widgets.h"
#include "app/windows/windows.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace talvo::main_window {

namespace {

// The program's emblem: three fuzzy sets over an axis, and its name.
QPixmap emblem(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = size.width(), h = size.height();
    // The box's design lets the top of this picture run off the window.
    const int base = h - 8, top = 50;
    p.setPen(QPen(colorFromBgr(0x800000), 2));
    p.drawLine(10, base, w - 10, base);
    const QColor colors[] = {colorFromBgr(0xFF0000), colorFromBgr(0x0080FF), colorFromBgr(0x008000)};
    for (int i = 0; i < 3; ++i) {
        const int x0 = 14 + i * (w - 28) / 4;
        const int x1 = x0 + (w - 28) / 4;
        const int x2 = x1 + (w - 28) / 4;
        p.setPen(QPen(colors[i], 3));
        p.drawPolyline(QPolygon({QPoint(x0, base), QPoint(x1, top), QPoint(x2, base)}));
    }
    p.setPen(colorFromBgr(0x800000));
    p.setFont(designFont(QStringLiteral("Comic Sans MS"), 16, true));
    p.drawText(QRect(0, 16, w, top - 18), Qt::AlignCenter, QStringLiteral("TALVO"));
    return pm;
}

} // namespace

Form7::Form7(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Acerca de TALVO"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(twipsToPixels(8505), twipsToPixels(6330));
    talvo::setBackColor(this, colorFromBgr(0x00C0E0FF));
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    picture2_ = new QLabel(this);
    placeTwips(picture2_, 2520, -240, 3015, 1575);
    picture2_->setPixmap(emblem(picture2_->size()));
    // Its part above the window's edge is cut: the label stops at the edge,
    // the picture drawn from its lower edge up, where it always was.
    picture2_->setGeometry(picture2_->x(), 0, picture2_->width(), picture2_->height() + picture2_->y());
    picture2_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    picture2_->setAccessibleName(QStringLiteral("TALVO"));

    struct LabelDesign {
        int index;
        const char *text;
        int left, top, width, height;
        bool heading;
    };
    const LabelDesign design[] = {
        {1,
         "Programa de enseñanza de los conjuntos difusos y del control difuso, realizado como "
         "proyecto fin de carrera en el Departamento de Ingeniería de Sistemas y Automática",
         360, 1440, 7575, 855, true},
        {0, "REALIZADO POR:", 360, 2400, 2895, 375, true},
        {7, "Equipo TALVO", 2400, 2400, 3495, 375, false},
        {13, "FECHA: ", 5520, 2400, 3975, 375, true},
        {12, "ENERO 2009", 6720, 2400, 3975, 375, false},
        {15, "DIRIGIDO POR:", 360, 2760, 2895, 375, true},
        {14, "Dirección del proyecto", 2400, 2760, 3495, 375, false},
        {11, "VERSIÓN:", 5520, 2760, 3975, 375, true},
        {10, "1.00", 6720, 2760, 3975, 375, false},
        {2, "TITULACIÓN:", 1560, 3120, 3975, 375, true},
        {3, "Ingeniería Técnica Industrial", 3360, 3120, 7455, 375, false},
        {8, "ESPECIALIDAD: ", 1560, 3480, 3975, 375, true},
        {9, "Electrónica Industrial", 3360, 3480, 3975, 375, false},
        {4, "Escuela Técnica Superior", 5160, 4320, 3015, 615, true},
        {5, "Universidad", 5160, 4680, 1935, 615, true},
        {6, "Sistemas y Automática", 5160, 5040, 2895, 615, true},
    };
    for (const LabelDesign &d : design) {
        auto *l = new QLabel(QString::fromUtf8(d.text), this);
        placeTwips(l, d.left, d.top, d.width, d.height);
        const bool maker = d.index >= 4 && d.index <= 6;
        l->setFont(maker ? designFont(QStringLiteral("MS Sans Serif"), 9.75, true)
                         : designFont(QStringLiteral("Comic Sans MS"), 9.75, true));
        talvo::setForeColor(l, colorFromBgr(d.heading ? 0xFF0000 : 0x0080FF));
        l->setWordWrap(d.index == 1);
        if (maker)
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (d.index == 1)
            l->setAlignment(Qt::AlignCenter);
        // A caption's box ends at the window's edge, where it is cut; a
        // maker's name takes the height of its line, not reaching down
        // beside the button below it. Each caption is drawn where it was.
        l->resize(std::min(l->width(), width() - l->x()), maker ? l->sizeHint().height() : l->height());
        label1_[d.index] = l;
    }

    // The makers' logos, stretched to their frames; the same pictures as the cover's emblems.
    const struct {
        int index, left, width;
        const char *file;
        const char *caption; // as the cover shows it under the pointer
    } logos[] = {
        {1, 960, 1245, "imagenes\\emblema1.jpg", "TALVO: curso de conjuntos difusos y control difuso"},
        {0, 2400, 1155, "imagenes\\emblema2.jpg", "Conjuntos difusos: grados de pertenencia entre 0 y 1"},
        {2, 3720, 915, "imagenes\\emblema3.jpg", "Control difuso: reglas SI-ENTONCES sobre variables lingüísticas"}};
    for (const auto &d : logos) {
        auto *l = new QLabel(this);
        placeTwips(l, d.left, 4200, d.width, 975);
        l->setScaledContents(true);
        const talvo::Picture pic = talvo::loadPicture(QString::fromUtf8(d.file));
        if (!pic.isNull())
            l->setPixmap(QPixmap::fromImage(pic.image));
        l->setAccessibleName(QString::fromUtf8(d.caption));
        image1_[d.index] = l;
    }

    command1_ = new QPushButton(QStringLiteral("ACEPTAR"), this);
    placeTwips(command1_, 2040, 5280, 1815, 495);
    command1_->setFont(designFont(QStringLiteral("Comic Sans MS"), 8.25, true));
    connect(command1_, &QPushButton::clicked, this, &Form7::Command1_Click);
    // A reader reads the box as it is seen: the logos before the makers'
    // names beside them.
    talvo::putInReadingOrder(this);
}

void Form7::Command1_Click()
{
    vuelveAlPrograma();
    talvo::windows().unload(talvo::window::Form7);
}

void Form7::closeEvent(QCloseEvent *event)
{
    vuelveAlPrograma();
    event->accept();
}

void Form7::vuelveAlPrograma()
{
    // The main window the box was opened over takes the keys again, the
    // focus where the user left it.
    if (QWidget *main = talvo::windows().find(talvo::window::Form1); main && main->isVisible()) {
        main->raise();
        main->activateWindow();
    }
}

// The box is read and dismissed like a message box: Return, Enter and Esc
// close it as "ACEPTAR" does. The button itself does not take Return here,
// since only a dialog's buttons answer it, so the key reaches the window.
void Form7::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        if (event->modifiers() & ~Qt::KeypadModifier) // Ctrl+Return and the like stay unbound
            break;
        event->accept();
        Command1_Click();
        return;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

} // namespace talvo::main_window
