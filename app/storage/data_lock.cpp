#include "data_lock.h"

#include "open_folder.h"

#include "change_record.h"
#include "data_path.h"
#include "deletion.h"
#include "durable_file.h"
#include "file_io.h"
#include "format_mark.h"
#include "lock_file.h"
#include "lock_judgement.h"
#include "lock_messages.h"
#include "lock_observer.h"
#include "lock_state.h"
#include "share_words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvo {

using namespace locking;

namespace {

constexpr char kLockName[] = ".talvo.lock";

// The folder a data name lives in, as the first component of its path
// (`folderName`, below `root`), spelled as the name spells it: whether it
// stands so is seen when it is opened. `isDataFolder` false for a name that
// stands in the program's own folder.
QString folderOf(const QString &dataName, const QString &base, bool *isDataFolder, QString *folderName, QString *root)
{
    QString name = dataName.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    *root = base.isEmpty() ? QDir::currentPath() : base;
    *isDataFolder = parts.size() >= 2;
    if (!*isDataFolder)
        return QDir(*root).absolutePath();
    *folderName = parts.first();
    const QString spelled = DataPath::spelled(*folderName, *root);
    return spelled.isEmpty() ? QString() : QDir(spelled).absolutePath();
}

bool present(const QByteArray &path)
{
    struct stat st;
    return sys::lstat(path.constData(), &st) == 0;
}

// The folders this process has cleaned whole since it started (guarded by
// State::acquiring: one acquisition at a time).
std::set<QString> &cleanedWhole()
{
    static std::set<QString> folders;
    return folders;
}

// Whether a subfolder of a data folder holds data (and so temporaries of
// its rewrites), rather than being one of the lock's own folders.
bool holdsData(const QByteArray &subfolder)
{
    return subfolder != kAsideFolder && subfolder != kRecordFolder && subfolder != kKeptFolder;
}

// One folder cleaned from one listing of it: every temporary goes, and what
// a deletion moved aside and never removed goes back. Its subfolders, when
// `subfolders` is given, are what the listing found.
void cleanFolder(const QByteArray &f, std::vector<QByteArray> *subfolders)
{
    bool aside = false;
    for (const FolderEntry &e : folderEntries(f)) {
        if (e.isFolder) {
            if (e.name == kAsideFolder)
                aside = true;
            else if (subfolders && holdsData(e.name))
                subfolders->push_back(f + '/' + e.name);
        } else if (isTemporaryFileName(QFile::decodeName(e.name))) {
            sys::unlink((f + '/' + e.name).constData());
        }
    }
    if (aside)
        putBackMovedAside(QFile::decodeName(f));
}

// What a look before the lock found left in a folder this process has not
// cleaned whole yet: the temporaries there and in its subfolders. Every
// seat of a class stores its first mark at once; each one's first listing
// of the folder is made while the others hold the lock, not under it.
std::mutex g_seenMutex;
std::map<QString, std::vector<QByteArray>> g_seenBefore;

// Nothing is kept when a subfolder holds what a deletion moved aside: the
// whole clean-up, under the lock, puts it back.
void lookForLeftovers(const QString &folder, bool withSubfolders)
{
    {
        std::lock_guard<std::mutex> one(state().acquiring);
        if (cleanedWhole().count(folder))
            return;
    }
    const QByteArray f = QFile::encodeName(folder);
    std::vector<QByteArray> temps;
    std::vector<QByteArray> subs;
    for (const FolderEntry &e : folderEntries(f)) {
        if (e.isFolder && withSubfolders && holdsData(e.name))
            subs.push_back(f + '/' + e.name);
        else if (!e.isFolder && isTemporaryFileName(QFile::decodeName(e.name)))
            temps.push_back(f + '/' + e.name);
    }
    for (const QByteArray &sub : subs) {
        for (const FolderEntry &e : folderEntries(sub)) {
            if (e.isFolder && e.name == kAsideFolder) {
                std::lock_guard<std::mutex> g(g_seenMutex);
                g_seenBefore.erase(folder);
                return;
            }
            if (!e.isFolder && isTemporaryFileName(QFile::decodeName(e.name)))
                temps.push_back(sub + '/' + e.name);
        }
    }
    std::lock_guard<std::mutex> g(g_seenMutex);
    g_seenBefore[folder] = std::move(temps);
}

// Holding the lock, no live copy may be rewriting anything here. A copy can
// land a late rename only from a temporary it made while it held the lock,
// before the check that its lock is still its own; it loses the lock only
// to a seat that takes it over as abandoned, and that seat cleans the whole
// folder (`tookOver`): every temporary goes, those of the copy that lost the
// lock and may still try its rename included, and what a deletion moved
// aside and never removed goes back. A seat that takes a lock over leaves
// kCleanUpMarker before it removes the abandoned lock, so that should it
// stop before its clean-up, the next holder cleans instead; the marker also
// tells of deletions in subfolders and of a lock copy its seat could not
// remove. Otherwise a holder looks only at the folder's aside folder (one
// look, whatever the folder's size), and cleans the folder once when this
// process first takes its lock: of the temporaries a listing made just
// before (a live holder's among them, renamed since, or a dead seat's
// left), those still there. One made after that listing is a live
// holder's, gone by now, or was left by a seat whose lock a seat then took
// over, cleaning as above. The program's own folder is cleaned alone:
// its data folders have locks of their own. The lock's own folders hold
// neither kind of file.
void cleanUp(const QString &folder, bool withSubfolders, bool tookOver)
{
    const QByteArray f = QFile::encodeName(folder);
    const QByteArray marker = f + '/' + kCleanUpMarker;
    const bool owed = owesFullCleanUp(f);
    std::optional<std::vector<QByteArray>> seenBefore;
    {
        std::lock_guard<std::mutex> g(g_seenMutex);
        if (auto it = g_seenBefore.find(folder); it != g_seenBefore.end()) {
            seenBefore = std::move(it->second);
            g_seenBefore.erase(it);
        }
    }
    if (!tookOver && !owed && (seenBefore || cleanedWhole().count(folder))) {
        if (seenBefore)
            for (const QByteArray &t : *seenBefore)
                sys::unlink(t.constData());
        cleanedWhole().insert(folder);
        if (present(f + '/' + kAsideFolder))
            putBackMovedAside(folder);
        return;
    }
    std::vector<QByteArray> subs;
    cleanFolder(f, withSubfolders ? &subs : nullptr);
    for (const QByteArray &sub : subs)
        cleanFolder(sub, nullptr);
    if (owed)
        sys::unlink(marker.constData());
    cleanedWhole().insert(folder);
}

bool folderWritable(const QString &folder)
{
    const QByteArray f = QFile::encodeName(folder);
    struct stat st;
    return sys::stat(f.constData(), &st) == 0 && S_ISDIR(st.st_mode) && sys::access(f.constData(), W_OK) == 0;
}

QString fullDiskMessage(const QString &folder)
{
    return QStringLiteral("No se pueden guardar los datos en la carpeta %1: el disco está lleno.")
        .arg(folderNameOf(folder));
}

} // namespace

