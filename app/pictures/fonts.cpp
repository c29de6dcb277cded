/*
 * Registers font-family substitutions with Qt and builds design fonts from a family, a point size
 * and a weight. The MS Sans Serif helpers go through designFont.
 */
#include "fonts.h"

namespace talvo {

void installFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
}

QFont designFont(const QString &family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont msSansSerif(double points, bool bold)
{
    return designFont(QStringLiteral("MS Sans Serif"), points, bold);
}

QFont condensedMsSansSerif(double points, bool bold)
{
    QFont f = msSansSerif(points, bold);
    // SemiCondensed sets the stretch to 87 percent of normal width.
    f.setStretch(QFont::SemiCondensed);
    return f;
}

} // namespace talvo
