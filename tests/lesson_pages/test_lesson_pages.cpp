// Every lesson page built from its table: each named picture found, each
// shown element inside the page area, the placements the tables fix, and the
// "Representación" figures tick by tick.
#include "course_fixture.h"
#include "page_host.h"
#include "test_doubles.h"

#include "app/storage/data_path.h"
#include "app/storage/sequential_file.h"
#include "app/pictures/fonts.h"
#include "lesson_pages/animation.h"

#include <QDir>
#include <QTest>
#include <set>

using namespace talvo::lesson_pages;
using talvo::test::PageHostDouble;
using talvo::test::TempWorkDir;

namespace {

// Titles of pages 0 to 150 exactly as the course fixture writes them into textos/titulos.txt, so
// the index layout in the host sees the same texts the builders read from disk.
QStringList fixtureTitles()
{
    QStringList t;
    for (int p = 0; p <= 150; ++p)
        t << talvo::test::fixtureTitle(p);
    return t;
}

bool inside(const PageArea &a, float left, float top, float width, float height)
{
    const float eps = 0.01f;
    return left >= -eps && top >= -eps && left + width <= a.scaleWidth + eps && top + height <= a.scaleHeight + eps;
}

// Builds every page; reports names not found and elements outside the area.
void buildAll(PageHostDouble &host, QStringList *outside)
{
    // build() clears the page area before each page, so every page is checked on its own
    // placements and never on what the previous page left behind.
    for (int p = 0; p <= 150; ++p) {
        host.build(p);
        const PageArea &a = host.area;
        // Only visible elements are checked; a hidden element's coordinates are not looked at.
        auto check = [&](const Element &e, const QString &what) {
            if (e.visible && !inside(a, e.left, e.top, e.width, e.height))
                *outside << QStringLiteral("page %1 %2 (%3, %4, %5 x %6)")
                                .arg(p)
                                .arg(what)
                                .arg(e.left)
                                .arg(e.top)
                                .arg(e.width)
                                .arg(e.height);
        };
        // Slots are numbered from 1 here, the way the tests below address texto1 and Imagen.
        for (int k = 1; k <= 8; ++k)
            check(a.texto1[k], QStringLiteral("texto1(%1)").arg(k));
        for (int k = 1; k <= 5; ++k)
            check(a.Imagen[k], QStringLiteral("Imagen(%1)").arg(k));
        check(a.Command4, QStringLiteral("Command4"));
        check(a.Command5, QStringLiteral("Command5"));
        // Index lines have their own type with the same geometry fields; a line outside is
        // reported without its coordinates.
        for (int k = 0; k < PageArea::kIndexLines; ++k) {
            const IndexLine &l = a.indice[k];
            if (l.visible && !inside(a, l.left, l.top, l.width, l.height))
                *outside << QStringLiteral("page %1 indice(%2)").arg(p).arg(k);
        }
    }
}

} // namespace

// The host lives as long as the test object, so its area, layout and titles carry over between
// test slots; build() resets the page area, and init() clears the lists of asked and failed names.
class TestLessonPages : public QObject {
    Q_OBJECT
    std::unique_ptr<TempWorkDir> dir_;
    PageHostDouble host_;

    // Each test that builds pages calls this first: a fresh working directory with all 151 titles
    // and every named picture, and the host's titles set to match.
    void openFixture()
    {
        dir_.reset(); // gives the working directory back before the next one takes it
        dir_ = std::make_unique<TempWorkDir>();
        // The default title count of -1 writes all 151 titles; the picture bytes come from a cache
        // built once per program, so repeated calls only write files.
        talvo::test::writeCourseFixture(*dir_);
        host_.titles = fixtureTitles();
    }

private slots:
    // Runs once before the first test slot, ahead of any init().
    void initTestCase() { talvo::installFontSubstitutions(); }

    // Runs before every test slot and every data row, so names asked for by one test never show up
    // in the next test's checks.
    void init()
    {
        host_.failed.clear();
        host_.opened.clear();
    }

