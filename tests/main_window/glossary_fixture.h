// Glossary and reference files for window tests: the term and reference
// lists, one text file per name and the per-page lists of every page.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace talvo::test {
class TempWorkDir;

struct GlossaryFixture {
    QMap<QString, QString> terms;      // term -> definition, listed in this order unless `termOrder`
    QStringList termOrder;             // the order of the term list (empty: the map's)
    QMap<QString, QString> references; // name -> text
    QMap<int, QStringList> pageTerms;  // page -> its terms (other pages: none)
    QMap<int, QStringList> pageReferences;
};

// Writes the fixture's files (Windows-1252, quoted fields, CR LF).
void writeGlossaryFixture(const TempWorkDir &dir, const GlossaryFixture &g);

// One quoted field per text.
QByteArray quotedFields(const QStringList &texts);

} // namespace talvo::test
