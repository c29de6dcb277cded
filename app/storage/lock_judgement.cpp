#include "lock_judgement.h"

#include "open_folder.h"

#include "deletion.h"
#include "durable_file.h"
#include "lock_state.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <map>
#include <unistd.h>

namespace talvo::locking {

namespace {

// What a look at an existing lock file found, remembered between looks.
struct Seen {
    QByteArray key;      // identity and bytes of the file
    qint64 sinceNs = -1; // bootNowNs() when first seen so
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

std::function<void()> &looksHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

Look judge(const QString &folder, const QByteArray &path, const LockRead &found)
{
    const QByteArray key = lookKey(found);
    Seen &seen = seenLocks()[path];
    const qint64 now = bootNowNs();
    if (seen.key != key || seen.sinceNs < 0) {
        seen.key = key;
        seen.sinceNs = now;
        seen.askedServer = false;
    }
    Look look;
    look.unchanged = (now - seen.sinceNs) / 1000000;
    look.file = QByteArray::number(found.facts.dev) + ':' + QByteArray::number(found.facts.ino);
    const Content content = readable(found) ? parse(found.bytes) : Content();
    look.holder = content.valid ? "token " + content.token : "file " + look.file;
    const int limit = g_staleLimit.load();
    // Its holder refreshes it four times in the limit: the same bytes all
    // that time mean nobody holds it, whatever its content says.
    if (look.unchanged >= limit) {
        look.takeOver = true;
        return look;
    }
    if (content.valid && holderProvedDead(content)) {
        look.takeOver = true;
        return look;
    }
    // A lock that has not changed for a while may have been left long
    // before this seat first looked: the server's clock tells. Its
    // attributes may be cached for a while, so it must be older than twice
    // the limit, and a little more for times kept in whole seconds.
    if (!seen.askedServer && look.unchanged >= std::min(limit / 8, 200)) {
        seen.askedServer = true;
        const qint64 server = serverNowNs(folder);
        look.takeOver = server > 0 && server / 1000000 - mtimeMs(found.facts) >= 2 * qint64(limit) + 2000;
    }
    return look;
}

qint64 HolderWatch::see(const QByteArray &holder, const QByteArray &file)
{
    // The maker of an empty lock writes its content into the same file:
    // the holder stays, only now it has a name.
    const bool written = holder_.startsWith("file ") && !file.isEmpty() && file == file_;
    const qint64 now = bootNowNs();
    if (holder != holder_ || sinceNs_ < 0) {
        if (!written || sinceNs_ < 0)
            sinceNs_ = now;
        holder_ = holder;
    }
    file_ = file;
    return (now - sinceNs_) / 1000000;
}

// A look at a busy lock costs about six requests on a share: the exclusive
// create that fails (a look-up of the name), then the lock opened (look-up
// and open), its facts asked of the server, read and closed. A class of N
// seats saving at once keeps the lock busy for about N holds of h ms each,
// and every seat but the holder waits. The first pauses are short (a hold
// on a LAN lasts tens of milliseconds, and a seat that comes as a short
// save ends should not wait long); each doubles, 10 ms up to 250 ms, and is
// drawn between half and the whole of that, so that seats that began
// together soon look at different moments and one of them finds the lock
// soon after it is let go. A waiting seat looks 6 times in its first 230 ms
// or so, then once every 190 ms on average. The lock passes about once per
// hold of h ms; all the waiting seats look N·h/190 times in one hold once their
// pauses are long, some more while they grow. A model of the class (N
// seats beginning within 200 ms, drawing their pauses so, six requests a
// look) gives, per mark stored, 22, 30 and 42 requests for looks with 30
// seats and holds of 10, 20 and 40 ms, and 31, 42 and 62 with 60 seats:
// within a save's own 40, so that the share serves at most twice one save's
// requests per mark, for a class of 30 while a hold stays under about 35 ms.
// Looking every 2 ms, as waiting seats once did, cost 100 to 900.
int waitStepMs(int n)
{
    constexpr int kFirstMs = 10;
    constexpr int kCapMs = 250;
    const int step = n >= 5 ? kCapMs : std::min(kCapMs, kFirstMs << n);
    return int(QRandomGenerator::global()->bounded(step / 2, step + 1));
}

void WaitLooks::setHook(std::function<void()> hook)
{
    looksHook() = std::move(hook);
}

void WaitLooks::looked()
{
    if (looksHook())
        looksHook()();
}

void forgetLock(const QByteArray &path)
{
    seenLocks().erase(path);
}

namespace {
// Whether `seen` is the lock `found` (by content, size and time: a share
// may number a moved file anew).
bool sameLock(const LockRead &seen, const LockRead &found)
{
    return readable(seen) == readable(found) && (!readable(found) || seen.bytes == found.bytes)
           && seen.facts.size == found.facts.size && mtimeMs(seen.facts) == mtimeMs(found.facts);
}
} // namespace

Removal removeAbandoned(const QByteArray &path, const LockRead &found)
{
    // Removing by name after a look would remove a lock that another seat
    // made in between. What is moved aside is one file, whichever: it is
    // compared with the lock judged (by content, size and time: a share may
    // number the moved file anew) and put back if it is another.
    // The lock judged may have been let go and another made since it was
    // read: a seat that read a holder's lock just before that holder let
    // it go and ended judges it by a process that no longer exists, while
    // the lock in place is a live seat's. Moved aside even for a moment,
    // that seat would find its lock gone and refuse its save. A dead
    // holder's own lock stays as it was, so one more read tells them apart.
    if (!sameLock(readLock(path), found))
        return Removal::Changed;
    // Asked before the move: a stop here is a seat stalled between its
    // judgement and the removal.
    if (!DiskSteps::allow(DiskStep::Remove)) {
        errno = EIO;
        return Removal::Failed;
    }
    const QByteArray aside = moveAside(path);
    if (aside.isEmpty())
        return errno == ENOENT ? Removal::Changed : Removal::Failed;
    // Asked once it is aside, as a deletion asks: a stop here is a seat
    // stalled with a lock aside, before it knows whose it is.
    const bool mayRemove = DiskSteps::allow(DiskStep::Discard);
    if (!sameLock(readLock(aside), found)) {
        putBack(aside, path);
        return Removal::Changed;
    }
    if (!mayRemove) {
        putBack(aside, path);
        errno = EIO;
        return Removal::Failed;
    }
    sys::unlink(aside.constData());
    forgetLock(path);
    return Removal::Removed;
}

} // namespace talvo::locking
