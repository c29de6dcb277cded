#include "lock_observer.h"

#include "change_record.h"
#include "lock_file.h"
#include "lock_messages.h"
#include "lock_state.h"

#include <QFileInfo>

#include <mutex>

namespace talvo::locking {

namespace {

const FileVersion kNoFile{};

class LockObserver : public ChangeObserver {
public:
    bool checkRead(const QString &path, const FileVersion &seen, QString *error) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        Held *h = heldFor(path);
        if (!h)
            return true; // not a read that a change will write back
        if (!accepted(*h, path, seen, -1, error))
            return false;
        h->seen[path] = seen;
        return true;
    }

    QString whyCutShort(const QString &path, qint64, qint64) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        Held *h = heldFor(path);
        if (!h)
            return QString();
        QString lost;
        if (!ownedFor(path, &lost, false))
            return lost;
        const std::optional<Entry> e = h->record->load(path);
        return oldViewMessage(OldView::CutShort, QFileInfo(path).fileName(), h->folder, -1, cacheHorizonNs() / 1000000,
                              e && e->lastBy != 0 && e->lastBy != thisSeat());
    }

    bool beforeReplace(const QString &path, const FileVersion &next, bool existed, QString *error) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        readEntryFirst(path);
        QString lost;
        Held *h = ownedFor(path, &lost, false);
        if (!h)
            return lost.isEmpty() || refuse(lost, error);
        // A file this computer does not see, though another seat made it
        // lately. The new copy's time is the server's time now.
        if (!existed && !accepted(*h, path, kNoFile, next.mtimeNs, error))
            return false;
        h->record->store(path, changeBegun(h->record->load(path), onDisk(*h, path, existed), next, thisSeat()));
        // Its entry's temporary removed under it: another seat took the
        // lock over.
        if (h->record->overtaken())
            return refuse(lostSaveMessage(Owner::Other, 0, QFileInfo(path).fileName(), h->folder), error);
        return true;
    }

    void afterReplace(const QString &path, const FileVersion &next) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        if (Held *h = stillOurs(path))
            changed(*h, path, next, next.mtimeNs);
    }

    bool beforeRemove(const QString &path, QString *error) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        readEntryFirst(path);
        QString lost;
        Held *h = ownedFor(path, &lost, true);
        if (!h)
            return lost.isEmpty() || refuse(lost + QStringLiteral(" El archivo sigue en la carpeta."), error);
        h->record->store(path, changeBegun(h->record->load(path), onDisk(*h, path, true), kNoFile, thisSeat()));
        if (h->record->overtaken())
            return refuse(QStringLiteral("No se ha borrado el archivo %1: %2. El archivo sigue en la carpeta.")
                              .arg(QFileInfo(path).fileName(), lostReason(Owner::Other, 0, h->folder)),
                          error);
        return true;
    }

    QByteArray tagFor(const QString &path) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        const Held *h = heldFor(path);
        return h ? tagOf(h->token) : QByteArray();
    }

    void afterRemove(const QString &path) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        Held *h = stillOurs(path);
        if (!h)
            return;
        changed(*h, path, kNoFile, std::max<qint64>(0, serverNowNs(h->folder)));
    }

    bool makeRoom(const QString &path, qint64 wanted) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        Held *h = heldFor(path);
        return h && ownerOf(*h) == Owner::Ours && h->record->giveWay(wanted);
    }

    QString whyGone(const QString &path, bool removal) override
    {
        std::lock_guard<std::mutex> g(state().mutex);
        QString lost;
        ownedFor(path, &lost, removal);
        return lost;
    }

