// The IMPLICACIÓN DIFUSA page of the greenhouse window with the rule views
// and the output stage plugged in, as the program runs it: selecting a rule shows its consequents, banners, tooltips
// and plots; the output selector follows the rule; a new implication function or AND operator redraws the implied sets
// with the degree they use.
#include "app/windows/window_names.h"
#include "greenhouse/rule_views/rule_views_stages.h"
#include "greenhouse/outputs/outputs_stages.h"
#include "greenhouse/rule_views/vista_reglas.h"

#include "greenhouse/controller/form4.h"
#include "greenhouse/controller/greenhouse_windows.h"
#include "greenhouse/controller/texto_numero.h"

#include "app/pictures/color.h"
#include "app/basics/numeric.h"
#include "app/pictures/fonts.h"
#include "app/windows/windows.h"

#include "tests/greenhouse/form4_fixture.h"

#include <QDir>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

using namespace talvo::greenhouse;
using talvo::test::greenhouse::click;
using talvo::test::greenhouse::clickOption;
using talvo::test::greenhouse::clickTab;
using talvo::test::greenhouse::openForm4;
using namespace talvo::greenhouse::implicacion;

namespace {

// Which of output k's lines are shown, and where, as text.
QString shown(const std::array<LineItem *, 3> &lines)
{
    QStringList parts;
    for (const LineItem *l : lines)
        parts << (l->visible() ? QStringLiteral("(%1,%2)-(%3,%4)").arg(l->X1()).arg(l->Y1()).arg(l->X2()).arg(l->Y2())
                               : QStringLiteral("hidden"));
    return parts.join(QLatin1Char(' '));
}

QString expected(const lineas_grafico &l)
{
    QStringList parts;
    for (const auto &s : l)
        parts << (s ? QStringLiteral("(%1,%2)-(%3,%4)").arg(s->X1).arg(s->Y1).arg(s->X2).arg(s->Y2)
                    : QStringLiteral("hidden"));
    return parts.join(QLatin1Char(' '));
}

marco_grafico frameOf(Form4 *w, int k)
{
    const Form4Controls::ImplicationPlot p = w->controls().implicationPlot(k);
    return {p.Linea[0]->X1(), p.Linea[1]->X1(), p.Linea[2]->Y1(), p.Linea[3]->Y1()};
}

// The output whose plot and banner are on show; -1 when not exactly one.
int outputOnShow(Form4 *w)
{
    int found = -1;
    for (int k = 0; k < 6; ++k) {
        const bool plot = !w->controls().plotOfOutput()[size_t(k)]->isHidden();
        const bool banner = !w->controls().Label_GDA2[size_t(k)]->isHidden();
        if (plot != banner)
            return -1;
        if (plot) {
            if (found >= 0)
                return -1;
            found = k;
        }
    }
    return found;
}

int chosenOption(Form4 *w)
{
    for (int k = 0; k < 6; ++k)
        if (w->controls().Option2[size_t(k)]->isChecked())
            return k;
    return -1;
}

// Gives every label degree the same value and recomputes the rule degrees
// with the operator of button `andButton`.
void setLabelDegrees(Form4 *w, double d, int andButton)
{
    estado_invernadero &e = w->estado();
    for (double *m : {&e.M_RN, &e.M_RD, &e.M_TM, &e.M_TBN, &e.M_TAN, &e.M_TBD, &e.M_TAD, &e.M_HMN, &e.M_HBN, &e.M_HAN,
                      &e.M_HBD, &e.M_HAD, &e.M_VVL, &e.M_VVM, &e.M_VVF, &e.M_DVL, &e.M_DVP})
        *m = d;
    if (w->controls().Operador_And[size_t(andButton)]->isChecked())
        w->Operador_And_Click(andButton);
    else
        clickOption(w->controls().Operador_And[size_t(andButton)]);
}

// The line a later step adds to each plot at load.
std::array<LineItem *, 6> g_addedLine{};

} // namespace

