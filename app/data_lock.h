// Several copies of the program (one per seat of a classroom) may share one
// data folder, also on a network file system that several computers mount.
// Every change that reads a shared file, decides, and writes it back runs
// while holding the folder's lock, so that no copy overwrites what another
// has just stored.
//
// The lock is the file ".talvo.lock" in the folder. It holds a token of its
// own, the holder's process id, host name, boot id and machine id, and the
// time it was last refreshed; the holder refreshes it while it holds it. A
// lock is taken over when its holder is dead (a process of this computer
// that no longer exists), when it was not refreshed for staleLimit(), or
// when it holds no valid content for a moment. Before a rewrite's final
// rename, before a deletion and before the lock is removed, the holder
// checks that the lock is still its own, and changes nothing otherwise.
#pragma once

#include <QString>

namespace talvo {

class DataLock {
public:
    // The lock of the data folder that holds `dataName` ("usuarios\x.dat"
    // locks "usuarios"; a name with no folder locks the program's folder).
    // `base` as for DataPath (the working directory when empty).
    explicit DataLock(const QString &dataName, const QString &base = QString());
    ~DataLock();
    DataLock(const DataLock &) = delete;
    DataLock &operator=(const DataLock &) = delete;

    // Waits for the lock, at most waitLimit() milliseconds. False with
    // `error` saying why (another copy keeps the folder busy, or the lock
    // cannot be made). A lock left by a copy that stopped without releasing
    // it is taken over. Locks nest within one process.
    bool acquire(QString *error = nullptr);
    bool held() const { return held_; }

    static int waitLimit();
    static void setWaitLimit(int milliseconds);
    // How long a lock of another computer (or an empty one) may go
    // unrefreshed before it is taken for abandoned; refreshed four times as often.
    static int staleLimit();
    static void setStaleLimit(int milliseconds);

    // False, with `error` saying so, when `filePath` lies in a folder whose
    // lock this process held and has lost to another copy.
    static bool stillOwnsFolderOf(const QString &filePath, QString *error = nullptr);

    // The lock file of a data folder (a real path).
    static QString lockFileFor(const QString &folderPath);

private:
    bool dataFolder_ = false;
    QString folder_;
    QString fileName_; // of the data name, for messages
    bool held_ = false;
};

} // namespace talvo
