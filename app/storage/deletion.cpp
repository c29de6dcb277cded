#include "deletion.h"

#include "open_folder.h"

#include "change_record.h"
#include "durable_file.h"
#include "file_io.h"
#include "lock_state.h"
#include "share_words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace talvo {

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool present(const QByteArray &path)
{
    struct stat st;
    return sys::lstat(path.constData(), &st) == 0;
}

QByteArray folderOfPath(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray(slash == 0 ? "/" : ".");
}

// Makes a new folder of its own under kAsideFolder of `folder`, for one file
// kept there under its name, so that whoever finds it knows where it came
// from; named by the tag of the lock holder that makes it (tagOf()), so
// that the seat that takes that lock over finds it. Empty (errno set) when
// it cannot.
QByteArray makeOwnFolder(const QByteArray &folder, const QByteArray &tag)
{
    const QByteArray root = folder + '/' + kAsideFolder;
    if (sys::mkdir(root.constData(), 0777) == 0)
        sys::chmod(root.constData(), 0777); // any seat's account puts back what another moved
    else if (errno != EEXIST)
        return QByteArray();
    QByteArray own = root + '/' + (tag.isEmpty() ? QByteArray() : tag + '-') + "XXXXXX";
    if (!sys::mkdtemp(own.data()))
        return QByteArray();
    sys::chmod(own.constData(), 0777);
    return own;
}

// Removes the folders a deletion made for what it moved aside, once empty.
void removeAsideFolders(const QByteArray &aside)
{
    const QByteArray own = folderOfPath(aside);
    const QByteArray root = folderOfPath(own);
    if (!root.endsWith(QByteArray("/") + kAsideFolder))
        return;
    sys::rmdir(own.constData());
    sys::rmdir(root.constData()); // fails while another seat's file is there
}

// Where the file of a deletion that did not happen is now, as the folder
// shows it: `back` when it was just put back at `target`; `keptAt` where a
// copy was kept for good because a file stood at the name.
QString whereNow(bool back, const QByteArray &target, const QByteArray &aside, const QByteArray &keptAt = {})
{
    const bool atName = back || present(target);
    if (!keptAt.isEmpty() && present(keptAt))
        return QStringLiteral("En su lugar hay ahora otro archivo con ese nombre, guardado mientras tanto; el que se "
                              "iba a borrar se conserva aparte, en «%1», para que el administrador lo revise (el "
                              "programa no lo vuelve a poner en su sitio ni lo borra).")
            .arg(QDir::toNativeSeparators(QFile::decodeName(keptAt)));
    const bool kept = !back && !aside.isEmpty() && present(aside);
    if (atName && kept)
        return QStringLiteral("En su lugar hay ahora otro archivo con ese nombre, guardado mientras tanto; el que se "
                              "iba a borrar se conserva en la carpeta %1 de esa carpeta.")
            .arg(QLatin1String(kAsideFolder));
    if (kept)
        return QStringLiteral("El archivo está apartado en la carpeta %1 de esa carpeta y vuelve a su sitio con el "
                              "próximo cambio que se guarde en ella.")
            .arg(QLatin1String(kAsideFolder));
    if (!atName && !removedFolderReason(QFile::decodeName(folderOfPath(target))).isEmpty())
        return QStringLiteral("El archivo se ha ido con la carpeta borrada.");
    return atName ? QStringLiteral("El archivo sigue en la carpeta.")
                  : QStringLiteral("El archivo ya no está en la carpeta.");
}

// Whether `aside` lies in a deletion's own folder under kAsideFolder.
bool inAsideFolder(const QByteArray &aside)
{
    return folderOfPath(folderOfPath(aside)).endsWith(QByteArray("/") + kAsideFolder);
}

// Where a copy moved aside as `aside` is kept for good: under kKeptFolder,
// in a folder named as its own folder aside (a name no other deletion
// shares), so that the seat that moved it finds it there whoever kept it.
QByteArray keptPlaceOf(const QByteArray &aside)
{
    const QByteArray own = folderOfPath(aside);
    const QByteArray folder = folderOfPath(folderOfPath(own));
    return folder + '/' + kKeptFolder + '/' + own.mid(own.lastIndexOf('/') + 1) + '/'
           + aside.mid(aside.lastIndexOf('/') + 1);
}

