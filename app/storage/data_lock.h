// Several copies of the program (one per seat of a classroom) may share one
// data folder, also on a network file system that several computers mount.
// Every change that reads a shared file, decides, and writes it back runs
// while holding that file's lock, so that no copy overwrites what another
// has just stored; changes of different files never wait for each other. A
// change of several files takes their locks in one fixed order (the users
// file first).
//
// The lock of a file is the file ".talvo.lock.<its name>" beside it. It
// holds a token of its own, the holder's process id, process-id namespace
// and start time, host name, boot id and machine id, and a refresh count
// that the holder raises four times in staleLimit() while it holds it. A
// lock is taken over only on facts this seat can check:
// - this seat has seen the very same lock (bytes and file) for staleLimit()
//   on its own clock, which counts the time the computer slept;
// - the file server's clock (the time of a file this seat writes there now)
//   says the lock was last written more than twice that long ago;
// - its holder is a process of this computer, in this process's process-id
//   namespace, that no longer exists (its number gone or reused).
// A seat's own clock is never compared with a time another computer wrote.
// Only a takeover leaves a copy that lost the lock and may still try a late
// rename. Every temporary a holder makes is named by its token's tag; the
// seat that takes a lock over names the holder it took it from in its own
// lock and removes that holder's temporaries (beside the file and in the
// record's folder) before it changes anything, so that such a rename fails;
// should the new holder stop first, the next taker finds the old holder
// named in its lock and removes them. Before a rewrite's final rename and
// before a deletion the holder also checks that the lock is still its own,
// and changes nothing otherwise. A deletion, an abandoned lock's removal
// and the lock's own release move the file aside first and remove it only
// once it is known to be theirs to remove: a copy stalled in between puts
// back what another made meanwhile. Under the lock, reads are checked
// against the record of what was last stored (".talvo.state", one entry
// per file, see change_record.h), so that a computer that shows an older
// copy of a file does not write it back.
#pragma once

#include <QString>

#include <memory>

namespace talvo {

class OpenFolder;

class DataLock {
public:
    // The lock of the data file `dataName` ("usuarios\x.dat"; a name with no
    // folder is a file of the program's folder). `base` as for DataPath (the
    // working directory when empty).
    explicit DataLock(const QString &dataName, const QString &base = QString());
    ~DataLock();
    DataLock(const DataLock &) = delete;
    DataLock &operator=(const DataLock &) = delete;

    // Waits for the lock as long as it passes from copy to copy: false
    // (busy) only once one holder has kept it for waitLimit() milliseconds
    // since this copy first saw it and refreshed it meanwhile (a holder
    // that stopped, or lost its connection, is waited for until it is taken
    // over). Looks again after growing pauses with jitter. False with
    // `error` saying why (another copy keeps the file busy, or the lock
    // cannot be made). Locks nest within one thread; another thread of the
    // same process waits for it as another copy would.
    bool acquire(QString *error = nullptr);
    bool held() const { return held_; }

    // Whether this thread holds the lock of the data file `dataName`, or of
    // another file in its folder: a change of a list writes and removes the
    // files the list names under the list's lock, and the file layer takes
    // no lock of its own for them then.
    static bool heldHere(const QString &dataName, const QString &base = QString());

    static int waitLimit();
    static void setWaitLimit(int milliseconds);
    // How long a lock may go unrefreshed (as this seat sees it) before it is
    // taken for abandoned; its holder refreshes it four times as often.
    static int staleLimit();
    static void setStaleLimit(int milliseconds);

    // The lock file of a data file (a real path).
    static QString lockFileFor(const QString &filePath);
    // True for the names of the files the locks keep in a data folder (the
    // locks, temporaries, the record of what was last stored): they are no
    // data.
    static bool isLockFile(const QString &fileName);

private:
    // Lets the lock go, if held (the last of nested holds removes it).
    void release();

    bool dataFolder_ = false;
    // The data folder as its name is spelled, until opening it shows that it
    // stands in another letter case (`folderName_` below `root_`).
    QString folderName_;
    QString root_;
    QString folder_;   // the data folder (a real path)
    QString middle_;   // folders between it and the file, as spelled
    QString fileName_; // of the data name
    QString key_;      // the lock file's path, once known
    bool held_ = false;
    // The folder, open from the first look at its lock to the last hold's end.
    std::unique_ptr<OpenFolder> open_;
};

} // namespace talvo
