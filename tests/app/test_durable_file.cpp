// The file layer under faults: a refusing disk, a full disk, a process killed
// at any step, another copy of the program holding the folder.
#include "app/storage/data_lock.h"
#include "app/storage/durable_file.h"
#include "app/storage/file_io.h"
#include "app/storage/sequential_file.h"
#include "tests/support/disk_faults.h"
#include "tests/support/test_doubles.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

// What the folder lock would be told of each read: the versions seen.
class ReadsSeen : public ChangeObserver {
public:
    std::vector<FileVersion> seen;
    bool checkRead(const QString &, const FileVersion &v, QString *) override
    {
        seen.push_back(v);
        return true;
    }
    QString whyCutShort(const QString &, qint64, qint64) override { return QString(); }
    bool beforeReplace(const QString &, const FileVersion &, bool, QString *) override { return true; }
    void afterReplace(const QString &, const FileVersion &) override {}
    bool beforeRemove(const QString &, QString *) override { return true; }
    void afterRemove(const QString &) override {}
    bool makeRoom(const QString &, qint64) override { return false; }
    QString whyGone(const QString &, bool) override { return QString(); }
    QByteArray tagFor(const QString &) override { return QByteArray(); }
};

// The bytes the disk reads (through the read seam) while `work` runs.
template <typename Work> qint64 bytesReadBy(Work work)
{
    qint64 read = 0;
    DiskSteps::setReadHook([&read](qint64 wanted) {
        read += wanted;
        return wanted;
    });
    work();
    DiskSteps::setReadHook({});
    return read;
}

// Changes the file at `path` (holding kOld, with the facts `was`) as
// `change` says, setting `now` to what it then holds: "in place" (other
// bytes of the same size, the mtime set back, as `cp -a` over it), "anew"
// (the same, as a new file, as `tar` unpacks it), "touch" (its time alone),
// "append", "none".
bool changeFile(const QByteArray &path, const QString &change, const FileFacts &was, QByteArray *now)
{
    *now = kOld;
    if (change == "none")
        return true;
    if (change == "touch")
        return ::utimensat(AT_FDCWD, path.constData(), nullptr, 0) == 0;
    QByteArray bytes = QByteArray(kOld).replace("CLAVE", "CLAVO");
    int fd = -1;
    if (change == "append") {
        bytes = "\"LUIS GIL\"\r\n";
        fd = ::open(path.constData(), O_WRONLY | O_APPEND);
        *now = kOld + bytes;
    } else {
        if (change == "anew")
            ::unlink(path.constData());
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        *now = bytes;
    }
    bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    if (ok && change != "append") {
        const timespec times[2] = {{0, UTIME_OMIT}, {was.mtimeNs / 1000000000, was.mtimeNs % 1000000000}};
        ok = ::futimens(fd, times) == 0;
    }
    return ::close(fd) == 0 && ok;
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.erase(std::remove_if(names.begin(), names.end(), &DataLock::isLockFile), names.end());
    names.sort();
    return names;
}

// What stands at a data file's name in place of the file.
enum class Kind { Fifo, Device, Folder };

// Makes `kind` at `path`; false when this machine does not allow it (a
// device needs root).
bool makeAt(const QString &path, Kind kind)
{
    const QByteArray p = QFile::encodeName(path);
    QFile::remove(path);
    switch (kind) {
    case Kind::Fifo: return ::mkfifo(p.constData(), 0666) == 0;
    case Kind::Device: return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; // as /dev/null
    case Kind::Folder: return QDir().mkpath(path);
    }
    return false;
}

// Reads the data file `name` whole (readAllFields) in this process, with a
// watchdog: a read that waits on a named pipe for longer than any read
// takes is let go by the watchdog, which opens the pipe's other end (and
// closes it at once), and the read is reported as one that hung.
struct WatchedRead {
    std::optional<QStringList> fields;
    QString error;
    bool hung = false;
};
WatchedRead readWatched(const QString &name, const QString &path)
{
    WatchedRead r;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        while (!cv.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
            r.hung = true;
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    });
    r.fields = readAllFields(name, &r.error);
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    watchdog.join();
    return r;
}
} // namespace

