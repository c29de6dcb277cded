// What every run of the program (and every window test) sets up first.
#pragma once

class QString;

namespace talvo {

// The fonts the window designs name, mapped to the free fonts installed with
// the program: Arial -> Liberation Sans, MS Sans Serif -> DejaVu Sans,
// Comic Sans MS -> Comic Neue.
void installFontSubstitutions();

// Loads the toolkit's own Spanish texts, so that its standard dialogs (open
// file, print) and their buttons speak the program's language. False when
// the translation files are not installed; the dialogs then stay in English.
bool installSpanishTranslations();

// Makes `folder` the working directory; every data path is relative to it.
bool enterProgramFolder(const QString &folder);

} // namespace talvo
