// The folder locks this process holds, shared by the lock itself and by
// what it checks for the changes made under it. Internal to the folder lock.
#pragma once

#include "change_record.h"
#include "durable_file.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace talvo::locking {

extern std::atomic<int> g_waitLimit;
extern std::atomic<int> g_staleLimit;

struct Held {
    QString folder;
    QByteArray path; // the lock file
    QByteArray token;
    int fd = -1; // kept open: a refresh writes through it, so it never
                 // touches a lock file that another copy has made since
    int depth = 0;
    std::thread::id owner;
    quint64 refreshes = 0;
    std::unique_ptr<ChangeRecord> record;
    // What each file read or written under this hold held then.
    std::map<QString, FileVersion> seen;
};

struct State {
    std::mutex acquiring; // one acquisition attempt at a time in this process
    std::mutex mutex;     // guards `held` and the refresher
    std::map<QString, Held> held;
    std::thread refresher;
    std::condition_variable wake;
    bool stopping = false;

    ~State();
    void startRefresher();
};

State &state();

// The lock this process holds for the folder of `path` (its holding thread
// may read and write there from helper threads of its own); the innermost
// folder wins. Call with State::mutex held.
Held *heldFor(const QString &path);

enum class Owner { Ours, Unreadable, Gone, Invalid, Other };
Owner ownerOf(const Held &h, int *error = nullptr);
// Whose the lock file at `lockPath` is, for a seat that made it with `token`.
Owner ownerOf(const QByteArray &lockPath, const QByteArray &token, int *error = nullptr);
// Whether a read of the lock found it this seat's (made with `token`) so
// lately, by this seat's steady clock, that asking again would tell
// nothing more: within 100 ms (and an eighth of the stale limit). A
// seat stopped since shows it on that clock, and asks again.
bool oursJustNow(const QByteArray &token);
// Whether `since` (this seat's steady clock) is that recent.
bool justNow(std::chrono::steady_clock::time_point since);
// The time within which an answer is fresh: 100 ms unless a test sets it
// (so that a test on a busy machine counts the looks at the lock as a
// quick seat makes them).
void setJustNowMs(int milliseconds);

QString folderNameOf(const QString &folder);

// How long after the file server replaced a version a cache may still show
// it: the stale limit, and a second more for times kept in whole seconds.
qint64 cacheHorizonNs();

// The file server's time now, as it sets a file made in `folder`; -1 when
// it cannot be told.
qint64 serverNowNs(const QString &folder);

} // namespace talvo::locking
