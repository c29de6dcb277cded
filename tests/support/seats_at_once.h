// Many seats doing one change each at the same moment, as a class does when
// its teacher says "terminad": each seat is a child process that gets ready
// (starts, reads what its window would show), stops itself (SIGSTOP), and
// waits; once every seat has stopped, one signal to their process group
// lets them all go together.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace talvo::test {

class SeatsAtOnce {
public:
    struct Seat {
        QString program;
        QStringList args;
        QString workDir;
    };
    struct Answer {
        bool ended = false; // ended normally (not killed, not hung)
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    SeatsAtOnce() = default;
    ~SeatsAtOnce();
    SeatsAtOnce(const SeatsAtOnce &) = delete;
    SeatsAtOnce &operator=(const SeatsAtOnce &) = delete;

    // Starts every seat and waits until each has stopped itself. False
    // (with `problem` naming the seat and what it said) when one ended
    // instead.
    bool start(const QList<Seat> &seats, QString *problem);
    // Lets every seat go with one signal; the monotonic clock's reading
    // (CLOCK_MONOTONIC, ns) just before it.
    qint64 release();
    // Waits for each seat to end; their answers in the order they were given.
    QList<Answer> finish();

    // CLOCK_MONOTONIC in ns, as a seat reports when it answered.
    static qint64 monotonicNs();

private:
    std::vector<std::unique_ptr<QProcess>> processes_;
    qint64 group_ = 0;
};

} // namespace talvo::test
