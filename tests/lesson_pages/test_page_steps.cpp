// The placement terms: each computes a Left or a Top from the elements as
// they stand when the step runs.
#include "page_host.h"

#include <QTest>

using namespace talvo::lesson_pages;
using talvo::test::PageHostDouble;

namespace {
// The page area is 705 × 457 pixels: 10575 × 6855 twips.
const float kSw = 10575;
} // namespace

// Each test places Imagen(1) and reads its Left and Top back in twips on a page 10575 wide and
// 6855 high.
class TestPageSteps : public QObject {
    Q_OBJECT
private slots:
    void terms_data()
    {
        QTest::addColumn<int>("term");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        // X (texto1(1)) stands at Left 300, Top 200, 4000 x 900; the placed
        // element (Imagen(1)) is 1500 x 600 and starts at Left 7, Top 9.
        QTest::newRow("at the top") << 0 << 7.f << 0.f;
        // Each term sets only one coordinate; the other keeps the starting 7 or 9.
        QTest::newRow("at the left edge") << 1 << 0.f << 9.f;
        // Below X is 200 + 900 = 1100. Above X is 200 - 600 = -400, so a placement may put the
        // element off the page.
        QTest::newRow("below X") << 2 << 7.f << 1100.f;
        QTest::newRow("above X") << 3 << 7.f << -400.f;
        QTest::newRow("level with X") << 4 << 7.f << 200.f;
        // Right of X is 300 + 4000.
        QTest::newRow("right of X") << 5 << 4300.f << 9.f;
        // Centred is (10575 - 1500) / 2 = 4537.5.
        QTest::newRow("centred") << 6 << 4537.5f << 9.f;
        // Centred on X is X's Left plus half the difference in widths: 300 + (4000 - 1500) / 2.
        QTest::newRow("centred on X") << 7 << 300.f + 1250 << 9.f;
        QTest::newRow("centred under X") << 8 << 1550.f << 1100.f;
        // Vertically centred on X is 200 + (900 - 600) / 2 = 350.
        QTest::newRow("vertically centred on X") << 9 << 7.f << 350.f;
        // The left half is (5287.5 - 1500) / 2 = 1893.75; the right half adds 5287.5 to that.
        QTest::newRow("centred in the left half") << 10 << 1893.75f << 9.f;
        QTest::newRow("centred in the right half") << 11 << 7181.25f << 9.f;
        // X's bottom less the element's own height gives 200 + 900 - 600 = 500.
        QTest::newRow("inside the lower-left corner of X") << 12 << 300.f << 500.f;
        // X's Left plus the placed element's own width gives 300 + 1500.
        QTest::newRow("own width past X") << 13 << 1800.f << 9.f;
        // This centres X's width, not the element's, on the page: (10575 - 4000) / 2.
        QTest::newRow("where X would stand centred") << 14 << 3287.5f << 9.f;
        // The tenth is of the placed element's 600, not of X's 900, so the Top is 200 + 60.
        QTest::newRow("a tenth of its height below X's top") << 15 << 7.f << 260.f;
        // The fraction is taken of the page height: 6855 / 30 = 228.5.
        QTest::newRow("a thirtieth of the height") << 16 << 7.f << 228.5f;
    }
    void terms()
    {
        QFETCH(int, term);
        QFETCH(float, left);
        QFETCH(float, top);
        PageHostDouble host;
        host.sizes.insert(QStringLiteral("x"), QSizeF(4000, 900));
        host.sizes.insert(QStringLiteral("e"), QSizeF(1500, 600));
        Element &x = host.area.texto1[1];
        x.left = 300;
        x.top = 200;
        Element &e = host.area.Imagen[1];
        e.left = 7;
        e.top = 9;
        const Slot X = Slot::T1;
        Step s = pic(Slot::T1, QStringLiteral("x"));
        Step p = pic(Slot::I1, QStringLiteral("e")).tip(QStringLiteral("pie"));
        switch (term) {
        case 0: p.atTop(); break;
        case 1: p.leftEdge(); break;
        case 2: p.below(X); break;
        case 3: p.above(X); break;
        case 4: p.levelWith(X); break;
        case 5: p.rightOf(X); break;
        case 6: p.centred(); break;
        case 7: p.centredOn(X); break;
        case 8: p.centredUnder(X); break;
        case 9: p.vCentredOn(X); break;
        case 10: p.leftHalf(); break;
        case 11: p.rightHalf(); break;
        case 12: p.lowerLeftOf(X); break;
        case 13: p.ownWidthPast(X); break;
        case 14: p.alignedWithCentred(X); break;
        case 15: p.tenthBelowTopOf(X); break;
        case 16: p.atPartOfHeight(1.0f / 30); break;
        }
        // Step s runs first, so X already has its loaded size and place when p measures it.
        runSteps(host.area, host, {s, p});
        QCOMPARE(e.left, left);
        QCOMPARE(e.top, top);
        // The width comes from the size the host double reports for the picture "e".
        QCOMPARE(e.width, 1500.f);
        QVERIFY(e.visible);
        QCOMPARE(e.tooltip, QStringLiteral("pie"));
        QCOMPARE(x.left, 300.f); // loading a picture keeps the element's place
    }

