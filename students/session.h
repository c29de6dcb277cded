// The session of the user logged in at the main window: how it ends when
// his account is deleted, here or by another seat.
#pragma once

#include "user_files.h"

#include <QString>

namespace talvo {
class MainWindowApi;
}

namespace talvo::students {

// The account the session of the main window `m` belongs to.
Account sessionAccount(const MainWindowApi &m);

// The main window back to its state before any log-in when `name` is the
// user logged in there; nothing otherwise.
void logOutIfLoggedIn(const QString &name);

// The account of `name` is gone (another seat deleted it, or a users file
// was put back from an older copy) or its name now belongs to another
// account (`state`): nothing he does can be stored any more. Says so in a
// plain box, with `lost` (what could not be done, a sentence).
void sayAccountLost(const QString &name, AccountState state, const QString &lost);

// Then his session ends and the user window opens on its log-in page, in
// the main window's place.
void backToLogIn(const QString &name);

} // namespace talvo::students
