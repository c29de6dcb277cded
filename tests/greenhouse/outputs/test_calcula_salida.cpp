// The per-output routine without a window: which rules act on each output,
// the aggregation chart's geometry in twips and its stacking, both
// defuzzification methods with their crisp result, the on/off thresholds and
// the rest state of an output none of whose rules fires; and the output
// fuzzy-set plots drawn at load.
#include "greenhouse/outputs/calcula_salida.h"

#include <QTest>

using namespace talvo::greenhouse;

// Registers both enums with Qt's meta-type system, so QTest::addColumn and QFETCH can carry them
// in the data rows of defuzzification.
Q_DECLARE_METATYPE(talvo::greenhouse::funcion_implicacion)
Q_DECLARE_METATYPE(talvo::greenhouse::metodo_concresion)

namespace {

// Short aliases that keep each data row on one line.
constexpr auto MIN = funcion_implicacion::minimo;
constexpr auto PROD = funcion_implicacion::producto_algebraico;
constexpr auto A = metodo_concresion::grupo_a;
constexpr auto B = metodo_concresion::grupo_b;

// "4=0.6 10=0.6": the degrees of the rules named, every other rule at 0.
std::array<double, kNumReglas> grados(const QString &texto)
{
    // Value-initialised, so every rule the text does not name keeps degree 0. The text "" yields a
    // run in which nothing fires.
    std::array<double, kNumReglas> g{};
    // SkipEmptyParts drops doubled or trailing spaces, so "4=0.6  10=0.6" gives two pairs and not
    // a pair without "=".
    for (const QString &par : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList p = par.split(QLatin1Char('='));
        // If the same rule is named twice, the later pair overwrites the earlier one.
        g[size_t(p[0].toInt())] = p[1].toDouble();
    }
    return g;
}

// A run with the design frame and the design sizes of the tags; ticks and
// Label9 measured as 60 twips a character by 195 high.
datos_salida datos(int salida, const QString &g, funcion_implicacion imp, metodo_concresion met)
{
    // d.marco is left as constructed. The assertions below take it as the design frame: the axis
    // runs from 960 (value 0) to 7560 (value 1), with degree 1 at 240 and degree 0 at 3480, so x =
    // 960 + 6600 v and y = 3480 - 3240 m.
    datos_salida d;
    d.grados = grados(g);
    d.implicacion = imp;
    d.metodo = met;
    d.tam_etiquetas = tam_etiquetas_diseno();
    // Each tick is 60 twips a character by 195 high, so "100%" is 240 wide. ticks() uses the same
    // width when it checks that each caption is centred.
    for (const marca_eje &m : marcas_salida(salida))
        d.tam_marcas.push_back({60.0f * float(m.texto.size()), 195});
    // Label9 is 525 wide, so its left edge lies 262.5 left of the crisp line, as defuzzification
    // checks.
    d.tam_label9 = {525, 240};
    return d;
}

// On a mismatch QCOMPARE returns only from this helper. The failure is still recorded, but the
// calling slot runs on.
void compareSegment(const linea_grafica &s, float x1, float y1, float x2, float y2)
{
    QCOMPARE(s.X1, x1);
    QCOMPARE(s.Y1, y1);
    QCOMPARE(s.X2, x2);
    QCOMPARE(s.Y2, y2);
}

// The segment lines of a rule, in drawing order.
std::vector<int> linesOf(const grafica_salida &g, int rule)
{
    // Copies the indices into a std::vector so they compare against a vector literal, whatever
    // container lineas_regla is.
    return std::vector<int>(g.lineas_regla[size_t(rule)].begin(), g.lineas_regla[size_t(rule)].end());
}

int topOf(const grafica_salida &g, int rule)
{
    // Position of the rule's last line in the bring-to-front sequence; -1 when
    // the rule was never brought forward.
    int pos = -1;
    for (size_t i = 0; i < g.al_frente.size(); ++i)
        for (int l : g.lineas_regla[size_t(rule)])
            if (g.al_frente[i] == l)
                pos = int(i);
    return pos;
}

} // namespace

