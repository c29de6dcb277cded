/*
 * Cleans text the administrator typed and converts line breaks between the LF form of a text box
 * and the CR LF form of a stored file. Each function works on a copy and returns it, so the
 * argument is never changed.
 */
#include "text_cleaning.h"

namespace talvo::editor {

QString primera_linea(const QString &text)
{
    const int lf = text.indexOf(QLatin1Char('\n'));
    if (lf < 0)
        return text;
    int end = lf;
    // A CR just before the first LF is part of the break, so "ab\r\ncd" gives "ab".
    if (end > 0 && text[end - 1] == QLatin1Char('\r'))
        --end;
    return text.left(end);
}

QString sin_comillas(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char('"'));
    return s;
}

QString sin_blancos(const QString &text)
{
    int start = 0;
    int end = text.size();
    // Only the space character counts as a blank here; tabs and other whitespace stay.
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString mayusculas(const QString &text)
{
    return text.toUpper();
}

QString aTextoGuardado(const QString &shown)
{
    QString s = shown;
    // CR LF collapses to LF first, so the final LF to CR LF step cannot yield CR CR LF; a lone CR
    // also becomes LF. For example "a\rb\r\nc" becomes "a\nb\nc", then "a\r\nb\r\nc".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

QString aTextoMostrado(const QString &stored)
{
    QString s = stored;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

} // namespace talvo::editor
