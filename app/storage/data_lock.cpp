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

#include <QCryptographicHash>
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

// Every lock's name begins so; the rest is its file's name in small letters
// (file names are compared regardless of letter case), or a digest of it
// where that would be too long a name.
constexpr char kLockPrefix[] = ".talvo.lock.";

QByteArray lockNameFor(const QString &fileName)
{
    const QByteArray key = fileName.toLower().toUtf8();
    if (key.size() + int(sizeof kLockPrefix) - 1 <= 255)
        return kLockPrefix + key;
    return kLockPrefix + QByteArray("#") + QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex();
}

// The parts of a data name: its data folder (the first component, spelled
// as the name spells it: whether it stands so is seen when it is opened),
// the folders between that and the file, and the file's name.
// `isDataFolder` false for a name that stands in the program's own folder.
struct NameParts {
    QString root;       // the program's folder
    QString folderName; // the data folder, as spelled; empty for none
    QString middle;     // folders below it, "/"-separated; empty for none
    QString file;
};

NameParts partsOf(const QString &dataName, const QString &base)
{
    QString name = dataName.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    NameParts p;
    p.root = base.isEmpty() ? QDir::currentPath() : base;
    if (parts.isEmpty())
        return p;
    p.file = parts.takeLast().trimmed();
    if (!parts.isEmpty())
        p.folderName = parts.takeFirst();
    p.middle = parts.join(QLatin1Char('/'));
    return p;
}

// Whether the process's file mask takes reading away from other accounts:
// then a new lock is opened to them, for every seat reads every lock.
bool maskHidesLocks()
{
    static const bool hides = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return (mask & 0044) != 0;
    }();
    return hides;
}

// Clears what the holders `owed` left beside the file's lock (in `folder`):
// their temporaries there and in the record's folder (so that a holder that
// only stopped finds its late rename refused), and what their deletions
// moved aside goes back to its name. Made under the new holder's lock,
// before it reads or writes anything.
void clearLeftovers(const QString &folder, const QList<QByteArray> &owed)
{
    if (owed.isEmpty())
        return;
    const QByteArray f = QFile::encodeName(folder);
    const auto isOwed = [&owed](const QByteArray &name) {
        const QByteArray tag = temporaryTag(name);
        return !tag.isEmpty()
               && std::any_of(owed.cbegin(), owed.cend(), [&tag](const QByteArray &t) { return tagOf(t) == tag; });
    };
    bool aside = false;
    for (const QByteArray &in : {f, f + '/' + kRecordFolder}) {
        for (const FolderEntry &e : folderEntries(in)) {
            if (e.isFolder)
                aside = aside || (in == f && e.name == kAsideFolder);
            else if (isOwed(e.name))
                sys::unlink((in + '/' + e.name).constData());
        }
    }
    if (aside) {
        QList<QByteArray> tags;
        for (const QByteArray &t : owed)
            tags.append(tagOf(t));
        putBackMovedAside(folder, tags);
    }
}

bool folderWritable(const QString &folder)
{
    const QByteArray f = QFile::encodeName(folder);
    struct stat st;
    return sys::stat(f.constData(), &st) == 0 && S_ISDIR(st.st_mode) && sys::access(f.constData(), W_OK) == 0;
}

// The claim of the right to take away one abandoned lock (`found`, at
// `path`): a file beside it, made exclusively, named by the lock's name, its
// identity and bytes, and `level`. However many seats judge that lock
// abandoned at once, one makes the claim and takes the lock away; the
// others wait, and meet the new holder's lock. A claim whose maker stopped
// before it took the lock away is itself seen unchanged for the stale
// limit, and the next level is claimed.
constexpr char kClaimPrefix[] = ".talvo.claim.";

// A seat waiting for a lock that passes from seat to seat leaves a mark
// beside it, ".talvo.wait.<…>" (the lock's own name after its prefix): a
// seat that let that lock go a moment ago and wants it again then lets the
// waiting seat have it first, so that no seat waits while another takes the
// lock over and over. The mark goes when the waiting seat takes the lock,
// or when a seat has let it go first once.
constexpr char kWaitPrefix[] = ".talvo.wait.";
// How lately a seat must have let a lock go to look for the mark, and how
// long it then gives the waiting seat, which looks that often meanwhile.
constexpr qint64 kAgainWithinNs = 500 * qint64(1000000);
constexpr int kGiveWayMs = 150;
constexpr int kMarkedLookMs = 20;
// ... for so long after each new holder: one that keeps the lock is looked
// at seldom again.
constexpr qint64 kMarkedLookForMs = 500;

