// The data folder's lock as the seats of a classroom meet it: locks left by
// dead copies (of this or another account), lock paths that are no lock,
// copies on other computers (cloned ones too), and a copy that loses its lock
// while it is stopped. Every case ends in a save or in a message that says
// what is wrong.
#include "app/storage/data_lock.h"
#include "app/storage/deletion.h"
#include "app/storage/durable_file.h"
#include "app/storage/file_io.h"
#include "app/storage/sequential_file.h"
#include "tests/support/disk_faults.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace talvo;

namespace {

const QString kUsers = QStringLiteral("usuarios\\registro.dat");
const QByteArray kOld = "\"ADMINISTRADOR\"\r\n\"CLAVE\"\r\n";
constexpr uid_t kNobody = 65534;
constexpr uid_t kOtherAccount = 65533;

// A data tree every account may write: the folder 0777, the file 0666.
struct SharedTree {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    ~SharedTree() { QDir::setCurrent(previous); }
    SharedTree()
    {
        QDir::setCurrent(dir.path()); // where the program finds its data
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        QDir(dir.path()).mkdir(QStringLiteral("usuarios"));
        ::chmod(QFile::encodeName(folder()).constData(), 0777);
        write(QStringLiteral("registro.dat"), kOld, 0666);
    }
    QString folder() const { return dir.filePath(QStringLiteral("usuarios")); }
    QString lock() const { return DataLock::lockFileFor(folder() + QStringLiteral("/registro.dat")); }
    QByteArray lockPath() const { return QFile::encodeName(lock()); }
    void write(const QString &name, const QByteArray &bytes, int mode) const
    {
        QFile f(folder() + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ::chmod(QFile::encodeName(f.fileName()).constData(), mode_t(mode));
    }
    QByteArray users() const
    {
        QFile f(folder() + QStringLiteral("/registro.dat"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// Runs the file worker as account `uid` (0: as this one), with `prefix`
// before it (e.g. "unshare --uts" to run it as another computer).
QProcess *startAs(uid_t uid, const QStringList &args, const QString &dir, const QStringList &prefix = {})
{
    auto *p = new QProcess;
    p->setWorkingDirectory(dir);
    const QString worker = test::workerPath(QStringLiteral("file_worker"));
    if (prefix.isEmpty()) {
        p->setProgram(worker);
        p->setArguments(args);
    } else {
        p->setProgram(prefix.first());
        p->setArguments(prefix.mid(1) + QStringList{worker} + args);
    }
    if (uid != 0)
        p->setChildProcessModifier([uid] {
            ::umask(077); // the least helpful umask a seat may have
            ::setgroups(0, nullptr);
            if (::setgid(uid) != 0 || ::setuid(uid) != 0)
                ::_exit(97);
        });
    p->start();
    return p;
}

test::WorkerRun runAs(uid_t uid, const QStringList &args, const QString &dir, const QStringList &prefix = {})
{
    QProcess *p = startAs(uid, args, dir, prefix);
    const test::WorkerRun r = test::finishWorker(p, 60000);
    delete p;
    return r;
}

// Starts a worker holding the users folder and waits until it holds it.
QProcess *startHolder(const QString &dir, const QStringList &options = {}, const QStringList &prefix = {},
                      uid_t uid = 0)
{
    QProcess *p = startAs(uid, options + QStringList{"hold", kUsers}, dir, prefix);
    if (!p->waitForReadyRead(20000) || p->readLine().trimmed() != "held") {
        qWarning("holder: %s", p->readAllStandardError().constData());
        p->kill();
        p->waitForFinished();
        delete p;
        return nullptr;
    }
    return p;
}

void killHard(QProcess *p)
{
    ::kill(pid_t(p->processId()), SIGKILL);
    p->waitForFinished();
    delete p;
}

// The lock a real holder writes, with some of its lines replaced: the
// test learns the format and this computer's identity from the program.
QByteArray realLockContent(const SharedTree &t)
{
    QProcess *h = startHolder(t.dir.path());
    if (!h)
        return QByteArray();
    QFile f(t.lock());
    f.open(QIODevice::ReadOnly);
    const QByteArray content = f.readAll();
    h->closeWriteChannel();
    h->waitForFinished();
    delete h;
    return content;
}

// A process's start time (clock ticks since boot), as a lock records it.
QByteArray startTimeOf(const QByteArray &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(19);
}

void ageFile(const QByteArray &path, int seconds)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW);
}

bool isRoot()
{
    return ::geteuid() == 0;
}

} // namespace

class TestDataLock : public QObject {
    Q_OBJECT

    int casesTried_ = 0;

private slots:
    void initTestCase() { QVERIFY(QFile::exists(test::workerPath(QStringLiteral("file_worker")))); }

    void cleanup()
    {
        DataLock::setWaitLimit(10000);
        DataLock::setStaleLimit(30000);
    }

    // The share stops answering for files (statx fails with ENOTCONN) while
    // plain look-ups still answer from the kernel's cache: a seat that finds
    // a lock, live or left by a dead holder, says it cannot ask about it,
    // not that another seat is saving.
    void lockThatCannotBeAskedAbout_data()
    {
        QTest::addColumn<bool>("abandoned");
        QTest::newRow("live holder") << false;
        QTest::newRow("dead holder") << true;
    }
    void lockThatCannotBeAskedAbout()
    {
        QFETCH(bool, abandoned);
        SharedTree t;
        QProcess *h = startHolder(t.dir.path());
        QVERIFY(h);
        if (abandoned)
            killHard(h);
        const test::WorkerRun r = test::runWorker(
            test::workerPath(QStringLiteral("file_worker")),
            {"--statx-fails", QString::number(ENOTCONN), "--wait-ms", "500", "replace", kUsers, "ADMINISTRADOR", "N"},
            t.dir.path());
        if (!abandoned) {
            h->closeWriteChannel();
            h->waitForFinished();
            delete h;
        }
        QCOMPARE(r.exitCode, 1);
        const QString said = QString::fromUtf8(r.err);
        QVERIFY2(said.startsWith(QStringLiteral("No se puede consultar el archivo de bloqueo"))
                     && said.contains(QStringLiteral("se ha perdido la conexión con el servidor"))
                     && !said.contains(QStringLiteral("Otro puesto")),
                 qPrintable(said));
        QCOMPARE(t.users(), kOld);
    }

    // The data folder is opened as the data name spells it, and looked for
    // in any letter case only when it does not stand so: the lock goes in
    // the folder that stands, none is made, and a folder that is not there
    // (or a file at its name) is said to be missing.
    void dataFolderAsItStands_data()
    {
        QTest::addColumn<QString>("dataName"); // what is locked
        QTest::addColumn<bool>("fileThere");   // a file at "usuarios", not the folder
        QTest::addColumn<bool>("held");
        QTest::newRow("spelled as it stands") << "usuarios\\registro.dat" << false << true;
        QTest::newRow("another letter case") << "USUARIOS\\registro.dat" << false << true;
        QTest::newRow("a trailing blank") << "usuarios \\registro.dat" << false << true;
        QTest::newRow("no such folder") << "alumnos\\registro.dat" << false << false;
        QTest::newRow("a file at its name") << "usuarios\\registro.dat" << true << false;
    }
    void dataFolderAsItStands()
    {
        QFETCH(QString, dataName);
        QFETCH(bool, fileThere);
        QFETCH(bool, held);
        QTemporaryDir dir;
        const QString usuarios = dir.filePath(QStringLiteral("usuarios"));
        if (fileThere)
            QVERIFY(QFile(usuarios).open(QIODevice::WriteOnly));
        else
            QVERIFY(QDir().mkpath(usuarios));
        QString error;
        {
            DataLock lock(dataName, dir.path());
            QCOMPARE(lock.acquire(&error), held);
            if (held)
                QVERIFY(QFileInfo::exists(usuarios + QStringLiteral("/.talvo.lock.registro.dat")));
            else
                QVERIFY(!error.isEmpty());
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("usuarios")});
        if (!fileThere && !held)
            QCOMPARE(error, QStringLiteral("No se encuentra la carpeta de datos."));
        if (held)
            QVERIFY(!QFileInfo::exists(usuarios + QStringLiteral("/.talvo.lock.registro.dat")));
    }

    // The folder's format mark: a seat writes its own where there is none
    // or an older one, and changes nothing (no save, no takeover of a lock
    // left there, no record, no clean-up) where a newer TALVO keeps the
    // folder, saying that this computer must be updated.
    void formatMark_data()
    {
        QTest::addColumn<QString>("found"); // what stands at the mark's name
        QTest::addColumn<bool>("abandoned");
        QTest::addColumn<QString>("says"); // empty: stored
        const QString update = QStringLiteral("Hay que actualizar TALVO en este ordenador");
        for (const bool abandoned : {false, true}) {
            const char *lock = abandoned ? ", a lock left by a dead seat" : "";
            QTest::addRow("no mark%s", lock) << "" << abandoned << "";
            QTest::addRow("an older format%s", lock) << "TALVO formato 1\n" << abandoned << "";
            QTest::addRow("the format of the folder lock%s", lock) << "TALVO formato 2\n" << abandoned << "";
            QTest::addRow("this format%s", lock) << "TALVO formato 3\n" << abandoned << "";
            QTest::addRow("a newer format%s", lock) << "TALVO formato 4\n" << abandoned << update;
            QTest::addRow("words no version wrote%s", lock) << "otra cosa\n" << abandoned << update;
            QTest::addRow("a named pipe%s", lock) << "fifo" << abandoned << "";
            QTest::addRow("a folder%s", lock) << "folder" << abandoned << "es una carpeta";
        }
    }
    void formatMark()
    {
        QFETCH(QString, found);
        QFETCH(bool, abandoned);
        QFETCH(QString, says);
        SharedTree t;
        const QByteArray mark = QFile::encodeName(t.folder() + QStringLiteral("/.talvo.format"));
        if (abandoned) {
            QProcess *h = startHolder(t.dir.path());
            QVERIFY(h);
            killHard(h);
        }
        ::unlink(mark.constData()); // the dead seat wrote its own
        if (found == QLatin1String("fifo"))
            QVERIFY(::mkfifo(mark.constData(), 0666) == 0);
        else if (found == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(QFile::decodeName(mark)));
        else if (!found.isEmpty())
            t.write(QStringLiteral(".talvo.format"), found.toUtf8(), 0666);
        const auto bytesOf = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
        };
        const bool special = found == QLatin1String("fifo") || found == QLatin1String("folder");
        const auto before = special ? QMap<QString, QByteArray>() : test::snapshot(t.dir.path());
        const QByteArray lockBefore = bytesOf(t.lock());
        const QByteArray markBefore = special ? QByteArray() : bytesOf(QFile::decodeName(mark));
        const test::WorkerRun r = test::runWorker(test::workerPath(QStringLiteral("file_worker")),
                                                  {"replace", kUsers, "ADMINISTRADOR", "NUEVA"}, t.dir.path());
        QVERIFY2(r.exitCode >= 0, "the save waited, and was killed");
        if (says.isEmpty()) {
            QVERIFY2(r.exitCode == 0, r.err.constData());
            QCOMPARE(t.users(), QByteArray("\"ADMINISTRADOR\"\r\n\"NUEVA\"\r\n"));
            QFile m(QFile::decodeName(mark));
            QVERIFY(m.open(QIODevice::ReadOnly));
            QCOMPARE(m.readAll(), QByteArray("TALVO formato 3\n"));
            return;
        }
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(says), r.err.constData());
        // Nothing changed: no save, no record, no clean-up, the lock and
        // the mark as they were left.
        QCOMPARE(t.users(), kOld);
        if (!special) {
            QCOMPARE(test::snapshot(t.dir.path()), before);
            QCOMPARE(bytesOf(QFile::decodeName(mark)), markBefore);
        }
        QVERIFY(!QFileInfo::exists(t.folder() + QStringLiteral("/.talvo.state")));
        QCOMPARE(bytesOf(t.lock()), lockBefore);
    }

