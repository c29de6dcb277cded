// Deleting a data file under its folder's lock. The file is moved aside
// first, into a folder of its own, and removed only once the lock is known
// to be still this seat's; whatever is not removed goes back to its name by
// one rule, whichever seat puts it back.
#pragma once

#include <QByteArray>
#include <QString>

namespace talvo {

// The folder, in the folder of a file being deleted, that holds what
// deletions moved aside.
constexpr char kAsideFolder[] = ".talvo.aside";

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
// stays where it is, never removed (in kAsideFolder, for the administrator
// to look at). The folders a deletion made for it go once empty. A lock
// file moved aside to a temporary name (moveAside()) goes back by the same
// rule; a copy kept of it is a temporary, which the next holder clears.
// True when the file went back.
bool putBack(const QByteArray &aside, const QByteArray &path);

// Puts back every file that a deletion in `folder` moved aside and never
// removed (its seat lost the lock, or stopped), by putBack()'s rule. Call it
// only while holding the folder's lock.
void putBackMovedAside(const QString &folder);

} // namespace talvo
