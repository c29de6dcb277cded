#include "data_lock.h"

#include "data_path.h"
#include "durable_file.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace talvo {

namespace {

// Long enough for another seat to finish any single change (they take
// milliseconds), short enough that a user is not left waiting in silence.
std::atomic<int> g_waitLimit{10000};
// Far longer than any change takes; a holder refreshes its lock four times
// in this span, so only a copy that is stopped or cut off lets it age.
std::atomic<int> g_staleLimit{30000};

constexpr char kMagic[] = "talvo-lock 1";
constexpr int kMaxLockBytes = 4096;
constexpr char kRecordName[] = ".talvo.state";

// ---- Who this process is ---------------------------------------------------

QByteArray firstLineOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readLine(256).trimmed();
}

struct Computer {
    QByteArray host, boot, machine;
};

// One word for a field of the lock file; "-" when unknown.
QByteArray word(QByteArray w)
{
    w = w.simplified().replace(' ', '_');
    return w.isEmpty() ? QByteArrayLiteral("-") : w;
}

// The start time of process `pid` (clock ticks since boot) as this
// process's /proc shows it; empty when there is no such process.
QByteArray startTimeOf(qint64 pid)
{
    const QByteArray stat = firstLineOf(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return QByteArray();
    // Field 22 of the line; the fields after the name start at field 3.
    return stat.mid(close + 2).split(' ').value(19);
}

struct Identity {
    Computer computer;
    QByteArray pidns;           // the process-id namespace: pids compare only within one
    QByteArray start;           // this process's start time, so a reused pid is told apart
    bool procShowsOurs = false; // /proc lists the processes of our namespace
};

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
    const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link - 1);
    me.pidns = word(n > 0 ? QByteArray(link, int(n)) : QByteArray());
    // A /proc mounted for another namespace shows this process under
    // another number: then it cannot tell whether a holder lives.
    const QByteArray self = firstLineOf(QStringLiteral("/proc/self/stat"));
    me.procShowsOurs = self.left(self.indexOf(' ')).toLongLong() == qint64(::getpid());
    me.start = word(me.procShowsOurs ? startTimeOf(::getpid()) : QByteArray());
    return me;
}

const Identity &me()
{
    static const Identity id = readIdentity();
    return id;
}

// ---- The lock file's content ---------------------------------------------

struct Content {
    bool valid = false;
    QByteArray token;
    qint64 pid = 0;
    Computer computer;
    QByteArray pidns, start;
};

