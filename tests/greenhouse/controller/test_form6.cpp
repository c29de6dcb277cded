// The greenhouse help window: its pages, the sub-pages of page 2, the
// alternation of two pictures on pages 3 to 7, and a missing picture.
#include "app/window_names.h"
#include "greenhouse/controller/form6.h"
#include "greenhouse/controller/greenhouse_windows.h"

#include "app/numeric.h"
#include "app/startup.h"
#include "app/windows.h"
#include "tests/support/real_input.h"
#include "tests/support/test_doubles.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Picture n as the help pages find it: n pixels wide, so that a test can
// tell which one a box shows.
QString pictureFile(int n)
{
    return QStringLiteral("imagenes/ayuda_invernadero_%1.bmp").arg(n);
}

int shownPicture(const PictureView *box)
{
    return box->picture().isNull() ? 0 : box->picture().width();
}

// Page k (1 to 7) or sub-page j (1 to 5) chosen with a click on its tab.
void clickPage(Form6 *w, int k)
{
    talvo::test::clickTab(w->TabStrip2, k - 1);
    QCOMPARE(w->TabStrip2->currentIndex(), k - 1);
}

void clickSubPage(Form6 *w, int j)
{
    talvo::test::clickTab(w->TabStrip3, j - 1);
    QCOMPARE(w->TabStrip3->currentIndex(), j - 1);
}

} // namespace

class TestForm6 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<talvo::test::TempWorkDir> dir_;
    std::shared_ptr<talvo::test::ScriptedDialogs> dialogs_;

    Form6 *open()
    {
        return qobject_cast<Form6 *>(talvo::windows().show(talvo::window::Form6));
    }

private slots:
    void initTestCase()
    {
        talvo::installFontSubstitutions();
        registerGreenhouseWindows(GreenhouseStages{});
    }
    void init()
    {
        dir_ = std::make_unique<talvo::test::TempWorkDir>();
        QDir().mkpath(QStringLiteral("imagenes"));
        for (int n = 1; n <= 15; ++n) {
            QImage image(n, 4, QImage::Format_RGB32);
            image.fill(Qt::white);
            QVERIFY(image.save(pictureFile(n), "BMP"));
        }
        dialogs_ = talvo::test::ScriptedDialogs::install();
    }
    void cleanup()
    {
        talvo::windows().unloadAll();
        dir_.reset();
    }

    // Opening shows page 1, loads no picture and leaves the timer off.
    void opensOnPageOne()
    {
        Form6 *w = open();
        QVERIFY(!w->Frame9->isHidden());
        QCOMPARE(w->TabStrip2->currentIndex(), 0);
        QVERIFY(!w->frame10[1]->isHidden());
        for (int k = 2; k <= 7; ++k)
            QVERIFY(w->frame10[size_t(k)]->isHidden());
        QVERIFY(!w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 5000);
        for (int k = 3; k <= 7; ++k)
            QCOMPARE(shownPicture(w->slideBox(k)), 0);
        QCOMPARE(shownPicture(w->Picture11), 0);
        QCOMPARE(w->Label9[1]->text(), QStringLiteral("Dentro de esta aplicación existen dos partes claramente "
                                                      "identificables: Variables del Controlador y Desarrollo de los Cálculos."));
    }

    // Each slideshow page shows its first picture at once, its second after a
    // tick, its first again after the next; no other box changes.
    void slideshowAlternates_data()
    {
        QTest::addColumn<int>("page");
        for (int k = 3; k <= 7; ++k)
            QTest::addRow("page %d", k) << k;
    }
    void slideshowAlternates()
    {
        QFETCH(int, page);
        Form6 *w = open();
        clickPage(w, page);
        QVERIFY(!w->frame10[size_t(page)]->isHidden());
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->fase_presentacion, std::int16_t(0));
        QCOMPARE(shownPicture(w->slideBox(page)), 2 * page);
        w->Timer1_Timer();
        QCOMPARE(shownPicture(w->slideBox(page)), 2 * page + 1);
        QCOMPARE(w->fase_presentacion, std::int16_t(-1));
        w->Timer1_Timer();
        QCOMPARE(shownPicture(w->slideBox(page)), 2 * page);
        for (int k = 3; k <= 7; ++k)
            if (k != page)
                QCOMPARE(shownPicture(w->slideBox(k)), 0);
        QCOMPARE(dialogs_->boxes().size(), 0);
    }

    // Leaving a page on its second picture and coming back starts again on
    // the first; pages 1 and 2 stop the alternation.
    void returningRestartsTheSlideshow()
    {
        Form6 *w = open();
        clickPage(w, 3);
        w->Timer1_Timer();
        QCOMPARE(shownPicture(w->Picture12), 7);
        clickPage(w, 1);
        QVERIFY(!w->Timer1->isActive());
        QCOMPARE(shownPicture(w->Picture12), 7); // the hidden box keeps its last picture
        clickPage(w, 3);
        QCOMPARE(shownPicture(w->Picture12), 6);
        QVERIFY(w->Timer1->isActive());
        clickPage(w, 2);
        QVERIFY(!w->Timer1->isActive());
    }

    // Page 2 shows the picture and text of the selected sub-page; its sub-tab
    // strip stands where the design puts it, between the picture and the text.
    void subPages()
    {
        Form6 *w = open();
        clickPage(w, 2);
        QCOMPARE(w->TabStrip3->geometry(), QRect(talvo::twipsToPixels(480), talvo::twipsToPixels(3600),
                                                 talvo::twipsToPixels(9255), talvo::twipsToPixels(495)));
        QCOMPARE(shownPicture(w->Picture11), 1);
        QVERIFY(w->Label10->text().startsWith(QStringLiteral("Las variables que pueden afectar a un controlador")));
        clickSubPage(w, 3);
        QCOMPARE(shownPicture(w->Picture11), 3);
        QVERIFY(w->Label10->text().startsWith(QStringLiteral("En este ejemplo se puede optar entre tres T-Normas")));
        QVERIFY(!w->Timer1->isActive());
        clickPage(w, 4);
        clickPage(w, 2);
        QCOMPARE(shownPicture(w->Picture11), 3); // the sub-page stays chosen
    }

    // "Salir" closes the window; the next opening starts on page 1.
    void leavingAndOpeningAgain()
    {
        Form6 *w = open();
        clickPage(w, 5);
        talvo::test::clickOn(w->Command4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!talvo::windows().find(talvo::window::Form6));
        w = open();
        QCOMPARE(w->TabStrip2->currentIndex(), 0);
        QCOMPARE(w->TabStrip3->currentIndex(), 0);
        QVERIFY(!w->Timer1->isActive());
    }

    // A missing picture leaves its box empty, names the file once and stops
    // the slideshow, so that no further tick asks again.
    void missingPicture()
    {
        QVERIFY(QFile::remove(pictureFile(9)));
        dialogs_->answer(talvo::MessageAnswer::Ok);
        Form6 *w = open();
        clickPage(w, 4);
        QCOMPARE(shownPicture(w->Picture13), 8);
        QVERIFY(w->Timer1->isActive());
        w->Timer1_Timer();
        QCOMPARE(shownPicture(w->Picture13), 0);
        QCOMPARE(dialogs_->boxes().size(), 1);
        QVERIFY(!w->Timer1->isActive());
        QVERIFY2(dialogs_->last().text.contains(QStringLiteral("ayuda_invernadero_9.bmp")),
                 qPrintable(dialogs_->last().text));
        // The window goes on working.
        clickPage(w, 3);
        QCOMPARE(shownPicture(w->Picture12), 6);
    }
};

QTEST_MAIN(TestForm6)
#include "test_form6.moc"
