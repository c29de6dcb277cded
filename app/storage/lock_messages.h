// What the folder lock tells a seat, each text saying what happened.
// Internal to the folder lock.
#pragma once

#include "lock_state.h"

#include <QString>

namespace talvo::locking {

// Why a lock that is no longer this seat's was lost: a clause that follows
// "No se ha guardado el archivo X" or the like ("este puesto ha perdido…").
QString lostReason(Owner owner, int err, const QString &folder);
// The whole sentence for a change refused because the lock was lost:
// nothing was changed.
QString lostSaveMessage(Owner owner, int err, const QString &fileName, const QString &folder);

// What this computer shows of a file that another seat changed lately.
enum class OldView {
    Replaced, // a version of the file that was replaced
    Missing,  // no file, where one was made
    Removed,  // the file, where it was removed
    CutShort, // fewer bytes than the size this computer has for the file
};
// `agoMs`: how long ago, by the file server's clock, the file changed (-1
// unknown); `waitMs`: how long until such a view is taken as what the file
// holds (a copy restored by hand, say); `byOther`: whether the record
// knows that another seat made that change (else nobody is blamed).
QString oldViewMessage(OldView view, const QString &fileName, const QString &folder, qint64 agoMs, qint64 waitMs,
                       bool byOther);

// "1 segundo", "5 segundos": a span in whole seconds, rounded up.
QString seconds(qint64 ms);

// That another seat keeps the file busy: said only of a holder seen alive.
QString busyMessage(const QString &folder);

} // namespace talvo::locking
