#include "change_record.h"

#include "file_io.h"
#include "lock_file.h"
#include "lock_identity.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace talvo::locking {

namespace {

// A record of an earlier kind: one file of fixed slots, which this kind
// replaces (its slots were shared by files whose names hashed alike).
constexpr char kOldRecordMagic[] = "talvo-state 1\n";

constexpr int kEntryBytes = 1024;
constexpr int kWords = kEntryBytes / 8;
// Entries of the kind before this one (no writers, no spans) are not read:
// the record steps aside for them until the file is next changed.
constexpr quint64 kEntryMagic = 0x32303079746e6574ULL; // "tenty002"
constexpr int kHeaderWords = 10;                       // magic, last, its writer, flags, pending, its writer
constexpr int kWordsPerReplaced = 5;
static_assert(kHeaderWords + kKeptVersions * kWordsPerReplaced < kWords, "an entry holds its versions");
constexpr quint64 kDropsBefore = 1ULL << 63;

void putVersion(quint64 *w, const FileVersion &v)
{
    w[0] = quint64(v.size);
    w[1] = v.sum;
    w[2] = quint64(v.mtimeNs);
}

FileVersion getVersion(const quint64 *w)
{
    return FileVersion{qint64(w[0]), w[1], qint64(w[2])};
}

quint64 sumOfWords(const quint64 *w, int n)
{
    return versionOf(QByteArray::fromRawData(reinterpret_cast<const char *>(w), n * 8), 0).sum;
}

// The latest time at which the versions let go before `r` (older than it)
// were replaced: when `r` was made, which the server's time of the file
// tells, or else when `r` itself was replaced.
qint64 spanEnd(const Replaced &r)
{
    return r.version.size >= 0 && r.version.mtimeNs > 0 ? r.version.mtimeNs : r.atNs;
}

// The earliest time at which the versions let go after `r` (newer than it)
// were made: when `r` was replaced by the first of them.
qint64 spanStart(const Replaced &r)
{
    return r.atNs > 0 ? r.atNs : r.version.mtimeNs;
}

// Lets go what no cache can show any more (versions replaced more than the
// horizon before `nowNs`), then, while more versions are left than an entry
// holds, the one whose neighbours lie closest in time: the span between
// them stands for it. The newest and the oldest version stay one by one.
void keepWithin(Entry &e, qint64 nowNs, qint64 horizonNs)
{
    auto &r = e.replaced;
    const qint64 gone = nowNs - horizonNs;
    while (!r.empty() && nowNs > 0 && r.back().atNs < gone) {
        if (r.size() >= 2) {
            Replaced &newer = r[r.size() - 2];
            // Versions let go before `newer` may still be within the
            // horizon: the oldest one kept bounds their span.
            if (newer.dropsBefore && spanEnd(newer) >= gone)
                break;
            newer.dropsBefore = false;
        }
        r.pop_back();
    }
    while (int(r.size()) > kKeptVersions) {
        size_t drop = 1;
        qint64 narrowest = -1;
        for (size_t i = 1; i + 1 < r.size(); ++i) {
            const qint64 width = spanEnd(r[i - 1]) - spanStart(r[i + 1]);
            if (narrowest < 0 || width < narrowest) {
                narrowest = width;
                drop = i;
            }
        }
        r[drop - 1].dropsBefore = true;
        r.erase(r.begin() + std::ptrdiff_t(drop));
    }
}

void remember(Entry &e, const FileVersion &v, qint64 atNs, Writer by)
{
    e.replaced.insert(e.replaced.begin(), Replaced{v, atNs, by, false});
}

bool makeFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0777) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if ((st.st_mode & 0777) != 0777)
        ::chmod(path.constData(), 0777); // every seat's account writes entries
    return true;
}

qint64 freeRoom(const QByteArray &path)
{
    struct statvfs v;
    if (::statvfs(path.constData(), &v) != 0)
        return -1;
    return qint64(v.f_bavail) * qint64(v.f_frsize);
}

std::optional<Entry> readEntry(int fd)
{
    QByteArray bytes(kEntryBytes, '\0');
    if (!readAt(fd, bytes.data(), kEntryBytes, 0))
        return std::nullopt;
    // An entry is exactly its size: a longer file is no entry of ours.
    char more = 0;
    if (uninterrupted([&] { return ::pread(fd, &more, 1, kEntryBytes); }) != 0)
        return std::nullopt;
    return decodeEntry(bytes);
}

} // namespace

