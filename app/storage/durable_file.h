// Changing a data file so that, whatever happens (a full disk, a failing
// write, the program killed half way), the file afterwards holds either its
// old content or its new content, whole, and the caller is told which.
#pragma once

#include "file_io.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <optional>

#include <sys/types.h>

namespace talvo {

// The steps that change what is on disk. Every one of them goes through
// DiskSteps::allow() first, so a test can make any single step fail, or stop
// the process at it, and check what is left.
// Lock is the writing of a data folder's lock file; Rename is asked after
// every check a rewrite makes, just before the rename itself; Remove after
// every check a deletion makes (of a data file, or of a lock judged
// abandoned), just before the file is moved aside; Discard once a data file
// (or a lock judged abandoned) is moved aside, before the seat checks that
// its lock is still its own (or that the lock is the one judged) and
// removes it for good (refused, that removal fails as a failing disk's
// would).
enum class DiskStep { Write, Sync, Close, Rename, Remove, Lock, Discard };

// Points at which a test may stop the process, though no disk refuses
// anything there: Changed once a rewrite's rename or a deletion's removal is
// made, before the folder is synced and the change recorded; Release once a
// seat letting its lock go has checked that the lock is its own, before it
// moves it aside; AsideMade once a deletion has made its folder aside,
// before it moves the file there.
enum class StopPoint { Changed, Release, AsideMade };

namespace DiskSteps {
// Returns false to make the step fail as a refusing disk would (errno EIO).
using Hook = std::function<bool(DiskStep)>;
void setHook(Hook hook); // an empty hook lets every step through
bool allow(DiskStep step);

// Called at each stop point.
using PointHook = std::function<void(StopPoint)>;
void setPointHook(PointHook hook);
void reached(StopPoint point);

// Reads of data files: asked before each read() of the bytes the file's
// size (as the server gives it) still promises, with the number wanted.
// Returning that number lets the read through; a smaller one cuts it short
// (0 ends it as the end of the file would); a negative one makes it fail as
// a failing disk would (errno EIO). Bytes past that size, which tell where
// the file ends, are not asked for: the read that takes the last promised
// bytes asks for one more as well.
using ReadHook = std::function<qint64(qint64 wanted)>;
void setReadHook(ReadHook hook); // an empty hook lets every read through
} // namespace DiskSteps

// What a rewrite, a deletion or a read of a data file reports to the folder
// lock, which decides whether the change may go on. The folder lock installs
// it: a copy of the program that has lost its lock while it was stopped
// changes nothing, and a copy whose computer shows it an older copy of a file
// than the one last stored does not write that old copy back.
struct FileVersion {
    qint64 size = -1;   // -1: no such file
    quint64 sum = 0;    // checksum of the content
    qint64 mtimeNs = 0; // modification time, as the file system keeps it
};
FileVersion versionOf(const QByteArray &content, qint64 mtimeNs);

// The checksum of a content given in pieces of any sizes: the same as of the
// whole content given at once. Four words at a time, so that a users file of
// thousands of students costs little at each save that reads it.
class ContentSum {
public:
    void add(const char *p, qint64 n);
    quint64 value() const;

private:
    void block(const uchar *p);
    quint64 lanes_[4] = {0x9E3779B185EBCA87ULL, 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL, 0x85EBCA77C2B2AE63ULL};
    uchar tail_[32] = {};
    int tailSize_ = 0;
    quint64 total_ = 0;
};

class ChangeObserver {
public:
    virtual ~ChangeObserver() = default;
    // A data file (a real path) was read whole: false (with `error`) when
    // what was read must not be relied on.
    virtual bool checkRead(const QString &path, const FileVersion &seen, QString *error) = 0;
    // A read of `path` ended after `got` of the `size` bytes the file system
    // gives it: why, as a sentence, or empty when the observer cannot tell.
    virtual QString whyCutShort(const QString &path, qint64 got, qint64 size) = 0;
    // Just before a rewrite's final rename, with the new content's version;
    // `existed` whether the file was there. False stops the change and
    // leaves the file as it was.
    virtual bool beforeReplace(const QString &path, const FileVersion &next, bool existed, QString *error) = 0;
    // The rename has been made.
    virtual void afterReplace(const QString &path, const FileVersion &next) = 0;
    // Just before a deletion; false stops it and leaves the file.
    virtual bool beforeRemove(const QString &path, QString *error) = 0;
    // The tag that names the temporaries made for `path` under a lock
    // (tagOf() of its holder's token); empty when no lock covers it.
    virtual QByteArray tagFor(const QString &path) = 0;
    // The file has been removed.
    virtual void afterRemove(const QString &path) = 0;
    // The disk is full while `path` is written: whatever the lock keeps
    // there that data does not need gives way, until `wanted` bytes are
    // free. True when anything was freed (the write is tried again).
    virtual bool makeRoom(const QString &path, qint64 wanted) = 0;
    // Whether a change of `path` may still land: empty when it may, else
    // the sentence that says why not (the lock it holds was lost), opened
    // by "No se ha borrado el archivo" for a deletion (`removal`), by "No
    // se ha guardado el archivo" otherwise.
    virtual QString whyGone(const QString &path, bool removal) = 0;
};

namespace ChangeGuard {
void set(ChangeObserver *observer); // nullptr: nobody watches
ChangeObserver *current();
} // namespace ChangeGuard

// The whole content of the file at `path` (a real path), read to its end
// and checked against the size the file server gives it (freshFacts): a
// computer that remembers an older size of a replaced file would stop its
// reads there. A read that ends short of that size (or goes past it) is made
// again, twice at most, and then refused: a file read in part is never taken
// for a shorter file. False (with `error` naming the file and saying why)
// when it cannot be opened (a folder, a named pipe or a device at the name
// is refused at once, never waited on), a read fails, or the reads never
// agree with the size. A symbolic link is followed by name, its end opened
// by the same rule. With `missing` given, a file that does not exist reads
// as empty and sets it. A file whose server facts, asked once it is open,
// are those it was last read with gives the bytes then read and summed
// (KnownContent, file_io.h), without a read; the ChangeObserver is asked of
// them as of any read.
bool readFileContent(const QString &path, QByteArray *content, QString *error = nullptr, bool *missing = nullptr);

// Replaces the content of the file at `path` (a real path, not a data name):
// the bytes go to a temporary file in the same folder, are flushed to the
// disk, and the temporary file is renamed over the old one. On any failure
// the old file is left as it was, the temporary file is removed and `error`
// says what went wrong. A new file gets the folder's usual permissions; an
// existing one keeps its own.
// A path that is a symbolic link has its target rewritten, the link kept,
// when the target lies in the link's own folder (the folder whose lock the
// caller holds); a link that leads anywhere else is refused, naming it, and
// nothing is written.
bool replaceFileContent(const QString &path, const QByteArray &content, QString *error = nullptr);

// A file written piece by piece as it is made (a long printout), which
// replaces the file at a path only once it is whole: the bytes go to a
// temporary file in the target's folder as they come (a small buffer at a
// time, so memory does not grow with the file), and commit() flushes them to
// the disk and renames the temporary over the target. A failed write is
// remembered and stops all later ones; commit() then fails, and discard()
// (or destroying the device uncommitted) removes the temporary and leaves an
// old file as it was. Every write, the flush, the close and the rename go
// through DiskSteps, and the rename asks the ChangeObserver first:
// replaceFileContent() is this with the whole content written at once.
class StreamedReplacement : public QIODevice {
public:
    StreamedReplacement() = default;
    ~StreamedReplacement() override;
    StreamedReplacement(const StreamedReplacement &) = delete;
    StreamedReplacement &operator=(const StreamedReplacement &) = delete;

