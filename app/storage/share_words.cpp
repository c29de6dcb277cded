/*
 * Turns the errno of a failed file call on the data folder into Spanish words a user can act on,
 * and first tells a lost link to a file server apart from a local disk or read failure. EIO alone
 * is ambiguous, so fileSystemTypeOf reads /proc/self/mountinfo for the resolved path (through
 * followedLocally and unescaped) and networkFileSystem judges the mount type. describeDiskError
 * and describeReadError try the connection case first, then their own codes, then
 * describeSystemError, then a generic message with the code. heldFolderProblem and
 * removedFolderReason phrase what heldFolderAt reports about a folder held open during a change.
 */
#include "share_words.h"

#include "durable_file.h"
#include "open_folder.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace talvo {

namespace {

// "\040" in a mount point of /proc/self/mountinfo is a blank, and so on.
QByteArray unescaped(const QByteArray &field)
{
    // Only a backslash followed by three octal digits is decoded; "\040" gives 0*64+4*8+0 = 32, a
    // blank. A backslash without three digits after it is copied as it stands.
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // i + 3 < size makes sure all three digits exist before they are read.
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2])
            && octal(field[i + 3])) {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            // Together with the loop's ++i this steps past all four characters of the escape.
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// `path` with the links on its way followed as far as they can be read
// here, looking at each name in turn; the rest of the path is kept as it is
// from the first name that does not answer (on a share whose server is
// gone, the mount's own folder), which lies on the same file system.
QByteArray followedLocally(const QByteArray &path)
{
    // An absolute path splits with an empty first name, which the loop skips, so `done` is built
    // from the root one "/name" at a time.
    QList<QByteArray> left = path.split('/');
    QByteArray done;
    for (int hops = 0; !left.isEmpty();) {
        const QByteArray name = left.takeFirst();
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            // At "/a", lastIndexOf gives 0 and `done` empties, which stands for the root. On an
            // empty `done`, -1 is clamped to 0, so ".." at the root stays there.
            done.truncate(std::max<qsizetype>(0, done.lastIndexOf('/')));
            continue;
        }
        const QByteArray next = done + '/' + name;
        struct stat st {};
        // When lstat fails (a dead share's mount folder, say), the unresolved remainder is
        // appended to what was already resolved. For "/mnt/s/x" with /mnt/s failing, the result is
        // "/mnt/s/x", which still lies under the mount point.
        if (::lstat(next.constData(), &st) != 0) {
            QByteArray rest = next;
            for (const QByteArray &n : left)
                rest += '/' + n;
            return rest;
        }
        // After 40 links, any further link is kept as a plain name, so a link cycle cannot loop
        // forever.
        if (S_ISLNK(st.st_mode) && hops++ < 40) {
            QByteArray to(4096, '\0');
            const ssize_t n = ::readlink(next.constData(), to.data(), size_t(to.size()));
            // A failed readlink, or a target that fills the whole 4096-byte buffer and may be cut,
            // leaves the link treated as an ordinary name.
            if (n > 0 && n < to.size()) {
                to.truncate(int(n));
                // A relative target is resolved against `done`, which at this point is still the
                // link's parent. An absolute target starts again from the root.
                if (to.startsWith('/'))
                    done.clear();
                // The target's names go in front of those still left, so they are walked and
                // followed in turn.
                left = to.split('/') + left;
                continue;
            }
        }
        done = next;
    }
    return done.isEmpty() ? QByteArray("/") : done;
}

// File systems whose files lie on another computer: an EIO there is most
// often the network's (sshfs answers so while it cannot reach its server).
bool networkFileSystem(const QByteArray &type)
{
    // Kernel types must match exactly. FUSE types count only with the "fuse." prefix: "fuse.sshfs"
    // gives "sshfs" after mid(5) and matches, while a bare "sshfs" does not.
    static const QList<QByteArray> kernel{"nfs",  "nfs4", "cifs", "smb3",  "smbfs",     "ncpfs", "9p",
                                          "ceph", "afs",  "coda", "davfs", "glusterfs", "lustre"};
    static const QList<QByteArray> fuse{"sshfs",     "rclone",    "s3fs",   "curlftpfs", "gvfsd-fuse",
                                        "glusterfs", "ceph-fuse", "davfs2", "smbnetfs"};
    return kernel.contains(type) || (type.startsWith("fuse.") && fuse.contains(type.mid(5)));
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The advice for a folder that is not where it was while a change was
// made: a careless restore is what usually does it.
QString checkFolderWords()
{
    // Appended after the advice to check the folder, both in removedClause and at the end of
    // heldFolderProblem.
    return QStringLiteral("(si alguien está restaurando una copia de seguridad, espere a que termine)");
}

// The folder at `folder` was removed: the clause, saying whether another
// folder stands at its path now.
QString removedClause(const QString &folder, bool somethingThere)
{
    // %2 is empty when nothing stands at the path, which leaves "…mientras se hacía el cambio;
    // compruebe…".
    return QStringLiteral("la carpeta de datos «%1» se ha borrado mientras se hacía el cambio%2; compruebe que la "
                          "carpeta de datos está en su sitio %3")
        .arg(shownPath(folder),
             somethingThere ? QStringLiteral(", y en su lugar hay ahora otra carpeta, sin este cambio") : QString(),
             checkFolderWords());
}

} // namespace

