#include "open_folder.h"

#include "file_io.h"

#include <QList>

#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace talvo {

namespace {

struct Held {
    QByteArray folder;
    int fd = -1;
    int holds = 0; // OpenFolder objects
    int users = 0; // calls using the descriptor now
};

std::mutex g_mutex;
std::vector<Held *> g_held; // the folders held open now
// The names removed, renamed or renamed over lately, the newest last, and
// how many ever were.
std::mutex g_changedMutex;
std::deque<QByteArray> g_changed;
unsigned long long g_changes = 0;
constexpr size_t kChangesKept = 64;

void nameChanged(const char *path)
{
    std::lock_guard<std::mutex> g(g_changedMutex);
    g_changed.emplace_back(path);
    if (g_changed.size() > kChangesKept)
        g_changed.pop_front();
    ++g_changes;
}

void closeIfUnused(Held *h)
{
    if (h->holds == 0 && h->users == 0) {
        ::close(h->fd);
        delete h;
    }
}

} // namespace

OpenFolder::OpenFolder(const QByteArray &folder, bool noFollow) : folder_(folder)
{
    const auto holdAgain = [&] {
        for (Held *h : g_held) {
            if (h->folder == folder) {
                ++h->holds;
                open_ = true;
                return true;
            }
        }
        return false;
    };
    {
        std::lock_guard<std::mutex> g(g_mutex);
        if (holdAgain())
            return;
    }
    // Not O_PATH: the descriptor also syncs the folder after a rename.
    // Through a folder held open around it, when there is one.
    const int flags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0);
    const int fd = sys::open(folder.constData(), flags);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    std::lock_guard<std::mutex> g(g_mutex);
    // Another thread may have opened it meanwhile: one descriptor serves.
    if (holdAgain()) {
        ::close(fd);
        return;
    }
    g_held.push_back(new Held{folder, fd, 1, 0});
    open_ = true;
}

OpenFolder::~OpenFolder()
{
    if (!open_)
        return;
    std::lock_guard<std::mutex> g(g_mutex);
    for (auto it = g_held.begin(); it != g_held.end(); ++it) {
        Held *h = *it;
        if (h->folder == folder_) {
            if (--h->holds == 0) {
                g_held.erase(it);
                closeIfUnused(h);
            }
            return;
        }
    }
}

namespace {

// The identity (device, inode) and link count of what `path` names from
// `dirfd`, as the look-up of its names gives them: no request for its
// attributes (statx() asked for none). Where the system has no statx(),
// the plain call answers. -1 with errno when it cannot be told.
struct Identity {
    quint64 dev = 0;
    quint64 ino = 0;
    quint64 links = 0;
};
int identityOf(int dirfd, const char *path, int flags, Identity *id)
{
    struct statx sx {};
    if (uninterrupted([&] { return ::syscall(SYS_statx, dirfd, path, flags | AT_STATX_DONT_SYNC, 0u, &sx); }) == 0) {
        *id = Identity{quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor)), sx.stx_ino, sx.stx_nlink};
        return 0;
    }
    if (errno != ENOSYS)
        return -1;
    struct stat st {};
    if (uninterrupted([&] { return ::fstatat(dirfd, path, &st, flags); }) != 0)
        return -1;
    *id = Identity{quint64(st.st_dev), quint64(st.st_ino), quint64(st.st_nlink)};
    return 0;
}

// Whether the folder open as `fd` was removed, asked of the file system
// itself (a share's client may still count the links it saw).
bool removedFolder(int fd)
{
    struct statx sx {};
    const auto asked = [&] {
        return ::syscall(SYS_statx, fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, unsigned(STATX_NLINK), &sx);
    };
    if (uninterrupted(asked) == 0)
        return sx.stx_nlink == 0;
    if (errno == ESTALE || errno == ENOENT)
        return true;
    struct stat st {};
    return errno == ENOSYS && ::fstat(fd, &st) == 0 && st.st_nlink == 0;
}

