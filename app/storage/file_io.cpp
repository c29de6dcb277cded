#include "file_io.h"

#include <dirent.h>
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

} // namespace talvo
