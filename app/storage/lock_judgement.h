// Whether a lock found in a folder may be taken over, decided only on facts
// this seat can check, and the taking away of one that may. Internal to the
// folder lock.
#pragma once

#include "lock_file.h"

#include <QString>

namespace talvo::locking {

struct Look {
    bool takeOver = false;
    qint64 unchanged = 0; // how long this seat has seen the very same lock
};

// Whether the lock found (`found`, read at `path` in `folder`) may be taken
// over. Remembers what it saw, so that "unchanged for a while" is measured
// on this computer's steady clock across looks.
Look judge(const QString &folder, const QByteArray &path, const LockRead &found);

// Forgets what was seen of the lock at `path` (it was removed).
void forgetLock(const QByteArray &path);

enum class Removal { Removed, Changed, Failed };
// Takes away the lock judged abandoned (`found`): it is moved aside first
// and removed only if it is the very lock judged; a live lock that another
// seat made meanwhile is put back. Failed with errno set.
Removal removeAbandoned(const QByteArray &path, const LockRead &found);

} // namespace talvo::locking