class TestDurableFile : public QObject {
    Q_OBJECT
private slots:
    // A rewrite sums what it writes piece by piece, a read sums the whole
    // file: the record compares the two, so they must agree for any pieces,
    // and tell apart contents that differ in one bit or in length.
    void contentSumWhateverThePieces()
    {
        QByteArray content(1000, Qt::Uninitialized);
        for (int i = 0; i < content.size(); ++i)
            content[i] = char((i * 131 + 7) & 0xff);
        const quint64 whole = versionOf(content, 0).sum;
        for (int step = 1; step <= 70; ++step) {
            ContentSum sum;
            for (int at = 0; at < content.size(); at += step)
                sum.add(content.constData() + at, std::min<int>(step, int(content.size()) - at));
            QCOMPARE(sum.value(), whole);
        }
        std::set<quint64> seen{whole};
        for (int i = 0; i < content.size(); ++i) {
            for (const int bit : {0, 7}) {
                QByteArray changed = content;
                changed[i] = char(changed[i] ^ (1 << bit));
                QVERIFY2(seen.insert(versionOf(changed, 0).sum).second, qPrintable(QString::number(i)));
            }
        }
        for (int n = 0; n <= 64; ++n)
            QVERIFY2(seen.insert(versionOf(QByteArray(n, '\0'), 0).sum).second, qPrintable(QString::number(n)));
    }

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
            const QFileInfo lockFile(DataLock::lockFileFor(dir.file("usuarios/registro.dat")));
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
        QVERIFY(QFileInfo::exists(DataLock::lockFileFor(dir.file("usuarios/registro.dat"))));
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

