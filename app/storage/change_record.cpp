#include "change_record.h"

#include "open_folder.h"

#include "file_io.h"
#include "lock_state.h"

#include <QFileInfo>

#include <cerrno>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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
        sys::chmod(path.constData(), 0777); // every seat's account replaces entries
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

// Entries of the record `top` whose data files (in `folder`) are gone, or
// (`outlivedToo`) whose entry was last written more than a horizon before
// `nowNs`, removed until `wanted` bytes are free; `mayGo` asked before
// each. How many went.
int removeEntries(const QByteArray &folder, const QByteArray &top, bool outlivedToo, qint64 nowNs, qint64 wanted,
                  const std::function<bool(const QByteArray &)> &mayGo)
{
    int removed = 0;
    for (const FolderEntry &e : folderEntries(top)) {
        if (e.isFolder || isTemporaryFileName(QFile::decodeName(e.name)))
            continue;
        if (roomFor(top, wanted))
            break;
        const QByteArray at = top + '/' + e.name;
        const bool gone = freshFacts(folder + '/' + e.name).error == ENOENT;
        const FileFacts f = gone || !outlivedToo ? FileFacts{} : freshFacts(at);
        if (!gone && !(outlivedToo && f.exists() && nowNs > 0 && f.mtimeNs < nowNs - cacheHorizonNs()))
            continue;
        if (mayGo && !mayGo(e.name))
            continue;
        removed += sys::unlink(at.constData()) == 0 ? 1 : 0;
    }
    return removed;
}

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

QString entryPathOf(const QString &path)
{
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + QLatin1String(kRecordFolder) + QLatin1Char('/') + info.fileName();
}

ChangeRecord::ChangeRecord(const QString &folder, const QByteArray &tag) : folder_(folder), tag_(tag) {}

ChangeRecord::~ChangeRecord()
{
    close();
}

void ChangeRecord::forget(Known &k)
{
    if (k.fd >= 0)
        ::close(k.fd);
    k = Known{};
}

void ChangeRecord::close()
{
    for (auto &[path, k] : known_)
        forget(k);
    known_.clear();
}

void ChangeRecord::holdTop()
{
    if (!top_ || !top_->isOpen())
        top_ = std::make_unique<OpenFolder>(topPath(), true);
}

