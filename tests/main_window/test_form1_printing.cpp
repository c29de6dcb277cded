// Printing from the main window: the print dialog's choice, every chosen page
// built and printed two to a sheet, print mode while it lasts, and the page
// shown before built again afterwards.
#include "course_fixture.h"
#include "form1_fixture.h"
#include "tests/support/real_input.h"
#include "page_output_double.h"
#include "test_doubles.h"
#include "tests/support/sshfs_share.h"

#include "app/storage/durable_file.h"
#include "app/basics/numeric.h"
#include "app/printing/printer_output.h"
#include "app/windows/windows.h"
#include "main_window/form1.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <cerrno>
#include <climits>
#include <new>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using talvo::PrintRequest;
using talvo::main_window::Form1;
using talvo::test::RecordingPageOutput;
using talvo::test::ScriptedDialogs;
using talvo::test::TempWorkDir;

namespace {

bool shown(const QWidget *w)
{
    return w && !w->isHidden();
}

// Records what the window looks like at every text put on paper.
class ProbeOutput : public RecordingPageOutput {
public:
    Form1 *form = nullptr;
    struct State {
        bool imprimiendo, panel1, picture2, tituloaux, anyButton;
        Qt::CursorShape cursor;
    };
    QList<State> states;
    QString grabTo; // where to save a picture of the window at the first text printed
    void drawText(double left, double top, const QString &text, const QFont &font) override
    {
        if (!grabTo.isEmpty() && states.isEmpty())
            form->grab().save(grabTo);
        bool button = false;
        for (int i = 0; i < 6; ++i)
            button = button || shown(form->Command1(i));
        states.append({form->imprimiendo(), form->statusPanelText(1).isEmpty() ? false : true, shown(form->Picture2()),
                       shown(form->tituloaux()), button, form->cursor().shape()});
        RecordingPageOutput::drawText(left, top, text, font);
    }
};

// A printer that puts each sheet on a picture at the screen's scale (15
// twips a pixel), so that a printed page can be laid beside the screen.
class PaintingOutput : public talvo::PageOutput {
public:
    QList<QImage> sheets;
    QSizeF pageSizeTwips() const override { return QSizeF(11520, 15840); }
    bool begin(const QString &, int, const QString &, QString *) override
    {
        newPage();
        return true;
    }
    void drawText(double left, double top, const QString &text, const QFont &font) override
    {
        QPainter p(&sheets.last());
        QFont f(font);
        f.setPixelSize(int(font.pointSizeF() * 20 / 15));
        p.setFont(f);
        p.drawText(QPointF(left / 15, top / 15 + QFontMetricsF(f).ascent()), text);
    }
    void drawPicture(double left, double top, double width, double height, const QImage &picture) override
    {
        QPainter p(&sheets.last());
        p.drawImage(QRectF(left / 15, top / 15, width / 15, height / 15), picture);
    }
    void drawLine(double x1, double y1, double x2, double y2) override
    {
        QPainter p(&sheets.last());
        p.drawLine(QPointF(x1 / 15, y1 / 15), QPointF(x2 / 15, y2 / 15));
    }
    void newPage() override
    {
        QImage sheet(768, 1056, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        sheets.append(sheet);
    }
    bool end(QString *) override { return true; }
};

// A printer that prints nothing and fails as told: its new page refused at
// the given sheet, or its state turned to Error once some sheets are begun.
class FakePrintEngine : public QPaintEngine, public QPrintEngine {
public:
    int failNewPageAt = -1;    // the sheet whose start is refused
    int errorAfterSheets = -1; // Error once more sheets than this are begun
    int sheets = 1;
    bool aborted = false;
    bool active = false;

    FakePrintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return active = true; }
    bool end() override
    {
        active = false;
        return true;
    }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override {}
    void drawLines(const QLineF *, int) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    void setProperty(PrintEnginePropertyKey, const QVariant &) override {}
    QVariant property(PrintEnginePropertyKey key) const override
    {
        return key == PPK_Resolution ? QVariant(1200) : QVariant();
    }
    bool newPage() override { return ++sheets != failNewPageAt; }
    bool abort() override { return aborted = true; }
    int metric(QPaintDevice::PaintDeviceMetric m) const override
    {
        switch (m) {
        case QPaintDevice::PdmWidth: return 9000;
        case QPaintDevice::PdmHeight: return 13000;
        case QPaintDevice::PdmWidthMM: return 190;
        case QPaintDevice::PdmHeightMM: return 275;
        case QPaintDevice::PdmNumColors: return INT_MAX;
        case QPaintDevice::PdmDepth: return 24;
        case QPaintDevice::PdmDevicePixelRatio: return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 1200; // the resolutions
        }
    }
    QPrinter::PrinterState printerState() const override
    {
        if (errorAfterSheets >= 0 && sheets > errorAfterSheets)
            return QPrinter::Error;
        return active ? QPrinter::Active : QPrinter::Idle;
    }
};

class FakePrinter : public QPrinter {
public:
    explicit FakePrinter(FakePrintEngine *engine) : QPrinter(QPrinter::HighResolution) { setEngines(engine, engine); }
};

// Runs out of memory at the `at`-th picture.
class ShortOfMemoryOutput : public RecordingPageOutput {
public:
    int at = 5;
    void drawPicture(double left, double top, double width, double height, const QImage &picture) override
    {
        if (--at == 0)
            throw std::bad_alloc();
        RecordingPageOutput::drawPicture(left, top, width, height, picture);
    }
};

// The share of pixels of `a` that differ clearly from every pixel of `b`
// around the same place (one pixel either way: pictures placed at fractional
// twips land half a pixel apart on the screen and on paper).
double differingShare(const QImage &a, const QImage &b)
{
    auto close = [](QColor p, QColor q) {
        return qAbs(p.red() - q.red()) + qAbs(p.green() - q.green()) + qAbs(p.blue() - q.blue()) <= 96;
    };
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = b.valid(x + dx, y + dy) && close(a.pixelColor(x, y), b.pixelColor(x + dx, y + dy));
            if (!found)
                ++differing;
        }
    return double(differing) / (a.width() * a.height());
}

struct Sheet {
    QStringList footers;      // in print order
    QList<double> footerTops; // their tops
};

QList<Sheet> sheets(const RecordingPageOutput &out)
{
    QList<Sheet> s;
    for (const auto &i : out.items) {
        if (i.kind == QLatin1String("begin") || i.kind == QLatin1String("newPage"))
            s.append(Sheet{});
        else if (i.kind == QLatin1String("text") && i.text.startsWith(QStringLiteral("Página "))) {
            s.last().footers << i.text;
            s.last().footerTops << i.top;
        }
    }
    return s;
}

} // namespace

