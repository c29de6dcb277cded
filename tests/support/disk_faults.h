// Faults for the data-safety tests. A worker program (a child process) does
// one change to the data files and is made to fail or to die at a chosen
// disk step; the test then checks what the files hold.
#pragma once

#include <ctime>

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace talvo::test {

// ---- In the worker ----------------------------------------------------------

// Takes the fault options out of `args` and installs them:
//   --stop-at N   the process is killed (SIGKILL) just before its N-th point:
//                 a disk step, or a stop point (a change made, not yet
//                 recorded; a lock about to be let go)
//   --fail-at N   the N-th disk step fails as a refusing disk would
//   --pause-at N  the process stops itself (SIGSTOP) just before its N-th
//                 point and goes on when it is continued (SIGCONT); may be
//                 given more than once
//   --fsize B     the process may not write files beyond B bytes (RLIMIT_FSIZE,
//                 with SIGXFSZ ignored so that the write fails with EFBIG)
//   --fail-read N the N-th read of a data file fails (EIO)
//   --short-read N the N-th read delivers half of what it asked for, and the
//                 read after it fails, as a network share may do
//   --pause-read N the process stops itself (SIGSTOP) just before its N-th
//                 read of a data file: the file is open, so when continued it
//                 reads what it held then, even if the file was replaced since
// and always prints "reads <count>", "steps <count>", "points <count>" and
// "last-step <point>" on standard output when the process ends normally, so a
// test knows how many reads, disk steps and points (steps and stop points) a
// change takes, and after which point every disk step is made.
void installWorkerFaults(QStringList &args);

// Takes "OPTION NUMBER" out of `args` and gives the number; -1 when absent.
long takeNumber(QStringList &args, const QString &option);

// Takes the lock timing options out of `args` and sets them; call it before
// the worker takes any lock:
//   --stale-ms MS  a lock unrefreshed this long is taken for abandoned
//   --wait-ms MS   how long a change waits for a busy folder
// While one lives, reads go through untouched and uncounted: a worker reads
// what its window would show before the change, and only the change's own
// reads are its read points.
class UncountedReads {
public:
    UncountedReads();
    ~UncountedReads();
    UncountedReads(const UncountedReads &) = delete;
    UncountedReads &operator=(const UncountedReads &) = delete;
};

void installLockOptions(QStringList &args);

// ---- In the test ----------------------------------------------------------------

struct WorkerRun {
    bool killed = false; // ended by the --stop-at kill
    int exitCode = -1;
    QByteArray out; // standard output
    QByteArray err;
    int steps = -1;    // from the "steps" line; -1 when the process did not end normally
    int reads = -1;    // from the "reads" line, likewise
    int points = -1;   // from the "points" line, likewise
    int lastStep = -1; // the point of the last disk step ("last-step")
};

// The path of a worker built next to the test executables.
QString workerPath(const QString &name);
// The command-line prefix that runs a program with its clock set off by
// `offset` ("+60s", "-40s": faketime's form). The file system keeps its own
// times, as a file server does: only the program's clock is off.
QStringList clockSetOff(const QString &offset);
// Runs `program` with `args` in `workDir` and waits (at most `timeoutMs`).
WorkerRun runWorker(const QString &program, const QStringList &args, const QString &workDir, int timeoutMs = 60000);
// Starts it without waiting (for two processes at once).
QProcess *startWorker(const QString &program, const QStringList &args, const QString &workDir,
                      QObject *parent = nullptr);
WorkerRun finishWorker(QProcess *process, int timeoutMs = 600000);
// Waits until the process `pid` has stopped itself (--pause-at): true then,
// false when it ended without stopping. No time limit: a busy machine only
// makes it slower (the test's own limit catches a process that hangs).
bool waitStopped(qint64 pid);

// Another seat that holds the locks of the users and tools folders of
// `workDir` (the students' worker, until it is let go) while this seat's
// wait for a lock is cut to `waitMs`, so that a save here is refused as
// busy. The wait comes back, and the other seat ends, when the object goes.
class OtherSeatHolding {
public:
    OtherSeatHolding(const QString &workDir, int waitMs);
    ~OtherSeatHolding();
    OtherSeatHolding(const OtherSeatHolding &) = delete;
    OtherSeatHolding &operator=(const OtherSeatHolding &) = delete;
    // True once the other seat holds both folders.
    bool holding() const { return holding_; }
    // What this seat is told when it wants the lock of `dataName` now.
    static QString refusal(const QString &dataName);
    // The other seat carries on and lets go; true once it has ended.
    bool letGo();

private:
    QProcess process_;
    int waitLimit_ = 0;
    bool holding_ = false;
};

// Every regular file below `root` with its bytes, by path relative to `root`
// ("usuarios/registro.dat"), the lock file left out.
QMap<QString, QByteArray> snapshot(const QString &root);

// A file's bytes and modification time, to show it again later as a cache
// would (empty bytes and no time when it cannot be read).
struct FileCopy {
    QByteArray bytes;
    struct timespec time {};
};
FileCopy copyOfFile(const QString &path);
// Writes the copy's bytes over the file at `path` and gives it the copy's
// time again; false when either cannot be done.
bool showFileAgain(const QString &path, const FileCopy &copy);

// A lock file's content with the line of `field` ("token", "pid", ...) set
// to `value`, and the value of that line (empty when there is none).
QByteArray withLockField(QByteArray content, const QByteArray &field, const QByteArray &value);
QByteArray lockFieldOf(const QByteArray &content, const QByteArray &field);

} // namespace talvo::test
