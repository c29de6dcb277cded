#include "durable_file.h"

#include "file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace talvo {

namespace {

DiskSteps::Hook &hookSlot()
{
    static DiskSteps::Hook hook;
    return hook;
}

std::atomic<ChangeObserver *> g_observer{nullptr};

DiskSteps::PointHook &pointHookSlot()
{
    static DiskSteps::PointHook hook;
    return hook;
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

bool diskFull(int err)
{
    return err == ENOSPC || err == EDQUOT;
}

// Writes all of `bytes`; on a full disk, asks `makeRoom` (with the bytes
// still to write) for room and goes on while it frees some.
bool writeAll(int fd, const QByteArray &bytes, const std::function<bool(qint64)> &makeRoom = {})
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        if (!step(DiskStep::Write))
            return false;
        const ssize_t n = uninterrupted([&] { return ::write(fd, p, size_t(left)); });
        if (n < 0) {
            if (diskFull(errno) && makeRoom) {
                const int err = errno;
                if (makeRoom(left))
                    continue;
                errno = err;
            }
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

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// FNV-1a, continued over more bytes: enough to tell two versions of one
// file apart.
quint64 fnvMore(quint64 h, const char *p, qint64 n)
{
    for (qint64 i = 0; i < n; ++i) {
        h ^= quint8(p[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

qint64 mtimeNsOf(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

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

void setPointHook(PointHook hook)
{
    pointHookSlot() = std::move(hook);
}

void reached(StopPoint point)
{
    if (const PointHook &hook = pointHookSlot())
        hook(point);
}

void setReadHook(ReadHook hook)
{
    readHookSlot() = std::move(hook);
}

} // namespace DiskSteps

void ChangeGuard::set(ChangeObserver *observer)
{
    g_observer = observer;
}

ChangeObserver *ChangeGuard::current()
{
    return g_observer.load();
}

FileVersion versionOf(const QByteArray &content, qint64 mtimeNs)
{
    return FileVersion{content.size(), fnvMore(14695981039346656037ULL, content.constData(), content.size()), mtimeNs};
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
    case EINVAL: return QStringLiteral("no es un archivo normal");
    default: return QStringLiteral("error de lectura (código %1)").arg(errnum);
    }
}

namespace {

// Opens a data file for reading, refusing at once anything but a regular
// file: a named pipe or a device in its place would otherwise keep the
// read (and the folder's lock) waiting for ever. -1 with `err` set.
int openRegular(const QString &path, struct stat *st, int *err)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    const bool statted = ::fstat(fd, st) == 0;
    if (!statted || !S_ISREG(st->st_mode)) {
        *err = !statted ? errno : S_ISDIR(st->st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

std::optional<FileVersion> versionOnDisk(const QString &path)
{
    struct stat st;
    int err = 0;
    const int fd = openRegular(path, &st, &err);
    if (fd < 0)
        return err == ENOENT ? std::optional<FileVersion>(FileVersion{}) : std::nullopt;
    // One byte more than the size: a file longer than it said is no version.
    QByteArray bytes(qint64(st.st_size) + 1, Qt::Uninitialized);
    const qint64 got = readUpTo(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (got != st.st_size)
        return std::nullopt;
    bytes.truncate(int(got));
    return versionOf(bytes, mtimeNsOf(st));
}

bool readFileContent(const QString &path, QByteArray *content, QString *error)
{
    const auto refuse = [&path, error](const QString &why) {
        return fail(error, QStringLiteral("No se puede leer el archivo %1: %2.").arg(fileNameOf(path), why));
    };
    struct stat st;
    int err = 0;
    const int fd = openRegular(path, &st, &err);
    if (fd < 0)
        return refuse(describeReadError(err));
    // Exactly the size the file has now: the caller holds the folder's lock,
    // so nothing else is writing it.
    const qint64 size = st.st_size;
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 got = 0;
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
        const ssize_t n =
            wanted > 0 ? uninterrupted([&] { return ::read(fd, bytes.data() + got, size_t(wanted)); }) : 0;
        if (n < 0) {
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
    ChangeObserver *o = g_observer.load();
    if (got < size) {
        // Under a folder's lock nothing else writes the file: a size that
        // promised more is what a cache kept of an older copy.
        const QString why = o ? o->whyCutShort(QFileInfo(path).absoluteFilePath(), got, size) : QString();
        if (!why.isEmpty())
            return fail(error, why);
        // Without the lock, the same: a file is replaced by a rename, so the
        // one opened keeps its length; a shorter one than this computer was
        // told is another file than it believes (a cache's older view of a
        // replaced one), and a remount or the cache's time mends it.
        return refuse(QStringLiteral("este ordenador cree que mide %1 bytes, pero solo ha podido leer %2. Suele "
                                     "ocurrir cuando ve una copia antigua, guardada en la caché de la carpeta "
                                     "compartida, de un archivo que se ha sustituido (por ejemplo, al restaurar "
                                     "una copia de seguridad). Espere unos segundos (hasta 20 si la carpeta se "
                                     "montó con las opciones por omisión de sshfs) y repita la operación; si el "
                                     "aviso no desaparece, cierre TALVO y vuelva a montar la carpeta compartida, "
                                     "mejor sin caché de atributos (véanse las opciones de montaje en el archivo "
                                     "README de TALVO)")
                          .arg(size)
                          .arg(got));
    }
    if (o) {
        if (!o->checkRead(QFileInfo(path).absoluteFilePath(), versionOf(bytes, mtimeNsOf(st)), error))
            return false;
    }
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
    StreamedReplacement file;
    if (!file.start(path, error, QFileInfo(givenPath).fileName()))
        return false;
    file.write(content);
    return file.commit(error);
}

QByteArray moveAside(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? path.left(slash + 1) : QByteArray();
    for (int tries = 0; tries < 8; ++tries) {
        QByteArray aside = folder + kTempPrefix;
        for (int i = 0; i < kTempRandom; ++i)
            aside += "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)];
        aside += kTempSuffix;
        struct stat st;
        if (::lstat(aside.constData(), &st) == 0)
            continue;
        if (::rename(path.constData(), aside.constData()) == 0)
            return aside;
        return QByteArray();
    }
    errno = EEXIST;
    return QByteArray();
}

QByteArray temporaryTemplate(const QByteArray &folder)
{
    return folder + '/' + kTempPrefix + QByteArray(kTempRandom, 'X') + kTempSuffix;
}

int temporarySuffixLength()
{
    return int(sizeof(kTempSuffix) - 1);
}

StreamedReplacement::~StreamedReplacement()
{
    discard();
}

bool StreamedReplacement::start(const QString &path, QString *error, const QString &shownName)
{
    discard();
    errno_ = 0;
    const QFileInfo info(path);
    path_ = info.absoluteFilePath();
    name_ = shownName.isEmpty() ? info.fileName() : shownName;
    const QByteArray templ = temporaryTemplate(QFile::encodeName(info.absolutePath()));
    QByteArray temp = templ;
    int fd = ::mkstemps(temp.data(), temporarySuffixLength());
    if (fd < 0 && diskFull(errno)) {
        const int full = errno;
        if (makeRoom(0)) {
            temp = templ;
            fd = ::mkstemps(temp.data(), temporarySuffixLength());
        } else {
            errno = full; // not what the search for room met
        }
    }
    if (fd < 0)
        return fail(error,
                    QStringLiteral("No se puede escribir el archivo %1: %2.").arg(name_, describeDiskError(errno)));
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // mkstemp makes the file private; the data files are shared by every
    // user of the program, so give it the mode the old file had, or the one
    // a newly created file would get.
    struct stat old;
    existed_ = ::stat(QFile::encodeName(path_).constData(), &old) == 0;
    if (existed_) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    fd_ = fd;
    temp_ = temp;
    buffer_.clear();
    written_ = 0;
    sum_ = versionOf(QByteArray(), 0).sum;
    return open(QIODevice::WriteOnly);
}

qint64 StreamedReplacement::writeData(const char *data, qint64 length)
{
    if (fd_ < 0 || errno_ != 0)
        return -1;
    constexpr qint64 kChunk = 256 * 1024;
    buffer_.append(data, length);
    sum_ = fnvMore(sum_, data, length);
    written_ += length;
    if (buffer_.size() >= kChunk && !flushBuffer())
        return -1;
    return length;
}

bool StreamedReplacement::makeRoom(qint64 wanted)
{
    ChangeObserver *observer = g_observer.load();
    return observer && observer->makeRoom(path_, wanted + kRoomForNew);
}

bool StreamedReplacement::flushBuffer()
{
    if (errno_ != 0)
        return false;
    if (!writeAll(fd_, buffer_, [this](qint64 left) { return makeRoom(left); })) {
        errno_ = errno != 0 ? errno : EIO;
        buffer_.clear();
        return false;
    }
    buffer_.clear();
    return true;
}

bool StreamedReplacement::commit(QString *error)
{
    if (fd_ < 0)
        return fail(error, QStringLiteral("No se ha podido guardar el archivo %1.").arg(name_));
    bool ok = flushBuffer() && step(DiskStep::Sync) && ::fsync(fd_) == 0;
    int err = ok ? 0 : (errno_ != 0 ? errno_ : errno);
    // The new file's time as the file system (the server, on a share) set
    // it: the folder lock records it with the content's checksum.
    struct stat written;
    const FileVersion next{written_, sum_, ok && ::fstat(fd_, &written) == 0 ? mtimeNsOf(written) : 0};
    if (!step(DiskStep::Close)) {
        ::close(fd_);
        if (ok) {
            ok = false;
            err = EIO;
        }
    } else if (::close(fd_) != 0 && ok) {
        ok = false; // a network file system may report a lost write only here
        err = errno;
    }
    fd_ = -1;
    QIODevice::close();
    ChangeObserver *observer = g_observer.load();
    QString refused;
    if (ok && observer && !observer->beforeReplace(path_, next, existed_, &refused)) {
        discard();
        return fail(error, refused);
    }
    if (ok && !step(DiskStep::Rename)) {
        ok = false;
        err = errno;
    }
    const QByteArray target = QFile::encodeName(path_);
    if (ok && ::rename(temp_.constData(), target.constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        discard();
        // A copy that took the folder's lock over removes the temporaries
        // of the one that lost it, so that its late rename fails.
        const QString gone = err == ENOENT && observer ? observer->whyGone(path_, false) : QString();
        if (!gone.isEmpty())
            return fail(error, gone);
        QString text =
            QStringLiteral("No se ha podido guardar el archivo %1: %2.")
                .arg(name_, err == ENOENT && QFileInfo(QFileInfo(path_).absolutePath()).isDir()
                                ? QStringLiteral("otro programa ha borrado la copia que se estaba escribiendo")
                                : describeDiskError(err));
        if (existed_)
            text += QStringLiteral(" El archivo conserva su contenido anterior.");
        return fail(error, text);
    }
    temp_.clear();
    // The rename is made durable before it is recorded: the record speaks
    // only of what reached the disk.
    DiskSteps::reached(StopPoint::Changed);
    syncFolder(QFile::encodeName(QFileInfo(path_).absolutePath()));
    if (observer)
        observer->afterReplace(path_, next);
    return true;
}

void StreamedReplacement::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(temp_.constData());
        temp_.clear();
    }
    buffer_.clear();
    if (isOpen())
        QIODevice::close();
}

bool isTemporaryFileName(const QString &fileName)
{
    const int prefix = int(sizeof(kTempPrefix) - 1);
    const int suffix = int(sizeof(kTempSuffix) - 1);
    return fileName.size() == prefix + kTempRandom + suffix && fileName.startsWith(QLatin1String(kTempPrefix))
           && fileName.endsWith(QLatin1String(kTempSuffix));
}

void removeLeftoverTemporaries(const QString &folder)
{
    // Only names of exactly the temporaries' shape: what a deletion moved
    // aside lives elsewhere (its own folder, deletion.h) and is never
    // removed here.
    const QDir dir(folder);
    const QStringList entries = dir.entryList({QStringLiteral(".talvo-*")}, QDir::Files | QDir::Hidden);
    for (const QString &e : entries)
        if (isTemporaryFileName(e))
            ::unlink(QFile::encodeName(dir.filePath(e)).constData());
}

} // namespace talvo
