#include "disk_faults.h"

#include "app/storage/data_lock.h"
#include "app/storage/durable_file.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <vector>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvo::test {

namespace {

long g_steps = 0;    // disk steps, which may fail
long g_points = 0;   // disk steps and stop points, where a process may stop
long g_lastStep = 0; // the point of the last disk step
// Reads may come from several threads at once (a change reads many small
// files in parallel): the count stays exact and each read point is one read.
std::atomic<long> g_reads{0};
std::atomic<int> g_uncounted{0};

void printSteps()
{
    std::printf("reads %ld\nsteps %ld\npoints %ld\nlast-step %ld\n", g_reads.load(), g_steps, g_points, g_lastStep);
    std::fflush(stdout);
}

// With --asleep, how far this process's monotonic clock stands behind the
// time that passed: each pause counts as the computer suspended, and that
// clock stands still while a computer sleeps.
std::atomic<qint64> g_monotonicBehindNs{0};

qint64 nowOn(clockid_t id)
{
    struct timespec t {};
    ::syscall(SYS_clock_gettime, id, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

} // namespace talvo::test

// Every reading of a monotonic clock in a worker (std::chrono's steady
// clock and QElapsedTimer read it so) stands behind by the time its pauses
// as a sleeping computer lasted; CLOCK_BOOTTIME, like the system's own,
// counts them.
extern "C" int clock_gettime(clockid_t id, struct timespec *tp)
{
    const long r = ::syscall(SYS_clock_gettime, id, tp);
    const qint64 behind = talvo::test::g_monotonicBehindNs.load();
    if (r == 0 && behind > 0 && (id == CLOCK_MONOTONIC || id == CLOCK_MONOTONIC_RAW || id == CLOCK_MONOTONIC_COARSE)) {
        const qint64 ns = qint64(tp->tv_sec) * 1000000000 + tp->tv_nsec - behind;
        tp->tv_sec = time_t(ns / 1000000000);
        tp->tv_nsec = long(ns % 1000000000);
    }
    return int(r);
}

namespace talvo::test {

long takeNumber(QStringList &args, const QString &option)
{
    const int i = args.indexOf(option);
    if (i < 0 || i + 1 >= args.size())
        return -1;
    const long n = args.at(i + 1).toLong();
    args.remove(i, 2);
    return n;
}

void installWorkerFaults(QStringList &args)
{
    const long stopAt = takeNumber(args, QStringLiteral("--stop-at"));
    const long failAt = takeNumber(args, QStringLiteral("--fail-at"));
    // --pause-at may be given more than once: a seat stalled twice.
    std::vector<long> pauseAt;
    for (long at; (at = takeNumber(args, QStringLiteral("--pause-at"))) >= 0;)
        pauseAt.push_back(at);
    const long fsize = takeNumber(args, QStringLiteral("--fsize"));
    const long failRead = takeNumber(args, QStringLiteral("--fail-read"));
    const long shortRead = takeNumber(args, QStringLiteral("--short-read"));
    const long pauseRead = takeNumber(args, QStringLiteral("--pause-read"));
    const bool asleep = args.removeAll(QStringLiteral("--asleep")) > 0;
    const long removeSlow = takeNumber(args, QStringLiteral("--remove-slow"));
    if (fsize >= 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim;
        lim.rlim_cur = rlim_t(fsize);
        lim.rlim_max = rlim_t(fsize);
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    auto stop = [stopAt, pauseAt, asleep] {
        ++g_points;
        if (g_points == stopAt) {
            std::fflush(stdout);
            ::kill(::getpid(), SIGKILL);
        }
        if (std::find(pauseAt.begin(), pauseAt.end(), g_points) != pauseAt.end()) {
            std::fflush(stdout);
            const qint64 before = nowOn(CLOCK_BOOTTIME);
            ::kill(::getpid(), SIGSTOP);
            if (asleep)
                g_monotonicBehindNs += nowOn(CLOCK_BOOTTIME) - before;
        }
    };
    DiskSteps::setHook([stop, failAt, removeSlow](DiskStep step) {
        // A seat slow, by a random while, between its last look at a lock
        // (or a file) and moving it aside, and between that and knowing
        // whose it moved.
        if ((step == DiskStep::Remove || step == DiskStep::Discard) && removeSlow > 0)
            QThread::msleep(ulong(QRandomGenerator::global()->bounded(int(removeSlow) + 1)));
        stop();
        g_lastStep = g_points;
        return ++g_steps != failAt;
    });
    DiskSteps::setPointHook([stop](StopPoint) { stop(); });
    DiskSteps::setReadHook([failRead, shortRead, pauseRead](qint64 wanted) -> qint64 {
        if (g_uncounted > 0)
            return wanted;
        const long read = ++g_reads;
        if (read == pauseRead) {
            std::fflush(stdout);
            ::kill(::getpid(), SIGSTOP);
        }
        if (read == failRead || (shortRead > 0 && read == shortRead + 1))
            return -1;
        if (read == shortRead)
            return wanted / 2;
        return wanted;
    });
    std::atexit(printSteps);
}

UncountedReads::UncountedReads()
{
    ++g_uncounted;
}

UncountedReads::~UncountedReads()
{
    --g_uncounted;
}

void installLockOptions(QStringList &args)
{
    const long stale = takeNumber(args, QStringLiteral("--stale-ms"));
    if (stale > 0)
        DataLock::setStaleLimit(int(stale));
    const long wait = takeNumber(args, QStringLiteral("--wait-ms"));
    if (wait > 0)
        DataLock::setWaitLimit(int(wait));
}

bool waitStopped(qint64 pid)
{
    // Until the process stops, or ends without stopping: how long it takes
    // to get there is the machine's business.
    for (;;) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray stat = f.readAll();
        const QByteArray state = stat.mid(stat.lastIndexOf(')') + 2, 1);
        if (state == "T")
            return true;
        if (state == "Z" || state == "X" || stat.isEmpty())
            return false;
        QThread::msleep(5);
    }
}

QString workerPath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

QProcess *startWorker(const QString &program, const QStringList &args, const QString &workDir, QObject *parent)
{
    auto *p = new QProcess(parent);
    p->setWorkingDirectory(workDir);
    p->setProgram(program);
    p->setArguments(args);
    p->start();
    return p;
}

WorkerRun finishWorker(QProcess *p, int timeoutMs)
{
    WorkerRun run;
    if (!p->waitForFinished(timeoutMs)) {
        p->kill();
        p->waitForFinished();
        run.err = "timed out";
        return run;
    }
    run.out = p->readAllStandardOutput();
    run.err = p->readAllStandardError();
    run.killed = p->exitStatus() == QProcess::CrashExit;
    run.exitCode = p->exitCode();
    const auto count = [&run](const QByteArray &word) {
        const int at = run.out.lastIndexOf('\n' + word + ' ');
        const int at0 = at >= 0 ? at + 1 : (run.out.startsWith(word + ' ') ? 0 : -1);
        if (run.killed || at0 < 0)
            return -1;
        const int end = run.out.indexOf('\n', at0);
        return run.out.mid(at0 + word.size() + 1, end < 0 ? -1 : end - at0 - word.size() - 1).trimmed().toInt();
    };
    run.steps = count("steps");
    run.reads = count("reads");
    run.points = count("points");
    run.lastStep = count("last-step");
    return run;
}

WorkerRun runWorker(const QString &program, const QStringList &args, const QString &workDir, int timeoutMs)
{
    QProcess *p = startWorker(program, args, workDir);
    const WorkerRun run = finishWorker(p, timeoutMs);
    delete p;
    return run;
}

QStringList clockSetOff(const QString &offset)
{
    // faketime preloads its library; a sanitized build then must be told
    // that its runtime need not come first.
    return {"env", "NO_FAKE_STAT=1", "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0", "faketime", "-f", offset};
}

OtherSeatHolding::OtherSeatHolding(const QString &workDir, int waitMs) : waitLimit_(DataLock::waitLimit())
{
    process_.setWorkingDirectory(workDir);
    process_.start(workerPath(QStringLiteral("students_worker")),
                   {QStringLiteral("pool"), QStringLiteral("--hold-until-released")});
    holding_ = process_.waitForReadyRead(10000) && process_.readLine() == "locked\n";
    DataLock::setWaitLimit(waitMs);
}

OtherSeatHolding::~OtherSeatHolding()
{
    DataLock::setWaitLimit(waitLimit_);
    letGo();
}

QString OtherSeatHolding::refusal(const QString &dataName)
{
    QString why;
    return DataLock(dataName).acquire(&why) ? QString() : why;
}

bool OtherSeatHolding::letGo()
{
    if (process_.state() == QProcess::NotRunning)
        return true;
    process_.closeWriteChannel();
    return process_.waitForFinished(10000);
}

QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    const QDir base(root);
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The lock and the change record (a folder of entries) are no data.
        const QStringList parts = base.relativeFilePath(path).split(QLatin1Char('/'));
        if (std::any_of(parts.begin(), parts.end(), &DataLock::isLockFile))
            continue;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(base.relativeFilePath(path), f.readAll());
    }
    return files;
}

FileCopy copyOfFile(const QString &path)
{
    FileCopy c;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        c.bytes = f.readAll();
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        c.time = st.st_mtim;
    return c;
}

bool showFileAgain(const QString &path, const FileCopy &copy)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(copy.bytes) != copy.bytes.size())
        return false;
    f.close();
    const struct timespec times[2] = {copy.time, copy.time};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

QByteArray withLockField(QByteArray content, const QByteArray &field, const QByteArray &value)
{
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray &l : lines)
        if (l.startsWith(field + ' '))
            l = field + ' ' + value;
    return lines.join('\n');
}

QByteArray lockFieldOf(const QByteArray &content, const QByteArray &field)
{
    for (const QByteArray &l : content.split('\n'))
        if (l.startsWith(field + ' '))
            return l.mid(field.size() + 1);
    return QByteArray();
}

} // namespace talvo::test
