// The greenhouse window offscreen: what an input change, an AND operator and
// a tab switch recompute and show, the degree display on the input graph, the
// greenhouse drawing, and what survives leaving and reopening the window.
#include "app/windows/window_names.h"
#include "greenhouse/controller/activacion_reglas.h"
#include "greenhouse/controller/form4.h"
#include "greenhouse/controller/form6.h"
#include "greenhouse/controller/greenhouse_windows.h"
#include "greenhouse/controller/picture_box.h"
#include "greenhouse/controller/texto_numero.h"
#include "greenhouse/rule_views/rule_views_stages.h"

#include "app/pictures/color.h"
#include "app/basics/numeric.h"
#include "app/pictures/fonts.h"
#include "app/windows/widgets.h"
#include "app/windows/windows.h"
#include "greenhouse/controller/drawing_geometry.h"
#include "tests/greenhouse/form4_fixture.h"
#include "tests/support/real_input.h"
#include "tests/support/test_doubles.h"

#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>

#include <cmath>

#include <QApplication>
#include <QGroupBox>
#include <QDir>
#include <set>
#include <initializer_list>
#include <vector>

using namespace talvo::greenhouse;
using talvo::test::scrollBarPart;
using talvo::test::widgetAt;
using talvo::test::greenhouse::click;
using talvo::test::greenhouse::clickOption;
using talvo::test::greenhouse::clickTab;
using talvo::test::greenhouse::openForm4;
using talvo::test::greenhouse::setInput;

namespace {

const QColor kVerde = talvo::colorFromBgr(0x00C000);
const QColor kRojo = talvo::colorFromBgr(0x0000FF);

QColor fore(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

// Lowers the sensor precision of input i to 0 with clicks on its "-" button.
void precisionZero(Form4 *w, int i)
{
    for (int n = 0; n < 10 && w->estado().precision_sensor[size_t(i)] > 0; ++n)
        click(w->controls().BOTON_MAS[size_t(i)]);
}

int px(double twips)
{
    return talvo::twipsToPixels(twips);
}

} // namespace

class TestForm4 : public QObject {
    Q_OBJECT
private:
    // The state the window registered for the running test works on.
    std::shared_ptr<estado_invernadero> estado_;