Writer thisSeat()
{
    static const Writer seat = [] {
        // The same computer as the lock judges it.
        Writer w = versionOf(computerKey(me().computer), 0).sum & ~kDropsBefore;
        return w == 0 ? Writer(1) : w;
    }();
    return seat;
}

bool sameVersion(const FileVersion &a, const FileVersion &b)
{
    return a.size == b.size && (a.size < 0 || a.sum == b.sum);
}

bool isCurrent(const Entry &e, const FileVersion &seen)
{
    return sameVersion(seen, e.last) || (e.hasPending && sameVersion(seen, e.pending));
}

qint64 newestTime(const Entry &e)
{
    qint64 newest = std::max(e.last.mtimeNs, e.hasPending ? e.pending.mtimeNs : 0);
    for (const Replaced &r : e.replaced)
        newest = std::max({newest, r.version.mtimeNs, r.atNs});
    return newest;
}

Match replacedAt(const Entry &e, const FileVersion &seen)
{
    // A cache shows the time the file had: one later than every version
    // the record knows is a change made since (by hand, say).
    if (seen.size >= 0) {
        qint64 newest = std::max(e.last.mtimeNs, e.hasPending ? e.pending.mtimeNs : 0);
        for (const Replaced &r : e.replaced)
            newest = std::max(newest, r.version.mtimeNs);
        if (seen.mtimeNs > newest)
            return Match{};
    }
    Match m;
    auto found = [&m](qint64 at, Writer by) {
        if (at > m.atNs)
            m = Match{at, by};
        else if (at == m.atNs && by != m.by)
            m.by = 0; // two changes at once: who is not known
    };
    // No file where the record has one: a cache may still answer for a
    // name that had no file when it last looked, so lately written files
    // count, made or replaced.
    if (seen.size < 0 && e.last.size >= 0)
        found(e.last.mtimeNs, e.lastBy);
    const auto &r = e.replaced;
    for (size_t i = 0; i < r.size(); ++i) {
        // A cache that keeps a file's size and time shows them with the
        // content the server has now, cut at that size: the sum is then
        // none that was stored.
        const bool cachedAttributes = seen.size >= 0 && r[i].version.size == seen.size && r[i].version.mtimeNs != 0
                                      && r[i].version.mtimeNs == seen.mtimeNs;
        if (sameVersion(r[i].version, seen) || cachedAttributes)
            found(r[i].atNs, r[i].by);
        // A version let go lay between its neighbours' times; it was
        // replaced by the time the newer one was made. Who replaced it is
        // not known.
        if (r[i].dropsBefore && i + 1 < r.size() && seen.size >= 0 && seen.mtimeNs >= spanStart(r[i + 1])
            && seen.mtimeNs <= spanEnd(r[i]))
            found(spanEnd(r[i]), 0);
    }
    return m;
}

std::optional<Entry> changeBegun(const std::optional<Entry> &e, const std::optional<FileVersion> &onDisk,
                                 const FileVersion &next, Writer by)
{
    if (!onDisk && !e)
        return std::nullopt;
    Entry n = e.value_or(Entry{});
    if (onDisk) {
        // An earlier save whose rename was made though its end was never
        // recorded (a stop in between): what it replaced was replaced then.
        if (e && e->hasPending && !sameVersion(e->last, *onDisk) && sameVersion(e->pending, *onDisk)) {
            remember(n, e->last, e->pending.mtimeNs, e->pendingBy);
            n.lastBy = e->pendingBy;
        } else if (!e || !sameVersion(e->last, *onDisk)) {
            n.lastBy = 0; // changed by somebody the record did not see
        }
        n.last = *onDisk;
    }
    // Otherwise the file holds what the entry says, or what an earlier
    // save under way put there: the new pending version replaces that one
    // only if its own rename is made, and then the file is read again.
    n.hasPending = true;
    n.pending = next;
    n.pendingBy = by;
    return n;
}

Entry changeDone(const std::optional<Entry> &e, const std::optional<FileVersion> &before, const FileVersion &next,
                 qint64 atNs, Writer by, qint64 horizonNs)
{
    Entry n = e.value_or(Entry{});
    const std::optional<FileVersion> was = e ? std::optional<FileVersion>(e->last) : before;
    if (was && !sameVersion(*was, next))
        remember(n, *was, atNs, by);
    n.last = next;
    n.lastBy = by;
    n.hasPending = false;
    n.pending = FileVersion{};
    n.pendingBy = 0;
    keepWithin(n, atNs, horizonNs);
    return n;
}

