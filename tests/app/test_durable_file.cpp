// The file layer under faults: a refusing disk, a full disk, a process killed
// at any step, another copy of the program holding the folder.
#include "app/storage/data_lock.h"
#include "app/storage/durable_file.h"
#include "app/storage/sequential_file.h"
#include "tests/support/disk_faults.h"
#include "tests/support/test_doubles.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

using namespace talvo;
using talvo::test::TempWorkDir;

namespace {

const QString kUsers = QStringLiteral("usuarios\\registro.dat");
const QByteArray kOld = "\"ADMINISTRADOR\"\r\n\"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA\"\r\n"
                        "\"P\xC9REZ ANA\"\r\n\"CLAVE\"\r\n";

struct Change {
    QString command; // as the worker takes it
    QStringList texts;
    QByteArray newContent; // what the file holds when the change is stored; empty: no file
    bool removes = false;
};

Change changeNamed(const QString &kind)
{
    if (kind == QLatin1String("replace"))
        return {kind, {"ADMINISTRADOR", "NUEVA"}, "\"ADMINISTRADOR\"\r\n\"NUEVA\"\r\n"};
    if (kind == QLatin1String("append"))
        return {kind, {"LUIS GIL", "OTRA"}, kOld + "\"LUIS GIL\"\r\n\"OTRA\"\r\n"};
    return {kind, {}, QByteArray(), true};
}

bool runInProcess(const Change &c, QString *error)
{
    if (c.command == QLatin1String("replace"))
        return copia_auxiliar(kUsers, c.texts, error);
    if (c.command == QLatin1String("append"))
        return appendTexts(kUsers, c.texts, error);
    return removeDataFile(kUsers, error);
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.erase(std::remove_if(names.begin(), names.end(), &DataLock::isLockFile), names.end());
    names.sort();
    return names;
}

} // namespace

