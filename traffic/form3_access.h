// The controls of the traffic window a screen reader and the keys need made
// otherwise than the toolkit makes them (form3_access.cpp).
#pragma once

#include <QPointer>
#include <QScrollBar>
#include <QTabBar>

class QLineEdit;

namespace talvo::traffic {

// A scroll bar that sets one of the simulation's inputs. It takes the focus
// by Tab and click, shows a frame while it has it, and its keys move it the
// way its arrows point: left, up and page up towards the lower end, right,
// down and page down towards the upper end (the toolkit's own horizontal bar
// takes left and right the other way round). A screen reader hears the value
// the box beside it shows.
class BarraEntrada : public QScrollBar {
public:
    explicit BarraEntrada(QWidget *padre);

    // The box that shows the bar's value.
    void muestraValorEn(QLineEdit *caja) { caja_ = caja; }
    QLineEdit *caja() const { return caja_; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QPointer<QLineEdit> caja_;
};

// A tab strip that shows plainly which tab has the keyboard focus: the style
// only tints its edge, hardly seen.
class PestanasConFoco : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    void paintEvent(QPaintEvent *e) override;
};

// Gives the traffic window's controls what a screen reader needs of them;
// once, before the first control is made.
void instalaAccesibilidad();

} // namespace talvo::traffic
