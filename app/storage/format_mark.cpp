#include "format_mark.h"

#include "open_folder.h"

#include "durable_file.h"
#include "deletion.h"
#include "file_io.h"
#include "lock_file.h"
#include "lock_messages.h"
#include "lock_state.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/statvfs.h>
#include <unistd.h>

namespace talvo::locking {

namespace {

constexpr char kMarkWords[] = "TALVO formato ";
// How long before the server's present a mark's time must lie for its facts
// to tell any later change of it.
constexpr qint64 kSettledNs = 2000000000;

// The facts of each folder's mark as this process last read it at this
// program's format, once settled: the same facts again need no read. And
// those of a mark at this format read before a first hold, not yet known
// to have settled.
std::mutex g_mutex;
std::map<QString, FileFacts> g_known;
struct Ahead {
    FileFacts facts;
    std::chrono::steady_clock::time_point before; // the read began after this
};
std::map<QString, Ahead> g_ahead;

// The format the mark's bytes name; 0 for none (empty), -1 when they are
// not a mark's.
int formatIn(const QByteArray &bytes)
{
    const QByteArray line = bytes.trimmed();
    if (line.isEmpty())
        return 0;
    if (!line.startsWith(kMarkWords))
        return -1;
    bool ok = false;
    const int n = line.mid(int(sizeof kMarkWords) - 1).split('\n').value(0).trimmed().toInt(&ok);
    return ok && n > 0 ? n : -1;
}

// The mark at `mark`, open for reading: its format (0 none, -1 not a mark's
// words or unreadable), and its facts in `facts`. -2 when it cannot be
// opened (errno set).
int readMark(const QByteArray &mark, FileFacts *facts)
{
    const int fd = openShared(mark, O_RDONLY, 0666, facts);
    if (fd < 0)
        return -2;
    QByteArray bytes(int(std::min<qint64>(facts->size, 256)), '\0');
    const qint64 got = readUpTo(fd, bytes.data(), bytes.size());
    ::close(fd);
    return got < 0 ? -1 : formatIn(bytes.left(int(got)));
}

// Writes this program's mark whole, through a temporary renamed over the
// name. Not on a nearly full disk: as the change record, the mark never
// takes the room a save needs (a folder without it is read as an older
// version left it, which this program still reads).
bool writeFormatMark(const QByteArray &folder, const QByteArray &mark)
{
    constexpr qint64 kRoomKept = 512 * 1024;
    struct statvfs v;
    if (sys::statvfs(folder.constData(), &v) == 0 && qint64(v.f_bavail) * qint64(v.f_frsize) < kRoomKept)
        return false;
    QByteArray temp = temporaryTemplate(folder);
    const int fd = sys::mkstemps(temp.data(), temporarySuffixLength());
    if (fd < 0)
        return false;
    ::fchmod(fd, 0666);
    const bool ok = writeAt(fd, QByteArray(kMarkWords) + QByteArray::number(kFolderFormat) + '\n') && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || sys::rename(temp.constData(), mark.constData()) != 0) {
        sys::unlink(temp.constData());
        return false;
    }
    return true;
}

// Seats of the version before format 3 hold one lock for their whole folder,
// this file, and look at the mark only when they take it. The mark is raised
// while this seat holds that lock as well: no such seat is then half way
// through a change made on what it read before the mark (it would write that
// over a file this seat changed since), and each finds the mark at its next
// change.
constexpr char kOlderFolderLock[] = ".talvo.lock";

// Takes the older seats' folder lock at `path`: made exclusively, waited for
// while a seat holds it, taken away once it has stood unchanged for the stale
// limit (its seat stopped). The token it was made with; empty when a live
// seat (one seen refreshing it) keeps it past the wait's limit (`busy`), or
// it cannot be made (a full disk: then no mark could be written either).
QByteArray takeOlderFolderLock(const QByteArray &path, bool *busy)
{
    *busy = false;
    const QByteArray token = newToken();
    const QByteArray content = compose(token, 0);
    const qint64 began = bootNowNs();
    QByteArray seen;
    qint64 seenSince = began;
    bool refreshed = false; // the same holder's lock seen changing
    for (;;) {
        const int fd = sys::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            const bool ok = writeAt(fd, content) && ::fsync(fd) == 0;
            ::close(fd);
            if (!ok)
                sys::unlink(path.constData());
            return ok ? token : QByteArray();
        }
        if (errno != EEXIST)
            return QByteArray();
        const LockRead found = readLock(path);
        if (!found.opened && found.error == ENOENT)
            continue; // let go meanwhile
        const QByteArray key = found.opened ? found.bytes : QByteArray("?");
        const qint64 now = bootNowNs();
        if (key != seen) {
            refreshed = refreshed || (!seen.isEmpty() && parse(seen).token == parse(key).token);
            seen = key;
            seenSince = now;
        } else if (now - seenSince >= qint64(g_staleLimit.load()) * 1000000) {
            // Abandoned: moved aside, and removed only if it is the very
            // lock judged.
            const QByteArray aside = moveAside(path, tagOf(token));
            if (!aside.isEmpty()) {
                const LockRead moved = readLock(aside);
                if (moved.opened && moved.bytes == found.bytes)
                    sys::unlink(aside.constData());
                else
                    putBack(aside, path);
            }
            continue;
        }
        if (refreshed && now - began >= qint64(g_waitLimit.load()) * 1000000) {
            *busy = true;
            return QByteArray();
        }
        QThread::msleep(20);
    }
}

