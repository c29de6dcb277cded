/*
 * Orders the editor's lists with one shared Spanish, case-insensitive collator built on first use,
 * and finds an insertion point by a linear scan.
 */
#include "sort_order.h"

#include <QCollator>
#include <QLocale>

namespace talvo::editor {

namespace {
const QCollator &collator()
{
    static const QCollator c = [] {
        QCollator col(QLocale(QLocale::Spanish, QLocale::Spain));
        col.setCaseSensitivity(Qt::CaseInsensitive);
        col.setNumericMode(false);
        return col;
    }();
    return c;
}
} // namespace

bool ordenAntes(const QString &a, const QString &b)
{
    return collator().compare(a, b) < 0;
}

int posicionOrdenada(const QStringList &sorted, const QString &text)
{
    int i = 0;
    // Entries equal to `text` are passed over, so it goes after them: "b" in ["a","B","c"] gives
    // 2.
    while (i < sorted.size() && !ordenAntes(text, sorted[i]))
        ++i;
    return i;
}

} // namespace talvo::editor
