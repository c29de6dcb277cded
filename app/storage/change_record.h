// The record of what was last stored in a data file's folder, so that a
// seat whose computer shows it an older copy of a file (a share that caches
// attributes) does not write that copy back. Internal to the file lock.
//
// Every file has an entry of its own, the file ".talvo.state/<its name>" in
// the file's folder, written only by the holder of the file's lock. An entry
// is a small file of fixed size: it holds what the file holds (`last`), the
// version a save under way may have put there (`pending`: a save stopped
// between its record and its rename leaves either), who made each change,
// and the versions the file held within the cache's horizon, each with the
// file server's time at which it was replaced. When more versions fall
// within the horizon than an entry holds one by one, versions made close
// together are let go and the span of times they lay in is kept instead:
// any view from that span is taken for one of them. So however busy the
// folder, every version a cache may still show is known.
//
// An entry is never opened by its name for writing: a new one is written to
// a temporary of the record's folder, named by the holder's tag
// (temporaryTemplate()), and renamed over the old one once the lock is
// known to be still this seat's; so whatever stands at the name (a named
// pipe, a device, a torn file) is replaced, never opened. A seat that takes
// an abandoned lock over removes the temporaries of the holder it took it
// from, here and beside the data, before it reads or writes anything: that
// holder, if it only stopped, finds its temporary gone when it goes on, and
// its late rename fails. Nothing a late seat does replaces or removes an
// entry of the new holder's. A write torn by a stop never reaches the name.
//
// A read is refused only on a fact a cache produces: it shows a version
// that the record saw replaced (or a file it saw made or removed) less than
// the cache horizon ago by the server's clock. Anything else that is not
// the last version (a backup restored, a file changed by hand, with any
// times) is taken as it is. The record never refuses a change by itself
// (only when its temporary was removed under it, which means another seat
// took the lock over), and never takes the room a change needs: an entry
// that cannot be written is removed, no entry is made on a nearly full disk,
// and entries of files that are gone give way when the disk runs out.
#pragma once

#include "durable_file.h"

#include <QFile>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace talvo {
class OpenFolder;
}

namespace talvo::locking {

// The folder, in a data file's folder, that holds the record.
constexpr char kRecordFolder[] = ".talvo.state";
// The file in it whose time tells when the record was last swept.
constexpr char kSweptMarker[] = ".talvo.swept";

// Who made a change: a word for the computer (0: unknown). Copies of the
// program on one computer are one seat.
using Writer = quint64;
Writer thisSeat();

// A version the file held until `atNs` (the server's time; 0 unknown),
// when `by` replaced it.
struct Replaced {
    FileVersion version;
    qint64 atNs = 0;
    Writer by = 0;
    // Versions between this one and the next older one kept were let go:
    // their times lie between those two versions' times.
    bool dropsBefore = false;
};

struct Entry {
    FileVersion last; // size -1: there is no such file
    Writer lastBy = 0;
    bool hasPending = false;
    FileVersion pending;
    Writer pendingBy = 0;
    std::vector<Replaced> replaced; // newest first
};

// The size of an entry file.
constexpr int kEntryBytes = 1024;
// How many replaced versions an entry keeps one by one.
constexpr int kKeptVersions = 23;

bool sameVersion(const FileVersion &a, const FileVersion &b);

// Whether `seen` is a version the file may hold now.
bool isCurrent(const Entry &e, const FileVersion &seen);

// When the file stopped holding `seen` and who changed it then, if `seen`
// is a version the record saw replaced (by its content, by the size and
// time a cache keeps for it, or by a time within a span of versions let
// go); `atNs` -1 when it is none of them. `by` 0 when it is not known.
struct Match {
    qint64 atNs = -1;
    Writer by = 0;
};
Match replacedAt(const Entry &e, const FileVersion &seen);

// The entry once a change of the file to `next` by `by` has begun (its
// rename may follow or not), the file holding `onDisk` (unknown: nullopt).
// Nullopt when nothing true can be recorded.
std::optional<Entry> changeBegun(const std::optional<Entry> &e, const std::optional<FileVersion> &onDisk,
                                 const FileVersion &next, Writer by);
// The entry once the file holds `next` (size -1: it was removed) since
// `atNs`, having held `before` (unknown: nullopt) until then. Versions
// replaced more than `horizonNs` before `atNs` are let go.
Entry changeDone(const std::optional<Entry> &e, const std::optional<FileVersion> &before, const FileVersion &next,
                 qint64 atNs, Writer by, qint64 horizonNs);

QByteArray encodeEntry(const Entry &e);
std::optional<Entry> decodeEntry(const QByteArray &bytes);

// The newest time an entry knows of its file: what a view later than that
// is newer than anything the record saw.
qint64 newestTime(const Entry &e);

// The free room below which the record makes no new entry.
constexpr qint64 kRoomKept = 512 * 1024;

// Points of the record's own steps where a test may stop a seat, or make the
// step fail (the hook returns false): EntryRead before an entry is first read
// in a hold; EntryWrite before a new entry is written to its temporary;
// EntryClose before that temporary is closed (false: the close reports a
// lost write); EntryRename once the lock check is made, just before the
// temporary is renamed over the entry.
enum class RecordStep { EntryRead, EntryWrite, EntryClose, EntryRename };
namespace RecordSteps {
void setHook(std::function<bool(RecordStep)> hook); // empty: every step goes on
bool allow(RecordStep step);
} // namespace RecordSteps

// The record of the files a lock covers, as the seat holding it sees it
// (nobody else writes their entries then: entries read are kept).
class ChangeRecord {
public:
    // `folder`: the folder of the files (a real path); `tag`: the holder's
    // (tagOf() of its token), naming its temporaries.
    explicit ChangeRecord(const QString &folder, const QByteArray &tag = QByteArray());
    ~ChangeRecord();
    ChangeRecord(const ChangeRecord &) = delete;
    ChangeRecord &operator=(const ChangeRecord &) = delete;