// Fixed widths for the numbers, so that a refresh rewrites the file in
// place with the same length. The refresh count changes at every refresh:
// a seat that finds the very same bytes for the stale limit knows, from its
// own clock alone, that nobody refreshed the lock. The time is only for a
// person reading the file: clocks of two computers are never compared.
QByteArray compose(const QByteArray &token, quint64 refresh)
{
    const Identity &i = me();
    return QByteArray(kMagic) + "\ntoken " + token + "\npid " + QByteArray::number(qint64(::getpid())) + "\nhost "
           + i.computer.host + "\nboot " + i.computer.boot + "\nmachine " + i.computer.machine + "\npidns " + i.pidns
           + "\nstart " + i.start + "\nrefresh " + QByteArray::number(refresh).rightJustified(16, '0') + "\ntime "
           + QByteArray::number(QDateTime::currentMSecsSinceEpoch()).rightJustified(16, '0') + "\n";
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
        if (space > 0)
            fields[lines[i].left(space)] = lines[i].mid(space + 1);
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

// "Same computer" needs the same host name as well as the same boot and
// machine ids: computers cloned from one disk image share a machine id.
bool sameComputer(const Computer &a, const Computer &b)
{
    return a.host == b.host && a.boot == b.boot && a.machine == b.machine;
}

// Whether the process that wrote `c` is known to be gone: only a holder of
// this computer, in this process-id namespace, with a start time to check,
// can be judged by its process id. A sandboxed copy (its own namespace)
// cannot, nor can an older copy that wrote no start time.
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

struct LockRead {
    bool opened = false;
    int error = 0;
    QByteArray bytes;
    struct stat st {};
};

// Opening the file, not only looking it up, makes a network file system
// ask the server for its attributes (close-to-open). A file that cannot be
// opened is described by a look-up.
LockRead readLock(const QByteArray &path)
{
    LockRead r;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.error = errno;
        ::lstat(path.constData(), &r.st);
        return r;
    }
    r.opened = true;
    ::fstat(fd, &r.st);
    QByteArray buf(kMaxLockBytes, '\0');
    qint64 got = 0;
    while (got < buf.size()) {
        const ssize_t n = ::read(fd, buf.data() + got, size_t(buf.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            r.error = errno;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    r.bytes = buf.left(int(got));
    return r;
}

bool writeAt(int fd, const QByteArray &bytes, qint64 offset = 0)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

bool readAt(int fd, char *to, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, to + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

QString folderNameOf(const QString &folder)
{
    return QFileInfo(folder).fileName();
}

// ---- The folder's record of what was last stored ----------------------------
//
// A computer whose file system caches attributes (a share mounted with its
// default options) may read an older copy of a file than the one another
// seat has just stored: its cached size cuts the newest records off. Written
// back, that copy loses them. So every change under the lock records, in a
// fixed-size file of the folder, the size and checksum of each file it
// stores; a fixed-size file is read whole even through a stale size. A read
// under the lock that matches neither the last nor the previous version
// (a change cut off between the two writes leaves either) is refused,
// unless the file is newer than both (changed by a person or another
// program) or has read the same for long enough that no cache explains it.

constexpr int kSlots = 1024;
constexpr int kSlotBytes = 64;
constexpr int kRecordHeader = 64;
constexpr qint64 kRecordBytes = kRecordHeader + qint64(kSlots) * kSlotBytes;
constexpr char kRecordMagic[] = "talvo-state 1\n";

// The checksum the record keeps for a file, over any bytes.
quint64 checksum(const char *p, qint64 n)
{
    return versionOf(QByteArray::fromRawData(p, int(n)), 0).sum;
}

struct Slot {
    quint64 name = 0; // 0: empty
    FileVersion previous, last;
};

QByteArray encodeSlot(const Slot &s)
{
    quint64 v[8] = {s.name,
                    quint64(s.previous.size),
                    s.previous.sum,
                    quint64(s.previous.mtimeNs),
                    quint64(s.last.size),
                    s.last.sum,
                    quint64(s.last.mtimeNs),
                    0};
    v[7] = checksum(reinterpret_cast<const char *>(v), 56);
    QByteArray bytes(kSlotBytes, '\0');
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 8; ++b)
            bytes[i * 8 + b] = char(quint8(v[i] >> (8 * b)));
    return bytes;
}

Slot decodeSlot(const QByteArray &bytes)
{
    quint64 v[8] = {};
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 8; ++b)
            v[i] |= quint64(quint8(bytes[i * 8 + b])) << (8 * b);
    if (v[0] == 0 || v[7] != checksum(reinterpret_cast<const char *>(v), 56))
        return Slot{}; // empty, or torn by a stop in the middle of its write
    return Slot{v[0], FileVersion{qint64(v[1]), v[2], qint64(v[3])}, FileVersion{qint64(v[4]), v[5], qint64(v[6])}};
}

bool sameVersion(const FileVersion &a, const FileVersion &b)
{
    return a.size == b.size && (a.size < 0 || a.sum == b.sum);
}

// ---- Locks this process holds -----------------------------------------------

struct Held {
    QString folder;
    QByteArray path; // the lock file
    QByteArray token;
    int fd = -1; // kept open: a refresh writes through it, so it never
                 // touches a lock file that another copy has made since
    int depth = 0;
    std::thread::id owner;
    quint64 refreshes = 0;
    int record = -1;     // the folder's record, opened at its first use
    QByteArray recorded; // and its content
};

struct State {
    std::mutex acquiring; // one acquisition attempt at a time in this process
    std::mutex mutex;     // guards `held` and the refresher
    std::map<QString, Held> held;
    std::thread refresher;
    std::condition_variable wake;
    bool stopping = false;

    ~State()
    {
        {
            std::lock_guard<std::mutex> g(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (refresher.joinable())
            refresher.join();
    }

    void startRefresher()
    {
        if (refresher.joinable())
            return;
        refresher = std::thread([this] {
            std::unique_lock<std::mutex> g(mutex);
            while (!stopping) {
                wake.wait_for(g, std::chrono::milliseconds(std::max(20, g_staleLimit.load() / 4)));
                if (stopping)
                    break;
                for (auto &entry : held) {
                    // Written in place through the holder's own descriptor:
                    // when the lock was taken over, this reaches only the
                    // old, removed file.
                    Held &h = entry.second;
                    if (writeAt(h.fd, compose(h.token, ++h.refreshes)))
                        ::fdatasync(h.fd);
                }
            }
        });
    }
};

State &state()
{
    static State s;
    return s;
}

enum class Owner { Ours, Unreadable, Gone, Invalid, Other };

Owner ownerOf(const Held &h, int *error = nullptr)
{
    const LockRead r = readLock(h.path);
    if (!r.opened || r.error != 0) {
        if (error)
            *error = r.error;
        return !r.opened && r.error == ENOENT ? Owner::Gone : Owner::Unreadable;
    }
    const Content c = parse(r.bytes);
    if (!c.valid)
        return Owner::Invalid;
    return c.token == h.token ? Owner::Ours : Owner::Other;
}

// What to tell a seat whose lock is no longer its own: each case says
// what happened.
QString lostMessage(Owner owner, int err, const QString &fileName, const QString &folder)
{
    const QString name = folderNameOf(folder);
    const QString seconds = QString::number((g_staleLimit.load() + 999) / 1000);
    switch (owner) {
    case Owner::Ours: return QString();
    case Owner::Unreadable:
        return QStringLiteral("No se ha guardado el archivo %1: no se puede leer el archivo de bloqueo de la carpeta "
                              "%2 (%3), y sin leerlo este puesto no puede comprobar que el bloqueo sigue siendo "
                              "suyo. No se ha cambiado nada; repita la operación.")
            .arg(fileName, name, describeReadError(err));
    case Owner::Gone:
        return QStringLiteral("No se ha guardado el archivo %1: este puesto ha perdido el bloqueo de la carpeta %2, "
                              "que ya no existe: otro puesto lo dio por abandonado porque este no lo renovó durante "
                              "%3 segundos (estuvo detenido o sin conexión con la carpeta), o alguien lo borró. No "
                              "se ha cambiado nada; repita la operación.")
            .arg(fileName, name, seconds);
    case Owner::Invalid:
        return QStringLiteral("No se ha guardado el archivo %1: este puesto ha perdido el bloqueo de la carpeta %2: "
                              "en su lugar hay un archivo de bloqueo que no es el suyo y que aún no está completo o "
                              "está dañado. No se ha cambiado nada; repita la operación.")
            .arg(fileName, name);
    case Owner::Other: break;
    }
    return QStringLiteral("No se ha guardado el archivo %1: este puesto ha perdido el bloqueo de la carpeta %2, que "
                          "otro puesto tomó porque este no lo renovó durante %3 segundos (estuvo detenido o sin "
                          "conexión con la carpeta). Los datos guardados por el otro puesto se conservan; repita la "
                          "operación.")
        .arg(fileName, name, seconds);
}

// The lock this process holds for the folder of `path` (its holding thread
// may read and write there from helper threads of its own); the innermost
// folder wins. Call with State::mutex held.
Held *heldFor(const QString &path)
{
    State &s = state();
    const QString dir = QFileInfo(path).absolutePath();
    Held *found = nullptr;
    for (auto &entry : s.held) {
        const QString &f = entry.first;
        if ((dir == f || dir.startsWith(f + QLatin1Char('/'))) && (!found || f.size() > found->folder.size()))
            found = &entry.second;
    }
    return found;
}

// The folder a data name lives in, as the first component of its path;
// `isDataFolder` false for a name that stands in the program's own folder.
QString folderOf(const QString &dataName, const QString &base, bool *isDataFolder)
{
    QString name = dataName.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString root = base.isEmpty() ? QDir::currentPath() : base;
    *isDataFolder = parts.size() >= 2;
    if (!*isDataFolder)
        return QDir(root).absolutePath();
    const QString found = DataPath::resolve(parts.first(), root);
    return found.isEmpty() ? QString() : QDir(found).absolutePath();
}

// Holding the lock, no live copy may be rewriting anything here: every
// temporary goes, those of a copy that lost the lock and may still try its
// rename included. The program's own folder is cleaned alone: its data
// folders have locks of their own.
void cleanUp(const QString &folder, bool withSubfolders)
{
    removeLeftoverTemporaries(folder);
    if (!withSubfolders)
        return;
    const QStringList subs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &s : subs)
        removeLeftoverTemporaries(folder + QLatin1Char('/') + s);
}

// ---- Judging a lock found in place ----------------------------------------------

// What a look at an existing lock file found, remembered between looks so
// that "unchanged for a while" is measured on this computer's steady clock.
struct Seen {
    QByteArray key; // identity and bytes of the file
    QElapsedTimer since;
    bool askedServer = false;
};

std::map<QByteArray, Seen> &seenLocks()
{
    static std::map<QByteArray, Seen> s;
    return s;
}

qint64 mtimeMs(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

QByteArray keyOf(const struct stat &st, const QByteArray &bytes)
{
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':'
           + QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(mtimeMs(st)) + ':' + bytes;
}

// How long ago, by the file server's own clock, the lock was last written:
// the time of a file this seat creates there now against the lock's time,
// both set by the server. -1 when it cannot be told.
qint64 serverAgeOf(const QString &folder, const struct stat &lock)
{
    QByteArray probe = QFile::encodeName(folder) + "/.talvo-XXXXXX.tmp";
    const int fd = ::mkstemps(probe.data(), 4);
    if (fd < 0)
        return -1;
    struct stat now;
    const bool ok = ::fstat(fd, &now) == 0;
    ::close(fd);
    ::unlink(probe.constData());
    return ok ? mtimeMs(now) - mtimeMs(lock) : -1;
}

struct Look {
    bool takeOver = false;
    qint64 unchanged = 0; // how long this seat has seen the very same lock
};

// Whether the lock found (`st`, `bytes`; `readable` false when it could not
// be read) may be taken over: only on facts this seat can check.
Look judge(const QString &folder, const QByteArray &path, const struct stat &st, bool readable, const QByteArray &bytes)
{
    const QByteArray key = keyOf(st, readable ? bytes : QByteArray("?"));
    Seen &seen = seenLocks()[path];
    if (seen.key != key || !seen.since.isValid()) {
        seen.key = key;
        seen.since.start();
        seen.askedServer = false;
    }
    Look look;
    look.unchanged = seen.since.elapsed();
    const int limit = g_staleLimit.load();
    // Its holder refreshes it four times in the limit: the same bytes all
    // that time mean nobody holds it, whatever its content says.
    if (look.unchanged >= limit) {
        look.takeOver = true;
        return look;
    }
    if (readable && holderProvedDead(parse(bytes))) {
        look.takeOver = true;
        return look;
    }
    // A lock that has not changed for a while may have been left long
    // before this seat first looked: the server's clock tells. Its
    // attributes may be cached for a while, so it must be older than twice
    // the limit, and a little more for times kept in whole seconds.
    if (!seen.askedServer && look.unchanged >= std::min(limit / 8, 200)) {
        seen.askedServer = true;
        const qint64 age = serverAgeOf(folder, st);
        look.takeOver = age >= 2 * qint64(limit) + 2000;
    }
    return look;
}

bool folderWritable(const QString &folder)
{
    const QByteArray f = QFile::encodeName(folder);
    struct stat st;
    return ::stat(f.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(f.constData(), W_OK) == 0;
}

QString busyMessage(const QString &folder)
{
    return QStringLiteral("Otro puesto de TALVO está guardando datos en la carpeta %1. "
                          "Espere un momento y repita la operación.")
        .arg(folderNameOf(folder));
}

// ---- What a change asks of the lock -----------------------------------------

class LockObserver : public ChangeObserver {
public:
    bool checkRead(const QString &path, const FileVersion &seen, QString *error) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        Held *h = heldFor(path);
        if (!h)
            return true; // not a read that a change will write back
        Slot slot;
        const quint64 name = nameOf(*h, path);
        if (!readSlot(*h, name, &slot) || slot.name != name)
            return true;
        return accepted(*h, path, name, slot, seen, error);
    }

    bool beforeReplace(const QString &path, const FileVersion &next, bool existed, QString *error) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        bool lost = false;
        Held *h = ownedFor(path, &lost, error);
        if (!h)
            return !lost;
        const quint64 name = nameOf(*h, path);
        Slot slot;
        if (!readSlot(*h, name, &slot))
            return true; // no record to keep: the lock alone guards the change
        const bool known = slot.name == name;
        // A file that another seat stored and this computer does not see.
        if (!existed && known && !accepted(*h, path, name, slot, FileVersion{}, error))
            return false;
        // Both the old and the new version count until the rename is made:
        // a stop or a failure in between leaves either on the disk. An old
        // version the record does not know stays unknown until then.
        if (existed && !known)
            return true;
        // A record that cannot be written only knows less: the new file is
        // newer than anything it holds.
        if (writeSlot(*h, Slot{name, existed ? slot.last : FileVersion{}, next}))
            ::fdatasync(h->record);
        return true;
    }

    void afterReplace(const QString &path, const FileVersion &next) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        if (Held *h = heldFor(path))
            writeSlot(*h, Slot{nameOf(*h, path), next, next});
    }

    bool beforeRemove(const QString &path, QString *error) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        bool lost = false;
        Held *h = ownedFor(path, &lost, error);
        if (!h)
            return !lost;
        const quint64 name = nameOf(*h, path);
        Slot slot;
        // Unknown, it stays so: nothing to compare with the file while it
        // is still there.
        if (readSlot(*h, name, &slot) && slot.name == name)
            writeSlot(*h, Slot{name, slot.last, FileVersion{}});
        return true;
    }

    QString whyGone(const QString &path) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        bool lost = false;
        QString why;
        ownedFor(path, &lost, &why);
        return lost ? why : QString();
    }

private:
    // Mismatches seen, by file and version, with when this seat first saw
    // them: a cache shows an old copy only for a while.
    std::map<QByteArray, QElapsedTimer> mismatches_;

    static quint64 nameOf(const Held &h, const QString &path)
    {
        const QByteArray rel = QFile::encodeName(QDir(h.folder).relativeFilePath(path));
        const quint64 v = checksum(rel.constData(), rel.size());
        return v == 0 ? 1 : v;
    }

    // The lock held for `path`'s folder once checked to be still this
    // seat's; nullptr when no lock covers it, or (with `*lost` set and
    // `error` saying what happened) when it is no longer this seat's.
    static Held *ownedFor(const QString &path, bool *lost, QString *error)
    {
        Held *h = heldFor(path);
        if (!h)
            return nullptr;
        int err = 0;
        const Owner o = ownerOf(*h, &err);
        if (o == Owner::Ours)
            return h;
        *lost = true;
        if (error)
            *error = lostMessage(o, err, QFileInfo(path).fileName(), h->folder);
        return nullptr;
    }

    // The record is a help, not a condition: a folder where it cannot be
    // made (a full disk, say) is changed under the lock alone.
    static bool openRecord(Held &h)
    {
        if (h.record >= 0)
            return true;
        const QByteArray path = QFile::encodeName(h.folder) + '/' + kRecordName;
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        ::fchmod(fd, 0666); // every seat's account writes it
        // Read whole once while the lock is held: nobody else writes it then,
        // and a change that reads many files asks it once, not per file.
        QByteArray bytes(int(kRecordBytes), '\0');
        struct stat st;
        const bool fine = ::fstat(fd, &st) == 0 && st.st_size == kRecordBytes
                          && readAt(fd, bytes.data(), kRecordBytes, 0) && bytes.startsWith(kRecordMagic);
        if (!fine) {
            // New, or not ours: start it afresh (under the lock, nobody else
            // writes it). Every file is then unknown, and accepted as read.
            bytes.fill('\0');
            bytes.replace(0, int(sizeof kRecordMagic - 1), kRecordMagic);
            if (::ftruncate(fd, 0) != 0 || !writeAt(fd, bytes) || ::fdatasync(fd) != 0) {
                ::close(fd);
                return false;
            }
        }
        h.record = fd;
        h.recorded = bytes;
        return true;
    }

    static qint64 offsetOf(quint64 name) { return kRecordHeader + qint64(name % kSlots) * kSlotBytes; }

    static bool readSlot(Held &h, quint64 name, Slot *slot)
    {
        if (!openRecord(h))
            return false;
        *slot = decodeSlot(h.recorded.mid(int(offsetOf(name)), kSlotBytes));
        return true;
    }

    static bool writeSlot(Held &h, const Slot &slot)
    {
        if (!openRecord(h))
            return false;
        const QByteArray bytes = encodeSlot(slot);
        h.recorded.replace(int(offsetOf(slot.name)), kSlotBytes, bytes);
        return writeAt(h.record, bytes, offsetOf(slot.name));
    }

    bool accepted(const Held &h, const QString &path, quint64 name, const Slot &slot, const FileVersion &seen,
                  QString *error)
    {
        if (sameVersion(seen, slot.last) || sameVersion(seen, slot.previous))
            return true;
        // Newer than anything stored here: changed by a person or another
        // program since, not an old copy.
        if (seen.size >= 0 && seen.mtimeNs > std::max(slot.last.mtimeNs, slot.previous.mtimeNs))
            return true;
        // A cache shows an old copy for seconds; the same bytes long after
        // are what the file holds (a copy restored by hand, say).
        const QByteArray key =
            QByteArray::number(name) + ':' + QByteArray::number(seen.size) + ':' + QByteArray::number(seen.sum);
        QElapsedTimer &first = mismatches_[key];
        if (first.isValid() && first.elapsed() >= 2 * qint64(g_staleLimit.load()))
            return true;
        if (!first.isValid())
            first.start();
        if (error)
            *error = QStringLiteral("No se ha cambiado el archivo %1: este ordenador ve una copia antigua de la "
                                    "carpeta %2 (otro puesto la cambió hace poco y este ordenador aún no ve el "
                                    "cambio). No se ha cambiado nada. Repita la operación dentro de un minuto; si "
                                    "el aviso se repite, la carpeta compartida debe montarse sin caché de atributos "
                                    "(véanse las opciones de montaje en el archivo README de TALVO).")
                         .arg(QFileInfo(path).fileName(), folderNameOf(h.folder));
        return false;
    }
};

