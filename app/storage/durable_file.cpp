#include "durable_file.h"

#include "open_folder.h"
#include "share_words.h"

#include "data_path.h"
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
#include <cstring>
#include <atomic>
#include <utility>
#include <mutex>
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
// name the file system accepts can also be rewritten: the prefix, the tag of
// the lock holder that made it (or as many dashes, made under no lock), a
// dash and six random characters.
constexpr char kTempPrefix[] = ".talvo-";
constexpr char kTempSuffix[] = ".tmp";
constexpr int kTempRandom = 6;
constexpr int kTagLength = 12;

// This process's own temporaries that could not be removed when their
// rewrite was given up: removed at its next hold in their folder.
std::mutex g_leftMutex;
std::vector<QByteArray> g_left;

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

} // namespace

// Makes a rename or a deletion in `folder` survive a power cut. A folder
// that cannot be synced (some network shares) does not undo what was done.
void syncFolder(const QByteArray &folder)
{
    sys::syncFolder(folder.constData());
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

namespace {

constexpr quint64 kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr quint64 kPrime2 = 0xC2B2AE3D27D4EB4FULL;

quint64 rotl(quint64 x, int r)
{
    return (x << r) | (x >> (64 - r));
}

quint64 wordAt(const uchar *p)
{
    quint64 w = 0;
    for (int b = 0; b < 8; ++b)
        w |= quint64(p[b]) << (8 * b); // the same on every computer
    return w;
}

} // namespace

void ContentSum::block(const uchar *p)
{
    for (int i = 0; i < 4; ++i)
        lanes_[i] = rotl(lanes_[i] + wordAt(p + 8 * i) * kPrime2, 31) * kPrime1;
}

void ContentSum::add(const char *p, qint64 n)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    total_ += quint64(n);
    if (tailSize_ > 0) {
        const qint64 take = std::min<qint64>(n, 32 - tailSize_);
        std::memcpy(tail_ + tailSize_, u, size_t(take));
        tailSize_ += int(take);
        u += take;
        n -= take;
        if (tailSize_ < 32)
            return;
        block(tail_);
        tailSize_ = 0;
    }
    for (; n >= 32; u += 32, n -= 32)
        block(u);
    std::memcpy(tail_, u, size_t(n));
    tailSize_ = int(n);
}

quint64 ContentSum::value() const
{
    quint64 h = total_ * kPrime1;
    for (int i = 0; i < 4; ++i)
        h = rotl(h ^ (lanes_[i] * kPrime2), 27) * kPrime1 + quint64(i);
    for (int i = 0; i < tailSize_; ++i)
        h = rotl(h ^ (quint64(tail_[i]) * kPrime1), 11) * kPrime2;
    // Every bit of the result depends on every bit of the state.
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime1;
    h ^= h >> 32;
    return h;
}

FileVersion versionOf(const QByteArray &content, qint64 mtimeNs)
{
    ContentSum sum;
    sum.add(content.constData(), content.size());
    return FileVersion{content.size(), sum.value(), mtimeNs};
}

QString describeFileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("una carpeta");
    if (S_ISLNK(mode))
        return QStringLiteral("un enlace simbólico");
    if (S_ISFIFO(mode))
        return QStringLiteral("una tubería con nombre (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("un dispositivo");
    if (S_ISREG(mode))
        return QStringLiteral("un archivo");
    return QStringLiteral("un archivo especial");
}

namespace {

// How far a chain of links is followed: as far as the system itself would.
constexpr int kLinkHops = 32;

// Where the link at `path` leads, followed link by link (each target taken
// from its link's own folder) to a name that is no link, which may not
// exist; `path` itself when it is no link. Empty when the chain goes on
// past kLinkHops or a link cannot be read.
QString linkEnd(const QString &path)
{
    QString at = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops <= kLinkHops; ++hops) {
        const QByteArray native = QFile::encodeName(at);
        const FileFacts f = freshFacts(native);
        if (!f.exists() || !S_ISLNK(f.mode))
            return at;
        QByteArray target(4096, '\0');
        const ssize_t n = sys::readlink(native.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size())
            return QString();
        target.truncate(int(n));
        at = QDir::cleanPath(QFileInfo(at).absoluteDir().absoluteFilePath(QFile::decodeName(target)));
    }
    return QString();
}