    // A seat that read the mark once looks only at its facts afterwards;
    // a newer TALVO that raises the mark in place, with the very size and
    // time it had, is still seen, and this seat then changes nothing.
    void formatMarkRaisedAfterItWasRead()
    {
        SharedTree t;
        const QString mark = t.folder() + QStringLiteral("/.talvo.format");
        t.write(QStringLiteral(".talvo.format"), "TALVO formato 3\n", 0666);
        const test::FileCopy settled = [&] {
            // Written long ago, by the server's clock.
            struct timespec old {};
            old.tv_sec = ::time(nullptr) - 60;
            const struct timespec times[2] = {old, old};
            ::utimensat(AT_FDCWD, QFile::encodeName(mark).constData(), times, 0);
            return test::copyOfFile(mark);
        }();
        QString error;
        QVERIFY2(copia_auxiliar(kUsers, {"ADMINISTRADOR", "UNA"}, &error), qPrintable(error));
        QVERIFY2(copia_auxiliar(kUsers, {"ADMINISTRADOR", "DOS"}, &error), qPrintable(error));
        // Raised in place: the same size and time, the same file.
        QVERIFY(test::showFileAgain(mark, test::FileCopy{"TALVO formato 4\n", settled.time}));
        QVERIFY(!copia_auxiliar(kUsers, {"ADMINISTRADOR", "TRES"}, &error));
        QVERIFY2(error.contains(QStringLiteral("Hay que actualizar TALVO en este ordenador")), qPrintable(error));
        QCOMPARE(t.users(), QByteArray("\"ADMINISTRADOR\"\r\n\"DOS\"\r\n"));
    }

