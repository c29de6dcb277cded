// The students' data through the windows, as a user meets it when things go
// wrong: a disk that refuses a write, no memory for a password's hash,
// another copy of the program registering the same name, names that would
// collide with the program's files or be too long for the disk, a damaged
// mark and a users file whose last line has no line end. Every failure is
// told in its box, never followed by a success message, and the files keep
// their old content.
#include "window_fixture.h"

#include "students/form2.h"
#include "students/form8.h"
#include "students/user_files.h"
#include "students/widgets.h"

#include "app/storage/data_lock.h"
#include "app/storage/durable_file.h"
#include "app/basics/password.h"
#include "app/storage/sequential_file.h"

#include "tests/support/disk_faults.h"
#include "tests/support/fixture_passwords.h"
#include "tests/support/wait_cursor_probe.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QPushButton>

#include <QTest>
#include <algorithm>

using namespace talvo::test::students;

// The sanitizer's allocator would stop the process on the impossible
// allocation of the no-memory cases instead of failing it as the system does.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}

using namespace talvo;
using namespace talvo::students;
using talvo::test::ScriptedDialogs;

namespace {

const QString kAdminPassword = QStringLiteral("CLAVE ADMIN");
const QString kConflicto = QStringLiteral("Conflicto");

// A cost no computer can pay: the hash fails for want of memory.
PasswordHashCost impossibleCost()
{
    return {PasswordHashCost::interactive().operations, std::size_t(1) << 42};
}

Form2 *openForm2()
{
    return windows().show(talvo::window::Form2) ? windows().find<Form2>(talvo::window::Form2) : nullptr;
}

void typeRegistration(Form2 *f, const QString &nombre, const QString &apellidos, const QString &pass)
{
    userClick(f->Command1[0]); // "Crear un Nuevo Usuario"
    QVERIFY(!f->Frame1->isHidden());
    userType(f->Text1[0], nombre);
    userType(f->Text1[1], apellidos);
    userType(f->Text1[2], pass);
    userType(f->Text1[3], pass);
}

// Chooses `name` in the login list and types the password.
void logIn(Form2 *f, const QString &name, const QString &password)
{
    userChooseRow(f->List1, name);
    QCOMPARE(f->usuario_actual, name);
    userType(f->Text2, password);
    userClick(f->Command3[0]);
}

// Makes disk steps fail: step `n` (counting from 1), or every step of kind
// `kind` when n is 0.
void failDisk(int n, DiskStep kind = DiskStep::Write)
{
    auto count = std::make_shared<int>(0);
    DiskSteps::setHook([count, n, kind](DiskStep s) {
        ++*count;
        return n > 0 ? *count != n : s != kind;
    });
}

// Makes every read of a data file fail, or deliver half of what it asks
// for and then fail.
constexpr int kReadsFail = -1;
constexpr int kReadsShort = -2;
void failReads(bool shortFirst)
{
    auto count = std::make_shared<int>(0);
    DiskSteps::setReadHook(
        [count, shortFirst](qint64 wanted) -> qint64 { return shortFirst && ++*count == 1 ? wanted / 2 : -1; });
}

// The data of the saves below: the administrator and a student whose
// password is an old one, in the clear, and topic 4's questions.
void writeSaveData(WindowFixture &fx)
{
    fx.dir.write(QStringLiteral("usuarios/registro.dat"),
                 lines({QStringLiteral("ADMINISTRADOR"), talvo::test::storedPassword(kAdminPassword),
                        QStringLiteral("RUIZ ANA"), QStringLiteral("SUYA")}));
    writeResults(fx.dir, QStringLiteral("RUIZ ANA"), vacios());
    writeQuestions(fx.dir, 4, 10);
}

// Writes the data above and brings a window to the moment before the click
// that saves `action` ("password change", "registration", "deletion",
// "log-in", "score"): what is to be stored typed in, any question before the
// save answered; returns the button to click. The test of topic 4 is
// answered all right.
QPushButton *readyToSave(WindowFixture &fx, const QString &action, Form2 **f2, Form8 **f8)
{
    writeSaveData(fx);
    if (action == QLatin1String("score")) {
        fx.main->setUsuario(QStringLiteral("RUIZ ANA"));
        fx.main->setAccountKey(loggedIn(QStringLiteral("RUIZ ANA")).key);
        fx.main->setTema(4);
        fx.main->hide();
        windows().show(talvo::window::Form8);
        *f8 = windows().find<Form8>(talvo::window::Form8);
        if (!*f8)
            return nullptr;
        for (int q = 1; q <= 10; ++q) {
            userClick(answerOf(*f8, 0));
            if (q < 10)
                userClick((*f8)->Command10[1]);
        }
        return (*f8)->Command10[1];
    }
    *f2 = openForm2();
    Form2 *f = *f2;
    if (action == QLatin1String("password change")) {
        logIn(f, QStringLiteral("ADMINISTRADOR"), kAdminPassword);
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command4[1]); // "Cambiar Contraseña ADMINISTRADOR"
        userType(f->Text3[0], kAdminPassword);
        userType(f->Text3[1], QStringLiteral("nueva"));
        userType(f->Text3[2], QStringLiteral("nueva"));
        return f->Command4[4];
    }
    if (action == QLatin1String("registration")) {
        typeRegistration(f, QStringLiteral("luis"), QStringLiteral("arce"), QStringLiteral("suya"));
        return f->Command2[0];
    }
    if (action == QLatin1String("deletion")) {
        logIn(f, QStringLiteral("RUIZ ANA"), QStringLiteral("suya"));
        fx.dialogs->answer(MessageAnswer::Ok); // "¿Está seguro…?"
        return f->Command4[1];
    }
    userChooseRow(f->List1, QStringLiteral("RUIZ ANA"));
    userType(f->Text2, QStringLiteral("suya"));
    return f->Command3[0];
}

