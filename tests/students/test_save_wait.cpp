// A student's window while it saves and another seat (another process)
// holds the folder: the window keeps painting and answering a screen
// reader, says that it saves and that it waits for the other seat, offers
// to stop waiting, takes no other input, and afterwards says of the mark
// what the file holds, whatever the student did meanwhile. And the user
// window's forms and lists: a registration given up opens empty, and the
// log-in list follows another seat's changes while it is shown.
#include "window_fixture.h"

#include "students/form2.h"
#include "students/form8.h"
#include "students/save_notice.h"
#include "students/user_files.h"

#include "app/basics/password.h"
#include "app/pictures/color.h"
#include "app/storage/data_lock.h"
#include "app/storage/durable_file.h"

#include "tests/support/accessibility_walk.h"
#include "tests/support/disk_faults.h"
#include "tests/support/fixture_passwords.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace talvo;
using namespace talvo::students;
using namespace talvo::test::students;

namespace {

const QString kStudent = QStringLiteral("RUIZ ANA");
const QString kAdminPassword = QStringLiteral("CLAVE ADMIN");
const QString kWaitingWords = QStringLiteral("esperando a otro puesto que está guardando");

// Another seat, a child process, that holds the lock of every shared file
// until it is let go.
class OtherSeat {
public:
    explicit OtherSeat(const QString &workDir)
    {
        process_.setWorkingDirectory(workDir);
        process_.start(talvo::test::workerPath(QStringLiteral("students_worker")),
                       {QStringLiteral("pool"), QStringLiteral("--hold-until-released")});
        holding_ = process_.waitForReadyRead(20000) && process_.readLine() == "locked\n";
    }
    ~OtherSeat() { letGo(); }
    OtherSeat(const OtherSeat &) = delete;
    OtherSeat &operator=(const OtherSeat &) = delete;
    bool holding() const { return holding_; }
    // Its standard input ends: it makes its change and lets go. True once
    // it has ended.
    bool letGo()
    {
        if (process_.state() == QProcess::NotRunning)
            return true;
        process_.closeWriteChannel();
        return process_.waitForFinished(60000) || process_.state() == QProcess::NotRunning;
    }

private:
    QProcess process_;
    bool holding_ = false;
};

// The shown place of the window's accessibility tree whose name holds
// `words`; null when there is none.
QAccessibleInterface *placeSaying(QWidget *window, const QString &words, QAccessible::Role role)
{
    for (const talvo::test::AccessibleNode &n : talvo::test::walkTree(window)) {
        if (n.role == role && n.name.contains(words))
            return n.iface;
    }
    return nullptr;
}

// What the notice of `window` shows and a screen reader hears while a save
// waits for the other seat: the words, and the button to stop waiting with
// the focus. Checked from this thread while the save runs, which it can
// only be while the window's own thread goes on with its events.
void seenWhileWaiting(QWidget *window, SaveNotice *notice, const QString &busy)
{
    QVERIFY(notice->running());
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible() && notice->words()->text().contains(kWaitingWords), 30000);
    QVERIFY2(notice->words()->text().startsWith(busy), qPrintable(notice->words()->text()));
    QVERIFY(talvo::test::reaches(notice->words()));
    QVERIFY(talvo::test::reaches(notice->stopButton()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(notice->stopButton()));

    // It paints: a change asked for is drawn.
    PaintCounter paints(notice->words());
    notice->words()->update();
    QTRY_VERIFY_WITH_TIMEOUT(paints.count > 0, 30000);

    // A screen reader walking the window finds the words and the button,
    // which has the focus and says them as its description.
    QAccessibleInterface *text = placeSaying(window, kWaitingWords, QAccessible::StaticText);
    QVERIFY(text);
    QAccessibleInterface *button = placeSaying(window, QStringLiteral("Dejar de esperar"), QAccessible::Button);
    QVERIFY(button);
    QVERIFY(button->state().focused);
    QVERIFY(button->text(QAccessible::Description).contains(kWaitingWords));

    // Tab leaves the focus where it is: no other control takes input.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(notice->stopButton()));

    // Every control a reader meets is named, and the notice is read as it
    // shows: its words, then its button.
    const QStringList unnamed = talvo::test::unnamedControls(window);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
    const QStringList late = talvo::test::outOfReadingOrder(notice);
    QVERIFY2(late.isEmpty(), qPrintable(late.join(QStringLiteral("; "))));
}

// A screen reader presses `button` by its action, which no key or click
// brings.
void pressByReader(QAbstractButton *button)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QVERIFY(iface && iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The test of topic 4 opened for the student and answered right, the last
// answer picked and not yet accepted; the focus on it.
Form8 *readyForTheLastAnswer(WindowFixture &fx)
{
    writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {kStudent, "PW"}});
    writeResults(fx.dir, kStudent, vacios());
    writeQuestions(fx.dir, 4, 10);
    fx.main->setUsuario(kStudent);
    fx.main->setAccountKey(loggedIn(kStudent).key);
    fx.main->setTema(4);
    fx.main->hide();
    windows().show(talvo::window::Form8);
    Form8 *f = windows().find<Form8>(talvo::window::Form8);
    if (!f)
        return nullptr;
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f))
        return nullptr;
    for (int q = 1; q <= 10; ++q) {
        userClick(answerOf(f, 0));
        if (q < 10)
            userClick(f->Command10[1]);
    }
    return f;
}