    // Opens the temporary file for `path` (a real path, not a link). False,
    // with `error` saying why, when it cannot be made.
    // `shownName` names the file in messages (the file name when empty).
    // `there`, when given, are the server's facts of what stands at `path`,
    // asked by the caller just now (not asked again).
    bool start(const QString &path, QString *error = nullptr, const QString &shownName = QString(),
               const FileFacts *there = nullptr);
    // True once a write has failed; errorNumber() says why.
    bool failed() const { return errno_ != 0; }
    int errorNumber() const { return errno_; }
    // Makes the file whole at `path`. False (with `error` naming the file and
    // saying why) on any failure now or before; nothing is left behind then.
    bool commit(QString *error = nullptr);
    // Removes the temporary file; an old file at the path stays as it was.
    void discard();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    bool flushBuffer();
    // Asks the lock for room on a full disk; true when some was freed.
    bool makeRoom(qint64 wanted);
    // The room a new file takes beyond its bytes (its first block).
    static constexpr qint64 kRoomForNew = 64 * 1024;

    QString path_, name_;
    QByteArray temp_;
    qint64 written_ = 0;
    ContentSum sum_;
    int fd_ = -1;
    int errno_ = 0;
    bool existed_ = false;
    mode_t mode_ = 0600; // the mode the file is to have
    QByteArray buffer_;
};

// Why replaceFileContent() would refuse `path` whatever the disk does (a link
// that leads out of its folder; a folder, a named pipe or a device where the
// file should be, which start() refuses too); empty
// when it would go ahead. A change of several files asks it of each one
// before it writes the first.
QString replaceProblem(const QString &path);

// The version of the file at `path` as it is now, read without asking the
// ChangeObserver; nullopt when it cannot be read (no file: size -1).
std::optional<FileVersion> versionOnDisk(const QString &path);

// Moves the file at `path` (a real path) aside to a new temporary name in
// its folder (made with `tag`, as temporaryTemplate()), which it returns;
// empty (errno set) when it cannot. For lock files: what a deletion of data
// moves aside goes under kAsideFolder (deletion.h).
QByteArray moveAside(const QByteArray &path, const QByteArray &tag = QByteArray());

// A template for mkstemps() that makes a temporary file's name in `folder`
// (a real path). `tag` names the lock holder that makes it (tagOf() of its
// token): a seat that takes that holder's lock over finds and removes its
// temporaries by it, and no other holder's. Without a tag, a name of the
// same length with none (a file written under no lock).
QByteArray temporaryTemplate(const QByteArray &folder, const QByteArray &tag = QByteArray());
// The length of the suffix after the X's of temporaryTemplate().
int temporarySuffixLength();

// Makes a rename or a deletion in `folder` (a real path) survive a power
// cut; a folder that cannot be synced (some shares) changes nothing.
void syncFolder(const QByteArray &folder);

// A temporary of this process's (a rewrite given up, its lock's own copy)
// that could not be removed now (a refusing disk): kept in mind, and
// removed by removeOwnLeftovers() at this process's next hold of a lock in
// its folder.
void keepOwnLeftover(const QByteArray &path);
void removeOwnLeftovers(const QByteArray &folder);

// True for the name of a temporary file that replaceFileContent() creates.
bool isTemporaryFileName(const QString &fileName);
// The tag of the holder that made the temporary `fileName`; empty for a
// temporary made under no lock, or a name that is no temporary.
QByteArray temporaryTag(const QByteArray &fileName);

// What a file of the mode `mode` is, as a message names it ("una carpeta",
// "una tubería con nombre (FIFO)", "un dispositivo").
QString describeFileKind(mode_t mode);

// A Spanish phrase for a failed system call ("el disco está lleno").
// `folder` is the folder of the file or folder the call was made on (a real
// path), when known: an EIO there is the network's when the folder lies on
// a share (share_words.h), and the words then name it.
QString describeDiskError(int errnum, const QString &folder = QString());
// The phrase for a failure that is neither a write's nor a read's own (a
// share whose connection was lost, a call the system lacks); empty when the
// number is none of those.
QString describeSystemError(int errnum, const QString &folder = QString());
// The same for a failed read.
QString describeReadError(int errnum, const QString &folder = QString());

} // namespace talvo