QByteArray encodeEntry(const Entry &e)
{
    std::array<quint64, kWords> w{};
    w[0] = kEntryMagic;
    putVersion(&w[1], e.last);
    w[4] = e.lastBy;
    const int count = std::min<int>(int(e.replaced.size()), kKeptVersions);
    w[5] = (e.hasPending ? 1 : 0) | (quint64(count) << 8);
    putVersion(&w[6], e.pending);
    w[9] = e.pendingBy;
    for (int i = 0; i < count; ++i) {
        const Replaced &r = e.replaced[size_t(i)];
        quint64 *at = &w[size_t(kHeaderWords + i * kWordsPerReplaced)];
        putVersion(at, r.version);
        at[3] = quint64(r.atNs);
        at[4] = (r.by & ~kDropsBefore) | (r.dropsBefore && i + 1 < count ? kDropsBefore : 0);
    }
    w[kWords - 1] = sumOfWords(w.data(), kWords - 1);
    QByteArray bytes(kEntryBytes, '\0');
    for (int i = 0; i < kWords; ++i)
        for (int b = 0; b < 8; ++b)
            bytes[i * 8 + b] = char(quint8(w[size_t(i)] >> (8 * b)));
    return bytes;
}

std::optional<Entry> decodeEntry(const QByteArray &bytes)
{
    if (bytes.size() != kEntryBytes)
        return std::nullopt;
    std::array<quint64, kWords> w{};
    for (int i = 0; i < kWords; ++i)
        for (int b = 0; b < 8; ++b)
            w[size_t(i)] |= quint64(quint8(bytes[i * 8 + b])) << (8 * b);
    const quint64 count = w[5] >> 8;
    // Torn by a stop in the middle of its write, or not an entry at all.
    if (w[0] != kEntryMagic || w[kWords - 1] != sumOfWords(w.data(), kWords - 1) || count > quint64(kKeptVersions)
        || (w[5] & 0xfe) != 0)
        return std::nullopt;
    Entry e;
    e.last = getVersion(&w[1]);
    e.lastBy = w[4];
    e.hasPending = (w[5] & 1) != 0;
    e.pending = getVersion(&w[6]);
    e.pendingBy = w[9];
    for (int i = 0; i < int(count); ++i) {
        const quint64 *at = &w[size_t(kHeaderWords + i * kWordsPerReplaced)];
        e.replaced.push_back(
            Replaced{getVersion(at), qint64(at[3]), at[4] & ~kDropsBefore, (at[4] & kDropsBefore) != 0});
    }
    if (!e.replaced.empty() && e.replaced.back().dropsBefore)
        return std::nullopt;
    return e;
}

bool ChangeRecord::usable()
{
    if (usable_ >= 0)
        return usable_ == 1;
    usable_ = 0;
    const QByteArray path = QFile::encodeName(folder_) + '/' + kRecordFolder;
    struct stat st;
    if (::lstat(path.constData(), &st) == 0) {
        // One look, no more, for a record in place: a seat that cannot
        // write it finds out when it writes, and goes without it then.
        if (S_ISDIR(st.st_mode)) {
            usable_ = 1;
            return true;
        }
        if (!S_ISREG(st.st_mode))
            return false;
        // A record of the earlier kind is ours to replace; any other file
        // in its place is not, and the folder goes without a record.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        QByteArray head(int(sizeof kOldRecordMagic - 1), '\0');
        const bool old = fd >= 0 && readAt(fd, head.data(), head.size(), 0) && head == kOldRecordMagic;
        if (fd >= 0)
            ::close(fd);
        if (!old || ::unlink(path.constData()) != 0)
            return false;
    }
    // A new record is made only where there is room to spare.
    const qint64 room = freeRoom(QFile::encodeName(folder_));
    usable_ = (room < 0 || room >= kRoomKept) && makeFolder(path) ? 1 : 0;
    return usable_ == 1;
}

QByteArray ChangeRecord::entryPath(const QString &path) const
{
    const QString rel = QDir(folder_).relativeFilePath(path);
    if (rel.isEmpty() || rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel))
        return QByteArray();
    return QFile::encodeName(folder_) + '/' + kRecordFolder + '/' + QFile::encodeName(rel);
}

