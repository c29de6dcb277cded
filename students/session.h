// The session of the user logged in at the main window: how it ends when
// his account is deleted, here or by another seat.
#pragma once

#include <QString>

namespace talvo::students {

// The main window back to its state before any log-in when `name` is the
// user logged in there; nothing otherwise.
void logOutIfLoggedIn(const QString &name);

// The account of `name` is gone (another seat deleted it, or a users file
// was put back from an older copy): nothing he does can be stored any more.
// Says so in a plain box, with `lost` (what could not be done, a sentence).
void sayAccountGone(const QString &name, const QString &lost);

// Then his session ends and the user window opens on its log-in page, in
// the main window's place.
void backToLogIn(const QString &name);

} // namespace talvo::students