    void reopen()
    {
        talvo::windows().unload(talvo::window::Form4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        talvo::installFontSubstitutions();
        talvo::windows().add(talvo::window::Form1, [] { return new QWidget; });
    }
    void init()
    {
        // A fresh window state for each test. The rule view is plugged in (a
        // rule is selected through it); the output stage is left out, so that
        // the drawing shows the outputs a test sets.
        estado_ = std::make_shared<estado_invernadero>();
        GreenhouseStages stages;
        addRuleViewStages(stages);
        registerGreenhouseWindows(stages, estado_);
        talvo::RandomSource::instance().seed(11);
    }
    void cleanup() { talvo::windows().unloadAll(); }

    // The window as it opens: tab 1 with the numeric display, random inputs
    // that agree with their bars, the design precisions, panel 0 alone.
    void firstOpening()
    {
        estado_->valor_entrada = {12345, -1, -1, -1, -1};
        Form4 *w = openForm4();
        const estado_invernadero &e = w->estado();
        QCOMPARE(w->selectedTab(), 1);
        QVERIFY(!w->controls().BASE[1]->isHidden());
        for (int k = 2; k <= 5; ++k)
            QVERIFY(w->controls().BASE[size_t(k)]->isHidden());
        QVERIFY(!w->controls().Frame6->isHidden());
        QVERIFY(w->controls().Picture2->isHidden());
        QVERIFY(!w->controls().Command2[0]->isHidden());
        QVERIFY(w->controls().Command2[1]->isHidden());
        const QStringList precisions = {"5", "1", "1", "4", "2"};
        for (int i = 0; i < 5; ++i) {
            QScrollBar *bar = w->controls().SCROL_ENTRADA[size_t(i)];
            QVERIFY(bar->value() >= bar->minimum() && bar->value() < bar->maximum());
            QCOMPARE(e.valor_entrada[size_t(i)], double(bar->value()) / e.escala_entrada[size_t(i)]);
            QCOMPARE(w->controls().valor[size_t(i)]->text(), texto_numero(e.valor_entrada[size_t(i)]));
            QCOMPARE(w->controls().TEXTO_PRECISION[size_t(i)]->text(), precisions[i]);
        }
        QCOMPARE(w->controls().SCROL_ENTRADA[0]->minimum(), -10000);
        QCOMPARE(w->controls().SCROL_ENTRADA[2]->maximum(), 9500);
        QVERIFY(!w->controls().BASE_REGLA[0]->isHidden());
        for (int r = 1; r < 15; ++r)
            QVERIFY(w->controls().BASE_REGLA[size_t(r)]->isHidden());
        QVERIFY(w->controls().Operador_And[0]->isChecked());
        QVERIFY(w->controls().Implicacion[0]->isChecked());
        QVERIFY(w->controls().opcion_concresion[0]->isChecked());
        QVERIFY(w->controls().opcion_salida[0]->isChecked());
        QVERIFY(w->controls().Option1[0]->isChecked());
        QVERIFY(w->controls().Option2[0]->isChecked());
        QCOMPARE(e.regla_seleccionada, std::int16_t(0));
        QVERIFY(e.recalcular_regla);
        QCOMPARE(e.vcp_x1, std::int16_t(4200));
        QCOMPARE(e.pan_x2, std::int16_t(4200));
        QCOMPARE(w->controls().label_grado[G_RN][3]->toolTip(),
                 QStringLiteral("Grado con que Radiación Solar es Noche"));
    }

    // A bar change on tab 1 leaves the rule degrees alone; the tab that shows
    // them recomputes them when selected, and at once while it is shown.
    void scrollChangeRecomputesTheShownTab()
    {
        Form4 *w = openForm4();
        const auto before = w->estado().grado_activacion;
        setInput(w, 3, 65); // a strong wind: FUERTE 1, NO FUERTE 0
        QCOMPARE(w->estado().M_VVF, 1.0);
        QCOMPARE(w->estado().grado_activacion, before);
        QCOMPARE(w->controls().valor_grado[G_VVNF][0]->text(), texto_numero(0));
        QCOMPARE(fore(w->controls().label_grado[G_VVNF][12]), kRojo);

        clickTab(w, 2);
        QCOMPARE(w->selectedTab(), 2);
        QVERIFY(!w->controls().BASE[2]->isHidden());
        QVERIFY(w->controls().BASE[1]->isHidden());
        QCOMPARE(w->estado().grado_activacion[0], 1.0);
        QCOMPARE(w->controls().label_activacion[0]->text(), texto_numero(1));
        QCOMPARE(fore(w->controls().label_regla[0]), kVerde);
        for (int r = 3; r < 15; ++r) {
            QCOMPARE(w->estado().grado_activacion[size_t(r)], 0.0);
            QCOMPARE(w->controls().label_activacion[size_t(r)]->text(), texto_numero(0));
            QCOMPARE(fore(w->controls().label_regla[size_t(r)]), kRojo);
            QCOMPARE(fore(w->controls().label_regla_implic[size_t(r)]), kRojo);
            for (QLabel *c : w->controls().cons_regla[size_t(r)])
                QCOMPARE(fore(c), kRojo);
        }

        setInput(w, 3, 5); // calm: rule 0 stops at once while tab 2 is shown
        QCOMPARE(w->estado().grado_activacion[0], 0.0);
        QCOMPARE(w->controls().label_activacion[0]->text(), texto_numero(0));
        QCOMPARE(fore(w->controls().label_regla[0]), kRojo);
        QCOMPARE(w->controls().valor_grado[G_VVNF][0]->text(), texto_numero(1));
        QCOMPARE(fore(w->controls().label_grado[G_VVNF][0]), kVerde);
    }

    // A new AND operator recomputes the rule degrees and their captions on
    // any tab.
    void operatorChangeRecomputesRuleDegrees()
    {
        Form4 *w = openForm4();
        precisionZero(w, 3);
        precisionZero(w, 4);
        QCOMPARE(w->controls().TEXTO_PRECISION[3]->text(), QStringLiteral("0"));
        setInput(w, 3, 20); // MODERADA 0.5625, stored 0.562
        setInput(w, 4, 45); // LEVANTE 0.5
        const estado_invernadero &e = w->estado();
        QCOMPARE(e.M_VVM, 0.562);
        QCOMPARE(e.M_DVL, 0.5);

        struct Case {
            int button;
            double expected;
        };
        const Case cases[] = {{1, 0.5},
                              {0, 0.281},
                              // Einstein: 0.281 / (2 − (1.062 − 0.281)) = 0.281 / 1.219
                              {2, 0.2305168},
                              {1, 0.5}};
        for (const Case &c : cases) {
            clickOption(w->controls().Operador_And[size_t(c.button)]);
            QVERIFY(w->controls().Operador_And[size_t(c.button)]->isChecked());
            QCOMPARE(w->selectedTab(), 1);
            QVERIFY(qAbs(e.grado_activacion[1] - c.expected) < 0.00005);
            QCOMPARE(w->controls().label_activacion[1]->text(), texto_numero(e.grado_activacion[1]));
            QCOMPARE(w->controls().Label_gda[1]->text(), texto_numero(e.grado_activacion[1]));
            QCOMPARE(fore(w->controls().label_regla[1]), kVerde);
            QCOMPARE(fore(w->controls().label_regla1[1]), kVerde);
        }
        QCOMPARE(e.grado_activacion[1], 0.5);
    }

    // The degree display of a known reading: the sensor triangle, the level
    // lines and tags of the labels above 0, the value captions and colors.
    void degreeDisplayForAKnownInput()
    {
        Form4 *w = openForm4();
        click(w->controls().Command2[0]);
        QVERIFY(!w->controls().Picture2->isHidden());
        QVERIFY(w->controls().Frame6->isHidden());
        click(w->controls().Entrada[1]);
        QVERIFY(w->controls().Option1[1]->isChecked());
        QCOMPARE(w->estado().entrada_mostrada, std::int16_t(1));
        setInput(w, 1, 18);

        const auto &tri = w->controls().Linea_difTriangulo[1];
        QVERIFY(tri[0]->visible() && tri[1]->visible() && tri[2]->visible());
        QVERIFY(!w->controls().Linea_difTriangulo[0][0]->visible());
        QVERIFY(qAbs(tri[0]->X1() - 5261.54f) < 0.01f);
        QVERIFY(qAbs(tri[1]->X1() - 5088.46f) < 0.01f);
        QVERIFY(qAbs(tri[2]->X2() - 5434.62f) < 0.01f);

        const bool shown[5] = {false, true, true, true, false};
        const double y[5] = {3240, 1559.16, 1559.16, 720, 3240};
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(w->controls().Linea_act[size_t(k)]->visible(), shown[k]);
            QCOMPARE(w->controls().Label_act[size_t(k)]->visible(), shown[k]);
            QVERIFY(qAbs(w->controls().Linea_act[size_t(k)]->Y1() - y[k]) < 0.01);
            QCOMPARE(w->controls().Label_act[size_t(k)]->left(), 10305.0f - 495 * k);
        }
        QCOMPARE(w->controls().Label_act[1]->caption(), QStringLiteral("M_TBN"));
        QCOMPARE(w->controls().Label_act[1]->toolTip(), QStringLiteral("Grado con que Temperatura es Baja Nocturna"));
        QCOMPARE(w->controls().valor_grado[G_TBN][0]->text(), texto_numero(0.667));
        QCOMPARE(w->controls().valor_grado[G_TBN][1]->text(), texto_numero(0.667));
        QCOMPARE(fore(w->controls().label_grado[G_TBN][0]), kVerde);
        QCOMPARE(fore(w->controls().label_grado[G_TBN][4]), kVerde);
        QCOMPARE(w->controls().valor_grado[G_TM][0]->text(), texto_numero(0));
        QCOMPARE(fore(w->controls().label_grado[G_TM][2]), kRojo);

        // Switching the graph to wind speed keeps the temperature triangle in
        // place, hidden, and shows at most three level lines.
        clickOption(w->controls().Option1[3]);
        QCOMPARE(w->estado().entrada_mostrada, std::int16_t(3));
        QVERIFY(!tri[0]->visible());
        QVERIFY(qAbs(tri[0]->X1() - 5261.54f) < 0.01f);
        QVERIFY(!w->controls().Label6[7]->visible() && !w->controls().Label7[3]->visible()
                && !w->controls().Linea_difSlot[4][0]->visible());
        QVERIFY(!w->controls().Linea_act[3]->visible() && !w->controls().Linea_act[4]->visible());
    }

