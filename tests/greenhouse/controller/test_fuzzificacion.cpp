/*
 * Tests the fuzzification of greenhouse inputs. calcula_grados_antecedentes turns one input's
 * reading and sensor precision into a degree for each of that input's labels, and writes each
 * degree into the field of estado_invernadero that the label's row in etiquetas_entrada points to.
 * busca_grado_etiqueta is the stepped search behind one label's degree. The tests check stored
 * degrees against hand-worked values, trace the search pass by pass, compare it with a finely
 * sampled exact match, confirm that other inputs stay untouched, and check that degrees are
 * rounded to thousandths.
 */
#include "greenhouse/controller/entradas_invernadero.h"
#include "greenhouse/controller/fuzzificacion.h"

#include "tests/greenhouse/controller/label_rows.h"

#include <QTest>

using namespace talvo::greenhouse;
using talvo::test::greenhouse::fila;

class TestFuzzificacion : public QObject {
    Q_OBJECT
private slots:
    // Stored degrees for readings and precisions worked out by hand.
    void gradoGuardado_data()
    {
        QTest::addColumn<int>("entrada");
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("precision");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<double>("esperado");
        // One compact row per case: p feeds the entrada column, x0 the reading, w the precision, e
        // the label abbreviation and g the expected stored degree, as the loop below shows.
        struct Caso {
            int p;
            double x0;
            double w;
            const char *e;
            double g;
        };
        const Caso casos[] = {
            // 18 ºC at precision 1: the triangle meets both night edges at 2/3.
            {1, 18, 1, "TM", 0},
            {1, 18, 1, "TBN", 0.667},
            {1, 18, 1, "TAN", 0.667},
            {1, 18, 1, "TBD", 1},
            {1, 18, 1, "TAD", 0},
            // Precision 0: the labels' values at the reading.
            {1, 18, 0, "TM", 0},
            {1, 18, 0, "TBN", 0.5},
            {1, 18, 0, "TAN", 0.5},
            {1, 18, 0, "TBD", 1},
            {1, 18, 0, "TAD", 0},
            {1, 12.5, 0, "TBN", 0.5},
            {1, 25, 0, "TAD", 0.5},
            // Radiation: NOCHE searches with a coarser step than DIA.
            {0, 10, 5, "RN", 0.818},
            {0, 10, 5, "RD", 0.273},
            {0, 3, 5, "RN", 0.946},
            {0, 3, 5, "RD", 0.145},
            {0, -20, 5, "RN", 1},
            {0, -20, 5, "RD", 0},
            {0, -3, 5, "RD", 0.036},
            {0, 100, 10, "RN", 0},
            {0, 100, 10, "RD", 1},
            // Humidity and wind speed: complementary edges meet the triangle
            // at the same height.
            {2, 60, 1, "HBD", 0.524},
            {2, 60, 1, "HAD", 0.524},
            {2, 60, 1, "HBN", 1},
            {3, 19, 4, "VVL", 0.6},
            {3, 19, 4, "VVM", 0.6},
            {3, 19, 4, "VVF", 0},
            // Wind direction wraps round the compass.
            {4, 0, 2, "DVP", 0.022},
            {4, 0, 2, "DVL", 0.022},
            {4, 360, 2, "DVP", 0.022},
            {4, 360, 2, "DVL", 0.022},
            {4, 5, 2, "DVP", 0},
            {4, 5, 2, "DVL", 0.076},
            {4, 355, 2, "DVP", 0.076},
            {4, 355, 2, "DVL", 0},
            {4, 3, 10, "DVP", 0.07},
            {4, 270, 0, "DVP", 1},
            {4, 90, 0, "DVL", 1},
            // An empty degree at the reading counts as 0.
            {0, -20, 0, "RD", 0},
            // Exact halves of a thousandth go to the even neighbour:
            // 0.0625 is 62.5 thousandths, 0.1875 is 187.5.
            {1, 23.25, 0, "TAD", 0.062},
            {1, 23.75, 0, "TAD", 0.188},
        };
        // The row name uses %g, so 23.25 and 0.0625-style inputs keep their digits and no two rows
        // collide.
        for (const Caso &c : casos)
            QTest::addRow("%s at %g precision %g", c.e, c.x0, c.w)
                << c.p << c.x0 << c.w << QString::fromLatin1(c.e) << c.g;
    }
    void gradoGuardado()
    {
        QFETCH(int, entrada);
        QFETCH(double, x0);
        QFETCH(double, precision);
        QFETCH(QString, etiqueta);
        QFETCH(double, esperado);
        estado_invernadero e;
        inicia_limites(e);
        // Only the chosen input gets a reading and a precision, and only its degrees are computed.
        e.valor_entrada[entrada] = x0;
        e.precision_sensor[entrada] = precision;
        calcula_grados_antecedentes(e, entrada);
        // fila maps the abbreviation to its row in etiquetas_entrada. campo is a pointer to
        // member, so the degree is read back from the very field the computation wrote. QCOMPARE
        // compares doubles with a relative tolerance, and values such as 0.667 match because
        // stored degrees are thousandths.
        const int k = fila(etiqueta.toLatin1().constData());
        QCOMPARE(e.*(etiquetas_entrada[k].campo), esperado);
    }