class TestRuleViewsWindow : public QObject {
    Q_OBJECT
private:
    // The page's state for rule n, checked against the model.
    void checkRuleShown(Form4 *w, int n)
    {
        const estado_invernadero &e = w->estado();
        QCOMPARE(int(e.regla_seleccionada), n);
        QCOMPARE(w->controls().LABEL_GDA1->text(), QStringLiteral("REGLA %1").arg(n));
        const std::vector<int> outs = salidas_de_regla(n);
        for (int k = 0; k < 6; ++k) {
            const bool acts = std::find(outs.begin(), outs.end(), k) != outs.end();
            QCOMPARE(!w->controls().Option2[size_t(k)]->isHidden(), acts);
            if (acts) {
                QCOMPARE(w->controls().Option2[size_t(k)]->text(), texto_opcion_salida(n, k));
                QCOMPARE(w->controls().Label_GDA2[size_t(k)]->text(), texto_banner_consecuente(n, k));
            }
            // Every banner stands on the top edge of its plot.
            QCOMPARE(w->controls().Label_GDA2[size_t(k)]->x(), w->controls().plotOfOutput()[size_t(k)]->x());
            const Form4Controls::ImplicationPlot p = w->controls().implicationPlot(k);
            QCOMPARE(p.Label->toolTip(), texto_grado_implicacion(n, e.grado_activacion[size_t(n)]));
            const double m = e.grado_activacion[size_t(n)];
            const termino_salida t = tabla_consecuentes[size_t(n)][size_t(k)];
            QCOMPARE(t != termino_salida::ninguno, acts);
            QCOMPARE(shown(p.Linea2), expected(lineas_consecuente(frameOf(w, k), t, m)));
            const auto fn = w->controls().Implicacion[0]->isChecked() ? funcion_implicacion::minimo
                                                                      : funcion_implicacion::producto_algebraico;
            QCOMPARE(shown(p.Linea3), expected(lineas_implicacion(frameOf(w, k), t, m, fn)));
            QCOMPARE(p.Label->visible(), acts);
            if (acts) {
                QCOMPARE(p.Label->caption(), texto_etiqueta_grado(n));
                QCOMPARE(p.Label->top() + p.Label->height() / 2, p.Linea2[2]->Y1());
                const float centre = x_grafico(frameOf(w, k), *fraccion_etiqueta_grado(n, k));
                QVERIFY(qAbs(p.Label->left() + p.Label->width() / 2 - centre) < 0.01f);
            }
            // Exactly the rule's term caption wears the output's color.
            const QColor color = w->controls().Label_GDA2[size_t(k)]->palette().color(QPalette::Window);
            const size_t last = k < 4 ? p.Label1.size() : 4;
            for (size_t i = 2; i < last; ++i) {
                if (!p.Label1[i])
                    continue;
                const bool marked = acts && int(i) == miembro_etiqueta_eje(t);
                if (marked) {
                    // The caption marked is the one the output's term wears.
                    QVERIFY(p.Label1[i]->visible());
                    const QString name =
                        k == salida_neb && t == termino_salida::off ? QStringLiteral("0FF") : nombre_termino(t);
                    QCOMPARE(p.Label1[i]->caption(), name);
                }
                QCOMPARE(p.Label1[i]->foreColor(), marked ? color : w->controls().Label_vcp1[1]->foreColor());
                QCOMPARE(p.Label1[i]->backColor(), w->controls().Picture7->backColor());
            }
        }
        QCOMPARE(outputOnShow(w), chosenOption(w));
        QVERIFY(!w->controls().Option2[size_t(chosenOption(w))]->isHidden());
    }

private slots:
    void initTestCase()
    {
        talvo::installFontSubstitutions();
        talvo::windows().add(talvo::window::Form1, [] { return new QWidget; });
    }
    void init()
    {
        // A fresh window state for each test, with the program's steps and a
        // later one that adds a line of its own to every plot at load.
        GreenhouseStages stages;
        addRuleViewStages(stages);
        addOutputStages(stages);
        stages.crea_controles.push_back([](Form4 &f) {
            for (int k = 0; k < 6; ++k)
                g_addedLine[size_t(k)] =
                    f.controls().plotOfOutput()[size_t(k)]->addLine(0, 0, 100, 100, Qt::black, 1, Qt::SolidLine, false);
        });
        registerGreenhouseWindows(stages);
        talvo::RandomSource::instance().seed(7);
    }
    void cleanup() { talvo::windows().unloadAll(); }

