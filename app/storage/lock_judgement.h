// Whether a lock found in a folder may be taken over, decided only on facts
// this seat can check, and the taking away of one that may. Internal to the
// folder lock.
#pragma once

#include "lock_file.h"

#include <QString>

#include <functional>

namespace talvo::locking {

struct Look {
    bool takeOver = false;
    qint64 unchanged = 0; // how long this seat has seen the very same lock
    // Who holds it: its token when it holds a holder's content, else the
    // file itself (one that its maker has not written yet, or a damaged one).
    QByteArray holder;
    QByteArray file; // the file's identity on its file system
};

// Whether the lock found (`found`, read at `path` in `folder`) may be taken
// over. Remembers what it saw, so that "unchanged for a while" is measured
// on this computer's steady clock across looks.
Look judge(const QString &folder, const QByteArray &path, const LockRead &found);

// How long the holder seen now has held the lock as far as a waiting seat
// can tell: since it first saw that holder. A wait's limit counts from
// there, so that a seat waits as long as the lock passes from seat to seat
// and gives up only on one holder that keeps it. A lock seen empty and then
// written in the same file is one holder: its maker was writing it.
class HolderWatch {
public:
    qint64 see(const QByteArray &holder, const QByteArray &file);

private:
    QByteArray holder_;
    QByteArray file_;
    qint64 sinceNs_ = -1; // bootNowNs() when first seen; -1 none yet
};

// The pause before the `n`-th look (from 0) of one wait at a busy lock:
// growing, with jitter.
int waitStepMs(int n);

// Every look at a busy lock (a create refused, the lock read) is told to
// the hook, so that a test counts the looks of a wait; empty: none told.
namespace WaitLooks {
void setHook(std::function<void()> hook);
void looked();
} // namespace WaitLooks

// Forgets what was seen of the lock at `path` (it was removed).
void forgetLock(const QByteArray &path);

enum class Removal { Removed, Changed, Failed };
// Takes away the lock judged abandoned (`found`): it is moved aside first
// and removed only if it is the very lock judged; a live lock that another
// seat made meanwhile is put back. Failed with errno set.
Removal removeAbandoned(const QByteArray &path, const LockRead &found);

} // namespace talvo::locking
