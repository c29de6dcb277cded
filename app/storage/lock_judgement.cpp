#include "lock_judgement.h"

#include "deletion.h"
#include "durable_file.h"
#include "lock_state.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <map>
#include <unistd.h>

namespace talvo::locking {

namespace {

// What a look at an existing lock file found, remembered between looks.
struct Seen {
    QByteArray key; // identity and bytes of the file
    QElapsedTimer since;
    bool askedServer = false;
};

std::map<QByteArray, Seen> &seenLocks()
{
    static std::map<QByteArray, Seen> s;
    return s;
}

bool readable(const LockRead &r)
{
    return r.opened && r.error == 0;
}

QByteArray lookKey(const LockRead &r)
{
    return locking::keyOf(r.facts, readable(r) ? r.bytes : QByteArray("?"));
}

} // namespace

Look judge(const QString &folder, const QByteArray &path, const LockRead &found)
{
    const QByteArray key = lookKey(found);
    Seen &seen = seenLocks()[path];
    if (seen.key != key || !seen.since.isValid()) {
        seen.key = key;
        seen.since.start();
        seen.askedServer = false;
    }
    Look look;
    look.unchanged = seen.since.elapsed();
    const int limit = g_staleLimit.load();
    // Its holder refreshes it four times in the limit: the same bytes all
    // that time mean nobody holds it, whatever its content says.
    if (look.unchanged >= limit) {
        look.takeOver = true;
        return look;
    }
    if (readable(found) && holderProvedDead(parse(found.bytes))) {
        look.takeOver = true;
        return look;
    }
    // A lock that has not changed for a while may have been left long
    // before this seat first looked: the server's clock tells. Its
    // attributes may be cached for a while, so it must be older than twice
    // the limit, and a little more for times kept in whole seconds.
    if (!seen.askedServer && look.unchanged >= std::min(limit / 8, 200)) {
        seen.askedServer = true;
        const qint64 now = serverNowNs(folder);
        look.takeOver = now > 0 && now / 1000000 - mtimeMs(found.facts) >= 2 * qint64(limit) + 2000;
    }
    return look;
}

void forgetLock(const QByteArray &path)
{
    seenLocks().erase(path);
}

Removal removeAbandoned(const QByteArray &path, const LockRead &found)
{
    // Removing by name after a look would remove a lock that another seat
    // made in between. What is moved aside is one file, whichever: it is
    // compared with the lock judged (by content, size and time: a share may
    // number the moved file anew) and put back if it is another.
    // Asked before the move: a stop here is a seat stalled between its
    // judgement and the removal.
    if (!DiskSteps::allow(DiskStep::Remove)) {
        errno = EIO;
        return Removal::Failed;
    }
    const QByteArray aside = moveAside(path);
    if (aside.isEmpty())
        return errno == ENOENT ? Removal::Changed : Removal::Failed;
    const LockRead moved = readLock(aside);
    const bool same = readable(moved) == readable(found) && (!readable(found) || moved.bytes == found.bytes)
                      && moved.facts.size == found.facts.size && mtimeMs(moved.facts) == mtimeMs(found.facts);
    if (!same) {
        putBack(aside, path);
        return Removal::Changed;
    }
    ::unlink(aside.constData());
    forgetLock(path);
    return Removal::Removed;
}

} // namespace talvo::locking
