#include "record_generations.h"

#include "change_record.h"
#include "file_io.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace talvo::locking {

namespace {

// The file at the top of the record that names the live generation, to
// start the look for it from.
constexpr char kHint[] = "gen";

// "gen.N" or "gen.N.frozen".
bool parseGen(const QByteArray &name, int *n, bool *frozen)
{
    if (!name.startsWith("gen."))
        return false;
    QByteArray number = name.mid(4);
    *frozen = number.endsWith(".frozen");
    if (*frozen)
        number.chop(7);
    bool ok = false;
    *n = number.toInt(&ok);
    return ok && *n > 0 && number == QByteArray::number(*n);
}

enum class GenState { None, Live, Frozen, Unknown };

// A generation's state, asked of the server by its names: frozen when its
// frozen name exists (a live folder of the same number beside it was made
// by a seat that lost its lock, and is never used); live when only the live
// folder exists; Unknown when the server does not say.
GenState stateOf(const QByteArray &top, int n)
{
    const FileFacts frozen = freshFacts(genPath(top, n, true));
    if (frozen.exists())
        return GenState::Frozen;
    if (frozen.error != ENOENT)
        return GenState::Unknown;
    const FileFacts live = freshFacts(genPath(top, n, false));
    if (!live.exists())
        return live.error == ENOENT ? GenState::None : GenState::Unknown;
    return live.folder() ? GenState::Live : GenState::Frozen;
}

// The generation this process last found on top, per record, with the time
// of its birth mark when it was live (-1 otherwise): where the next look
// starts, so that the hint file is read once per process.
struct Top {
    int n = 0;
    qint64 bornNs = -1;
};
std::mutex g_topMutex;
std::map<QByteArray, Top> g_lastTop;
// The folders whose abandoned lock this process has taken over and whose
// record it froze: its next hold there makes a generation of its own.
std::set<QString> g_takenOver;

Top lastTop(const QByteArray &top)
{
    std::lock_guard<std::mutex> g(g_topMutex);
    const auto found = g_lastTop.find(top);
    return found != g_lastTop.end() ? found->second : Top{};
}

void rememberTop(const QByteArray &top, Top t)
{
    std::lock_guard<std::mutex> g(g_topMutex);
    g_lastTop[top] = t;
}

// The numbers of the generations a listing of the record shows, highest first.
std::vector<int> listedGenerations(const QByteArray &top)
{
    std::vector<int> listed;
    for (const FolderEntry &e : folderEntries(top)) {
        int m = 0;
        bool frozen = false;
        if (e.isFolder && parseGen(e.name, &m, &frozen))
            listed.push_back(m);
    }
    std::sort(listed.rbegin(), listed.rend());
    return listed;
}

// The top generation of the record `top`, by name, up from where the look
// starts while the next number exists live or frozen: generations go only
// below the one the hint names, once it names a newer one, so the numbers
// from the hint up are all there. The look starts from the hint, else the
// generation this process found last; where neither names one any more (a
// hint written late by a seat that lost its lock, a record changed by
// hand), from the highest number a listing shows that still exists by name:
// a listing may be old, but never older than the horizon, and no generation
// goes until the one above it is older than that. Where none exists, a new
// one is numbered above every one named or shown. False when the server
// does not say.
bool findTop(const QByteArray &top, int *n, GenState *state)
{
    int at = hintOf(top);
    GenState s = at > 0 ? stateOf(top, at) : GenState::None;
    if (const int last = lastTop(top).n; s == GenState::None && last > 0) {
        s = stateOf(top, last);
        at = s != GenState::None ? last : std::max(at, last);
    }
    if (s == GenState::None) {
        const std::vector<int> listed = listedGenerations(top);
        at = std::max(at, listed.empty() ? 0 : listed.front());
        for (const int m : listed) {
            s = stateOf(top, m);
            if (s != GenState::None) {
                at = m;
                break;
            }
        }
    }
    // A live generation with no frozen one of its number is the top: the
    // next number is only ever made by a seat that saw this one frozen, and
    // a frozen name stays until the hint names a newer one.
    for (; s != GenState::Live;) {
        if (s == GenState::Unknown)
            return false;
        const GenState up = stateOf(top, at + 1);
        if (up == GenState::None)
            break;
        ++at;
        s = up;
    }
    Top found{at, -1};
    if (s == GenState::Live) {
        const FileFacts born = freshFacts(genPath(top, at, false) + '/' + kBornMarker);
        found.bornNs = born.regular() ? born.mtimeNs : -1;
    }
    rememberTop(top, found);
    *n = at;
    *state = s;
    return true;
}

} // namespace

