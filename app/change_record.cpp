#include "change_record.h"

#include "lock_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvo::locking {

namespace {

// A record of an earlier kind: one file of fixed slots, which this kind
// replaces (its slots were shared by files whose names hashed alike).
constexpr char kOldRecordMagic[] = "talvo-state 1\n";

constexpr int kEntryBytes = 1024;
constexpr int kWords = kEntryBytes / 8;
constexpr quint64 kEntryMagic = 0x31303079746e6574ULL; // "tenty001"
constexpr int kHeaderWords = 9;                        // magic, last, flag, pending, count
constexpr int kWordsPerReplaced = 4;
static_assert(kHeaderWords + kKeptVersions * kWordsPerReplaced < kWords, "an entry holds its versions");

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

void remember(Entry &e, const FileVersion &v, qint64 atNs)
{
    e.replaced.erase(std::remove_if(e.replaced.begin(), e.replaced.end(),
                                    [&v](const Replaced &r) { return sameVersion(r.version, v); }),
                     e.replaced.end());
    e.replaced.insert(e.replaced.begin(), Replaced{v, atNs});
    if (int(e.replaced.size()) > kKeptVersions)
        e.replaced.resize(kKeptVersions);
}

bool makeFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0777) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    ::chmod(path.constData(), 0777); // every seat's account writes entries
    return true;
}

} // namespace

bool sameVersion(const FileVersion &a, const FileVersion &b)
{
    return a.size == b.size && (a.size < 0 || a.sum == b.sum);
}

bool isCurrent(const Entry &e, const FileVersion &seen)
{
    return sameVersion(seen, e.last) || (e.hasPending && sameVersion(seen, e.pending));
}

qint64 replacedAt(const Entry &e, const FileVersion &seen)
{
    if (seen.size >= 0) {
        // A cache shows the time the file had: one later than every version
        // the record knows is a change made since (by hand, say).
        qint64 newest = std::max(e.last.mtimeNs, e.hasPending ? e.pending.mtimeNs : 0);
        for (const Replaced &r : e.replaced)
            newest = std::max(newest, r.version.mtimeNs);
        if (seen.mtimeNs > newest)
            return -1;
    }
    qint64 at = -1;
    // No file where the record has one: a cache may still answer for a
    // name that had no file when it last looked, so lately written files
    // count, made or replaced.
    if (seen.size < 0 && e.last.size >= 0)
        at = e.last.mtimeNs;
    for (const Replaced &r : e.replaced) {
        // A cache that keeps a file's size and time shows them with the
        // content the server has now, cut at that size: the sum is then
        // none that was stored.
        const bool cachedAttributes = seen.size >= 0 && r.version.size == seen.size && r.version.mtimeNs != 0
                                      && r.version.mtimeNs == seen.mtimeNs;
        if (sameVersion(r.version, seen) || cachedAttributes)
            at = std::max(at, r.atNs);
    }
    return at;
}

std::optional<Entry> changeBegun(const std::optional<Entry> &e, const std::optional<FileVersion> &onDisk,
                                 const FileVersion &next)
{
    if (!onDisk && !e)
        return std::nullopt;
    Entry n = e.value_or(Entry{});
    if (onDisk) {
        // An earlier save whose rename was made though its end was never
        // recorded (a stop in between): what it replaced was replaced then.
        if (e && e->hasPending && !sameVersion(e->last, *onDisk) && sameVersion(e->pending, *onDisk))
            remember(n, e->last, e->pending.mtimeNs);
        n.last = *onDisk;
    }
    // Otherwise the file holds what the entry says, or what an earlier
    // save under way put there: the new pending version replaces that one
    // only if its own rename is made, and then the file is read again.
    n.hasPending = true;
    n.pending = next;
    return n;
}

Entry changeDone(const std::optional<Entry> &e, const std::optional<FileVersion> &before, const FileVersion &next,
                 qint64 atNs)
{
    Entry n = e.value_or(Entry{});
    const std::optional<FileVersion> was = e ? std::optional<FileVersion>(e->last) : before;
    if (was && !sameVersion(*was, next))
        remember(n, *was, atNs);
    n.last = next;
    n.hasPending = false;
    n.pending = FileVersion{};
    return n;
}

