// Several copies of the program (one per seat of a classroom) may share one
// data folder. Every change that reads a shared file, decides, and writes it
// back runs while holding the folder's lock, so that no copy overwrites what
// another has just stored.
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

    // The lock file of a data folder (a real path).
    static QString lockFileFor(const QString &folderPath);

private:
    bool dataFolder_ = false;
    QString folder_;
    bool held_ = false;
};

} // namespace talvo
