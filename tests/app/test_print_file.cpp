// Where a printout to a PDF file may go: never onto the program's own files,
// however the name reaches them (links, a data folder shared from
// elsewhere, a bind mount); a bare name in the folder the dialog proposes,
// not in the program's folder; a name ending in .pdf, added when missing; an
// existing file only when it is a PDF document, and only after the user
// agrees, Cancelar being the answer Return gives.
#include "app/printing/print_file.h"
#include "tests/support/test_doubles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>

using talvo::MessageAnswer;
using talvo::test::ScriptedDialogs;

class TestPrintFile : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QString home_, program_, bin_;

    QString expand(QString s) const
    {
        return s.replace(QStringLiteral("{H}"), home_)
            .replace(QStringLiteral("{P}"), program_)
            .replace(QStringLiteral("{B}"), bin_)
            .replace(QStringLiteral("{R}"), root_.path());
    }

private slots:
    // The user's home and the program's folder side by side, with links
    // from the home into the program's folder.
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        const QDir r(root_.path());
        home_ = QFileInfo(r.filePath(QStringLiteral("casa"))).absoluteFilePath();
        program_ = r.filePath(QStringLiteral("talvo"));
        bin_ = r.filePath(QStringLiteral("talvo-bin"));
        // As a lab sets it up: the users, the tools and the texts are folders
        // shared from elsewhere, linked into the program's folder, and a
        // folder of the tools is a link of its own.
        for (const char *d : {"casa/carpeta", "talvo", "talvo-bin", "talvo2", "aula/usuarios", "aula/herramientas",
                              "preguntas", "libros", "montaje"})
            QVERIFY(r.mkpath(QString::fromLatin1(d)));
        QVERIFY(QFile::link(r.filePath(QStringLiteral("aula/usuarios")), program_ + QStringLiteral("/usuarios")));
        QVERIFY(
            QFile::link(r.filePath(QStringLiteral("aula/herramientas")), program_ + QStringLiteral("/Herramientas")));
        QVERIFY(
            QFile::link(r.filePath(QStringLiteral("preguntas")), r.filePath(QStringLiteral("aula/herramientas/test"))));
        QVERIFY(QFile::link(r.filePath(QStringLiteral("libros")), program_ + QStringLiteral("/TEXTOS")));
        QVERIFY(QFile::link(r.filePath(QStringLiteral("aula/rutas.txt")), program_ + QStringLiteral("/Rutas.txt")));
        QVERIFY(QFile::link(QStringLiteral("bucle.pdf"), home_ + QStringLiteral("/bucle.pdf")));
        QVERIFY(QFile::link(QStringLiteral("vuelta"), home_ + QStringLiteral("/ida")));
        QVERIFY(QFile::link(QStringLiteral("ida"), home_ + QStringLiteral("/vuelta")));
        for (const QString &f :
             {program_ + QStringLiteral("/usuarios/registro.dat"),
              program_ + QStringLiteral("/talvo_manual_de_usuario.PDF"), r.filePath(QStringLiteral("aula/rutas.txt")),
              r.filePath(QStringLiteral("preguntas/tema1.dat")), r.filePath(QStringLiteral("libros/1_1.gif")),
              home_ + QStringLiteral("/falso.pdf"), r.filePath(QStringLiteral("aula/nota.dat"))}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("contenido");
        }
        // PDF documents: one named as they are, one without the ending.
        for (const QString &f : {home_ + QStringLiteral("/viejo.pdf"), home_ + QStringLiteral("/informe")}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4 un documento");
        }
        QVERIFY(QFile::link(r.filePath(QStringLiteral("talvo2/nuevo.dat")), home_ + QStringLiteral("/enlace_dat.pdf")));
        QVERIFY(QFile::link(program_, home_ + QStringLiteral("/aprograma")));
        QVERIFY(QFile::link(program_ + QStringLiteral("/talvo_manual_de_usuario.PDF"),
                            home_ + QStringLiteral("/manual.pdf")));
        QVERIFY(QFile::link(program_ + QStringLiteral("/nuevo.pdf"), home_ + QStringLiteral("/nuevo_enlace.pdf")));
        // Names without a folder must not land here, where the program runs.
        QVERIFY(QDir::setCurrent(program_));
    }

    void whereItGoes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");    // -1: no question expected; else the MessageAnswer given
        QTest::addColumn<QString>("path");  // what is to be written; empty: nothing
        QTest::addColumn<QString>("title"); // the box shown; empty: none
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("named"); // the file the box names; empty: the one typed

        const int none = -1, ok = int(MessageAnswer::Ok), cancel = int(MessageAnswer::Cancel);
        const QString inProgram = QStringLiteral("carpeta del programa");
        QTest::newRow("a new file in the home") << "talvo.pdf" << none << "{H}/talvo.pdf"
                                                << ""
                                                << "" << QString();
        QTest::newRow("the manual's name, bare")
            << "talvo_manual_de_usuario.PDF" << none << "{H}/talvo_manual_de_usuario.PDF"
            << ""
            << "" << QString();
        QTest::newRow("a full path elsewhere") << "{R}/talvo2/hoja.pdf" << none << "{R}/talvo2/hoja.pdf"
                                               << ""
                                               << "" << QString();
        QTest::newRow("the users file") << "{P}/usuarios/registro.dat" << none << ""
                                        << "Error" << inProgram << QString();
        QTest::newRow("the manual, full path") << "{P}/talvo_manual_de_usuario.PDF" << none << ""
                                               << "Error" << inProgram << QString();
        QTest::newRow("a new file in the program's folder") << "{P}/nuevo.pdf" << none << ""
                                                            << "Error" << inProgram << QString();
        QTest::newRow("the program's folder itself") << "{P}" << none << ""
                                                     << "Error" << inProgram << QString();
        QTest::newRow("up and across") << "../talvo/usuarios/registro.dat" << none << ""
                                       << "Error" << inProgram << QString();
        QTest::newRow("through a linked folder") << "aprograma/usuarios/registro.dat" << none << ""
                                                 << "Error" << inProgram << QString();
        QTest::newRow("a link to the manual") << "manual.pdf" << none << ""
                                              << "Error" << inProgram << QString();
        QTest::newRow("a link to a file not yet made there") << "nuevo_enlace.pdf" << none << ""
                                                             << "Error" << inProgram << QString();
        QTest::newRow("the executable's folder") << "{B}/hoja.pdf" << none << ""
                                                 << "Error" << inProgram << QString();
        QTest::newRow("the shared users folder, by its own path") << "{R}/aula/usuarios/registro.dat" << none << ""
                                                                  << "Error" << inProgram << QString();
        QTest::newRow("a new file in the shared users folder") << "{R}/aula/usuarios/hoja.pdf" << none << ""
                                                               << "Error" << inProgram << QString();
        QTest::newRow("a linked folder inside a shared data folder") << "{R}/preguntas/tema1.dat" << none << ""
                                                                     << "Error" << inProgram << QString();
        QTest::newRow("a data folder linked under another spelling") << "{R}/libros/nuevo.pdf" << none << ""
                                                                     << "Error" << inProgram << QString();
        QTest::newRow("a data file linked from elsewhere") << "{R}/aula/rutas.txt" << none << ""
                                                           << "Error" << inProgram << QString();
        QTest::newRow("beside a shared data folder") << "{R}/aula/hoja.pdf" << none << "{R}/aula/hoja.pdf"
                                                     << ""
                                                     << "" << QString();
        QTest::newRow("a link to itself") << "bucle.pdf" << none << ""
                                          << "Error"
                                          << "bucle de enlaces simbólicos" << QString();
        QTest::newRow("two links to each other") << "ida" << none << ""
                                                 << "Error"
                                                 << "bucle de enlaces simbólicos" << QString();
        QTest::newRow("a folder that is a loop of links") << "ida/hoja.pdf" << none << ""
                                                          << "Error"
                                                          << "bucle de enlaces simbólicos" << QString();
        QTest::newRow("an existing file, kept") << "viejo.pdf" << cancel << ""
                                                << "Aviso"
                                                << "¿Desea reemplazarlo?" << QString();
        QTest::newRow("an existing file, replaced") << "viejo.pdf" << ok << "{H}/viejo.pdf"
                                                    << "Aviso"
                                                    << "¿Desea reemplazarlo?" << QString();
        QTest::newRow("a folder that does not exist") << "no existe/hoja.pdf" << none << ""
                                                      << "Error"
                                                      << "no existe la carpeta" << QString();
        QTest::newRow("a folder") << "carpeta" << none << ""
                                  << "Error"
                                  << "no es un archivo" << QString();
        QTest::newRow("a device") << "/dev/full" << none << ""
                                  << "Error"
                                  << "no es un archivo" << QString();
        // A printout is a PDF document: its name ends in .pdf, and only a PDF
        // document is replaced, whatever its name says.
        const QString notPdf = QStringLiteral("no es un documento PDF");
        QTest::newRow("a name without .pdf") << "apuntes" << none << "{H}/apuntes.pdf"
                                             << ""
                                             << "" << QString();
        QTest::newRow("a name without .pdf, its PDF there") << "viejo" << ok << "{H}/viejo.pdf"
                                                            << "Aviso"
                                                            << "¿Desea reemplazarlo?"
                                                            << "{H}/viejo.pdf";
        QTest::newRow("another file named .pdf") << "falso.pdf" << none << ""
                                                 << "Error" << notPdf << QString();
        QTest::newRow("an existing file not named .pdf") << "{R}/aula/nota.dat" << none << ""
                                                         << "Error" << notPdf << QString();
        QTest::newRow("a PDF document not named .pdf") << "informe" << none << ""
                                                       << "Error"
                                                       << "su nombre no termina en .pdf" << QString();
        QTest::newRow("a link to a new file not named .pdf") << "enlace_dat.pdf" << none << ""
                                                             << "Error"
                                                             << "cuyo nombre no termina en .pdf" << QString();
    }
    void whereItGoes()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, says);
        QFETCH(QString, named);
        auto dialogs = ScriptedDialogs::install();
        if (answer >= 0)
            dialogs->answer(MessageAnswer(answer));
        else if (!title.isEmpty())
            dialogs->answer(MessageAnswer::Ok);

        const QString got = talvo::archivoImpresion(expand(typed), home_, {program_, bin_});
        // Compared as the file system spells it, whatever links lead to the test folder.
        const QFileInfo expected(expand(path));
        QCOMPARE(got, path.isEmpty()
                          ? QString()
                          : QDir(QFileInfo(expected.absolutePath()).canonicalFilePath()).filePath(expected.fileName()));
        QCOMPARE(dialogs->pending(), 0);
        if (title.isEmpty()) {
            QVERIFY(dialogs->boxes().isEmpty());
        } else {
            QCOMPARE(dialogs->boxes().size(), 1);
            QCOMPARE(dialogs->last().title, title);
            QVERIFY2(dialogs->last().text.contains(says), qPrintable(dialogs->last().text));
            // Replacing loses the old file: Return must not do it.
            if (title == QLatin1String("Aviso"))
                QCOMPARE(dialogs->last().buttons, talvo::MessageButtons::OkCancelDefaultCancel);
            // The box names the file the user typed, as a full path, or the
            // name it is to be written under.
            const QString file = QDir::toNativeSeparators(
                QDir::cleanPath(QDir(home_).absoluteFilePath(expand(named.isEmpty() ? typed : named))));
            QVERIFY2(dialogs->last().text.contains(file + QLatin1Char(' '))
                         || dialogs->last().text.contains(file + QLatin1Char(':')),
                     qPrintable(dialogs->last().text));
        }
        // Deciding writes nothing.
        QCOMPARE(QFile(program_ + QStringLiteral("/usuarios/registro.dat")).size(), qint64(9));
        QVERIFY(!QFile::exists(program_ + QStringLiteral("/nuevo.pdf")));
    }

    // The program's folder reached through a bind mount has another path
    // but is the same folder: a file made there lands among the program's.
    void bindMountOfTheProgramFolder()
    {
        // A mount of this process's own, gone with it; it needs the right to
        // make mounts (root, or a user namespace).
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            QSKIP("this process may not make mounts");
        const QString through = root_.path() + QStringLiteral("/montaje");
        QVERIFY(::mount(QFile::encodeName(program_).constData(), QFile::encodeName(through).constData(), nullptr,
                        MS_BIND, nullptr)
                == 0);
        QVERIFY(QFile::exists(through + QStringLiteral("/talvo_manual_de_usuario.PDF")));
        for (const QString &typed :
             {through + QStringLiteral("/hoja.pdf"), through + QStringLiteral("/talvo_manual_de_usuario.PDF")}) {
            auto dialogs = ScriptedDialogs::install();
            dialogs->answer(MessageAnswer::Ok);
            QCOMPARE(talvo::archivoImpresion(typed, home_, {program_, bin_}), QString());
            QCOMPARE(dialogs->boxes().size(), 1);
            QCOMPARE(dialogs->last().title, QStringLiteral("Error"));
            QVERIFY2(dialogs->last().text.contains(QStringLiteral("carpeta del programa")),
                     qPrintable(dialogs->last().text));
        }
        QVERIFY(::umount(QFile::encodeName(through).constData()) == 0);
    }
};

QTEST_GUILESS_MAIN(TestPrintFile)
#include "test_print_file.moc"
