// The folder's record of what was last stored, as a lab meets it: many
// files, saves that fail or are killed at their rename, backups restored by
// hand, a seat stalled before it removes a file or takes a lock away, and a
// named pipe where a data file should be. The files are checked before any
// message.
#include "app/storage/change_record.h"
#include "app/storage/data_lock.h"
#include "app/storage/durable_file.h"
#include "app/storage/lock_messages.h"
#include "app/storage/sequential_file.h"
#include "tests/support/disk_faults.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace talvo;

namespace {

const QString kUsers = QStringLiteral("usuarios\\registro.dat");
const QString kMarks = QStringLiteral("usuarios\\PEREZ JUAN.dat");
// Where what a deletion could not put back is kept for good.
const QString kKept = QStringLiteral(".talvo.kept");
const QByteArray kOld = "\"ADMINISTRADOR\"\r\n\"CLAVE\"\r\n";
const QString kOldCopy = QStringLiteral("este ordenador ve una copia antigua de la carpeta usuarios");
// How many versions a busy file goes through within the horizon: far more
// than an entry keeps one by one.
constexpr int kBusyVersions = 40;

struct Tree {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    Tree()
    {
        QDir::setCurrent(dir.path());
        QDir(dir.path()).mkdir(QStringLiteral("usuarios"));
        put(QStringLiteral("registro.dat"), kOld);
    }
    ~Tree() { QDir::setCurrent(previous); }
    QString file(const QString &name) const { return dir.filePath(QStringLiteral("usuarios/") + name); }
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
};

// A file's bytes and time, to show it again as a cache would.
using Copy = test::FileCopy;

Copy copyOf(const Tree &t, const QString &name)
{
    return test::copyOfFile(t.file(name));
}

void showAgain(const Tree &t, const QString &name, const Copy &c)
{
    QVERIFY(test::showFileAgain(t.file(name), c));
}

test::WorkerRun worker(const Tree &t, const QStringList &args)
{
    return test::runWorker(test::workerPath(QStringLiteral("file_worker")), args, t.dir.path());
}

QProcess *startWorker(const Tree &t, const QStringList &args)
{
    auto *p = new QProcess;
    p->setWorkingDirectory(t.dir.path());
    p->start(test::workerPath(QStringLiteral("file_worker")), args);
    return p;
}

// Starts a seat that takes the users folder's lock and holds it until its
// standard input is closed; true once it says it holds it.
bool startHolder(const Tree &t, const QStringList &args, QProcess **holder)
{
    *holder = startWorker(t, args + QStringList{"hold", kUsers});
    return (*holder)->waitForReadyRead(60000) && (*holder)->readLine().trimmed() == "held";
}

// The bytes of every file in the users folder's aside folder (or in the
// folder that keeps for good what could not go back, `under`).
QList<QByteArray> asideCopies(const Tree &t, const QString &under = QStringLiteral(".talvo.aside"))
{
    QList<QByteArray> copies;
    QDirIterator it(t.file(under), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        copies << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return copies;
}

// The folder of the record of the files of `folder`.
QString recordOf(const QString &folder)
{
    return folder + QLatin1Char('/') + QLatin1String(locking::kRecordFolder);
}

// The token of the users file's lock now; empty when there is none.
QByteArray lockToken(const Tree &t)
{
    QFile lock(DataLock::lockFileFor(t.file(QStringLiteral("registro.dat"))));
    return lock.open(QIODevice::ReadOnly) ? lock.readAll().split('\n').value(1) : QByteArray();
}

} // namespace

class TestChangeRecord : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QFile::exists(test::workerPath(QStringLiteral("file_worker")))); }

    void cleanup()
    {
        DataLock::setWaitLimit(10000);
        DataLock::setStaleLimit(30000);
    }

    // Which views the record takes for a cache's, and which for what the
    // file holds.
    void whatACacheExplains_data()
    {
        using locking::Entry;
        QTest::addColumn<int>("seenSize");
        QTest::addColumn<quint64>("seenSum");
        QTest::addColumn<qint64>("seenTime");
        QTest::addColumn<qint64>("replacedAt"); // -1: not a cached view
        // The entry: last (20, 2, 200) since 200; before it (10, 1, 100);
        // the file was made at 50.
        QTest::newRow("the version replaced") << 10 << quint64(1) << qint64(100) << qint64(200);
        QTest::newRow("its size and time, other bytes (attributes cached)")
            << 10 << quint64(9) << qint64(100) << qint64(200);
        QTest::newRow("no file, though one was written lately") << -1 << quint64(0) << qint64(0) << qint64(200);
        QTest::newRow("the replaced bytes with a later time (put back by hand)")
            << 10 << quint64(1) << qint64(300) << qint64(-1);
        QTest::newRow("bytes never stored, an older time (a backup)") << 15 << quint64(5) << qint64(90) << qint64(-1);
        QTest::newRow("the same size, another time and other bytes") << 10 << quint64(9) << qint64(150) << qint64(-1);
    }
    void whatACacheExplains()
    {
        QFETCH(int, seenSize);
        QFETCH(quint64, seenSum);
        QFETCH(qint64, seenTime);
        QFETCH(qint64, replacedAt);
        const FileVersion made{-1, 0, 0};
        const FileVersion first{10, 1, 100};
        const FileVersion second{20, 2, 200};
        constexpr qint64 kHorizon = 1000;
        locking::Entry e = locking::changeDone(std::nullopt, made, first, 50, 7, kHorizon);
        e = locking::changeDone(e, std::nullopt, second, 200, 8, kHorizon);
        const FileVersion seen{seenSize, seenSum, seenTime};
        QVERIFY(!locking::isCurrent(e, seen));
        QCOMPARE(locking::replacedAt(e, seen).atNs, replacedAt);
        // Who replaced it: the seat that stored the second version.
        if (replacedAt >= 0)
            QCOMPARE(locking::replacedAt(e, seen).by, locking::Writer(8));
        // An entry survives its own file whole, and a torn one is none.
        QByteArray bytes = locking::encodeEntry(e);
        QVERIFY(locking::decodeEntry(bytes).has_value());
        QCOMPARE(locking::replacedAt(*locking::decodeEntry(bytes), seen).atNs, replacedAt);
        bytes[40] = char(bytes[40] ^ 1);
        QVERIFY(!locking::decodeEntry(bytes).has_value());
    }

    // A file changed far more often within the horizon than an entry holds
    // versions one by one (a class registering at once): every version it
    // held within the horizon, those let go included, is still taken for a
    // cache's view, never as replaced before it really was (which would
    // shorten the time it is refused) nor after the next version the entry
    // keeps was made; what lies outside them is not.
    void busyFileWithinTheHorizon_data()
    {
        QTest::addColumn<int>("version"); // -1: a time between two versions
        QTest::addColumn<qint64>("time"); // of a view that is no version
        QTest::addColumn<bool>("cached");
        QTest::newRow("the version that stood until they began") << -3 << qint64(0) << true;
        for (int i = 0; i < kBusyVersions - 1; ++i)
            QTest::addRow("version %d of %d", i, kBusyVersions) << i << qint64(0) << true;
        QTest::newRow("its size and time, other bytes (attributes cached)") << 100 << qint64(0) << true;
        QTest::newRow("one let go long ago, replaced beyond the horizon") << -2 << qint64(0) << false;
        QTest::newRow("a time before every version (a backup)") << -1 << qint64(50) << false;
        QTest::newRow("a time after every version (changed by hand)") << -1 << qint64(999999) << false;
    }
    void busyFileWithinTheHorizon()
    {
        QFETCH(int, version);
        QFETCH(qint64, time);
        QFETCH(bool, cached);
        constexpr qint64 kHorizon = 100000;
        // A version made at 100 and replaced at 300 (long before the
        // horizon), one that stood until the busy part began at 200 000,
        // then the busy versions, one every 100 ns, by three seats: seat
        // 1 + i % 3 made version i.
        auto made = [](int i) { return FileVersion{10 + 5 * i, quint64(1000 + i), 200000 + qint64(i) * 100}; };
        auto seatOf = [](int i) { return locking::Writer(1 + i % 3); };
        const FileVersion early{7, 77, 100};
        const FileVersion stood{8, 78, 300};
        locking::Entry e = locking::changeDone(std::nullopt, FileVersion{}, early, 100, 1, kHorizon);
        e = locking::changeDone(e, std::nullopt, stood, 300, 1, kHorizon);
        e = locking::changeDone(e, std::nullopt, made(0), 200000, seatOf(0), kHorizon);
        for (int i = 1; i < kBusyVersions; ++i)
            e = locking::changeDone(e, std::nullopt, made(i), made(i).mtimeNs, seatOf(i), kHorizon);
        FileVersion seen;
        if (version == 100) {
            seen = made(0);
            seen.sum = 5; // the new bytes, cut at the old size
        } else if (version == -2) {
            seen = early;
        } else if (version == -3) {
            seen = stood;
        } else if (version >= 0) {
            seen = made(version);
        } else {
            seen = FileVersion{12, 3, time};
        }
        const qint64 now = made(kBusyVersions - 1).mtimeNs + 10;
        for (const locking::Entry &kept : {e, *locking::decodeEntry(locking::encodeEntry(e))}) {
            QVERIFY(int(kept.replaced.size()) <= locking::kKeptVersions);
            const locking::Match m = locking::replacedAt(kept, seen);
            QCOMPARE(m.atNs > 0 && now - m.atNs < kHorizon, cached);
            if (!cached || version == 100 || version == -1)
                continue;
            // When the version seen really stopped being the file's, and
            // who made the next one.
            const int next = version == -3 ? 0 : version + 1;
            const qint64 replacedAt = made(next).mtimeNs;
            const bool oneByOne =
                std::any_of(kept.replaced.begin(), kept.replaced.end(),
                            [&seen](const locking::Replaced &r) { return locking::sameVersion(r.version, seen); });
            if (oneByOne) {
                QCOMPARE(m.atNs, replacedAt);
                QCOMPARE(m.by, seatOf(next));
                continue;
            }
            // Let go: replaced by the time the next version kept was made,
            // by whom is not known.
            qint64 nextKept = kept.last.mtimeNs;
            for (const locking::Replaced &r : kept.replaced)
                if (r.version.mtimeNs > seen.mtimeNs)
                    nextKept = std::min(nextKept, r.version.mtimeNs);
            QVERIFY2(m.atNs >= replacedAt && m.atNs <= nextKept,
                     qPrintable(QStringLiteral("at %1, replaced at %2, next kept made at %3")
                                    .arg(m.atNs)
                                    .arg(replacedAt)
                                    .arg(nextKept)));
            QCOMPARE(m.by, locking::Writer(0));
        }
    }

    // Every file has its own entry, however many the folder holds: an old
    // copy of any of them is refused, long after a thousand others were
    // stored.
    void manyFilesKeepTheirOwnEntries()
    {
        Tree t;
        DataLock::setStaleLimit(600000); // the whole run lies within the cache's horizon
        constexpr int kEarly = 8;
        constexpr int kOthers = 1100;
        QVector<Copy> before;
        for (int i = 0; i < kEarly; ++i) {
            const QString name = QStringLiteral("usuarios\\ALUMNO %1.dat").arg(i);
            QVERIFY(copia_auxiliar(name, {"1", "7"}));
            before << copyOf(t, QStringLiteral("ALUMNO %1.dat").arg(i));
            // Half are appended to; half rewritten from their first byte,
            // so that the new bytes cut at the old size are no bytes ever
            // stored.
            if (i % 2 == 0)
                QVERIFY(appendTexts(name, {"2", QString::number(i)}));
            else
                QVERIFY(copia_auxiliar(name, {"9", "7", "2", QString::number(i)}));
        }
        for (int j = 0; j < kOthers; ++j)
            QVERIFY(copia_auxiliar(QStringLiteral("usuarios\\OTRO %1.dat").arg(j), {"1", QString::number(j)}));
        int refused = 0;
        for (int i = 0; i < kEarly; ++i) {
            const QString name = QStringLiteral("ALUMNO %1.dat").arg(i);
            const QByteArray now = t.read(name);
            // Half see the old bytes; half see the new bytes cut at the old
            // size with the old time, as a share that caches sizes shows.
            Copy shown = before[i];
            if (i % 2 == 1) {
                shown.bytes = now.left(before[i].bytes.size());
                QVERIFY(shown.bytes != before[i].bytes);
            }
            showAgain(t, name, shown);
            QString error;
            const bool stored = appendTexts(QStringLiteral("usuarios\\") + name, {"3", "x"}, &error);
            QCOMPARE(t.read(name), shown.bytes);
            if (!stored && error.contains(kOldCopy))
                ++refused;
            else
                qWarning("%s: %s", qPrintable(name), stored ? "stored" : qPrintable(error));
        }
        qInfo("old copies refused: %d of %d, after %d other files", refused, kEarly, kOthers);
        QCOMPARE(refused, kEarly);
        // Put back as it is, each is stored again.
        QVERIFY(appendTexts(QStringLiteral("usuarios\\OTRO 5.dat"), {"2", "y"}));
    }

    // Forty seats register at once (a class at the start of a lesson), each
    // in a process of its own; then a computer shows the users file as it
    // was before them all, as a cache of sizes and times over a file that is
    // only appended to does. That view is refused, however many changes
    // fell within the horizon, and the forty registrations stay.
    void fortyChangesThenTheOlderView()
    {
        Tree t;
        // A limit far longer than the run: it all lies within the horizon,
        // and no seat gives up waiting for the others, however busy the
        // machine.
        const QStringList slow{"--stale-ms", "600000", "--wait-ms", "600000"};
        const Copy before = copyOf(t, QStringLiteral("registro.dat"));
        QVector<QProcess *> seats;
        for (int i = 0; i < 40; ++i)
            seats << test::startWorker(test::workerPath(QStringLiteral("file_worker")),
                                       slow + QStringList{"append", kUsers, QStringLiteral("ALUMNO %1").arg(i), "C"},
                                       t.dir.path());
        for (QProcess *p : seats) {
            const test::WorkerRun r = test::finishWorker(p);
            delete p;
            QVERIFY2(r.exitCode == 0, r.err.constData());
        }
        const QByteArray all = t.read(QStringLiteral("registro.dat"));
        showAgain(t, QStringLiteral("registro.dat"), before);
        const test::WorkerRun r = worker(t, slow + QStringList{"append", kUsers, "TARDE", "T"});
        QCOMPARE(t.read(QStringLiteral("registro.dat")), before.bytes);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(kOldCopy.toUtf8()), r.err.constData());
        // Once the computer shows the file as it is, the change is stored
        // after all forty.
        t.put(QStringLiteral("registro.dat"), all);
        const test::WorkerRun again = worker(t, slow + QStringList{"append", kUsers, "TARDE", "T"});
        QVERIFY2(again.exitCode == 0, again.err.constData());
        const QByteArray now = t.read(QStringLiteral("registro.dat"));
        QVERIFY(now.startsWith(kOld) && now.endsWith("\"TARDE\"\r\n\"T\"\r\n"));
        for (int i = 0; i < 40; ++i)
            QVERIFY2(now.contains(QStringLiteral("\"ALUMNO %1\"\r\n").arg(i).toLatin1()),
                     qPrintable(QString::number(i)));
    }

    // A refusal says "otro puesto" only when the record knows that another
    // seat made the change: a seat alone whose own earlier copy is put back
    // by hand is blamed on nobody. The seconds are counted right.
    void refusalBlamesAnotherSeatOnlyWhenItWasOne_data()
    {
        QTest::addColumn<bool>("otherComputer");
        QTest::newRow("the change made on this computer") << false;
        QTest::newRow("the change made on another computer") << true;
    }
    void refusalBlamesAnotherSeatOnlyWhenItWasOne()
    {
        QFETCH(bool, otherComputer);
        if (otherComputer && (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()))
            QSKIP("needs root and unshare to act as another computer");
        Tree t;
        const QStringList slow{"--stale-ms", "600000"};
        QCOMPARE(worker(t, slow + QStringList{"replace", kUsers, "ADMINISTRADOR", "UNO"}).exitCode, 0);
        const Copy earlier = copyOf(t, QStringLiteral("registro.dat"));
        const QStringList change = slow + QStringList{"replace", kUsers, "ADMINISTRADOR", "DOS"};
        const test::WorkerRun made =
            otherComputer ? test::runWorker("unshare",
                                            QStringList{"--uts", "sh", "-c", "hostname aula-7 && exec \"$0\" \"$@\"",
                                                        test::workerPath(QStringLiteral("file_worker"))}
                                                + change,
                                            t.dir.path())
                          : worker(t, change);
        QVERIFY2(made.exitCode == 0, made.err.constData());
        showAgain(t, QStringLiteral("registro.dat"), earlier);
        const test::WorkerRun r = worker(t, slow + QStringList{"append", kUsers, "ALUMNO", "A"});
        QCOMPARE(t.read(QStringLiteral("registro.dat")), earlier.bytes);
        QCOMPARE(r.exitCode, 1);
        const QString said = QString::fromUtf8(r.err);
        QVERIFY2(said.contains(kOldCopy), r.err.constData());
        QVERIFY2(said.contains(otherComputer ? QStringLiteral("que otro puesto sustituyó hace ")
                                             : QStringLiteral("que se sustituyó hace ")),
                 r.err.constData());
        QVERIFY2(otherComputer == said.contains(QStringLiteral("otro puesto")), r.err.constData());
        QVERIFY2(!QRegularExpression(QStringLiteral("\\b1 segundos")).match(said).hasMatch(), r.err.constData());
        QCOMPARE(locking::seconds(1), QStringLiteral("1 segundo"));
        QCOMPARE(locking::seconds(1000), QStringLiteral("1 segundo"));
        QCOMPARE(locking::seconds(1001), QStringLiteral("2 segundos"));
    }

    // Saves that fail or are killed at their rename, or just after it, leave
    // the record as the file is: a clean save after them is stored, in a
    // new process too. Each save is "how:TEXT": ok, failN or stopN (the
    // N-th disk step fails, or the process is killed just before it).
    void interruptedSavesThenACleanOne_data()
    {
        QTest::addColumn<QStringList>("saves");
        QTest::addColumn<QString>("holds"); // what the file holds after them
        // lock, write, sync, close, rename, then the folder's sync after
        // the rename (its end not yet recorded)
        QTest::newRow("failed twice") << QStringList{"fail5:DOS", "fail5:TRES"} << "UNO";
        QTest::newRow("killed twice") << QStringList{"stop5:DOS", "stop5:TRES"} << "UNO";
        QTest::newRow("failed, then killed") << QStringList{"fail5:DOS", "stop5:TRES"} << "UNO";
        QTest::newRow("killed after its rename, then failed") << QStringList{"stop6:DOS", "fail5:TRES"} << "DOS";
        // The second save first takes away the lock the first one left (a
        // removal, asked before the lock is moved aside and once it is).
        QTest::newRow("killed after its rename twice") << QStringList{"stop6:DOS", "stop8:TRES"} << "TRES";
        // The file holds again the bytes of a version it held before.
        QTest::newRow("put back as it was, killed after its rename") << QStringList{"ok:DOS", "stop6:UNO"} << "UNO";
    }
    void interruptedSavesThenACleanOne()
    {
        QFETCH(QStringList, saves);
        QFETCH(QString, holds);
        Tree t;
        QVERIFY(worker(t, {"replace", kUsers, "ADMINISTRADOR", "UNO"}).exitCode == 0);
        for (const QString &save : saves) {
            const QString how = save.section(QLatin1Char(':'), 0, 0);
            const QString text = save.section(QLatin1Char(':'), 1);
            QStringList faults;
            if (how.startsWith(QLatin1String("fail")))
                faults = QStringList{"--fail-at", how.mid(4)};
            else if (how.startsWith(QLatin1String("stop")))
                faults = QStringList{"--stop-at", how.mid(4)};
            const test::WorkerRun r = worker(t, faults + QStringList{"replace", kUsers, "ADMINISTRADOR", text});
            QCOMPARE(r.killed, how.startsWith(QLatin1String("stop")));
            QCOMPARE(r.exitCode == 0, how == QLatin1String("ok"));
        }
        QCOMPARE(t.read(QStringLiteral("registro.dat")), "\"ADMINISTRADOR\"\r\n\"" + holds.toLatin1() + "\"\r\n");
        const test::WorkerRun clean = worker(t, {"append", kUsers, "ALUMNO", "CUATRO"});
        const test::WorkerRun again = worker(t, {"append", kUsers, "OTRO", "CINCO"});
        QCOMPARE(t.read(QStringLiteral("registro.dat")),
                 "\"ADMINISTRADOR\"\r\n\"" + holds.toLatin1()
                     + "\"\r\n\"ALUMNO\"\r\n\"CUATRO\"\r\n\"OTRO\"\r\n\"CINCO\"\r\n");
        QVERIFY2(clean.exitCode == 0, clean.err.constData());
        QVERIFY2(again.exitCode == 0, again.err.constData());
    }

    // A save killed just after its rename, before it recorded its end: the
    // next save, in another process, still learns what that rename
    // replaced and what it put there, and a computer that then shows the
    // file as either was is refused; the file keeps what the saves stored.
    void killedAfterItsRenameThenTheReplacedView_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("itsOwn"); // the view shown: what it stored, or what it replaced
        QTest::newRow("a rewrite killed after its rename, what it stored shown") << "replace" << true;
        QTest::newRow("a rewrite killed after its rename, what it replaced shown") << "replace" << false;
        QTest::newRow("an append killed after its rename, what it stored shown") << "append" << true;
        QTest::newRow("an append killed after its rename, what it replaced shown") << "append" << false;
    }
    void killedAfterItsRenameThenTheReplacedView()
    {
        QFETCH(QString, how);
        QFETCH(bool, itsOwn);
        // Points: lock, write, sync, close, rename, then the change made
        // (its end not yet recorded), then the lock let go.
        constexpr int kChanged = 6;
        Tree t;
        const QStringList slow{"--stale-ms", "600000"};
        QCOMPARE(worker(t, slow + QStringList{"replace", kUsers, "ADMINISTRADOR", "UNO"}).exitCode, 0);
        const Copy replaced = copyOf(t, QStringLiteral("registro.dat"));
        const test::WorkerRun killed =
            worker(t, slow + QStringList{"--stop-at", QString::number(kChanged), how, kUsers, "ADMINISTRADOR", "DOS"});
        QVERIFY(killed.killed);
        const Copy stored = copyOf(t, QStringLiteral("registro.dat"));
        QVERIFY(stored.bytes.endsWith("\"DOS\"\r\n"));
        const test::WorkerRun next = worker(t, slow + QStringList{"append", kUsers, "ALUMNO", "A"});
        QVERIFY2(next.exitCode == 0, next.err.constData());
        QCOMPARE(t.read(QStringLiteral("registro.dat")), stored.bytes + "\"ALUMNO\"\r\n\"A\"\r\n");
        const Copy &shown = itsOwn ? stored : replaced;
        showAgain(t, QStringLiteral("registro.dat"), shown);
        const test::WorkerRun late = worker(t, slow + QStringList{"append", kUsers, "TARDE", "T"});
        QCOMPARE(t.read(QStringLiteral("registro.dat")), shown.bytes);
        QCOMPARE(late.exitCode, 1);
        QVERIFY2(late.err.contains(kOldCopy.toUtf8()), late.err.constData());
    }

    // What a sweep of the record removes: the entries whose every time lies
    // beyond the cache's horizon, and none that a cache's view may still be
    // judged by.
    void sweepKeepsWhatACacheMayNeed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("kept");
        QTest::newRow("changed within the horizon") << "recent" << true;
        QTest::newRow("replaced within the horizon by a copy with an old time (a backup put back)") << "backup" << true;
        QTest::newRow("a save begun within the horizon, its end never recorded") << "pending" << true;
        QTest::newRow("removed within the horizon") << "removedLately" << true;
        QTest::newRow("every time beyond the horizon") << "old" << false;
        QTest::newRow("removed beyond the horizon") << "removedLong" << false;
        QTest::newRow("an entry that cannot be read, written beyond the horizon") << "torn" << false;
    }
    void sweepKeepsWhatACacheMayNeed()
    {
        QFETCH(QString, kind);
        QFETCH(bool, kept);
        Tree t;
        const QString folder = t.file(QString()).chopped(1);
        // The sweep is made as if an hour later than now, with a horizon of
        // an hour: every entry written now was written beyond the horizon,
        // and the times in it decide.
        constexpr qint64 kHour = 3600LL * 1000000000;
        const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000 + 2 * kHour;
        const qint64 old = now - 2 * kHour;
        const qint64 lately = now - kHour / 2;
        const QString file = folder + QStringLiteral("/ALUMNO.dat");
        const FileVersion first{10, 1, old - 1000};
        locking::Entry e = locking::changeDone(std::nullopt, FileVersion{}, first, old - 1000, 1, kHour);
        if (kind == QLatin1String("recent"))
            e = locking::changeDone(e, std::nullopt, FileVersion{20, 2, lately}, lately, 1, kHour);
        else if (kind == QLatin1String("backup"))
            e = locking::changeDone(e, std::nullopt, FileVersion{15, 3, old - 5000}, lately, 1, kHour);
        else if (kind == QLatin1String("pending"))
            e = *locking::changeBegun(e, first, FileVersion{20, 2, lately}, 1);
        else if (kind == QLatin1String("removedLately"))
            e = locking::changeDone(e, std::nullopt, FileVersion{}, lately, 1, kHour);
        else if (kind == QLatin1String("removedLong"))
            e = locking::changeDone(e, std::nullopt, FileVersion{}, old, 1, kHour);
        // A file whose times all lie beyond the horizon, beside the one the
        // row is about: it goes, whatever the row keeps.
        const QString other = folder + QStringLiteral("/OTRO.dat");
        {
            locking::ChangeRecord record(folder);
            record.store(file, e);
            record.store(other, locking::changeDone(std::nullopt, FileVersion{}, first, old, 1, kHour));
        }
        // The entries live in the record's live generation.
        const QString generation = recordOf(folder);
        QVERIFY(!generation.isEmpty());
        const QString entry = generation + QLatin1Char('/') + QDir(folder).relativeFilePath(file);
        QVERIFY(QFileInfo::exists(entry));
        if (kind == QLatin1String("torn")) {
            QFile f(entry);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(40) && f.write("x") == 1);
        }
        locking::ChangeRecord(folder).sweep(now, kHour);
        QCOMPARE(QFileInfo::exists(entry), kept);
        QVERIFY(!QFileInfo::exists(generation + QStringLiteral("/OTRO.dat")));
        if (kept) {
            // Untouched: a cache's view is judged by it as before.
            locking::ChangeRecord record(folder);
            const std::optional<locking::Entry> still = record.load(file);
            QVERIFY(still.has_value());
            QCOMPARE(locking::encodeEntry(*still), locking::encodeEntry(e));
        }
    }

    // A seat that judged entries outlived and stalled, while another seat
    // took its lock over and saved those files, removes nothing: the entries
    // at those names are the new holder's now. Asked before each removal,
    // the lock answers for the moment the seat wakes.
    void removalsOnlyWhileTheLockIsOurs_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("lost");
        for (const char *how : {"sweep", "giveWay"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, lock still ours: outlived entries go").arg(how)))
                << QString::fromLatin1(how) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, lock taken over meanwhile: the new entries stay").arg(how)))
                << QString::fromLatin1(how) << true;
        }
    }
    void removalsOnlyWhileTheLockIsOurs()
    {
        QFETCH(QString, how);
        QFETCH(bool, lost);
        Tree t;
        const QString folder = t.file(QString()).chopped(1);
        constexpr qint64 kHour = 3600LL * 1000000000;
        const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000 + 2 * kHour;
        const qint64 old = now - 2 * kHour;
        const QStringList files{folder + QStringLiteral("/UNO.dat"), folder + QStringLiteral("/DOS.dat")};
        {
            locking::ChangeRecord record(folder);
            for (const QString &f : files)
                record.store(f,
                             locking::changeDone(std::nullopt, FileVersion{}, FileVersion{10, 1, old}, old, 1, kHour));
        }
        const QString generation = recordOf(folder);
        QVERIFY(!generation.isEmpty());
        auto entryOf = [&](const QString &f) { return generation + QLatin1Char('/') + QFileInfo(f).fileName(); };
        // What the new holder writes: each file saved again a moment ago.
        const locking::Entry fresh =
            locking::changeDone(std::nullopt, FileVersion{10, 1, old}, FileVersion{20, 2, now}, now, 2, kHour);
        int asked = 0;
        locking::ChangeRecord stalled(folder);
        stalled.setOwned([&] {
            if (++asked == 1 && lost) {
                locking::ChangeRecord newHolder(folder);
                for (const QString &f : files)
                    newHolder.store(f, fresh);
            }
            return !lost;
        });
        if (how == QLatin1String("sweep"))
            stalled.sweep(now, kHour);
        else
            stalled.giveWay(std::numeric_limits<qint64>::max());
        QVERIFY(asked > 0);
        for (const QString &f : files) {
            QCOMPARE(QFileInfo::exists(entryOf(f)), lost);
            if (lost) {
                locking::ChangeRecord record(folder);
                const std::optional<locking::Entry> e = record.load(f);
                QVERIFY(e.has_value());
                QCOMPARE(locking::encodeEntry(*e), locking::encodeEntry(fresh));
            }
        }
    }

    // A lab's day: files saved once and left alone lose their entries at a
    // later change once the horizon has passed, so the record holds only
    // what changed lately, not an entry for every file ever saved.
    void entriesOfFilesLeftAloneGo()
    {
        Tree t;
        DataLock::setStaleLimit(1000); // a horizon of two seconds
        QString record;
        for (int i = 0; i < 30; ++i) {
            QVERIFY(copia_auxiliar(QStringLiteral("usuarios\\ALUMNO %1.dat").arg(i), {"1", "5"}));
            if (i == 0) {
                record = recordOf(t.file(QString()).chopped(1));
                QVERIFY(QFileInfo::exists(record + QStringLiteral("/ALUMNO 0.dat")));
            }
        }
        QThread::msleep(2500);
        QVERIFY(copia_auxiliar(QStringLiteral("usuarios\\NUEVO.dat"), {"1", "7"}));
        QCOMPARE(QDir(record).entryList(QDir::Files), QStringList{QStringLiteral("NUEVO.dat")});
        for (int i = 0; i < 30; ++i)
            QCOMPARE(t.read(QStringLiteral("ALUMNO %1.dat").arg(i)), QByteArray("\"1\"\r\n\"5\"\r\n"));
    }

    // A seat that takes the lock sweeps the record unless a seat swept it
    // within the horizon (the time of the record's sweep mark says so): the
    // lab sweeps once a horizon, not once a seat.
    void sweptOnceAHorizon_data()
    {
        QTest::addColumn<bool>("sweptLately");
        QTest::newRow("never swept: this seat sweeps") << false;
        QTest::newRow("swept by another seat a moment ago: no sweep again") << true;
    }
    void sweptOnceAHorizon()
    {
        QFETCH(bool, sweptLately);
        Tree t;
        const QString folder = t.file(QString()).chopped(1);
        // Entries written two hours ago, of files changed then.
        constexpr qint64 kHour = 3600LL * 1000000000;
        const qint64 then = QDateTime::currentMSecsSinceEpoch() * 1000000 - 2 * kHour;
        {
            locking::ChangeRecord r(folder);
            for (int i = 0; i < 5; ++i)
                r.store(folder + QStringLiteral("/ALUMNO %1.dat").arg(i),
                        locking::changeDone(std::nullopt, FileVersion{}, FileVersion{10, quint64(i), then}, then, 1,
                                            kHour));
        }
        // The record's live generation, where the entries and the mark are.
        const QString record = recordOf(folder);
        QVERIFY(!record.isEmpty());
        const struct timespec times[2] = {{then / 1000000000, 0}, {then / 1000000000, 0}};
        for (int i = 0; i < 5; ++i)
            QVERIFY(::utimensat(AT_FDCWD,
                                QFile::encodeName(record + QStringLiteral("/ALUMNO %1.dat").arg(i)).constData(), times,
                                0)
                    == 0);
        if (sweptLately) {
            QFile mark(record + QLatin1Char('/') + QLatin1String(locking::kSweptMarker));
            QVERIFY(mark.open(QIODevice::WriteOnly) && mark.write("swept\n") == 6);
        }
        // A seat with a horizon of ten minutes stores a file.
        const test::WorkerRun r = worker(t, {"--stale-ms", "600000", "replace", "usuarios\\NUEVO.dat", "1", "7"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QStringList left;
        for (int i = 0; i < 5; ++i)
            if (QFileInfo::exists(record + QStringLiteral("/ALUMNO %1.dat").arg(i)))
                left << QStringLiteral("ALUMNO %1.dat").arg(i);
        QCOMPARE(left.size(), sweptLately ? 5 : 0);
        QVERIFY(QFileInfo::exists(record + QStringLiteral("/NUEVO.dat")));
    }

    // A folder restored from a backup, or a file changed by hand, is taken
    // by new processes: at once when no cache can explain it, and once the
    // cache's horizon has passed by the server's clock when it is the very
    // version another save replaced a moment ago; meanwhile the message
    // says so.
    void restoredFolders_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("backup of older versions, the record kept (cp -a backup/usuarios/*)") << "older" << true;
        QTest::newRow("backup with its own record (a whole folder restored)") << "whole" << true;
        QTest::newRow("a record copied from another folder") << "foreign" << true;
        QTest::newRow("edited by hand and given back its time (touch -r)") << "touched" << true;
        QTest::newRow("the version replaced a moment ago, put back") << "just" << false;
        QTest::newRow("a file deleted by hand, made again") << "deleted" << false;
    }
    void restoredFolders()
    {
        QFETCH(QString, how);
        QFETCH(bool, atOnce);
        Tree t;
        const QStringList stale{"--stale-ms", "1500"};
        const QString marks = QStringLiteral("usuarios\\PEREZ JUAN.dat");
        QTemporaryDir backup;
        auto save = [&](const QStringList &args) { QCOMPARE(worker(t, stale + args).exitCode, 0); };
        save({"replace", kUsers, "ADMINISTRADOR", "UNO"});
        save({"replace", marks, "1", "5"});
        QVERIFY(QProcess::execute("cp", {"-a", t.dir.filePath("usuarios"), backup.path()}) == 0);
        save({"append", kUsers, "PEREZ JUAN", "P"});
        // A backup is older than any cache's horizon (2.5 s with this stale
        // limit) when it is put back.
        if (how == QLatin1String("older"))
            QThread::msleep(2600);
        const Copy justBefore = copyOf(t, QStringLiteral("registro.dat"));
        save({"append", kUsers, "RUIZ ANA", "Q"});
        save({"append", marks, "2", "8"});
        const QString users = t.file(QStringLiteral("registro.dat"));
        if (how == QLatin1String("older")) {
            QVERIFY(
                QProcess::execute("sh", {"-c", "cp -a \"$0\"/usuarios/* \"$1\"/usuarios/", backup.path(), t.dir.path()})
                == 0);
        } else if (how == QLatin1String("whole")) {
            QVERIFY(QProcess::execute("sh", {"-c", "rm -rf \"$1\"/usuarios && cp -a \"$0\"/usuarios \"$1\"/",
                                             backup.path(), t.dir.path()})
                    == 0);
        } else if (how == QLatin1String("foreign")) {
            Tree other;
            QDir::setCurrent(t.dir.path());
            for (int i = 0; i < 3; ++i)
                QCOMPARE(worker(other, stale + QStringList{"append", kUsers, "OTRA", QString::number(i)}).exitCode, 0);
            QVERIFY(QProcess::execute("sh", {"-c",
                                             "rm -rf \"$1\"/usuarios/.talvo.state && cp -a "
                                             "\"$0\"/usuarios/.talvo.state \"$1\"/usuarios/",
                                             other.dir.path(), t.dir.path()})
                    == 0);
            QVERIFY(QProcess::execute("sh", {"-c", "cp -a \"$0\"/usuarios/registro.dat \"$1\"/usuarios/", backup.path(),
                                             t.dir.path()})
                    == 0);
        } else if (how == QLatin1String("touched")) {
            const Copy now = copyOf(t, QStringLiteral("registro.dat"));
            showAgain(t, QStringLiteral("registro.dat"), Copy{now.bytes + "\"A MANO\"\r\n\"Z\"\r\n", now.time});
        } else if (how == QLatin1String("just")) {
            showAgain(t, QStringLiteral("registro.dat"), justBefore);
        } else if (how == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(t.file(QStringLiteral("PEREZ JUAN.dat"))));
        }
        const QByteArray restored = t.read(QStringLiteral("registro.dat"));
        const QString target = how == QLatin1String("deleted") ? marks : kUsers;
        const QStringList change = how == QLatin1String("deleted") ? QStringList{"replace", marks, "1", "9"}
                                                                   : QStringList{"append", kUsers, "NUEVO", "N"};
        test::WorkerRun r = worker(t, stale + change);
        if (atOnce) {
            QVERIFY2(r.exitCode == 0, r.err.constData());
        } else {
            // Each try is a new process; the first is refused, saying why
            // and when it will be taken.
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(t.read(QStringLiteral("registro.dat")), restored);
            QVERIFY2(r.err.contains(kOldCopy.toUtf8()) && r.err.contains("se aceptará pasado ese tiempo"),
                     r.err.constData());
            int tries = 1;
            while (r.exitCode != 0 && tries < 400) {
                QThread::msleep(50);
                r = worker(t, stale + change);
                ++tries;
                if (r.exitCode != 0)
                    QVERIFY2(r.err.contains(kOldCopy.toUtf8()), r.err.constData());
            }
            qInfo("stored at try %d", tries);
            QVERIFY2(r.exitCode == 0, r.err.constData());
        }
        if (how == QLatin1String("deleted"))
            QCOMPARE(t.read(QStringLiteral("PEREZ JUAN.dat")), QByteArray("\"1\"\r\n\"9\"\r\n"));
        else
            QCOMPARE(t.read(QStringLiteral("registro.dat")), restored + "\"NUEVO\"\r\n\"N\"\r\n");
    }

    // A seat stalled just after its rename, whose lock another seat took
    // over and saved under meanwhile, writes nothing more when it goes on:
    // the other seat's record stands, so a computer that still shows the
    // stalled seat's version (a cache) is refused, and the other seat's
    // registration is kept.
    void stalledAfterItsRenameLeavesTheNewHoldersRecord()
    {
        Tree t;
        const QStringList stale{"--stale-ms", "1000"};
        // lock, write, sync, close, rename, then the change made
        QProcess *stalled = startWorker(t, stale + QStringList{"--pause-at", "6", "append", kUsers, "ALUMNO1", "A"});
        QVERIFY(test::waitStopped(stalled->processId()));
        const Copy seenByA = copyOf(t, QStringLiteral("registro.dat"));
        const test::WorkerRun other = worker(t, stale + QStringList{"append", kUsers, "ALUMNO2", "B"});
        const QByteArray stored = t.read(QStringLiteral("registro.dat"));
        ::kill(pid_t(stalled->processId()), SIGCONT);
        const test::WorkerRun late = test::finishWorker(stalled, 60000);
        delete stalled;
        // A horizon far longer than the run: the view is one a cache may
        // still show, however busy the machine.
        const QStringList slow{"--stale-ms", "600000"};
        const QStringList third{"append", kUsers, "ALUMNO3", "C"};
        showAgain(t, QStringLiteral("registro.dat"), seenByA);
        const test::WorkerRun cached = worker(t, slow + third);
        QCOMPARE(t.read(QStringLiteral("registro.dat")), seenByA.bytes);
        // Shown the file as it is, the computer stores the registration
        // after the other seat's.
        t.put(QStringLiteral("registro.dat"), stored);
        const test::WorkerRun again = worker(t, slow + third);
        QCOMPARE(seenByA.bytes, kOld + "\"ALUMNO1\"\r\n\"A\"\r\n");
        QCOMPARE(stored, seenByA.bytes + "\"ALUMNO2\"\r\n\"B\"\r\n");
        QCOMPARE(t.read(QStringLiteral("registro.dat")), stored + "\"ALUMNO3\"\r\n\"C\"\r\n");
        QVERIFY2(other.exitCode == 0, other.err.constData());
        // Its rename was made while the lock was its own: that save is stored.
        QVERIFY2(late.exitCode == 0, late.err.constData());
        QCOMPARE(cached.exitCode, 1);
        QVERIFY2(cached.err.contains(kOldCopy.toUtf8()), cached.err.constData());
        QVERIFY2(again.exitCode == 0, again.err.constData());
    }

    // A laptop suspended right after its save's rename, longer than a
    // takeover needs, its lock taken over meanwhile by a seat that still
    // holds it: its monotonic clock stood still, but the lock's clock counts
    // the sleep, so on waking it asks the lock again and touches nothing of
    // the new holder's (its lock, the users file's entry).
    void suspendedSeatTouchesNothingOfTheNewHolder()
    {
        Tree t;
        const QStringList stale{"--stale-ms", "1000"};
        // lock, write, sync, close, rename, then the change made
        QProcess *stalled =
            startWorker(t, stale + QStringList{"--asleep", "--pause-at", "6", "append", kUsers, "ALUMNO1", "A"});
        QVERIFY(test::waitStopped(stalled->processId()));
        QProcess *holder = nullptr;
        QVERIFY(startHolder(t, stale, &holder));
        const QByteArray live = lockToken(t);
        // Read afresh each time: a new entry is a new file at the name.
        const auto entryNow = [&t] {
            QFile entry(locking::entryPathOf(t.file(QStringLiteral("registro.dat"))));
            return entry.open(QIODevice::ReadOnly) ? entry.readAll() : QByteArray("<none>");
        };
        const QByteArray entryBefore = entryNow();
        QVERIFY(locking::decodeEntry(entryBefore));
        ::kill(pid_t(stalled->processId()), SIGCONT);
        const test::WorkerRun late = test::finishWorker(stalled, 60000);
        delete stalled;
        // The holder's lock is in place, its own, while it still holds it,
        // and the entry is as the holder found it.
        QCOMPARE(lockToken(t), live);
        QVERIFY(entryNow() == entryBefore);
        QVERIFY2(late.exitCode == 0, late.err.constData()); // its rename was made while the lock was its own
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(60000));
        QCOMPARE(holder->exitCode(), 0);
        delete holder;
    }

    // A seat stopped between a check that the lock is its own and the act
    // of the record that check guards (an entry's write, its close, its
    // rename), or after its rename with its entry's close reporting a lost
    // write, longer than a takeover needs, while another seat took the lock
    // over and registered ALUMNO2: when it goes on, nothing it does reaches
    // the other seat's record (the bytes of its entry stay as they were):
    // the taker removed its temporaries, and its late rename fails. A
    // computer that still shows the file as the stopped seat saw it is
    // refused, and ALUMNO2 stays.
    void stalledRecordStepLeavesTheNewHoldersRecord_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<bool>("entryBefore"); // the users file was saved once before
        QTest::addColumn<bool>("renamed");     // the stopped seat's rename was made
        // Points: lock, write, sync, close, rename, then the change made.
        // Entry steps: the first store is the change begun (before the
        // rename), the second the change done.
        QTest::newRow("stopped after its rename, its entry's close reporting a lost write")
            << QStringList{"--pause-at", "6", "--record-fail", "close:1"} << false << true;
        QTest::newRow("stopped before the entry of its change begun is written")
            << QStringList{"--record-pause", "write:1"} << false << false;
        QTest::newRow("stopped before the entry of its change begun is renamed into place")
            << QStringList{"--record-pause", "rename:1"} << false << false;
        QTest::newRow("stopped before the entry of its change done is written")
            << QStringList{"--record-pause", "write:2"} << false << true;
        QTest::newRow("stopped before the entry of its change done is closed, which reports a lost write")
            << QStringList{"--record-pause", "close:2", "--record-fail", "close:2"} << false << true;
        QTest::newRow("stopped before the entry of its change done is renamed into place")
            << QStringList{"--record-pause", "rename:2"} << false << true;
        QTest::newRow("entry read, stopped before the entry of its change begun is renamed into place")
            << QStringList{"--record-pause", "rename:1"} << true << false;
        QTest::newRow("entry read, stopped before the entry of its change done is renamed into place")
            << QStringList{"--record-pause", "rename:2"} << true << true;
    }
    void stalledRecordStepLeavesTheNewHoldersRecord()
    {
        QFETCH(QStringList, faults);
        QFETCH(bool, entryBefore);
        QFETCH(bool, renamed);
        Tree t;
        const QString folder = t.file(QString()).chopped(1);
        const QStringList stale{"--stale-ms", "1000"};
        if (entryBefore) {
            const test::WorkerRun first = worker(t, stale + QStringList{"append", kUsers, "ALUMNO0", "Z"});
            QVERIFY2(first.exitCode == 0, first.err.constData());
        }
        const QByteArray start = t.read(QStringLiteral("registro.dat"));
        auto entryAt = [](const QString &at) {
            QFile f(at);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        };
        QProcess *stalled = startWorker(t, stale + faults + QStringList{"append", kUsers, "ALUMNO1", "A"});
        QVERIFY(test::waitStopped(stalled->processId()));
        const Copy seenByA = copyOf(t, QStringLiteral("registro.dat"));
        const test::WorkerRun other = worker(t, stale + QStringList{"append", kUsers, "ALUMNO2", "B"});
        const QByteArray stored = t.read(QStringLiteral("registro.dat"));
        const QString live = recordOf(folder) + QStringLiteral("/registro.dat");
        const QByteArray liveEntry = entryAt(live);
        ::kill(pid_t(stalled->processId()), SIGCONT);
        const test::WorkerRun late = test::finishWorker(stalled, 60000);
        delete stalled;
        // The other seat's entry, untouched by anything the stopped seat did,
        // and no temporary of the stopped seat's left in the record.
        QVERIFY(locking::decodeEntry(liveEntry));
        QVERIFY(entryAt(live) == liveEntry);
        QCOMPARE(QDir(recordOf(folder)).entryList({QStringLiteral(".talvo-*")}, QDir::Files | QDir::Hidden),
                 QStringList());
        // A horizon far longer than the run: the view is one a cache may
        // still show, however busy the machine.
        const QStringList slow{"--stale-ms", "600000"};
        const QStringList third{"append", kUsers, "ALUMNO3", "C"};
        showAgain(t, QStringLiteral("registro.dat"), seenByA);
        const test::WorkerRun cached = worker(t, slow + third);
        QCOMPARE(t.read(QStringLiteral("registro.dat")), seenByA.bytes);
        t.put(QStringLiteral("registro.dat"), stored);
        const test::WorkerRun again = worker(t, slow + third);
        QCOMPARE(seenByA.bytes, renamed ? start + "\"ALUMNO1\"\r\n\"A\"\r\n" : start);
        QCOMPARE(stored, seenByA.bytes + "\"ALUMNO2\"\r\n\"B\"\r\n");
        QCOMPARE(t.read(QStringLiteral("registro.dat")), stored + "\"ALUMNO3\"\r\n\"C\"\r\n");
        QVERIFY2(other.exitCode == 0, other.err.constData());
        // A change whose rename was made while the lock was its own is
        // stored; one stopped before it is refused, saying why.
        if (renamed) {
            QVERIFY2(late.exitCode == 0, late.err.constData());
        } else {
            QCOMPARE(late.exitCode, 1);
            QVERIFY2(late.err.contains("ha perdido su bloqueo"), late.err.constData());
        }
        QCOMPARE(cached.exitCode, 1);
        QVERIFY2(cached.err.contains(kOldCopy.toUtf8()), cached.err.constData());
        QVERIFY2(again.exitCode == 0, again.err.constData());
    }

    // A seat that replaces the users file without reading it, in a folder
    // with no record yet, stopped before it first reads the file's entry,
    // while another seat took its lock over, made the record and saved
    // ALUMNO2: the generation it finds when it goes on is the other seat's,
    // and the lock check that guards its change comes after that look, so
    // it writes nothing there. Its change is refused, saying why.
    void stalledBeforeItsFirstEntryReadLeavesTheNewHoldersRecord()
    {
        Tree t;
        const QString folder = t.file(QString()).chopped(1);
        const QStringList stale{"--stale-ms", "1000"};
        QProcess *stalled = startWorker(
            t, stale + QStringList{"--record-pause", "read:1", "replace", kUsers, "ADMINISTRADOR", "CLAVE", "ALUMNO1"});
        QVERIFY(test::waitStopped(stalled->processId()));
        const test::WorkerRun other = worker(t, stale + QStringList{"append", kUsers, "ALUMNO2", "B"});
        const QString live = recordOf(folder) + QStringLiteral("/registro.dat");
        QFile entry(live);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray before = entry.readAll();
        ::kill(pid_t(stalled->processId()), SIGCONT);
        const test::WorkerRun late = test::finishWorker(stalled, 60000);
        delete stalled;
        QCOMPARE(t.read(QStringLiteral("registro.dat")), kOld + "\"ALUMNO2\"\r\n\"B\"\r\n");
        QVERIFY(locking::decodeEntry(before));
        QVERIFY(entry.seek(0));
        QVERIFY(entry.readAll() == before);
        QCOMPARE(recordOf(folder) + QStringLiteral("/registro.dat"), live);
        QVERIFY2(other.exitCode == 0, other.err.constData());
        QCOMPARE(late.exitCode, 1);
        QVERIFY2(late.err.contains("ha perdido su bloqueo"), late.err.constData());
    }

    // A named pipe at the record's sweep mark, or at the name of the users
    // file's entry, is refused at once: the seat stores its change and
    // nothing waits on the pipe (each seat runs as a child process that only
    // a hang keeps from ending). A later save is checked against the entry
    // made in the pipe's place.
    void namedPipeInTheRecordIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("at");
        QTest::newRow("at the sweep mark") << QString::fromLatin1(locking::kSweptMarker);
        QTest::newRow("at the users file's entry") << QStringLiteral("registro.dat");
    }
    void namedPipeInTheRecordIsRefusedAtOnce()
    {
        QFETCH(QString, at);
        Tree t;
        const QString folder = t.file(QString()).chopped(1);
        // A record in place, with another file's entry.
        locking::ChangeRecord(folder).store(
            t.file(QStringLiteral("OTRO.dat")),
            locking::changeDone(std::nullopt, FileVersion{}, FileVersion{10, 1, 1}, 1, 1, 1000000000));
        const QString generation = recordOf(folder);
        QVERIFY(!generation.isEmpty());
        QVERIFY(::mkfifo(QFile::encodeName(generation + QLatin1Char('/') + at).constData(), 0666) == 0);
        if (at != QLatin1String(locking::kSweptMarker)) {
            // Swept a moment ago: the seat reads the entry's name rather
            // than sweep it away first.
            QFile mark(generation + QLatin1Char('/') + QLatin1String(locking::kSweptMarker));
            QVERIFY(mark.open(QIODevice::WriteOnly) && mark.write("swept\n") == 6);
        }
        const QStringList slow{"--stale-ms", "600000"};
        const Copy before = copyOf(t, QStringLiteral("registro.dat"));
        const test::WorkerRun first = worker(t, slow + QStringList{"append", kUsers, "ALUMNO1", "A"});
        const QByteArray afterFirst = t.read(QStringLiteral("registro.dat"));
        // The version replaced, shown again: refused by the entry made.
        showAgain(t, QStringLiteral("registro.dat"), before);
        const test::WorkerRun cached = worker(t, slow + QStringList{"append", kUsers, "ALUMNO2", "B"});
        QCOMPARE(t.read(QStringLiteral("registro.dat")), before.bytes);
        QCOMPARE(afterFirst, kOld + "\"ALUMNO1\"\r\n\"A\"\r\n");
        QVERIFY2(first.exitCode == 0, first.err.constData());
        QCOMPARE(cached.exitCode, 1);
        QVERIFY2(cached.err.contains(kOldCopy.toUtf8()), cached.err.constData());
    }

    // A seat stalled at any step of its deletion, whose lock another seat
    // took over meanwhile to register the student again and store a 9:
    // before it made its folder aside, between making it and moving the file
    // (the other seat's clean-up removes the empty folder, so the move finds
    // no folder: a lost lock, not a file already gone), after the move (the
    // other seat puts the file back first), at two of these, or once the
    // file is removed. The stalled seat removes nothing of the other seat's
    // and writes no entry of the record: a later mark is stored at once,
    // even within the horizon, and no folder aside is left. It says the
    // file was not removed only where it was not.
    void stalledDeletionRemovesNothingOfAnother_data()
    {
        QTest::addColumn<QStringList>("pauses");
        QTest::addColumn<bool>("removed"); // the stalled seat removed the file before its stall
        // lock, the move aside after the checks, its folder made, the file
        // moved and about to be removed, the removal made
        const QString at = QStringLiteral("--pause-at");
        QTest::newRow("stalled before making its folder aside") << QStringList{at, "2"} << false;
        QTest::newRow("stalled between making its folder and moving the file") << QStringList{at, "3"} << false;
        QTest::newRow("stalled after its move") << QStringList{at, "4"} << false;
        QTest::newRow("stalled before and after its move") << QStringList{at, "2", at, "4"} << false;
        QTest::newRow("stalled once the file is removed") << QStringList{at, "5"} << true;
    }
    void stalledDeletionRemovesNothingOfAnother()
    {
        QFETCH(QStringList, pauses);
        QFETCH(bool, removed);
        Tree t;
        const QStringList stale{"--stale-ms", "1000"};
        const QString marks = QStringLiteral("usuarios\\PEREZ JUAN.dat");
        t.put(QStringLiteral("PEREZ JUAN.dat"), "\"1\"\r\n\"5\"\r\n");
        QProcess *stalled = startWorker(t, stale + pauses + QStringList{"remove", marks});
        QVERIFY(test::waitStopped(stalled->processId()));
        // The other seat takes the lock over, registers the student again
        // and stores a 9.
        const test::WorkerRun other = worker(t, stale + QStringList{"replace", marks, "1", "9"});
        QCOMPARE(t.read(QStringLiteral("PEREZ JUAN.dat")), QByteArray("\"1\"\r\n\"9\"\r\n"));
        ::kill(pid_t(stalled->processId()), SIGCONT);
        // A horizon far longer than the run: an entry the stalled seat wrote
        // saying the file is gone would refuse the mark.
        const QStringList later{"--stale-ms", "600000", "append", marks, "2", "7"};
        test::WorkerRun stored;
        if (pauses.size() > 2) {
            // Stalled again with the other seat's file moved aside: a third
            // seat stores a later mark meanwhile.
            QVERIFY(test::waitStopped(stalled->processId()));
            QCOMPARE(t.read(QStringLiteral("PEREZ JUAN.dat")), QByteArray("<none>"));
            stored = worker(t, later);
            ::kill(pid_t(stalled->processId()), SIGCONT);
        }
        const test::WorkerRun late = test::finishWorker(stalled, 60000);
        delete stalled;
        if (pauses.size() <= 2)
            stored = worker(t, later);
        QCOMPARE(t.read(QStringLiteral("PEREZ JUAN.dat")), QByteArray("\"1\"\r\n\"9\"\r\n\"2\"\r\n\"7\"\r\n"));
        QCOMPARE(QDir(t.file(QString())).entryList({".talvo-*", ".talvo.aside"}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
        QCOMPARE(other.exitCode, 0);
        QVERIFY2(stored.exitCode == 0, stored.err.constData());
        if (removed) {
            QVERIFY2(late.exitCode == 0, late.err.constData());
            return;
        }
        QCOMPARE(late.exitCode, 1);
        QVERIFY2(late.err.contains("No se ha borrado el archivo PEREZ JUAN.dat")
                     && late.err.contains("ha perdido su bloqueo") && late.err.contains("sigue en la carpeta"),
                 late.err.constData());
    }

    // A seat stalled just after its removal, whose lock another seat took
    // over to register the student again, writes nothing more when it
    // goes on: a computer whose cache still shows no file there is refused
    // instead of making the file anew over the other seat's marks.
    void stalledAfterItsRemovalLeavesTheNewHoldersRecord()
    {
        Tree t;
        const QStringList stale{"--stale-ms", "1000"};
        const QString marks = QStringLiteral("usuarios\\PEREZ JUAN.dat");
        const QByteArray nine = "\"1\"\r\n\"9\"\r\n";
        t.put(QStringLiteral("PEREZ JUAN.dat"), "\"1\"\r\n\"5\"\r\n");
        // lock, the move aside after the checks, its folder made, the file
        // moved, then the removal made
        QProcess *stalled = startWorker(t, stale + QStringList{"--pause-at", "5", "remove", marks});
        QVERIFY(test::waitStopped(stalled->processId()));
        const test::WorkerRun other = worker(t, stale + QStringList{"replace", marks, "1", "9"});
        ::kill(pid_t(stalled->processId()), SIGCONT);
        const test::WorkerRun late = test::finishWorker(stalled, 60000);
        delete stalled;
        // A computer that still sees no file at the name.
        const QString hidden = t.dir.filePath(QStringLiteral("hidden.dat"));
        QVERIFY(QFile::rename(t.file(QStringLiteral("PEREZ JUAN.dat")), hidden));
        const QStringList slow{"--stale-ms", "600000"};
        const test::WorkerRun cached = worker(t, slow + QStringList{"replace", marks, "1", "3"});
        QCOMPARE(t.read(QStringLiteral("PEREZ JUAN.dat")), QByteArray("<none>"));
        QVERIFY(QFile::rename(hidden, t.file(QStringLiteral("PEREZ JUAN.dat"))));
        const test::WorkerRun stored = worker(t, slow + QStringList{"append", marks, "2", "7"});
        QCOMPARE(t.read(QStringLiteral("PEREZ JUAN.dat")), nine + "\"2\"\r\n\"7\"\r\n");
        QCOMPARE(other.exitCode, 0);
        // Its removal was made while the lock was its own.
        QVERIFY2(late.exitCode == 0, late.err.constData());
        QCOMPARE(cached.exitCode, 1);
        QVERIFY2(cached.err.contains("no ve el archivo"), cached.err.constData());
        QVERIFY2(stored.exitCode == 0, stored.err.constData());
    }

    // Where a file stands at the name by the time a deletion's file would
    // go back (a file made since, under the lock), that file stays and the
    // one moved aside is kept in the aside folder, never removed: by the
    // seat that stalled with it aside and lost its lock, and after it by
    // the next seat that takes the lock.
    void putBackWhereAFileStandsNow()
    {
        Tree t;
        const QString marks = QStringLiteral("usuarios\\PEREZ JUAN.dat");
        const QByteArray five = "\"1\"\r\n\"5\"\r\n";
        const QByteArray nine = "\"1\"\r\n\"9\"\r\n";
        t.put(QStringLiteral("PEREZ JUAN.dat"), five);
        // lock, the move aside after the checks, its folder made, the file
        // moved and about to be removed
        QProcess *stalled =
            startWorker(t, QStringList{"--stale-ms", "1000", "--pause-at", "2", "--pause-at", "4", "remove", marks});
        QVERIFY(test::waitStopped(stalled->processId()));
        test::WorkerRun late;
        {
            // This seat takes the lock over and holds it while the stalled
            // one moves the file aside, then registers the student again.
            DataLock::setStaleLimit(1000);
            DataLock held(marks);
            QVERIFY(held.acquire());
            ::kill(pid_t(stalled->processId()), SIGCONT);
            QVERIFY(test::waitStopped(stalled->processId()));
            QCOMPARE(t.read(QStringLiteral("PEREZ JUAN.dat")), QByteArray("<none>"));
            QVERIFY(copia_auxiliar(marks, {"1", "9"}));
            ::kill(pid_t(stalled->processId()), SIGCONT);
            late = test::finishWorker(stalled, 60000);
            delete stalled;
        }
        QCOMPARE(t.read(QStringLiteral("PEREZ JUAN.dat")), nine);
        QCOMPARE(asideCopies(t), QList<QByteArray>{});
        QCOMPARE(asideCopies(t, kKept), QList<QByteArray>{five});
        // The next seat to take the lock keeps both as they are.
        {
            DataLock next(marks);
            QVERIFY(next.acquire());
        }
        QCOMPARE(t.read(QStringLiteral("PEREZ JUAN.dat")), nine);
        QCOMPARE(asideCopies(t, kKept), QList<QByteArray>{five});
        QCOMPARE(late.exitCode, 1);
        QVERIFY2(late.err.contains("No se ha borrado el archivo PEREZ JUAN.dat")
                     && late.err.contains("se conserva aparte, en «" + t.file(kKept).toUtf8() + "/")
                     && late.err.contains("/PEREZ JUAN.dat»"),
                 late.err.constData());
    }

    // What the next seat to take the lock does with a file a deletion left
    // aside: it goes back where nothing stands at its name, the folders
    // aside going with it; where a file stands, both stay.
    void nextHolderPutsBackWhereNothingStands_data()
    {
        QTest::addColumn<bool>("standing");
        QTest::newRow("nothing at the name") << false;
        QTest::newRow("a file made since at the name") << true;
    }
    void nextHolderPutsBackWhereNothingStands()
    {
        QFETCH(bool, standing);
        Tree t;
        const QByteArray five = "\"1\"\r\n\"5\"\r\n";
        const QByteArray nine = "\"1\"\r\n\"9\"\r\n";
        QVERIFY(QDir(t.file(QString())).mkpath(QStringLiteral(".talvo.aside/aB3dE6")));
        t.put(QStringLiteral(".talvo.aside/aB3dE6/PEREZ JUAN.dat"), five);
        if (standing)
            t.put(QStringLiteral("PEREZ JUAN.dat"), nine);
        // A save of another file leaves it aside: only the file's own lock
        // answers for it.
        QVERIFY(appendTexts(kUsers, {"ALUMNO", "A"}));
        QCOMPARE(asideCopies(t), QList<QByteArray>{five});
        {
            DataLock next(kMarks);
            QVERIFY(next.acquire());
        }
        QCOMPARE(t.read(QStringLiteral("PEREZ JUAN.dat")), standing ? nine : five);
        QCOMPARE(asideCopies(t, kKept), standing ? QList<QByteArray>{five} : QList<QByteArray>{});
        QVERIFY(!QFileInfo::exists(t.file(QStringLiteral(".talvo.aside"))));
        if (!standing)
            return;
        // Kept for good: the file at its name deleted in turn, neither the
        // next hold here nor another seat's (a process of its own) brings
        // the old copy back.
        QVERIFY(removeDataFile(kMarks));
        {
            DataLock next(kMarks);
            QVERIFY(next.acquire());
        }
        const test::WorkerRun other = worker(t, {"remove", kMarks});
        QVERIFY2(other.exitCode == 0, other.err.constData());
        QCOMPARE(t.read(QStringLiteral("PEREZ JUAN.dat")), QByteArray("<none>"));
        QCOMPARE(asideCopies(t, kKept), QList<QByteArray>{five});
    }

    // A seat stalled while it lets its lock go, between the check that the
    // lock is its own and the move that takes it away, takes away nothing
    // of the seat that took the lock over meanwhile.
    void stalledReleaseKeepsTheNewHoldersLock()
    {
        Tree t;
        const QStringList stale{"--stale-ms", "1000"};
        // lock, then the release after its check
        QProcess *stalled = nullptr;
        QVERIFY(startHolder(t, stale + QStringList{"--pause-at", "2"}, &stalled));
        stalled->closeWriteChannel();
        QVERIFY(test::waitStopped(stalled->processId()));
        QProcess *holder = nullptr;
        QVERIFY(startHolder(t, stale, &holder));
        const QByteArray live = lockToken(t);
        QVERIFY(!live.isEmpty());
        ::kill(pid_t(stalled->processId()), SIGCONT);
        QVERIFY(stalled->waitForFinished(60000));
        QCOMPARE(stalled->exitCode(), 0);
        delete stalled;
        QCOMPARE(lockToken(t), live);
        // The holder still stores under it, then lets it go.
        QCOMPARE(QDir(t.file(QString())).entryList({".talvo-*"}, QDir::Files | QDir::Hidden), QStringList());
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(60000));
        QCOMPARE(holder->exitCode(), 0);
        delete holder;
        QVERIFY(lockToken(t).isEmpty());
    }

    // A seat stalled between judging a lock abandoned and taking it away
    // does not take away the live lock another seat made meanwhile.
    void stalledTakeoverKeepsALiveLock()
    {
        Tree t;
        t.put(QStringLiteral(".talvo.lock.registro.dat"), "talvo-lock 1\nleft by a copy that died\n");
        const QStringList stale{"--stale-ms", "1000"};
        QProcess *stalled =
            startWorker(t, stale + QStringList{"--wait-ms", "1500", "--pause-at", "1", "append", kUsers, "TARDE", "T"});
        QVERIFY(test::waitStopped(stalled->processId()));
        // Another seat takes the abandoned lock and holds it.
        QProcess *holder = nullptr;
        QVERIFY(startHolder(t, stale, &holder));
        const QByteArray live = lockToken(t);
        QVERIFY(!live.isEmpty());
        ::kill(pid_t(stalled->processId()), SIGCONT);
        QVERIFY(stalled->waitForFinished(60000));
        // The holder's lock is in place, its own, while it still holds it.
        QCOMPARE(lockToken(t), live);
        QCOMPARE(t.read(QStringLiteral("registro.dat")), kOld);
        const QByteArray said = stalled->readAllStandardError();
        QCOMPARE(stalled->exitCode(), 1);
        QVERIFY2(said.contains("Otro puesto de TALVO"), said.constData());
        delete stalled;
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(60000));
        QCOMPARE(holder->exitCode(), 0);
        delete holder;
    }

    // A named pipe where a data file should be is refused at once: the
    // read never waits on it with the folder's lock held.
    void namedPipeIsRefusedAtOnce()
    {
        Tree t;
        QVERIFY(QFile::remove(t.file(QStringLiteral("registro.dat"))));
        QVERIFY(::mkfifo(QFile::encodeName(t.file(QStringLiteral("registro.dat"))).constData(), 0666) == 0);
        const test::WorkerRun r = worker(t, {"append", kUsers, "ALUMNO", "A"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("no es un archivo normal"), r.err.constData());
        QVERIFY(!QFileInfo::exists(DataLock::lockFileFor(t.file(QStringLiteral("registro.dat")))));
        struct stat st;
        QVERIFY(::lstat(QFile::encodeName(t.file(QStringLiteral("registro.dat"))).constData(), &st) == 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }
};

QTEST_GUILESS_MAIN(TestChangeRecord)
#include "test_change_record.moc"