// Runs `meanwhile` as soon as the window's thread takes up its events again
// during the next user action.
void duringTheNextAction(const std::function<void()> &meanwhile)
{
    QTimer::singleShot(0, qApp, meanwhile);
}

QStringList withMark(const QString &mark)
{
    QStringList fields = vacios();
    fields[ResultFile::fieldIndex(4)] = mark;
    return fields;
}

Form2 *openForm2()
{
    return windows().show(talvo::window::Form2) ? windows().find<Form2>(talvo::window::Form2) : nullptr;
}

QStringList listedNames(Form2 *f)
{
    QStringList out;
    for (int i = 0; i < f->List1->count(); ++i)
        out.append(f->List1->item(i)->text());
    return out;
}

} // namespace

class TestSaveWait : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        setPasswordHashCost(PasswordHashCost::minimal());
        // The other seat holds the folder as long as a test needs: a wait
        // ends on what the student does, not on the wait's own limit (a
        // minute, far beyond what the checks during the wait take; a window
        // that froze meanwhile gets the refusal then, in an unscripted box).
        waitLimit_ = DataLock::waitLimit();
        DataLock::setWaitLimit(60000);
    }
    void cleanup()
    {
        DiskSteps::setHook({});
        DiskSteps::setReadHook({});
        DataLock::setWaitLimit(waitLimit_);
        setPasswordHashCost(PasswordHashCost::interactive());
        QVERIFY(SaveNotice::waitForStopped(120000));
    }

    // The student accepts his last answer with Return while another seat
    // holds the folder. Throughout the wait the window paints, a screen
    // reader finds what it says, and nothing but the notice takes input: a
    // second Return and a click on Salir start nothing. Then the mark's
    // state on screen, in the box of Salir and in the file agree, however
    // the wait ended:
    // - the other seat lets go ("Aceptar" goes through);
    // - he stops waiting and Reintentar stores it once the other seat lets go;
    // - he stops waiting and gives it up (Cancelar): the file stays as it was,
    //   also once the other seat has let go and the stopped save has ended;
    // - the same, then the review's exit: it stores nothing, and says so;
    // - stored, then the review's exit while the other seat holds the
    //   folder again: nothing is stored again, nothing is said to be lost;
    // - he closes the window meanwhile: it says it will close once the mark
    //   is saved, and does.
    void lastAnswerWhileAnotherSeatHoldsTheFolder_data()
    {
        QTest::addColumn<QString>("how");   // what the student does while it waits
        QTest::addColumn<bool>("stored");   // the mark is in the file at the end
        QTest::addColumn<QString>("words"); // what the window says of it then
        const QString saved = QStringLiteral("La puntuación se ha guardado.");
        const QString notSaved = QStringLiteral("La puntuación de este test no se ha guardado.");
        QTest::newRow("Aceptar, the other seat lets go") << "let go" << true << saved;
        QTest::newRow("Escape, Reintentar") << "Escape, Reintentar" << true << saved;
        QTest::newRow("Dejar de esperar by Return, Cancelar") << "Return, Cancelar" << false << notSaved;
        QTest::newRow("Dejar de esperar by a click, Cancelar, the review's exit")
            << "click, Cancelar, review" << false << notSaved;
        QTest::newRow("stored, the review's exit while the folder is held again")
            << "let go, held again, review" << true << saved;
        QTest::newRow("the window closed meanwhile") << "close" << true << QString();
    }
    void lastAnswerWhileAnotherSeatHoldsTheFolder()
    {
        QFETCH(QString, how);
        QFETCH(bool, stored);
        QFETCH(QString, words);
        WindowFixture fx;
        Form8 *f = readyForTheLastAnswer(fx);
        QVERIFY(f);
        const QByteArray before = fx.dir.read(QStringLiteral("usuarios/RUIZ ANA.dat"));
        auto other = std::make_unique<OtherSeat>(fx.dir.path());
        QVERIFY(other->holding());

        bool seen = false;
        bool startedNothing = false;
        duringTheNextAction([&] {
            // Before the notice shows: the focus is on the score, and a
            // second Return there and a click on Salir do nothing (an
            // unscripted box would fail the test).
            startedNothing = f->Aviso->running() && f->Label3->hasFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            talvo::test::clickOn(f->Command10[0]);
            pressByReader(f->Command10[0]); // "Salir"
            pressByReader(f->Command10[2]); // "Revisar Test"
            startedNothing = startedNothing && fx.dialogs->boxes().isEmpty() && f->Command10[5]->isHidden();
            seenWhileWaiting(f, f->Aviso, QStringLiteral("Guardando la puntuación"));
            // The notice whole below the verdict, over nothing, read in
            // its place: after the verdict, before the buttons.
            WindowFixture::shot(f, QStringLiteral("form8_saving"), f->Frame1, colorFromBgr(0x80C0FF));
            const QStringList late = talvo::test::outOfReadingOrder(f);
            QVERIFY2(late.isEmpty(), qPrintable(late.join(QStringLiteral("; "))));
            seen = !QTest::currentTestFailed();
            QWidget *button = QApplication::focusWidget();
            if (how == QLatin1String("let go") || how.startsWith(QLatin1String("let go,"))) {
                other->letGo();
            } else if (how == QLatin1String("close")) {
                f->close(); // the close box's request
                seen = seen && f->isVisible() && f->Aviso->words()->text().contains(QStringLiteral("se cerrará"));
                other->letGo();
            } else if (how.startsWith(QLatin1String("Escape"))) {
                fx.dialogs->answer(MessageAnswer::Retry, [&] { other->letGo(); });
                QTest::keyClick(button, Qt::Key_Escape);
            } else if (how.startsWith(QLatin1String("Return"))) {
                fx.dialogs->answer(MessageAnswer::Cancel);
                QTest::keyClick(button, Qt::Key_Return);
            } else {
                fx.dialogs->answer(MessageAnswer::Cancel);
                talvo::test::clickOn(button);
            }
            if (!seen)
                other->letGo(); // a failed check ends the wait all the same
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the last answer
        QVERIFY(seen);
        QVERIFY(startedNothing);
        QCOMPARE(fx.dialogs->pending(), 0);

        // A stopped save writes nothing, also once its lock is free.
        QVERIFY(other->letGo());
        QVERIFY(SaveNotice::waitForStopped(120000));
        QCOMPARE(readResults(fx.dir, kStudent), stored ? withMark(QStringLiteral("10")) : vacios());
        if (!stored)
            QCOMPARE(fx.dir.read(QStringLiteral("usuarios/RUIZ ANA.dat")), before);
        for (const auto &box : fx.dialogs->boxes()) {
            // A box that offered to give the mark up said what that does.
            QCOMPARE(box.buttons, MessageButtons::RetryCancel);
            QVERIFY2(box.text.startsWith(ChangeTicket::stoppedWords()), qPrintable(box.text));
            QVERIFY2(box.text.endsWith(QStringLiteral("Si cancela, la puntuación de este test no quedará registrada.")),
                     qPrintable(box.text));
        }

        if (how == QLatin1String("close")) {
            WindowFixture::flush();
            QVERIFY(!windows().find(talvo::window::Form8));
            QVERIFY(fx.main->isVisible());
            return;
        }
        if (how.endsWith(QLatin1String("review"))) {
            if (how.contains(QLatin1String("held again"))) {
                other = std::make_unique<OtherSeat>(fx.dir.path());
                QVERIFY(other->holding());
            }
            const int boxes = int(fx.dialogs->boxes().size());
            userClick(f->Command10[2]);    // "Revisar Test"
            QVERIFY(f->Aviso->isHidden()); // the answers stand there
            userClick(f->Command10[5]);    // "Abandonar Revisión"
            // Nothing waited for, nothing asked: nothing is stored again.
            QVERIFY(!f->Aviso->running());
            QCOMPARE(fx.dialogs->boxes().size(), boxes);
            QVERIFY(other->letGo());
            QVERIFY(SaveNotice::waitForStopped(120000));
            QCOMPARE(readResults(fx.dir, kStudent), stored ? withMark(QStringLiteral("10")) : vacios());
        }

        // The score stays on screen, and the words under it say what the
        // file holds, to the eye and after the score to a screen reader,
        // in the order the window shows them.
        const QStringList late = talvo::test::outOfReadingOrder(f);
        QVERIFY2(late.isEmpty(), qPrintable(late.join(QStringLiteral("; "))));
        QCOMPARE(f->Label3->text(), QStringLiteral("Su puntuación es: 10"));
        QVERIFY(f->Aviso->isVisible());
        QVERIFY(f->Aviso->stopButton()->isHidden());
        QCOMPARE(f->Aviso->words()->text(), words);
        QVERIFY(QAccessible::queryAccessibleInterface(f->Label3)->text(QAccessible::Description).endsWith(words));
        QVERIFY(f->Label3->hasFocus());

        // Leaving says the same.
        fx.dialogs->answer(MessageAnswer::Cancel);
        userClick(f->Command10[0]); // "Salir"
        if (stored) {
            QCOMPARE(fx.dialogs->last().title, QStringLiteral("Atención"));
            QVERIFY(fx.dialogs->last().text.startsWith(
                QStringLiteral("Los resultados obtenidos en el cuestionario han sido registrados")));
        } else {
            QCOMPARE(fx.dialogs->last().title, QStringLiteral("¡¡¡Atención!!!"));
            QVERIFY(fx.dialogs->last().text.endsWith(QStringLiteral("no serán registrados")));
        }
    }

    // A store refused (the disk refuses every write) says of the mark what
    // the result file holds: one that holds this very mark already has it
    // registered, and nothing is said to be lost; one that holds another
    // is left as it was, and Cancelar gives the mark up knowingly; one that
    // cannot be read is said not to be known. Leaving says the same.
    void refusedStoreSaysWhatTheFileHolds_data()
    {
        QTest::addColumn<QString>("held"); // topic 4's field before; empty: the file cannot be read
        QTest::addColumn<QString>("box");  // how the box ends; empty: no box
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("leaving"); // how the box of Salir begins
        const QString registered = QStringLiteral("Los resultados obtenidos en el cuestionario han sido registrados");
        QTest::newRow("the file holds this mark already")
            << "10"
            << ""
            << "Su archivo de resultados ya tiene esta puntuación para este test." << registered;
        QTest::newRow("the file holds another mark")
            << "3"
            << "Si cancela, la puntuación de este test no quedará registrada."
            << "La puntuación de este test no se ha guardado."
            << "Está seguro de que desea abandonar el cuestionario, si lo hace";
        QTest::newRow("the file cannot be read")
            << ""
            << "Si cancela, no se volverá a intentar; no se sabe si la puntuación de este test ha quedado "
               "registrada: consulte el Control de Usuarios."
            << "No se sabe si la puntuación de este test se ha guardado: consulte el Control de Usuarios."
            << "No se sabe si la puntuación de este test ha quedado registrada";
    }
    void refusedStoreSaysWhatTheFileHolds()
    {
        QFETCH(QString, held);
        QFETCH(QString, box);
        QFETCH(QString, words);
        QFETCH(QString, leaving);
        WindowFixture fx;
        Form8 *f = readyForTheLastAnswer(fx);
        QVERIFY(f);
        writeResults(fx.dir, kStudent, withMark(held.isEmpty() ? QStringLiteral("vacio") : held));
        const QByteArray before = fx.dir.read(QStringLiteral("usuarios/RUIZ ANA.dat"));
        DiskSteps::setHook([](DiskStep) { return false; });
        if (held.isEmpty())
            DiskSteps::setReadHook([](qint64) -> qint64 { return -1; });
        if (!box.isEmpty())
            fx.dialogs->answer(MessageAnswer::Cancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the last answer
        DiskSteps::setHook({});
        DiskSteps::setReadHook({});
        QCOMPARE(fx.dialogs->pending(), 0);
        QCOMPARE(fx.dialogs->boxes().size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QVERIFY2(fx.dialogs->last().text.endsWith(box), qPrintable(fx.dialogs->last().text));
        QCOMPARE(fx.dir.read(QStringLiteral("usuarios/RUIZ ANA.dat")), before);
        QCOMPARE(f->Aviso->words()->text(), words);
        QVERIFY(f->Aviso->isVisible());
        fx.dialogs->answer(MessageAnswer::Cancel);
        userClick(f->Command10[0]); // "Salir"
        QVERIFY2(fx.dialogs->last().text.startsWith(leaving), qPrintable(fx.dialogs->last().text));
    }

    // The user window's changes while another seat holds the folder: the
    // same notice, and a wait stopped and given up leaves every file as it
    // was, also once the other seat has let go and the stopped change ended.
    void userWindowChangeStoppedAndGivenUp_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("busy");
        QTest::newRow("registration") << "registration"
                                      << "Registrando al usuario";
        QTest::newRow("password change") << "password change"
                                         << "Cambiando la contraseña";
        QTest::newRow("deletion") << "deletion"
                                  << "Eliminando al usuario";
    }
    void userWindowChangeStoppedAndGivenUp()
    {
        QFETCH(QString, action);
        QFETCH(QString, busy);
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {kStudent, "SUYA"}});
        writeResults(fx.dir, kStudent, vacios());
        Form2 *f = openForm2();
        QVERIFY(f);
        QPushButton *save = nullptr;
        if (action == QLatin1String("registration")) {
            userClick(f->Command1[0]); // "Crear un Nuevo Usuario"
            userType(f->Text1[0], QStringLiteral("luis"));
            userType(f->Text1[1], QStringLiteral("arce"));
            userType(f->Text1[2], QStringLiteral("suya"));
            userType(f->Text1[3], QStringLiteral("suya"));
            save = f->Command2[0];
        } else {
            const bool admin = action == QLatin1String("password change");
            userChooseRow(f->List1, admin ? QStringLiteral("ADMINISTRADOR") : kStudent);
            userType(f->Text2, admin ? kAdminPassword : QStringLiteral("suya"));
            userClick(f->Command3[0]);
            QVERIFY(!f->Frame3->isHidden());
            if (admin) {
                fx.dialogs->answer(MessageAnswer::Ok); // "¿Está seguro…?"
                userClick(f->Command4[1]);             // "Cambiar Contraseña ADMINISTRADOR"
                userType(f->Text3[0], kAdminPassword);
                userType(f->Text3[1], QStringLiteral("nueva"));
                userType(f->Text3[2], QStringLiteral("nueva"));
                save = f->Command4[4];
            }
        }
        // The users' files alone: the other seat rebuilds the general pool
        // when it lets go.
        const auto usersFiles = [&fx] {
            auto files = talvo::test::snapshot(fx.dir.path());
            for (auto it = files.begin(); it != files.end();)
                it = it.key().startsWith(QLatin1String("usuarios/")) ? std::next(it) : files.erase(it);
            return files;
        };
        const auto before = usersFiles();
        const int boxesBefore = int(fx.dialogs->boxes().size());
        auto other = std::make_unique<OtherSeat>(fx.dir.path());
        QVERIFY(other->holding());
        if (action == QLatin1String("deletion"))
            fx.dialogs->answer(MessageAnswer::Ok); // "¿Está seguro…?"
        bool seen = false;
        duringTheNextAction([&] {
            seenWhileWaiting(f, f->Aviso, busy);
            if (qEnvironmentVariableIsSet("TALVO_SHOT_DIR"))
                f->grab().save(qEnvironmentVariable("TALVO_SHOT_DIR")
                               + QStringLiteral("/form2_saving_%1.png").arg(action));
            seen = !QTest::currentTestFailed();
            fx.dialogs->answer(MessageAnswer::Cancel);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            if (!seen)
                other->letGo();
        });
        userClick(save ? save : f->Command4[1]); // "Eliminar Usuario" asks first
        QVERIFY(seen);
        QVERIFY(!f->Aviso->isVisible());
        const auto boxes = fx.dialogs->boxes().mid(boxesBefore);
        QCOMPARE(boxes.last().buttons, MessageButtons::RetryCancel);
        QVERIFY2(boxes.last().text.startsWith(ChangeTicket::stoppedWords()), qPrintable(boxes.last().text));
        QVERIFY(other->letGo());
        QVERIFY(SaveNotice::waitForStopped(120000));
        QCOMPARE(usersFiles(), before);
        if (action == QLatin1String("registration")) // what was typed stays in the form
            QCOMPARE(f->Text1[1]->text(), QStringLiteral("ARCE"));
    }

    // A registration given up, by Escape or by its Cancelar: the form opens
    // empty again, and what is typed then is the whole name registered.
    void registrationGivenUpOpensEmpty_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Cancelar") << false;
    }
    void registrationGivenUpOpensEmpty()
    {
        QFETCH(bool, byEscape);
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}});
        Form2 *f = openForm2();
        QVERIFY(f);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        userClick(f->Command1[0]); // "Crear un Nuevo Usuario"
        userType(f->Text1[0], QStringLiteral("ANA"));
        userType(f->Text1[1], QStringLiteral("RUIZ GIL"));
        userType(f->Text1[2], QStringLiteral("uno"));
        if (byEscape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            userClick(f->Command2[1]);
        QVERIFY(f->Frame1->isHidden());
        QVERIFY(!f->Frame2->isHidden());

        userClick(f->Command1[0]);
        QVERIFY(!f->Frame1->isHidden());
        for (QLineEdit *t : f->Text1)
            QVERIFY2(t->text().isEmpty(), qPrintable(t->text()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1[0]));
        // Typed from the first key, box by box.
        for (const QString &typed :
             {QStringLiteral("ana"), QStringLiteral("ruiz gil"), QStringLiteral("dos"), QStringLiteral("dos")}) {
            for (const QChar c : typed)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        fx.dialogs->answer(MessageAnswer::Ok); // "Su registro se ha realizado con exito…"
        userClick(f->Command2[0]);
        QVERIFY2(fx.dialogs->last().text.contains(QStringLiteral("NOMBRE: RUIZ GIL ANA\n")),
                 qPrintable(fx.dialogs->last().text));
        const auto records = UsersFile::read();
        QVERIFY(records);
        QCOMPARE(UsersFile::names(*records), QStringList({"ADMINISTRADOR", "RUIZ GIL ANA"}));
        QVERIFY(UsersFile::checkPassword(*records, QStringLiteral("RUIZ GIL ANA"), QStringLiteral("dos")));
    }

    // The log-in page left open at this seat follows what another seat (a
    // child process) does to the users file: a student it registers shows
    // in the list and the count, one it deletes leaves them, without the
    // window being closed or touched.
    void logInListFollowsAnotherSeat_data()
    {
        QTest::addColumn<QStringList>("change"); // the other seat's
        QTest::addColumn<QStringList>("listed"); // the list afterwards
        QTest::newRow("registered") << QStringList{"register", "GIL EVA", "suya"}
                                    << QStringList{"ADMINISTRADOR", "GIL EVA", "RUIZ ANA"};
        QTest::newRow("deleted") << QStringList{"delete", "RUIZ ANA"} << QStringList{"ADMINISTRADOR"};
    }
    void logInListFollowsAnotherSeat()
    {
        QFETCH(QStringList, change);
        QFETCH(QStringList, listed);
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {kStudent, "SUYA"}});
        writeResults(fx.dir, kStudent, vacios());
        Form2 *f = openForm2();
        QVERIFY(f);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(listedNames(f), QStringList({"ADMINISTRADOR", "RUIZ ANA"}));
        QCOMPARE(f->Label1[0]->text(), countCaption(2));
        const auto run =
            talvo::test::runWorker(talvo::test::workerPath(QStringLiteral("students_worker")), change, fx.dir.path());
        QCOMPARE(run.exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(listedNames(f), listed, 30000);
        QCOMPARE(f->Label1[0]->text(), countCaption(int(listed.size())));
        QCOMPARE(f->num_usuarios, listed.size());
        QVERIFY(f->isActiveWindow());
    }

private:
    int waitLimit_ = 0;
};

QTEST_MAIN(TestSaveWait)
#include "test_save_wait.moc"
