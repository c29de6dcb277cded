// Changing a data file so that, whatever happens (a full disk, a failing
// write, the program killed half way), the file afterwards holds either its
// old content or its new content, whole, and the caller is told which.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace talvo {

// The steps that change what is on disk. Every one of them goes through
// DiskSteps::allow() first, so a test can make any single step fail, or stop
// the process at it, and check what is left.
// Lock is the writing of a data folder's lock file.
enum class DiskStep { Write, Sync, Close, Rename, Remove, Lock };

namespace DiskSteps {
// Returns false to make the step fail as a refusing disk would (errno EIO).
using Hook = std::function<bool(DiskStep)>;
void setHook(Hook hook); // an empty hook lets every step through
bool allow(DiskStep step);

// Reads of data files: asked before each read() with the number of bytes
// wanted. Returning that number lets the read through; a smaller one cuts it
// short (0 ends it as the end of the file would); a negative one makes it
// fail as a failing disk would (errno EIO).
using ReadHook = std::function<qint64(qint64 wanted)>;
void setReadHook(ReadHook hook); // an empty hook lets every read through
} // namespace DiskSteps

// Asked just before a rewrite's final rename and before a deletion, with the
// real path of the file: false (with `error` saying why) stops the change and
// leaves the file as it was. The folder lock installs it, so that a copy of
// the program that has lost its lock while it was stopped changes nothing.
namespace ChangeGuard {
using Check = std::function<bool(const QString &path, QString *error)>;
void set(Check check);
} // namespace ChangeGuard

// The whole content of the file at `path` (a real path). False (with `error`
// naming the file and saying why) when it cannot be opened, a read fails, or
// the reads end before the size the file system gives the file: a file read
// in part is never taken for a shorter file.
bool readFileContent(const QString &path, QByteArray *content, QString *error = nullptr);

// Replaces the content of the file at `path` (a real path, not a data name):
// the bytes go to a temporary file in the same folder, are flushed to the
// disk, and the temporary file is renamed over the old one. On any failure
// the old file is left as it was, the temporary file is removed and `error`
// says what went wrong. A new file gets the folder's usual permissions; an
// existing one keeps its own.
// A path that is a symbolic link has its target rewritten, the link kept,
// when the target lies in the link's own folder (the folder whose lock the
// caller holds); a link that leads anywhere else is refused, naming it, and
// nothing is written.
bool replaceFileContent(const QString &path, const QByteArray &content, QString *error = nullptr);

// Why replaceFileContent() would refuse `path` whatever the disk does (a link
// that leads out of its folder, a folder where the file should be); empty
// when it would go ahead. A change of several files asks it of each one
// before it writes the first.
QString replaceProblem(const QString &path);

// Deletes the file at `path` and makes the deletion durable. A file that is
// already gone counts as deleted.
bool removeFileDurably(const QString &path, QString *error = nullptr);

// True for the name of a temporary file that replaceFileContent() creates.
bool isTemporaryFileName(const QString &fileName);

// Removes temporary files left in `folder` by a rewrite that was interrupted:
// all of them, or with `olderThanMs` >= 0 only those not written for that
// long. Call it only while no other rewrite can be running in that folder.
void removeLeftoverTemporaries(const QString &folder, qint64 olderThanMs = -1);

// A Spanish phrase for a failed system call ("el disco está lleno").
QString describeDiskError(int errnum);
// The same for a failed read.
QString describeReadError(int errnum);

} // namespace talvo
