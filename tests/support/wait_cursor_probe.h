// Whether a window shows the wait cursor while a save waits for a data
// folder that another copy of the program holds. The other copy is a child
// process that holds the folder's lock until its standard input closes; a
// watcher thread of the test closes it as soon as this process shows the
// wait cursor. A window that waits without the wait cursor therefore finds
// the folder busy until its wait runs out, and its save fails.
#pragma once

#include "app/widgets.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace talvo::test {

class WaitCursorProbe {
public:
    // Starts `program` with `args` in `workDir`; it must print "locked" once
    // it holds the folder and keep it until its standard input ends.
    WaitCursorProbe(const QString &program, const QStringList &args, const QString &workDir)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        writeEnd_ = fds[1];
        const int readEnd = fds[0];
        holder_.setWorkingDirectory(workDir);
        holder_.setProgram(program);
        holder_.setArguments(args);
        holder_.setChildProcessModifier([readEnd] { ::dup2(readEnd, STDIN_FILENO); });
        holder_.start();
        ::close(readEnd);
        holding_ = holder_.waitForReadyRead(20000) && holder_.readLine() == "locked\n";
        if (!holding_)
            return;
        watcher_ = std::thread([this] {
            const QDeadlineTimer deadline(60000);
            while (!stop_ && !deadline.hasExpired()) {
                if (WaitCursor::active() > 0) {
                    seen_ = true;
                    release();
                    return;
                }
                QThread::usleep(200);
            }
        });
    }
    ~WaitCursorProbe()
    {
        stop_ = true;
        if (watcher_.joinable())
            watcher_.join();
        release();
        holder_.waitForFinished(20000);
    }
    WaitCursorProbe(const WaitCursorProbe &) = delete;
    WaitCursorProbe &operator=(const WaitCursorProbe &) = delete;

    // The other copy holds the folder (until the wait cursor shows).
    bool holding() const { return holding_; }
    // True once the wait cursor showed while the other copy held the folder.
    bool seen() const { return seen_; }

private:
    void release()
    {
        const int fd = writeEnd_.exchange(-1);
        if (fd >= 0)
            ::close(fd);
    }

    QProcess holder_;
    std::atomic<int> writeEnd_{-1};
    bool holding_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> seen_{false};
    std::thread watcher_;
};

} // namespace talvo::test
