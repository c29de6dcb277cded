// The record of what was last stored in a locked data folder, so that a
// seat whose computer shows it an older copy of a file (a share that caches
// attributes) does not write that copy back. Internal to the folder lock.
//
// Every file has an entry of its own, named after it, in the folder
// ".talvo.state" of the data folder (a file in a subfolder has it in the
// same subfolder there). An entry is a small file of fixed size, rewritten
// in place, so that a computer whose cached sizes are stale still reads it
// whole. It holds what the file holds (`last`), the version a save under
// way may have put there (`pending`: a save stopped between its record and
// its rename leaves either), and the versions it replaced lately, each with
// the file server's time at which it was replaced.
//
// A read is refused only on a fact a cache produces: it shows a version
// that the record saw replaced (or a file it saw made or removed) less than
// the cache horizon ago by the server's clock. Anything else that is not
// the last version (a backup restored, a file changed by hand, with any
// times) is taken as it is. The record never refuses a change by itself:
// an entry that cannot be written is removed, and a folder where the record
// cannot be kept is changed under the lock alone.
#pragma once

#include "durable_file.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace talvo::locking {

// The folder of a data folder that holds the record.
constexpr char kRecordFolder[] = ".talvo.state";

// A version the file held until `atNs` (the server's time; 0 unknown).
struct Replaced {
    FileVersion version;
    qint64 atNs = 0;
};

struct Entry {
    FileVersion last; // size -1: there is no such file
    bool hasPending = false;
    FileVersion pending;
    std::vector<Replaced> replaced; // newest first
};

// How many replaced versions an entry keeps: more than a cache can show
// within its horizon, even with many seats saving the same file.
constexpr int kKeptVersions = 28;

bool sameVersion(const FileVersion &a, const FileVersion &b);

// Whether `seen` is a version the file may hold now.
bool isCurrent(const Entry &e, const FileVersion &seen);

// When the file stopped holding `seen`, if `seen` is a version the record
// saw replaced (by its content, or by the size and time a cache keeps for
// it); -1 when it is none of them.
qint64 replacedAt(const Entry &e, const FileVersion &seen);

// The entry once a change of the file to `next` has begun (its rename may
// follow or not), the file holding `onDisk` (unknown: nullopt). Nullopt
// when nothing true can be recorded.
std::optional<Entry> changeBegun(const std::optional<Entry> &e, const std::optional<FileVersion> &onDisk,
                                 const FileVersion &next);
// The entry once the file holds `next` (size -1: it was removed) since
// `atNs`, having held `before` (unknown: nullopt) until then.
Entry changeDone(const std::optional<Entry> &e, const std::optional<FileVersion> &before, const FileVersion &next,
                 qint64 atNs);

QByteArray encodeEntry(const Entry &e);
std::optional<Entry> decodeEntry(const QByteArray &bytes);

// The record of one data folder, as this seat sees it while it holds the
// folder's lock (nobody else writes it then: entries read are kept).
class ChangeRecord {
public:
    explicit ChangeRecord(const QString &folder) : folder_(folder) {}

    // The entry of the file at `path` (a real path in the folder); nullopt
    // when it has none or the record cannot be read.
    std::optional<Entry> load(const QString &path);
    // Writes the entry (nullopt: removes it). An entry that cannot be
    // written whole is removed, so that no partial record is left.
    // `durable` flushes it to the disk.
    void store(const QString &path, const std::optional<Entry> &e, bool durable);

private:
    bool usable();
    QByteArray entryPath(const QString &path) const;

    QString folder_;
    int usable_ = -1; // -1 not yet looked at
    std::map<QString, std::optional<Entry>> known_;
};

} // namespace talvo::locking
