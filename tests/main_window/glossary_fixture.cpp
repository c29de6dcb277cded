/*
 * Writes the glossary and bibliography files into a work folder. Each list and each entry's text
 * pass through quotedFields, which makes one quoted, CR LF ended line per text, encoded as
 * Windows-1252.
 */
#include "glossary_fixture.h"

#include "app/storage/sequential_file.h"
#include "test_doubles.h"

namespace talvo::test {

QByteArray quotedFields(const QStringList &texts)
{
    QString s;
    for (const QString &t : texts)
        s += QLatin1Char('"') + t + QStringLiteral("\"\r\n");
    // Text that the code page cannot encode yields empty bytes instead of a failure.
    return Cp1252::encode(s).value_or(QByteArray());
}

void writeGlossaryFixture(const TempWorkDir &dir, const GlossaryFixture &g)
{
    const QString gl = QStringLiteral("Herramientas/glosario/");
    const QString bi = QStringLiteral("Herramientas/bibliografia/");
    // When termOrder is given, it replaces the map's sorted key order; for example, {B, A} lists B
    // first.
    dir.write(gl + QStringLiteral("glosario.txt"), quotedFields(g.termOrder.isEmpty() ? g.terms.keys() : g.termOrder));
    for (auto it = g.terms.begin(); it != g.terms.end(); ++it)
        dir.write(gl + QStringLiteral("Termino_") + it.key() + QStringLiteral(".txt"), quotedFields({it.value()}));
    dir.write(bi + QStringLiteral("bibliografia.txt"), quotedFields(g.references.keys()));
    for (auto it = g.references.begin(); it != g.references.end(); ++it)
        dir.write(bi + QStringLiteral("Biblio_") + it.key() + QStringLiteral(".txt"), quotedFields({it.value()}));
    // Pages 0 to 150 each get both files; a page with no entries gets an empty file.
    for (int p = 0; p <= 150; ++p) {
        dir.write(gl + QStringLiteral("terminos_pagina_%1.txt").arg(p), quotedFields(g.pageTerms.value(p)));
        dir.write(bi + QStringLiteral("biblio_pagina_%1.txt").arg(p), quotedFields(g.pageReferences.value(p)));
    }
}

} // namespace talvo::test
