/*
 * Sets up an SSH server on the loopback address and one sshfs mount of its exported folder per set
 * of options, optionally through a delaying relay, and tears it all down again. start() must come
 * first: it fills `mounts`, `logs`, the ports and the sshfs processes that killMount(),
 * stopServer() and the destructor then walk by the same index k. Each wait polls in 25 ms steps
 * until the process either does its job or ends. The static helpers read the sshfs debug logs into
 * per-kind request counts, so tests can count what each seat sent the server.
 */
#include "sshfs_share.h"

#include "delay_proxy.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace talvo::test {

namespace {

// Binding to port 0 makes the kernel choose an unused port, which getsockname reports; the socket
// is closed again so sshd can bind that port itself. Gives -1 when bind or getsockname fails.
int freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// True once something is listening on the loopback port: a connect that succeeds is closed at once
// without sending anything.
bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// Each mountinfo line names its mount point between spaces, so the point is matched with a space
// on each side; this keeps "/a/puesto1" from matching inside "/a/puesto10".
bool mounted(const QString &point)
{
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    f.open(QIODevice::ReadOnly);
    return f.readAll().contains(' ' + QFile::encodeName(point) + ' ');
}

// Succeeds only when the program ends normally with exit code 0 within 60 s. Standard output and
// standard error are joined into `out` whether it succeeds or not, so a failure can show the
// tool's message.
bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out)
        *out = p.readAllStandardOutput() + p.readAllStandardError();
    return ok;
}

} // namespace

