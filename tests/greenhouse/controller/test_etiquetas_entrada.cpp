/*
 * Checks the greenhouse controller's input labels: the degree each label function gives at its
 * breakpoints and just beside them, the arithmetic of the rising ramps, and the write-back of
 * shifted wind directions. It also checks the layout of the `etiquetas_entrada` table, in which
 * each input's labels are contiguous rows that each own a field of `estado_invernadero`. Finally
 * it checks the sensor triangle that `conjunto_entrada` builds around a reading. `fila` turns a
 * short label name such as "TBN" into its row index, and the data rows use those names throughout.
 */
#include "greenhouse/controller/etiquetas_entrada.h"

#include "tests/greenhouse/controller/label_rows.h"

#include <QTest>
#include <cmath>

using namespace talvo::greenhouse;
using talvo::test::greenhouse::fila;

class TestEtiquetasEntrada : public QObject {
    Q_OBJECT
private slots:
    // Every label at its breakpoints and just beside them: the boundary
    // senses decide which piece a breakpoint belongs to.
    void pertenencia_data()
    {
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("esperado");
        QTest::addColumn<bool>("vacio");
        struct Caso {
            const char *e;
            double x;
            double g;
            bool vacio;
        };
        // Each row is label, x, expected degree and whether the result is empty. For example, TBN
        // rises from 10 to 15, so 10.5 gives (10.5 − 10) / 5 = 0.1; it stays 1 up to 17 and falls
        // to 0 at 19. The DVP and DVL rows outside 0..360 wrap: DVP at −90 becomes 270, giving 1,
        // and DVL at 450 becomes 90, giving 1.
        const Caso casos[] = {
            {"RN", -1000, 1, false},
            {"RN", 0, 1, false},
            {"RN", 0.5, 0.99, false},
            {"RN", 25, 0.5, false},
            {"RN", 50, 0, false},
            {"RN", 50.01, 0, false},
            {"RD", -1000, 0, true},
            {"RD", -0.001, 0, true},
            {"RD", 0, 0, false},
            {"RD", 25, 0.5, false},
            {"RD", 50, 1, false},
            {"RD", 999.9, 1, false},
            {"TM", 9.999, 1, false},
            {"TM", 10, 1, false},
            {"TM", 12.5, 0.5, false},
            {"TM", 15, 0, false},
            {"TM", 50, 0, false},
            {"TBN", 10, 0, false},
            {"TBN", 10.5, 0.1, false},
            {"TBN", 12.5, 0.5, false},
            {"TBN", 15, 1, false},
            {"TBN", 17, 1, false},
            {"TBN", 18, 0.5, false},
            {"TBN", 19, 0, false},
            {"TBN", 30, 0, false},
            {"TAN", 16.999, 0, false},
            {"TAN", 17, 0, false},
            {"TAN", 18, 0.5, false},
            {"TAN", 19, 1, false},
            {"TAN", 50, 1, false},
            {"TBD", 11.999, 0, false},
            {"TBD", 12, 0, false},
            {"TBD", 14.5, 0.5, false},
            {"TBD", 17, 1, false},
            {"TBD", 22.9, 1, false},
            {"TBD", 23, 1, false},
            {"TBD", 25, 0.5, false},
            {"TBD", 27, 0, false},
            {"TAD", 22.999, 0, false},
            {"TAD", 23, 0, false},
            {"TAD", 25, 0.5, false},
            {"TAD", 27, 1, false},
            {"HMN", 19.99, 1, false},
            {"HMN", 20, 1, false},
            {"HMN", 30, 0.5, false},
            {"HMN", 40, 0, false},
            {"HBN", 30, 0, false},
            {"HBN", 35, 0.5, false},
            {"HBN", 40, 1, false},
            {"HBN", 70, 1, false},
            {"HBN", 72.5, 0.5, false},
            {"HBN", 75, 0, false},
            {"HBN", 95, 0, false},
            {"HAN", 69.99, 0, false},
            {"HAN", 70, 0, false},
            {"HAN", 72.5, 0.5, false},
            {"HAN", 75, 1, false},
            {"HBD", 49.99, 1, false},
            {"HBD", 50, 1, false},
            {"HBD", 60, 0.5, false},
            {"HBD", 70, 0, false},
            {"HAD", 49.99, 0, false},
            {"HAD", 50, 0, false},
            {"HAD", 60, 0.5, false},
            {"HAD", 70, 1, false},
            {"VVL", 10.99, 1, false},
            {"VVL", 11, 1, false},
            {"VVL", 19, 0.5, false},
            {"VVL", 27, 0, false},
            {"VVM", 10.99, 0, false},
            {"VVM", 11, 0, false},
            {"VVM", 19, 0.5, false},
            {"VVM", 27, 1, false},
            {"VVM", 40, 1, false},
            {"VVM", 47.5, 0.5, false},
            {"VVM", 55, 0, false},
            {"VVF", 39.99, 0, false},
            {"VVF", 40, 0, false},
            {"VVF", 47.5, 0.5, false},
            {"VVF", 55, 1, false},
            {"VVF", 70, 1, false},
            {"DVP", 0, 0, false},
            {"DVP", 179.9, 0, false},
            {"DVP", 180, 0, false},
            {"DVP", 225, 0.5, false},
            {"DVP", 270, 1, false},
            {"DVP", 315, 0.5, false},
            {"DVP", 360, 0, false},
            {"DVP", -10, 10.0 / 90, false},
            {"DVP", -90, 1, false},
            {"DVL", -5, 0, false},
            {"DVL", 0, 0, false},
            {"DVL", 45, 0.5, false},
            {"DVL", 90, 1, false},
            {"DVL", 135, 0.5, false},
            {"DVL", 180, 0, false},
            {"DVL", 360, 0, false},
            {"DVL", 370, 10.0 / 90, false},
            {"DVL", 450, 1, false},
        };
        // Row names read like "TBN at 12.5", so a failure names the label and the probe point.
        for (const Caso &c : casos)
            QTest::addRow("%s at %g", c.e, c.x) << QString::fromLatin1(c.e) << c.x << c.g << c.vacio;
    }
    void pertenencia()
    {
        QFETCH(QString, etiqueta);
        QFETCH(double, x);
        QFETCH(double, esperado);
        QFETCH(bool, vacio);
        // A name that `fila` maps to a negative row fails here instead of indexing outside the
        // table.
        const int k = fila(etiqueta.toLatin1().constData());
        QVERIFY(k >= 0);
        // The label function gets a copy because the direction labels write their shifted angle
        // back into the argument; the fetched x stays as the row gave it.
        double probe = x;
        const grado g = etiquetas_entrada[k].funcion(probe);
        // Only RD below 0 expects no degree at all. Every other row must yield a value.
        QCOMPARE(g.has_value(), !vacio);
        if (vacio)
            return;
        // Degrees of 0 or 1 come from flat pieces and must match exactly. Slope values get a 1e-9
        // tolerance, and the failure message prints the degree with 17 significant digits.
        if (esperado == 0 || esperado == 1)
            QCOMPARE(*g, esperado); // flat pieces are exact
        else
            QVERIFY2(std::abs(*g - esperado) < 1e-9, qPrintable(QString::number(*g, 'g', 17)));
    }