    // The entry of the file at `path` (a real path in the folder); nullopt
    // when it has none or the record cannot be read.
    std::optional<Entry> load(const QString &path);
    // Replaces the entry (nullopt: removes it), whole. An entry that cannot
    // be written is removed, so that no record of an older state is left;
    // none is made where the disk has less than kRoomKept free.
    void store(const QString &path, const std::optional<Entry> &e);
    // True once a store found its temporary removed under it: another seat
    // took the lock over, and the change must not be made.
    bool overtaken() const { return overtaken_; }
    // Removes the entries that speak of nothing a cache can still show:
    // every time an entry holds lies more than `horizonNs` before `nowNs`,
    // the server's time (an entry that cannot be read and was last written
    // before then goes too), whichever file it is of. An entry is moved
    // aside first and removed only once read outlived there: one that the
    // holder of its file's lock wrote in between goes back, unless a newer
    // one stands at its name by then. Asked of the lock before each.
    void sweep(qint64 nowNs, qint64 horizonNs);
    // The sweep, made once a horizon for the folder whichever seat holds a
    // lock there (the time of the mark ".talvo.swept" in the record tells
    // when it was last made), and looked for by each seat at most once a
    // horizon. `nowNs`: the server's present.
    void sweepWhenDue(qint64 nowNs, qint64 horizonNs);
    // The disk is full: entries of files that are gone give their room,
    // then entries of files this lock does not cover whose every time lies
    // beyond the horizon, until `wanted` bytes are free. True when any was
    // removed.
    bool giveWay(qint64 wanted);
    // Forgets the entries read.
    void close();
    // Tells the record whether the lock it is kept under is still this
    // seat's, asked before every entry it replaces or removes.
    void setOwned(std::function<bool()> owned) { owned_ = std::move(owned); }

private:
    struct Known {
        std::optional<Entry> entry;
        bool here = false; // something stands at the entry's name
        // The entry file this hold made and renamed into place, kept open:
        // the next entry of the same change is written into it, as nobody
        // else writes it while this lock is held (-1: none).
        int fd = -1;
    };
    static void forget(Known &k);
    bool usable();
    // Holds the record's folder open from its first use: each entry is then
    // looked up alone, not its folder again with it.
    void holdTop();
    bool stillOwned();
    QByteArray topPath() const { return QFile::encodeName(folder_) + '/' + kRecordFolder; }
    QByteArray entryPath(const QString &path) const;
    void removeEntry(const QByteArray &at);

    QString folder_;
    QByteArray tag_;
    int usable_ = -1; // -1 not yet looked at
    bool overtaken_ = false;
    bool lost_ = false;
    std::map<QString, Known> known_;
    std::function<bool()> owned_;
    std::unique_ptr<OpenFolder> top_;
};

// The entry file of the data file at `path` (a real path).
QString entryPathOf(const QString &path);

// Removes entries of files that are gone from the record of `folder` until
// `wanted` bytes are free there, for a seat that cannot even make its lock
// on a full disk. True when anything was removed.
bool giveWayIn(const QString &folder, qint64 wanted);

qint64 freeRoom(const QByteArray &path);             // -1 when it cannot be told
bool roomFor(const QByteArray &path, qint64 wanted); // that free; never for -1

} // namespace talvo::locking
