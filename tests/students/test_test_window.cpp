// The test window through its own controls: the draw, the questions, the
// score and verdict, the stored mark, the review and leaving.
#include "window_fixture.h"

#include "students/form8.h"
#include "students/widgets.h"

#include "app/basics/numeric.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>

using namespace talvo;
using namespace talvo::students;
using namespace talvo::test::students;

namespace {

const QString kStudent = QStringLiteral("RUIZ ANA");
// The test window's own color, under its questions.
const QColor kBack = colorFromBgr(0x80C0FF);

// The test of `tema` opened for the student, who is registered: only a
// listed student's mark is stored.
Form8 *openTest(WindowFixture &fx, int tema)
{
    if (!QFile::exists(fx.dir.file(QStringLiteral("usuarios/registro.dat"))))
        writeUsers(fx.dir, {{"ADMINISTRADOR", "CLAVE"}, {kStudent, "PW"}});
    fx.main->setUsuario(kStudent);
    fx.main->setAccountKey(loggedIn(kStudent).key);
    fx.main->setTema(tema);
    fx.main->hide();
    windows().show(talvo::window::Form8);
    return windows().find<Form8>(talvo::window::Form8);
}

// The answers as they stand on screen, top to bottom, read from where the
// window placed them.
QList<WrapOption *> answersTopToBottom(Form8 *f)
{
    QList<WrapOption *> out(f->Option1.begin(), f->Option1.end());
    std::sort(out.begin(), out.end(), [](WrapOption *a, WrapOption *b) { return a->y() < b->y(); });
    return out;
}

// The answer showing `text`, wherever it stands; null when none does.
WrapOption *answerReading(Form8 *f, const QString &text)
{
    for (WrapOption *o : f->Option1) {
        if (o->text() == text)
            return o;
    }
    return nullptr;
}

// The right answer of the question shown, found by its text.
WrapOption *rightAnswer(Form8 *f)
{
    for (WrapOption *o : f->Option1) {
        if (o->text().startsWith(QStringLiteral("Correcta ")))
            return o;
    }
    return nullptr;
}

// Answers every question, the first `right` of them correctly, checking what
// each question shows; the result screen follows.
void answerAll(Form8 *f, int tema, int right)
{
    const int n = tema == 8 ? 20 : 10;
    QSet<int> records;
    for (int q = 1; q <= n; ++q) {
        QCOMPARE(f->pregunta_actual, q);
        QCOMPARE(f->Label5->text(), tema == 8 ? QStringLiteral("Test General TALVO, Pregunta %1 / 20").arg(q)
                                              : QStringLiteral("Test Tema%1, Pregunta %2 / 10").arg(tema).arg(q));
        const DrawnQuestion &row = f->cuestionario[std::size_t(q - 1)];
        records.insert(row.record);
        // In the general pool record r is question k of its topic.
        QString id = QStringLiteral("%1.%2").arg(tema).arg(row.record);
        if (tema == 8)
            id = QStringLiteral("%1.%2").arg((row.record - 1) / 4 + 1).arg((row.record - 1) % 4 + 1);
        QCOMPARE(f->Label3->text(), QStringLiteral("Pregunta ") + id);
        // The answers stand top to bottom in the drawn order.
        const QString answers[3] = {QStringLiteral("Correcta ") + id, QStringLiteral("Incorrecta A ") + id,
                                    QStringLiteral("Incorrecta B ") + id};
        const QList<WrapOption *> onScreen = answersTopToBottom(f);
        for (std::size_t place = 0; place < 3; ++place)
            QCOMPARE(onScreen[qsizetype(place)]->text(), answers[row.places[place]]);
        QVERIFY(!f->Command10[1]->isEnabled());
        // A first pick replaced by the final one.
        userClick(answerReading(f, answers[2]));
        QVERIFY(f->Command10[1]->isEnabled());
        userClick(answerReading(f, answers[q <= right ? 0 : 1]));
        QCOMPARE(f->cuestionario[std::size_t(q - 1)].chosen, q <= right ? 0 : 1);
        userClick(f->Command10[1]);
    }
    QCOMPARE(records.size(), n);
}

// The window of the shown test window, made the active one, where the keys
// go; null when it could not be.
QWindow *activeWindow(Form8 *f)
{
    f->activateWindow();
    return QTest::qWaitForWindowActive(f) ? f->windowHandle() : nullptr;
}

// The answer the keys have reached, or null when the focus is elsewhere.
WrapOption *focusedAnswer(Form8 *f)
{
    for (WrapOption *o : f->Option1) {
        if (QApplication::focusWidget() == o)
            return o;
    }
    return nullptr;
}

// The answers as the accessibility tree of the window holds them, in the
// order a screen reader walks it.
QList<QAccessibleInterface *> accessibleAnswers(QWidget *window)
{
    QList<QAccessibleInterface *> out;
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(window)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeFirst();
        if (!node)
            continue;
        if (node->role() == QAccessible::RadioButton)
            out.append(node);
        QList<QAccessibleInterface *> children;
        for (int i = 0; i < node->childCount(); ++i)
            children.append(node->child(i));
        pending = children + pending; // depth first, in the children's order
    }
    return out;
}