class TestDurableFile : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        DiskSteps::setHook({});
        DataLock::setWaitLimit(10000);
    }

    void changeKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("rewrite") << "replace";
        QTest::newRow("append") << "append";
        QTest::newRow("delete") << "remove";
    }

    // A disk that refuses any one step: the change is reported as failed, the
    // file keeps its old bytes and no temporary file is left.
    void refusedStepKeepsTheOldFile_data() { changeKinds_data(); }
    void refusedStepKeepsTheOldFile()
    {
        QFETCH(QString, kind);
        const Change c = changeNamed(kind);
        TempWorkDir dir;
        int steps = 0;
        dir.write("usuarios/registro.dat", kOld);
        // The steps on the file itself; the folder lock's own write is
        // tried in test_data_lock.
        DiskSteps::setHook([&](DiskStep s) {
            steps += s != DiskStep::Lock;
            return true;
        });
        QVERIFY(runInProcess(c, nullptr));
        QVERIFY(steps >= 1);
        for (int n = 1; n <= steps; ++n) {
            dir.write("usuarios/registro.dat", kOld);
            int seen = 0;
            DiskSteps::setHook([&](DiskStep s) { return s == DiskStep::Lock || ++seen != n; });
            QString error;
            const bool ok = runInProcess(c, &error);
            DiskSteps::setHook({});
            QVERIFY2(!ok,
                     qPrintable(QStringLiteral("step %1 of %2 failed but success was reported").arg(n).arg(steps)));
            QVERIFY(error.contains("registro.dat"));
            QCOMPARE(dir.read("usuarios/registro.dat"), kOld);
            QCOMPARE(filesIn(dir.file("usuarios")), QStringList{"registro.dat"});
        }
    }

    // A removal of what a deletion moved aside that fails (as a dropped
    // share fails it) is no deletion: the file goes back to its name with
    // its bytes, nothing stays aside, the failure is said and nothing says
    // done; the file as it stands is then changed as usual.
    void failedRemovalOfWhatWasMovedAside()
    {
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        DiskSteps::setHook([](DiskStep s) { return s != DiskStep::Discard; });
        QString error;
        const bool removed = removeDataFile(kUsers, &error);
        DiskSteps::setHook({});
        QCOMPARE(dir.read("usuarios/registro.dat"), kOld);
        QCOMPARE(filesIn(dir.file("usuarios")), QStringList{"registro.dat"});
        QVERIFY(!QFileInfo::exists(dir.file("usuarios/.talvo.aside")));
        QVERIFY(!removed);
        QVERIFY2(error.contains("No se ha podido borrar el archivo registro.dat")
                     && error.contains("sigue en la carpeta"),
                 qPrintable(error));
        QVERIFY(appendTexts(kUsers, {"LUIS GIL", "K"}));
        QCOMPARE(dir.read("usuarios/registro.dat"), kOld + "\"LUIS GIL\"\r\n\"K\"\r\n");
    }

    // A full disk in a real process: the write itself fails (EFBIG under a
    // file-size limit). The old layer reported success and left the file empty.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("rewrite") << "replace";
        QTest::newRow("append") << "append";
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, kind);
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        // Room for the lock file, not for the new content.
        const QStringList texts{"ADMINISTRADOR", QString(4000, QLatin1Char('X'))};
        const auto run = test::runWorker(test::workerPath("file_worker"),
                                         QStringList{"--fsize", "1000", kind, kUsers} + texts, dir.path());
        QCOMPARE(run.killed, false);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains("tamaño permitido"), run.err.constData());
        QCOMPARE(dir.read("usuarios/registro.dat"), kOld);
        QCOMPARE(filesIn(dir.file("usuarios")), QStringList{"registro.dat"});
    }

    // The process killed just before each of its points (its disk steps,
    // and the moments after its change is made): once the next seat has
    // taken the folder, the file is the old one or the new one, whole. The
    // lock the dead process held, the temporary it left and the file a
    // deletion moved aside do not stop the next change.
    void killedAtAnyStepLeavesOldOrNew_data() { changeKinds_data(); }
    void killedAtAnyStepLeavesOldOrNew()
    {
        QFETCH(QString, kind);
        const Change c = changeNamed(kind);
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        const auto clean =
            test::runWorker(test::workerPath("file_worker"), QStringList{c.command, kUsers} + c.texts, dir.path());
        QVERIFY2(clean.exitCode == 0, clean.err.constData());
        QVERIFY(clean.steps >= 1 && clean.points > clean.steps);
        for (int n = 1; n <= clean.points; ++n) {
            QDir(dir.file("usuarios")).removeRecursively();
            dir.write("usuarios/registro.dat", kOld);
            const auto run =
                test::runWorker(test::workerPath("file_worker"),
                                QStringList{"--stop-at", QString::number(n), c.command, kUsers} + c.texts, dir.path());
            QVERIFY2(run.killed, run.err.constData());
            // The next seat takes the folder at its first look with no wait
            // allowed when the dead process had written its lock: that lock
            // is taken over at once. A lock file left empty (killed before
            // writing it) says nothing of its maker: it is taken over once it
            // has stayed so for the stale limit, so that seat waits.
            const int waitLimit = DataLock::waitLimit();
            const int staleLimit = DataLock::staleLimit();
            const QFileInfo lockFile(DataLock::lockFileFor(dir.file("usuarios")));
            const bool empty = lockFile.exists() && lockFile.size() == 0;
            DataLock::setWaitLimit(empty ? 5000 : 0);
            DataLock::setStaleLimit(empty ? 300 : staleLimit);
            {
                DataLock next(kUsers);
                QVERIFY(next.acquire());
            }
            const bool present = QFileInfo::exists(dir.file("usuarios/registro.dat"));
            const QByteArray now = dir.read("usuarios/registro.dat");
            const bool isOld = present && now == kOld;
            const bool isNew = c.removes ? !present : now == c.newContent;
            // The rename (for a deletion, the removal of what it moved
            // aside) is the last disk step: a stop before it leaves the old
            // file, which a rename made before the data reached the disk
            // would not; only the stops after it find the new one.
            QVERIFY2(n <= clean.lastStep ? isOld : isNew, qPrintable(QStringLiteral("stopped before point %1 of %2: %3")
                                                                         .arg(n)
                                                                         .arg(clean.points)
                                                                         .arg(QString::fromLatin1(now))));
            const bool changed = copia_auxiliar(kUsers, {"ADMINISTRADOR", "OTRA"});
            DataLock::setWaitLimit(waitLimit);
            DataLock::setStaleLimit(staleLimit);
            QVERIFY(changed);
            QCOMPARE(filesIn(dir.file("usuarios")), QStringList{"registro.dat"});
            QCOMPARE(
                QDir(dir.file("usuarios")).entryList({".talvo.aside", ".talvo-*"}, QDir::AllEntries | QDir::Hidden),
                QStringList());
        }
        qInfo("%s: %d interruption points tried", qPrintable(kind), clean.points);
    }

    // Appending after a last line without its line end starts a new line,
    // whatever the old file ended with.
    void appendStartsOnANewLine_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray rec = "\"LUIS GIL\"\r\n\"K\"\r\n";
        QTest::newRow("no final line end") << QByteArray("\"A\"\r\n\"1\"") << QByteArray("\"A\"\r\n\"1\"\r\n") + rec;
        QTest::newRow("CR LF") << QByteArray("\"A\"\r\n\"1\"\r\n") << QByteArray("\"A\"\r\n\"1\"\r\n") + rec;
        QTest::newRow("LF") << QByteArray("\"A\"\n\"1\"\n") << QByteArray("\"A\"\n\"1\"\n") + rec;
        QTest::newRow("lone CR") << QByteArray("\"A\"\r\"1\"\r") << QByteArray("\"A\"\r\"1\"\r") + rec;
        QTest::newRow("bare value last") << QByteArray("\"A\",7") << QByteArray("\"A\",7\r\n") + rec;
        QTest::newRow("empty file") << QByteArray() << rec;
    }
    void appendStartsOnANewLine()
    {
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, expected);
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", old);
        QVERIFY(appendTexts(kUsers, {"LUIS GIL", "K"}));
        QCOMPARE(dir.read("usuarios/registro.dat"), expected);
        const QStringList fields = readAllFields(kUsers).value();
        QCOMPARE(fields.mid(fields.size() - 2), (QStringList{"LUIS GIL", "K"}));
    }

    // Another copy holding the folder: the change waits a bounded time, then
    // fails with a message saying so, and the file is untouched.
    void busyFolderEndsInAClearMessage()
    {
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        QProcess *holder = test::startWorker(test::workerPath("file_worker"), {"hold", kUsers}, dir.path(), this);
        QVERIFY(holder->waitForReadyRead(10000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("held"));
        DataLock::setWaitLimit(300);
        QElapsedTimer t;
        t.start();
        QString error;
        QVERIFY(!copia_auxiliar(kUsers, {"ADMINISTRADOR", "NUEVA"}, &error));
        // It waited for the other copy (how much longer a busy machine adds
        // is no part of the check).
        QVERIFY(t.elapsed() >= 250);
        QVERIFY2(error.contains("Otro puesto") && error.contains("usuarios"), qPrintable(error));
        QCOMPARE(dir.read("usuarios/registro.dat"), kOld);
        // Another data folder is not held.
        dir.write("Herramientas/glosario/glosario.txt", "");
        QVERIFY(copia_auxiliar("Herramientas\\glosario\\glosario.txt", {"A"}));
        holder->closeWriteChannel(); // the other copy lets the folder go
        const auto done = test::finishWorker(holder);
        QCOMPARE(done.exitCode, 0);
        QVERIFY(copia_auxiliar(kUsers, {"ADMINISTRADOR", "NUEVA"}));
    }

    // Locks nest in one process: an outer read-check-write can call the
    // writers, which take the same lock again.
    void locksNestWithinAProcess()
    {
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        DataLock outer(kUsers);
        QVERIFY(outer.acquire());
        DataLock::setWaitLimit(200);
        QVERIFY(appendTexts(kUsers, {"LUIS GIL", "K"}));
        QVERIFY(QFileInfo::exists(DataLock::lockFileFor(dir.file("usuarios"))));
    }

    // Temporaries go when the folder is next locked, young ones too (those
    // of a copy that lost the lock, whose late rename must then fail);
    // those of another data folder stay until that one is.
    void leftoverTemporariesAreRemoved()
    {
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        dir.write("usuarios/.talvo-a1B2c3.tmp", "\"medio");
        dir.write("usuarios/.talvo-n0W0n0.tmp", "\"en curso");
        dir.write("Herramientas/glosario/.talvo-x9Y8z7.tmp", "\"medio");
        dir.write("Herramientas/glosario/.talvo-notmine", "ajeno"); // not one of ours
        QVERIFY(copia_auxiliar(kUsers, {"A", "B"}));
        QCOMPARE(filesIn(dir.file("usuarios")), (QStringList{"registro.dat"}));
        QVERIFY(QFileInfo::exists(dir.file("Herramientas/glosario/.talvo-x9Y8z7.tmp")));
        dir.write("Herramientas/test/tema1.txt", "");
        QVERIFY(copia_auxiliar("Herramientas\\test\\tema1.txt", {"P"}));
        QCOMPARE(filesIn(dir.file("Herramientas/glosario")), QStringList{".talvo-notmine"});
    }

    // The data files are shared by every user of the computer: a rewrite keeps
    // the file's permissions rather than the temporary file's private ones.
    void rewriteKeepsPermissions()
    {
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        const QByteArray path = QFile::encodeName(dir.file("usuarios/registro.dat"));
        QCOMPARE(::chmod(path.constData(), 0664), 0);
        QVERIFY(copia_auxiliar(kUsers, {"A", "B"}));
        struct stat st;
        QCOMPARE(::stat(path.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0664);
    }
};

QTEST_GUILESS_MAIN(TestDurableFile)
#include "test_durable_file.moc"