// A data file read whole, or why not.
struct WholeRead {
    int error = 0; // errno of a failed open or read
    QByteArray bytes;
    FileFacts facts;       // the server's, of the file read, taken as it was opened
    qint64 longest = 0;    // when `cut`: the most bytes one pass read
    bool cut = false;      // every pass ended before the size the server gave
    bool longer = false;   // the last pass went on past it
    bool known = false;    // the bytes were kept from a read with the very same facts
    bool keepable = false; // its bytes may be kept (KnownContent::keepable)
    quint64 sum = 0;       // when `known`: their checksum
};

// A read that ends before the size the server gave is made again this many
// times in all before it is refused.
constexpr int kReadPasses = 3;

// Reads the open file `fd` to its end, into `bytes`; the `size` bytes the
// file system gives it are asked of the read hook (when `hooked`) read by
// read. The read that takes the last of them asks for one byte more: short,
// it found the end (on a share a read only to find it costs a round trip).
// One cut short before `size` is not the end. -1 (errno) if a read fails.
qint64 readToEnd(int fd, qint64 size, bool hooked, QByteArray *bytes)
{
    bytes->resize(std::max<qint64>(size, 0) + 1);
    qint64 got = 0;
    for (;;) {
        if (got == bytes->size())
            bytes->resize(bytes->size() + std::max<qint64>(bytes->size(), 4096));
        qint64 wanted = bytes->size() - got;
        if (hooked && got < size) {
            if (const DiskSteps::ReadHook &hook = readHookSlot()) {
                const qint64 promised = size - got;
                const qint64 allowed = hook(promised);
                if (allowed < 0) {
                    errno = EIO;
                    return -1;
                }
                if (allowed == 0)
                    break; // as the end of the file would
                if (allowed < promised)
                    wanted = allowed;
            }
        }
        const ssize_t n = uninterrupted([&] { return ::read(fd, bytes->data() + got, size_t(wanted)); });
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
        if (n < wanted && got >= size)
            break;
    }
    bytes->truncate(got);
    return got;
}

// Reads the data file at `path` whole: opened by the rule for the shared
// folder (a link is followed by name, its end opened by the same rule), its
// size asked of the server, then read to its end. A computer may remember
// the size of a file that another has since replaced, and its reads then
// stop at that size: the fresh size tells such a read from the file's end,
// and it is made again; so is one that finds more than the size (a file
// grown while it was read). A hooked read of a file whose facts are those
// of a content kept (KnownContent) takes that content instead.
WholeRead readWhole(const QString &path, bool hooked)
{
    WholeRead r;
    for (int pass = 0; pass < kReadPasses; ++pass) {
        int fd = openShared(QFile::encodeName(path), O_RDONLY, 0, &r.facts);
        const bool viaLink = fd < 0 && errno == ELOOP;
        if (viaLink) {
            const QString end = linkEnd(path);
            if (end.isEmpty())
                errno = ELOOP;
            else
                fd = openShared(QFile::encodeName(end), O_RDONLY, 0, &r.facts);
        }
        if (fd < 0) {
            r.error = errno;
            return r;
        }
        if (const auto kept = hooked ? KnownContent::find(QFile::encodeName(path), r.facts) : std::nullopt) {
            ::close(fd);
            r.bytes = kept->bytes;
            r.sum = kept->sum;
            r.known = true;
            return r;
        }
        r.keepable = hooked && KnownContent::keepable(r.facts);
        const qint64 got = readToEnd(fd, r.facts.size, hooked, &r.bytes);
        const int err = errno;
        ::close(fd);
        if (got < 0) {
            r.error = err;
            return r;
        }
        r.cut = got != r.facts.size;
        if (!r.cut) {
            if (!viaLink)
                DataPath::noteRead(path, r.facts);
            return r;
        }
        r.longer = got > r.facts.size;
        r.longest = std::max(r.longest, got);
    }
    return r;
}

} // namespace

std::optional<FileVersion> versionOnDisk(const QString &path)
{
    const WholeRead r = readWhole(path, false);
    if (r.error == ENOENT)
        return FileVersion{};
    if (r.error != 0 || r.cut)
        return std::nullopt;
    return versionOf(r.bytes, r.facts.mtimeNs);
}

