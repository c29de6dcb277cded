#include "file_io.h"

#include <unistd.h>

namespace talvo {

bool writeAt(int fd, const QByteArray &bytes, qint64 offset)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = uninterrupted([&] {
            return ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(offset + done));
        });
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

} // namespace talvo
