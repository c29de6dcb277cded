/*
 * Checks the input layer of the greenhouse controller: bar ranges and their scaling to readings,
 * random bar draws, graph clicks mapped to bar values, precision steps and the Spanish-style text
 * of numbers. Each test calls inicia_limites on a fresh estado_invernadero first, because the bar
 * limits and default precisions are set there. The random and click mappings are checked against
 * hand-worked positions within each input's range.
 */
#include "greenhouse/controller/entradas_invernadero.h"
#include "greenhouse/controller/texto_numero.h"

#include "app/basics/numeric.h"

#include <QLocale>
#include <QTest>
#include <cmath>

using namespace talvo::greenhouse;

class TestEntradasInvernadero : public QObject {
    Q_OBJECT
private slots:
    // Each function starts from the C locale, whatever the machine's, and
    // a failed check cannot leave another locale to the next function.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void rangosDeLasBarras()
    {
        estado_invernadero e;
        inicia_limites(e);
        // Bar limits per input index: radiation, temperature, humidity, wind speed and wind
        // direction.
        const int minimos[] = {-10000, -200, 2000, 0, 0};
        const int maximos[] = {10000, 5000, 9500, 7000, 3600};
        for (int i = 0; i < kNumEntradas; ++i) {
            QCOMPARE(minimo_barra(e, i), minimos[i]);
            QCOMPARE(maximo_barra(e, i), maximos[i]);
        }
        QCOMPARE(e.precision_sensor, (std::array<double, 5>{5, 1, 1, 4, 2}));
        // Scales differ: radiation and direction divide the bar by 10, temperature by 100.
        QCOMPARE(valor_desde_barra(e, entrada_radiacion, 9999), 999.9);
        QCOMPARE(valor_desde_barra(e, entrada_temperatura, -150), -1.5);
        QCOMPARE(valor_desde_barra(e, entrada_direccion_viento, 3600), 360.0);
    }

    void valorAleatorio_data()
    {
        QTest::addColumn<int>("entrada");
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("esperado");
        // The draw is minimum + r × (maximum − minimum), truncated: radiation r 0.25 gives -10000
        // + 5000 = -5000, and temperature r 0.1 gives -200 + 520.
        QTest::newRow("radiation r 0") << 0 << 0.0 << -10000;
        QTest::newRow("radiation r 0.5") << 0 << 0.5 << 0;
        QTest::newRow("radiation r 0.25") << 0 << 0.25 << -5000;
        QTest::newRow("humidity r 0.5") << 2 << 0.5 << 2000 + 3750;
        QTest::newRow("temperature r 0.1") << 1 << 0.1 << -200 + 520;
        // The top of the range: the upper limit itself is never drawn.
        QTest::newRow("radiation largest single below 1") << 0 << double(std::nextafter(1.0f, 0.0f)) << 9999;
        // A double that rounds up to 1 in single precision.
        QTest::newRow("radiation just below 1") << 0 << 1.0 - 1e-12 << 9999;
        // Direction likewise stops at 3599, never at the 3600 maximum.
        QTest::newRow("direction just below 1") << 4 << 1.0 - 1e-12 << 3599;
        // 0.9999 × 7000 = 6999.3, truncated to 6999.
        QTest::newRow("wind r 0.9999") << 3 << 0.9999 << 6999;
    }
    void valorAleatorio()
    {
        QFETCH(int, entrada);
        QFETCH(double, r);
        QFETCH(int, esperado);
        estado_invernadero e;
        inicia_limites(e);
        QCOMPARE(valor_aleatorio_barra(e, entrada, r), esperado);
    }

    void aleatorioNuncaAlcanzaElMaximo()
    {
        estado_invernadero e;
        inicia_limites(e);
        auto &fuente = talvo::RandomSource::instance();
        fuente.seed(12345);
        for (int i = 0; i < kNumEntradas; ++i) {
            int menor = maximo_barra(e, i), mayor = minimo_barra(e, i);
            // 20000 draws per input; each must stay in [minimum, maximum).
            for (int n = 0; n < 20000; ++n) {
                const int v = valor_aleatorio_barra(e, i, fuente);
                QVERIFY(v >= minimo_barra(e, i));
                QVERIFY(v < maximo_barra(e, i));
                menor = std::min(menor, v);
                mayor = std::max(mayor, v);
            }
            // The draws spread over the whole range.
            const int rango = maximo_barra(e, i) - minimo_barra(e, i);
            // The lowest and highest draws must each fall within 1 % of the range from its end,
            // e.g. within 200 of ±10000 for radiation.
            QVERIFY(menor < minimo_barra(e, i) + rango / 100);
            QVERIFY(mayor > maximo_barra(e, i) - rango / 100);
        }
    }