    // A press on the graph, with any button, sets the shown input to the
    // value under the pointer; a press on the input selector inside the graph
    // is the selector's and changes no input. Each press goes to the widget
    // really at that point of the shown window. Places are twips in the graph.
    void graphClickSetsTheShownInput_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<double>("xTwips");
        QTest::addColumn<double>("yTwips");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("bar"); // -1: the input keeps its value
        const int left = Qt::LeftButton;
        const int right = Qt::RightButton;
        QTest::newRow("humidity, left of the axis, above the selector") << 2 << 600.0 << 600.0 << left << 2000;
        QTest::newRow("humidity, left of the axis, below the selector") << 2 << 600.0 << 3300.0 << left << 2000;
        QTest::newRow("humidity, right of the axis") << 2 << 11100.0 << 2000.0 << left << 9500;
        QTest::newRow("humidity at 50 %") << 2 << 5400.0 << 2000.0 << left << 5000;
        QTest::newRow("humidity at 50 %, right button") << 2 << 5400.0 << 2000.0 << right << 5000;
        QTest::newRow("direction, outer twentieth") << 4 << 1950.0 << 2000.0 << left << 0;
        // The selector box lies at (45, 960; 1575 x 2040), one option every 408.
        QTest::newRow("selector, right of a caption") << 1 << 1500.0 << 1572.0 << left << -1;
        QTest::newRow("selector, right click on an option") << 1 << 300.0 << 1572.0 << right << -1;
        QTest::newRow("selector, right click right of a caption") << 2 << 1500.0 << 1164.0 << right << -1;
    }
    void graphClickSetsTheShownInput()
    {
        QFETCH(int, input);
        QFETCH(double, xTwips);
        QFETCH(double, yTwips);
        QFETCH(int, button);
        QFETCH(int, bar);
        Form4 *w = openForm4();
        click(w->controls().Command2[0]);
        clickOption(w->controls().Option1[size_t(input)]);
        QCOMPARE(w->estado().entrada_mostrada, std::int16_t(input));
        const std::array<int, 5> before = {
            w->controls().SCROL_ENTRADA[0]->value(), w->controls().SCROL_ENTRADA[1]->value(),
            w->controls().SCROL_ENTRADA[2]->value(), w->controls().SCROL_ENTRADA[3]->value(),
            w->controls().SCROL_ENTRADA[4]->value()};
        const QPoint at = talvo::test::inWindow(w->controls().Picture2, QPoint(px(xTwips), px(yTwips)));
        const bool onSelector = bar < 0;
        QWidget *hit = widgetAt(w, at);
        QVERIFY(hit);
        QCOMPARE(hit == w->controls().Picture1 || w->controls().Picture1->isAncestorOf(hit), onSelector);
        talvo::test::clickAt(w, at, Qt::MouseButton(button));
        const int expected = onSelector ? before[size_t(input)] : bar;
        QCOMPARE(w->controls().SCROL_ENTRADA[size_t(input)]->value(), expected);
        QCOMPARE(w->controls().valor[size_t(input)]->text(),
                 texto_numero(double(expected) / w->estado().escala_entrada[size_t(input)]));
        for (int i = 0; i < 5; ++i)
            if (i != input)
                QCOMPARE(w->controls().SCROL_ENTRADA[size_t(i)]->value(), before[size_t(i)]);
        // A press on the selector chooses at most the option under it.
        QCOMPARE(w->estado().entrada_mostrada,
                 std::int16_t(onSelector && button == Qt::LeftButton ? int(yTwips - 960) / 408 : input));
    }

