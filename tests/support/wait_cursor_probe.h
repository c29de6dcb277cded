// Whether a window shows the wait cursor for the whole time a save waits
// for a data folder that another copy of the program holds. The other copy
// is a child process that holds the folders' locks until its standard input
// closes. A watcher thread of the test sees the waiting seat from outside:
// while the other copy holds a lock and sits idle (it refreshes its lock
// only through the descriptor it keeps open), every opening of the lock file
// for reading is this process looking at the lock again, that is, waiting.
// The watcher checks the wait cursor between those looks, lets the other
// copy go only after the seat has looked several times with the cursor
// shown, and keeps checking until the lock is gone. A window that waits
// without the wait cursor, or drops it before the lock is free, is caught.
#pragma once

#include "app/storage/data_lock.h"
#include "app/windows/widgets.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace talvo::test {

class WaitCursorProbe {
public:
    // Starts `program` with `args` in `workDir`; it must print "locked" once
    // it holds the folders and keep them until its standard input ends.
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
        // The folders whose locks the other copy now holds.
        notify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        QDirIterator it(workDir, {QStringLiteral(".talvo.lock.*")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        int watched = 0;
        while (notify_ >= 0 && it.hasNext()) {
            const QByteArray folder = QFile::encodeName(QFileInfo(it.next()).absolutePath());
            if (::inotify_add_watch(notify_, folder.constData(), IN_CLOSE_NOWRITE | IN_DELETE | IN_MOVED_FROM) >= 0)
                ++watched;
        }
        if (watched == 0) {
            holding_ = false;
            return;
        }
        watcher_ = std::thread([this] { watch(); });
    }
    ~WaitCursorProbe()
    {
        stop_ = true;
        if (watcher_.joinable())
            watcher_.join();
        release();
        holder_.waitForFinished(20000);
        if (notify_ >= 0)
            ::close(notify_);
    }
    WaitCursorProbe(const WaitCursorProbe &) = delete;
    WaitCursorProbe &operator=(const WaitCursorProbe &) = delete;

    // The other copy holds the folders (until the seat has waited for them).
    bool holding() const { return holding_; }
    // True once the seat waited for the folder with the wait cursor shown
    // and kept it shown until the other copy's lock was gone.
    bool seen() const { return waited_ && freed_ && !dropped_; }
    // True when the seat looked at the held lock without the wait cursor.
    bool dropped() const { return dropped_; }

private:
    // Looks the seat must make with the cursor shown before the other copy
    // lets go: the seat looks every few milliseconds, so this keeps it
    // waiting for a good while, long enough to see the cursor kept, not
    // just set, and still far from the wait's limit.
    static constexpr int kLooks = 25;

    // Every lock's name begins as any file's lock's does.
    static bool isLockName(const QString &name)
    {
        const QString any = QFileInfo(DataLock::lockFileFor(QStringLiteral("./x"))).fileName();
        return name.startsWith(any.chopped(1));
    }

    void watch()
    {
        const QDeadlineTimer deadline(60000);
        int looks = 0;      // of the seat at the held lock, in events read so far
        int looksShown = 0; // of those, made after a check found the cursor shown
        while (!stop_ && !deadline.hasExpired()) {
            // The cursor is read before the events: a look read below may be
            // later than this reading, but a look read earlier is not.
            const int looksBefore = looks;
            const bool shown = WaitCursor::active() > 0;
            bool gone = false;
            drain(&looks, &gone);
            if (gone) {
                // The lock went away at some moment after the last check; the
                // seat may take it and finish at once.
                freed_ = released_;
                return;
            }
            if (!shown && looksBefore > 0) {
                // The lock is still held and the seat has been waiting for it.
                dropped_ = true;
                release();
                return;
            }
            if (shown)
                looksShown += looks - looksBefore;
            if (!released_ && looksShown >= kLooks) {
                waited_ = true;
                released_ = true;
                release();
            }
            pollfd p{notify_, POLLIN, 0};
            ::poll(&p, 1, 1);
        }
    }

    // Reads the pending events: counts the readings of a lock file and
    // notes its removal.
    void drain(int *looks, bool *gone)
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(notify_, buffer, sizeof buffer);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                if (e->len == 0 || !isLockName(QFile::decodeName(e->name)))
                    continue;
                if (e->mask & IN_CLOSE_NOWRITE)
                    ++*looks;
                if (e->mask & (IN_DELETE | IN_MOVED_FROM))
                    *gone = true;
            }
        }
    }

    void release()
    {
        const int fd = writeEnd_.exchange(-1);
        if (fd >= 0)
            ::close(fd);
    }

    QProcess holder_;
    std::atomic<int> writeEnd_{-1};
    int notify_ = -1;
    bool holding_ = false;
    bool released_ = false; // by the watcher only
    std::atomic<bool> stop_{false};
    std::atomic<bool> waited_{false};
    std::atomic<bool> freed_{false};
    std::atomic<bool> dropped_{false};
    std::thread watcher_;
};

} // namespace talvo::test