bool readFileContent(const QString &path, QByteArray *content, QString *error, bool *missing)
{
    const auto refuse = [&path, error](const QString &why) {
        return fail(error, QStringLiteral("No se puede leer el archivo %1: %2.").arg(fileNameOf(path), why));
    };
    WholeRead r = readWhole(path, true);
    if (missing)
        *missing = r.error == ENOENT;
    if (missing && *missing) {
        content->clear();
        return true;
    }
    if (r.error != 0)
        return refuse(describeReadError(r.error, QFileInfo(path).absolutePath()));
    ChangeObserver *o = g_observer.load();
    if (r.cut && r.longer)
        return refuse(QStringLiteral("ha cambiado mientras se leía (medía %1 bytes y se han leído %2), %3 veces "
                                     "seguidas. Otro programa lo está escribiendo: espere a que termine y repita la "
                                     "operación")
                          .arg(r.facts.size)
                          .arg(r.bytes.size())
                          .arg(kReadPasses));
    if (r.cut) {
        // Under a folder's lock nothing else writes the file: a read that
        // stops short of the size the server gives, pass after pass, is
        // what a cache keeps of an older copy.
        const QString why = o ? o->whyCutShort(QFileInfo(path).absoluteFilePath(), r.longest, r.facts.size) : QString();
        if (!why.isEmpty())
            return fail(error, why);
        return refuse(QStringLiteral("este ordenador cree que mide %1 bytes, pero solo ha podido leer %2 (%3 veces "
                                     "seguidas). Suele ocurrir cuando ve una copia antigua, guardada en la caché de "
                                     "la carpeta compartida, de un archivo que se ha sustituido (por ejemplo, al "
                                     "restaurar una copia de seguridad). Espere unos segundos y repita la operación; "
                                     "si el aviso no desaparece, cierre TALVO y vuelva a montar la carpeta "
                                     "compartida, mejor sin caché de atributos (véanse las opciones de montaje en la "
                                     "guía del aula de TALVO, docs/guia-del-aula.md)")
                          .arg(r.facts.size)
                          .arg(r.longest)
                          .arg(kReadPasses));
    }
    const FileVersion seen =
        r.known ? FileVersion{r.bytes.size(), r.sum, r.facts.mtimeNs} : versionOf(r.bytes, r.facts.mtimeNs);
    if (o && !o->checkRead(QFileInfo(path).absoluteFilePath(), seen, error))
        return false;
    if (r.keepable)
        KnownContent::keep(QFile::encodeName(path), r.facts, r.bytes, seen.sum);
    *content = std::move(r.bytes);
    return true;
}

namespace {

// The file a rewrite of `path` replaces: `path` itself, or the file a
// symbolic link there leads to. Renaming the new file over the link would
// turn it into a plain file and leave its target behind without the change.
// The target is rewritten only in the link's own folder, the one whose lock
// the caller holds: elsewhere other programs may be changing it unlocked.
// `facts` receives the server's facts of what stands at `path` when it is
// the target itself (those it was read with under the lock, when it was).
bool rewriteTarget(const QString &path, QString *target, QString *error, std::optional<FileFacts> *facts)
{
    const std::optional<FileFacts> read = DataPath::factsRead(path);
    const FileFacts there = read ? *read : freshFacts(QFile::encodeName(path));
    if (!there.exists() || !S_ISLNK(there.mode)) {
        *target = path;
        *facts = there;
        return true;
    }
    const QFileInfo link(path);
    const QString folder = QFileInfo(link.absolutePath()).canonicalFilePath();
    const QString end = linkEnd(path);
    if (!folder.isEmpty() && !end.isEmpty() && QFileInfo(QFileInfo(end).absolutePath()).canonicalFilePath() == folder) {
        *target = end;
        return true;
    }
    return fail(error, QStringLiteral("No se ha modificado el archivo %1: es un enlace a %2, fuera de su carpeta, "
                                      "y el programa solo cambia archivos de sus carpetas de datos. Sustituya el "
                                      "enlace por el archivo. El archivo conserva su contenido anterior.")
                           .arg(link.fileName(), QDir::toNativeSeparators(link.symLinkTarget())));
}

// Why a file of the kind `there` found at a data file's name cannot be
// replaced (a folder, a named pipe, a device: the rename would put the data
// in its place or fail); empty for a regular file, a link, or none at all.
QString wrongKindProblem(const QString &shownName, const FileFacts &there)
{
    if (!there.exists() || there.regular() || S_ISLNK(there.mode))
        return QString();
    if (there.folder())
        return QStringLiteral("No se puede escribir el archivo %1: en su lugar hay una carpeta.").arg(shownName);
    return QStringLiteral("No se puede escribir el archivo %1: en su lugar hay %2, que no es un archivo normal. "
                          "Bórrelo (o pida al administrador que lo borre) y repita la operación.")
        .arg(shownName, describeFileKind(there.mode));
}

} // namespace

