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
#include <csignal>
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

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// An empty or unreadable lock may be one that its maker is writing right
// now: it is taken over only once it has stayed so for this long.
qint64 invalidGrace()
{
    return std::min<qint64>(500, g_staleLimit.load());
}

// ---- Who this process is ---------------------------------------------------

QByteArray firstLineOf(const char *path)
{
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readLine(256).trimmed();
}

struct Computer {
    QByteArray host, boot, machine;
};

Computer readComputer()
{
    Computer c;
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0)
        c.host = QByteArray(name);
    c.boot = firstLineOf("/proc/sys/kernel/random/boot_id");
    c.machine = firstLineOf("/etc/machine-id");
    if (c.machine.isEmpty())
        c.machine = firstLineOf("/var/lib/dbus/machine-id");
    // A field is one word on its line.
    for (QByteArray *f : {&c.host, &c.boot, &c.machine}) {
        *f = f->simplified().replace(' ', '_');
        if (f->isEmpty())
            *f = "-";
    }
    return c;
}

const Computer &thisComputer()
{
    static const Computer c = readComputer();
    return c;
}

// ---- The lock file's content ---------------------------------------------

struct Content {
    bool valid = false;
    QByteArray token;
    qint64 pid = 0;
    Computer computer;
    qint64 time = 0;
};

// Fixed widths for the numbers, so that a refresh rewrites the file in
// place with the same length.
QByteArray compose(const QByteArray &token, qint64 time)
{
    const Computer &c = thisComputer();
    return QByteArray(kMagic) + "\ntoken " + token + "\npid " + QByteArray::number(qint64(::getpid())) + "\nhost "
           + c.host + "\nboot " + c.boot + "\nmachine " + c.machine + "\ntime "
           + QByteArray::number(time).rightJustified(16, '0') + "\n";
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
    bool pidOk = false, timeOk = false;
    c.token = fields["token"];
    c.pid = fields["pid"].toLongLong(&pidOk);
    c.computer = {fields["host"], fields["boot"], fields["machine"]};
    c.time = fields["time"].toLongLong(&timeOk);
    c.valid = pidOk && timeOk && c.pid > 0 && c.token.size() == 32 && !c.computer.host.isEmpty()
              && !c.computer.boot.isEmpty() && !c.computer.machine.isEmpty();
    return c;
}

// "Same computer" needs the same host name as well as the same boot and
// machine ids: computers cloned from one disk image share a machine id.
bool sameComputer(const Computer &a, const Computer &b)
{
    return a.host == b.host && a.boot == b.boot && a.machine == b.machine;
}

