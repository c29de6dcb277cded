// The offers of tests made from the main window, and the whole road of a new
// student: register, log in, take a test from a chapter's end, see the mark.
#include "window_fixture.h"

#include "students/form2.h"
#include "students/form8.h"
#include "students/test_offers.h"
#include "students/widgets.h"

#include "app/basics/numeric.h"

#include "tests/support/disk_faults.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <algorithm>

using namespace talvo;
using namespace talvo::students;
using namespace talvo::test::students;

namespace {

// The account name the registration in aNewStudentsWholeRoad produces from the typed "ana" and
// "ruiz": surname first, in capitals.
const QString kStudent = QStringLiteral("RUIZ ANA");
// Eight result fields: index 0 holds the general test's mark and 1 to 7 the topics' marks, while
// "vacio" means no mark. Here every topic is marked but the general test is not, so the general
// offer stays open and shows "NO EVALUADO".
const QStringList kAllTopics{"vacio", "5", "6", "7", "8", "9", "10", "4"};

// The expected chapter-end box text; mark is passed as the box shows it, so an unmarked topic is
// given as "NO EVALUADO" rather than "vacio".
QString chapterText(int topic, const QString &mark)
{
    return QStringLiteral(
               "Aquí termina el TEMA %1, su evaluación actual para este tema es: %2. ¿Desea realizar el test?")
        .arg(topic)
        .arg(mark);
}

QString generalText(const QString &mark)
{
    return QStringLiteral("¿Desea realizar un test general de todo el temario de TALVO?, ahora mismo su evaluación es: "
                          "%1. ¿Desea realizar el test?")
        .arg(mark);
}

// Looks the test window up before asking whether it is visible, so a window that was never created
// counts as closed instead of being dereferenced.
bool testWindowOpen()
{
    return windows().find(talvo::window::Form8) && windows().find(talvo::window::Form8)->isVisible();
}

} // namespace

class TestTestOffers : public QObject {
    Q_OBJECT
private slots:
    // A fixed seed makes every run draw the same questions and answer order, which the answerOf
    // choices and the expected scores depend on.
    void init()
    {
        RandomSource::instance().seed(99);
        QLocale::setDefault(QLocale::c()); // not the machine's, whichever function runs first
    }
    // aNewStudentsWholeRoad switches to the Spanish locale, so the C locale is put back for the
    // next function.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void chapterEndOffer_data()
    {
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QList<int>>("answers"); // 1 OK, 0 Cancel, one per box
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("started");
        // The topic the main window reports after the call. It is set to the chapter's topic even
        // when the offer is declined, becomes 8 when the general test is accepted, and stays 0
        // when the page ends no chapter.
        QTest::addColumn<int>("tema");
        const QStringList none = vacios();
        // Page 13 is the last page of topic 1, as in the ends tables below; one Ok answers the
        // single chapter box.
        QTest::newRow("page 13, no marks, accepted")
            << 13 << none << QList<int>{1} << QStringList{chapterText(1, "NO EVALUADO")} << true << 1;
        QTest::newRow("page 13, no marks, declined")
            << 13 << none << QList<int>{0} << QStringList{chapterText(1, "NO EVALUADO")} << false << 1;
        // Page 85 ends topic 5, whose mark is "9". Every topic is marked, so declining the chapter
        // test brings a second, general offer, which is also declined.
        QTest::newRow("page 85, all topics, both declined")
            << 85 << kAllTopics << QList<int>{0, 0} << QStringList{chapterText(5, "9"), generalText("NO EVALUADO")}
            << false << 5;
        // The chapter test for topic 7 is declined and the general test accepted, so tema becomes
        // 8. The general box shows the general test's own mark "6,5".
        QTest::newRow("page 150, all topics, general accepted")
            << 150 << QStringList{"6,5", "5", "6", "7", "8", "9", "10", "4"} << QList<int>{0, 1}
            << QStringList{chapterText(7, "4"), generalText("6,5")} << true << 8;
        // With topic 4 unmarked, the general offer never follows the declined chapter box, so only
        // one box is expected.
        QTest::newRow("page 33, topic 4 missing") << 33 << QStringList{"vacio", "5", "6", "7", "vacio", "9", "10", "4"}
                                                  << QList<int>{0} << QStringList{chapterText(2, "6")} << false << 2;
        // No answers are queued, and no boxes are expected.
        QTest::newRow("page 14 is no end page") << 14 << none << QList<int>{} << QStringList{} << false << 0;
    }