QString replaceProblem(const QString &path)
{
    QString target;
    QString error;
    std::optional<FileFacts> facts;
    if (!rewriteTarget(path, &target, &error, &facts))
        return error;
    return wrongKindProblem(fileNameOf(path), facts ? *facts : freshFacts(QFile::encodeName(target)));
}

bool replaceFileContent(const QString &givenPath, const QByteArray &content, QString *error)
{
    QString path;
    std::optional<FileFacts> facts;
    if (!rewriteTarget(givenPath, &path, error, &facts))
        return false;
    StreamedReplacement file;
    if (!file.start(path, error, QFileInfo(givenPath).fileName(), facts ? &*facts : nullptr))
        return false;
    file.write(content);
    return file.commit(error);
}

QByteArray moveAside(const QByteArray &path, const QByteArray &tag)
{
    const int slash = path.lastIndexOf('/');
    // Named by the holder's tag and 36^6 random names: no look first for a
    // name in use (on a share, a round trip that guards nothing likely).
    QByteArray aside = temporaryTemplate(slash >= 0 ? path.left(slash) : QByteArray("."), tag);
    char *x = aside.data() + aside.size() - temporarySuffixLength() - kTempRandom;
    for (int i = 0; i < kTempRandom; ++i)
        x[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)];
    if (sys::rename(path.constData(), aside.constData()) == 0)
        return aside;
    return QByteArray();
}

QByteArray temporaryTemplate(const QByteArray &folder, const QByteArray &tag)
{
    const QByteArray own = tag.size() == kTagLength ? tag : QByteArray(kTagLength, '-');
    return folder + '/' + kTempPrefix + own + '-' + QByteArray(kTempRandom, 'X') + kTempSuffix;
}

int temporarySuffixLength()
{
    return int(sizeof(kTempSuffix) - 1);
}

StreamedReplacement::~StreamedReplacement()
{
    discard();
}

bool StreamedReplacement::start(const QString &path, QString *error, const QString &shownName, const FileFacts *there)
{
    discard();
    errno_ = 0;
    const QFileInfo info(path);
    path_ = info.absoluteFilePath();
    name_ = shownName.isEmpty() ? info.fileName() : shownName;
    // What stands at the name now, as the server has it: a folder, a named
    // pipe or a device there is refused before anything is written (the
    // rename would fail on the one, and put the data in the others' place).
    // A link (given by a caller that replaces links themselves) is taken
    // with its target's mode.
    FileFacts old = there ? *there : freshFacts(QFile::encodeName(path_));
    if (const QString problem = wrongKindProblem(name_, old); !problem.isEmpty())
        return fail(error, problem);
    if (old.exists() && S_ISLNK(old.mode)) {
        const QString end = linkEnd(path_);
        old = end.isEmpty() ? FileFacts{ENOENT} : freshFacts(QFile::encodeName(end));
    }
    // The data files are shared by every user of the program: the file is
    // made with the mode the old file had, or the one a newly created file
    // would get. The server may take more away (its own mask, on a share):
    // commit() gives it back once it sees the file's mode.
    existed_ = old.exists();
    if (existed_) {
        mode_ = old.mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode_ = 0666 & ~mask;
    }
    ChangeObserver *watching = g_observer.load();
    const QByteArray templ =
        temporaryTemplate(QFile::encodeName(info.absolutePath()), watching ? watching->tagFor(path_) : QByteArray());
    QByteArray temp = templ;
    int fd = sys::mkstemps(temp.data(), temporarySuffixLength(), mode_);
    if (fd < 0 && diskFull(errno)) {
        const int full = errno;
        if (makeRoom(0)) {
            temp = templ;
            fd = sys::mkstemps(temp.data(), temporarySuffixLength(), mode_);
        } else {
            errno = full; // not what the search for room met
        }
    }
    if (fd < 0)
        return fail(error, QStringLiteral("No se puede escribir el archivo %1: %2.")
                               .arg(name_, describeDiskError(errno, info.absolutePath())));
    fd_ = fd;
    temp_ = temp;
    buffer_.clear();
    written_ = 0;
    sum_ = ContentSum();
    return open(QIODevice::WriteOnly);
}

