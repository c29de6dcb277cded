#include "file_io.h"

#include "open_folder.h"

#include <atomic>
#include <dirent.h>
#include <algorithm>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace talvo {

bool writeAt(int fd, const QByteArray &bytes, qint64 offset)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = uninterrupted(
            [&] { return ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(offset + done)); });
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

bool readAt(int fd, char *to, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n =
            uninterrupted([&] { return ::pread(fd, to + done, size_t(size - done), off_t(offset + done)); });
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

qint64 readUpTo(int fd, char *to, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = uninterrupted([&] { return ::read(fd, to + done, size_t(size - done)); });
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

std::vector<FolderEntry> folderEntries(const QByteArray &folder)
{
    std::vector<FolderEntry> entries;
    DIR *d = sys::opendir(folder.constData());
    if (!d)
        return entries;
    while (const struct dirent *de = ::readdir(d)) {
        const QByteArray name(de->d_name);
        if (name == "." || name == "..")
            continue;
        bool isFolder = de->d_type == DT_DIR;
        if (de->d_type == DT_UNKNOWN) {
            struct stat st;
            isFolder = sys::lstat((folder + '/' + name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(FolderEntry{name, isFolder});
    }
    ::closedir(d);
    return entries;
}

namespace {

// Whether statx() exists here. Some systems lack it (an old kernel, a
// sandbox whose filter answers ENOSYS): the plain calls then answer,
// from what the kernel knows (a file system with a cache of its own may
// give a replaced file's size until it looks again).
std::atomic<bool> g_noStatx{false};

FileFacts factsFromStat(int dirfd, const char *path, int flags)
{
    FileFacts f;
    struct stat st {};
    if (uninterrupted([&] { return ::fstatat(dirfd, path, &st, flags); }) != 0) {
        f.error = errno;
        return f;
    }
    f.mode = st.st_mode;
    f.size = qint64(st.st_size);
    f.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    f.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    f.dev = quint64(st.st_dev);
    f.ino = quint64(st.st_ino);
    return f;
}

FileFacts factsOf(int dirfd, const char *path, int flags, bool askServer = true)
{
    if (g_noStatx.load(std::memory_order_relaxed))
        return factsFromStat(dirfd, path, flags);
    FileFacts f;
    struct statx sx {};
    const unsigned mask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_INO;
    // The system call itself: where the kernel lacks it, the C library's
    // stand-in refuses AT_STATX_FORCE_SYNC as an invalid flag, which would
    // hide that the call is missing.
    const int sync = askServer ? AT_STATX_FORCE_SYNC : AT_STATX_DONT_SYNC;
    if (uninterrupted([&] { return ::syscall(SYS_statx, dirfd, path, flags | sync, mask, &sx); }) != 0) {
        if (errno == ENOSYS) {
            g_noStatx = true;
            return factsFromStat(dirfd, path, flags);
        }
        f.error = errno;
        return f;
    }
    f.mode = mode_t(sx.stx_mode);
    f.size = qint64(sx.stx_size);
    f.mtimeNs = qint64(sx.stx_mtime.tv_sec) * 1000000000 + sx.stx_mtime.tv_nsec;
    if (sx.stx_mask & STATX_CTIME)
        f.ctimeNs = qint64(sx.stx_ctime.tv_sec) * 1000000000 + sx.stx_ctime.tv_nsec;
    // The same device number as stat() gives, so that facts of either kind compare.
    f.dev = quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    f.ino = sx.stx_ino;
    return f;
}

} // namespace

FileFacts freshFacts(const QByteArray &path)
{
    return sys::at(path.constData(), [](int fd, const char *rest) { return factsOf(fd, rest, AT_SYMLINK_NOFOLLOW); });
}

FileFacts freshFacts(int fd)
{
    return factsOf(fd, "", AT_EMPTY_PATH);
}

FileFacts knownFacts(int fd)
{
    return factsOf(fd, "", AT_EMPTY_PATH, false);
}

FileFacts knownFacts(const QByteArray &path)
{
    return sys::at(path.constData(),
                   [](int fd, const char *rest) { return factsOf(fd, rest, AT_SYMLINK_NOFOLLOW, false); });
}

int openShared(const QByteArray &path, int flags, mode_t mode, FileFacts *facts, bool askServer)
{
    const int fd =
        uninterrupted([&] { return sys::open(path.constData(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, mode); });
    if (fd < 0) {
        const int err = errno;
        // A named pipe opened for writing with no reader says "no such
        // device": it is a file of the wrong kind, not a missing one.
        const FileFacts there = err == ENXIO || err == ELOOP ? freshFacts(path) : FileFacts{};
        errno = err == ELOOP && there.exists() && S_ISLNK(there.mode) ? ELOOP
                : err == ENXIO && there.exists()                      ? EINVAL
                                                                      : err;
        return -1;
    }
    const FileFacts f = askServer ? freshFacts(fd) : knownFacts(fd);
    if (!f.regular()) {
        const int err = !f.exists() ? f.error : S_ISDIR(f.mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = err;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (facts)
        *facts = f;
    return fd;
}

bool sameFacts(const FileFacts &a, const FileFacts &b)
{
    return a.exists() && b.exists() && a.dev == b.dev && a.ino == b.ino && a.mode == b.mode && a.size == b.size
           && a.mtimeNs == b.mtimeNs && a.ctimeNs == b.ctimeNs;
}

namespace KnownContent {

namespace {

// A few files: a mark's save reads the users file and the student's own.
constexpr size_t kFilesKept = 8;
constexpr qint64 kBytesKept = 64 * 1024 * 1024;

struct Kept {
    QByteArray path;
    FileFacts facts;
    Known content;
};

struct Store {
    std::mutex mutex;
    std::vector<Kept> kept; // the most lately used last
    // The latest time of a file this seat wrote, by device.
    std::map<quint64, qint64> written;
};

Store &store()
{
    static Store s;
    return s;
}

} // namespace

void noteWritten(const FileFacts &justWritten)
{
    if (!justWritten.exists())
        return;
    Store &s = store();
    std::lock_guard<std::mutex> g(s.mutex);
    qint64 &latest = s.written[justWritten.dev];
    latest = std::max({latest, justWritten.mtimeNs, justWritten.ctimeNs});
}

bool keepable(const FileFacts &facts)
{
    constexpr qint64 kSecond = 1000000000;
    if (!facts.regular() || facts.ctimeNs <= 0 || (facts.ctimeNs == facts.mtimeNs && facts.ctimeNs % kSecond == 0))
        return false;
    Store &s = store();
    std::lock_guard<std::mutex> g(s.mutex);
    const auto latest = s.written.find(facts.dev);
    // A later mtime (set by hand, or by another computer's clock) says
    // nothing of the server's: it only makes the file wait.
    return latest != s.written.end() && latest->second > std::max(facts.ctimeNs, facts.mtimeNs);
}

void keep(const QByteArray &path, const FileFacts &facts, const QByteArray &bytes, quint64 sum)
{
    Store &s = store();
    std::lock_guard<std::mutex> g(s.mutex);
    s.kept.erase(std::remove_if(s.kept.begin(), s.kept.end(), [&path](const Kept &k) { return k.path == path; }),
                 s.kept.end());
    if (bytes.size() > kBytesKept / 2)
        return;
    s.kept.push_back(Kept{path, facts, Known{bytes, sum}});
    qint64 total = 0;
    for (const Kept &k : s.kept)
        total += k.content.bytes.size();
    while (s.kept.size() > kFilesKept || total > kBytesKept) {
        total -= s.kept.front().content.bytes.size();
        s.kept.erase(s.kept.begin());
    }
}

std::optional<Known> find(const QByteArray &path, const FileFacts &facts)
{
    Store &s = store();
    std::lock_guard<std::mutex> g(s.mutex);
    const auto it = std::find_if(s.kept.begin(), s.kept.end(), [&path](const Kept &k) { return k.path == path; });
    if (it == s.kept.end() || !sameFacts(it->facts, facts))
        return std::nullopt;
    Kept found = std::move(*it);
    s.kept.erase(it);
    s.kept.push_back(std::move(found));
    return s.kept.back().content;
}

} // namespace KnownContent

} // namespace talvo
