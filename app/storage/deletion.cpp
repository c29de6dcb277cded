#include "deletion.h"

#include "durable_file.h"
#include "file_io.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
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
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray folderOfPath(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray(slash == 0 ? "/" : ".");
}

// Makes a new folder of its own under the aside folder of `folder`, for one
// file a deletion moves there keeping its name, so that whoever finds it
// knows where it goes back. Empty (errno set) when it cannot.
QByteArray makeOwnFolder(const QByteArray &folder)
{
    const QByteArray root = folder + '/' + kAsideFolder;
    if (::mkdir(root.constData(), 0777) == 0)
        ::chmod(root.constData(), 0777); // any seat's account puts back what another moved
    else if (errno != EEXIST)
        return QByteArray();
    QByteArray own = root + "/XXXXXX";
    if (!::mkdtemp(own.data()))
        return QByteArray();
    ::chmod(own.constData(), 0777);
    return own;
}

// Removes the folders a deletion made for what it moved aside, once empty.
void removeAsideFolders(const QByteArray &aside)
{
    const QByteArray own = folderOfPath(aside);
    const QByteArray root = folderOfPath(own);
    if (!root.endsWith(QByteArray("/") + kAsideFolder))
        return;
    ::rmdir(own.constData());
    ::rmdir(root.constData()); // fails while another seat's file is there
}

// Where the file of a deletion that did not happen is now, as the folder
// shows it: `back` when it was just put back at `target`.
QString whereNow(bool back, const QByteArray &target, const QByteArray &aside)
{
    const bool atName = back || present(target);
    const bool kept = !back && !aside.isEmpty() && present(aside);
    if (atName && kept)
        return QStringLiteral("En su lugar hay ahora otro archivo con ese nombre, guardado mientras tanto; el que se "
                              "iba a borrar se conserva en la carpeta %1 de esa carpeta.")
            .arg(QLatin1String(kAsideFolder));
    if (kept)
        return QStringLiteral("El archivo está apartado en la carpeta %1 de esa carpeta y vuelve a su sitio con el "
                              "próximo cambio que se guarde en ella.")
            .arg(QLatin1String(kAsideFolder));
    return atName ? QStringLiteral("El archivo sigue en la carpeta.")
                  : QStringLiteral("El archivo ya no está en la carpeta.");
}

} // namespace

bool putBack(const QByteArray &aside, const QByteArray &path)
{
    // A link fails where a file stands now: that one stays, and so does the
    // one aside.
    bool back = ::link(aside.constData(), path.constData()) == 0;
    if (back) {
        ::unlink(aside.constData());
    } else if (errno != EEXIST && errno != ENOENT && !present(path)) {
        // File systems without hard links: the file goes back only where
        // nothing stands.
        back = ::rename(aside.constData(), path.constData()) == 0;
    }
    removeAsideFolders(aside);
    return back;
}

void putBackMovedAside(const QString &folder)
{
    const QByteArray root = QFile::encodeName(folder) + '/' + kAsideFolder;
    const std::vector<FolderEntry> owns = folderEntries(root);
    for (const FolderEntry &ownEntry : owns) {
        const QByteArray own = root + '/' + ownEntry.name;
        for (const FolderEntry &file : folderEntries(own))
            putBack(own + '/' + file.name, QFile::encodeName(folder) + '/' + file.name);
        ::rmdir(own.constData()); // an empty one left by a seat stopped before its move
    }
    ::rmdir(root.constData());
    if (!owns.empty())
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
        QString text = QStringLiteral("No se ha podido borrar el archivo %1: %2.").arg(name, describeDiskError(err));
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
    const QByteArray own = makeOwnFolder(folderOfPath(target));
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
    if (::rename(target.constData(), aside.constData()) != 0) {
        const int err = errno;
        const bool ownThere = present(own);
        removeAsideFolders(aside);
        // The file is gone already only when the folder it was to go to is
        // still there: a folder gone is one the next holder's clean-up
        // removed, and this seat's lock is lost.
        if (err == ENOENT && ownThere) {
            if (observer)
                observer->afterRemove(absolute);
            return true;
        }
        const QString gone = lost();
        if (!gone.isEmpty())
            return fail(error, gone + QLatin1Char(' ') + whereNow(false, target, {}));
        return cannot(err, whereNow(false, target, {}));
    }
    // A stop here is a seat stalled with the file aside, before its check:
    // the seat that takes its lock over puts it back.
    const bool mayRemove = DiskSteps::allow(DiskStep::Discard);
    // What was moved is this seat's to remove only while the lock is still
    // its own: otherwise it may be a file another seat made after taking
    // the lock over, and it goes back.
    const QString gone = lost();
    if (!gone.isEmpty()) {
        const bool back = putBack(aside, target);
        return fail(error, gone + QLatin1Char(' ') + whereNow(back, target, aside));
    }
    if (!mayRemove || ::unlink(aside.constData()) != 0) {
        const int err = mayRemove ? errno : EIO;
        if (err == ENOENT) {
            // The seat that took the lock over while this one stood here
            // has put the file back already.
            removeAsideFolders(aside);
            return fail(error, QStringLiteral("No se ha borrado el archivo %1: este puesto ha perdido el bloqueo de la "
                                              "carpeta mientras lo borraba. %2")
                                   .arg(name, whereNow(false, target, {})));
        }
        // Not removed: it goes back to its name, and nothing says done.
        const bool back = putBack(aside, target);
        return cannot(err, whereNow(back, target, aside));
    }
    removeAsideFolders(aside);
    DiskSteps::reached(StopPoint::Changed);
    syncFolder(QFile::encodeName(QFileInfo(absolute).absolutePath()));
    if (observer)
        observer->afterRemove(absolute);
    return true;
}

} // namespace talvo