// The checks run in order and the first one that fails gives the reason. An empty string means
// every tool, /dev/fuse and sshd are present and the process runs as root.
QString SshfsShare::unavailable()
{
    for (const char *tool : {"sshfs", "ssh-keygen", "fusermount3"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral("%1 is missing (install sshfs and openssh-server; build.sh does)")
                .arg(QLatin1String(tool));
    if (!QFile::exists(QStringLiteral("/dev/fuse")) || !QFile::exists(QStringLiteral("/usr/sbin/sshd")))
        return QStringLiteral("/dev/fuse or /usr/sbin/sshd is missing on this machine");
    if (::geteuid() != 0)
        return QStringLiteral("the SSH server and the mounts run as root only");
    return QString();
}

bool SshfsShare::fail(const QByteArray &why)
{
    problem = QString::fromUtf8(why);
    return false;
}

SshfsShare::SshfsShare() = default;

// Order matters: folders, keys, config, then sshd listening, then the optional relay, then the
// mounts. Each mount connects to the relay's port when there is one, or straight to sshd's.
bool SshfsShare::start(const QStringList &options, std::optional<std::chrono::microseconds> eachWay)
{
    const QString ssh = base.filePath(QStringLiteral("ssh"));
    exported = base.filePath(QStringLiteral("export"));
    mounts.clear();
    logs.clear();
    // Seats are numbered from 1, so options[0] is mounted at puesto1 and logs to puesto1.log.
    for (int k = 0; k < options.size(); ++k) {
        mounts.append(base.filePath(QStringLiteral("puesto%1").arg(k + 1)));
        logs.append(base.filePath(QStringLiteral("puesto%1.log").arg(k + 1)));
    }
    for (const QString &d : QStringList{ssh, exported} + mounts)
        QDir().mkpath(d);
    QDir().mkpath(QStringLiteral("/run/sshd")); // sshd's privilege separation folder
    QByteArray out;
    // Both keys have an empty passphrase (-N ""), so sshd and the batch-mode ssh under sshfs never
    // ask for one.
    for (const char *key : {"host", "client"})
        if (!run(QStringLiteral("ssh-keygen"),
                 {"-q", "-t", "ed25519", "-N", "", "-f", ssh + QLatin1Char('/') + QLatin1String(key)}, &out))
            return fail("ssh-keygen: " + out);
    // The client's public key becomes the only authorised key, so root logs in with the client key
    // alone; password and keyboard logins are turned off in the config.
    QFile::copy(ssh + QStringLiteral("/client.pub"), ssh + QStringLiteral("/authorized_keys"));
    port_ = freeLoopbackPort();
    QFile cfg(ssh + QStringLiteral("/sshd_config"));
    cfg.open(QIODevice::WriteOnly);
    // StrictModes no lets sshd accept key files inside the temporary folder whatever its
    // permissions, and PidFile none keeps it from writing a pid file.
    cfg.write(
        QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2/host\nAuthorizedKeysFile %2/authorized_keys\n"
                       "PermitRootLogin prohibit-password\nPasswordAuthentication no\n"
                       "KbdInteractiveAuthentication no\nUsePAM no\nStrictModes no\nPidFile none\n"
                       "Subsystem sftp internal-sftp\nLogLevel ERROR\nMaxStartups 1000\n")
            .arg(port_)
            .arg(ssh)
            .toUtf8());
    cfg.close();
    sshd_.start(QStringLiteral("/usr/sbin/sshd"), {"-D", "-e", "-f", cfg.fileName()});
    // Each wait below ends on what the process did, however slowly a busy
    // machine runs it: the server listens, or has given up and ended; the
    // folder is mounted, or sshfs has ended.
    while (!accepts(port_) && sshd_.state() != QProcess::NotRunning)
        sshd_.waitForFinished(25);
    // Checked again because the loop also ends when sshd exits; its standard error then tells why
    // it stopped.
    if (!accepts(port_))
        return fail("sshd does not listen: " + sshd_.readAllStandardError());
    int port = port_;
    if (eachWay) {
        proxy_ = std::make_unique<DelayProxy>(port_, *eachWay);
        QString why;
        if (!proxy_->start(&why))
            return fail(why.toUtf8());
        port = proxy_->port();
    }
    mountPort_ = port;
    // Every mount is started at once (the server lets that many connect
    // together: MaxStartups), then each is waited for.
    for (int k = 0; k < mounts.size(); ++k) {
        sshfs_.push_back(std::make_unique<QProcess>());
        QProcess &sshfs = *sshfs_.back();
        sshfs.setStandardErrorFile(logs[k]);
        sshfs.start(QStringLiteral("sshfs"),
                    {"-f", QStringLiteral("root@127.0.0.1:") + exported, mounts[k], "-p", QString::number(port), "-o",
                     QStringLiteral("IdentityFile=%1/client,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/"
                                    "null,BatchMode=yes,LogLevel=ERROR,%2")
                         .arg(ssh, options[k])});
    }
    for (int k = 0; k < mounts.size(); ++k) {
        QProcess &sshfs = *sshfs_[size_t(k)];
        // Same wait as for sshd: stop when the point shows up in mountinfo or when this sshfs has
        // exited; a mount that failed leaves its reason in its log.
        while (!mounted(mounts[k]) && sshfs.state() != QProcess::NotRunning)
            sshfs.waitForFinished(25);
        if (!mounted(mounts[k])) {
            QFile log(logs[k]);
            log.open(QIODevice::ReadOnly);
            return fail("sshfs did not mount: " + log.readAll());
        }
    }
    return true;
}

// Each live mount is lazily unmounted (-z) before its sshfs is ended, so a mount point still in
// use does not hold up the teardown. The relay goes before sshd, the last thing the mounts
// depended on.
SshfsShare::~SshfsShare()
{
    for (size_t k = 0; k < sshfs_.size(); ++k) {
        if (mounted(mounts[int(k)]))
            run(QStringLiteral("fusermount3"), {"-u", "-z", mounts[int(k)]});
        sshfs_[k]->terminate();
        sshfs_[k]->waitForFinished(10000);
    }
    proxy_.reset();
    sshd_.terminate();
    sshd_.waitForFinished(10000);
}

bool SshfsShare::relayRealTime() const
{
    return proxy_ && proxy_->realTime();
}

// False for an index outside the mounts or a sshfs that has already ended; otherwise true once the
// killed process has been reaped within 60 s.
bool SshfsShare::killMount(int k)
{
    if (k < 0 || size_t(k) >= sshfs_.size() || sshfs_[size_t(k)]->state() == QProcess::NotRunning)
        return false;
    sshfs_[size_t(k)]->kill();
    return sshfs_[size_t(k)]->waitForFinished(60000);
}

bool SshfsShare::stopServer()
{
    sshd_.kill();
    if (!sshd_.waitForFinished(60000))
        return false;
    // The mounts' ssh clients (sshfs starts one each, detached from it),
    // known by the port they were told; each is ended by its own number.
    const QByteArray port = "-oPort=" + QByteArray::number(mountPort_);
    int cut = 0;
    for (const QString &e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Entries of /proc that are not numbers give pid 0 and are skipped.
        const pid_t pid = pid_t(e.toInt());
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(e));
        if (pid <= 0 || !cmd.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmd.readAll().split('\0');
        // The ssh client must both be named ssh and carry the mounts' port option. True is
        // returned only when as many such clients were killed as there are mounts.
        if (args.first().endsWith("ssh") && args.contains(port) && ::kill(pid, SIGKILL) == 0)
            ++cut;
    }
    return cut == mounts.size();
}

std::map<QString, int> SshfsShare::requestsSince(const QString &log, qint64 *from)
{
    std::map<QString, int> counts;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(*from))
        return counts;
    // `*from` moves by what was read, so the next call counts only lines written after this one.
    const QByteArray text = f.readAll();
    *from += text.size();
    for (const QByteArray &line : text.split('\n')) {
        // Replies are indented; the other lines are sshfs's greeting.
        const qsizetype close = line.indexOf("] ");
        bool number = false;
        // "[00042] LSTAT" gives close 6; "00042" parses as a number, so LSTAT is counted once.
        // Lines without a numbered bracket are left out.
        if (line.startsWith('[') && close > 1)
            line.mid(1, close - 1).toInt(&number);
        if (number)
            ++counts[QString::fromLatin1(line.mid(close + 2).trimmed())];
    }
    return counts;
}

void SshfsShare::waitQuiet(const QStringList &logs)
{
    auto sizes = [&] {
        qint64 sum = 0;
        for (const QString &log : logs)
            sum += QFileInfo(log).size();
        return sum;
    };
    // Sizes are summed every 200 ms, and the wait ends at the first pair of sums that match. Since
    // `before` starts at -1, there is always at least one sleep.
    for (qint64 before = -1, now = sizes(); now != before; before = now, now = sizes())
        QThread::msleep(200);
}

int SshfsShare::total(const std::map<QString, int> &requests)
{
    int n = 0;
    for (const auto &[kind, k] : requests)
        n += k;
    return n;
}

QString SshfsShare::byKind(const std::map<QString, int> &requests, int per)
{
    QStringList parts;
    // With per 1 counts stay whole ("LSTAT 12"); otherwise they are divided with one decimal, so
    // LSTAT 5 with per 2 gives "LSTAT 2.5".
    for (const auto &[kind, k] : requests)
        parts << (per == 1 ? QStringLiteral("%1 %2").arg(kind).arg(k)
                           : QStringLiteral("%1 %2").arg(kind).arg(double(k) / per, 0, 'f', 1));
    return parts.join(QStringLiteral(", "));
}

} // namespace talvo::test
