// The record of what was last stored in a locked data folder, so that a
// seat whose computer shows it an older copy of a file (a share that caches
// attributes) does not write that copy back. Internal to the folder lock.
//
// Every file has an entry of its own. An entry is a small file of fixed
// size: it holds what the file holds (`last`), the version a save under way
// may have put there (`pending`: a save stopped between its record and its
// rename leaves either), who made each change, and the versions the file
// held within the cache's horizon, each with the file server's time at which
// it was replaced. When more versions fall within the horizon than an entry
// holds one by one, versions made close together are let go and the span of
// times they lay in is kept instead: any view from that span is taken for
// one of them. So however busy the folder, every version a cache may still
// show is known.
//
// The entries live in generations, folders of ".talvo.state" in the data
// folder named "gen.N" (N rising); the entry of a file in a subfolder lies
// in the same subfolder of the generation. A seat holding the lock finds
// the live generation at its first use and keeps it to the end of its
// hold; that use comes before the lock check that guards any change it
// writes (the folder lock reads a file's entry first), so the generation a
// seat writes is one that was live while the lock was still its own. A
// seat that takes over an abandoned lock first renames the live generation
// to "gen.N.frozen", while the abandoned lock still keeps every other seat
// out, and then uses a generation of its own, "gen.N+1". The seat that left
// the lock may only have stopped, after checking that the lock was its own
// and before acting on that check. Whenever it goes on:
// - everything it does in the record by a name says "gen.N/...", which no
//   longer exists: it makes and removes nothing a newer holder reads. So a
//   new entry file is made by its name and only if none is there (never
//   through a folder kept open), no folder is ever made with its parents
//   (nothing makes a frozen generation again), and a generation is made
//   only right above one seen frozen: none is ever born above a generation
//   a holder may still be writing. Should the number it makes have gone
//   meanwhile, its folder is used by nobody (see below) and the next sweep
//   removes it;
// - an entry is written in place, through the file opened when the entry
//   was read and kept open to the end of the hold (one open and one close
//   a hold, however many changes: on a share every name costs a look-up
//   of each folder on its way). A file of "gen.N" opened before the freeze
//   is a file of "gen.N.frozen" after it, so a late write through it
//   reaches the frozen generation only (or a removed file). A newer holder
//   reads that one only for a file that has no entry in the live
//   generation, and only for less than the cache's horizon after the live
//   one was born; and the late write says only what its seat did before it
//   lost the lock: a save under way (whose late rename fails: the new
//   holder removed its temporary), or one whose rename was made before the
//   takeover. A write torn by a stop fails its checksum and counts as no
//   entry. An error that a close reports removes nothing: the server holds
//   the entry as it was before the write, which says what was true then (a
//   change begun names both versions), or the new one, or a torn one.
// Nothing a late seat does, by a name or through a file kept open, replaces
// or removes an entry of the live generation.
//
// Entries are found by their names, never by listing a folder: a share may
// show an old listing for a while (never older than the horizon), not an
// old answer about a name. The live generation is the highest number found
// by name among those the file "gen" names (its maker writes it), the seat
// found last and a listing shows, and then the next numbers by name while
// they exist: no generation goes within a horizon of the next one's birth,
// so even an old listing shows one that is still there. A seat's later
// holds take the one it last found while that folder's birth mark
// (".talvo.born", whose server time tells when it was born: everything in
// the one below was written before) is the one it saw: the mark goes with
// the folder when it is frozen, and a folder made again at a gone number
// has a later one. One look at the mark is all a hold asks to find it. A
// file with no entry in the live generation is looked for in the ones
// below, as long as the generation above each was born less than the cache
// horizon ago, and what is found is written into the live one at the
// file's next change. The generations below the lowest one so read go at
// the sweep, whole and oldest first (found by one listing, each once the
// lock is asked), with entries of earlier kinds of record: the record holds
// the live generation and those born within a horizon before it, whatever
// its history, and a sweep costs what it removes, a tenth of a horizon at
// most (one cut short leaves no sweep mark: the next seat goes on). The
// sweep is made once a horizon for the folder, with the lock refreshed, and
// looked for by each seat at most once a horizon (the time of the sweep
// mark ".talvo.swept" in the live generation tells when).
//
// A read is refused only on a fact a cache produces: it shows a version
// that the record saw replaced (or a file it saw made or removed) less than
// the cache horizon ago by the server's clock. Anything else that is not
// the last version (a backup restored, a file changed by hand, with any
// times) is taken as it is. The record never refuses a change by itself
// (only when its generation was frozen under the seat, which means another
// seat is taking the lock over), and never takes the room a change needs: an
// entry that cannot be written is removed, no entry is made on a nearly full
// disk, entries give way when the disk runs out, and a folder where the
// record cannot be kept is changed under the lock alone. Every file of the
// record is opened without waiting and only if it is a regular file: a
// named pipe at an entry's name or at the sweep mark is no usable entry or
// mark, and never stops a seat.
#pragma once

