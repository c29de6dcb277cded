/*
 * Tests the greenhouse controller's rule activation: the three AND operators over four degrees,
 * the degree each rule gets from the label memberships in estado_invernadero, the four-decimal
 * rounding of stored degrees with ties to even, which labels each rule reads, and keeping the old
 * degrees when no operator is given. The rule tests fill an estado_invernadero, call
 * calcula_grados_activacion with an operator, and then read grado_activacion and regla_activa.
 */
#include "greenhouse/controller/activacion_reglas.h"

#include <QTest>
#include <cmath>

using namespace talvo::greenhouse;

// Registers the operator enum so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(talvo::greenhouse::operador_and)

class TestActivacionReglas : public QObject {
    Q_OBJECT
private slots:
    // Expected results for each operator on four degrees. The Einstein product folds left pairwise
    // as E(x, y) = xy / (2 − (x + y − xy)), so a 1 is neutral and any 0 gives 0.
    void operadores_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("d");
        QTest::addColumn<double>("producto");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<double>("einstein");
        QTest::newRow("one operand") << 0.5 << 1.0 << 1.0 << 1.0 << 0.5 << 0.5 << 0.5;
        // Einstein: 0.4 × 0.5 = 0.2, divided by 2 − (0.9 − 0.2) = 1.3.
        QTest::newRow("two operands") << 0.4 << 0.5 << 1.0 << 1.0 << 0.2 << 0.4 << 0.2 / 1.3;
        QTest::newRow("four operands") << 1.0 << 0.5 << 0.8 << 0.75 << 0.3
                                       << 0.5
                                       // E(0.5, 0.8) = 0.4 / 1.1 = 4/11; E(4/11, 3/4) = (3/11) / (51/44)
                                       << 4.0 / 17;
        QTest::newRow("all one") << 1.0 << 1.0 << 1.0 << 1.0 << 1.0 << 1.0 << 1.0;
        QTest::newRow("a zero") << 0.0 << 1.0 << 1.0 << 1.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("last zero") << 0.9 << 0.8 << 0.7 << 0.0 << 0.0 << 0.0 << 0.0;
        // The minimum 0.3 sits second and last. The product is 0.9 × 0.3 × 0.6 × 0.3 = 0.0486.
        QTest::newRow("minimum not first") << 0.9 << 0.3 << 0.6 << 0.3 << 0.9 * 0.3 * 0.6 * 0.3
                                           << 0.3
                                           // 27/107, then 81/695, then 243/11248
                                           << 243.0 / 11248;
    }
    void operadores()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, c);
        QFETCH(double, d);
        QFETCH(double, producto);
        QFETCH(double, minimo);
        QFETCH(double, einstein);
        QCOMPARE(and_producto_algebraico(a, b, c, d), producto);
        QCOMPARE(and_minimo(a, b, c, d), minimo);
        // Einstein is compared within 1e-15 because the chained divisions may round differently
        // from the single quotient in the data.
        QVERIFY(std::abs(and_producto_einstein(a, b, c, d) - einstein) < 1e-15);
    }

    // A neutral 1 anywhere among the operands leaves the Einstein result alone.
    void einsteinUnoNeutro()
    {
        const double x = 0.37, y = 0.81;
        const double dos = and_producto_einstein(x, y, 1, 1);
        // 0.37 × 0.81 = 0.2997; 2 − (1.18 − 0.2997) = 1.1197.
        QVERIFY(std::abs(dos - 0.2997 / 1.1197) < 1e-12);
        // Moving the two degrees that are not 1 into other slots must give exactly the same value.
        QCOMPARE(and_producto_einstein(x, 1, y, 1), dos);
        QCOMPARE(and_producto_einstein(1, x, 1, y), dos);
        QCOMPARE(and_producto_einstein(x, 1, 1, 1), x);
        QCOMPARE(and_producto_einstein(1, 1, 1, x), x);
        // It never exceeds the algebraic product and lies in [0, 1].
        QVERIFY(dos <= x * y);
        QVERIFY(dos > 0);
    }

    void gradosDeReglas_data()
    {
        QTest::addColumn<operador_and>("op");
        QTest::addColumn<int>("regla");
        QTest::addColumn<double>("esperado");
        // M_VVF 0.5, M_VVM 0.4, M_DVL 0.5, M_RN 1, M_HMN 0.5, M_TBN 0.8 (see estado()).
        QTest::newRow("rule 0 product") << operador_and::producto_algebraico << 0 << 0.5;
        QTest::newRow("rule 0 minimum") << operador_and::minimo << 0 << 0.5;
        QTest::newRow("rule 0 Einstein") << operador_and::producto_einstein << 0 << 0.5;
        // Rule 1 reads M_VVM and M_DVL. Product 0.4 × 0.5 = 0.2, minimum 0.4, Einstein 0.2 / 1.3 =
        // 0.153846…, stored as 0.1538.
        QTest::newRow("rule 1 product") << operador_and::producto_algebraico << 1 << 0.2;
        QTest::newRow("rule 1 minimum") << operador_and::minimo << 1 << 0.4;
        QTest::newRow("rule 1 Einstein") << operador_and::producto_einstein << 1 << 0.1538;
        // Rule 3 reads NO FUERTE = 1 - M_VVF; with M_VVF 0.25 that is 0.75.
        QTest::newRow("rule 3 product") << operador_and::producto_algebraico << 3 << 0.3;
        QTest::newRow("rule 3 minimum") << operador_and::minimo << 3 << 0.5;
        QTest::newRow("rule 3 Einstein") << operador_and::producto_einstein
                                         << 3
                                         // 1, 0.5, 0.8, 0.75 fold to 4/17 = 0.235294...
                                         << 0.2353;
    }
    void gradosDeReglas()
    {
        QFETCH(operador_and, op);
        QFETCH(int, regla);
        QFETCH(double, esperado);
        estado_invernadero e;
        // Only the rule 3 rows lower M_VVF, which makes NO FUERTE 0.75.
        e.M_VVF = regla == 3 ? 0.25 : 0.5;
        e.M_VVM = 0.4;
        e.M_DVL = 0.5;
        e.M_RN = 1;
        e.M_HMN = 0.5;
        e.M_TBN = 0.8;
        calcula_grados_activacion(e, op);
        QCOMPARE(e.grado_activacion[regla], esperado);
        QCOMPARE(regla_activa(e, regla), true);
    }

    void guardaCuatroDecimalesAlPar_data()
    {
        QTest::addColumn<double>("vvm");
        QTest::addColumn<double>("dvl");
        QTest::addColumn<double>("esperado");
        // 0.125 × 0.25 = 0.03125 ties at the fifth decimal and goes to the even 0.0312. Likewise,
        // 0.375 × 0.25 = 0.09375 goes to 0.0938.
        QTest::newRow("312.5 to 312") << 0.125 << 0.25 << 0.0312;
        QTest::newRow("937.5 to 938") << 0.375 << 0.25 << 0.0938;
        // 0.001 × 0.01 = 0.00001 rounds to 0, so rule 1 ends up inactive.
        QTest::newRow("below half a ten-thousandth") << 0.001 << 0.01 << 0.0;
        // 0.667 × 0.333 = 0.222111 keeps 0.2221.
        QTest::newRow("0.667 × 0.333") << 0.667 << 0.333 << 0.2221;
    }
    void guardaCuatroDecimalesAlPar()
    {
        QFETCH(double, vvm);
        QFETCH(double, dvl);
        QFETCH(double, esperado);
        estado_invernadero e;
        e.M_VVM = vvm;
        e.M_DVL = dvl;
        calcula_grados_activacion(e, operador_and::producto_algebraico);
        QCOMPARE(e.grado_activacion[1], esperado);
        // A rule is active exactly when its stored degree is not zero.
        QCOMPARE(regla_activa(e, 1), esperado != 0);
    }

    void tablaDeAntecedentes()
    {
        // Each label raised alone to 1 (others 0.5, NO FUERTE 0.5) shows
        // which rules read it: under the minimum a rule's degree is then 0.5
        // unless one of its operands is 0.
        estado_invernadero e;
        e.M_RN = e.M_RD = e.M_TM = e.M_TBN = e.M_TAN = e.M_TBD = e.M_TAD = 0.5;
        e.M_HMN = e.M_HBN = e.M_HAN = e.M_HBD = e.M_HAD = 0.5;
        e.M_VVL = e.M_VVM = e.M_VVF = e.M_DVL = e.M_DVP = 0.5;
        struct Caso {
            double estado_invernadero::*campo;
            QList<int> reglas;
        };
        // Each entry lists the rules that read the field. The empty list for M_VVL means setting
        // it to 0 drops no rule.
        const Caso casos[] = {
            {&estado_invernadero::M_RN, {3, 4, 5, 6, 7, 8}},
            {&estado_invernadero::M_RD, {9, 10, 11, 12, 13, 14}},
            {&estado_invernadero::M_TM, {13, 14}},
            {&estado_invernadero::M_TBN, {3, 5, 7}},
            {&estado_invernadero::M_TAN, {4, 6, 8}},
            {&estado_invernadero::M_TBD, {9, 11}},
            {&estado_invernadero::M_TAD, {10, 12}},
            {&estado_invernadero::M_HMN, {3, 4}},
            {&estado_invernadero::M_HBN, {5, 6}},
            {&estado_invernadero::M_HAN, {7, 8}},
            {&estado_invernadero::M_HBD, {9, 10, 13}},
            {&estado_invernadero::M_HAD, {11, 12, 14}},
            {&estado_invernadero::M_VVM, {1, 2}},
            {&estado_invernadero::M_DVL, {1}},
            {&estado_invernadero::M_DVP, {2}},
            {&estado_invernadero::M_VVL, {}},
        };
        // Each field in turn is set to 0 and then restored. Under the minimum, only the rules
        // reading it fall to 0, while every other rule keeps 0.5.
        for (const Caso &c : casos) {
            const double antes = e.*c.campo;
            e.*c.campo = 0;
            calcula_grados_activacion(e, operador_and::minimo);
            for (int r = 0; r < kNumReglas; ++r)
                QCOMPARE(e.grado_activacion[r], c.reglas.contains(r) ? 0.0 : 0.5);
            e.*c.campo = antes;
        }
        // M_VVF enters rule 0 directly and rules 3 to 14 as NO FUERTE.
        e.M_VVF = 1;
        // NO FUERTE becomes 0, so every operator gives 0 for rules 3 to 14. Rule 0 rises to 1.
        for (operador_and op :
             {operador_and::producto_algebraico, operador_and::minimo, operador_and::producto_einstein}) {
            calcula_grados_activacion(e, op);
            QCOMPARE(e.grado_activacion[0], 1.0);
            for (int r = 3; r < kNumReglas; ++r)
                QCOMPARE(e.grado_activacion[r], 0.0);
        }
    }

    void sinOperadorConservaLosGrados()
    {
        estado_invernadero e;
        e.M_VVF = 0.5;
        calcula_grados_activacion(e, operador_and::minimo);
        // Keeps the degrees from a minimum run so they can be compared after a run with no
        // operator.
        const auto antes = e.grado_activacion;
        e.M_VVF = 0.9;
        // With no operator the degrees stay as they were, even though M_VVF has changed.
        calcula_grados_activacion(e, std::nullopt);
        QCOMPARE(e.grado_activacion, antes);
    }

    void todosUnoOCero()
    {
        for (operador_and op :
             {operador_and::producto_algebraico, operador_and::minimo, operador_and::producto_einstein}) {
            // Every operator must give 1 when all operands are 1, and 0 as soon as any operand is
            // 0.
            QCOMPARE(and_operador(op, 1, 1, 1, 1), 1.0);
            QCOMPARE(and_operador(op, 1, 1, 0, 1), 0.0);
        }
    }
};

QTEST_GUILESS_MAIN(TestActivacionReglas)
#include "test_activacion_reglas.moc"
