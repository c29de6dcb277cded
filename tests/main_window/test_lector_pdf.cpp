// The PDF documents and the reader's path: what Rutas.txt holds, when the
// user is asked, what is stored, and how the reader is started.
#include "main_window/lector_pdf.h"
#include "test_doubles.h"
#include "app/storage/durable_file.h"

#include <QDir>
#include <QFile>
#include <QTest>

using talvo::MessageAnswer;
using talvo::main_window::LectorPdf;
using talvo::test::RecordingLauncher;
using talvo::test::ScriptedDialogs;
using talvo::test::TempWorkDir;

namespace {
// Rutas.txt holding only a line end stores no reader path.
const QByteArray kLineEnd("\r\n");

// Rutas.txt stores the path as UTF-8 in double quotes, followed by CRLF.
QByteArray quoted(const QString &path)
{
    return "\"" + path.toUtf8() + "\"\r\n";
}
} // namespace

// Each test gets a fresh temporary folder named "mi talvo", which is made the current directory.
// The test also installs scripted dialogs, which hand out queued answers in order, and a launcher
// that records starts instead of running anything.
class TestLectorPdf : public QObject {
    Q_OBJECT

    std::unique_ptr<TempWorkDir> dir_;
    std::shared_ptr<ScriptedDialogs> dialogs_;
    std::shared_ptr<RecordingLauncher> launcher_;
    QString folder_; // the program's folder, with a blank in its name
    QString acrobat_, otro_, nativo_, mayusculas_, noEjecutable_;

    // Writes a small shell script under the program folder. Only when executable is true does it
    // set the owner's execute bit. Returns the script's full path.
    QString program(const QString &relative, bool executable = true)
    {
        const QString path = folder_ + QLatin1Char('/') + relative;
        dir_->write(QDir(dir_->path()).relativeFilePath(path), "#!/bin/sh\n");
        if (executable)
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Rutas.txt lives in the program folder itself.
    void setRutas(const QByteArray &bytes) { dir_->write(QStringLiteral("mi talvo/Rutas.txt"), bytes); }
    QByteArray rutas() const { return dir_->read(QStringLiteral("mi talvo/Rutas.txt")); }
    // The document path the launcher should receive, with the platform's separators.
    QString manualPath() const
    {
        return QDir::toNativeSeparators(folder_ + QStringLiteral("/talvo_manual_de_usuario.PDF"));
    }

    void expectAsk(MessageAnswer a) { dialogs_->answer(a); }

private slots:
    // The folder must exist and be current before the fake programs are written into it.
    void init()
    {
        dir_ = std::make_unique<TempWorkDir>();
        folder_ = dir_->file(QStringLiteral("mi talvo"));
        QDir().mkpath(folder_);
        QDir::setCurrent(folder_);
        dialogs_ = ScriptedDialogs::install();
        launcher_ = RecordingLauncher::install();
        acrobat_ = program(QStringLiteral("Acrobat/AcroRd32.exe"));
        otro_ = program(QStringLiteral("lectores/Visor.exe"));
        nativo_ = program(QStringLiteral("bin/evince"));
        mayusculas_ = program(QStringLiteral("Acrobat/ACRORD32.EXE"));
        noEjecutable_ = program(QStringLiteral("Acrobat/AcroRd.exe"), false);
    }
    // A leftover scripted answer means an expected dialog never appeared, so the test fails. The
    // dialog and launcher hooks are then cleared so that no test leaks into the next.
    void cleanup()
    {
        QCOMPARE(dialogs_->pending(), 0);
        talvo::setLauncher(nullptr);
        talvo::setDialogs(nullptr);
        dir_.reset();
    }

    // rutaUtilizable needs an existing executable file, not a folder, and rejects an upper-case
    // ".EXE". rutaAceptada also refuses a usable ".exe" such as Visor.exe while taking
    // AcroRd32.exe and the program without an extension.
    void usability_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Acrobat .exe") << "acrobat" << true << true;
        QTest::newRow(".exe without Acro") << "otro" << true << false;
        QTest::newRow("native program") << "nativo" << true << true;
        QTest::newRow(".EXE") << "mayusculas" << false << false;
        QTest::newRow("not executable") << "noEjecutable" << false << false;
        QTest::newRow("no such file") << "missing" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("a folder") << "folder" << false << false;
    }
    void usability()
    {
        QFETCH(QString, which);
        QFETCH(bool, usable);
        QFETCH(bool, accepted);
        // "missing" names a file never written, "" maps to an empty path and "folder" is an
        // existing directory.
        const QMap<QString, QString> paths{{"acrobat", acrobat_},
                                           {"otro", otro_},
                                           {"nativo", nativo_},
                                           {"mayusculas", mayusculas_},
                                           {"noEjecutable", noEjecutable_},
                                           {"missing", folder_ + "/Acrobat/AcroRd64.exe"},
                                           {"", ""},
                                           {"folder", folder_ + "/Acrobat"}};
        QCOMPARE(LectorPdf::rutaUtilizable(paths[which]), usable);
        QCOMPARE(LectorPdf::rutaAceptada(paths[which]), accepted);
    }

