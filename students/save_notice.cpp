#include "save_notice.h"

#include "app/basics/numeric.h"
#include "app/pictures/fonts.h"
#include "app/storage/data_lock.h"
#include "app/storage/data_path.h"
#include "app/windows/widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QShortcutEvent>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace talvo::students {

namespace {

// The threads of the changes, owned by the application: at its end it
// waits for a change left running after a stop, which writes nothing.
QThreadPool *changeThreads()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("talvo_changes"));
    }
    return pool;
}

// Whether another seat holds the lock of the data file `dataName` now: its
// lock file stands beside the file. Asked on a thread of its own, as a
// share that no longer answers would hold up whoever asks.
bool lockStands(const QString &dataName)
{
    const QString file = DataPath::forWrite(dataName);
    return !file.isEmpty() && QFileInfo::exists(DataLock::lockFileFor(file));
}

// The words of a wait that takes long, in the order they are said.
constexpr int kShowAfterMs = 500;
constexpr int kLookEveryMs = 250;

} // namespace

// While a change runs, the program's windows take no input but the
// notice's own: Escape anywhere, and Return, Enter, Space or a click on its
// button, stop the wait; every other key, click and shortcut is dropped,
// so that no second change starts meanwhile.
class SaveNotice::InputGate : public QObject {
public:
    explicit InputGate(SaveNotice *notice) : notice_(notice) { qApp->installEventFilter(this); }
    ~InputGate() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window system's events reach a window first and its widgets
        // next: the widgets' alone are judged.
        if (!watched->isWidgetType())
            return event->type() == QEvent::Shortcut && dropShortcut(event);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape) {
                if (event->type() == QEvent::KeyPress)
                    notice_->askStop();
                return true;
            }
            const bool pressKey =
                key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
            return !(watched == notice_->stop_ && pressKey && notice_->stop_->isVisible());
        }
        case QEvent::Shortcut: return dropShortcut(event);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: return !(watched == notice_->stop_ && notice_->stop_->isVisible());
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: return true;
        default: return false;
        }
    }

private:
    // A window's shortcut (its Escape among them) does nothing meanwhile;
    // Escape stops the wait.
    bool dropShortcut(QEvent *event)
    {
        if (static_cast<QShortcutEvent *>(event)->key() == QKeySequence(Qt::Key_Escape))
            notice_->askStop();
        return true;
    }
    SaveNotice *notice_;
};

SaveNotice::SaveNotice(QWidget *parent, const QColor &back, const QColor &fore, Placement placement)
    : QFrame(parent), placement_(placement)
{
    setFrameShape(QFrame::Box);
    setColors(this, back, fore);
    words_ = new QLabel(this);
    words_->setWordWrap(true);
    words_->setAlignment(Qt::AlignCenter);
    words_->setFont(designFont(QStringLiteral("Arial"), 12, true));
    words_->setTextInteractionFlags(Qt::NoTextInteraction);
    stop_ = new WrapButton(QStringLiteral("Dejar de esperar"), this);
    stop_->setFont(designFont(QStringLiteral("Arial"), 12, true));
    stop_->setFixedSize(twipsToPixels(2400), twipsToPixels(495));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(words_, 1);
    layout->addWidget(stop_, 0, Qt::AlignHCenter);
    stop_->hide();
    connect(stop_, &QPushButton::clicked, this, &SaveNotice::askStop);
    connect(&probe_, &QFutureWatcherBase::finished, this, [this] {
        // What the look found counts only while the change still waits for
        // the same lock; the next look tells anew.
        if (!running() || probe_.future().isCanceled() || probe_.future().resultCount() == 0)
            return;
        otherSeat_ = probe_.future().result() && ticket_->stage() == ChangeTicket::Stage::Waiting
                     && !ticket_->awaited().isEmpty();
        writeText();
    });
    hide();
}

SaveNotice::~SaveNotice() = default;

