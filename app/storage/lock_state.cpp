#include "lock_state.h"

#include "lock_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvo::locking {

// Long enough for another seat to finish any single change (they take
// milliseconds), short enough that a user is not left waiting in silence.
std::atomic<int> g_waitLimit{10000};
// Far longer than any change takes; a holder refreshes its lock four times
// in this span, so only a copy that is stopped or cut off lets it age.
std::atomic<int> g_staleLimit{30000};

State::~State()
{
    {
        std::lock_guard<std::mutex> g(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (refresher.joinable())
        refresher.join();
}

void State::startRefresher()
{
    if (refresher.joinable())
        return;
    refresher = std::thread([this] {
        std::unique_lock<std::mutex> g(mutex);
        while (!stopping) {
            wake.wait_for(g, std::chrono::milliseconds(std::max(20, g_staleLimit.load() / 4)));
            if (stopping)
                break;
            for (auto &entry : held) {
                // Written in place through the holder's own descriptor:
                // when the lock was taken over, this reaches only the
                // old, removed file.
                Held &h = entry.second;
                if (writeAt(h.fd, compose(h.token, ++h.refreshes)))
                    ::fdatasync(h.fd);
            }
        }
    });
}

State &state()
{
    static State s;
    return s;
}

Held *heldFor(const QString &path)
{
    State &s = state();
    const QString dir = QFileInfo(path).absolutePath();
    Held *found = nullptr;
    for (auto &entry : s.held) {
        const QString &f = entry.first;
        if ((dir == f || dir.startsWith(f + QLatin1Char('/'))) && (!found || f.size() > found->folder.size()))
            found = &entry.second;
    }
    return found;
}

Owner ownerOf(const Held &h, int *error)
{
    return ownerOf(h.path, h.token, error);
}

Owner ownerOf(const QByteArray &lockPath, const QByteArray &token, int *error)
{
    const LockRead r = readLock(lockPath);
    if (!r.opened || r.error != 0) {
        if (error)
            *error = r.error;
        return !r.opened && r.error == ENOENT ? Owner::Gone : Owner::Unreadable;
    }
    const Content c = parse(r.bytes);
    if (!c.valid)
        return Owner::Invalid;
    return c.token == token ? Owner::Ours : Owner::Other;
}

QString folderNameOf(const QString &folder)
{
    return QFileInfo(folder).fileName();
}

qint64 cacheHorizonNs()
{
    return (qint64(g_staleLimit.load()) + 1000) * 1000000;
}

qint64 serverNowNs(const QString &folder)
{
    // Made as a temporary, so that a stop here leaves nothing the next
    // holder does not clear.
    QByteArray probe = temporaryTemplate(QFile::encodeName(folder));
    const int fd = ::mkstemps(probe.data(), temporarySuffixLength());
    if (fd < 0)
        return -1;
    const FileFacts now = freshFacts(fd);
    ::close(fd);
    ::unlink(probe.constData());
    return now.exists() ? now.mtimeNs : -1;
}

} // namespace talvo::locking