    // Every name resolves, whatever its case or trailing blank; the fixture
    // stores every file in lower case and without blanks.
    void everyPage_fixtureTree()
    {
        openFixture();
        QStringList outside;
        buildAll(host_, &outside);
        // The host has no given sizes here, so an empty list means loadPicture opened every name
        // the builders asked for from the fixture tree.
        QCOMPARE(host_.failed, QStringList());
        // The builders ask for this name in mixed case and with a trailing blank; opened keeps
        // names as asked, while the fixture stored the file trimmed and in lower case, so this
        // proves the lookup bridges both.
        QVERIFY(host_.opened.contains(QStringLiteral("imagenes\\principio de extensiÓn.gif ")));
        for (const QString &f : animationFrameNames())
            QVERIFY2(talvo::DataPath::exists(f), qPrintable(f));
    }

    // The installed tree: every file a page or a figure names is there, and
    // every page fits its area.
    void everyPage_installedTree()
    {
        // The generated data tree must exist and hold an imagenes folder; without it the test
        // fails instead of passing on an empty tree.
        const QString tree = talvo::test::dataTreeDir();
        QVERIFY2(!tree.isEmpty() && QDir(tree).exists(QStringLiteral("imagenes")),
                 "the build must generate the data tree before the tests run");
        dir_.reset();
        dir_ = std::make_unique<TempWorkDir>(true);
        // No fixture is written here; the titles come from the tree's own title list.
        host_.titles = talvo::readAllFields(QStringLiteral("textos\\titulos.txt")).value_or(QStringList());
        // One title per page from 0 to 150, the pages buildAll builds.
        QCOMPARE(host_.titles.size(), 151);
        QStringList outside;
        buildAll(host_, &outside);
        QCOMPARE(host_.failed, QStringList());
        QCOMPARE(outside, QStringList());
        QStringList missing;
        for (const QString &f : animationFrameNames())
            if (!talvo::DataPath::exists(f))
                missing << f;
        QCOMPARE(missing, QStringList());
    }

    void figurePages_data()
    {
        QTest::addColumn<int>("page");
        // One row per page from 19 to 24, each named by its page number.
        for (int p = 19; p <= 24; ++p)
            QTest::addRow("%d", p) << p;
    }
    void figurePages()
    {
        QFETCH(int, page);
        openFixture();
        host_.build(page);
        const PageArea &a = host_.area;
        const Element &plot = a.Imagen[1], &formula = a.Imagen[2], &b = a.Command4;
        // The layout these pages share: the formula flush left, the plot directly to its right and
        // directly under the first text picture, and Command4 centred under the formula.
        QVERIFY(plot.visible && formula.visible && b.visible);
        QCOMPARE(formula.left, 0.f);
        QCOMPARE(plot.left, formula.left + formula.width);
        QCOMPARE(plot.top, a.texto1[1].top + a.texto1[1].height);
        QCOMPARE(b.left + b.width / 2, formula.left + formula.width / 2);
        QCOMPARE(b.top, formula.top + formula.height);
        // Page 21 alone top-aligns the formula with the plot and shows a second text below the
        // button; the others centre the formula against the plot, e.g. a plot 900 high and a
        // formula 600 high give formula.top = plot.top + 150.
        if (page == 21) {
            QCOMPARE(formula.top, plot.top);
            QVERIFY(a.texto1[2].visible);
            QCOMPARE(a.texto1[2].top, b.top + b.height);
        } else {
            QCOMPARE(formula.top, plot.top + (plot.height - formula.height) / 2);
            QVERIFY(!a.texto1[2].visible);
        }
        QVERIFY(plot.tooltip.isEmpty() && formula.tooltip.isEmpty());
    }

