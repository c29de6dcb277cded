// The folder lock's file: what it holds, how it is written and read.
// Internal to the folder lock.
#pragma once

#include "file_io.h"
#include "lock_identity.h"

#include <QByteArray>

namespace talvo::locking {

struct Content {
    bool valid = false;
    QByteArray token;
    qint64 pid = 0;
    Computer computer;
    QByteArray pidns, start;
};

// The lock this process writes, with its token and refresh count. Fixed
// widths for the numbers, so that a refresh rewrites the file in place with
// the same length.
QByteArray compose(const QByteArray &token, quint64 refresh);
Content parse(const QByteArray &bytes);
QByteArray newToken();

// Whether the process that wrote `c` is known to be gone: only a holder of
// this computer, in this process-id namespace, with a start time to check,
// can be judged by its process id.
bool holderProvedDead(const Content &c);

struct LockRead {
    bool opened = false;
    int error = 0;
    QByteArray bytes;
    FileFacts facts; // the server's, of the file read (or looked at)
};

// Opens and reads the lock file at `path` by the rule for the shared folder
// (openShared: never following a link, never waiting on a special file,
// its facts asked of the server); a file that cannot be opened is described
// by the server's facts of the name.
LockRead readLock(const QByteArray &path);

// The identity and bytes of a lock file, to tell whether it changed.
QByteArray keyOf(const FileFacts &facts, const QByteArray &bytes);
qint64 mtimeMs(const FileFacts &facts);

} // namespace talvo::locking