    // Something that is no regular file at a name the locks keep for their
    // own files (the record's folder, the deletion's folders aside and
    // kept), with and without a lock its dead holder left: a rewrite and a
    // deletion each finish (never wait on a named pipe) and either go
    // through or say what stands where.
    void specialFilesAtTheLocksOwnNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("abandoned");
        for (const char *name : {".talvo.state", ".talvo.aside", ".talvo.kept"}) {
            for (const char *kind : {"fifo", "dangling", "folder"}) {
                for (const bool abandoned : {false, true})
                    QTest::addRow("%s at %s%s", kind, name, abandoned ? ", lock abandoned" : "")
                        << QString::fromLatin1(name) << QString::fromLatin1(kind) << abandoned;
            }
        }
    }
    void specialFilesAtTheLocksOwnNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, abandoned);
        SharedTree t;
        t.write(QStringLiteral("RUIZ ANA.dat"), "\"vacio\"\r\n", 0666);
        const QByteArray at = QFile::encodeName(t.folder() + QLatin1Char('/') + name);
        // The holder dies before anything is planted: its own first look
        // at the folder would clear what stands there.
        if (abandoned) {
            QProcess *h = startHolder(t.dir.path());
            QVERIFY(h);
            killHard(h);
        }
        if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo(at.constData(), 0666) == 0);
        else if (kind == QLatin1String("dangling"))
            QVERIFY(::symlink("/nonexistent/talvo", at.constData()) == 0);
        else // a folder that holds a file of somebody's: nothing may clear it
            QVERIFY(QDir().mkpath(QFile::decodeName(at) + QStringLiteral("/de alguien")));
        const QString worker = test::workerPath(QStringLiteral("file_worker"));
        // A folder of somebody's files at the kept copies' name stays; the
        // record's folder and the folder aside are the program's own to use.
        const bool theirs = name == QLatin1String(".talvo.kept") && kind == QLatin1String("folder");
        struct Change {
            QStringList args;
            bool refusedByTheFolder; // a folder aside that is no folder stops a deletion
        };
        const bool asideNotAFolder = (name == QLatin1String(".talvo.aside") || name == QLatin1String(".talvo.kept"))
                                     && kind != QLatin1String("folder");
        for (const Change &c : {Change{{"replace", kUsers, "ADMINISTRADOR", "NUEVA"}, false},
                                Change{{"remove", QStringLiteral("usuarios\\RUIZ ANA.dat")}, asideNotAFolder}}) {
            const test::WorkerRun r = test::runWorker(worker, QStringList{"--wait-ms", "3000"} + c.args, t.dir.path());
            QVERIFY2(r.exitCode >= 0, qPrintable(c.args.first() + QStringLiteral(": waited, and was killed")));
            const QString said = QString::fromUtf8(r.err);
            if (c.refusedByTheFolder) {
                QCOMPARE(r.exitCode, 1);
                QVERIFY2(said.contains(QLatin1String(name.toUtf8())), qPrintable(said));
                QVERIFY2(said.contains(kind == QLatin1String("folder") ? QStringLiteral("una carpeta")
                                       : kind == QLatin1String("fifo") ? QStringLiteral("una tubería con nombre (FIFO)")
                                                                       : QStringLiteral("un enlace simbólico")),
                         qPrintable(said));
            } else {
                QVERIFY2(r.exitCode == 0, r.err.constData());
            }
        }
        if (theirs)
            QVERIFY(QFileInfo::exists(QFile::decodeName(at) + QStringLiteral("/de alguien")));
    }

    // Whatever is left at the lock's path, the next save by another account
    // either goes through or fails with a message that names the problem.
    void leftLocks_data()
    {
        QTest::addColumn<QString>("left");    // what lies at the lock's path
        QTest::addColumn<QString>("outcome"); // "ok" or a part of the message
        QTest::addColumn<int>("staleMs");     // of the seat that saves; 0: the usual limit
        // A lock that cannot be read, or holds nothing valid, tells nothing
        // of its maker: it goes once it has stayed the same for the limit.
        QTest::newRow("dead copy of another account, lock 0644") << "dead-0644"
                                                                 << "ok" << 0;
        QTest::newRow("dead copy of another account, lock 0600") << "dead-0600"
                                                                 << "ok" << 400;
        QTest::newRow("empty lock file of another account") << "empty"
                                                            << "ok" << 400;
        QTest::newRow("unreadable lock file of another account") << "unreadable"
                                                                 << "ok" << 400;
        QTest::newRow("garbage in the lock file") << "garbage"
                                                  << "ok" << 400;
        QTest::newRow("lock of a live copy of another account") << "live"
                                                                << "Otro puesto de TALVO" << 0;
        QTest::newRow("a folder named like the lock") << "folder"
                                                      << "una carpeta" << 0;
        QTest::newRow("a dangling symbolic link named like the lock") << "dangling"
                                                                      << "un enlace simbólico" << 0;
        QTest::newRow("a symbolic link to a file named like the lock") << "link"
                                                                       << "un enlace simbólico" << 0;
        // Opened without waiting and refused as no regular file, neither
        // stops the seat; each is named as what it is.
        QTest::newRow("a named pipe named like the lock") << "fifo"
                                                          << "una tubería con nombre (FIFO)" << 0;
        QTest::newRow("a device named like the lock") << "device"
                                                      << "un dispositivo" << 0;
    }
    void leftLocks()
    {
        QFETCH(QString, left);
        QFETCH(QString, outcome);
        QFETCH(int, staleMs);
        if (!isRoot())
            QSKIP("needs root to act as several accounts");
        SharedTree t;
        const QByteArray lock = t.lockPath();
        QProcess *live = nullptr;
        if (left.startsWith(QLatin1String("dead-"))) {
            // A copy run by root dies holding the lock; its file gets the mode
            // an older version gave it.
            QProcess *h = startHolder(t.dir.path());
            QVERIFY(h);
            killHard(h);
            ::chmod(lock.constData(), left == QLatin1String("dead-0644") ? 0644 : 0600);
        } else if (left == QLatin1String("empty")) {
            t.write(QStringLiteral(".talvo.lock.registro.dat"), QByteArray(), 0644);
        } else if (left == QLatin1String("unreadable")) {
            t.write(QStringLiteral(".talvo.lock.registro.dat"), "talvo-lock 1\n", 0);
        } else if (left == QLatin1String("garbage")) {
            t.write(QStringLiteral(".talvo.lock.registro.dat"), QByteArray(300, '\x7f'), 0644);
        } else if (left == QLatin1String("live")) {
            live = startHolder(t.dir.path(), {}, {}, kOtherAccount);
            QVERIFY(live);
            // Its lock is open to every account, whatever its umask.
            struct stat st;
            QVERIFY(::stat(lock.constData(), &st) == 0);
            QCOMPARE(int(st.st_mode & 0777), 0666);
        } else if (left == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(t.lock()));
        } else if (left == QLatin1String("dangling")) {
            QVERIFY(::symlink("/nonexistent/talvo", lock.constData()) == 0);
        } else if (left == QLatin1String("link")) {
            t.write(QStringLiteral("destino"), "x", 0644);
            QVERIFY(::symlink("destino", lock.constData()) == 0);
        } else if (left == QLatin1String("fifo")) {
            QVERIFY(::mkfifo(lock.constData(), 0666) == 0);
        } else if (left == QLatin1String("device")) {
            QVERIFY(::mknod(lock.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0); // as /dev/null
        }
        QStringList options{"--wait-ms", "3000"};
        if (staleMs > 0)
            options << "--stale-ms" << QString::number(staleMs);
        const test::WorkerRun r =
            runAs(kNobody, options + QStringList{"replace", kUsers, "ADMINISTRADOR", "NUEVA"}, t.dir.path());
        if (live) {
            live->closeWriteChannel();
            live->waitForFinished();
            delete live;
        }
        ++casesTried_;
        QVERIFY2(r.exitCode != 97, "could not become another account");
        const QString err = QString::fromUtf8(r.err);
        if (outcome == QLatin1String("ok")) {
            QVERIFY2(r.exitCode == 0, r.err.constData());
            QCOMPARE(t.users(), QByteArray("\"ADMINISTRADOR\"\r\n\"NUEVA\"\r\n"));
            QVERIFY(!QFileInfo::exists(t.lock()));
        } else {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(err.contains(outcome), qPrintable(err));
            if (left != QLatin1String("live")) // named, and the user is told what to do
                QVERIFY2(err.contains(QStringLiteral(".talvo.lock.registro.dat"))
                             && err.contains(QStringLiteral("Bórrelo")),
                         qPrintable(err));
            QCOMPARE(t.users(), kOld);
            if (left != QLatin1String("live")) // left for the user to clear
                QVERIFY(QFileInfo(t.lock()).isSymLink() || QFileInfo::exists(t.lock()));
        }
    }

    // A copy killed at each step of taking its lock (its own write of the
    // lock file included) leaves nothing that stops the next save for long.
    void killedWhileLocking()
    {
        SharedTree t;
        const test::WorkerRun whole = runAs(0, {"replace", kUsers, "ADMINISTRADOR", "A"}, t.dir.path());
        QCOMPARE(whole.exitCode, 0);
        // The lock's own write is the first step of a change.
        const test::WorkerRun killed =
            runAs(0, {"--stop-at", "1", "replace", kUsers, "ADMINISTRADOR", "B"}, t.dir.path());
        QVERIFY(killed.killed);
        QVERIFY(QFileInfo::exists(t.lock()));
        QCOMPARE(QFileInfo(t.lock()).size(), 0);
        QCOMPARE(t.users(), QByteArray("\"ADMINISTRADOR\"\r\n\"A\"\r\n"));
        DataLock::setWaitLimit(3000);
        DataLock::setStaleLimit(400);
        QString error;
        QVERIFY2(copia_auxiliar(kUsers, {"ADMINISTRADOR", "C"}, &error), qPrintable(error));
        QCOMPARE(t.users(), QByteArray("\"ADMINISTRADOR\"\r\n\"C\"\r\n"));
        // A lock write that fails leaves no lock behind.
        const test::WorkerRun failed =
            runAs(0, {"--fail-at", "1", "replace", kUsers, "ADMINISTRADOR", "D"}, t.dir.path());
        QCOMPARE(failed.exitCode, 1);
        QVERIFY2(failed.err.contains("No se puede bloquear la carpeta usuarios"), failed.err.constData());
        QVERIFY(!QFileInfo::exists(t.lock()));
        ++casesTried_;
    }

    // Locks written by copies on other computers, or on this one, by their
    // content and by the time the file system gave their last refresh: who
    // may take them over at a first look. A process id proves a holder dead
    // only in this process-id namespace of this computer, with its start
    // time; the holder's own clock (the "time" line) never counts; a lock
    // unrefreshed past the limit goes whatever its process id says.
    void locksOfOtherComputers_data()
    {
        QTest::addColumn<QByteArray>("host"); // "" keeps this computer's
        QTest::addColumn<QByteArray>("machine");
        QTest::addColumn<QByteArray>("pid");
        QTest::addColumn<QByteArray>("start"); // "" keeps the (dead) maker's; "pid 1" that process's
        QTest::addColumn<QByteArray>("pidns"); // "" keeps this one's
        QTest::addColumn<int>("clockSeconds"); // the holder's clock against this one's
        QTest::addColumn<int>("ageSeconds");   // since the lock was last refreshed
        QTest::addColumn<bool>("taken");
        const QByteArray alive("1"), dead("999999999"), pid1("pid 1"), none;
        // Cloned computers share the machine and may share a process id that
        // lives here: only the host name tells them apart.
        QTest::newRow("cloned computer, fresh lock, its pid alive here")
            << QByteArray("clon-7") << none << alive << pid1 << none << 0 << 0 << false;
        QTest::newRow("cloned computer, unrefreshed")
            << QByteArray("clon-7") << none << alive << pid1 << none << 0 << 120 << true;
        QTest::newRow("other computer, fresh lock, its pid dead here")
            << QByteArray("aula-3") << QByteArray("f00d") << dead << none << none << 0 << 0 << false;
        QTest::newRow("other computer, unrefreshed")
            << QByteArray("aula-3") << QByteArray("f00d") << dead << none << none << 0 << 120 << true;
        QTest::newRow("other computer, fresh lock, its clock 60 s behind")
            << QByteArray("aula-3") << QByteArray("f00d") << dead << none << none << -60 << 0 << false;
        QTest::newRow("other computer, fresh lock, its clock 60 s ahead")
            << QByteArray("aula-3") << QByteArray("f00d") << dead << none << none << 60 << 0 << false;
        QTest::newRow("this computer, holder alive") << none << none << alive << pid1 << none << 0 << 0 << false;
        QTest::newRow("this computer, holder alive, unrefreshed")
            << none << none << alive << pid1 << none << 0 << 120 << true;
        QTest::newRow("this computer, holder dead") << none << none << dead << none << none << 0 << 0 << true;
        QTest::newRow("this very process, a lock it no longer holds")
            << none << none << QByteArray("self") << QByteArray("self") << none << 0 << 0 << true;
        QTest::newRow("this computer, its pid now another process's")
            << none << none << alive << none << none << 0 << 0 << true;
        QTest::newRow("this computer, another process-id namespace, pid dead here")
            << none << none << dead << none << QByteArray("pid:[1]") << 0 << 0 << false;
        QTest::newRow("this computer, another process-id namespace, pid alive here")
            << none << none << alive << pid1 << QByteArray("pid:[1]") << 0 << 0 << false;
        QTest::newRow("this computer, no start time written, pid dead here")
            << none << none << dead << QByteArray("-") << none << 0 << 0 << false;
    }
    void locksOfOtherComputers()
    {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, machine);
        QFETCH(QByteArray, pid);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, pidns);
        QFETCH(int, clockSeconds);
        QFETCH(int, ageSeconds);
        QFETCH(bool, taken);
        SharedTree t;
        QByteArray content = realLockContent(t);
        QVERIFY(!content.isEmpty());
        QVERIFY(!QFileInfo::exists(t.lock()));
        QVERIFY(!test::lockFieldOf(content, "start").isEmpty() && !test::lockFieldOf(content, "pidns").isEmpty());
        if (!host.isEmpty())
            content = test::withLockField(content, "host", host);
        if (!machine.isEmpty())
            content = test::withLockField(content, "machine", machine);
        if (pid == "self")
            pid = QByteArray::number(qint64(::getpid()));
        if (start == "pid 1" || start == "self")
            start = startTimeOf(start == "self" ? pid : QByteArray("1"));
        content = test::withLockField(content, "pid", pid);
        if (!start.isEmpty())
            content = test::withLockField(content, "start", start);
        if (!pidns.isEmpty())
            content = test::withLockField(content, "pidns", pidns);
        const qint64 time = QDateTime::currentMSecsSinceEpoch() + qint64(clockSeconds - ageSeconds) * 1000;
        content = test::withLockField(content, "time", QByteArray::number(time).rightJustified(16, '0'));
        t.write(QStringLiteral(".talvo.lock.registro.dat"), content, 0666);
        ageFile(t.lockPath(), ageSeconds);
        DataLock::setWaitLimit(600);
        // A holder that nothing proves gone is alive: it refreshes its lock
        // (in place, as a holder does) while this seat waits.
        std::atomic<bool> done{false};
        std::thread refresher;
        if (!taken)
            refresher = std::thread([&] {
                for (quint64 n = 1; !done; ++n) {
                    QFile f(t.lock());
                    if (f.open(QIODevice::ReadWrite))
                        f.write(test::withLockField(content, "refresh", QByteArray::number(n).rightJustified(16, '0')));
                    f.close();
                    QThread::msleep(50);
                }
            });
        QString error;
        const bool saved = copia_auxiliar(kUsers, {"ADMINISTRADOR", "NUEVA"}, &error);
        done = true;
        if (refresher.joinable())
            refresher.join();
        ++casesTried_;
        QCOMPARE(saved, taken);
        if (!taken) {
            QVERIFY2(error.contains(QStringLiteral("Otro puesto de TALVO")), qPrintable(error));
            QCOMPARE(t.users(), kOld);
        }
    }

    // A live copy on another computer keeps its lock past the stale limit
    // by refreshing it; once it is stopped, the lock is taken over after the
    // limit, and the stopped copy, continued, neither saves nor removes the
    // new holder's lock.
    void holderOnAnotherComputer()
    {
        if (!isRoot() || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            QSKIP("needs root and unshare to act as another computer");
        SharedTree t;
        const QStringList asOtherComputer{"unshare", "--uts", "sh", "-c", "hostname aula-9 && exec \"$0\" \"$@\""};
        const QStringList fast{"--stale-ms", "400"};
        QProcess *holder = startHolder(t.dir.path(), fast, asOtherComputer);
        QVERIFY(holder);
        QFile lockFile(t.lock());
        QVERIFY(lockFile.open(QIODevice::ReadOnly));
        const QByteArray first = lockFile.readAll();
        lockFile.close();
        QCOMPARE(test::lockFieldOf(first, "host"), QByteArray("aula-9"));
        DataLock::setStaleLimit(400);
        DataLock::setWaitLimit(1500); // well past the stale limit
        QString error;
        QVERIFY(!copia_auxiliar(kUsers, {"ADMINISTRADOR", "NUEVA"}, &error));
        QVERIFY2(error.contains(QStringLiteral("Otro puesto de TALVO")), qPrintable(error));
        QCOMPARE(t.users(), kOld);
        QVERIFY(lockFile.open(QIODevice::ReadOnly));
        const QByteArray later = lockFile.readAll();
        lockFile.close();
        QCOMPARE(test::lockFieldOf(later, "token"), test::lockFieldOf(first, "token"));
        QVERIFY(test::lockFieldOf(later, "time") > test::lockFieldOf(first, "time"));

        // Stopped: the lock goes stale and is taken over.
        ::kill(pid_t(holder->processId()), SIGSTOP);
        QVERIFY2(copia_auxiliar(kUsers, {"ADMINISTRADOR", "NUEVA"}, &error), qPrintable(error));
        {
            DataLock mine(kUsers);
            QVERIFY(mine.acquire(&error));
            QFile now(t.lock());
            QVERIFY(now.open(QIODevice::ReadOnly));
            const QByteArray ours = now.readAll();
            QVERIFY(test::lockFieldOf(ours, "token") != test::lockFieldOf(first, "token"));
            // The stopped copy goes on and lets its lock go: not this one.
            ::kill(pid_t(holder->processId()), SIGCONT);
            holder->closeWriteChannel();
            QVERIFY(holder->waitForFinished(20000));
            QFile still(t.lock());
            QVERIFY(still.open(QIODevice::ReadOnly));
            QCOMPARE(test::lockFieldOf(still.readAll(), "token"), test::lockFieldOf(ours, "token"));
        }
        delete holder;
        QVERIFY(!QFileInfo::exists(t.lock()));
        ++casesTried_;
    }

    // A copy stopped in the middle of a save, past the stale limit, while a
    // copy on another computer takes the lock over and saves: the stopped
    // copy's save is refused with a message saying so, the other's stays,
    // and no temporary is left.
    void stoppedSaveIsRefused_data()
    {
        QTest::addColumn<int>("pauseAt"); // the disk step it stops before
        QTest::newRow("stopped before writing its copy") << 2;
        QTest::newRow("stopped before its final rename") << 5;
    }
    void stoppedSaveIsRefused()
    {
        QFETCH(int, pauseAt);
        SharedTree t;
        // lock, write, sync, close, rename
        const QStringList args{"--stale-ms", "400",  "--pause-at",    QString::number(pauseAt),
                               "replace",    kUsers, "ADMINISTRADOR", "VIEJA"};
        QProcess *stalled = startAs(0, args, t.dir.path());
        QVERIFY(stalled->waitForStarted());
        // Wait until it has stopped itself.
        const QString stat = QStringLiteral("/proc/%1/stat").arg(stalled->processId());
        bool stopped = false;
        for (int i = 0; i < 2000 && !stopped; ++i) {
            QFile f(stat);
            f.open(QIODevice::ReadOnly);
            stopped = f.readAll().split(' ').value(2) == "T";
            if (!stopped)
                QThread::msleep(5);
        }
        QVERIFY(stopped);
        // On this computer the stopped process is alive and keeps its lock;
        // seen from another computer, only its refreshes keep it.
        const test::WorkerRun other =
            runAs(0, {"--stale-ms", "400", "replace", kUsers, "ADMINISTRADOR", "NUEVA"}, t.dir.path(),
                  {"unshare", "--uts", "sh", "-c", "hostname aula-2 && exec \"$0\" \"$@\""});
        ::kill(pid_t(stalled->processId()), SIGCONT);
        const test::WorkerRun late = test::finishWorker(stalled, 60000);
        delete stalled;
        ++casesTried_;
        QCOMPARE(other.exitCode, 0);
        // What the other seat was told is stored stays stored.
        QCOMPARE(t.users(), QByteArray("\"ADMINISTRADOR\"\r\n\"NUEVA\"\r\n"));
        QCOMPARE(late.exitCode, 1);
        QVERIFY2(late.err.contains("ha perdido su bloqueo de ese archivo en la carpeta usuarios"),
                 late.err.constData());
        QVERIFY(!QFileInfo::exists(t.lock()));
        QStringList left = QDir(t.folder()).entryList(QDir::Files | QDir::Hidden);
        left.erase(std::remove_if(left.begin(), left.end(), &DataLock::isLockFile), left.end());
        QCOMPARE(left, QStringList{"registro.dat"});
    }

    // A deletion stalls once its file lies aside; meanwhile somebody puts
    // another file at that name, and another seat takes the lock over: the
    // copy aside cannot go back, and is kept for good. Both seats name where
    // the copy lies: the one that kept it, and the stalled one going on
    // (not the file now at the name).
    void keptCopyIsNamedWhereItLies()
    {
        const QString marks = QStringLiteral("usuarios\\NIETO NORA.dat");
        const QStringList remove{"--stale-ms", "400", "remove", marks};
        for (int pauseAt = 1; pauseAt <= 12; ++pauseAt) {
            SharedTree t;
            t.write(QStringLiteral("NIETO NORA.dat"), "\"8\"\r\n", 0666);
            QProcess *stalled = startAs(0, QStringList{"--pause-at", QString::number(pauseAt)} + remove, t.dir.path());
            QVERIFY(stalled->waitForStarted());
            if (!test::waitStopped(stalled->processId())) {
                test::finishWorker(stalled);
                delete stalled;
                QFAIL("the deletion never lay aside");
            }
            const QStringList aside =
                QDir(t.folder() + QStringLiteral("/.talvo.aside")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            const QString asideFile = aside.isEmpty() ? QString()
                                                      : t.folder() + QStringLiteral("/.talvo.aside/") + aside.first()
                                                            + QStringLiteral("/NIETO NORA.dat");
            if (asideFile.isEmpty() || !QFileInfo::exists(asideFile)) {
                ::kill(pid_t(stalled->processId()), SIGCONT);
                test::finishWorker(stalled);
                delete stalled;
                continue; // not yet aside: stall it one point later
            }
            t.write(QStringLiteral("NIETO NORA.dat"), "\"otro\"\r\n", 0666);
            // This seat takes the stalled one's lock over, once it has seen
            // it unrefreshed for the limit, and says where it kept the copy.
            QStringList told;
            setKeptCopyNotice([&told](const QString &words) { told << words; });
            DataLock::setStaleLimit(400);
            QString error;
            bool stored = false;
            {
                DataLock lock(marks);
                stored = lock.acquire(&error);
            }
            DataLock::setStaleLimit(30000);
            setKeptCopyNotice({});
            ::kill(pid_t(stalled->processId()), SIGCONT);
            const test::WorkerRun late = test::finishWorker(stalled, 60000);
            delete stalled;
            QVERIFY2(stored, qPrintable(error));
            const QString kept =
                t.folder() + QStringLiteral("/.talvo.kept/") + aside.first() + QStringLiteral("/NIETO NORA.dat");
            QFile keptFile(kept);
            QVERIFY2(keptFile.open(QIODevice::ReadOnly), qPrintable(kept));
            QCOMPARE(keptFile.readAll(), QByteArray("\"8\"\r\n"));
            QFile atName(t.folder() + QStringLiteral("/NIETO NORA.dat"));
            QVERIFY(atName.open(QIODevice::ReadOnly));
            QCOMPARE(atName.readAll(), QByteArray("\"otro\"\r\n"));
            QCOMPARE(late.exitCode, 1);
            const QString said = QString::fromUtf8(late.err);
            QVERIFY2(said.contains(QDir::toNativeSeparators(kept))
                         && !said.contains(QStringLiteral("sigue en la carpeta")),
                     qPrintable(said));
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.first().contains(QDir::toNativeSeparators(kept)), qPrintable(told.first()));
            return;
        }
        QFAIL("the deletion never lay aside");
    }

    // A seat whose lock is no longer its own is told what happened to it,
    // and changes nothing: its lock removed, taken by another seat, turned
    // into something it cannot read, or replaced by an unfinished lock.
    void lostLockSaysWhatHappened_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("says");
        QTest::newRow("removed") << "removed"
                                 << "que ya no existe";
        QTest::newRow("taken by another seat") << "taken"
                                               << "otro puesto lo tomó porque este no lo renovó";
        QTest::newRow("cannot be read") << "unreadable"
                                        << "no se puede leer el bloqueo de ese archivo en la carpeta usuarios (es una "
                                           "carpeta)";
        QTest::newRow("unfinished lock in its place") << "empty"
                                                      << "aún no está completo o está dañado";
    }
    void lostLockSaysWhatHappened()
    {
        QFETCH(QString, what);
        QFETCH(QString, says);
        SharedTree t;
        const QByteArray other = realLockContent(t);
        QVERIFY(!other.isEmpty());
        QString error;
        {
            DataLock lock(kUsers);
            QVERIFY(lock.acquire(&error));
            QVERIFY(QFile::remove(t.lock()));
            if (what == QLatin1String("taken"))
                t.write(QStringLiteral(".talvo.lock.registro.dat"), other, 0666);
            else if (what == QLatin1String("unreadable"))
                QVERIFY(QDir().mkdir(t.lock()));
            else if (what == QLatin1String("empty"))
                t.write(QStringLiteral(".talvo.lock.registro.dat"), QByteArray(), 0666);
            QVERIFY(!copia_auxiliar(kUsers, {"ADMINISTRADOR", "NUEVA"}, &error));
        }
        ++casesTried_;
        QVERIFY2(error.contains(says), qPrintable(error));
        if (what != QLatin1String("taken"))
            QVERIFY2(!error.contains(QStringLiteral("otro puesto lo tomó")), qPrintable(error));
        QCOMPARE(t.users(), kOld);
        // What stands at the lock's path now is not this seat's to remove.
        if (what == QLatin1String("taken"))
            QCOMPARE(QFile(t.lock()).size(), qint64(other.size()));
        if (what == QLatin1String("unreadable"))
            QVERIFY(QFileInfo(t.lock()).isDir());
    }

    // A seat in a process-id namespace of its own (a sandboxed or
    // containerised copy on this computer) keeps its live lock, and once
    // killed its lock goes after the stale limit, whatever process of this
    // namespace carries its number.
    void sandboxedSeat()
    {
        if (!isRoot() || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            QSKIP("needs root and unshare to run a seat in its own process-id namespace");
        SharedTree t;
        const QStringList sandbox{"unshare", "--pid", "--fork", "--mount-proc"};
        // A limit long enough that a busy machine never delays the live
        // holder's refreshes past it.
        QProcess *holder = startHolder(t.dir.path(), {"--stale-ms", "1500"}, sandbox);
        QVERIFY(holder);
        QFile lockFile(t.lock());
        QVERIFY(lockFile.open(QIODevice::ReadOnly));
        const QByteArray held = lockFile.readAll();
        lockFile.close();
        QCOMPARE(test::lockFieldOf(held, "pid"), QByteArray("1")); // the sandbox's first process
        DataLock::setStaleLimit(1500);
        DataLock::setWaitLimit(3000);
        QString error;
        QVERIFY(!copia_auxiliar(kUsers, {"ADMINISTRADOR", "NUEVA"}, &error));
        QVERIFY2(error.contains(QStringLiteral("Otro puesto de TALVO")), qPrintable(error));
        QCOMPARE(t.users(), kOld);
        killHard(holder);
        QVERIFY2(copia_auxiliar(kUsers, {"ADMINISTRADOR", "NUEVA"}, &error), qPrintable(error));
        QCOMPARE(t.users(), QByteArray("\"ADMINISTRADOR\"\r\n\"NUEVA\"\r\n"));
        ++casesTried_;
    }

    // Computers' clocks are never compared: a seat whose clock runs a minute
    // ahead or behind neither takes a live lock nor loses its own.
    void skewedClocks_data()
    {
        QTest::addColumn<QString>("holderClock");
        QTest::addColumn<QString>("seatClock");
        QTest::newRow("the seat's clock a minute ahead") << ""
                                                         << "+60s";
        QTest::newRow("the seat's clock a minute behind") << ""
                                                          << "-60s";
        QTest::newRow("the holder's clock 40 s behind") << "-40s"
                                                        << "";
        QTest::newRow("the holder's clock a minute ahead") << "+60s"
                                                           << "";
    }
    void skewedClocks()
    {
        QFETCH(QString, holderClock);
        QFETCH(QString, seatClock);
        if (!isRoot() || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("faketime")).isEmpty())
            QSKIP("needs root, unshare and faketime to run a seat with its own clock on another computer");
        SharedTree t;
        auto computer = [](const QString &name, const QString &clock) {
            QStringList prefix{"unshare", "--uts", "sh", "-c",
                               QStringLiteral("hostname %1 && exec \"$0\" \"$@\"").arg(name)};
            if (!clock.isEmpty())
                prefix << test::clockSetOff(clock);
            return prefix;
        };
        QProcess *holder = startHolder(t.dir.path(), {}, computer(QStringLiteral("aula-1"), holderClock));
        QVERIFY(holder);
        const test::WorkerRun r = runAs(0, {"--wait-ms", "2500", "replace", kUsers, "ADMINISTRADOR", "NUEVA"},
                                        t.dir.path(), computer(QStringLiteral("aula-2"), seatClock));
        QCOMPARE(t.users(), kOld);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("Otro puesto de TALVO"), r.err.constData());
        QFile lockFile(t.lock());
        QVERIFY(lockFile.open(QIODevice::ReadOnly));
        QCOMPARE(test::lockFieldOf(lockFile.readAll(), "host"), QByteArray("aula-1"));
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(20000));
        QCOMPARE(holder->exitCode(), 0);
        delete holder;
        ++casesTried_;
    }

    // Two threads of one process exclude each other as two copies do.
    void threadsOfOneProcess()
    {
        SharedTree t;
        DataLock::setWaitLimit(300);
        std::atomic<int> step{0};
        QString otherError;
        bool otherHeld = true;
        DataLock mine(kUsers);
        QVERIFY(mine.acquire());
        std::thread other([&] {
            DataLock theirs(kUsers);
            otherHeld = theirs.acquire(&otherError);
            step = 1;
        });
        other.join();
        QCOMPARE(step.load(), 1);
        QVERIFY(!otherHeld);
        QVERIFY2(otherError.contains(QStringLiteral("Otro puesto de TALVO")), qPrintable(otherError));
        // Nesting in the holding thread still works.
        DataLock again(kUsers);
        QVERIFY(again.acquire());
        ++casesTried_;
    }

    // A computer that shows an older copy of a file than the one last
    // stored under the lock (a cached size or content) does not write it
    // back; a file changed by hand since, or an older copy put back longer
    // ago than a cache keeps one (by the server's clock), is taken as it is.
    void olderCopyIsNotWrittenBack_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("refused");
        QTest::newRow("an older copy, with its older time") << "older" << true;
        QTest::newRow("the file missing") << "missing" << true;
        QTest::newRow("changed by hand since") << "edited" << false;
        QTest::newRow("the same older copy, seen again after the wait") << "settled" << false;
        QTest::newRow("the copy last stored") << "last" << false;
    }
    void olderCopyIsNotWrittenBack()
    {
        QFETCH(QString, view);
        QFETCH(bool, refused);
        SharedTree t;
        DataLock::setStaleLimit(300);
        const QString file = t.folder() + QStringLiteral("/registro.dat");
        QVERIFY(copia_auxiliar(kUsers, {"UNO", "1"}));
        const QByteArray first = t.users();
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(file).constData(), &st) == 0);
        const struct timespec firstTime = st.st_mtim;
        QVERIFY(appendTexts(kUsers, {"DOS", "2"}));
        // What this computer is made to see.
        auto show = [&](const QByteArray &bytes, const struct timespec *time) {
            t.write(QStringLiteral("registro.dat"), bytes, 0666);
            if (time) {
                const struct timespec times[2] = {*time, *time};
                QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0);
            }
        };
        if (view == QLatin1String("older") || view == QLatin1String("settled")) {
            show(first, &firstTime);
        } else if (view == QLatin1String("missing")) {
            QVERIFY(QFile::remove(file));
        } else if (view == QLatin1String("edited")) {
            QThread::msleep(20); // a later time than the last change's
            show(first, nullptr);
        }
        const QByteArray seen = QFileInfo::exists(file) ? t.users() : QByteArray();
        QString error;
        if (view == QLatin1String("settled")) {
            // Refused while a cache could still show it; taken once the
            // server's clock says no cache keeps it any more.
            QVERIFY(!appendTexts(kUsers, {"TRES", "3"}, &error));
            QVERIFY2(error.contains(QStringLiteral("se aceptará pasado ese tiempo")), qPrintable(error));
            for (int i = 0; i < 600 && !appendTexts(kUsers, {"TRES", "3"}, &error); ++i) {
                QCOMPARE(t.users(), seen);
                QThread::msleep(20);
            }
            QCOMPARE(t.users(), seen + "\"TRES\"\r\n\"3\"\r\n");
            ++casesTried_;
            return;
        }
        const bool stored = view == QLatin1String("missing") ? copia_auxiliar(kUsers, {"TRES", "3"}, &error)
                                                             : appendTexts(kUsers, {"TRES", "3"}, &error);
        ++casesTried_;
        QCOMPARE(!stored, refused);
        if (refused) {
            QVERIFY2(error.contains(QStringLiteral("este ordenador ve una copia antigua de la carpeta usuarios"))
                         && error.contains(QStringLiteral("guía del aula")),
                     qPrintable(error));
            QCOMPARE(QFileInfo::exists(file) ? t.users() : QByteArray(), seen);
        } else {
            QVERIFY2(stored, qPrintable(error));
            QVERIFY(t.users().startsWith(seen));
        }
    }

    // A full disk is named as such whatever the folder's change record holds
    // (here none at all, so that nothing can give way): no room left for
    // the lock's content, or for one more file once the lock is made. The
    // users file stays as it was, and no lock is left.
    void fullDiskIsNamed_data()
    {
        QTest::addColumn<bool>("noFileLeft"); // room for bytes, not for one more file
        QTest::newRow("no byte left") << false;
        QTest::newRow("room for the lock, not for the new copy") << true;
    }
    void fullDiskIsNamed()
    {
        QFETCH(bool, noFileLeft);
        QTemporaryDir base;
        const QString root = base.filePath(QStringLiteral("disco"));
        test::SmallDisk disk;
        if (!disk.mount(root, 256, noFileLeft ? 64 : 0))
            QSKIP(qPrintable(disk.problem));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(root);
        struct Back {
            QString to;
            ~Back() { QDir::setCurrent(to); }
        } back{previous};
        QVERIFY(QDir(root).mkdir(QStringLiteral("usuarios")));
        QFile users(root + QStringLiteral("/usuarios/registro.dat"));
        QVERIFY(users.open(QIODevice::WriteOnly));
        users.write(kOld);
        users.close();
        QVERIFY(noFileLeft ? disk.leaveFiles(1) : disk.leaveFree(0));
        QString error;
        QVERIFY(!copia_auxiliar(kUsers, {"ADMINISTRADOR", "CLAVE", "NUEVO", "OTRA"}, &error));
        QVERIFY(users.open(QIODevice::ReadOnly));
        QCOMPARE(users.readAll(), kOld);
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/usuarios/.talvo.lock.registro.dat")));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/usuarios/.talvo.state")));
        QVERIFY2(error.contains(QStringLiteral("el disco está lleno")), qPrintable(error));
        ++casesTried_;
    }

    void cleanupTestCase() { qInfo("lock cases tried: %d", casesTried_); }
};

QTEST_GUILESS_MAIN(TestDataLock)
#include "test_data_lock.moc"