    // A usable stored path opens the manual with no dialog and leaves Rutas.txt as it was.
    void storedUsablePath_opensAtOnce()
    {
        setRutas(quoted(acrobat_));
        LectorPdf l(folder_);
        l.abreDocumento(LectorPdf::manual());
        QCOMPARE(dialogs_->boxes().size(), 0);
        QCOMPARE(launcher_->starts.size(), 1);
        QCOMPARE(launcher_->starts[0].program, acrobat_);
        // The document's full path is one argument, blanks and all.
        QCOMPARE(launcher_->starts[0].document, manualPath());
        QCOMPARE(rutas(), quoted(acrobat_));
    }

    // The question box, the open-file dialog starting at AcroRd32.exe with an .exe filter, the
    // stored quoted path and the launch must all follow in that order. The current directory must
    // still be the folder afterwards.
    void lineEndOnly_asksStoresAndOpens()
    {
        setRutas(kLineEnd);
        dialogs_->answer(MessageAnswer::Ok).answerOpenFile(acrobat_);
        LectorPdf l(folder_);
        l.abreDocumento(LectorPdf::glosarioPdf());
        QCOMPARE(dialogs_->boxes().size(), 2);
        const auto &ask = dialogs_->boxes()[0];
        QCOMPARE(ask.title, QStringLiteral("No se encuentra archivo"));
        QVERIFY(ask.text.startsWith(
            QStringLiteral("Por favor, indique la ruta del archivo de ejecución de ACROBAT READER. \n"
                           "Si tiene el programa instalado pulse Aceptar\n")));
        QCOMPARE(ask.buttons, talvo::MessageButtons::OkCancel);
        QCOMPARE(ask.icon, talvo::MessageIcon::Question);
        const auto &open = dialogs_->boxes()[1];
        QCOMPARE(open.kind, ScriptedDialogs::Kind::OpenFile);
        QCOMPARE(open.initial, QStringLiteral("AcroRd32.exe"));
        QVERIFY(open.text.startsWith(QStringLiteral("Archivos Ejecutables (*.exe)|*.exe")));
        QCOMPARE(rutas(), quoted(acrobat_));
        QCOMPARE(launcher_->starts.size(), 1);
        QCOMPARE(launcher_->starts[0].document, QDir::toNativeSeparators(folder_ + "/talvo_glosario.PDF"));
        QCOMPARE(QDir::currentPath(), folder_);
    }

    // Cancel at either step: nothing opens and Rutas.txt stays as it was.
    void cancel_data()
    {
        QTest::addColumn<bool>("atBox");
        QTest::newRow("box") << true;
        QTest::newRow("dialog") << false;
    }
    // Cancelling the box consumes one answer. Cancelling the open-file dialog is signalled by
    // std::nullopt, as opposed to an empty string.
    void cancel()
    {
        QFETCH(bool, atBox);
        setRutas(kLineEnd);
        if (atBox)
            dialogs_->answer(MessageAnswer::Cancel);
        else
            dialogs_->answer(MessageAnswer::Ok).answerOpenFile(std::nullopt);
        LectorPdf l(folder_);
        l.abreDocumento(LectorPdf::manual());
        QCOMPARE(launcher_->starts.size(), 0);
        QCOMPARE(rutas(), kLineEnd);
    }