// Moves a copy that a deletion moved aside, and that cannot go back because
// a file stands at its name, into a folder of its own under kKeptFolder:
// there no seat ever puts it back, whatever later happens at its name (the
// file there deleted in turn). Where it went; empty when it stays aside.
QByteArray keepForGood(const QByteArray &aside)
{
    const QByteArray kept = keptPlaceOf(aside);
    const QByteArray own = folderOfPath(kept);
    const QByteArray root = folderOfPath(own);
    if (sys::mkdir(root.constData(), 0777) == 0)
        sys::chmod(root.constData(), 0777); // any seat's account keeps what another moved
    if (sys::mkdir(own.constData(), 0777) != 0 && errno != EEXIST)
        return QByteArray();
    sys::chmod(own.constData(), 0777);
    if (sys::rename(aside.constData(), kept.constData()) == 0)
        return kept;
    sys::rmdir(own.constData());
    return QByteArray();
}

QString notAFolder(const QString &what, const struct stat &st)
{
    return QStringLiteral("«%1» no es una carpeta sino %2")
        .arg(QDir::toNativeSeparators(what), describeFileKind(st.st_mode));
}

} // namespace

bool putBack(const QByteArray &aside, const QByteArray &path, QByteArray *keptAt)
{
    // A link fails where a file stands now: that one stays, and the one
    // aside is kept for good.
    bool back = sys::link(aside.constData(), path.constData()) == 0;
    const int err = back ? 0 : errno;
    if (back) {
        sys::unlink(aside.constData());
    } else if (err != EEXIST && err != ENOENT && !present(path)) {
        // File systems without hard links: the file goes back only where
        // nothing stands.
        back = sys::rename(aside.constData(), path.constData()) == 0;
    }
    if (!back && present(aside) && present(path) && inAsideFolder(aside)) {
        const QByteArray kept = keepForGood(aside);
        if (keptAt)
            *keptAt = kept;
    }
    removeAsideFolders(aside);
    return back;
}

