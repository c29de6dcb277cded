#include "seats_at_once.h"

#include "disk_faults.h"

#include <csignal>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace talvo::test {

namespace {

// Each seat keeps pipes open here, and its sshfs mount and the relay as
// many again: a class of sixty needs more than the usual 1,024 descriptors.
void allowManyFiles()
{
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
}

} // namespace

qint64 SeatsAtOnce::monotonicNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool SeatsAtOnce::start(const QList<Seat> &seats, QString *problem)
{
    allowManyFiles();
    for (const Seat &seat : seats) {
        auto p = std::make_unique<QProcess>();
        // The first seat leads a process group of its own; the others join it.
        const pid_t group = pid_t(group_);
        p->setChildProcessModifier([group] { ::setpgid(0, group); });
        p->setWorkingDirectory(seat.workDir);
        p->start(seat.program, seat.args);
        if (!p->waitForStarted(-1)) {
            *problem = QStringLiteral("%1 does not start: %2").arg(seat.program, p->errorString());
            return false;
        }
        if (group_ == 0)
            group_ = p->processId();
        processes_.push_back(std::move(p));
    }
    for (size_t k = 0; k < processes_.size(); ++k) {
        if (!waitStopped(processes_[k]->processId())) {
            processes_[k]->waitForFinished(-1);
            *problem = QStringLiteral("seat %1 ended before it was ready: %2")
                           .arg(k + 1)
                           .arg(QString::fromUtf8(processes_[k]->readAllStandardError()).trimmed());
            return false;
        }
    }
    return true;
}

qint64 SeatsAtOnce::release()
{
    const qint64 at = monotonicNs();
    ::kill(-pid_t(group_), SIGCONT);
    return at;
}

QList<SeatsAtOnce::Answer> SeatsAtOnce::finish()
{
    QList<Answer> answers;
    for (auto &p : processes_) {
        Answer a;
        a.ended = p->waitForFinished(-1) && p->exitStatus() == QProcess::NormalExit;
        a.exitCode = p->exitCode();
        a.out = p->readAllStandardOutput();
        a.err = p->readAllStandardError();
        answers.append(a);
    }
    processes_.clear();
    return answers;
}

SeatsAtOnce::~SeatsAtOnce()
{
    // Seats left stopped (a start that failed half way) are ended one by
    // one: a seat started after the first had ended is in no group.
    for (auto &p : processes_) {
        if (p->state() != QProcess::NotRunning)
            ::kill(pid_t(p->processId()), SIGKILL);
        p->waitForFinished(-1);
    }
}

} // namespace talvo::test
