#include "change_record.h"

#include "open_folder.h"

#include "data_lock.h"
#include "file_io.h"
#include "lock_identity.h"
#include "lock_state.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace talvo::locking {

namespace {

// A record of an earlier kind: one file of fixed slots, which this kind
// replaces (its slots were shared by files whose names hashed alike).
constexpr char kOldRecordMagic[] = "talvo-state 1\n";

bool makeFolder(const QByteArray &path)
{
    if (sys::mkdir(path.constData(), 0777) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (sys::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if ((st.st_mode & 0777) != 0777)
        sys::chmod(path.constData(), 0777); // every seat's account writes entries
    return true;
}

// The entry in the file open as `fd`, of `size` bytes as the server has it:
// an entry is exactly its size, and a longer or shorter file is none of ours.
std::optional<Entry> readEntry(int fd, qint64 size)
{
    QByteArray bytes(kEntryBytes, '\0');
    if (size != kEntryBytes || !readAt(fd, bytes.data(), kEntryBytes, 0))
        return std::nullopt;
    return decodeEntry(bytes);
}

std::function<bool(RecordStep)> g_recordHook;

// The entry file at `at`, read into `entry` (nullopt when it is none to be
// used); false only when no file has that name. A named pipe, a device or a
// folder there is refused at once, never waited on.
bool lookAt(const QByteArray &at, std::optional<Entry> *entry)
{
    FileFacts facts;
    const int fd = openShared(at, O_RDONLY, 0, &facts);
    if (fd < 0)
        return errno != ENOENT && errno != ENOTDIR;
    *entry = readEntry(fd, facts.size);
    ::close(fd);
    return true;
}

// Whether the entry file at `at` speaks of nothing a cache may still show at
// `nowNs`: it cannot be read, or every time it holds lies more than the
// horizon before.
bool outlived(const QByteArray &at, qint64 nowNs, qint64 horizonNs)
{
    std::optional<Entry> e;
    lookAt(at, &e);
    return !e || newestTime(*e) < nowNs - horizonNs;
}

// The entry files of the generation `dir` (relative names), markers left out.
std::vector<QByteArray> entriesIn(const QByteArray &dir)
{
    std::vector<QByteArray> entries;
    std::vector<QByteArray> subs{QByteArray()};
    for (std::size_t i = 0; i < subs.size(); ++i) {
        for (const FolderEntry &n : folderEntries(subs[i].isEmpty() ? dir : dir + '/' + subs[i])) {
            const QByteArray rel = subs[i].isEmpty() ? n.name : subs[i] + '/' + n.name;
            if (n.isFolder)
                subs.push_back(rel);
            else if (!subs[i].isEmpty() || (n.name != kSweptMarker && n.name != kBornMarker))
                entries.push_back(rel);
        }
    }
    return entries;
}

// When this seat last looked whether each folder's record was due for a
// sweep, on its own steady clock; and the sweep mark it saw before the
// lock, in the live generation it knew then (its number and birth).
std::mutex g_lookedMutex;
std::map<QString, QDeadlineTimer> g_nextLook;
struct SweptAhead {
    int n = 0;
    qint64 bornNs = -1;
    FileFacts mark;
};
std::map<QString, SweptAhead> g_sweptAhead;

} // namespace

namespace RecordSteps {
void setHook(std::function<bool(RecordStep)> hook)
{
    g_recordHook = std::move(hook);
}
bool allow(RecordStep step)
{
    return !g_recordHook || g_recordHook(step);
}
} // namespace RecordSteps

bool ChangeRecord::usable()
{
    if (usable_ >= 0)
        return usable_ == 1;
    usable_ = 0;
    const QByteArray path = topPath();
    const FileFacts there = freshFacts(path);
    if (there.exists()) {
        // One look, no more, for a record in place: a seat that cannot
        // write it finds out when it writes, and goes without it then.
        if (there.folder()) {
            usable_ = 1;
            return true;
        }
        if (!there.regular())
            return false;
        // A record of the earliest kind is ours to replace; any other file
        // in its place is not, and the folder goes without a record.
        const int fd = openShared(path, O_RDONLY);
        QByteArray head(int(sizeof kOldRecordMagic - 1), '\0');
        const bool old = fd >= 0 && readAt(fd, head.data(), head.size(), 0) && head == kOldRecordMagic;
        if (fd >= 0)
            ::close(fd);
        if (!old || sys::unlink(path.constData()) != 0)
            return false;
    } else if (there.error != ENOENT) {
        return false;
    }
    // A new record is made only where there is room to spare.
    const qint64 room = freeRoom(QFile::encodeName(folder_));
    usable_ = (room < 0 || room >= kRoomKept) && makeFolder(path) ? 1 : 0;
    return usable_ == 1;
}

bool ChangeRecord::findGeneration()
{
    if (gen_ != 0)
        return gen_ > 0;
    takenOver_ = tookOverSince(folder_) || takenOver_;
    qint64 born = -1;
    const QByteArray top = topPath();
    gen_ = liveGeneration(
        top, takenOver_, [this] { return usable(); }, [this] { return stillOwned(); }, &born);
    if (gen_ <= 0) {
        gen_ = -1;
        return false;
    }
    born_[gen_] = born;
    takenOver_ = false;
    dir_ = genPath(top, gen_, false);
    return true;
}

QByteArray ChangeRecord::relativeName(const QString &path) const
{
    const QString rel = QDir(folder_).relativeFilePath(path);
    if (rel.isEmpty() || rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel))
        return QByteArray();
    return QFile::encodeName(rel);
}

bool ChangeRecord::stillOwned()
{
    // Once lost, a lock is never this seat's again.
    lost_ = lost_ || (owned_ && !owned_());
    return !lost_;
}

qint64 ChangeRecord::nowNs()
{
    if (now_ <= 0) {
        // The lock file's time: its holder rewrites it four times a stale
        // limit, so it is at most the present, and close to it.
        const FileFacts lock =
            lockFd_ >= 0 ? freshFacts(lockFd_) : freshFacts(QFile::encodeName(DataLock::lockFileFor(folder_)));
        now_ = lock.regular() && lock.mtimeNs > 0 ? lock.mtimeNs : serverNowNs(folder_);
    }
    return now_;
}

qint64 ChangeRecord::bornAt(int n)
{
    const auto found = born_.find(n);
    if (found != born_.end())
        return found->second;
    return born_[n] = birthOf(topPath(), n);
}

std::optional<Entry> ChangeRecord::fromBelow(const QByteArray &rel)
{
    // Down to the lowest generation that may still matter (`now` is the
    // time of a file of this seat written lately, at most the present: it
    // errs toward reading more).
    const int lowest = lowestRead(gen_, nowNs(), cacheHorizonNs(), [this](int m) { return bornAt(m); });
    for (int m = gen_ - 1; m >= lowest; --m) {
        for (const bool frozen : {true, false}) {
            std::optional<Entry> e;
            if (lookAt(genPath(topPath(), m, frozen) + '/' + rel, &e))
                return e; // an entry, or none to be used
        }
    }
    // A seat of the version before generations keeps its entries right in
    // the record's folder; in a lab upgraded seat by seat one may have
    // stored this file lately. Read as a frozen generation's entry is.
    std::optional<Entry> e;
    if (rel != "gen" && !rel.startsWith("gen.") && lookAt(topPath() + '/' + rel, &e))
        return e;
    return std::nullopt;
}

std::optional<Entry> ChangeRecord::load(const QString &path)
{
    const auto found = known_.find(path);
    if (found != known_.end())
        return found->second.entry;
    Known k;
    const QByteArray rel = relativeName(path);
    RecordSteps::allow(RecordStep::EntryRead);
    if (!rel.isEmpty() && findGeneration()) {
        // Opened for writing at once: the changes that read the entry write
        // it next, in place, through the same file.
        FileFacts facts;
        const QByteArray at = dir_ + '/' + rel;
        int fd = openShared(at, O_RDWR, 0, &facts);
        const bool writable = fd >= 0;
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd = openShared(at, O_RDONLY, 0, &facts);
        const int err = fd < 0 ? errno : 0;
        const bool absent = err == ENOENT || err == ENOTDIR;
        if (fd >= 0) {
            k.here = true;
            k.entry = readEntry(fd, facts.size);
            // Kept only if it can be written whole in place: a file of
            // another size is no entry, and is made anew.
            if (writable && facts.size == kEntryBytes)
                k.fd = fd;
            else
                ::close(fd);
        } else if (absent) {
            // Only a file with no entry at its name in this generation is
            // read in the ones below: an entry that cannot be used here was
            // written here, and steps aside.
            k.entry = fromBelow(rel);
        } else {
            k.here = true; // a file of another kind, or one not to be read
        }
    }
    known_[path] = k;
    return k.entry;
}

void ChangeRecord::release(Known &k)
{
    if (k.fd >= 0)
        ::close(k.fd);
    k = Known{};
}

void ChangeRecord::removeEntry(const QByteArray &at)
{
    if (stillOwned())
        sys::unlink(at.constData());
}

bool ChangeRecord::generationGone() const
{
    const FileFacts f = freshFacts(dir_);
    return f.error == ENOENT || (f.exists() && !f.folder());
}

int ChangeRecord::makeEntry(const QByteArray &rel)
{
    // A new entry takes a block of the disk: none is made where the data
    // may need it. Asked of the data folder (held open: no look-up), on the
    // same disk as the generation.
    const qint64 room = freeRoom(QFile::encodeName(folder_));
    if (room >= 0 && room < kRoomKept) {
        errno = ENOSPC;
        return -1;
    }
    // By its name, and only if none is there: once this generation is
    // frozen, the name no longer exists.
    const QByteArray at = dir_ + '/' + rel;
    auto create = [&] { return openShared(at, O_RDWR | O_CREAT | O_EXCL, 0666); };
    int fd = create();
    const int slash = rel.lastIndexOf('/');
    if (fd < 0 && errno == ENOENT && slash > 0 && !generationGone()) {
        // The entry of a file in a subfolder lives in the same subfolder,
        // made level by level inside this generation only: a mkdir never
        // makes a generation's folder again.
        for (int next = rel.indexOf('/'); next > 0; next = rel.indexOf('/', next + 1))
            makeFolder(dir_ + '/' + rel.left(next));
        fd = create();
    }
    if (fd >= 0)
        ::fchmod(fd, 0666); // every seat's account writes entries
    return fd;
}

void ChangeRecord::store(const QString &path, const std::optional<Entry> &e)
{
    const QByteArray rel = relativeName(path);
    if (rel.isEmpty() || !findGeneration())
        return;
    load(path);
    Known &k = known_[path];
    const QByteArray at = dir_ + '/' + rel;
    if (!e) {
        const bool here = k.here;
        release(k);
        if (here)
            removeEntry(at);
        return;
    }
    bool ok = RecordSteps::allow(RecordStep::EntryWrite);
    if (ok && k.fd < 0) {
        // No entry file this seat may write in place: a file of another
        // kind or size at its name, or one it may not write, goes first.
        if (k.here)
            removeEntry(at);
        k.fd = makeEntry(rel);
        const int err = errno;
        ok = k.fd >= 0;
        // A file made at its name meanwhile is none of this seat's either.
        k.here = ok || err == EEXIST;
        if (!ok && err == ENOSPC) {
            k.entry = std::nullopt;
            return;
        }
    }
    ok = ok && writeAt(k.fd, encodeEntry(*e), 0);
    if (ok) {
        k.entry = e;
        k.here = true;
        return;
    }
    const bool here = k.here;
    release(k);
    if (generationGone()) {
        // Another seat took the lock over and froze this seat's
        // generation: nothing more is written, and the change that asked
        // for this entry is not made.
        overtaken_ = true;
        return;
    }
    // An entry that cannot be rewritten would speak of a file that has
    // changed since: it goes, if it can.
    if (here)
        removeEntry(at);
}

void ChangeRecord::close()
{
    for (auto &known : known_) {
        Known &k = known.second;
        if (k.fd < 0)
            continue;
        // A network file system may report a lost write only here. The
        // entry on the server is then the one before it, the one written,
        // or a torn one that counts as none: each says what was true when
        // it was written, so nothing is removed.
        RecordSteps::allow(RecordStep::EntryClose);
        ::close(k.fd);
        k.fd = -1;
    }
    known_.clear();
}

bool ChangeRecord::sweep(qint64 nowNs, qint64 horizonNs)
{
    // Entry files kept open would be written after their names were gone.
    close();
    if (nowNs <= 0 || !findGeneration())
        return false;
    const qint64 gone = nowNs - horizonNs;
    // A generation whose birth is not known (its maker stopped before it
    // wrote it) is given one now: later than its true birth, so the ones
    // below are read longer, never shorter.
    if (bornAt(gen_) <= 0 && writeMark(dir_ + '/' + kBornMarker, QByteArrayLiteral("born\n")))
        born_.erase(gen_);
    // This seat's generation: entries whose every time lies beyond the
    // horizon. The server sets an entry file's time when it is written,
    // after every time written in it: only one written before the horizon
    // is read.
    for (const QByteArray &rel : entriesIn(dir_)) {
        const QByteArray at = dir_ + '/' + rel;
        const FileFacts f = freshFacts(at);
        if (!f.exists() || (f.regular() && (f.mtimeNs >= gone || !outlived(at, nowNs, horizonNs))))
            continue;
        if (!stillOwned())
            return false;
        // Asked, then removed by its path in this seat's generation: a
        // seat that lost the lock in between finds the name gone.
        RecordSteps::allow(RecordStep::SweepRemoval);
        sys::unlink(at.constData());
    }
    // Then the generations nobody reads any more, and entries of the kind
    // that lay straight in the record.
    bool finished = true;
    removeOutlived(nowNs, horizonNs, -1, &finished);
    return finished;
}

int ChangeRecord::removeOutlived(qint64 nowNs, qint64 horizonNs, qint64 wanted, bool *finished)
{
    // Asking the lock before each (though no later holder reads any of them),
    // for a tenth of a horizon at most: on a share each costs some twenty
    // requests, and the rest costs no save anything meanwhile.
    const QDeadlineTimer budget(horizonNs / 10000000);
    const int below = lowestRead(gen_, nowNs, horizonNs, [this](int m) { return bornAt(m); });
    const auto mayGo = [&] {
        *finished = *finished && !budget.hasExpired();
        return *finished && stillOwned() && (RecordSteps::allow(RecordStep::SweepRemoval), true);
    };
    // An entry a seat of the version before generations wrote beside them
    // goes only once nothing in it is within the horizon: until then it
    // still refuses the views it would have refused (fromBelow()).
    return removeBelow(topPath(), below, mayGo, wanted,
                       [&](const QByteArray &at) { return outlived(at, nowNs, horizonNs); });
}

void lookAtSweepAhead(const QString &folder)
{
    {
        std::lock_guard<std::mutex> g(g_lookedMutex);
        const auto next = g_nextLook.find(folder);
        if (next != g_nextLook.end() && !next->second.hasExpired())
            return;
    }
    const QByteArray top = QFile::encodeName(folder) + '/' + kRecordFolder;
    qint64 bornNs = -1;
    const int n = lastLiveGeneration(top, &bornNs);
    if (n <= 0 || bornNs <= 0)
        return;
    const FileFacts mark = freshFacts(genPath(top, n, false) + '/' + kSweptMarker);
    std::lock_guard<std::mutex> g(g_lookedMutex);
    g_sweptAhead[folder] = SweptAhead{n, bornNs, mark};
}

void ChangeRecord::sweepWhenDue(qint64 nowNs, qint64 horizonNs)
{
    std::optional<SweptAhead> ahead;
    {
        std::lock_guard<std::mutex> g(g_lookedMutex);
        const auto seen = g_sweptAhead.find(folder_);
        if (seen != g_sweptAhead.end()) {
            ahead = seen->second;
            g_sweptAhead.erase(seen);
        }
        const auto next = g_nextLook.find(folder_);
        if (next != g_nextLook.end() && !next->second.hasExpired())
            return;
        g_nextLook[folder_] = QDeadlineTimer(horizonNs / 1000000);
    }
    // Swept within the horizon by any seat: nothing has outlived it since.
    const auto sweptLately = [nowNs, horizonNs](const FileFacts &mark) {
        return mark.regular() && mark.mtimeNs > nowNs - horizonNs && mark.mtimeNs <= nowNs;
    };
    // As the seat saw it before the lock, in the generation live now: the
    // mark only ever gets newer there.
    if (ahead && nowNs > 0 && sweptLately(ahead->mark) && findGeneration() && gen_ == ahead->n
        && bornAt(gen_) == ahead->bornNs)
        return;
    if (nowNs <= 0 || !freshFacts(topPath()).folder() || !findGeneration())
        return;
    const QByteArray marker = dir_ + '/' + kSweptMarker;
    const FileFacts mark = freshFacts(marker);
    if (sweptLately(mark))
        return;
    // A sweep cut short is looked for again by the next seat.
    if (!sweep(nowNs, horizonNs))
        return;
    // The marker takes a block of the disk, like a new entry.
    const qint64 room = freeRoom(QFile::encodeName(folder_));
    if ((room >= 0 && room < kRoomKept) || !stillOwned())
        return;
    // Opened as every file of the record is: a named pipe at its name is
    // refused at once, and the sweep is simply looked for again next time.
    if (!writeMark(marker, QByteArrayLiteral("swept\n")))
        sys::unlink(marker.constData());
}

bool ChangeRecord::giveWay(qint64 wanted)
{
    close();
    if (!findGeneration())
        return false;
    const QByteArray data = QFile::encodeName(folder_);
    // Generations nobody reads any more first.
    bool finished = true;
    bool removed = removeOutlived(nowNs(), cacheHorizonNs(), wanted, &finished) > 0;
    // Then this seat's own entries, those of files that are gone first.
    const std::vector<QByteArray> entries = entriesIn(dir_);
    for (const bool goneOnly : {true, false}) {
        for (const QByteArray &rel : entries) {
            if (goneOnly != (freshFacts(data + '/' + rel).error == ENOENT))
                continue;
            if (roomFor(data, wanted) || !stillOwned())
                return removed;
            removed = sys::unlink((dir_ + '/' + rel).constData()) == 0 || removed;
        }
    }
    return removed;
}

bool giveWayIn(const QString &folder, qint64 wanted)
{
    // A seat that cannot even write its lock holds no generation: only
    // generations nobody reads any more give their room. The lock file it
    // has just made tells the server's time.
    const QByteArray top = QFile::encodeName(folder) + '/' + kRecordFolder;
    const FileFacts lock = freshFacts(QFile::encodeName(DataLock::lockFileFor(folder)));
    const int n = lock.exists() ? topGeneration(top, false) : 0;
    if (n <= 0)
        return false;
    const auto born = [&top](int m) { return birthOf(top, m); };
    return removeBelow(top, lowestRead(n, lock.mtimeNs, cacheHorizonNs(), born), {}, wanted, {}) > 0;
}

} // namespace talvo::locking