void ChangeRecord::forget(const QString &path, const QByteArray &at, bool remove)
{
    auto it = known_.find(path);
    if (it != known_.end() && it->second.fd >= 0)
        ::close(it->second.fd);
    if (remove && !at.isEmpty() && stillOwned())
        ::unlink(at.constData());
    known_[path] = Known{};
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
    if (!at.isEmpty() && usable()) {
        // Opened for writing at once: the save that reads the entry writes
        // it next, through the same descriptor.
        int fd = ::open(at.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        bool writable = fd >= 0;
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd = ::open(at.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            k.exists = true;
            k.entry = readEntry(fd);
            if (writable) {
                k.fd = fd;
            } else {
                ::close(fd);
            }
        } else {
            k.exists = errno != ENOENT;
        }
    }
    known_[path] = k;
    return k.entry;
}

void ChangeRecord::store(const QString &path, const std::optional<Entry> &e)
{
    const QByteArray at = entryPath(path);
    if (at.isEmpty() || !usable())
        return;
    load(path);
    Known &k = known_[path];
    if (!e) {
        forget(path, at, true);
        return;
    }
    if (k.fd < 0 && k.exists) {
        k.fd = ::open(at.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (k.fd < 0) {
            // An entry that cannot be rewritten would speak of a file that
            // has changed since: it goes, if it can.
            forget(path, at, true);
            return;
        }
    }
    if (k.fd < 0) {
        // A new entry takes a block of the disk: none is made where the
        // data may need it.
        const QByteArray top = QFile::encodeName(folder_) + '/' + kRecordFolder;
        const int slash = at.lastIndexOf('/');
        const qint64 room = freeRoom(top);
        if (room >= 0 && room < kRoomKept)
            return;
        if (slash > top.size()) {
            // The entry of a file in a subfolder lives in the same subfolder.
            QDir().mkpath(QFile::decodeName(at.left(slash)));
            makeFolder(at.left(slash));
        }
        k.fd = ::open(at.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
        if (k.fd < 0) {
            forget(path, at, errno == EEXIST);
            return;
        }
        k.exists = true;
        ::fchmod(k.fd, 0666);
    }
    if (!writeAt(k.fd, encodeEntry(*e), 0)) {
        // Half an entry could refuse what the file really holds.
        forget(path, at, true);
        return;
    }
    k.entry = e;
}

void ChangeRecord::close()
{
    for (auto &known : known_) {
        Known &k = known.second;
        // A network file system may report a lost write only when the file
        // is closed: such an entry goes.
        if (k.fd >= 0 && ::close(k.fd) != 0)
            ::unlink(entryPath(known.first).constData());
        k.fd = -1;
    }
    known_.clear();
}

namespace {

// The entries in `folder`'s record for files of `sub` (a folder inside it,
// empty for the folder itself), each with whether its file is gone.
std::vector<std::pair<QByteArray, bool>> entriesOf(const QByteArray &folder, const QByteArray &sub)
{
    const QByteArray data = sub.isEmpty() ? folder : folder + '/' + sub;
    const QByteArray record = folder + '/' + kRecordFolder + (sub.isEmpty() ? QByteArray() : '/' + sub);
    std::set<QByteArray> present;
    for (const FolderEntry &n : folderEntries(data))
        present.insert(n.name);
    std::vector<std::pair<QByteArray, bool>> entries;
    for (const FolderEntry &n : folderEntries(record))
        if (!n.isFolder && n.name != kSweptMarker)
            entries.emplace_back(record + '/' + n.name, present.count(n.name) == 0);
    return entries;
}

qint64 timeOf(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Whether the entry file `at` speaks of nothing a cache may still show at
// `nowNs`: it cannot be read, or every time it holds lies more than the
// horizon before.
bool outlived(const QByteArray &at, qint64 nowNs, qint64 horizonNs)
{
    const int fd =
        uninterrupted([&] { return ::open(at.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK); });
    if (fd < 0)
        return false;
    const std::optional<Entry> e = readEntry(fd);
    ::close(fd);
    return !e || newestTime(*e) < nowNs - horizonNs;
}

// When this seat last looked whether each folder's record was due for a
// sweep, on its own steady clock.
std::mutex g_lookedMutex;
std::map<QString, QDeadlineTimer> g_nextLook;

bool removeUntil(const QByteArray &folder, qint64 wanted, const std::function<bool()> &owned)
{
    bool removed = false;
    std::vector<QByteArray> subs{QByteArray()};
    for (const FolderEntry &n : folderEntries(folder + '/' + kRecordFolder))
        if (n.isFolder)
            subs.push_back(n.name);
    // The entries of files that are gone first, then any.
    for (const bool goneOnly : {true, false}) {
        for (const QByteArray &sub : subs) {
            for (const auto &entry : entriesOf(folder, sub)) {
                if (goneOnly && !entry.second)
                    continue;
                const qint64 room = freeRoom(folder);
                if (room >= 0 && room >= wanted)
                    return removed;
                if (owned && !owned())
                    return removed;
                removed = ::unlink(entry.first.constData()) == 0 || removed;
            }
        }
    }
    return removed;
}

} // namespace

void ChangeRecord::dropGone(const QString &path, qint64 nowNs, qint64 horizonNs)
{
    if (!usable() || nowNs <= 0)
        return;
    const QByteArray folder = QFile::encodeName(folder_);
    const QByteArray at = entryPath(path);
    const QByteArray top = folder + '/' + kRecordFolder + '/';
    if (!at.startsWith(top))
        return;
    const QByteArray rel = at.mid(top.size());
    const int slash = rel.lastIndexOf('/');
    const QByteArray sub = slash >= 0 ? rel.left(slash) : QByteArray();
    for (const auto &entry : entriesOf(folder, sub)) {
        // An entry that cannot be read speaks of nothing; one of a file
        // that changed lately still answers for a cache's view of it.
        if (entry.second && entry.first != at && outlived(entry.first, nowNs, horizonNs))
            forget(QFile::decodeName(folder + '/' + entry.first.mid(top.size())), entry.first, true);
    }
}

void ChangeRecord::sweep(qint64 nowNs, qint64 horizonNs)
{
    if (nowNs <= 0)
        return;
    const QByteArray folder = QFile::encodeName(folder_);
    const QByteArray top = folder + '/' + kRecordFolder;
    std::vector<QByteArray> subs{QByteArray()};
    for (std::size_t i = 0; i < subs.size(); ++i) {
        const QByteArray here = subs[i].isEmpty() ? top : top + '/' + subs[i];
        for (const FolderEntry &n : folderEntries(here)) {
            const QByteArray rel = subs[i].isEmpty() ? n.name : subs[i] + '/' + n.name;
            if (n.isFolder) {
                subs.push_back(rel);
                continue;
            }
            if (n.name == kSweptMarker)
                continue;
            // The server sets an entry file's time at each write, after
            // every time written in it: only an entry last written before
            // the horizon is read.
            const QByteArray at = top + '/' + rel;
            struct stat st;
            if (::lstat(at.constData(), &st) == 0 && S_ISREG(st.st_mode) && timeOf(st) < nowNs - horizonNs
                && outlived(at, nowNs, horizonNs))
                forget(QFile::decodeName(folder + '/' + rel), at, true);
        }
    }
}

void ChangeRecord::sweepWhenDue(int justWritten, qint64 horizonNs)
{
    {
        std::lock_guard<std::mutex> g(g_lookedMutex);
        const auto next = g_nextLook.find(folder_);
        if (next != g_nextLook.end() && !next->second.hasExpired())
            return;
        g_nextLook[folder_] = QDeadlineTimer(horizonNs / 1000000);
    }
    const QByteArray top = QFile::encodeName(folder_) + '/' + kRecordFolder;
    const QByteArray marker = top + '/' + kSweptMarker;
    struct stat st;
    if (::lstat(top.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || ::fstat(justWritten, &st) != 0)
        return;
    const qint64 now = timeOf(st);
    // Swept within the horizon by any seat: nothing has outlived it since.
    if (::lstat(marker.constData(), &st) == 0 && S_ISREG(st.st_mode) && timeOf(st) > now - horizonNs
        && timeOf(st) <= now)
        return;
    sweep(now, horizonNs);
    // The marker takes a block of the disk, like a new entry.
    const qint64 room = freeRoom(top);
    if (room >= 0 && room < kRoomKept)
        return;
    // Written, not touched: a write takes the server's time, a touch might
    // take this computer's.
    if (!stillOwned())
        return;
    const int fd = uninterrupted(
        [&] { return ::open(marker.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666); });
    if (fd < 0)
        return;
    ::fchmod(fd, 0666);
    const bool written = writeAt(fd, QByteArrayLiteral("swept\n"));
    if (::close(fd) != 0 || !written)
        ::unlink(marker.constData());
}

bool ChangeRecord::giveWay(qint64 wanted)
{
    close();
    return usable() && removeUntil(QFile::encodeName(folder_), wanted, [this] { return stillOwned(); });
}

bool giveWayIn(const QString &folder, qint64 wanted)
{
    return removeUntil(QFile::encodeName(folder), wanted, {});
}

} // namespace talvo::locking
