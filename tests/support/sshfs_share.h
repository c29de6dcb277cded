// A folder shared as a lab shares its server's folder: exported by an SSH
// server on 127.0.0.1 and mounted with sshfs, once for each seat.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace talvo::test {

class DelayProxy;

class SshfsShare {
public:
    // Why the share cannot be set up on this machine (sshfs, the SSH server
    // or /dev/fuse missing, or not run as root); empty when it can.
    static QString unavailable();
    // The mount options the README gives a lab: no cache, so that a seat
    // sees at once what another stored.
    static QString labOptions() { return QStringLiteral("cache=no,attr_timeout=0,entry_timeout=0,negative_timeout=0"); }

    SshfsShare();
    ~SshfsShare();
    SshfsShare(const SshfsShare &) = delete;
    SshfsShare &operator=(const SshfsShare &) = delete;

    // Starts the server and mounts the exported folder once for each entry
    // of `options` (sshfs's -o options), at puesto1, puesto2, … in `base`.
    // False, with `problem` saying why, when any step fails. With `eachWay`,
    // every mount reaches the server through a relay that delays each byte
    // that long in each direction (a school's network; see delay_proxy.h).
    bool start(const QStringList &options, std::optional<std::chrono::microseconds> eachWay = std::nullopt);

    // Whether the relay's thread runs real-time (see DelayProxy::realTime()).
    bool relayRealTime() const;

    // Mount `k`'s sshfs is killed: its connection dies with it, and the
    // mount point answers ENOTCONN ("Transport endpoint is not connected")
    // from then on, until it is unmounted.
    bool killMount(int k);
    // The server can no longer be reached: it stops, and the ssh connection
    // of every mount is cut. A mount made with `reconnect` keeps trying to
    // connect again, and answers EIO meanwhile.
    bool stopServer();

    // The requests a mount's sshfs logged with the option sshfs_debug (lines
    // "[00042] LSTAT"), by kind, past `*from` in its log; `*from` moves to
    // the log's end. A file's last requests may reach the server after its
    // close returns: waitQuiet() first.
    static std::map<QString, int> requestsSince(const QString &log, qint64 *from);
    // Waits until none of `logs` has grown for a while: the requests of what
    // was done are all in them.
    static void waitQuiet(const QStringList &logs);
    static int total(const std::map<QString, int> &requests);
    // "LSTAT 12, OPEN 3, …", each count divided by `per`.
    static QString byKind(const std::map<QString, int> &requests, int per = 1);

    QTemporaryDir base;
    QString exported;   // the server's own folder
    QStringList mounts; // where each mount shows it
    // What each mount's sshfs writes to its standard error (with the option
    // sshfs_debug, a line for every request it sends the server), kept in a
    // file so that a talkative mount never waits for a reader.
    QStringList logs;
    QString problem; // why it could not be set up

private:
    bool fail(const QByteArray &why);
    int port_ = -1;
    int mountPort_ = -1; // the port the mounts connect to (the relay's, when there is one)
    QProcess sshd_;
    std::unique_ptr<DelayProxy> proxy_;
    std::vector<std::unique_ptr<QProcess>> sshfs_;
};

} // namespace talvo::test