    // The selector's options, its box and the strip left of the axis wear
    // the graph's own color, as painted.
    void selectorBlendsIntoTheGraph()
    {
        Form4 *w = openForm4();
        click(w->controls().Command2[0]);
        const QImage shot = w->grab().toImage();
        const QColor graph = w->controls().Picture2->backColor();
        QCOMPARE(graph, QColor(0xAB, 0xAB, 0xAB));
        for (QRadioButton *o : w->controls().Option1) {
            // The top right corner, clear of the indicator and the caption.
            const QPoint at = talvo::test::inWindow(o, QPoint(o->width() - 2, 1));
            QCOMPARE(shot.pixelColor(at), graph);
        }
        QCOMPARE(shot.pixelColor(
                     talvo::test::inWindow(w->controls().Picture1, QPoint(w->controls().Picture1->width() - 2, 1))),
                 graph);
    }

    // Tab 5 poses the greenhouse from the outputs.
    void greenhouseDrawing()
    {
        Form4 *w = openForm4();
        estado_invernadero &e = w->estado();
        e.porcentaje_vcp = e.porcentaje_vcl = e.porcentaje_vlp = e.porcentaje_vll = 100;
        e.nebulizacion_on = false;
        e.pantalla_on = true;
        clickTab(w, 5);
        QVERIFY(!w->controls().BASE[5]->isHidden());
        QVERIFY(qAbs(w->controls().ventana_vcp->X1() - 4200) < 0.5
                && qAbs(w->controls().ventana_vcp->Y1() - 480) < 0.5);
        QVERIFY(qAbs(w->controls().ventana_vll->X1() - 6960) < 0.5
                && qAbs(w->controls().ventana_vll->Y1() - 1680) < 0.5);
        QCOMPARE(w->controls().pantalla_termica->X2(), 6135.0f);
        for (ShapeItem *drop : w->controls().Shape3)
            QVERIFY(!drop->visible());
        QCOMPARE(w->controls().Label8[0]->caption(), QStringLiteral("Ventilación Cenital de Poniente es 100%"));
        QCOMPARE(w->controls().Label8[5]->caption(), QStringLiteral("Pantalla Térmica es ON"));
        e.porcentaje_vcp = 0;
        e.nebulizacion_on = true;
        e.pantalla_on = false;
        clickOption(w->controls().Implicacion[1]); // reposes the drawing on any tab
        QVERIFY(w->controls().Implicacion[1]->isChecked());
        QCOMPARE(w->controls().ventana_vcp->X1(), 4200.0f);
        QCOMPARE(w->controls().ventana_vcp->Y1(), 1200.0f);
        QCOMPARE(w->controls().pantalla_termica->X2(), 4200.0f);
        for (ShapeItem *drop : w->controls().Shape3)
            QVERIFY(drop->visible());
    }

    // Leaving and opening again keeps the selected rule; the options, the
    // precisions, the tab and the panels start from the design.
    void reopeningKeepsTheState()
    {
        Form4 *w = openForm4();
        clickTab(w, 3);
        click(w->controls().label_regla_implic[7]);
        QCOMPARE(w->estado().regla_seleccionada, std::int16_t(7));
        QCOMPARE(w->controls().LABEL_GDA1->text(), QStringLiteral("REGLA 7"));
        clickOption(w->controls().Operador_And[1]);
        QVERIFY(w->controls().Operador_And[1]->isChecked());
        click(w->controls().BOTON_MENOS[0]);
        QCOMPARE(w->controls().TEXTO_PRECISION[0]->text(), QStringLiteral("6"));
        clickTab(w, 2);
        click(w->controls().label_regla[9]);
        QVERIFY(!w->controls().BASE_REGLA[9]->isHidden());

        reopen();
        QVERIFY(!talvo::windows().find(talvo::window::Form4));
        w = openForm4();
        const estado_invernadero &e = w->estado();
        QCOMPARE(e.regla_seleccionada, std::int16_t(7));
        QVERIFY(w->controls().Operador_And[0]->isChecked());
        QCOMPARE(w->selectedTab(), 1);
        QCOMPARE(e.precision_sensor[0], 5.0);
        QCOMPARE(w->controls().TEXTO_PRECISION[0]->text(), QStringLiteral("5"));
        QVERIFY(!w->controls().BASE_REGLA[0]->isHidden());
        QVERIFY(w->controls().BASE_REGLA[9]->isHidden());
        QVERIFY(e.recalcular_regla);
    }

