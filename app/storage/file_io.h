// The plain system calls on data files that the rest of the shared folder's
// code builds on: each made again while a signal interrupts it, and reads
// and writes that go on until all is done.
#pragma once

#include <QByteArray>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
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

// What the file server holds for a file now: a computer that mounts the
// shared folder may keep a file's size and time in a cache, and answer a
// plain look-up with a replaced file's size; these are asked of the server
// itself (statx with AT_STATX_FORCE_SYNC; a file system without a server
// answers from what it has, which is then the truth).
struct FileFacts {
    int error = 0; // 0: the facts below were read; ENOENT: no such file
    mode_t mode = 0;
    qint64 size = -1;
    qint64 mtimeNs = 0;
    // The last change of the file's content or facts, by the server's clock
    // (no call sets it back, as one sets a restored file's mtime); 0 when the
    // file system does not give it.
    qint64 ctimeNs = 0;
    quint64 dev = 0;
    quint64 ino = 0;
    bool exists() const { return error == 0; }
    bool regular() const { return error == 0 && S_ISREG(mode); }
    bool folder() const { return error == 0 && S_ISDIR(mode); }
};
// Of the name `path`, never following a link at its last step. A file
// system with a cache of its own behind the kernel's may still answer this
// from it: sshfs, with its default options, gives the size it saw up to 20
// seconds before, and fetches a file's attributes anew only when it opens
// the file.
FileFacts freshFacts(const QByteArray &path);
// Of the file open as `fd`: after the open, what the server holds, sshfs's
// own cache included. A size that must be right (a read's) is asked here.
FileFacts freshFacts(int fd);
// Of the file open as `fd`, as this computer last heard of it (from the
// look-up the open made), without asking the server once more: for files
// that only their reader's own lock lets change (a lock's, a record
// entry's), where that answer cannot be older than the file.
FileFacts knownFacts(int fd);
// Of the name `path`, as its look-up gives them (on a share that caches
// nothing, the server's answer to that look-up; elsewhere what this
// computer has), without asking for them once more.
FileFacts knownFacts(const QByteArray &path);

// Opens a file of the shared folder, the one way every open there goes:
// never waiting (a named pipe or a device at the name would stop the seat,
// and with it every seat waiting for its lock), never following a link at
// the last step, and refused unless it is a regular file. -1 with errno:
// EISDIR for a folder, ELOOP for a link, EINVAL for any other kind of file,
// or what open() said. `flags` as for open(); O_NONBLOCK, O_NOFOLLOW and
// O_CLOEXEC are added, and O_NONBLOCK is taken off again once the file is
// known to be regular. `facts`, when given, receives the server's facts of
// the file opened (only those this computer has, when not `askServer`: see
// knownFacts()).
int openShared(const QByteArray &path, int flags, mode_t mode = 0666, FileFacts *facts = nullptr,
               bool askServer = true);

// Whether two looks found the same file unchanged: the same file (device
// and inode), kind, size, mtime and change time.
bool sameFacts(const FileFacts &a, const FileFacts &b);

// Contents of files read whole, kept with the server's facts they were read
// with, so that a file read again unchanged need not travel nor be summed
// again (a users file of thousands of students at each mark's save).
// Bytes are kept only where the facts will tell any later change:
// - a change time of the file system's own. A restore (`cp -a` over the
//   file, `tar`) or a hand edit may give back the size and mtime the file
//   had, in place, with other bytes; only the change time, which the server
//   stamps and no call sets, moves then. A file system that gives none, or
//   one that is the mtime itself in whole seconds (sshfs: SFTP carries no
//   change time, nor an inode of the server's), keeps nothing: its files
//   are read whole every time.
// - a change time already past when the bytes were read: a file this seat
//   wrote before the read (noteWritten) has a later time by the same clock.
//   A change made in the same tick of the clock as the one read would give
//   the file the very same facts; any change after the read, a later time.
//   (A server clock set back could defeat this, as it defeats the lock's
//   judgement of times.)
namespace KnownContent {
struct Known {
    QByteArray bytes;
    quint64 sum = 0; // their checksum, as the reader took it
};
// The file with facts `justWritten` was written by this seat just now: its
// time is the server's clock, which later changes on that device stamp at
// or after it.
void noteWritten(const FileFacts &justWritten);
// Whether bytes read now of the file with facts `facts` may be kept: asked
// once the file is open, before its bytes are read.
bool keepable(const FileFacts &facts);
// Keeps `bytes` as the content of the file at `path` read with `facts`
// (keepable() said so before the read); a few files at a time, the least
// lately used going first.
void keep(const QByteArray &path, const FileFacts &facts, const QByteArray &bytes, quint64 sum);
// What was kept of `path` when `facts` (the server's, of the file open now)
// are those it was read with; nullopt otherwise.
std::optional<Known> find(const QByteArray &path, const FileFacts &facts);
} // namespace KnownContent

} // namespace talvo
