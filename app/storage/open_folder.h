// A data folder held open while a seat waits for its lock and holds it.
// Every call of the shared layer on a name inside a folder held open goes
// relative to the folder's descriptor (openat, renameat, unlinkat,
// mkdirat, statx): on a share each call then looks up only the names below
// the folder, not every folder of the path from the mount's root again. On
// sshfs mounted as a lab mounts it (no cache, entries never kept), every
// name looked up is a round trip to the server, and a path four folders
// deep costs four of them at each call.
// A path that lies in no folder held open goes as it is. The folder itself
// is never renamed or removed through its own descriptor.
#pragma once

#include <QByteArray>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

namespace talvo {

class OpenFolder {
public:
    // Opens `folder` (a real, absolute path) unless this process holds it
    // open already, in which case this is one more hold of it. A folder
    // that cannot be opened is not held: calls then go by path. With
    // `noFollow`, a link at the folder's own name is not opened.
    explicit OpenFolder(const QByteArray &folder, bool noFollow = false);
    // The last hold of a folder closes it, once no call is using it.
    ~OpenFolder();
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    bool isOpen() const { return open_; }
    // Why the folder could not be opened (errno); 0 when it is held.
    int error() const { return error_; }

private:
    QByteArray folder_;
    bool open_ = false;
    int error_ = 0;
};

// Whether the folder held open that holds `path` (or is `path`) is still
// the folder at its own path: a folder renamed, replaced or removed while
// it is held still takes every call made through its descriptor, so a
// change made there would not be where the path leads.
struct HeldFolder {
    enum Standing {
        NotHeld,   // no folder held open holds `path`: nothing was asked
        AtItsPath, // the very folder stands at its path (or no answer said otherwise)
        Moved,     // it lies elsewhere now, and nothing stands at its path
        Replaced,  // it lies elsewhere now, and another folder stands at its path
        Removed,   // it was removed (another folder may stand at its path)
    };
    Standing standing = NotHeld;
    QByteArray folder; // its path
    // Where this computer sees it now, when it Moved or was Replaced and
    // that is known (a share may not know of a rename its server made).
    QByteArray nowAt;
    bool somethingAtPath = false; // something stands at its path now
};
// One look-up of the folder's path (no request for its attributes: on a
// share the names' look-ups alone tell which folder stands there, one round
// trip for each folder of the path below the mount); the held folder's own
// identity is what this computer has, without asking. Only when they differ
// is the held folder asked about, once, to tell a removal from a move.
HeldFolder heldFolderAt(const char *path);

// The system's calls of these names, each made again while a signal
// interrupts it, on paths that go relative to a folder held open when
// they lie inside one.
namespace sys {
int open(const char *path, int flags, mode_t mode = 0);
int rename(const char *from, const char *to);
int unlink(const char *path);
int rmdir(const char *path);
int mkdir(const char *path, mode_t mode);
int link(const char *from, const char *to);
int lstat(const char *path, struct stat *st);
int stat(const char *path, struct stat *st);
int access(const char *path, int how);
int chmod(const char *path, mode_t mode);
ssize_t readlink(const char *path, char *to, size_t size);
DIR *opendir(const char *path);
// The room on the file system that holds `path`: of the folder held open
// itself, without a look-up.
int statvfs(const char *path, struct statvfs *v);
// As mkstemps(): a new file of a name made from `pattern` (its six X's
// before the last `suffixLength` characters replaced), created, opened for
// reading and writing, with `mode` (0600 as mkstemps() gives, unless told;
// the system's mask applies); -1 with errno when it cannot be.
int mkstemps(char *pattern, int suffixLength, mode_t mode = 0600);
// As mkdtemp(): a new folder of a name made from `pattern` (its last six
// characters, X's, replaced), with mode 0700; `pattern` itself, or nullptr
// with errno when it cannot be made.
char *mkdtemp(char *pattern);
// Calls `call` with the descriptor and the name relative to it that
// `path` comes to (AT_FDCWD and the path itself outside any folder held
// open), keeping that descriptor open meanwhile. The folder held open
// itself is "." unless `changesName` (a call that makes, removes or renames
// the name: the folder goes by its path).
template <typename Call> auto at(const char *path, Call call, bool changesName = false) -> decltype(call(0, path));
// A count of the names this process has removed, renamed or renamed over
// so far (by the calls above), and whether none of them had the name of
// `path` or of a folder above it since the count stood at `since`: then
// what stands at `path` is what stood there then, as far as this process's
// own calls go.
unsigned long long namesChanged();
bool untouchedSince(const QByteArray &path, unsigned long long since);
// Makes the renames and removals made in `folder` reach the disk: through
// its held descriptor when it is held open (no look-up, no open), by
// opening it otherwise. A folder that cannot be synced (some shares)
// changes nothing.
void syncFolder(const char *folder);
} // namespace sys

namespace sys::detail {
// The folder held open that holds `path` (its descriptor, kept open until
// release()), and the rest of the path below it; fd AT_FDCWD otherwise.
// The folder itself, when `itself`, is "." in it.
struct Where {
    int fd;
    const char *rest;
    void *keep;
};
Where where(const char *path, bool itself);
void release(const Where &w);
} // namespace sys::detail

template <typename Call> auto sys::at(const char *path, Call call, bool changesName) -> decltype(call(0, path))
{
    const detail::Where w = detail::where(path, !changesName);
    auto r = call(w.fd, w.rest);
    const int err = errno;
    detail::release(w);
    errno = err;
    return r;
}

} // namespace talvo
