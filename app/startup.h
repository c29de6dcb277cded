// What every run of the program (and every window test) sets up first.
#pragma once

class QString;

namespace talvo {

// The fonts the window designs name, mapped to the free fonts installed with
// the program: Arial -> Liberation Sans, MS Sans Serif -> DejaVu Sans,
// Comic Sans MS -> Comic Neue.
void installFontSubstitutions();

// Makes `folder` the working directory; every data path is relative to it.
bool enterProgramFolder(const QString &folder);

} // namespace talvo
