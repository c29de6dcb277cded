// The format mark of a data folder: which version of the folder's own
// layout (its lock, its record, the deletions' folders) the newest seat that
// changed it knows. A seat that finds a newer format than its own changes
// nothing there, so that a computer left with an older TALVO cannot undo or
// misread what a newer one keeps; one that finds an older format, or none
// (a folder of a version before the mark), raises it to its own.
#pragma once

#include <QString>

namespace talvo::locking {

// The mark's name in a data folder, and the format this program keeps.
constexpr char kFormatMark[] = ".talvo.format";
constexpr int kFolderFormat = 3;

// Whether this seat may change the data folder `folder` (a real path):
// empty when it may, else the words that say why not (a newer format, or
// something at the mark's name that is no mark and cannot be cleared).
// With `raise`, called holding the folder's lock, a missing or older mark
// is written with this program's format first; without it nothing is
// written. One look at the mark's name when it is as this seat last read it
// and had settled then: written at least two seconds before `serverNowNs`
// (the server's present, by a file this seat has just written; 0 unknown:
// the mark is read).
QString formatRefusal(const QString &folder, bool raise, qint64 serverNowNs = 0);

// Reads the mark of `folder` before this process first holds its lock, while
// other seats may hold it (once a process), unless it is known already: a mark of this
// program's format is only remembered with its facts. The hold that comes
// takes it, without a read, if one look under the lock finds the very same
// facts and they had settled by the server's present then; anything else
// is read again there.
void lookAtFormatAhead(const QString &folder);

} // namespace talvo::locking