private:
    static bool refuse(const QString &why, QString *error)
    {
        if (error)
            *error = why;
        return false;
    }

    // The entry is read before the lock check that guards a change, so
    // that what the change records builds on what the record held then.
    static void readEntryFirst(const QString &path)
    {
        if (Held *h = heldFor(path))
            h->record->load(path);
    }

    // The lock held for `path`'s folder once checked to be still this
    // seat's; nullptr when no lock covers it, or (with `lost` saying what
    // happened) when it is no longer this seat's.
    static Held *ownedFor(const QString &path, QString *lost, bool removal)
    {
        Held *h = heldFor(path);
        if (!h)
            return nullptr;
        int err = 0;
        const Owner o = ownerOf(*h, &err);
        if (o == Owner::Ours)
            return h;
        const QString name = QFileInfo(path).fileName();
        *lost = removal ? QStringLiteral("No se ha borrado el archivo %1: %2.").arg(name, lostReason(o, err, h->folder))
                        : lostSaveMessage(o, err, name, h->folder);
        return nullptr;
    }

    // What the file holds as this change found it: what it read under this
    // hold, or what the disk has now.
    static std::optional<FileVersion> onDisk(const Held &h, const QString &path, bool existed)
    {
        const auto read = h.seen.find(path);
        if (read != h.seen.end())
            return read->second;
        return existed ? versionOnDisk(path) : std::optional<FileVersion>(kNoFile);
    }

    // The lock held for `path`'s folder when it is still this seat's, as
    // its release checks it; nullptr otherwise. A seat stalled after its
    // rename or removal, whose lock another seat took over meanwhile, writes
    // nothing more: the record is the new holder's, and an entry written over
    // it would take a view of this seat's version, replaced since, for the
    // file's content. The check made just before the rename answers while
    // it is fresh: a seat that stalled since asks again.
    static Held *stillOurs(const QString &path)
    {
        if (Held *h = heldFor(path); h && oursJustNow(h->token))
            return h;
        QString lost;
        return ownedFor(path, &lost, false);
    }

    static void changed(Held &h, const QString &path, const FileVersion &now, qint64 atNs)
    {
        const auto read = h.seen.find(path);
        const std::optional<FileVersion> before =
            read != h.seen.end() ? std::optional<FileVersion>(read->second) : std::nullopt;
        h.record->store(path, changeDone(h.record->load(path), before, now, atNs, thisSeat(), cacheHorizonNs()));
        h.seen[path] = now;
    }

    // Whether `seen` may be relied on: refused only when it is a view that
    // a cache explains, a version replaced less than the cache's horizon
    // ago by the server's clock (`serverNow`, or asked of the server).
    static bool accepted(const Held &h, const QString &path, const FileVersion &seen, qint64 serverNow, QString *error)
    {
        const std::optional<Entry> e = h.record->load(path);
        if (!e || isCurrent(*e, seen))
            return true;
        const Match m = replacedAt(*e, seen);
        const qint64 at = m.atNs;
        if (at <= 0)
            return true; // restored, or changed by hand: what the file holds
        const qint64 now = serverNow > 0 ? serverNow : serverNowNs(h.folder);
        const qint64 horizon = cacheHorizonNs();
        const qint64 age = now - at;
        if (now <= 0 || age >= horizon || age <= -horizon)
            return true;
        // A seat stopped while it read, whose lock was taken meanwhile, sees
        // the other seat's work as a change it missed: say what happened.
        QString lost;
        if (!ownedFor(path, &lost, false))
            return refuse(lost, error);
        const OldView view = seen.size < 0 ? OldView::Missing : e->last.size < 0 ? OldView::Removed : OldView::Replaced;
        // "Another seat" only when the record knows that another made it.
        const bool byOther = m.by != 0 && m.by != thisSeat();
        return refuse(oldViewMessage(view, QFileInfo(path).fileName(), h.folder, std::max<qint64>(0, age) / 1000000,
                                     (horizon - age) / 1000000, byOther),
                      error);
    }
};

} // namespace

void installObserver()
{
    static LockObserver observer;
    static std::once_flag once;
    std::call_once(once, [] { ChangeGuard::set(&observer); });
}

} // namespace talvo::locking
