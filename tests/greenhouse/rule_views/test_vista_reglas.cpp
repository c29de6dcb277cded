// The implication page's model without a window: which consequent each rule
// has on each output, the texts of the selector and banners, and the plot
// geometry of the consequent term, its degree line and tag, and the implied
// set under either implication function.
#include "greenhouse/rule_views/vista_reglas.h"

#include <QLocale>
#include <QTest>

using namespace talvo::greenhouse;
using namespace talvo::greenhouse::implicacion;

// Registers lineas_grafico with Qt's meta-type system. QTest::addColumn and QFETCH need this
// before segment triples can be data columns in consequentLayer_data and impliedSet_data.
Q_DECLARE_METATYPE(talvo::greenhouse::implicacion::lineas_grafico)

namespace {

// The consequents of a rule written as the six term names, "-" for none.
QStringList fila(int r)
{
    QStringList out;
    // Walks the outputs in index order, 0 VCP, 1 VCL, 2 VLP, 3 VLL, 4 NEB, 5 PAN as the row names
    // below use them, so the joined string reads in that order.
    for (int k = 0; k < kNumSalidas; ++k) {
        const termino_salida t = tabla_consecuentes[size_t(r)][size_t(k)];
        // ninguno becomes "-", so rule 1, which acts only on VCL, reads "- 0% - - - -".
        out << (t != termino_salida::ninguno ? nombre_termino(t) : QStringLiteral("-"));
    }
    return out;
}

// Turns a triple of optional segments into one string, with "hidden" for an empty slot, so a
// failing QCOMPARE prints both whole triples instead of a bare mismatch.
QString texto(const lineas_grafico &l)
{
    QStringList parts;
    for (const auto &s : l)
        parts << (s ? QStringLiteral("(%1,%2)-(%3,%4)").arg(s->X1).arg(s->Y1).arg(s->X2).arg(s->Y2)
                    : QStringLiteral("hidden"));
    return parts.join(QStringLiteral(" "));
}

// Wraps a Segment in std::optional so a data row can list set lines next to std::nullopt in one
// lineas_grafico initializer.
std::optional<Segment> seg(float x1, float y1, float x2, float y2)
{
    return Segment{x1, y1, x2, y2};
}

// Frame fields in the order the tests read them: left x, right x, y at degree 0, y at degree 1. So
// y_grafico(kVent, 0.5) is 2160 - 0.5 × 1920 = 1200, and a fraction f lands at x = 360 + f × 5520.
const marco_grafico kVent{360, 5880, 2160, 240};
// The fogging and screen frames share the right edge 3000 and the vent heights and differ only in
// their left edges, 720 and 600. So ON bars land at 3000, and OFF bars land at 720 or 600.
const marco_grafico kFog{720, 3000, 2160, 240};
const marco_grafico kScreen{600, 3000, 2160, 240};

} // namespace