    // At opening rule 0 is selected: the four vents, VCP on show.
    void openingSelectsRuleZero()
    {
        Form4 *w = openForm4();
        checkRuleShown(w, 0);
        QCOMPARE(outputOnShow(w), 0);
        QCOMPARE(w->controls().Label_GDA2[0]->text(), QString::fromUtf8("VENTILACIÓN CENITAL DE PONIENTE 0%"));
        QCOMPARE(w->controls().Option2[4]->text(), QStringLiteral("Option2"));
        QVERIFY(w->controls().Option2[4]->isHidden());
    }

    // In every plot, from the bottom: frame lines, consequent lines, the
    // degree tag, the implied set, also over what a later step added.
    void plotStacking()
    {
        Form4 *w = openForm4();
        for (int k = 0; k < 6; ++k) {
            const Form4Controls::ImplicationPlot p = w->controls().implicationPlot(k);
            auto at = [&](const BoxItem *i) { return p.picture->stackIndex(i); };
            int frameTop = -1;
            for (const LineItem *l : p.Linea)
                frameTop = std::max(frameTop, at(l));
            for (const LabelItem *l : p.Label1)
                if (l)
                    QVERIFY(at(l) < frameTop);
            QVERIFY(frameTop < at(p.Linea2[0]));
            QVERIFY(at(p.Linea2[0]) < at(p.Linea2[1]) && at(p.Linea2[1]) < at(p.Linea2[2]));
            QVERIFY(at(p.Linea2[2]) < at(p.Label));
            QVERIFY(at(p.Label) < at(p.Linea3[0]));
            QCOMPARE(at(p.Linea3[2]), at(p.Linea3[0]) + 2);
            QVERIFY(at(g_addedLine[size_t(k)]) < at(p.Linea3[0]));
        }
    }

