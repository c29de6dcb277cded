// The output stage in the greenhouse window, offscreen: the driver publishes
// every output and leaves the chosen output's chart; an input change on the
// AGREGACIÓN/CONCRESIÓN or SALIDAS tab recomputes the results and the
// greenhouse drawing; an output with no firing rule rests; the output plots
// are drawn at load.
#include "app/windows/window_names.h"
#include "greenhouse/outputs/calcula_salida.h"
#include "greenhouse/outputs/outputs_stages.h"

#include "greenhouse/controller/drawing_geometry.h"
#include "greenhouse/controller/form4.h"
#include "greenhouse/controller/greenhouse_windows.h"

#include "app/pictures/color.h"
#include "app/basics/numeric.h"
#include "app/pictures/fonts.h"
#include "app/windows/windows.h"
#include "tests/greenhouse/form4_fixture.h"
#include "tests/support/test_doubles.h"

#include <QDir>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

using namespace talvo::greenhouse;
using talvo::test::greenhouse::clickOption;
using talvo::test::greenhouse::clickTab;
using talvo::test::greenhouse::openForm4;
using talvo::test::greenhouse::setInput;

namespace {

// A daytime reading that fires several rules.
void calmDay(Form4 *w)
{
    setInput(w, 0, 420);
    setInput(w, 1, 24.5);
    setInput(w, 2, 62);
    setInput(w, 3, 14);
    setInput(w, 4, 250);
}

// The results the model gives for the window's current degrees and options.
std::array<resultado_salida, kNumSalidas> expected(Form4 *w)
{
    std::array<resultado_salida, kNumSalidas> out;
    for (int k = 0; k < kNumSalidas; ++k) {
        datos_salida d;
        d.grados = w->estado().grado_activacion;
        d.implicacion = w->controls().Implicacion[0]->isChecked() ? funcion_implicacion::minimo
                                                                  : funcion_implicacion::producto_algebraico;
        d.metodo =
            w->controls().opcion_concresion[0]->isChecked() ? metodo_concresion::grupo_a : metodo_concresion::grupo_b;
        d.tam_etiquetas = tam_etiquetas_diseno();
        out[size_t(k)] = calcula_salida(k, d);
    }
    return out;
}

void verifyPublished(Form4 *w)
{
    const auto exp = expected(w);
    const estado_invernadero &e = w->estado();
    for (int k = 0; k < kNumSalidas; ++k)
        QCOMPARE(w->controls().Label_salida[size_t(k)]->text(), exp[size_t(k)].texto);
    QCOMPARE(int(e.porcentaje_vcp), exp[0].porcentaje);
    QCOMPARE(int(e.porcentaje_vcl), exp[1].porcentaje);
    QCOMPARE(int(e.porcentaje_vlp), exp[2].porcentaje);
    QCOMPARE(int(e.porcentaje_vll), exp[3].porcentaje);
    QCOMPARE(e.nebulizacion_on, exp[4].encendida);
    QCOMPARE(e.pantalla_on, exp[5].encendida);
}

void verifyDrawing(Form4 *w)
{
    const estado_invernadero &e = w->estado();
    QCOMPARE(w->controls().Label8[0]->caption(),
             QStringLiteral("Ventilación Cenital de Poniente es %1%").arg(e.porcentaje_vcp));
    QCOMPARE(w->controls().Label8[3]->caption(),
             QStringLiteral("Ventilación Lateral de Levante es %1%").arg(e.porcentaje_vll));
    QCOMPARE(w->controls().Label8[4]->caption(),
             e.nebulizacion_on ? QStringLiteral("Nebulización es ON") : QStringLiteral("Nebulización es OFF"));
    QCOMPARE(w->controls().Label8[5]->caption(),
             e.pantalla_on ? QStringLiteral("Pantalla Térmica es ON") : QStringLiteral("Pantalla Térmica es OFF"));
    {
        talvo::greenhouse::drawing::Outputs out;
        out.porcentaje_vcp = e.porcentaje_vcp;
        out.porcentaje_vcl = e.porcentaje_vcl;
        out.porcentaje_vlp = e.porcentaje_vlp;
        out.porcentaje_vll = e.porcentaje_vll;
        out.nebulizacion_on = e.nebulizacion_on;
        out.pantalla_on = e.pantalla_on;
        const talvo::greenhouse::drawing::GreenhousePose pose =
            talvo::greenhouse::drawing::greenhousePose(talvo::greenhouse::drawing::ActuatorRest(), out);
        QCOMPARE(w->controls().ventana_vcp->X1(), pose.ventana_vcp.X1);
        QCOMPARE(w->controls().ventana_vcp->Y1(), pose.ventana_vcp.Y1);
        QCOMPARE(w->controls().ventana_vlp->X1(), pose.ventana_vlp.X1);
        QCOMPARE(w->controls().Shape3[0]->visible(), e.nebulizacion_on);
    }
}

} // namespace