    void placementFacts()
    {
        openFixture();
        // The reference follows host_.area, so after each build() below it shows the new page.
        const PageArea &a = host_.area;
        host_.build(17); // the second text picture lies on the illustration
        QCOMPARE(a.texto1[2].top, a.Imagen[1].top);
        QCOMPARE(a.texto1[2].left, a.Imagen[1].left);
        QCOMPARE(a.Imagen[1].left, 0.f);

        host_.build(95);
        std::set<int> shown;
        // Index line k is counted as page 95 + k, and the set gathers the shown ones.
        for (int k = 0; k < PageArea::kIndexLines; ++k)
            if (a.indice[k].visible)
                shown.insert(95 + k);
        QCOMPARE(shown, (std::set<int>{96, 97, 100, 101, 107}));

        host_.build(42);
        QCOMPARE(a.texto1[2].top, a.Imagen[2].top);
        QCOMPARE(a.texto1[2].left, a.Imagen[2].left + a.Imagen[2].width);
        QCOMPARE(a.Imagen[3].left, a.texto1[2].left + a.Imagen[3].width);

        host_.build(61); // the second row hangs below Imagen(1); the text follows Command4
        QCOMPARE(a.Imagen[3].top, a.Imagen[1].top + a.Imagen[1].height);
        QCOMPARE(a.Imagen[4].top, a.Imagen[1].top + a.Imagen[1].height);
        QCOMPARE(a.texto1[2].top, a.Command4.top + a.Command4.height);
        QVERIFY(a.Command5.visible);
        QCOMPARE(a.Command5.left + a.Command5.width / 2, a.Imagen[4].left + a.Imagen[4].width / 2);

        host_.build(62);
        // Page 62 leaves Imagen(2) hidden while Imagen(3) and Imagen(4) are shown.
        QVERIFY(!a.Imagen[2].visible);
        QVERIFY(a.Imagen[3].visible && a.Imagen[4].visible);

        host_.build(71);
        QCOMPARE(a.texto1[3].top, a.Imagen[2].top);
        QCOMPARE(a.texto1[3].left, a.Imagen[2].left);

        host_.build(74);
        QCOMPARE(a.Imagen[2].left, a.Imagen[1].left + a.Imagen[1].width);
        QCOMPARE(a.Imagen[3].left, a.Imagen[2].left + a.Imagen[2].width);
        QCOMPARE(a.texto1[2].top, a.Imagen[2].top + a.Imagen[2].height);

        host_.build(93);
        QCOMPARE(a.Imagen[1].top, a.Imagen[2].top);
        QCOMPARE(a.texto1[2].top, a.Imagen[1].top + a.Imagen[1].height);
        // Imagen(3) starts one separacion from the left edge, and the same separacion lies between
        // Imagen(3) and Imagen(4): with separacion 120 and Imagen(3) 2000 wide, Imagen(4) starts
        // at 2240.
        const float gap = a.Imagen[3].left;
        QCOMPARE(float(a.separacion), gap);
        QCOMPARE(a.Imagen[4].left - a.Imagen[3].left - a.Imagen[3].width, gap);

        host_.build(124);
        // Command4 shares Imagen(1)'s left edge and its bottom edge.
        QCOMPARE(a.Command4.left, a.Imagen[1].left);
        QCOMPARE(a.Command4.top + a.Command4.height, a.Imagen[1].top + a.Imagen[1].height);

        host_.build(128);
        QCOMPARE(a.texto1[2].top, a.Imagen[2].top + a.Imagen[2].height);

        host_.build(135);
        QCOMPARE(a.Imagen[1].tooltip, a.Imagen[2].tooltip);
        QVERIFY(!a.texto1[2].visible);

        // build() clears hiddenButtons, so each list holds only the buttons hidden by that page:
        // button 2 on the last page, button 1 on page 0.
        host_.build(150);
        QCOMPARE(host_.hiddenButtons, QList<int>{2});

        host_.build(0);
        QVERIFY(host_.titleHidden);
        QCOMPARE(host_.hiddenButtons, QList<int>{1});

        host_.build(8); // its first text picture is loaded but not shown
        QVERIFY(!a.texto1[1].visible);
        // The area keeps the picture name as the builder asked for it, backslash included.
        QCOMPARE(a.texto1[1].picture, QStringLiteral("textos\\8_1.gif"));
        // Pages that show only their first text picture, at the top left corner; the range loops
        // count every slot in both arrays.
        for (int p : {16, 28, 30, 52, 55, 56, 66, 77, 78, 80, 81, 84, 85, 87, 125, 137, 142, 149}) {
            host_.build(p);
            int shown = 0;
            for (const auto &e : a.texto1)
                shown += e.visible;
            for (const auto &e : a.Imagen)
                shown += e.visible;
            QVERIFY2(shown == 1 && a.texto1[1].visible && a.texto1[1].top == 0 && a.texto1[1].left == 0,
                     qPrintable(QString::number(p)));
        }
    }