QByteArray waitMarkFor(const QByteArray &lockPath)
{
    const int slash = int(lockPath.lastIndexOf('/'));
    return lockPath.left(slash + 1) + kWaitPrefix + lockPath.mid(slash + 1 + int(sizeof kLockPrefix) - 1);
}

QByteArray claimPath(const QByteArray &path, const LockRead &found, int level)
{
    const int slash = path.lastIndexOf('/');
    const QByteArray what =
        path.mid(slash + 1) + '\n' + keyOf(found.facts, found.bytes) + '\n' + QByteArray::number(level);
    return path.left(slash + 1) + kClaimPrefix
           + QCryptographicHash::hash(what, QCryptographicHash::Sha1).toHex().left(24);
}

// When this seat first saw each claim another seat made (bootNowNs()).
std::map<QByteArray, qint64> &claimsSeen()
{
    static std::map<QByteArray, qint64> seen;
    return seen;
}

// Claims the right to take `found` away: the level claimed (its file made
// by this seat), or 0 when another seat's claim stands and has not been
// seen unchanged for the stale limit. A folder where no claim can be made
// (a refusing disk) is taken away without one: -1.
int claimTakeover(const QByteArray &path, const LockRead &found)
{
    for (int level = 1; level <= kMaxOwed; ++level) {
        const QByteArray claim = claimPath(path, found, level);
        const int fd = sys::open(claim.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return level;
        }
        if (errno != EEXIST)
            return -1;
        const qint64 now = bootNowNs();
        const auto seen = claimsSeen().emplace(claim, now).first;
        if (now - seen->second < qint64(g_staleLimit.load()) * 1000000)
            return 0;
    }
    return 0;
}

// Removes the claims of levels up to `level` on `found`, once it is gone.
void dropClaims(const QByteArray &path, const LockRead &found, int level)
{
    for (int l = 1; l <= level; ++l) {
        const QByteArray claim = claimPath(path, found, l);
        sys::unlink(claim.constData());
        claimsSeen().erase(claim);
    }
}

// How much longer than the lock's own unchanged time a holder must have
// been watched for this seat to have seen it refreshed.
constexpr qint64 kRefreshSeenMs = 20;

QString fullDiskMessage(const QString &folder)
{
    return QStringLiteral("No se pueden guardar los datos en la carpeta %1: el disco está lleno.")
        .arg(folderNameOf(folder));
}

} // namespace

QString DataLock::lockFileFor(const QString &filePath)
{
    const QFileInfo info(filePath);
    return info.absolutePath() + QLatin1Char('/') + QString::fromUtf8(lockNameFor(info.fileName()));
}

bool DataLock::isLockFile(const QString &fileName)
{
    return fileName.startsWith(QLatin1String(kLockPrefix)) || fileName.startsWith(QLatin1String(kClaimPrefix))
           || fileName.startsWith(QLatin1String(kWaitPrefix)) || fileName == QLatin1String(kRecordFolder)
           || fileName == QLatin1String(kAsideFolder) || fileName == QLatin1String(kKeptFolder)
           || fileName == QLatin1String(kFormatMark) || isTemporaryFileName(fileName);
}