qint64 StreamedReplacement::writeData(const char *data, qint64 length)
{
    if (fd_ < 0 || errno_ != 0)
        return -1;
    constexpr qint64 kChunk = 256 * 1024;
    buffer_.append(data, length);
    sum_.add(data, length);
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
    const FileFacts written = ok ? freshFacts(fd_) : FileFacts{};
    if (written.exists() && (written.mode & 07777) != mode_)
        ::fchmod(fd_, mode_);
    KnownContent::noteWritten(written);
    const FileVersion next{written_, sum_.value(), written.exists() ? written.mtimeNs : 0};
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
    const QString folder = QFileInfo(path_).absolutePath();
    bool renameLost = false; // the rename was asked, and its answer lost with the server
    if (ok && sys::rename(temp_.constData(), target.constData()) != 0) {
        ok = false;
        err = errno;
        renameLost = lostConnectionIn(err, folder);
    }
    if (!ok) {
        discard();
        // A copy that took the folder's lock over removes the temporaries
        // of the one that lost it, so that its late rename fails.
        const QString gone = err == ENOENT && observer ? observer->whyGone(path_, false) : QString();
        if (!gone.isEmpty())
            return fail(error, gone);
        if (renameLost)
            return fail(error, QStringLiteral("No se sabe si se ha guardado el archivo %1: %2. En el servidor, %3.")
                                   .arg(name_, lostConnectionWords(folder),
                                        existed_ ? QStringLiteral("el archivo tiene entero su contenido anterior o el "
                                                                  "nuevo")
                                                 : QStringLiteral("el archivo no existe o tiene entero su contenido "
                                                                  "nuevo")));
        QString text =
            QStringLiteral("No se ha podido guardar el archivo %1: %2.")
                .arg(name_, err == ENOENT && QFileInfo(folder).isDir()
                                ? QStringLiteral("otro programa ha borrado la copia que se estaba escribiendo")
                                : describeDiskError(err, folder));
        if (existed_)
            text += QStringLiteral(" El archivo conserva su contenido anterior.");
        return fail(error, text);
    }
    temp_.clear();
    // The rename is made durable before it is recorded: the record speaks
    // only of what reached the disk.
    DiskSteps::reached(StopPoint::Changed);
    syncFolder(QFile::encodeName(folder));
    // The rename went through the folder held open: the file is where its
    // path leads only while that folder still stands there.
    const QString moved = heldFolderProblem(path_, false, name_);
    if (observer)
        observer->afterReplace(path_, next);
    return moved.isEmpty() || fail(error, moved);
}

void StreamedReplacement::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        if (sys::unlink(temp_.constData()) != 0 && errno != ENOENT)
            keepOwnLeftover(temp_);
        temp_.clear();
    }
    buffer_.clear();
    if (isOpen())
        QIODevice::close();
}

void keepOwnLeftover(const QByteArray &path)
{
    std::lock_guard<std::mutex> g(g_leftMutex);
    g_left.push_back(path);
}

void removeOwnLeftovers(const QByteArray &folder)
{
    std::lock_guard<std::mutex> g(g_leftMutex);
    for (auto it = g_left.begin(); it != g_left.end();) {
        if (it->startsWith(folder + '/') && (sys::unlink(it->constData()) == 0 || errno == ENOENT))
            it = g_left.erase(it);
        else
            ++it;
    }
}

bool isTemporaryFileName(const QString &fileName)
{
    // Also the shape without a tag that earlier versions made.
    const int prefix = int(sizeof(kTempPrefix) - 1);
    const int suffix = int(sizeof(kTempSuffix) - 1);
    const int size = int(fileName.size());
    return (size == prefix + kTempRandom + suffix || size == prefix + kTagLength + 1 + kTempRandom + suffix)
           && fileName.startsWith(QLatin1String(kTempPrefix)) && fileName.endsWith(QLatin1String(kTempSuffix));
}

QByteArray temporaryTag(const QByteArray &fileName)
{
    const int prefix = int(sizeof(kTempPrefix) - 1);
    if (!isTemporaryFileName(QFile::decodeName(fileName)) || fileName.size() < prefix + kTagLength + 1
        || fileName.at(prefix + kTagLength) != '-')
        return QByteArray();
    const QByteArray tag = fileName.mid(prefix, kTagLength);
    return tag == QByteArray(kTagLength, '-') ? QByteArray() : tag;
}

} // namespace talvo
