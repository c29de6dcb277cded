// The record's generations over a long history: a folder that thousands of
// takeovers left with thousands of frozen generations, a sweep that takes
// longer than the stale limit while another seat waits, a hint written late
// that names a generation gone, and a folder made again at a gone number.
// The files and the record's folder are checked, never the time taken.
#include "app/storage/change_record.h"
#include "app/storage/data_lock.h"
#include "app/storage/sequential_file.h"
#include "tests/support/disk_faults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace talvo;

namespace {

const QString kUsers = QStringLiteral("usuarios\\registro.dat");
const QString kOldCopy = QStringLiteral("este ordenador ve una copia antigua de la carpeta usuarios");
constexpr qint64 kHourS = 3600;

struct Tree {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    Tree()
    {
        QDir::setCurrent(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("usuarios/.talvo.state"));
        QFile f(file(QStringLiteral("registro.dat")));
        if (f.open(QIODevice::WriteOnly))
            f.write("\"ADMINISTRADOR\"\r\n\"CLAVE\"\r\n");
    }
    ~Tree() { QDir::setCurrent(previous); }
    QString file(const QString &name) const { return dir.filePath(QStringLiteral("usuarios/") + name); }
    QString top() const { return file(QStringLiteral(".talvo.state")); }
    QString gen(int n, bool frozen) const
    {
        return top() + QStringLiteral("/gen.%1%2").arg(n).arg(frozen ? QStringLiteral(".frozen") : QString());
    }
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // What the record's folder holds, by name.
    QStringList record() const
    {
        QStringList names = QDir(top()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    void hint(const QByteArray &text) const
    {
        QFile f(top() + QStringLiteral("/gen"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size());
    }
};

void setTime(const QString &path, qint64 secondsFromNow)
{
    const timespec t{time_t(QDateTime::currentSecsSinceEpoch() + secondsFromNow), 0};
    const timespec times[2] = {t, t};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// Generation `n`'s folder with its birth mark, born `bornAgo` seconds ago.
void makeGeneration(const Tree &t, int n, bool frozen, qint64 bornAgo)
{
    const QString at = t.gen(n, frozen);
    QVERIFY(QDir().mkdir(at));
    QFile born(at + QStringLiteral("/.talvo.born"));
    QVERIFY(born.open(QIODevice::WriteOnly) && born.write("born\n") == 5);
    born.close();
    setTime(born.fileName(), -bornAgo);
}

// A record that `frozen` takeovers left: that many frozen generations born
// hours ago, then the live one born `liveAgo` seconds ago, which the hint names.
void longHistory(const Tree &t, int frozen, qint64 liveAgo)
{
    for (int n = 1; n <= frozen; ++n)
        makeGeneration(t, n, true, 3 * kHourS);
    makeGeneration(t, frozen + 1, false, liveAgo);
    t.hint(QByteArray::number(frozen + 1).rightJustified(20, '0') + '\n');
}

using Copy = test::FileCopy;

Copy copyOf(const Tree &t, const QString &name)
{
    return test::copyOfFile(t.file(name));
}

// Shows a file's earlier bytes and time again, as a cache would.
void showAgain(const Tree &t, const QString &name, const Copy &c)
{
    QVERIFY(test::showFileAgain(t.file(name), c));
}

test::WorkerRun worker(const Tree &t, const QStringList &args)
{
    return test::runWorker(test::workerPath(QStringLiteral("file_worker")), args, t.dir.path());
}

// A seat shown the users file as it was before its last change stores
// nothing, and is told why.
void staleViewRefused(const Tree &t, const Copy &earlier)
{
    showAgain(t, QStringLiteral("registro.dat"), earlier);
    const test::WorkerRun r = worker(t, {"append", kUsers, "TARDE", "T"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(QString::fromUtf8(r.err).contains(kOldCopy), r.err.constData());
    QCOMPARE(t.read(QStringLiteral("registro.dat")), earlier.bytes);
}

} // namespace

class TestChangeRecordGenerations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QFile::exists(test::workerPath(QStringLiteral("file_worker")))); }

    void cleanup()
    {
        locking::RecordSteps::setHook({});
        DataLock::setStaleLimit(30000);
    }

    // A lab upgraded seat by seat: a seat of the version before generations
    // keeps its entries right in the record's folder. What it stored a
    // moment ago still refuses a stale view at a seat of this version, and
    // the sweep removes its entry only once nothing in it is within the
    // horizon.
    void entriesOfTheLayoutBeforeGenerations_data()
    {
        QTest::addColumn<bool>("young");
        QTest::newRow("stored a moment ago: kept, and refuses the stale view") << true;
        QTest::newRow("stored hours ago: swept") << false;
    }
    void entriesOfTheLayoutBeforeGenerations()
    {
        QFETCH(bool, young);
        Tree t;
        // The earlier seat's entry has the very bytes this version writes
        // (the entries' form is the same); it lies where that seat kept it.
        QCOMPARE(worker(t, {"replace", kUsers, "ADMINISTRADOR", "UNO"}).exitCode, 0);
        const Copy first = copyOf(t, QStringLiteral("registro.dat"));
        QCOMPARE(worker(t, {"replace", kUsers, "ADMINISTRADOR", "DOS"}).exitCode, 0);
        const QString old = t.top() + QStringLiteral("/registro.dat");
        QVERIFY(QFile::rename(t.gen(1, false) + QStringLiteral("/registro.dat"), old));
        QVERIFY(QDir(t.gen(1, false)).removeRecursively());
        QVERIFY(QFile::remove(t.top() + QStringLiteral("/gen")));
        if (!young) {
            // Every time it holds lies hours back.
            QFile f(old);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const std::optional<locking::Entry> e = locking::decodeEntry(f.readAll());
            QVERIFY(e.has_value());
            locking::Entry aged = *e;
            constexpr qint64 kBack = 3 * kHourS * 1000000000;
            aged.last.mtimeNs -= kBack;
            aged.pending.mtimeNs -= kBack;
            for (locking::Replaced &r : aged.replaced) {
                r.atNs -= kBack;
                r.version.mtimeNs -= kBack;
            }
            f.close();
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(locking::encodeEntry(aged));
            f.close();
        }
        // A seat of this version sweeps first (its process looks once a
        // horizon), then judges what it reads.
        if (young) {
            staleViewRefused(t, first);
            QVERIFY(QFileInfo::exists(old));
        } else {
            QCOMPARE(worker(t, {"append", kUsers, "LUEGO", "L"}).exitCode, 0);
            QVERIFY(!QFileInfo::exists(old));
        }
    }

    // Three thousand frozen generations: the first sweep removes every one
    // no seat reads any more, the oldest first, and asks the lock before
    // each; what a cache's view is judged by stays, and saves go on
    // refusing stale views.
    void thousandsOfGenerations_data()
    {
        QTest::addColumn<bool>("liveYoung");
        QTest::newRow("the live generation older than the horizon: it alone stays") << false;
        QTest::newRow("the live one born a moment ago: the two below it stay and still judge") << true;
    }
    void thousandsOfGenerations()
    {
        QFETCH(bool, liveYoung);
        constexpr int kFrozen = 3000;
        Tree t;
        // The users file changed twice by a seat: its entry, in the
        // generation that becomes the newest frozen one, knows the first
        // version was replaced a moment ago.
        QCOMPARE(worker(t, {"replace", kUsers, "ADMINISTRADOR", "UNO"}).exitCode, 0);
        const Copy first = copyOf(t, QStringLiteral("registro.dat"));
        QCOMPARE(worker(t, {"replace", kUsers, "ADMINISTRADOR", "DOS"}).exitCode, 0);
        QVERIFY(QDir().rename(t.gen(1, false), t.gen(kFrozen, true)));
        if (!liveYoung)
            setTime(t.gen(kFrozen, true) + QStringLiteral("/.talvo.born"), -2 * kHourS);
        for (int n = 1; n < kFrozen; ++n)
            makeGeneration(t, n, true, 3 * kHourS);
        makeGeneration(t, kFrozen + 1, false, liveYoung ? 0 : kHourS);
        t.hint(QByteArray::number(kFrozen + 1).rightJustified(20, '0') + '\n');

        int removals = 0;
        locking::RecordSteps::setHook([&](locking::RecordStep s) {
            removals += s == locking::RecordStep::SweepRemoval ? 1 : 0;
            return true;
        });
        QString why;
        QVERIFY2(copia_auxiliar(QStringLiteral("usuarios\\OTRO.dat"), {"1"}, &why), qPrintable(why));
        const QString live = QStringLiteral("gen.%1").arg(kFrozen + 1);
        const QStringList left = liveYoung ? QStringList{"gen", QStringLiteral("gen.%1.frozen").arg(kFrozen - 1),
                                                         QStringLiteral("gen.%1.frozen").arg(kFrozen), live}
                                           : QStringList{"gen", live};
        // A sweep holds the lock a tenth of a horizon at most: on a busy
        // machine the later ones (each seat's next look) take the rest.
        for (int sweeps = 1; t.record() != left && sweeps < 100; ++sweeps)
            locking::ChangeRecord(t.file(QString()).chopped(1))
                .sweep(QDateTime::currentMSecsSinceEpoch() * 1000000, 31LL * 1000000000);
        locking::RecordSteps::setHook({});
        QCOMPARE(t.record(), left);
        QCOMPARE(removals, liveYoung ? kFrozen - 2 : kFrozen);
        QVERIFY(QFileInfo::exists(t.gen(kFrozen + 1, false) + QStringLiteral("/OTRO.dat")));

        if (liveYoung) {
            // Judged by the frozen generation's entry, read below the live one.
            staleViewRefused(t, first);
            return;
        }
        const Copy earlier = copyOf(t, QStringLiteral("registro.dat"));
        QCOMPARE(worker(t, {"replace", kUsers, "ADMINISTRADOR", "TRES"}).exitCode, 0);
        staleViewRefused(t, earlier);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(t.record(), left);
    }

    // A sweep whose first removal lasts four stale limits while another
    // seat waits for the lock: the lock is refreshed all along, so the
    // waiting seat never takes it for abandoned (the live generation is not
    // frozen, none is made above it), and both changes are stored, one
    // after the other.
    void sweepLongerThanTheStaleLimit()
    {
        Tree t;
        constexpr int kFrozen = 40;
        longHistory(t, kFrozen, kHourS);
        const QStringList limit{"--stale-ms", "2000"};
        QProcess *sweeping = test::startWorker(
            test::workerPath(QStringLiteral("file_worker")),
            limit + QStringList{"--record-slow", "sweep:8000", "replace", kUsers, "ADMINISTRADOR", "UNO"},
            t.dir.path());
        // Its lock made: that seat cleans up and sweeps now.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(DataLock::lockFileFor(t.file(QString()).chopped(1))), 60000);
        const test::WorkerRun waiting =
            worker(t, limit + QStringList{"--wait-ms", "60000", "append", kUsers, "ALUMNO", "A"});
        const test::WorkerRun swept = test::finishWorker(sweeping);
        delete sweeping;
        QVERIFY2(swept.exitCode == 0, swept.err.constData());
        QVERIFY2(waiting.exitCode == 0, waiting.err.constData());
        QCOMPARE(t.read(QStringLiteral("registro.dat")),
                 QByteArray("\"ADMINISTRADOR\"\r\n\"UNO\"\r\n\"ALUMNO\"\r\n\"A\"\r\n"));
        QVERIFY(!QFileInfo::exists(t.gen(1, true)));
        QVERIFY(QFileInfo(t.gen(kFrozen + 1, false)).isDir());
        QVERIFY(!QFileInfo::exists(t.gen(kFrozen + 1, true)));
        QVERIFY(!QFileInfo::exists(t.gen(kFrozen + 2, false)));
    }

    // The hint names a generation that went (a seat that lost its lock
    // wrote it late), or is missing: a new seat still finds the live one by
    // the record's listing and its names, makes none of its own beside it,
    // and refuses a stale view by what the live one knows.
    void hintNamingNoGeneration_data()
    {
        QTest::addColumn<QByteArray>("hint");
        QTest::newRow("a late hint naming a generation gone") << QByteArray("00000000000000000005\n");
        QTest::newRow("no hint") << QByteArray();
    }
    void hintNamingNoGeneration()
    {
        QFETCH(QByteArray, hint);
        Tree t;
        longHistory(t, 10, kHourS);
        QCOMPARE(worker(t, {"replace", kUsers, "ADMINISTRADOR", "UNO"}).exitCode, 0);
        const QStringList left{"gen", "gen.11"};
        QCOMPARE(t.record(), left);
        const Copy first = copyOf(t, QStringLiteral("registro.dat"));
        QCOMPARE(worker(t, {"replace", kUsers, "ADMINISTRADOR", "DOS"}).exitCode, 0);
        if (hint.isEmpty())
            QVERIFY(QFile::remove(t.top() + QStringLiteral("/gen")));
        else
            t.hint(hint);
        staleViewRefused(t, first);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(QDir(t.top()).entryList(QStringList{"gen.*"}, QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{"gen.11"});
    }

    // A seat that lost its lock long ago and wakes may make a generation's
    // folder again at a number that went meanwhile. A seat whose last hold
    // used that number takes it for the live one only while its birth mark
    // is the very one it saw: it finds the live one instead, and what that
    // one knows judges its reads.
    void folderMadeAgainAtAGoneNumber()
    {
        Tree t;
        QString why;
        QVERIFY2(copia_auxiliar(kUsers, {"ADMINISTRADOR", "UNO"}, &why), qPrintable(why));
        const Copy first = copyOf(t, QStringLiteral("registro.dat"));
        QVERIFY2(copia_auxiliar(kUsers, {"ADMINISTRADOR", "DOS"}, &why), qPrintable(why));
        // Another seat took the lock over: generation 1 frozen, 2 born with
        // what 1 knew; a horizon later generation 1 went. Then the late seat
        // made a folder at its name, with a birth mark of its own.
        QVERIFY(QDir().rename(t.gen(1, false), t.gen(1, true)));
        makeGeneration(t, 2, false, 0);
        QVERIFY(QFile::copy(t.gen(1, true) + QStringLiteral("/registro.dat"),
                            t.gen(2, false) + QStringLiteral("/registro.dat")));
        t.hint("00000000000000000002\n");
        QVERIFY(QDir(t.gen(1, true)).removeRecursively());
        makeGeneration(t, 1, false, -5);

        showAgain(t, QStringLiteral("registro.dat"), first);
        QVERIFY(!appendTexts(kUsers, {"TARDE", "T"}, &why));
        QVERIFY2(why.contains(kOldCopy), qPrintable(why));
        QCOMPARE(t.read(QStringLiteral("registro.dat")), first.bytes);
        QCOMPARE(QDir(t.gen(1, false)).entryList(QDir::Files | QDir::Hidden), QStringList{".talvo.born"});
    }
};

QTEST_GUILESS_MAIN(TestChangeRecordGenerations)
#include "test_change_record_generations.moc"