    void clicEnElGrafico_data()
    {
        QTest::addColumn<int>("entrada");
        QTest::addColumn<float>("x");
        QTest::addColumn<int>("esperado");
        // The value axis runs from 1800 to 10800 twips.
        QTest::newRow("radiation left of axis") << 0 << 1000.0f << -10000;
        // Clicks map linearly over the 9000-twip axis and clamp outside it. Radiation at 8550 is
        // (8550 − 1800) / 9000 = 0.75 of the way, so -10000 + 0.75 × 20000 = 5000.
        QTest::newRow("radiation at left end") << 0 << 1800.0f << -10000;
        QTest::newRow("radiation middle") << 0 << 6300.0f << 0;
        QTest::newRow("radiation three quarters") << 0 << 8550.0f << 5000;
        QTest::newRow("radiation right of axis") << 0 << 11000.0f << 10000;
        QTest::newRow("temperature middle") << 1 << 6300.0f << 2400;
        QTest::newRow("temperature left") << 1 << 0.0f << -200;
        QTest::newRow("temperature right") << 1 << 20000.0f << 5000;
        QTest::newRow("humidity middle") << 2 << 6300.0f << 5750;
        QTest::newRow("wind speed middle") << 3 << 6300.0f << 3500;
        QTest::newRow("wind speed right") << 3 << 10800.0f << 7000;
        // Wind direction: 0º and 360º stand 450 twips in from the ends.
        QTest::newRow("direction outer left zone") << 4 << 2000.0f << 0;
        QTest::newRow("direction at 0º") << 4 << 2250.0f << 0;
        // Direction's linear part runs from 2250 to 10350, 8100 twips. 4275 is a quarter of the
        // way, giving 900 (90.0º); clicks in the outer 450-twip zones clamp to 0 or 3600.
        QTest::newRow("direction at 90º") << 4 << 4275.0f << 900;
        QTest::newRow("direction middle") << 4 << 6300.0f << 1800;
        QTest::newRow("direction at 360º") << 4 << 10350.0f << 3600;
        QTest::newRow("direction outer right zone") << 4 << 10700.0f << 3600;
        QTest::newRow("direction right of axis") << 4 << 12000.0f << 3600;
    }
    void clicEnElGrafico()
    {
        QFETCH(int, entrada);
        QFETCH(float, x);
        QFETCH(int, esperado);
        estado_invernadero e;
        inicia_limites(e);
        QCOMPARE(valor_barra_clic(e, entrada, x, 1800.0f, 10800.0f), esperado);
    }

    void precisionEntreCeroYDiez()
    {
        estado_invernadero e;
        inicia_limites(e);
        e.precision_sensor[1] = 0;
        // Lowering at 0 returns false and keeps 0, as raising at 10 keeps 10; each step that
        // succeeds moves by exactly 1.
        QVERIFY(!baja_precision(e, 1));
        QCOMPARE(e.precision_sensor[1], 0.0);
        QVERIFY(sube_precision(e, 1));
        QCOMPARE(e.precision_sensor[1], 1.0);
        e.precision_sensor[1] = 10;
        QVERIFY(!sube_precision(e, 1));
        QCOMPARE(e.precision_sensor[1], 10.0);
        QVERIFY(baja_precision(e, 1));
        QCOMPARE(e.precision_sensor[1], 9.0);
        QCOMPARE(e.precision_sensor[0], 5.0); // other inputs untouched
    }

    void textoDeNumeros_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("figura"); // the figure the text reads back as
        QTest::newRow("zero") << 0.0 << "0" << 0.0;
        QTest::newRow("one") << 1.0 << "1" << 1.0;
        QTest::newRow("quarter") << 0.25 << "0,25" << 0.25;
        QTest::newRow("radiation") << 999.9 << "999,9" << 999.9;
        QTest::newRow("negative whole") << -1000.0 << "-1000" << -1000.0;
        QTest::newRow("negative fraction") << -1.5 << "-1,5" << -1.5;
        QTest::newRow("15 digits") << 0.1 + 0.2 << "0,3" << 0.3;
        QTest::newRow("two thirds") << 2.0 / 3 << "0,666666666666667" << 0.666666666666667;
        QTest::newRow("no exponent") << 0.00001 << "0,00001" << 0.00001;
        QTest::newRow("no thousands separator") << 1234567.0 << "1234567" << 1234567.0;
        QTest::newRow("degree") << 0.0312 << "0,0312" << 0.0312;
    }
    void textoDeNumeros()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QFETCH(double, figura);
        // Spanish locale: comma decimal, no thousands separator, no exponent and at most 15
        // significant digits, so 2/3 shows as 0,666666666666667 and 0.1 + 0.2 shows as 0,3.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        QCOMPARE(texto_numero(valor), texto);
        // The text must read back, in the same locale, to the figure in the row's third column.
        const auto leido = numero_desde_texto(texto);
        QVERIFY(leido.has_value());
        QCOMPARE(*leido, figura);
        QLocale::setDefault(QLocale::c());
        // Under the C locale the same value gives the text with a dot; replace changes texto in
        // place.
        QCOMPARE(texto_numero(valor), texto.replace(QLatin1Char(','), QLatin1Char('.')));
    }
};

QTEST_GUILESS_MAIN(TestEntradasInvernadero)
#include "test_entradas_invernadero.moc"
