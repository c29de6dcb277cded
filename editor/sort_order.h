// The order of the editor's sorted lists (terms, references, pages).
#pragma once

#include <QString>
#include <QStringList>

namespace talvo::editor {

// Case-insensitive, Spanish, so that "Ñ" stands between "N" and "O" and "Á"
// beside "A"; page numbers compare as texts ("10" before "2").
bool ordenAntes(const QString &a, const QString &b);
// Where `text` goes in `sorted`: after every entry that is not after it.
int posicionOrdenada(const QStringList &sorted, const QString &text);

} // namespace talvo::editor
