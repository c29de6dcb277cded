// Deleting a data file under its folder's lock. The file is moved aside
// first, into a folder of its own, and removed only once the lock is known
// to be still this seat's; whatever is not removed goes back to its name by
// one rule, whichever seat puts it back, or is kept for good where another
// file stands at its name by then.
#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>

namespace talvo {

// The folder, in the folder of a file being deleted, that holds what
// deletions moved aside.
constexpr char kAsideFolder[] = ".talvo.aside";
// The folder, beside kAsideFolder, that keeps for the administrator what a
// deletion moved aside and could not put back because another file stood at
// its name by then: each copy in a folder of its own, under its name. Nobody
// puts it back nor removes it; the administrator looks at it and moves it
// back or deletes it by hand.
constexpr char kKeptFolder[] = ".talvo.kept";

// Deletes the file at `path` and makes the deletion durable. A file that is
// already gone counts as deleted. The file is first moved aside (into a
// folder of its own under kAsideFolder, keeping its name) and removed there
// only once the folder's lock is known to be still this seat's: a seat that
// lost its lock while stopped puts back what it moved (another seat's file,
// perhaps) and removes nothing; a removal that fails puts the file back.
// `error` then says where the file is. Its own folder found gone means the
// seat that took the lock over has cleared it: the lock is lost, and the
// file was not touched. What a seat stopped for good leaves aside is put
// back by the next seat that takes the lock (putBackMovedAside()), never
// removed.
bool removeFileDurably(const QString &path, QString *error = nullptr);

// Puts a file moved aside back at `path` unless something stands there now
// (a file made since, under the lock): that one stays, and the one aside
// is kept for good, never removed nor put back by anyone (moved into
// kKeptFolder, for the administrator; `keptAt`, when given, says where).
// The folders a deletion made for it go once empty. A lock file moved
// aside to a temporary name (moveAside()) goes back by the same rule; a
// copy kept of it is a temporary, which the next holder clears. True when
// the file went back.
bool putBack(const QByteArray &aside, const QByteArray &path, QByteArray *keptAt = nullptr);

// Puts back every file that a deletion in `folder` by one of the lock
// holders `tags` (tagOf() of their tokens) moved aside and never removed
// (its seat lost the lock, or stopped), by putBack()'s rule; with
// `fileName`, instead every copy of that file a deletion moved aside,
// whoever made it. Call it only while holding the lock those holders held
// (the lock of `fileName`).
void putBackMovedAside(const QString &folder, const QList<QByteArray> &tags, const QString &fileName = QString());

// Why a deletion of the file at `path` (a real path) cannot be made however
// the disk behaves: kAsideFolder in its folder is no folder (a file, a
// link). Empty when it can. A change that deletes a file asks it before
// its first write, so that such a refusal leaves every file as it was.
QString removalProblem(const QString &path);

// Told when a seat, putting back what a stopped deletion left aside, keeps
// that copy for good because another file stands at its name: the words
// that say where the copy lies. The program shows them once the change under
// way is over (the lock is held while they are made); nobody is told by
// default.
using KeptCopyNotice = std::function<void(const QString &words)>;
void setKeptCopyNotice(KeptCopyNotice notice);
KeptCopyNotice keptCopyNotice();

// Who removed the file at `path` (a real path under a lock this thread
// holds), as the folder's change record knows it: the record keeps who
// made each change for as long as a cache may show it.
enum class RemovedBy { Unknown, ThisSeat, OtherSeat };
RemovedBy whoRemoved(const QString &path);
// Who made the file at `path` (a real path under a lock this thread holds)
// hold what it holds now, or be gone, as the folder's change record knows
// it: the seat whose change of it was recorded last, or the seat whose
// change was begun and never recorded (stopped after its rename or its
// removal) when the file is as that change left it. Unknown when the
// record does not know the file or the file is as no seat it saw left it.
RemovedBy whoChanged(const QString &path);

} // namespace talvo