    // Two pictures set apart with three equal gaps, the gap kept in separacion.
    void pairWithEqualGaps_data()
    {
        QTest::addColumn<float>("wa");
        QTest::addColumn<float>("wb");
        QTest::newRow("fits") << 3000.f << 4000.f;
        QTest::newRow("too wide: negative gap, overlapping") << 7000.f << 5000.f;
    }
    void pairWithEqualGaps()
    {
        QFETCH(float, wa);
        QFETCH(float, wb);
        PageHostDouble host;
        host.sizes.insert(QStringLiteral("a"), QSizeF(wa, 100));
        host.sizes.insert(QStringLiteral("b"), QSizeF(wb, 300));
        runSteps(host.area, host,
                 {pic(Slot::I1, QStringLiteral("a")).atTop(), pic(Slot::I2, QStringLiteral("b")).atTop(),
                  pair(Slot::I1, Slot::I2)});
        const Element &a = host.area.Imagen[1], &b = host.area.Imagen[2];
        // When it fits, the gap is (10575 - 3000 - 4000) / 3, about 1191.7. When too wide, it is
        // (10575 - 12000) / 3 = -475, and the same three-gap layout still holds.
        const float gap = (kSw - wa - wb) / 3;
        QCOMPARE(float(host.area.separacion), gap);
        QCOMPARE(a.left, gap);
        QCOMPARE(b.left - (a.left + a.width), gap);
        QCOMPARE(kSw - (b.left + b.width), gap);
    }

    // A placement reads the others as they stand at that moment.
    void orderMatters()
    {
        PageHostDouble host;
        host.sizes.insert(QStringLiteral("a"), QSizeF(1000, 500));
        host.sizes.insert(QStringLiteral("b"), QSizeF(1000, 700));
        runSteps(host.area, host,
                 {pic(Slot::T1, QStringLiteral("a")).atTop(), pic(Slot::I1, QStringLiteral("b")).below(Slot::T1),
                  pic(Slot::T1).below(Slot::I1)});
        // I1 goes below T1, at 0 + 500. The third step then moves T1 below I1's new place, 500 +
        // 700.
        QCOMPARE(host.area.Imagen[1].top, 500.f);
        QCOMPARE(host.area.texto1[1].top, 1200.f);
    }

    void missingPictureLeavesAnEmptyElement()
    {
        PageHostDouble host;
        host.sizes.insert(QStringLiteral("x"), QSizeF(10, 10));
        // A leftover width of 999 must be cleared when the load fails, or centring would use it.
        host.area.Imagen[1].width = 999;
        runSteps(host.area, host, {pic(Slot::I1, QStringLiteral("nada")).atTop().centred()});
        QCOMPARE(host.failed, QStringList{QStringLiteral("nada")});
        QCOMPARE(host.area.Imagen[1].width, 0.f);
        // Centring with a width of 0 puts the Left at 10575 / 2.
        QCOMPARE(host.area.Imagen[1].left, kSw / 2);
    }
};

QTEST_GUILESS_MAIN(TestPageSteps)
#include "test_page_steps.moc"
