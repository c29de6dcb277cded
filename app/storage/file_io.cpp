#include "file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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
    DIR *d = ::opendir(folder.constData());
    if (!d)
        return entries;
    while (const struct dirent *de = ::readdir(d)) {
        const QByteArray name(de->d_name);
        if (name == "." || name == "..")
            continue;
        bool isFolder = de->d_type == DT_DIR;
        if (de->d_type == DT_UNKNOWN) {
            struct stat st;
            isFolder = ::lstat((folder + '/' + name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(FolderEntry{name, isFolder});
    }
    ::closedir(d);
    return entries;
}

namespace {

FileFacts factsOf(int dirfd, const char *path, int flags)
{
    FileFacts f;
    struct statx sx {};
    const unsigned mask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_INO;
    if (uninterrupted([&] { return ::statx(dirfd, path, flags | AT_STATX_FORCE_SYNC, mask, &sx); }) != 0) {
        f.error = errno;
        return f;
    }
    f.mode = mode_t(sx.stx_mode);
    f.size = qint64(sx.stx_size);
    f.mtimeNs = qint64(sx.stx_mtime.tv_sec) * 1000000000 + sx.stx_mtime.tv_nsec;
    f.dev = (quint64(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    f.ino = sx.stx_ino;
    return f;
}

} // namespace

FileFacts freshFacts(const QByteArray &path)
{
    return factsOf(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW);
}

FileFacts freshFacts(int fd)
{
    return factsOf(fd, "", AT_EMPTY_PATH);
}

int openShared(const QByteArray &path, int flags, mode_t mode, FileFacts *facts)
{
    const int fd =
        uninterrupted([&] { return ::open(path.constData(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, mode); });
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
    const FileFacts f = freshFacts(fd);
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

} // namespace talvo