    // At the main window's size every rule label of tabs 2 and 3 lies inside
    // the window and takes its click.
    void ruleLabelsStayInView()
    {
        Form4 *w = openForm4();
        w->resize(px(11880), px(7995));
        QVERIFY(w->height() >= Form4::designMinimumSize().height());
        const QRect inside = w->rect();
        for (int tab : {2, 3}) {
            clickTab(w, tab);
            for (int r = 0; r < 15; ++r) {
                QWidget *l = tab == 2 ? static_cast<QWidget *>(w->controls().label_regla[size_t(r)])
                                      : static_cast<QWidget *>(w->controls().label_regla_implic[size_t(r)]);
                const QRect at(l->mapTo(w, QPoint(0, 0)), l->size());
                QVERIFY2(inside.contains(at), qPrintable(QStringLiteral("rule %1 of tab %2").arg(r).arg(tab)));
            }
        }
        clickTab(w, 2);
        QCOMPARE(click(w->controls().label_regla[14]), static_cast<QWidget *>(w->controls().label_regla[14]));
        QVERIFY(!w->controls().BASE_REGLA[14]->isHidden());
        QVERIFY(w->controls().BASE_REGLA[0]->isHidden());
        // The panel's own caption shows its panel alone again.
        w->controls().BASE_REGLA[3]->show();
        QCOMPARE(click(w->controls().Label3[14]), static_cast<QWidget *>(w->controls().Label3[14]));
        QVERIFY(!w->controls().BASE_REGLA[14]->isHidden());
        QVERIFY(w->controls().BASE_REGLA[3]->isHidden());
        clickTab(w, 3);
        QCOMPARE(click(w->controls().label_regla_implic[14]),
                 static_cast<QWidget *>(w->controls().label_regla_implic[14]));
        QCOMPARE(w->estado().regla_seleccionada, std::int16_t(14));
    }