// Where the folder open as `fd` lies now as this computer knows it; empty
// when it was removed or cannot be told.
QByteArray whereNow(int fd)
{
    QByteArray to(4096, '\0');
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), to.data(), size_t(to.size()));
    if (n <= 0 || n >= to.size())
        return QByteArray();
    to.truncate(int(n));
    return to.endsWith(" (deleted)") ? QByteArray() : to;
}

} // namespace

HeldFolder heldFolderAt(const char *path)
{
    const sys::detail::Where w = sys::detail::where(path, true);
    HeldFolder r;
    if (!w.keep)
        return r;
    r.folder = static_cast<Held *>(w.keep)->folder;
    r.standing = HeldFolder::AtItsPath;
    Identity held, there;
    const bool heldKnown = identityOf(w.fd, "", AT_EMPTY_PATH, &held) == 0;
    const int thereError = identityOf(AT_FDCWD, r.folder.constData(), 0, &there) == 0 ? 0 : errno;
    const bool gone = thereError == ENOENT || thereError == ENOTDIR;
    r.somethingAtPath = thereError == 0 || !gone;
    // A path that does not answer (a share that lost its server) says
    // nothing of where the folder is.
    if (heldKnown && (gone || (thereError == 0 && (there.dev != held.dev || there.ino != held.ino)))) {
        if (held.links == 0 || removedFolder(w.fd)) {
            r.standing = HeldFolder::Removed;
        } else {
            r.standing = gone ? HeldFolder::Moved : HeldFolder::Replaced;
            r.nowAt = whereNow(w.fd);
        }
    }
    sys::detail::release(w);
    return r;
}

namespace sys::detail {

Where where(const char *path, bool itself)
{
    const size_t n = std::strlen(path);
    std::lock_guard<std::mutex> g(g_mutex);
    Held *best = nullptr;
    for (Held *h : g_held) {
        const size_t k = size_t(h->folder.size());
        const bool inside = n > k + 1 && path[k] == '/';
        if ((inside || (itself && n == k)) && std::memcmp(path, h->folder.constData(), k) == 0
            && (!best || k > size_t(best->folder.size())))
            best = h;
    }
    if (!best)
        return Where{AT_FDCWD, path, nullptr};
    ++best->users;
    const char *rest = path + best->folder.size();
    while (*rest == '/')
        ++rest;
    return Where{best->fd, *rest ? rest : ".", best};
}

void release(const Where &w)
{
    if (!w.keep)
        return;
    std::lock_guard<std::mutex> g(g_mutex);
    Held *h = static_cast<Held *>(w.keep);
    --h->users;
    closeIfUnused(h);
}

} // namespace sys::detail

