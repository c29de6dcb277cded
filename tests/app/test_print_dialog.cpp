// The print dialog the program shows, driven through its widgets: it opens
// on all pages 0 to 150, any range of course pages can be chosen, the cover
// (page 0) included, and nothing outside 0..150; and the file dialogs give
// the kind and the date of each entry in Spanish.
#include "tests/support/real_input.h"
#include "test_doubles.h"

#include "app/dialogs/qt_dialogs.h"
#include "app/dialogs/spanish_file_dialog.h"
#include "app/printing/print_dialog.h"
#include "app/windows/startup.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using talvo::PrintDialog;
using talvo::PrintRequest;
using talvo::test::clickOn;

namespace {

// A file dialog as the program shows it, open on `folder`; its list of entries.
QTreeView *showSpanishFileDialog(QFileDialog &d, const QString &folder)
{
    d.setFileMode(QFileDialog::ExistingFile);
    d.setDirectory(folder);
    talvo::hazEspanol(d);
    d.show();
    if (!QTest::qWaitForWindowExposed(&d))
        return nullptr;
    return d.findChild<QTreeView *>(QStringLiteral("treeView"));
}

// What the list shows in `column` for the entry `name` (empty when absent).
QString columnOf(QTreeView *view, const QString &name, int column)
{
    const QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < model->rowCount(root); ++r)
        if (model->index(r, 0, root).data().toString() == name)
            return model->index(r, column, root).data().toString();
    return QString();
}

// Types a number into a spin box as a user does: click, select all, type, Tab.
void typeInto(QSpinBox *box, const QString &digits)
{
    QLineEdit *edit = box->findChild<QLineEdit *>();
    QCOMPARE(clickOn(edit), static_cast<QWidget *>(edit));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, digits);
    QTest::keyClick(edit, Qt::Key_Tab);
}

} // namespace

class TestPrintDialog : public QObject {
    Q_OBJECT

private:
    // The file dialogs keep their widths in the user's settings; here in a
    // folder of the test's own, so that no earlier run decides them.
    QTemporaryDir settings_;

private slots:
    void initTestCase()
    {
        talvo::installSpanishTranslations();
        QVERIFY(settings_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }

    void opensOnEveryCoursePage()
    {
        PrintDialog d(0, 150, PrintRequest{true, 0, 150, 1});
        QVERIFY(d.todas->isChecked());
        QVERIFY(!d.intervalo->isChecked());
        for (QSpinBox *s : {d.desde, d.hasta}) {
            QCOMPARE(s->minimum(), 0);
            QCOMPARE(s->maximum(), 150);
        }
        QCOMPARE(d.desde->value(), 0);
        QCOMPARE(d.hasta->value(), 150);
        QCOMPARE(d.copias->value(), 1);
        QCOMPARE(d.windowTitle(), QStringLiteral("Imprimir"));
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty()) {
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QVERIFY(d.grab().save(shots + QStringLiteral("/dialogo_imprimir.png")));
        }
        const PrintRequest r = d.request();
        QVERIFY(r.allPages);
        QCOMPARE(r.copies, 1);
    }