QByteArray fileSystemTypeOf(const QString &path)
{
    // absolutePath does not resolve links, so followedLocally does that before the path is
    // compared with mount points.
    const QByteArray at = followedLocally(QFile::encodeName(QDir(path).absolutePath()));
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    // An empty type makes lostConnection treat EIO as a local failure.
    if (!info.open(QIODevice::ReadOnly))
        return QByteArray();
    // The mount whose point is the longest start of the path; of mounts on
    // one point, the last one made.
    QByteArray type;
    qsizetype longest = -1;
    // In a mountinfo line, field 4 is the mount point, and the type is the field after the lone
    // "-" that ends the optional fields. Lines without one, such as the empty piece after the last
    // newline, are skipped.
    for (const QByteArray &line : info.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 5 || dash + 1 >= fields.size())
            continue;
        const QByteArray point = unescaped(fields[4]);
        // Adding '/' keeps "/mnt/a" from claiming "/mnt/ab/x".
        const bool under = point == "/" || at == point || at.startsWith(point + '/');
        // Because of >=, a later line for the same point wins. For "/mnt/s/x" with "/" ext4 and
        // "/mnt/s" fuse.sshfs, the longer point wins and the result is "fuse.sshfs".
        if (under && point.size() >= longest) {
            longest = point.size();
            type = fields[dash + 1];
        }
    }
    return type;
}

bool lostConnection(int errnum, const QByteArray &fsType)
{
    // EIO with "fuse.sshfs" or "nfs4" gives true. EIO with "ext4" or an empty type gives false.
    // The cases listed above it give true whatever the type.
    switch (errnum) {
    case ENOTCONN:
    case ECONNABORTED:
    case ECONNRESET:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ETIMEDOUT:
    case ESTALE: return true;
    case EIO: return networkFileSystem(fsType);
    default: return false;
    }
}

bool lostConnectionIn(int errnum, const QString &folder)
{
    // mountinfo is read only when EIO makes the type matter. Every other errno gets an empty type,
    // which lostConnection ignores.
    return lostConnection(errnum, errnum == EIO && !folder.isEmpty() ? fileSystemTypeOf(folder) : QByteArray());
}

QString lostConnectionWords(const QString &folder)
{
    // An empty folder gives the general "la carpeta compartida", for sentences that already name
    // the folder.
    const QString which = folder.isEmpty() ? QStringLiteral("la carpeta compartida")
                                           : QStringLiteral("la carpeta de datos «%1»").arg(shownPath(folder));
    return QStringLiteral("se ha perdido la conexión con el servidor de %1; compruebe la red, vuelva a montar la "
                          "carpeta o reinicie el ordenador, y repita la operación cuando vuelva la conexión")
        .arg(which);
}

// Failures that are neither the disk's nor the file's own, in the words a
// user can act on; empty for any other.
QString describeSystemError(int errnum, const QString &folder)
{
    // This check comes before the switch, so a network errno always gets the connection words and
    // no local reading.
    if (lostConnectionIn(errnum, folder))
        return lostConnectionWords(folder);
    switch (errnum) {
    case ENOSYS:
    case EOPNOTSUPP:
        return QStringLiteral("el sistema de archivos de la carpeta no admite una operación que TALVO necesita");
    case ENOMEM: return QStringLiteral("no hay memoria suficiente");
    case EMFILE:
    case ENFILE: return QStringLiteral("hay demasiados archivos abiertos");
    case EBUSY: return QStringLiteral("el archivo está en uso");
    case ETXTBSY: return QStringLiteral("el archivo está en uso por un programa");
    default: return QString();
    }
}

QString describeDiskError(int errnum, const QString &folder)
{
    if (lostConnectionIn(errnum, folder))
        return lostConnectionWords(folder);
    switch (errnum) {
    case ENOSPC: return QStringLiteral("el disco está lleno");
    case EDQUOT: return QStringLiteral("se ha superado la cuota de disco");
    case EFBIG: return QStringLiteral("el archivo supera el tamaño permitido");
    case EACCES:
    case EPERM: return QStringLiteral("no hay permiso para escribir en la carpeta");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case ENAMETOOLONG: return QStringLiteral("el nombre del archivo es demasiado largo");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("no existe la carpeta");
    default: {
        // No folder is passed here, because the connection check has already been made at the top.
        const QString why = describeSystemError(errnum);
        return why.isEmpty() ? QStringLiteral("error de escritura en el disco (código %1)").arg(errnum) : why;
    }
    }
}

