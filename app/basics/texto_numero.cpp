/*
 * Writes a finite number in fixed notation rounded to 15 significant digits, drops trailing zeros,
 * and uses the regional decimal separator.
 */
#include "texto_numero.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace talvo {

QString texto_numero(double valor)
{
    if (!std::isfinite(valor))
        return QString::number(valor);
    if (valor == 0)
        return QStringLiteral("0");
    // The decimal exponent of the value once rounded to 15 significant digits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", valor);
    const char *e = std::strchr(buf, 'e');
    const int exponente = e ? std::atoi(e + 1) : 0;
    // For example, 0.25 prints as 2.50000000000000e-01, so the exponent is -1 and the text gets 15
    // decimals. 1e20 gets none.
    const int decimales = exponente >= 14 ? 0 : 14 - exponente;
    QString texto = QString::number(valor, 'f', decimales);
    // Only a text with a point is trimmed, so the zeros of a whole number like 100 stay.
    if (texto.contains(QLatin1Char('.'))) {
        while (texto.endsWith(QLatin1Char('0')))
            texto.chop(1);
        if (texto.endsWith(QLatin1Char('.')))
            texto.chop(1);
    }
    if (texto == QLatin1String("-0"))
        texto = QStringLiteral("0");
    return texto.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

} // namespace talvo