QByteArray encodeEntry(const Entry &e)
{
    std::array<quint64, kWords> w{};
    w[0] = kEntryMagic;
    putVersion(&w[1], e.last);
    w[4] = e.hasPending ? 1 : 0;
    putVersion(&w[5], e.pending);
    const int count = std::min<int>(int(e.replaced.size()), kKeptVersions);
    w[8] = quint64(count);
    for (int i = 0; i < count; ++i) {
        quint64 *r = &w[size_t(kHeaderWords + i * kWordsPerReplaced)];
        putVersion(r, e.replaced[size_t(i)].version);
        r[3] = quint64(e.replaced[size_t(i)].atNs);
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
    // Torn by a stop in the middle of its write, or not an entry at all.
    if (w[0] != kEntryMagic || w[kWords - 1] != sumOfWords(w.data(), kWords - 1) || w[8] > quint64(kKeptVersions))
        return std::nullopt;
    Entry e;
    e.last = getVersion(&w[1]);
    e.hasPending = w[4] == 1;
    e.pending = getVersion(&w[5]);
    for (int i = 0; i < int(w[8]); ++i) {
        const quint64 *r = &w[size_t(kHeaderWords + i * kWordsPerReplaced)];
        e.replaced.push_back(Replaced{getVersion(r), qint64(r[3])});
    }
    return e;
}

bool ChangeRecord::usable()
{
    if (usable_ >= 0)
        return usable_ == 1;
    usable_ = 0;
    const QByteArray path = QFile::encodeName(folder_) + '/' + kRecordFolder;
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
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
    usable_ = makeFolder(path) && ::access(path.constData(), W_OK) == 0 ? 1 : 0;
    return usable_ == 1;
}

QByteArray ChangeRecord::entryPath(const QString &path) const
{
    const QString rel = QDir(folder_).relativeFilePath(path);
    if (rel.isEmpty() || rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel))
        return QByteArray();
    return QFile::encodeName(folder_) + '/' + kRecordFolder + '/' + QFile::encodeName(rel);
}

std::optional<Entry> ChangeRecord::load(const QString &path)
{
    const auto found = known_.find(path);
    if (found != known_.end())
        return found->second;
    std::optional<Entry> e;
    const QByteArray at = entryPath(path);
    if (!at.isEmpty() && usable()) {
        const int fd = ::open(at.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        struct stat st;
        if (fd >= 0) {
            QByteArray bytes(kEntryBytes, '\0');
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == kEntryBytes
                && readAt(fd, bytes.data(), kEntryBytes, 0))
                e = decodeEntry(bytes);
            ::close(fd);
        }
    }
    known_[path] = e;
    return e;
}

void ChangeRecord::store(const QString &path, const std::optional<Entry> &e, bool durable)
{
    const QByteArray at = entryPath(path);
    if (at.isEmpty() || !usable())
        return;
    known_[path] = std::nullopt;
    if (!e) {
        ::unlink(at.constData());
        return;
    }
    const int slash = at.lastIndexOf('/');
    const QByteArray top = QFile::encodeName(folder_) + '/' + kRecordFolder;
    if (slash > top.size()) {
        // The entry of a file in a subfolder lives in the same subfolder.
        const QString sub = QFile::decodeName(at.left(slash));
        QDir().mkpath(sub);
        makeFolder(at.left(slash));
    }
    const int fd = ::open(at.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        // An entry that cannot be rewritten would speak of a file that has
        // changed since: it goes, if it can.
        ::unlink(at.constData());
        known_.erase(path);
        return;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        ::fchmod(fd, 0666);
        ok = writeAt(fd, encodeEntry(*e), 0) && (st.st_size <= kEntryBytes || ::ftruncate(fd, kEntryBytes) == 0)
             && (!durable || ::fdatasync(fd) == 0);
    }
    // A network file system may report a lost write only when the file
    // is closed.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        // Half an entry could refuse what the file really holds.
        ::unlink(at.constData());
        known_.erase(path);
        return;
    }
    known_[path] = e;
}

} // namespace talvo::locking
