// Where the greenhouse window draws the input sets, the sensor triangle, the
// level lines of the label degrees and the greenhouse's actuators.
#include "greenhouse/controller/drawing_geometry.h"

#include <QTest>

using namespace talvo::greenhouse::drawing;
using namespace talvo::greenhouse;

namespace {
const GraphFrame kFrame; // the design frame: 1800..10800, degree 1 at 720, 0 at 3240
}

class TestDrawingGeometry : public QObject {
    Q_OBJECT
private slots:
    // The set pieces of a few labels, with the design frame.
    void pieces_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("piece");
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("y2");
        // Temperature: breakpoints at x(10) = 3876.9, x(15) = 4742.3 ...
        QTest::newRow("TM falls 10..15") << 1 << 0 << 1 << 3876.92 << 720.0 << 4742.31 << 3240.0;
        QTest::newRow("TBN top 15..17") << 1 << 1 << 1 << 4742.31 << 720.0 << 5088.46 << 720.0;
        QTest::newRow("TBN falls 17..19") << 1 << 1 << 2 << 5088.46 << 720.0 << 5434.62 << 3240.0;
        // The flat tops of BAJA and ALTA DIURNA lie 30 twips under degree 1.
        QTest::newRow("TBD top at 750") << 1 << 3 << 1 << 5088.46 << 750.0 << 6126.92 << 750.0;
        QTest::newRow("TAD top at 750") << 1 << 4 << 1 << 6819.23 << 750.0 << 10800.0 << 750.0;
        QTest::newRow("HMN one falling piece") << 2 << 0 << 0 << 1800.0 << 720.0 << 4200.0 << 3240.0;
        QTest::newRow("HBD top at 750") << 2 << 3 << 0 << 1800.0 << 750.0 << 5400.0 << 750.0;
        // Radiation: NOCHE flat to 0 W/m2, then down to 50.
        QTest::newRow("RN falls 0..50") << 0 << 0 << 1 << 6300.0 << 720.0 << 6525.0 << 3240.0;
        // Wind direction: the pieces beyond 0 and 360 reach degree 20/90.
        QTest::newRow("DVP end piece") << 4 << 0 << 2 << 1800.0 << 2680.0 << 2250.0 << 3240.0;
        QTest::newRow("DVL end piece") << 4 << 1 << 2 << 10350.0 << 3240.0 << 10800.0 << 2680.0;
    }
    void pieces()
    {
        QFETCH(int, input);
        QFETCH(int, slot);
        QFETCH(int, piece);
        QFETCH(double, x1);
        QFETCH(double, y1);
        QFETCH(double, x2);
        QFETCH(double, y2);
        const auto all = setPieces(kFrame, input);
        const Segment s = all.at(size_t(slot)).at(size_t(piece));
        QVERIFY2(qAbs(s.X1 - x1) < 0.01 && qAbs(s.Y1 - y1) < 0.01 && qAbs(s.X2 - x2) < 0.01 && qAbs(s.Y2 - y2) < 0.01,
                 qPrintable(QStringLiteral("(%1, %2)-(%3, %4)").arg(s.X1).arg(s.Y1).arg(s.X2).arg(s.Y2)));
    }

    // Each input has as many slots as labels, each with at most three pieces.
    void slotsMatchLabels()
    {
        const int labels[5] = {2, 5, 5, 3, 2};
        for (int p = 0; p < 5; ++p) {
            const auto all = setPieces(kFrame, p);
            QCOMPARE(int(all.size()), labels[p]);
            QCOMPARE(slotNames(p).size(), labels[p]);
            for (const auto &s : all)
                QVERIFY(!s.empty() && s.size() <= 3);
        }
    }

    // The radiation ticks "0" and "50" hang left and right of their values,
    // 225 twips apart; the others are centred.
    void valueTicks()
    {
        const Point zero = valueTickPlace(kFrame, 0, 2, 105, 195);
        const Point fifty = valueTickPlace(kFrame, 0, 3, 210, 195);
        QCOMPARE(zero.x + 105, 6300.0f);
        QCOMPARE(fifty.x, 6525.0f);
        QCOMPARE(zero.y, 3240.0f + 97.5f);
        const Point t10 = valueTickPlace(kFrame, 1, 3, 200, 195);
        QVERIFY(qAbs(t10.x + 100 - 3876.92f) < 0.01);
        QCOMPARE(lastTickShown(1), 10);
        QCOMPARE(int(talvo::greenhouse::drawing::valueTicks(3).size()), 5); // no tick at 0 for wind speed
        QCOMPARE(talvo::greenhouse::drawing::valueTicks(3).front().caption, QStringLiteral("11"));
    }

    // Name tags stand at up to three heights above the degree-1 line.
    void nameTags()
    {
        const float h = 195;
        QVERIFY(!nameTagPlace(kFrame, 2, 0, 1000, h).top);
        QCOMPARE(*nameTagPlace(kFrame, 2, 1, 1000, h).top, 720 - 2.5f * h);
        QCOMPARE(*nameTagPlace(kFrame, 2, 3, 1000, h).top, 720 - 3.5f * h);
        QCOMPARE(nameTagPlace(kFrame, 2, 4, 1000, h).left, 7800.0f); // x(70)
        // Wind direction: centred on the peaks at 270 and 90.
        QCOMPARE(nameTagPlace(kFrame, 4, 0, 1000, h).left, 8325.0f - 500);
        QCOMPARE(nameTagPlace(kFrame, 4, 1, 1000, h).left, 4275.0f - 500);
    }

    // The narrowest gap between tags of one row. On the temperature graph
    // "BAJA DIURNA", centred on x(17) to x(23) (5607.69), and "ALTA
    // NOCTURNA", centred on x(19) to x(50) (8117.31), stand 2509.62 apart:
    // tags of 2400 leave 109.62 between them. Tags of 2600 overlap there by
    // 90.38, and more, by 92.31, where "MÍNIMA" (from x(-2) = 1800) meets
    // "BAJA DIURNA".
    void nameTagGap_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("gap");
        QTest::newRow("temperature, 2400 wide") << 1 << 2400.0f << 109.615f;
        QTest::newRow("temperature, 2600 wide") << 1 << 2600.0f << -92.308f;
        // Wind direction: 1000-wide tags centred on x(90) and x(270).
        QTest::newRow("direction, 1000 wide") << 4 << 1000.0f << 3050.0f;
    }
    void nameTagGap()
    {
        QFETCH(int, input);
        QFETCH(float, width);
        QFETCH(float, gap);
        const std::vector<talvo::greenhouse::drawing::TagSize> sizes(size_t(slotNames(input).size()), {width, 195});
        QVERIFY(qAbs(talvo::greenhouse::drawing::narrowestNameTagGap(kFrame, input, sizes) - gap) < 0.01f);
    }

    // The sensor triangle of a reading, from the reading as shown.
    void sensorTriangle_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<double>("reading");
        QTest::addColumn<double>("precision");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("middle");
        QTest::addColumn<double>("right");
        QTest::newRow("18 ºC, 1") << 1 << 18.0 << 1.0 << 5088.46 << 5261.54 << 5434.62;
        QTest::newRow("10 W/m2, 5") << 0 << 10.0 << 5.0 << 6322.5 << 6345.0 << 6367.5;
        QTest::newRow("-2 ºC, 10: past the axis") << 1 << -2.0 << 10.0 << 69.23 << 1800.0 << 3530.77;
        QTest::newRow("95 %, 10: past the box") << 2 << 95.0 << 10.0 << 9600.0 << 10800.0 << 12000.0;
        QTest::newRow("0º, 10: not wrapped") << 4 << 0.0 << 10.0 << 2025.0 << 2250.0 << 2475.0;
        QTest::newRow("precision 0") << 3 << 35.0 << 0.0 << 6300.0 << 6300.0 << 6300.0;
    }
    void sensorTriangle()
    {
        QFETCH(int, input);
        QFETCH(double, reading);
        QFETCH(double, precision);
        QFETCH(double, left);
        QFETCH(double, middle);
        QFETCH(double, right);
        const auto t = talvo::greenhouse::drawing::sensorTriangle(kFrame, input, reading, precision);
        QVERIFY(qAbs(t[0].X1 - middle) < 0.01 && t[0].X2 == t[0].X1);
        QCOMPARE(t[0].Y1, 720.0f);
        QCOMPARE(t[0].Y2, 3240.0f);
        QVERIFY(qAbs(t[1].X1 - left) < 0.01);
        QCOMPARE(t[1].Y1, 3240.0f);
        QCOMPARE(t[1].X2, t[0].X1);
        QCOMPARE(t[1].Y2, 720.0f);
        QCOMPARE(t[2].X1, t[0].X1);
        QVERIFY(qAbs(t[2].X2 - right) < 0.01);
        QCOMPARE(t[2].Y2, 3240.0f);
    }

    // Level lines: degree d at y = 3240 - 2520 d across the whole axis.
    void levelLines_data()
    {
        QTest::addColumn<double>("degree");
        QTest::addColumn<double>("y");
        QTest::newRow("0.667") << 0.667 << 1559.16;
        QTest::newRow("0.818") << 0.818 << 1178.64;
        QTest::newRow("0.273") << 0.273 << 2552.04;
        QTest::newRow("1") << 1.0 << 720.0;
        QTest::newRow("0") << 0.0 << 3240.0;
    }
    void levelLines()
    {
        QFETCH(double, degree);
        QFETCH(double, y);
        const Segment s = levelLine(kFrame, degree);
        QVERIFY(qAbs(s.Y1 - y) < 0.01);
        QCOMPARE(s.Y2, s.Y1);
        QCOMPARE(s.X1, 1800.0f);
        QCOMPARE(s.X2, 10800.0f);
        QCOMPARE(degreeTagTop(s, 135), s.Y1 - 67.5f);
    }

    // The degree tags stand in a row leftwards from the axis' right end.
    void degreeTagRow()
    {
        const auto lefts = degreeTagLefts(kFrame, {495, 495, 495, 495, 495});
        const std::vector<float> expected = {10305, 9810, 9315, 8820, 8325};
        QCOMPARE(lefts, expected);
        const auto uneven = degreeTagLefts(kFrame, {300, 500});
        QCOMPARE(uneven[1], 10800.0f - 300 - 500);
    }

    // The actuators for given outputs.
    void greenhouse_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QList<double>>("ends"); // free ends of vcp, vcl, vlp, vll
        QTest::newRow("0%") << 0 << QList<double>{4200, 1200, 6240, 1200, 4080, 2280, 6360, 2280};
        QTest::newRow("50%") << 50 << QList<double>{4051, 840, 6389, 840, 3656, 2104, 6784, 2104};
        QTest::newRow("100%") << 100 << QList<double>{4200, 480, 6240, 480, 3480, 1680, 6960, 1680};
    }
    void greenhouse()
    {
        QFETCH(int, percent);
        QFETCH(QList<double>, ends);
        const ActuatorRest rest = restFromDesign(ActuatorDesign());
        Outputs out;
        out.porcentaje_vcp = out.porcentaje_vcl = out.porcentaje_vlp = out.porcentaje_vll = percent;
        const GreenhousePose pose = greenhousePose(rest, out);
        const Segment *lines[4] = {&pose.ventana_vcp, &pose.ventana_vcl, &pose.ventana_vlp, &pose.ventana_vll};
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(qAbs(lines[i]->X1 - ends[2 * i]) < 1 && qAbs(lines[i]->Y1 - ends[2 * i + 1]) < 1,
                     qPrintable(QStringLiteral("vent %1 at (%2, %3)").arg(i).arg(lines[i]->X1).arg(lines[i]->Y1)));
        }
        // Hinges never move: the upper end of each rest line.
        QCOMPARE(pose.ventana_vcp.X2, 4560.0f);
        QCOMPARE(pose.ventana_vcp.Y2, 840.0f);
        QCOMPARE(pose.ventana_vcl.X2, 5880.0f);
        QCOMPARE(pose.ventana_vcl.Y2, 840.0f);
        QCOMPARE(pose.ventana_vlp.Y2, 1680.0f);
        QCOMPARE(pose.captions[0], QStringLiteral("Ventilación Cenital de Poniente es %1%").arg(percent));
        QCOMPARE(pose.captions[3], QStringLiteral("Ventilación Lateral de Levante es %1%").arg(percent));
    }

    // Fogging shows or hides every drop; the screen unfolds to 6135 and back.
    void fogAndScreen()
    {
        const ActuatorRest rest = restFromDesign(ActuatorDesign());
        Outputs out;
        GreenhousePose off = greenhousePose(rest, out);
        QVERIFY(!off.dropsVisible);
        QCOMPARE(off.pantalla_termica.X1, 4320.0f);
        QCOMPARE(off.pantalla_termica.X2, 4200.0f);
        QCOMPARE(off.captions[4], QStringLiteral("Nebulización es OFF"));
        QCOMPARE(off.captions[5], QStringLiteral("Pantalla Térmica es OFF"));
        out.nebulizacion_on = out.pantalla_on = true;
        GreenhousePose on = greenhousePose(rest, out);
        QVERIFY(on.dropsVisible);
        QCOMPARE(on.pantalla_termica.X2, 6135.0f);
        QCOMPARE(on.pantalla_termica.Y1, 1440.0f);
        QCOMPARE(on.pantalla_termica.Y2, 1440.0f);
        QCOMPARE(on.captions[4], QStringLiteral("Nebulización es ON"));
        QCOMPARE(on.captions[5], QStringLiteral("Pantalla Térmica es ON"));
    }
};

QTEST_GUILESS_MAIN(TestDrawingGeometry)
#include "test_drawing_geometry.moc"
