// The greenhouse window's handlers: input events, the tab switch and the options.
#include "form4.h"
#include "form4_parts.h"

#include "consecuentes.h"
#include "controlador_invernadero.h"
#include "drawing_geometry.h"
#include "entradas_invernadero.h"
#include "etiquetas_entrada.h"
#include "form6.h"
#include "fuzzificacion.h"
#include "texto_numero.h"

#include "app/windows/window_names.h"
#include "app/pictures/color.h"
#include "app/basics/numeric.h"
#include "app/windows/widgets.h"
#include "app/windows/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>

#include <initializer_list>

namespace talvo::greenhouse {

// ---------------------------------------------------------------------------
// Input events

void Form4::SCROL_ENTRADA_Change(int i)
{
    // The scrollbar's value is handed on as the new setting of input i; scrol_entrada_change does
    // the rest through ganchos_.
    scrol_entrada_change(estado(), i, SCROL_ENTRADA[size_t(i)]->value(), *ganchos_);
}

void Form4::BOTON_ALEATORIO_Click(int i)
{
    // The random draw comes from the shared RandomSource instance, and loading_ is passed on with
    // it.
    boton_aleatorio_click(estado(), i, talvo::RandomSource::instance(), *ganchos_, loading_);
}

void Form4::BOTON_MAS_Click(int i)
{
    boton_mas_click(estado(), i, *ganchos_);
}

void Form4::BOTON_MENOS_Click(int i)
{
    boton_menos_click(estado(), i, *ganchos_);
}

void Form4::Picture2_MouseDown(Qt::MouseButton, float x, float)
{
    // Only the click's x matters; it is passed with the horizontal extent of Linea_dif[1], the
    // same line marcoGrafica takes the graph's left and right from.
    picture2_mousedown(estado(), x, Linea_dif[1]->X1(), Linea_dif[1]->X2(), *ganchos_);
}

void Form4::Entrada_Click(int i)
{
    // The caption does nothing itself beyond checking option i.
    Option1[size_t(i)]->setChecked(true);
}

void Form4::Option1_Click(int i)
{
    // Option i maps to Command1 index i + 2, so option 0 opens input graph 0.
    Command1_Click(i + 2);
}

void Form4::Command2_Click(int i)
{
    // Each button hides itself and shows the other, so exactly one of the two is visible; i = 0
    // shows the graph picture and i = 1 shows Frame6 instead.
    if (i == 0) {
        Command2[0]->hide();
        Command2[1]->show();
        Picture2->show();
        Frame6->hide();
    } else if (i == 1) {
        Command2[1]->hide();
        Command2[0]->show();
        Picture2->hide();
        Frame6->show();
    }
}

// Resets every tag and line of the input graph, then index 1 shows the frame lines and recurses
// with 2, and 2 to 6 draw input index - 2.
void Form4::Command1_Click(int index)
{
    const drawing::GraphFrame f = marcoGrafica(Linea_dif);
    for (int k = 0; k < 5; ++k) {
        Label7[size_t(k)]->hide();
        // Tags go back to the default top here; a tag for which nameTagPlace gives no top keeps
        // this one.
        Label7[size_t(k)]->setTop(drawing::defaultTagTop(f, Label7[size_t(k)]->height()));
        Linea_act[size_t(k)]->hide();
    }
    for (LabelItem *t : Label6) {
        t->hide();
        t->setAutoSize(true);
    }
    // The slot and triangle lines are raised before being hidden, so whichever are shown again
    // below stand above the other items.
    for (auto &slot : Linea_difSlot)
        for (LineItem *l : slot)
            l->bringToFront();
    for (int i = 0; i < 3; ++i)
        for (int p = 0; p < 5; ++p)
            Linea_difTriangulo[size_t(p)][size_t(i)]->bringToFront();
    for (auto &tri : Linea_difTriangulo)
        for (LineItem *l : tri)
            l->hide();
    for (auto &slot : Linea_difSlot)
        for (LineItem *l : slot)
            l->hide();

    // Index 1 shows the frame lines and then draws input 0 through the recursive call.
    if (index == 1) {
        Linea_dif[0]->show();
        Linea_dif[1]->show();
        Linea_dif[2]->show();
        Command1_Click(2);
    } else if (index >= 2 && index <= 6) {
        const int p = index - 2;
        for (LineItem *l : Linea_difTriangulo[size_t(p)])
            l->show();
        const auto pieces = drawing::setPieces(f, p);
        for (size_t k = 0; k < pieces.size(); ++k)
            for (size_t j = 0; j < pieces[k].size(); ++j) {
                LineItem *l = Linea_difSlot[k][j];
                l->show();
                aplica(l, pieces[k][j]);
            }
        // The "0" and "1" ticks are placed only when input 0 is drawn; other inputs show them
        // where this last left them.
        if (p == 0) {
            Label6[0]->setCaption(QStringLiteral("0"));
            const drawing::Point z = drawing::degreeTickZeroPlace(f, Label6[0]->width(), Label6[0]->height());
            Label6[0]->setLeft(z.x);
            Label6[0]->setTop(z.y);
            Label6[1]->setCaption(QStringLiteral("1"));
            // The "1" tick is placed from the left of the "0" tick, so it must come after it.
            const drawing::Point o = drawing::degreeTickOnePlace(f, Label6[0]->left(), Label6[1]->height());
            Label6[1]->setLeft(o.x);
            Label6[1]->setTop(o.y);
        }
        // Ticks 0 to lastTickShown(p) are shown; the value ticks below fill from member 2 on.
        for (int t = 0; t <= drawing::lastTickShown(p); ++t)
            Label6[size_t(t)]->show();
        const auto ticks = drawing::valueTicks(p);
        for (size_t t = 0; t < ticks.size(); ++t) {
            // Value tick t goes into Label6[t + 2], since members 0 and 1 hold the degree ticks.
            LabelItem *l = Label6[t + 2];
            l->setCaption(ticks[t].caption);
            const drawing::Point at = drawing::valueTickPlace(f, p, int(t) + 2, l->width(), l->height());
            l->setLeft(at.x);
            l->setTop(at.y);
        }
        const QStringList names = drawing::slotNames(p);
        for (int k = 0; k < names.size(); ++k) {
            LabelItem *tag = Label7[size_t(k)];
            tag->setCaption(names[k]);
            tag->show();
            const drawing::TagPlace at = drawing::nameTagPlace(f, p, k, tag->width(), tag->height());
            tag->setLeft(at.left);
            if (at.top)
                tag->setTop(*at.top);
        }
        // The state is updated only after the graph is drawn, and only for indices 2 to 6.
        command1_click(estado(), index, *ganchos_);
    }

    // Tags and frame lines are raised last so they stay above the lines shown above.
    Label4[0]->bringToFront();
    for (LabelItem *t : Label6)
        t->bringToFront();
    for (LabelItem *t : Label_act)
        t->bringToFront();
    Linea_dif[0]->bringToFront();
    Linea_dif[2]->bringToFront();
}

// ---------------------------------------------------------------------------
// Tab switch and options

int Form4::selectedTab() const
{
    // Tabs are numbered from 1, the tab bar's index from 0.
    return TabStrip1->currentIndex() + 1;
}

void Form4::selectTab(int k)
{
    // Selecting the tab already current is not a change, so the handler is run directly to refresh
    // it.
    if (TabStrip1->currentIndex() == k - 1)
        TabStrip1_Click();
    else
        TabStrip1->setCurrentIndex(k - 1);
}

int Form4::selectedAnd() const
{
    for (int k = 0; k < 3; ++k)
        if (Operador_And[size_t(k)]->isChecked())
            return k;
    // -1 when none of the three AND options is checked.
    return -1;
}

void Form4::TabStrip1_Click()
{
    const int k = selectedTab();
    for (int i = 1; i <= 5; ++i)
        BASE[size_t(i)]->setVisible(i == k);
    recalcula_pestana(estado(), k, operador(selectedAnd()), *ganchos_);
}

void Form4::Operador_And_Click(int)
{
    // The third argument tells whether panel 3 is visible at the moment.
    operador_and_click(estado(), operador(selectedAnd()), !BASE[3]->isHidden(), *ganchos_);
}

void Form4::Implicacion_Click(int)
{
    implicacion_click(*ganchos_);
}

void Form4::opcion_concresion_Click(int)
{
    opcion_concresion_click(*ganchos_);
}

void Form4::opcion_salida_Click(int)
{
    opcion_salida_click(*ganchos_);
}

void Form4::label_regla_Click(int r)
{
    // Like Label3_Click, only rule r's panel is left visible.
    for (QFrame *p : BASE_REGLA)
        p->hide();
    BASE_REGLA[size_t(r)]->show();
}

void Form4::Label3_Click(int r)
{
    for (int i = 0; i < 15; ++i)
        BASE_REGLA[size_t(i)]->setVisible(i == r);
}

void Form4::label_regla_implic_Click(int r)
{
    Command_regla_Click(r);
}

void Form4::Option2_Click(int o)
{
    // A click on a hidden option is redirected to the first visible one: if it is already checked
    // the handler runs for it, otherwise it is checked; e.g. o = 2 hidden with 0 visible and
    // checked runs Option2_Click(0).
    if (o >= 0 && o < 6 && Option2[size_t(o)]->isHidden()) {
        for (int j = 0; j < 6; ++j) {
            if (!Option2[size_t(j)]->isHidden()) {
                if (Option2[size_t(j)]->isChecked())
                    Option2_Click(j);
                else
                    Option2[size_t(j)]->setChecked(true);
                return;
            }
        }
    }
    // Every plot is hidden first; with o outside 0 to 5 all plots and degree tags stay hidden.
    for (PictureBox *p : {Picture3, Picture4, Picture5, Picture6, Picture7, Picture8})
        p->hide();
    for (int i = 0; i < 6; ++i)
        Label_GDA2[size_t(i)]->setVisible(i == o);
    if (o >= 0 && o < 6)
        plotOfOutput()[size_t(o)]->show();
}

void Form4::Command3_Click()
{
    // The help opens centred over this window, as a window opened from
    // another stands over it; one already open stays where the user put it.
    const QWidget *open = talvo::windows().find(talvo::window::Form6);
    // The help window is loaded and placed only when it is not open or not visible.
    if (!open || !open->isVisible()) {
        if (auto *help = talvo::windows().load<Form6>(talvo::window::Form6))
            help->standOver(this);
    }
    talvo::windows().show(talvo::window::Form6);
}

void Form4::Command5_Click()
{
    // Form1 is shown before this window is unloaded.
    talvo::windows().show(talvo::window::Form1);
    talvo::windows().unload(talvo::window::Form4);
}

void Form4::closeEvent(QCloseEvent *event)
{
    // Nothing is lost (every input is kept for the next opening); the
    // window goes as its close box unloads it.
    talvo::windows().show(talvo::window::Form1);
    // Accepting lets the close go ahead.
    event->accept();
}

} // namespace talvo::greenhouse
