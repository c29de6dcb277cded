// The plain system calls on data files that the rest of the shared folder's
// code builds on: each made again while a signal interrupts it, and reads
// and writes that go on until all is done.
#pragma once

#include <QByteArray>

#include <cerrno>
#include <vector>

namespace talvo {

// Makes `call` (a system call returning -1 on failure) again for as long as
// a signal interrupts it.
template <typename Call> auto uninterrupted(Call call) -> decltype(call())
{
    decltype(call()) r;
    do {
        r = call();
    } while (r < 0 && errno == EINTR);
    return r;
}

// Whole writes and reads at an offset; false (errno set) on failure, a read
// also when the file ends first.
bool writeAt(int fd, const QByteArray &bytes, qint64 offset = 0);
bool readAt(int fd, char *to, qint64 size, qint64 offset);

// Reads from where `fd` stands until `size` bytes or the end of the file:
// how many were read, or -1 (errno set) when a read fails.
qint64 readUpTo(int fd, char *to, qint64 size);

// The names in the folder `folder` (a real path; "." and ".." left out),
// each with whether it is a folder itself; empty when it cannot be read.
struct FolderEntry {
    QByteArray name;
    bool isFolder = false;
};
std::vector<FolderEntry> folderEntries(const QByteArray &folder);

} // namespace talvo