    // Every rule picked from the page's list on tab 3, with its degrees
    // computed by the tab switch.
    void selectingEachRuleOnTab3_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<bool>("minimum");
        for (int r = 0; r < 15; ++r) {
            QTest::addRow("rule %d minimum", r) << r << true;
            QTest::addRow("rule %d product", r) << r << false;
        }
    }
    void selectingEachRuleOnTab3()
    {
        QFETCH(int, rule);
        QFETCH(bool, minimum);
        Form4 *w = openForm4();
        clickOption(w->controls().Implicacion[minimum ? 0 : 1]);
        clickTab(w, 3);
        setLabelDegrees(w, 0.5, 1); // "Mínimo": every acting rule at 0.5
        click(w->controls().label_regla_implic[size_t(rule)]);
        checkRuleShown(w, rule);
    }

    void outputChoiceFollowsTheRule_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("shown");
        QTest::newRow("rule 1 while VCP") << 0 << 1 << 1;
        QTest::newRow("rule 2 while VCL") << 1 << 2 << 0;
        QTest::newRow("rule 0 while NEB") << 4 << 0 << 0;
        QTest::newRow("rule 0 while PAN") << 5 << 0 << 0;
        QTest::newRow("rule 13 keeps PAN") << 5 << 13 << 5;
        QTest::newRow("rule 0 keeps VLL") << 3 << 0 << 3;
    }
    void outputChoiceFollowsTheRule()
    {
        QFETCH(int, chosen);
        QFETCH(int, rule);
        QFETCH(int, shown);
        Form4 *w = openForm4();
        clickTab(w, 3);
        w->Command_regla_Click(14);
        clickOption(w->controls().Option2[size_t(chosen)]);
        QCOMPARE(outputOnShow(w), chosen);
        w->Command_regla_Click(rule);
        QCOMPARE(chosenOption(w), shown);
        QCOMPARE(outputOnShow(w), shown);
        checkRuleShown(w, rule);
    }

    // Hidden buttons keep their last captions; selecting twice changes nothing.
    void hiddenButtonsKeepTheirCaptions()
    {
        Form4 *w = openForm4();
        w->Command_regla_Click(14);
        w->Command_regla_Click(1);
        QVERIFY(w->controls().Option2[0]->isHidden());
        QCOMPARE(w->controls().Option2[0]->text(), QString::fromUtf8("Ventilación Cenital de Poniente es 15%"));
        QCOMPARE(w->controls().Option2[5]->text(), QString::fromUtf8("Pantalla Térmica es ON"));
        w->Command_regla_Click(1);
        checkRuleShown(w, 1);
    }

    // A number that is no rule selects nothing and draws nothing new.
    void noRuleOutsideTheList()
    {
        Form4 *w = openForm4();
        w->Command_regla_Click(6);
        const QString before = shown(w->controls().Linea_vlp3) + shown(w->controls().Linea_vlp2);
        for (int n : {-1, 15, 32767}) {
            w->Command_regla_Click(n);
            checkRuleShown(w, 6);
            QCOMPARE(shown(w->controls().Linea_vlp3) + shown(w->controls().Linea_vlp2), before);
        }
        // A stored rule outside the list is drawn as rule 0.
        w->estado().regla_seleccionada = 99;
        w->dibuja_consecuentes_regla();
        const double m = w->estado().grado_activacion[0];
        QCOMPARE(shown(w->controls().Linea_vlp3),
                 expected(lineas_implicacion(frameOf(w, 2), termino_salida::p0, m, funcion_implicacion::minimo)));
        QCOMPARE(shown(w->controls().Linea_NEB2), QStringLiteral("hidden hidden hidden"));
    }

    // Rule 0 after rule 13: the ON marks and lines leave the fogging and
    // screen plots.
    void ruleZeroAfterThirteenClearsTheBars()
    {
        Form4 *w = openForm4();
        w->Command_regla_Click(13);
        const Form4Controls::ImplicationPlot neb = w->controls().implicationPlot(4);
        QVERIFY(neb.Linea2[0]->visible());
        QCOMPARE(neb.Label1[3]->foreColor(), talvo::colorFromBgr(0xFFFF00));
        w->Command_regla_Click(0);
        for (int k : {4, 5}) {
            const Form4Controls::ImplicationPlot p = w->controls().implicationPlot(k);
            QCOMPARE(shown(p.Linea2), QStringLiteral("hidden hidden hidden"));
            QCOMPARE(shown(p.Linea3), QStringLiteral("hidden hidden hidden"));
            QVERIFY(!p.Label->visible());
            QCOMPARE(p.Label1[3]->foreColor(), w->controls().Label_vcp1[1]->foreColor());
        }
    }

    // The implication function redraws the implied sets at once.
    void implicationChangeRedraws()
    {
        Form4 *w = openForm4();
        clickTab(w, 3);
        setLabelDegrees(w, 0.5, 1);
        click(w->controls().label_regla_implic[4]); // 25 % on the roof vents
        QCOMPARE(w->estado().grado_activacion[4], 0.5);
        QCOMPARE(shown(w->controls().Linea_vcp3),
                 QStringLiteral("(1188,2160)-(1464,1200) (1464,1200)-(2430,1200) (2430,1200)-(3120,2160)"));
        clickOption(w->controls().Implicacion[1]);
        QVERIFY(w->controls().Implicacion[1]->isChecked());
        QCOMPARE(shown(w->controls().Linea_vcp3),
                 QStringLiteral("(1188,2160)-(1740,1200) (1740,1200)-(3120,2160) hidden"));
        QCOMPARE(shown(w->controls().Linea_neb3), QStringLiteral("(3000,2160)-(3000,1200) hidden hidden"));
        clickOption(w->controls().Implicacion[0]);
        QVERIFY(w->controls().Implicacion[0]->isChecked());
        QVERIFY(w->controls().Linea_vcp3[2]->visible());
        checkRuleShown(w, 4);
    }

    // A new AND operator redraws with the new degree, on tab 3 and elsewhere.
    void andOperatorChangeRedraws_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("tab 3") << 3;
        QTest::newRow("tab 1") << 1;
    }
    void andOperatorChangeRedraws()
    {
        QFETCH(int, tab);
        Form4 *w = openForm4();
        clickTab(w, 3);
        setLabelDegrees(w, 0.5, 1);
        click(w->controls().label_regla_implic[7]);
        const double minimum = w->estado().grado_activacion[7];
        QCOMPARE(minimum, 0.5);
        clickTab(w, tab);
        setLabelDegrees(w, 0.5, 0); // product of several halves
        const double product = w->estado().grado_activacion[7];
        QVERIFY(product < minimum);
        const float y = y_grafico({}, product);
        QCOMPARE(w->controls().Linea_vcp3[1]->Y1(), y);
        QCOMPARE(w->controls().Linea_vcp3[0]->Y2(), y);
        QCOMPARE(shown(w->controls().Linea_vlp3), expected(lineas_implicacion(frameOf(w, 2), termino_salida::p50,
                                                                              product, funcion_implicacion::minimo)));
        if (tab == 3)
            checkRuleShown(w, 7);
    }

    // Tab 3 shows the selected rule with the degrees it computes on entry,
    // not with those it was selected with.
    void tabSwitchRedrawsWithFreshDegrees()
    {
        Form4 *w = openForm4();
        w->Command_regla_Click(7);
        estado_invernadero &e = w->estado();
        QCOMPARE(e.grado_activacion[7], 0.0);
        QCOMPARE(w->controls().Linea_vcp2[2]->Y1(), 2160.0f);
        for (double *m : {&e.M_RN, &e.M_RD, &e.M_TM, &e.M_TBN, &e.M_TAN, &e.M_TBD, &e.M_TAD, &e.M_HMN, &e.M_HBN,
                          &e.M_HAN, &e.M_HBD, &e.M_HAD, &e.M_VVL, &e.M_VVM, &e.M_VVF, &e.M_DVL, &e.M_DVP})
            *m = 1;
        e.M_VVF = 0; // wind NO FUERTE 1
        clickTab(w, 3);
        QCOMPARE(e.grado_activacion[7], 1.0);
        QCOMPARE(w->controls().Linea_vcp2[2]->Y1(), 240.0f);
        checkRuleShown(w, 7);
    }

    // An input change on tab 3 redraws the rule with the degree it gives.
    void inputChangeRedrawsOnTab3()
    {
        Form4 *w = openForm4();
        clickTab(w, 3);
        click(w->controls().label_regla_implic[0]); // wind FUERTE
        estado_invernadero &e = w->estado();
        QScrollBar *wind = w->controls().SCROL_ENTRADA[entrada_velocidad_viento];
        wind->setValue(wind->maximum() - 1);
        QCOMPARE(e.grado_activacion[0], 1.0);
        QCOMPARE(shown(w->controls().Linea_vcl3), QStringLiteral("(360,2160)-(360,240) hidden hidden"));
        checkRuleShown(w, 0);
        wind->setValue(wind->minimum());
        QCOMPARE(e.grado_activacion[0], 0.0);
        QCOMPARE(shown(w->controls().Linea_vcl3), QStringLiteral("(360,2160)-(360,2160) hidden hidden"));
        checkRuleShown(w, 0);
    }

    // Leaving the window and opening it again selects the same rule.
    void reopeningKeepsTheRule()
    {
        Form4 *w = openForm4();
        clickTab(w, 3);
        click(w->controls().label_regla_implic[12]);
        talvo::windows().unload(talvo::window::Form4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = openForm4();
        QCOMPARE(w->controls().LABEL_GDA1->text(), QStringLiteral("REGLA 12"));
        checkRuleShown(w, 12);
    }

    // The page as the user sees it, grabbed for a look.
    void screenshotsOfTab3()
    {
        Form4 *w = openForm4();
        w->resize(Form4::designMinimumSize());
        clickTab(w, 3);
        setLabelDegrees(w, 0.6, 1);
        struct Shot {
            int rule;
            int output;
            bool minimum;
            const char *name;
        };
        const Shot shots[] = {{14, 0, true, "rule14_vcp_min"},
                              {14, 2, false, "rule14_vlp_product"},
                              {13, 4, true, "rule13_neb"},
                              {11, 3, true, "rule11_vll"},
                              {1, 1, true, "rule1"}};
        const QString dir = qEnvironmentVariable("TALVO_SHOT_DIR");
        for (const Shot &s : shots) {
            clickOption(w->controls().Implicacion[s.minimum ? 0 : 1]);
            click(w->controls().label_regla_implic[size_t(s.rule)]);
            clickOption(w->controls().Option2[size_t(s.output)]);
            checkRuleShown(w, s.rule);
            const QImage img = w->grab().toImage();
            QVERIFY(!img.isNull());
            // The plot on show carries the implied set's black lines.
            const QImage plot = w->controls().plotOfOutput()[size_t(chosenOption(w))]->render();
            bool black = false;
            for (int y = 0; y < plot.height() && !black; ++y)
                for (int x = 0; x < plot.width() && !black; ++x)
                    black = plot.pixelColor(x, y) == Qt::black;
            QVERIFY(black);
            if (!dir.isEmpty())
                img.save(QDir(dir).filePath(QStringLiteral("tab3_%1.png").arg(QString::fromLatin1(s.name))));
        }
    }
};

QTEST_MAIN(TestRuleViewsWindow)
#include "test_rule_views_window.moc"
