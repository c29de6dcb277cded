// Every change to the students' files, interrupted at every disk step (the
// process killed there, or the step failing), and with a full disk: each
// file is afterwards its old version or its new version, whole, the users
// file reads, every listed student keeps his marks, and the change reports
// what really happened.
#include "app/storage/sequential_file.h"
#include "student_fixtures.h"
#include "worker_fixture.h"

#include "app/storage/change_record.h"
#include "app/storage/data_lock.h"
#include "app/storage/durable_file.h"
#include "app/basics/password.h"

#include "tests/support/disk_faults.h"

#include <csignal>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QProcess>
#include <QDirIterator>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace talvo;
using talvo::test::finishWorker;
using talvo::test::runWorker;
using talvo::test::startWorker;
using talvo::test::workerPath;
using talvo::test::WorkerRun;

using namespace talvo::test::students;
namespace {

// Every password the fixture and the changes store, to read hashes by.
const QStringList kPasswords{"CLAVE", "A", "E", "SECRETA", "NUEVA"};

// A small tree: an old users file (the administrator's password still in
// the clear), two students, the result file of a student no longer listed,
// the seven topic files and a stale general pool.
void writeFixture(const QString &root, bool usersFileWithoutLineEnd)
{
    setPasswordHashCost(PasswordHashCost::minimal());
    QStringList marks = vacios();
    marks[1] = QStringLiteral("7");
    marks[3] = QStringLiteral("4");
    writeTree(
        root,
        {{"ADMINISTRADOR", "CLAVE"}, {"RUIZ ANA", hashPassword("A").value()}, {"SOTO EVA", hashPassword("E").value()}},
        {{"RUIZ ANA", marks}, {"SOTO EVA", vacios()}, {"PAZ LUIS", marks}});
    if (usersFileWithoutLineEnd) {
        QFile f(root + QStringLiteral("/usuarios/registro.dat"));
        f.open(QIODevice::ReadWrite);
        const QByteArray bytes = f.readAll();
        f.resize(bytes.size() - 2);
    }
    for (int tema = 1; tema <= 8; ++tema) {
        QStringList fields;
        for (int k = 1; k <= (tema == 8 ? 1 : 2); ++k)
            fields << QStringLiteral("Pregunta %1.%2").arg(tema).arg(k) << QStringLiteral("Correcta")
                   << QStringLiteral("Incorrecta A") << QStringLiteral("Incorrecta B");
        QDir().mkpath(root + QStringLiteral("/Herramientas/test"));
        QFile f(root + QStringLiteral("/Herramientas/test/tema%1.txt").arg(tema));
        f.open(QIODevice::WriteOnly);
        f.write(lines(fields));
    }
}

QMap<QString, QByteArray> withoutTemporaries(QMap<QString, QByteArray> files)
{
    for (auto it = files.begin(); it != files.end();) {
        if (isTemporaryFileName(QFileInfo(it.key()).fileName()))
            it = files.erase(it);
        else
            ++it;
    }
    return files;
}

// The files of `got` that are neither their version in `before` nor in
// `after` (a missing file counts as a version).
QStringList mixedFiles(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after,
                       const QMap<QString, QByteArray> &got)
{
    QSet<QString> paths;
    for (const auto *m : {&before, &after, &got}) {
        for (auto it = m->cbegin(); it != m->cend(); ++it)
            paths.insert(it.key());
    }
    QStringList wrong;
    for (const QString &p : paths) {
        const auto version = [&p](const QMap<QString, QByteArray> &m) {
            return m.contains(p) ? std::optional<QByteArray>(m.value(p)) : std::nullopt;
        };
        if (version(got) != version(before) && version(got) != version(after))
            wrong.append(p);
    }
    return wrong;
}

QStringList differing(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b)
{
    return mixedFiles(a, a, b);
}

} // namespace

class TestStudentCrashPoints : public QObject {
    Q_OBJECT

    int pointsTried_ = 0;
    int readPointsTried_ = 0;

private slots:
    void initTestCase() { QVERIFY(QFile::exists(workerPath(QStringLiteral("students_worker")))); }

