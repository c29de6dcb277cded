// A lab's share as a class uses it: a folder exported by an SSH server on
// 127.0.0.1 and mounted with sshfs as the README tells a lab to (no cache),
// once for each seat, every mount reaching the server through a relay that
// delays each byte 0.5 ms each way, as a school's network does.
// First, the sftp requests of each change a student makes (a mark's save, a
// registration, a password change), each done alone on one mount, by kind.
// Then a class of 10, 30 and 60 seats: each seat a child process (this
// program, "seat") that stores one student's mark, every seat let go by one
// signal so that all start at the same moment. For each class: the seats
// refused and what they were told, every mark read back from the server's
// own folder, the time from the moment they were let go to the last answer
// against one save alone (through the same relay and mounts, in the same
// run), and the sftp requests the share served per stored mark against one
// save alone. Last, a class of 30 where one seat is frozen (SIGSTOP) for a
// minute, twice the stale limit, before its save's rename, holding its
// student's file's lock: the other 29 must not be refused nor wait for it,
// and the frozen seat, continued, must end its save true (nobody wanted its
// file). Needs root, sshfs, sshd and /dev/fuse (as the network share
// test); prints why and skips otherwise.
//   talvo_bench_share [seats ...]    (10 30 60 by default)
#include "app/basics/password.h"
#include "students/user_files.h"
#include "app/storage/data_lock.h"
#include "tests/support/delay_proxy.h"
#include "tests/support/disk_faults.h"
#include "tests/support/seats_at_once.h"
#include "tests/support/share_operations.h"
#include "tests/support/sshfs_share.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

