// What every run of the program sets up first, before its first window.
#pragma once

class QString;

namespace talvo {

// Loads the toolkit's own Spanish texts, so that its standard dialogs (open
// file, print) and their buttons speak the program's language. False when
// the translation files are not installed; the dialogs then stay in English.
bool installSpanishTranslations();

// A limit on the size of the files the process may write (ulimit -f) ends
// the process by a signal at the first write past it, with no word to the
// user and temporary files left behind. With the signal ignored that write
// fails with EFBIG instead, and is reported and cleaned up as any failed
// write is. The program calls it first thing.
void reportFileSizeLimitAsError();

// A copy kept for good in a data folder (what a stopped deletion left
// aside could not go back, for another file stands at its name) is told to
// the user in a box, once the change during which it was kept is over.
void showKeptCopyNotices();

// Makes `folder` the working directory; every data path is relative to it.
bool enterProgramFolder(const QString &folder);

} // namespace talvo
