/*
 * Drives the greenhouse controller's event handlers against a fake window. It checks both the
 * resulting state and the exact order of the window hooks those handlers call. VentanaFalsa wires
 * every hook in ganchos_invernadero to append a tag to its log. Its bar hook re-enters
 * scrol_entrada_change only when the value differs, so the tests can see which changes are
 * suppressed. The estado_invernadero is held by reference and outlives each fake window, so
 * start-up can be repeated on one state. init reseeds the shared RandomSource before each test so
 * that draws, and the logs they drive, repeat from run to run.
 */
#include "greenhouse/controller/controlador_invernadero.h"
#include "greenhouse/controller/entradas_invernadero.h"
#include "greenhouse/controller/fuzzificacion.h"

#include "app/basics/numeric.h"

#include <QStringList>
#include <QTest>
#include <algorithm>

using namespace talvo::greenhouse;

namespace {

// A stand-in for the window: bars that run their change handler only when
// their value changes, a tab strip, an AND-operator group, and a log of every
// hook in the order it ran.
struct VentanaFalsa {
    // Held by reference, never owned, so a second VentanaFalsa can reuse the same state, as
    // estadoCompartidoSobreviveAlaVentana does.
    estado_invernadero &e;
    // Every bar starts at 0; carga clamps each one into the range carga_limites sets, e.g.
    // humidity's minimum of 2000, before the inputs are read from them.
    std::array<int, kNumEntradas> barras{0, 0, 0, 0, 0};
    // The tab passed to recalcula_pestana by tabstrip1_click; on tab 1 no activation degree is
    // computed.
    int pestana = 1;
    std::optional<operador_and> op = operador_and::producto_algebraico;
    QStringList log;
    ganchos_invernadero g;

    explicit VentanaFalsa(estado_invernadero &estado) : e(estado)
    {
        // The equality check makes a repeated value log nothing and skip the handler. That is why
        // a second identical graph click, or a random draw equal to the bar, leaves the state
        // untouched.
        g.asigna_barra = [this](int i, int v) {
            if (barras[i] == v)
                return;
            barras[i] = v;
            log << QStringLiteral("change %1").arg(i);
            scrol_entrada_change(e, i, v, g);
        };
        g.muestra_valor = [this](int i) { log << QStringLiteral("valor %1").arg(i); };
        g.muestra_precision = [this](int i) { log << QStringLiteral("precision %1").arg(i); };
        g.muestra_grados_antecedentes = [this](int p) { log << QStringLiteral("grados %1").arg(p); };
        g.muestra_grados_activacion = [this] { log << QStringLiteral("activacion"); };
        g.oculta_graficos_implicacion = [this] { log << QStringLiteral("oculta"); };
        // Re-enters recalcula_pestana with the window's current tab and operator, so a handler's
        // tab switch is seen with whatever pestana the test has set.
        g.tabstrip1_click = [this] {
            log << QStringLiteral("tab");
            recalcula_pestana(e, pestana, op, g);
        };
        g.command_regla_click = [this](int r) { log << QStringLiteral("regla %1").arg(r); };
        g.dibuja_consecuentes_regla = [this] { log << QStringLiteral("consecuentes"); };
        g.dibuja_implicacion_regla = [this] { log << QStringLiteral("implicacion"); };
        g.actualiza_salidas = [this] { log << QStringLiteral("salidas"); };
        g.dibuja_invernadero = [this] { log << QStringLiteral("invernadero"); };
    }
    VentanaFalsa(const VentanaFalsa &) = delete;
    VentanaFalsa &operator=(const VentanaFalsa &) = delete;

    // Form Load's part of the start-up, with bars at their design value 0
    // moved into their new ranges as the toolkit does.
    void carga()
    {
        // Limits come first because both the clamp below and carga_entradas read the bar ranges
        // they set.
        carga_limites(e);
        for (int i = 0; i < kNumEntradas; ++i)
            barras[i] = std::clamp(barras[i], minimo_barra(e, i), maximo_barra(e, i));
        carga_entradas(e, barras, g);
        // Selects the graph input; cargaInicial expects argument 1 to leave entrada_mostrada at 0.
        command1_click(e, 1, g);
        // Index 5, one past the last input, draws all five. The trailing true marks start-up,
        // where an input is still taken from its bar even if the draw equals it.
        boton_aleatorio_click(e, 5, talvo::RandomSource::instance(), g, true);
        fin_carga(e);
    }