    // Rising edges keep the exact arithmetic form they are designed with.
    void rampasConSuFormaExacta()
    {
        // Worked value: 12.3 × 0.2 − 2 = 0.46. This is the same ramp that gives 0.5 at 12.5 in the
        // table.
        QCOMPARE(*etiqueta_temperatura_baja_nocturna(12.3), 12.3 * 0.2 - 2);
        QCOMPARE(*etiqueta_humedad_baja_nocturna(33.3), 33.3 / 10 - 3);
        QCOMPARE(*etiqueta_humedad_alta_nocturna(71.1), 71.1 / 5 - 14);
        QCOMPARE(*etiqueta_temperatura_minima(11.1), 3 - 11.1 / 5);
    }

    void direccionesEscribenElValorDesplazado()
    {
        double x = -10;
        // −10 is shifted to 350, so the degree is (360 − 350) / 90 ≈ 0.111. The shifted angle is
        // written back into x.
        QCOMPARE(*etiqueta_direccion_poniente(x), (360 - 350.0) / 90);
        QCOMPARE(x, 350.0);
        x = 0; // 0 itself is not shifted
        etiqueta_direccion_poniente(x);
        QCOMPARE(x, 0.0);

        x = 370;
        QCOMPARE(*etiqueta_direccion_levante(x), 10.0 / 90);
        QCOMPARE(x, 10.0);
        x = 360; // nor is 360
        QCOMPARE(*etiqueta_direccion_levante(x), 0.0);
        QCOMPARE(x, 360.0);
        // LEVANTE shifts only values above 360, so −5 keeps its value and lies on a zero piece.
        x = -5; // LEVANTE does not wrap below 0
        QCOMPARE(*etiqueta_direccion_levante(x), 0.0);
        QCOMPARE(x, -5.0);
    }