// Each *_data slot feeds the test slot of the same name with its rows.
class TestCalculaSalida : public QObject {
    Q_OBJECT
private slots:
    // Each row lists, in index order, the rules whose consequent table has a term for that output.
    void actingRules_data()
    {
        QTest::addColumn<int>("salida");
        QTest::addColumn<QList<int>>("reglas");
        // The west roof vent lacks rule 1, the east lacks rule 2, the side vents lack both, and
        // fogging and the screen also lack rule 0.
        QTest::newRow("VCP") << 0 << QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        QTest::newRow("VCL") << 1 << QList<int>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        QTest::newRow("VLP") << 2 << QList<int>{0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        QTest::newRow("VLL") << 3 << QList<int>{0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        QTest::newRow("NEB") << 4 << QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        QTest::newRow("PAN") << 5 << QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    }
    void actingRules()
    {
        QFETCH(int, salida);
        QFETCH(QList<int>, reglas);
        // Converted to QList so that QCOMPARE can print both lists on failure.
        const std::vector<int> r = reglas_que_actuan(salida);
        QCOMPARE(QList<int>(r.begin(), r.end()), reglas);
    }

    // Starts at rule 3 because rules 0 to 2 have no term on fogging or the screen (see
    // actingRules).
    void consequentsAsTheRulePanelsSayThem()
    {
        // Fogging is ON in rules 4, 6, 9, 10 and 13; the screen in 13 and 14.
        for (int r = 3; r < 15; ++r) {
            const bool neb = r == 4 || r == 6 || r == 9 || r == 10 || r == 13;
            const bool pan = r == 13 || r == 14;
            QCOMPARE(tabla_consecuentes[size_t(r)][salida_neb], neb ? termino_salida::on : termino_salida::off);
            QCOMPARE(tabla_consecuentes[size_t(r)][salida_pan], pan ? termino_salida::on : termino_salida::off);
            // Both side-vent outputs share the same term in every rule from 3 on.
            QCOMPARE(tabla_consecuentes[size_t(r)][salida_vlp], tabla_consecuentes[size_t(r)][salida_vll]);
        }
        // nombre_termino gives the text of a term, as the rule panels show it.
        QCOMPARE(nombre_termino(tabla_consecuentes[14][salida_vcp]), QStringLiteral("15%"));
        QCOMPARE(nombre_termino(tabla_consecuentes[14][salida_vlp]), QStringLiteral("75%"));
        QCOMPARE(nombre_termino(tabla_consecuentes[10][salida_vcp]), QStringLiteral("85%"));
        // Fifteen different colors.
        for (int a = 0; a < 15; ++a)
            for (int b = a + 1; b < 15; ++b)
                QVERIFY(colores_regla[size_t(a)] != colores_regla[size_t(b)]);
    }

    // Both methods on tables of rule degrees, with the hand-computed values.
    void defuzzification_data()
    {
        // salida is the output index 0 to 5, g the rule degrees in grados() form, and valor the
        // expected crisp value. texto is the published text, and linea says whether anything
        // fired, which also decides whether the crisp line shows.
        QTest::addColumn<int>("salida");
        QTest::addColumn<funcion_implicacion>("imp");
        QTest::addColumn<metodo_concresion>("met");
        QTest::addColumn<QString>("g");
        QTest::addColumn<float>("valor");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("linea");

        // Roof vents.
        QTest::newRow("VCP A tie keeps the lower rule")
            << 0 << PROD << A << "4=0.6 10=0.6 7=0.3" << 0.25f << "25%" << true;
        // Grupo A takes the rule of greatest degree, whatever its term. Rule 3 at 0.7 beats rule 8
        // at 0.4, so the value is rule 3's top at 0.
        QTest::newRow("VCP A 0% rule above a 100% rule") << 0 << PROD << A << "3=0.7 8=0.4" << 0.0f << "0%" << true;
        // Rule 4 clipped at 0.6 has its plateau from 2346 to 3270, centre 2808. (2808 - 960) /
        // 6600 = 0.28.
        QTest::newRow("VCP A plateau centre") << 0 << MIN << A << "4=0.6" << 0.28f << "28%" << true;
        // Rule 4's top is 0.25 and rule 8's is 1, each weighing 0.5, so (0.125 + 0.5) / 1.0 =
        // 0.625. Its 62.5 goes to the even 62.
        QTest::newRow("VCP B 62.5 to even") << 0 << PROD << B << "4=0.5 8=0.5" << 0.625f << "62%" << true;
        // At degree 1 each plateau is a single point at the peak: (0.85 + 0.15) / 2 = 0.5.
        QTest::newRow("VCP B plateaus shrink to peaks") << 0 << MIN << B << "10=1 14=1" << 0.5f << "50%" << true;
        // (0.25 x 0.2 + 0.5 x 0.4 + 1 x 0.1 + 0 x 0.3) / 1.0 = 0.35
        QTest::newRow("VCP B mixture") << 0 << PROD << B << "0=0.3 4=0.2 7=0.4 12=0.1" << 0.35f << "35%" << true;
        // (0.295 x 0.4 + 0.87 x 0.2 + 0 x 0.4) / 1.0 = 0.292
        QTest::newRow("VCP B clipped mixture") << 0 << MIN << B << "6=0.4 9=0.4 10=0.2" << 0.292f << "29%" << true;
        // Rule 1 has no term on this output, so its degree weighs nothing and the output does not
        // fire at all.
        QTest::newRow("VCP B rule 1 counts nothing") << 0 << PROD << B << "1=0.8" << 0.0f << "0%" << false;
        QTest::newRow("VCL B rule 2 counts nothing") << 1 << MIN << B << "2=0.8" << 0.0f << "0%" << false;
        // Both rules give this output a top of 0, so a tie here still fires, at 0%.
        QTest::newRow("VCL A rules 0 and 1 tied") << 1 << MIN << A << "0=0.5 1=0.5" << 0.0f << "0%" << true;
        QTest::newRow("VCP only 100% rules A") << 0 << MIN << A << "8=0.3 12=0.9" << 1.0f << "100%" << true;
        QTest::newRow("VCP only 100% rules B") << 0 << MIN << B << "8=0.3 12=0.9" << 1.0f << "100%" << true;
        // Rule 10 clipped at 0.5 has its plateau from 6240 to 7065, centre 6652.5. 5692.5 / 6600 =
        // 0.8625, shown as 86%.
        QTest::newRow("VCP A 85% clipped") << 0 << MIN << A << "10=0.5" << 0.8625f << "86%" << true;
        // Side vents.
        QTest::newRow("VLP A equal degrees") << 2 << MIN << A << "7=0.5 8=0.5" << 0.5f << "50%" << true;
        // Grupo A takes rule 7, the first of the tied rules, at 0.5. Grupo B averages its 0.5 with
        // rule 8's 1 to give 0.75.
        QTest::newRow("VLP B equal degrees") << 2 << MIN << B << "7=0.5 8=0.5" << 0.75f << "75%" << true;
        QTest::newRow("VLP rule 4 at 1") << 2 << MIN << B << "4=1" << 0.25f << "25%" << true;
        QTest::newRow("VLL rule 14 at 1") << 3 << MIN << A << "14=1" << 0.75f << "75%" << true;
        // The plateau from 2280 to 3435 has centre 2857.5, which gives 0.2875. Its 28.75 is shown
        // as 29%.
        QTest::newRow("VLP rule 4 at 0.5 Min") << 2 << MIN << A << "4=0.5" << 0.2875f << "29%" << true;
        QTest::newRow("VLP rule 4 at 0.5 Prod") << 2 << PROD << B << "4=0.5" << 0.25f << "25%" << true;
        QTest::newRow("VLL rule 14 at 0.5 Min") << 3 << MIN << B << "14=0.5" << 0.7125f << "71%" << true;
        QTest::newRow("VLP rule 1 highest") << 2 << PROD << A << "1=0.9 2=0.8 8=0.2" << 1.0f << "100%" << true;
        // Any degree above 0 fires, however small. Rule 11's top on the side vents is 1.
        QTest::newRow("VLP tiny degree still counts") << 2 << PROD << A << "11=0.0005" << 1.0f << "100%" << true;
        // (0.5 x 0.6 + 0.75 x 0.2 + 1 x 0.2) / 1.0 = 0.65: the side vents' 50% for rule 6.
        QTest::newRow("VLP B mixture") << 2 << PROD << B << "6=0.6 14=0.2 11=0.2" << 0.65f << "65%" << true;
        // Fogging.
        QTest::newRow("NEB A tie OFF first") << 4 << MIN << A << "3=0.6 4=0.6" << 0.0f << "OFF" << true;
        QTest::newRow("NEB A tie ON first") << 4 << MIN << A << "4=0.6 5=0.6" << 1.0f << "ON" << true;
        // One ON and one OFF rule of equal weight give 0.5. A value of exactly 0.5 is ON; only a
        // value below 0.5 is OFF.
        QTest::newRow("NEB B half is ON") << 4 << MIN << B << "4=0.3 5=0.3" << 0.5f << "ON" << true;
        QTest::newRow("NEB A best rule ON") << 4 << MIN << A << "4=0.3 3=0.2 5=0.2" << 1.0f << "ON" << true;
        // 0.3 ON against 0.4 OFF gives 0.3 / 0.7, about 0.43, so the output is OFF.
        QTest::newRow("NEB B below half")
            << 4 << MIN << B << "4=0.3 3=0.2 5=0.2" << float(0.3f / 0.7f) << "OFF" << true;
        QTest::newRow("NEB B just below half") << 4 << MIN << B << "4=0.4999 5=0.5001" << 0.4999f << "OFF" << true;
        // Rule 6 (ON) at 0.5001 and rule 7 (OFF) at 0.4999 weigh 1.0 in all, so the value is
        // 0.5001 itself.
        QTest::newRow("NEB B just above half") << 4 << PROD << B << "6=0.5001 7=0.4999" << 0.5001f << "ON" << true;
        QTest::newRow("NEB B only OFF rules") << 4 << PROD << B << "7=0.4 14=0.9" << 0.0f << "OFF" << true;
        QTest::newRow("NEB B only ON rules") << 4 << PROD << B << "9=0.4 13=0.9" << 1.0f << "ON" << true;
        // Rules 0 to 2 have no fogging term, so even at degree 1 nothing fires.
        QTest::newRow("NEB rules 0 to 2 alone") << 4 << PROD << B << "0=1 1=1 2=1" << 0.0f << "OFF" << false;
        // Thermal screen.
        QTest::newRow("PAN rule 14 alone") << 5 << MIN << A << "14=0.4" << 1.0f << "ON" << true;
        QTest::newRow("PAN rule 4 alone") << 5 << MIN << B << "4=0.4" << 0.0f << "OFF" << true;
        QTest::newRow("PAN A 12 and 13 tied") << 5 << MIN << A << "12=0.5 13=0.5" << 0.0f << "OFF" << true;
        QTest::newRow("PAN A 13 and 14 tied") << 5 << MIN << A << "13=0.5 14=0.5" << 1.0f << "ON" << true;
        QTest::newRow("PAN B half") << 5 << MIN << B << "13=0.3 3=0.3" << 0.5f << "ON" << true;
        QTest::newRow("PAN B below half")
            << 5 << MIN << B << "13=0.3 3=0.2 4=0.2" << float(0.3f / 0.7f) << "OFF" << true;
        QTest::newRow("PAN B just below half") << 5 << MIN << B << "14=0.4999 12=0.5001" << 0.4999f << "OFF" << true;
        // Rules 13 and 14 (ON) at 0.25 each against rule 5 (OFF) at 0.5 give 0.5 / 1.0, which is
        // ON.
        QTest::newRow("PAN B quarter and quarter") << 5 << MIN << B << "13=0.25 14=0.25 5=0.5" << 0.5f << "ON" << true;
    }
    // The crisp value is checked within 1e-5. The text, the fired flag and the chart outputs must
    // match exactly.
    void defuzzification()
    {
        QFETCH(int, salida);
        QFETCH(funcion_implicacion, imp);
        QFETCH(metodo_concresion, met);
        QFETCH(QString, g);
        QFETCH(float, valor);
        QFETCH(QString, texto);
        QFETCH(bool, linea);
        grafica_salida gr;
        // The chart is filled through the pointer in the same call that returns the result.
        const resultado_salida r = calcula_salida(salida, datos(salida, g, imp, met), &gr);
        QVERIFY2(qAbs(r.valor_concresion - valor) < 1e-5f,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(double(r.valor_concresion)).arg(double(valor))));
        QCOMPARE(r.texto, texto);
        QCOMPARE(r.disparada, linea);
        QCOMPARE(gr.linea_concre.visible, linea);
        QCOMPARE(gr.abreviatura, abreviatura_salida(salida));
        // The crisp line stands at 960 + 6600 v from degree 1 down to the axis,
        // with the abbreviation centred on it.
        QVERIFY(qAbs(gr.linea_concre.X1 - (960.0f + 6600.0f * r.valor_concresion)) < 0.01f);
        QCOMPARE(gr.linea_concre.X2, gr.linea_concre.X1);
        QCOMPARE(gr.linea_concre.Y1, 240.0f);
        QCOMPARE(gr.linea_concre.Y2, 3480.0f);
        // 262.5 is half of Label9's 525-twip width, so the label is centred on the line.
        QCOMPARE(gr.label9_left, gr.linea_concre.X1 - 262.5f);
        // On/off outputs publish only encendida. Percent outputs must print porcentaje followed by
        // "%" as their text.
        if (salida_todo_nada(salida)) {
            QCOMPARE(r.encendida, texto == QLatin1String("ON"));
        } else {
            QCOMPARE(QString::number(r.porcentaje) + QLatin1Char('%'), texto);
        }
    }

    // An output none of whose rules fires rests at 0 under either method and
    // either function: "0%" or "OFF", no crisp line, and valor_concresion 0
    // whatever an earlier output left there.
    void restStateWhenNothingFires_data()
    {
        QTest::addColumn<int>("salida");
        QTest::addColumn<QString>("g");
        QTest::addColumn<QString>("texto");
        QTest::newRow("VCP all zero") << 0 << ""
                                      << "0%";
        QTest::newRow("VCP only rule 1") << 0 << "1=0.7"
                                         << "0%";
        QTest::newRow("VCL only rule 2") << 1 << "2=0.7"
                                         << "0%";
        QTest::newRow("VLP only rules 1 and 2") << 2 << "1=0.7 2=0.4"
                                                << "0%";
        QTest::newRow("VLL all zero") << 3 << ""
                                      << "0%";
        QTest::newRow("NEB strong wind") << 4 << "0=1"
                                         << "OFF";
        QTest::newRow("PAN strong wind") << 5 << "0=1"
                                         << "OFF";
    }
    void restStateWhenNothingFires()
    {
        QFETCH(int, salida);
        QFETCH(QString, g);
        QFETCH(QString, texto);
        for (auto imp : {MIN, PROD})
            for (auto met : {A, B}) {
                // A fresh state for each of the four function and method pairs, preloaded with
                // non-zero values. This shows that publica_salida overwrites them and does not
                // leave them in place.
                estado_invernadero e;
                // What the output computed before left behind.
                e.valor_concresion = 1.0f;
                e.porcentaje_vcp = e.porcentaje_vcl = e.porcentaje_vlp = e.porcentaje_vll = 100;
                e.nebulizacion_on = e.pantalla_on = true;
                grafica_salida gr;
                const resultado_salida r = calcula_salida(salida, datos(salida, g, imp, met), &gr);
                QVERIFY(!r.disparada);
                QCOMPARE(r.texto, texto);
                QVERIFY(!gr.linea_concre.visible);
                // publica_salida copies this output's result into the state field checked by the
                // switch below.
                publica_salida(e, salida, r);
                QCOMPARE(e.valor_concresion, 0.0f);
                switch (salida) {
                case 0: QCOMPARE(int(e.porcentaje_vcp), 0); break;
                case 1: QCOMPARE(int(e.porcentaje_vcl), 0); break;
                case 2: QCOMPARE(int(e.porcentaje_vlp), 0); break;
                case 3: QCOMPARE(int(e.porcentaje_vll), 0); break;
                case 4: QVERIFY(!e.nebulizacion_on); break;
                default: QVERIFY(!e.pantalla_on); break;
                }
                // Besides the crisp line, no tag and no segment of any rule may show.
                for (int r2 = 0; r2 < 15; ++r2)
                    QVERIFY(!gr.etiquetas[size_t(r2)].visible);
                for (const linea_grafica &s : gr.segmentos)
                    QVERIFY(!s.visible);
            }
    }

    void percentRoundsHalfToEven_data()
    {
        QTest::addColumn<float>("valor");
        QTest::addColumn<int>("n");
        // 0.125f, 0.375f, 0.625f and 0.875f are exact in binary, so each gives an exact half
        // percent: 12.5, 37.5, 62.5 and 87.5 go to the even 12, 38, 62 and 88.
        QTest::newRow("0.125") << 0.125f << 12;
        QTest::newRow("0.375") << 0.375f << 38;
        QTest::newRow("0.625") << 0.625f << 62;
        QTest::newRow("0.875") << 0.875f << 88;
        // 0.28f is not exactly 0.28, yet it must still come back as 28.
        QTest::newRow("0.28 read back") << 0.28f << 28;
        QTest::newRow("1") << 1.0f << 100;
    }
    void percentRoundsHalfToEven()
    {
        QFETCH(float, valor);
        QFETCH(int, n);
        QCOMPARE(porcentaje_de(valor), n);
    }

    // ------------------------------------------------------------ the chart

    void segmentCounts_data()
    {
        // A triangle takes 3 lines under Mínimo and 2 under the product; a singleton bar always
        // takes 1.
        QTest::addColumn<int>("salida");
        QTest::addColumn<int>("minimo");
        QTest::addColumn<int>("producto");
        // VCP: 8 bars and 6 triangles, so 8 + 18 = 26 and 8 + 12 = 20.
        QTest::newRow("VCP") << 0 << 26 << 20;
        QTest::newRow("VCL") << 1 << 26 << 20;
        // VLP: 8 bars and 5 triangles, so 8 + 15 = 23 and 8 + 10 = 18. Fogging and the screen draw
        // 12 bars each.
        QTest::newRow("VLP") << 2 << 23 << 18;
        QTest::newRow("NEB") << 4 << 12 << 12;
        QTest::newRow("PAN") << 5 << 12 << 12;
    }
    void segmentCounts()
    {
        QFETCH(int, salida);
        QFETCH(int, minimo);
        QFETCH(int, producto);
        grafica_salida g;
        // Reusing g for the second call checks that each call starts the chart afresh rather than
        // appending to it.
        calcula_salida(salida, datos(salida, "", MIN, A), &g);
        QCOMPARE(int(g.segmentos.size()), minimo);
        calcula_salida(salida, datos(salida, "", PROD, A), &g);
        QCOMPARE(int(g.segmentos.size()), producto);
    }

    void roofVentTriangles()
    {
        grafica_salida g;
        // Rule 10 ("85%") at 0.5 under Mínimo: lines 15, 16, 17.
        calcula_salida(0, datos(0, "10=0.5", MIN, A), &g);
        QCOMPARE(linesOf(g, 10), (std::vector<int>{15, 16, 17}));
        // Rule 10's triangle has feet 5910 and 7560 and its peak at 960 + 6600 × 0.85 = 6570. At
        // degree 0.5 the sides are halfway up, at 6240 and 7065, on level 3480 - 1620 = 1860.
        compareSegment(g.segmentos[15], 5910, 3480, 6240, 1860);
        compareSegment(g.segmentos[16], 6240, 1860, 7065, 1860);
        compareSegment(g.segmentos[17], 7065, 1860, 7560, 3480);
        QCOMPARE(g.etiquetas[10].pos.left, 6240.0f);
        QCOMPARE(g.etiquetas[10].pos.top, 1860.0f - 240.0f);
        QVERIFY(g.etiquetas[10].visible);
        // Under Producto Algebráico: lines 12 and 13.
        calcula_salida(0, datos(0, "10=0.5", PROD, A), &g);
        QCOMPARE(linesOf(g, 10), (std::vector<int>{12, 13}));
        // The product keeps both feet and lowers the peak at 6570 to the level 1860.
        compareSegment(g.segmentos[12], 5910, 3480, 6570, 1860);
        compareSegment(g.segmentos[13], 6570, 1860, 7560, 3480);
        QCOMPARE(g.etiquetas[10].pos.left, 6570.0f);
        // Rule 4 at 0.6 under Mínimo: the plateau from 2346 to 3270.
        calcula_salida(0, datos(0, "4=0.6", MIN, A), &g);
        QCOMPARE(g.segmentos[4].X1, 2346.0f);
        QCOMPARE(g.segmentos[4].X2, 3270.0f);
        // A degree of 1 shrinks the plateau to the peak, on the degree-1 line.
        calcula_salida(0, datos(0, "14=1", MIN, A), &g);
        // Rule 14's peak is at 960 + 6600 × 0.15 = 1950. At degree 1 the plateau collapses to that
        // point on the degree-1 line, and the tag sits one tag height above it, at 0.
        compareSegment(g.segmentos[24], 1950, 240, 1950, 240);
        QVERIFY(g.segmentos[24].visible);
        QCOMPARE(g.etiquetas[14].pos.top, 0.0f);
    }

    void sideVentTriangles()
    {
        grafica_salida g;
        calcula_salida(2, datos(2, "14=0.5", PROD, A), &g);
        // On the side vents rule 14's term peaks at 5910 (0.75), with feet 4260 (0.5) and 6570
        // (0.85).
        compareSegment(g.segmentos[16], 4260, 3480, 5910, 1860);
        compareSegment(g.segmentos[17], 5910, 1860, 6570, 3480);
        QCOMPARE(g.etiquetas[14].pos.left, 5910.0f);
        QCOMPARE(g.etiquetas[14].pos.top, 1620.0f);
        calcula_salida(2, datos(2, "4=0.5", MIN, A), &g);
        // Rule 4's term peaks at 2610 (0.25) between 1950 and 4260. Clipped at 0.5, its sides
        // stand at 2280 and 3435.
        compareSegment(g.segmentos[2], 1950, 3480, 2280, 1860);
        compareSegment(g.segmentos[3], 2280, 1860, 3435, 1860);
        compareSegment(g.segmentos[4], 3435, 1860, 4260, 3480);
    }

    void barsAndTags()
    {
        grafica_salida g;
        calcula_salida(0, datos(0, "0=0.5 8=1 13=0", PROD, A), &g);
        // A bar at 0 on the vertical axis, its tag left of it.
        compareSegment(g.segmentos[0], 960, 3480, 960, 1860);
        // A bar's tag ends 1.1 tag widths left of it: 960 - 184.5 = 775.5, which is 1.1 × 705. Its
        // top is half of a 240-high tag above the bar's top.
        QCOMPARE(g.etiquetas[0].pos.left, 184.5f);
        QCOMPARE(g.etiquetas[0].pos.top, 1860.0f - 120.0f);
        // A bar at 1 spans the full height; its tag is centred on the degree-1 line.
        compareSegment(g.segmentos[10], 7560, 3480, 7560, 240);
        QCOMPARE(g.etiquetas[8].pos.top, 120.0f);
        // A rule at degree 0: placed, flat and hidden.
        compareSegment(g.segmentos[17], 960, 3480, 960, 3480);
        QVERIFY(!g.segmentos[17].visible);
        QVERIFY(g.etiquetas[13].colocada);
        QVERIFY(!g.etiquetas[13].visible);
        // Rule 1 draws nothing on the west roof vent and shows no tag.
        calcula_salida(0, datos(0, "1=0.9", MIN, A), &g);
        QVERIFY(g.lineas_regla[1].empty());
        QVERIFY(!g.etiquetas[1].visible);
        // Fogging: rule r on line r - 3, ON bars on x(1); no tag for rules 0 to 2.
        calcula_salida(4, datos(4, "0=1 4=0.25 5=0.5", MIN, A), &g);
        QCOMPARE(linesOf(g, 4), std::vector<int>{1});
        compareSegment(g.segmentos[1], 7560, 3480, 7560, 2670);
        compareSegment(g.segmentos[2], 960, 3480, 960, 1860);
        QVERIFY(!g.etiquetas[0].visible);
        QVERIFY(g.etiquetas[4].visible && g.etiquetas[5].visible);
    }

    void ticks_data()
    {
        QTest::addColumn<int>("salida");
        QTest::addColumn<QStringList>("textos");
        // marcas_salida lists ticks in its own table order, not by value: "25%" comes before "15%"
        // on VCP.
        QTest::newRow("VCP") << 0 << QStringList{"0%", "25%", "15%", "50%", "85%", "100%"};
        QTest::newRow("VLL") << 3 << QStringList{"0%", "25%", "50%", "75%", "100%"};
        QTest::newRow("PAN") << 5 << QStringList{"0%", "OFF", "50%", "ON", "100%"};
    }
    void ticks()
    {
        QFETCH(int, salida);
        QFETCH(QStringList, textos);
        const marcas_eje &m = marcas_salida(salida);
        QStringList got;
        for (const marca_eje &x : m)
            got << x.texto;
        QCOMPARE(got, textos);
        grafica_salida g;
        calcula_salida(salida, datos(salida, "", MIN, A), &g);
        QCOMPARE(int(g.marcas.size()), textos.size());
        for (size_t k = 0; k < m.size(); ++k) {
            const float w = 60.0f * float(m[k].texto.size());
            // Each caption's centre lies on its value and its top one tenth of its 195 height
            // below the axis.
            QCOMPARE(g.marcas[k].left + w / 2, float(960 + 6600 * m[k].f));
            QCOMPARE(g.marcas[k].top, 3480.0f + 19.5f);
        }
    }

    // Stacking: a rule brought forward later lies on top.
    void stacking()
    {
        grafica_salida g;
        // Roof vents: 0.5 and 0.5001 in different passes, the less activated on top.
        calcula_salida(0, datos(0, "4=0.5001 6=0.5", MIN, A), &g);
        QVERIFY(topOf(g, 6) > topOf(g, 4));
        // One pass for 0.5004 and 0.5009: the higher index on top.
        calcula_salida(0, datos(0, "4=0.5009 6=0.5004", MIN, A), &g);
        QVERIFY(topOf(g, 6) > topOf(g, 4));
        calcula_salida(0, datos(0, "4=0.5004 6=0.5009", MIN, A), &g);
        QVERIFY(topOf(g, 6) > topOf(g, 4));
        // Equal degrees of rules 0 and 2 on the west roof vent: rule 2 on top.
        calcula_salida(0, datos(0, "0=0.3 2=0.3", MIN, A), &g);
        QVERIFY(topOf(g, 2) > topOf(g, 0));
        // Rule 1 has degree 0 and exceeds no threshold, so it keeps the unranked 15.
        QCOMPARE(g.orden_regla[1], 15);
        // The roof vents rank even 0.0005 (their last pass is at 0) ...
        calcula_salida(0, datos(0, "3=0.0005 5=0.8", MIN, A), &g);
        QVERIFY(topOf(g, 3) > topOf(g, 5));
        // ... the side vents and fogging never do, and leave it unmoved.
        calcula_salida(2, datos(2, "3=0.0005 5=0.8", MIN, A), &g);
        // Here rule 3 stays unranked and is never brought forward, yet its tag still shows because
        // its degree is above 0.
        QCOMPARE(g.orden_regla[3], 15);
        QCOMPARE(topOf(g, 3), -1);
        QVERIFY(g.etiquetas[3].visible);
        // Fogging: rule 7's bar in front of rule 5's, whether lower or equal.
        calcula_salida(4, datos(4, "5=0.5 7=0.2", MIN, A), &g);
        QVERIFY(topOf(g, 7) > topOf(g, 5));
        calcula_salida(4, datos(4, "5=0.5 7=0.5", MIN, A), &g);
        QVERIFY(topOf(g, 7) > topOf(g, 5));
        // Side vents: 0.9501 ranked before 0.95, so 0.95 ends above it.
        calcula_salida(2, datos(2, "4=0.95 6=0.9501", MIN, A), &g);
        QVERIFY(topOf(g, 4) > topOf(g, 6));
        // Nothing fires: nothing is ranked or moved.
        calcula_salida(4, datos(4, "", MIN, A), &g);
        QVERIFY(g.al_frente.empty());
    }

    // ------------------------------------------------------------ the plots

    void outputPlots()
    {
        // The plots' x axis runs from 360 to 5880 (5520 twips), y from 2160 up to 240. For
        // example, 0.15 lies at 360 + 828 = 1188 and 0.85 at 5052.
        const marco_plot m = marco_plot_diseno(0);
        const std::vector<linea_grafica> roof = lineas_conjuntos(0, m);
        QCOMPARE(int(roof.size()), 10);
        compareSegment(roof[0], 360, 2160, 360, 240);
        compareSegment(roof[1], 360, 2160, 1188, 240);
        compareSegment(roof[2], 1188, 240, 1740, 2160);
        compareSegment(roof[8], 5052, 240, 5880, 2160);
        compareSegment(roof[9], 5880, 2160, 5880, 240);
        const std::vector<linea_grafica> side = lineas_conjuntos(3, marco_plot_diseno(3));
        QCOMPARE(int(side.size()), 8);
        compareSegment(side[5], 3120, 2160, 4500, 240);
        compareSegment(side[6], 4500, 240, 5052, 2160);
        // The fogging output draws no set lines in its plot.
        QVERIFY(lineas_conjuntos(4, marco_plot_diseno(4)).empty());

        // Ticks centred on their points.
        const QList<float> xs = {360, 1188, 1740, 3120, 4500, 5052, 5880};
        const std::vector<marca_plot> t = marcas_plot(1);
        QCOMPARE(int(t.size()), 7);
        for (size_t i = 0; i < t.size(); ++i) {
            // Plot ticks are numbered from 2. A tick 300 wide is centred when its left edge plus
            // 150 falls on its point.
            QCOMPARE(t[i].indice, int(i) + 2);
            QCOMPARE(izquierda_marca_plot(m, t[i].f, 300) + 150, xs[int(i)]);
        }
        // The two on/off plots spell their first tick differently, and each text is pinned exactly
        // as it stands.
        QCOMPARE(marcas_plot(4)[0].texto, QStringLiteral("0FF"));
        QCOMPARE(marcas_plot(5)[0].texto, QStringLiteral("OFF"));
        // With a 200-wide tick these left edges put the centre at 3000 for value 1 on output 4 and
        // at 600 for value 0 on output 5.
        QCOMPARE(izquierda_marca_plot(marco_plot_diseno(4), 1, 200), 2900.0f);
        QCOMPARE(izquierda_marca_plot(marco_plot_diseno(5), 0, 200), 500.0f);
    }
};

// Runs under a QCoreApplication without widgets. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCalculaSalida)
#include "test_calcula_salida.moc"