    // Counts exact matches of one log tag, so "regla 4" does not also count "regla 40".
    int cuenta(const QString &entrada) const { return int(log.count(entrada)); }
};

} // namespace

class TestControladorInvernadero : public QObject {
    Q_OBJECT
private slots:
    // A fixed seed makes every test's random draws, and therefore its logs, repeat exactly.
    void init() { talvo::RandomSource::instance().seed(2024); }

    void cambioDeBarra()
    {
        estado_invernadero e;
        VentanaFalsa v(e);
        carga_limites(e);
        // Bar 1800 on temperature gives 18.0 ºC (bar divided by 100); with the default precision 1
        // its M_TBN degree is 0.667.
        v.g.asigna_barra(1, 1800);
        QCOMPARE(e.valor_entrada[1], 18.0);
        QCOMPARE(e.M_TBN, 0.667);
        // The change handler shows the value, fuzzifies that one input and draws the consequents,
        // and only then asks for a tab switch, which computes nothing on tab 1.
        QCOMPARE(v.log, (QStringList{"change 1", "valor 1", "grados 1", "consecuentes", "tab"}));
    }

    // Tab 1 recomputes nothing; tab 4 then shows the new inputs' outputs.
    void pestanas_data()
    {
        QTest::addColumn<int>("pestana");
        QTest::addColumn<bool>("recalcular");
        QTest::addColumn<QStringList>("esperado");
        // Each row gives the tab, whether the selected rule may be redrawn, and the exact hooks
        // expected.
        QTest::newRow("tab 1") << 1 << true << QStringList{};
        QTest::newRow("tab 2") << 2 << true << QStringList{"activacion"};
        QTest::newRow("tab 3") << 3 << true << QStringList{"activacion", "regla 7"};
        QTest::newRow("tab 3 held back") << 3 << false << QStringList{"activacion"};
        QTest::newRow("tab 4") << 4 << true << QStringList{"activacion", "salidas", "invernadero"};
        // Tab 5 behaves as tab 4: degrees, outputs and greenhouse, with no rule view.
        QTest::newRow("tab 5") << 5 << false << QStringList{"activacion", "salidas", "invernadero"};
    }
    void pestanas()
    {
        QFETCH(int, pestana);
        QFETCH(bool, recalcular);
        QFETCH(QStringList, esperado);
        estado_invernadero e;
        VentanaFalsa v(e);
        // Rule 7 is selected so that the tab-3 rows show "regla 7" only when recalcular_regla is
        // true.
        e.regla_seleccionada = 7;
        e.recalcular_regla = recalcular;
        // Only M_VVF is set; on every tab but 1 the test expects rule 0's activation degree to
        // read this 0.5.
        e.M_VVF = 0.5;
        // The operator is passed directly, not through the window's op, which only matters when
        // tabstrip1_click fires.
        recalcula_pestana(e, pestana, operador_and::minimo, v.g);
        QCOMPARE(v.log, esperado);
        QCOMPARE(e.grado_activacion[0], pestana == 1 ? 0.0 : 0.5);
    }

    void entradaEnPestana1LuegoPestana4()
    {
        estado_invernadero e;
        VentanaFalsa v(e);
        carga_limites(e);
        v.g.asigna_barra(3, 5500); // 55 km/h: wind FUERTE
        QCOMPARE(e.M_VVF, 1.0);
        QCOMPARE(e.grado_activacion[0], 0.0); // not computed on tab 1
        // Switching to tab 4 through the hook computes the degree that tab 1 skipped: 1.0,
        // matching M_VVF.
        v.pestana = 4;
        v.g.tabstrip1_click();
        QCOMPARE(e.grado_activacion[0], 1.0);
    }

