// The change record's entries as data: what an entry says of its file,
// how a change updates it, and its bytes. Internal to the folder lock.
#include "change_record.h"

#include "lock_identity.h"

#include <algorithm>
#include <array>

namespace talvo::locking {

namespace {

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

} // namespace talvo::locking
