// What the editor tests write and read: the lists' folders and their quoted,
// one-field-a-line, CR LF, Windows-1252 content; and the checks of the files
// a change cut short leaves.
#pragma once

#include "app/storage/sequential_file.h"
#include "editor/named_lists.h"
#include "test_doubles.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>

namespace talvo::test::editor {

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

// Two terms and a reference on a few pages, the cover included, and two questions.
inline void writeEditorFixture(const TempWorkDir &dir)
{
    dir.write(kGlos + "glosario.txt", quoted({"ALFA", "BETA"}));
    dir.write(kGlos + "Termino_ALFA.txt", quoted({"Primera letra."}));
    dir.write(kGlos + "Termino_BETA.txt", quoted({"Segunda letra."}));
    dir.write(kGlos + "terminos_pagina_0.txt", quoted({"ALFA"}));
    dir.write(kGlos + "terminos_pagina_2.txt", quoted({"ALFA", "BETA"}));
    dir.write(kGlos + "terminos_pagina_3.txt", quoted({"BETA"}));
    dir.write(kGlos + "terminos_pagina_10.txt", quoted({"BETA"}));
    dir.write(kBib + "bibliografia.txt", quoted({"ZADEH"}));
    dir.write(kBib + "biblio_ZADEH.txt", quoted({"Fuzzy sets."}));
    dir.write(kBib + "biblio_pagina_0.txt", quoted({"ZADEH"}));
    dir.write(kBib + "biblio_pagina_2.txt", quoted({"ZADEH"}));
    dir.write(kBib + "biblio_pagina_3.txt", quoted({"KLIR"}));
    dir.write(kTest + "tema1.txt", quoted({"P1", "C1", "I1a", "I1b", "P2", "C2", "I2a", "I2b"}));
}

// The files below a folder with their bytes, by relative path.
using Files = QMap<QString, QByteArray>;

inline QStringList fieldsOf(const QByteArray &bytes)
{
    return talvo::parseFields(talvo::Cp1252::decode(bytes));
}

// Every file holds its content from before the change or from after it,
// whole (a missing file counts as a content).
inline void checkOldOrNew(const Files &now, const Files &before, const Files &after)
{
    QSet<QString> paths;
    for (const Files *m : {&now, &before, &after})
        for (auto it = m->begin(); it != m->end(); ++it)
            paths.insert(it.key());
    for (const QString &p : paths) {
        const bool asBefore = now.contains(p) == before.contains(p) && now.value(p) == before.value(p);
        const bool asAfter = now.contains(p) == after.contains(p) && now.value(p) == after.value(p);
        QVERIFY2(asBefore || asAfter, qPrintable(p));
    }
}

// Every name of the list and of every page list (the cover's included), as
// `now` holds them below `folder`, has its text file, and a text in it.
inline void checkListedHaveTexts(const Files &now, const talvo::editor::ListaNombrada &files, const QString &folder)
{
    QStringList names = fieldsOf(now.value(folder + QString(files.archivoLista()).section('\\', -1)));
    for (int n = 0; n <= 150; ++n)
        names += fieldsOf(now.value(folder + QString(files.archivoPagina(n)).section('\\', -1)));
    for (const QString &name : names) {
        const auto text = files.texto(name);
        QVERIFY2(text && !text->isEmpty(), qPrintable(QStringLiteral("%1 sin texto").arg(name)));
    }
}

// A change of several files that stopped part way (its disk or its lock
// refused one file), as `now` holds the folder and `error` tells it. The files
// first: every name that a list offers has its text, and no text file the
// change created is left that no list names. Then the message: it names
// every file the change left changed (its only sentence that begins "Antes
// del fallo" names exactly those), says "No se ha cambiado nada" exactly
// when no file changed, and holds no sentence twice.
inline void checkStoppedChange(const Files &before, const Files &now, const QString &error)
{
    const auto fileName = [](const QString &path) { return QFileInfo(path).fileName(); };
    QSet<QString> paths;
    for (const Files *m : {&now, &before})
        for (auto it = m->begin(); it != m->end(); ++it)
            paths.insert(it.key());
    QSet<QString> changed;
    for (const QString &p : paths) {
        if (now.contains(p) != before.contains(p) || now.value(p) != before.value(p))
            changed.insert(p);
    }
    for (const auto &[files, folder] :
         {std::pair{talvo::editor::glosario(), kGlos}, std::pair{talvo::editor::bibliografia(), kBib}}) {
        const QString prefix = folder + QString(files.archivoTexto(QString())).section('\\', -1).chopped(4);
        const auto offered = [&files = files, &folder = folder](const Files &in) {
            QStringList names = fieldsOf(in.value(folder + QString(files.archivoLista()).section('\\', -1)));
            for (int n = 0; n <= 150; ++n)
                names += fieldsOf(in.value(folder + QString(files.archivoPagina(n)).section('\\', -1)));
            return QSet<QString>(names.begin(), names.end());
        };
        const auto hasText = [&prefix](const Files &in, const QString &name) {
            return !fieldsOf(in.value(prefix + name + QStringLiteral(".txt"))).isEmpty();
        };
        // Every name offered has its text, unless it was offered without
        // one before the change.
        const QSet<QString> names = offered(now);
        const QSet<QString> namesBefore = offered(before);
        for (const QString &name : names) {
            QVERIFY2(hasText(now, name) || (namesBefore.contains(name) && !hasText(before, name)),
                     qPrintable(QStringLiteral("%1 sin texto").arg(name)));
        }
        for (const QString &p : paths) {
            if (!before.contains(p) && now.contains(p) && p.startsWith(prefix)) {
                const QString name = p.mid(prefix.size()).chopped(4);
                QVERIFY2(names.contains(name), qPrintable(QStringLiteral("%1 sin lista que lo nombre").arg(p)));
            }
        }
    }

    const QString nada = QStringLiteral("No se ha cambiado nada");
    QVERIFY2(error.count(nada) == (changed.isEmpty() ? 1 : 0), qPrintable(error));
    const QString stored = QStringLiteral("Antes del fallo");
    QVERIFY2(error.count(stored) == (changed.isEmpty() ? 0 : 1), qPrintable(error));
    const QString sentence = error.contains(stored) ? error.mid(error.indexOf(stored)) : QString();
    for (const QString &p : paths) {
        // A file is named in a list of names: after a blank, before a
        // comma, " y " or the final stop.
        static const QString after = QStringLiteral("(,| y |\\.$)");
        const QRegularExpression named(QLatin1Char(' ') + QRegularExpression::escape(fileName(p)) + after);
        QVERIFY2(named.match(sentence).hasMatch() == (changed.contains(p) && !changed.isEmpty()),
                 qPrintable(p + QStringLiteral(": ") + error));
    }
    QStringList sentences = error.split(QRegularExpression(QStringLiteral("[.;] ")), Qt::SkipEmptyParts);
    for (QString &s : sentences)
        s = s.trimmed().toLower();
    QCOMPARE(QSet<QString>(sentences.begin(), sentences.end()).size(), sentences.size());
}

} // namespace talvo::test::editor