    // "TODAS LAS ENTRADAS ALEATORIAS" on tab 3: five changes whose tab
    // switches leave the rule view alone, then the rule view once.
    void todasAleatoriasEnPestana3()
    {
        estado_invernadero e;
        VentanaFalsa v(e);
        carga_limites(e);
        v.pestana = 3;
        e.regla_seleccionada = 4;
        e.recalcular_regla = true;
        // Index 5 draws every input, this time without the start-up flag.
        boton_aleatorio_click(e, 5, talvo::RandomSource::instance(), v.g);
        QCOMPARE(v.log.first(), QStringLiteral("oculta"));
        for (int i = 0; i < kNumEntradas; ++i)
            QCOMPARE(v.cuenta(QStringLiteral("change %1").arg(i)), 1);
        QCOMPARE(v.cuenta("regla 4"), 1);
        QVERIFY(v.log.indexOf("regla 4") > v.log.indexOf("change 4"));
        // Six tab switches: one from each of the five changes, then a final one after the rule
        // view is drawn once.
        QCOMPARE(v.cuenta("tab"), 6);
        QCOMPARE(v.log.mid(v.log.indexOf("regla 4")), (QStringList{"regla 4", "tab", "activacion", "consecuentes"}));
        QVERIFY(e.recalcular_regla);
        for (int i = 0; i < kNumEntradas; ++i) {
            QCOMPARE(e.valor_entrada[i], valor_desde_barra(e, i, v.barras[i]));
            // A drawn bar lies in [minimum, maximum); the maximum itself is never drawn.
            QVERIFY(v.barras[i] >= minimo_barra(e, i) && v.barras[i] < maximo_barra(e, i));
        }
    }

    // One input's "ALEATORIO" on tab 3: its tab switch redraws the rule view.
    void unaAleatoriaEnPestana3()
    {
        estado_invernadero e;
        VentanaFalsa v(e);
        carga_limites(e);
        v.pestana = 3;
        e.regla_seleccionada = 2;
        boton_aleatorio_click(e, 1, talvo::RandomSource::instance(), v.g);
        // With one input, that change's own tab switch on tab 3 draws rule 2, and the consequents
        // are drawn again after it.
        QCOMPARE(v.log, (QStringList{"oculta", "change 1", "valor 1", "grados 1", "consecuentes", "tab", "activacion",
                                     "regla 2", "consecuentes"}));
        QVERIFY(e.recalcular_regla);
    }

    void indiceFueraDeRangoSoloDibujaConsecuentes()
    {
        estado_invernadero e;
        VentanaFalsa v(e);
        carga_limites(e);
        // Index 6 lies past the "all inputs" index 5 and touches no input: only the hide and
        // consequent hooks run.
        boton_aleatorio_click(e, 6, talvo::RandomSource::instance(), v.g);
        QCOMPARE(v.log, (QStringList{"oculta", "consecuentes"}));
    }

    void botonesDePrecision_data()
    {
        QTest::addColumn<bool>("mas");
        QTest::addColumn<double>("antes");
        QTest::addColumn<double>("despues");
        // Rows are named by the effect: boton_mas_click lowers precision_sensor by 1, stopping at
        // 0, and boton_menos_click raises it by 1, stopping at 10.
        QTest::newRow("- from 1") << true << 1.0 << 0.0;
        QTest::newRow("- at 0") << true << 0.0 << 0.0;
        QTest::newRow("+ from 1") << false << 1.0 << 2.0;
        QTest::newRow("+ at 10") << false << 10.0 << 10.0;
    }
    void botonesDePrecision()
    {
        QFETCH(bool, mas);
        QFETCH(double, antes);
        QFETCH(double, despues);
        estado_invernadero e;
        VentanaFalsa v(e);
        carga_limites(e);
        e.valor_entrada[1] = 18;
        e.precision_sensor[1] = antes;
        if (mas)
            boton_mas_click(e, 1, v.g);
        else
            boton_menos_click(e, 1, v.g);
        QCOMPARE(e.precision_sensor[1], despues);
        // Even unchanged, the text, fuzzification, tab switch and consequent
        // view all run, the tab switch before the consequent view.
        QCOMPARE(v.log, (QStringList{"precision 1", "grados 1", "tab", "consecuentes"}));
        // At 18 ºC the expected M_TBN is 0.5 with precision 0 and 0.667 with precision 1; -1 marks
        // rows whose degree is not checked.
        const double esperado = despues == 0 ? 0.5 : (despues == 1 ? 0.667 : -1);
        if (esperado >= 0)
            QCOMPARE(e.M_TBN, esperado);
    }

