// What the greenhouse window's source files share: the look of its controls
// (fonts, colors, placing) and the tables its panels and displays are laid
// out from. For the window's own files only.
#pragma once

#include "form4.h"
#include "drawing_geometry.h"
#include "etiquetas_entrada.h"
#include "activacion_reglas.h"
#include "consecuentes.h"

#include "app/pictures/color.h"
#include "app/windows/widgets.h"

#include <QFont>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

namespace talvo::greenhouse {

// How far the window's colors reach: a text color goes to the control's
// boxes and buttons too, a back color to its boxes.
inline constexpr talvo::ColorReach kTextReach = talvo::ColorReach::WindowBoxesAndButtons;
inline constexpr talvo::ColorReach kBackReach = talvo::ColorReach::WindowAndBoxes;

// A captioned control of kind W placed in twips. The caption is given once
// the control is whole: a screen reader told of it from inside the toolkit's
// constructor would take the control for its base kind for good.
template <class W> W *make(QWidget *parent, const QString &text, float left, float top, float width, float height)
{
    auto *w = new W(parent);
    w->setText(text);
    talvo::placeTwips(w, left, top, width, height);
    return w;
}

// Places option buttons side by side from `left`, each as wide as its caption.
void packRow(std::initializer_list<QRadioButton *> row, float left, float gap);

// The box of the input selector on the graph. Every press inside it is its
// own: one that no option takes (a right click, or between the options) must
// not fall through to the graph, whose press sets the shown input.
class SelectorBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }
};

// An input's scroll bar. Its keys move it the way its arrows point: left,
// up and page up towards the lower end, right, down and page down towards
// the upper end (the toolkit's own horizontal bar takes left and right the
// other way round).
//
// A screen reader hears the value the caption beside the bar shows, in the
// unit its input's caption names ("21.64 ºC"), never the bar's own count.
class InputScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

    // The caption that shows the bar's value, and the value's unit.
    void showValueIn(QLabel *shown, const QString &unit);
    QLabel *shownIn() const { return shown_; }
    // Bar steps to one unit of the value shown.
    void setScale(int stepsPerUnit) { scale_ = stepsPerUnit > 0 ? stepsPerUnit : 1; }
    // The value as its caption shows it, with its unit; empty while the
    // caption shows nothing.
    QString shownText() const;
    // The number shown, and the bar's ends and step in the same unit.
    double shownValue() const;
    double shownMinimum() const { return double(minimum()) / scale_; }
    double shownMaximum() const { return double(maximum()) / scale_; }
    double shownStep() const { return double(singleStep()) / scale_; }
    // Moves the bar to the step nearest `value`, given in the unit shown.
    void setShownValue(double value);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QPointer<QLabel> shown_;
    QString unit_;
    int scale_ = 1;
};

// An option that shows plainly that it has the keyboard focus: the frame the
// style draws round its caption, drawn in the focus color (the style's own
// is hardly seen).
class FocusOption : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent *e) override;
};

// The same for an option whose caption wraps.
class FocusWrapOption : public talvo::WrapOption {
public:
    using talvo::WrapOption::WrapOption;

protected:
    void paintEvent(QPaintEvent *e) override;
};

// Gives the greenhouse window's controls what a screen reader needs of them
// (form4_access.cpp); once, before the first control is made.
void installGreenhouseAccessibility();

// The unit an input's caption names between its brackets: "ºC" of
// "TEMPERATURA (ºC)".
QString unitOfCaption(const QString &caption);

// The font of the name tags on the input graph (see form4_layout.cpp).
QFont nameTagFont(const drawing::GraphFrame &f, float minimumGap);

// Sizes a label to its caption, keeping its place.
inline void autoSize(QLabel *l)
{
    l->adjustSize();
}

QGroupBox *makeFrame(QWidget *parent, const QString &title, float left, float top, float width, float height);

inline const QColor kVerde = talvo::colorFromBgr(0x00C000);
inline const QColor kRojo = talvo::colorFromBgr(0x0000FF);
// System colors of the design: application workspace, active and inactive
// window borders, menu background.
inline const QColor kEspacioTrabajo(0xAB, 0xAB, 0xAB);
inline const QColor kBordeActivo(0xB4, 0xB4, 0xB4);
inline const QColor kBordeInactivo(0xF4, 0xF7, 0xFC);
inline const QColor kFondoMenu(0xF0, 0xF0, 0xF0);

// Per degree shown: its state field, input and level-line slot, tag caption,
// tooltip, number of texts naming it, and the name of its value captions.
struct GradoInfo {
    const char *abreviatura;
    int entrada; // -1: NO FUERTE, no level line
    int k;
    const char *tooltip;
    int textos;
};

extern const GradoInfo kGrados[kNumGradosMostrados];

// The row of etiquetas_entrada of a degree (not NO FUERTE).
const greenhouse::etiqueta_entrada *filaEtiqueta(int g);
double valorGrado(const greenhouse::estado_invernadero &e, int g);
// The degree of level-line slot k of input m.
int gradoDeRanura(int m, int k);
// Texts of the antecedents in the rule panels.
const char *textoAntecedente(int g);

struct Antecedente {
    int g;
    int miembro;
};

// The antecedents of each rule's panel, top to bottom, with their member in
// the degree's caption array.
extern const std::vector<Antecedente> kPanel[15];

QString textoConsecuente(int r, int salida, greenhouse::termino_salida t);
// The member number of a consequent label in its rule's array.
int miembroConsecuente(int r, int salida);
QString nombreRegla(int r);
drawing::GraphFrame marcoGrafica(const std::array<LineItem *, 4> &lineas);
void aplica(LineItem *l, const drawing::Segment &s);

// The AND operator of option k, none when no option is chosen (k < 0).
inline std::optional<greenhouse::operador_and> operador(int k)
{
    if (k < 0)
        return std::nullopt;
    return static_cast<greenhouse::operador_and>(k);
}

} // namespace talvo::greenhouse