    // A click at any control of the control panel reaches that control: no
    // other part of the window lies over the panel.
    void controlPanelTakesItsClicks()
    {
        Form4 *w = openForm4();
        std::vector<QWidget *> controls{w->controls().Command3, w->controls().Command5,
                                        w->controls().BOTON_ALEATORIO[5]};
        for (int i = 0; i < 5; ++i)
            for (QWidget *c : std::initializer_list<QWidget *>{
                     w->controls().SCROL_ENTRADA[size_t(i)], w->controls().BOTON_ALEATORIO[size_t(i)],
                     w->controls().BOTON_MAS[size_t(i)], w->controls().BOTON_MENOS[size_t(i)]})
                controls.push_back(c);
        for (QRadioButton *o : w->controls().Operador_And)
            controls.push_back(o);
        for (QRadioButton *o : w->controls().Implicacion)
            controls.push_back(o);
        for (QRadioButton *o : w->controls().opcion_concresion)
            controls.push_back(o);
        for (QWidget *c : controls) {
            const QPoint at = c->mapTo(w, c->rect().center());
            QWidget *hit = w->childAt(at);
            QVERIFY2(hit && (hit == c || c->isAncestorOf(hit)),
                     qPrintable(QStringLiteral("%1 at %2,%3 is covered by %4")
                                    .arg(c->metaObject()->className())
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(hit ? QString::fromLatin1(hit->metaObject()->className()) : QString())));
        }
        // And a real click on the first bar's right arrow moves the input.
        QScrollBar *bar = w->controls().SCROL_ENTRADA[0];
        bar->setValue(bar->minimum());
        const QPoint arrow = bar->mapTo(w, QPoint(bar->width() - 3, bar->height() / 2));
        QWidget *target = w->childAt(arrow);
        QCOMPARE(target, static_cast<QWidget *>(bar));
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w, arrow));
        QCOMPARE(bar->value(), bar->minimum() + 1);
    }

    // "ALEATORIO" draws its own input and "TODAS LAS ENTRADAS ALEATORIAS" all
    // five, in input order: Min + ⌊r × (Max − Min)⌋ with the next number r of
    // the random source, in single precision.
    void randomButtons_data()
    {
        QTest::addColumn<int>("button");
        for (int b = 0; b <= 5; ++b)
            QTest::addRow("button %d", b) << b;
    }
    void randomButtons()
    {
        QFETCH(int, button);
        Form4 *w = openForm4();
        talvo::RandomSource::instance().seed(2024);
        talvo::RandomSource draws = talvo::RandomSource::instance();
        std::array<int, 5> expected{};
        for (int i = 0; i < 5; ++i)
            expected[size_t(i)] = w->controls().SCROL_ENTRADA[size_t(i)]->value();
        for (int i = 0; i < 5; ++i) {
            if (button != 5 && i != button)
                continue;
            const QScrollBar *bar = w->controls().SCROL_ENTRADA[size_t(i)];
            const float r = float(draws.next());
            expected[size_t(i)] = bar->minimum() + int(std::floor(r * float(bar->maximum() - bar->minimum())));
        }
        QCOMPARE(click(w->controls().BOTON_ALEATORIO[size_t(button)]),
                 static_cast<QWidget *>(w->controls().BOTON_ALEATORIO[size_t(button)]));
        const estado_invernadero &e = w->estado();
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(w->controls().SCROL_ENTRADA[size_t(i)]->value(), expected[size_t(i)]);
            const double v = double(expected[size_t(i)]) / e.escala_entrada[size_t(i)];
            QCOMPARE(e.valor_entrada[size_t(i)], v);
            QCOMPARE(w->controls().valor[size_t(i)]->text(), texto_numero(v));
        }
        QVERIFY(e.recalcular_regla);
    }

    // A click in a bar's trough moves its input by one scroll unit; a drag of
    // the thumb changes the input once, when the thumb is released.
    void scrollBarByMouse()
    {
        Form4 *w = openForm4();
        QScrollBar *bar = w->controls().SCROL_ENTRADA[1];
        bar->setValue(bar->minimum());
        const estado_invernadero &e = w->estado();
        QRect thumb = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        const QPoint trough = talvo::test::inWindow(bar, QPoint(thumb.right() + 20, bar->height() / 2));
        QCOMPARE(talvo::test::clickAt(w, trough), static_cast<QWidget *>(bar));
        QCOMPARE(bar->value(), bar->minimum() + 1);
        QCOMPARE(e.valor_entrada[1], -1.99);

        thumb = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        QSignalSpy changes(bar, &QScrollBar::valueChanged);
        const QPoint from = talvo::test::inWindow(bar, thumb.center());
        QCOMPARE(talvo::test::pressAt(w, from), static_cast<QWidget *>(bar));
        for (int dx : {10, 30, 60, 90})
            talvo::test::moveAt(w, from + QPoint(dx, 0));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(e.valor_entrada[1], -1.99);
        QVERIFY(bar->sliderPosition() > bar->minimum() + 1);
        talvo::test::releaseAt(w, from + QPoint(90, 0));
        QCOMPARE(changes.count(), 1);
        QVERIFY(bar->value() > bar->minimum() + 1);
        QCOMPARE(e.valor_entrada[1], bar->value() / 100.0);
        QCOMPARE(w->controls().valor[1]->text(), texto_numero(bar->value() / 100.0));
    }

    // The keyboard works a bar as a click does: a click on the bar's thumb
    // gives it the focus, and a key then moves the input by one scroll unit
    // with everything a click in the trough recomputes.
    void scrollBarByKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("step");
        QTest::addRow("right") << int(Qt::Key_Right) << 1;
        QTest::addRow("left") << int(Qt::Key_Left) << -1;
        QTest::addRow("page down") << int(Qt::Key_PageDown) << 1;
        QTest::addRow("page up") << int(Qt::Key_PageUp) << -1;
        QTest::addRow("down") << int(Qt::Key_Down) << 1;
        QTest::addRow("up") << int(Qt::Key_Up) << -1;
    }
    void scrollBarByKey()
    {
        QFETCH(int, key);
        QFETCH(int, step);
        Form4 *w = openForm4();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        clickTab(w, 2);
        QScrollBar *bar = w->controls().SCROL_ENTRADA[1];
        const estado_invernadero &e = w->estado();
        // 21 ºC: on the slopes of two temperature labels, so that one unit
        // moves their degrees and those of the rules they feed.
        setInput(w, 1, 21);
        const int start = bar->value();
        struct Shown {
            double input;
            QString caption;
            std::array<double, 15> rules;
            QStringList degrees;
            bool operator==(const Shown &o) const
            {
                return input == o.input && caption == o.caption && rules == o.rules && degrees == o.degrees;
            }
        };
        auto shown = [&] {
            Shown s{e.valor_entrada[1], w->controls().valor[1]->text(), e.grado_activacion, {}};
            for (int g : {G_TM, G_TBN, G_TAN, G_TBD, G_TAD})
                s.degrees << w->controls().valor_grado[size_t(g)][1]->text();
            for (QLabel *l : w->controls().label_activacion)
                s.degrees << l->text();
            return s;
        };
        const Shown before = shown();

        const QPoint thumb = talvo::test::inWindow(bar, scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center());
        QCOMPARE(talvo::test::clickAt(w, thumb), static_cast<QWidget *>(bar));
        QCOMPARE(bar->value(), start);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bar));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(bar->value(), start + step);
        QCOMPARE(e.valor_entrada[1], (start + step) / 100.0);
        const Shown byKey = shown();
        QVERIFY(!(byKey == before));

        // The same unit by a click in the trough, from the same start.
        bar->setValue(start);
        QVERIFY(shown() == before);
        const QRect slider = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        const int x = step > 0 ? slider.right() + 20 : slider.left() - 20;
        QCOMPARE(talvo::test::clickAt(w, talvo::test::inWindow(bar, QPoint(x, bar->height() / 2))),
                 static_cast<QWidget *>(bar));
        QCOMPARE(bar->value(), start + step);
        QVERIFY(shown() == byKey);
    }

    // Tab takes the focus from bar to bar, as it does through any control.
    void scrollBarsTakeTabFocus()
    {
        Form4 *w = openForm4();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QScrollBar *first = w->controls().SCROL_ENTRADA[0];
        const QPoint thumb = talvo::test::inWindow(first, scrollBarPart(first, QStyle::SC_ScrollBarSlider).center());
        talvo::test::clickAt(w, thumb);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(first));
        std::set<QWidget *> reached{first};
        for (int n = 0; n < 200 && reached.size() < 5; ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            for (QScrollBar *b : w->controls().SCROL_ENTRADA)
                if (QApplication::focusWidget() == b)
                    reached.insert(b);
        }
        QCOMPARE(int(reached.size()), 5);
    }

    // The user sees which bar has the focus, whichever way it came: the bar
    // looks different while focused, and as before once the focus leaves.
    void scrollBarShowsFocus_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("click on the thumb") << true;
        QTest::newRow("Tab key") << false;
    }
    void scrollBarShowsFocus()
    {
        QFETCH(bool, byClick);
        Form4 *w = openForm4();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QScrollBar *bar = w->controls().SCROL_ENTRADA[1];
        QWidget *before = w->controls().TEXTO_PRECISION[0];
        QCOMPARE(click(before), before);
        QCOMPARE(QApplication::focusWidget(), before);
        const QPoint away = talvo::test::inWindow(w->controls().Entrada[0]);
        talvo::test::moveAt(w, away);
        const int value = bar->value();
        const QImage unfocused = bar->grab().toImage();

        if (byClick) {
            const QRect thumb = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
            QCOMPARE(talvo::test::clickAt(w, talvo::test::inWindow(bar, thumb.center())), static_cast<QWidget *>(bar));
            talvo::test::moveAt(w, away); // no hover look on the bar
        } else {
            for (int n = 0; n < 10 && QApplication::focusWidget() != bar; ++n)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bar));
        QCOMPARE(bar->value(), value);
        const QImage focused = bar->grab().toImage();
        QVERIFY2(focused != unfocused, "a focused bar looks like an unfocused one");
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(w->controls().Frame5->grab().save(shots + QStringLiteral("/barra_con_foco.png")));

        QTest::keyClick(bar, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != bar);
        QCOMPARE(bar->grab().toImage(), unfocused);
    }

    // The name tags of each input's sets stand at their places on the graph,
    // in bold 8.25 points, and no two tags that share a row run into each
    // other: at least four pixels lie between them.
    void nameTagsStandApart_data()
    {
        QTest::addColumn<int>("input");
        for (int i = 0; i < 5; ++i)
            QTest::addRow("input %d", i) << i;
    }
    void nameTagsStandApart()
    {
        QFETCH(int, input);
        Form4 *w = openForm4();
        click(w->controls().Command2[0]);
        clickOption(w->controls().Option1[size_t(input)]);
        const talvo::greenhouse::drawing::GraphFrame frame; // the design frame
        const QStringList names = talvo::greenhouse::drawing::slotNames(input);
        std::vector<QRectF> tags;
        for (int k = 0; k < 5; ++k) {
            const LabelItem *tag = w->controls().Label7[size_t(k)];
            QCOMPARE(tag->visible(), k < names.size());
            if (!tag->visible())
                continue;
            QCOMPARE(tag->caption(), names[k]);
            QVERIFY(tag->font().bold());
            QCOMPARE(tag->font().pointSizeF(), 8.25);
            const talvo::greenhouse::drawing::TagPlace at =
                talvo::greenhouse::drawing::nameTagPlace(frame, input, k, tag->width(), tag->height());
            QCOMPARE(tag->left(), at.left);
            QCOMPARE(tag->top(), at.top ? *at.top : 720 - 1.5f * tag->height());
            tags.emplace_back(tag->left(), tag->top(), tag->width(), tag->height());
        }
        for (size_t a = 0; a < tags.size(); ++a)
            for (size_t b = a + 1; b < tags.size(); ++b) {
                const QRectF &p = tags[a];
                const QRectF &q = tags[b];
                if (p.top() >= q.bottom() || q.top() >= p.bottom())
                    continue;
                const double gap = std::max(p.left(), q.left()) - std::min(p.right(), q.right());
                QVERIFY2(gap >= 60, qPrintable(QStringLiteral("\"%1\" and \"%2\" are %3 twips apart")
                                                   .arg(names[int(a)], names[int(b)])
                                                   .arg(gap)));
            }
        // Each tag shows its whole caption on its line: the last tenth of the
        // tag carries ink of its caption's end.
        const QImage with = w->controls().Picture2->render();
        for (int k = 0; k < int(names.size()); ++k) {
            LabelItem *tag = w->controls().Label7[size_t(k)];
            tag->setCaption(QString());
            tag->setSize(tags[size_t(k)].width(), tags[size_t(k)].height());
            const QImage without = w->controls().Picture2->render();
            tag->setCaption(names[k]);
            const int right = px(tags[size_t(k)].right()) - 1;
            const int first = right - std::max(1, px(tags[size_t(k)].width() / 10));
            bool ink = false;
            for (int x = first; x <= right && !ink; ++x)
                for (int y = px(tags[size_t(k)].top()); y < px(tags[size_t(k)].bottom()) && !ink; ++y)
                    ink = with.pixel(x, y) != without.pixel(x, y);
            QVERIFY2(ink, qPrintable(names[k]));
        }
        const QString dir = qEnvironmentVariable("TALVO_SHOT_DIR");
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath(QStringLiteral("graph_input%1.png").arg(input)));
    }

    // The button that brings back the numeric display stands over the top of
    // the graph: no name tag or level tag of any input lies under it.
    void graphButtonLeavesTheTagsInView_data()
    {
        QTest::addColumn<int>("input");
        for (int i = 0; i < 5; ++i)
            QTest::addRow("input %d", i) << i;
    }
    void graphButtonLeavesTheTagsInView()
    {
        QFETCH(int, input);
        Form4 *w = openForm4();
        click(w->controls().Command2[0]);
        clickOption(w->controls().Option1[size_t(input)]);
        const QPushButton *button = w->controls().Command2[1];
        QVERIFY(button->isVisible());
        const QPoint origin = w->controls().Picture2->pos();
        std::vector<const LabelItem *> tags(w->controls().Label7.begin(), w->controls().Label7.end());
        tags.insert(tags.end(), w->controls().Label_act.begin(), w->controls().Label_act.end());
        int shown = 0;
        for (const LabelItem *tag : tags) {
            if (!tag->visible())
                continue;
            ++shown;
            const QRect at(origin + QPoint(px(tag->left()), px(tag->top())),
                           QSize(px(tag->width()), px(tag->height())));
            QVERIFY2(!button->geometry().intersects(at),
                     qPrintable(QStringLiteral("\"%1\" at %2,%3 %4x%5 lies under the button at %6,%7 %8x%9")
                                    .arg(tag->caption())
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(at.width())
                                    .arg(at.height())
                                    .arg(button->x())
                                    .arg(button->y())
                                    .arg(button->width())
                                    .arg(button->height())));
        }
        QVERIFY(shown >= 2);
        const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR");
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(QStringLiteral("graph_button_input%1.png").arg(input)));
    }

    // The axis labels of the six implication plots are bold 8.25 points.
    void implicationAxisLabelsAreBold()
    {
        Form4 *w = openForm4();
        for (int k = 0; k < 6; ++k) {
            int labels = 0;
            for (const LabelItem *l : w->controls().implicationPlot(k).Label1) {
                if (!l)
                    continue;
                ++labels;
                QVERIFY2(l->font().bold(), qPrintable(QStringLiteral("plot %1").arg(k)));
                QCOMPARE(l->font().pointSizeF(), 8.25);
            }
            QCOMPARE(labels, k < 4 ? 11 : 4);
        }
    }

    // The window has a fixed border: opened over the main window it keeps its
    // design size, and no later resize stretches it.
    void fixedBorder()
    {
        Form4 *w = openForm4();
        QCOMPARE(w->minimumSize(), w->maximumSize());
        w->resize(px(11880), px(7995));
        QCOMPARE(w->size(), Form4::designMinimumSize());
        w->resize(w->width() + 200, w->height() + 150);
        QCOMPARE(w->size(), Form4::designMinimumSize());
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    // The help opens centred over the greenhouse window wherever that
    // stands, pulled back inside the screen where the greenhouse window runs
    // past its edge; a help already open stays where the user put it, and
    // opens over the window again once closed.
    void helpStandsOverTheWindow_data()
    {
        QTest::addColumn<QPoint>("shift"); // of the greenhouse window's centre from the screen's
        QTest::addColumn<bool>("centred"); // false: the help would run past the screen's right edge
        QTest::newRow("centred on the screen") << QPoint(0, 0) << true;
        QTest::newRow("higher") << QPoint(-1, -100) << true;
        QTest::newRow("lower") << QPoint(2, 110) << true;
        QTest::newRow("far right") << QPoint(300, 0) << false;
    }
    void helpStandsOverTheWindow()
    {
        QFETCH(QPoint, shift);
        QFETCH(bool, centred);
        Form4 *w = openForm4();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect screen = w->screen()->availableGeometry();
        const QPoint place =
            screen.center() + shift - QPoint(w->frameGeometry().width() / 2, w->frameGeometry().height() / 2);
        w->move(place);
        QTRY_COMPARE(w->frameGeometry().topLeft(), place);
        // The help just opened stands over the window.
        const auto standsOver = [&](QWidget *help) {
            QVERIFY(help && help->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(help));
            const QRect at = help->frameGeometry();
            const QRect owner = w->frameGeometry();
            const QString where = QStringLiteral("help at %1,%2 %3x%4, window at %5,%6 %7x%8")
                                      .arg(at.x())
                                      .arg(at.y())
                                      .arg(at.width())
                                      .arg(at.height())
                                      .arg(owner.x())
                                      .arg(owner.y())
                                      .arg(owner.width())
                                      .arg(owner.height());
            QVERIFY2(at.topLeft() != QPoint(0, 0), qPrintable(where));
            QVERIFY2(screen.contains(at), qPrintable(where));
            QVERIFY2(owner.contains(at.center()), qPrintable(where));
            if (centred)
                QVERIFY2((at.center() - owner.center()).manhattanLength() <= 2, qPrintable(where));
            else // as near the centre as the screen lets it be
                QVERIFY2(at.right() == screen.right() && std::abs(at.center().y() - owner.center().y()) <= 1,
                         qPrintable(where));
        };

        click(w->controls().Command3);
        QWidget *help = talvo::windows().find(talvo::window::Form6);
        standsOver(help);
        if (QTest::currentTestFailed())
            return;

        // Moved by the user, it stays there when asked for again.
        const QPoint moved = help->frameGeometry().topLeft() + QPoint(-20, 20);
        help->move(moved);
        QTRY_COMPARE(help->frameGeometry().topLeft(), moved);
        click(w->controls().Command3);
        QCOMPARE(talvo::windows().find(talvo::window::Form6), help);
        QCOMPARE(help->frameGeometry().topLeft(), moved);

        // Closed with its own button, it opens over the window again.
        click(qobject_cast<Form6 *>(help)->controls().Command4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!talvo::windows().find(talvo::window::Form6));
        click(w->controls().Command3);
        standsOver(talvo::windows().find(talvo::window::Form6));
        talvo::windows().unload(talvo::window::Form6);
    }

    // "Salir de la Aplicación" shows the main window and unloads this one;
    // the help window it opened stays open.
    void leavingShowsTheMainWindow()
    {
        Form4 *w = openForm4();
        click(w->controls().Command3);
        QWidget *help = talvo::windows().find(talvo::window::Form6);
        QVERIFY(help && help->isVisible());
        click(w->controls().Command5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!talvo::windows().find(talvo::window::Form4));
        QWidget *main = talvo::windows().find(talvo::window::Form1);
        QVERIFY(main && !main->isHidden());
        QVERIFY(talvo::windows().find(talvo::window::Form6));
    }
};

QTEST_MAIN(TestForm4)
#include "test_form4.moc"