// The user's home for one test: a folder outside the program's, made the
// home the print dialog proposes; the old home comes back afterwards.
class TempHome {
public:
    TempHome() : previous_(qgetenv("HOME")) { qputenv("HOME", dir_.path().toLocal8Bit()); }
    ~TempHome() { qputenv("HOME", previous_); }
    QString file(const QString &name) const { return dir_.filePath(name); }
    QString path() const { return dir_.path(); }
    bool write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // What the folder holds besides `keep` (leftover temporary files).
    QStringList others(const QStringList &keep = {}) const
    {
        QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &k : keep)
            left.removeAll(k);
        return left;
    }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// While it lives, this thread writes files as an ordinary user does: root's
// right to pass over a folder's permissions is put aside (and restored).
class WithoutOverride {
public:
    WithoutOverride()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        lowered[CAP_TO_INDEX(CAP_DAC_READ_SEARCH)].effective &= ~CAP_TO_MASK(CAP_DAC_READ_SEARCH);
        dropped_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutOverride()
    {
        if (dropped_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutOverride(const WithoutOverride &) = delete;
    WithoutOverride &operator=(const WithoutOverride &) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

bool isWholePdf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF") && bytes.contains("trailer");
}

class TestForm1Printing : public QObject, private talvo::test::Form1Harness {
    Q_OBJECT

    std::unique_ptr<talvo::test::SshfsShare> share_; // set up by the first test that needs it

    Form1 *start() { return Form1Harness::start(QStringLiteral("JUAN")); }
    std::shared_ptr<ProbeOutput> probe()
    {
        auto p = std::make_shared<ProbeOutput>();
        p->form = form_;
        talvo::setPageOutput(p);
        return p;
    }
    void checkRestored(int page)
    {
        QVERIFY(!form_->imprimiendo());
        QCOMPARE(form_->pagina(), page);
        QCOMPARE(form_->statusPanelText(1), QStringLiteral("Página %1").arg(page));
        QVERIFY(shown(form_->Picture1()));
        QVERIFY(!shown(form_->Picture2()) && !shown(form_->tituloaux()));
        QVERIFY(shown(form_->Command1(1)) && shown(form_->Command1(2)) && shown(form_->Command1(3)));
        QVERIFY(shown(form_->titulo()));
        QCOMPARE(form_->titulo()->text(), talvo::test::fixtureTitle(page));
        QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);
    }

private slots:
    void initTestCase() { registerForm1(); }
    void cleanupTestCase() { share_.reset(); }
    void init()
    {
        talvo::test::GlossaryFixture g;
        g.terms[QStringLiteral("SOPORTE")] = QStringLiteral("Elementos de grado positivo.");
        g.pageTerms[20] = {QStringLiteral("SOPORTE")};
        g.pageTerms[14] = {QStringLiteral("SOPORTE")};
        setUp(g);
    }
    void cleanup()
    {
        talvo::setPageOutput(nullptr);
        tearDown();
    }

    void pages13to16_twoCopies()
    {
        start();
        form_->ir_a_pagina(20);
        QCOMPARE(talvo::test::clickOn(form_->Command1(5)), static_cast<QWidget *>(form_->Command1(5)));
        QListWidget *terms = form_->List1();
        QCOMPARE(talvo::test::clickAt(terms->viewport(), terms->visualItemRect(terms->item(0)).center()),
                 terms->viewport());
        QVERIFY(shown(form_->Command7()));
        auto out = probe();
        dialogs_->answerPrint(PrintRequest{false, 13, 16, 2, QStringLiteral("Impresora del aula")});
        form_->menuimprimir_Click();
        // The pages go to the printer chosen in the dialog.
        QCOMPARE(out->printerName, QStringLiteral("Impresora del aula"));
        QCOMPARE(dialogs_->last().kind, ScriptedDialogs::Kind::Print);
        QCOMPARE(dialogs_->last().text, QStringLiteral("0-150"));
        QCOMPARE(dialogs_->last().initial, QStringLiteral("todas 0-150 x1"));

        // Two pages a sheet, each copy from a new sheet.
        const auto s = sheets(*out);
        QCOMPARE(s.size(), 4);
        QCOMPARE(out->pages(), 4);
        const QStringList a{QStringLiteral("Página 13"), QStringLiteral("Página 14")};
        const QStringList b{QStringLiteral("Página 15"), QStringLiteral("Página 16")};
        QCOMPARE(s[0].footers, a);
        QCOMPARE(s[1].footers, b);
        QCOMPARE(s[2].footers, a);
        QCOMPARE(s[3].footers, b);
        const double h = out->pageSize.height();
        QCOMPARE(s[1].footerTops, (QList<double>{h / 2 - 250, h - 750 - 250}));
        QCOMPARE(out->items.first().kind, QStringLiteral("begin"));
        QCOMPARE(out->items.last().kind, QStringLiteral("end"));

        // Print mode all along: the frozen copy, the hourglass, no buttons.
        QVERIFY(!out->states.isEmpty());
        for (const auto &st : out->states) {
            QVERIFY(st.imprimiendo);
            QVERIFY(st.picture2 && st.tituloaux);
            QVERIFY(!st.anyButton);
            QCOMPARE(st.cursor, Qt::WaitCursor);
        }
        QCOMPARE(form_->tituloaux()->text(), talvo::test::fixtureTitle(20));

        // And afterwards page 20 again, built afresh: the box is gone.
        checkRestored(20);
        QVERIFY(!shown(form_->Command7()));
        QVERIFY(shown(form_->Command1(5)));
    }

    // What stands on paper is what the page area holds, offset by the margin
    // and the title band.
    void aPrintedPageIsThePageArea()
    {
        start();
        auto out = probe();
        dialogs_->answerPrint(PrintRequest{false, 17, 18, 1});
        form_->menuimprimir_Click();
        const double w = out->pageSize.width(), h = out->pageSize.height();
        for (int half = 0; half < 2; ++half) {
            const int page = 17 + half;
            const double t = half == 0 ? 750 : h / 2, b = half == 0 ? h / 2 : h - 750;
            const double y0 = t + (b - t) / 15;
            QList<QRectF> expected;
            form_->ir_a_pagina(page);
            const auto &a = form_->area();
            // Back to front as the screen stacks them.
            for (int k = 1; k <= 5; ++k)
                if (a.Imagen[k].visible)
                    expected << QRectF(750 + a.Imagen[k].left, y0 + a.Imagen[k].top, a.Imagen[k].width,
                                       a.Imagen[k].height);
            for (int k = 8; k >= 1; --k)
                if (a.texto1[k].visible)
                    expected << QRectF(750 + a.texto1[k].left, y0 + a.texto1[k].top, a.texto1[k].width,
                                       a.texto1[k].height);
            QVERIFY(!expected.isEmpty());
            QList<QRectF> got;
            QString title;
            int lines = 0;
            for (const auto &i : out->items) {
                const bool inHalf = i.top >= t && i.top < b;
                if (!inHalf)
                    continue;
                if (i.kind == QLatin1String("picture"))
                    got << QRectF(i.left, i.top, i.width, i.height);
                else if (i.kind == QLatin1String("line"))
                    ++lines;
                else if (i.kind == QLatin1String("text") && title.isEmpty())
                    title = i.text;
            }
            QCOMPARE(got, expected);
            QCOMPARE(title, talvo::test::fixtureTitle(page));
            QCOMPARE(lines, 4);
            Q_UNUSED(w);
        }
    }

    void cancel_printsNothing()
    {
        start();
        form_->ir_a_pagina(33);
        auto out = probe();
        dialogs_->answerPrint(std::nullopt);
        form_->menuimprimir_Click();
        QVERIFY(out->items.isEmpty());
        checkRestored(33);
        for (int p = 0; p <= 150; ++p)
            QVERIFY(!form_->imprimir_pagina(p));
    }

    void emptyRange_printsNothing()
    {
        start();
        form_->ir_a_pagina(5);
        auto out = probe();
        dialogs_->answerPrint(PrintRequest{false, 20, 10, 1});
        form_->menuimprimir_Click();
        QVERIFY(out->items.isEmpty());
        checkRestored(5);
    }

    void keyP_printsAndAThirdPageStartsASheet()
    {
        start();
        form_->ir_a_pagina(9);
        auto out = probe();
        dialogs_->answerPrint(PrintRequest{false, 2, 4, 1});
        QTest::keyClick(form_, Qt::Key_P);
        const auto s = sheets(*out);
        QCOMPARE(s.size(), 2);
        QCOMPARE(s[1].footers, QStringList{QStringLiteral("Página 4")});
        QCOMPARE(form_->pagina_guardada(), 9);
        checkRestored(9);
    }

    void allPages_onSeventySixSheets()
    {
        start();
        form_->ir_a_pagina(1);
        auto out = probe();
        dialogs_->answerPrint(PrintRequest{true, 0, 0, 1});
        form_->menuItem(QStringLiteral("menuimprimir"))->setEnabled(true); // as a student's login leaves it
        chooseFromMenu(QStringLiteral("menuarchivo"), QStringLiteral("menuimprimir"));
        const auto s = sheets(*out);
        QCOMPARE(s.size(), 76);
        QCOMPARE(s.last().footers, QStringList{QStringLiteral("Página 150")});
        checkRestored(1);
    }

    // With no printer installed the dialog offers only "print to file": the
    // pages must land in the file it names, not vanish.
    void printToFile_writesTheChosenFile()
    {
        start();
        form_->ir_a_pagina(14);
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());
        TempHome home;
        const QString pdf = home.file(QStringLiteral("impreso.pdf"));
        PrintRequest r{false, 13, 14, 1};
        r.outputFile = pdf;
        dialogs_->answerPrint(r);
        form_->menuimprimir_Click();
        checkRestored(14);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.size() > 1000);
        QVERIFY(f.read(5) == QByteArray("%PDF-"));
        QVERIFY(isWholePdf(pdf));
        QCOMPARE(home.others({QStringLiteral("impreso.pdf")}), QStringList());
    }

    // A name without a folder goes to the home the dialog proposes, never
    // to the program's folder where the program runs: the installed manual
    // of that name stays as it is.
    void bareName_goesToTheHome()
    {
        dir_->write(QStringLiteral("talvo_manual_de_usuario.PDF"), "%PDF-1.4 el manual");
        start();
        form_->ir_a_pagina(14);
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());
        TempHome home;
        PrintRequest r{false, 13, 13, 1};
        r.outputFile = QStringLiteral("talvo_manual_de_usuario.PDF");
        dialogs_->answerPrint(r);
        form_->menuimprimir_Click();
        checkRestored(14);
        QCOMPARE(dir_->read(QStringLiteral("talvo_manual_de_usuario.PDF")), QByteArray("%PDF-1.4 el manual"));
        QVERIFY(isWholePdf(home.file(QStringLiteral("talvo_manual_de_usuario.PDF"))));
    }

    // No file of the program's can be printed over, however it is named;
    // nothing is printed and the user is told.
    void programFiles_areRefused_data()
    {
        QTest::addColumn<QString>("typed"); // {P}: the program's folder, {H}: the home
        QTest::newRow("the users file") << "{P}/usuarios/registro.dat";
        QTest::newRow("a new file beside the data") << "{P}/hoja.pdf";
        QTest::newRow("through a link in the home") << "{H}/enlace/usuarios/registro.dat";
    }
    void programFiles_areRefused()
    {
        QFETCH(QString, typed);
        const QByteArray users = "\"ADMINISTRADOR\"\r\n\"CLAVE\"\r\n";
        dir_->write(QStringLiteral("usuarios/registro.dat"), users);
        start();
        form_->ir_a_pagina(20);
        TempHome home;
        QVERIFY(QFile::link(dir_->path(), home.file(QStringLiteral("enlace"))));
        auto out = probe();
        PrintRequest r{false, 13, 14, 1};
        r.outputFile =
            QString(typed).replace(QStringLiteral("{P}"), dir_->path()).replace(QStringLiteral("{H}"), home.path());
        dialogs_->answerPrint(r).answer(talvo::MessageAnswer::Ok).answerPrint(std::nullopt);
        form_->menuimprimir_Click();
        QCOMPARE(dialogs_->boxes().size(), 3);
        QCOMPARE(dialogs_->boxes()[1].title, QStringLiteral("Error"));
        QVERIFY(dialogs_->boxes()[1].text.contains(QStringLiteral("carpeta del programa")));
        QVERIFY(out->items.isEmpty());
        QCOMPARE(dir_->read(QStringLiteral("usuarios/registro.dat")), users);
        QVERIFY(!QFile::exists(dir_->file(QStringLiteral("hoja.pdf"))));
        checkRestored(20);
    }

    // An existing PDF document is replaced only when the user says so; the
    // name typed without .pdf is asked about, and printed to, with it.
    void existingFile_replacedOnlyWhenConfirmed_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("typed");
        QTest::newRow("kept") << false << "apuntes.pdf";
        QTest::newRow("replaced") << true << "apuntes.pdf";
        QTest::newRow("replaced, typed without .pdf") << true << "apuntes";
    }
    void existingFile_replacedOnlyWhenConfirmed()
    {
        QFETCH(bool, replace);
        QFETCH(QString, typed);
        start();
        form_->ir_a_pagina(20);
        TempHome home;
        const QString pdf = home.file(QStringLiteral("apuntes.pdf"));
        QVERIFY(home.write(QStringLiteral("apuntes.pdf"), "%PDF-1.4 mis apuntes"));
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());
        PrintRequest r{false, 13, 13, 1};
        r.outputFile = home.file(typed);
        dialogs_->answerPrint(r).answer(replace ? talvo::MessageAnswer::Ok : talvo::MessageAnswer::Cancel);
        if (!replace) // back in the dialog, the user gives up
            dialogs_->answerPrint(std::nullopt);
        form_->menuimprimir_Click();
        QCOMPARE(dialogs_->pending(), 0);
        if (replace)
            QVERIFY(isWholePdf(pdf));
        else
            QCOMPARE(home.read(QStringLiteral("apuntes.pdf")), QByteArray("%PDF-1.4 mis apuntes"));
        QCOMPARE(home.others({QStringLiteral("apuntes.pdf")}), QStringList());
        const auto &question = dialogs_->boxes()[1];
        QCOMPARE(question.kind, ScriptedDialogs::Kind::Message);
        QVERIFY(question.text.contains(QStringLiteral("¿Desea reemplazarlo?")));
        QVERIFY(question.overPrint);
        QVERIFY(question.text.contains(QDir::toNativeSeparators(pdf) + QLatin1Char(' ')));
        // Return keeps the file.
        QCOMPARE(question.buttons, talvo::MessageButtons::OkCancelDefaultCancel);
        if (replace) {
            QCOMPARE(dialogs_->boxes().size(), 2);
        } else {
            QCOMPARE(dialogs_->printsOpenedOn.size(), 2);
            QCOMPARE(dialogs_->printsOpenedOn[1].outputFile, pdf);
        }
        checkRestored(20);
    }

    // Only a PDF document is printed over: another file named .pdf, or a
    // file of another kind, is refused with a message that names it and
    // says why, and it stays as it was.
    void existingFileNotAPdf_isRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("says");
        QTest::newRow("a users file renamed .pdf")
            << "registro.pdf" << QByteArray("\"ADMINISTRADOR\"\r\n\"CLAVE\"\r\n") << "no es un documento PDF";
        QTest::newRow("an empty file named .pdf") << "vacio.pdf" << QByteArray() << "no es un documento PDF";
        QTest::newRow("a marks file") << "ANA.dat" << QByteArray("\"ANA\",\"7\"\r\n") << "no es un documento PDF";
        QTest::newRow("a PDF named otherwise") << "copia.dat" << QByteArray("%PDF-1.4 ") << "no termina en .pdf";
    }
    void existingFileNotAPdf_isRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        start();
        form_->ir_a_pagina(20);
        TempHome home;
        QVERIFY(home.write(name, content));
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());
        PrintRequest r{false, 13, 13, 1};
        r.outputFile = home.file(name);
        dialogs_->answerPrint(r).answer(talvo::MessageAnswer::Ok).answerPrint(std::nullopt);
        form_->menuimprimir_Click();
        QCOMPARE(home.read(name), content);
        QCOMPARE(home.others({name}), QStringList());
        QCOMPARE(dialogs_->pending(), 0);
        QCOMPARE(dialogs_->boxes()[1].title, QStringLiteral("Error"));
        const QString text = dialogs_->boxes()[1].text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(r.outputFile) + QLatin1Char(':')) && text.contains(says),
                 qPrintable(text));
        QVERIFY(dialogs_->boxes()[1].overPrint);
        QCOMPARE(dialogs_->printsOpenedOn[1].outputFile, r.outputFile);
        checkRestored(20);
    }

    // The disk refuses one step of writing the PDF: the user is told which
    // file and why, and no half-written file is left (an old file keeps
    // its content).
    void failedWrite_isReportedAndLeavesNothing_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("existing");
        for (const auto &[name, st] :
             {std::pair{"write", talvo::DiskStep::Write}, std::pair{"sync", talvo::DiskStep::Sync},
              std::pair{"close", talvo::DiskStep::Close}, std::pair{"rename", talvo::DiskStep::Rename}}) {
            QTest::addRow("%s, new file", name) << int(st) << false;
            QTest::addRow("%s, old file", name) << int(st) << true;
        }
    }
    void failedWrite_isReportedAndLeavesNothing()
    {
        QFETCH(int, step);
        QFETCH(bool, existing);
        start();
        form_->ir_a_pagina(20);
        TempHome home;
        const QString pdf = home.file(QStringLiteral("curso.pdf"));
        const QByteArray old = "%PDF-1.4 la versión anterior";
        if (existing)
            QVERIFY(home.write(QStringLiteral("curso.pdf"), old));
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());
        PrintRequest r{false, 0, 9, 1};
        r.outputFile = pdf;
        dialogs_->answerPrint(r);
        if (existing)
            dialogs_->answer(talvo::MessageAnswer::Ok);
        dialogs_->answer(talvo::MessageAnswer::Ok);
        int refused = 0;
        talvo::DiskSteps::setHook([&](talvo::DiskStep s) {
            if (int(s) != step)
                return true;
            ++refused;
            return false;
        });
        form_->menuimprimir_Click();
        talvo::DiskSteps::setHook({});
        QCOMPARE(refused, 1);
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QVERIFY2(dialogs_->last().text.contains(QDir::toNativeSeparators(pdf)), qPrintable(dialogs_->last().text));
        QVERIFY2(dialogs_->last().text.contains(talvo::describeDiskError(EIO)), qPrintable(dialogs_->last().text));
        if (existing) {
            QCOMPARE(home.read(QStringLiteral("curso.pdf")), old);
            QCOMPARE(home.others({QStringLiteral("curso.pdf")}), QStringList());
        } else {
            QVERIFY(!QFile::exists(pdf));
            QCOMPARE(home.others(), QStringList());
        }
        checkRestored(20);
    }

    // The printed cover shows what the screen shows: its title picture over
    // the middle emblem, not hidden under it.
    void printedCover_isTheScreensCover()
    {
        if (talvo::test::dataTreeDir().isEmpty())
            QSKIP("the generated data tree was not built");
        dir_.reset();
        dir_ = std::make_unique<TempWorkDir>(true);
        start();
        form_->ir_a_pagina(0);
        const auto &a = form_->area();
        QVERIFY(a.Imagen[2].visible && a.texto1[1].visible);
        QVERIFY(QRectF(a.Imagen[2].left, a.Imagen[2].top, a.Imagen[2].width, a.Imagen[2].height)
                    .intersects(QRectF(a.texto1[1].left, a.texto1[1].top, a.texto1[1].width, a.texto1[1].height)));
        const QImage screen = form_->Picture1()->grab().toImage().convertToFormat(QImage::Format_RGB32);

        auto out = std::make_shared<PaintingOutput>();
        talvo::setPageOutput(out);
        dialogs_->answerPrint(PrintRequest{false, 0, 0, 1});
        form_->menuimprimir_Click();
        QCOMPARE(out->sheets.size(), 1);
        // The page area stands at the margin, below the (empty) title band.
        const double t = 750, b = 15840 / 2, y0 = t + (b - t) / 15;
        const QPoint origin(750 / 15, int(std::lround(y0 / 15)));
        const QRect title = form_->texto1(1)->geometry();
        const QImage printed = out->sheets[0].copy(title.translated(origin));
        const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR");
        if (!shots.isEmpty()) {
            out->sheets[0].save(shots + QStringLiteral("/portada_impresa.png"));
            screen.save(shots + QStringLiteral("/portada_pantalla.png"));
        }
        const double share = differingShare(printed, screen.copy(title));
        QVERIFY2(share < 0.01,
                 qPrintable(QStringLiteral("%1 % of the title differs from the screen").arg(share * 100)));
        QVERIFY(!form_->imprimiendo());
        QCOMPARE(form_->pagina(), 0);
    }

    // An output that cannot start says where it was to print, and why when
    // it knows; the dialog stays open as the user left it, and print mode
    // ends as after any printing error.
    void outputThatCannotStart_saysSo_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<QString>("why"); // what the output says of it
        QTest::addColumn<QString>("says");
        QTest::newRow("the default printer") << "" << false << ""
                                             << "No se pudo empezar a imprimir en la impresora "
                                                "predeterminada.";
        QTest::newRow("a printer by name") << "Aula 3" << false << ""
                                           << "No se pudo empezar a imprimir en la "
                                              "impresora Aula 3.";
        QTest::newRow("a file") << "" << true << ""
                                << "No se pudo empezar a imprimir en el archivo {F}.";
        QTest::newRow("a file, and why") << "" << true << "El disco está lleno."
                                         << "No se pudo empezar a imprimir.\nEl disco está lleno.";
    }
    void outputThatCannotStart_saysSo()
    {
        QFETCH(QString, printer);
        QFETCH(bool, toFile);
        QFETCH(QString, why);
        QFETCH(QString, says);
        start();
        form_->ir_a_pagina(14);
        auto out = probe();
        out->beginResult = false;
        out->beginError = why;
        TempHome home;
        PrintRequest r{false, 13, 14, 2, printer};
        if (toFile)
            r.outputFile = home.file(QStringLiteral("impreso.pdf"));
        dialogs_->answerPrint(r).answer(talvo::MessageAnswer::Ok).answerPrint(std::nullopt);
        form_->menuimprimir_Click();
        QCOMPARE(out->items.size(), 1); // the refused begin, nothing after it
        QVERIFY(!QFile::exists(home.file(QStringLiteral("impreso.pdf"))));
        QCOMPARE(dialogs_->pending(), 0);
        QCOMPARE(dialogs_->boxes()[1].title, QStringLiteral("Error"));
        QCOMPARE(dialogs_->boxes()[1].text,
                 QString(says).replace(QStringLiteral("{F}"), QDir::toNativeSeparators(r.outputFile)));
        QVERIFY(dialogs_->boxes()[1].overPrint); // said over the dialog, which stays open
        QCOMPARE(dialogs_->printsOpenedOn.size(), 2);
        const PrintRequest &reopened = dialogs_->printsOpenedOn[1];
        QCOMPARE(reopened.printerName, r.printerName);
        QCOMPARE(reopened.outputFile, r.outputFile);
        QCOMPARE(reopened.copies, 2);
        checkRestored(14);
    }

    // A file that cannot be made in its folder (one this user may not write
    // to): the message names the file and the cause over the dialog, which
    // stays open with the pages, copies and name chosen (.pdf added), for
    // the user to choose another folder, which prints.
    void readOnlyFolder_saysWhyAndReturnsToTheDialog()
    {
        start();
        form_->ir_a_pagina(20);
        TempHome home;
        const QString folder = home.file(QStringLiteral("solo lectura"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther));
        const WithoutOverride asAUser;
        if (QFile probe(folder + QStringLiteral("/prueba")); probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user writes in a folder without the permission to");
        }
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());
        PrintRequest r{false, 13, 14, 3};
        r.outputFile = folder + QStringLiteral("/nuevo");
        PrintRequest again = r;
        again.outputFile = home.file(QStringLiteral("nuevo.pdf"));
        dialogs_->answerPrint(r).answer(talvo::MessageAnswer::Ok).answerPrint(again);
        form_->menuItem(QStringLiteral("menuimprimir"))->setEnabled(true); // as a student's login leaves it
        chooseFromMenu(QStringLiteral("menuarchivo"), QStringLiteral("menuimprimir"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QVERIFY(isWholePdf(home.file(QStringLiteral("nuevo.pdf"))));
        QCOMPARE(dialogs_->pending(), 0);
        QCOMPARE(dialogs_->boxes()[1].title, QStringLiteral("Error"));
        QCOMPARE(dialogs_->boxes()[1].text,
                 QStringLiteral("No se pudo empezar a imprimir.\nNo se puede escribir el archivo %1: no hay permiso "
                                "para escribir en la carpeta.")
                     .arg(QDir::toNativeSeparators(folder + QStringLiteral("/nuevo.pdf"))));
        QCOMPARE(dialogs_->printsOpenedOn.size(), 2);
        const PrintRequest &reopened = dialogs_->printsOpenedOn[1];
        QCOMPARE(reopened.outputFile, folder + QStringLiteral("/nuevo.pdf"));
        QCOMPARE(reopened.allPages, false);
        QCOMPARE(reopened.fromPage, 13);
        QCOMPARE(reopened.toPage, 14);
        QCOMPARE(reopened.copies, 3);
        checkRestored(20);
    }

    // A seat whose users folder is a link into one sshfs mount of the lab's
    // server folder. The same folder mounted a second time, or reached by
    // the server's own path, has device and inode numbers of its own, which
    // the guard of the program's folders cannot know: there what a file is
    // keeps the users' files. No file but a PDF document is printed over,
    // and a new file is named .pdf.
    void sharedUsersFolder_otherPaths_data()
    {
        QTest::addColumn<QString>("typed"); // {A} the seat's mount, {B} a second one, {S} the server's folder
        QTest::addColumn<QString>("says");  // the refusal; empty: printed to the name typed, .pdf added
        QTest::newRow("the users file, a second mount") << "{B}/usuarios/registro.dat"
                                                        << "no es un documento PDF";
        QTest::newRow("the users file, the server's path") << "{S}/usuarios/registro.dat"
                                                           << "no es un documento PDF";
        QTest::newRow("the users file, the seat's mount") << "{A}/usuarios/registro.dat"
                                                          << "carpeta del programa";
        QTest::newRow("a users file renamed .pdf, a second mount") << "{B}/usuarios/ANA.pdf"
                                                                   << "no es un documento PDF";
        QTest::newRow("a new user's file, a second mount") << "{B}/usuarios/ZOE.dat"
                                                           << "";
    }
    void sharedUsersFolder_otherPaths()
    {
        QFETCH(QString, typed);
        QFETCH(QString, says);
        if (const QString why = talvo::test::SshfsShare::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("SSHFS MOUNTS NOT TESTED: ") + why));
        if (!share_) {
            share_ = std::make_unique<talvo::test::SshfsShare>();
            const QString lab = talvo::test::SshfsShare::labOptions();
            QVERIFY2(share_->start({lab, lab}), qPrintable(share_->problem));
        }
        const QString users = share_->exported + QStringLiteral("/usuarios");
        QVERIFY(QDir(users).removeRecursively() && QDir().mkpath(users));
        const QByteArray registro = "\"ADMINISTRADOR\"\r\n\"CLAVE\"\r\n\"ANA\"\r\n\"P\"\r\n";
        const QByteArray ana = "\"ANA\",\"7\",\"\",\"\"\r\n";
        for (const auto &[name, bytes] : {std::pair{"registro.dat", registro}, std::pair{"ANA.pdf", ana}}) {
            QFile f(users + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        // The seat's users folder is the first mount's.
        QVERIFY(QDir(dir_->file(QStringLiteral("usuarios"))).removeRecursively());
        QVERIFY(QFile::link(share_->mounts[0] + QStringLiteral("/usuarios"), dir_->file(QStringLiteral("usuarios"))));
        start();
        form_->ir_a_pagina(20);
        TempHome home;
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());
        PrintRequest r{false, 13, 14, 1};
        r.outputFile = QString(typed)
                           .replace(QStringLiteral("{A}"), dir_->path())
                           .replace(QStringLiteral("{B}"), share_->mounts[1])
                           .replace(QStringLiteral("{S}"), share_->exported);
        dialogs_->answerPrint(r);
        if (!says.isEmpty())
            dialogs_->answer(talvo::MessageAnswer::Ok).answerPrint(std::nullopt);
        form_->menuimprimir_Click();

        auto read = [&users](const QString &name) {
            QFile f(users + QLatin1Char('/') + name);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no se puede leer)");
        };
        QCOMPARE(read(QStringLiteral("registro.dat")), registro);
        QCOMPARE(read(QStringLiteral("ANA.pdf")), ana);
        QStringList present{QStringLiteral("ANA.pdf"), QStringLiteral("registro.dat")};
        if (says.isEmpty()) {
            present.append(QStringLiteral("ZOE.dat.pdf"));
            QVERIFY(isWholePdf(users + QStringLiteral("/ZOE.dat.pdf")));
        }
        QStringList there = QDir(users).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        there.sort();
        present.sort();
        QCOMPARE(there, present);
        QCOMPARE(dialogs_->pending(), 0);
        if (!says.isEmpty()) {
            QCOMPARE(dialogs_->boxes()[1].title, QStringLiteral("Error"));
            const QString text = dialogs_->boxes()[1].text;
            QVERIFY2(text.contains(QDir::toNativeSeparators(r.outputFile) + QLatin1Char(':')) && text.contains(says),
                     qPrintable(text));
        } else {
            QCOMPARE(dialogs_->boxes().size(), 1);
        }
        checkRestored(20);
    }

    // A page that cannot be built stops a printout to a printer; what was
    // printed before it is sent, and the user is told where printing
    // stopped and what went to the printer.
    void missingPageFile_toAPrinter_saysWhatWasSent()
    {
        QFile::remove(dir_->file(QStringLiteral("textos/15_1.gif")));
        start();
        form_->ir_a_pagina(20);
        auto out = probe();
        dialogs_->answerPrint(PrintRequest{false, 13, 16, 1})
            .answer(talvo::MessageAnswer::Ok)
            .answer(talvo::MessageAnswer::Ok);
        form_->menuimprimir_Click();
        QCOMPARE(dialogs_->pending(), 0);
        QVERIFY(dialogs_->boxes()[1].text.contains(QStringLiteral("15_1.gif")));
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QCOMPARE(dialogs_->last().text,
                 QStringLiteral("La impresión se ha detenido en la página 15, que no se ha podido componer. Se han "
                                "enviado a la impresora predeterminada 2 páginas, hasta la página 14."));
        QStringList footers;
        for (const auto &sheet : sheets(*out))
            footers << sheet.footers;
        QCOMPARE(footers, (QStringList{QStringLiteral("Página 13"), QStringLiteral("Página 14")}));
        QCOMPARE(out->items.last().kind, QStringLiteral("end"));
        checkRestored(20);
    }

    // The same to a file: the partial document never replaces the user's
    // file, and no temporary file is left.
    void missingPageFile_toAFile_keepsTheOldFile_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("over an old file") << true;
        QTest::newRow("a new file") << false;
    }
    void missingPageFile_toAFile_keepsTheOldFile()
    {
        QFETCH(bool, existing);
        QFile::remove(dir_->file(QStringLiteral("textos/15_1.gif")));
        start();
        form_->ir_a_pagina(20);
        TempHome home;
        const QString pdf = home.file(QStringLiteral("curso.pdf"));
        if (existing)
            QVERIFY(home.write(QStringLiteral("curso.pdf"), "%PDF-1.4 el curso de ayer"));
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());
        PrintRequest r{false, 13, 16, 2};
        r.outputFile = pdf;
        dialogs_->answerPrint(r);
        if (existing)
            dialogs_->answer(talvo::MessageAnswer::Ok);
        dialogs_->answer(talvo::MessageAnswer::Ok).answer(talvo::MessageAnswer::Ok);
        form_->menuimprimir_Click();
        QCOMPARE(dialogs_->pending(), 0);
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        const QString stopped = QStringLiteral("La impresión se ha detenido en la página 15 de la copia 1 de 2");
        QVERIFY2(dialogs_->last().text.startsWith(stopped), qPrintable(dialogs_->last().text));
        if (existing) {
            QVERIFY(dialogs_->last().text.endsWith(QStringLiteral("conserva su contenido anterior.")));
            QCOMPARE(home.read(QStringLiteral("curso.pdf")), QByteArray("%PDF-1.4 el curso de ayer"));
            QCOMPARE(home.others({QStringLiteral("curso.pdf")}), QStringList());
        } else {
            QVERIFY(dialogs_->last().text.endsWith(
                QStringLiteral("No se ha creado el archivo %1.").arg(QDir::toNativeSeparators(pdf))));
            QCOMPARE(home.others(), QStringList());
        }
        checkRestored(20);
    }

    // A printer that fails part way (a sheet it refuses to start, or its
    // state turned to error) stops the printout there, and the user is told.
    void printerInError_stopsAndSaysSo_data()
    {
        QTest::addColumn<int>("failNewPageAt");
        QTest::addColumn<int>("errorAfterSheets");
        QTest::newRow("a new sheet refused") << 2 << -1;
        QTest::newRow("the printer in error") << -1 << 1;
    }
    void printerInError_stopsAndSaysSo()
    {
        QFETCH(int, failNewPageAt);
        QFETCH(int, errorAfterSheets);
        start();
        form_->ir_a_pagina(20);
        auto owner = std::make_unique<FakePrintEngine>(); // a printer does not own its engines
        FakePrintEngine *engine = owner.get();
        engine->failNewPageAt = failNewPageAt;
        engine->errorAfterSheets = errorAfterSheets;
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>(
            QString(), [engine] { return std::make_unique<FakePrinter>(engine); }));
        dialogs_->answerPrint(PrintRequest{false, 10, 29, 3}).answer(talvo::MessageAnswer::Ok);
        form_->menuimprimir_Click();
        talvo::setPageOutput(nullptr);
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QCOMPARE(dialogs_->last().text,
                 QStringLiteral("La impresora ha informado de un error: puede que no se haya impreso todo."));
        // Stopped at the sheet that failed: pages 10 and 11 on the first,
        // the second refused or in error; not 60 pages into a broken printer.
        QCOMPARE(dialogs_->progresses().size(), 1);
        QCOMPARE(dialogs_->progresses()[0].steps, (QList<int>{1, 2}));
        checkRestored(20);
    }

    // A long printout shows its progress, one step a page and copy.
    void progress_stepByPage()
    {
        start();
        auto out = probe();
        dialogs_->answerPrint(PrintRequest{false, 13, 16, 2});
        form_->menuimprimir_Click();
        QCOMPARE(dialogs_->progresses().size(), 1);
        const auto &p = dialogs_->progresses()[0];
        QCOMPARE(p.title, QStringLiteral("Imprimir"));
        QCOMPARE(p.total, 8);
        QCOMPARE(p.steps, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(p.texts.last(), QStringLiteral("Impresas 8 de 8 páginas…"));
        QCOMPARE(out->items.last().kind, QStringLiteral("end"));
    }

    // Cancelar in the progress box stops the printout: a file keeps what it
    // held (no partial document, no temporary file), a printer gets nothing.
    void cancel_inProgress_toAFile()
    {
        start();
        form_->ir_a_pagina(20);
        TempHome home;
        QVERIFY(home.write(QStringLiteral("curso.pdf"), "%PDF-1.4 el curso de ayer"));
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());
        PrintRequest r{true, 0, 150, 5};
        r.outputFile = home.file(QStringLiteral("curso.pdf"));
        dialogs_->answerPrint(r).answer(talvo::MessageAnswer::Ok).cancelProgressAt(3);
        form_->menuimprimir_Click();
        QCOMPARE(dialogs_->pending(), 0);
        QCOMPARE(dialogs_->boxes().size(), 2); // the dialog and the question; no error
        QCOMPARE(dialogs_->progresses()[0].total, 151 * 5);
        QCOMPARE(dialogs_->progresses()[0].steps, (QList<int>{1, 2, 3}));
        QCOMPARE(home.read(QStringLiteral("curso.pdf")), QByteArray("%PDF-1.4 el curso de ayer"));
        QCOMPARE(home.others({QStringLiteral("curso.pdf")}), QStringList());
        checkRestored(20);
    }
    void cancel_inProgress_toAPrinter()
    {
        start();
        form_->ir_a_pagina(20);
        auto owner = std::make_unique<FakePrintEngine>();
        FakePrintEngine *engine = owner.get();
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>(
            QString(), [engine] { return std::make_unique<FakePrinter>(engine); }));
        dialogs_->answerPrint(PrintRequest{true, 0, 150, 1}).cancelProgressAt(4);
        form_->menuimprimir_Click();
        QVERIFY(engine->aborted);
        QCOMPARE(dialogs_->boxes().size(), 1);
        talvo::setPageOutput(nullptr);
        checkRestored(20);
    }

    // Memory running out while the pages are put on paper ends in a box,
    // the document dropped, print mode left.
    void outOfMemory_endsInABox()
    {
        start();
        form_->ir_a_pagina(20);
        auto out = std::make_shared<ShortOfMemoryOutput>();
        talvo::setPageOutput(out);
        dialogs_->answerPrint(PrintRequest{false, 13, 30, 1}).answer(talvo::MessageAnswer::Ok);
        form_->menuimprimir_Click();
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QCOMPARE(dialogs_->last().text, QStringLiteral("No hay memoria suficiente para imprimir. No se ha enviado "
                                                       "nada a la impresora predeterminada."));
        QCOMPARE(out->items.last().kind, QStringLiteral("abort"));
        checkRestored(20);
    }

    // A disk that fails part way stops the printout there rather than
    // composing every copy for nothing; no file, no temporary is left.
    void diskFailsPartWay_stopsThePrintout()
    {
        start();
        form_->ir_a_pagina(20);
        TempHome home;
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());
        PrintRequest r{true, 0, 150, 10};
        r.outputFile = home.file(QStringLiteral("curso.pdf"));
        dialogs_->answerPrint(r).answer(talvo::MessageAnswer::Ok);
        int writes = 0;
        talvo::DiskSteps::setHook([&](talvo::DiskStep s) { return s != talvo::DiskStep::Write || ++writes < 2; });
        form_->menuimprimir_Click();
        talvo::DiskSteps::setHook({});
        QCOMPARE(writes, 2);
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QVERIFY2(dialogs_->last().text.contains(talvo::describeDiskError(EIO)), qPrintable(dialogs_->last().text));
        const int printed = int(dialogs_->progresses()[0].steps.size());
        QVERIFY2(printed < 151, qPrintable(QString::number(printed)));
        QCOMPARE(home.others(), QStringList());
        checkRestored(20);
    }

    // What the refusal of a name says is true of what is there: an empty
    // file named .pdf holds nothing to lose (it is refused as no PDF
    // document, with a way out), and a name elsewhere that links to the users
    // file leads there (it is not in the program's folder). Chosen from the
    // menu; the dialog stays open, and the files stay as they were.
    void refusalsSayWhatIsThere_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("says"); // {F} the name typed, {R} where it leads
        QTest::newRow("an empty salida.pdf")
            << "salida.pdf"
            << "No se puede imprimir en {F}: el archivo está vacío y no es un documento PDF; solo se reemplaza un "
               "documento PDF. Bórrelo o elija otro nombre.";
        QTest::newRow("a link elsewhere to the users file")
            << "enlace.pdf"
            << "No se puede imprimir en el archivo {F}: lleva a {R}, en una carpeta del programa, cuyos archivos se "
               "perderían. Elija otro archivo.";
    }
    void refusalsSayWhatIsThere()
    {
        QFETCH(QString, typed);
        QFETCH(QString, says);
        dir_->write(QStringLiteral("usuarios/registro.dat"), "\"ADMINISTRADOR\"\r\n\"CLAVE\"\r\n");
        const QByteArray registro = dir_->read(QStringLiteral("usuarios/registro.dat"));
        start();
        form_->ir_a_pagina(20);
        TempHome home;
        QVERIFY(home.write(QStringLiteral("salida.pdf"), QByteArray()));
        const QString users = QFileInfo(dir_->file(QStringLiteral("usuarios/registro.dat"))).canonicalFilePath();
        QVERIFY(QFile::link(users, home.file(QStringLiteral("enlace.pdf"))));
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());
        PrintRequest r{false, 13, 14, 1};
        r.outputFile = home.file(typed);
        dialogs_->answerPrint(r).answer(talvo::MessageAnswer::Ok).answerPrint(std::nullopt);
        form_->menuItem(QStringLiteral("menuimprimir"))->setEnabled(true);
        chooseFromMenu(QStringLiteral("menuarchivo"), QStringLiteral("menuimprimir"));
        QCOMPARE(dialogs_->pending(), 0);
        QCOMPARE(dialogs_->boxes().size(), 3); // the print dialog, the refusal, the print dialog again
        QCOMPARE(dialogs_->boxes()[1].title, QStringLiteral("Error"));
        QCOMPARE(dialogs_->boxes()[1].text, QString(says)
                                                .replace(QStringLiteral("{F}"), QDir::toNativeSeparators(r.outputFile))
                                                .replace(QStringLiteral("{R}"), QDir::toNativeSeparators(users)));
        QCOMPARE(dialogs_->printsOpenedOn.size(), 2);
        QCOMPARE(dialogs_->printsOpenedOn[1].outputFile, r.outputFile);
        QCOMPARE(home.read(QStringLiteral("salida.pdf")), QByteArray());
        QCOMPARE(dir_->read(QStringLiteral("usuarios/registro.dat")), registro);
        QCOMPARE(home.others({QStringLiteral("salida.pdf"), QStringLiteral("enlace.pdf")}), QStringList());
        checkRestored(20);
    }

    // A file name the program refuses leads back to the print dialog, which
    // opens on what the user had chosen and typed; the second name prints.
    void refusedName_returnsToTheDialog()
    {
        dir_->write(QStringLiteral("usuarios/registro.dat"), "\"ADMINISTRADOR\"\r\n\"CLAVE\"\r\n");
        start();
        form_->ir_a_pagina(20);
        TempHome home;
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());
        PrintRequest r{false, 13, 14, 3};
        r.outputFile = dir_->file(QStringLiteral("usuarios/registro.dat"));
        PrintRequest again = r;
        again.outputFile = home.file(QStringLiteral("curso.pdf"));
        dialogs_->answerPrint(r).answer(talvo::MessageAnswer::Ok).answerPrint(again);
        form_->menuimprimir_Click();
        QCOMPARE(dialogs_->pending(), 0);
        QCOMPARE(dialogs_->boxes()[1].title, QStringLiteral("Error"));
        QCOMPARE(dialogs_->printsOpenedOn.size(), 2);
        const PrintRequest &reopened = dialogs_->printsOpenedOn[1];
        QCOMPARE(reopened.outputFile, r.outputFile);
        QCOMPARE(reopened.allPages, false);
        QCOMPARE(reopened.fromPage, 13);
        QCOMPARE(reopened.toPage, 14);
        QCOMPARE(reopened.copies, 3);
        QVERIFY(isWholePdf(home.file(QStringLiteral("curso.pdf"))));
        checkRestored(20);
    }

    // A look at the real thing: the definition box over a page and a printed
    // sheet, from the generated data tree.
    void screenshots()
    {
        // The checks run on every run; the pictures stay only where
        // TALVO_SHOT_DIR says, else they go to a folder removed afterwards.
        if (talvo::test::dataTreeDir().isEmpty())
            QSKIP("the generated data tree was not built");
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QString shots = qEnvironmentVariable("TALVO_SHOT_DIR");
        if (shots.isEmpty())
            shots = scratch.path();
        dir_.reset();
        dir_ = std::make_unique<TempWorkDir>(true);
        form_ = talvo::windows().load<Form1>(talvo::window::Form1);
        form_->show();
        form_->setUsuario(QStringLiteral("JUAN"));
        form_->ir_a_pagina(26);
        form_->Command1_Click(5);
        QVERIFY(form_->List1()->count() > 0);
        form_->List1_Click(form_->List1()->item(1)->text());
        QVERIFY(!form_->Command7()->isHidden() && !form_->List1()->isHidden());
        QVERIFY(form_->grab().save(shots + QStringLiteral("/definicion.png")));

        const QString pdf = shots + QStringLiteral("/hoja.pdf");
        talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>(pdf));
        dialogs_->answerPrint(PrintRequest{false, 26, 27, 1});
        form_->menuimprimir_Click();
        QFile sheet(pdf);
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        const QByteArray bytes = sheet.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // Pages 26 and 27 two to a sheet: one sheet.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);

        // The window while it prints: the frozen copy of page 26, as the
        // page area showed it before, while page 40 is built behind it.
        const QRect area(form_->Picture1()->mapTo(form_, QPoint(0, 0)), form_->Picture1()->size());
        const QImage before = form_->grab().toImage().copy(area).convertToFormat(QImage::Format_RGB32);
        auto out = probe();
        out->grabTo = shots + QStringLiteral("/imprimiendo.png");
        dialogs_->answerPrint(PrintRequest{false, 40, 40, 1});
        form_->menuimprimir_Click();
        const QImage during = QImage(out->grabTo).copy(area).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(during.size(), before.size());
        int differing = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                differing += before.pixel(x, y) != during.pixel(x, y);
        QVERIFY2(differing < before.width() * before.height() / 100, qPrintable(QString::number(differing)));
        QCOMPARE(form_->pagina(), 26);
    }
};

QTEST_MAIN(TestForm1Printing)
#include "test_form1_printing.moc"
