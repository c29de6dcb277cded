// A folder shared as a lab shares its server's folder: exported by an SSH
// server on 127.0.0.1 and mounted with sshfs, once for each seat.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace talvo::test {

class SshfsShare {
public:
    // Why the share cannot be set up on this machine (sshfs, the SSH server
    // or /dev/fuse missing, or not run as root); empty when it can.
    static QString unavailable();
    // The mount options the README gives a lab: no cache, so that a seat
    // sees at once what another stored.
    static QString labOptions() { return QStringLiteral("cache=no,attr_timeout=0,entry_timeout=0,negative_timeout=0"); }

    SshfsShare() = default;
    ~SshfsShare();
    SshfsShare(const SshfsShare &) = delete;
    SshfsShare &operator=(const SshfsShare &) = delete;

    // Starts the server and mounts the exported folder once for each entry
    // of `options` (sshfs's -o options), at puesto1, puesto2, … in `base`.
    // False, with `problem` saying why, when any step fails.
    bool start(const QStringList &options);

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
    QProcess sshd_;
    std::vector<std::unique_ptr<QProcess>> sshfs_;
};

} // namespace talvo::test
