// The folder lock's file: what it holds, how it is written and read.
// Internal to the folder lock.
#pragma once

#include "file_io.h"
#include "lock_identity.h"

#include <QByteArray>
#include <QList>

namespace talvo::locking {

struct Content {
    bool valid = false;
    QByteArray token;
    // The holders before this one whose leftovers it still has to clear:
    // a seat that takes an abandoned lock over names the holder it took it
    // from (and those that one still owed) in its own lock before it clears
    // them, so that should it stop first, the next taker clears them too.
    QList<QByteArray> owes;
    qint64 pid = 0;
    Computer computer;
    QByteArray pidns, start;
};

// The lock this process writes, with its token, refresh count and the
// holders it owes a clean-up for. Fixed widths for the numbers, so that a
// refresh rewrites the file in place with the same length.
QByteArray compose(const QByteArray &token, quint64 refresh, const QList<QByteArray> &owes = {});
// How many earlier holders a lock names at most: each stands for a taker
// that stopped within moments of taking a lock over.
constexpr int kMaxOwed = 8;
// The short tag of a holder's token that names the temporaries it makes.
QByteArray tagOf(const QByteArray &token);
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
