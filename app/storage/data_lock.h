// Several copies of the program (one per seat of a classroom) may share one
// data folder, also on a network file system that several computers mount.
// Every change that reads a shared file, decides, and writes it back runs
// while holding the folder's lock, so that no copy overwrites what another
// has just stored.
//
// The lock is the file ".talvo.lock" in the folder. It holds a token of its
// own, the holder's process id, process-id namespace and start time, host
// name, boot id and machine id, and a refresh count that the holder raises
// four times in staleLimit() while it holds it. A lock is taken over only on
// facts this seat can check:
// - this seat has seen the very same lock (bytes and file) for staleLimit()
//   on its own steady clock, whatever the lock says;
// - the file server's clock (the time of a file this seat writes there now)
//   says the lock was last written more than twice that long ago;
// - its holder is a process of this computer, in this process's process-id
//   namespace, that no longer exists (its number gone or reused).
// A seat's own clock is never compared with a time another computer wrote.
// Only a takeover leaves a copy that lost the lock and may still try a late
// rename: the seat that takes a lock over (and the first hold of each
// process, and a seat that finds the mark ".talvo.cleanup" that a stopped
// one left) removes every temporary file of the folder before it changes
// anything, so that such a rename fails; before a
// rewrite's final rename and before a deletion the holder also checks that
// the lock is still its own, and changes nothing otherwise. A deletion, an
// abandoned lock's removal and the lock's own release move the file aside
// first and remove it only once it is known to be theirs to remove: a copy
// stalled in between puts back what another made meanwhile. Under the lock,
// reads are checked against the folder's record of what was last stored
// (the folder ".talvo.state", one entry per file), so that a computer that
// shows an older copy of a file does not write it back. The record's
// entries live in a generation folder; a seat taking over an abandoned lock
// freezes (renames) the live generation before it removes that lock and then
// makes its own, so that a holder that only stopped reaches nothing of the
// new holder's record when it goes on (see change_record.h).
#pragma once

#include <QString>

#include <memory>

namespace talvo {

class OpenFolder;

class DataLock {
public:
    // The lock of the data folder that holds `dataName` ("usuarios\x.dat"
    // locks "usuarios"; a name with no folder locks the program's folder).
    // `base` as for DataPath (the working directory when empty).
    explicit DataLock(const QString &dataName, const QString &base = QString());
    ~DataLock();
    DataLock(const DataLock &) = delete;
    DataLock &operator=(const DataLock &) = delete;

    // Waits for the lock as long as it passes from copy to copy: false
    // (busy) only once one holder has kept it for waitLimit() milliseconds
    // since this copy first saw it (up to staleLimit() when the lock found
    // has not changed for half of it, so that an abandoned lock is taken
    // over rather than reported busy). Looks again after growing pauses
    // with jitter. False with `error` saying why (another copy keeps the
    // folder busy, or the lock cannot be made). A lock left by a copy that
    // stopped without releasing it is taken over. Locks nest within one thread; another thread of the
    // same process waits for it as another copy would.
    bool acquire(QString *error = nullptr);
    bool held() const { return held_; }

    static int waitLimit();
    static void setWaitLimit(int milliseconds);
    // How long a lock may go unrefreshed (as this seat sees it) before it is
    // taken for abandoned; its holder refreshes it four times as often.
    static int staleLimit();
    static void setStaleLimit(int milliseconds);

    // The lock file of a data folder (a real path).
    static QString lockFileFor(const QString &folderPath);
    // True for the names of the files the lock keeps in a data folder (the
    // lock and the record of what was last stored): they are no data.
    static bool isLockFile(const QString &fileName);

private:
    // Lets the lock go, if held (the last of nested holds removes it).
    void release();

    bool dataFolder_ = false;
    // The data folder as its name is spelled, until opening it shows that it
    // stands in another letter case (`folderName_` below `root_`). Set
    // together, so declared in this order.
    QString folderName_;
    QString root_;
    QString folder_;
    QString fileName_; // of the data name, for messages
    bool held_ = false;
    // The folder, open from the first look at its lock to the last hold's end.
    std::unique_ptr<OpenFolder> open_;
};

} // namespace talvo
