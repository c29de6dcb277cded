#include "durable_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <utility>

namespace talvo {

namespace {

DiskSteps::Hook &hookSlot()
{
    static DiskSteps::Hook hook;
    return hook;
}

ChangeGuard::Check &guardSlot()
{
    static ChangeGuard::Check check;
    return check;
}

bool guardAllows(const QString &path, QString *error)
{
    const ChangeGuard::Check &check = guardSlot();
    return !check || check(path, error);
}

DiskSteps::ReadHook &readHookSlot()
{
    static DiskSteps::ReadHook hook;
    return hook;
}

// The temporary name is short and fixed in length, so that any file whose own
// name the file system accepts can also be rewritten.
constexpr char kTempPrefix[] = ".talvo-";
constexpr char kTempSuffix[] = ".tmp";
constexpr int kTempRandom = 6;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Every step first asks the hook; a refused step fails like an I/O error.
bool step(DiskStep s)
{
    if (DiskSteps::allow(s))
        return true;
    errno = EIO;
    return false;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        if (!step(DiskStep::Write))
            return false;
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Makes a rename or a deletion in `folder` survive a power cut. A folder
// that cannot be synced (some network shares) does not undo what was done.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

namespace DiskSteps {

void setHook(Hook hook)
{
    hookSlot() = std::move(hook);
}

bool allow(DiskStep s)
{
    const Hook &hook = hookSlot();
    return !hook || hook(s);
}

void setReadHook(ReadHook hook)
{
    readHookSlot() = std::move(hook);
}

} // namespace DiskSteps

void ChangeGuard::set(Check check)
{
    guardSlot() = std::move(check);
}

QString describeDiskError(int errnum)
{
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
    default: return QStringLiteral("error de escritura en el disco (código %1)").arg(errnum);
    }
}

QString describeReadError(int errnum)
{
    switch (errnum) {
    case EIO: return QStringLiteral("error de lectura del disco");
    case EACCES:
    case EPERM: return QStringLiteral("no hay permiso para leerlo");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("no existe");
    case EISDIR: return QStringLiteral("es una carpeta");
    default: return QStringLiteral("error de lectura (código %1)").arg(errnum);
    }
}

bool readFileContent(const QString &path, QByteArray *content, QString *error)
{
    const auto refuse = [&path, error](const QString &why) {
        return fail(error, QStringLiteral("No se puede leer el archivo %1: %2.").arg(fileNameOf(path), why));
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return refuse(describeReadError(errno));
    struct stat st;
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        const int err = !statted ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return refuse(describeReadError(err));
    }
    // Exactly the size the file has now: the caller holds the folder's lock,
    // so nothing else is writing it.
    const qint64 size = st.st_size;
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 got = 0;
    int err = 0;
    while (got < size) {
        qint64 wanted = size - got;
        if (const DiskSteps::ReadHook &hook = readHookSlot()) {
            const qint64 allowed = hook(wanted);
            if (allowed < 0) {
                err = EIO;
                break;
            }
            wanted = std::min(wanted, allowed);
        }
        const ssize_t n = wanted > 0 ? ::read(fd, bytes.data() + got, size_t(wanted)) : 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        if (n == 0)
            break; // the end came before the size said it would
        got += n;
    }
    ::close(fd);
    if (err != 0)
        return refuse(describeReadError(err));
    if (got < size)
        return refuse(QStringLiteral("solo se han podido leer %1 de sus %2 bytes").arg(got).arg(size));
    *content = std::move(bytes);
    return true;
}

namespace {

// The file a rewrite of `path` replaces: `path` itself, or the file a
// symbolic link there leads to. Renaming the new file over the link would
// turn it into a plain file and leave its target behind without the change.
// The target is rewritten only in the link's own folder, the one whose lock
// the caller holds: elsewhere other programs may be changing it unlocked.
bool rewriteTarget(const QString &path, QString *target, QString *error)
{
    const QFileInfo link(path);
    if (!link.isSymLink()) {
        *target = path;
        return true;
    }
    const QString folder = QFileInfo(link.absolutePath()).canonicalFilePath();
    QString at = link.absoluteFilePath();
    for (int hops = 0; hops < 32 && QFileInfo(at).isSymLink(); ++hops)
        at = QFileInfo(at).symLinkTarget();
    const QFileInfo end(at);
    if (!folder.isEmpty() && !end.isSymLink() && QFileInfo(end.absolutePath()).canonicalFilePath() == folder) {
        *target = end.absoluteFilePath();
        return true;
    }
    return fail(error, QStringLiteral("No se ha modificado el archivo %1: es un enlace a %2, fuera de su carpeta, "
                                      "y el programa solo cambia archivos de sus carpetas de datos. Sustituya el "
                                      "enlace por el archivo. El archivo conserva su contenido anterior.")
                           .arg(link.fileName(), QDir::toNativeSeparators(link.symLinkTarget())));
}

} // namespace

QString replaceProblem(const QString &path)
{
    QString target;
    QString error;
    if (!rewriteTarget(path, &target, &error))
        return error;
    if (QFileInfo(target).isDir())
        return QStringLiteral("No se puede escribir el archivo %1: en su lugar hay una carpeta.").arg(fileNameOf(path));
    return QString();
}

bool replaceFileContent(const QString &givenPath, const QByteArray &content, QString *error)
{
    QString path;
    if (!rewriteTarget(givenPath, &path, error))
        return false;
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray temp = folder + '/' + kTempPrefix + QByteArray(kTempRandom, 'X') + kTempSuffix;
    const int fd = ::mkstemps(temp.data(), int(sizeof(kTempSuffix) - 1));
    if (fd < 0)
        return fail(error, QStringLiteral("No se puede escribir el archivo %1: %2.")
                               .arg(fileNameOf(givenPath), describeDiskError(errno)));
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);

