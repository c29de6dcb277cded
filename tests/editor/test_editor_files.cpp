// The editor's files without a window: cleaning of typed texts, the order of
// the sorted lists, the refusal of names that cannot be file names, and the
// glossary, reference and question files byte for byte after each change.
#include "editor_test_support.h"
#include "disk_faults.h"
#include "test_doubles.h"

#include "app/storage/durable_file.h"
#include "app/storage/sequential_file.h"
#include "editor/named_lists.h"
#include "editor/question_files.h"
#include "editor/sort_order.h"
#include "editor/text_cleaning.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace talvo::test::editor;
using talvo::test::TempWorkDir;
using namespace talvo::editor;

// The listings of one folder (a real path), counted: this test program puts
// its own opendir() before the system's, which the program's code (linked
// into it) and Qt call.
namespace {
QByteArray g_counted;
std::atomic<int> g_listings{0};
} // namespace

namespace {
void countListing(const QByteArray &name)
{
    if (!g_counted.isEmpty() && QDir::cleanPath(QFile::decodeName(name)) == QFile::decodeName(g_counted))
        ++g_listings;
}
} // namespace

extern "C" DIR *opendir(const char *name)
{
    static const auto real = reinterpret_cast<DIR *(*)(const char *)>(::dlsym(RTLD_NEXT, "opendir"));
    countListing(name);
    return real(name);
}

// The program lists a folder of its data through a descriptor it opened.
extern "C" DIR *fdopendir(int fd)
{
    static const auto real = reinterpret_cast<DIR *(*)(int)>(::dlsym(RTLD_NEXT, "fdopendir"));
    char path[4096];
    const ssize_t n =
        ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), path, sizeof path - 1);
    countListing(QByteArray(path, n > 0 ? int(n) : 0));
    return real(fd);
}

namespace {

// One change as the editor_worker command line names it, made as a seat
// that has just shown what it changes.
bool makeChange(const QStringList &c, QString *error)
{
    const QString op = c.value(0);
    const talvo::editor::ListaNombrada files =
        op.endsWith("-term") ? talvo::editor::glosario() : talvo::editor::bibliografia();
    const auto pages = [](const QString &joined) { return joined.split(',', Qt::SkipEmptyParts); };
    const talvo::editor::ArchivoPreguntas topic(1);
    if (op.endsWith("-question") && op != "add-question" && !topic.lee(error))
        return false; // the seat could not show the question
    const auto shownAt = [&topic](int position) { return topic.lee().value().at(size_t(position - 1)); };
    if (op.startsWith("add-") && op != "add-question")
        return files.anade(c[1], c[2], pages(c[3]), error);
    if (op.startsWith("modify-"))
        return files.modifica(files.mostrado(c[1]), c[2], c[3], pages(c[4]), error);
    if (op.startsWith("delete-") && op != "delete-question")
        return files.elimina(files.mostrado(c[1]), error);
    if (op == "add-question")
        return topic.anade({{c[1], c[2], c[3], c[4]}}, error);
    if (op == "change-question")
        return topic.cambia(c[1].toInt(), shownAt(c[1].toInt()), {{c[2], c[3], c[4], c[5]}}, error);
    return topic.elimina(c[1].toInt(), shownAt(c[1].toInt()), error);
}

// The glossary's and the references' changes, each of several files.
QList<QStringList> changesOfSeveralFiles()
{
    return {
        {"add-term", "GAMMA", "Tercera.", "2,3,10"},
        {"modify-term", "ALFA", "ALFA", "Otra.", "3,10"},
        {"modify-term", "ALFA", "ALEF", "Letra hebrea.", "2,10"},
        {"delete-term", "BETA"},
        {"add-ref", "KLIR", "Fuzzy logic.", "2,3"},
        {"modify-ref", "ZADEH", "ZADEH", "Otro.", "3"},
        {"modify-ref", "ZADEH", "ZADEH 1965", "Fuzzy sets.", "2,3"},
        {"delete-ref", "ZADEH"},
    };
}

} // namespace

class TestEditorFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<TempWorkDir> dir_;

    QByteArray read(const QString &relative) const { return dir_->read(relative); }
    bool exists(const QString &relative) const { return QFile::exists(dir_->file(relative)); }

    // A term on every page, the cover included.
    void writeEveryPageList() const
    {
        dir_->write(kGlos + "glosario.txt", quoted({"ALFA"}));
        dir_->write(kGlos + "Termino_ALFA.txt", quoted({"Primera letra."}));
        for (int n = 0; n <= 150; ++n)
            dir_->write(kGlos + QStringLiteral("terminos_pagina_%1.txt").arg(n), quoted({"ALFA"}));
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<TempWorkDir>();
        QDir(dir_->path()).mkpath(kGlos);
        QDir(dir_->path()).mkpath(kBib);
        QDir(dir_->path()).mkpath(kTest);
    }
    void cleanup() { dir_.reset(); }

    void cleaning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("plain") << "abc"
                               << "abc"
                               << "abc";
        QTest::newRow("lf from a text box") << "uno\ndos"
                                            << "uno"
                                            << "uno";
        QTest::newRow("cr lf") << "uno\r\ndos\r\n"
                               << "uno"
                               << "uno";
        QTest::newRow("quotes and blanks") << "  \"con\" comillas  "
                                           << "  \"con\" comillas  "
                                           << "con comillas";
        QTest::newRow("quotes only") << " \"\" "
                                     << " \"\" "
                                     << "";
        QTest::newRow("break first") << "\nsegunda"
                                     << ""
                                     << "";
        QTest::newRow("tab kept inside") << "a\tb "
                                         << "a\tb "
                                         << "a\tb";
    }
    void cleaning()
    {
        QFETCH(QString, typed);
        QFETCH(QString, firstLine);
        QFETCH(QString, cleaned);
        QCOMPARE(talvo::editor::primera_linea(typed), firstLine);
        QCOMPARE(talvo::editor::sin_blancos(talvo::editor::sin_comillas(talvo::editor::primera_linea(typed))), cleaned);
    }

    void capitalsKeepSpanishLetters()
    {
        QCOMPARE(talvo::editor::mayusculas(QStringLiteral("ñandú, árbol y pingüino")),
                 QStringLiteral("ÑANDÚ, ÁRBOL Y PINGÜINO"));
    }

    void lineBreaksStoredAsCrLf()
    {
        QCOMPARE(talvo::editor::aTextoGuardado(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\r\nb\r\nc"));
        QCOMPARE(talvo::editor::aTextoMostrado(QStringLiteral("a\r\nb")), QStringLiteral("a\nb"));
    }

    void sortedOrderIsSpanish()
    {
        const QStringList typed = {"ZETA", "ÑANDÚ", "NUEVO", "OLA", "ÁRBOL", "ALFA", "abeja", "Ñ", "N", "O"};
        QStringList sorted;
        for (const QString &t : typed)
            sorted.insert(talvo::editor::posicionOrdenada(sorted, t), t);
        QCOMPARE(sorted, (QStringList{"abeja", "ALFA", "ÁRBOL", "N", "NUEVO", "Ñ", "ÑANDÚ", "O", "OLA", "ZETA"}));

        QStringList pages;
        for (const char *p : {"2", "100", "10", "2"})
            pages.insert(talvo::editor::posicionOrdenada(pages, p), p);
        QCOMPARE(pages, (QStringList{"10", "100", "2", "2"}));
    }

    void namesThatCannotBeFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "CONJUNTO DIFUSO" << true;
        QTest::newRow("accents, euro, dots inside") << "ÁRBOL Ñ € V.2" << true;
        QTest::newRow("slash") << "ENTRADA/SALIDA" << false;
        QTest::newRow("backslash") << "..\\..\\usuarios\\X" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("colon") << "C:X" << false;
        QTest::newRow("star") << "A*" << false;
        QTest::newRow("question") << "¿QUÉ?" << false;
        QTest::newRow("pipe") << "A|B" << false;
        QTest::newRow("angle") << "A<B>" << false;
        QTest::newRow("tab") << "A\tB" << false;
        QTest::newRow("not windows-1252") << "ŁÓDŹ" << false;
        QTest::newRow("too long for a file name") << QString(250, QLatin1Char('X')) << false;
        QTest::newRow("long but fits") << QString(200, QLatin1Char('X')) << true;
        // "Termino_" + name + ".txt" at 255 bytes of UTF-8 and one beyond.
        QTest::newRow("at the limit") << QStringLiteral("Ñ") + QString(241, QLatin1Char('X')) << true;
        QTest::newRow("one byte beyond") << QStringLiteral("Ñ") + QString(242, QLatin1Char('X')) << false;
    }
    void namesThatCannotBeFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(talvo::editor::glosario().problemaNombre(name).isEmpty(), accepted);
    }

    // Letter case is ignored in file names: a name whose text file would be
    // the list, a page list or a work file of the program is refused.
    void namesWhoseFileIsAnotherFile_data()
    {
        QTest::addColumn<QString>("list"); // the list file; "": the references' own
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("page list") << ""
                                   << "PAGINA_10" << false;
        QTest::newRow("cover list") << ""
                                    << "pagina_0" << false;
        QTest::newRow("zeros first") << ""
                                     << "PAGINA_007" << false;
        QTest::newRow("blank, not a page") << ""
                                           << "PAGINA 10" << true;
        QTest::newRow("letters after") << ""
                                       << "PAGINA_10B" << true;
        QTest::newRow("no number") << ""
                                   << "PAGINA_" << true;
        // A list named so that a text file could be it.
        QTest::newRow("the list") << "biblio_LISTA.txt"
                                  << "lista" << false;
        QTest::newRow("not the work file") << "bibliografia.txt"
                                           << "AUXILIAR" << true;
    }
    void namesWhoseFileIsAnotherFile()
    {
        QFETCH(QString, list);
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        const talvo::editor::ListaNombrada files(
            {QStringLiteral("Herramientas\\bibliografia\\"), list.isEmpty() ? QStringLiteral("bibliografia.txt") : list,
             QStringLiteral("biblio_"), QStringLiteral("biblio_pagina_"), QStringLiteral("Ya existe %1."),
             QStringLiteral("%1 ha cambiado."), QStringLiteral("%1 ya no est\u00E1."),
             QStringLiteral("%1 ya no est\u00E1 (nadie sabe quién)."), QString(), QString(), QString(), QString()});
        QCOMPARE(files.problemaNombre(name).isEmpty(), accepted);
        QCOMPARE(talvo::editor::bibliografia().problemaNombre(name).isEmpty(), accepted || !list.isEmpty());
    }

    // The temporary files of a rewrite have short names of their own, so a
    // name whose text file is as long as a file name may be is stored,
    // changed and deleted like any other; one byte more is refused.
    void nameAtTheLengthLimit()
    {
        const QString name = QStringLiteral("Ñ") + QString(241, QLatin1Char('X'));
        const QString renamed = QStringLiteral("Ñ") + QString(241, QLatin1Char('Y'));
        QCOMPARE(QStringLiteral("Termino_%1.txt").arg(name).toUtf8().size(), 255);
        const auto g = talvo::editor::glosario();
        QString error;
        QVERIFY2(g.anade(name, "Uno", {"4"}, &error), qPrintable(error));
        QCOMPARE(*g.texto(name), QStringLiteral("Uno"));
        QVERIFY2(g.modifica(g.mostrado(name), name, "Dos", {"4", "5"}, &error), qPrintable(error));
        QCOMPARE(*g.texto(name), QStringLiteral("Dos"));
        QVERIFY2(g.modifica(g.mostrado(name), renamed, "Tres", {"5"}, &error), qPrintable(error));
        QCOMPARE(*g.texto(renamed), QStringLiteral("Tres"));
        QVERIFY(!exists(kGlos + "Termino_" + name + ".txt"));
        QCOMPARE(read(kGlos + "terminos_pagina_4.txt"), QByteArray());
        QCOMPARE(read(kGlos + "terminos_pagina_5.txt"), quoted({renamed}));
        QVERIFY2(g.elimina(g.mostrado(renamed), &error), qPrintable(error));
        QCOMPARE(read(kGlos + "glosario.txt"), QByteArray());
        QCOMPARE(read(kGlos + "terminos_pagina_5.txt"), QByteArray());
        QVERIFY(!exists(kGlos + "Termino_" + renamed + ".txt"));

        const QString tooLong = name + QLatin1Char('X');
        QVERIFY(!g.anade(tooLong, "Uno", {"4"}, &error));
        QVERIFY(error.contains(QStringLiteral("demasiado largo")));
        QVERIFY(!g.modifica(g.mostrado(name), tooLong, "Uno", {"4"}, &error));
        QCOMPARE(read(kGlos + "glosario.txt"), QByteArray());
        QCOMPARE(QDir(dir_->file(kGlos)).entryList(QDir::Files),
                 (QStringList{"glosario.txt", "terminos_pagina_4.txt", "terminos_pagina_5.txt"}));
    }

    void letters_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("letter");
        QTest::newRow("plain") << "BORROSO"
                               << "B";
        QTest::newRow("acute A") << "ÁRBOL"
                                 << "A";
        QTest::newRow("acute U") << "ÚLTIMO"
                                 << "U";
        QTest::newRow("eñe") << "ÑANDÚ"
                             << "Ñ";
        QTest::newRow("digit") << "3D"
                               << "";
        QTest::newRow("dieresis") << "ÜBER"
                                  << "U";
        QTest::newRow("small letter") << "alfa"
                                      << "";
    }
    void letters()
    {
        QFETCH(QString, term);
        QFETCH(QString, letter);
        QCOMPARE(talvo::editor::letraDe(term), letter);
    }

    void letterListsItsAccentedVowel()
    {
        const QStringList terms = {"ÁRBOL", "ALFA", "alfa", "NORMA", "ÑANDÚ", "ÉXITO", "3D"};
        QCOMPARE(talvo::editor::terminosDeLetra(terms, "A"), (QStringList{"ÁRBOL", "ALFA"}));
        QCOMPARE(talvo::editor::terminosDeLetra(terms, "N"), QStringList{"NORMA"});
        QCOMPARE(talvo::editor::terminosDeLetra(terms, "Ñ"), QStringList{"ÑANDÚ"});
        QCOMPARE(talvo::editor::terminosDeLetra(terms, "E"), QStringList{"ÉXITO"});
        QCOMPARE(talvo::editor::terminosDeLetra(terms, "Z"), QStringList{});
    }

    void newTermAppendedEverywhere()
    {
        dir_->write(kGlos + "glosario.txt", quoted({"ALFA", "BETA"}));
        dir_->write(kGlos + "terminos_pagina_3.txt", quoted({"BETA"}));
        dir_->write(kGlos + "terminos_pagina_10.txt", QByteArray());
        QString error;
        QVERIFY2(talvo::editor::glosario().anade("ÑANDÚ", "Ave corredora, de América", {"10", "3"}, &error),
                 qPrintable(error));
        QCOMPARE(read(kGlos + "glosario.txt"), QByteArray("\"ALFA\"\r\n\"BETA\"\r\n\"\xD1"
                                                          "AND\xDA\"\r\n"));
        QCOMPARE(read(kGlos + "terminos_pagina_3.txt"), quoted({"BETA", "ÑANDÚ"}));
        QCOMPARE(read(kGlos + "terminos_pagina_10.txt"), quoted({"ÑANDÚ"}));
        QCOMPARE(read(kGlos + "Termino_ÑANDÚ.txt"), QByteArray("\"Ave corredora, de Am\xE9rica\"\r\n"));
        QCOMPARE(*talvo::editor::glosario().texto("ÑANDÚ"), QStringLiteral("Ave corredora, de América"));
    }

    void deletionRemovesEveryRecordAndKeepsTheOrder()
    {
        dir_->write(kGlos + "glosario.txt", quoted({"ALFA", "BETA", "GAMMA", "BETA", "DELTA"}));
        dir_->write(kGlos + "terminos_pagina_0.txt", quoted({"BETA", "ALFA"}));
        dir_->write(kGlos + "terminos_pagina_3.txt", quoted({"GAMMA", "BETA", "ALFA"}));
        dir_->write(kGlos + "terminos_pagina_5.txt", quoted({"BETA", "beta", "BETA "}));
        dir_->write(kGlos + "terminos_pagina_7.txt", quoted({"ALFA"}));
        dir_->write(kGlos + "Termino_BETA.txt", quoted({"Segunda letra"}));
        const QByteArray page7 = read(kGlos + "terminos_pagina_7.txt");

        QCOMPARE(talvo::editor::glosario().paginas("BETA"), (QStringList{"3", "5"}));
        // Every page list that names it loses it, the cover's too: no list
        // may offer a term whose definition is gone.
        QVERIFY(talvo::editor::glosario().elimina(talvo::editor::glosario().mostrado("BETA")));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"ALFA", "GAMMA", "DELTA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_0.txt"), quoted({"ALFA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_3.txt"), quoted({"GAMMA", "ALFA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_5.txt"), quoted({"beta", "BETA "}));
        QCOMPARE(read(kGlos + "terminos_pagina_7.txt"), page7);
        QVERIFY(!exists(kGlos + "Termino_BETA.txt"));
    }

    // A change of a term looks up all 150 page lists, most of them never
    // made, and each missing name is matched regardless of letter case:
    // one listing of a big glossary folder serves them all.
    void aTermsChangeListsTheFolderOnce()
    {
        QStringList names;
        for (int i = 0; i < 400; ++i)
            names << QStringLiteral("T%1").arg(i);
        dir_->write(kGlos + "glosario.txt", quoted(names));
        for (const QString &n : names)
            dir_->write(kGlos + "Termino_" + n + ".txt", quoted({"Texto."}));
        dir_->write(kGlos + "terminos_pagina_3.txt", quoted({"T1"}));
        const auto g = talvo::editor::glosario();
        QString error;
        QVERIFY2(g.modifica(g.mostrado("T1"), "T1", "Otro.", {"3"}, &error), qPrintable(error));
        g_counted = QFile::encodeName(QFileInfo(dir_->file(kGlos)).canonicalFilePath());
        g_listings = 0;
        const ListaNombrada::Mostrado shown = g.mostrado("T2");
        QVERIFY2(g.modifica(shown, "T2", "Otro.", {"3", "9"}, &error), qPrintable(error));
        const int listings = g_listings;
        g_counted.clear();
        QCOMPARE(read(kGlos + "terminos_pagina_9.txt"), quoted({"T2"}));
        QCOMPARE(*g.texto("T2"), QStringLiteral("Otro."));
        // Once to show it, once for the change under the lock.
        QVERIFY2(listings <= 2, qPrintable(QString::number(listings)));
    }

    // Something that is no folder where a deletion moves the file it removes
    // (a file, a link) stops a change that removes a text before its first
    // write: every list keeps the name, and the message names what stands
    // there. A rename removes the old name's text last, so it stops too.
    void aFileWhereTheAsideFolderGoes_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<bool>("link");
        QTest::newRow("deletion, a file") << false << false;
        QTest::newRow("deletion, a link") << false << true;
        QTest::newRow("rename, a file") << true << false;
    }
    void aFileWhereTheAsideFolderGoes()
    {
        QFETCH(bool, rename);
        QFETCH(bool, link);
        writeEveryPageList();
        const QString aside = dir_->file(kGlos + ".talvo.aside");
        if (link)
            QVERIFY(QFile::link(QStringLiteral("glosario.txt"), aside));
        else
            dir_->write(kGlos + ".talvo.aside", QByteArray("nota\n"));
        const Files before = talvo::test::snapshot(dir_->path());
        const auto g = talvo::editor::glosario();
        QString error;
        const bool done = rename ? g.modifica(g.mostrado("ALFA"), "ALEF", "Primera letra.", {"3"}, &error)
                                 : g.elimina(g.mostrado("ALFA"), &error);
        QCOMPARE(talvo::test::snapshot(dir_->path()), before);
        QVERIFY(!done);
        QVERIFY2(
            error.contains(QStringLiteral("\u00AB%1\u00BB no es una carpeta sino %2")
                               .arg(QDir::toNativeSeparators(aside),
                                    link ? QStringLiteral("un enlace simb\u00F3lico") : QStringLiteral("un archivo")))
                && error.contains(QStringLiteral("No se ha cambiado nada")),
            qPrintable(error));
    }

    void renameMovesTheTermToTheEnd()
    {
        dir_->write(kGlos + "glosario.txt", quoted({"ALFA", "BETA", "GAMMA"}));
        dir_->write(kGlos + "terminos_pagina_0.txt", quoted({"ALFA", "GAMMA"}));
        dir_->write(kGlos + "terminos_pagina_1.txt", quoted({"ALFA", "BETA"}));
        dir_->write(kGlos + "terminos_pagina_2.txt", quoted({"BETA", "GAMMA"}));
        dir_->write(kGlos + "terminos_pagina_9.txt", quoted({"GAMMA"}));
        dir_->write(kGlos + "Termino_ALFA.txt", quoted({"Primera"}));
        const auto g = talvo::editor::glosario();
        QCOMPARE(g.paginas("ALFA"), QStringList{"1"});
        QVERIFY(g.modifica(g.mostrado("ALFA"), "AA", "Nueva", {"2", "9"}));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"BETA", "GAMMA", "AA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_0.txt"), quoted({"GAMMA", "AA"})); // the cover follows
        QCOMPARE(read(kGlos + "terminos_pagina_1.txt"), quoted({"BETA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_2.txt"), quoted({"BETA", "GAMMA", "AA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_9.txt"), quoted({"GAMMA", "AA"}));
        QVERIFY(!exists(kGlos + "Termino_ALFA.txt"));
        QCOMPARE(read(kGlos + "Termino_AA.txt"), quoted({"Nueva"}));
    }

    // After an interruption the same change is made again: nothing is
    // listed twice and the change ends as if it had run once.
    void changesMadeAgainListNothingTwice()
    {
        dir_->write(kGlos + "glosario.txt", quoted({"ALFA"}));
        dir_->write(kGlos + "Termino_ALFA.txt", quoted({"Primera"}));
        // An addition cut short after its page lists.
        dir_->write(kGlos + "Termino_BETA.txt", quoted({"Segunda"}));
        dir_->write(kGlos + "terminos_pagina_3.txt", quoted({"ALFA", "BETA"}));
        const auto g = talvo::editor::glosario();
        QVERIFY(g.anade("BETA", "Segunda", {"3", "4"}));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"ALFA", "BETA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_3.txt"), quoted({"ALFA", "BETA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_4.txt"), quoted({"BETA"}));
        // Done: the same addition again is refused and changes nothing.
        QString error;
        QVERIFY(!g.anade("BETA", "Segunda", {"3", "4"}, &error));
        QCOMPARE(error, QStringLiteral("Ya existe el término BETA."));

        // A renaming cut short after its list was switched.
        QVERIFY(g.modifica(g.mostrado("ALFA"), "GAMMA", "Tercera", {"4"}));
        const auto done = QDir(dir_->file(kGlos)).entryList(QDir::Files);
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"BETA", "GAMMA"}));
        dir_->write(kGlos + "Termino_ALFA.txt", quoted({"Primera"}));
        QVERIFY2(g.modifica(g.mostrado("ALFA"), "GAMMA", "Tercera", {"4"}, &error), qPrintable(error));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"BETA", "GAMMA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_4.txt"), quoted({"BETA", "GAMMA"}));
        QCOMPARE(QDir(dir_->file(kGlos)).entryList(QDir::Files), done);
        // A deletion cut short after its list was switched, made again,
        // removes the text it left.
        const auto shown = g.mostrado("GAMMA");
        dir_->write(kGlos + "glosario.txt", quoted({"BETA"}));
        dir_->write(kGlos + "terminos_pagina_4.txt", quoted({"BETA"}));
        QVERIFY2(g.elimina(shown, &error), qPrintable(error));
        QVERIFY(!exists(kGlos + "Termino_GAMMA.txt"));
        // Made once more, it finds nothing to delete, says so and changes nothing.
        const Files done2 = talvo::test::snapshot(dir_->path());
        bool stale = false;
        QVERIFY(!g.elimina(g.mostrado("GAMMA"), &error, &stale));
        QVERIFY(stale);
        QVERIFY2(error.contains(QStringLiteral("No hab\u00EDa nada que eliminar")), qPrintable(error));
        QCOMPARE(talvo::test::snapshot(dir_->path()), done2);
    }

    // A stored name in small letters has its file named so; a new name that
    // differs only in letter case would be that file, and overwrite its text.
    void nameDifferingOnlyInCaseIsTaken()
    {
        dir_->write(kGlos + "glosario.txt", quoted({"alfa", "BETA"}));
        dir_->write(kGlos + "Termino_alfa.txt", quoted({"Primera"}));
        dir_->write(kGlos + "Termino_BETA.txt", quoted({"Segunda"}));
        const auto g = talvo::editor::glosario();
        QString error;
        QVERIFY(!g.anade("ALFA", "Otra", {"1"}, &error));
        QCOMPARE(error, QStringLiteral("Ya existe el término alfa."));
        QVERIFY(!g.modifica(g.mostrado("BETA"), "ALFA", "Otra", {"1"}, &error));
        QCOMPARE(read(kGlos + "Termino_alfa.txt"), quoted({"Primera"}));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"alfa", "BETA"}));
        // Renamed to its own capitals, the term keeps one file with the new text.
        QVERIFY2(g.modifica(g.mostrado("alfa"), "ALFA", "Primera letra", {"1"}, &error), qPrintable(error));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"BETA", "ALFA"}));
        QCOMPARE(*g.texto("ALFA"), QStringLiteral("Primera letra"));
    }

    // Two stored names spelled alike but for letter case share one text
    // file: deleting or renaming one leaves the other its text.
    void nameSharingItsFileKeepsIt()
    {
        dir_->write(kGlos + "glosario.txt", quoted({"alfa", "ALFA"}));
        dir_->write(kGlos + "Termino_alfa.txt", quoted({"Primera"}));
        const auto g = talvo::editor::glosario();
        QString error;
        QVERIFY2(g.elimina(g.mostrado("ALFA"), &error), qPrintable(error));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"alfa"}));
        QCOMPARE(read(kGlos + "Termino_alfa.txt"), quoted({"Primera"}));

        dir_->write(kGlos + "glosario.txt", quoted({"alfa", "ALFA"}));
        QVERIFY2(g.modifica(g.mostrado("ALFA"), "BETA", "Segunda", {"1"}, &error), qPrintable(error));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"alfa", "BETA"}));
        QCOMPARE(read(kGlos + "Termino_alfa.txt"), quoted({"Primera"}));
        QCOMPARE(*g.texto("BETA"), QStringLiteral("Segunda"));
    }

    void pagesAreScannedExactly()
    {
        dir_->write(kGlos + "terminos_pagina_0.txt", quoted({"X"}));
        dir_->write(kGlos + "terminos_pagina_2.txt", quoted({"X", "X"}));
        dir_->write(kGlos + "terminos_pagina_10.txt", quoted({"x"}));
        dir_->write(kGlos + "terminos_pagina_100.txt", quoted({"Y", "X"}));
        dir_->write(kGlos + "Terminos_pagina_150.txt", quoted({"X"}));
        dir_->write(kGlos + "terminos_pagina_151.txt", quoted({"X"}));
        QCOMPARE(talvo::editor::glosario().paginas("X"), (QStringList{"2", "2", "100", "150"}));
    }

    void staleTemporaryFileIsNeverMerged()
    {
        dir_->write(kGlos + "glosario.txt", quoted({"ALFA", "BETA"}));
        dir_->write(kGlos + "Auxiliar.txt", quoted({"RESTO DE UN CORTE"}));
        QVERIFY(talvo::editor::glosario().elimina(talvo::editor::glosario().mostrado("ALFA")));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"BETA"}));
    }

    void textOfANewNameReplacesALeftOverFile()
    {
        dir_->write(kGlos + "glosario.txt", QByteArray());
        dir_->write(kGlos + "Termino_X.txt", quoted({"Antigua"}));
        QVERIFY(talvo::editor::glosario().anade("X", "Nueva", {}));
        QCOMPARE(read(kGlos + "Termino_X.txt"), quoted({"Nueva"}));
    }

    void refusedTextWritesNothing()
    {
        dir_->write(kGlos + "glosario.txt", quoted({"ALFA"}));
        dir_->write(kGlos + "terminos_pagina_4.txt", QByteArray());
        QString error;
        QVERIFY(!talvo::editor::glosario().anade("BETA", "Łódź", {"4"}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"ALFA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_4.txt"), QByteArray());
        QVERIFY(!exists(kGlos + "Termino_BETA.txt"));
    }

    void missingListReadsEmptyAndIsCreated()
    {
        QCOMPARE(*talvo::editor::bibliografia().nombres(), QStringList());
        QVERIFY(talvo::editor::bibliografia().anade("ZADEH", "Fuzzy sets", {"12"}));
        QCOMPARE(read(kBib + "bibliografia.txt"), quoted({"ZADEH"}));
        QCOMPARE(read(kBib + "biblio_pagina_12.txt"), quoted({"ZADEH"}));
    }

    void referenceTextKeepsItsLineBreaks()
    {
        dir_->write(kBib + "bibliografia.txt", quoted({"KLIR"}));
        QVERIFY(talvo::editor::bibliografia().anade("MAMDANI", "Linea uno\r\nLinea dos", {"3"}));
        QCOMPARE(read(kBib + "bibliografia.txt"), quoted({"KLIR", "MAMDANI"}));
        QCOMPARE(read(kBib + "biblio_MAMDANI.txt"), QByteArray("\"Linea uno\r\nLinea dos\"\r\n"));
        QCOMPARE(*talvo::editor::bibliografia().texto("MAMDANI"), QStringLiteral("Linea uno\r\nLinea dos"));
    }

    void referenceTextFoundWhateverItsCapitals()
    {
        dir_->write(kBib + "bibliografia.txt", quoted({"KLIR", "ZADEH"}));
        dir_->write(kBib + "Biblio_KLIR.txt", quoted({"Fuzzy sets and fuzzy logic"}));
        dir_->write(kBib + "biblio_pagina_8.txt", quoted({"ZADEH", "KLIR"}));
        QCOMPARE(*talvo::editor::bibliografia().texto("KLIR"), QStringLiteral("Fuzzy sets and fuzzy logic"));
        QVERIFY(talvo::editor::bibliografia().elimina(talvo::editor::bibliografia().mostrado("KLIR")));
        QVERIFY(!exists(kBib + "Biblio_KLIR.txt"));
        QCOMPARE(read(kBib + "bibliografia.txt"), quoted({"ZADEH"}));
        QCOMPARE(read(kBib + "biblio_pagina_8.txt"), quoted({"ZADEH"}));
    }

    void questionsByteForByte()
    {
        const QStringList q1 = {"¿Qué es?", "Un conjunto, difuso", "Nada", "Todo"};
        const QStringList q2 = {"P2", "C2", "I2a", "I2b"};
        const QStringList q3 = {"P3", "C3", "I3a", "I3b"};
        dir_->write(kTest + "tema3.txt", quoted(q1 + q2 + q3));
        const talvo::editor::ArchivoPreguntas file(3);
        QCOMPARE(file.nombre(), QStringLiteral("Herramientas\\test\\tema3.txt"));
        auto all = file.lee();
        QVERIFY(all);
        QCOMPARE(int(all->size()), 3);
        QCOMPARE(all->at(0).campos[1], QStringLiteral("Un conjunto, difuso"));

        talvo::editor::Pregunta q4{{"P4", "C4", "I4a", "Ñ4"}};
        QVERIFY(file.anade(q4));
        QCOMPARE(read(kTest + "tema3.txt"), quoted(q1 + q2 + q3 + QStringList{"P4", "C4", "I4a", "Ñ4"}));

        talvo::editor::Pregunta changed{{"P2b", "C2b", "I2c", "I2d"}};
        QVERIFY(file.cambia(2, talvo::editor::Pregunta{{"P2", "C2", "I2a", "I2b"}}, changed));
        QCOMPARE(read(kTest + "tema3.txt"),
                 quoted(q1 + QStringList{"P2b", "C2b", "I2c", "I2d"} + q3 + QStringList{"P4", "C4", "I4a", "Ñ4"}));

        QVERIFY(file.elimina(1, all->at(0)));
        QCOMPARE(read(kTest + "tema3.txt"),
                 quoted(QStringList{"P2b", "C2b", "I2c", "I2d"} + q3 + QStringList{"P4", "C4", "I4a", "Ñ4"}));
        QVERIFY(!file.elimina(4, all->at(0)));
        QVERIFY(!file.cambia(0, all->at(0), changed));
    }

    void deletingTheOnlyQuestionLeavesAnEmptyFile()
    {
        dir_->write(kTest + "tema1.txt", quoted({"P", "C", "I1", "I2"}));
        QVERIFY(talvo::editor::ArchivoPreguntas(1).elimina(1, talvo::editor::Pregunta{{"P", "C", "I1", "I2"}}));
        QVERIFY(exists(kTest + "tema1.txt"));
        QCOMPARE(read(kTest + "tema1.txt"), QByteArray());
        QCOMPARE(int(talvo::editor::ArchivoPreguntas(1).lee()->size()), 0);
    }

    void incompleteQuestionFileIsNotRewritten()
    {
        const QByteArray bytes = quoted({"P", "C", "I1", "I2", "P2", "C2"});
        dir_->write(kTest + "tema5.txt", bytes);
        const talvo::editor::ArchivoPreguntas file(5);
        QString problem;
        const auto all = file.lee(&problem);
        QCOMPARE(int(all->size()), 1);
        QVERIFY(problem.contains("tema5.txt"));
        QString error;
        QVERIFY(!file.anade(talvo::editor::Pregunta{{"a", "b", "c", "d"}}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!file.cambia(1, all->at(0), talvo::editor::Pregunta{{"a", "b", "c", "d"}}));
        QVERIFY(!file.elimina(1, all->at(0)));
        QCOMPARE(read(kTest + "tema5.txt"), bytes);
    }

    // Every file the editor appends to, ending in each way another editor
    // or a cut copy may leave it: the addition is stored only when the file
    // then reads back as its old records and the new one; otherwise it is
    // refused, naming the file, and no file changes.
    void additionAfterEveryEnding_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<bool>("stored");
        const QList<std::tuple<const char *, QByteArray, bool>> endings{
            {"Ctrl-Z", "Z", true},
            {"LF only", "LF", true},
            {"no final line end", "-2", true},
            {"blank lines", "BL", true},
            {"a line of blanks", "SP", true},
            {"a blank line before Ctrl-Z", "BLZ", true},
            {"cut inside quotes", "-3", false},
            {"cut after a comma", ",", false},
        };
        for (const char *kind :
             {"question file", "glossary list", "glossary page list", "reference list", "reference page list"}) {
            for (const auto &[name, ending, stored] : endings)
                QTest::addRow("%s, %s", kind, name) << QString::fromLatin1(kind) << ending << stored;
        }
    }
    void additionAfterEveryEnding()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, ending);
        QFETCH(bool, stored);
        dir_->write(kGlos + "glosario.txt", quoted({"ALFA", "BETA"}));
        dir_->write(kGlos + "Termino_ALFA.txt", quoted({"Primera."}));
        dir_->write(kGlos + "Termino_BETA.txt", quoted({"Segunda."}));
        dir_->write(kGlos + "terminos_pagina_3.txt", quoted({"ALFA", "BETA"}));
        dir_->write(kBib + "bibliografia.txt", quoted({"ZADEH", "KLIR"}));
        dir_->write(kBib + "biblio_ZADEH.txt", quoted({"Fuzzy sets."}));
        dir_->write(kBib + "biblio_KLIR.txt", quoted({"Fuzzy logic."}));
        dir_->write(kBib + "biblio_pagina_3.txt", quoted({"ZADEH", "KLIR"}));
        dir_->write(kTest + "tema1.txt", quoted({"P1", "C1", "I1a", "I1b", "P2", "C2", "I2a", "I2b"}));
        const QMap<QString, QString> fileOf{{"question file", kTest + "tema1.txt"},
                                            {"glossary list", kGlos + "glosario.txt"},
                                            {"glossary page list", kGlos + "terminos_pagina_3.txt"},
                                            {"reference list", kBib + "bibliografia.txt"},
                                            {"reference page list", kBib + "biblio_pagina_3.txt"}};
        const QString file = fileOf.value(kind);
        QByteArray bytes = read(file);
        const QStringList oldFields = fieldsOf(bytes);
        bytes = talvo::test::withEnding(bytes, ending);
        dir_->write(file, bytes);
        const Files before = talvo::test::snapshot(dir_->path());

        QString error;
        QStringList added;
        bool ok = false;
        if (kind.startsWith("question")) {
            added = {"P3", "C3", "I3a", "I3b"};
            ok = talvo::editor::ArchivoPreguntas(1).anade({{added[0], added[1], added[2], added[3]}}, &error);
        } else {
            const talvo::editor::ListaNombrada files =
                kind.startsWith("glossary") ? talvo::editor::glosario() : talvo::editor::bibliografia();
            added = {"GAMMA"};
            ok = files.anade("GAMMA", "Tercera.", {"3"}, &error);
        }
        QCOMPARE(ok, stored);
        if (stored) {
            QCOMPARE(talvo::readAllFields(file).value(), oldFields + added);
            if (kind.startsWith("question"))
                QCOMPARE(talvo::editor::ArchivoPreguntas(1).lee().value().size(), size_t(3));
        } else {
            QVERIFY2(error.contains(file), qPrintable(error));
            QCOMPARE(talvo::test::snapshot(dir_->path()), before);
        }
    }

    // Every change, with one of the files it writes made bad: a link that
    // leads out of the folder (to a copy of the file, so that the change
    // would otherwise go ahead), a folder in the file's place, or a file
    // ending inside quotes. A change refused for it names that file and
    // leaves every file as it found it, the file outside the folder
    // included; the link cannot be written, so it always refuses it.
    void refusedChangeLeavesEveryFile_data()
    {
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<QString>("bad"); // a file the change writes
        QTest::addColumn<QString>("kind");
        const QList<QStringList> changes = changesOfSeveralFiles()
                                           + QList<QStringList>{
                                               {"add-question", "P3", "C3", "I3a", "I3b"},
                                               {"change-question", "2", "P", "C", "Ia", "Ib"},
                                               {"delete-question", "1"},
                                           };
        for (const QStringList &change : changes) {
            // The files the change writes: those it leaves changed.
            TempWorkDir dir;
            writeEditorFixture(dir);
            const Files before = talvo::test::snapshot(dir.path());
            QString error;
            QVERIFY2(makeChange(change, &error), qPrintable(error));
            const Files after = talvo::test::snapshot(dir.path());
            QStringList written;
            for (auto it = after.begin(); it != after.end(); ++it) {
                if (before.value(it.key()) != it.value() || !before.contains(it.key()))
                    written << it.key();
            }
            QVERIFY(!written.isEmpty());
            for (const QString &file : written) {
                for (const char *kind : {"link out", "folder", "cut in quotes"}) {
                    if (QByteArray(kind) == "cut in quotes" && !before.contains(file))
                        continue;
                    QTest::addRow("%s, %s, %s", qPrintable(change.join(' ')), qPrintable(file), kind)
                        << change << file << QString::fromLatin1(kind);
                }
            }
        }
    }
    void refusedChangeLeavesEveryFile()
    {
        QFETCH(QStringList, change);
        QFETCH(QString, bad);
        QFETCH(QString, kind);
        writeEditorFixture(*dir_);
        const QString path = dir_->file(bad);
        if (kind == "link out") {
            dir_->write("fuera/copia.txt", dir_->read(bad));
            QFile::remove(path);
            QVERIFY(QFile::link(QDir(QFileInfo(path).absolutePath()).relativeFilePath(dir_->file("fuera/copia.txt")),
                                path));
        } else if (kind == "folder") {
            QFile::remove(path);
            QVERIFY(QDir().mkpath(path));
        } else {
            dir_->write(bad, dir_->read(bad) + "\"SIN CERRAR");
        }
        const Files before = talvo::test::snapshot(dir_->path());
        QString error;
        const bool done = makeChange(change, &error);
        if (kind == "folder")
            QVERIFY(QFileInfo(path).isDir());
        // A folder is no page list: where it stands a change that needs not
        // write there goes ahead.
        if (kind == "link out")
            QVERIFY2(!done, qPrintable(bad));
        if (done)
            return;
        QVERIFY2(error.contains(QFileInfo(bad).fileName()), qPrintable(error));
        QVERIFY2(!error.contains("otros archivos"), qPrintable(error));
        QCOMPARE(talvo::test::snapshot(dir_->path()), before);
        if (kind == "link out")
            QVERIFY(QFileInfo(path).isSymLink());
        if (kind == "folder")
            QVERIFY(QFileInfo(path).isDir());
    }

    // The changes that write several files, refused by the disk at each of
    // their steps in turn (as a clean run counts them; the lock's own file
    // left aside: without it no change starts).
    void changeStoppedAtEachFile_data()
    {
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<int>("failAt");
        // Two more whose page lists do not exist yet: the change creates them.
        const QList<QStringList> changes = changesOfSeveralFiles()
                                           + QList<QStringList>{
                                               {"add-term", "GAMMA", "Tercera.", "5,7"},
                                               {"modify-term", "ALFA", "ALEF", "Letra hebrea.", "2,10,20"},
                                           };
        for (const QStringList &change : changes) {
            TempWorkDir dir;
            writeEditorFixture(dir);
            int steps = 0;
            talvo::DiskSteps::setHook([&steps](talvo::DiskStep s) {
                steps += s == talvo::DiskStep::Lock ? 0 : 1;
                return true;
            });
            QString error;
            const bool done = makeChange(change, &error);
            talvo::DiskSteps::setHook({});
            QVERIFY2(done, qPrintable(error));
            QVERIFY(steps > 4);
            for (int n = 1; n <= steps; ++n)
                QTest::addRow("%s, paso %d", qPrintable(change.join(' ')), n) << change << n;
        }
    }
    void changeStoppedAtEachFile()
    {
        QFETCH(QStringList, change);
        QFETCH(int, failAt);
        writeEditorFixture(*dir_);
        const Files before = talvo::test::snapshot(dir_->path());
        int step = 0;
        talvo::DiskSteps::setHook(
            [&step, failAt](talvo::DiskStep s) { return s == talvo::DiskStep::Lock || ++step != failAt; });
        QString error;
        const bool done = makeChange(change, &error);
        talvo::DiskSteps::setHook({});
        QVERIFY(!done);
        checkStoppedChange(before, talvo::test::snapshot(dir_->path()), error);
    }

    // A page list removed by hand after the folder's record had seen it
    // written: a new term offered on that page. Whether the lock's record
    // lets the page list be made anew or refuses it as a copy this computer
    // may not see, the folder ends consistent and the message true; a term
    // on that page first, with nothing written before it, changes nothing.
    void pageListRemovedByHand_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::newRow("only that page") << "3,10";
        QTest::newRow("a page before it") << "2,3";
    }
    void pageListRemovedByHand()
    {
        QFETCH(QString, pages);
        writeEditorFixture(*dir_);
        QString error;
        const ListaNombrada glossary = glosario();
        QVERIFY2(glossary.anade("DELTA", "Cuarta.", {"3"}, &error), qPrintable(error));
        QVERIFY(QFile::remove(dir_->file(kGlos + "terminos_pagina_3.txt")));
        const Files before = talvo::test::snapshot(dir_->path());
        if (glossary.anade("GAMMA", "Tercera.", pages.split(','), &error)) {
            QCOMPARE(glossary.nombres().value(), QStringList({"ALFA", "BETA", "DELTA", "GAMMA"}));
            QCOMPARE(glossary.paginas("GAMMA"), pages.split(','));
            return;
        }
        const Files now = talvo::test::snapshot(dir_->path());
        checkStoppedChange(before, now, error);
        QVERIFY2(error.contains("terminos_pagina_3.txt"), qPrintable(error));
        if (pages.startsWith("3"))
            QCOMPARE(now, before);
    }

    // On a network share every file a change opens under the lock costs
    // round trips to the server. An addition reads the list and the lists
    // of its own pages, not the other 149 (each of which holds a term here,
    // so that each one read is one read of the disk layer).
    void additionReadsOnlyTheListsItChanges()
    {
        writeEveryPageList();
        std::atomic<int> reads{0};
        talvo::DiskSteps::setReadHook([&reads](qint64 wanted) {
            ++reads;
            return wanted;
        });
        QString error;
        const bool added = talvo::editor::glosario().anade("GAMMA", "Tercera.", {"3", "120"}, &error);
        talvo::DiskSteps::setReadHook({});
        QVERIFY2(added, qPrintable(error));
        QVERIFY2(reads <= 3, qPrintable(QString::number(reads)));
        QCOMPARE(read(kGlos + "terminos_pagina_3.txt"), quoted({"ALFA", "GAMMA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_120.txt"), quoted({"ALFA", "GAMMA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_4.txt"), quoted({"ALFA"}));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"ALFA", "GAMMA"}));
    }

    // A modification and a deletion must see every page list (the name may
    // stand on a page another seat gave it); they read them several at a
    // time, so that the round trips of a share overlap instead of adding up.
    void everyPageListIsReadSeveralAtATime_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("modification") << false;
        QTest::newRow("deletion") << true;
    }
    void everyPageListIsReadSeveralAtATime()
    {
        QFETCH(bool, deleting);
        writeEveryPageList();
        const auto g = talvo::editor::glosario();
        const auto shown = g.mostrado("ALFA");
        QCOMPARE(shown.paginas.size(), 150);
        // A reader off the main thread waits (10 s at most) until another
        // one is reading at the same time.
        const std::thread::id mainThread = std::this_thread::get_id();
        std::mutex m;
        std::condition_variable cv;
        int inside = 0;
        int most = 0;
        int reads = 0;
        talvo::DiskSteps::setReadHook([&](qint64 wanted) {
            std::unique_lock<std::mutex> lock(m);
            ++reads;
            if (std::this_thread::get_id() == mainThread)
                return wanted;
            most = std::max(most, ++inside);
            cv.notify_all();
            cv.wait_for(lock, std::chrono::seconds(10), [&] { return most >= 2; });
            --inside;
            return wanted;
        });
        QString error;
        const bool done = deleting ? g.elimina(shown, &error) : g.modifica(shown, "ALFA", "Otra.", {"3"}, &error);
        talvo::DiskSteps::setReadHook({});
        QVERIFY2(done, qPrintable(error));
        QVERIFY(reads >= 151);
        QVERIFY2(most >= 2, qPrintable(QString::number(most)));
        QCOMPARE(read(kGlos + "terminos_pagina_3.txt"), deleting ? QByteArray() : quoted({"ALFA"}));
        QCOMPARE(read(kGlos + "terminos_pagina_4.txt"), QByteArray());
        QCOMPARE(read(kGlos + "terminos_pagina_0.txt"), deleting ? QByteArray() : quoted({"ALFA"}));
    }

    void missingQuestionFileIsAnEmptyTopic()
    {
        const talvo::editor::ArchivoPreguntas file(7);
        QCOMPARE(int(file.lee()->size()), 0);
        QVERIFY(file.anade(talvo::editor::Pregunta{{"a", "b", "c", "d"}}));
        QCOMPARE(read(kTest + "tema7.txt"), quoted({"a", "b", "c", "d"}));
    }
};

QTEST_GUILESS_MAIN(TestEditorFiles)
#include "test_editor_files.moc"