    // Page 19: frame 1 at the click, frames 2..5 at ticks 1..4, the page's own
    // pictures back at tick 5, and the timer stopped.
    void animation_page19()
    {
        openFixture();
        host_.build(19);
        Animacion an;
        const PageArea &a = host_.area;
        // Positions taken before the click, to prove below that the frames swap pictures without
        // moving anything.
        const float plotLeft = a.Imagen[1].left, formulaTop = a.Imagen[2].top;
        an.Command4_Click(host_.area, host_, 19);
        QVERIFY(an.timerEnabled);
        QCOMPARE(an.interval, 3000);
        QCOMPARE(a.Imagen[2].picture, QStringLiteral("imagenes\\triangular representacion1.gif"));
        QCOMPARE(a.Imagen[1].picture, QStringLiteral("imagenes\\triangular representacion1.bmp"));
        for (int tick = 1; tick <= 4; ++tick) {
            an.Timer1_Timer(host_.area, host_, 19);
            QCOMPARE(a.Imagen[2].picture, QStringLiteral("imagenes\\triangular representacion%1.gif").arg(tick + 1));
            QCOMPARE(a.Imagen[1].picture, QStringLiteral("imagenes\\triangular representacion%1.bmp").arg(tick + 1));
            // openPicture reports size in twips and the fixture picture has a known pixel size, so
            // the width is pixels times 15: a picture 150 pixels wide gives 2250.
            QCOMPARE(a.Imagen[2].width, float(talvo::test::fixturePictureSize(a.Imagen[2].picture).width() * 15));
            QVERIFY(an.timerEnabled);
        }
        an.Timer1_Timer(host_.area, host_, 19);
        QCOMPARE(a.Imagen[2].picture, QStringLiteral("imagenes\\triangular.gif"));
        QCOMPARE(a.Imagen[1].picture, QStringLiteral("imagenes\\triangular.jpg"));
        QVERIFY(!an.timerEnabled);
        // The step counter stands at 6 after the click and five ticks.
        QCOMPARE(an.paso_animacion, 6);
        QCOMPARE(a.Imagen[1].left, plotLeft); // nothing moves
        QCOMPARE(a.Imagen[2].top, formulaTop);
        QVERIFY(host_.failed.isEmpty());
    }