    void everyInterruptionPoint_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("noLineEnd");
        QTest::addColumn<QStringList>("changed");     // the files the change writes
        QTest::addColumn<QStringList>("lockedNames"); // the data files whose locks it holds
        const QString users = QStringLiteral("usuarios\\registro.dat");
        QTest::newRow("register") << QStringList{"register", "ARCE LUIS", "secreta"} << false
                                  << QStringList{"usuarios/registro.dat", "usuarios/ARCE LUIS.dat"}
                                  << QStringList{users, "usuarios\\ARCE LUIS.dat"};
        QTest::newRow("register after a last line without its end")
            << QStringList{"register", "ARCE LUIS", "secreta"} << true
            << QStringList{"usuarios/registro.dat", "usuarios/ARCE LUIS.dat"}
            << QStringList{users, "usuarios\\ARCE LUIS.dat"};
        QTest::newRow("register over a leftover result file")
            << QStringList{"register", "PAZ LUIS", "secreta"} << false
            << QStringList{"usuarios/registro.dat", "usuarios/PAZ LUIS.dat"}
            << QStringList{users, "usuarios\\PAZ LUIS.dat"};
        QTest::newRow("delete") << QStringList{"delete", "RUIZ ANA"} << false
                                << QStringList{"usuarios/registro.dat", "usuarios/RUIZ ANA.dat"}
                                << QStringList{users, "usuarios\\RUIZ ANA.dat"};
        QTest::newRow("password change") << QStringList{"chpass", "ADMINISTRADOR", "nueva"} << false
                                         << QStringList{"usuarios/registro.dat"} << QStringList{users};
        QTest::newRow("store a score") << QStringList{"store", "RUIZ ANA", "3", "9"} << false
                                       << QStringList{"usuarios/RUIZ ANA.dat"} << QStringList{"usuarios\\RUIZ ANA.dat"};
        QTest::newRow("general pool") << QStringList{"pool"} << false << QStringList{"Herramientas/test/tema8.txt"}
                                      << QStringList{"Herramientas\\test\\tema8.txt"};
    }

    void everyInterruptionPoint()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, noLineEnd);
        QFETCH(QStringList, changed);
        QFETCH(QStringList, lockedNames);
        const QString worker = workerPath(QStringLiteral("students_worker"));

        // Once whole, to learn the new state and the number of disk steps.
        QTemporaryDir whole;
        writeFixture(whole.path(), noLineEnd);
        const auto before = snapshot(whole.path(), kPasswords);
        QVERIFY(checkStudentFiles(whole.path()).isEmpty());
        const WorkerRun run = runWorker(worker, args, whole.path());
        QVERIFY2(run.exitCode == 0 && !run.killed, run.err.constData());
        const int steps = run.steps;
        const int points = run.points;
        QVERIFY(steps > 0 && points >= steps);
        const auto after = snapshot(whole.path(), kPasswords);
        QStringList expectedChange = changed;
        expectedChange.sort();
        QStringList change = differing(before, after);
        change.sort();
        QCOMPARE(change, expectedChange);
        QCOMPARE(checkStudentFiles(whole.path()), QString());
        QVERIFY(temporaries(whole.path()).isEmpty());

        // A kill may land at every point (the disk steps, and the moments a
        // change is made but not yet recorded); every disk step may fail.
        for (const char *fault : {"--stop-at", "--fail-at"}) {
            const bool kill = QByteArray(fault) == "--stop-at";
            for (int n = 1; n <= (kill ? points : steps); ++n) {
                const QByteArray where = QByteArray(fault) + ' ' + QByteArray::number(n);
                QTemporaryDir copy;
                writeFixture(copy.path(), noLineEnd);
                const WorkerRun r =
                    runWorker(worker, QStringList(args) << QLatin1String(fault) << QString::number(n), copy.path());
                ++pointsTried_;
                const auto got = snapshot(copy.path(), kPasswords);
                if (kill) {
                    QVERIFY2(r.killed, where.constData());
                } else {
                    // A failing step is always reported, never taken for success,
                    // and nothing is left half made.
                    QVERIFY2(!r.killed && r.exitCode == 1, where.constData());
                    QVERIFY2(got != after, where.constData());
                    QVERIFY2(temporaries(copy.path()).isEmpty(), where.constData());
                }
                const QStringList mixed = mixedFiles(before, after, withoutTemporaries(got));
                QVERIFY2(mixed.isEmpty(), (where + ": " + mixed.join(", ").toUtf8()).constData());
                const QString broken = checkStudentFiles(copy.path());
                QVERIFY2(broken.isEmpty(), (where + ": " + broken.toUtf8()).constData());
                if (kill) {
                    // The next copies of the program to take the files' locks
                    // (left by a dead process, or left empty by one killed
                    // before writing them) clear what the killed one left.
                    const int stale = DataLock::staleLimit();
                    DataLock::setStaleLimit(300);
                    bool taken = true;
                    for (const QString &name : lockedNames) {
                        DataLock lock(name, copy.path());
                        taken = lock.acquire() && taken;
                    }
                    DataLock::setStaleLimit(stale);
                    QVERIFY2(taken, where.constData());
                    QVERIFY2(temporaries(copy.path()).isEmpty(), where.constData());
                }
            }
        }
    }

    // Every read of every change, failing or coming up short (half of what
    // it asked for, then an error): the change reports that it could not
    // read a file and leaves every file as it was.
    void everyReadPoint_data() { everyInterruptionPoint_data(); }

    void everyReadPoint()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, noLineEnd);
        const QString worker = workerPath(QStringLiteral("students_worker"));
        QTemporaryDir whole;
        writeFixture(whole.path(), noLineEnd);
        const WorkerRun run = runWorker(worker, args, whole.path());
        QVERIFY2(run.exitCode == 0 && !run.killed, run.err.constData());
        QVERIFY(run.reads > 0);

        for (const char *fault : {"--fail-read", "--short-read"}) {
            for (int n = 1; n <= run.reads; ++n) {
                const QByteArray where = QByteArray(fault) + ' ' + QByteArray::number(n);
                QTemporaryDir copy;
                writeFixture(copy.path(), noLineEnd);
                const auto before = snapshot(copy.path(), kPasswords);
                const WorkerRun r =
                    runWorker(worker, QStringList(args) << QLatin1String(fault) << QString::number(n), copy.path());
                ++readPointsTried_;
                QVERIFY2(!r.killed && r.exitCode == 1, where.constData());
                QVERIFY2(r.err.contains("No se puede leer el archivo"), (where + ": " + r.err).constData());
                const QStringList changed = differing(before, snapshot(copy.path(), kPasswords));
                QVERIFY2(changed.isEmpty(), (where + ": " + changed.join(", ").toUtf8()).constData());
            }
        }
    }

    // A full disk while a mark or a password is stored: the old file stays
    // whole and the change reports failure. The disk fills either before the
    // folder's lock is made or once it is held.
    void fullDisk_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("why");
        const QByteArray tooBig = "el archivo supera el tamaño permitido";
        const QByteArray noLock = "No se puede bloquear la carpeta";
        QTest::newRow("store a score") << QStringList{"store", "RUIZ ANA", "2", "10", "--locked"}
                                       << "usuarios/RUIZ ANA.dat" << tooBig;
        QTest::newRow("password change") << QStringList{"chpass", "ADMINISTRADOR", "nueva", "--locked"}
                                         << "usuarios/registro.dat" << tooBig;
        QTest::newRow("register") << QStringList{"register", "ARCE LUIS", "secreta", "--locked"}
                                  << "usuarios/registro.dat" << tooBig;
        QTest::newRow("general pool") << QStringList{"pool", "--locked"} << "Herramientas/test/tema8.txt" << tooBig;
        QTest::newRow("store a score, no room for the lock")
            << QStringList{"store", "RUIZ ANA", "2", "10"} << "usuarios/RUIZ ANA.dat" << noLock;
        QTest::newRow("password change, no room for the lock")
            << QStringList{"chpass", "ADMINISTRADOR", "nueva"} << "usuarios/registro.dat" << noLock;
    }

    void fullDisk()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QFETCH(QByteArray, why);
        QTemporaryDir copy;
        writeFixture(copy.path(), false);
        const auto before = snapshot(copy.path(), kPasswords);
        const WorkerRun r =
            runWorker(workerPath(QStringLiteral("students_worker")),
                      QStringList(args) << QStringLiteral("--fsize") << QStringLiteral("20"), copy.path());
        QVERIFY(!r.killed);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(why), r.err.constData());
        QCOMPARE(snapshot(copy.path(), kPasswords), before);
        QVERIFY(QFileInfo(copy.filePath(file)).size() > 20);
    }

    // A nearly full disk (a small tmpfs): marks that fit are stored, two
    // students twice each, whatever room the folder's change record would
    // want or already takes. Above its threshold (512 KB free) the record
    // makes entries; below it makes none, but still rewrites in place those
    // it has; on a full disk they give their room to the marks. Every entry
    // left is whole and speaks of what its file holds.
    void nearlyFullDisk_data()
    {
        QTest::addColumn<int>("freeKb");
        QTest::addColumn<bool>("entriesBefore"); // made while there was room
        QTest::addColumn<bool>("recordAfter");   // an entry for each student
        QTest::newRow("600 KB free: the record is made, an entry for each student") << 600 << false << true;
        QTest::newRow("500 KB free: no record is made") << 500 << false << false;
        QTest::newRow("8 KB free: no record is made") << 8 << false << false;
        QTest::newRow("500 KB free, entries made before: they are rewritten in place") << 500 << true << true;
        // Room for the lock, not for the new marks: the record's entries
        // must give theirs.
        QTest::newRow("4 KB free, entries made before: they give way to the marks") << 4 << true << false;
    }
    void nearlyFullDisk()
    {
        QFETCH(int, freeKb);
        QFETCH(bool, entriesBefore);
        QFETCH(bool, recordAfter);
        if (::geteuid() != 0)
            QSKIP("needs root to mount a small tmpfs");
        QTemporaryDir base;
        const QString root = base.filePath(QStringLiteral("disco"));
        QVERIFY(QDir().mkpath(root));
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=2m", "tmpfs", root}) != 0)
            QSKIP("tmpfs cannot be mounted here");
        struct Unmount {
            QString at;
            ~Unmount() { QProcess::execute("umount", {"-l", at}); }
        } unmount{root};
        // The record has no entry for the file yet: making one wants room.
        writeFixture(root, false);
        if (entriesBefore) {
            for (const char *name : {"RUIZ ANA", "SOTO EVA"}) {
                const WorkerRun r =
                    runWorker(workerPath(QStringLiteral("students_worker")), {"store", name, "6", "5"}, root);
                QVERIFY2(r.exitCode == 0, r.err.constData());
            }
            QVERIFY(QFileInfo::exists(locking::entryPathOf(root + QStringLiteral("/usuarios/SOTO EVA.dat"))));
        }
        // Fill the disk up to the room wanted, a page at a time.
        QFile filler(root + QStringLiteral("/relleno"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray page(4096, 'x');
        auto freeBytes = [&root] {
            struct statvfs v;
            return ::statvfs(QFile::encodeName(root).constData(), &v) == 0 ? qint64(v.f_bavail) * qint64(v.f_frsize)
                                                                           : qint64(-1);
        };
        while (freeBytes() > qint64(freeKb) * 1024 && filler.write(page) == page.size())
            filler.flush();
        filler.close();
        QCOMPARE(freeBytes(), qint64(freeKb) * 1024);
        const QList<QStringList> saves{
            {"RUIZ ANA", "3", "10"}, {"SOTO EVA", "2", "6"}, {"RUIZ ANA", "5", "8"}, {"SOTO EVA", "1", "9"}};
        QStringList said;
        for (const QStringList &save : saves) {
            const WorkerRun r =
                runWorker(workerPath(QStringLiteral("students_worker")), QStringList{"store"} + save, root);
            if (r.exitCode != 0)
                said << save.join(QLatin1Char(' ')) + QStringLiteral(": ") + QString::fromUtf8(r.err);
        }
        auto marksOf = [&root](const QString &name) {
            QFile f(root + QStringLiteral("/usuarios/") + name + QStringLiteral(".dat"));
            return f.open(QIODevice::ReadOnly) ? talvo::fieldsOfContent(f.readAll()) : QStringList();
        };
        const QStringList ana = marksOf(QStringLiteral("RUIZ ANA"));
        const QStringList eva = marksOf(QStringLiteral("SOTO EVA"));
        QCOMPARE(ana.value(1), QStringLiteral("7"));
        QCOMPARE(ana.value(3), QStringLiteral("10"));
        QCOMPARE(ana.value(5), QStringLiteral("8"));
        QCOMPARE(eva.value(2), QStringLiteral("6"));
        QCOMPARE(eva.value(1), QStringLiteral("9"));
        QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
        // Every entry of the record is whole and speaks of its file as it is.
        const QString top = root + QStringLiteral("/usuarios/.talvo.state");
        QDirIterator it(top, QDir::Files);
        while (it.hasNext()) {
            QFile entry(it.next());
            QVERIFY(entry.open(QIODevice::ReadOnly));
            const std::optional<locking::Entry> e = locking::decodeEntry(entry.readAll());
            QVERIFY2(e.has_value(), qPrintable(entry.fileName()));
            QFile data(root + QStringLiteral("/usuarios/") + QFileInfo(entry.fileName()).fileName());
            QVERIFY(data.open(QIODevice::ReadOnly));
            QVERIFY2(locking::isCurrent(*e, talvo::versionOf(data.readAll(), 0)), qPrintable(entry.fileName()));
        }
        QCOMPARE(QFileInfo::exists(top), recordAfter || entriesBefore);
        if (recordAfter)
            QCOMPARE(QDir(top).entryList(QDir::Files), QStringList({"RUIZ ANA.dat", "SOTO EVA.dat"}));
        QVERIFY(temporaries(root).isEmpty());
    }

    // A deletion whose seat stalled past the stale limit after it rewrote
    // the users file, at each step of its marks file's removal, while
    // another seat took its locks over, registered the student again and
    // stored a 9: the stalled seat removes nothing of the other's, and says
    // what it did (the student is off the list, his marks file is left) and
    // that the file is the marks of the student registered again, which it
    // never offers to delete. Another student's mark stored meanwhile waits
    // for nothing and takes no lock of the deletion's: the deletion, going
    // on, ends as it began.
    void deletionThatLostItsLockHalfWay_data()
    {
        QTest::addColumn<int>("pauseAt");
        QTest::addColumn<bool>("registeredAgain");
        // lock, write, sync, close, rename, the folder's sync: the users
        // file is rewritten; then the marks file's removal after its check,
        // its folder aside made, the file moved aside
        QTest::newRow("stalled before the removal, a mark of another") << 7 << false;
        QTest::newRow("stalled before the removal, registered again") << 7 << true;
        QTest::newRow("stalled with its folder aside made, registered again") << 8 << true;
        QTest::newRow("stalled after the move, registered again") << 9 << true;
    }
    void deletionThatLostItsLockHalfWay()
    {
        QFETCH(int, pauseAt);
        QFETCH(bool, registeredAgain);
        QTemporaryDir dir;
        writeFixture(dir.path(), false);
        const QStringList stale{"--stale-ms", "1000"};
        const QString worker = workerPath(QStringLiteral("students_worker"));
        QProcess *stalled = startWorker(
            worker, stale + QStringList{"--pause-at", QString::number(pauseAt), "delete", "RUIZ ANA"}, dir.path());
        QVERIFY(talvo::test::waitStopped(stalled->processId()));
        QList<WorkerRun> others;
        if (registeredAgain)
            others << runWorker(worker, stale + QStringList{"register", "RUIZ ANA", "NUEVA"}, dir.path());
        const QString marked = registeredAgain ? QStringLiteral("RUIZ ANA") : QStringLiteral("SOTO EVA");
        others << runWorker(worker, stale + QStringList{"store", marked, "2", registeredAgain ? "9" : "6"}, dir.path());
        ::kill(pid_t(stalled->processId()), SIGCONT);
        const WorkerRun late = finishWorker(stalled);
        delete stalled;
        QFile users(dir.filePath(QStringLiteral("usuarios/registro.dat")));
        QVERIFY(users.open(QIODevice::ReadOnly));
        const QStringList listed = talvo::fieldsOfContent(users.readAll());
        QCOMPARE(listed.contains(QStringLiteral("RUIZ ANA")), registeredAgain);
        QVERIFY(listed.contains(QStringLiteral("SOTO EVA")));
        QFile marks(dir.filePath(QStringLiteral("usuarios/%1.dat").arg(marked)));
        QVERIFY(marks.open(QIODevice::ReadOnly));
        QCOMPARE(talvo::fieldsOfContent(marks.readAll()).value(2), registeredAgain ? QStringLiteral("9") : "6");
        QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("usuarios/RUIZ ANA.dat"))), registeredAgain);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("usuarios/.talvo.aside"))));
        for (const WorkerRun &other : others)
            QVERIFY2(other.exitCode == 0, other.err.constData());
        if (!registeredAgain) {
            QVERIFY2(late.exitCode == 0, late.err.constData());
            return;
        }
        QCOMPARE(late.exitCode, 1);
        const QString said = QString::fromUtf8(late.err);
        QVERIFY2(said.contains(QStringLiteral("RUIZ ANA se ha eliminado de la lista de usuarios"))
                     && said.contains(QStringLiteral("ha perdido su bloqueo"))
                     && said.contains(QStringLiteral("El archivo sigue en la carpeta"))
                     && !said.contains(QStringLiteral("repita la operación")),
                 late.err.constData());
        QVERIFY2(said.contains(QStringLiteral("RUIZ ANA vuelve a estar en la lista de usuarios"))
                     && !said.contains(QStringLiteral("ningún usuario"))
                     && !said.contains(QStringLiteral("borrar a mano")),
                 late.err.constData());
    }

    void cleanupTestCase()
    {
        qInfo("interruption points tried: %d; read points tried: %d", pointsTried_, readPointsTried_);
    }
};

QTEST_GUILESS_MAIN(TestStudentCrashPoints)
#include "test_student_crash_points.moc"
