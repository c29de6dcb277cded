/*
 * Parses a caption into a number: trims it, swaps the regional decimal separator for a dot and
 * reads it in the C locale.
 */
#include "texto_numero.h"

#include <QLocale>

namespace talvo::greenhouse {

std::optional<double> numero_desde_texto(const QString &texto)
{
    QString t = texto.trimmed();
    t.replace(QLocale().decimalPoint(), QStringLiteral("."));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace talvo::greenhouse
