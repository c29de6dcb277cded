#include "lock_file.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace talvo::locking {

namespace {

constexpr char kMagic[] = "talvo-lock 1";
constexpr int kMaxLockBytes = 4096;

} // namespace

// The refresh count changes at every refresh: a seat that finds the very
// same bytes for the stale limit knows, from its own clock alone, that
// nobody refreshed the lock. The time is only for a person reading the
// file: clocks of two computers are never compared.
QByteArray compose(const QByteArray &token, quint64 refresh, const QList<QByteArray> &owes)
{
    const Identity &i = me();
    QByteArray text = QByteArray(kMagic) + "\ntoken " + token + "\npid " + QByteArray::number(qint64(::getpid()))
                      + "\nhost " + i.computer.host + "\nboot " + i.computer.boot + "\nmachine " + i.computer.machine
                      + "\npidns " + i.pidns + "\nstart " + i.start;
    for (const QByteArray &owed : owes)
        text += "\nowes " + owed;
    return text + "\nrefresh " + QByteArray::number(refresh).rightJustified(16, '0') + "\ntime "
           + QByteArray::number(QDateTime::currentMSecsSinceEpoch()).rightJustified(16, '0') + "\n";
}

QByteArray tagOf(const QByteArray &token)
{
    return token.left(12);
}

Content parse(const QByteArray &bytes)
{
    Content c;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 8 || lines.first() != kMagic)
        return c;
    std::map<QByteArray, QByteArray> fields;
    for (int i = 1; i < lines.size(); ++i) {
        const int space = lines[i].indexOf(' ');
        if (space <= 0)
            continue;
        if (lines[i].startsWith("owes ")) {
            if (c.owes.size() < kMaxOwed && lines[i].size() == 5 + 32)
                c.owes.append(lines[i].mid(5));
        } else {
            fields[lines[i].left(space)] = lines[i].mid(space + 1);
        }
    }
    bool pidOk = false;
    c.token = fields["token"];
    c.pid = fields["pid"].toLongLong(&pidOk);
    c.computer = {fields["host"], fields["boot"], fields["machine"]};
    c.pidns = fields["pidns"];
    c.start = fields["start"];
    c.valid = pidOk && c.pid > 0 && c.token.size() == 32 && !c.computer.host.isEmpty() && !c.computer.boot.isEmpty()
              && !c.computer.machine.isEmpty();
    return c;
}

QByteArray newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

// A sandboxed copy (its own namespace) cannot be judged by its pid, nor can
// an older copy that wrote no start time.
bool holderProvedDead(const Content &c)
{
    const Identity &i = me();
    if (!c.valid || !sameComputer(c.computer, i.computer) || !i.procShowsOurs || i.pidns == "-" || c.pidns != i.pidns
        || c.start.isEmpty() || c.start == "-")
        return false;
    // This very process, which holds no lock of this folder (that was
    // checked first): a lock it once made and could not remove.
    if (c.pid == qint64(::getpid()) && c.start == i.start)
        return true;
    return startTimeOf(c.pid) != c.start; // gone, or its number reused
}

// Opening the file, not only looking it up, makes a network file system
// ask the server for its attributes (close-to-open); its facts are asked of
// the server besides (some caches answer a plain look-up from memory).
LockRead readLock(const QByteArray &path)
{
    LockRead r;
    // Its facts as the open's look-up gave them: a lock changes only by its
    // holder's refresh, which keeps its size, and its bytes are what counts.
    const int fd = openShared(path, O_RDONLY, 0, &r.facts, false);
    if (fd < 0) {
        r.error = errno;
        r.facts = freshFacts(path);
        return r;
    }
    r.opened = true;
    QByteArray buf(kMaxLockBytes, '\0');
    // Read until all the server gave as its size is in: a read past it
    // would only ask the server for the size once more (a round trip on a
    // share), to find the end.
    qint64 got = 0;
    while (got < buf.size()) {
        const ssize_t n = uninterrupted([&] { return ::read(fd, buf.data() + got, size_t(buf.size() - got)); });
        if (n < 0) {
            r.error = errno;
            break;
        }
        got += n;
        if (n == 0 || got >= r.facts.size)
            break;
    }
    ::close(fd);
    r.bytes = buf.left(int(std::max<qint64>(got, 0)));
    return r;
}

qint64 mtimeMs(const FileFacts &facts)
{
    return facts.mtimeNs / 1000000;
}

QByteArray keyOf(const FileFacts &facts, const QByteArray &bytes)
{
    return QByteArray::number(facts.dev) + ':' + QByteArray::number(facts.ino) + ':' + QByteArray::number(facts.size)
           + ':' + QByteArray::number(mtimeMs(facts)) + ':' + bytes;
}

} // namespace talvo::locking
