#include "data_lock.h"

#include "data_path.h"
#include "durable_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <map>
#include <QLockFile>
#include <QMutex>
#include <QStorageInfo>
#include <QThread>
#include <algorithm>
#include <memory>

namespace talvo {

namespace {

// Long enough for another seat to finish any single change (they take
// milliseconds), short enough that a user is not left waiting in silence.
int g_waitLimit = 10000;

struct Held {
    std::unique_ptr<QLockFile> file;
    int depth = 0;
};

QMutex &registryMutex()
{
    static QMutex m;
    return m;
}

std::map<QString, Held> &registry()
{
    static std::map<QString, Held> r;
    return r;
}

// The folder a data name lives in, as the first component of its path;
// `isDataFolder` false for a name that stands in the program's own folder.
QString folderOf(const QString &dataName, const QString &base, bool *isDataFolder)
{
    QString name = dataName.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString root = base.isEmpty() ? QDir::currentPath() : base;
    *isDataFolder = parts.size() >= 2;
    if (!*isDataFolder)
        return QDir(root).absolutePath();
    const QString found = DataPath::resolve(parts.first(), root);
    return found.isEmpty() ? QString() : QDir(found).absolutePath();
}

void cleanUp(const QString &folder, bool withSubfolders)
{
    removeLeftoverTemporaries(folder);
    if (!withSubfolders)
        return;
    const QStringList subs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &s : subs)
        removeLeftoverTemporaries(folder + QLatin1Char('/') + s);
}

} // namespace

QString DataLock::lockFileFor(const QString &folderPath)
{
    return folderPath + QStringLiteral("/.talvo.lock");
}

DataLock::DataLock(const QString &dataName, const QString &base)
    : folder_(folderOf(dataName, base, &dataFolder_))
{
}

DataLock::~DataLock()
{
    if (!held_)
        return;
    QMutexLocker guard(&registryMutex());
    auto it = registry().find(folder_);
    if (it != registry().end() && --it->second.depth == 0) {
        it->second.file->unlock();
        registry().erase(it);
    }
}

bool DataLock::acquire(QString *error)
{
    if (held_)
        return true;
    if (folder_.isEmpty()) {
        if (error)
            *error = QStringLiteral("No se encuentra la carpeta de datos.");
        return false;
    }
    QMutexLocker guard(&registryMutex());
    auto it = registry().find(folder_);
    if (it != registry().end()) {
        ++it->second.depth;
        held_ = true;
        return true;
    }
    auto file = std::make_unique<QLockFile>(lockFileFor(folder_));
    // A lock older than this is left by a copy that hangs or died on another
    // computer; one left by a dead process of this computer is taken at once.
    file->setStaleLockTime(30000);
    // QLockFile's own wait doubles its pause after each look, up to seconds,
    // so it looks only a few times in the whole wait: while another seat
    // makes change after change it misses every moment the lock is free and
    // gives up. Look again every few milliseconds instead.
    QDeadlineTimer deadline(g_waitLimit);
    bool locked = file->tryLock(0);
    while (!locked && file->error() == QLockFile::LockFailedError && !deadline.hasExpired()) {
        QThread::msleep(std::min<qint64>(2, std::max<qint64>(deadline.remainingTime(), 0)));
        locked = file->tryLock(0);
    }
    if (!locked) {
        if (error) {
            if (file->error() == QLockFile::LockFailedError)
                *error = QStringLiteral("Otro puesto de TALVO está guardando datos en la carpeta %1. "
                                        "Espere un momento y repita la operación.")
                             .arg(QFileInfo(folder_).fileName());
            else if (QStorageInfo(folder_).bytesAvailable() == 0)
                *error = QStringLiteral("No se pueden guardar los datos en la carpeta %1: el disco está lleno.")
                             .arg(QFileInfo(folder_).fileName());
            else
                *error = QStringLiteral("No se puede bloquear la carpeta %1 para guardar los datos: "
                                        "compruebe que existe, que se puede escribir en ella y que el disco no está lleno.")
                             .arg(QFileInfo(folder_).fileName());
        }
        return false;
    }
    // Holding the lock, no other copy is rewriting anything here: any
    // temporary file still present was left by an interrupted rewrite.
    // The program's own folder is cleaned alone: its data folders have locks of their own.
    cleanUp(folder_, dataFolder_);
    registry().emplace(folder_, Held{std::move(file), 1});
    held_ = true;
    return true;
}

int DataLock::waitLimit()
{
    return g_waitLimit;
}

void DataLock::setWaitLimit(int milliseconds)
{
    g_waitLimit = milliseconds;
}

} // namespace talvo
