// What a seat says when the data folder's server or the folder itself is
// not what the seat's last look found: a share whose connection was lost,
// a folder renamed, replaced or removed while a change was made in it.
// Every message of the shared layer that speaks of these takes its words
// from here, so that each is told apart the same way everywhere.
#pragma once

#include <QByteArray>
#include <QString>

namespace talvo {

// The type of the file system that holds `path` (an absolute path), as
// /proc/self/mountinfo names it ("ext4", "fuse.sshfs", "nfs4"), found
// without asking that file system anything: a share whose server is gone
// answers nothing. Links on the way are followed while they can be read.
// Empty when it cannot be told.
QByteArray fileSystemTypeOf(const QString &path);

// Whether a call that failed with `errnum` failed because the connection
// to the file server was lost: the network's own errors (ENOTCONN, as a
// FUSE mount whose sshfs died answers; ECONNRESET, ETIMEDOUT, …) and
// ESTALE anywhere, EIO on a network file system of type `fsType` (sshfs
// whose server cannot be reached, NFS, SMB), never EIO on a local disk.
bool lostConnection(int errnum, const QByteArray &fsType);
// The same for a call on a file or folder in `folder` (a real path; the
// file system's type is looked for only when `errnum` is EIO).
bool lostConnectionIn(int errnum, const QString &folder);

// The clause that says the connection to the server of `folder` (the
// data folder, or any folder in it; empty when not known) was lost and
// what to do.
QString lostConnectionWords(const QString &folder);

// Why the data folder at `folder` (its real path) could not be opened,
// with errno `errnum`: the whole sentence, or empty when the folder is
// simply not there (ENOENT, ENOTDIR), which the caller says as it does.
QString folderOpenProblem(int errnum, const QString &folder);

// After a change of the file at `path` (a real path; `fileName` as the
// message names it) was made through the folder held open that holds it:
// empty while that folder is still the one at its path (or none is held),
// else the sentence that says where the change went instead, or that the
// folder was removed. `removal` for a deletion, else a save.
QString heldFolderProblem(const QString &path, bool removal, const QString &fileName);

// The clause that says the folder held open at `folder` (a lock's folder)
// was removed while a change was made in it, with the lock inside; empty
// when it was not. A lock found gone is said so, not taken for another
// seat's doing, when its folder went with it.
QString removedFolderReason(const QString &folder);

} // namespace talvo
