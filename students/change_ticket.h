// A change of the shared folder that a window runs on another thread while
// it waits for it: the window may stop the change as long as it still waits
// for a lock another seat holds; once the change holds its locks and begins
// to write, it runs to its end. Every member may be called from any thread.
#pragma once

#include <QString>
#include <atomic>
#include <mutex>

namespace talvo::students {

class ChangeTicket {
public:
    enum class Stage { Waiting, Writing, Stopped };

    // The change's thread: before it waits for the lock of the data file
    // `dataName` ("usuarios\x.dat"), and with an empty name once it holds it.
    void awaiting(const QString &dataName);
    // The lock the change waits for now; empty when it waits for none.
    QString awaited() const;

    // The change's thread, once it holds every lock it needs and before its
    // first write: true to go on; false when the window has stopped it, and
    // then it writes nothing.
    bool begin();
    // The window: true when the change is stopped before any write (it
    // writes nothing, now or later); false when it has begun writing, and
    // then it ends as it ends.
    bool stop();
    Stage stage() const { return stage_.load(); }

    // Why a stopped change did nothing: its refusal.
    static QString stoppedWords();

private:
    std::atomic<Stage> stage_{Stage::Waiting};
    mutable std::mutex mutex_;
    QString awaited_;
};

} // namespace talvo::students
