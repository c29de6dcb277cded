// How a seat waits for the data folder's lock while other seats hold it: as
// long as the lock passes from seat to seat, a lock that its maker is still
// writing included, it waits its turn and stores; only one holder that keeps
// the lock past the limit makes it refuse (or, once that holder stops, take
// the lock over); and a long wait costs few looks at the lock.
#include "app/storage/data_lock.h"
#include "app/storage/lock_judgement.h"
#include "app/storage/sequential_file.h"
#include "tests/support/disk_faults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace talvo;

namespace {

const QString kUsers = QStringLiteral("usuarios\\registro.dat");
const QByteArray kOld = "\"ADMINISTRADOR\"\r\n\"CLAVE\"\r\n";
const QString kBusy = QStringLiteral("Otro puesto de TALVO");

struct Tree {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    Tree()
    {
        QDir::setCurrent(dir.path()); // where the program finds its data
        QDir(dir.path()).mkdir(QStringLiteral("usuarios"));
        QFile f(folder() + QStringLiteral("/registro.dat"));
        f.open(QIODevice::WriteOnly);
        f.write(kOld);
    }
    ~Tree() { QDir::setCurrent(previous); }
    QString folder() const { return dir.filePath(QStringLiteral("usuarios")); }
    QByteArray lockPath() const
    {
        return QFile::encodeName(DataLock::lockFileFor(folder() + QStringLiteral("/registro.dat")));
    }
    QByteArray users() const
    {
        QFile f(folder() + QStringLiteral("/registro.dat"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

QProcess *worker(const QStringList &args, const QString &dir)
{
    return test::startWorker(test::workerPath(QStringLiteral("file_worker")), args, dir);
}

// Starts a worker that holds the users folder, and waits until it does.
QProcess *startHolder(const QString &dir, const QStringList &options = {})
{
    QProcess *p = worker(options + QStringList{"hold", kUsers}, dir);
    if (!p->waitForReadyRead(20000) || p->readLine().trimmed() != "held") {
        p->kill();
        p->waitForFinished();
        delete p;
        return nullptr;
    }
    return p;
}

void letGo(QProcess *p)
{
    p->closeWriteChannel();
    p->waitForFinished(20000);
    delete p;
}

QByteArray startTimeOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(19);
}

// Other seats of this computer, each a live process with a lock of its own
// that it has not written yet or has written: the test passes the lock
// among them as fast as they would pass it, but with no moment when the
// folder is free (one lock replaces the other by a rename), so that the
// waiting seat gets the lock only when they are all done.
class OtherSeats {
public:
    // `count` seats whose lock reads as a real holder's (learnt from one).
    OtherSeats(const Tree &t, int count) : lock_(t.lockPath())
    {
        QProcess *h = startHolder(t.dir.path());
        if (!h)
            return;
        QFile f(DataLock::lockFileFor(t.folder() + QStringLiteral("/registro.dat")));
        f.open(QIODevice::ReadOnly);
        const QByteArray real = f.readAll();
        letGo(h);
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral("sleep"), {QStringLiteral("600")});
            if (!p->waitForStarted())
                return;
            QByteArray c = test::withLockField(real, "token", QByteArray::number(0xabc0 + i).rightJustified(32, '0'));
            c = test::withLockField(c, "pid", QByteArray::number(p->processId()));
            contents_.push_back(test::withLockField(c, "start", startTimeOf(p->processId())));
            seats_.push_back(std::move(p));
        }
    }
    ~OtherSeats()
    {
        if (relay_.joinable())
            relay_.join();
        for (auto &p : seats_) {
            p->kill();
            p->waitForFinished();
        }
    }
    bool ready() const { return !contents_.empty() && contents_.size() == seats_.size(); }

    // One step of the relay: seat `seat` holds the lock for `ms`; its lock
    // is first `emptyMs` of that long empty, then written in the same file.
    struct Turn {
        int seat;
        int ms;
        int emptyMs = 0;
    };
    // Seat after seat as `turns` say, then the folder free: in a thread of
    // its own, begun before the first turn is over.
    void relay(const std::vector<Turn> &turns)
    {
        put(turns.front(), true);
        relay_ = std::thread([this, turns] {
            QElapsedTimer clock;
            clock.start();
            qint64 at = 0;
            for (size_t i = 0; i < turns.size(); ++i) {
                if (i > 0)
                    put(turns[i], false);
                if (turns[i].emptyMs > 0) {
                    at += turns[i].emptyMs;
                    sleepUntil(clock, at);
                    const int fd = ::open(lock_.constData(), O_WRONLY);
                    const QByteArray &c = contents_[size_t(turns[i].seat)];
                    if (::write(fd, c.constData(), size_t(c.size())) != c.size())
                        ::perror("relay");
                    ::close(fd);
                }
                at += turns[i].ms - turns[i].emptyMs;
                sleepUntil(clock, at);
            }
            ::unlink(lock_.constData());
            done_ = true;
        });
    }
    bool done() const { return done_; }

private:
    static void sleepUntil(const QElapsedTimer &clock, qint64 at)
    {
        const qint64 left = at - clock.elapsed();
        if (left > 0)
            QThread::msleep(quint64(left));
    }
    // The seat's lock replaces the last: never a moment with no lock.
    void put(const Turn &turn, bool first)
    {
        const QByteArray next = lock_ + ".next";
        QFile f(QFile::decodeName(next));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (turn.emptyMs == 0)
            f.write(contents_[size_t(turn.seat)]);
        f.close();
        if (first)
            ::unlink(lock_.constData());
        ::rename(next.constData(), lock_.constData());
    }

    QByteArray lock_;
    std::vector<std::unique_ptr<QProcess>> seats_;
    std::vector<QByteArray> contents_;
    std::thread relay_;
    std::atomic<bool> done_{false};
};

} // namespace

class TestLockWait : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QFile::exists(test::workerPath(QStringLiteral("file_worker")))); }

    void cleanup()
    {
        DataLock::setWaitLimit(10000);
        DataLock::setStaleLimit(30000);
        locking::WaitLooks::setHook({});
    }

    // The lock passes among five other seats, each holding it well within
    // the limit, for three times the limit; some of them are seen while
    // they are still writing their lock. This seat waits through all of
    // them, is never told of a busy folder or of an unfinished lock, and
    // stores once they are done.
    void waitsWhileTheLockPasses_data()
    {
        QTest::addColumn<int>("turnMs");
        QTest::addColumn<int>("emptyMs"); // of every other turn
        QTest::newRow("quick turns, written at once") << 100 << 0;
        QTest::newRow("quick turns, half of them seen empty first") << 150 << 60;
        QTest::newRow("slow turns, seen empty for most of them") << 600 << 500;
    }
    void waitsWhileTheLockPasses()
    {
        QFETCH(int, turnMs);
        QFETCH(int, emptyMs);
        Tree t;
        OtherSeats others(t, 5);
        QVERIFY(others.ready());
        const int waitMs = 1500;
        std::vector<OtherSeats::Turn> turns;
        for (int at = 0, i = 0; at < 3 * waitMs; at += turnMs, ++i)
            turns.push_back({i % 5, turnMs, i % 2 ? emptyMs : 0});
        DataLock::setWaitLimit(waitMs);
        others.relay(turns);
        QString error;
        const bool saved = copia_auxiliar(kUsers, {"ADMINISTRADOR", "NUEVA"}, &error);
        QVERIFY2(saved, qPrintable(error));
        QVERIFY(others.done()); // it waited for them, and took no lock of theirs
        QCOMPARE(t.users(), QByteArray("\"ADMINISTRADOR\"\r\n\"NUEVA\"\r\n"));
        QVERIFY(!QFileInfo::exists(QFile::decodeName(t.lockPath())));
    }

    // A lock seen empty is a seat that is making it: the waiting seat waits
    // for it, whether it was made as the wait was about to end or its maker
    // stopped a while before writing it. One that stays empty is taken over
    // once seen so for the stale limit: the seat never refuses while a
    // takeover may come.
    void emptyLockOfALiveMaker()
    {
        Tree t;
        // A real seat stopped just before it writes its lock: its file is
        // there, empty.
        QProcess *maker = worker({"--pause-at", "1", "replace", kUsers, "ADMINISTRADOR", "PRIMERA"}, t.dir.path());
        QVERIFY(test::waitStopped(maker->processId()));
        QCOMPARE(QFileInfo(QFile::decodeName(t.lockPath())).size(), 0);
        QProcess *waiter = worker({"--wait-ms", "3000", "replace", kUsers, "ADMINISTRADOR", "SEGUNDA"}, t.dir.path());
        QVERIFY(waiter->waitForStarted());
        // It goes on within the wait: it stores, then the waiter does.
        QThread::msleep(1000);
        ::kill(pid_t(maker->processId()), SIGCONT);
        const test::WorkerRun first = test::finishWorker(maker, 60000);
        const test::WorkerRun second = test::finishWorker(waiter, 60000);
        delete maker;
        delete waiter;
        QVERIFY2(first.exitCode == 0, first.err.constData());
        QVERIFY2(second.exitCode == 0, second.err.constData());
        QCOMPARE(t.users(), QByteArray("\"ADMINISTRADOR\"\r\n\"SEGUNDA\"\r\n"));

        // One seat's lock gives way, just before the wait would end, to
        // another's that is still empty when it ends, and is written later.
        OtherSeats others(t, 2);
        QVERIFY(others.ready());
        DataLock::setWaitLimit(3000);
        others.relay({{0, 1500}, {1, 2500, 2100}});
        QString error;
        QVERIFY2(copia_auxiliar(kUsers, {"ADMINISTRADOR", "TERCERA"}, &error), qPrintable(error));
        QVERIFY(others.done());

        // An empty lock that nobody writes, past a whole wait: nothing
        // shows its maker alive, so the seat waits on until the lock has
        // stayed so for the stale limit, takes it over and stores.
        DataLock::setWaitLimit(600);
        DataLock::setStaleLimit(1500);
        QFile(QFile::decodeName(t.lockPath())).open(QIODevice::WriteOnly);
        QVERIFY2(copia_auxiliar(kUsers, {"ADMINISTRADOR", "CUARTA"}, &error), qPrintable(error));
        DataLock::setStaleLimit(30000);
        QCOMPARE(t.users(), QByteArray("\"ADMINISTRADOR\"\r\n\"CUARTA\"\r\n"));
    }

    // One seat keeps the lock past the limit while three wait: alive, it
    // refreshes its lock, and each waiter is told the folder is busy; once
    // it stops, the waiters take the lock over after the stale limit, one
    // after the other, and every one stores.
    void holderStalledPastTheLimit()
    {
        Tree t;
        const QStringList limits{"--stale-ms", "1200", "--wait-ms", "1000"};
        QProcess *holder = startHolder(t.dir.path(), {"--stale-ms", "1200"});
        QVERIFY(holder);
        std::vector<QProcess *> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.push_back(
                worker(limits + QStringList{"append", kUsers, QStringLiteral("ANTES%1").arg(i)}, t.dir.path()));
        for (QProcess *w : waiters) {
            const test::WorkerRun r = test::finishWorker(w, 60000);
            delete w;
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(QString::fromUtf8(r.err).contains(kBusy), r.err.constData());
        }
        QCOMPARE(t.users(), kOld);

        ::kill(pid_t(holder->processId()), SIGSTOP);
        waiters.clear();
        for (int i = 0; i < 3; ++i)
            waiters.push_back(
                worker(limits + QStringList{"append", kUsers, QStringLiteral("DESPUES%1").arg(i)}, t.dir.path()));
        for (QProcess *w : waiters) {
            const test::WorkerRun r = test::finishWorker(w, 60000);
            delete w;
            QVERIFY2(r.exitCode == 0, r.err.constData());
        }
        ::kill(pid_t(holder->processId()), SIGCONT);
        letGo(holder);
        const QByteArray users = t.users();
        for (int i = 0; i < 3; ++i)
            QVERIFY2(users.contains(QStringLiteral("\"DESPUES%1\"").arg(i).toUtf8()), users.constData());
        QVERIFY(!users.contains("ANTES"));
    }

    // Twenty seats that find one lock abandoned at the same moment (its
    // holder died), each slow between its look and the removal: exactly one
    // takes it away, no seat's live lock is moved aside, and every seat
    // stores its registration, none refused.
    void crowdAtOneAbandonedLock()
    {
        Tree t;
        QProcess *dead = startHolder(t.dir.path());
        QVERIFY(dead);
        dead->kill();
        dead->waitForFinished();
        delete dead;
        QVERIFY(QFileInfo::exists(QFile::decodeName(t.lockPath())));
        constexpr int kSeats = 20;
        std::vector<QProcess *> seats;
        for (int i = 0; i < kSeats; ++i)
            seats.push_back(worker({"--stale-ms", "30000", "--wait-ms", "20000", "--remove-slow", "300", "append",
                                    kUsers, QStringLiteral("ALUMNO%1").arg(i), "A"},
                                   t.dir.path()));
        QStringList refused;
        for (int i = 0; i < kSeats; ++i) {
            const test::WorkerRun r = test::finishWorker(seats[size_t(i)], 120000);
            delete seats[size_t(i)];
            if (r.exitCode != 0)
                refused << QStringLiteral("%1: %2").arg(i).arg(QString::fromUtf8(r.err));
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char('\n'))));
        const QByteArray users = t.users();
        for (int i = 0; i < kSeats; ++i)
            QVERIFY2(users.contains(QStringLiteral("\"ALUMNO%1\"").arg(i).toUtf8()), users.constData());
        QCOMPARE(QDir(t.folder())
                     .entryList({QStringLiteral(".talvo.lock.*"), QStringLiteral(".talvo.claim.*")},
                                QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // A long wait looks at the lock a few times a second at most, not every
    // few milliseconds: counted by the looks, not by a clock.
    void aLongWaitLooksSeldom()
    {
        Tree t;
        // A holder that refreshes its lock every second, as it is alive.
        QProcess *holder = startHolder(t.dir.path(), {"--stale-ms", "4000"});
        QVERIFY(holder);
        int looks = 0;
        locking::WaitLooks::setHook([&looks] { ++looks; });
        DataLock::setWaitLimit(4000);
        QString error;
        QVERIFY(!copia_auxiliar(kUsers, {"ADMINISTRADOR", "NUEVA"}, &error));
        QVERIFY2(error.contains(kBusy), qPrintable(error));
        letGo(holder);
        qInfo("looks in a wait of 4 s: %d", looks);
        // Pauses of at least 5, 10, 20, 40, 80 ms, then at least 125 ms:
        // at most 38 looks in 4 s. Looking every 2 ms made 2,000.
        QVERIFY2(looks <= 40, qPrintable(QString::number(looks)));
        // It kept looking: a lock let go is found.
        QVERIFY2(looks >= 5, qPrintable(QString::number(looks)));
    }
};

QTEST_GUILESS_MAIN(TestLockWait)
#include "test_lock_wait.moc"
