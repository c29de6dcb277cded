/*
 * Picks a term's filing letter from its first character alone. Accented capital vowels fold to
 * their plain letter, Ñ keeps its own entry, and anything else gives an empty string.
 */
#include "glossary_letter.h"

namespace talvo {

QString glossaryLetter(const QString &term)
{
    if (term.isEmpty())
        return QString();
    const QChar c = term.at(0);
    switch (c.unicode()) {
    case 0x00C1: return QStringLiteral("A");      // Á
    case 0x00C9: return QStringLiteral("E");      // É
    case 0x00CD: return QStringLiteral("I");      // Í
    case 0x00D3: return QStringLiteral("O");      // Ó
    case 0x00DA:                                  // Ú
    // Ú and Ü share the U entry by falling through.
    case 0x00DC: return QStringLiteral("U");      // Ü
    case 0x00D1: return QStringLiteral("\u00D1"); // Ñ
    default: break;
    }
    // Only plain ASCII capitals reach an answer here.
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return QString(c);
    return QString();
}

} // namespace talvo