QByteArray genPath(const QByteArray &top, int n, bool frozen)
{
    return top + "/gen." + QByteArray::number(n) + (frozen ? ".frozen" : "");
}

bool writeMark(const QByteArray &path, const QByteArray &text, qint64 *timeNs)
{
    const int fd = openShared(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0666);
    const bool written = writeAt(fd, text, 0);
    if (timeNs)
        *timeNs = freshFacts(fd).mtimeNs;
    return ::close(fd) == 0 && written;
}

qint64 birthOf(const QByteArray &top, int n)
{
    for (const bool frozen : {true, false}) {
        const FileFacts f = freshFacts(genPath(top, n, frozen) + '/' + kBornMarker);
        if (f.regular())
            return f.mtimeNs;
    }
    return -1;
}

int lowestRead(int g, qint64 nowNs, qint64 horizonNs, const std::function<qint64(int)> &bornOf)
{
    int m = g;
    for (; m > 1 && g - m < kDeepest; --m) {
        const qint64 born = bornOf(m);
        if (born > 0 && nowNs > 0 && nowNs - born >= horizonNs)
            break;
    }
    return m;
}

int stillLive(const QByteArray &top, qint64 *bornNs)
{
    // The birth mark lies in the generation's folder: it is seen at the
    // live name only until the folder is frozen, and a folder made again
    // at that name, once the frozen one went, has a mark of a later time.
    const Top last = lastTop(top);
    if (last.n <= 0 || last.bornNs <= 0)
        return 0;
    const FileFacts born = freshFacts(genPath(top, last.n, false) + '/' + kBornMarker);
    if (!born.regular() || born.mtimeNs != last.bornNs)
        return 0;
    *bornNs = born.mtimeNs;
    return last.n;
}

int liveGeneration(const QByteArray &top, bool takenOver, const std::function<bool()> &owned,
                   const std::function<bool()> &roomy)
{
    for (int tries = 0; tries < 8; ++tries) {
        int n = 0;
        GenState s = GenState::None;
        if (!findTop(top, &n, &s))
            return 0;
        if (s == GenState::Live && !takenOver)
            return n;
        if (s == GenState::Live) {
            // This seat took an abandoned lock over: a live generation on
            // top now was made by the seat that left it, which may still
            // write there. It is frozen (its name known before the lock is
            // asked: should this seat lose the lock in between, the next
            // holder has frozen that name already) and this seat makes its
            // own.
            if (!owned() || ::rename(genPath(top, n, false).constData(), genPath(top, n, true).constData()) != 0)
                return 0;
            continue;
        }
        // None yet, or the top one frozen: a new one above it. Made only
        // right above a top seen frozen (a name taken meanwhile sends the
        // look up again, never a number further): so no generation is ever
        // born above one that a holder may still be writing.
        if (!roomy())
            return 0;
        const QByteArray made = genPath(top, n + 1, false);
        if (::mkdir(made.constData(), 0777) != 0) {
            if (errno == EEXIST)
                continue;
            return 0;
        }
        ::chmod(made.constData(), 0777); // every seat's account writes entries
        // Born once the generation below was frozen: everything written
        // there was written before this time. A seat that lost its lock in
        // between uses nothing, and the folder stays for whoever comes next.
        qint64 born = -1;
        if (!writeMark(made + '/' + kBornMarker, QByteArrayLiteral("born\n"), &born) || !owned())
            return 0;
        writeHint(top, n + 1);
        rememberTop(top, Top{n + 1, born});
        return n + 1;
    }
    return 0;
}

int hintOf(const QByteArray &top)
{
    const int fd = openShared(top + '/' + kHint, O_RDONLY);
    if (fd < 0)
        return 0;
    char text[32] = {};
    const qint64 got = readUpTo(fd, text, sizeof text - 1);
    ::close(fd);
    return got > 0 ? std::max(0, QByteArray(text, int(got)).trimmed().toInt()) : 0;
}

