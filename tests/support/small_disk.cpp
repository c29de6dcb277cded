/*
 * Mounts a size-limited tmpfs, which needs root, and fills it until an exact amount of space or an
 * exact number of files is left, so tests can meet a nearly full disk. mount() must succeed first:
 * the other calls work under the mount point it records. The destructor unmounts only a mount that
 * succeeded.
 */
#include "small_disk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace talvo::test {

namespace {
const QString kFiller = QStringLiteral(".relleno");
} // namespace

bool SmallDisk::mount(const QString &at, int sizeKb, int files)
{
    if (::geteuid() != 0) {
        problem = QStringLiteral("needs root to mount a small tmpfs");
        return false;
    }
    QString options = QStringLiteral("size=%1k").arg(sizeKb);
    // Zero or fewer files leaves tmpfs's own inode limit.
    if (files > 0)
        options += QStringLiteral(",nr_inodes=%1").arg(files);
    if (!QDir().mkpath(at) || QProcess::execute("mount", {"-t", "tmpfs", "-o", options, "tmpfs", at}) != 0) {
        problem = QStringLiteral("tmpfs cannot be mounted here");
        return false;
    }
    at_ = at;
    return true;
}

SmallDisk::~SmallDisk()
{
    // -l detaches the mount even while files there are still open.
    if (!at_.isEmpty())
        QProcess::execute("umount", {"-l", at_});
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs v;
    // -1 when statvfs fails; f_bavail counts the blocks an unprivileged user may still take.
    return ::statvfs(QFile::encodeName(at_).constData(), &v) == 0 ? qint64(v.f_bavail) * qint64(v.f_frsize) : -1;
}

bool SmallDisk::leaveFree(qint64 freeBytes)
{
    QFile filler(at_ + QLatin1Char('/') + kFiller);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray page(4096, 'x');
    // Fills in 4096-byte writes; it succeeds only if the free space lands exactly on the target,
    // for example 8192 after three pages starting from 20480.
    while (this->freeBytes() > freeBytes && filler.write(page) == page.size())
        filler.flush();
    filler.close();
    return this->freeBytes() == freeBytes;
}

bool SmallDisk::leaveFiles(int left)
{
    const QString folder = at_ + QStringLiteral("/.archivos");
    if (!QDir().mkpath(folder))
        return false;
    int made = 0;
    // Creates empty files, named 0, 1, 2 and on, until the filesystem refuses one.
    for (;; ++made) {
        const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/%1").arg(made)).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            break;
        ::close(fd);
    }
    // Only ENOSPC counts as full; removing the newest left files then frees exactly left inodes.
    if (errno != ENOSPC || made < left)
        return false;
    for (int i = 0; i < left; ++i)
        QFile::remove(folder + QStringLiteral("/%1").arg(made - 1 - i));
    return true;
}

} // namespace talvo::test