    // mkstemp makes the file private; the data files are shared by every
    // user of the program, so give it the mode the old file had, or the one
    // a newly created file would get.
    struct stat old;
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const bool existed = ::stat(target.constData(), &old) == 0;
    if (existed) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    bool ok = writeAll(fd, content) && step(DiskStep::Sync) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (!step(DiskStep::Close)) {
        ::close(fd);
        if (ok) {
            ok = false;
            err = EIO;
        }
    } else if (::close(fd) != 0 && ok) {
        ok = false; // a network file system may report a lost write only here
        err = errno;
    }
    if (ok && !step(DiskStep::Rename)) {
        ok = false;
        err = errno;
    }
    QString refused;
    if (ok && !guardAllows(info.absoluteFilePath(), &refused)) {
        ::unlink(temp.constData());
        return fail(error, refused);
    }
    if (ok && ::rename(temp.constData(), target.constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        QString text = QStringLiteral("No se ha podido guardar el archivo %1: %2.")
                           .arg(fileNameOf(givenPath), describeDiskError(err));
        if (existed)
            text += QStringLiteral(" El archivo conserva su contenido anterior.");
        return fail(error, text);
    }
    syncFolder(folder);
    return true;
}

bool removeFileDurably(const QString &path, QString *error)
{
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (!step(DiskStep::Remove))
        return fail(
            error,
            QStringLiteral("No se ha podido borrar el archivo %1: %2.").arg(fileNameOf(path), describeDiskError(EIO)));
    if (!guardAllows(QFileInfo(path).absoluteFilePath(), error))
        return false;
    if (::unlink(target.constData()) != 0) {
        if (errno == ENOENT)
            return true;
        return fail(error, QStringLiteral("No se ha podido borrar el archivo %1: %2.")
                               .arg(fileNameOf(path), describeDiskError(errno)));
    }
    syncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
    return true;
}

bool isTemporaryFileName(const QString &fileName)
{
    const int prefix = int(sizeof(kTempPrefix) - 1);
    const int suffix = int(sizeof(kTempSuffix) - 1);
    return fileName.size() == prefix + kTempRandom + suffix && fileName.startsWith(QLatin1String(kTempPrefix))
           && fileName.endsWith(QLatin1String(kTempSuffix));
}

void removeLeftoverTemporaries(const QString &folder, qint64 olderThanMs)
{
    const QDir dir(folder);
    const QStringList entries = dir.entryList({QStringLiteral(".talvo-*")}, QDir::Files | QDir::Hidden);
    for (const QString &e : entries) {
        if (!isTemporaryFileName(e))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(e));
        // A young temporary may belong to a copy on another computer that is
        // still writing (it will find out it lost the lock before renaming).
        struct stat st;
        if (olderThanMs >= 0 && ::stat(path.constData(), &st) == 0
            && QDateTime::currentMSecsSinceEpoch() - (qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000)
                   < olderThanMs)
            continue;
        ::unlink(path.constData());
    }
}

} // namespace talvo