bool readLock(const QByteArray &path, QByteArray *bytes)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    QByteArray buf(kMaxLockBytes, '\0');
    qint64 got = 0;
    while (got < buf.size()) {
        const ssize_t n = ::read(fd, buf.data() + got, size_t(buf.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    *bytes = buf.left(int(got));
    return true;
}

bool writeAt(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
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

QByteArray newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

// ---- Locks this process holds -----------------------------------------------

struct Held {
    QByteArray path; // the lock file
    QByteArray token;
    int fd = -1; // kept open: a refresh writes through it, so it never
                 // touches a lock file that another copy has made since
    int depth = 0;
};

struct State {
    std::mutex acquiring; // one acquisition at a time in this process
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
                    if (writeAt(entry.second.fd, compose(entry.second.token, nowMs())))
                        ::fdatasync(entry.second.fd);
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

bool stillOurs(const Held &h)
{
    QByteArray bytes;
    if (!readLock(h.path, &bytes))
        return false;
    const Content c = parse(bytes);
    return c.valid && c.token == h.token;
}

QString folderNameOf(const QString &folder)
{
    return QFileInfo(folder).fileName();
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

// `all`: every temporary goes (the lock was left by a dead process or held
// nothing valid, so no rewrite can be under way); otherwise only those old
// enough that no live copy can still be writing them.
void cleanUp(const QString &folder, bool withSubfolders, bool all)
{
    const qint64 age = all ? -1 : g_staleLimit.load();
    removeLeftoverTemporaries(folder, age);
    if (!withSubfolders)
        return;
    const QStringList subs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &s : subs)
        removeLeftoverTemporaries(folder + QLatin1Char('/') + s, age);
}

// What a look at an existing lock file found, remembered between looks so
// that "unchanged for a while" is measured on this computer's own clock.
struct Seen {
    QByteArray key; // identity and bytes of the file
    QElapsedTimer since;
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

enum class Verdict { Busy, Abandoned, DeadHolder };

// Whether the lock found (`st`, `bytes`; `readable` false when it could not
// be read) may be taken over.
Verdict judge(const QByteArray &path, const struct stat &st, bool readable, const QByteArray &bytes)
{
    const QByteArray key = keyOf(st, readable ? bytes : QByteArray("?"));
    Seen &seen = seenLocks()[path];
    if (seen.key != key || !seen.since.isValid()) {
        seen.key = key;
        seen.since.start();
    }
    const qint64 unchanged = seen.since.elapsed();
    const Content c = readable ? parse(bytes) : Content();
    if (!c.valid) {
        const qint64 age = nowMs() - mtimeMs(st);
        return unchanged >= invalidGrace() || age >= invalidGrace() ? Verdict::DeadHolder : Verdict::Busy;
    }
    if (sameComputer(c.computer, thisComputer())) {
        if (c.pid == qint64(::getpid()))
            return Verdict::DeadHolder; // ours from a lock this process no longer holds
        if (::kill(pid_t(c.pid), 0) != 0 && errno == ESRCH)
            return Verdict::DeadHolder;
        return Verdict::Busy;
    }
    // Another computer: its process ids mean nothing here, only whether the
    // holder keeps its lock fresh.
    const qint64 age = nowMs() - std::max(c.time, mtimeMs(st));
    const int limit = g_staleLimit.load();
    return age >= limit || unchanged >= limit ? Verdict::Abandoned : Verdict::Busy;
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

void installGuard()
{
    static std::once_flag once;
    std::call_once(once, [] { ChangeGuard::set(&DataLock::stillOwnsFolderOf); });
}

} // namespace

QString DataLock::lockFileFor(const QString &folderPath)
{
    return folderPath + QStringLiteral("/.talvo.lock");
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
    if (stillOurs(it->second) && ::unlink(it->second.path.constData()) == 0) {
        const int dir = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    ::close(it->second.fd);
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
    installGuard();
    State &s = state();
    std::lock_guard<std::mutex> one(s.acquiring);
    {
        std::lock_guard<std::mutex> g(s.mutex);
        auto it = s.held.find(folder_);
        if (it != s.held.end()) {
            ++it->second.depth;
            held_ = true;
            return true;
        }
    }
    const QString lockName = lockFileFor(folder_);
    const QByteArray path = QFile::encodeName(lockName);
    const QString name = folderNameOf(folder_);
    const QByteArray token = newToken();
    QDeadlineTimer deadline(g_waitLimit.load());
    bool tookFromTheDead = false;
    QString cannotRemove; // why an abandoned lock could not be taken away
    for (;;) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Every account that may write the folder may also clear the lock.
            ::fchmod(fd, 0666);
            bool ok = true;
            if (!DiskSteps::allow(DiskStep::Lock)) {
                ok = false;
                errno = EIO;
            }
            ok = ok && writeAt(fd, compose(token, nowMs())) && ::fsync(fd) == 0;
            if (!ok) {
                const int err = errno;
                ::close(fd);
                ::unlink(path.constData());
                if (err == ENOSPC)
                    return fail(QStringLiteral("No se pueden guardar los datos en la carpeta %1: el disco está lleno.")
                                    .arg(name));
                const QString what =
                    fileName_.isEmpty() ? QStringLiteral("los datos") : QStringLiteral("el archivo %1").arg(fileName_);
                return fail(QStringLiteral("No se puede bloquear la carpeta %1 para guardar %2: %3.")
                                .arg(name, what, describeDiskError(err)));
            }
            Held h{path, token, fd, 1};
            // Another copy may have found the file still empty and taken it
            // over; then it is theirs, and this copy waits on.
            if (stillOurs(h)) {
                // Holding the lock, no other copy is rewriting anything here.
                // The program's own folder is cleaned alone: its data folders
                // have locks of their own.
                cleanUp(folder_, dataFolder_, tookFromTheDead);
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
                QByteArray bytes;
                const bool readable = readLock(path, &bytes);
                const Verdict v = judge(path, st, readable, bytes);
                if (v != Verdict::Busy) {
                    // Only the very file judged is removed, not one that another
                    // copy has put in its place meanwhile.
                    const QByteArray unread("?");
                    struct stat again;
                    QByteArray now;
                    const bool same = ::lstat(path.constData(), &again) == 0 && readLock(path, &now) == readable
                                      && keyOf(again, readable ? now : unread) == keyOf(st, readable ? bytes : unread);
                    if (same) {
                        if (::unlink(path.constData()) == 0) {
                            tookFromTheDead = tookFromTheDead || v == Verdict::DeadHolder;
                            seenLocks().erase(path);
                            continue;
                        }
                        cannotRemove = describeDiskError(errno);
                    }
                }
            } else if (!folderWritable(folder_) || err == ENOSPC || err == EDQUOT || err == EROFS) {
                if (err == ENOSPC)
                    return fail(QStringLiteral("No se pueden guardar los datos en la carpeta %1: el disco está lleno.")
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
        if (deadline.hasExpired()) {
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

bool DataLock::stillOwnsFolderOf(const QString &filePath, QString *error)
{
    State &s = state();
    std::lock_guard<std::mutex> g(s.mutex);
    const QString dir = QFileInfo(filePath).absolutePath();
    const Held *found = nullptr;
    QString folder;
    for (const auto &entry : s.held) {
        const QString &f = entry.first;
        if ((dir == f || dir.startsWith(f + QLatin1Char('/'))) && f.size() > folder.size()) {
            found = &entry.second;
            folder = f;
        }
    }
    if (!found || stillOurs(*found))
        return true;
    if (error)
        *error = QStringLiteral("No se ha guardado el archivo %1: este puesto ha perdido el bloqueo de la carpeta %2, "
                                "que otro puesto tomó mientras este estaba detenido. Los datos guardados por el otro "
                                "puesto se conservan; repita la operación.")
                     .arg(QFileInfo(filePath).fileName(), folderNameOf(folder));
    return false;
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