SaveNotice::End SaveNotice::run(const QString &busy, const std::function<void(ChangeTicket &)> &work, bool stoppable)
{
    auto ticket = std::make_shared<ChangeTicket>();
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    changeThreads()->start([ticket, promise, work] {
        work(*ticket);
        promise->finish();
    });

    QEventLoop loop;
    QFutureWatcher<void> done;
    connect(&done, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    done.setFuture(future);

    ticket_ = ticket;
    busy_ = busy;
    stoppable_ = stoppable;
    stopped_ = stopRefused_ = otherSeat_ = false;
    loop_ = &loop;
    focusBefore_ = QApplication::focusWidget();
    hide();
    stop_->hide();
    {
        // The cursor says the program is busy, over every window; the
        // notice says what it waits for.
        WaitCursor cursor;
        InputGate gate(this);
        QTimer later;
        later.setSingleShot(true);
        connect(&later, &QTimer::timeout, this, &SaveNotice::showWaiting);
        later.start(kShowAfterMs);
        QTimer looks;
        connect(&looks, &QTimer::timeout, this, &SaveNotice::refresh);
        looks.start(kLookEveryMs);
        if (!future.isFinished())
            loop.exec();
    }
    loop_ = nullptr;
    ticket_.reset();
    const bool shown = isVisible();
    shownLastRun_ = shown;
    stop_->hide();
    hide();
    // The focus goes back where the change was asked from, when the wait
    // took it to the button.
    QWidget *focus = QApplication::focusWidget();
    if (shown && focusBefore_ && focusBefore_->isVisible() && focusBefore_->isEnabled()
        && (!focus || focus == stop_ || !focus->isVisible()))
        focusBefore_->setFocus(Qt::OtherFocusReason);
    return stopped_ ? End::Stopped : End::Done;
}

void SaveNotice::showWaiting()
{
    if (!running())
        return;
    writeText();
    show();
    if (placement_ == Placement::Over)
        raise();
    if (stoppable_) {
        stop_->show();
        // A screen reader says the button and, in its description, what
        // the window waits for; Return or Space on it stops the wait.
        stop_->setFocus(Qt::OtherFocusReason);
    }
}

void SaveNotice::refresh()
{
    if (!running() || !ticket_)
        return;
    const QString awaited = ticket_->awaited();
    if (ticket_->stage() != ChangeTicket::Stage::Waiting || awaited.isEmpty()) {
        if (otherSeat_) {
            otherSeat_ = false;
            writeText();
        }
        return;
    }
    if (probe_.isRunning())
        return;
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    probe_.setFuture(promise->future());
    changeThreads()->start([promise, awaited] {
        promise->addResult(lockStands(awaited));
        promise->finish();
    });
}

void SaveNotice::askStop()
{
    if (!running() || !stoppable_ || !ticket_)
        return;
    if (ticket_->stop()) {
        stopped_ = true;
        loop_->quit();
        return;
    }
    stopRefused_ = true;
    showWaiting();
}

void SaveNotice::askClose()
{
    closeAsked_ = true;
    if (running() && isVisible())
        writeText();
}

bool SaveNotice::takeCloseAsked()
{
    return std::exchange(closeAsked_, false);
}

void SaveNotice::writeText()
{
    QString text = busy_ + QStringLiteral("…");
    if (stopRefused_)
        text = busy_ + QStringLiteral(": ya se está escribiendo y no se puede detener; termina en un momento.");
    else if (otherSeat_)
        text = busy_ + QStringLiteral(": esperando a otro puesto que está guardando.")
               + (stoppable_ ? QStringLiteral(" Si deja de esperar, no se guardará nada.") : QString());
    if (closeAsked_)
        text += QStringLiteral(" La ventana se cerrará cuando termine.");
    words_->setText(text);
    stop_->setAccessibleDescription(text);
}

void SaveNotice::say(const QString &words)
{
    stop_->hide();
    words_->setText(words);
    stop_->setAccessibleDescription(QString());
    setVisible(!words.isEmpty());
    if (!words.isEmpty() && placement_ == Placement::Over)
        raise();
}

void startOffThread(std::function<void()> work)
{
    changeThreads()->start(std::move(work));
}

bool SaveNotice::waitForStopped(int ms)
{
    return changeThreads()->waitForDone(ms);
}

} // namespace talvo::students
