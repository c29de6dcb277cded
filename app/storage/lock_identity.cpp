#include "lock_identity.h"

#include "open_folder.h"

#include <QFile>

#include <unistd.h>

namespace talvo::locking {

namespace {

QByteArray firstLineOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readLine(256).trimmed();
}

Identity readIdentity()
{
    Identity me;
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0)
        me.computer.host = QByteArray(name);
    me.computer.boot = firstLineOf(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    me.computer.machine = firstLineOf(QStringLiteral("/etc/machine-id"));
    if (me.computer.machine.isEmpty())
        me.computer.machine = firstLineOf(QStringLiteral("/var/lib/dbus/machine-id"));
    for (QByteArray *f : {&me.computer.host, &me.computer.boot, &me.computer.machine})
        *f = word(*f);
    char link[64] = {};
    const ssize_t n = sys::readlink("/proc/self/ns/pid", link, sizeof link - 1);
    me.pidns = word(n > 0 ? QByteArray(link, int(n)) : QByteArray());
    // A /proc mounted for another namespace shows this process under
    // another number: then it cannot tell whether a holder lives.
    const QByteArray self = firstLineOf(QStringLiteral("/proc/self/stat"));
    me.procShowsOurs = self.left(self.indexOf(' ')).toLongLong() == qint64(::getpid());
    me.start = word(me.procShowsOurs ? startTimeOf(::getpid()) : QByteArray());
    return me;
}

} // namespace

QByteArray computerKey(const Computer &c)
{
    // Each field is one word: the lines cannot run into each other.
    return c.host + '\n' + c.boot + '\n' + c.machine;
}

bool sameComputer(const Computer &a, const Computer &b)
{
    return computerKey(a) == computerKey(b);
}

const Identity &me()
{
    static const Identity id = readIdentity();
    return id;
}

QByteArray startTimeOf(qint64 pid)
{
    const QByteArray stat = firstLineOf(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return QByteArray();
    // Field 22 of the line; the fields after the name start at field 3.
    return stat.mid(close + 2).split(' ').value(19);
}

QByteArray word(QByteArray w)
{
    w = w.simplified().replace(' ', '_');
    return w.isEmpty() ? QByteArrayLiteral("-") : w;
}

} // namespace talvo::locking