    // The program chosen in the open-file dialog: an Acrobat reader or a
    // program of this system is stored and opens the document; any other
    // ".exe" writes the old (empty) path back, without a word.
    void chosenReader_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("stored");
        QTest::newRow("other .exe") << "otro" << false;
        QTest::newRow("native program") << "nativo" << true;
    }
    void chosenReader()
    {
        QFETCH(QString, which);
        QFETCH(bool, stored);
        const QString chosen = which == "otro" ? otro_ : nativo_;
        setRutas(kLineEnd);
        dialogs_->answer(MessageAnswer::Ok).answerOpenFile(chosen);
        LectorPdf l(folder_);
        l.abreDocumento(LectorPdf::manual());
        QCOMPARE(dialogs_->boxes().size(), 2); // no message about it
        if (stored) {
            QCOMPARE(rutas(), quoted(chosen));
            QCOMPARE(launcher_->starts.size(), 1);
            QCOMPARE(launcher_->starts[0].program, chosen);
        } else {
            QCOMPARE(launcher_->starts.size(), 0);
            // The empty old path is written back as a pair of quotes, not as the bare line end it
            // held.
            QCOMPARE(rutas(), QByteArray("\"\"\r\n"));
        }
    }

    // An empty string from the dialog, unlike nullopt, brings up an "Aviso" box, which consumes
    // the third scripted answer.
    void emptyChoice_saysSo()
    {
        setRutas(kLineEnd);
        dialogs_->answer(MessageAnswer::Ok).answerOpenFile(QString()).answer(MessageAnswer::Ok);
        LectorPdf l(folder_);
        l.abreDocumento(LectorPdf::manual());
        QCOMPARE(dialogs_->last().text, QStringLiteral("Especificar el nombre del archivo"));
        QCOMPARE(dialogs_->last().title, QStringLiteral("Aviso"));
        QCOMPARE(launcher_->starts.size(), 0);
    }

    // A stored path the reader cannot be started from is asked for again.
    void unusableStoredPath_asks_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow(".EXE") << "mayusculas";
        QTest::newRow("no such file") << "missing";
        QTest::newRow("not executable") << "noEjecutable";
    }
    // Each unusable stored path brings up the same box as a missing one. Cancelling leaves the
    // file's bytes unchanged.
    void unusableStoredPath_asks()
    {
        QFETCH(QString, stored);
        const QString path = stored == "mayusculas" ? mayusculas_
                             : stored == "missing"  ? folder_ + "/Acrobat/AcroRd64.exe"
                                                    : noEjecutable_;
        setRutas(quoted(path));
        dialogs_->answer(MessageAnswer::Cancel);
        LectorPdf l(folder_);
        l.abreDocumento(LectorPdf::manual());
        QCOMPARE(dialogs_->last().title, QStringLiteral("No se encuentra archivo"));
        QCOMPARE(launcher_->starts.size(), 0);
        QCOMPARE(rutas(), quoted(path));
    }

    // With no Rutas.txt at all, AbrirRutaAcrobat asks, keeps the choice in ruta_acrobat and
    // creates the file.
    void missingRutas_asksAndCreatesIt()
    {
        dialogs_->answer(MessageAnswer::Ok).answerOpenFile(acrobat_);
        LectorPdf l(folder_);
        l.AbrirRutaAcrobat();
        QCOMPARE(l.ruta_acrobat, acrobat_);
        QCOMPARE(rutas(), quoted(acrobat_));
    }

    // A failed start shows an Error box naming the document and resets Rutas.txt to a bare line
    // end.
    void readerThatFails_forgetsThePath()
    {
        setRutas(quoted(acrobat_));
        launcher_->result = false;
        dialogs_->answer(MessageAnswer::Ok);
        LectorPdf l(folder_);
        l.abreDocumento(LectorPdf::glosarioPdf());
        QCOMPARE(dialogs_->last().text, QStringLiteral("No se pudo abrir ACROBAT READER o el archivo ")
                                            + QDir::toNativeSeparators(folder_ + "/talvo_glosario.PDF"));
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QCOMPARE(rutas(), kLineEnd);

        // The next command asks for the path.
        dialogs_->answer(MessageAnswer::Cancel);
        l.abreDocumento(LectorPdf::manual());
        QCOMPARE(dialogs_->last().title, QStringLiteral("No se encuentra archivo"));
    }

    // A path that cannot be stored (the disk refuses the write) is said so
    // with the Error box, and Rutas.txt keeps what it held.
    void pathThatCannotBeStored_saysSo_data()
    {
        QTest::addColumn<bool>("readerFails");
        QTest::newRow("choosing a reader") << false;
        QTest::newRow("forgetting a failed reader") << true;
    }
    // The hook refuses every disk step, so writing Rutas.txt fails. In the "choosing" row, the
    // first answer goes to the question box. In the failed-reader row, it closes the failed-start
    // Error box.
    void pathThatCannotBeStored_saysSo()
    {
        QFETCH(bool, readerFails);
        const QByteArray before = readerFails ? quoted(acrobat_) : kLineEnd;
        setRutas(before);
        launcher_->result = !readerFails;
        if (readerFails)
            dialogs_->answer(MessageAnswer::Ok);
        else
            dialogs_->answer(MessageAnswer::Ok).answerOpenFile(acrobat_);
        // This answer closes the Error box about Rutas.txt.
        dialogs_->answer(MessageAnswer::Ok);
        talvo::DiskSteps::setHook([](talvo::DiskStep) { return false; });
        LectorPdf l(folder_);
        l.abreDocumento(LectorPdf::manual());
        // The hook is cleared before Rutas.txt is read back, so that read is not refused.
        talvo::DiskSteps::setHook({});
        QCOMPARE(dialogs_->last().text, QStringLiteral("No se pudo abrir el archivo")
                                            + QDir::toNativeSeparators(folder_ + QStringLiteral("/Rutas.txt")));
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QCOMPARE(rutas(), before);
        // The refused write must leave no hidden ".talvo-*" files in the folder.
        QCOMPARE(QDir(folder_).entryList({".talvo-*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // With a stored path, the menu command shows it. Cancel keeps it. Ok followed by a choice
    // stores the new path without launching anything.
    void pathCommand_showsTheStoredPath()
    {
        setRutas(quoted(acrobat_));
        dialogs_->answer(MessageAnswer::Cancel);
        LectorPdf l(folder_);
        l.menuArchAcrobat_Click();
        QCOMPARE(dialogs_->last().title, QStringLiteral(" Indicar ruta Acrobat Reader"));
        QCOMPARE(dialogs_->last().text,
                 QStringLiteral("Por favor, indique la ruta del archivo de ejecución de ACROBAT READER. \n"
                                "Actualmente, la ruta es: \n")
                     + acrobat_ + QStringLiteral("\nSi desea cambiarla puse Aceptar, si no pulse Cancelar"));
        QCOMPARE(rutas(), quoted(acrobat_));

        dialogs_->answer(MessageAnswer::Ok).answerOpenFile(nativo_);
        l.menuArchAcrobat_Click();
        QCOMPARE(rutas(), quoted(nativo_));
        QCOMPARE(launcher_->starts.size(), 0); // it only stores the path
    }

    // With no stored path, the menu command asks with the "No se encuentra archivo" box. Choosing
    // an .exe that is not accepted writes the empty quoted path.
    void pathCommand_withoutAPath_asks()
    {
        setRutas(kLineEnd);
        dialogs_->answer(MessageAnswer::Ok).answerOpenFile(otro_);
        LectorPdf l(folder_);
        l.menuArchAcrobat_Click();
        QCOMPARE(dialogs_->boxes()[0].title, QStringLiteral("No se encuentra archivo"));
        QCOMPARE(rutas(), QByteArray("\"\"\r\n"));
    }
};

QTEST_MAIN(TestLectorPdf)
#include "test_lector_pdf.moc"