    // A named pipe, a device or a folder at the users file's name or at a
    // marks file's name: a read, an append and a rewrite are each refused at
    // once with a message that says what stands there, nothing is written,
    // and no lock is left. Each change runs in a child process that is
    // killed if it hangs; the read runs here under a watchdog.
    void specialFileAtADataName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("says");
        const QList<QPair<const char *, QString>> names{{"users file", kUsers},
                                                        {"marks file", QStringLiteral("usuarios\\PEREZ ANA.dat")}};
        const QList<QPair<const char *, Kind>> kinds{
            {"named pipe", Kind::Fifo}, {"device", Kind::Device}, {"folder", Kind::Folder}};
        for (const auto &[nameTag, name] : names) {
            for (const auto &[kindTag, kind] : kinds) {
                const QString file = name.section(QLatin1Char('\\'), -1);
                const QString readRefusal =
                    QStringLiteral("No se puede leer el archivo %1: %2")
                        .arg(file, kind == Kind::Folder ? QStringLiteral("es una carpeta")
                                                        : QStringLiteral("no es un archivo normal"));
                const QString writeRefusal =
                    kind == Kind::Folder
                        ? QStringLiteral("No se puede escribir el archivo %1: en su lugar hay una carpeta").arg(file)
                        : QStringLiteral("No se puede escribir el archivo %1: en su lugar hay %2, que no es un "
                                         "archivo normal")
                              .arg(file, kind == Kind::Fifo ? QStringLiteral("una tubería con nombre (FIFO)")
                                                            : QStringLiteral("un dispositivo"));
                for (const auto &[op, says] : {std::pair{"read", readRefusal}, std::pair{"append", readRefusal},
                                               std::pair{"replace", writeRefusal}})
                    QTest::addRow("%s at the %s, %s", kindTag, nameTag, op)
                        << name << int(kind) << QString::fromLatin1(op) << says;
            }
        }
    }
    void specialFileAtADataName()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, op);
        QFETCH(QString, says);
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        const QString relative = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString path = dir.file(relative);
        if (!makeAt(path, Kind(kind)))
            QSKIP("this machine does not let the test make a device (root only)");
        QString error;
        if (op == QLatin1String("read")) {
            const WatchedRead r = readWatched(name, path);
            QVERIFY2(!r.hung, "the read waited on the named pipe");
            QVERIFY(!r.fields.has_value());
            error = r.error;
        } else {
            const test::WorkerRun run = test::runWorker(test::workerPath("file_worker"),
                                                        QStringList{op, name, "ALUMNO", "A"}, dir.path(), 60000);
            QVERIFY2(run.exitCode >= 0, "the change waited on what stands at the name, and was killed");
            QCOMPARE(run.exitCode, 1);
            error = QString::fromUtf8(run.err);
        }
        // Nothing was written: what stood there stands, the other files are
        // as they were, no lock or temporary is left.
        struct stat st;
        QVERIFY(::lstat(QFile::encodeName(path).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & S_IFMT), kind == int(Kind::Fifo)     ? int(S_IFIFO)
                                           : kind == int(Kind::Device) ? int(S_IFCHR)
                                                                       : int(S_IFDIR));
        if (relative != QLatin1String("usuarios/registro.dat"))
            QCOMPARE(dir.read("usuarios/registro.dat"), kOld);
        QCOMPARE(QDir(dir.file("usuarios"))
                     .entryList({".talvo.lock.*", ".talvo-*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
                 QStringList());
        QVERIFY2(error.startsWith(says), qPrintable(error));
    }

    // A system without statx() (an old kernel, a sandbox's filter answering
    // ENOSYS): the file layer falls back to what the system has, so a
    // rewrite, an append, a read and a deletion all work as elsewhere.
    void worksWhereStatxIsMissing()
    {
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        const QString worker = test::workerPath("file_worker");
        const QString marks = QStringLiteral("usuarios\\PEREZ ANA.dat");
        for (const QStringList &change :
             {QStringList{"replace", marks, "7", "vacio"}, QStringList{"append", marks, "9"},
              QStringList{"replace", kUsers, "ADMINISTRADOR", "X"}}) {
            const test::WorkerRun run =
                test::runWorker(worker, QStringList{"--statx-fails", QString::number(ENOSYS)} + change, dir.path());
            QVERIFY2(run.exitCode == 0, run.err.constData());
        }
        const test::WorkerRun read =
            test::runWorker(worker, {"--statx-fails", QString::number(ENOSYS), "read", marks}, dir.path());
        QVERIFY2(read.exitCode == 0, read.err.constData());
        QVERIFY2(read.out.startsWith("7\nvacio\n9\nreads "), read.out.constData());
        const test::WorkerRun removed =
            test::runWorker(worker, {"--statx-fails", QString::number(ENOSYS), "remove", marks}, dir.path());
        QVERIFY2(removed.exitCode == 0, removed.err.constData());
        QVERIFY(!QFileInfo::exists(dir.file("usuarios/PEREZ ANA.dat")));
        QCOMPARE(dir.read("usuarios/registro.dat"), QByteArray("\"ADMINISTRADOR\"\r\n\"X\"\r\n"));
    }

    // A symbolic link whose end is gone, at a data file's name, is said to
    // be one, not taken for a missing file.
    void danglingLinkAtADataName()
    {
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        QVERIFY(QFile::remove(dir.file("usuarios/registro.dat")));
        QVERIFY(QFile::link(dir.file("usuarios/gone.dat"), dir.file("usuarios/registro.dat")));
        QString error;
        QVERIFY(!readAllFields(kUsers, &error).has_value());
        QCOMPARE(error, QStringLiteral("No se puede leer el archivo registro.dat: es un enlace simbólico que no lleva "
                                       "a ningún archivo."));
        QVERIFY(!readDataFile(QStringLiteral("usuarios\\NADIE.dat"), &error).has_value());
        QCOMPARE(error, QStringLiteral("No se encuentra el archivo usuarios/NADIE.dat."));
    }

    // Failures of the system rather than of the disk or the file are said in
    // words a user can act on, not as a number.
    void systemFailuresInWords_data()
    {
        QTest::addColumn<int>("errnum");
        QTest::addColumn<QString>("says");
        const QString lost = QStringLiteral("se ha perdido la conexión con el servidor");
        QTest::newRow("share gone") << int(ENOTCONN) << lost;
        QTest::newRow("stale handle") << int(ESTALE) << lost;
        QTest::newRow("timed out") << int(ETIMEDOUT) << lost;
        QTest::newRow("call missing") << int(ENOSYS) << QStringLiteral("no admite una operación");
        QTest::newRow("too many files") << int(EMFILE) << QStringLiteral("demasiados archivos abiertos");
    }
    void systemFailuresInWords()
    {
        QFETCH(int, errnum);
        QFETCH(QString, says);
        for (const QString &words : {describeReadError(errnum), describeDiskError(errnum)}) {
            QVERIFY2(words.contains(says), qPrintable(words));
            QVERIFY2(!words.contains(QStringLiteral("código")), qPrintable(words));
        }
        QVERIFY(describeReadError(EDOM).contains(QStringLiteral("código")));
    }

    // A read that stops short of the size the server gives the file (as on a
    // computer that remembers the size of a replaced file) is read again:
    // cut once or twice, the file is taken whole; cut every time, it is
    // refused as a cut read, never taken for a shorter file. Read alone,
    // and within an append under the lock (where the lock says why).
    void cutReadIsReadAgainOrRefused_data()
    {
        QTest::addColumn<int>("cuts"); // passes cut short
        QTest::addColumn<bool>("append");
        for (const bool append : {false, true}) {
            const char *what = append ? "append" : "read";
            QTest::addRow("%s, cut once", what) << 1 << append;
            QTest::addRow("%s, cut twice", what) << 2 << append;
            QTest::addRow("%s, cut every time", what) << 1000 << append;
        }
    }
    void cutReadIsReadAgainOrRefused()
    {
        QFETCH(int, cuts);
        QFETCH(bool, append);
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        // Each pass asks first for the whole size; a cut pass gets half of
        // it and then the end of the file.
        const qint64 size = kOld.size();
        int passes = 0;
        DiskSteps::setReadHook([&passes, cuts, size](qint64 wanted) -> qint64 {
            if (wanted == size)
                ++passes;
            if (passes > cuts)
                return wanted;
            return wanted == size ? wanted / 2 : 0;
        });
        QString error;
        std::optional<QStringList> fields;
        bool appended = false;
        if (append)
            appended = appendTexts(kUsers, {"LUIS GIL", "OTRA"}, &error);
        else
            fields = readAllFields(kUsers, &error);
        DiskSteps::setReadHook({});
        const bool whole = cuts < 3;
        QCOMPARE(passes, whole ? cuts + 1 : 3);
        if (whole) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            if (append) {
                QVERIFY(appended);
                QCOMPARE(dir.read("usuarios/registro.dat"), kOld + "\"LUIS GIL\"\r\n\"OTRA\"\r\n");
            } else {
                QCOMPARE(fields.value(), fieldsOfContent(kOld));
            }
            return;
        }
        QVERIFY(!appended && !fields);
        QCOMPARE(dir.read("usuarios/registro.dat"), kOld);
        QCOMPARE(filesIn(dir.file("usuarios")), QStringList{"registro.dat"});
        if (append)
            QVERIFY2(error.contains("No se ha cambiado el archivo registro.dat: este ordenador ve una copia antigua")
                         && error.contains("cree que el archivo es más largo de lo que es"),
                     qPrintable(error));
        else
            QVERIFY2(error.startsWith(QStringLiteral("No se puede leer el archivo registro.dat: este ordenador cree "
                                                     "que mide %1 bytes, pero solo ha podido leer %2 (3 veces")
                                          .arg(size)
                                          .arg(size / 2)),
                     qPrintable(error));
    }

    // A file that grows while it is read (another program appends to it)
    // is not taken as the size the server gave: the read that takes the
    // last promised bytes finds more, and the file is read again. Grown
    // once, it is taken whole as it then is; grown at every pass, it is
    // refused as a file being written.
    void grownReadIsReadAgainOrRefused_data()
    {
        QTest::addColumn<int>("grows"); // passes that find it grown
        QTest::newRow("grown once") << 1;
        QTest::newRow("grown at every pass") << 1000;
    }
    void grownReadIsReadAgainOrRefused()
    {
        QFETCH(int, grows);
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        const QString path = dir.file("usuarios/registro.dat");
        const QByteArray added("\"OTRA\"\r\n");
        int left = grows;
        int passes = 0;
        DiskSteps::setReadHook([&](qint64 wanted) {
            ++passes;
            if (left-- > 0) {
                QFile f(path);
                if (f.open(QIODevice::Append))
                    f.write(added);
            }
            return wanted;
        });
        QByteArray content;
        QString error;
        const bool read = readFileContent(path, &content, &error);
        DiskSteps::setReadHook({});
        if (grows == 1) {
            QVERIFY2(read, qPrintable(error));
            QCOMPARE(content, kOld + added);
            QCOMPARE(passes, 2);
            return;
        }
        QVERIFY(!read);
        QCOMPARE(passes, 3);
        QVERIFY2(error.contains(QStringLiteral("ha cambiado mientras se leía")), qPrintable(error));
    }

    // Bytes kept of a file read whole are taken again only where the server's
    // facts will tell any later change: a change time of the file system's
    // own (not sshfs's whole seconds, which are the mtime), already past the
    // time of a file this seat wrote since, by the same clock.
    void keptOnlyWhereTheFactsTellEveryChange_data()
    {
        QTest::addColumn<qint64>("written"); // the time of the last file this seat wrote there; 0 none
        QTest::addColumn<qint64>("changed"); // the file's change time
        QTest::addColumn<qint64>("modified");
        QTest::addColumn<bool>("kept");
        constexpr qint64 ms = 1000000;
        constexpr qint64 s = 1000 * ms;
        constexpr qint64 t = 1765000000 * s + 123456789;
        QTest::newRow("changed before this seat's last write") << t << t - ms << t - 2 * ms << true;
        QTest::newRow("changed in the very tick of it") << t << t << t << false;
        QTest::newRow("changed after it") << t << t + ms << t + ms << false;
        QTest::newRow("mtime ahead of the server's clock") << t << t - ms << t + 3600 * s << false;
        QTest::newRow("whole seconds, the mtime as change time (sshfs)")
            << 1765000005 * s << 1765000000 * s << 1765000000 * s << false;
        QTest::newRow("no change time given") << t << qint64(0) << t - s << false;
        QTest::newRow("nothing written on that device") << qint64(0) << t - s << t - s << false;
    }
    void keptOnlyWhereTheFactsTellEveryChange()
    {
        QFETCH(qint64, written);
        QFETCH(qint64, changed);
        QFETCH(qint64, modified);
        QFETCH(bool, kept);
        // A device of its own for each row, which no real file is on.
        static quint64 device = 0xFEED0000;
        ++device;
        FileFacts file;
        file.mode = S_IFREG | 0644;
        file.size = 100;
        file.dev = device;
        file.ino = 7;
        if (written > 0) {
            FileFacts probe = file;
            probe.ino = 8;
            probe.mtimeNs = probe.ctimeNs = written;
            KnownContent::noteWritten(probe);
        }
        file.ctimeNs = changed;
        file.mtimeNs = modified;
        QCOMPARE(KnownContent::keepable(file), kept);
    }

    // A file read again whole gives the bytes read before, unread, while the
    // server's facts are those they were read with; any change is read,
    // a restore that gives the file back its size and mtime among them
    // (`cp -a` over it, or `tar` making it anew). The lock is told of either
    // read the version the bytes are.
    void fileReadAgainOnlyOnceChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("read");
        QTest::newRow("none") << "none" << false;
        QTest::newRow("rewritten in place, same size and mtime") << "in place" << true;
        QTest::newRow("made anew, same size and mtime") << "anew" << true;
        QTest::newRow("its mtime alone set") << "touch" << true;
        QTest::newRow("appended to in place") << "append" << true;
    }
    void fileReadAgainOnlyOnceChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, read);
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", kOld);
        const QString path = dir.file("usuarios/registro.dat");
        const QByteArray native = QFile::encodeName(path);
        // A file this seat writes shows the server's clock past the file's
        // change: from then on its bytes may be kept.
        for (int n = 0; !KnownContent::keepable(freshFacts(native)); ++n) {
            QVERIFY(replaceFileContent(dir.file("usuarios/reloj.dat"), QByteArray::number(n)));
            if (!KnownContent::keepable(freshFacts(native)))
                QThread::msleep(1);
        }
        ReadsSeen lock;
        const auto restore = qScopeGuard([before = ChangeGuard::current()] { ChangeGuard::set(before); });
        ChangeGuard::set(&lock);
        auto readBack = [&path](QByteArray *bytes) {
            QString error;
            QVERIFY2(readFileContent(path, bytes, &error), qPrintable(error));
        };
        QByteArray first, again, last;
        const qint64 firstRead = bytesReadBy([&] { readBack(&first); });
        const qint64 againRead = bytesReadBy([&] { readBack(&again); });
        const FileFacts was = freshFacts(native);

        QByteArray now;
        QVERIFY(changeFile(native, change, was, &now));
        const FileFacts is = freshFacts(native);
        if (change == "in place" || change == "anew") {
            QCOMPARE(is.size, was.size);
            QCOMPARE(is.mtimeNs, was.mtimeNs);
        }
        const qint64 lastRead = bytesReadBy([&] { readBack(&last); });

        QCOMPARE(first, kOld);
        QCOMPARE(again, kOld);
        QCOMPARE(last, now);
        QCOMPARE(firstRead, qint64(kOld.size()));
        QCOMPARE(againRead, qint64(0));
        QCOMPARE(lastRead, read ? qint64(now.size()) : qint64(0));
        QCOMPARE(int(lock.seen.size()), 3);
        const FileVersion kept = versionOf(kOld, was.mtimeNs);
        const FileVersion seenLast = versionOf(now, is.mtimeNs);
        for (int i = 0; i < 3; ++i) {
            const FileVersion &expected = i < 2 ? kept : seenLast;
            QCOMPARE(lock.seen[size_t(i)].size, expected.size);
            QCOMPARE(lock.seen[size_t(i)].sum, expected.sum);
            QCOMPARE(lock.seen[size_t(i)].mtimeNs, expected.mtimeNs);
        }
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