    // The course of the search for 18 ºC at precision 1.
    void busquedaPasoAPaso_data()
    {
        QTest::addColumn<int>("entrada");
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("precision");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<int>("pasadas");
        QTest::addColumn<double>("d");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        // Each row divides into a step size: 1.0/1000 and 0.334/334 give 0.001 for temperature,
        // while 0.91/91 gives 0.01 for RN against 3.637/3637 = 0.001 for RD. The TBD row stops
        // after 0 passes with both sides at 1, and at precision 0 there are no passes, leaving
        // both sides at the reading's values.
        QTest::newRow("TM 18") << 1 << 18.0 << 1.0 << "TM" << 1000 << 1.0 << 0.0 << 0.0;
        QTest::newRow("TBN 18") << 1 << 18.0 << 1.0 << "TBN" << 334 << 0.334 << 0.667 << 0.333;
        QTest::newRow("TAN 18") << 1 << 18.0 << 1.0 << "TAN" << 334 << 0.334 << 0.333 << 0.667;
        QTest::newRow("TBD 18") << 1 << 18.0 << 1.0 << "TBD" << 0 << 0.0 << 1.0 << 1.0;
        QTest::newRow("RN 10") << 0 << 10.0 << 5.0 << "RN" << 91 << 0.91 << 0.8182 << 0.7818;
        QTest::newRow("RD 10") << 0 << 10.0 << 5.0 << "RD" << 3637 << 3.637 << 0.12726 << 0.27274;
        QTest::newRow("RN 3") << 0 << 3.0 << 5.0 << "RN" << 28 << 0.28 << 0.9456 << 0.9344;
        QTest::newRow("RD -20") << 0 << -20.0 << 5.0 << "RD" << 5000 << 5.0 << 0.0 << 0.0;
        // The search can overrun the precision by one step: 10001 passes of 0.001 reach 10.001,
        // and 1001 passes of 0.01 reach 10.01.
        QTest::newRow("TM 40 at 10") << 1 << 40.0 << 10.0 << "TM" << 10001 << 10.001 << 0.0 << 0.0;
        QTest::newRow("RN 100 at 10") << 0 << 100.0 << 10.0 << "RN" << 1001 << 10.01 << 0.0 << 0.0;
        QTest::newRow("DVP 3 at 10") << 4 << 3.0 << 10.0 << "DVP" << 9300 << 9.3 << 0.07 << 0.0;
        QTest::newRow("TBN 18 at 0") << 1 << 18.0 << 0.0 << "TBN" << 0 << 0.0 << 0.5 << 0.5;
    }
    void busquedaPasoAPaso()
    {
        QFETCH(int, entrada);
        QFETCH(double, x0);
        QFETCH(double, precision);
        QFETCH(QString, etiqueta);
        QFETCH(int, pasadas);
        QFETCH(double, d);
        QFETCH(double, a);
        QFETCH(double, b);
        estado_invernadero e;
        // The reading is passed straight to busca_grado_etiqueta, so valor_entrada is never
        // written here.
        e.precision_sensor[entrada] = precision;
        const busqueda_grado r = busca_grado_etiqueta(e, fila(etiqueta.toLatin1().constData()), x0);
        QCOMPARE(r.pasadas, pasadas);
        QVERIFY(std::abs(r.d - d) < 1e-9);
        // a and b go through valor_grado before they are compared. On failure, the message prints
        // the actual value to 17 significant digits.
        QVERIFY2(std::abs(valor_grado(r.a) - a) < 1e-9, qPrintable(QString::number(valor_grado(r.a), 'g', 17)));
        QVERIFY2(std::abs(valor_grado(r.b) - b) < 1e-9, qPrintable(QString::number(valor_grado(r.b), 'g', 17)));
    }