// Empty when what `action` saves is in the files as readyToSave() typed it.
QString savedWrong(const WindowFixture &fx, const QString &action)
{
    const auto records = UsersFile::read();
    if (!records)
        return QStringLiteral("users file unreadable");
    bool ok = false;
    if (action == QLatin1String("password change"))
        ok = UsersFile::checkPassword(*records, QStringLiteral("ADMINISTRADOR"), QStringLiteral("nueva"));
    else if (action == QLatin1String("registration"))
        ok = UsersFile::checkPassword(*records, QStringLiteral("ARCE LUIS"), QStringLiteral("suya"))
             && readResults(fx.dir, QStringLiteral("ARCE LUIS")) == vacios();
    else if (action == QLatin1String("deletion"))
        ok = !UsersFile::isTaken(*records, QStringLiteral("RUIZ ANA"))
             && !QFile::exists(fx.dir.file(QStringLiteral("usuarios/RUIZ ANA.dat")));
    else if (action == QLatin1String("log-in"))
        ok = isPasswordHash(*UsersFile::storedPassword(*records, QStringLiteral("RUIZ ANA")))
             && UsersFile::checkPassword(*records, QStringLiteral("RUIZ ANA"), QStringLiteral("suya"));
    else
        ok = readResults(fx.dir, QStringLiteral("RUIZ ANA")).value(4) == QStringLiteral("10");
    return ok ? QString() : action + QStringLiteral(" not stored");
}

QStringList titles(const ScriptedDialogs &d)
{
    QStringList out;
    for (const auto &b : d.boxes())
        out.append(b.title);
    return out;
}

} // namespace

