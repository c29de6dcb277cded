// What a students' window shows while a change of the shared folder (a
// mark, a registration, a password change, a deletion) runs on another
// thread: the window's own thread keeps painting and answering screen
// readers, no other input reaches the program's windows, and after half a
// second the notice says in words what is being saved, that it waits for
// another seat when it does, and offers to stop waiting ("Dejar de
// esperar", or Escape). Stopping while the change still waits for a lock
// leaves every file as it was; once the change has begun to write, it runs
// to its end and the window waits for it.
#pragma once

#include "change_ticket.h"

#include <QFrame>
#include <QFutureWatcher>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QEventLoop;
class QLabel;
class QPushButton;

namespace talvo::students {

class SaveNotice : public QFrame {
    Q_OBJECT
public:
    // Hidden until a change takes a while; the window places it. Its text
    // is written in `fore` on `back`. One placed `over` other controls
    // stands above them while it shows (and is read after them); else it
    // keeps its place among its siblings, where a screen reader reads it.
    enum class Placement { Apart, Over };
    SaveNotice(QWidget *parent, const QColor &back, const QColor &fore, Placement placement);
    ~SaveNotice() override;

    enum class End { Done, Stopped };
    // Runs `work` on another thread and waits for it, the window's events
    // going on meanwhile; `busy` says what it does ("Guardando la
    // puntuación"). Stopped when the user stopped it before it began to
    // write: it writes nothing then, but it may still be waiting for its
    // lock, so `work` must hold nothing of the caller's but copies.
    // `stoppable` false offers no way to stop it (a log-in, which opens
    // the account whether it waits or not).
    End run(const QString &busy, const std::function<void(ChangeTicket &)> &work, bool stoppable = true);
    bool running() const { return loop_ != nullptr; }
    // Whether the last change took long enough for the notice to show.
    bool wasShown() const { return shownLastRun_; }

    // The window was asked to close while a change ran: it says it will
    // close once the change is over; takeCloseAsked() tells the window so
    // (once) when its handler ends.
    void askClose();
    bool takeCloseAsked();

    // Words left in the notice once a change is over, without the button;
    // empty hides the notice.
    void say(const QString &words);

    QLabel *words() const { return words_; }
    QPushButton *stopButton() const { return stop_; }

    // Waits up to `ms` milliseconds for the changes stopped by their
    // windows that still wait for their locks (to write nothing); true once
    // none is left.
    static bool waitForStopped(int ms);

private:
    void showWaiting();
    void refresh();
    void askStop();
    void writeText();
    class InputGate;
    friend class InputGate;

    QLabel *words_ = nullptr;
    QPushButton *stop_ = nullptr;
    QEventLoop *loop_ = nullptr;
    std::shared_ptr<ChangeTicket> ticket_;
    QString busy_;
    Placement placement_ = Placement::Apart;
    bool stoppable_ = true;
    bool stopped_ = false;
    bool stopRefused_ = false;
    bool otherSeat_ = false;
    bool closeAsked_ = false;
    bool shownLastRun_ = false;
    QPointer<QWidget> focusBefore_;
    QFutureWatcher<bool> probe_;
};

// Runs `work` on the threads of the changes, waiting for nothing: a look at
// a shared file that a window takes up when it is done.
void startOffThread(std::function<void()> work);

// run() for a change whose result the window needs: `work` gives it (a
// value type) from the other thread. None when the user stopped it.
template <typename Work>
auto runChange(SaveNotice *notice, const QString &busy, Work work, bool stoppable = true)
    -> std::optional<decltype(work(std::declval<ChangeTicket &>()))>
{
    using Out = decltype(work(std::declval<ChangeTicket &>()));
    // Held by the thread as well: a change left running after a stop
    // writes its result where nobody reads it.
    auto out = std::make_shared<Out>();
    const auto end = notice->run(
        busy, [out, work](ChangeTicket &ticket) { *out = work(ticket); }, stoppable);
    if (end == SaveNotice::End::Stopped)
        return std::nullopt;
    return *out;
}

} // namespace talvo::students
