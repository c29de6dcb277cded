/*
 * Checks the double that stands in for the program's dialogs. Once installed, it answers each box
 * from a queue of scripted answers, in order. It records every box asked for, with its kind, text,
 * title, buttons, icon and initial value. It fails the running test when a box comes unscripted or
 * of a kind other than the next answer's. Every call goes through dialogs(), the program's own
 * entry point, after install(). A nullopt answer stands for a cancelled box, while an empty string
 * is still an answer.
 */
#include "app/dialogs/dialogs.h"
#include "tests/support/test_doubles.h"

#include <QTest>

using namespace talvo;
using talvo::test::ScriptedDialogs;

// QTest::addColumn needs the Kind registered as a metatype before it can be a data column in
// cancelIsAnEmptyAnswer_data.
Q_DECLARE_METATYPE(ScriptedDialogs::Kind)

class TestScriptedDialogs : public QObject {
    Q_OBJECT
private slots:
    void answersInOrderAndRecordsEachBox()
    {
        auto d = ScriptedDialogs::install();
        PrintRequest range;
        range.allPages = false;
        range.fromPage = 3;
        range.toPage = 5;
        range.copies = 2;
        // Five answers are queued in the order the boxes will be asked, one of each kind plus a
        // second message. Each answer is taken by the next box, so pending() drops from 5 to 0
        // over the calls below.
        d->answer(MessageAnswer::Cancel)
            .answerInput(QStringLiteral("JUAN"))
            .answer(MessageAnswer::Ok)
            .answerOpenFile(QStringLiteral("/opt/lector/AcroRd32.exe"))
            .answerPrint(range);
        QCOMPARE(d->pending(), 5);

        // Through the program's entry point, not the double itself.
        QCOMPARE(dialogs().message("¿Desea salir?", "¡¡¡ATENCIÓN!!!", MessageButtons::OkCancel, MessageIcon::Question),
                 MessageAnswer::Cancel);
        QCOMPARE(dialogs().input("Nombre:", "Registro", "ANA"), std::optional<QString>("JUAN"));
        QCOMPARE(dialogs().message("Hecho", "Información", MessageButtons::Ok, MessageIcon::Information),
                 MessageAnswer::Ok);
        QCOMPARE(dialogs().openFile("Abrir", "Archivos Ejecutables (*.exe)|*.exe", "AcroRd32.exe"),
                 std::optional<QString>("/opt/lector/AcroRd32.exe"));
        // The range 0 to 150 given here is what the double records as the box's text, "0-150". The
        // answer is the scripted range, not the PrintRequest passed in.
        const std::optional<PrintRequest> printed = dialogs().print(0, 150, PrintRequest(), {});
        QVERIFY(printed);
        QCOMPARE(printed->allPages, false);
        QCOMPARE(printed->fromPage, 3);
        QCOMPARE(printed->toPage, 5);
        QCOMPARE(printed->copies, 2);
        QCOMPARE(d->pending(), 0);

        // The boxes are kept in the order they were asked. The third one, a message, is checked
        // only for its buttons and icon.
        const QList<ScriptedDialogs::Box> &boxes = d->boxes();
        QCOMPARE(boxes.size(), 5);
        QCOMPARE(boxes[0].kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(boxes[0].text, QStringLiteral("¿Desea salir?"));
        QCOMPARE(boxes[0].title, QStringLiteral("¡¡¡ATENCIÓN!!!"));
        QCOMPARE(boxes[0].buttons, MessageButtons::OkCancel);
        QCOMPARE(boxes[0].icon, MessageIcon::Question);
        QCOMPARE(boxes[1].kind, ScriptedDialogs::Kind::Input);
        QCOMPARE(boxes[1].text, QStringLiteral("Nombre:"));
        QCOMPARE(boxes[1].title, QStringLiteral("Registro"));
        QCOMPARE(boxes[1].initial, QStringLiteral("ANA"));
        QCOMPARE(boxes[2].buttons, MessageButtons::Ok);
        QCOMPARE(boxes[2].icon, MessageIcon::Information);
        QCOMPARE(boxes[3].kind, ScriptedDialogs::Kind::OpenFile);
        QCOMPARE(boxes[3].title, QStringLiteral("Abrir"));
        QCOMPARE(boxes[3].text, QStringLiteral("Archivos Ejecutables (*.exe)|*.exe"));
        QCOMPARE(boxes[3].initial, QStringLiteral("AcroRd32.exe"));
        QCOMPARE(boxes[4].kind, ScriptedDialogs::Kind::Print);
        QCOMPARE(boxes[4].text, QStringLiteral("0-150"));
        QCOMPARE(d->last().kind, ScriptedDialogs::Kind::Print);
    }

    void cancelIsAnEmptyAnswer_data()
    {
        QTest::addColumn<ScriptedDialogs::Kind>("kind");
        QTest::newRow("input") << ScriptedDialogs::Kind::Input;
        QTest::newRow("open file") << ScriptedDialogs::Kind::OpenFile;
        QTest::newRow("print") << ScriptedDialogs::Kind::Print;
    }
    void cancelIsAnEmptyAnswer()
    {
        QFETCH(ScriptedDialogs::Kind, kind);
        auto d = ScriptedDialogs::install();
        switch (kind) {
        case ScriptedDialogs::Kind::Input:
            d->answerInput(std::nullopt);
            // The nullopt answer comes back as an empty optional, yet the box is still recorded
            // and the queue emptied.
            QVERIFY(!dialogs().input("Nombre:", "Registro", QString()));
            break;
        case ScriptedDialogs::Kind::OpenFile:
            d->answerOpenFile(std::nullopt);
            QVERIFY(!dialogs().openFile("Abrir", "*.exe|*.exe", QString()));
            break;
        case ScriptedDialogs::Kind::Print:
            d->answerPrint(std::nullopt);
            QVERIFY(!dialogs().print(1, 2, PrintRequest(), {}));
            break;
        // Message has no row in the data, so this case only keeps the switch covering every kind.
        case ScriptedDialogs::Kind::Message: break;
        }
        QCOMPARE(d->pending(), 0);
        QCOMPARE(d->boxes().size(), 1);
        QCOMPARE(d->last().kind, kind);
    }

    void emptyTextIsAnAnswerNotACancel()
    {
        auto d = ScriptedDialogs::install();
        d->answerInput(QString());
        // An answer of QString() is a present but empty optional, unlike the nullopt of a cancel.
        const std::optional<QString> got = dialogs().input("Nombre:", "Registro", QString());
        QVERIFY(got);
        QVERIFY(got->isEmpty());
    }

    void unscriptedBoxFailsTheTest()
    {
        auto d = ScriptedDialogs::install();
        // Continue lets the test run on after the expected failure, so the recording can still be
        // checked below.
        QEXPECT_FAIL("", "a box nobody scripted must fail the running test", Continue);
        QCOMPARE(dialogs().message("¿Seguro?", "Aviso", MessageButtons::OkCancel, MessageIcon::Exclamation),
                 MessageAnswer::Cancel); // the failure comes from the double, before this compare
        QCOMPARE(d->boxes().size(), 1);  // still recorded
        QCOMPARE(d->last().title, QStringLiteral("Aviso"));
    }

    void boxOfAnotherKindFailsTheTest()
    {
        auto d = ScriptedDialogs::install();
        d->answer(MessageAnswer::Ok);
        QEXPECT_FAIL("", "an input box where a message box was scripted must fail the running test", Continue);
        // The next answer is for a message box, so the input box gets no answer and comes back
        // empty.
        const std::optional<QString> got = dialogs().input("Nombre:", "Registro", QString());
        QVERIFY(!got);
        QCOMPARE(d->pending(), 1); // the scripted answer is kept for the box it was meant for
    }
};

// The double shows no window, so a QCoreApplication without widgets is enough to run these tests.
QTEST_GUILESS_MAIN(TestScriptedDialogs)
#include "test_scripted_dialogs.moc"
