/*
 * Checks how DataPath turns names written with backslashes, in any letter case or with a trailing
 * blank, into paths under a fresh TempWorkDir, and which names it refuses. Most slots pair a _data
 * table of rows with a body that fetches those columns. In the resolve table an empty expected
 * string marks a name that must not resolve. The lock test must call DataPath::lockTaken before
 * noteRead keeps any facts, and it calls lockLetGo at the end so the next test starts with nothing
 * kept.
 */
#include "app/storage/data_path.h"
#include "app/storage/open_folder.h"
#include "tests/support/test_doubles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

using namespace talvo;
using talvo::test::TempWorkDir;

class TestDataPath : public QObject {
    Q_OBJECT
private slots:
    // Names in messages: folders separated as the system writes paths.
    void shownAsTheSystemWritesPaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("backslashes") << "usuarios\\RUIZ ANA.dat"
                                     << "usuarios/RUIZ ANA.dat";
        QTest::newRow("deeper") << "Herramientas\\test\\tema3.txt"
                                << "Herramientas/test/tema3.txt";
        // The expected side has no final space, so shown() drops the trailing blank as well as
        // turning backslashes into separators.
        QTest::newRow("trailing blank") << "imagenes\\intensificacion representacion2.bmp "
                                        << "imagenes/intensificacion representacion2.bmp";
        QTest::newRow("already slashes") << "textos/titulos.txt"
                                         << "textos/titulos.txt";
        QTest::newRow("bare name") << "Rutas.txt"
                                   << "Rutas.txt";
    }
    void shownAsTheSystemWritesPaths()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // The expected path goes through QDir::toNativeSeparators, so the same rows hold wherever
        // the separator differs; on Unix it stays '/'.
        QCOMPARE(DataPath::shown(name), QDir::toNativeSeparators(shown));
    }

    void resolvesNamesAsTheProgramWritesThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // relative to the folder; "" = unresolved
        QTest::newRow("backslash") << "imagenes\\fig1.bmp"
                                   << "imagenes/fig1.bmp";
        QTest::newRow("slash") << "imagenes/fig1.bmp"
                               << "imagenes/fig1.bmp";
        QTest::newRow("trailing blank") << "imagenes\\intensificacion representacion2.bmp "
                                        << "imagenes/intensificacion representacion2.bmp";
        // Case is matched folder by folder, and the result carries the spelling found on disk, not
        // the spelling given.
        QTest::newRow("case per component") << "IMAGENES\\FIG1.BMP"
                                            << "imagenes/fig1.bmp";
        QTest::newRow("mixed case folder") << "herramientas\\glosario\\termino_ÁREA.txt"
                                           << "Herramientas/glosario/Termino_ÁREA.txt";
        QTest::newRow("doubled separators") << "imagenes\\\\fig1.bmp"
                                            << "imagenes/fig1.bmp";
        QTest::newRow("missing") << "imagenes\\fig2.bmp"
                                 << "";
        // Any '..' is refused, even one that leads back into the same folder (next row), so a name
        // never reaches above its base.
        QTest::newRow("climbing out") << "imagenes\\..\\..\\etc\\passwd"
                                      << "";
        QTest::newRow("dotdot in middle") << "imagenes/../imagenes/fig1.bmp"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "   "
                               << "";
        // A file name ends at a null character for the system: "imagenes"
        // would be found for "imagenes\0x" if the name went to it as it is.
        QTest::newRow("null character") << QString::fromUtf8("imagenes\0\xff", 10) << "";
        QTest::newRow("null in a file's name") << QString::fromUtf8("imagenes/fig1.bmp\0.txt", 22) << "";
    }
    void resolvesNamesAsTheProgramWritesThem()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        TempWorkDir dir;
        dir.write("imagenes/fig1.bmp", "x");
        dir.write("imagenes/intensificacion representacion2.bmp", "x");
        dir.write("Herramientas/glosario/Termino_ÁREA.txt", "x");
        // With no base given, the found path is compared as an absolute path under dir.path().
        const QString got = DataPath::resolve(name);
        if (expected.isEmpty())
            QVERIFY2(got.isEmpty(), qPrintable(got));
        else
            QCOMPARE(got, dir.path() + "/" + expected);
    }

    void exactSpellingWinsOverOtherCase()
    {
        TempWorkDir dir;
        dir.write("a/Uno.txt", "1");
        dir.write("a/uno.txt", "2");
        // When both spellings exist, the exact spelling is taken before any match in another case,
        // so each name reaches its own file.
        QCOMPARE(DataPath::resolve("a\\uno.txt"), dir.path() + "/a/uno.txt");
        QCOMPARE(DataPath::resolve("a\\Uno.txt"), dir.path() + "/a/Uno.txt");
    }

    void writesGoToTheExistingFileElseTheNameAsSpelled()
    {
        TempWorkDir dir;
        dir.write("usuarios/Registro.dat", "");
        // An existing file is found despite case and the trailing blank. Where no file matches
        // (next line), the folder takes its spelling from disk and the file name keeps the
        // spelling given, as 'PÉREZ ANA.dat'.
        QCOMPARE(DataPath::forWrite("USUARIOS\\registro.dat "), dir.path() + "/usuarios/Registro.dat");
        QCOMPARE(DataPath::forWrite("USUARIOS\\PÉREZ ANA.dat"), dir.path() + "/usuarios/PÉREZ ANA.dat");
        QCOMPARE(DataPath::forWrite("nuevo\\x.txt"), dir.path() + "/nuevo/x.txt");
        // As with resolve, a climb out of the folder gives an empty path rather than one to write
        // to.
        QVERIFY(DataPath::forWrite("usuarios\\..\\..\\x.dat").isEmpty());
        // Written under the name before its null character, it would
        // replace the users file.
        QVERIFY(DataPath::forWrite(QString::fromUtf8("usuarios/Registro.dat\0.txt", 26)).isEmpty());
    }

    void resolvesAgainstAnExplicitBase()
    {
        TempWorkDir dir;
        dir.write("prog/Rutas.txt", "x");
        QCOMPARE(DataPath::resolve("rutas.txt", dir.path() + "/prog"), dir.path() + "/prog/Rutas.txt");
    }

    // Under its folder's lock a name found, or a file read, is not looked
    // up again, but one this process removes or renames away is gone at
    // the next look, a file it replaces is asked for its facts again, and
    // once the lock is let go every name is looked up anew.
    void aNameFoundUnderTheLockIsForgottenWhenItGoes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("stillThere");
        QTest::newRow("removed") << "unlink" << false;
        QTest::newRow("renamed away") << "rename" << false;
        QTest::newRow("replaced") << "replace" << true;
        QTest::newRow("lock let go") << "letGo" << false;
    }
    void aNameFoundUnderTheLockIsForgottenWhenItGoes()
    {
        QFETCH(QString, how);
        QFETCH(bool, stillThere);
        TempWorkDir dir;
        dir.write("usuarios/ANA.dat", "1");
        dir.write("usuarios/new.tmp", "22");
        // The kept facts are looked up by this full path, so the test builds it from the folder's
        // canonical form before noting a read.
        const QString folder = QFileInfo(dir.path() + "/usuarios").canonicalFilePath();
        const QString path = folder + "/ANA.dat";
        const QByteArray file = QFile::encodeName(path);
        const FileFacts read = freshFacts(file);
        DataPath::noteRead(path, read);
        QVERIFY(!DataPath::factsRead(path)); // not under the lock: nothing kept
        // Only from here on does noteRead keep what it is told; the check just above shows nothing
        // was kept before.
        DataPath::lockTaken(path);
        QVERIFY(DataPath::exists("usuarios\\ANA.dat"));
        DataPath::noteRead(path, read);
        QVERIFY(DataPath::factsRead(path) && sameFacts(*DataPath::factsRead(path), read));
        // Removal and renames go through sys::, so the change is made by this process itself. The
        // 'letGo' row instead lets the lock go first and then uses plain ::unlink.
        if (how == "unlink") {
            QCOMPARE(sys::unlink(file.constData()), 0);
        } else if (how == "rename") {
            QCOMPARE(sys::rename(file.constData(), QFile::encodeName(folder + "/BEA.dat").constData()), 0);
        } else if (how == "replace") {
            QCOMPARE(sys::rename(QFile::encodeName(folder + "/new.tmp").constData(), file.constData()), 0);
        } else {
            DataPath::lockLetGo(path);
            QCOMPARE(::unlink(file.constData()), 0);
        }
        // In every row the kept facts are gone, even after 'replace', where a file still stands at
        // the name and exists() stays true.
        QVERIFY(!DataPath::factsRead(path));
        QCOMPARE(DataPath::exists("usuarios\\ANA.dat"), stillThere);
        // The 'letGo' row has already let the lock go.
        if (how != "letGo")
            DataPath::lockLetGo(path);
    }

    void checksNamesThatMustStayInTheirFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        // Capitals with accents and dots inside a name pass. A separator, control character, ':',
        // '*', '"', an empty name, '.' or '..' fails.
        QTest::newRow("student") << "PÉREZ GÓMEZ ANA" << true;
        QTest::newRow("term") << "CONJUNTO DIFUSO" << true;
        QTest::newRow("dots inside") << "L.A. ZADEH" << true;
        QTest::newRow("slash") << "A/B" << false;
        QTest::newRow("backslash") << "..\\registro" << false;
        QTest::newRow("dotdot") << ".." << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("newline") << "A\nB" << false;
        QTest::newRow("tab") << "A\tB" << false;
        QTest::newRow("colon") << "C:X" << false;
        QTest::newRow("star") << "A*" << false;
        QTest::newRow("quote") << "A\"B" << false;
        // A path drops its trailing blank, so these would name the folder or its parent.
        QTest::newRow("blank") << " " << false;
        QTest::newRow("dot blank") << ". " << false;
        QTest::newRow("dotdot blank") << ".. " << false;
        QTest::newRow("dotdot blanks") << "..   " << false;
        // A name that keeps something other than dots once its blank is dropped still passes.
        QTest::newRow("name with trailing blank") << "ANA " << true;
    }
    void checksNamesThatMustStayInTheirFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        // isSafeComponent judges one folder or file name, not a whole path.
        QCOMPARE(DataPath::isSafeComponent(name), safe);
    }
};

// QTEST_GUILESS_MAIN runs every private slot in turn without starting a GUI application.
QTEST_GUILESS_MAIN(TestDataPath)
#include "test_data_path.moc"