    void tablaDeEtiquetas()
    {
        // Labels per input: radiation RN and RD; five temperature labels; five humidity labels;
        // three wind speeds; two directions. That makes 17 rows in all.
        const int esperadas[kNumEntradas] = {2, 5, 5, 3, 2};
        for (int i = 0; i < kNumEntradas; ++i) {
            QCOMPARE(numero_etiquetas(i), esperadas[i]);
            const int f = primera_etiqueta(i);
            for (int k = 0; k < esperadas[i]; ++k) {
                // Rows of an input are contiguous from `primera_etiqueta`, and `posicion` counts
                // from 0 within the input.
                QCOMPARE(etiquetas_entrada[f + k].entrada, i);
                QCOMPARE(etiquetas_entrada[f + k].posicion, k);
            }
        }
        // Each row writes its own field.
        estado_invernadero e;
        // Writing k + 1 through each row's member pointer makes any two rows that shared a field
        // visible. For example, M_TBN = 4 means TBN is row 3, after RN, RD and TM.
        for (int k = 0; k < kNumEtiquetas; ++k)
            e.*(etiquetas_entrada[k].campo) = k + 1;
        QCOMPARE(e.M_RN, 1.0);
        QCOMPARE(e.M_TBN, 4.0);
        QCOMPARE(e.M_HAD, 12.0);
        QCOMPARE(e.M_VVF, 15.0);
        QCOMPARE(e.M_DVP, 16.0);
        QCOMPARE(e.M_DVL, 17.0);
        QCOMPARE(QString::fromUtf8(etiquetas_entrada[fila("VVF")].texto_grado),
                 QStringLiteral("VELOCIDAD DEL VIENTO ES FUERTE  CON GRADO (M_VVF)"));
        // Search steps differ per row, so RN and RD are checked separately.
        QCOMPARE(etiquetas_entrada[fila("RN")].paso_busqueda, 0.01);
        QCOMPARE(etiquetas_entrada[fila("RD")].paso_busqueda, 0.001);
    }

    // With precision p the set rises linearly from x0 − p to 1 at the reading x0 and is 0 outside
    // that span. For example, p = 4, x0 = 20 and x = 18 give (18 − 16) / 4 = 0.5. Precision 0
    // gives 1 everywhere, even far from the reading.
    void trianguloDelSensor_data()
    {
        QTest::addColumn<double>("precision");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("esperado");
        QTest::newRow("precision 0, far away") << 0.0 << -500.0 << 20.0 << 1.0;
        QTest::newRow("precision 0, above") << 0.0 << 30.0 << 20.0 << 1.0;
        QTest::newRow("at the reading") << 4.0 << 20.0 << 20.0 << 1.0;
        QTest::newRow("at the foot") << 4.0 << 16.0 << 20.0 << 0.0;
        QTest::newRow("half way") << 4.0 << 18.0 << 20.0 << 0.5;
        QTest::newRow("below the foot") << 4.0 << 15.0 << 20.0 << 0.0;
        QTest::newRow("above the reading") << 4.0 << 20.5 << 20.0 << 0.0;
    }
    void trianguloDelSensor()
    {
        QFETCH(double, precision);
        QFETCH(double, x);
        QFETCH(double, x0);
        QFETCH(double, esperado);
        for (int i = 0; i < kNumEntradas; ++i) {
            estado_invernadero e;
            e.precision_sensor[i] = precision;
            QCOMPARE(conjunto_entrada(e, i, x, x0), esperado);
            // Each input reads only its own precision.
            e.precision_sensor[(i + 1) % kNumEntradas] = 7;
            QCOMPARE(conjunto_entrada(e, i, x, x0), esperado);
        }
        estado_invernadero e;
        // The radiation and wind direction wrappers are checked with every precision equal, so the
        // result does not depend on which index each one reads.
        e.precision_sensor = {precision, precision, precision, precision, precision};
        QCOMPARE(conjunto_entrada_radiacion(e, x, x0), esperado);
        QCOMPARE(conjunto_entrada_direccion_viento(e, x, x0), esperado);
    }
};

// Runs as a test executable without a GUI application.
QTEST_GUILESS_MAIN(TestEtiquetasEntrada)
#include "test_etiquetas_entrada.moc"