    void clicEnElGraficoCambiaLaEntradaMostrada()
    {
        estado_invernadero e;
        VentanaFalsa v(e);
        carga_limites(e);
        // Argument 3 selects input 1 (temperature) for the graph.
        command1_click(e, 3, v.g); // the graph shows temperature
        QCOMPARE(e.entrada_mostrada, std::int16_t(1));
        v.log.clear();
        // x 6300 is the middle of the 1800..10800 axis. Half of temperature's -200..5000 bar range
        // gives 2400, which is 24.0 ºC, applied through the bar hook.
        picture2_mousedown(e, 6300, 1800, 10800, v.g);
        QCOMPARE(v.barras[1], 2400);
        QCOMPARE(e.valor_entrada[1], 24.0);
        QCOMPARE(v.log.first(), QStringLiteral("change 1"));
        // The same click again changes nothing.
        v.log.clear();
        // The bar already holds 2400, so the bar hook returns before logging anything.
        picture2_mousedown(e, 6300, 1800, 10800, v.g);
        QVERIFY(v.log.isEmpty());
    }

    void opciones()
    {
        estado_invernadero e;
        VentanaFalsa v(e);
        e.M_VVF = 0.5;
        // With the flag false, only degrees, implication, outputs and greenhouse are redrawn;
        // there is no tab switch.
        operador_and_click(e, operador_and::producto_einstein, false, v.g);
        QCOMPARE(v.log, (QStringList{"activacion", "implicacion", "salidas", "invernadero"}));
        QCOMPARE(e.grado_activacion[0], 0.5);

        // On tab 3 the tab switch runs again: the degrees are computed twice
        // and the rule view is drawn through it.
        v.log.clear();
        v.pestana = 3;
        v.op = operador_and::minimo;
        e.recalcular_regla = true;
        // With the flag true, tabstrip1_click follows; on tab 3 with recalcular_regla set, the
        // selected rule 0 is drawn.
        operador_and_click(e, operador_and::minimo, true, v.g);
        QCOMPARE(v.log,
                 (QStringList{"activacion", "implicacion", "salidas", "invernadero", "tab", "activacion", "regla 0"}));

        v.log.clear();
        // Each later option redraws from its own stage onward: implication, then outputs and
        // greenhouse, then the outputs alone.
        implicacion_click(v.g);
        QCOMPARE(v.log, (QStringList{"implicacion", "salidas", "invernadero"}));
        v.log.clear();
        opcion_concresion_click(v.g);
        QCOMPARE(v.log, (QStringList{"salidas", "invernadero"}));
        v.log.clear();
        opcion_salida_click(v.g);
        QCOMPARE(v.log, (QStringList{"salidas"}));
    }

    void hooksVaciosNoHacenNada()
    {
        estado_invernadero e;
        // Default hooks with none set: the handlers must still update the state without calling
        // any of them.
        ganchos_invernadero g;
        carga_limites(e);
        scrol_entrada_change(e, 0, 100, g);
        // Bar 100 on radiation, divided by 10, gives 10 W/m2, whose M_RN degree at the default
        // precision 5 is 0.818.
        QCOMPARE(e.valor_entrada[0], 10.0);
        QCOMPARE(e.M_RN, 0.818);
        recalcula_pestana(e, 4, operador_and::producto_algebraico, g);
        boton_aleatorio_click(e, 5, talvo::RandomSource::instance(), g);
        // boton_menos_click raises input 0's precision from its start value 5 to 6.
        boton_menos_click(e, 0, g);
        QCOMPARE(e.precision_sensor[0], 6.0);
    }

    void cargaInicial()
    {
        estado_invernadero e;
        VentanaFalsa v(e);
        v.carga();
        QCOMPARE(e.entrada_mostrada, std::int16_t(0));
        // carga resets every precision to these defaults, whatever the state held before.
        QCOMPARE(e.precision_sensor, (std::array<double, 5>{5, 1, 1, 4, 2}));
        QVERIFY(e.recalcular_regla);
        QCOMPARE(v.cuenta("regla 0"), 1);
        for (int i = 0; i < kNumEntradas; ++i) {
            QCOMPARE(e.valor_entrada[i], valor_desde_barra(e, i, v.barras[i]));
            QVERIFY(v.barras[i] >= minimo_barra(e, i) && v.barras[i] < maximo_barra(e, i));
        }
        // The degrees are those of the inputs shown.
        estado_invernadero copia = e;
        for (int p = 0; p < kNumEntradas; ++p)
            calcula_grados_antecedentes(copia, p);
        QCOMPARE(copia.M_RN, e.M_RN);
        QCOMPARE(copia.M_TBD, e.M_TBD);
        QCOMPARE(copia.M_HBN, e.M_HBN);
        QCOMPARE(copia.M_VVM, e.M_VVM);
        QCOMPARE(copia.M_DVL, e.M_DVL);
    }

