/*
 * Sets up process-wide state before anything else runs: font substitutions, and the working
 * directory that relative data paths depend on.
 */
#include "startup.h"

#include <QDir>
#include <QFont>
#include <QString>

namespace talvo {

void installFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
}

bool enterProgramFolder(const QString &folder)
{
    return QDir::setCurrent(folder);
}

} // namespace talvo