namespace sys {

int open(const char *path, int flags, mode_t mode)
{
    return at(path,
              [&](int fd, const char *rest) { return uninterrupted([&] { return ::openat(fd, rest, flags, mode); }); });
}

namespace {
// A call on two names (each relative to the folder held open that holds it),
// which makes, removes or renames names.
template <typename Call> int onTwo(const char *from, const char *to, Call call)
{
    const detail::Where a = detail::where(from, false);
    const detail::Where b = detail::where(to, false);
    const int r = uninterrupted([&] { return call(a.fd, a.rest, b.fd, b.rest); });
    const int err = errno;
    detail::release(a);
    detail::release(b);
    errno = err;
    return r;
}
} // namespace

unsigned long long namesChanged()
{
    std::lock_guard<std::mutex> g(g_changedMutex);
    return g_changes;
}

bool untouchedSince(const QByteArray &path, unsigned long long since)
{
    std::lock_guard<std::mutex> g(g_changedMutex);
    if (g_changes - since > g_changed.size())
        return false; // more changes since than are kept
    // By the names alone: a path may be spelled in more than one way.
    const QList<QByteArray> parts = path.split('/');
    for (auto it = g_changed.end() - std::ptrdiff_t(g_changes - since); it != g_changed.end(); ++it) {
        if (parts.contains(it->mid(it->lastIndexOf('/') + 1)))
            return false;
    }
    return true;
}

int rename(const char *from, const char *to)
{
    nameChanged(from);
    nameChanged(to);
    return onTwo(from, to, [](int fa, const char *a, int fb, const char *b) { return ::renameat(fa, a, fb, b); });
}

int link(const char *from, const char *to)
{
    return onTwo(from, to, [](int fa, const char *a, int fb, const char *b) { return ::linkat(fa, a, fb, b, 0); });
}

int unlink(const char *path)
{
    nameChanged(path);
    return at(
        path, [](int fd, const char *rest) { return uninterrupted([&] { return ::unlinkat(fd, rest, 0); }); }, true);
}

int rmdir(const char *path)
{
    nameChanged(path);
    return at(
        path,
        [](int fd, const char *rest) { return uninterrupted([&] { return ::unlinkat(fd, rest, AT_REMOVEDIR); }); },
        true);
}

int mkdir(const char *path, mode_t mode)
{
    return at(
        path, [&](int fd, const char *rest) { return uninterrupted([&] { return ::mkdirat(fd, rest, mode); }); }, true);
}

int lstat(const char *path, struct stat *st)
{
    return at(path, [&](int fd, const char *rest) {
        return uninterrupted([&] { return ::fstatat(fd, rest, st, AT_SYMLINK_NOFOLLOW); });
    });
}

int stat(const char *path, struct stat *st)
{
    return at(path,
              [&](int fd, const char *rest) { return uninterrupted([&] { return ::fstatat(fd, rest, st, 0); }); });
}

int access(const char *path, int how)
{
    return at(path,
              [&](int fd, const char *rest) { return uninterrupted([&] { return ::faccessat(fd, rest, how, 0); }); });
}

int chmod(const char *path, mode_t mode)
{
    return at(path,
              [&](int fd, const char *rest) { return uninterrupted([&] { return ::fchmodat(fd, rest, mode, 0); }); });
}

ssize_t readlink(const char *path, char *to, size_t size)
{
    return at(path, [&](int fd, const char *rest) {
        return uninterrupted([&] { return ::readlinkat(fd, rest, to, size); });
    });
}

DIR *opendir(const char *path)
{
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR *d = ::fdopendir(fd);
    if (!d) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return d;
}

int statvfs(const char *path, struct statvfs *v)
{
    return at(path, [&](int fd, const char *rest) {
        if (fd != AT_FDCWD && std::strcmp(rest, ".") == 0)
            return uninterrupted([&] { return ::fstatvfs(fd, v); });
        return uninterrupted([&] { return ::statvfs(path, v); });
    });
}

namespace {
// Makes names from `pattern` (six X's before its last `suffixLength`
// characters) until `make` makes one or fails otherwise than "exists".
template <typename Make> int madeUnique(char *pattern, int suffixLength, Make make)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const size_t n = std::strlen(pattern);
    if (suffixLength < 0 || n < size_t(suffixLength) + 6) {
        errno = EINVAL;
        return -1;
    }
    char *x = pattern + n - size_t(suffixLength) - 6;
    if (std::memcmp(x, "XXXXXX", 6) != 0) {
        errno = EINVAL;
        return -1;
    }
    thread_local std::mt19937_64 random{std::random_device{}() ^ (quint64(::getpid()) << 32)};
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (int i = 0; i < 6; ++i)
            x[i] = kLetters[random() % (sizeof kLetters - 1)];
        const int r = make(pattern);
        if (r >= 0 || errno != EEXIST)
            return r;
    }
    errno = EEXIST;
    return -1;
}
} // namespace

int mkstemps(char *pattern, int suffixLength, mode_t mode)
{
    return madeUnique(pattern, suffixLength,
                      [mode](const char *name) { return open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode); });
}

char *mkdtemp(char *pattern)
{
    return madeUnique(pattern, 0, [](const char *name) { return mkdir(name, 0700); }) == 0 ? pattern : nullptr;
}

void syncFolder(const char *folder)
{
    at(folder, [](int fd, const char *rest) {
        if (fd != AT_FDCWD && std::strcmp(rest, ".") == 0)
            return ::fsync(fd);
        const int own = uninterrupted([&] { return ::openat(fd, rest, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
        if (own < 0)
            return -1;
        const int r = ::fsync(own);
        ::close(own);
        return r;
    });
}

} // namespace sys

} // namespace talvo
