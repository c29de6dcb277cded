#include "change_record.h"

#include "open_folder.h"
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

constexpr char kHint[] = "gen"; // names the live generation, written by its maker
constexpr int kDeepest = 64;    // generations below the live one a read goes down at most

// N of "gen.N" or "gen.N.frozen"; 0 for any other name.
int generationNumber(QByteArray name)
{
    if (!name.startsWith("gen."))
        return 0;
    name = name.mid(4);
    if (name.endsWith(".frozen"))
        name.chop(7);
    bool ok = false;
    const int n = name.toInt(&ok);
    return ok && n > 0 && name == QByteArray::number(n) ? n : 0;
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
// of its birth mark when it was live (-1 otherwise).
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

// The generation the hint names, as the server has it now; 0 none.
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

// Written in place, at a fixed width: a late or torn write is one more start.
void writeHint(const QByteArray &top, int n)
{
    const int fd = openShared(top + '/' + kHint, O_WRONLY | O_CREAT, 0666);
    if (fd < 0)
        return;
    ::fchmod(fd, 0666);
    writeAt(fd, QByteArray::number(n).rightJustified(20, '0') + '\n', 0);
    ::close(fd);
}

// The numbers of the generations a listing of the record shows.
std::vector<int> listedGenerations(const QByteArray &top)
{
    std::vector<int> listed;
    for (const FolderEntry &e : folderEntries(top))
        if (const int m = e.isFolder ? generationNumber(e.name) : 0)
            listed.push_back(m);
    return listed;
}

// The top generation of the record `top` (see change_record.h): a hint
// written late (naming a generation gone, or one made again since at its
// number) never leads below what a listing shows. Where none exists, a new
// one is numbered above every one named or shown. False when the server
// does not say.
bool findTop(const QByteArray &top, int *n, GenState *state)
{
    std::vector<int> from = listedGenerations(top);
    from.push_back(hintOf(top));
    from.push_back(lastTop(top).n);
    std::sort(from.rbegin(), from.rend());
    from.erase(std::unique(from.begin(), from.end()), from.end());
    int at = from.front();
    GenState s = GenState::None;
    for (std::size_t i = 0; i < from.size() && from[i] > 0 && s == GenState::None; ++i) {
        s = stateOf(top, from[i]);
        at = s != GenState::None ? from[i] : at;
    }
    // A live generation with no frozen one of its number is the top: the
    // next number is only ever made by a seat that saw this one frozen.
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

// Removes the file or folder at `at`, a folder with all it holds (what it
// can before `wanted` bytes are free; with `fileGoes`, only the files it
// allows, and a folder once empty): how many files and folders went.
int removeAll(const QByteArray &at, bool folder, qint64 wanted,
              const std::function<bool(const QByteArray &)> &fileGoes = {})
{
    int removed = 0;
    for (const FolderEntry &n : folder ? folderEntries(at) : std::vector<FolderEntry>())
        removed += roomFor(at, wanted) ? 0 : removeAll(at + '/' + n.name, n.isFolder, wanted, fileGoes);
    if (!folder && fileGoes && !fileGoes(at))
        return removed;
    return removed + ((folder ? sys::rmdir(at.constData()) : sys::unlink(at.constData())) == 0 ? 1 : 0);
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

// Each one below is read while the one above it was born less than the
// horizon before (or when is not known), kDeepest at most.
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

int liveGeneration(const QByteArray &top, bool takenOver, const std::function<bool()> &usable,
                   const std::function<bool()> &owned, qint64 *bornNs)
{
    // One look: the birth mark goes with its folder when it is frozen.
    const Top last = takenOver ? Top{} : lastTop(top);
    const FileFacts mark = last.bornNs > 0 ? freshFacts(genPath(top, last.n, false) + '/' + kBornMarker) : FileFacts{};
    if (last.bornNs > 0 && mark.regular() && mark.mtimeNs == last.bornNs) {
        *bornNs = last.bornNs;
        return last.n;
    }
    for (int tries = 0; tries < 8 && usable(); ++tries) {
        int n = 0;
        GenState s = GenState::None;
        if (!findTop(top, &n, &s))
            return 0;
        if (s == GenState::Live && !takenOver) {
            *bornNs = lastTop(top).bornNs;
            return n;
        }
        if (s == GenState::Live) {
            // This seat took an abandoned lock over: a live generation on
            // top now was made by the seat that left it, which may still
            // write there. It is frozen (its name known before the lock is
            // asked: should this seat lose the lock in between, the next
            // holder has frozen that name already) and this seat makes its
            // own.
            if (!owned() || sys::rename(genPath(top, n, false).constData(), genPath(top, n, true).constData()) != 0)
                return 0;
            continue;
        }
        // None yet, or the top one frozen: a new one above it. Made only
        // right above a top seen frozen (a name taken meanwhile sends the
        // look up again, never a number further): so no generation is ever
        // born above one that a holder may still be writing.
        const qint64 room = freeRoom(top);
        if (room >= 0 && room < kRoomKept)
            return 0;
        const QByteArray made = genPath(top, n + 1, false);
        if (sys::mkdir(made.constData(), 0777) != 0) {
            if (errno == EEXIST)
                continue;
            return 0;
        }
        sys::chmod(made.constData(), 0777); // every seat's account writes entries
        // Born once the generation below was frozen: everything written
        // there was written before this time. A seat that lost its lock in
        // between uses nothing, and the folder stays for whoever comes next.
        if (!writeMark(made + '/' + kBornMarker, QByteArrayLiteral("born\n"), bornNs) || !owned())
            return 0;
        writeHint(top, n + 1);
        rememberTop(top, Top{n + 1, *bornNs});
        return n + 1;
    }
    return 0;
}

qint64 freeRoom(const QByteArray &path)
{
    struct statvfs v;
    if (sys::statvfs(path.constData(), &v) != 0)
        return -1;
    return qint64(v.f_bavail) * qint64(v.f_frsize);
}

bool roomFor(const QByteArray &path, qint64 wanted)
{
    const qint64 room = wanted >= 0 ? freeRoom(path) : -1;
    return room >= 0 && room >= wanted;
}

int removeBelow(const QByteArray &top, int below, const std::function<bool()> &mayGo, qint64 wanted,
                const std::function<bool(const QByteArray &)> &strayGoes)
{
    const bool strays = bool(strayGoes);
    // Found by one listing: an old one shows what has gone since, and misses
    // only generations made lately. What is not a generation goes first.
    std::vector<std::pair<int, FolderEntry>> old;
    for (const FolderEntry &e : folderEntries(top)) {
        const int m = e.isFolder ? generationNumber(e.name) : 0;
        if ((m > 0 && m < below) || (m == 0 && strays && e.name != kHint))
            old.emplace_back(m, e);
    }
    std::sort(old.begin(), old.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    int removed = 0;
    for (std::size_t i = 0; i < old.size() && !roomFor(top, wanted) && (!mayGo || mayGo()); ++i)
        removed += removeAll(top + '/' + old[i].second.name, old[i].second.isFolder, wanted,
                             old[i].first == 0 ? strayGoes : std::function<bool(const QByteArray &)>());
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
    const int n = topGeneration(top, true);
    // The name is learned first, the lock looked at again, and only that
    // name renamed: a seat stopped in between, while a third seat took the
    // same lock over, finds that name frozen already and renames nothing of
    // the third seat's.
    if (n > 0 && stillAbandoned())
        sys::rename(genPath(top, n, false).constData(), genPath(top, n, true).constData());
}

void lookForGenerationAhead(const QString &folder)
{
    const QByteArray top = QFile::encodeName(folder) + '/' + kRecordFolder;
    if (lastTop(top).n > 0)
        return;
    int n = 0;
    GenState s = GenState::None;
    findTop(top, &n, &s);
}

int lastLiveGeneration(const QByteArray &top, qint64 *bornNs)
{
    const Top t = lastTop(top);
    *bornNs = t.bornNs;
    return t.bornNs > 0 ? t.n : 0;
}

QString liveGenerationOf(const QString &folder)
{
    const QByteArray top = QFile::encodeName(folder) + '/' + kRecordFolder;
    const int n = topGeneration(top, true);
    return n > 0 ? QFile::decodeName(genPath(top, n, false)) : QString();
}

int topGeneration(const QByteArray &top, bool live)
{
    int n = 0;
    GenState s = GenState::None;
    const bool found = freshFacts(top).folder() && findTop(top, &n, &s);
    return found && (s == GenState::Live || (!live && s == GenState::Frozen)) ? n : 0;
}

} // namespace talvo::locking