#include "durable_file.h"

#include <QFile>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace talvo::locking {

// The folder of a data folder that holds the record.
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
// in a hold (the generation is found then, if it was not yet); EntryWrite
// once the change's lock check is made, before the entry is written (or
// made, when it has no file yet); EntryClose at the end of the hold, before
// an entry file written is closed (false: the close reports a lost write);
// SweepRemoval once the sweep has asked the lock, before it removes an entry.
enum class RecordStep { EntryRead, EntryWrite, EntryClose, SweepRemoval };
namespace RecordSteps {
void setHook(std::function<bool(RecordStep)> hook); // empty: every step goes on
bool allow(RecordStep step);
} // namespace RecordSteps

// The record of one data folder, as this seat sees it while it holds the
// folder's lock (nobody else writes its generation then: entries read are
// kept). The generation is found at the first use and kept to the end of
// the hold: should another seat take the lock over meanwhile, every later
// step of this one fails on a name that no longer exists, or writes through
// a file kept open into the frozen generation.
class ChangeRecord {
public:
    explicit ChangeRecord(const QString &folder) : folder_(folder) {}
    ~ChangeRecord() { close(); }
    ChangeRecord(const ChangeRecord &) = delete;
    ChangeRecord &operator=(const ChangeRecord &) = delete;

    // The entry of the file at `path` (a real path in the folder); nullopt
    // when it has none or the record cannot be read. One missing from this
    // seat's generation is read in the generations below while they may
    // still matter; it is written into this one at its next store.
    std::optional<Entry> load(const QString &path);
    // Writes the entry (nullopt: removes it), whole, in place through the
    // file its load opened; a file with no entry yet in this generation is
    // given one, made by its name. An entry that cannot be written is
    // removed, so that no record of an older state is left; none is made
    // where the disk has less than kRoomKept free.
    void store(const QString &path, const std::optional<Entry> &e);
    // True once a store found this seat's generation frozen: another seat
    // is taking the lock over, and the change must not be made.
    bool overtaken() const { return overtaken_; }
    // Removes the entries of this seat's generation that speak of nothing a
    // cache can still show: every time an entry holds (its file's versions,
    // their replacements, a save under way) lies more than `horizonNs`
    // before `nowNs`, the server's time; an entry that cannot be read and
    // was last written before then goes too. Entries of files that still
    // exist go as well: the next change of such a file makes its entry
    // anew. So do the generations nobody reads any more, for a tenth of a
    // horizon at most: false when some are left (or the lock was lost).
    bool sweep(qint64 nowNs, qint64 horizonNs);
    // The sweep, made once a horizon for the whole folder, whichever seat
    // holds the lock, and looked for by each seat at most once a horizon:
    // `nowNs` is the server's present (the time of a file this seat has
    // just written). A look made before the lock (lookAtSweepAhead) that
    // found the live generation swept within the horizon serves.
    void sweepWhenDue(qint64 nowNs, qint64 horizonNs);
    // The disk is full: generations nobody reads give their room, then this
    // seat's entries (those of files that are gone first), until `wanted`
    // bytes are free or none is left. True when any was removed.
    bool giveWay(qint64 wanted);
    // Closes the entry files kept open and forgets the entries read. A
    // close that reports a lost write removes nothing (see above).
    void close();
    // Tells the record whether the lock it is kept under is still this
    // seat's, asked before it uses a generation it made and before every
    // entry it removes.
    void setOwned(std::function<bool()> owned) { owned_ = std::move(owned); }
    // The lock file this seat holds, open: its time is the server's present.
    void setLockFile(int fd) { lockFd_ = fd; }

private:
    struct Known {
        std::optional<Entry> entry;
        bool here = false; // a file is at the entry's name in this generation
        int fd = -1;       // that file, open to be written in place
    };
    bool usable();
    bool findGeneration();
    int removeOutlived(qint64 nowNs, qint64 horizonNs, qint64 wanted, bool *finished);
    int makeEntry(const QByteArray &rel);
    void release(Known &k);
    QByteArray topPath() const { return QFile::encodeName(folder_) + '/' + kRecordFolder; }
    QByteArray relativeName(const QString &path) const;
    std::optional<Entry> fromBelow(const QByteArray &rel);
    void removeEntry(const QByteArray &at);
    bool generationGone() const;
    bool stillOwned();
    qint64 nowNs();
    qint64 bornAt(int n);

