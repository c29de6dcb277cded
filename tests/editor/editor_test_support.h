// What both editor tests write and read: the lists' folders and their quoted,
// one-field-a-line, CR LF, Windows-1252 content.
#pragma once

#include "app/sequential_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace editor_test {

// Quoted fields, one a line, CR LF, Windows-1252: what every list holds.
inline QByteArray quoted(const QStringList &fields)
{
    QByteArray out;
    for (const QString &f : fields)
        out += '"' + *talvo::Cp1252::encode(f) + "\"\r\n";
    return out;
}

inline const QString kGlos = QStringLiteral("Herramientas/glosario/");
inline const QString kBib = QStringLiteral("Herramientas/bibliografia/");
inline const QString kTest = QStringLiteral("Herramientas/test/");

} // namespace editor_test
