// The letter a glossary term is filed under, in the main window's letter
// menus and in the term editor alike.
#pragma once

#include <QString>

namespace talvo {

// "A" to "Z" or "Ñ" for a term whose first character is that capital; a
// capital vowel with an acute accent or a diaeresis (Á, É, Í, Ó, Ú, Ü) is
// filed under its plain letter, as Spanish dictionaries do. Empty for a term
// that starts with anything else (a small letter, a digit, a blank) or is empty.
QString glossaryLetter(const QString &term);

} // namespace talvo