    // The stepped search lands within a step's rise of the exact height where
    // the reading's triangle meets the label (the sup-min match), found here
    // by fine sampling of both sides.
    void cercaDelCruceExacto_data()
    {
        QTest::addColumn<int>("entrada");
        QTest::addColumn<double>("precision");
        for (int p = 0; p < kNumEntradas; ++p)
            for (double w : {1.0, 4.0, 10.0})
                QTest::addRow("input %d precision %g", p, w) << p << w;
    }
    void cercaDelCruceExacto()
    {
        QFETCH(int, entrada);
        QFETCH(double, precision);
        estado_invernadero e;
        inicia_limites(e);
        e.precision_sensor[entrada] = precision;
        const double lo = limite_inferior(e, entrada), hi = limite_superior(e, entrada);
        const int muestras = 20000;
        // 25 readings span the limits, each shifted by 0.37, so the last one lies 0.37 beyond the
        // upper limit.
        for (int n = 0; n <= 24; ++n) {
            const double x0 = lo + (hi - lo) * n / 24.0 + 0.37;
            e.valor_entrada[entrada] = x0;
            calcula_grados_antecedentes(e, entrada);
            for (int k = primera_etiqueta(entrada); k < primera_etiqueta(entrada) + numero_etiquetas(entrada); ++k) {
                const etiqueta_entrada &et = etiquetas_entrada[k];
                double exacto = 0;
                // Samples d from 0 to the precision in 20000 steps. At each d the reading's
                // triangle has height 1 - d/precision, and the label counts with its larger value
                // at x0 - d or x0 + d. The exact degree is the largest of their minima; at
                // precision 4 and m = 10000, d is 2 and the height is 0.5.
                for (int m = 0; m <= muestras; ++m) {
                    const double d = precision * m / muestras;
                    double xl = x0 - d, xr = x0 + d;
                    const double lado = std::max(valor_grado(et.funcion(xl)), valor_grado(et.funcion(xr)));
                    exacto = std::max(exacto, std::min(1 - d / precision, lado));
                }
                // The triangle falls 1/precision per unit, so one search step costs paso/precision
                // in height. Half a step and 0.0006 are added on top; with paso 0.001 and
                // precision 1, that gives 0.001 + 0.0005 + 0.0006 = 0.0021.
                const double tolerancia = et.paso_busqueda / precision + et.paso_busqueda / 2 + 0.0006;
                const double guardado = e.*(et.campo);
                QVERIFY2(
                    std::abs(guardado - exacto) <= tolerancia,
                    qPrintable(
                        QStringLiteral("%1 at %2: %3 vs %4").arg(et.abreviatura).arg(x0).arg(guardado).arg(exacto)));
            }
        }
    }

    void noTocaOtrasEntradas()
    {
        estado_invernadero e;
        inicia_limites(e);
        // Degrees of other inputs' labels are preset to odd values, so any overwrite by the
        // input-1 computation would show.
        e.M_RN = 0.123;
        e.M_HAD = 0.456;
        e.M_DVP = 0.789;
        e.valor_entrada[1] = 18;
        calcula_grados_antecedentes(e, 1);
        QCOMPARE(e.M_RN, 0.123);
        QCOMPARE(e.M_HAD, 0.456);
        QCOMPARE(e.M_DVP, 0.789);
        QCOMPARE(e.M_TBN, 0.667);
        QCOMPARE(e.valor_entrada[1], 18.0);
        // Precision for input 1 is never set in this test, so 1.0 is what inicia_limites and the
        // computation leave behind.
        QCOMPARE(e.precision_sensor[1], 1.0);
    }

    // Every stored degree is a whole number of thousandths in [0, 1].
    void gradosEnMilesimas()
    {
        estado_invernadero e;
        inicia_limites(e);
        for (int p = 0; p < kNumEntradas; ++p) {
            const double lo = minimo_barra(e, p), hi = maximo_barra(e, p);
            for (int paso = 0; paso <= 40; ++paso) {
                // Uses 41 evenly spaced bar positions, truncated to int and converted into
                // readings by valor_desde_barra, so every input is covered from one end of its bar
                // to the other.
                e.valor_entrada[p] = valor_desde_barra(e, p, int(lo + (hi - lo) * paso / 40));
                calcula_grados_antecedentes(e, p);
                for (int k = primera_etiqueta(p); k < primera_etiqueta(p) + numero_etiquetas(p); ++k) {
                    const double g = e.*(etiquetas_entrada[k].campo);
                    QVERIFY(g >= 0 && g <= 1);
                    // std::nearbyint rounds halves to even under the default rounding mode, the
                    // same rule the 23.25 case relies on, where 62.5 thousandths become 62.
                    QCOMPARE(g, std::nearbyint(g * 1000) / 1000);
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestFuzzificacion)
#include "test_fuzzificacion.moc"