QString removalProblem(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    for (const char *own : {kAsideFolder, kKeptFolder}) {
        const QString at = folder + QLatin1Char('/') + QLatin1String(own);
        struct stat st;
        if (sys::lstat(QFile::encodeName(at).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            return QStringLiteral("No se puede borrar el archivo %1: %2, y el programa necesita ahí una carpeta "
                                  "suya para borrar sin riesgo. Quítelo de ahí (bórrelo o cámbielo de nombre, o pida "
                                  "al administrador que lo haga) y repita la operación.")
                .arg(QFileInfo(path).fileName(), notAFolder(at, st));
    }
    return QString();
}

namespace {
// Who the seat `pick` names from the record's entry of `path` is: Unknown
// when no lock this thread holds covers the file, the record does not know
// it, or `pick` names nobody (0).
RemovedBy whoseEntry(const QString &path, const std::function<locking::Writer(const locking::Entry &)> &pick)
{
    using namespace locking;
    std::lock_guard<std::mutex> g(state().mutex);
    Held *h = heldFor(path);
    if (!h || !h->record)
        return RemovedBy::Unknown;
    const std::optional<Entry> e = h->record->load(path);
    const Writer by = e ? pick(*e) : 0;
    if (by == 0)
        return RemovedBy::Unknown;
    return by == thisSeat() ? RemovedBy::ThisSeat : RemovedBy::OtherSeat;
}
} // namespace

RemovedBy whoRemoved(const QString &path)
{
    // A removal recorded as done, or begun (a seat stopped after it, before
    // it could record it) while the file is gone.
    return whoseEntry(path, [](const locking::Entry &e) {
        return e.last.size < 0 ? e.lastBy : e.hasPending && e.pending.size < 0 ? e.pendingBy : 0;
    });
}

RemovedBy whoChanged(const QString &path)
{
    // Read before the lock's state is taken: the read asks nobody.
    const std::optional<FileVersion> now = versionOnDisk(path);
    if (!now)
        return RemovedBy::Unknown;
    return whoseEntry(path, [&now](const locking::Entry &e) {
        return e.hasPending && locking::sameVersion(*now, e.pending) ? e.pendingBy
               : locking::sameVersion(*now, e.last)                  ? e.lastBy
                                                                     : 0;
    });
}

namespace {
KeptCopyNotice &noticeSlot()
{
    static KeptCopyNotice notice;
    return notice;
}
} // namespace

void setKeptCopyNotice(KeptCopyNotice notice)
{
    noticeSlot() = std::move(notice);
}

KeptCopyNotice keptCopyNotice()
{
    return noticeSlot();
}

void putBackMovedAside(const QString &folder, const QList<QByteArray> &tags, const QString &fileName)
{
    const QByteArray root = QFile::encodeName(folder) + '/' + kAsideFolder;
    std::vector<FolderEntry> owns = folderEntries(root);
    // Only the holders' named, or copies of the file named: another's
    // deletion of another file may be under way.
    owns.erase(std::remove_if(owns.begin(), owns.end(),
                              [&](const FolderEntry &e) {
                                  const int dash = e.name.indexOf('-');
                                  return fileName.isEmpty() && (dash <= 0 || !tags.contains(e.name.left(dash)));
                              }),
               owns.end());
    bool moved = false;
    for (const FolderEntry &ownEntry : owns) {
        const QByteArray own = root + '/' + ownEntry.name;
        for (const FolderEntry &file : folderEntries(own)) {
            if (!fileName.isEmpty() && QFile::decodeName(file.name).compare(fileName, Qt::CaseInsensitive) != 0)
                continue;
            moved = true;
            QByteArray keptAt;
            putBack(own + '/' + file.name, QFile::encodeName(folder) + '/' + file.name, &keptAt);
            if (!keptAt.isEmpty() && noticeSlot())
                noticeSlot()(QStringLiteral("En la carpeta %1 había un archivo, %2, apartado por un borrado que no "
                                            "llegó a terminar. No ha podido volver a su sitio porque allí hay ahora "
                                            "otro archivo con ese nombre, así que se conserva aparte, en «%3», para "
                                            "que el administrador lo revise (el programa no lo vuelve a poner en su "
                                            "sitio ni lo borra).")
                                 .arg(QDir::toNativeSeparators(folder), QFile::decodeName(file.name),
                                      QDir::toNativeSeparators(QFile::decodeName(keptAt))));
        }
        sys::rmdir(own.constData()); // an empty one left by a seat stopped before its move
    }
    sys::rmdir(root.constData());
    if (moved)
        syncFolder(QFile::encodeName(folder));
}

bool removeFileDurably(const QString &path, QString *error)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray target = QFile::encodeName(absolute);
    const QString name = QFileInfo(path).fileName();
    ChangeObserver *observer = ChangeGuard::current();
    if (observer && !observer->beforeRemove(absolute, error))
        return false;
    const auto cannot = [&](int err, const QString &where = QString()) {
        QString text = QStringLiteral("No se ha podido borrar el archivo %1: %2.")
                           .arg(name, describeDiskError(err, QFileInfo(absolute).absolutePath()));
        if (!where.isEmpty())
            text += QLatin1Char(' ') + where;
        return fail(error, text);
    };
    // Why this seat may no longer change the folder (its lock was taken
    // over while it stood still); empty while the lock is its own.
    const auto lost = [&] { return observer ? observer->whyGone(absolute, true) : QString(); };
    // Asked after the check: a stop here is a seat stalled between its
    // check and the removal.
    if (!DiskSteps::allow(DiskStep::Remove))
        return cannot(EIO);
    // Something that is no folder where the aside folder goes: said as it
    // is, the file untouched.
    const QString problem = removalProblem(absolute);
    if (!problem.isEmpty())
        return fail(error, problem + QLatin1Char(' ') + whereNow(false, target, {}));
    const QByteArray own = makeOwnFolder(folderOfPath(target), observer ? observer->tagFor(absolute) : QByteArray());
    if (own.isEmpty()) {
        const int err = errno;
        // The aside folder removed under it: the next holder's clean-up.
        const QString gone = lost();
        return gone.isEmpty() ? cannot(err) : fail(error, gone + QLatin1Char(' ') + whereNow(false, target, {}));
    }
    // A stop here is a seat stalled with its folder made and the file not
    // moved: the seat that takes its lock over removes the empty folder.
    DiskSteps::reached(StopPoint::AsideMade);
    const QByteArray aside = own + '/' + QFile::encodeName(name);
    // A move reported as failed may have been made all the same (a network
    // file system whose answer was lost): the file aside, none at its name,
    // goes on as moved.
    bool moved = sys::rename(target.constData(), aside.constData()) == 0;
    const int moveErr = moved ? 0 : errno;
    moved = moved || (moveErr != ENOENT && !present(target) && present(aside));
    if (!moved) {
        const bool ownThere = present(own);
        removeAsideFolders(aside);
        // The file is gone already only when the folder it was to go to is
        // still there: a folder gone is one the next holder's clean-up
        // removed, and this seat's lock is lost.
        if (moveErr == ENOENT && ownThere) {
            if (observer)
                observer->afterRemove(absolute);
            return true;
        }
        const QString gone = lost();
        if (!gone.isEmpty())
            return fail(error, gone + QLatin1Char(' ') + whereNow(false, target, {}));
        return cannot(moveErr, whereNow(false, target, {}));
    }
    // A stop here is a seat stalled with the file aside, before its check:
    // the seat that takes its lock over puts it back.
    const bool mayRemove = DiskSteps::allow(DiskStep::Discard);
    // What was moved is this seat's to remove only while the lock is still
    // its own: otherwise it may be a file another seat made after taking
    // the lock over, and it goes back.
    const QString gone = lost();
    if (!gone.isEmpty()) {
        QByteArray keptAt;
        const bool back = putBack(aside, target, &keptAt);
        // Gone from aside already: the seat that took the lock over put it
        // back, or kept it for good where this seat can name it.
        if (!back && keptAt.isEmpty() && !present(aside))
            keptAt = keptPlaceOf(aside);
        return fail(error, gone + QLatin1Char(' ') + whereNow(back, target, aside, keptAt));
    }
    bool removed = mayRemove && sys::unlink(aside.constData()) == 0;
    const int err = removed ? 0 : mayRemove ? errno : EIO;
    // A removal reported as failed may have been made all the same (a
    // network file system whose answer was lost): the folder tells. Gone
    // from aside and not back at its name, under a lock still this seat's,
    // the file was removed.
    if (!removed && mayRemove && err != ENOENT && !present(aside) && !present(target) && lost().isEmpty())
        removed = true;
    if (!removed) {
        if (err == ENOENT) {
            // The seat that took the lock over while this one stood here
            // has put the file back already.
            removeAsideFolders(aside);
            return fail(error, QStringLiteral("No se ha borrado el archivo %1: este puesto ha perdido su bloqueo de "
                                              "ese archivo mientras lo borraba. %2")
                                   .arg(name, whereNow(false, target, {})));
        }
        // Not removed: it goes back to its name, and nothing says done.
        QByteArray keptAt;
        const bool back = putBack(aside, target, &keptAt);
        return cannot(err, whereNow(back, target, aside, keptAt));
    }
    removeAsideFolders(aside);
    DiskSteps::reached(StopPoint::Changed);
    syncFolder(QFile::encodeName(QFileInfo(absolute).absolutePath()));
    // Removed through the folder held open: from the folder at its path
    // only while that folder still stands there.
    const QString elsewhere = heldFolderProblem(absolute, true, name);
    if (observer)
        observer->afterRemove(absolute);
    return elsewhere.isEmpty() || fail(error, elsewhere);
}

} // namespace talvo