QString DataLock::lockFileFor(const QString &folderPath)
{
    return folderPath + QLatin1Char('/') + QLatin1String(kLockName);
}

bool DataLock::isLockFile(const QString &fileName)
{
    return fileName == QLatin1String(kLockName) || fileName == QLatin1String(kRecordFolder)
           || fileName == QLatin1String(kAsideFolder) || fileName == QLatin1String(kKeptFolder)
           || fileName == QLatin1String(kCleanUpMarker) || fileName == QLatin1String(kFormatMark);
}

DataLock::DataLock(const QString &dataName, const QString &base)
    : folder_(folderOf(dataName, base, &dataFolder_, &folderName_, &root_)),
      fileName_(QString(dataName).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1).trimmed())
{}

DataLock::~DataLock()
{
    release();
}

void DataLock::release()
{
    if (!held_)
        return;
    held_ = false;
    State &s = state();
    std::lock_guard<std::mutex> g(s.mutex);
    auto it = s.held.find(folder_);
    if (it == s.held.end() || --it->second.depth > 0)
        return;
    Held &h = it->second;
    // What this seat wrote in the record reaches the server before the
    // next holder may read it.
    h.record->close();
    // Another copy that took the lock over while this one was stopped holds
    // it now: its file stays. The lock is moved aside before it is removed,
    // so that a stop between the check and the removal cannot remove a lock
    // made in between: what was moved goes back unless it is this seat's.
    // A change's last step (its record entry, after the rename) has just
    // asked the same, as a rule: that answer serves while it is fresh.
    if (oursJustNow(h.token) || ownerOf(h) == Owner::Ours) {
        DiskSteps::reached(StopPoint::Release);
        const QByteArray aside = moveAside(h.path);
        if (!aside.isEmpty()) {
            const LockRead moved = readLock(aside);
            if (moved.opened && moved.error == 0 && parse(moved.bytes).token == h.token) {
                // Its copy is a temporary: one that cannot be removed now
                // (tried twice) is left to the next holder, told to clean
                // the whole folder.
                if (sys::unlink(aside.constData()) != 0 && errno != ENOENT && sys::unlink(aside.constData()) != 0
                    && errno != ENOENT)
                    oweFullCleanUp(QFile::encodeName(folder_));
            } else
                putBack(aside, h.path);
            syncFolder(QFile::encodeName(folder_));
        }
    }
    ::close(h.fd);
    s.held.erase(it);
    DataPath::lockLetGo(folder_);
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
    if (!open_ && !folder_.isEmpty())
        open_ = std::make_unique<OpenFolder>(QFile::encodeName(folder_));
    // Opened as it is spelled, the folder is there: on a share, looking for
    // it first would ask the server for each folder of its path once more.
    // One that is not is looked for in any letter case.
    if (!folderName_.isEmpty() && (!open_ || !open_->isOpen())) {
        // A folder whose server does not answer is there still.
        if (const QString why = folderOpenProblem(open_ ? open_->error() : 0, folder_); !why.isEmpty())
            return fail(why);
        const QString found = DataPath::resolve(folderName_, root_);
        folderName_.clear();
        folder_ = found.isEmpty() ? QString() : QDir(found).absolutePath();
        open_.reset();
        if (!folder_.isEmpty())
            open_ = std::make_unique<OpenFolder>(QFile::encodeName(folder_));
    }
    if (folder_.isEmpty())
        return fail(QStringLiteral("No se encuentra la carpeta de datos."));
    installObserver();
    if (dataFolder_) {
        lookForGenerationAhead(folder_);
        lookAtSweepAhead(folder_);
        lookAtFormatAhead(folder_);
    }
    lookForLeftovers(folder_, dataFolder_);
    State &s = state();
    const QString lockName = lockFileFor(folder_);
    const QByteArray path = QFile::encodeName(lockName);
    const QString name = folderNameOf(folder_);
    const QByteArray token = newToken();
    HolderWatch holder;            // the wait's limit counts from its holder's first sight
    int looks = 0;                 // at a busy lock, this wait
    bool sawNone = false;          // the last look found no lock at all
    QString cannotRemove;          // why an abandoned lock could not be taken away
    QByteArray cannotRemoveHolder; // ... and whose it was
    bool tookOver = false;         // this seat took an abandoned lock away
    for (;;) {
        Look look;         // of the lock found in place, this round
        bool valid = true; // whether that lock held a holder's content
        bool none = false; // no lock found, though it could not be made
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
                    look.holder = "token " + it->second.token;
                }
            }
            const auto tried = std::chrono::steady_clock::now();
            const int fd =
                otherThread ? -1
                            : sys::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (otherThread) {
            } else if (fd >= 0) {
                // Every account that may write the folder may also clear the lock.
                ::fchmod(fd, 0666);
                bool ok = true;
                if (!DiskSteps::allow(DiskStep::Lock)) {
                    ok = false;
                    errno = EIO;
                }
                ok = ok && writeAt(fd, compose(token, 0));
                // On a full disk the record gives way before the data does:
                // the lock, then the change, get the room it took. When it
                // frees nothing (it may not even exist), the disk is still
                // what failed, not what the record's search met.
                if (!ok && (errno == ENOSPC || errno == EDQUOT)) {
                    const int full = errno;
                    if (giveWayIn(folder_, 64 * 1024))
                        ok = writeAt(fd, compose(token, 0));
                    else
                        errno = full;
                }
                ok = ok && ::fsync(fd) == 0;
                if (!ok) {
                    const int err = errno;
                    ::close(fd);
                    sys::unlink(path.constData());
                    if (err == ENOSPC)
                        return fail(fullDiskMessage(folder_));
                    const QString what = fileName_.isEmpty() ? QStringLiteral("los datos")
                                                             : QStringLiteral("el archivo %1").arg(fileName_);
                    return fail(QStringLiteral("No se puede bloquear la carpeta %1 para guardar %2: %3.")
                                    .arg(name, what, describeDiskError(err, folder_)));
                }
                Held h;
                h.folder = folder_;
                h.path = path;
                h.token = token;
                h.fd = fd;
                h.depth = 1;
                h.owner = std::this_thread::get_id();
                h.record = std::make_unique<ChangeRecord>(folder_);
                h.record->setOwned(
                    [p = h.path, t = h.token] { return oursJustNow(t) || ownerOf(p, t) == Owner::Ours; });
                h.record->setLockFile(fd);
                // Another copy may have found the file still empty and taken it
                // over; then it is theirs, and this copy waits on. Not while
                // the file is newer than any look that could judge it so:
                // a seat takes a lock over only once it has seen it
                // unchanged for the stale limit.
                if (justNow(tried) || ownerOf(h) == Owner::Ours) {
                    // A folder a newer TALVO keeps is left as it is: the
                    // lock goes as it came, and nothing else is touched.
                    // The lock's time: the server's present.
                    const qint64 now = freshFacts(fd).mtimeNs;
                    if (const QString newer = dataFolder_ ? formatRefusal(folder_, true, now) : QString();
                        !newer.isEmpty()) {
                        {
                            std::lock_guard<std::mutex> g(s.mutex);
                            s.held.emplace(folder_, std::move(h));
                        }
                        held_ = true;
                        DataPath::lockTaken(folder_);
                        release();
                        return fail(newer);
                    }
                    // Refreshed from here on, but under a name no path has
                    // until the clean-up and the sweep (which may outlast the
                    // stale limit on a slow share) are done.
                    ChangeRecord &record = *h.record;
                    const QString early = QLatin1Char('\n') + folder_;
                    {
                        std::lock_guard<std::mutex> g(s.mutex);
                        s.held.emplace(early, std::move(h));
                        s.startRefresher();
                    }
                    cleanUp(folder_, dataFolder_, tookOver);
                    // Entries no cache can need any more give their room back.
                    record.sweepWhenDue(now, cacheHorizonNs());
                    std::lock_guard<std::mutex> g(s.mutex);
                    auto node = s.held.extract(early);
                    node.key() = folder_;
                    s.held.insert(std::move(node));
                    held_ = true;
                    DataPath::lockTaken(folder_);
                    return true;
                }
                ::close(fd);
            } else {
                // A look at a busy lock: the create refused, then the lock
                // read, once (its facts come with the open, and a name that
                // cannot be opened is looked at only then).
                const int err = errno;
                WaitLooks::looked();
                const LockRead found = readLock(path);
                const FileFacts &there = found.facts;
                if (there.exists()) {
                    if (!there.regular())
                        return fail(QStringLiteral("No se pueden guardar los datos de la carpeta %1: «%2» no es el "
                                                   "archivo de bloqueo de TALVO sino %3. Bórrelo (o pida al "
                                                   "administrador que lo borre) y repita la operación.")
                                        .arg(name, QDir::toNativeSeparators(lockName), describeFileKind(there.mode)));
                    valid = found.opened && found.error == 0 && parse(found.bytes).valid;
                    look = judge(folder_, path, found);
                    if (look.takeOver) {
                        // Nothing of a newer TALVO's is taken over.
                        if (const QString newer = dataFolder_ ? formatRefusal(folder_, false) : QString();
                            !newer.isEmpty())
                            return fail(newer);
                        // Before the lock goes: should this seat stop
                        // before its clean-up, the next holder cleans.
                        if (const QString problem = oweFullCleanUp(QFile::encodeName(folder_)); !problem.isEmpty())
                            return fail(QStringLiteral("No se pueden guardar los datos de la carpeta %1: %2")
                                            .arg(name, problem));
                        // The record its holder kept is frozen first, while
                        // that holder's lock still keeps everybody else out:
                        // whatever the holder does later, if it only stopped,
                        // reaches no entry of a newer holder.
                        freezeRecord(folder_, [&] {
                            const LockRead again = readLock(path);
                            return again.opened && keyOf(again.facts, again.bytes) == keyOf(found.facts, found.bytes);
                        });
                        const Removal r = removeAbandoned(path, found);
                        if (r != Removal::Failed) {
                            tookOver = true;
                            continue;
                        }
                        cannotRemove = describeDiskError(errno, folder_);
                        cannotRemoveHolder = look.holder;
                    }
                } else if (there.error != ENOENT) {
                    // The server did not answer for the lock (a share whose
                    // connection was lost): nothing says the folder is busy.
                    return fail(
                        QStringLiteral("No se puede consultar el archivo de bloqueo «%1» de la carpeta %2: "
                                       "%3. No se ha guardado nada.")
                            .arg(QDir::toNativeSeparators(lockName), name, describeReadError(there.error, folder_)));
                } else if (!folderWritable(folder_) || err == ENOSPC || err == EDQUOT || err == EROFS) {
                    if (err == ENOSPC)
                        return fail(fullDiskMessage(folder_));
                    return fail(QStringLiteral("No se puede bloquear la carpeta %1 para guardar los datos: "
                                               "compruebe que existe, que se puede escribir en ella y que el disco "
                                               "no está lleno.")
                                    .arg(name));
                } else {
                    // Let go between the create and the look; or a network
                    // file system refused the loser of a race to create the
                    // file with another error than "exists": on a folder that
                    // can be written, that is a busy folder too.
                    none = true;
                    look.holder = "none";
                }
            }
        }
        // The limit counts from the moment this holder was first seen: while
        // the lock passes from seat to seat, this seat waits its turn.
        const qint64 heldFor = holder.see(look.holder, look.file);
        if (look.holder != cannotRemoveHolder)
            cannotRemove.clear();
        const int limit = g_staleLimit.load();
        // A lock that has not changed for half the stale limit (two
        // refreshes missed) is most likely abandoned: wait until the limit
        // says so rather than send the user away to try again.
        const bool abandonedSoon = cannotRemove.isEmpty() && look.unchanged >= limit / 2;
        if (heldFor >= g_waitLimit.load() && !abandonedSoon) {
            if (!cannotRemove.isEmpty())
                return fail(QStringLiteral("La carpeta %1 tiene el bloqueo «%2» de un puesto que ya no está activo, "
                                           "pero no se puede quitar (%3). Bórrelo (o pida al administrador que lo "
                                           "borre) y repita la operación.")
                                .arg(name, QDir::toNativeSeparators(lockName), cannotRemove));
            // One that holds no holder at all is taken once seen unchanged
            // for the limit: say when. Seen unchanged for less than a wait,
            // it may be a lock its maker is writing: a busy folder.
            if (!valid && look.unchanged >= g_waitLimit.load())
                return fail(unfinishedLockMessage(folder_, look.unchanged, limit - look.unchanged));
            return fail(busyMessage(folder_));
        }
        // A lock let go just as this seat looked is tried again at once;
        // a busy one after a pause that grows as the wait goes on.
        if (none && !sawNone) {
            sawNone = true;
            continue;
        }
        sawNone = none;
        QThread::msleep(waitStepMs(looks++));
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
