// The file locks this process holds, shared by the lock itself and by what
// it checks for the changes made under it. Internal to the file lock.
#pragma once

#include "change_record.h"
#include "durable_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace talvo::locking {

extern std::atomic<int> g_waitLimit;
extern std::atomic<int> g_staleLimit;

struct Held {
    QString folder;  // that holds the file
    QString file;    // the data file locked (a real path)
    QByteArray path; // the lock file
    QByteArray token;
    // The holders this one took the lock over from, or that those still
    // owed a clean-up for: named in its lock until its own clean-up is done.
    QList<QByteArray> owes;
    int fd = -1; // kept open: a refresh writes through it, so it never
                 // touches a lock file that another copy has made since
    int depth = 0;
    std::thread::id owner;
    quint64 refreshes = 0;
    // bootNowNs() just before the lock's bytes were last written whole, the
    // server having confirmed it: see surelyOurs().
    qint64 writtenNs = 0;
    std::unique_ptr<ChangeRecord> record;
    // What each file read or written under this hold held then.
    std::map<QString, FileVersion> seen;
};

struct State {
    std::mutex acquiring; // one acquisition attempt at a time in this process
    std::mutex mutex;     // guards `held` and the refresher
    std::map<QString, Held> held;
    // When this process last let each lock go (bootNowNs()), by its key.
    std::map<QString, qint64> releasedAt;
    std::thread refresher;
    bool stopping = false;

    ~State();
    void startRefresher();
};

State &state();

// The lock this process holds for the file at `path` (its holding thread
// may read and write it from helper threads of its own); else the lock
// this thread holds in the folder of `path` (a change of a list writes the
// files the list names under the list's lock), the innermost folder
// winning. Call with State::mutex held.
Held *heldFor(const QString &path);

enum class Owner { Ours, Unreadable, Gone, Invalid, Other };
Owner ownerOf(const Held &h, int *error = nullptr);
// Whose the lock file at `lockPath` is, for a seat that made it with `token`.
Owner ownerOf(const QByteArray &lockPath, const QByteArray &token, int *error = nullptr);
// This computer's clock for every "how long since" of the lock, in
// nanoseconds: it counts the time the computer spent suspended
// (CLOCK_BOOTTIME), so that a laptop that slept with a lock knows on
// waking that its lock may have been taken over. The steady clock stands
// still during a suspend.
qint64 bootNowNs();
// Whether a read of the lock found it this seat's (made with `token`) so
// lately, by bootNowNs(), that asking again would tell nothing more:
// within 100 ms (and an eighth of the stale limit). A seat stopped or
// suspended since shows it on that clock, and asks again.
bool oursJustNow(const QByteArray &token);
// Whether no seat can have taken `h` over by now: one takes a lock over
// only once it has seen the same bytes in it for the stale limit (or the
// server's time says they are twice that old), and this seat wrote them
// less than half the limit ago. No read of the lock tells more; a seat
// stopped, suspended or cut off past that (its refresh not confirmed) asks.
// Call with State::mutex held.
bool surelyOurs(const Held &h);
// Whether `sinceNs` (bootNowNs()) is that recent.
bool justNow(qint64 sinceNs);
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