    // The humidity bar starts at its minimum (20 %) once its range is set:
    // the stored value follows it before the first fuzzification.
    void cargaTomaElValorDeLasBarras()
    {
        estado_invernadero e;
        VentanaFalsa v(e);
        carga_limites(e);
        // Only humidity's bar moves, to its minimum 2000; carga_entradas must take the value from
        // the bar.
        v.barras = {0, 0, minimo_barra(e, 2), 0, 0};
        carga_entradas(e, v.barras, v.g);
        QCOMPARE(e.valor_entrada[2], 20.0);
        QCOMPARE(e.M_HMN, 1.0);
        // All values and precisions are shown first, then every input is fuzzified in index order.
        QCOMPARE(v.log, (QStringList{"valor 0", "precision 0", "valor 1", "precision 1", "valor 2", "precision 2",
                                     "valor 3", "precision 3", "valor 4", "precision 4", "grados 0", "grados 1",
                                     "grados 2", "grados 3", "grados 4"}));
    }

    // On reopening, a random draw that equals the bar's value runs no change:
    // the input must still hold what the bar shows, not an earlier value.
    void reaperturaConSorteoIgualALaBarra()
    {
        estado_invernadero e;
        VentanaFalsa v(e);
        carga_limites(e);
        // A stale value and degree that the start-up must overwrite.
        e.valor_entrada[0] = 321.5; // left from an earlier opening
        e.M_RN = 0.5;
        talvo::RandomSource::instance().seed(7);
        const int sorteo = valor_aleatorio_barra(e, 0, talvo::RandomSource::instance());
        v.barras[0] = sorteo;
        // Reseeding makes the handler draw exactly the value already placed on the bar, so the bar
        // hook sees no change.
        talvo::RandomSource::instance().seed(7);
        boton_aleatorio_click(e, 0, talvo::RandomSource::instance(), v.g, true);
        QCOMPARE(e.valor_entrada[0], valor_desde_barra(e, 0, sorteo));
        estado_invernadero copia = e;
        calcula_grados_antecedentes(copia, 0);
        QCOMPARE(e.M_RN, copia.M_RN);
        // Fuzzified exactly once even though no bar change fired.
        QCOMPARE(v.cuenta("grados 0"), 1);

        // Outside the start-up a draw equal to the bar changes nothing.
        estado_invernadero f;
        VentanaFalsa w(f);
        carga_limites(f);
        f.valor_entrada[0] = 321.5;
        w.barras[0] = sorteo;
        talvo::RandomSource::instance().seed(7);
        // The same draw without the start-up flag.
        boton_aleatorio_click(f, 0, talvo::RandomSource::instance(), w.g);
        QCOMPARE(f.valor_entrada[0], 321.5);
        QCOMPARE(w.log, (QStringList{"oculta", "consecuentes"}));
    }

    // The state outlives the window: a second start-up keeps the selected
    // rule and draws new inputs.
    void estadoCompartidoSobreviveAlaVentana()
    {
        estado_invernadero e;
        {
            VentanaFalsa v(e);
            v.carga();
            e.regla_seleccionada = 7;
            // Start-up is expected to reset this precision to its default 4 while keeping rule 7
            // selected.
            e.precision_sensor[3] = 9;
        }
        VentanaFalsa otra(e);
        otra.carga();
        QCOMPARE(otra.cuenta("regla 7"), 1);
        QCOMPARE(e.regla_seleccionada, std::int16_t(7));
        QCOMPARE(e.precision_sensor[3], 4.0);
        for (int i = 0; i < kNumEntradas; ++i)
            QCOMPARE(e.valor_entrada[i], valor_desde_barra(e, i, otra.barras[i]));
    }
};

QTEST_GUILESS_MAIN(TestControladorInvernadero)
#include "test_controlador_invernadero.moc"