QString describeReadError(int errnum, const QString &folder)
{
    // EIO reaches the switch only when the folder is not on a network file system, so it is named
    // a disk read error.
    if (lostConnectionIn(errnum, folder))
        return lostConnectionWords(folder);
    switch (errnum) {
    case EIO: return QStringLiteral("error de lectura del disco");
    case EACCES:
    case EPERM: return QStringLiteral("no hay permiso para leerlo");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("no existe");
    case EISDIR: return QStringLiteral("es una carpeta");
    case EINVAL: return QStringLiteral("no es un archivo normal");
    case ELOOP: return QStringLiteral("es un enlace simbólico que no lleva a ningún archivo");
    default: {
        const QString why = describeSystemError(errnum);
        return why.isEmpty() ? QStringLiteral("error de lectura (código %1)").arg(errnum) : why;
    }
    }
}

QString folderOpenProblem(int errnum, const QString &folder)
{
    // Not there, or there for another account: the look in another letter
    // case, and then the lock, say so as they do.
    if (errnum == 0 || errnum == ENOENT || errnum == ENOTDIR || errnum == EACCES || errnum == EPERM)
        return QString();
    // The sentence names the folder itself, so the clause gets no folder and says "la carpeta
    // compartida".
    if (lostConnectionIn(errnum, folder))
        return QStringLiteral("No se ha cambiado nada en la carpeta de datos «%1»: %2.")
            .arg(shownPath(folder), lostConnectionWords(QString()));
    return QStringLiteral("No se puede abrir la carpeta de datos «%1»: %2.")
        .arg(shownPath(folder), describeReadError(errnum, folder));
}

QString heldFolderProblem(const QString &path, bool removal, const QString &fileName)
{
    // NotHeld and AtItsPath give an empty result. Removed gets its own sentence. Moved and
    // Replaced fall through to the longer sentence built below.
    const HeldFolder h = heldFolderAt(QFile::encodeName(path).constData());
    const QString folder = QFile::decodeName(h.folder);
    switch (h.standing) {
    case HeldFolder::NotHeld:
    case HeldFolder::AtItsPath: return QString();
    case HeldFolder::Removed:
        return (removal ? QStringLiteral("No se sabe si se ha borrado el archivo %1: %2, y repita la operación.")
                        : QStringLiteral("No se ha guardado el archivo %1: %2, y repita la operación."))
            .arg(fileName, removedClause(folder, h.somethingAtPath));
    case HeldFolder::Moved:
    case HeldFolder::Replaced: break;
    }
    const QString shown = shownPath(folder);
    // "(ahora en …)" is added only when a new place is known and differs from the old one.
    const QString nowAt = h.nowAt.isEmpty() || h.nowAt == h.folder
                              ? QString()
                              : QStringLiteral(" (ahora en «%1»)").arg(shownPath(QFile::decodeName(h.nowAt)));
    const bool replaced = h.standing == HeldFolder::Replaced;
    const QString how = replaced ? QStringLiteral("la carpeta se ha cambiado de sitio y se ha puesto otra en su lugar")
                                 : QStringLiteral("la carpeta se ha cambiado de sitio");
    const QString lead = removal
                             ? QStringLiteral("No se ha borrado el archivo %1 de la carpeta de datos «%2»: %3 "
                                              "mientras se borraba; el archivo se ha borrado de la carpeta movida%4")
                             : QStringLiteral("No se ha guardado el archivo %1 en la carpeta de datos «%2»: %3 "
                                              "mientras se guardaba; el archivo ha quedado en la carpeta movida%4");
    const QString atPath = replaced ? (removal ? QStringLiteral(", y la que hay ahora en «%1» puede tenerlo todavía")
                                               : QStringLiteral(", y la que hay ahora en «%1» no tiene este cambio"))
                                    : QStringLiteral(", y en «%1» ya no hay ninguna carpeta");
    const QString retry = removal ? QStringLiteral("se borrará de la carpeta que haya entonces en «%1»")
                                  : QStringLiteral("se guardará en la carpeta que haya entonces en «%1»");
    // For a save with Moved, folder "/a" and nowAt "/b", the result reads "No se ha guardado el
    // archivo F en la carpeta de datos «/a»: la carpeta se ha cambiado de sitio mientras se
    // guardaba; el archivo ha quedado en la carpeta movida (ahora en «/b»), y en «/a» ya no hay
    // ninguna carpeta. Compruebe…".
    return lead.arg(fileName, shown, how, nowAt) + atPath.arg(shown)
           + QStringLiteral(". Compruebe qué carpeta es la buena %1 y repita la operación: %2.")
                 .arg(checkFolderWords(), retry.arg(shown));
}

QString removedFolderReason(const QString &folder)
{
    const HeldFolder h = heldFolderAt(QFile::encodeName(folder).constData());
    // The clause names the folder heldFolderAt reports, not the path it was given.
    return h.standing == HeldFolder::Removed ? removedClause(QFile::decodeName(h.folder), h.somethingAtPath)
                                             : QString();
}

} // namespace talvo
