// The users file and the result files, byte for byte, without any window.
#include "student_fixtures.h"

#include "students/marks.h"
#include "students/user_files.h"

#include "app/password.h"
#include "app/numeric.h"
#include "app/sequential_file.h"

#include <QDir>
#include <QLocale>
#include <QTest>

using namespace talvo;
using talvo::test::TempWorkDir;

class TestUserFiles : public QObject {
    Q_OBJECT

private:
    static QStringList usuariosEntries(const TempWorkDir &dir)
    {
        return QDir(dir.file(QStringLiteral("usuarios"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    // Every function starts from the C locale, not the machine's.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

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
        fixtures::writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE")}});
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
        QVERIFY(!fields[1].contains(QStringLiteral("SECRETO")));
        QVERIFY(verifyPassword(fields[1], QStringLiteral("SECRETO")));
        QCOMPARE(added.count("\r\n"), 2);

        QCOMPARE(dir.read(QStringLiteral("usuarios/P\u00C9REZ G\u00D3MEZ \u00D1O\u00D1O.dat")), QByteArray("\"vacio\"\r\n").repeated(8));
        const auto records = UsersFile::read();
        QCOMPARE(records->size(), 2);
        QVERIFY(UsersFile::checkPassword(*records, QStringLiteral("PÉREZ GÓMEZ ÑOÑO"), QStringLiteral("Secreto")));
        QVERIFY(!UsersFile::checkPassword(*records, QStringLiteral("PÉREZ GÓMEZ ÑOÑO"), QString()));
    }

    void deletionKeepsTheOthersInOrderAndRemovesTheResultFile()
    {
        TempWorkDir dir;
        fixtures::writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")},
                                   {QStringLiteral("UNO X"), QStringLiteral("B")},
                                   {QStringLiteral("DOS Y"), QStringLiteral("C")},
                                   {QStringLiteral("TRES Z"), QStringLiteral("D")}});
        for (const QString &n : {QStringLiteral("UNO X"), QStringLiteral("DOS Y"), QStringLiteral("TRES Z")})
            fixtures::writeResults(dir, n, fixtures::vacios());
        const QStringList before = parseFields(Cp1252::decode(dir.read(QStringLiteral("usuarios/registro.dat"))));

        QVERIFY(UsersFile::deleteUser(QStringLiteral("DOS Y")));

        const QByteArray after = dir.read(QStringLiteral("usuarios/registro.dat"));
        QCOMPARE(after, fixtures::lines({before[0], before[1], before[2], before[3], before[6], before[7]}));
        QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("TRES Z.dat"), QStringLiteral("UNO X.dat"),
                                                    QStringLiteral("registro.dat")}));
    }

    void passwordChangeAltersOnlyThatRecordsPasswordLine()
    {
        TempWorkDir dir;
        fixtures::writeUsers(dir, {{QStringLiteral("UNO X"), QStringLiteral("B")},
                                   {QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")},
                                   {QStringLiteral("DOS Y"), QStringLiteral("C")}});
        const QStringList before = parseFields(Cp1252::decode(dir.read(QStringLiteral("usuarios/registro.dat"))));

        QVERIFY(UsersFile::changePassword(QStringLiteral("ADMINISTRADOR"), QStringLiteral("nueva")));

        const QStringList after = parseFields(Cp1252::decode(dir.read(QStringLiteral("usuarios/registro.dat"))));
        QCOMPARE(after.size(), 6);
        for (int i : {0, 1, 2, 4, 5})
            QCOMPARE(after[i], before[i]);
        QVERIFY(verifyPassword(after[3], QStringLiteral("NUEVA")));
        QVERIFY(!verifyPassword(after[3], QStringLiteral("A")));
        QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("registro.dat")}));
    }

    void repeatedNamesAndOldPlainPasswords()
    {
        TempWorkDir dir;
        // An old file: passwords in the clear, one name twice.
        dir.write(QStringLiteral("usuarios/registro.dat"),
                  fixtures::lines({QStringLiteral("ADMINISTRADOR"), QStringLiteral("VIEJA"), QStringLiteral("UNO X"),
                                   QStringLiteral("PRIMERA"), QStringLiteral("UNO X"), QStringLiteral("SEGUNDA")}));
        auto records = UsersFile::read();
        QVERIFY(records);
        // The last record of a name holds its password.
        QVERIFY(UsersFile::checkPassword(*records, QStringLiteral("UNO X"), QStringLiteral("segunda")));
        QVERIFY(!UsersFile::checkPassword(*records, QStringLiteral("UNO X"), QStringLiteral("primera")));
        QVERIFY(UsersFile::checkPassword(*records, QStringLiteral("ADMINISTRADOR"), QStringLiteral("Vieja")));

        QVERIFY(UsersFile::deleteUser(QStringLiteral("UNO X")));
        const QStringList after = parseFields(Cp1252::decode(dir.read(QStringLiteral("usuarios/registro.dat"))));
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[0], QStringLiteral("ADMINISTRADOR"));
        // The rewrite stores the old plain password as its hash.
        QVERIFY(isPasswordHash(after[1]));
        QVERIFY(verifyPassword(after[1], QStringLiteral("VIEJA")));
    }

    void damagedUsersFileIsNamedAndNeverRewritten()
    {
        TempWorkDir dir;
        const QByteArray damaged = fixtures::lines({QStringLiteral("ADMINISTRADOR"), QStringLiteral("X"),
                                                    QStringLiteral("UNO X")});
        dir.write(QStringLiteral("usuarios/registro.dat"), damaged);
        QString error;
        QVERIFY(!UsersFile::read(&error));
        QVERIFY2(error.contains(QStringLiteral("usuarios\\registro.dat")), qPrintable(error));
        QVERIFY(!UsersFile::deleteUser(QStringLiteral("UNO X"), &error));
        QVERIFY(!UsersFile::changePassword(QStringLiteral("ADMINISTRADOR"), QStringLiteral("N"), &error));
        QVERIFY(!UsersFile::registerUser(QStringLiteral("DOS Y"), QStringLiteral("N"), &error));
        QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), damaged);
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("usuarios/DOS Y.dat"))));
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
        QStringList marks = fixtures::vacios();
        marks[5] = QStringLiteral("4");
        fixtures::writeResults(dir, QStringLiteral("UNO X"), marks);

        const QString text = scoreToText(testScore(tema, tema == 8 ? int(score * 2) : int(score)));
        QCOMPARE(text, stored);
        QStringList written;
        QVERIFY(ResultFile::storeScore(QStringLiteral("UNO X"), tema, text, &written));

        marks[field] = stored;
        QCOMPARE(dir.read(QStringLiteral("usuarios/UNO X.dat")), fixtures::lines(marks));
        QCOMPARE(written, marks);
        // Read back under either separator, the mark counts the same.
        const auto back = ResultFile::read(QStringLiteral("UNO X"));
        QVERIFY(back);
        QCOMPARE(wholeMark(back->at(field)), std::optional<int>(whole));
        QCOMPARE(usuariosEntries(dir), QStringList({QStringLiteral("UNO X.dat")}));
    }

    void storeScoreNeverMergesOrTouchesOtherFiles()
    {
        TempWorkDir dir;
        fixtures::writeResults(dir, QStringLiteral("A B"), fixtures::vacios());
        // Another user whose result file carries the old temporary name, and a
        // stale temporary copy left by an interrupted rewrite.
        QStringList other = fixtures::vacios();
        other[1] = QStringLiteral("9");
        fixtures::writeResults(dir, QStringLiteral("A BAUX"), other);
        dir.write(QStringLiteral("usuarios/A Baux.dat"), fixtures::lines({QStringLiteral("3"), QStringLiteral("3")}));

        QVERIFY(ResultFile::storeScore(QStringLiteral("A B"), 1, QStringLiteral("6")));

        QStringList expected = fixtures::vacios();
        expected[1] = QStringLiteral("6");
        QCOMPARE(fixtures::readResults(dir, QStringLiteral("A B")), expected);
        QCOMPARE(fixtures::readResults(dir, QStringLiteral("A BAUX")), other);
    }

    void brokenResultFilesAreNamedAndKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("seven fields") << fixtures::lines(QStringList(7, QStringLiteral("vacio")));
        QTest::newRow("nine fields") << fixtures::lines(QStringList(9, QStringLiteral("vacio")));
        QTest::newRow("not a mark") << fixtures::lines({QStringLiteral("vacio"), QStringLiteral("bien"),
                                                        QStringLiteral("vacio"), QStringLiteral("vacio"),
                                                        QStringLiteral("vacio"), QStringLiteral("vacio"),
                                                        QStringLiteral("vacio"), QStringLiteral("vacio")});
        QTest::newRow("above ten") << fixtures::lines({QStringLiteral("11"), QStringLiteral("vacio"),
                                                       QStringLiteral("vacio"), QStringLiteral("vacio"),
                                                       QStringLiteral("vacio"), QStringLiteral("vacio"),
                                                       QStringLiteral("vacio"), QStringLiteral("vacio")});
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
        QVERIFY2(error.contains(QStringLiteral("usuarios\\UNO X.dat")), qPrintable(error));
        QVERIFY(!ResultFile::storeScore(QStringLiteral("UNO X"), 2, QStringLiteral("5"), nullptr, &error));
        QCOMPARE(dir.read(QStringLiteral("usuarios/UNO X.dat")), content);
        QCOMPARE(QFile::exists(dir.file(QStringLiteral("usuarios/UNO X.dat"))), !content.isEmpty());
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
            fixtures::writeUsers(dir, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("A")}});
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