// Written in place, at a fixed width: a late or torn write gives a number
// to start from, and the look goes up from any number by name.
void writeHint(const QByteArray &top, int n)
{
    const int fd = openShared(top + '/' + kHint, O_WRONLY | O_CREAT, 0666);
    if (fd < 0)
        return;
    ::fchmod(fd, 0666);
    writeAt(fd, QByteArray::number(n).rightJustified(20, '0') + '\n', 0);
    ::close(fd);
}

qint64 freeRoom(const QByteArray &path)
{
    struct statvfs v;
    if (::statvfs(path.constData(), &v) != 0)
        return -1;
    return qint64(v.f_bavail) * qint64(v.f_frsize);
}

namespace {

bool roomEnough(const QByteArray &at, qint64 wanted)
{
    const qint64 room = wanted >= 0 ? freeRoom(at) : -1;
    return room >= 0 && room >= wanted;
}

// Removes what the folder `at` holds, the folder itself staying: how many
// files and folders went.
int emptyFolder(const QByteArray &at, qint64 wanted)
{
    int removed = 0;
    for (const FolderEntry &n : folderEntries(at)) {
        if (roomEnough(at, wanted))
            break;
        const QByteArray path = at + '/' + n.name;
        if (n.isFolder)
            removed += emptyFolder(path, wanted) + (::rmdir(path.constData()) == 0 ? 1 : 0);
        else
            removed += ::unlink(path.constData()) == 0 ? 1 : 0;
    }
    return removed;
}

} // namespace

int removeBelow(const QByteArray &top, int below, const std::function<bool()> &mayGo, qint64 wanted, bool strays)
{
    // Found by one listing: an old one shows what has gone since (its
    // removal then fails), and misses only generations made lately, which
    // are not below. What is not a generation comes first.
    std::vector<std::pair<int, FolderEntry>> old;
    for (const FolderEntry &e : folderEntries(top)) {
        int m = 0;
        bool frozen = false;
        if (e.isFolder && parseGen(e.name, &m, &frozen)) {
            if (m < below)
                old.emplace_back(m, e);
        } else if (strays && e.name != kHint) {
            old.emplace_back(0, e);
        }
    }
    std::sort(old.begin(), old.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    int removed = 0;
    for (const auto &o : old) {
        if (roomEnough(top, wanted) || !mayGo())
            break;
        const QByteArray at = top + '/' + o.second.name;
        if (o.second.isFolder)
            removed += emptyFolder(at, wanted) + (::rmdir(at.constData()) == 0 ? 1 : 0);
        else
            removed += ::unlink(at.constData()) == 0 ? 1 : 0;
    }
    return removed;
}

bool tookOverSince(const QString &folder)
{
    std::lock_guard<std::mutex> g(g_topMutex);
    return g_takenOver.erase(folder) > 0;
}

void freezeRecord(const QString &folder, const std::function<bool()> &stillAbandoned)
{
    const QByteArray top = QFile::encodeName(folder) + '/' + kRecordFolder;
    {
        std::lock_guard<std::mutex> g(g_topMutex);
        g_takenOver.insert(folder);
    }
    int n = 0;
    GenState s = GenState::None;
    if (!freshFacts(top).folder() || !findTop(top, &n, &s) || s != GenState::Live)
        return;
    // The name is learned first, the lock looked at again, and only that
    // name renamed: a seat stopped in between, while a third seat took the
    // same lock over, finds that name frozen already and renames nothing of
    // the third seat's.
    if (stillAbandoned())
        ::rename(genPath(top, n, false).constData(), genPath(top, n, true).constData());
}

QString liveGenerationOf(const QString &folder)
{
    const QByteArray top = QFile::encodeName(folder) + '/' + kRecordFolder;
    int n = 0;
    GenState s = GenState::None;
    if (!freshFacts(top).folder() || !findTop(top, &n, &s) || s != GenState::Live)
        return QString();
    return QFile::decodeName(genPath(top, n, false));
}

int topGeneration(const QByteArray &top)
{
    int n = 0;
    GenState s = GenState::None;
    return findTop(top, &n, &s) ? n : -1;
}

} // namespace talvo::locking