bool ChangeRecord::usable()
{
    if (usable_ >= 0)
        return usable_ == 1;
    usable_ = 0;
    const QByteArray path = topPath();
    const FileFacts there = freshFacts(path);
    if (there.exists()) {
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

QByteArray ChangeRecord::entryPath(const QString &path) const
{
    // Only the files of the lock's own folder: the temporaries a takeover
    // clears are looked for there.
    const QFileInfo info(path);
    if (info.absolutePath() != folder_ || info.fileName().isEmpty())
        return QByteArray();
    return topPath() + '/' + QFile::encodeName(info.fileName());
}

bool ChangeRecord::stillOwned()
{
    // Once lost, a lock is never this seat's again.
    lost_ = lost_ || (owned_ && !owned_());
    return !lost_;
}

std::optional<Entry> ChangeRecord::load(const QString &path)
{
    const auto found = known_.find(path);
    if (found != known_.end())
        return found->second.entry;
    Known k;
    const QByteArray at = entryPath(path);
    RecordSteps::allow(RecordStep::EntryRead);
    if (!at.isEmpty()) {
        holdTop();
        // No look at the record's folder first: a missing one answers as a
        // missing entry does.
        // Only the holder of the file's lock writes its entry: what the
        // open's look-up told of it is not older than it.
        FileFacts facts;
        const int fd = openShared(at, O_RDONLY, 0, &facts, false);
        if (fd >= 0) {
            k.here = true;
            k.entry = readEntry(fd, facts.size);
            ::close(fd);
        } else {
            // A file of another kind, or one not to be read, is no entry;
            // it is replaced by the next store.
            k.here = errno != ENOENT && errno != ENOTDIR;
        }
    }
    known_[path] = k;
    return k.entry;
}

void ChangeRecord::removeEntry(const QByteArray &at)
{
    if (stillOwned())
        sys::unlink(at.constData());
}

void ChangeRecord::store(const QString &path, const std::optional<Entry> &e)
{
    const QByteArray at = entryPath(path);
    if (at.isEmpty())
        return;
    load(path);
    Known &k = known_[path];
    if (!e) {
        const bool here = k.here;
        forget(k);
        if (here)
            removeEntry(at);
        return;
    }
    // The entry this hold made is rewritten where it stands, through the
    // descriptor of its making: a seat that took the lock over since has
    // renamed its own entry over it (a late write reaches only this seat's
    // file, no longer at the name), or has not yet written one.
    if (k.fd >= 0) {
        bool ok = RecordSteps::allow(RecordStep::EntryWrite);
        if (ok && RecordSteps::allow(RecordStep::EntryRename) && stillOwned()) {
            ok = writeAt(k.fd, encodeEntry(*e), 0);
            // A network file system may report a lost write only here.
            if (!RecordSteps::allow(RecordStep::EntryClose))
                ok = false;
            if (::close(k.fd) != 0)
                ok = false;
            k.fd = -1;
            if (ok) {
                k.entry = e;
                return;
            }
        }
        // Not written, or torn: an entry that cannot be replaced would speak
        // of a file that has changed since; it goes, if it can.
        forget(k);
        removeEntry(at);
        return;
    }
    // A new entry takes a block of the disk: none is made where the data may
    // need it. Asked of the folder (held open: no look-up).
    const qint64 room = k.here ? -1 : freeRoom(QFile::encodeName(folder_));
    if (room >= 0 && room < kRoomKept) {
        forget(k);
        return;
    }
    bool ok = RecordSteps::allow(RecordStep::EntryWrite);
    QByteArray temp = temporaryTemplate(topPath(), tag_);
    int fd = ok ? sys::mkstemps(temp.data(), temporarySuffixLength(), 0666) : -1;
    if (ok && fd < 0 && (errno == ENOENT || errno == ENOTDIR) && usable()) {
        holdTop();
        temp = temporaryTemplate(topPath(), tag_);
        fd = sys::mkstemps(temp.data(), temporarySuffixLength(), 0666);
    }
    ok = fd >= 0 && writeAt(fd, encodeEntry(*e), 0);
    // A network file system may report a lost write only when the file is
    // synced or closed: synced here, and kept open for the change's next
    // entry.
    if (fd >= 0 && (!RecordSteps::allow(RecordStep::EntryClose) || ::fsync(fd) != 0))
        ok = false;
    // Made after the temporary: a seat that took the lock over since has
    // removed it, or will find it in its clean-up before it reads anything.
    if (ok && RecordSteps::allow(RecordStep::EntryRename) && stillOwned()) {
        if (sys::rename(temp.constData(), at.constData()) == 0) {
            forget(k);
            k.entry = e;
            k.here = true;
            k.fd = fd;
            return;
        }
        // The temporary removed under it: another seat took the lock over,
        // and the change that asked for this entry is not made.
        if (errno == ENOENT && !freshFacts(temp).exists()) {
            overtaken_ = true;
            ::close(fd);
            forget(k);
            return;
        }
    }
    if (fd >= 0) {
        ::close(fd);
        sys::unlink(temp.constData());
    }
    // An entry that cannot be replaced would speak of a file that has
    // changed since: it goes, if it can.
    const bool here = k.here;
    forget(k);
    if (here)
        removeEntry(at);
}

void ChangeRecord::sweep(qint64 nowNs, qint64 horizonNs)
{
    close();
    if (nowNs <= 0)
        return;
    const QByteArray top = topPath();
    for (const FolderEntry &e : folderEntries(top)) {
        if (e.isFolder || e.name == kSweptMarker || isTemporaryFileName(QFile::decodeName(e.name)))
            continue;
        const QByteArray at = top + '/' + e.name;
        // The server sets an entry file's time when it is written, after
        // every time written in it: only one written before the horizon is
        // read.
        const FileFacts f = freshFacts(at);
        if (!f.exists() || (f.regular() && f.mtimeNs >= nowNs - horizonNs) || !stillOwned())
            continue;
        const QByteArray aside = moveAside(at, tag_);
        if (aside.isEmpty())
            continue;
        FileFacts facts;
        const int fd = openShared(aside, O_RDONLY, 0, &facts);
        std::optional<Entry> entry;
        if (fd >= 0) {
            entry = readEntry(fd, facts.size);
            ::close(fd);
        }
        const bool outlived = !entry || newestTime(*entry) < nowNs - horizonNs;
        // Written again in between by its file's holder: it goes back, but
        // never over a newer one.
        if (!outlived && sys::link(aside.constData(), at.constData()) != 0 && errno != EEXIST)
            sys::rename(aside.constData(), at.constData());
        sys::unlink(aside.constData());
    }
}

namespace {
// When this seat next looks whether each folder's record is due for a
// sweep (bootNowNs()).
std::mutex g_sweepMutex;
std::map<QString, qint64> g_nextLook;
} // namespace

void ChangeRecord::sweepWhenDue(qint64 nowNs, qint64 horizonNs)
{
    {
        std::lock_guard<std::mutex> g(g_sweepMutex);
        const auto next = g_nextLook.find(folder_);
        const qint64 here = bootNowNs();
        if (next != g_nextLook.end() && next->second > here)
            return;
        g_nextLook[folder_] = here + horizonNs;
    }
    const QByteArray mark = topPath() + '/' + kSweptMarker;
    const FileFacts seen = freshFacts(mark);
    if (nowNs <= 0 || (seen.regular() && seen.mtimeNs > nowNs - horizonNs && seen.mtimeNs <= nowNs)
        || !freshFacts(topPath()).folder())
        return;
    sweep(nowNs, horizonNs);
    // The mark is written anew and renamed into place: whatever stands at
    // its name (a named pipe) is replaced, never opened. It takes a block of
    // the disk, like a new entry.
    const qint64 room = freeRoom(QFile::encodeName(folder_));
    if ((room >= 0 && room < kRoomKept) || !stillOwned())
        return;
    QByteArray temp = temporaryTemplate(topPath(), tag_);
    const int fd = sys::mkstemps(temp.data(), temporarySuffixLength(), 0666);
    if (fd < 0)
        return;
    const bool ok = writeAt(fd, QByteArrayLiteral("swept\n"), 0);
    if (::close(fd) != 0 || !ok || sys::rename(temp.constData(), mark.constData()) != 0)
        sys::unlink(temp.constData());
}

bool ChangeRecord::giveWay(qint64 wanted)
{
    close();
    if (!stillOwned())
        return false;
    const qint64 now = serverNowNs(folder_);
    const QByteArray folder = QFile::encodeName(folder_);
    bool removed = removeEntries(folder, topPath(), false, now, wanted, {}) > 0;
    removed =
        removeEntries(folder, topPath(), true, now, wanted, [this](const QByteArray &) { return stillOwned(); }) > 0
        || removed;
    return removed;
}

bool giveWayIn(const QString &folder, qint64 wanted)
{
    const QByteArray f = QFile::encodeName(folder);
    return removeEntries(f, f + '/' + kRecordFolder, false, 0, wanted, {}) > 0;
}

qint64 freeRoom(const QByteArray &path)
{
    struct statvfs v;
    if (sys::statvfs(path.constData(), &v) != 0)
        return -1;
    return qint64(v.f_bavail) * qint64(v.f_frsize);
}

bool roomFor(const QByteArray &path, qint64 wanted)
{
    const qint64 room = wanted >= 0 ? freeRoom(path) : -1;
    return room >= 0 && room >= wanted;
}

} // namespace talvo::locking
