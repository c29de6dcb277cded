#include "data_path.h"

#include "open_folder.h"

#include "file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace talvo {

namespace {

// A folder's names, listed once for the many look-ups of one change (a term
// changed looks up 150 page lists, most of them not made). A listing made
// while this thread holds the folder's lock serves until the lock is let
// go; any other while the folder shows the same identity and times, and for
// at most a second. It serves only names not spelled as they stand (an
// exact name is looked up first, by itself), and a name it matches is
// looked up by itself before it is taken: a removal since is never missed,
// and only a name made since in another letter case could be, by another
// seat within that second.
struct Listing {
    struct stat at {};
    std::chrono::steady_clock::time_point when;
    QStringList names;
    bool underLock = false; // made while this thread held the folder's lock
};

std::mutex g_mutex;
std::map<QString, Listing> g_listings;
// The files whose lock this thread holds.
thread_local QStringList t_held;
// Names found in the folder of such a file, each with the count of names
// this process had changed then, and the facts of a file read whole there:
// until this process removes, renames or replaces that name, or the lock is
// let go, the name is still there as it was, and a change that reads a file
// and then rewrites it does not look it up again.
struct Found {
    unsigned long long since = 0;
    std::optional<FileFacts> facts;
};
thread_local std::map<QString, Found> t_found;

// What is known of `path` found under the lock, while it holds.
const Found *found(const QString &path)
{
    const auto it = t_found.find(path);
    return it != t_found.end() && sys::untouchedSince(QFile::encodeName(path), it->second.since) ? &it->second
                                                                                                 : nullptr;
}

bool within(const QString &dir, const QString &folder)
{
    return dir == folder || dir.startsWith(folder + QLatin1Char('/'));
}

QString folderOf(const QString &path)
{
    return path.section(QLatin1Char('/'), 0, -2);
}

bool heldHere(const QString &dir)
{
    return std::any_of(t_held.cbegin(), t_held.cend(), [&dir](const QString &f) { return folderOf(f) == dir; });
}

bool sameFolderState(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_nlink == b.st_nlink
           && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
           && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

QStringList listedNames(const QString &dir)
{
    constexpr auto kFresh = std::chrono::seconds(1);
    const QByteArray path = QFile::encodeName(dir);
    const bool underLock = heldHere(dir);
    struct stat now {};
    if (!underLock && sys::stat(path.constData(), &now) != 0)
        return QStringList();
    const auto t = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> g(g_mutex);
        const auto it = g_listings.find(dir);
        if (it != g_listings.end()
            && (underLock
                    ? it->second.underLock
                    : !it->second.underLock && sameFolderState(it->second.at, now) && t - it->second.when < kFresh))
            return it->second.names;
    }
    QStringList names;
    for (const FolderEntry &e : folderEntries(path))
        names.append(QFile::decodeName(e.name));
    std::lock_guard<std::mutex> g(g_mutex);
    if (g_listings.size() >= 16)
        g_listings.clear(); // a few folders are looked in at a time
    g_listings[dir] = Listing{now, t, names, underLock};
    return names;
}

QString baseOrCurrent(const QString &base)
{
    return base.isEmpty() ? QDir::currentPath() : base;
}

// "imagenes\a b.bmp " -> {"imagenes", "a b.bmp"}; empty components dropped.
QStringList components(QString name)
{
    // The system ends a file's name at a null character: "a\0b" would
    // name "a". Such a name names no file, and none is written for it.
    if (name.contains(QChar(0)))
        return QStringList();
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts;
}

// Whether anything stands at `path`, a link by its end, as the file layer
// looks (relative to a folder held open). A look-up alone: on a share a
// stat() would ask for the file's facts once more.
bool existsAt(const QString &path)
{
    const bool underLock = heldHere(path.section(QLatin1Char('/'), 0, -2));
    const unsigned long long since = sys::namesChanged();
    if (underLock && found(path))
        return true;
    if (sys::access(QFile::encodeName(path).constData(), F_OK) != 0)
        return false;
    if (underLock)
        t_found[path] = Found{since, std::nullopt};
    return true;
}

// The entry of `dir` called `part`: exact spelling first, then ignoring case.
QString matchEntry(const QString &dir, const QString &part)
{
    if (part == QLatin1String(".."))
        return QString(); // never climb out of the base folder
    if (existsAt(dir + QLatin1Char('/') + part))
        return part;
    for (const QString &e : listedNames(dir)) {
        if (e.compare(part, Qt::CaseInsensitive) == 0 && existsAt(dir + QLatin1Char('/') + e))
            return e;
    }
    return QString();
}

} // namespace

QStringList DataPath::namesIn(const QString &folder)
{
    return listedNames(folder);
}

void DataPath::lockTaken(const QString &file)
{
    t_held.append(file);
}

void DataPath::lockLetGo(const QString &file)
{
    t_held.removeOne(file);
    const QString folder = folderOf(file);
    if (heldHere(folder))
        return;
    for (auto it = t_found.begin(); it != t_found.end();)
        it = within(it->first, folder) ? t_found.erase(it) : std::next(it);
    std::lock_guard<std::mutex> g(g_mutex);
    for (auto it = g_listings.begin(); it != g_listings.end();) {
        if (it->second.underLock && within(it->first, folder))
            it = g_listings.erase(it);
        else
            ++it;
    }
}

void DataPath::noteRead(const QString &path, const FileFacts &facts)
{
    if (facts.regular() && heldHere(path.section(QLatin1Char('/'), 0, -2)))
        t_found[path] = Found{sys::namesChanged(), facts};
}

std::optional<FileFacts> DataPath::factsRead(const QString &path)
{
    const Found *f = found(path);
    return f ? f->facts : std::nullopt;
}

QString DataPath::resolve(const QString &name, const QString &base)
{
    const QStringList parts = components(name);
    if (parts.isEmpty())
        return QString();
    QString dir = baseOrCurrent(base);
    for (const QString &part : parts) {
        const QString found = matchEntry(dir, part);
        if (found.isEmpty())
            return QString();
        dir += QLatin1Char('/') + found;
    }
    return dir;
}

QString DataPath::spelled(const QString &name, const QString &base)
{
    const QStringList parts = components(name);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return QString();
    return baseOrCurrent(base) + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QString DataPath::forWrite(const QString &name, const QString &base)
{
    const QString existing = resolve(name, base);
    if (!existing.isEmpty())
        return existing;
    QStringList parts = components(name);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return QString();
    QString dir = baseOrCurrent(base);
    const QString file = parts.takeLast();
    for (const QString &part : parts) {
        const QString found = matchEntry(dir, part);
        dir += QLatin1Char('/') + (found.isEmpty() ? part : found);
    }
    return dir + QLatin1Char('/') + file;
}

bool DataPath::exists(const QString &name, const QString &base)
{
    return !resolve(name, base).isEmpty();
}

bool DataPath::isSafeComponent(const QString &name)
{
    // Paths drop a trailing blank, so " ", ". " and ".. " would name the
    // folder itself or its parent.
    QString bare = name;
    while (bare.endsWith(QLatin1Char(' ')))
        bare.chop(1);
    if (bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return false;
        switch (c.unicode()) {
        case '/':
        case '\\':
        case '<':
        case '>':
        case ':':
        case '"':
        case '|':
        case '?':
        case '*': return false;
        default: break;
        }
    }
    return true;
}

QString DataPath::shown(const QString &name)
{
    QString path = name.trimmed();
    return QDir::toNativeSeparators(path.replace(QLatin1Char('\\'), QLatin1Char('/')));
}

} // namespace talvo