// A student who knows nothing and uses only the keys: Tab, Space on what it
// reached, Return.
void tabSpaceReturn(QWindow *window)
{
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Space);
    QTest::keyClick(window, Qt::Key_Return);
}

} // namespace

class TestTestWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        RandomSource::instance().seed(1234);
        QLocale::setDefault(QLocale::c()); // not the machine's, whichever function runs first
    }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void topicTest_data()
    {
        QTest::addColumn<int>("tema");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<uint>("color");
        QTest::newRow("topic 1, 2 right") << 1 << 2 << "Muy Mal. Por favor, estudie el contenido del temario." << 0xFFu;
        QTest::newRow("topic 3, 7 right") << 3 << 7 << "Bien. Ha captado la base de la materia." << 0xFFFF00u;
        QTest::newRow("topic 7, 10 right")
            << 7 << 10 << "Muy Bien. Ha demostrado altos conocimientos del temario." << 0xFF00u;
    }

    void topicTest()
    {
        QFETCH(int, tema);
        QFETCH(int, right);
        QFETCH(QString, verdict);
        QFETCH(uint, color);
        WindowFixture fx;
        QStringList marks = vacios();
        marks[tema] = QStringLiteral("3"); // an earlier attempt is overwritten
        writeResults(fx.dir, kStudent, marks);
        writeQuestions(fx.dir, tema, 13);
        Form8 *f = openTest(fx, tema);
        QVERIFY(f);
        QVERIFY(!f->Frame1->isHidden());
        QCOMPARE(f->Label2->text(), kStudent);
        QVERIFY(f->Command10[2]->isHidden());
        if (tema == 3)
            fx.shot(f, QStringLiteral("form8_question"), f->Frame1, kBack);
        answerAll(f, tema, right);

        QCOMPARE(f->Label3->text(), QStringLiteral("Su puntuación es: %1").arg(right));
        QCOMPARE(f->Label5->text(), QStringLiteral("Test Tema %1.").arg(tema));
        QCOMPARE(f->Label4->text(), verdict);
        QVERIFY(!f->Label4->isHidden());
        QCOMPARE(foreOf(f->Label4), colorFromBgr(color));
        for (auto *o : f->Option1)
            QVERIFY(o->isHidden());
        QVERIFY(f->Command10[1]->isHidden());
        QVERIFY(!f->Command10[2]->isHidden());
        QVERIFY(!f->Command10[0]->isHidden());
        if (tema == 3)
            fx.shot(f, QStringLiteral("form8_result"), f->Frame1, kBack);

        marks[tema] = QString::number(right);
        QCOMPARE(fx.dir.read(QStringLiteral("usuarios/%1.dat").arg(kStudent)), lines(marks));
        QVERIFY(!fx.main->menuItem(QStringLiteral("menutest"), 9)->isEnabled());

        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command10[0]);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Atención"));
        QVERIFY(fx.dialogs->last().text.startsWith(
            QStringLiteral("Los resultados obtenidos en el cuestionario han sido registrados")));
        WindowFixture::flush();
        QVERIFY(!windows().find(talvo::window::Form8));
        QVERIFY(fx.main->isVisible());
    }

    // Before every question the focus rests on no answer, and the first Tab
    // reaches the answer drawn on top, wherever the right one stands; the
    // next Tabs go down the screen. Space chooses what the keys reached and
    // Return sends it.
    void tabFollowsTheAnswersOnScreen_data()
    {
        QTest::addColumn<int>("place"); // of the right answer: 0 top, 1 middle, 2 bottom
        QTest::newRow("right answer on top") << 0;
        QTest::newRow("right answer in the middle") << 1;
        QTest::newRow("right answer at the bottom") << 2;
    }
    void tabFollowsTheAnswersOnScreen()
    {
        QFETCH(int, place);
        WindowFixture fx;
        writeResults(fx.dir, kStudent, vacios());
        writeQuestions(fx.dir, 5, 10);
        Form8 *f = openTest(fx, 5);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        QCOMPARE(focusedAnswer(f), nullptr);
        // The first question after an accepted answer whose right answer
        // was drawn at `place`.
        int q = 2;
        while (q <= 10 && f->cuestionario[std::size_t(q - 1)].places[std::size_t(place)] != 0)
            ++q;
        QVERIFY2(q <= 10, "the draw put the right answer there in no question after the first");
        while (f->pregunta_actual < q)
            tabSpaceReturn(window);
        QCOMPARE(f->pregunta_actual, q);
        QCOMPARE(focusedAnswer(f), nullptr);

        const QList<WrapOption *> onScreen = answersTopToBottom(f);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            QCOMPARE(focusedAnswer(f), onScreen[i]);
            QVERIFY(!onScreen[i]->isChecked());
        }
        QCOMPARE(onScreen[place], rightAnswer(f)); // the right one, where it was drawn
        for (int i = 2; i > place; --i)
            QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusedAnswer(f), onScreen[place]);
        QVERIFY(!f->Command10[1]->isEnabled());
        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(onScreen[place]->isChecked());
        QCOMPARE(f->cuestionario[std::size_t(q - 1)].chosen, 0);
        QTest::keyClick(window, Qt::Key_Return);
        if (q == 10) { // the last: its score follows
            QVERIFY(f->Label3->text().startsWith(QStringLiteral("Su puntuación es: ")));
            return;
        }
        QCOMPARE(f->pregunta_actual, q + 1);
        QVERIFY(!f->Command10[1]->isEnabled());
        QCOMPARE(focusedAnswer(f), nullptr);
    }

    // Two whole tests taken with the keys alone, the same keys on every
    // question: they reach one place on screen, Space picks what they
    // reached and Return sends it. The mark is one for each question whose
    // right answer the draw put in that place, far from a full mark.
    void keysAloneScoreWhatChanceGives_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("place"); // where they land: 0 top, 1 middle, 2 bottom
        QTest::newRow("Tab") << QList<int>{Qt::Key_Tab} << 0;
        QTest::newRow("Down") << QList<int>{Qt::Key_Down} << 0;
        QTest::newRow("Right") << QList<int>{Qt::Key_Right} << 0;
        QTest::newRow("Up") << QList<int>{Qt::Key_Up} << 2;
        QTest::newRow("Left") << QList<int>{Qt::Key_Left} << 2;
        QTest::newRow("Down, Down") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 1;
        QTest::newRow("Down, Up, Left, Right")
            << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right} << 2;
        QTest::newRow("Space") << QList<int>{Qt::Key_Space} << 0;
    }
    void keysAloneScoreWhatChanceGives()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, place);
        WindowFixture fx;
        writeResults(fx.dir, kStudent, vacios());
        QStringList marks = vacios();
        int landedRightInBoth = 0;
        for (int tema : {1, 2}) {
            writeQuestions(fx.dir, tema, 12);
            Form8 *f = openTest(fx, tema);
            QWindow *window = activeWindow(f);
            QVERIFY(window);
            int landedRight = 0;
            for (const DrawnQuestion &row : f->cuestionario)
                landedRight += row.places[std::size_t(place)] == 0 ? 1 : 0;
            for (int q = 1; q <= 10; ++q) {
                QCOMPARE(f->pregunta_actual, q);
                QVERIFY(!f->Command10[1]->isEnabled());
                WrapOption *reached = answersTopToBottom(f)[place];
                const QImage unreached = reached->grab().toImage();
                for (const int key : keys)
                    QTest::keyClick(window, Qt::Key(key));
                QCOMPARE(focusedAnswer(f), reached);
                QVERIFY2(reached->grab().toImage() != unreached, "no focus frame on the answer reached");
                QVERIFY(!f->Command10[1]->isEnabled()); // reached, not picked
                QTest::keyClick(window, Qt::Key_Space);
                QVERIFY(answersTopToBottom(f)[place]->isChecked());
                QCOMPARE(f->cuestionario[std::size_t(q - 1)].chosen,
                         f->cuestionario[std::size_t(q - 1)].places[std::size_t(place)]);
                QTest::keyClick(window, Qt::Key_Return);
            }
            // The data first: the mark stored is the draw's.
            marks[tema] = QString::number(landedRight);
            QCOMPARE(readResults(fx.dir, kStudent), marks);
            QCOMPARE(f->Label3->text(), QStringLiteral("Su puntuación es: %1").arg(landedRight));
            landedRightInBoth += landedRight;
            fx.dialogs->answer(MessageAnswer::Ok);
            userClick(f->Command10[0]); // "Salir"
            WindowFixture::flush();
            QVERIFY(!windows().find(talvo::window::Form8));
        }
        // Chance gives about a third of 20; the keys alone once gave 18.
        QVERIFY2(landedRightInBoth <= 12, qPrintable(QString::number(landedRightInBoth)));
    }

    // The arrows go through the answers in their order on screen, round
    // from one end to the other, wherever the right one stands, and pick
    // nothing; Space picks the answer reached and the arrows can still change
    // it; Return sends the last pick.
    void arrowsGoThroughTheAnswersOnScreen_data()
    {
        QTest::addColumn<int>("place"); // of the right answer: 0 top, 1 middle, 2 bottom
        QTest::newRow("right answer on top") << 0;
        QTest::newRow("right answer in the middle") << 1;
        QTest::newRow("right answer at the bottom") << 2;
    }
    void arrowsGoThroughTheAnswersOnScreen()
    {
        QFETCH(int, place);
        WindowFixture fx;
        writeResults(fx.dir, kStudent, vacios());
        writeQuestions(fx.dir, 5, 10);
        Form8 *f = openTest(fx, 5);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        // Down on the first question reaches the answer on top, and its
        // focus frame shows.
        QCOMPARE(focusedAnswer(f), nullptr);
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(focusedAnswer(f), answersTopToBottom(f)[0]);
        fx.shot(f, QStringLiteral("form8_down"), f->Frame1, kBack);
        // The first question whose right answer was drawn at `place`.
        int q = 1;
        while (q <= 10 && f->cuestionario[std::size_t(q - 1)].places[std::size_t(place)] != 0)
            ++q;
        QVERIFY2(q <= 10, "the draw put the right answer there in no question");
        while (f->pregunta_actual < q) {
            QTest::keyClick(window, Qt::Key_Space);
            QTest::keyClick(window, Qt::Key_Return);
            QTest::keyClick(window, Qt::Key_Down);
        }
        QCOMPARE(f->pregunta_actual, q);
        const QList<WrapOption *> onScreen = answersTopToBottom(f);
        QCOMPARE(focusedAnswer(f), onScreen[0]);
        const QImage topFocused = onScreen[0]->grab().toImage();

        const struct {
            Qt::Key key;
            int to;
        } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 0}, {Qt::Key_Up, 2},
                     {Qt::Key_Left, 1}, {Qt::Key_Up, 0},    {Qt::Key_Up, 2}};
        for (const auto &step : steps) {
            QTest::keyClick(window, step.key);
            QCOMPARE(focusedAnswer(f), onScreen[step.to]);
            if (step.to != 0) // the frame went with the focus
                QVERIFY(onScreen[0]->grab().toImage() != topFocused);
        }
        for (WrapOption *o : onScreen)
            QVERIFY(!o->isChecked());
        QVERIFY(!f->Command10[1]->isEnabled());
        QCOMPARE(f->pregunta_actual, q);

        // A wrong answer picked, then the right one above it.
        const int wrong = (place + 1) % 3;
        while (focusedAnswer(f) != onScreen[wrong])
            QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(onScreen[wrong]->isChecked());
        QVERIFY(f->Command10[1]->isEnabled());
        QCOMPARE(f->cuestionario[std::size_t(q - 1)].chosen, f->cuestionario[std::size_t(q - 1)].places[wrong]);
        QCOMPARE(focusedAnswer(f), onScreen[wrong]);
        QTest::keyClick(window, Qt::Key_Up);
        QCOMPARE(focusedAnswer(f), onScreen[place]);
        QVERIFY(onScreen[wrong]->isChecked()); // reached, not picked
        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(onScreen[place]->isChecked());
        QVERIFY(!onScreen[wrong]->isChecked());
        QCOMPARE(f->cuestionario[std::size_t(q - 1)].chosen, 0);
        QTest::keyClick(window, Qt::Key_Return);
        if (q == 10) { // the last: its score follows
            QVERIFY(f->Label3->text().startsWith(QStringLiteral("Su puntuación es: ")));
            return;
        }
        QCOMPARE(f->pregunta_actual, q + 1);
        QCOMPARE(f->cuestionario[std::size_t(q - 1)].chosen, 0);
        QVERIFY(!f->Command10[1]->isEnabled());
        QCOMPARE(focusedAnswer(f), nullptr);
    }

    // Nothing a program or a screen reader reads in the window tells the
    // right answer: the accessibility tree holds the answers in their order
    // on screen, and they differ in nothing but their texts.
    void theAccessibilityTreeFollowsTheScreen()
    {
        WindowFixture fx;
        writeResults(fx.dir, kStudent, vacios());
        writeQuestions(fx.dir, 4, 10);
        Form8 *f = openTest(fx, 4);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        QSet<int> rightPlaces;
        for (int q = 1; q <= 10; ++q) {
            QCOMPARE(f->pregunta_actual, q);
            const QList<WrapOption *> onScreen = answersTopToBottom(f);
            const QList<QAccessibleInterface *> answers = accessibleAnswers(f);
            QCOMPARE(answers.size(), 3);
            int right = -1;
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(answers[i]->text(QAccessible::Name), onScreen[i]->text());
                if (answers[i]->text(QAccessible::Name).startsWith(QStringLiteral("Correcta ")))
                    right = i;
            }
            const auto &places = f->cuestionario[std::size_t(q - 1)].places;
            QCOMPARE(right, int(std::find(places.begin(), places.end(), 0) - places.begin()));
            rightPlaces.insert(right);
            for (int i = 1; i < 3; ++i) {
                QCOMPARE(answers[i]->role(), answers[0]->role());
                QVERIFY(answers[i]->state() == answers[0]->state());
                for (const QAccessible::Text t :
                     {QAccessible::Description, QAccessible::Help, QAccessible::Value, QAccessible::Accelerator})
                    QCOMPARE(answers[i]->text(t), answers[0]->text(t));
                const QObject *a = answers[i]->object();
                const QObject *b = answers[0]->object();
                QCOMPARE(a->objectName(), b->objectName());
                QCOMPARE(a->dynamicPropertyNames(), b->dynamicPropertyNames());
                const auto *wa = static_cast<const QWidget *>(a);
                const auto *wb = static_cast<const QWidget *>(b);
                QCOMPARE(wa->accessibleName(), wb->accessibleName());
                QCOMPARE(wa->accessibleDescription(), wb->accessibleDescription());
                QCOMPARE(wa->toolTip(), wb->toolTip());
                QCOMPARE(wa->whatsThis(), wb->whatsThis());
            }
            QTest::keyClick(window, Qt::Key_Down);
            QTest::keyClick(window, Qt::Key_Space);
            QTest::keyClick(window, Qt::Key_Return);
        }
        // The draw put the right answer in every place.
        QCOMPARE(rightPlaces, QSet<int>({0, 1, 2}));
    }

    void generalTestStoresHalfMarks()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        WindowFixture fx;
        const QStringList marks{"vacio", "5", "6", "7", "8", "9", "10", "4"};
        writeResults(fx.dir, kStudent, marks);
        for (int t = 1; t <= 7; ++t)
            writeQuestions(fx.dir, t, 4);
        fx.main->menuItem(QStringLiteral("menutest"), 9)->setEnabled(true);
        Form8 *f = openTest(fx, 8);
        QVERIFY(!f->Frame1->isHidden());
        QCOMPARE(f->preguntas_por_tema[8], 28);
        answerAll(f, 8, 15);
        QCOMPARE(f->Label3->text(), QStringLiteral("Su puntuación es: 7,5"));
        QCOMPARE(f->Label5->text(), QStringLiteral("Test General TALVO."));
        QCOMPARE(f->Label4->text(), QStringLiteral("Bien. Ha captado la base de la materia."));
        QStringList expected = marks;
        expected[0] = QStringLiteral("7,5");
        QCOMPARE(fx.dir.read(QStringLiteral("usuarios/%1.dat").arg(kStudent)), lines(expected));
        QVERIFY(fx.main->menuItem(QStringLiteral("menutest"), 9)->isEnabled());
    }

    void theLastTopicEnablesTheGeneralTest()
    {
        WindowFixture fx;
        writeResults(fx.dir, kStudent, {"vacio", "5", "6", "7", "vacio", "9", "10", "4"});
        writeQuestions(fx.dir, 4, 10);
        Form8 *f = openTest(fx, 4);
        answerAll(f, 4, 0);
        QCOMPARE(f->Label3->text(), QStringLiteral("Su puntuación es: 0"));
        QCOMPARE(readResults(fx.dir, kStudent), QStringList({"vacio", "5", "6", "7", "0", "9", "10", "4"}));
        QVERIFY(fx.main->menuItem(QStringLiteral("menutest"), 9)->isEnabled());
    }

    void tooFewQuestions_data()
    {
        QTest::addColumn<int>("tema");
        QTest::addColumn<int>("perTopic");
        QTest::addColumn<QString>("text");
        QTest::newRow("nine in topic 2")
            << 2 << 9 << "El numero de preguntas referentes al tema 2 es insuficiente para realizar un test.";
        QTest::newRow("empty topic 5")
            << 5 << 0 << "El numero de preguntas referentes al tema 5 es insuficiente para realizar un test.";
        QTest::newRow("general pool of 14")
            << 8 << 2 << "El numero de preguntas del test general es insuficiente para realizar un test.";
    }

    void tooFewQuestions()
    {
        QFETCH(int, tema);
        QFETCH(int, perTopic);
        QFETCH(QString, text);
        WindowFixture fx;
        writeResults(fx.dir, kStudent, vacios());
        for (int t = 1; t <= 7; ++t)
            writeQuestions(fx.dir, t, perTopic);
        fx.dialogs->answer(MessageAnswer::Ok);
        Form8 *f = openTest(fx, tema);
        QCOMPARE(fx.dialogs->last().text, text);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Error"));
        QVERIFY(f->Frame1->isHidden());
        QVERIFY(f->cuestionario.empty());
        f->close(); // its close box
        WindowFixture::flush();
        QVERIFY(fx.main->isVisible());
        QCOMPARE(readResults(fx.dir, kStudent), vacios());
    }

    void missingOrDamagedFilesAreNamed()
    {
        WindowFixture fx;
        writeResults(fx.dir, kStudent, vacios());
        fx.dialogs->answer(MessageAnswer::Ok);
        Form8 *f = openTest(fx, 6);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Error"));
        QVERIFY(fx.dialogs->last().text.contains(QStringLiteral("Herramientas/test/tema6.txt")));
        QVERIFY(f->Frame1->isHidden());
        f->close(); // its close box
        WindowFixture::flush();

        // The result file damaged while the test ran: the mark is not stored
        // and the file is left as it was.
        writeQuestions(fx.dir, 6, 10);
        f = openTest(fx, 6);
        const QByteArray damaged = lines(QStringList(5, QStringLiteral("vacio")));
        fx.dir.write(QStringLiteral("usuarios/%1.dat").arg(kStudent), damaged);
        fx.dialogs->answer(MessageAnswer::Cancel);
        answerAll(f, 6, 6);
        QCOMPARE(fx.dir.read(QStringLiteral("usuarios/%1.dat").arg(kStudent)), damaged);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Error"));
        QCOMPARE(fx.dialogs->last().buttons, MessageButtons::RetryCancel);
        QVERIFY(fx.dialogs->last().text.contains(QStringLiteral("usuarios/RUIZ ANA.dat")));
    }

    void leavingDuringTheTestStoresNothing()
    {
        WindowFixture fx;
        writeResults(fx.dir, kStudent, vacios());
        writeQuestions(fx.dir, 1, 10);
        Form8 *f = openTest(fx, 1);
        userClick(f->Option1[0]);
        userClick(f->Command10[1]);
        fx.dialogs->answer(MessageAnswer::Cancel);
        userClick(f->Command10[0]);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("¡¡¡Atención!!!"));
        QCOMPARE(
            fx.dialogs->last().text,
            QStringLiteral("Está seguro de que desea abandonar el cuestionario, si lo hace los resultados obtnidos "
                           "hasta el momento no serán registrados"));
        QCOMPARE(fx.dialogs->last().buttons, MessageButtons::OkCancel);
        QCOMPARE(f->pregunta_actual, 2);
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command10[0]);
        WindowFixture::flush();
        QVERIFY(!windows().find(talvo::window::Form8));
        QVERIFY(fx.main->isVisible());
        QCOMPARE(readResults(fx.dir, kStudent), vacios());
    }

    void review()
    {
        WindowFixture fx;
        writeResults(fx.dir, kStudent, vacios());
        writeQuestions(fx.dir, 2, 10);
        Form8 *f = openTest(fx, 2);
        answerAll(f, 2, 5); // questions 1 to 5 right, 6 to 10 wrong (option 1)

        userClick(f->Command10[2]); // "Revisar Test"
        QCOMPARE(f->pregunta_actual, 1);
        QVERIFY(!f->Frame2->isHidden());
        QVERIFY(f->Command10[1]->isHidden());
        QVERIFY(f->Command10[2]->isHidden());
        QVERIFY(!f->Command10[5]->isHidden());
        QVERIFY(!f->Command10[3]->isEnabled());
        QVERIFY(f->Command10[4]->isEnabled());
        QVERIFY(f->Timer2->isActive());
        QCOMPARE(f->Timer2->interval(), 1000);
        // The same answers in the same places as during the test.
        const auto &places = f->cuestionario[0].places;
        const QString answers[3] = {QStringLiteral("Correcta 2."), QStringLiteral("Incorrecta A 2."),
                                    QStringLiteral("Incorrecta B 2.")};
        for (std::size_t place = 0; place < 3; ++place)
            QVERIFY(answersTopToBottom(f)[qsizetype(place)]->text().startsWith(answers[places[place]]));
        const QColor nearBlack = colorFromBgr(12);
        for (auto *o : f->Option1)
            QCOMPARE(o->foreColor(), nearBlack);
        f->Timer2_Timer();
        QCOMPARE(rightAnswer(f)->foreColor(), nearBlack);
        f->Timer2_Timer();
        QCOMPARE(rightAnswer(f)->foreColor(), colorFromBgr(0xC00000));
        for (auto *o : f->Option1) {
            if (o != rightAnswer(f))
                QCOMPARE(o->foreColor(), nearBlack);
        }
        f->Timer2_Timer();
        QCOMPARE(rightAnswer(f)->foreColor(), colorFromBgr(0xC000)); // chosen and correct
        f->Timer2_Timer();
        QVERIFY(!f->Timer2->isActive());

        // A click in review records nothing.
        userClick(answersTopToBottom(f)[places[0] == 0 ? 2 : 0]);
        QCOMPARE(f->cuestionario[0].chosen, 0);
        QVERIFY(f->Command10[1]->isHidden());

        for (int q = 2; q <= 6; ++q)
            userClick(f->Command10[4]);
        QCOMPARE(f->pregunta_actual, 6);
        QVERIFY(f->Command10[3]->isEnabled());
        for (int tick = 0; tick < 3; ++tick)
            f->Timer2_Timer();
        WrapOption *wrongChosen = answerReading(f, QStringLiteral("Incorrecta A 2.%1").arg(f->cuestionario[5].record));
        QVERIFY(wrongChosen);
        QCOMPARE(rightAnswer(f)->foreColor(), colorFromBgr(0xC00000));
        QCOMPARE(wrongChosen->foreColor(), colorFromBgr(0xFF)); // chosen and wrong
        // The legend lies over the lower part of the bottom answer's box, below its text.
        fx.shot(f, QStringLiteral("form8_review"), f->Frame1, kBack, {{f->Frame2, answersTopToBottom(f)[2]}});

        // A cancelled "Salir" leaves the coloring where the stopped timer left it.
        f->Timer2->start();
        fx.dialogs->answer(MessageAnswer::Cancel);
        userClick(f->Command10[0]);
        QVERIFY(!f->Timer2->isActive());
        QCOMPARE(wrongChosen->foreColor(), colorFromBgr(0xFF));

        for (int q = 7; q <= 10; ++q)
            userClick(f->Command10[4]);
        QVERIFY(!f->Command10[4]->isEnabled());
        userClick(f->Command10[3]);
        QCOMPARE(f->pregunta_actual, 9);
        for (auto *o : f->Option1)
            QCOMPARE(o->foreColor(), nearBlack);

        // "Abandonar Revisión" shows the score again and stores nothing:
        // the mark was stored when the test ended.
        QCOMPARE(readResults(fx.dir, kStudent),
                 QStringList({"vacio", "vacio", "5", "vacio", "vacio", "vacio", "vacio", "vacio"}));
        writeResults(fx.dir, kStudent, vacios());
        userClick(f->Command10[5]);
        QCOMPARE(f->Label3->text(), QStringLiteral("Su puntuación es: 5"));
        QCOMPARE(f->Label4->text(), QStringLiteral("Regular. No está mal, pero debería mejorar."));
        QVERIFY(!f->Command10[2]->isHidden());
        QVERIFY(f->Command10[2]->isEnabled());
        QVERIFY(f->Command10[3]->isHidden());
        QVERIFY(f->Command10[5]->isHidden());
        QCOMPARE(readResults(fx.dir, kStudent), vacios());
    }
};

QTEST_MAIN(TestTestWindow)
#include "test_test_window.moc"