    void chapterEndOffer()
    {
        QFETCH(int, pagina);
        QFETCH(QStringList, marks);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, texts);
        QFETCH(bool, started);
        QFETCH(int, tema);
        WindowFixture fx;
        // Every topic gets a question file, so a started test has questions whichever topic the
        // page selects.
        writeResults(fx.dir, kStudent, marks);
        for (int t = 1; t <= 7; ++t)
            writeQuestions(fx.dir, t, 10);
        fx.main->setUsuario(kStudent);
        fx.main->setAccountKey(loggedIn(kStudent).key);
        // Answers are queued before the call and each box takes the next one in order, so the
        // queue must match the boxes the page raises.
        for (int a : answers)
            fx.dialogs->answer(a ? MessageAnswer::Ok : MessageAnswer::Cancel);

        QCOMPARE(ofrece_test_fin_tema(*fx.main, pagina), started);

        // Comparing the count first guarantees no unexpected extra box and keeps the index loop
        // within range.
        QCOMPARE(fx.dialogs->boxes().size(), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(fx.dialogs->boxes().at(i).text, texts[i]);
            // Only the first box is the chapter offer; a second one is always the general offer.
            QCOMPARE(fx.dialogs->boxes().at(i).title,
                     i == 0 ? QStringLiteral("¡¡¡ATENCIÓN!!!") : QStringLiteral("¡¡¡TEST GENERAL DE TALVO!!!"));
            QCOMPARE(fx.dialogs->boxes().at(i).buttons, MessageButtons::OkCancel);
            QCOMPARE(fx.dialogs->boxes().at(i).icon, MessageIcon::None);
        }
        QCOMPARE(fx.main->tema(), tema);
        QCOMPARE(testWindowOpen(), started);
        // Starting a test hides the main window behind the test window; declining leaves it shown.
        QCOMPARE(fx.main->isHidden(), started);
        if (started) {
            auto *f = windows().find<Form8>(talvo::window::Form8);
            QCOMPARE(f->tema_test, tema);
            QCOMPARE(f->usuario_test, kStudent);
        }
    }

    void noOfferWithoutAStudent_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::newRow("administrator") << "ADMINISTRADOR";
        QTest::newRow("nobody") << "";
    }

    void noOfferWithoutAStudent()
    {
        QFETCH(QString, usuario);
        WindowFixture fx;
        fx.main->setUsuario(usuario);
        fx.main->setAccountKey(loggedIn(usuario).key);
        // Neither the administrator nor an empty user gets an offer: no chapter-end test,
        // ofrece_test_general returns 0, and the Tests menu raises no box at all.
        QVERIFY(!ofrece_test_fin_tema(*fx.main, 13));
        QCOMPARE(ofrece_test_general(*fx.main), 0);
        talvo::students::menutest_Click(*fx.main, 3);
        QVERIFY(fx.dialogs->boxes().isEmpty());
        QVERIFY(!testWindowOpen());
    }

    // No result file is written, so reading the student's marks at page 63 (the end of topic 3)
    // fails with an error box that names the relative path, and no test starts.
    void missingResultFileIsNamed()
    {
        WindowFixture fx;
        fx.main->setUsuario(kStudent);
        fx.main->setAccountKey(loggedIn(kStudent).key);
        fx.dialogs->answer(MessageAnswer::Ok);
        QVERIFY(!ofrece_test_fin_tema(*fx.main, 63));
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Error"));
        QVERIFY(fx.dialogs->last().text.contains(QStringLiteral("usuarios/RUIZ ANA.dat")));
        QVERIFY(!testWindowOpen());
        QVERIFY(!fx.main->isHidden());
    }

    // Another seat (a child process) has deleted the student logged in
    // here: asking for a test, from the menu or at a chapter's end, gets a
    // plain box in her words and no offer; her session ends (the click ends
    // there) and the user window opens on its log-in page.
    void studentDeletedByAnotherSeat_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("Tests menu") << "menu";
        QTest::newRow("a chapter's end") << "chapter";
        QTest::newRow("Test General") << "general";
    }
    void studentDeletedByAnotherSeat()
    {
        QFETCH(QString, where);
        WindowFixture fx;
        // Three accounts remain before the deletion, so after it the user list must hold exactly
        // the other two.
        writeUsers(fx.dir, {{"ADMINISTRADOR", "CLAVE"}, {kStudent, "PW"}, {"SOTO EVA", "E"}});
        writeResults(fx.dir, kStudent, kAllTopics);
        for (int t = 1; t <= 7; ++t)
            writeQuestions(fx.dir, t, 10);
        fx.main->setUsuario(kStudent);
        fx.main->setAccountKey(loggedIn(kStudent).key);
        // The status panel, both menus and page 13 are set so the test can prove that ending the
        // session clears each of them.
        fx.main->setStatusPanelText(3, kStudent);
        fx.main->menuItem(QStringLiteral("menuherramientas"))->setEnabled(true);
        fx.main->menuItem(QStringLiteral("menutest"), 9)->setEnabled(true);
        fx.main->ir_a_pagina(13);
        const talvo::test::WorkerRun other = talvo::test::runWorker(
            talvo::test::workerPath(QStringLiteral("students_worker")), {"delete", kStudent}, fx.dir.path());
        QCOMPARE(other.exitCode, 0);
        // The disk is captured after the child process has run, so the later comparison proves
        // that the refused request writes nothing.
        const auto before = talvo::test::snapshot(fx.dir.path());

        fx.dialogs->answer(MessageAnswer::Ok);
        if (where == QLatin1String("menu"))
            talvo::students::menutest_Click(*fx.main, 3);
        else if (where == QLatin1String("chapter"))
            QVERIFY(ofrece_test_fin_tema(*fx.main, 13)); // the click ends there: no page change
        else
            QCOMPARE(ofrece_test_general(*fx.main), 0);

        // Zero pending answers shows that the single error box consumed the one queued Ok and that
        // no offer box followed.
        QCOMPARE(fx.dialogs->pending(), 0);
        QCOMPARE(fx.dialogs->boxes().size(), 1);
        QCOMPARE(fx.dialogs->last().buttons, MessageButtons::Ok);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Error"));
        QCOMPARE(fx.dialogs->last().text,
                 QStringLiteral("Su cuenta, RUIZ ANA, ya no existe en este equipo; no puede hacer los tests.\nPara "
                                "seguir, inicie sesión con una cuenta registrada."));
        QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
        QVERIFY(!windows().find(talvo::window::Form8));
        QCOMPARE(fx.main->usuario(), QString());
        QCOMPARE(fx.main->statusPanelText(3), QString());
        QCOMPARE(fx.main->pagina(), 0);
        QVERIFY(!fx.main->menuItem(QStringLiteral("menuherramientas"))->isEnabled());
        QVERIFY(!fx.main->menuItem(QStringLiteral("menutest"), 9)->isEnabled());
        QVERIFY(fx.main->isHidden());
        auto *f2 = windows().find<Form2>(talvo::window::Form2);
        QVERIFY(f2 && f2->isVisible() && !f2->Frame2->isHidden());
        // Only ADMINISTRADOR and SOTO EVA are left in the list.
        QCOMPARE(f2->List1->count(), 2);
        QVERIFY(f2->List1->findItems(kStudent, Qt::MatchExactly).isEmpty());
    }

    void testsMenu()
    {
        WindowFixture fx;
        writeResults(fx.dir, kStudent, kAllTopics);
        // Only topic 3 has questions, which is all the menu click needs.
        writeQuestions(fx.dir, 3, 10);
        fx.main->setUsuario(kStudent);
        fx.main->setAccountKey(loggedIn(kStudent).key);
        // Starting from topic 6 shows that a declined menu offer leaves tema as it was, unlike the
        // chapter-end offers.
        fx.main->setTema(6);
        fx.dialogs->answer(MessageAnswer::Cancel);
        talvo::students::menutest_Click(*fx.main, 3);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("TEST TEMA 3"));
        // The "7" is kAllTopics[3], topic 3's mark.
        QCOMPARE(fx.dialogs->last().text,
                 QStringLiteral("Su evaluación actual para este tema es: 7. ¿Desea realizar el test?"));
        QCOMPARE(fx.main->tema(), 6);
        QVERIFY(!testWindowOpen());

        fx.dialogs->answer(MessageAnswer::Ok);
        talvo::students::menutest_Click(*fx.main, 3);
        QCOMPARE(fx.main->tema(), 3);
        QVERIFY(testWindowOpen());
        QVERIFY(fx.main->isHidden());
        // The test window is unloaded and the event queue flushed so it is gone before the next
        // offer.
        windows().unload(talvo::window::Form8);
        WindowFixture::flush();

        fx.dialogs->answer(MessageAnswer::Cancel);
        // Item 9 is the general test. Declining it leaves tema at 3 instead of setting 8.
        talvo::students::menutest_Click(*fx.main, 9);
        QCOMPARE(fx.dialogs->last().text, generalText("NO EVALUADO"));
        QCOMPARE(fx.main->tema(), 3);
    }

    // "Test General" is open once every topic has a mark, whatever the
    // general test's own: each of the seven topics (and the general test) is
    // left without a mark in turn, and the log-in, the offers at a chapter's
    // end and a finished test of another topic each decide alike.
    void everyTopicCountsTowardsTheGeneralTest_data()
    {
        QTest::addColumn<int>("missing"); // the field left "vacio": 0 the general test, 1 to 7 a topic
        QTest::newRow("general test") << 0;
        for (int t = 1; t <= 7; ++t)
            QTest::newRow(qPrintable(QStringLiteral("topic %1").arg(t))) << t;
    }
    void everyTopicCountsTowardsTheGeneralTest()
    {
        QFETCH(int, missing);
        const bool open = missing == 0;
        // The last page of each topic, indexed by topic minus one.
        const int ends[7] = {13, 33, 63, 78, 85, 137, 150};
        const int other = missing == 7 ? 1 : 7; // a marked topic, taken again
        QStringList marks{"6", "5", "6", "7", "8", "9", "10", "4"};
        // Index 0 blanks the general test, which must not close the menu; indices 1 to 7 blank a
        // topic, which must.
        marks[missing] = QStringLiteral("vacio");
        WindowFixture fx;
        // The password is stored as "PW" but typed in lower case below, and the log-in still
        // accepts it.
        writeUsers(fx.dir, {{"ADMINISTRADOR", "CLAVE"}, {"RUIZ ANA", "PW"}});
        writeResults(fx.dir, kStudent, marks);
        writeQuestions(fx.dir, other, 10);

        // The log-in.
        windows().show(talvo::window::Form2);
        fx.main->hide();
        auto *f2 = windows().find<Form2>(talvo::window::Form2);
        userChooseRow(f2->List1, kStudent);
        userType(f2->Text2, QStringLiteral("pw"));
        userClick(f2->Command3[0]);
        userClick(f2->Command4[0]); // "Iniciar Sesión"
        WindowFixture::flush();
        QCOMPARE(fx.main->usuario(), kStudent);
        // The general test's menu item is enabled exactly when all seven topics are marked.
        QCOMPARE(fx.main->menuItem(QStringLiteral("menutest"), 9)->isEnabled(), open);

        // The offers on leaving the other topic's last page, both declined.
        fx.dialogs->answer(MessageAnswer::Cancel);
        // A second Cancel is needed only when the general offer follows the chapter box.
        if (open)
            fx.dialogs->answer(MessageAnswer::Cancel);
        QVERIFY(!ofrece_test_fin_tema(*fx.main, ends[other - 1]));
        QCOMPARE(fx.dialogs->boxes().size(), open ? 2 : 1);
        QCOMPARE(fx.dialogs->last().title,
                 open ? QStringLiteral("¡¡¡TEST GENERAL DE TALVO!!!") : QStringLiteral("¡¡¡ATENCIÓN!!!"));
        // The general offer on its own, declined: shown only when open.
        if (open)
            fx.dialogs->answer(MessageAnswer::Cancel);
        // Declined or never shown, the general offer returns 0; when it is closed no box is added,
        // so the count stays at 1.
        QCOMPARE(ofrece_test_general(*fx.main), 0);
        QCOMPARE(fx.dialogs->boxes().size(), open ? 3 : 1);

        // The other topic's test taken again from the Tests menu.
        fx.main->menuItem(QStringLiteral("menutest"), 9)->setEnabled(!open); // the test window must set it
        fx.dialogs->answer(MessageAnswer::Ok);
        talvo::students::menutest_Click(*fx.main, other);
        auto *f8 = windows().find<Form8>(talvo::window::Form8);
        QVERIFY(f8 && f8->isVisible());
        // Under this seed, choice 0 is the right answer to every question and Command10[1] moves
        // to the next one, so ten right answers score 10.
        for (int q = 1; q <= 10; ++q) {
            userClick(answerOf(f8, 0));
            userClick(f8->Command10[1]);
        }
        QCOMPARE(f8->Label3->text(), QStringLiteral("Su puntuación es: 10"));
        // The retaken topic's new mark is written to the results file, and every other field is
        // kept.
        marks[other] = QStringLiteral("10");
        QCOMPARE(readResults(fx.dir, kStudent), marks);
        QCOMPARE(fx.main->menuItem(QStringLiteral("menutest"), 9)->isEnabled(), open);
        fx.dialogs->answer(MessageAnswer::Ok);
        // The queued Ok answers the box raised on leaving the test; the main window then shows
        // again.
        userClick(f8->Command10[0]);
        WindowFixture::flush();
        QVERIFY(fx.main->isVisible());
    }

    void aNewStudentsWholeRoad()
    {
        // The Spanish locale makes the half mark print as "7,5" on screen and in the results file.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", "CLAVE"}});
        for (int t = 1; t <= 7; ++t)
            writeQuestions(fx.dir, t, 12);

        // The main window opens the user window and hides itself.
        windows().show(talvo::window::Form2);
        fx.main->hide();
        auto *f2 = windows().find<Form2>(talvo::window::Form2);
        userClick(f2->Command1[0]);
        userType(f2->Text1[0], QStringLiteral("ana"));
        userType(f2->Text1[1], QStringLiteral("ruiz"));
        userType(f2->Text1[2], QStringLiteral("pw"));
        userType(f2->Text1[3], QStringLiteral("pw"));
        fx.dialogs->answer(MessageAnswer::Ok);
        // Registration uses Text1[0] to Text1[3]; after it, the new account appears in List1 under
        // the name built from the surname and name.
        userClick(f2->Command2[0]);
        userChooseRow(f2->List1, kStudent);
        userType(f2->Text2, QStringLiteral("PW"));
        userClick(f2->Command3[0]);
        userClick(f2->Command4[0]);
        WindowFixture::flush();
        QVERIFY(fx.main->isVisible());
        QCOMPARE(fx.main->usuario(), kStudent);

        // Every topic from its chapter's end, then the general test.
        const int ends[7] = {13, 33, 63, 78, 85, 137, 150};
        // Topic t gets right[t-1] of its ten questions right (choice 0) and the rest wrong (choice
        // 2), so the marks run from 10 down to 4. Each file has 12 questions, but a test asks only
        // 10.
        const int right[7] = {10, 9, 8, 7, 6, 5, 4};
        for (int t = 1; t <= 7; ++t) {
            // The general menu item stays closed until the seventh topic is marked, checked before
            // each test including the first.
            QVERIFY(!fx.main->menuItem(QStringLiteral("menutest"), 9)->isEnabled());
            fx.dialogs->answer(MessageAnswer::Ok);
            QVERIFY(ofrece_test_fin_tema(*fx.main, ends[t - 1]));
            QVERIFY(fx.main->isHidden());
            auto *f8 = windows().find<Form8>(talvo::window::Form8);
            // The question loop runs ten times, whatever the file holds.
            for (int q = 1; q <= 10; ++q) {
                userClick(answerOf(f8, q <= right[t - 1] ? 0 : 2));
                userClick(f8->Command10[1]);
            }
            QCOMPARE(f8->Label3->text(), QStringLiteral("Su puntuación es: %1").arg(right[t - 1]));
            fx.dialogs->answer(MessageAnswer::Ok);
            userClick(f8->Command10[0]);
            WindowFixture::flush();
            QVERIFY(fx.main->isVisible());
        }
        QVERIFY(fx.main->menuItem(QStringLiteral("menutest"), 9)->isEnabled());
        fx.dialogs->answer(MessageAnswer::Ok);
        // The general test numbers itself topic 8, as tema_test shows.
        talvo::students::menutest_Click(*fx.main, 9);
        QCOMPARE(fx.dialogs->last().text, generalText("NO EVALUADO"));
        auto *f8 = windows().find<Form8>(talvo::window::Form8);
        QCOMPARE(f8->tema_test, 8);
        // Fifteen right of twenty questions: 15 / 20 × 10 = 7,5.
        for (int q = 1; q <= 20; ++q) {
            userClick(answerOf(f8, q <= 15 ? 0 : 1));
            userClick(f8->Command10[1]);
        }
        QCOMPARE(f8->Label3->text(), QStringLiteral("Su puntuación es: 7,5"));
        f8->close(); // its close box
        WindowFixture::flush();

        // The user's page shows the marks and the final mark.
        windows().show(talvo::window::Form2);
        f2 = windows().find<Form2>(talvo::window::Form2);
        userChooseRow(f2->List1, kStudent);
        userType(f2->Text2, QStringLiteral("pw"));
        userClick(f2->Command3[0]);
        // Index 0 is the general test's 7,5, followed by topics 1 to 7.
        const QStringList shown{"7,5", "10", "9", "8", "7", "6", "5", "4"};
        for (int k = 0; k < 8; ++k)
            QCOMPARE(f2->Label4[k]->text(), shown[k]);
        // G = 8 (7,5 to even), S = 49: 400 + 350 = 750.
        QCOMPARE(f2->Label4[8]->text(), QStringLiteral("7,5"));
        QCOMPARE(f2->Label4[8]->palette().color(QPalette::WindowText), colorFromBgr(0xC000));
        // The results file holds the marks exactly as shown, with the comma.
        QCOMPARE(readResults(fx.dir, kStudent), shown);
    }
};

QTEST_MAIN(TestTestOffers)
#include "test_test_offers.moc"
