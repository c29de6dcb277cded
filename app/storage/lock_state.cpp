#include "lock_state.h"

#include "open_folder.h"

#include "lock_file.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <ctime>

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
    if (refresher.joinable())
        refresher.join();
}

void State::startRefresher()
{
    if (refresher.joinable())
        return;
    refresher = std::thread([this] {
        // Short relative sleeps, the time between refreshes measured on
        // bootNowNs(): no deadline is computed from a clock, so a seat whose
        // clock is set off (or jumps) still refreshes on time.
        qint64 last = bootNowNs();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::lock_guard<std::mutex> g(mutex);
            if (stopping)
                break;
            const qint64 now = bootNowNs();
            if (now - last < qint64(std::max(20, g_staleLimit.load() / 4)) * 1000000)
                continue;
            last = now;
            for (auto &entry : held) {
                // Written in place through the holder's own descriptor:
                // when the lock was taken over, this reaches only the
                // old, removed file.
                Held &h = entry.second;
                const qint64 before = bootNowNs();
                if (h.fd >= 0 && writeAt(h.fd, compose(h.token, ++h.refreshes, h.owes)) && ::fdatasync(h.fd) == 0)
                    h.writtenNs = before;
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
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    const QString dir = info.absolutePath();
    Held *found = nullptr;
    for (auto &entry : s.held) {
        Held &h = entry.second;
        // Names are compared regardless of letter case, as data names are.
        if (!h.file.isEmpty() && h.folder == dir && h.file.compare(file, Qt::CaseInsensitive) == 0)
            return &h;
        const QString &f = h.folder;
        if (h.owner == std::this_thread::get_id() && (dir == f || dir.startsWith(f + QLatin1Char('/')))
            && (!found || f.size() > found->folder.size()))
            found = &h;
    }
    return found;
}

qint64 bootNowNs()
{
    struct timespec t {};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

namespace {
// The last lock read found this seat's, and when (bootNowNs()).
std::mutex g_seenOursMutex;
std::pair<QByteArray, qint64> g_seenOurs;
} // namespace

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
    if (c.token != token)
        return Owner::Other;
    std::lock_guard<std::mutex> g(g_seenOursMutex);
    g_seenOurs = {token, bootNowNs()};
    return Owner::Ours;
}

std::atomic<int> g_justNowMs{100};

void setJustNowMs(int milliseconds)
{
    g_justNowMs = milliseconds;
}

bool justNow(qint64 sinceNs)
{
    // Well within a refresh of the lock, too: a seat that takes a lock over
    // has seen it unchanged for the stale limit, four refreshes.
    const int limit = std::min(g_justNowMs.load(), g_staleLimit.load() / 8);
    return bootNowNs() - sinceNs < qint64(limit) * 1000000;
}

bool surelyOurs(const Held &h)
{
    return h.writtenNs > 0 && bootNowNs() - h.writtenNs < qint64(g_staleLimit.load()) * 1000000 / 2;
}

bool oursJustNow(const QByteArray &token)
{
    std::lock_guard<std::mutex> g(g_seenOursMutex);
    return g_seenOurs.first == token && justNow(g_seenOurs.second);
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
    const int fd = sys::mkstemps(probe.data(), temporarySuffixLength());
    if (fd < 0)
        return -1;
    const FileFacts now = freshFacts(fd);
    ::close(fd);
    sys::unlink(probe.constData());
    return now.exists() ? now.mtimeNs : -1;
}

} // namespace talvo::locking