    void animation_lastFrameStays_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("interval");
        // Columns: the slot that plays, its frame count, the picture it must end on, and the timer
        // interval; names with a trailing blank must match to the blank.
        QTest::newRow("22") << 22 << 2 << 2 << "imagenes\\gausiana.gif" << 3000;
        QTest::newRow("46") << 46 << 2 << 4 << "imagenes\\normalizacion representacion4.bmp" << 3000;
        QTest::newRow("47") << 47 << 2 << 2 << "imagenes\\concentracion representacion2.bmp" << 3000;
        QTest::newRow("50") << 50 << 2 << 2 << "imagenes\\difuminacion representacion2.bmp " << 3000;
        QTest::newRow("53") << 53 << 1 << 14 << "imagenes\\minmax representacion14.bmp " << 1000;
        QTest::newRow("124") << 124 << 1 << 6 << "imagenes\\ejemplo inferencia6.bmp " << 3000;
    }
    void animation_lastFrameStays()
    {
        QFETCH(int, page);
        QFETCH(int, slot);
        QFETCH(int, frames);
        QFETCH(QString, last);
        QFETCH(int, interval);
        openFixture();
        host_.build(page);
        Animacion an;
        an.Command4_Click(host_.area, host_, page);
        QCOMPARE(an.interval, interval);
        // The restoring pages need one tick more than they have frames.
        const int ticks = page == 22 ? frames : frames - 1;
        for (int t = 0; t < ticks; ++t) {
            // Checked before each tick, so the timer stops neither early nor late: after the loop
            // it must be off.
            QVERIFY(an.timerEnabled);
            an.Timer1_Timer(host_.area, host_, page);
        }
        QVERIFY(!an.timerEnabled);
        QCOMPARE(host_.area.Imagen[slot].picture, last);
        QCOMPARE(host_.failed, QStringList());
    }

    // Page 61: each button plays its own figure while the other one waits.
    void animation_page61TwoButtons()
    {
        openFixture();
        host_.build(61);
        const PageArea &a = host_.area;
        Animacion an;
        an.Command4_Click(host_.area, host_, 61);
        QCOMPARE(a.Imagen[3].picture, QStringLiteral("imagenes\\posibilidad1.bmp"));
        // While the Imagen(3) figure plays, the other button is disabled.
        QVERIFY(a.Command4.enabled && !a.Command5.enabled);
        an.Timer1_Timer(host_.area, host_, 61);
        // From the second frame on, these names carry a trailing blank.
        QCOMPARE(a.Imagen[3].picture, QStringLiteral("imagenes\\posibilidad2.bmp "));
        an.Timer1_Timer(host_.area, host_, 61);
        QCOMPARE(a.Imagen[3].picture, QStringLiteral("imagenes\\posibilidad3.bmp "));
        // Two ticks end this figure on its third frame, with both buttons enabled again.
        QVERIFY(!an.timerEnabled);
        QVERIFY(a.Command4.enabled && a.Command5.enabled);

        an.Command5_Click(host_.area, host_, 61);
        QCOMPARE(a.Imagen[4].picture, QStringLiteral("imagenes\\necesidad1.bmp"));
        QVERIFY(!a.Command4.enabled && a.Command5.enabled);
        for (int k = 2; k <= 4; ++k) {
            an.Timer1_Timer(host_.area, host_, 61);
            QCOMPARE(a.Imagen[4].picture, QStringLiteral("imagenes\\necesidad%1.bmp ").arg(k));
            QCOMPARE(a.Imagen[3].picture, QStringLiteral("imagenes\\posibilidad3.bmp ")); // keeps its last frame
        }
        QVERIFY(!an.timerEnabled);
        QVERIFY(a.Command4.enabled && a.Command5.enabled);

        // A click on the playing figure's own button starts it again.
        an.Command4_Click(host_.area, host_, 61);
        an.Timer1_Timer(host_.area, host_, 61);
        an.Command4_Click(host_.area, host_, 61);
        // After one tick, a second click on the same button resets the counter to 1 and shows
        // frame 1 again.
        QCOMPARE(an.paso_animacion, 1);
        QCOMPARE(a.Imagen[3].picture, QStringLiteral("imagenes\\posibilidad1.bmp"));
    }

    void animation_page62EndsOnItsLastFrames()
    {
        openFixture();
        host_.build(62);
        Animacion an;
        an.Command4_Click(host_.area, host_, 62);
        // Eleven ticks play the Command4 figure to its last frame; eight more after Command5 play
        // the other figure, and Command4 is enabled again afterwards.
        for (int t = 0; t < 11; ++t)
            an.Timer1_Timer(host_.area, host_, 62);
        QVERIFY(!an.timerEnabled);
        QCOMPARE(host_.area.Imagen[3].picture, QStringLiteral("imagenes\\compatibilidad12.bmp "));
        an.Command5_Click(host_.area, host_, 62);
        for (int t = 0; t < 8; ++t)
            an.Timer1_Timer(host_.area, host_, 62);
        QVERIFY(!an.timerEnabled);
        QCOMPARE(host_.area.Imagen[4].picture, QStringLiteral("imagenes\\compatibi9.bmp "));
        QVERIFY(host_.area.Command4.enabled);
    }

    // Page 30 has no figure: the click starts no timer, yet a tick still advances the counter,
    // here to 2, and opens no representation frame.
    void animation_otherPagesOnlyCount()
    {
        openFixture();
        host_.build(30);
        Animacion an;
        an.Command4_Click(host_.area, host_, 30);
        QVERIFY(!an.timerEnabled);
        an.Timer1_Timer(host_.area, host_, 30);
        QCOMPARE(an.paso_animacion, 2);
        // The size check comes first so that last() is never called on an empty list.
        QVERIFY(host_.opened.size() > 0 && !host_.opened.last().contains(QLatin1String("representacion")));
    }
};

// Builds main() to run every private slot; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestLessonPages)
#include "test_lesson_pages.moc"