    // The numbers typed are the course's page numbers, as the printing marks
    // them; typing one chooses the range.
    void aRangeAsTyped_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("fromPage");
        QTest::addColumn<int>("toPage");
        QTest::newRow("the cover alone") << "0"
                                         << "0" << 0 << 0;
        QTest::newRow("the cover and the first contents") << "0"
                                                          << "1" << 0 << 1;
        QTest::newRow("the last page") << "150"
                                       << "150" << 150 << 150;
        // A number past the last page means the last page, not the digits
        // the box happened to keep.
        QTest::newRow("beyond the last page") << "149"
                                              << "151" << 149 << 150;
        QTest::newRow("both far beyond") << "200"
                                         << "1000" << 150 << 150;
    }
    void aRangeAsTyped()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, fromPage);
        QFETCH(int, toPage);
        PrintDialog d(0, 150, PrintRequest{true, 0, 150, 1});
        d.show();
        // Keys go to the focused box of the active window; leaving a box
        // (where its number settles) needs the window active.
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        typeInto(d.desde, from);
        typeInto(d.hasta, to);
        QVERIFY(d.intervalo->isChecked());
        typeInto(d.copias, QStringLiteral("2"));
        QCOMPARE(clickOn(d.aceptar), static_cast<QWidget *>(d.aceptar));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const PrintRequest r = d.request();
        QVERIFY(!r.allPages);
        QCOMPARE(r.fromPage, fromPage);
        QCOMPARE(r.toPage, toPage);
        QCOMPARE(r.copies, 2);
    }

    // A range that starts after it ends would print nothing: it cannot be
    // accepted, by click or by the Return key, and the dialog says why.
    void backwardsRange_cannotBeAccepted()
    {
        PrintDialog d(0, 150, PrintRequest{true, 0, 150, 1});
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QVERIFY(d.aviso->isHidden());
        typeInto(d.desde, QStringLiteral("20"));
        typeInto(d.hasta, QStringLiteral("10"));
        QVERIFY(d.intervalo->isChecked());
        QVERIFY(!d.aceptar->isEnabled());
        QVERIFY(!d.aviso->isHidden());
        QVERIFY(talvo::test::reaches(d.aviso));
        QVERIFY(d.aviso->text().contains(QStringLiteral("posterior")));
        // The note is read whole: the dialog makes room for it.
        QTRY_VERIFY(d.aviso->width() >= d.aviso->sizeHint().width());
        QVERIFY(d.aviso->height() >= d.aviso->sizeHint().height());
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(d.grab().save(shots + QStringLiteral("/dialogo_imprimir_al_reves.png")));
        clickOn(d.aceptar);
        QTest::keyClick(d.hasta->findChild<QLineEdit *>(), Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected)); // not accepted yet

        // All pages needs no range.
        QCOMPARE(clickOn(d.todas), static_cast<QWidget *>(d.todas));
        QVERIFY(d.aceptar->isEnabled());
        QVERIFY(d.aviso->isHidden());

        // Mending the range makes it acceptable again.
        typeInto(d.hasta, QStringLiteral("30"));
        QVERIFY(d.intervalo->isChecked());
        QVERIFY(d.aceptar->isEnabled());
        QVERIFY(d.aviso->isHidden());
        QTest::keyClick(d.hasta->findChild<QLineEdit *>(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const PrintRequest r = d.request();
        QVERIFY(!r.allPages);
        QCOMPARE(r.fromPage, 20);
        QCOMPARE(r.toPage, 30);
    }

    // What stops a printout before it starts (a file refused, a printer
    // that cannot start) is judged on Aceptar with the dialog still open:
    // the box that says it belongs to the dialog and stands centred over
    // it, wherever the program's window is, and a refusal keeps the dialog
    // open as the user left it.
    void refusal_saidOverTheOpenDialog()
    {
        QWidget window; // the program's window, away from where the dialog goes
        window.setGeometry(320, 260, 460, 320);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PrintDialog d(0, 150, PrintRequest{true, 0, 150, 1}, &window);
        d.setWindowModality(Qt::ApplicationModal); // as the program shows it
        struct Seen {
            bool dialogOpen = false;
            QWidget *parent = nullptr;
            QRect box;
            PrintRequest request;
        };
        QList<Seen> seen;
        bool refuse = true;
        d.setCheck([&](const PrintRequest &r) {
            Seen s;
            s.dialogOpen = d.isVisible();
            s.request = r;
            const auto box = talvo::buildMessageBox(QStringLiteral("No se pudo empezar a imprimir."),
                                                    QStringLiteral("Error"), talvo::MessageButtons::Ok,
                                                    talvo::MessageIcon::Exclamation, talvo::dialogParent());
            s.parent = box->parentWidget();
            box->show(); // shown, not run: nothing waits for an answer
            if (QTest::qWaitForWindowExposed(box.get()))
                s.box = box->frameGeometry();
            seen.append(s);
            return !refuse;
        });
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.move(10, 10);
        QTRY_COMPARE(d.frameGeometry().topLeft(), QPoint(10, 10));
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        typeInto(d.copias, QStringLiteral("3"));

        QCOMPARE(clickOn(d.aceptar), static_cast<QWidget *>(d.aceptar));
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen[0].dialogOpen);
        QCOMPARE(seen[0].request.copies, 3);
        QCOMPARE(seen[0].parent, static_cast<QWidget *>(&d));
        QVERIFY(!seen[0].box.isEmpty());
        const QPoint offset = seen[0].box.center() - d.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("box centred at %1,%2, the dialog at %3,%4")
                                                               .arg(seen[0].box.center().x())
                                                               .arg(seen[0].box.center().y())
                                                               .arg(d.frameGeometry().center().x())
                                                               .arg(d.frameGeometry().center().y())));
        // Refused: the dialog stays, with what the user chose.
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(d.copias->value(), 3);

        refuse = false;
        QCOMPARE(clickOn(d.aceptar), static_cast<QWidget *>(d.aceptar));
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[1].dialogOpen);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.request().copies, 3);
    }

    void allPagesAgain_andCancel()
    {
        PrintDialog d(0, 150, PrintRequest{false, 3, 7, 1});
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.intervalo->isChecked());
        QCOMPARE(clickOn(d.todas), static_cast<QWidget *>(d.todas));
        QVERIFY(d.request().allPages);
        QCOMPARE(clickOn(d.cancelar), static_cast<QWidget *>(d.cancelar));
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // Printing to a file needs its name; the file chosen is what the
    // printing writes.
    void printToFile()
    {
        PrintDialog d(0, 150, PrintRequest{true, 0, 150, 1});
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(talvo::test::chooseInCombo(d.impresora, d.impresora->findText(PrintDialog::fileEntry())));
        QVERIFY(d.archivo->isEnabled());
        QCOMPARE(clickOn(d.archivo), static_cast<QWidget *>(d.archivo));
        QTest::keyClick(d.archivo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d.archivo, Qt::Key_Delete);
        QVERIFY(!d.aceptar->isEnabled());
        QTest::keyClicks(d.archivo, QStringLiteral("/tmp/curso.pdf"));
        QVERIFY(d.aceptar->isEnabled());
        const PrintRequest r = d.request();
        QCOMPARE(r.outputFile, QStringLiteral("/tmp/curso.pdf"));
        QVERIFY(r.printerName.isEmpty());
    }

    // A name typed without .pdf shows it added once the user leaves the box
    // or accepts: the box shows the name the printout gets. A name that
    // already names a file is left as typed, for the printing to judge.
    void fileNameWithoutPdf_showsItAdded_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("leave"); // the key that leaves the box
        QTest::addColumn<QString>("shown");
        const QString folder = settings_.path();
        QTest::newRow("a bare name, Tab") << "curso" << int(Qt::Key_Tab) << "curso.pdf";
        QTest::newRow("a full path, Return") << folder + "/curso" << int(Qt::Key_Return) << folder + "/curso.pdf";
        QTest::newRow("upper case, kept") << folder + "/CURSO.PDF" << int(Qt::Key_Tab) << folder + "/CURSO.PDF";
        QTest::newRow("an existing file, kept")
            << folder + "/registro.dat" << int(Qt::Key_Tab) << folder + "/registro.dat";
    }
    void fileNameWithoutPdf_showsItAdded()
    {
        QFETCH(QString, typed);
        QFETCH(int, leave);
        QFETCH(QString, shown);
        QFile existing(settings_.filePath(QStringLiteral("registro.dat")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        PrintDialog d(0, 150, PrintRequest{true, 0, 150, 1});
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QVERIFY(talvo::test::chooseInCombo(d.impresora, d.impresora->findText(PrintDialog::fileEntry())));
        QCOMPARE(clickOn(d.archivo), static_cast<QWidget *>(d.archivo));
        QTest::keyClick(d.archivo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.archivo, typed);
        QTest::keyClick(d.windowHandle(), Qt::Key(leave)); // to the focus, as a key arrives
        QCOMPARE(d.archivo->text(), shown);
        QCOMPARE(d.request().outputFile, shown);
        QCOMPARE(d.result(), leave == Qt::Key_Return ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    // The kind column of a file dialog: "Carpeta" for a folder, not the
    // toolkit's untranslated "Folder".
    void fileDialog_kindsInSpanish()
    {
        talvo::test::TempWorkDir dir;
        dir.write(QStringLiteral("Acrobat/AcroRd32.exe"), "#!/bin/sh\n");
        QFileDialog d(nullptr, QStringLiteral("Abrir"));
        QTreeView *view = showSpanishFileDialog(d, dir.path());
        QVERIFY(view);
        const auto kindOf = [&](const QString &name) { return columnOf(view, name, 2); };
        QTRY_COMPARE(kindOf(QStringLiteral("Acrobat")), QStringLiteral("Carpeta"));
        d.setDirectory(dir.file(QStringLiteral("Acrobat")));
        QTRY_COMPARE(kindOf(QStringLiteral("AcroRd32.exe")), QStringLiteral("Archivo EXE"));
        QCOMPARE(d.labelText(QFileDialog::Reject), QStringLiteral("Cancelar"));
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(d.grab().save(shots + QStringLiteral("/dialogo_archivo.png")));
    }

    // Every heading of the list and every place on its left is read whole:
    // each column is at least as wide as its heading's text and its margins
    // and lies inside the list, and each place's entry fits its list. Also
    // when an earlier dialog left narrow widths in the settings.
    void fileDialog_headingsAndPlacesWhole_data()
    {
        QTest::addColumn<bool>("narrowedBefore");
        QTest::newRow("first dialog") << false;
        QTest::newRow("after a dialog left narrow widths") << true;
    }
    void fileDialog_headingsAndPlacesWhole()
    {
        QFETCH(bool, narrowedBefore);
        QFile::remove(settings_.filePath(QStringLiteral("QtProject.conf")));
        talvo::test::TempWorkDir dir;
        dir.write(QStringLiteral("Acrobat/AcroRd32.exe"), "#!/bin/sh\n");
        if (narrowedBefore) {
            QFileDialog before(nullptr, QStringLiteral("Abrir"));
            QTreeView *view = showSpanishFileDialog(before, dir.path());
            QVERIFY(view);
            for (int s = 0; s < view->header()->count(); ++s)
                view->header()->resizeSection(s, 12);
            auto *splitter = before.findChild<QSplitter *>(QStringLiteral("splitter"));
            QVERIFY(splitter);
            splitter->setSizes({1, before.width()});
        } // the dialog keeps its widths in the settings as it goes
        QFileDialog d(nullptr, QStringLiteral("Abrir"));
        QTreeView *view = showSpanishFileDialog(d, dir.path());
        QVERIFY(view);
        QTRY_COMPARE(columnOf(view, QStringLiteral("Acrobat"), 2), QStringLiteral("Carpeta"));
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(d.grab().save(shots + QStringLiteral("/dialogo_archivo_%1.png").arg(int(narrowedBefore))));

        QHeaderView *header = view->header();
        const QFontMetrics fm(header->font());
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        QStringList headings;
        for (int s = 0; s < header->count(); ++s) {
            const QString text = view->model()->headerData(s, Qt::Horizontal).toString();
            headings.append(text);
            QVERIFY2(header->sectionSize(s) >= fm.horizontalAdvance(text) + 2 * margin, qPrintable(text));
            QVERIFY2(header->sectionViewportPosition(s) >= 0, qPrintable(text));
            QVERIFY2(header->sectionViewportPosition(s) + header->sectionSize(s) <= header->viewport()->width(),
                     qPrintable(QStringLiteral("%1 ends at %2, the list at %3")
                                    .arg(text)
                                    .arg(header->sectionViewportPosition(s) + header->sectionSize(s))
                                    .arg(header->viewport()->width())));
        }
        QVERIFY2(headings.contains(QStringLiteral("Última modificación")), qPrintable(headings.join(u'|')));

        auto *places = d.findChild<QListView *>(QStringLiteral("sidebar"));
        QVERIFY(places && places->isVisible());
        QVERIFY(places->model()->rowCount() >= 2);
        for (int r = 0; r < places->model()->rowCount(); ++r) {
            const QModelIndex place = places->model()->index(r, 0);
            QVERIFY2(places->sizeHintForIndex(place).width() <= places->viewport()->width(),
                     qPrintable(place.data().toString()));
        }
        QVERIFY(d.frameGeometry().width() <= d.screen()->availableGeometry().width());
    }

    // The kind of each entry is read whole ("Archivo PDF", not "Arc…PDF"):
    // once the folder's entries are in, the kind column is as wide as the
    // widest of them and lies inside the list, which the dialog makes room for.
    void fileDialog_kindsWhole()
    {
        QFile::remove(settings_.filePath(QStringLiteral("QtProject.conf")));
        talvo::test::TempWorkDir dir;
        dir.write(QStringLiteral("curso.pdf"), "%PDF-1.4\n");
        dir.write(QStringLiteral("apuntes.xhtml"), "<html/>");
        dir.write(QStringLiteral("Acrobat/AcroRd32.exe"), "#!/bin/sh\n");
        QFileDialog d(nullptr, QStringLiteral("Abrir"));
        QTreeView *view = showSpanishFileDialog(d, dir.path());
        QVERIFY(view);
        QTRY_COMPARE(columnOf(view, QStringLiteral("apuntes.xhtml"), 2), QStringLiteral("Archivo XHTML"));
        QTRY_COMPARE(columnOf(view, QStringLiteral("curso.pdf"), 2), QStringLiteral("Archivo PDF"));
        QHeaderView *header = view->header();
        // Each kind as the list draws it: its text and the item's margins.
        const QStyle *style = view->style();
        const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const QFontMetrics fm(view->font());
        for (const QString &kind : {QStringLiteral("Archivo PDF"), QStringLiteral("Archivo XHTML")})
            QTRY_VERIFY2(header->sectionSize(2) >= fm.horizontalAdvance(kind) + margins,
                         qPrintable(QStringLiteral("%1 needs %2, the column is %3")
                                        .arg(kind)
                                        .arg(fm.horizontalAdvance(kind) + margins)
                                        .arg(header->sectionSize(2))));
        QTRY_VERIFY(header->sectionViewportPosition(3) + header->sectionSize(3) <= header->viewport()->width());
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(d.grab().save(shots + QStringLiteral("/dialogo_archivo_tipos.png")));
        QVERIFY(d.frameGeometry().width() <= d.screen()->availableGeometry().width());
    }

    // The size of each file as a Spanish dialog writes it, decimal comma
    // and KB/MB, not the toolkit's "16.32 MiB"; a folder shows none.
    void fileDialog_sizesInSpanish()
    {
        talvo::test::TempWorkDir dir;
        dir.write(QStringLiteral("vacio.txt"), QByteArray());
        dir.write(QStringLiteral("nota.txt"), QByteArray(512, 'n'));
        dir.write(QStringLiteral("lista.dat"), QByteArray(1536, 'l'));
        dir.write(QStringLiteral("Acrobat/AcroRd32.exe"), "#!/bin/sh\n");
        QFile big(dir.file(QStringLiteral("curso.pdf")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(17112760)); // 16.32 MiB, a hole on the disk
        big.close();
        QFileDialog d(nullptr, QStringLiteral("Abrir"));
        QTreeView *view = showSpanishFileDialog(d, dir.path());
        QVERIFY(view);
        const auto sizeOf = [&](const QString &name) { return columnOf(view, name, 1); };
        QTRY_COMPARE(sizeOf(QStringLiteral("curso.pdf")), QStringLiteral("16,3 MB"));
        QCOMPARE(sizeOf(QStringLiteral("lista.dat")), QStringLiteral("1,5 KB"));
        QCOMPARE(sizeOf(QStringLiteral("nota.txt")), QStringLiteral("512 bytes"));
        QCOMPARE(sizeOf(QStringLiteral("vacio.txt")), QStringLiteral("0 bytes"));
        QCOMPARE(sizeOf(QStringLiteral("Acrobat")), QString());
        QVERIFY(!view->header()->isSectionHidden(1));
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(d.grab().save(shots + QStringLiteral("/dialogo_archivo_tamanos.png")));
    }

    // The modification date of each entry in Spanish (day before month),
    // whatever the system's language.
    void fileDialog_datesInSpanish()
    {
        talvo::test::TempWorkDir dir;
        dir.write(QStringLiteral("lector.exe"), "#!/bin/sh\n");
        QFile file(dir.file(QStringLiteral("lector.exe")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(QDate(2025, 3, 24), QTime(17, 5)), QFileDevice::FileModificationTime));
        file.close();
        QFileDialog d(nullptr, QStringLiteral("Abrir"));
        QTreeView *view = showSpanishFileDialog(d, dir.path());
        QVERIFY(view);
        QTRY_COMPARE(columnOf(view, QStringLiteral("lector.exe"), 3), QStringLiteral("24/3/25 17:05"));
    }
};

QTEST_MAIN(TestPrintDialog)
#include "test_print_dialog.moc"