QString newerWords(const QString &folder)
{
    return QStringLiteral("La carpeta %1 la usa ya una versión de TALVO más nueva que la de este ordenador: para no "
                          "estropear lo que guarda, este ordenador no cambia nada en ella. No se ha guardado nada. "
                          "Hay que actualizar TALVO en este ordenador (pídalo al administrador del aula).")
        .arg(folderNameOf(folder));
}

} // namespace

QString formatRefusal(const QString &folder, bool raise, qint64 serverNowNs)
{
    const QByteArray f = QFile::encodeName(folder);
    const QByteArray mark = f + '/' + kFormatMark;
    const QString shown = QDir::toNativeSeparators(QFile::decodeName(mark));
    // One look-up of the name: the mark as this seat last read it needs no
    // read, nor one read before this first hold once it had settled by now.
    // (A mark raised a moment ago on a share that caches names is seen at
    // the next hold.)
    {
        const FileFacts now = knownFacts(mark);
        std::lock_guard<std::mutex> g(g_mutex);
        const auto it = g_known.find(folder);
        if (it != g_known.end() && now.regular() && sameFacts(it->second, now))
            return QString();
        const auto ahead = g_ahead.find(folder);
        if (ahead != g_ahead.end()) {
            // Settled before that read began: by the server's clock, at
            // least as long before now as this seat's clock has run since.
            const Ahead seen = ahead->second;
            g_ahead.erase(ahead);
            const qint64 since =
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - seen.before)
                    .count();
            if (now.regular() && sameFacts(seen.facts, now) && serverNowNs > 0
                && seen.facts.mtimeNs <= serverNowNs - since - kSettledNs) {
                g_known[folder] = seen.facts;
                return QString();
            }
        }
    }
    FileFacts facts;
    const int format = readMark(mark, &facts);
    if (format != -2) {
        if (format == kFolderFormat) {
            // Its facts tell a later change only when it was written well
            // before now by the server's clock: a mark raised within the
            // same tick (a share keeps whole seconds, and may keep the file's
            // number across a rename) would show the same facts.
            if (serverNowNs > 0 && facts.mtimeNs <= serverNowNs - kSettledNs) {
                std::lock_guard<std::mutex> g(g_mutex);
                g_known[folder] = facts;
            }
            return QString();
        }
        if (format > kFolderFormat || format < 0)
            return format < 0 ? QStringLiteral("No se cambia nada en la carpeta %1: su marca de formato «%2» no se "
                                               "entiende (la pudo escribir una versión de TALVO más nueva que la de "
                                               "este ordenador). Hay que actualizar TALVO en este ordenador (pídalo "
                                               "al administrador del aula).")
                                    .arg(folderNameOf(folder), shown)
                              : newerWords(folder);
    } else if (errno != ENOENT) {
        const int err = errno;
        const FileFacts there = freshFacts(mark);
        if (there.folder())
            return QStringLiteral("No se cambia nada en la carpeta %1: «%2» es una carpeta, y ese nombre es el de la "
                                  "marca de formato de TALVO. Quítela de ahí (o pida al administrador que lo haga) y "
                                  "repita la operación.")
                .arg(folderNameOf(folder), shown);
        if (!there.exists())
            return QStringLiteral("No se puede leer la marca de formato «%1» de la carpeta %2: %3.")
                .arg(shown, folderNameOf(folder), describeReadError(err, folder));
        // A named pipe, a device or a link is no mark: the write below
        // replaces it.
    }
    if (!raise)
        return QString();
    // Missing (a folder of a version before the mark), older, or no mark:
    // this program's format from now on. A mark that cannot be written
    // leaves the folder as an older version left it, which this program
    // still reads: the change goes on.
    // Written now: read again at the next hold, until it has settled.
    // Not raised while an older seat changes the folder; a lock that cannot
    // even be made leaves it unraised, as a mark that cannot be written.
    const QByteArray older = f + '/' + kOlderFolderLock;
    bool busy = false;
    const QByteArray token = takeOlderFolderLock(older, &busy);
    if (busy)
        return busyMessage(folder);
    if (token.isEmpty())
        return QString();
    writeFormatMark(f, mark);
    // Let go as any lock is: moved aside first, so that a lock another seat
    // made meanwhile (this one stopped past the stale limit) goes back.
    if (const QByteArray aside = moveAside(older, tagOf(token)); !aside.isEmpty()) {
        if (parse(readLock(aside).bytes).token == token)
            sys::unlink(aside.constData());
        else
            putBack(aside, older);
    }
    return QString();
}

void lookAtFormatAhead(const QString &folder)
{
    {
        // Once a process: a mark that has not settled yet is read under the
        // lock, as before.
        static std::set<QString> looked;
        std::lock_guard<std::mutex> g(g_mutex);
        if (g_known.count(folder) > 0 || !looked.insert(folder).second)
            return;
    }
    const auto before = std::chrono::steady_clock::now();
    FileFacts facts;
    if (readMark(QFile::encodeName(folder) + '/' + kFormatMark, &facts) != kFolderFormat)
        return;
    std::lock_guard<std::mutex> g(g_mutex);
    g_ahead[folder] = Ahead{facts, before};
}

} // namespace talvo::locking