class TestSalidasVentana : public QObject {
    Q_OBJECT
private:
private slots:
    void initTestCase()
    {
        talvo::installFontSubstitutions();
        talvo::windows().add(talvo::window::Form1, [] { return new QWidget; });
    }
    void init()
    {
        // A fresh window state for each test, the output stage plugged in.
        GreenhouseStages stages;
        addOutputStages(stages);
        registerGreenhouseWindows(stages);
        talvo::RandomSource::instance().seed(7);
    }
    void cleanup() { talvo::windows().unloadAll(); }

    // An input change while tab 4 or 5 is shown recomputes every output, the
    // shown chart and the greenhouse drawing.
    void inputChangeOnOutputTabs_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("AGREGACIÓN/CONCRESIÓN") << 4;
        QTest::newRow("SALIDAS") << 5;
    }
    void inputChangeOnOutputTabs()
    {
        QFETCH(int, tab);
        Form4 *w = openForm4();
        clickTab(w, tab);
        calmDay(w);
        const estado_invernadero &e = w->estado();
        verifyPublished(w);
        verifyDrawing(w);
        QVERIFY2(e.porcentaje_vcp > 0, "the calm day opens the west roof vent");
        const float openX = w->controls().ventana_vcp->X1();

        // Strong wind: only rule 0 fires, every vent shuts, fogging and screen rest.
        setInput(w, 3, 65);
        QCOMPARE(e.M_VVF, 1.0);
        verifyPublished(w);
        verifyDrawing(w);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(w->controls().Label_salida[size_t(k)]->text(), QStringLiteral("0%"));
        QCOMPARE(w->controls().Label_salida[4]->text(), QStringLiteral("OFF"));
        QCOMPARE(w->controls().Label_salida[5]->text(), QStringLiteral("OFF"));
        QVERIFY(w->controls().ventana_vcp->X1() != openX);
        QCOMPARE(w->controls().ventana_vcp->X1(), 4200.0f);
    }

    // The driver leaves the chosen output's chart and every output's result.
    void chartOfTheChosenOutput()
    {
        Form4 *w = openForm4();
        calmDay(w);
        clickTab(w, 4);
        ControlesSalidas *c = controlesSalidas(*w);
        QVERIFY(c);
        QCOMPARE(c->Label9->caption(), QStringLiteral("VCP"));
        clickOption(w->controls().opcion_salida[3]);
        QCOMPARE(c->Label9->caption(), QStringLiteral("VLL"));
        QVERIFY(!w->controls().Picture9[0]->isHidden());
        verifyPublished(w);
        // The side vents' five ticks; no spare frame line shows.
        QCOMPARE(c->Label6VCP[2]->caption(), QStringLiteral("50%"));
        QVERIFY(c->Label6VCP[4]->visible() && !c->Label6VCP[5]->visible());
        for (size_t i = 4; i < c->Linea_agreg_ref.size(); ++i)
            QVERIFY(!c->Linea_agreg_ref[i]->visible());
        // The shown segments are those of the side vents' firing rules.
        const auto &g = w->estado().grado_activacion;
        int fired = 0;
        for (int r : reglas_que_actuan(salida_vll))
            if (g[size_t(r)] > 0)
                ++fired;
        QVERIFY(fired > 0);
        for (int r = 0; r < 15; ++r)
            QCOMPARE(c->Label5VCP[size_t(r)]->visible(), r != 1 && r != 2 && g[size_t(r)] > 0);
        // The crisp line stands on the published value.
        const float v = w->estado().valor_concresion;
        QCOMPARE(c->Linea_concre_vcp->X1(), 960.0f + v * 6600.0f);
        QVERIFY(c->Linea_concre_vcp->visible());

        // Fogging chart: the bars carry the rules' colors.
        clickOption(w->controls().opcion_salida[4]);
        QCOMPARE(c->Label9->caption(), QStringLiteral("NEB"));
        for (int r = 3; r < 15; ++r)
            QCOMPARE(c->Linea_agreg_vcp[size_t(r - 3)]->color(), talvo::colorFromBgr(colores_regla[size_t(r)]));
        // A new defuzzification method recomputes the results and the drawing.
        clickOption(w->controls().opcion_concresion[1]);
        QVERIFY(w->controls().opcion_concresion[1]->isChecked());
        verifyPublished(w);
        verifyDrawing(w);
    }

    // No result is carried over from another output or from the call before.
    void restStateAcrossCalls()
    {
        Form4 *w = openForm4();
        estado_invernadero &e = w->estado();
        w->controls().opcion_salida[5]->setChecked(true);
        e.grado_activacion = {};
        e.grado_activacion[14] = 1;
        w->actualiza_salidas();
        QCOMPARE(w->controls().Label_salida[5]->text(), QStringLiteral("ON"));
        QCOMPARE(e.valor_concresion, 1.0f);
        e.grado_activacion = {};
        w->actualiza_salidas();
        for (int k = 0; k < 4; ++k)
            QCOMPARE(w->controls().Label_salida[size_t(k)]->text(), QStringLiteral("0%"));
        QCOMPARE(w->controls().Label_salida[4]->text(), QStringLiteral("OFF"));
        QCOMPARE(w->controls().Label_salida[5]->text(), QStringLiteral("OFF"));
        QCOMPARE(int(e.porcentaje_vcp), 0);
        QVERIFY(!e.pantalla_on);
        QCOMPARE(e.valor_concresion, 0.0f);
        ControlesSalidas *c = controlesSalidas(*w);
        QVERIFY(!c->Linea_concre_vcp->visible());
        QCOMPARE(c->Label9->caption(), QStringLiteral("PAN"));
    }

    // In the chart the segments of the firing rules lie over the crisp line
    // and over every line not brought forward, rule after rule from the most
    // activated one, so that each rule covers the more activated ones; rules
    // whose degrees fall in one thousandth are stacked in index order. The
    // abbreviation lies on top of everything.
    void aggregationStacking_data()
    {
        QTest::addColumn<QList<double>>("degrees");  // rules 0 to 14
        QTest::addColumn<QList<int>>("bottomToTop"); // the segment lines shown, as stacked
        //                       0    1  2  3  4    5  6       7    8
        QTest::newRow("by degree") << QList<double>{0.9, 0, 0, 0, 0.8, 0, 0, 0.3, 0.5, 0, 0, 0, 0, 0, 0}
                                   << QList<int>{0, 3, 4, 5, 13, 10, 11, 12};
        QTest::newRow("one thousandth apart") << QList<double>{0, 0, 0, 0, 0.5004, 0, 0.5009, 0, 0.6, 0, 0, 0, 0, 0, 0}
                                              << QList<int>{13, 3, 4, 5, 7, 8, 9};
        QTest::newRow("half and a hair above")
            << QList<double>{0, 0, 0, 0, 0.5, 0, 0.5001, 0, 0, 0, 0, 0, 0, 0, 0} << QList<int>{7, 8, 9, 3, 4, 5};
    }
    void aggregationStacking()
    {
        QFETCH(QList<double>, degrees);
        QFETCH(QList<int>, bottomToTop);
        Form4 *w = openForm4();
        clickTab(w, 4);
        ControlesSalidas *c = controlesSalidas(*w);
        QVERIFY(c);
        estado_invernadero &e = w->estado();
        for (int r = 0; r < 15; ++r)
            e.grado_activacion[size_t(r)] = degrees[r];
        // The output selector reruns the output stage, the chosen chart last.
        clickOption(w->controls().opcion_salida[1]);
        clickOption(w->controls().opcion_salida[0]);
        QVERIFY(w->controls().opcion_salida[0]->isChecked());
        QCOMPARE(c->Label9->caption(), QStringLiteral("VCP"));
        PictureBox *chart = w->controls().Picture9[0];
        auto at = [&](const BoxItem *i) { return chart->stackIndex(i); };
        std::vector<std::pair<int, int>> stack; // (place in the stack, line)
        for (int i = 0; i < int(c->Linea_agreg_vcp.size()); ++i)
            if (c->Linea_agreg_vcp[size_t(i)]->visible())
                stack.emplace_back(at(c->Linea_agreg_vcp[size_t(i)]), i);
        std::sort(stack.begin(), stack.end());
        QList<int> order;
        for (const auto &s : stack)
            order << s.second;
        QCOMPARE(order, bottomToTop);
        const int lowest = stack.front().first;
        QVERIFY(at(c->Linea_concre_vcp) < lowest);
        for (size_t i = 0; i < c->Linea_agreg_vcp.size(); ++i)
            if (!bottomToTop.contains(int(i)))
                QVERIFY2(at(c->Linea_agreg_vcp[i]) < lowest, qPrintable(QStringLiteral("line %1").arg(i)));
        for (const LineItem *l : c->Linea_agreg_ref)
            QVERIFY(at(l) < lowest);
        for (const LineItem *l : c->Linea_agreg_vcp)
            QVERIFY(at(l) < at(c->Label9));
        for (const LabelItem *l : c->Label5VCP)
            QVERIFY(at(l) < at(c->Label9));
    }

    // The output's abbreviation stands centred on the crisp line, at its
    // place across the axis, unless a tick label lies there: then it stands
    // just above the tick, and both read whole.
    void abbreviationLeavesTheTicksReadable_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<bool>("grupoB");
        QTest::addColumn<bool>("product");
        QTest::addColumn<QList<int>>("rules");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("onATick");
        QTest::newRow("west roof at 0%") << 0 << false << false << QList<int>{3} << "0%" << true;
        QTest::newRow("west roof at 50%") << 0 << false << false << QList<int>{7} << "50%" << true;
        QTest::newRow("west roof at 100%") << 0 << false << false << QList<int>{8} << "100%" << true;
        QTest::newRow("west roof between ticks") << 0 << true << true << QList<int>{4, 8} << "62%" << false;
        QTest::newRow("west side at 75%") << 2 << false << true << QList<int>{14} << "75%" << true;
        QTest::newRow("screen OFF") << 5 << false << false << QList<int>{3} << "OFF" << true;
        QTest::newRow("screen ON") << 5 << false << false << QList<int>{13} << "ON" << true;
    }
    void abbreviationLeavesTheTicksReadable()
    {
        QFETCH(int, output);
        QFETCH(bool, grupoB);
        QFETCH(bool, product);
        QFETCH(QList<int>, rules);
        QFETCH(QString, result);
        QFETCH(bool, onATick);
        Form4 *w = openForm4();
        clickTab(w, 4);
        ControlesSalidas *c = controlesSalidas(*w);
        QVERIFY(c);
        clickOption(w->controls().opcion_concresion[grupoB ? 1 : 0]);
        clickOption(w->controls().Implicacion[product ? 1 : 0]);
        estado_invernadero &e = w->estado();
        e.grado_activacion.fill(0);
        for (int r : rules)
            e.grado_activacion[size_t(r)] = 0.5;
        clickOption(w->controls().opcion_salida[size_t(output == 0 ? 1 : 0)]);
        clickOption(w->controls().opcion_salida[size_t(output)]);
        QCOMPARE(w->controls().Label_salida[size_t(output)]->text(), result);

        const LabelItem *mark = c->Label9;
        QCOMPARE(mark->caption(), abreviatura_salida(output));
        QVERIFY(c->Linea_concre_vcp->visible());
        QCOMPARE(mark->left() + mark->width() / 2, c->Linea_concre_vcp->X1());
        const QRectF markBox(mark->left(), mark->top(), mark->width(), mark->height());
        bool besideATick = false;
        for (const LabelItem *tick : c->Label6VCP) {
            if (!tick->visible())
                continue;
            const QRectF tickBox(tick->left(), tick->top(), tick->width(), tick->height());
            QVERIFY2(!markBox.intersects(tickBox), qPrintable(tick->caption()));
            besideATick = besideATick || (markBox.right() > tickBox.left() && tickBox.right() > markBox.left());
        }
        QCOMPARE(besideATick, onATick);
        if (!onATick)
            QCOMPARE(mark->top(), 3360.0f);
        QVERIFY(markBox.top() >= 0 && markBox.bottom() <= talvo::pixelsToTwips(w->controls().Picture9[0]->height()));
        const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR");
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(QStringLiteral("aggregation_%1.png").arg(QTest::currentDataTag())));
    }

    // The output plots as the window opens.
    void outputPlotsAtLoad()
    {
        Form4 *w = openForm4();
        ControlesSalidas *c = controlesSalidas(*w);
        QVERIFY(c);
        const auto &vcp = c->Linea_plot[salida_vcp];
        QCOMPARE(int(vcp.size()), 21);
        for (int i = 4; i <= 13; ++i)
            QVERIFY(vcp[size_t(i)]->visible());
        for (int i = 14; i <= 20; ++i)
            QVERIFY(!vcp[size_t(i)]->visible());
        QCOMPARE(vcp[5]->X2(), 1188.0f);
        const auto &vlp = c->Linea_plot[salida_vlp];
        QVERIFY(vlp[11]->visible() && !vlp[12]->visible());
        QCOMPARE(vlp[11]->X1(), 5880.0f);
        const QStringList ticks = {"0%", "15%", "25%", "50%", "75%", "85%", "100%"};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 7; ++i) {
                LabelItem *l = c->Label_plot[size_t(k)][size_t(i + 2)];
                QCOMPARE(l->caption(), ticks[i]);
                QVERIFY(l->visible());
            }
        QCOMPARE(c->Label_plot[salida_neb][2]->caption(), QStringLiteral("0FF"));
        QCOMPARE(c->Label_plot[salida_pan][2]->caption(), QStringLiteral("OFF"));
        QCOMPARE(c->Label_plot[salida_pan][3]->caption(), QStringLiteral("ON"));
        LabelItem *on = c->Label_plot[salida_neb][3];
        QCOMPARE(on->left() + on->width() / 2, 3000.0f);
    }
};

QTEST_MAIN(TestSalidasVentana)
#include "test_salidas_ventana.moc"