class TestVistaReglas : public QObject {
    Q_OBJECT
private slots:
    // Each function starts from the C locale, whatever the machine's, and
    // a failed check cannot leave another locale to the next function.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void consequentsOfEachRule_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("terms");
        QTest::addColumn<QList<int>>("outputs");
        // Rules 3 to 14 act on all six outputs. Rules 0 to 2 leave both NEB and PAN without a
        // consequent.
        const QList<int> all = {0, 1, 2, 3, 4, 5};
        QTest::newRow("0") << 0 << "0% 0% 0% 0% - -" << QList<int>{0, 1, 2, 3};
        QTest::newRow("1") << 1 << "- 0% - - - -" << QList<int>{1};
        QTest::newRow("2") << 2 << "0% - - - - -" << QList<int>{0};
        QTest::newRow("3") << 3 << "0% 0% 0% 0% OFF OFF" << all;
        QTest::newRow("4") << 4 << "25% 25% 25% 25% ON OFF" << all;
        QTest::newRow("5") << 5 << "0% 0% 0% 0% OFF OFF" << all;
        QTest::newRow("6") << 6 << "25% 25% 50% 50% ON OFF" << all;
        QTest::newRow("7") << 7 << "50% 50% 50% 50% OFF OFF" << all;
        QTest::newRow("8") << 8 << "100% 100% 100% 100% OFF OFF" << all;
        QTest::newRow("9") << 9 << "0% 0% 0% 0% ON OFF" << all;
        QTest::newRow("10") << 10 << "85% 85% 50% 50% ON OFF" << all;
        QTest::newRow("11") << 11 << "50% 50% 100% 100% OFF OFF" << all;
        QTest::newRow("12") << 12 << "100% 100% 100% 100% OFF OFF" << all;
        QTest::newRow("13") << 13 << "0% 0% 0% 0% ON ON" << all;
        QTest::newRow("14") << 14 << "15% 15% 75% 75% OFF ON" << all;
    }
    void consequentsOfEachRule()
    {
        QFETCH(int, rule);
        QFETCH(QString, terms);
        QFETCH(QList<int>, outputs);
        // Checks the same table row twice: as term names, and through salidas_de_regla. That
        // function must list exactly the outputs whose term is not "-", in ascending order.
        QCOMPARE(fila(rule).join(QLatin1Char(' ')), terms);
        const std::vector<int> s = salidas_de_regla(rule);
        QCOMPARE(QList<int>(s.begin(), s.end()), outputs);
    }

    // Rule numbers outside 0 to 14 yield no outputs, an empty selector text and no tag fraction.
    void noOutputsOutsideTheRules()
    {
        QVERIFY(salidas_de_regla(15).empty());
        QVERIFY(salidas_de_regla(-1).empty());
        QCOMPARE(texto_opcion_salida(15, 0), QString());
        QVERIFY(!fraccion_etiqueta_grado(-1, 0));
    }

    // An output the rule leaves without consequent gives empty option and banner texts. Otherwise
    // the option reads "<output> es <term>" and the banner is an upper-case name followed by the
    // term, with most fogging banners spelling ON and OFF with a leading digit zero.
    void selectorAndBannerTexts_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("banner");
        QTest::newRow("0 VCP") << 0 << 0 << "Ventilación Cenital de Poniente es 0%"
                               << "VENTILACIÓN CENITAL DE PONIENTE 0%";
        QTest::newRow("0 NEB none") << 0 << 4 << ""
                                    << "";
        QTest::newRow("1 VCL") << 1 << 1 << "Ventilación Cenital de Levante es 0%"
                               << "VENTILACIÓN CENITAL DE LEVANTE 0%";
        QTest::newRow("1 VCP none") << 1 << 0 << ""
                                    << "";
        QTest::newRow("3 NEB") << 3 << 4 << "Nebulización es OFF"
                               << "NEBULIZACIÓN 0FF";
        QTest::newRow("3 PAN") << 3 << 5 << "Pantalla Térmica es OFF"
                               << "PANTALLA TERMICA OFF";
        QTest::newRow("4 NEB") << 4 << 4 << "Nebulización es ON"
                               << "NEBULIZACIÓN 0N";
        QTest::newRow("6 VLP") << 6 << 2 << "Ventilación Lateral de Poniente es 50%"
                               << "VENTILACIÓN LATERAL DE PONIENTE 50%";
        QTest::newRow("7 NEB") << 7 << 4 << "Nebulización es OFF"
                               << "NEBULIZACIÓN OFF";
        QTest::newRow("10 VCL") << 10 << 1 << "Ventilación Cenital de Levante es 85%"
                                << "VENTILACIÓN CENITAL DE LEVANTE 85%";
        QTest::newRow("11 VLL") << 11 << 3 << "Ventilación Lateral de Levante es 100%"
                                << "VENTILACIÓN LATERAL DE LEVANTE 100%";
        QTest::newRow("13 PAN") << 13 << 5 << "Pantalla Térmica es ON"
                                << "PANTALLA TERMICA ON";
        QTest::newRow("14 VCP") << 14 << 0 << "Ventilación Cenital de Poniente es 15%"
                                << "VENTILACIÓN CENITAL DE PONIENTE 15%";
        QTest::newRow("14 VLL") << 14 << 3 << "Ventilación Lateral de Levante es 75%"
                                << "VENTILACIÓN LATERAL DE LEVANTE 75%";
        QTest::newRow("14 NEB") << 14 << 4 << "Nebulización es OFF"
                                << "NEBULIZACIÓN 0FF";
    }
    void selectorAndBannerTexts()
    {
        QFETCH(int, rule);
        QFETCH(int, output);
        QFETCH(QString, option);
        QFETCH(QString, banner);
        QCOMPARE(texto_opcion_salida(rule, output), option);
        QCOMPARE(texto_banner_consecuente(rule, output), banner);
    }

    void fogBannersUseTheDigitZeroButRuleSeven()
    {
        // Starts at 3 because rules 0 to 2 have no fogging consequent. The rules listed as fogging
        // are exactly those whose NEB term is ON in the consequent table, and only rule 7's OFF
        // uses the letter O.
        for (int r = 3; r < 15; ++r) {
            const QString b = texto_banner_consecuente(r, salida_neb);
            if (r == 7)
                QCOMPARE(b, QString::fromUtf8("NEBULIZACIÓN OFF"));
            else if (r == 4 || r == 6 || r == 9 || r == 10 || r == 13) // the rules that fog
                QCOMPARE(b, QString::fromUtf8("NEBULIZACIÓN 0N"));
            else
                QCOMPARE(b, QString::fromUtf8("NEBULIZACIÓN 0FF"));
        }
    }

    void degreeTooltipAndTag()
    {
        // A default-constructed QLocale holds the current default, here the C locale set by init,
        // so it can be put back after the two foreign-locale checks.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        // The degree is printed with the default locale's decimal separator, 0,5 in Spanish and
        // 0.1234 in US English. Whole degrees 0 and 1 carry no decimals.
        QCOMPARE(texto_grado_implicacion(4, 0.5),
                 QString::fromUtf8("Grado de Implicación Difusa de la regla 4 es 0,5"));
        QCOMPARE(texto_grado_implicacion(12, 0), QString::fromUtf8("Grado de Implicación Difusa de la regla 12 es 0"));
        QCOMPARE(texto_grado_implicacion(0, 1), QString::fromUtf8("Grado de Implicación Difusa de la regla 0 es 1"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(texto_grado_implicacion(3, 0.1234),
                 QString::fromUtf8("Grado de Implicación Difusa de la regla 3 es 0.1234"));
        QLocale::setDefault(saved);
        // The tag caption is "M_" plus the rule number and a trailing space.
        QCOMPARE(texto_etiqueta_grado(7), QStringLiteral("M_7 "));
        QCOMPARE(texto_etiqueta_grado(12), QStringLiteral("M_12 "));
    }

    void consequentLayer_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("output");
        QTest::addColumn<double>("degree");
        QTest::addColumn<lineas_grafico>("expected");
        using L = lineas_grafico;
        // Rows run on kVent. The third segment is the horizontal degree line across the whole
        // frame at 2160 - degree × 1920, so 0.5 gives 1200, 1.0 gives 240 and 0.0 lies on the
        // axis. A singleton term gives a full-height bar and no second side.
        QTest::newRow("rule 1 VCP: nothing") << 1 << 0 << 0.5 << L{};
        QTest::newRow("rule 1 VCL: bar at 0%")
            << 1 << 1 << 0.5 << L{seg(360, 2160, 360, 240), std::nullopt, seg(360, 1200, 5880, 1200)};
        QTest::newRow("rule 11 VCP: 50% triangle")
            << 11 << 0 << 1.0 << L{seg(1740, 2160, 3120, 240), seg(3120, 240, 4500, 2160), seg(360, 240, 5880, 240)};
        QTest::newRow("rule 11 VLP: bar at 100%")
            << 11 << 2 << 0.0 << L{seg(5880, 2160, 5880, 240), std::nullopt, seg(360, 2160, 5880, 2160)};
        QTest::newRow("rule 0 NEB: nothing") << 0 << 4 << 1.0 << L{};
    }
    void consequentLayer()
    {
        QFETCH(int, rule);
        QFETCH(int, output);
        QFETCH(double, degree);
        QFETCH(lineas_grafico, expected);
        const lineas_grafico l = lineas_consecuente(kVent, tabla_consecuentes[size_t(rule)][size_t(output)], degree);
        QCOMPARE(texto(l), texto(expected));
    }

    void consequentOnTheFoggingAndScreenBars()
    {
        const termino_salida neb = tabla_consecuentes[13][salida_neb];
        const termino_salida pan = tabla_consecuentes[13][salida_pan];
        // Rule 13 is ON on both outputs, so both bars stand at the shared right edge 3000, with
        // the degree line spanning each frame from its own left edge. Rule 3's screen OFF bar
        // stands at the left edge 600, and its 0.25 line sits at 2160 - 480 = 1680.
        QCOMPARE(texto(lineas_consecuente(kFog, neb, 0.5)),
                 texto({seg(3000, 2160, 3000, 240), std::nullopt, seg(720, 1200, 3000, 1200)}));
        QCOMPARE(texto(lineas_consecuente(kScreen, pan, 0.5)),
                 texto({seg(3000, 2160, 3000, 240), std::nullopt, seg(600, 1200, 3000, 1200)}));
        QCOMPARE(texto(lineas_consecuente(kScreen, tabla_consecuentes[3][salida_pan], 0.25)),
                 texto({seg(600, 2160, 600, 240), std::nullopt, seg(600, 1680, 3000, 1680)}));
    }

    void degreeLineHeights_data()
    {
        QTest::addColumn<double>("degree");
        QTest::addColumn<float>("y");
        QTest::newRow("0") << 0.0 << 2160.0f;
        QTest::newRow("0.5") << 0.5 << 1200.0f;
        QTest::newRow("1") << 1.0 << 240.0f;
        // Checks that small degrees are not rounded away: 0.0001 × 1920 lifts the line by 0.192.
        QTest::newRow("0.0001") << 0.0001 << float(2160 - 0.1920);
    }
    void degreeLineHeights()
    {
        QFETCH(double, degree);
        QFETCH(float, y);
        QCOMPARE(y_grafico(kVent, degree), y);
        // The degree line of lineas_consecuente must sit at exactly the y that y_grafico gives, at
        // both ends.
        const lineas_grafico l = lineas_consecuente(kVent, termino_salida::p25, degree);
        QCOMPARE(l[2]->Y1, y);
        QCOMPARE(l[2]->Y2, y);
    }

    void impliedSet_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("output");
        QTest::addColumn<double>("degree");
        QTest::addColumn<bool>("minimum");
        QTest::addColumn<lineas_grafico>("expected");
        using L = lineas_grafico;
        const auto no = std::nullopt;
        // Minimum clips a triangle into a trapezoid; the product scales it.
        QTest::newRow("14 VCP min") << 14 << 0 << 0.5 << true
                                    << L{seg(360, 2160, 774, 1200), seg(774, 1200, 1464, 1200),
                                         seg(1464, 1200, 1740, 2160)};
        // The 15% term spans fractions 0, 0.15 and 0.25. The minimum row above clips at 0.5 × 0.15
        // = 0.075 and 0.25 - 0.5 × 0.10 = 0.2, giving x 774 and 1464. The product keeps the apex
        // at 1188, lowered to 1200, so two lines suffice.
        QTest::newRow("14 VCP product") << 14 << 0 << 0.5 << false
                                        << L{seg(360, 2160, 1188, 1200), seg(1188, 1200, 1740, 2160), no};
        QTest::newRow("14 VLP min") << 14 << 2 << 0.5 << true
                                    << L{seg(3120, 2160, 3810, 1200), seg(3810, 1200, 4776, 1200),
                                         seg(4776, 1200, 5052, 2160)};
        QTest::newRow("4 VCP product") << 4 << 0 << 0.5 << false
                                       << L{seg(1188, 2160, 1740, 1200), seg(1740, 1200, 3120, 2160), no};
        // The 25% term spans fractions 0.15, 0.25 and 0.5. Its corners fall at 0.15 + 0.25 × 0.1 =
        // 0.175 and 0.5 - 0.25 × 0.25 = 0.4375, giving x 1326 and 2775, at y 1680.
        QTest::newRow("4 VCP min 0.25") << 4 << 0 << 0.25 << true
                                        << L{seg(1188, 2160, 1326, 1680), seg(1326, 1680, 2775, 1680),
                                             seg(2775, 1680, 3120, 2160)};
        // Singletons become bars of the degree's height under either function.
        QTest::newRow("0 VCL min bar") << 0 << 1 << 0.75 << true << L{seg(360, 2160, 360, 720), no, no};
        QTest::newRow("8 VLL product bar") << 8 << 3 << 0.75 << false << L{seg(5880, 2160, 5880, 720), no, no};
        // A rule with no consequent on the output leaves all three lines hidden under either
        // function.
        QTest::newRow("1 VCP none") << 1 << 0 << 0.75 << true << L{};
        // Degree 0: every line still set, lying on the axis.
        QTest::newRow("7 VCP min degree 0")
            << 7 << 0 << 0.0 << true
            << L{seg(1740, 2160, 1740, 2160), seg(1740, 2160, 4500, 2160), seg(4500, 2160, 4500, 2160)};
        // At degree 0 the minimum's corners collapse onto the feet, giving zero-length sides,
        // while the product's two sides lie flat on the axis. The lines stay set rather than
        // hidden.
        QTest::newRow("7 VCP product degree 0")
            << 7 << 0 << 0.0 << false << L{seg(1740, 2160, 3120, 2160), seg(3120, 2160, 4500, 2160), no};
        QTest::newRow("9 VCP bar degree 0") << 9 << 0 << 0.0 << false << L{seg(360, 2160, 360, 2160), no, no};
        // Degree 1: the set is the term; the plateau shrinks to the peak.
        QTest::newRow("7 VCP min degree 1")
            << 7 << 0 << 1.0 << true
            << L{seg(1740, 2160, 3120, 240), seg(3120, 240, 3120, 240), seg(3120, 240, 4500, 2160)};
        // Under the minimum at degree 1 the plateau is a zero-length segment at the peak (3120,
        // 240), so the three-line shape remains. The product needs only its two sides.
        QTest::newRow("7 VCP product degree 1")
            << 7 << 0 << 1.0 << false << L{seg(1740, 2160, 3120, 240), seg(3120, 240, 4500, 2160), no};
    }
    void impliedSet()
    {
        QFETCH(int, rule);
        QFETCH(int, output);
        QFETCH(double, degree);
        QFETCH(bool, minimum);
        QFETCH(lineas_grafico, expected);
        // Takes the term straight from the consequent table, so these rows also pin which term
        // each rule sets on that output.
        const lineas_grafico l =
            lineas_implicacion(kVent, tabla_consecuentes[size_t(rule)][size_t(output)], degree,
                               minimum ? funcion_implicacion::minimo : funcion_implicacion::producto_algebraico);
        QCOMPARE(texto(l), texto(expected));
    }

    // The clipped set never rises above the degree and never leaves the term:
    // each corner lies on the triangle's sides at the degree's height.
    void clippedCornersLieOnTheTerm()
    {
        // Loops only the triangular terms. s.a, s.b and s.c are the feet and peak as frame
        // fractions. At degree m the left corner lies m of the way from a to b, and the right
        // corner lies m of the way back from c to b.
        for (termino_salida t : {termino_salida::p15, termino_salida::p25, termino_salida::p50, termino_salida::p75,
                                 termino_salida::p85}) {
            const forma_termino s = terminos_salida(t);
            for (double m : {0.1, 0.3333, 0.5, 0.9}) {
                const lineas_grafico l = lineas_implicacion(kVent, t, m, funcion_implicacion::minimo);
                const float left = x_grafico(kVent, s.a + m * (s.b - s.a));
                const float right = x_grafico(kVent, s.c - m * (s.c - s.b));
                QVERIFY(qAbs(l[0]->X2 - left) < 0.01f);
                QVERIFY(qAbs(l[1]->X2 - right) < 0.01f);
                // The plateau must not turn inside out: the left corner never lies right of the
                // right corner.
                QVERIFY(l[0]->X2 <= l[1]->X2);
                QCOMPARE(l[1]->Y1, y_grafico(kVent, m));
                // Scaling keeps the peak where the term has it.
                const lineas_grafico p = lineas_implicacion(kVent, t, m, funcion_implicacion::producto_algebraico);
                // The product keeps the apex at the x of s.b, only lowering it to the degree's
                // height.
                QCOMPARE(p[0]->X2, x_grafico(kVent, s.b));
                QCOMPARE(p[0]->Y2, y_grafico(kVent, m));
            }
        }
    }

    void impliedBarsOnFoggingAndScreen()
    {
        using L = lineas_grafico;
        const auto no = std::nullopt;
        for (bool minimum : {true, false}) {
            const auto fn = minimum ? funcion_implicacion::minimo : funcion_implicacion::producto_algebraico;
            // Rule 14 has NEB OFF and PAN ON. So the implied bars stand at the fog frame's left
            // edge 720 and the screen's right edge 3000, each rising to 1200 for degree 0.5, the
            // same under both functions.
            QCOMPARE(texto(lineas_implicacion(kFog, tabla_consecuentes[14][salida_neb], 0.5, fn)),
                     texto(L{seg(720, 2160, 720, 1200), no, no}));
            QCOMPARE(texto(lineas_implicacion(kScreen, tabla_consecuentes[14][salida_pan], 0.5, fn)),
                     texto(L{seg(3000, 2160, 3000, 1200), no, no}));
            // Rules 3 to 12 all have PAN OFF in the table, so each implied screen bar starts at
            // the left edge 600.
            for (int r = 3; r <= 12; ++r)
                QCOMPARE(lineas_implicacion(kScreen, tabla_consecuentes[size_t(r)][salida_pan], 0.5, fn)[0]->X1,
                         600.0f);
        }
    }

    // The frame is read, not assumed: another frame moves everything with it.
    void followsTheFrame()
    {
        // This frame spans x 100 to 1100 and y 1000 to 0, so the 50% term's fractions 0.25, 0.5
        // and 0.75 map to 350, 600 and 850. At degree 0.5 the corners fall at 0.375 and 0.625,
        // giving x 475 and 725 at y 500.
        const marco_grafico other{100, 1100, 1000, 0};
        const lineas_grafico l = lineas_implicacion(other, termino_salida::p50, 0.5, funcion_implicacion::minimo);
        QCOMPARE(texto(l), texto({seg(350, 1000, 475, 500), seg(475, 500, 725, 500), seg(725, 500, 850, 1000)}));
    }

    void degreeTagPlaces_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("output");
        QTest::addColumn<double>("fraction"); // -1: hidden
        // Right-side tags sit at fraction 0.85, left-side tags at 0.15, and the fogging and screen
        // tags at 0.5. An output without consequent has no tag.
        QTest::newRow("1 VCP hidden") << 1 << 0 << -1.0;
        QTest::newRow("1 VCL right") << 1 << 1 << 0.85;
        QTest::newRow("2 VCL hidden") << 2 << 1 << -1.0;
        QTest::newRow("11 VCP right") << 11 << 0 << 0.85;
        QTest::newRow("11 VLP left") << 11 << 2 << 0.15;
        QTest::newRow("10 VLL left") << 10 << 3 << 0.15;
        QTest::newRow("7 VLL right") << 7 << 3 << 0.85;
        QTest::newRow("8 VCL left") << 8 << 1 << 0.15;
        QTest::newRow("14 VCP right") << 14 << 0 << 0.85;
        QTest::newRow("14 VLP left") << 14 << 2 << 0.15;
        QTest::newRow("0 NEB hidden") << 0 << 4 << -1.0;
        QTest::newRow("13 PAN middle") << 13 << 5 << 0.5;
    }
    void degreeTagPlaces()
    {
        QFETCH(int, rule);
        QFETCH(int, output);
        QFETCH(double, fraction);
        const std::optional<double> f = fraccion_etiqueta_grado(rule, output);
        // A negative row value means no tag is expected. Otherwise value_or(-2) turns a missing
        // fraction into a value no row expects.
        if (fraction < 0)
            QVERIFY(!f);
        else
            QCOMPARE(f.value_or(-2), fraction);
    }

    void degreeTagIsCentred()
    {
        // Rule 1 on VCL and rule 11 on VCP stand at 5052, rule 11 on a side
        // vent at 1188, the fogging and screen tags at 1860 and 1800.
        auto centre = [](const marco_grafico &m, int r, int k) {
            // Returns the tag's centre as its left x plus 200, but only when its top comes out at
            // 1100; any other height returns -1 so the compare fails. The centres follow
            // x_grafico: 360 + 0.85 × 5520, 360 + 0.15 × 5520, 720 + 0.5 × 2280 and 600 + 0.5 ×
            // 2400.
            const auto p = lugar_etiqueta_grado(m, *fraccion_etiqueta_grado(r, k), 1200, 400, 200);
            return p.y == 1100.0f ? p.x + 200 : -1.0f;
        };
        QCOMPARE(centre(kVent, 1, 1), 5052.0f);
        QCOMPARE(centre(kVent, 11, 0), 5052.0f);
        QCOMPARE(centre(kVent, 11, 2), 1188.0f);
        QCOMPARE(centre(kFog, 13, 4), 1860.0f);
        QCOMPARE(centre(kScreen, 13, 5), 1800.0f);
    }

    void axisCaptionMembers()
    {
        using T = termino_salida;
        const QList<int> got = {
            miembro_etiqueta_eje(T::p0),   miembro_etiqueta_eje(T::p15), miembro_etiqueta_eje(T::p25),
            miembro_etiqueta_eje(T::p50),  miembro_etiqueta_eje(T::p75), miembro_etiqueta_eje(T::p85),
            miembro_etiqueta_eje(T::p100), miembro_etiqueta_eje(T::off), miembro_etiqueta_eje(T::on)};
        // The seven percentage terms map to caption members 2 to 8 in order. OFF and ON reuse the
        // same members as 0% and 15%.
        QCOMPARE(got, (QList<int>{2, 3, 4, 5, 6, 7, 8, 2, 3}));
    }
};

// QTEST_GUILESS_MAIN builds only a QCoreApplication, which is enough because every check here
// calls the model's free functions and no widget is made.
QTEST_GUILESS_MAIN(TestVistaReglas)
#include "test_vista_reglas.moc"