DataLock::DataLock(const QString &dataName, const QString &base)
{
    const NameParts p = partsOf(dataName, base);
    root_ = p.root;
    middle_ = p.middle;
    fileName_ = p.file;
    dataFolder_ = !p.folderName.isEmpty();
    if (!dataFolder_) {
        folder_ = QDir(root_).absolutePath();
        return;
    }
    folderName_ = p.folderName;
    const QString spelled = DataPath::spelled(folderName_, root_);
    folder_ = spelled.isEmpty() ? QString() : QDir(spelled).absolutePath();
}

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
    auto it = s.held.find(key_);
    if (it == s.held.end() || --it->second.depth > 0)
        return;
    Held &h = it->second;
    // Another copy that took the lock over while this one was stopped holds
    // it now: its file stays. The lock is moved aside before it is removed,
    // so that a stop between the check and the removal cannot remove a lock
    // made in between: what was moved goes back unless it is this seat's.
    // A change's last step (its record entry, after the rename) has just
    // asked the same, as a rule: that answer serves while it is fresh.
    if (oursJustNow(h.token) || ownerOf(h) == Owner::Ours) {
        DiskSteps::reached(StopPoint::Release);
        const QByteArray aside = moveAside(h.path, tagOf(h.token));
        if (!aside.isEmpty()) {
            // Moved while no seat could have taken it over, just after it
            // was found this seat's: it is. Otherwise its bytes tell.
            bool mine = surelyOurs(h);
            if (!mine) {
                const LockRead moved = readLock(aside);
                mine = moved.opened && moved.error == 0 && parse(moved.bytes).token == h.token;
            }
            if (mine) {
                // Closed first: a share removes a file still open only by
                // renaming it to a hidden name, and a stop then leaves it.
                ::close(h.fd);
                h.fd = -1;
                // A copy that cannot be removed now (tried twice) is a
                // temporary of this seat's: it harms nobody, and goes at
                // this process's next hold there.
                if (sys::unlink(aside.constData()) != 0 && errno != ENOENT && sys::unlink(aside.constData()) != 0
                    && errno != ENOENT)
                    keepOwnLeftover(aside);
            } else {
                putBack(aside, h.path);
            }
            syncFolder(QFile::encodeName(h.folder));
        }
    }
    if (h.fd >= 0)
        ::close(h.fd);
    const QString file = h.file;
    s.held.erase(it);
    s.releasedAt[key_] = bootNowNs();
    DataPath::lockLetGo(file);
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
    // The folder of the file itself, below the data folder (the tools'
    // files lie a folder deeper).
    QString fileFolder = folder_;
    if (!middle_.isEmpty()) {
        const QString found = DataPath::resolve(middle_, folder_);
        fileFolder = found.isEmpty() ? folder_ + QLatin1Char('/') + middle_ : QDir(found).absolutePath();
    }
    installObserver();
    if (dataFolder_)
        lookAtFormatAhead(folder_);
    State &s = state();
    const QString file = fileFolder + QLatin1Char('/') + fileName_;
    const QString lockName = lockFileFor(file);
    const QByteArray path = QFile::encodeName(lockName);
    key_ = lockName;
    // Messages name the data folder, as the lab knows it.
    const QString name = folderNameOf(folder_);
    const QByteArray token = newToken();
    HolderWatch holder;            // the wait's limit counts from its holder's first sight
    int looks = 0;                 // at a busy lock, this wait
    bool sawNone = false;          // the last look found no lock at all
    QString cannotRemove;          // why an abandoned lock could not be taken away
    QByteArray cannotRemoveHolder; // ... and whose it was
    QList<QByteArray> owes;        // the holders this seat took the lock over from
    const QByteArray waitMark = waitMarkFor(path);
    bool marked = false;   // this seat left its mark of waiting
    bool passing = false;  // another holder came since this wait began
    QByteArray lastHolder; // ... as the last look found it
    // The mark goes with the wait, however it ends.
    struct MarkGone {
        const QByteArray &mark;
        bool &marked;
        ~MarkGone()
        {
            if (marked)
                sys::unlink(mark.constData());
        }
    } markGone{waitMark, marked};
    {
        qint64 released = 0;
        {
            std::lock_guard<std::mutex> g(s.mutex);
            const auto it = s.releasedAt.find(key_);
            if (it != s.releasedAt.end())
                released = it->second;
        }
        // Taken again at once: a seat waiting for it goes first.
        if (released > 0 && bootNowNs() - released < kAgainWithinNs && knownFacts(waitMark).exists()) {
            for (int waited = 0; waited < kGiveWayMs && knownFacts(waitMark).exists(); waited += 10)
                QThread::msleep(10);
            sys::unlink(waitMark.constData());
        }
    }
    for (;;) {
        Look look;         // of the lock found in place, this round
        bool none = false; // no lock found, though it could not be made
        {
            std::lock_guard<std::mutex> one(s.acquiring);
            bool otherThread = false;
            {
                std::lock_guard<std::mutex> g(s.mutex);
                auto it = s.held.find(key_);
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
            const qint64 tried = bootNowNs();
            const int fd =
                otherThread ? -1
                            : sys::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (otherThread) {
            } else if (fd >= 0) {
                // Every seat reads every lock.
                if (maskHidesLocks())
                    ::fchmod(fd, 0666);
                bool ok = true;
                if (!DiskSteps::allow(DiskStep::Lock)) {
                    ok = false;
                    errno = EIO;
                }
                const QByteArray content = compose(token, 0, owes);
                ok = ok && writeAt(fd, content);
                // On a full disk the record gives way before the data does:
                // the lock, then the change, get the room it took. When it
                // frees nothing (it may not even exist), the disk is still
                // what failed, not what the record's search met.
                if (!ok && (errno == ENOSPC || errno == EDQUOT)) {
                    const int full = errno;
                    if (giveWayIn(fileFolder, 64 * 1024))
                        ok = writeAt(fd, content);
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
                h.folder = fileFolder;
                h.path = path;
                h.token = token;
                h.owes = owes;
                h.fd = fd;
                h.writtenNs = tried;
                h.depth = 1;
                h.owner = std::this_thread::get_id();
                h.record = std::make_unique<ChangeRecord>(fileFolder, tagOf(token));
                ChangeRecord *record = h.record.get();
                h.record->setOwned(
                    [p = h.path, t = h.token] { return oursJustNow(t) || ownerOf(p, t) == Owner::Ours; });
                // Another copy may have found the file still empty and taken it
                // over; then it is theirs, and this copy waits on. Not while
                // the file is newer than any look that could judge it so:
                // a seat takes a lock over only once it has seen it
                // unchanged for the stale limit.
                if (justNow(tried) || ownerOf(h) == Owner::Ours) {
                    // A folder a newer TALVO keeps is left as it is: the
                    // lock goes as it came, and nothing else is touched.
                    {
                        std::lock_guard<std::mutex> g(s.mutex);
                        // No file yet while the leftovers are cleared: no
                        // change is covered until then. Refreshed meanwhile.
                        s.held.emplace(key_, std::move(h));
                        s.startRefresher();
                    }
                    held_ = true;
                    // The lock's time, as its making told it: the server's
                    // present.
                    const qint64 now = knownFacts(fd).mtimeNs;
                    if (const QString newer = dataFolder_ ? formatRefusal(folder_, true, now) : QString();
                        !newer.isEmpty()) {
                        release();
                        return fail(newer);
                    }
                    if (marked) {
                        marked = false;
                        sys::unlink(waitMark.constData());
                    }
                    clearLeftovers(fileFolder, owes);
                    removeOwnLeftovers(QFile::encodeName(fileFolder));
                    // A deletion of this file that a seat stopped, or lost
                    // its lock, half way through (its lock let go or taken
                    // over since) left it aside: it goes back first. One
                    // look when there is none.
                    if (freshFacts(QFile::encodeName(fileFolder) + '/' + kAsideFolder).exists())
                        putBackMovedAside(fileFolder, {}, fileName_);
                    // Entries no cache can need any more give their room back.
                    record->sweepWhenDue(now, cacheHorizonNs());
                    std::lock_guard<std::mutex> g(s.mutex);
                    s.held[key_].file = file;
                    DataPath::lockTaken(file);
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
                    // This seat waits: its mark stands beside the lock
                    // (made again when a seat that gave way took it).
                    if (const int m =
                            sys::open(waitMark.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
                        m >= 0) {
                        ::close(m);
                        marked = true;
                    }
                    if (!there.regular())
                        return fail(QStringLiteral("No se pueden guardar los datos de la carpeta %1: «%2» no es el "
                                                   "archivo de bloqueo de TALVO sino %3. Bórrelo (o pida al "
                                                   "administrador que lo borre) y repita la operación.")
                                        .arg(name, QDir::toNativeSeparators(lockName), describeFileKind(there.mode)));
                    look = judge(fileFolder, path, found);
                    if (look.takeOver) {
                        // Nothing of a newer TALVO's is taken over.
                        if (const QString newer = dataFolder_ ? formatRefusal(folder_, false) : QString();
                            !newer.isEmpty())
                            return fail(newer);
                        // One of a crowd takes it away; the others wait.
                        const int claimed = claimTakeover(path, found);
                        const Removal r = claimed != 0 ? removeAbandoned(path, found) : Removal::Changed;
                        if (claimed > 0)
                            dropClaims(path, found, claimed);
                        if (r == Removal::Removed) {
                            // Its holder, and those it still owed a
                            // clean-up for, are named in this seat's lock
                            // until it has cleared what they left.
                            const Content c = found.opened && found.error == 0 ? parse(found.bytes) : Content();
                            owes.clear();
                            if (c.valid)
                                owes.append(c.token);
                            for (const QByteArray &t : c.owes)
                                if (owes.size() < kMaxOwed && !owes.contains(t))
                                    owes.append(t);
                            continue;
                        }
                        if (r == Removal::Failed) {
                            cannotRemove = describeDiskError(errno, folder_);
                            cannotRemoveHolder = look.holder;
                        }
                    }
                } else if (there.error != ENOENT) {
                    // The server did not answer for the lock (a share whose
                    // connection was lost): nothing says the folder is busy.
                    return fail(
                        QStringLiteral("No se puede consultar el archivo de bloqueo «%1» de la carpeta %2: "
                                       "%3. No se ha guardado nada.")
                            .arg(QDir::toNativeSeparators(lockName), name, describeReadError(there.error, folder_)));
                } else if (!folderWritable(fileFolder) || err == ENOSPC || err == EDQUOT || err == EROFS) {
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
        if (heldFor >= g_waitLimit.load()) {
            if (!cannotRemove.isEmpty())
                return fail(QStringLiteral("La carpeta %1 tiene el bloqueo «%2» de un puesto que ya no está activo, "
                                           "pero no se puede quitar (%3). Bórrelo (o pida al administrador que lo "
                                           "borre) y repita la operación.")
                                .arg(name, QDir::toNativeSeparators(lockName), cannotRemove));
            // Only a holder seen alive (its lock refreshed while this seat
            // waited) keeps this seat waiting past the limit: one that
            // stopped or lost its connection is taken over once the stale
            // limit says so, and this seat then stores.
            if (look.unchanged + kRefreshSeenMs < heldFor)
                return fail(busyMessage(folder_));
        }
        // A lock let go just as this seat looked is tried again at once;
        // a busy one after a pause that grows as the wait goes on.
        if (none && !sawNone) {
            sawNone = true;
            continue;
        }
        sawNone = none;
        // While the lock passes from seat to seat (a holder seen lately), a
        // seat that left its mark looks often: one that gives way waits for
        // it only a moment.
        const int step = waitStepMs(looks++);
        passing = passing || (!lastHolder.isEmpty() && look.holder != lastHolder);
        lastHolder = look.holder;
        QThread::msleep(marked && passing && heldFor < kMarkedLookForMs ? std::min(step, kMarkedLookMs) : step);
    }
}

bool DataLock::heldHere(const QString &dataName, const QString &base)
{
    State &s = state();
    std::lock_guard<std::mutex> g(s.mutex);
    const auto mine = [](const std::pair<const QString, Held> &e) {
        return e.second.owner == std::this_thread::get_id() && !e.second.file.isEmpty();
    };
    if (std::none_of(s.held.cbegin(), s.held.cend(), mine))
        return false;
    // Compared as spelled, regardless of letter case: no look at the disk.
    const NameParts p = partsOf(dataName, base);
    QStringList dir{QDir(p.root).absolutePath()};
    if (!p.folderName.isEmpty())
        dir << p.folderName;
    if (!p.middle.isEmpty())
        dir << p.middle;
    const QString folder = dir.join(QLatin1Char('/'));
    return std::any_of(s.held.cbegin(), s.held.cend(), [&](const std::pair<const QString, Held> &e) {
        return mine(e) && e.second.folder.compare(folder, Qt::CaseInsensitive) == 0;
    });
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
