#include "delay_proxy.h"

#include <QByteArray>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace talvo::test {

namespace {

using Clock = std::chrono::steady_clock;

// More than sftp ever has in flight: a side that sends faster than the
// other takes is left unread, as a full network would leave it.
constexpr qsizetype kMostQueued = 8 * 1024 * 1024;

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    return a;
}

// What one side sent, and when it is to be passed on; `end` passes on the
// side's end of sending.
struct Chunk {
    Clock::time_point due;
    QByteArray bytes;
    qsizetype sent = 0;
    bool end = false;
};

// One direction of a connection: what `from` sent, on its way to `to`.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Chunk> queue;
    qsizetype queued = 0;
    bool readDone = false;
    bool blocked = false; // `to` takes no more for now

    bool finished() const { return readDone && queue.empty(); }
    bool wantsRead() const { return !readDone && queued < kMostQueued; }
};

struct Connection {
    Direction up, down; // seat to server, server to seat
    bool broken = false;

    ~Connection()
    {
        ::close(up.from);
        ::close(down.from);
    }
};

// Passes on what is due; false when `to` has gone.
bool deliver(Direction &d, Clock::time_point now)
{
    d.blocked = false;
    while (!d.queue.empty() && d.queue.front().due <= now) {
        Chunk &c = d.queue.front();
        if (c.end) {
            ::shutdown(d.to, SHUT_WR);
            d.queue.pop_front();
            continue;
        }
        const ssize_t n =
            ::send(d.to, c.bytes.constData() + c.sent, size_t(c.bytes.size() - c.sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            d.blocked = true;
            return true;
        }
        if (n < 0)
            return errno == EINTR;
        c.sent += n;
        if (c.sent < c.bytes.size()) {
            d.blocked = true;
            return true;
        }
        d.queued -= c.bytes.size();
        d.queue.pop_front();
    }
    return true;
}

// Reads what `from` sent, to be passed on `delay` from now; false when the
// connection broke.
bool take(Direction &d, std::chrono::microseconds delay)
{
    char buffer[65536];
    const ssize_t n = ::recv(d.from, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    Chunk c;
    c.due = Clock::now() + delay;
    if (n == 0) {
        c.end = true;
        d.readDone = true;
    } else {
        c.bytes = QByteArray(buffer, qsizetype(n));
        d.queued += n;
    }
    d.queue.push_back(std::move(c));
    return true;
}

void noDelay(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

} // namespace

DelayProxy::DelayProxy(int targetPort, std::chrono::microseconds eachWay) : targetPort_(targetPort), delay_(eachWay) {}

DelayProxy::~DelayProxy()
{
    if (thread_.joinable()) {
        const uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
        thread_.join();
    }
    if (listener_ >= 0)
        ::close(listener_);
    if (wake_ >= 0)
        ::close(wake_);
}

bool DelayProxy::start(QString *problem)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (listener_ < 0 || wake_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::listen(listener_, 128) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        *problem = QStringLiteral("the delaying relay cannot listen on 127.0.0.1: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
    return true;
}

void DelayProxy::run()
{
    // Wake-ups on time to the microsecond, ahead of the busy machine's
    // other threads where the system allows it.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sched_param p{};
    p.sched_priority = 1;
    realTime_ = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &p) == 0;

    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<pollfd> fds;
    for (;;) {
        const Clock::time_point now = Clock::now();
        for (auto &c : connections)
            c->broken = c->broken || !deliver(c->up, now) || !deliver(c->down, now);
        connections.erase(
            std::remove_if(connections.begin(), connections.end(),
                           [](const auto &c) { return c->broken || (c->up.finished() && c->down.finished()); }),
            connections.end());

        // The wake-up, the listener, then each connection's two sockets:
        // polled for reading while their side may send, for writing while
        // what is due for them waits for room. A side that has ended and
        // has nothing waiting is not polled (it would report its end again
        // and again).
        fds.assign({pollfd{wake_, POLLIN, 0}, pollfd{listener_, POLLIN, 0}});
        Clock::time_point next = Clock::time_point::max();
        for (const auto &c : connections) {
            for (const Direction *d : {&c->up, &c->down}) {
                const Direction &back = d == &c->up ? c->down : c->up; // what goes to d->from
                const short events = short((d->wantsRead() ? POLLIN : 0) | (back.blocked ? POLLOUT : 0));
                fds.push_back(pollfd{events ? d->from : -1, events, 0});
                if (!d->blocked && !d->queue.empty())
                    next = std::min(next, d->queue.front().due);
            }
        }
        timespec wait{};
        timespec *timeout = nullptr;
        if (next != Clock::time_point::max()) {
            const auto ns =
                std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(next - Clock::now()).count());
            wait.tv_sec = time_t(ns / 1000000000);
            wait.tv_nsec = long(ns % 1000000000);
            timeout = &wait;
        }
        if (::ppoll(fds.data(), fds.size(), timeout, nullptr) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        for (size_t k = 0; k < connections.size(); ++k) {
            Connection &c = *connections[k];
            for (Direction *d : {&c.up, &c.down}) {
                const short r = fds[2 + 2 * k + (d == &c.up ? 0 : 1)].revents;
                if ((r & (POLLIN | POLLHUP | POLLERR)) && d->wantsRead() && !take(*d, delay_))
                    c.broken = true;
            }
        }
        if (fds[1].revents & POLLIN) {
            for (;;) {
                const int seat = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (seat < 0)
                    break;
                // The server is on this machine: the connection is made at
                // once, or refused.
                const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in to = loopback(targetPort_);
                if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
                    ::close(seat);
                    if (server >= 0)
                        ::close(server);
                    continue;
                }
                ::fcntl(server, F_SETFL, O_NONBLOCK);
                noDelay(seat);
                noDelay(server);
                auto c = std::make_unique<Connection>();
                c->up.from = c->down.to = seat;
                c->down.from = c->up.to = server;
                connections.push_back(std::move(c));
            }
        }
    }
}

} // namespace talvo::test
