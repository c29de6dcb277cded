/*
 * Writes the installed tree's data files from the parsed course content, with every path relative
 * to the current working directory. Each list goes through writeList, which makes the parent
 * folder, writes each text as one field through FieldWriter in Replace mode and commits; a failed
 * commit adds "path: reason" to errors. The glossary and reference writers each produce one file
 * per entry, an index of names in input order, and one list for every page, filled by bucketing
 * each entry's page numbers.
 */
#include "data_files.h"

#include "app/storage/sequential_file.h"

#include <QDir>
#include <QFile>

namespace talvo::tools {

namespace {

bool writeList(const QString &name, const QStringList &texts, QStringList *errors)
{
    // section(…, 0, -2) drops the last path component, so "textos/titulos.txt" makes the folder
    // "textos".
    QDir().mkpath(name.section(QLatin1Char('/'), 0, -2));
    FieldWriter w(name, FieldWriter::Mode::Replace);
    for (const QString &t : texts)
        w.writeText(t);
    if (!w.commit()) {
        *errors << QStringLiteral("%1: %2").arg(name, w.error());
        return false;
    }
    return true;
}

} // namespace

bool writeTitles(const QStringList &titles, QStringList *errors)
{
    return writeList(QStringLiteral("textos/titulos.txt"), titles, errors);
}

bool writeGlossary(const QList<GlossaryTerm> &terms, QStringList *errors)
{
    const QString dir = QStringLiteral("Herramientas/glosario/");
    QDir().mkpath(dir);
    bool ok = true;
    QStringList names;
    QList<QStringList> perPage(kPages);
    for (const auto &t : terms) {
        names << t.term;
        ok &= writeList(dir + QStringLiteral("Termino_") + t.term + QStringLiteral(".txt"), {t.definition}, errors);
        // Each page number must lie in 0..kPages-1, since perPage holds exactly kPages lists; a
        // term on pages 3 and 9 is listed in both of those pages' files.
        for (int p : t.pages)
            perPage[p] << t.term;
    }
    ok &= writeList(dir + QStringLiteral("glosario.txt"), names, errors);
    for (int p = 0; p < kPages; ++p)
        ok &= writeList(dir + QStringLiteral("terminos_pagina_%1.txt").arg(p), perPage[p], errors);
    return ok;
}

bool writeReferences(const QList<Reference> &refs, QStringList *errors)
{
    const QString dir = QStringLiteral("Herramientas/bibliografia/");
    QDir().mkpath(dir);
    bool ok = true;
    QStringList names;
    QList<QStringList> perPage(kPages);
    for (const auto &r : refs) {
        names << r.name;
        // The citation keeps its lines inside the one quoted field.
        ok &= writeList(dir + QStringLiteral("Biblio_") + r.name + QStringLiteral(".txt"),
                        {r.lines.join(QStringLiteral("\r\n"))}, errors);
        for (int p : r.pages)
            perPage[p] << r.name;
    }
    ok &= writeList(dir + QStringLiteral("bibliografia.txt"), names, errors);
    for (int p = 0; p < kPages; ++p)
        ok &= writeList(dir + QStringLiteral("biblio_pagina_%1.txt").arg(p), perPage[p], errors);
    return ok;
}

bool writeQuestions(const QList<QList<Question>> &topics, QStringList *errors)
{
    bool ok = true;
    QStringList all;
    // topics.value(t) yields an empty list past the end of topics, so all kTopics files are
    // written. Each question gives four fields in order (question, right answer, two wrong ones),
    // so two questions in tema1 make eight fields.
    for (int t = 0; t < kTopics; ++t) {
        QStringList fields;
        for (const auto &q : topics.value(t))
            fields << q.question << q.right << q.wrong1 << q.wrong2;
        all << fields;
        ok &= writeList(QStringLiteral("Herramientas/test/tema%1.txt").arg(t + 1), fields, errors);
    }
    // tema8 holds the fields of tema1 to tema7 joined in topic order.
    ok &= writeList(QStringLiteral("Herramientas/test/tema8.txt"), all, errors);
    return ok;
}

bool writeUsers(const QString &storedHash, QStringList *errors)
{
    return writeList(QStringLiteral("usuarios/registro.dat"), {QStringLiteral("ADMINISTRADOR"), storedHash}, errors);
}

bool writeReaderPath(QStringList *errors)
{
    QFile f(QStringLiteral("Rutas.txt"));
    // Exactly the two bytes CR LF; a short write counts as failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("\r\n") != 2) {
        *errors << QStringLiteral("Rutas.txt: cannot write");
        return false;
    }
    return true;
}

} // namespace talvo::tools