    QString folder_;
    int usable_ = -1; // -1 not yet looked at
    int gen_ = 0;     // this seat's generation; 0 not yet found, -1 none
    QByteArray dir_;  // its folder
    bool takenOver_ = false;
    bool overtaken_ = false;
    qint64 now_ = 0;
    std::map<int, qint64> born_;
    std::map<QString, Known> known_;
    std::function<bool()> owned_;
    int lockFd_ = -1;
    bool lost_ = false;
};

// Removes the generations of `folder`'s record nobody reads any more until
// `wanted` bytes are free there, for a seat that cannot even make its lock on
// a full disk (and so has no generation). True when anything was removed.
bool giveWayIn(const QString &folder, qint64 wanted);

// Freezes the live generation of `folder`'s record, for a seat about to take
// away that folder's abandoned lock: `stillAbandoned` tells whether the lock
// is still the one judged abandoned. The seat's next hold of the folder
// makes a generation of its own.
void freezeRecord(const QString &folder, const std::function<bool()> &stillAbandoned);

// The live generation's folder of `folder`'s record; empty when there is none.
QString liveGenerationOf(const QString &folder);

// Looks for `folder`'s live generation before this process first holds the
// folder's lock, while other seats may hold it: what it finds is only
// remembered, as a hold remembers it, and the hold that comes checks it as
// it checks any generation remembered (one look at its birth mark), so
// that a first hold does not spend its time under the lock on the search.
void lookForGenerationAhead(const QString &folder);
// Looks at the sweep mark of the live generation this process knows of
// `folder`, before it holds the lock, when its next hold would look for
// the sweep: only remembered. The hold takes it if that generation is still
// the live one (its birth mark unchanged) and the mark tells a sweep within
// the horizon by the server's present then; else it looks again.
void lookAtSweepAhead(const QString &folder);

// The generations (record_generations.cpp); `top` is a record's folder.
constexpr char kBornMarker[] = ".talvo.born";
QByteArray genPath(const QByteArray &top, int n, bool frozen);
// A mark written (not touched: a write takes the server's time, in `timeNs`).
bool writeMark(const QByteArray &path, const QByteArray &text, qint64 *timeNs = nullptr);
qint64 birthOf(const QByteArray &top, int n); // by its mark; -1 unknown
// The lowest generation a seat of generation `g` reads at `nowNs` (see above).
int lowestRead(int g, qint64 nowNs, qint64 horizonNs, const std::function<qint64(int)> &bornOf);
// The live generation for a seat holding the lock (`bornNs`: its birth), in
// a record found `usable`; `owned` is asked before one is used or frozen. 0
// when there is none to use.
int liveGeneration(const QByteArray &top, bool takenOver, const std::function<bool()> &usable,
                   const std::function<bool()> &owned, qint64 *bornNs);
int topGeneration(const QByteArray &top, bool live); // live, or frozen too; 0 none
// The live generation this process last found in the record `top`, and its
// birth (`bornNs`); 0 when it knows none. No look at the record.
int lastLiveGeneration(const QByteArray &top, qint64 *bornNs);
// Removes, oldest first, the generations numbered below `below`, each once
// `mayGo` (if any) allows it, until `wanted` bytes are free (-1: all); with
// `strayGoes`, whatever else lies in the record beside the hint (entries of
// the layout before generations, written by seats of an earlier version)
// whose files it allows. How many files went.
int removeBelow(const QByteArray &top, int below, const std::function<bool()> &mayGo, qint64 wanted,
                const std::function<bool(const QByteArray &)> &strayGoes);
qint64 freeRoom(const QByteArray &path);             // -1 when it cannot be told
bool roomFor(const QByteArray &path, qint64 wanted); // that free; never for -1
// Whether this process took over an abandoned lock of `folder` since its
// last hold there (and forgets it).
bool tookOverSince(const QString &folder);

} // namespace talvo::locking