void installObserver()
{
    static LockObserver observer;
    static std::once_flag once;
    std::call_once(once, [] { ChangeGuard::set(&observer); });
}

} // namespace

QString DataLock::lockFileFor(const QString &folderPath)
{
    return folderPath + QStringLiteral("/.talvo.lock");
}

bool DataLock::isLockFile(const QString &fileName)
{
    return fileName == QLatin1String(".talvo.lock") || fileName == QLatin1String(kRecordName);
}

DataLock::DataLock(const QString &dataName, const QString &base)
    : folder_(folderOf(dataName, base, &dataFolder_)),
      fileName_(QString(dataName).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1).trimmed())
{}

DataLock::~DataLock()
{
    if (!held_)
        return;
    State &s = state();
    std::lock_guard<std::mutex> g(s.mutex);
    auto it = s.held.find(folder_);
    if (it == s.held.end() || --it->second.depth > 0)
        return;
    // Another copy that took the lock over while this one was stopped holds
    // it now: its file stays.
    if (ownerOf(it->second) == Owner::Ours && ::unlink(it->second.path.constData()) == 0) {
        const int dir = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    ::close(it->second.fd);
    if (it->second.record >= 0)
        ::close(it->second.record);
    s.held.erase(it);
}

bool DataLock::acquire(QString *error)
{
    if (held_)
        return true;
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (folder_.isEmpty())
        return fail(QStringLiteral("No se encuentra la carpeta de datos."));
    installObserver();
    State &s = state();
    const QString lockName = lockFileFor(folder_);
    const QByteArray path = QFile::encodeName(lockName);
    const QString name = folderNameOf(folder_);
    const QByteArray token = newToken();
    QDeadlineTimer deadline(g_waitLimit.load());
    bool extended = false;
    QString cannotRemove; // why an abandoned lock could not be taken away
    for (;;) {
        qint64 unchanged = 0; // of the lock found in place, this round
        {
            std::lock_guard<std::mutex> one(s.acquiring);
            bool otherThread = false;
            {
                std::lock_guard<std::mutex> g(s.mutex);
                auto it = s.held.find(folder_);
                if (it != s.held.end()) {
                    if (it->second.owner == std::this_thread::get_id()) {
                        ++it->second.depth;
                        held_ = true;
                        return true;
                    }
                    // Another thread of this process: it waits as another
                    // copy would.
                    otherThread = true;
                }
            }
            const int fd =
                otherThread ? -1 : ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (otherThread) {
            } else if (fd >= 0) {
                // Every account that may write the folder may also clear the lock.
                ::fchmod(fd, 0666);
                bool ok = true;
                if (!DiskSteps::allow(DiskStep::Lock)) {
                    ok = false;
                    errno = EIO;
                }
                ok = ok && writeAt(fd, compose(token, 0)) && ::fsync(fd) == 0;
                if (!ok) {
                    const int err = errno;
                    ::close(fd);
                    ::unlink(path.constData());
                    if (err == ENOSPC)
                        return fail(
                            QStringLiteral("No se pueden guardar los datos en la carpeta %1: el disco está lleno.")
                                .arg(name));
                    const QString what = fileName_.isEmpty() ? QStringLiteral("los datos")
                                                             : QStringLiteral("el archivo %1").arg(fileName_);
                    return fail(QStringLiteral("No se puede bloquear la carpeta %1 para guardar %2: %3.")
                                    .arg(name, what, describeDiskError(err)));
                }
                Held h;
                h.folder = folder_;
                h.path = path;
                h.token = token;
                h.fd = fd;
                h.depth = 1;
                h.owner = std::this_thread::get_id();
                // Another copy may have found the file still empty and taken it
                // over; then it is theirs, and this copy waits on.
                if (ownerOf(h) == Owner::Ours) {
                    cleanUp(folder_, dataFolder_);
                    std::lock_guard<std::mutex> g(s.mutex);
                    s.held.emplace(folder_, h);
                    s.startRefresher();
                    held_ = true;
                    return true;
                }
                ::close(fd);
            } else {
                const int err = errno;
                struct stat st;
                if (::lstat(path.constData(), &st) == 0) {
                    if (!S_ISREG(st.st_mode))
                        return fail(QStringLiteral("No se pueden guardar los datos de la carpeta %1: «%2» no es el "
                                                   "archivo de bloqueo de TALVO sino %3. Bórrelo (o pida al "
                                                   "administrador que lo borre) y repita la operación.")
                                        .arg(name, QDir::toNativeSeparators(lockName),
                                             S_ISDIR(st.st_mode)   ? QStringLiteral("una carpeta")
                                             : S_ISLNK(st.st_mode) ? QStringLiteral("un enlace simbólico")
                                                                   : QStringLiteral("un archivo especial")));
                    const LockRead found = readLock(path);
                    const bool readable = found.opened && found.error == 0;
                    const Look look = judge(folder_, path, found.st, readable, found.bytes);
                    unchanged = look.unchanged;
                    if (look.takeOver) {
                        // Only the very file judged is removed, not one that another
                        // copy has put in its place meanwhile.
                        const LockRead again = readLock(path);
                        const bool same = again.opened == found.opened && (again.error == 0) == readable
                                          && keyOf(again.st, readable ? again.bytes : QByteArray("?"))
                                                 == keyOf(found.st, readable ? found.bytes : QByteArray("?"));
                        if (same) {
                            if (::unlink(path.constData()) == 0) {
                                seenLocks().erase(path);
                                continue;
                            }
                            cannotRemove = describeDiskError(errno);
                        }
                    }
                } else if (!folderWritable(folder_) || err == ENOSPC || err == EDQUOT || err == EROFS) {
                    if (err == ENOSPC)
                        return fail(
                            QStringLiteral("No se pueden guardar los datos en la carpeta %1: el disco está lleno.")
                                .arg(name));
                    return fail(QStringLiteral("No se puede bloquear la carpeta %1 para guardar los datos: "
                                               "compruebe que existe, que se puede escribir en ella y que el disco "
                                               "no está lleno.")
                                    .arg(name));
                }
                // Otherwise a network file system may have refused the loser of a
                // race to create the file with another error than "exists": on a
                // folder that can be written, that is a busy folder too.
            }
        }
        if (deadline.hasExpired()) {
            // A lock that has not changed for half the limit (two refreshes
            // missed) is most likely abandoned: wait until the limit says so
            // rather than send the user away to try again.
            const int limit = g_staleLimit.load();
            if (!extended && unchanged >= limit / 2 && unchanged < limit) {
                extended = true;
                deadline.setRemainingTime(limit - unchanged + 50);
                continue;
            }
            if (!cannotRemove.isEmpty())
                return fail(QStringLiteral("La carpeta %1 tiene el bloqueo «%2» de un puesto que ya no está activo, "
                                           "pero no se puede quitar (%3). Bórrelo (o pida al administrador que lo "
                                           "borre) y repita la operación.")
                                .arg(name, QDir::toNativeSeparators(lockName), cannotRemove));
            return fail(busyMessage(folder_));
        }
        // Look again every few milliseconds: while another seat makes change
        // after change, the moments the lock is free are short.
        QThread::msleep(std::min<qint64>(2, std::max<qint64>(deadline.remainingTime(), 0)));
    }
}

int DataLock::waitLimit()
{
    return g_waitLimit.load();
}

void DataLock::setWaitLimit(int milliseconds)
{
    g_waitLimit = milliseconds;
}

int DataLock::staleLimit()
{
    return g_staleLimit.load();
}

void DataLock::setStaleLimit(int milliseconds)
{
    g_staleLimit = milliseconds;
}

} // namespace talvo
