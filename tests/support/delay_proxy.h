// A relay between sshfs and the SSH server that holds every byte a fixed
// time in each direction, as a school's network does: a seat's request
// reaches the server that much later, and its answer comes back that much
// later again. Everything stays on 127.0.0.1: the relay listens there and
// passes each connection on to one port there, and to nothing else.
#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace talvo::test {

class DelayProxy {
public:
    // Connections made to port() go on to `targetPort` on 127.0.0.1, each
    // byte delayed by `eachWay` in either direction; the bytes of one
    // direction arrive in the order they were sent.
    DelayProxy(int targetPort, std::chrono::microseconds eachWay);
    ~DelayProxy();
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    // Listens on a free port of 127.0.0.1 and starts relaying in a thread of
    // its own. False (with `problem` saying why) when it cannot listen.
    bool start(QString *problem);
    int port() const { return port_; }
    // Whether the relay's thread runs ahead of ordinary threads (real-time
    // scheduling, as root), so that a busy machine does not lengthen the
    // delay; a figure measured without it may include such waits.
    bool realTime() const { return realTime_; }

private:
    void run();

    const int targetPort_;
    const std::chrono::microseconds delay_;
    int listener_ = -1;
    int wake_ = -1; // an eventfd that ends the thread
    int port_ = -1;
    std::atomic<bool> realTime_{false};
    std::thread thread_;
};

} // namespace talvo::test
