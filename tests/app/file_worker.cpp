// A child process for the file-layer tests: one rewrite, append, deletion or
// lock hold in its working directory, under the faults its options ask for.
//   file_worker [faults] replace NAME TEXT...
//   file_worker [faults] append NAME TEXT...
//   file_worker [faults] remove NAME
//   file_worker [faults] read NAME   prints the file's fields, one a line
//   file_worker hold NAME      takes NAME's folder lock, prints "held", and keeps
//                              it until its standard input is closed
// --statx-fails ERRNO: the system answers statx() with that error: ENOSYS
// (38) as an old kernel or a sandbox's filter does, ENOTCONN (107) as a
// share that lost its server while plain look-ups are still answered from
// the kernel's cache.
// --remove-slow MS: every removal (of a lock judged abandoned, of a file)
// waits up to MS milliseconds, drawn at random, after its last check and
// again once the file is moved aside, as a slow share makes it.
// --asleep: every --pause-at counts as the computer suspended: the
// process's monotonic clock stands still over it, as a laptop's does.
// --rename-fails ERRNO: every rename fails with that error: ENOTCONN (107)
// as a share's does when its connection is lost while it is asked.
// Besides the faults of disk_faults.h, the record's own steps (read, write,
// close, sweep: see RecordStep):
//   --record-pause STEP:N  the process stops itself (SIGSTOP) at the N-th
//                          such step, after the lock check that guards it
//   --record-fail STEP:N   the N-th such step fails (a close reports EIO)
//   --record-slow STEP:MS  every such step takes MS milliseconds longer,
//                          the rest of the process (its lock's refresher)
//                          going on meanwhile
// Exit code 0 when the change was stored, 1 when it was refused (the
// reason on standard error), 2 on a usage error.
#include "app/storage/change_record.h"
#include "app/storage/data_lock.h"
#include "app/storage/sequential_file.h"
#include "tests/support/disk_faults.h"

#include <QCoreApplication>
#include <QThread>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <vector>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace {

// Takes "OPTION STEP:N" out of `args`: the step and its count.
std::pair<talvo::locking::RecordStep, long> takeRecordStep(QStringList &args, const QString &option, bool *given)
{
    using talvo::locking::RecordStep;
    const int at = args.indexOf(option);
    *given = at >= 0 && at + 1 < args.size();
    if (!*given)
        return {RecordStep::EntryWrite, 0};
    const QString value = args.takeAt(at + 1);
    args.removeAt(at);
    static const std::map<QString, RecordStep> steps{{QStringLiteral("read"), RecordStep::EntryRead},
                                                     {QStringLiteral("write"), RecordStep::EntryWrite},
                                                     {QStringLiteral("close"), RecordStep::EntryClose},
                                                     {QStringLiteral("rename"), RecordStep::EntryRename}};
    const auto step = steps.find(value.section(QLatin1Char(':'), 0, 0));
    *given = step != steps.end();
    return {*given ? step->second : RecordStep::EntryWrite, value.section(QLatin1Char(':'), 1).toLong()};
}

void installRecordFaults(QStringList &args)
{
    bool pause = false;
    bool fail = false;
    bool slow = false;
    const auto pauseAt = takeRecordStep(args, QStringLiteral("--record-pause"), &pause);
    const auto failAt = takeRecordStep(args, QStringLiteral("--record-fail"), &fail);
    const auto slowAt = takeRecordStep(args, QStringLiteral("--record-slow"), &slow);
    if (!pause && !fail && !slow)
        return;
    talvo::locking::RecordSteps::setHook(
        [=, counts = std::map<talvo::locking::RecordStep, long>()](talvo::locking::RecordStep step) mutable {
            const long n = ++counts[step];
            if (pause && step == pauseAt.first && n == pauseAt.second)
                ::raise(SIGSTOP);
            if (slow && step == slowAt.first)
                QThread::msleep(static_cast<unsigned long>(slowAt.second));
            return !(fail && step == failAt.first && n == failAt.second);
        });
}

// From here on the system calls `numbers` fail with `errnum`, whatever
// makes them.
bool refuseCalls(int errnum, std::initializer_list<int> numbers)
{
    std::vector<struct sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr))};
    for (const int nr : numbers) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(nr), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(errnum) & SECCOMP_RET_DATA)));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    struct sock_fprog program = {static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (const long statxErrno = talvo::test::takeNumber(args, QStringLiteral("--statx-fails"));
        statxErrno > 0 && !refuseCalls(int(statxErrno), {__NR_statx}))
        return 3;
    if (const long renameErrno = talvo::test::takeNumber(args, QStringLiteral("--rename-fails"));
        renameErrno > 0 && !refuseCalls(int(renameErrno), {__NR_rename, __NR_renameat, __NR_renameat2}))
        return 3;
    talvo::test::installLockOptions(args);
    installRecordFaults(args);
    talvo::test::installWorkerFaults(args);
    if (args.size() < 2)
        return 2;
    const QString command = args.takeFirst();
    const QString name = args.takeFirst();
    QString error;
    bool ok = false;
    if (command == QLatin1String("replace")) {
        ok = talvo::copia_auxiliar(name, args, &error);
    } else if (command == QLatin1String("append")) {
        ok = talvo::appendTexts(name, args, &error);
    } else if (command == QLatin1String("remove")) {
        ok = talvo::removeDataFile(name, &error);
    } else if (command == QLatin1String("read") && args.isEmpty()) {
        const auto fields = talvo::readAllFields(name, &error);
        ok = fields.has_value();
        for (const QString &f : fields.value_or(QStringList()))
            std::printf("%s\n", f.toUtf8().constData());
    } else if (command == QLatin1String("hold") && args.isEmpty()) {
        talvo::DataLock lock(name);
        ok = lock.acquire(&error);
        if (ok) {
            std::printf("held\n");
            std::fflush(stdout);
            while (std::fgetc(stdin) != EOF) {
            }
        }
    } else {
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return ok ? 0 : 1;
}
