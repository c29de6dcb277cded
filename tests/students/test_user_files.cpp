// The users file and the result files, byte for byte, without any window.
#include "student_fixtures.h"

#include "students/marks.h"
#include "students/user_files.h"

#include "app/storage/durable_file.h"
#include "app/basics/password.h"
#include "app/basics/numeric.h"
#include "app/storage/sequential_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

// The sanitizer's allocator would stop the process on the impossible
// allocation of the no-memory cases instead of failing it as the system does.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}

using namespace talvo;
using namespace talvo::students;
using talvo::test::TempWorkDir;

using namespace talvo::test::students;
namespace {
// How a hash of the program's own cost begins: libsodium's interactive limits
// are two passes over 64 MiB, written in KiB. Every test starts at that cost
// (cleanup() puts it back).
const QString kInteractiveHash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$");
} // namespace

class TestUserFiles : public QObject {
    Q_OBJECT

private slots:
    // Every function starts from the C locale, not the machine's.
    void init() { QLocale::setDefault(QLocale::c()); }
    // A test that lowers the hash's cost may stop at a failed check: the
    // next one still starts at the program's own cost.
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        setPasswordHashCost(PasswordHashCost::interactive());
    }

    void missingUsersFileIsCreatedEmpty()
    {
        TempWorkDir dir;
        QDir().mkpath(dir.file(QStringLiteral("usuarios")));
        QVERIFY(UsersFile::ensureExists());
        QVERIFY(QFile::exists(dir.file(QStringLiteral("usuarios/registro.dat"))));
        const auto records = UsersFile::read();
        QVERIFY(records);
        QCOMPARE(records->size(), 0);
        QCOMPARE(countCaption(0), QStringLiteral("No existe ningún usuario registrado a TALVO en este equipo."));
        QCOMPARE(countCaption(1), QStringLiteral("Existen 1 usuarios registrados a TALVO en este equipo."));
    }

    void registrationAppendsTwoLinesAndEightVacios()
    {
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE")}});
        const QByteArray before = dir.read(QStringLiteral("usuarios/registro.dat"));

        QVERIFY(UsersFile::registerUser(QStringLiteral("PÉREZ GÓMEZ ÑOÑO"), QStringLiteral("secreto")));

        const QByteArray after = dir.read(QStringLiteral("usuarios/registro.dat"));
        QVERIFY(after.startsWith(before));
        const QByteArray added = after.mid(before.size());
        // The name in Windows-1252 on its own line, then the hash on its own line.
        QVERIFY(added.startsWith(QByteArray("\"P\xC9REZ G\xD3MEZ \xD1O\xD1O\"\r\n")));
        const QStringList fields = parseFields(Cp1252::decode(added));
        QCOMPARE(fields.size(), 2);
        QVERIFY(isPasswordHash(fields[1]));
        QVERIFY2(fields[1].startsWith(kInteractiveHash), qPrintable(fields[1]));
        QVERIFY(!fields[1].contains(QStringLiteral("SECRETO")));
        QVERIFY(verifyPassword(fields[1], QStringLiteral("SECRETO")));
        QCOMPARE(added.count("\r\n"), 2);

        QCOMPARE(dir.read(QStringLiteral("usuarios/P\u00C9REZ G\u00D3MEZ \u00D1O\u00D1O.dat")),
                 QByteArray("\"vacio\"\r\n").repeated(8));
        const auto records = UsersFile::read();
        QCOMPARE(records->size(), 2);
        QVERIFY(UsersFile::checkPassword(*records, QStringLiteral("PÉREZ GÓMEZ ÑOÑO"), QStringLiteral("Secreto")));
        QVERIFY(!UsersFile::checkPassword(*records, QStringLiteral("PÉREZ GÓMEZ ÑOÑO"), QString()));
    }

    void deletionKeepsTheOthersInOrderAndRemovesTheResultFile()
    {
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")},
                         {QStringLiteral("UNO X"), QStringLiteral("B")},
                         {QStringLiteral("DOS Y"), QStringLiteral("C")},
                         {QStringLiteral("TRES Z"), QStringLiteral("D")}});
        for (const QString &n : {QStringLiteral("UNO X"), QStringLiteral("DOS Y"), QStringLiteral("TRES Z")})
            writeResults(dir, n, vacios());
        const QStringList before = parseFields(Cp1252::decode(dir.read(QStringLiteral("usuarios/registro.dat"))));

        QVERIFY(UsersFile::deleteUser(QStringLiteral("DOS Y")));

        const QByteArray after = dir.read(QStringLiteral("usuarios/registro.dat"));
        QCOMPARE(after, lines({before[0], before[1], before[2], before[3], before[6], before[7]}));
        QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("TRES Z.dat"), QStringLiteral("UNO X.dat"),
                                                    QStringLiteral("registro.dat")}));
    }

    void passwordChangeAltersOnlyThatRecordsPasswordLine()
    {
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("UNO X"), QStringLiteral("B")},
                         {QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")},
                         {QStringLiteral("DOS Y"), QStringLiteral("C")}});
        const QStringList before = parseFields(Cp1252::decode(dir.read(QStringLiteral("usuarios/registro.dat"))));

        QVERIFY(UsersFile::changePassword(loggedIn(QStringLiteral("ADMINISTRADOR")), QStringLiteral("nueva")));

        const QStringList after = parseFields(Cp1252::decode(dir.read(QStringLiteral("usuarios/registro.dat"))));
        QCOMPARE(after.size(), 6);
        for (int i : {0, 1, 2, 4, 5})
            QCOMPARE(after[i], before[i]);
        QVERIFY2(after[3].startsWith(kInteractiveHash), qPrintable(after[3]));
        QVERIFY(verifyPassword(after[3], QStringLiteral("NUEVA")));
        QVERIFY(!verifyPassword(after[3], QStringLiteral("A")));
        QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("registro.dat")}));
    }

    // A user deleted meanwhile (by another copy of the program) keeps no
    // password: the change is refused and the file stays as it was.
    void passwordChangeOfANameNoLongerListed()
    {
        setPasswordHashCost(PasswordHashCost::minimal());
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")}});
        const QByteArray before = dir.read(QStringLiteral("usuarios/registro.dat"));
        QString error;
        QVERIFY(!UsersFile::changePassword(loggedIn(QStringLiteral("RUIZ ANA")), QStringLiteral("NUEVA"), &error));
        QCOMPARE(error, QStringLiteral("El usuario RUIZ ANA ya no está registrado."));
        QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), before);
        QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("registro.dat")}));
    }

    void repeatedNamesAndOldPlainPasswords()
    {
        TempWorkDir dir;
        // An old file: passwords in the clear, one name twice.
        dir.write(QStringLiteral("usuarios/registro.dat"),
                  lines({QStringLiteral("ADMINISTRADOR"), QStringLiteral("VIEJA"), QStringLiteral("UNO X"),
                         QStringLiteral("PRIMERA"), QStringLiteral("UNO X"), QStringLiteral("SEGUNDA")}));
        auto records = UsersFile::read();
        QVERIFY(records);
        // The last record of a name holds its password.
        QVERIFY(UsersFile::checkPassword(*records, QStringLiteral("UNO X"), QStringLiteral("segunda")));
        QVERIFY(!UsersFile::checkPassword(*records, QStringLiteral("UNO X"), QStringLiteral("primera")));
        QVERIFY(UsersFile::checkPassword(*records, QStringLiteral("ADMINISTRADOR"), QStringLiteral("Vieja")));

        // A log-in of UNO X with his password stores its hash in the record
        // that holds it; the other records keep what they hold.
        Account opened;
        QCOMPARE(UsersFile::logIn(QStringLiteral("UNO X"), QStringLiteral("segunda"), &opened),
                 UsersFile::LogIn::Opened);
        QStringList after = parseFields(Cp1252::decode(dir.read(QStringLiteral("usuarios/registro.dat"))));
        QCOMPARE(after.size(), 6);
        QCOMPARE(after.mid(0, 4), (QStringList{"ADMINISTRADOR", "VIEJA", "UNO X", "PRIMERA"}));
        QVERIFY2(after[5].startsWith(kInteractiveHash), qPrintable(after[5]));
        QVERIFY(verifyPassword(after[5], QStringLiteral("SEGUNDA")));
        QCOMPARE(opened.name, QStringLiteral("UNO X"));
        QCOMPARE(opened.key, after[5]);
        records = UsersFile::read();
        QVERIFY(UsersFile::checkPassword(*records, QStringLiteral("UNO X"), QStringLiteral("segunda")));

        // Deleting him rewrites the file without his records; the
        // administrator's old password stays as it was, until he logs in.
        QVERIFY(UsersFile::deleteUser(QStringLiteral("UNO X")));
        QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")),
                 lines({QStringLiteral("ADMINISTRADOR"), QStringLiteral("VIEJA")}));
    }

    // Old files keep passwords in the clear. A change of the file made for
    // one user (his password changed, his account deleted) hashes none of
    // the others: with a class of them that would hold the window up for
    // minutes. A successful log-in hashes the password of that user alone,
    // every other record staying byte for byte as it was.
    void oldPlainPasswordsAreHashedOneByOneAtLogIn_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("password change") << "change";
        QTest::newRow("deletion") << "delete";
        QTest::newRow("log-in") << "login";
        QTest::newRow("log-in with a wrong password") << "wrong";
    }
    void oldPlainPasswordsAreHashedOneByOneAtLogIn()
    {
        QFETCH(QString, action);
        TempWorkDir dir;
        const int students = 30;
        QStringList fields{QStringLiteral("ADMINISTRADOR"), QStringLiteral("ADMIN")};
        for (int i = 0; i < students; ++i)
            fields << QStringLiteral("ALUMNO %1").arg(i) << QStringLiteral("CLAVE%1").arg(i);
        dir.write(QStringLiteral("usuarios/registro.dat"), lines(fields));
        const QString target = QStringLiteral("ALUMNO 7");
        const int at = fields.indexOf(target);

        bool done = false;
        if (action == QLatin1String("change"))
            done = UsersFile::changePassword(loggedIn(target), QStringLiteral("nueva"));
        else if (action == QLatin1String("delete"))
            done = UsersFile::deleteUser(target);
        else {
            Account opened;
            const bool right = action == QLatin1String("login");
            done = UsersFile::logIn(target, right ? QStringLiteral("clave7") : QStringLiteral("clave8"), &opened)
                   == (right ? UsersFile::LogIn::Opened : UsersFile::LogIn::WrongPassword);
        }
        QVERIFY(done);
        const QStringList after = parseFields(Cp1252::decode(dir.read(QStringLiteral("usuarios/registro.dat"))));
        QStringList expected = fields;
        if (action == QLatin1String("delete")) {
            expected.remove(at, 2);
        } else if (action != QLatin1String("wrong")) {
            QVERIFY(isPasswordHash(after.value(at + 1)));
            QVERIFY(verifyPassword(after[at + 1], action == QLatin1String("change") ? QStringLiteral("NUEVA")
                                                                                    : QStringLiteral("CLAVE7")));
            expected[at + 1] = after[at + 1];
        }
        // Every other record as it was, byte for byte: no other hash was made.
        QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), lines(expected));
        const auto records = UsersFile::read();
        QVERIFY(records);
        if (action == QLatin1String("login")) {
            QVERIFY(UsersFile::checkPassword(*records, target, QStringLiteral("clave7")));
            // Logging in again finds the hash and changes nothing.
            const QByteArray once = dir.read(QStringLiteral("usuarios/registro.dat"));
            Account again;
            QCOMPARE(UsersFile::logIn(target, QStringLiteral("clave7"), &again), UsersFile::LogIn::Opened);
            QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), once);
            QCOMPARE(again.key, after[at + 1]);
        }
        QVERIFY(UsersFile::checkPassword(*records, QStringLiteral("ALUMNO 8"), QStringLiteral("clave8")));
    }

    // A log-in with an old plain-text password reads the users file, then
    // reads it again under the folder's lock to store the hash. What another
    // seat did between the two reads (done here while the first read has
    // the file open, so that it still reads the plain password) decides:
    // the account the file holds for that name and password is the one
    // opened, and only a password stored as the log-in read it is rewritten.
    void logInTakesWhatAnotherSeatDidBetweenItsReads_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("outcome");
        // Whether the log-in itself stores the hash (else the file stays as
        // the other seat left it).
        QTest::addColumn<bool>("hashesHere");
        QTest::newRow("nothing") << "" << int(UsersFile::LogIn::Opened) << true;
        QTest::newRow("the same student logged in at another seat, which hashed it")
            << "login" << int(UsersFile::LogIn::Opened) << false;
        QTest::newRow("deleted") << "delete" << int(UsersFile::LogIn::NameGone) << false;
        QTest::newRow("password changed") << "change" << int(UsersFile::LogIn::WrongPassword) << false;
        QTest::newRow("deleted and registered again, another password")
            << "again other" << int(UsersFile::LogIn::WrongPassword) << false;
        QTest::newRow("deleted and registered again, the same password")
            << "again same" << int(UsersFile::LogIn::Opened) << false;
    }
    void logInTakesWhatAnotherSeatDidBetweenItsReads()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, outcome);
        QFETCH(bool, hashesHere);
        setPasswordHashCost(PasswordHashCost::minimal());
        TempWorkDir dir;
        const QString ana = QStringLiteral("RUIZ ANA");
        dir.write(QStringLiteral("usuarios/registro.dat"),
                  lines({QStringLiteral("ADMINISTRADOR"), QStringLiteral("ADMIN"), ana, QStringLiteral("CLAVE7"),
                         QStringLiteral("SOTO EVA"), QStringLiteral("CLAVE8")}));
        writeResults(dir, ana, vacios());

        // The other seat's change, made once, at the first read the log-in
        // makes; its own reads go through.
        bool busy = false;
        int changes = 0;
        QByteArray byTheOtherSeat;
        bool otherDone = false;
        DiskSteps::setReadHook([&](qint64 wanted) {
            if (busy || changes > 0 || meanwhile.isEmpty())
                return wanted;
            busy = true;
            ++changes;
            Account other;
            if (meanwhile == QLatin1String("login"))
                otherDone = UsersFile::logIn(ana, QStringLiteral("CLAVE7"), &other) == UsersFile::LogIn::Opened;
            else if (meanwhile == QLatin1String("delete"))
                otherDone = UsersFile::deleteUser(ana);
            else if (meanwhile == QLatin1String("change"))
                otherDone = UsersFile::changePassword(loggedIn(ana), QStringLiteral("otra"));
            else
                otherDone =
                    UsersFile::deleteUser(ana)
                    && UsersFile::registerUser(ana, meanwhile.endsWith(QLatin1String("same")) ? QStringLiteral("clave7")
                                                                                              : QStringLiteral("otra"));
            byTheOtherSeat = dir.read(QStringLiteral("usuarios/registro.dat"));
            busy = false;
            return wanted;
        });
        Account opened;
        const UsersFile::LogIn got = UsersFile::logIn(ana, QStringLiteral("clave7"), &opened);
        const QByteArray left = dir.read(QStringLiteral("usuarios/registro.dat"));
        DiskSteps::setReadHook({});
        QCOMPARE(changes, meanwhile.isEmpty() ? 0 : 1);
        QCOMPARE(otherDone, !meanwhile.isEmpty());
        QCOMPARE(int(got), outcome);

        const auto records = UsersFile::read();
        QVERIFY(records);
        // SOTO EVA's record (and the administrator's) stays as it was.
        QCOMPARE(UsersFile::storedPassword(*records, QStringLiteral("SOTO EVA")), QStringLiteral("CLAVE8"));
        QCOMPARE(UsersFile::storedPassword(*records, QStringLiteral("ADMINISTRADOR")), QStringLiteral("ADMIN"));
        const auto now = UsersFile::accountOf(*records, ana);
        if (got == UsersFile::LogIn::Opened) {
            // The account opened is the one the file holds, hashed, and a
            // mark stored for it is stored.
            QVERIFY(now);
            QVERIFY(isPasswordHash(now->key));
            QCOMPARE(opened.name, ana);
            QCOMPARE(opened.key, now->key);
            QCOMPARE(UsersFile::stateOf(*records, opened), AccountState::Held);
            QVERIFY(ResultFile::storeScore(opened, 2, QStringLiteral("7")));
            QCOMPARE(ResultFile::read(ana).value().value(2), QStringLiteral("7"));
        }
        if (hashesHere) {
            QVERIFY(verifyPassword(now->key, QStringLiteral("CLAVE7")));
        } else {
            // A change made meanwhile is kept: the log-in writes nothing.
            QCOMPARE(left, byTheOtherSeat);
        }
    }

    void damagedUsersFileIsNamedAndNeverRewritten()
    {
        TempWorkDir dir;
        // The refused change and registration hash first; their cost is not what is checked here.
        setPasswordHashCost(PasswordHashCost::minimal());
        const QByteArray damaged =
            lines({QStringLiteral("ADMINISTRADOR"), QStringLiteral("X"), QStringLiteral("UNO X")});
        dir.write(QStringLiteral("usuarios/registro.dat"), damaged);
        QString error;
        QVERIFY(!UsersFile::read(&error));
        QVERIFY2(error.contains(QStringLiteral("usuarios/registro.dat")), qPrintable(error));
        QVERIFY(!UsersFile::deleteUser(QStringLiteral("UNO X"), &error));
        QVERIFY(!UsersFile::changePassword(loggedIn(QStringLiteral("ADMINISTRADOR")), QStringLiteral("N"), &error));
        QVERIFY(!UsersFile::registerUser(QStringLiteral("DOS Y"), QStringLiteral("N"), &error));
        QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), damaged);
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("usuarios/DOS Y.dat"))));
    }

    // A registration appends to a users file that reads well but may end
    // badly: it is stored only when every login still works afterwards,
    // otherwise refused with the file named and nothing changed.
    void registrationAfterEveryEnding_data()
    {
        QTest::addColumn<QByteArray>("ending"); // as talvo::test::withEnding() takes it
        QTest::addColumn<bool>("stored");
        QTest::newRow("Ctrl-Z") << QByteArray("Z") << true;
        QTest::newRow("LF only") << QByteArray("LF") << true;
        QTest::newRow("no final line end") << QByteArray("-2") << true;
        QTest::newRow("blank lines") << QByteArray("BL") << true;
        QTest::newRow("a line of blanks") << QByteArray("SP") << true;
        QTest::newRow("a blank line before Ctrl-Z") << QByteArray("BLZ") << true;
        QTest::newRow("cut inside quotes") << QByteArray("-3") << false;
        QTest::newRow("cut after a comma") << QByteArray(",") << false;
    }
    void registrationAfterEveryEnding()
    {
        QFETCH(QByteArray, ending);
        QFETCH(bool, stored);
        setPasswordHashCost(PasswordHashCost::minimal());
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE")},
                         {QStringLiteral("UNO X"), QStringLiteral("B")}});
        writeResults(dir, QStringLiteral("UNO X"), vacios());
        QByteArray bytes = dir.read(QStringLiteral("usuarios/registro.dat"));
        bytes = talvo::test::withEnding(bytes, ending);
        dir.write(QStringLiteral("usuarios/registro.dat"), bytes);
        const auto before = UsersFile::read();
        QVERIFY(before && before->size() == 2);
        QVERIFY(UsersFile::checkPassword(*before, QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE")));

        QString error;
        QCOMPARE(UsersFile::registerUser(QStringLiteral("DOS Y"), QStringLiteral("C"), &error), stored);
        const auto after = UsersFile::read(&error);
        QVERIFY2(after, qPrintable(error));
        QVERIFY(UsersFile::checkPassword(*after, QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE")));
        QVERIFY(UsersFile::checkPassword(*after, QStringLiteral("UNO X"), QStringLiteral("B")));
        if (stored) {
            QCOMPARE(UsersFile::names(*after), (QStringList{"ADMINISTRADOR", "UNO X", "DOS Y"}));
            QVERIFY(UsersFile::checkPassword(*after, QStringLiteral("DOS Y"), QStringLiteral("C")));
            QCOMPARE(readResults(dir, QStringLiteral("DOS Y")), vacios());
        } else {
            QVERIFY2(error.contains(QStringLiteral("usuarios/registro.dat")), qPrintable(error));
            QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), bytes);
            QCOMPARE(usuariosEntries(dir), (QStringList{"UNO X.dat", "registro.dat"}));
        }
    }

    // A users file emptied in an editor that saves UTF-8 holds a byte-order
    // mark alone (and perhaps a blank line): the first registration goes in.
    void registrationAfterAByteOrderMarkAlone_data()
    {
        QTest::addColumn<QByteArray>("users");
        QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("mark and a blank line") << QByteArray("\xEF\xBB\xBF\r\n");
    }
    void registrationAfterAByteOrderMarkAlone()
    {
        QFETCH(QByteArray, users);
        setPasswordHashCost(PasswordHashCost::minimal());
        TempWorkDir dir;
        dir.write(QStringLiteral("usuarios/registro.dat"), users);
        QCOMPARE(UsersFile::read().value().size(), 0);
        QString error;
        QVERIFY2(UsersFile::registerUser(QStringLiteral("DOS Y"), QStringLiteral("C"), &error), qPrintable(error));
        const auto after = UsersFile::read(&error);
        QVERIFY2(after, qPrintable(error));
        QCOMPARE(UsersFile::names(*after), QStringList{"DOS Y"});
        QVERIFY(UsersFile::checkPassword(*after, QStringLiteral("DOS Y"), QStringLiteral("C")));
        QVERIFY(dir.read(QStringLiteral("usuarios/registro.dat")).startsWith("\xEF\xBB\xBF\"DOS Y\"\r\n"));
    }

    // A result file without its user (a users file restored from an older
    // copy, a deletion cut short) is left byte for byte when the
    // registration of that name is refused or its append fails; the new
    // student's empty file replaces it only when he is listed. With no such
    // file, a failed registration leaves no file of its own behind.
    void registrationOverALeftoverResultFile_data()
    {
        QTest::addColumn<bool>("leftover");
        QTest::addColumn<QByteArray>("ending"); // of the users file, as talvo::test::withEnding() takes it
        QTest::addColumn<int>("failingRename"); // the rename that fails; 0 none
        QTest::addColumn<bool>("stored");
        for (const bool leftover : {true, false}) {
            const char *file = leftover ? "leftover" : "no leftover";
            QTest::addRow("%s, stored", file) << leftover << QByteArray("Z") << 0 << true;
            QTest::addRow("%s, users file cut inside quotes", file) << leftover << QByteArray("-3") << 0 << false;
            QTest::addRow("%s, users file cut after a comma", file) << leftover << QByteArray(",") << 0 << false;
            // The first rename puts the result file in place, the second the users file.
            QTest::addRow("%s, the append's rename fails", file) << leftover << QByteArray("Z") << 2 << false;
        }
    }
    void registrationOverALeftoverResultFile()
    {
        QFETCH(bool, leftover);
        QFETCH(QByteArray, ending);
        QFETCH(int, failingRename);
        QFETCH(bool, stored);
        setPasswordHashCost(PasswordHashCost::minimal());
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")}});
        const QByteArray users = talvo::test::withEnding(dir.read(QStringLiteral("usuarios/registro.dat")), ending);
        dir.write(QStringLiteral("usuarios/registro.dat"), users);
        QStringList marks = vacios();
        marks[1] = QStringLiteral("7");
        marks[2] = QStringLiteral("8");
        marks[3] = QStringLiteral("9");
        if (leftover)
            writeResults(dir, QStringLiteral("BOB X"), marks);
        const QByteArray before = dir.read(QStringLiteral("usuarios/BOB X.dat"));
        const QStringList entries = usuariosEntries(dir);

        int renames = 0;
        DiskSteps::setHook([&renames, failingRename](DiskStep step) {
            return step != DiskStep::Rename || ++renames != failingRename;
        });
        QString error;
        const bool registered = UsersFile::registerUser(QStringLiteral("BOB X"), QStringLiteral("B"), &error);
        DiskSteps::setHook({});
        QCOMPARE(registered, stored);
        if (stored) {
            QCOMPARE(UsersFile::names(UsersFile::read().value()), QStringList({"ADMINISTRADOR", "BOB X"}));
            QCOMPARE(readResults(dir, QStringLiteral("BOB X")), vacios());
            return;
        }
        QCOMPARE(dir.read(QStringLiteral("usuarios/BOB X.dat")), before);
        QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), users);
        QCOMPARE(usuariosEntries(dir), entries);
        if (failingRename == 0) // refused before the first write
            QCOMPARE(renames, 0);
        QVERIFY2(error.contains(QStringLiteral("registro.dat")), qPrintable(error));
    }

    // Bytes Windows-1252 leaves undefined (typed in another editor, or a
    // UTF-8 "Í") and a UTF-8 byte-order mark: every change still works and
    // keeps the other records byte for byte.
    void recordsWithEveryByte_data()
    {
        QTest::addColumn<QByteArray>("name"); // as stored
        QTest::addColumn<bool>("byteOrderMark");
        for (const char b : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'})
            QTest::addRow("byte %02X", int(uchar(b))) << (QByteArray("RUIZ A") + b + "A") << false;
        QTest::newRow("UTF-8 capital I acute") << QByteArray("RU\xC3\x8DZ ANA") << false;
        QTest::newRow("byte-order mark") << QByteArray("RUIZ ANA") << true;
    }
    void recordsWithEveryByte()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, byteOrderMark);
        setPasswordHashCost(PasswordHashCost::minimal());
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE")},
                         {QStringLiteral("UNO X"), QStringLiteral("B")}});
        writeResults(dir, QStringLiteral("UNO X"), vacios());
        const QByteArray record =
            '"' + name + "\"\r\n\"" + hashPassword(QStringLiteral("E")).value().toLatin1() + "\"\r\n";
        dir.write(QStringLiteral("usuarios/registro.dat"), (byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray())
                                                               + dir.read(QStringLiteral("usuarios/registro.dat"))
                                                               + record);
        const QString shown = UsersFile::names(UsersFile::read().value()).value(2);

        QString error;
        QVERIFY2(UsersFile::changePassword(loggedIn(QStringLiteral("ADMINISTRADOR")), QStringLiteral("NUEVA"), &error),
                 qPrintable(error));
        QVERIFY2(UsersFile::deleteUser(QStringLiteral("UNO X"), &error), qPrintable(error));
        QVERIFY2(UsersFile::registerUser(QStringLiteral("DOS Y"), QStringLiteral("C"), &error), qPrintable(error));
        const QByteArray now = dir.read(QStringLiteral("usuarios/registro.dat"));
        QVERIFY2(now.contains(record), now.constData());
        const auto records = UsersFile::read().value();
        QCOMPARE(UsersFile::names(records), (QStringList{"ADMINISTRADOR", shown, "DOS Y"}));
        QVERIFY(UsersFile::checkPassword(records, QStringLiteral("ADMINISTRADOR"), QStringLiteral("NUEVA")));
        QVERIFY(UsersFile::checkPassword(records, shown, QStringLiteral("E")));
    }

    // A users file that is a symbolic link to a file outside the users
    // folder is not replaced by a plain file: changes are refused, naming it.
    void usersFileLinkedOutOfItsFolder()
    {
        setPasswordHashCost(PasswordHashCost::minimal());
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE")}});
        dir.write(QStringLiteral("compartido/registro.dat"), dir.read(QStringLiteral("usuarios/registro.dat")));
        const QByteArray shared = dir.read(QStringLiteral("compartido/registro.dat"));
        QVERIFY(QFile::remove(dir.file(QStringLiteral("usuarios/registro.dat"))));
        QVERIFY(QFile::link(dir.file(QStringLiteral("compartido/registro.dat")),
                            dir.file(QStringLiteral("usuarios/registro.dat"))));
        QVERIFY(UsersFile::read().has_value());
        QString error;
        QVERIFY(!UsersFile::changePassword(loggedIn(QStringLiteral("ADMINISTRADOR")), QStringLiteral("NUEVA"), &error));
        QVERIFY2(error.contains(QStringLiteral("registro.dat")) && error.contains(QStringLiteral("enlace")),
                 qPrintable(error));
        QVERIFY(!UsersFile::registerUser(QStringLiteral("DOS Y"), QStringLiteral("C"), &error));
        QVERIFY(QFileInfo(dir.file(QStringLiteral("usuarios/registro.dat"))).isSymLink());
        QCOMPARE(dir.read(QStringLiteral("compartido/registro.dat")), shared);
        QCOMPARE(usuariosEntries(dir), QStringList{"registro.dat"});
    }

    void storeScore_data()
    {
        QTest::addColumn<int>("tema");
        QTest::addColumn<double>("score");
        QTest::addColumn<bool>("comma");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("whole"); // the mark it counts as: 7,5 goes to the even 8
        QTest::newRow("topic 3, 7 right") << 3 << 7.0 << true << 3 << QStringLiteral("7") << 7;
        QTest::newRow("topic 7, 10 right") << 7 << 10.0 << false << 7 << QStringLiteral("10") << 10;
        QTest::newRow("general, 15 right, comma") << 8 << 7.5 << true << 0 << QStringLiteral("7,5") << 8;
        QTest::newRow("general, 15 right, point") << 8 << 7.5 << false << 0 << QStringLiteral("7.5") << 8;
        QTest::newRow("general, 0 right") << 8 << 0.0 << true << 0 << QStringLiteral("0") << 0;
    }

    void storeScore()
    {
        QFETCH(int, tema);
        QFETCH(double, score);
        QFETCH(bool, comma);
        QFETCH(int, field);
        QFETCH(QString, stored);
        QFETCH(int, whole);
        if (comma)
            QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        TempWorkDir dir;
        QStringList marks = vacios();
        marks[5] = QStringLiteral("4");
        writeResults(dir, QStringLiteral("UNO X"), marks);
        writeUsers(dir, {{"ADMINISTRADOR", "A"}, {"UNO X", "U"}});

        const QString text = scoreToText(testScore(tema, tema == 8 ? int(score * 2) : int(score)));
        QCOMPARE(text, stored);
        QStringList written;
        QVERIFY(ResultFile::storeScore(loggedIn(QStringLiteral("UNO X")), tema, text, &written));

        marks[field] = stored;
        QCOMPARE(dir.read(QStringLiteral("usuarios/UNO X.dat")), lines(marks));
        QCOMPARE(written, marks);
        // Read back under either separator, the mark counts the same.
        const auto back = ResultFile::read(QStringLiteral("UNO X"));
        QVERIFY(back);
        QCOMPARE(wholeMark(back->at(field)), std::optional<int>(whole));
        QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("UNO X.dat"), QStringLiteral("registro.dat")}));
    }

    // What is not a mark of the scale is never stored, whatever asks for it.
    void scoresThatAreNoMark_data()
    {
        QTest::addColumn<QString>("score");
        QTest::newRow("vacio") << QStringLiteral("vacio");
        QTest::newRow("above ten") << QStringLiteral("10,5");
        QTest::newRow("below zero") << QStringLiteral("-1");
        QTest::newRow("a number no test gives") << QStringLiteral("14e11");
        QTest::newRow("a word") << QStringLiteral("bien");
    }

    void scoresThatAreNoMark()
    {
        QFETCH(QString, score);
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        TempWorkDir dir;
        QStringList marks = vacios();
        marks[2] = QStringLiteral("6");
        writeResults(dir, QStringLiteral("UNO X"), marks);
        const QByteArray before = dir.read(QStringLiteral("usuarios/UNO X.dat"));
        QString error;
        QVERIFY(!ResultFile::storeScore(loggedIn(QStringLiteral("UNO X")), 3, score, nullptr, &error));
        QCOMPARE(error, QStringLiteral("La puntuación %1 no es una nota de 0 a 10.").arg(score));
        QCOMPARE(dir.read(QStringLiteral("usuarios/UNO X.dat")), before);
        QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("UNO X.dat")}));
    }

    void storeScoreNeverMergesOrTouchesOtherFiles()
    {
        TempWorkDir dir;
        writeResults(dir, QStringLiteral("A B"), vacios());
        writeUsers(dir, {{"A B", "P"}, {"A BAUX", "Q"}});
        // Another user whose result file carries the old temporary name, and a
        // stale temporary copy left by an interrupted rewrite.
        QStringList other = vacios();
        other[1] = QStringLiteral("9");
        writeResults(dir, QStringLiteral("A BAUX"), other);
        dir.write(QStringLiteral("usuarios/A Baux.dat"), lines({QStringLiteral("3"), QStringLiteral("3")}));

        QVERIFY(ResultFile::storeScore(loggedIn(QStringLiteral("A B")), 1, QStringLiteral("6")));

        QStringList expected = vacios();
        expected[1] = QStringLiteral("6");
        QCOMPARE(readResults(dir, QStringLiteral("A B")), expected);
        QCOMPARE(readResults(dir, QStringLiteral("A BAUX")), other);
    }

    void brokenResultFilesAreNamedAndKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("seven fields") << lines(QStringList(7, QStringLiteral("vacio")));
        QTest::newRow("nine fields") << lines(QStringList(9, QStringLiteral("vacio")));
        QTest::newRow("not a mark") << lines({QStringLiteral("vacio"), QStringLiteral("bien"), QStringLiteral("vacio"),
                                              QStringLiteral("vacio"), QStringLiteral("vacio"), QStringLiteral("vacio"),
                                              QStringLiteral("vacio"), QStringLiteral("vacio")});
        QTest::newRow("above ten") << lines({QStringLiteral("11"), QStringLiteral("vacio"), QStringLiteral("vacio"),
                                             QStringLiteral("vacio"), QStringLiteral("vacio"), QStringLiteral("vacio"),
                                             QStringLiteral("vacio"), QStringLiteral("vacio")});
        QTest::newRow("a number edited in")
            << lines({QStringLiteral("5"), QStringLiteral("14e11"), QStringLiteral("5"), QStringLiteral("5"),
                      QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5")});
    }

    void brokenResultFilesAreNamedAndKept()
    {
        QFETCH(QByteArray, content);
        TempWorkDir dir;
        QDir().mkpath(dir.file(QStringLiteral("usuarios")));
        if (!content.isEmpty())
            dir.write(QStringLiteral("usuarios/UNO X.dat"), content);
        QString error;
        QVERIFY(!ResultFile::read(QStringLiteral("UNO X"), &error));
        QVERIFY2(error.contains(QStringLiteral("usuarios/UNO X.dat")), qPrintable(error));
        QVERIFY(!ResultFile::storeScore(loggedIn(QStringLiteral("UNO X")), 2, QStringLiteral("5"), nullptr, &error));
        QCOMPARE(dir.read(QStringLiteral("usuarios/UNO X.dat")), content);
        QCOMPARE(QFile::exists(dir.file(QStringLiteral("usuarios/UNO X.dat"))), !content.isEmpty());
    }

    // Names whose result file would be one of the program's own files, in any
    // letter case, are refused and touch nothing; an old users file that
    // lists such a name never has that file deleted with the user.
    void namesOfTheProgramsOwnFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the users file") << QStringLiteral("REGISTRO");
        QTest::newRow("the users file, small letters") << QStringLiteral("registro");
        QTest::newRow("its old temporary copy") << QStringLiteral("RegistroAux");
    }

    void namesOfTheProgramsOwnFiles()
    {
        QFETCH(QString, name);
        setPasswordHashCost(PasswordHashCost::minimal());
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")}});
        const QByteArray before = dir.read(QStringLiteral("usuarios/registro.dat"));
        QString error;
        QVERIFY(!nameProblem(name).isEmpty());
        QVERIFY(!UsersFile::registerUser(name, QStringLiteral("X"), &error));
        QVERIFY2(error.contains(QStringLiteral("archivo del programa")), qPrintable(error));
        QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), before);
        QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("registro.dat")}));
        QVERIFY(!ResultFile::storeScore(loggedIn(name), 1, QStringLiteral("5")));
        QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), before);

        // An old file that lists the name: deleting the user keeps the users file.
        dir.write(QStringLiteral("usuarios/registro.dat"),
                  lines({QStringLiteral("ADMINISTRADOR"), QStringLiteral("A"), name, QStringLiteral("B")}));
        QVERIFY(UsersFile::deleteUser(name, &error));
        QCOMPARE(UsersFile::names(UsersFile::read().value()), QStringList{QStringLiteral("ADMINISTRADOR")});
    }

    // A name that differs from a registered one in letter case alone names
    // the same result file: it is taken, and the other student's marks stay.
    void nameThatDiffersInLetterCaseOnly()
    {
        setPasswordHashCost(PasswordHashCost::minimal());
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")},
                         {QStringLiteral("RUIZ ANA"), QStringLiteral("B")}});
        QStringList marks = vacios();
        marks[4] = QStringLiteral("8");
        writeResults(dir, QStringLiteral("RUIZ ANA"), marks);
        const QByteArray before = dir.read(QStringLiteral("usuarios/registro.dat"));
        QString error;
        bool taken = false;
        QVERIFY(!UsersFile::registerUser(QStringLiteral("Ruiz Ana"), QStringLiteral("X"), &error, &taken));
        QVERIFY(taken);
        QCOMPARE(error,
                 QStringLiteral("Existe un usuario registrado con ese nombre, repita la operación con otro nombre"));
        QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), before);
        QCOMPARE(readResults(dir, QStringLiteral("RUIZ ANA")), marks);

        // Deleting the other spelling (not listed) leaves the listed
        // student's result file alone.
        QVERIFY(UsersFile::deleteUser(QStringLiteral("ruiz ana"), &error));
        QCOMPARE(UsersFile::names(UsersFile::read().value()), QStringList({"ADMINISTRADOR", "RUIZ ANA"}));
        QCOMPARE(readResults(dir, QStringLiteral("RUIZ ANA")), marks);
    }

    // Something other than a file already bears the result file's name (a
    // folder made by hand): the name is refused and that thing stays.
    void resultFileNameTakenByAFolder()
    {
        setPasswordHashCost(PasswordHashCost::minimal());
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")}});
        QVERIFY(QDir().mkpath(dir.file(QStringLiteral("usuarios/RUIZ ANA.dat"))));
        const QByteArray before = dir.read(QStringLiteral("usuarios/registro.dat"));
        QString error;
        bool taken = true;
        QVERIFY(!UsersFile::registerUser(QStringLiteral("RUIZ ANA"), QStringLiteral("X"), &error, &taken));
        QVERIFY(!taken);
        QCOMPARE(error, QStringLiteral("El nombre RUIZ ANA no se puede usar: en la carpeta de usuarios hay otro "
                                       "archivo con el nombre de su archivo de resultados."));
        QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), before);
        QVERIFY(QFileInfo(dir.file(QStringLiteral("usuarios/RUIZ ANA.dat"))).isDir());
    }

    // The result file's name as the disk stores it (UTF-8) may take 255
    // bytes: such a student registers and gets his marks; one byte more is
    // refused before anything is written.
    void longestNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        const QString a(246, QLatin1Char('A'));
        const QString enye(122, QChar(0xD1)); // two bytes each
        QTest::newRow("255 bytes") << a + QStringLiteral(" ANA") + QLatin1Char('B') << true;
        QTest::newRow("256 bytes") << a + QStringLiteral(" ANA") + QStringLiteral("BC") << false;
        QTest::newRow("255 bytes, with Ñ") << enye + QStringLiteral(" ANA") + QStringLiteral("BCD") << true;
        QTest::newRow("256 bytes, with Ñ")
            << enye + QChar(0xD1) + QStringLiteral(" ANA") + QStringLiteral("BC") << false;
    }

    void longestNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        setPasswordHashCost(PasswordHashCost::minimal());
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")}});
        const QByteArray before = dir.read(QStringLiteral("usuarios/registro.dat"));
        const int bytes = int((name + QStringLiteral(".dat")).toUtf8().size());
        QCOMPARE(bytes, accepted ? 255 : 256);
        QString error;
        QCOMPARE(UsersFile::registerUser(name, QStringLiteral("X"), &error), accepted);
        if (accepted) {
            QVERIFY(ResultFile::storeScore(loggedIn(name), 5, QStringLiteral("7"), nullptr, &error));
            QStringList marks = vacios();
            marks[5] = QStringLiteral("7");
            QCOMPARE(ResultFile::read(name).value(), marks);
            QVERIFY(UsersFile::checkPassword(UsersFile::read().value(), name, QStringLiteral("x")));
            QVERIFY(UsersFile::deleteUser(name, &error));
            QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("registro.dat")}));
        } else {
            QVERIFY2(error.contains(QStringLiteral("demasiado largo")), qPrintable(error));
            QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), before);
            QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("registro.dat")}));
        }
    }

    // The users file's last line has no line end: the new record still
    // starts on a line of its own and every user logs in.
    void appendingAfterALastLineWithoutItsEnd()
    {
        setPasswordHashCost(PasswordHashCost::minimal());
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")},
                         {QStringLiteral("SOTO EVA"), QStringLiteral("E")}});
        QByteArray users = dir.read(QStringLiteral("usuarios/registro.dat"));
        users.chop(2);
        dir.write(QStringLiteral("usuarios/registro.dat"), users);
        QVERIFY(UsersFile::registerUser(QStringLiteral("RUIZ ANA"), QStringLiteral("r")));
        const QByteArray after = dir.read(QStringLiteral("usuarios/registro.dat"));
        QVERIFY(after.startsWith(users + "\r\n\"RUIZ ANA\"\r\n"));
        const auto records = UsersFile::read();
        QVERIFY(records);
        QCOMPARE(UsersFile::names(*records), QStringList({"ADMINISTRADOR", "SOTO EVA", "RUIZ ANA"}));
        QVERIFY(UsersFile::checkPassword(*records, QStringLiteral("SOTO EVA"), QStringLiteral("e")));
        QVERIFY(UsersFile::checkPassword(*records, QStringLiteral("RUIZ ANA"), QStringLiteral("r")));
    }

    // No memory for the hash: the registration or the change is refused,
    // says why, and writes nothing (no result file without its user).
    void noMemoryForTheHash()
    {
        TempWorkDir dir;
        writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")}});
        const QByteArray before = dir.read(QStringLiteral("usuarios/registro.dat"));
        setPasswordHashCost({PasswordHashCost::interactive().operations, std::size_t(1) << 42});
        QString registerError, changeError;
        const bool registered =
            UsersFile::registerUser(QStringLiteral("RUIZ ANA"), QStringLiteral("r"), &registerError);
        const bool changed =
            UsersFile::changePassword(loggedIn(QStringLiteral("ADMINISTRADOR")), QStringLiteral("n"), &changeError);
        setPasswordHashCost(PasswordHashCost::interactive());
        QVERIFY(!registered);
        QVERIFY(!changed);
        QVERIFY2(registerError.contains(QStringLiteral("memoria")), qPrintable(registerError));
        QVERIFY2(changeError.contains(QStringLiteral("memoria")), qPrintable(changeError));
        QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), before);
        QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("registro.dat")}));
    }

    void namesAndPasswordsThatCannotBeStored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("nameOk");
        QTest::addColumn<bool>("passwordOk");
        QTest::newRow("accents and Ñ") << QStringLiteral("PÉREZ ÑANDÚ") << true << true;
        QTest::newRow("euro sign") << QStringLiteral("A €") << true << true;
        QTest::newRow("double quote") << QStringLiteral("O\"NEIL A") << false << false;
        QTest::newRow("tab") << QStringLiteral("A\tB") << false << false;
        QTest::newRow("line break") << QStringLiteral("A\nB") << false << false;
        QTest::newRow("outside Windows-1252") << QStringLiteral("ŁUKASZ A") << false << false;
        QTest::newRow("slash") << QStringLiteral("../../ETC X") << false << true;
        QTest::newRow("backslash") << QStringLiteral("A\\B C") << false << true;
        QTest::newRow("colon") << QStringLiteral("A: B") << false << true;
        QTest::newRow("star") << QStringLiteral("A* B") << false << true;
        QTest::newRow("question mark") << QStringLiteral("A? B") << false << true;
    }

    void namesAndPasswordsThatCannotBeStored()
    {
        QFETCH(QString, text);
        QFETCH(bool, nameOk);
        QFETCH(bool, passwordOk);
        QCOMPARE(nameProblem(text).isEmpty(), nameOk);
        QCOMPARE(passwordProblem(text).isEmpty(), passwordOk);
        if (!nameOk) {
            TempWorkDir dir;
            writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")}});
            const QByteArray before = dir.read(QStringLiteral("usuarios/registro.dat"));
            QVERIFY(!UsersFile::registerUser(text, QStringLiteral("X")));
            QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), before);
            QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("registro.dat")}));
            QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestUserFiles)
#include "test_user_files.moc"