namespace talvo::bench {

namespace {

using talvo::test::SeatsAtOnce;
using talvo::test::SshfsShare;

constexpr std::chrono::microseconds kEachWay{500};
constexpr int kAloneSaves = 5;     // one save alone, this many times (the median)
constexpr int kCountedChanges = 5; // each change counted this many times
constexpr int kFrozenClass = 30;   // the class with a frozen seat
// The frozen seat stops before this point of its save (its lock, the new
// content's write, sync and close, then the rename: the fifth), holding
// its student's file's lock with its new content written.
constexpr int kFrozenAt = 5;
constexpr std::chrono::seconds kFrozenFor{60}; // twice the stale limit

// A seat: logs in (reads the users file, in its folder, the working
// directory), stops until the class is let go, stores its mark and says
// "ok START END" or "fail START END<tab>why" (CLOCK_MONOTONIC, ns). With
// "--pause-at N" first it does not wait for the class: it stops itself at
// the N-th point of its save (disk_faults.h), and goes on when continued.
int seat(QStringList args)
{
    // A log-in's read makes no disk step: the points counted are the save's.
    const bool frozen = args.contains(QStringLiteral("--pause-at"));
    if (frozen)
        test::installWorkerFaults(args);
    if (args.size() != 3)
        return 2;
    const QString name = args[0];
    const auto account = talvo::students::UsersFile::account(name).value_or(talvo::students::Account{name, {}});
    if (!frozen)
        ::raise(SIGSTOP);
    const qint64 start = SeatsAtOnce::monotonicNs();
    QString why;
    const bool ok = talvo::students::ResultFile::storeScore(account, args[1].toInt(), args[2], nullptr, &why);
    const qint64 end = SeatsAtOnce::monotonicNs();
    std::printf("%s %lld %lld\t%s\n", ok ? "ok" : "fail", static_cast<long long>(start), static_cast<long long>(end),
                why.simplified().toUtf8().constData());
    return ok ? 0 : 1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct ClassRun {
    int seats = 0;
    int refused = 0;
    QMap<QString, int> told; // what the refused seats were told, and how many
    QStringList failures;    // seats that did not answer, marks not on the server
    double lastMs = 0;       // from the release to the last answer
    std::map<QString, int> requests;
};

// Seats 0 … count-1 of `first`… on mounts `mount`… store their marks at
// once in the folder `folder` (its name under each mount and on the server).
ClassRun runClass(SshfsShare &share, const QString &folder, int first, int count, int mount = 0)
{
    ClassRun run;
    run.seats = count;
    QList<SeatsAtOnce::Seat> seats;
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        seats.append(
            {QCoreApplication::applicationFilePath(),
             {QStringLiteral("seat"), test::classStudent(i), QString::number(test::classTema(i)), test::classMark(i)},
             share.mounts[mount + k] + QLatin1Char('/') + folder});
    }
    SeatsAtOnce at;
    QString problem;
    if (!at.start(seats, &problem)) {
        run.failures << problem;
        return run;
    }
    const QStringList logs = share.logs.mid(mount, count);
    SshfsShare::waitQuiet(logs);
    std::vector<qint64> from(static_cast<size_t>(count), 0);
    for (int k = 0; k < count; ++k)
        SshfsShare::requestsSince(logs[k], &from[size_t(k)]);
    const qint64 released = at.release();
    const QList<SeatsAtOnce::Answer> answers = at.finish();
    SshfsShare::waitQuiet(logs);
    for (int k = 0; k < count; ++k)
        for (const auto &[kind, n] : SshfsShare::requestsSince(logs[k], &from[size_t(k)]))
            run.requests[kind] += n;
    for (int k = 0; k < count; ++k) {
        const QList<QByteArray> parts = answers[k].out.trimmed().split('\t').first().split(' ');
        if (!answers[k].ended || parts.size() != 3) {
            run.failures
                << QStringLiteral("seat %1 gave no answer: %2").arg(k + 1).arg(QString::fromUtf8(answers[k].err));
            continue;
        }
        run.lastMs = std::max(run.lastMs, double(parts[2].toLongLong() - released) / 1e6);
        if (parts[0] == "fail") {
            ++run.refused;
            ++run.told[QString::fromUtf8(answers[k].out.trimmed().split('\t').value(1))];
        } else if (const QString wrong = test::markProblem(share.exported + QLatin1Char('/') + folder, first + k);
                   !wrong.isEmpty()) {
            run.failures << QStringLiteral("seat %1 was told its mark was stored, but %2").arg(k + 1).arg(wrong);
        }
    }
    return run;
}

int requestsPerOperation(SshfsShare &share)
{
    const QString folder = QStringLiteral("cambios");
    QString why;
    if (!test::makeClassFolder(share.exported + QLatin1Char('/') + folder, 2 * kCountedChanges + 2, &why)) {
        std::fprintf(stderr, "requests per change: FAILED: the folder cannot be made: %s\n", qPrintable(why));
        return 1;
    }
    // A mark's save, a registration, a password change.
    const int targets[] = {70, 100, 60};
    const auto all =
        test::requestsPerOperation(share.mounts[0] + QLatin1Char('/') + folder, share.logs[0], kCountedChanges);
    std::printf("sftp requests per change, each alone on one recommended mount (%d of each):\n", kCountedChanges);
    int failed = 0;
    for (int k = 0; k < all.size(); ++k) {
        const auto &r = all[k];
        if (!r.problem.isEmpty() || r.done == 0) {
            std::fprintf(stderr, "  %s: FAILED: %s\n", qPrintable(r.what), qPrintable(r.problem));
            ++failed;
            continue;
        }
        const double each = double(SshfsShare::total(r.requests)) / r.done;
        std::printf("  %s: %.1f; target <= %d: %s\n    %s\n", qPrintable(r.what), each, targets[k],
                    each <= targets[k] ? "met" : "NOT MET", qPrintable(SshfsShare::byKind(r.requests, r.done)));
    }
    return failed ? 1 : 0;
}

int classes(SshfsShare &share, const QList<int> &sizes)
{
    int failed = 0;
    for (const int n : sizes) {
        const QString folder = QStringLiteral("clase%1").arg(n);
        QString why;
        // The class's students, and as many more for the saves alone.
        if (!test::makeClassFolder(share.exported + QLatin1Char('/') + folder, n + kAloneSaves, &why)) {
            std::fprintf(stderr, "%d seats: FAILED: the folder cannot be made: %s\n", n, qPrintable(why));
            return 1;
        }
        std::vector<double> alone;
        std::map<QString, int> aloneRequests;
        QStringList problems;
        for (int s = 0; s < kAloneSaves; ++s) {
            const ClassRun one = runClass(share, folder, n + s, 1);
            problems << one.failures;
            for (auto it = one.told.cbegin(); it != one.told.cend(); ++it)
                problems << QStringLiteral("a save alone was refused: %1").arg(it.key());
            alone.push_back(one.lastMs);
            for (const auto &[kind, k] : one.requests)
                aloneRequests[kind] += k;
        }
        const ClassRun run = runClass(share, folder, 0, n);
        problems << run.failures;
        if (!problems.isEmpty()) {
            std::fprintf(stderr, "%d seats: FAILED\n  %s\n", n, qPrintable(problems.join(QStringLiteral("\n  "))));
            ++failed;
        }
        const double oneMs = median(alone);
        const int stored = n - run.refused - int(run.failures.size());
        const double perMark = stored > 0 ? double(SshfsShare::total(run.requests)) / stored : 0;
        const double perAlone = double(SshfsShare::total(aloneRequests)) / kAloneSaves;
        const double ratio = run.lastMs / oneMs;
        // Different students never wait for each other: the last of a class
        // answers within a few times one save alone.
        const double target = n >= 60 ? 8 : n >= 30 ? 4 : 0;
        std::printf("%d seats storing a mark at once: %d refused; %d of %d marks on the server\n", n, run.refused,
                    stored, n);
        for (auto it = run.told.cbegin(); it != run.told.cend(); ++it)
            std::printf("  %d told: %s\n", it.value(), qPrintable(it.key()));
        std::printf("  last answer %.0f ms = %.1f times one save alone (%.1f ms, median of %d)", run.lastMs, ratio,
                    oneMs, kAloneSaves);
        if (target > 0)
            std::printf("; target <= %.0f: %s", target, ratio <= target && run.refused == 0 ? "met" : "NOT MET");
        std::printf("\n  sftp requests per stored mark %.1f, one save alone %.1f: %.2f times; target <= 1.5: %s\n",
                    perMark, perAlone, perMark / perAlone, perMark <= 1.5 * perAlone ? "met" : "NOT MET");
        std::printf("    while the class saved, per stored mark: %s\n",
                    qPrintable(SshfsShare::byKind(run.requests, std::max(stored, 1))));
    }
    return failed ? 1 : 0;
}

// A class of kFrozenClass where the last seat is frozen for kFrozenFor
// before its save's rename, holding its student's file's lock, while the
// others store at once; the frozen seat is continued once they are done.
int frozenClass(SshfsShare &share)
{
    const int n = kFrozenClass;
    const int f = n - 1; // the frozen seat, on the last mount
    const QString title = QStringLiteral("%1 seats, one frozen %2 s holding its save's lock")
                              .arg(n)
                              .arg(static_cast<long long>(kFrozenFor.count()));
    if (share.mounts.size() < n) {
        std::printf("%s: skipped: %d mounts\n", qPrintable(title), int(share.mounts.size()));
        return 0;
    }
    const QString folder = QStringLiteral("congelada");
    const QString onServer = share.exported + QLatin1Char('/') + folder;
    QString why;
    if (!test::makeClassFolder(onServer, n + kAloneSaves, &why)) {
        std::fprintf(stderr, "%s: FAILED: the folder cannot be made: %s\n", qPrintable(title), qPrintable(why));
        return 1;
    }
    QStringList problems;
    std::vector<double> alone;
    for (int s = 0; s < kAloneSaves; ++s) {
        const ClassRun one = runClass(share, folder, n + s, 1);
        problems << one.failures;
        for (auto it = one.told.cbegin(); it != one.told.cend(); ++it)
            problems << QStringLiteral("a save alone was refused: %1").arg(it.key());
        alone.push_back(one.lastMs);
    }
    QProcess frozen;
    frozen.setWorkingDirectory(share.mounts[f] + QLatin1Char('/') + folder);
    frozen.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("seat"), QStringLiteral("--pause-at"), QString::number(kFrozenAt),
                  test::classStudent(f), QString::number(test::classTema(f)), test::classMark(f)});
    if (!frozen.waitForStarted(-1) || !test::waitStopped(frozen.processId())) {
        frozen.waitForFinished(-1);
        std::fprintf(stderr, "%s: FAILED: the frozen seat ended before it stopped: %s\n", qPrintable(title),
                     frozen.readAllStandardError().constData());
        return 1;
    }
    QElapsedTimer frozenFor;
    frozenFor.start();
    // The lock on the server names the frozen seat: it froze holding it.
    QFile lock(DataLock::lockFileFor(onServer + QStringLiteral("/usuarios/") + test::classStudent(f)
                                     + QStringLiteral(".dat")));
    if (!lock.open(QIODevice::ReadOnly)
        || test::lockFieldOf(lock.readAll(), "pid") != QByteArray::number(frozen.processId()))
        problems << QStringLiteral("the frozen seat does not hold its file's lock");
    const ClassRun run = runClass(share, folder, 0, n - 1);
    problems << run.failures;
    const qint64 left = std::chrono::milliseconds(kFrozenFor).count() - frozenFor.elapsed();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(left));
    const double frozenS = double(frozenFor.elapsed()) / 1000;
    ::kill(pid_t(frozen.processId()), SIGCONT);
    frozen.waitForFinished(-1);
    const QByteArray said = frozen.readAllStandardOutput();
    const bool endedTrue =
        frozen.exitStatus() == QProcess::NormalExit && frozen.exitCode() == 0 && said.startsWith("ok ");
    const QString frozenMark = test::markProblem(onServer, f);
    if (!endedTrue)
        problems << QStringLiteral("the frozen seat's save ended false: %1")
                        .arg(QString::fromUtf8(said.split('\n').first().split('\t').value(1)));
    else if (!frozenMark.isEmpty())
        problems << QStringLiteral("the frozen seat was told its mark was stored, but %1").arg(frozenMark);
    if (!problems.isEmpty()) {
        std::fprintf(stderr, "%s: FAILED\n  %s\n", qPrintable(title),
                     qPrintable(problems.join(QStringLiteral("\n  "))));
    }
    const double oneMs = median(alone);
    const int stored = n - 1 - run.refused - int(run.failures.size());
    const double ratio = run.lastMs / oneMs;
    std::printf("%s: %d of the other %d refused; target 0: %s; %d of %d of their marks on the server\n",
                qPrintable(title), run.refused, n - 1, run.refused == 0 ? "met" : "NOT MET", stored, n - 1);
    for (auto it = run.told.cbegin(); it != run.told.cend(); ++it)
        std::printf("  %d told: %s\n", it.value(), qPrintable(it.key()));
    std::printf("  their last answer %.0f ms = %.1f times one save alone (%.1f ms, median of %d); target <= 4: %s\n",
                run.lastMs, ratio, oneMs, kAloneSaves, ratio <= 4 && run.refused == 0 ? "met" : "NOT MET");
    std::printf("  the frozen seat, continued after %.1f s: its save ended %s, its mark %s the server: %s\n", frozenS,
                endedTrue ? "true" : "false", frozenMark.isEmpty() ? "on" : "not on",
                endedTrue && frozenMark.isEmpty() ? "met" : "NOT MET");
    return problems.isEmpty() ? 0 : 1;
}

} // namespace

} // namespace talvo::bench

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("seat"))
        return talvo::bench::seat(args.mid(1));
    QList<int> sizes;
    for (const QString &a : args)
        if (a.toInt() > 0)
            sizes << a.toInt();
    if (sizes.isEmpty())
        sizes = {10, 30, 60};
    constexpr char kTitle[] = "a class on a lab's share";
    if (const QString why = talvo::test::SshfsShare::unavailable(); !why.isEmpty()) {
        std::printf("%s: skipped: %s\n", kTitle, qPrintable(why));
        return 0;
    }
    // The folders' passwords are hashed at the lowest cost: a hash's cost is
    // the seat's own, not the share's.
    talvo::setPasswordHashCost(talvo::PasswordHashCost::minimal());
    talvo::test::SshfsShare share;
    const QString options = talvo::test::SshfsShare::labOptions() + QStringLiteral(",sshfs_debug");
    if (!share.start(QStringList(*std::max_element(sizes.begin(), sizes.end()), options), talvo::bench::kEachWay)) {
        std::printf("%s: skipped: the share cannot be set up: %s\n", kTitle, qPrintable(share.problem.trimmed()));
        return 0;
    }
    std::printf("%s: %d sshfs mounts (%s), %lld us each way through the relay%s\n", kTitle, int(share.mounts.size()),
                qPrintable(options), static_cast<long long>(talvo::bench::kEachWay.count()),
                share.relayRealTime() ? " (its thread real-time)" : " (its thread not real-time)");
    const int requests = talvo::bench::requestsPerOperation(share);
    const int classes = talvo::bench::classes(share, sizes);
    const int frozen = talvo::bench::frozenClass(share);
    return requests != 0 || classes != 0 || frozen != 0 ? 1 : 0;
}