class TestStudentDataSafety : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        setPasswordHashCost(PasswordHashCost::minimal());
    }
    void cleanup()
    {
        DiskSteps::setHook({});
        DiskSteps::setReadHook({});
        setPasswordHashCost(PasswordHashCost::interactive());
        QLocale::setDefault(QLocale::c());
    }

    void registrationThatCannotBeStored_data()
    {
        QTest::addColumn<int>("failAt"); // 0: every write fails; -1: no memory for the hash
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("retries"); // Reintentar pressed before Cancelar, the disk still refusing
        QTest::newRow("full disk") << 0 << "No se ha podido crear el archivo de resultados" << 1;
        // The users file's lock is written (step 1), then the student's
        // (step 2), and the result file made (steps 3 to 6); the users file's
        // write fails and the result file is taken away again.
        QTest::newRow("users file refused") << 7 << "No se ha podido guardar el archivo registro.dat" << 0;
        QTest::newRow("users file not renamed") << 10 << "No se ha podido guardar el archivo registro.dat" << 0;
        QTest::newRow("no memory for the hash") << -1 << "No hay memoria suficiente" << 1;
    }

    void registrationThatCannotBeStored()
    {
        QFETCH(int, failAt);
        QFETCH(QString, why);
        QFETCH(int, retries);
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"SOTO EVA", "E"}});
        writeResults(fx.dir, QStringLiteral("SOTO EVA"), vacios());
        const auto before = talvo::test::snapshot(fx.dir.path());
        Form2 *f = openForm2();
        typeRegistration(f, QStringLiteral("ana"), QStringLiteral("ruiz"), QStringLiteral("secreta"));
        if (failAt >= 0)
            failDisk(failAt);
        else
            setPasswordHashCost(impossibleCost());
        for (int i = 0; i < retries; ++i)
            fx.dialogs->answer(MessageAnswer::Retry);
        fx.dialogs->answer(MessageAnswer::Cancel);
        userClick(f->Command2[0]); // "Introducir Datos"
        DiskSteps::setHook({});

        QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
        // Each refusal offers Reintentar and says what Cancelar gives up.
        QCOMPARE(fx.dialogs->boxes().size(), retries + 1);
        for (const auto &box : fx.dialogs->boxes()) {
            QCOMPARE(box.title, QStringLiteral("Error"));
            QCOMPARE(box.icon, MessageIcon::Critical);
            QCOMPARE(box.buttons, MessageButtons::RetryCancel);
            QVERIFY2(box.text.contains(why), qPrintable(box.text));
            QVERIFY2(box.text.contains(QStringLiteral("Si cancela, el usuario no quedará registrado")),
                     qPrintable(box.text));
        }
        // The registration page stays with what was typed, to try again.
        QVERIFY(!f->Frame1->isHidden());
        QCOMPARE(f->Text1[1]->text(), QStringLiteral("RUIZ"));
        QCOMPARE(f->Text1[2]->text(), QStringLiteral("SECRETA"));
        QCOMPARE(f->num_usuarios, 2);
    }

    void passwordChangeThatCannotBeStored_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<int>("kind");
        QTest::newRow("full disk") << 0 << int(DiskStep::Write);
        QTest::newRow("flush refused") << 0 << int(DiskStep::Sync);
        QTest::newRow("rename refused") << 0 << int(DiskStep::Rename);
        QTest::newRow("no memory for the hash") << -1 << 0;
    }

    void passwordChangeThatCannotBeStored()
    {
        QFETCH(int, failAt);
        QFETCH(int, kind);
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"SOTO EVA", "E"}});
        writeResults(fx.dir, QStringLiteral("SOTO EVA"), vacios());
        const QByteArray before = fx.dir.read(QStringLiteral("usuarios/registro.dat"));
        Form2 *f = openForm2();
        logIn(f, QStringLiteral("ADMINISTRADOR"), kAdminPassword);
        QVERIFY(!f->Frame4[2]->isHidden());
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command4[1]); // "Cambiar Contraseña ADMINISTRADOR"
        QVERIFY(!f->Frame4[0]->isHidden());
        userType(f->Text3[0], kAdminPassword);
        userType(f->Text3[1], QStringLiteral("nueva"));
        userType(f->Text3[2], QStringLiteral("nueva"));
        if (failAt >= 0)
            failDisk(failAt, DiskStep(kind));
        else
            setPasswordHashCost(impossibleCost());
        fx.dialogs->clear();
        fx.dialogs->answer(MessageAnswer::Cancel);
        userClick(f->Command4[4]); // "Aceptar"
        DiskSteps::setHook({});

        QCOMPARE(fx.dir.read(QStringLiteral("usuarios/registro.dat")), before);
        QCOMPARE(usuariosEntries(fx.dir), QStringList({"SOTO EVA.dat", "registro.dat"}));
        QCOMPARE(titles(*fx.dialogs), QStringList{"Error"});
        QCOMPARE(fx.dialogs->last().icon, MessageIcon::Critical);
        QCOMPARE(fx.dialogs->last().buttons, MessageButtons::RetryCancel);
        QVERIFY2(
            fx.dialogs->last().text.contains(failAt >= 0 ? QStringLiteral("registro.dat") : QStringLiteral("memoria")),
            qPrintable(fx.dialogs->last().text));
        QVERIFY2(fx.dialogs->last().text.contains(QStringLiteral("Si cancela, la contraseña no se cambiará")),
                 qPrintable(fx.dialogs->last().text));
        // The password change page stays, with what was typed.
        QVERIFY(!f->Frame4[0]->isHidden());
        QCOMPARE(f->Text3[1]->text(), QStringLiteral("NUEVA"));
        QVERIFY(UsersFile::checkPassword(*UsersFile::read(), QStringLiteral("ADMINISTRADOR"), kAdminPassword));
    }

    // The administrator deletes a student: when the users file cannot be
    // rewritten nothing changes; when only the result file cannot be
    // deleted, the student is gone from the list and the box says so.
    void deletionThatCannotBeCompleted_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("unlisted");
        QTest::addColumn<QString>("why");
        QTest::newRow("users file refused")
            << int(DiskStep::Write) << false << "No se ha podido guardar el archivo registro.dat";
        QTest::newRow("result file kept") << int(DiskStep::Remove) << true
                                          << "El usuario SOTO EVA se ha eliminado de la lista de usuarios, pero su "
                                             "archivo de resultados usuarios/SOTO EVA.dat no se ha podido borrar";
        // A network share or a bad sector: the users file is not taken for
        // an empty or shorter one and rewritten from it.
        QTest::newRow("users file unreadable") << kReadsFail << false << "No se puede leer el archivo registro.dat";
        QTest::newRow("users file read short") << kReadsShort << false << "No se puede leer el archivo registro.dat";
    }

    void deletionThatCannotBeCompleted()
    {
        QFETCH(int, kind);
        QFETCH(bool, unlisted);
        QFETCH(QString, why);
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"SOTO EVA", "E"}});
        writeResults(fx.dir, QStringLiteral("SOTO EVA"), vacios());
        const QByteArray before = fx.dir.read(QStringLiteral("usuarios/registro.dat"));
        Form2 *f = openForm2();
        logIn(f, QStringLiteral("ADMINISTRADOR"), kAdminPassword);
        QCOMPARE(f->Combo1->currentText(), QStringLiteral("SOTO EVA"));
        if (kind == kReadsFail || kind == kReadsShort)
            failReads(kind == kReadsShort);
        else
            failDisk(0, DiskStep(kind));
        // A deletion left half done (he is no longer listed) is only told;
        // one refused whole is offered again, and given up here.
        fx.dialogs->answer(MessageAnswer::Ok).answer(unlisted ? MessageAnswer::Ok : MessageAnswer::Cancel);
        userClick(f->Command4[6]); // "Eliminar Usuario"
        DiskSteps::setHook({});
        DiskSteps::setReadHook({});

        QVERIFY(QFile::exists(fx.dir.file(QStringLiteral("usuarios/SOTO EVA.dat"))));
        QCOMPARE(readResults(fx.dir, QStringLiteral("SOTO EVA")), vacios());
        if (unlisted)
            QCOMPARE(UsersFile::names(*UsersFile::read()), QStringList{"ADMINISTRADOR"});
        else
            QCOMPARE(fx.dir.read(QStringLiteral("usuarios/registro.dat")), before);
        QCOMPARE(titles(*fx.dialogs), QStringList({"¡¡¡ATENCIÓN!!!", "Error"}));
        QVERIFY2(fx.dialogs->last().text.contains(why), qPrintable(fx.dialogs->last().text));
        QCOMPARE(fx.dialogs->last().buttons, unlisted ? MessageButtons::Ok : MessageButtons::RetryCancel);
        QCOMPARE(f->usuario_actual, QStringLiteral("ADMINISTRADOR"));
        if (unlisted) {
            QCOMPARE(f->Combo1->count(), 0);
            QCOMPARE(f->num_usuarios, 1);
        } else {
            QVERIFY2(fx.dialogs->last().text.contains(QStringLiteral("Si cancela, el usuario no se eliminará")),
                     qPrintable(fx.dialogs->last().text));
            QCOMPARE(f->Combo1->currentText(), QStringLiteral("SOTO EVA")); // still chosen
            QCOMPARE(f->num_usuarios, 2);
        }
    }

    // A student deletes himself: when the users file cannot be rewritten his
    // page stays and nothing changes; when only his result file cannot be
    // deleted he is gone from the list, the box says so and the login page
    // shows.
    void ownDeletionThatCannotBeCompleted_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("unlisted");
        QTest::newRow("users file refused") << int(DiskStep::Write) << false;
        QTest::newRow("result file kept") << int(DiskStep::Remove) << true;
    }

    void ownDeletionThatCannotBeCompleted()
    {
        QFETCH(int, kind);
        QFETCH(bool, unlisted);
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"SOTO EVA", "E"}});
        writeResults(fx.dir, QStringLiteral("SOTO EVA"), vacios());
        const auto before = talvo::test::snapshot(fx.dir.path());
        Form2 *f = openForm2();
        logIn(f, QStringLiteral("SOTO EVA"), QStringLiteral("e"));
        failDisk(0, DiskStep(kind));
        fx.dialogs->answer(MessageAnswer::Ok).answer(unlisted ? MessageAnswer::Ok : MessageAnswer::Cancel);
        userClick(f->Command4[1]); // "Eliminar Usuario"
        DiskSteps::setHook({});
        if (!unlisted)
            QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
        QCOMPARE(titles(*fx.dialogs), QStringList({"¡¡¡ATENCIÓN!!!", "Error"}));
        QCOMPARE(fx.dialogs->last().buttons, unlisted ? MessageButtons::Ok : MessageButtons::RetryCancel);
        if (unlisted) {
            QVERIFY2(fx.dialogs->last().text.contains(
                         QStringLiteral("El usuario SOTO EVA se ha eliminado de la lista de usuarios, pero su archivo "
                                        "de resultados usuarios/SOTO EVA.dat no se ha podido borrar"))
                         && fx.dialogs->last().text.contains(QStringLiteral("No hace falta repetir la operación")),
                     qPrintable(fx.dialogs->last().text));
            QCOMPARE(UsersFile::names(*UsersFile::read()), QStringList{"ADMINISTRADOR"});
            QCOMPARE(readResults(fx.dir, QStringLiteral("SOTO EVA")), vacios());
            QVERIFY(f->Frame3->isHidden());
            QVERIFY(!f->Frame2->isHidden());
            QCOMPARE(f->num_usuarios, 1);
        } else {
            QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
            QVERIFY(!f->Frame3->isHidden()); // his page stays
        }
    }

    // Another copy of the program holds the data folders while this one
    // saves: the window shows the wait cursor while it waits (the other copy
    // lets go as soon as it shows), the save then goes through, and the
    // cursor from before comes back.
    void waitCursorWhileAnotherCopyHoldsTheFolders_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *a : {"password change", "registration", "deletion", "log-in", "score"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }
    void waitCursorWhileAnotherCopyHoldsTheFolders()
    {
        QFETCH(QString, action);
        WindowFixture fx;
        Form2 *f2 = nullptr;
        Form8 *f8 = nullptr;
        QPushButton *save = readyToSave(fx, action, &f2, &f8);
        QVERIFY(save);
        if (action != QLatin1String("log-in") && action != QLatin1String("score"))
            fx.dialogs->answer(MessageAnswer::Ok); // what the save says
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            talvo::test::WaitCursorProbe other(talvo::test::workerPath(QStringLiteral("students_worker")),
                                               {"pool", "--hold-until-released"}, fx.dir.path());
            QVERIFY(other.holding());
            userClick(save);
            QVERIFY(other.seen());
        }
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(WaitCursor::active(), 0);
        const QString wrong = savedWrong(fx, action);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        if (action == QLatin1String("log-in"))
            QVERIFY(!f2->Frame3->isHidden());
        for (const auto &box : fx.dialogs->boxes())
            QVERIFY2(box.title != QStringLiteral("Error") && box.title != kConflicto, qPrintable(box.text));
    }

    // Another seat keeps the users folder past this seat's wait while a
    // change is saved. The window keeps what the user did and offers to try
    // again: Reintentar pressed while the folder is still held (as often as
    // the user likes) refuses again; once the other seat lets go, while the
    // box is up, Reintentar stores it.
    void storedByReintentarOnceTheOtherSeatLetsGo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("busyRetries"); // Reintentar pressed while the folder is still held
        for (const char *a : {"score", "registration", "password change", "deletion"})
            QTest::addRow("%s", a) << QString::fromLatin1(a) << 0;
        QTest::newRow("score, Reintentar twice while busy") << QStringLiteral("score") << 2;
    }
    void storedByReintentarOnceTheOtherSeatLetsGo()
    {
        QFETCH(QString, action);
        QFETCH(int, busyRetries);
        WindowFixture fx;
        Form2 *f2 = nullptr;
        Form8 *f8 = nullptr;
        QPushButton *save = readyToSave(fx, action, &f2, &f8);
        QVERIFY(save);
        const int boxesBefore = int(fx.dialogs->boxes().size());

        talvo::test::OtherSeatHolding other(fx.dir.path(), 200);
        QVERIFY(other.holding());
        const QString busy = other.refusal(QStringLiteral("usuarios\\registro.dat"));
        QVERIFY(!busy.isEmpty());
        bool letGo = false;
        for (int i = 0; i < busyRetries; ++i)
            fx.dialogs->answer(MessageAnswer::Retry);
        fx.dialogs->answer(MessageAnswer::Retry, [&] { letGo = other.letGo(); });
        if (action != QLatin1String("score"))
            fx.dialogs->answer(MessageAnswer::Ok); // what the save says once done
        userClick(save);
        QVERIFY(letGo);

        const QString wrong = savedWrong(fx, action);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(fx.dialogs->pending(), 0);
        // A deletion asks "¿Está seguro…?" first.
        const auto boxes = fx.dialogs->boxes().mid(boxesBefore + (action == QLatin1String("deletion") ? 1 : 0));
        QCOMPARE(boxes.size(), busyRetries + 1 + (action == QLatin1String("score") ? 0 : 1));
        for (int i = 0; i <= busyRetries; ++i) {
            QCOMPARE(boxes[i].buttons, MessageButtons::RetryCancel);
            QCOMPARE(boxes[i].title, QStringLiteral("Error"));
            QVERIFY2(boxes[i].text.startsWith(busy), qPrintable(boxes[i].text));
            QVERIFY2(boxes[i].text.contains(QStringLiteral("Si cancela")), qPrintable(boxes[i].text));
        }
        if (f8) {
            // The mark shown all along is the one stored, and leaving says so.
            QCOMPARE(f8->Label3->text(), QStringLiteral("Su puntuación es: 10"));
            fx.dialogs->answer(MessageAnswer::Cancel);
            userClick(f8->Command10[0]); // "Salir"
            QCOMPARE(fx.dialogs->last().title, QStringLiteral("Atención"));
        } else {
            QVERIFY(boxes.last().title != QStringLiteral("Error"));
        }
    }

    // Another seat (a child process) deletes the account while this seat's
    // user is saving with it: the test's last answer, or the
    // administrator's new password. No new try can store it: a plain box
    // says so in the user's words, nothing is written, the session ends and
    // the user window opens on its log-in page, the name gone from its list.
    void accountDeletedByAnotherSeatMeanwhile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("fileLeft");    // the deletion could not remove the result file
        QTest::addColumn<bool>("whileSaving"); // deleted while the save waits for the folder
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lost");
        const QString mark = QStringLiteral("la puntuación no se ha podido guardar.");
        const QString password = QStringLiteral("la contraseña no se ha cambiado.");
        QTest::newRow("score") << "score" << false << false << "RUIZ ANA" << mark;
        QTest::newRow("score, her result file left behind") << "score" << true << false << "RUIZ ANA" << mark;
        QTest::newRow("score, while it waits for the folder") << "score" << false << true << "RUIZ ANA" << mark;
        QTest::newRow("password change") << "password change" << false << false << "ADMINISTRADOR" << password;
        QTest::newRow("password change, while it waits for the folder")
            << "password change" << false << true << "ADMINISTRADOR" << password;
    }
    void accountDeletedByAnotherSeatMeanwhile()
    {
        QFETCH(QString, action);
        QFETCH(bool, fileLeft);
        QFETCH(bool, whileSaving);
        QFETCH(QString, name);
        QFETCH(QString, lost);
        WindowFixture fx;
        Form2 *f2 = nullptr;
        Form8 *f8 = nullptr;
        QPushButton *save = readyToSave(fx, action, &f2, &f8);
        QVERIFY(save);
        if (f8) // logged in at the main window, as the menus show
            fx.main->menuItem(QStringLiteral("menuherramientas"))->setEnabled(true);
        const int boxesBefore = int(fx.dialogs->boxes().size());
        const QString worker = talvo::test::workerPath(QStringLiteral("students_worker"));

        QMap<QString, QByteArray> before;
        fx.dialogs->answer(MessageAnswer::Ok);
        if (whileSaving) {
            // It holds the folder as the click comes, deletes, and lets go.
            QProcess other;
            other.setWorkingDirectory(fx.dir.path());
            other.start(worker, {"delete", name, "--hold", "400"});
            QVERIFY(other.waitForReadyRead(10000));
            QCOMPARE(other.readLine(), QByteArray("locked\n"));
            userClick(save);
            // The window's events went on while it waited: the other
            // copy's end may have been seen already.
            QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(10000));
            QCOMPARE(other.exitCode(), 0);
            before = talvo::test::snapshot(fx.dir.path());
            QVERIFY(!before.contains(QStringLiteral("usuarios/%1.dat").arg(name)) || name == kAdministrador);
        } else {
            const talvo::test::WorkerRun other = talvo::test::runWorker(worker, {"delete", name}, fx.dir.path());
            QCOMPARE(other.exitCode, 0);
            if (fileLeft)
                writeResults(fx.dir, name, vacios());
            before = talvo::test::snapshot(fx.dir.path());
            userClick(save);
        }
        WindowFixture::flush();

        // Nothing written: the users file as the other seat left it, no
        // result file made again or changed.
        QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
        QCOMPARE(fx.dialogs->pending(), 0);
        const auto boxes = fx.dialogs->boxes().mid(boxesBefore);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].buttons, MessageButtons::Ok);
        QCOMPARE(boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(boxes[0].text, QStringLiteral("Su cuenta, %1, ya no existe en este equipo; %2\nPara seguir, inicie "
                                               "sesión con una cuenta registrada.")
                                    .arg(name, lost));

        // Back to the log-in: the session over, the user window on its log-in
        // page in the main window's place, the list and its count read anew.
        QVERIFY(!windows().find(talvo::window::Form8));
        QCOMPARE(fx.main->usuario(), QString());
        QVERIFY(!fx.main->menuItem(QStringLiteral("menuherramientas"))->isEnabled());
        QVERIFY(fx.main->isHidden());
        Form2 *login = windows().find<Form2>(talvo::window::Form2);
        QVERIFY(login && login->isVisible());
        QVERIFY(!login->Frame2->isHidden());
        QVERIFY(login->Frame1->isHidden() && login->Frame3->isHidden());
        for (QLineEdit *t : login->Text3)
            QVERIFY(t->text().isEmpty());
        const QStringList left = UsersFile::names(*UsersFile::read());
        QVERIFY(!left.contains(name));
        QCOMPARE(login->List1->count(), left.size());
        QVERIFY(login->List1->findItems(name, Qt::MatchExactly).isEmpty());
        QCOMPARE(login->Label1[0]->text(), countCaption(int(left.size())));
    }

    // A student logs in through the user window (his old plain password is
    // hashed then), starts his session and answers nine questions; another
    // seat (a child process) may delete his account and register his name
    // again for someone else; he answers the last. His own account gets the
    // mark; a new account of his name gets nothing, its marks file byte for
    // byte as it was, and he is told why and taken back to the log-in.
    void markReachesOnlyTheAccountThatTookTheTest_data()
    {
        QTest::addColumn<bool>("registeredAgain");
        QTest::newRow("his own account") << false;
        QTest::newRow("deleted and registered again by another seat") << true;
    }
    void markReachesOnlyTheAccountThatTookTheTest()
    {
        QFETCH(bool, registeredAgain);
        WindowFixture fx;
        writeSaveData(fx);
        Form2 *f2 = openForm2();
        QVERIFY(f2);
        logIn(f2, QStringLiteral("RUIZ ANA"), QStringLiteral("suya"));
        QVERIFY(!f2->Frame3->isHidden());
        QVERIFY(isPasswordHash(loggedIn(QStringLiteral("RUIZ ANA")).key)); // hashed at the log-in
        userClick(f2->Command4[0]);                                        // "Iniciar Sesión"
        WindowFixture::flush();
        QCOMPARE(fx.main->usuario(), QStringLiteral("RUIZ ANA"));
        fx.main->setTema(4); // as the Tests menu does
        fx.main->hide();
        windows().show(talvo::window::Form8);
        Form8 *f8 = windows().find<Form8>(talvo::window::Form8);
        QVERIFY(f8);
        for (int q = 1; q < 10; ++q) {
            userClick(answerOf(f8, 0));
            userClick(f8->Command10[1]);
        }
        if (registeredAgain) {
            const QString worker = talvo::test::workerPath(QStringLiteral("students_worker"));
            QCOMPARE(talvo::test::runWorker(worker, {"delete", "RUIZ ANA"}, fx.dir.path()).exitCode, 0);
            QCOMPARE(talvo::test::runWorker(worker, {"register", "RUIZ ANA", "OTRA"}, fx.dir.path()).exitCode, 0);
            fx.dialogs->answer(MessageAnswer::Ok);
        }
        const auto before = talvo::test::snapshot(fx.dir.path());
        const QByteArray theirs = fx.dir.read(QStringLiteral("usuarios/RUIZ ANA.dat"));
        userClick(answerOf(f8, 0));
        userClick(f8->Command10[1]); // "Aceptar" of the last question
        WindowFixture::flush();

        if (!registeredAgain) {
            QStringList marks = vacios();
            marks[4] = QStringLiteral("10");
            QCOMPARE(readResults(fx.dir, QStringLiteral("RUIZ ANA")), marks);
            QVERIFY(fx.dialogs->boxes().isEmpty());
            QCOMPARE(fx.main->usuario(), QStringLiteral("RUIZ ANA"));
            return;
        }
        QCOMPARE(fx.dir.read(QStringLiteral("usuarios/RUIZ ANA.dat")), theirs);
        QCOMPARE(theirs, lines(vacios()));
        QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
        QCOMPARE(fx.dialogs->pending(), 0);
        QCOMPARE(fx.dialogs->boxes().size(), 1);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Error"));
        QCOMPARE(fx.dialogs->last().buttons, MessageButtons::Ok);
        QCOMPARE(fx.dialogs->last().text,
                 QStringLiteral("Su cuenta, RUIZ ANA, se ha eliminado y ese nombre se ha vuelto a registrar para otra "
                                "cuenta; la puntuación no se ha podido guardar.\nPara seguir, inicie sesión con una "
                                "cuenta registrada."));
        QVERIFY(!windows().find(talvo::window::Form8));
        QCOMPARE(fx.main->usuario(), QString());
        QCOMPARE(fx.main->accountKey(), QString());
        QVERIFY(fx.main->isHidden());
        Form2 *login = windows().find<Form2>(talvo::window::Form2);
        QVERIFY(login && login->isVisible() && !login->Frame2->isHidden());
    }

    // The mark of a finished test that the disk refuses: told, not stored,
    // the result file and the "Test General" item as they were.
    void scoreThatCannotBeStored()
    {
        WindowFixture fx;
        const QStringList marks{"vacio", "5", "6", "7", "vacio", "9", "10", "4"};
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"RUIZ ANA", "A"}});
        writeResults(fx.dir, QStringLiteral("RUIZ ANA"), marks);
        writeQuestions(fx.dir, 4, 10);
        const QByteArray before = fx.dir.read(QStringLiteral("usuarios/RUIZ ANA.dat"));
        fx.main->setUsuario(QStringLiteral("RUIZ ANA"));
        fx.main->setAccountKey(loggedIn(QStringLiteral("RUIZ ANA")).key);
        fx.main->setTema(4);
        fx.main->hide();
        windows().show(talvo::window::Form8);
        Form8 *f = windows().find<Form8>(talvo::window::Form8);
        QVERIFY(f);
        for (int q = 1; q <= 10; ++q) {
            userClick(answerOf(f, 0));
            if (q == 10) {
                failDisk(0);
                // Once more, the disk still full, then given up.
                fx.dialogs->answer(MessageAnswer::Retry).answer(MessageAnswer::Cancel);
            }
            userClick(f->Command10[1]); // "Aceptar"
        }
        DiskSteps::setHook({});
        QCOMPARE(fx.dir.read(QStringLiteral("usuarios/RUIZ ANA.dat")), before);
        QCOMPARE(usuariosEntries(fx.dir), QStringList({"RUIZ ANA.dat", "registro.dat"}));
        QVERIFY(!fx.main->menuItem(QStringLiteral("menutest"), 9)->isEnabled());
        QCOMPARE(fx.dialogs->boxes().size(), 2);
        for (const auto &box : fx.dialogs->boxes()) {
            QCOMPARE(box.title, QStringLiteral("Error"));
            QCOMPARE(box.buttons, MessageButtons::RetryCancel);
            QVERIFY2(box.text.contains(QStringLiteral("usuarios/RUIZ ANA.dat")), qPrintable(box.text));
            // Cancelar is chosen knowing that the mark will not be stored.
            QVERIFY2(box.text.contains(QStringLiteral("Si cancela, la puntuación de este test no quedará registrada")),
                     qPrintable(box.text));
        }
        // The mark stays on screen.
        QCOMPARE(f->Label3->text(), QStringLiteral("Su puntuación es: 10"));

        // Leaving does not claim the results were registered.
        fx.dialogs->answer(MessageAnswer::Cancel);
        userClick(f->Command10[0]); // "Salir"
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("¡¡¡Atención!!!"));
        QVERIFY(fx.dialogs->last().text.endsWith(QStringLiteral("no serán registrados")));

        // Ending the review stores nothing: the mark given up stays given
        // up, and leaving still says so.
        userClick(f->Command10[2]); // "Revisar Test"
        userClick(f->Command10[5]); // "Abandonar Revisión"
        QCOMPARE(fx.dir.read(QStringLiteral("usuarios/RUIZ ANA.dat")), before);
        QCOMPARE(fx.dialogs->boxes().size(), 3);
        fx.dialogs->answer(MessageAnswer::Cancel);
        userClick(f->Command10[0]);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("¡¡¡Atención!!!"));
        QVERIFY(fx.dialogs->last().text.endsWith(QStringLiteral("no serán registrados")));
    }

    void generalPoolThatCannotBeRebuilt()
    {
        WindowFixture fx;
        writeResults(fx.dir, QStringLiteral("RUIZ ANA"), vacios());
        for (int t = 1; t <= 7; ++t)
            writeQuestions(fx.dir, t, 3);
        writeQuestions(fx.dir, 8, 20);
        const QByteArray before = fx.dir.read(QStringLiteral("Herramientas/test/tema8.txt"));
        fx.main->setUsuario(QStringLiteral("RUIZ ANA"));
        fx.main->setAccountKey(loggedIn(QStringLiteral("RUIZ ANA")).key);
        fx.main->setTema(8);
        failDisk(0);
        fx.dialogs->answer(MessageAnswer::Ok);
        windows().show(talvo::window::Form8);
        DiskSteps::setHook({});
        Form8 *f = windows().find<Form8>(talvo::window::Form8);
        QCOMPARE(fx.dialogs->boxes().size(), 1);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Error"));
        QVERIFY2(fx.dialogs->last().text.contains(QStringLiteral("tema8.txt")), qPrintable(fx.dialogs->last().text));
        QVERIFY(f->Frame1->isHidden());
        QCOMPARE(fx.dir.read(QStringLiteral("Herramientas/test/tema8.txt")), before);
    }

    // Another copy of the program keeps the tools folder busy (its editor
    // saving questions) for longer than this one waits: the general test is
    // not drawn from a pool built meanwhile, and the box says why.
    void generalPoolWhileAnotherCopyHoldsTheQuestions()
    {
        WindowFixture fx;
        writeResults(fx.dir, QStringLiteral("RUIZ ANA"), vacios());
        for (int t = 1; t <= 7; ++t)
            writeQuestions(fx.dir, t, 3);
        writeQuestions(fx.dir, 8, 20);
        const QByteArray before = fx.dir.read(QStringLiteral("Herramientas/test/tema8.txt"));
        QProcess other;
        other.setWorkingDirectory(fx.dir.path());
        other.start(talvo::test::workerPath(QStringLiteral("students_worker")), {"pool", "--hold-until-released"});
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readLine(), QByteArray("locked\n"));

        const int waitLimit = DataLock::waitLimit();
        DataLock::setWaitLimit(200);
        fx.main->setUsuario(QStringLiteral("RUIZ ANA"));
        fx.main->setAccountKey(loggedIn(QStringLiteral("RUIZ ANA")).key);
        fx.main->setTema(8);
        fx.dialogs->answer(MessageAnswer::Ok);
        windows().show(talvo::window::Form8);
        DataLock::setWaitLimit(waitLimit);
        Form8 *f = windows().find<Form8>(talvo::window::Form8);
        QCOMPARE(titles(*fx.dialogs), QStringList{"Error"});
        QVERIFY2(fx.dialogs->last().text.contains(QStringLiteral("Otro puesto de TALVO")),
                 qPrintable(fx.dialogs->last().text));
        QVERIFY(f->Frame1->isHidden());
        QCOMPARE(fx.dir.read(QStringLiteral("Herramientas/test/tema8.txt")), before);
        other.closeWriteChannel(); // the other copy carries on
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 0);
    }

    // The password's hash is made before the users folder is locked (a hash
    // takes long, and the other copies wait for the lock): with another copy
    // holding the folder, a hash that cannot be made is what the box tells.
    void theHashIsMadeBeforeTheFolderIsLocked()
    {
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}});
        const auto before = talvo::test::snapshot(fx.dir.path());
        Form2 *f = openForm2();
        typeRegistration(f, QStringLiteral("ana"), QStringLiteral("ruiz"), QStringLiteral("mia"));
        QProcess other;
        other.setWorkingDirectory(fx.dir.path());
        other.start(talvo::test::workerPath(QStringLiteral("students_worker")),
                    {"chpass", "ADMINISTRADOR", "otra", "--hold-until-released"});
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readLine(), QByteArray("locked\n"));

        const int waitLimit = DataLock::waitLimit();
        DataLock::setWaitLimit(200);
        setPasswordHashCost(impossibleCost());
        fx.dialogs->answer(MessageAnswer::Cancel);
        userClick(f->Command2[0]);
        QString changeError;
        const bool changed =
            UsersFile::changePassword(loggedIn(QStringLiteral("ADMINISTRADOR")), QStringLiteral("n"), &changeError);
        DataLock::setWaitLimit(waitLimit);
        setPasswordHashCost(PasswordHashCost::minimal());
        QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
        QVERIFY(!changed);
        QVERIFY2(changeError.contains(QStringLiteral("memoria")), qPrintable(changeError));
        QCOMPARE(titles(*fx.dialogs), QStringList{"Error"});
        QVERIFY2(fx.dialogs->last().text.contains(QStringLiteral("memoria")), qPrintable(fx.dialogs->last().text));
        other.closeWriteChannel(); // the other copy carries on
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 0);
    }

    // Another copy's tools editor adds a question while this copy opens the
    // general test: the pool is built from the topic files as that copy
    // leaves them, not from what was read before it finished.
    void generalPoolAfterAnotherCopyAddsAQuestion()
    {
        WindowFixture fx;
        writeResults(fx.dir, QStringLiteral("RUIZ ANA"), vacios());
        for (int t = 1; t <= 7; ++t)
            writeQuestions(fx.dir, t, 3);
        writeQuestions(fx.dir, 8, 21);
        QProcess other;
        other.setWorkingDirectory(fx.dir.path());
        other.start(talvo::test::workerPath(QStringLiteral("students_worker")),
                    {"add-question", "1", "Pregunta nueva", "--hold", "500"});
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readLine(), QByteArray("locked\n"));

        fx.main->setUsuario(QStringLiteral("RUIZ ANA"));

        fx.main->setAccountKey(loggedIn(QStringLiteral("RUIZ ANA")).key);
        fx.main->setTema(8);
        windows().show(talvo::window::Form8);
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 0);
        Form8 *f = windows().find<Form8>(talvo::window::Form8);
        QVERIFY(fx.dialogs->boxes().isEmpty());
        QVERIFY(!f->Frame1->isHidden());
        QCOMPARE(f->preguntas_por_tema[8], 22);
        const QStringList pool =
            parseFields(Cp1252::decode(fx.dir.read(QStringLiteral("Herramientas/test/tema8.txt"))));
        QCOMPARE(pool.size(), 22 * 4);
        QCOMPARE(pool[12], QStringLiteral("Pregunta nueva")); // the fourth question of topic 1
    }

    // Another copy of the program registers the same name while this one
    // hashes the password: the name is refused under the folder's lock.
    void nameRegisteredMeanwhileByAnotherCopy()
    {
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}});
        Form2 *f = openForm2();
        typeRegistration(f, QStringLiteral("ana"), QStringLiteral("ruiz"), QStringLiteral("mia"));

        QProcess other;
        other.setWorkingDirectory(fx.dir.path());
        other.start(talvo::test::workerPath(QStringLiteral("students_worker")),
                    {"register", "RUIZ ANA", "suya", "--hold", "400"});
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readLine(), QByteArray("locked\n"));
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command2[0]); // waits for the other copy's lock
        QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 0);

        QCOMPARE(fx.dialogs->boxes().size(), 1);
        QCOMPARE(fx.dialogs->last().title, kConflicto);
        QCOMPARE(fx.dialogs->last().text,
                 QStringLiteral("Existe un usuario registrado con ese nombre, repita la operación con otro nombre"));
        for (QLineEdit *t : f->Text1)
            QVERIFY(t->text().isEmpty());
        const auto records = UsersFile::read();
        QCOMPARE(UsersFile::names(*records), QStringList({"ADMINISTRADOR", "RUIZ ANA"}));
        QVERIFY(UsersFile::checkPassword(*records, QStringLiteral("RUIZ ANA"), QStringLiteral("suya")));
        QCOMPARE(readResults(fx.dir, QStringLiteral("RUIZ ANA")), vacios());
    }

    // An old file lists a name in small letters: the same name in capitals
    // would share its result file, so it counts as taken and his marks stay.
    void nameThatDiffersInLetterCaseOnly()
    {
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"ruiz ana", "A"}});
        QStringList marks = vacios();
        marks[2] = QStringLiteral("9");
        writeResults(fx.dir, QStringLiteral("ruiz ana"), marks);
        const auto before = talvo::test::snapshot(fx.dir.path());
        Form2 *f = openForm2();
        typeRegistration(f, QStringLiteral("ana"), QStringLiteral("ruiz"), QStringLiteral("mia"));
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command2[0]);
        QCOMPARE(titles(*fx.dialogs), QStringList{kConflicto});
        QCOMPARE(fx.dialogs->last().text,
                 QStringLiteral("Existe un usuario registrado con ese nombre, repita la operación con otro nombre"));
        QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
    }

    void nameTooLongForItsResultFile()
    {
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}});
        const auto before = talvo::test::snapshot(fx.dir.path());
        Form2 *f = openForm2();
        // "Ñ" takes two bytes in a file name: 124 of them, a blank, "ANA" and
        // ".dat" make a result file name of 256 bytes.
        typeRegistration(f, QStringLiteral("ana"), QString(124, QChar(0xF1)), QStringLiteral("mia"));
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command2[0]);
        QCOMPARE(titles(*fx.dialogs), QStringList{kConflicto});
        QVERIFY2(fx.dialogs->last().text.contains(QStringLiteral("demasiado largo")),
                 qPrintable(fx.dialogs->last().text));
        QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
        QVERIFY(!f->Frame1->isHidden());

        // One byte less, 255, the longest name a file may have: stored like
        // any other.
        userType(f->Text1[1], QString(123, QChar(0xF1)) + QLatin1Char('n'));
        userType(f->Text1[2], QStringLiteral("mia"));
        userType(f->Text1[3], QStringLiteral("mia"));
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command2[0]);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Registro"));
        QCOMPARE(UsersFile::read()->size(), 2);
    }

    // A mark edited by hand into a number no test gives is a damaged file,
    // named in the box; nothing is computed from it and nothing rewrites it.
    void absurdStoredMark_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("mark");
        QTest::newRow("topic 3 at 14e11") << 3 << "14e11";
        QTest::newRow("general test at 14e11") << 0 << "14e11";
        QTest::newRow("negative topic mark") << 5 << "-3";
        QTest::newRow("beyond any number") << 1 << "1e999";
    }

    void absurdStoredMark()
    {
        QFETCH(int, field);
        QFETCH(QString, mark);
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"RUIZ ANA", "A"}});
        QStringList marks{"8", "7", "8", "6", "9", "5", "7", "8"};
        marks[field] = mark;
        writeResults(fx.dir, QStringLiteral("RUIZ ANA"), marks);
        const auto before = talvo::test::snapshot(fx.dir.path());
        Form2 *f = openForm2();
        fx.dialogs->answer(MessageAnswer::Ok);
        logIn(f, QStringLiteral("RUIZ ANA"), QStringLiteral("a"));
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Error"));
        QVERIFY2(fx.dialogs->last().text.contains(QStringLiteral("usuarios/RUIZ ANA.dat")),
                 qPrintable(fx.dialogs->last().text));
        for (QLabel *l : f->Label4)
            QVERIFY(l->text().isEmpty());
        QVERIFY(!ResultFile::storeScore(loggedIn(QStringLiteral("RUIZ ANA")), 2, QStringLiteral("9")));
        QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
    }

    // The users file's last line has no line end (an editor saved it so):
    // the new record starts on a line of its own, and both log in.
    void usersFileWithoutLastLineEnd()
    {
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"SOTO EVA", "E"}});
        writeResults(fx.dir, QStringLiteral("SOTO EVA"), vacios());
        QByteArray users = fx.dir.read(QStringLiteral("usuarios/registro.dat"));
        users.chop(2);
        fx.dir.write(QStringLiteral("usuarios/registro.dat"), users);
        Form2 *f = openForm2();
        typeRegistration(f, QStringLiteral("ana"), QStringLiteral("ruiz"), QStringLiteral("mia"));
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command2[0]);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Registro"));
        const QByteArray after = fx.dir.read(QStringLiteral("usuarios/registro.dat"));
        QVERIFY(after.startsWith(users + "\r\n\"RUIZ ANA\"\r\n"));

        logIn(f, QStringLiteral("RUIZ ANA"), QStringLiteral("mia"));
        QVERIFY(!f->Frame3->isHidden());
        QCOMPARE(f->Label3[0]->text(), QStringLiteral("RUIZ ANA"));
        userClick(f->Command4[2]); // "Volver Atrás"
        logIn(f, QStringLiteral("SOTO EVA"), QStringLiteral("e"));
        QVERIFY(!f->Frame3->isHidden());
        QCOMPARE(f->Label3[0]->text(), QStringLiteral("SOTO EVA"));
        QCOMPARE(titles(*fx.dialogs), QStringList{"Registro"});
    }
};

QTEST_MAIN(TestStudentDataSafety)
#include "test_student_data_safety.moc"
