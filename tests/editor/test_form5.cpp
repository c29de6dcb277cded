// The tools editor driven as the administrator drives it: the load, the tab
// strip, the question, term and reference editors with their boxes, and
// leaving the editor, which makes the main window rebuild its menus.
#include "editor_test_support.h"
#include "accessibility_walk.h"
#include "real_input.h"
#include "test_doubles.h"

#include "app/pictures/color.h"
#include "app/storage/data_lock.h"
#include "app/storage/durable_file.h"
#include "app/windows/main_window_api.h"
#include "app/basics/numeric.h"
#include "app/storage/sequential_file.h"
#include "app/pictures/fonts.h"
#include "app/windows/windows.h"
#include "disk_faults.h"
#include "wait_cursor_probe.h"
#include "editor/question_files.h"
#include "editor/editor_windows.h"
#include "editor/form5.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <unistd.h>

using talvo::MessageAnswer;
using talvo::MessageButtons;
using namespace talvo::test::editor;
using talvo::test::ScriptedDialogs;
using talvo::test::TempWorkDir;
using namespace talvo::editor;

namespace {

const QString kAtencion = QStringLiteral("¡¡¡ATENCIÓN!!!");
const QString kVacio = QStringLiteral("El contenido de alguno o varios campos está vacio. Repita la operación.");
const QString kCorrecta = QStringLiteral("La operación se ha realizado correctamente.");

// The main window as the editor sees it.
class FakeMain : public QWidget, public talvo::MainWindowApi {
public:
    FakeMain() : QWidget(nullptr, Qt::Window) {}
    QString usuario() const override { return QStringLiteral("ADMINISTRADOR"); }
    void setUsuario(const QString &) override {}
    int tema() const override { return 8; }
    void ir_a_pagina(int) override {}
    void setTema(int) override {}
    void carga_glosario() override { ++cargas; }
    QAction *menuItem(const QString &, int) override { return nullptr; }
    void setStatusPanelText(int, const QString &) override {}
    QString statusPanelText(int) const override { return QString(); }
    QWidget *window() override { return this; }
    int cargas = 0;
};

bool shown(const QWidget *w)
{
    return w && !w->isHidden();
}

bool offered(const QPushButton *b)
{
    return shown(b) && b->isEnabled();
}

QStringList entries(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out.append(l->item(i)->text());
    return out;
}

QStringList entries(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out.append(c->itemText(i));
    return out;
}

// What the administrator does with the mouse and the keyboard: every event
// goes to the widget really at that point of the shown window.
void choose(QComboBox *c, const QString &text)
{
    const int i = c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY2(i >= 0, qPrintable(text));
    QVERIFY2(c->isVisible(), "the list is on a tab not shown");
    QVERIFY2(talvo::test::chooseInCombo(c, i), qPrintable(text));
}

void pickRow(QListWidget *l, const QString &text)
{
    const auto items = l->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    QWidget *got = talvo::test::clickIndex(l, l->indexFromItem(items.first()));
    QVERIFY2(got && (got == l || l->isAncestorOf(got)), qPrintable(text));
    QCOMPARE(l->currentItem(), items.first());
}

void type(QPlainTextEdit *t, const QString &text)
{
    QVERIFY(!t->isReadOnly());
    QVERIFY2(t->isVisible(), "the box is on a tab not shown");
    QVERIFY2(talvo::test::reaches(t), "the box is covered");
    talvo::test::typeInto(t, text);
}

// Adds `text` at the end of what the box holds: a click in the box, the
// cursor sent to the end by the keyboard, then the keys.
void typeAtEnd(QPlainTextEdit *t, const QString &text)
{
    QVERIFY2(talvo::test::reaches(t), "the box is covered");
    talvo::test::clickOn(t);
    QWidget *focused = t->window()->focusWidget();
    QCOMPARE(focused, t);
    QTest::keyClick(focused, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(focused, text);
}

void click(QPushButton *b)
{
    QVERIFY2(offered(b), qPrintable(b->text()));
    QVERIFY2(b->isVisible(), qPrintable(b->text() + QStringLiteral(" is on a tab not shown")));
    QVERIFY2(talvo::test::reaches(b), qPrintable(b->text() + QStringLiteral(" is covered")));
    talvo::test::clickOn(b);
}

void clickTab(QTabBar *bar, int index)
{
    QVERIFY2(talvo::test::reaches(bar, bar->tabRect(index).center()), "the tab is covered");
    talvo::test::clickTab(bar, index);
    QCOMPARE(bar->currentIndex(), index);
}

} // namespace

class TestForm5 : public QObject {
    Q_OBJECT

    std::unique_ptr<TempWorkDir> dir_;
    std::shared_ptr<ScriptedDialogs> dialogs_;
    FakeMain *main_ = nullptr;

    QByteArray read(const QString &relative) const { return dir_->read(relative); }
    bool exists(const QString &relative) const { return QFile::exists(dir_->file(relative)); }

    // A small glossary, reference list and question bank, every page list present.
    void writeData()
    {
        for (const QString &f : {kGlos, kBib, kTest})
            QDir(dir_->path()).mkpath(f);
        for (int n = 0; n <= 150; ++n) {
            dir_->write(kGlos + QStringLiteral("terminos_pagina_%1.txt").arg(n), QByteArray());
            dir_->write(kBib + QStringLiteral("biblio_pagina_%1.txt").arg(n), QByteArray());
        }
        dir_->write(kGlos + "glosario.txt", quoted({"BORROSO", "AGREGACIÓN", "ÁRBOL DE DECISIÓN", "ALFA-CORTE"}));
        dir_->write(kGlos + "Termino_BORROSO.txt", quoted({"Difuso."}));
        dir_->write(kGlos + "Termino_AGREGACIÓN.txt", quoted({"Combina las salidas."}));
        dir_->write(kGlos + "Termino_ÁRBOL DE DECISIÓN.txt", quoted({"Un árbol."}));
        dir_->write(kGlos + "Termino_ALFA-CORTE.txt", quoted({"Conjunto de nivel."}));
        dir_->write(kGlos + "terminos_pagina_0.txt", quoted({"AGREGACIÓN"}));
        dir_->write(kGlos + "terminos_pagina_2.txt", quoted({"AGREGACIÓN"}));
        dir_->write(kGlos + "terminos_pagina_10.txt", quoted({"BORROSO", "AGREGACIÓN"}));
        dir_->write(kGlos + "terminos_pagina_100.txt", quoted({"AGREGACIÓN"}));

        dir_->write(kBib + "bibliografia.txt", quoted({"ZADEH 1965", "KLIR Y YUAN"}));
        dir_->write(kBib + "Biblio_ZADEH 1965.txt", quoted({"Fuzzy sets."}));
        dir_->write(kBib + "biblio_KLIR Y YUAN.txt",
                    QByteArray("\"Fuzzy sets and fuzzy logic.\r\nPrentice Hall.\"\r\n"));
        dir_->write(kBib + "biblio_pagina_2.txt", quoted({"KLIR Y YUAN"}));
        dir_->write(kBib + "biblio_pagina_100.txt", quoted({"ZADEH 1965", "KLIR Y YUAN"}));
        dir_->write(kBib + "biblio_pagina_10.txt", quoted({"KLIR Y YUAN"}));
        dir_->write(kBib + "biblio_pagina_0.txt", quoted({"KLIR Y YUAN"}));

        dir_->write(kTest + "tema1.txt",
                    quoted({"P1", "C1", "I1a", "I1b", "P2", "C2", "I2a", "I2b", "P3, con coma", "C3", "I3a", "I3b"}));
        dir_->write(kTest + "tema2.txt", QByteArray());
        for (int n = 3; n <= 7; ++n)
            dir_->write(kTest + QStringLiteral("tema%1.txt").arg(n), quoted({"Q", "A", "B", "C"}));
    }

    Form5 *open()
    {
        talvo::windows().show(talvo::window::Form1);
        auto *f = talvo::windows().load<Form5>(talvo::window::Form5);
        f->show();
        main_->hide();
        return f;
    }

    // Back to the fixture as written by writeData(), nothing else left.
    void resetData()
    {
        talvo::windows().unloadAll();
        QVERIFY(QDir(dir_->file("Herramientas")).removeRecursively());
        writeData();
    }

    // "AGREGACIÓN" renamed "AGREGADO" with a new definition, page 100
    // dropped and page 5 added, up to the click on "Aceptar".
    void startRenamingAgregacion(Form5 *f)
    {
        pickRow(f->List1(0), "AGREGACIÓN");
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command2(2));
        type(f->Text2(0), "Agregado");
        type(f->Text2(1), "Unión de las salidas.");
        choose(f->Combo2(1), "100");
        click(f->Command2(5));
        choose(f->Combo2(1), "5");
        click(f->Command2(6));
    }

    // A change on tab `tab` (0 a term, 1 a reference, 2 a question) typed
    // in, up to the click that saves it, which is returned: the definition
    // of "AGREGACIÓN", the text of the first reference or the correct
    // answer of question 1 of topic 1 becomes "Cambiada." ("Cambiada").
    QPushButton *typeAChange(Form5 *f, int tab)
    {
        clickTab(f->TabStrip1(), tab);
        dialogs_->answer(MessageAnswer::Ok); // "¿Está seguro…?"
        if (tab == 2) {
            click(f->Command1(0));
            type(f->Text1(1), "Cambiada");
            return f->Command1(4);
        }
        if (tab == 0) {
            pickRow(f->List1(0), "AGREGACIÓN");
            click(f->Command2(2));
            type(f->Text2(1), "Cambiada.");
            return f->Command2(3);
        }
        click(f->Command3(1));
        type(f->Text3(1), "Cambiada.");
        return f->Command3(3);
    }

    // Empty when the files hold the change typeAChange() typed.
    QString changeMissing(Form5 *f, int tab) const
    {
        QString stored;
        if (tab == 2)
            stored = fieldsOf(read(kTest + "tema1.txt")).value(1);
        else if (tab == 0)
            stored = talvo::editor::glosario().texto("AGREGACIÓN").value_or(QString());
        else
            stored = talvo::editor::bibliografia().texto(f->Text3(0)->toPlainText()).value_or(QString());
        const QString wanted = tab == 2 ? QStringLiteral("Cambiada") : QStringLiteral("Cambiada.");
        return stored == wanted ? QString() : QStringLiteral("stored: ") + stored;
    }

    // The checks of one picture of the window showing `page`.
    static void checkPicture(Form5 *f, QWidget *page, const QImage &shot)
    {
        QCOMPARE(shot.size(), f->size() * shot.devicePixelRatio());
        // The window's own navy above and left of the frame that holds the tabs.
        QCOMPARE(shot.pixelColor(3, 3), talvo::colorFromBgr(0x800000));
        QCOMPARE(shot.pixelColor(3, shot.height() / 2), talvo::colorFromBgr(0x800000));
        QCOMPARE(shot.pixelColor(shot.width() / 2, 8), talvo::colorFromBgr(0x800000));
        QList<QWidget *> controls;
        for (QObject *o : page->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isHidden())
                controls.append(w);
        }
        for (QWidget *w : controls) {
            auto *label = qobject_cast<QLabel *>(w);
            if (!label || label->text().isEmpty())
                continue;
            // The caption is whole within its label...
            const QFontMetrics fm(label->font());
            if (label->wordWrap())
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
            else
                QVERIFY2(fm.horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
            // ...and drawn there in its color.
            const QColor ink = label->palette().color(QPalette::WindowText);
            const QRect r(label->mapTo(f, QPoint(0, 0)), label->size());
            int inked = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    inked += shot.pixelColor(x, y) == ink;
            QVERIFY2(inked >= 20, qPrintable(label->text()));
        }
        // Every control inside the tab frame's border line, none drawn over it.
        if (auto *frame = qobject_cast<QFrame *>(page); frame && frame->frameShape() != QFrame::NoFrame)
            for (QWidget *w : controls)
                QVERIFY2(frame->contentsRect().contains(w->geometry()),
                         qPrintable(QStringLiteral("%1 %2 at %3,%4 %5x%6 crosses the frame's border (inside: %7x%8)")
                                        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                                        .arg(w->x())
                                        .arg(w->y())
                                        .arg(w->width())
                                        .arg(w->height())
                                        .arg(frame->contentsRect().width())
                                        .arg(frame->contentsRect().height())));
        // No control over another (the design lets neighbours share a pixel row).
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j) {
                const QRect both = controls[i]->geometry().intersected(controls[j]->geometry());
                QVERIFY2(both.isEmpty() || both.width() <= 1 || both.height() <= 1,
                         qPrintable(controls[i]->objectName() + QLatin1Char('/') + controls[j]->objectName()));
            }
    }

private slots:
    void initTestCase() { talvo::installFontSubstitutions(); }

    void init()
    {
        dir_ = std::make_unique<TempWorkDir>();
        writeData();
        dialogs_ = ScriptedDialogs::install();
        talvo::windows().add(talvo::window::Form1, [this] {
            main_ = new FakeMain;
            talvo::setMainWindow(main_);
            return main_;
        });
        registerEditorWindows();
    }

    void cleanup()
    {
        talvo::DiskSteps::setHook({});
        talvo::windows().unloadAll();
        talvo::setMainWindow(nullptr);
        main_ = nullptr;
        QCOMPARE(dialogs_->pending(), 0);
        dir_.reset();
    }

    void loadFillsEveryTab()
    {
        Form5 *f = open();
        QCOMPARE(f->windowTitle(), QStringLiteral("Editor de Herramientas de TALVO"));
        QCOMPARE(f->TabStrip1()->currentIndex(), 0);
        QVERIFY(shown(f->Frame1(1)));
        QVERIFY(!shown(f->Frame1(2)));
        QVERIFY(!shown(f->Frame1(3)));

        // Topic 1, its first question.
        QCOMPARE(f->Combo1()->currentText(), QStringLiteral("Tema 1"));
        QCOMPARE(entries(f->Combo1()),
                 (QStringList{"Tema 1", "Tema 2", "Tema 3", "Tema 4", "Tema 5", "Tema 6", "Tema 7"}));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 1/3"));
        QCOMPARE(f->Text1(0)->toPlainText(), QStringLiteral("P1"));
        QCOMPARE(f->Text1(3)->toPlainText(), QStringLiteral("I1b"));

        // The 27 initials, "Ñ" between "N" and "O"; "A" lists "Á" too.
        QCOMPARE(entries(f->Combo2(0)),
                 (QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N",
                              "Ñ", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"}));
        QCOMPARE(f->Combo2(0)->currentText(), QStringLiteral("A"));
        QCOMPARE(entries(f->List1(0)), (QStringList{"AGREGACIÓN", "ALFA-CORTE", "ÁRBOL DE DECISIÓN"}));
        QCOMPARE(f->Text2(0)->toPlainText(), QStringLiteral("AGREGACIÓN"));
        QCOMPARE(f->Text2(1)->toPlainText(), QStringLiteral("Combina las salidas."));
        // Page 0 is never listed; pages read in text order.
        QCOMPARE(entries(f->List1(1)), (QStringList{"10", "100", "2"}));
        QVERIFY(offered(f->Command2(0)) && offered(f->Command2(1)) && offered(f->Command2(2)));
        QVERIFY(!shown(f->Command2(3)) && !shown(f->Combo2(1)));

        // The page choosers offer 1 to 150.
        QStringList pages;
        for (int n = 1; n <= 150; ++n)
            pages.append(QString::number(n));
        QCOMPARE(entries(f->Combo2(1)), pages);
        QCOMPARE(entries(f->Combo3(1)), pages);

        // The alphabetically first reference, its text with its line break, pages in page order.
        QCOMPARE(f->Combo3(0)->currentText(), QStringLiteral("KLIR Y YUAN"));
        QCOMPARE(f->Text3(1)->toPlainText(), QStringLiteral("Fuzzy sets and fuzzy logic.\nPrentice Hall."));
        QCOMPARE(entries(f->List2()), (QStringList{"2", "10", "100"}));
    }

    // Buttons too narrow for their caption on one line wrap it when drawn;
    // the caption itself stays the designed text, blanks and all.
    void narrowButtonsKeepTheirCaptionWhole_data()
    {
        QTest::addColumn<bool>("references");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::newRow("previous question") << false << 3 << QStringLiteral("Pregunta Anterior");
        QTest::newRow("next question") << false << 2 << QStringLiteral("Pregunta Siguiente");
        QTest::newRow("create question") << false << 1 << QStringLiteral("CREAR UNA NUEVA PREGUNTA");
        QTest::newRow("modify question") << false << 0 << QStringLiteral("MODIFICAR ESTA PREGUNTA");
        QTest::newRow("delete question") << false << 6 << QStringLiteral("ELIMINAR ESTA PREGUNTA");
        QTest::newRow("new reference") << true << 0 << QStringLiteral("Nueva Referencia");
        QTest::newRow("modify reference") << true << 1 << QStringLiteral("Modificar Referencia");
        QTest::newRow("delete reference") << true << 2 << QStringLiteral("Eliminar Referencia");
    }

    void narrowButtonsKeepTheirCaptionWhole()
    {
        QFETCH(bool, references);
        QFETCH(int, index);
        QFETCH(QString, caption);
        Form5 *f = open();
        QCOMPARE((references ? f->Command3(index) : f->Command1(index))->text(), caption);
    }

    void secondOpeningStartsAfresh()
    {
        Form5 *f = open();
        clickTab(f->TabStrip1(), 2);
        choose(f->Combo1(), "Tema 4");
        clickTab(f->TabStrip1(), 0);
        choose(f->Combo2(0), "B");
        clickTab(f->TabStrip1(), 2);
        QVERIFY(shown(f->Frame1(3)));
        click(f->Command4());
        QVERIFY(!talvo::windows().find(talvo::window::Form5));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        f = open();
        QVERIFY(shown(f->Frame1(1)));
        QCOMPARE(f->Combo1()->currentText(), QStringLiteral("Tema 1"));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 1/3"));
        QCOMPARE(f->Combo2(0)->currentText(), QStringLiteral("A"));
    }

    void leavingRebuildsTheMainMenus()
    {
        Form5 *f = open();
        QVERIFY(main_->isHidden());
        click(f->Command4());
        // The exit button and the unload each rebuild the menus.
        QCOMPARE(main_->cargas, 2);
        QVERIFY(shown(main_));
        QVERIFY(!talvo::windows().find(talvo::window::Form5));

        f = open();
        QPointer<Form5> guard(f);
        main_->cargas = 0;
        // The close box is the window system's, outside the window: what it
        // sends the window is this request to close.
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(main_->cargas, 1);
        QVERIFY(shown(main_));
        QVERIFY(guard.isNull());
        QVERIFY(!talvo::windows().find(talvo::window::Form5));
    }

    void tabSwitchKeepsAnEditHalfDone()
    {
        Form5 *f = open();
        click(f->Command2(0));
        type(f->Text2(0), "medio hecho");
        clickTab(f->TabStrip1(), 1);
        QVERIFY(!shown(f->Frame1(1)) && shown(f->Frame1(2)));
        clickTab(f->TabStrip1(), 0);
        QVERIFY(shown(f->Frame1(1)));
        QCOMPARE(f->Text2(0)->toPlainText(), QStringLiteral("medio hecho"));
        QVERIFY(shown(f->Label2(6)) && offered(f->Command2(3)));
    }

    // ---- Questions

    void emptyTopicOffersOnlyCreation()
    {
        Form5 *f = open();
        clickTab(f->TabStrip1(), 2);
        choose(f->Combo1(), "Tema 2");
        QCOMPARE(f->tema_editado(), 2);
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 0/0"));
        QVERIFY(offered(f->Command1(1)));
        QVERIFY(shown(f->Command1(0)) && !f->Command1(0)->isEnabled());
        QVERIFY(shown(f->Command1(6)) && !f->Command1(6)->isEnabled());
        QVERIFY(!shown(f->Command1(2)) && !shown(f->Command1(3)));
        for (int k = 0; k < 4; ++k)
            QVERIFY(f->Text1(k)->toPlainText().isEmpty());
    }

    void moveButtonsFollowThePosition()
    {
        Form5 *f = open();
        clickTab(f->TabStrip1(), 2);
        QVERIFY(shown(f->Command1(3)) && !f->Command1(3)->isEnabled());
        click(f->Command1(2));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 2/3"));
        QVERIFY(offered(f->Command1(3)) && offered(f->Command1(2)));
        click(f->Command1(2));
        QCOMPARE(f->Text1(0)->toPlainText(), QStringLiteral("P3, con coma"));
        QVERIFY(shown(f->Command1(2)) && !f->Command1(2)->isEnabled());
        choose(f->Combo1(), "Tema 3");
        QVERIFY(!f->Command1(2)->isEnabled() && !f->Command1(3)->isEnabled());
    }

    void addChangeAndDeleteAQuestion()
    {
        Form5 *f = open();
        clickTab(f->TabStrip1(), 2);
        const QByteArray tema1 = read(kTest + "tema1.txt");
        choose(f->Combo1(), "Tema 3");

        // Create, with the typing an administrator may leave behind.
        click(f->Command1(1));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Nueva Pregunta"));
        QVERIFY(shown(f->Label1(8)) && !shown(f->Command1(1)));
        type(f->Text1(0), "  ¿Qué mide el \"grado\" de pertenencia?\nsegunda línea");
        type(f->Text1(1), "Cuánto pertenece, de 0 a 1");
        type(f->Text1(2), "La altura");
        type(f->Text1(3), "\"El soporte\" ");
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command1(4));
        QCOMPARE(dialogs_->last().text, kCorrecta);
        QCOMPARE(dialogs_->last().title, QStringLiteral("Información"));
        QCOMPARE(dialogs_->last().icon, talvo::MessageIcon::None);
        const QStringList created = {"¿Qué mide el grado de pertenencia?", "Cuánto pertenece, de 0 a 1", "La altura",
                                     "El soporte"};
        QCOMPARE(read(kTest + "tema3.txt"), quoted(QStringList{"Q", "A", "B", "C"} + created));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 2/2"));
        QCOMPARE(f->Text1(0)->toPlainText(), created[0]);
        QVERIFY(f->Text1(0)->isReadOnly());

        // Change the first one: the record keeps its place.
        click(f->Command1(3));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command1(0));
        QCOMPARE(dialogs_->last().text, QStringLiteral("¿Está seguro de que desea modificar esta pregunta?"));
        QCOMPARE(dialogs_->last().title, kAtencion);
        QCOMPARE(dialogs_->last().buttons, MessageButtons::OkCancel);
        QVERIFY(!f->Combo1()->isEnabled());
        QVERIFY(shown(f->Label1(7)));
        type(f->Text1(2), "Otra incorrecta");
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command1(4));
        QCOMPARE(dialogs_->last().text, QStringLiteral("La modificación se ha realizado correctamente."));
        QCOMPARE(read(kTest + "tema3.txt"), quoted(QStringList{"Q", "A", "Otra incorrecta", "C"} + created));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 1/2"));
        QVERIFY(f->Combo1()->isEnabled());

        // A deletion answered with Cancel changes nothing.
        dialogs_->answer(MessageAnswer::Cancel);
        click(f->Command1(6));
        QCOMPARE(read(kTest + "tema3.txt"), quoted(QStringList{"Q", "A", "Otra incorrecta", "C"} + created));

        // Delete the first: the one that followed takes its position.
        dialogs_->answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
        click(f->Command1(6));
        QCOMPARE(dialogs_->boxes().at(dialogs_->boxes().size() - 2).text,
                 QStringLiteral("¿Está seguro de que desea eliminar esta pregunta?"));
        QCOMPARE(dialogs_->last().text, QStringLiteral("La eliminación se ha realizado correctamente."));
        QCOMPARE(read(kTest + "tema3.txt"), quoted(created));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 1/1"));
        QCOMPARE(f->Text1(3)->toPlainText(), QStringLiteral("El soporte"));

        // Delete the last one: an empty, existing file.
        dialogs_->answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
        click(f->Command1(6));
        QVERIFY(exists(kTest + "tema3.txt"));
        QCOMPARE(read(kTest + "tema3.txt"), QByteArray());
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 0/0"));
        QCOMPARE(read(kTest + "tema1.txt"), tema1);
    }

    void deletingTheLastQuestionShowsTheNewLast()
    {
        Form5 *f = open();
        clickTab(f->TabStrip1(), 2);
        click(f->Command1(2));
        click(f->Command1(2));
        dialogs_->answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
        click(f->Command1(6));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 2/2"));
        QCOMPARE(f->Text1(0)->toPlainText(), QStringLiteral("P2"));
        QCOMPARE(read(kTest + "tema1.txt"), quoted({"P1", "C1", "I1a", "I1b", "P2", "C2", "I2a", "I2b"}));
    }

    void emptyFieldKeepsTheEditAndWritesNothing()
    {
        Form5 *f = open();
        clickTab(f->TabStrip1(), 2);
        const QByteArray before = read(kTest + "tema1.txt");
        click(f->Command1(1));
        type(f->Text1(0), "Pregunta");
        type(f->Text1(1), " \"\" ");
        type(f->Text1(2), "x");
        type(f->Text1(3), "y");
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command1(4));
        QCOMPARE(dialogs_->last().text, kVacio);
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QCOMPARE(f->Text1(1)->toPlainText(), QString());
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Nueva Pregunta"));
        QVERIFY(offered(f->Command1(4)));
        QCOMPARE(read(kTest + "tema1.txt"), before);

        // Cancel puts back the question shown before.
        click(f->Command1(5));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 1/3"));
        QCOMPARE(f->Text1(0)->toPlainText(), QStringLiteral("P1"));
        QVERIFY(f->Text1(0)->isReadOnly());
    }

    void creationGoesToTheTopicChosenLast()
    {
        Form5 *f = open();
        clickTab(f->TabStrip1(), 2);
        click(f->Command1(1));
        type(f->Text1(0), "Nueva");
        type(f->Text1(1), "Bien");
        type(f->Text1(2), "Mal");
        type(f->Text1(3), "Peor");
        choose(f->Combo1(), "Tema 2");
        QCOMPARE(f->Text1(0)->toPlainText(), QStringLiteral("Nueva"));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Nueva Pregunta"));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command1(4));
        QCOMPARE(read(kTest + "tema2.txt"), quoted({"Nueva", "Bien", "Mal", "Peor"}));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 1/1"));
    }

    void questionBoxesHoldAtMost250Characters()
    {
        Form5 *f = open();
        clickTab(f->TabStrip1(), 2);
        click(f->Command1(1));
        // Typed key by key: the 251st and later keys add nothing.
        type(f->Text1(0), QString(300, QLatin1Char('x')));
        QCOMPARE(f->Text1(0)->toPlainText(), QString(250, QLatin1Char('x')));
        // Pasted whole: the text is cut at the limit.
        QGuiApplication::clipboard()->setText(QString(200, QLatin1Char('y')));
        type(f->Text1(1), QString(100, QLatin1Char('z')));
        QTest::keyClick(f->Text1(1), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f->Text1(1)->toPlainText(), QString(100, QLatin1Char('z')) + QString(150, QLatin1Char('y')));
        click(f->Command1(5));
    }

    // A stored field longer than a box is shown and kept whole: editing
    // another field of the question writes it back unchanged.
    void untouchedLongQuestionFieldIsStoredWhole()
    {
        QString longAnswer;
        while (longAnswer.size() < 400)
            longAnswer += QStringLiteral("grado de pertenencia %1, ").arg(longAnswer.size());
        longAnswer = longAnswer.trimmed();
        dir_->write(kTest + "tema1.txt", quoted({"P1", longAnswer, "I1a", "I1b", "P2", "C2", "I2a", "I2b"}));
        Form5 *f = open();
        clickTab(f->TabStrip1(), 2);
        QCOMPARE(f->Text1(1)->toPlainText(), longAnswer);
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command1(0));
        typeAtEnd(f->Text1(2), " bis");
        QCOMPARE(f->Text1(2)->toPlainText(), QStringLiteral("I1a bis"));
        // Typing cannot lengthen the long field either, nor cut it.
        typeAtEnd(f->Text1(1), "x");
        QCOMPARE(f->Text1(1)->toPlainText(), longAnswer);
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command1(4));
        QCOMPARE(dialogs_->last().text, QStringLiteral("La modificación se ha realizado correctamente."));
        QCOMPARE(read(kTest + "tema1.txt"), quoted({"P1", longAnswer, "I1a bis", "I1b", "P2", "C2", "I2a", "I2b"}));
        QCOMPARE(f->Text1(1)->toPlainText(), longAnswer);
    }

    // A question file that cannot be written at some disk step: the "Error"
    // box, never a success, and the file as it was; the edit stays open.
    // This seat shows question 2 of 3 and its administrator modifies or
    // deletes it, while another seat (another copy of the program) deletes
    // a question first: question 2 is now another one. The save is refused,
    // nothing of this seat is written, and the tab browses the topic as it
    // now stands: on the question it showed, at its new place, or at the
    // same position when that question is gone.
    void questionChangedByAnotherSeat_data()
    {
        QTest::addColumn<int>("button"); // 0 modify, 6 delete
        QTest::addColumn<QString>("otherDeletes");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("showing");
        const QStringList p1{"P1", "C1", "I1a", "I1b"};
        const QStringList p2{"P2", "C2", "I2a", "I2b"};
        const QStringList p3{"P3, con coma", "C3", "I3a", "I3b"};
        QTest::newRow("modify after 1 deleted") << 0 << "1" << p2 + p3 << "Pregunta 1/2"
                                                << "P2";
        QTest::newRow("delete after 1 deleted") << 6 << "1" << p2 + p3 << "Pregunta 1/2"
                                                << "P2";
        QTest::newRow("modify after 2 deleted") << 0 << "2" << p1 + p3 << "Pregunta 2/2"
                                                << "P3, con coma";
        QTest::newRow("delete after 2 deleted") << 6 << "2" << p1 + p3 << "Pregunta 2/2"
                                                << "P3, con coma";
    }
    void questionChangedByAnotherSeat()
    {
        QFETCH(int, button);
        QFETCH(QString, otherDeletes);
        QFETCH(QStringList, stored);
        QFETCH(QString, position);
        QFETCH(QString, showing);
        Form5 *f = open();
        clickTab(f->TabStrip1(), 2);
        click(f->Command1(2));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 2/3"));
        if (button == 0) {
            dialogs_->answer(MessageAnswer::Ok);
            click(f->Command1(0));
            type(f->Text1(1), "Cambiada aquí");
        }
        const auto other = talvo::test::runWorker(talvo::test::workerPath(QStringLiteral("editor_worker")),
                                                  {"delete-question", "1", otherDeletes}, dir_->path());
        QVERIFY2(other.exitCode == 0, other.err.constData());
        const QByteArray afterOther = read(kTest + "tema1.txt");
        QCOMPARE(fieldsOf(afterOther), stored);
        if (button == 6)
            dialogs_->answer(MessageAnswer::Ok); // "¿Está seguro…?"
        dialogs_->answer(MessageAnswer::Ok);
        const int boxes = int(dialogs_->boxes().size());
        click(f->Command1(button == 0 ? 4 : 6));
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QVERIFY2(dialogs_->last().text.contains(QStringLiteral("otro puesto")), qPrintable(dialogs_->last().text));
        for (int i = boxes; i < dialogs_->boxes().size(); ++i)
            QVERIFY(dialogs_->boxes().at(i).title != QStringLiteral("Información"));
        QCOMPARE(read(kTest + "tema1.txt"), afterOther);
        // Browsing again, the file as it is now.
        QCOMPARE(f->Label1(2)->text(), position);
        QCOMPARE(f->Text1(0)->toPlainText(), showing);
        QCOMPARE(f->total_preguntas(), 2);
        QVERIFY(f->Text1(1)->isReadOnly());
        QVERIFY(!shown(f->Command1(4)) && !shown(f->Command1(5)));
        QVERIFY(f->Combo1()->isEnabled());
        QVERIFY(offered(f->Command1(0)) && offered(f->Command1(6)));
        // What it shows now can be changed as usual.
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command1(0));
        type(f->Text1(3), "Otra");
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command1(4));
        QCOMPARE(dialogs_->last().title, QStringLiteral("Información"));
        QStringList expected = stored;
        expected[f->pregunta_editada() * 4 - 1] = QStringLiteral("Otra");
        QCOMPARE(fieldsOf(read(kTest + "tema1.txt")), expected);
    }

    // Another copy of the program keeps the tools folder busy while this
    // one saves a question, a term and a reference: the window shows the
    // wait cursor while it waits (the other copy lets go as soon as it
    // does), the save goes through, and the cursor comes back.
    void waitCursorWhileAnotherCopyHoldsTheFolder_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("question") << 2;
        QTest::newRow("term") << 0;
        QTest::newRow("reference") << 1;
    }
    void waitCursorWhileAnotherCopyHoldsTheFolder()
    {
        QFETCH(int, tab);
        QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("usuarios"))); // the other copy locks it too
        Form5 *f = open();
        QPushButton *save = typeAChange(f, tab);
        QVERIFY(save);
        dialogs_->answer(MessageAnswer::Ok);
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            talvo::test::WaitCursorProbe other(talvo::test::workerPath(QStringLiteral("students_worker")),
                                               {"pool", "--hold-until-released"}, dir_->path());
            QVERIFY(other.holding());
            click(save);
            QVERIFY(other.seen());
        }
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(talvo::WaitCursor::active(), 0);
        QCOMPARE(dialogs_->last().title, QStringLiteral("Información"));
        QCOMPARE(changeMissing(f, tab), QString());
    }

    // Another seat holds the tools folder past this seat's wait while a
    // change is saved. Reintentar, once the other seat has let go while the
    // box is up, stores it. Cancelar stores nothing and says so beforehand;
    // the form keeps what was typed, and Aceptar pressed again once the
    // folder is free stores it.
    void refusedWhileAnotherSeatHoldsTheFolder_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("retry");
        QTest::newRow("term, Reintentar") << 0 << true;
        QTest::newRow("reference, Reintentar") << 1 << true;
        QTest::newRow("question, Reintentar") << 2 << true;
        QTest::newRow("term, Cancelar, Aceptar again") << 0 << false;
        QTest::newRow("reference, Cancelar, Aceptar again") << 1 << false;
    }
    void refusedWhileAnotherSeatHoldsTheFolder()
    {
        QFETCH(int, tab);
        QFETCH(bool, retry);
        QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("usuarios"))); // the other seat locks it too
        Form5 *f = open();
        QPushButton *save = typeAChange(f, tab);
        QVERIFY(save);
        const auto before = talvo::test::snapshot(dir_->path());
        const int boxesBefore = int(dialogs_->boxes().size());

        talvo::test::OtherSeatHolding other(dir_->path(), 200);
        QVERIFY(other.holding());
        const QString busy = other.refusal(kTest + QStringLiteral("tema1.txt"));
        QVERIFY(!busy.isEmpty());
        if (retry) {
            dialogs_->answer(MessageAnswer::Retry, [&other] { QVERIFY(other.letGo()); });
        } else {
            dialogs_->answer(MessageAnswer::Cancel);
            click(save);
            QCOMPARE(talvo::test::snapshot(dir_->path()), before);
            QCOMPARE(dialogs_->boxes().size(), boxesBefore + 1);
            QVERIFY2(dialogs_->last().text.contains(QStringLiteral("Si cancela, no se guardará nada")),
                     qPrintable(dialogs_->last().text));
            // The form still holds the change, to be saved later.
            QCOMPARE((tab == 0 ? f->Text2(1) : f->Text3(1))->toPlainText(), QStringLiteral("Cambiada."));
            QVERIFY(offered(save));
            QVERIFY(other.letGo());
        }
        dialogs_->answer(MessageAnswer::Ok); // "La operación se ha realizado correctamente."
        click(save);

        QCOMPARE(changeMissing(f, tab), QString());
        const auto boxes = dialogs_->boxes().mid(boxesBefore);
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(boxes[0].buttons, MessageButtons::RetryCancel);
        QVERIFY2(boxes[0].text.startsWith(busy), qPrintable(boxes[0].text));
        QCOMPARE(boxes[1].title, QStringLiteral("Información"));
        QCOMPARE(dialogs_->pending(), 0);
    }

    // A deletion the disk refuses, given up with Cancelar: nothing changes,
    // the box said so beforehand, and the entry that was shown (not the
    // first of its list) is still the one shown, to delete later.
    void refusedDeletionKeepsTheEntryShown_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("entry");
        QTest::newRow("term") << 0 << "ALFA-CORTE";
        QTest::newRow("reference") << 1 << "ZADEH 1965";
        QTest::newRow("question") << 2 << "P2";
    }
    void refusedDeletionKeepsTheEntryShown()
    {
        QFETCH(int, tab);
        QFETCH(QString, entry);
        Form5 *f = open();
        clickTab(f->TabStrip1(), tab);
        QPushButton *remove = nullptr;
        QPlainTextEdit *shownName = nullptr;
        if (tab == 0) {
            pickRow(f->List1(0), entry);
            remove = f->Command2(1);
            shownName = f->Text2(0);
        } else if (tab == 1) {
            choose(f->Combo3(0), entry);
            remove = f->Command3(2);
            shownName = f->Text3(0);
        } else {
            click(f->Command1(2)); // question 2 of 3
            remove = f->Command1(6);
            shownName = f->Text1(0);
        }
        QCOMPARE(shownName->toPlainText(), entry);
        const auto before = talvo::test::snapshot(dir_->path());
        talvo::DiskSteps::setHook([](talvo::DiskStep) { return false; });
        dialogs_->answer(MessageAnswer::Ok).answer(MessageAnswer::Cancel); // "¿Está seguro…?", the refusal
        click(remove);
        talvo::DiskSteps::setHook({});

        QCOMPARE(talvo::test::snapshot(dir_->path()), before);
        QCOMPARE(dialogs_->last().buttons, MessageButtons::RetryCancel);
        QVERIFY2(dialogs_->last().text.contains(QStringLiteral("Si cancela, no se eliminará nada")),
                 qPrintable(dialogs_->last().text));
        QCOMPARE(shownName->toPlainText(), entry);
        QVERIFY(offered(remove));
    }

    void failingQuestionWriteKeepsTheFile_data()
    {
        QTest::addColumn<int>("button"); // the action's button
        QTest::newRow("create") << 1;
        QTest::newRow("modify") << 0;
        QTest::newRow("delete") << 6;
    }
    void failingQuestionWriteKeepsTheFile()
    {
        QFETCH(int, button);
        int failAt = 0;
        int step = 0;
        talvo::DiskSteps::setHook([&](talvo::DiskStep) { return ++step != failAt; });
        int tried = 0;
        for (failAt = 1;; ++failAt) {
            resetData();
            const QByteArray before = read(kTest + "tema1.txt");
            Form5 *f = open();
            clickTab(f->TabStrip1(), 2);
            click(f->Command1(2)); // question 2 of 3
            if (button == 6) {
                dialogs_->answer(MessageAnswer::Ok); // "¿Está seguro…?"
            } else {
                if (button == 0)
                    dialogs_->answer(MessageAnswer::Ok);
                click(f->Command1(button));
                for (int k = 0; k < 4; ++k)
                    type(f->Text1(k), QStringLiteral("Campo %1").arg(k));
            }
            // Cancelar: the refusal given up (or, once nothing fails, the
            // box that says it is stored closed).
            dialogs_->answer(MessageAnswer::Cancel);
            const int boxes = int(dialogs_->boxes().size());
            step = 0;
            click(f->Command1(button == 6 ? 6 : 4));
            if (step < failAt) {
                QVERIFY(dialogs_->last().title == QStringLiteral("Información"));
                QVERIFY(read(kTest + "tema1.txt") != before);
                break;
            }
            ++tried;
            QCOMPARE(read(kTest + "tema1.txt"), before);
            QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
            QCOMPARE(dialogs_->last().buttons, MessageButtons::RetryCancel);
            QVERIFY2(dialogs_->last().text.contains(QStringLiteral("tema1.txt")), qPrintable(dialogs_->last().text));
            for (int i = boxes; i < dialogs_->boxes().size(); ++i)
                QVERIFY(dialogs_->boxes().at(i).title != QStringLiteral("Información"));
            if (button != 6)
                QVERIFY(offered(f->Command1(4)));
        }
        QVERIFY(tried >= 4); // write, sync, close and rename each failed once
    }

    // ---- Terms

    void addATermAndAssignItToPages()
    {
        Form5 *f = open();
        click(f->Command2(0));
        QVERIFY(shown(f->Label2(6)) && !shown(f->Label2(9)));
        QVERIFY(!shown(f->List1(0)) && !shown(f->Combo2(0)));
        QVERIFY(f->List1(1)->count() == 0);
        QCOMPARE(f->Combo2(1)->currentText(), QStringLiteral("1"));
        QVERIFY(offered(f->Command2(6)) && !f->Command2(5)->isEnabled());
        QVERIFY(!f->Command2(0)->isEnabled() && !f->Command2(1)->isEnabled());

        type(f->Text2(0), "  ñandú \"difuso\"\nresto");
        type(f->Text2(1), "Ave \"corredora\" de América. \nsegunda línea");
        for (const char *page : {"2", "10", "150"}) {
            choose(f->Combo2(1), page);
            click(f->Command2(6));
            QVERIFY(!f->Command2(6)->isEnabled() && offered(f->Command2(5)));
        }
        QCOMPARE(entries(f->List1(1)), (QStringList{"10", "150", "2"}));
        // A page clicked in the list becomes the chosen page, and can be removed.
        pickRow(f->List1(1), "150");
        QCOMPARE(f->Combo2(1)->currentText(), QStringLiteral("150"));
        click(f->Command2(5));
        QCOMPARE(entries(f->List1(1)), (QStringList{"10", "2"}));

        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command2(3));
        QCOMPARE(dialogs_->last().text, kCorrecta);
        QCOMPARE(dialogs_->last().title, QStringLiteral("Información"));
        const QString name = QStringLiteral("ÑANDÚ DIFUSO");
        QCOMPARE(read(kGlos + "glosario.txt"),
                 quoted({"BORROSO", "AGREGACIÓN", "ÁRBOL DE DECISIÓN", "ALFA-CORTE", name}));
        QCOMPARE(read(kGlos + "terminos_pagina_2.txt"), quoted({"AGREGACIÓN", name}));
        QCOMPARE(read(kGlos + "terminos_pagina_10.txt"), quoted({"BORROSO", "AGREGACIÓN", name}));
        QCOMPARE(read(kGlos + "terminos_pagina_150.txt"), QByteArray());
        QCOMPARE(read(kGlos + "Termino_ÑANDÚ DIFUSO.txt"), quoted({"Ave corredora de América."}));

        // Back to browsing on the saved term, under "Ñ".
        QCOMPARE(f->Combo2(0)->currentText(), QStringLiteral("Ñ"));
        QCOMPARE(f->List1(0)->currentItem()->text(), name);
        QCOMPARE(f->Text2(1)->toPlainText(), QStringLiteral("Ave corredora de América."));
        QCOMPARE(entries(f->List1(1)), (QStringList{"10", "2"}));
        QVERIFY(f->Text2(0)->isReadOnly());
        QVERIFY(offered(f->Command2(2)) && !shown(f->Command2(3)));
    }

    // A term whose initial is an accented vowel is shown again under its plain letter.
    void accentedInitialReturnsToItsLetter()
    {
        Form5 *f = open();
        choose(f->Combo2(0), "Z");
        click(f->Command2(0));
        type(f->Text2(0), "éxito");
        type(f->Text2(1), "Resultado feliz.");
        choose(f->Combo2(1), "40");
        click(f->Command2(6));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command2(3));
        QCOMPARE(f->Combo2(0)->currentText(), QStringLiteral("E"));
        QCOMPARE(f->List1(0)->currentItem()->text(), QStringLiteral("ÉXITO"));
        QVERIFY(shown(f->List1(0)) && !shown(f->Command2(3)));
        QCOMPARE(read(kGlos + "terminos_pagina_40.txt"), quoted({"ÉXITO"}));
    }

    void termWithoutPageOrDefinitionIsRefused()
    {
        Form5 *f = open();
        const QByteArray before = read(kGlos + "glosario.txt");
        click(f->Command2(0));
        type(f->Text2(0), "nuevo");
        type(f->Text2(1), "   ");
        choose(f->Combo2(1), "7");
        click(f->Command2(6));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command2(3));
        QCOMPARE(dialogs_->last().text, kVacio);
        QCOMPARE(f->Text2(0)->toPlainText(), QStringLiteral("NUEVO"));
        QCOMPARE(f->Text2(1)->toPlainText(), QString());
        type(f->Text2(1), "Definición");
        click(f->Command2(5));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command2(3));
        QCOMPARE(dialogs_->last().text, kVacio);
        QCOMPARE(read(kGlos + "glosario.txt"), before);
        QVERIFY(offered(f->Command2(3)));
    }

    void unsafeOrDuplicateTermNamesAreRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("path") << "../../usuarios/registro"
                              << "El nombre «../../USUARIOS/REGISTRO» no se puede usar: no puede ser «.» ni «..» "
                                 "ni contener los caracteres \\ / : * ? < > | ni caracteres de control.";
        QTest::newRow("existing") << "borroso"
                                  << "Ya existe el término BORROSO.";
        QTest::newRow("digit") << "3 reglas"
                               << "El término debe empezar por una letra de la A a la Z, la Ñ o una vocal con tilde.";
        QTest::newRow("not storable") << "łódź"
                                      << "El texto contiene el carácter «Ł» (U+0141), que no se puede guardar.";
    }
    void unsafeOrDuplicateTermNamesAreRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Form5 *f = open();
        const QByteArray before = read(kGlos + "glosario.txt");
        const QStringList filesBefore = QDir(dir_->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        const QStringList glosBefore = QDir(dir_->file(kGlos)).entryList(QDir::Files);
        click(f->Command2(0));
        type(f->Text2(0), typed);
        type(f->Text2(1), "Algo");
        click(f->Command2(6));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command2(3));
        QCOMPARE(dialogs_->last().text, message);
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QCOMPARE(read(kGlos + "glosario.txt"), before);
        QCOMPARE(QDir(dir_->file(kGlos)).entryList(QDir::Files), glosBefore);
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), filesBefore);
        QVERIFY(offered(f->Command2(3)));
    }

    void modifyARenamedTerm()
    {
        Form5 *f = open();
        pickRow(f->List1(0), "AGREGACIÓN");
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command2(2));
        QCOMPARE(dialogs_->last().text, QStringLiteral("¿Está seguro de que desea modificar el término AGREGACIÓN?"));
        QCOMPARE(dialogs_->last().title, kAtencion);
        QVERIFY(shown(f->Label2(9)) && !shown(f->Label2(6)));
        QCOMPARE(entries(f->List1(2)), (QStringList{"10", "100", "2"}));
        type(f->Text2(0), "Agregado");
        type(f->Text2(1), "Unión de las salidas.");
        choose(f->Combo2(1), "100");
        click(f->Command2(5));
        choose(f->Combo2(1), "5");
        click(f->Command2(6));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command2(3));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"BORROSO", "ÁRBOL DE DECISIÓN", "ALFA-CORTE", "AGREGADO"}));
        // The cover offers the term under its new name.
        QCOMPARE(read(kGlos + "terminos_pagina_0.txt"), quoted({"AGREGADO"}));
        QCOMPARE(read(kGlos + "terminos_pagina_2.txt"), quoted({"AGREGADO"}));
        QCOMPARE(read(kGlos + "terminos_pagina_5.txt"), quoted({"AGREGADO"}));
        QCOMPARE(read(kGlos + "terminos_pagina_10.txt"), quoted({"BORROSO", "AGREGADO"}));
        QCOMPARE(read(kGlos + "terminos_pagina_100.txt"), QByteArray());
        QVERIFY(!exists(kGlos + "Termino_AGREGACIÓN.txt"));
        QCOMPARE(read(kGlos + "Termino_AGREGADO.txt"), quoted({"Unión de las salidas."}));
        QCOMPARE(f->List1(0)->currentItem()->text(), QStringLiteral("AGREGADO"));
        QCOMPARE(entries(f->List1(1)), (QStringList{"10", "2", "5"}));
    }

    void modifyKeepingTheNameRewritesIt()
    {
        Form5 *f = open();
        pickRow(f->List1(0), "ALFA-CORTE");
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command2(2));
        choose(f->Combo2(1), "3");
        click(f->Command2(6));
        type(f->Text2(1), "Nivel alfa.");
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command2(3));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"BORROSO", "AGREGACIÓN", "ÁRBOL DE DECISIÓN", "ALFA-CORTE"}));
        QCOMPARE(read(kGlos + "terminos_pagina_3.txt"), quoted({"ALFA-CORTE"}));
        QCOMPARE(read(kGlos + "Termino_ALFA-CORTE.txt"), quoted({"Nivel alfa."}));
    }

    // A renaming whose writes fail at each disk step in turn: the "Error"
    // box and never a success; every file old or new, every listed name with
    // its definition, the term with its old definition or its new one; and
    // accepting again, the edit still open, completes the change.
    void failingWriteDuringARenameLosesNothing()
    {
        const auto before = talvo::test::snapshot(dir_->path());
        startRenamingAgregacion(open());
        dialogs_->answer(MessageAnswer::Ok);
        click(talvo::windows().find<Form5>(talvo::window::Form5)->Command2(3));
        QCOMPARE(dialogs_->last().text, kCorrecta);
        const auto after = talvo::test::snapshot(dir_->path());

        int failAt = 0;
        int step = 0;
        talvo::DiskSteps::setHook([&](talvo::DiskStep) { return ++step != failAt; });
        int tried = 0;
        for (int k = 1;; ++k) {
            failAt = k;
            resetData();
            Form5 *f = open();
            startRenamingAgregacion(f);
            // Cancelar: the refusal given up (or, once nothing fails, the
            // box that says it is stored closed).
            dialogs_->answer(MessageAnswer::Cancel);
            const int boxes = int(dialogs_->boxes().size());
            step = 0;
            click(f->Command2(3));
            if (step < failAt)
                break; // no step left to fail
            ++tried;
            const Files now = talvo::test::snapshot(dir_->path());
            QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
            for (int i = boxes; i < dialogs_->boxes().size(); ++i)
                QVERIFY(dialogs_->boxes().at(i).text != kCorrecta);
            checkOldOrNew(now, before, after);
            checkListedHaveTexts(now, talvo::editor::glosario(), kGlos);
            const auto oldText = talvo::editor::glosario().texto("AGREGACIÓN");
            const auto newText = talvo::editor::glosario().texto("AGREGADO");
            QVERIFY((oldText && *oldText == QStringLiteral("Combina las salidas."))
                    || (newText && *newText == QStringLiteral("Unión de las salidas.")));

            failAt = 0;
            dialogs_->answer(MessageAnswer::Ok);
            click(f->Command2(3));
            QCOMPARE(dialogs_->last().text, kCorrecta);
            QCOMPARE(talvo::test::snapshot(dir_->path()), after);
        }
        qInfo("rename interrupted at %d disk steps", tried);
        QVERIFY(tried >= 12);
    }

    // Another copy of the program on this computer killed during a change
    // of a term, at each point of it. This window showed the term before
    // the kill, or shows it afresh once started again (while the files still
    // list it), and the administrator deletes it or renames it onto a page of
    // its own choosing. The deletion completes, or finds nothing left to
    // delete; a renaming may meet files the killed change left otherwise
    // than shown. Whatever is refused is said to be this very seat's own
    // doing, never another seat's, and nothing of it is stored.
    void changeAfterAKillOnThisComputer_data()
    {
        QTest::addColumn<QStringList>("killed");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<bool>("shownBefore");
        const QStringList rename{"modify-term", "AGREGACIÓN", "AGREGADO", "Otra definición.", "3,7"};
        const QStringList deletion{"delete-term", "AGREGACIÓN"};
        for (bool before : {false, true}) {
            const char *shown = before ? "shown before" : "shown again";
            QTest::addRow("rename killed, renamed, %s", shown) << rename << false << before;
            QTest::addRow("rename killed, deleted, %s", shown) << rename << true << before;
            QTest::addRow("deletion killed, renamed, %s", shown) << deletion << false << before;
            QTest::addRow("deletion killed, deleted, %s", shown) << deletion << true << before;
        }
    }
    void changeAfterAKillOnThisComputer()
    {
        QFETCH(QStringList, killed);
        QFETCH(bool, deleting);
        QFETCH(bool, shownBefore);
        const QString worker = talvo::test::workerPath(QStringLiteral("editor_worker"));
        const auto clean = talvo::test::runWorker(worker, killed, dir_->path());
        QVERIFY2(clean.exitCode == 0 && clean.points > 0, clean.err.constData());
        // The lock the killed copy left is taken once it has stayed so for
        // the limit (at once, its holder being known dead).
        struct StaleLimit {
            int kept = talvo::DataLock::staleLimit();
            StaleLimit() { talvo::DataLock::setStaleLimit(300); }
            ~StaleLimit() { talvo::DataLock::setStaleLimit(kept); }
        } staleLimit;
        int shown = 0;
        int refused = 0;
        for (int n = 1; n <= clean.points; ++n) {
            const QString where = QStringLiteral("--stop-at %1").arg(n);
            resetData();
            const auto kill = [&] {
                const auto cut =
                    talvo::test::runWorker(worker, killed + QStringList{"--stop-at", QString::number(n)}, dir_->path());
                QVERIFY2(cut.killed, qPrintable(where));
            };
            if (!shownBefore) {
                kill();
                if (!fieldsOf(read(kGlos + "glosario.txt")).contains(QStringLiteral("AGREGACIÓN")))
                    continue; // the window no longer offers it
            }
            ++shown;
            Form5 *f = open();
            pickRow(f->List1(0), "AGREGACIÓN");
            const int boxes = int(dialogs_->boxes().size());
            QStringList pages;
            if (!deleting) {
                dialogs_->answer(MessageAnswer::Ok);
                click(f->Command2(2));
                type(f->Text2(0), "Agregado");
                type(f->Text2(1), "Unión de las salidas.");
                choose(f->Combo2(1), "5");
                click(f->Command2(6));
                pages = entries(f->List1(1));
            }
            if (shownBefore)
                kill();
            if (QTest::currentTestFailed())
                return;
            if (deleting)
                dialogs_->answer(MessageAnswer::Ok); // "¿Está seguro…?"
            dialogs_->answer(MessageAnswer::Ok);     // the outcome
            click(f->Command2(deleting ? 1 : 3));
            for (int i = boxes; i < dialogs_->boxes().size(); ++i)
                QVERIFY2(!dialogs_->boxes().at(i).text.contains(QStringLiteral("otro puesto")),
                         qPrintable(where + QLatin1String(": ") + dialogs_->boxes().at(i).text));
            checkListedHaveTexts(talvo::test::snapshot(dir_->path()), glosario(), kGlos);
            const auto said = dialogs_->last();
            const QStringList listed = fieldsOf(read(kGlos + "glosario.txt"));
            if (said.text == kCorrecta) {
                QVERIFY2(!listed.contains(QStringLiteral("AGREGACIÓN")), qPrintable(where));
                QVERIFY2(!exists(kGlos + "Termino_AGREGACIÓN.txt"), qPrintable(where));
                if (!deleting) {
                    QCOMPARE(listed.count(QStringLiteral("AGREGADO")), 1);
                    QCOMPARE(glosario().texto("AGREGADO").value_or(QString()), QStringLiteral("Unión de las salidas."));
                    QStringList stored = glosario().paginas("AGREGADO");
                    stored.sort();
                    pages.sort();
                    QCOMPARE(stored, pages);
                }
                continue;
            }
            ++refused;
            QCOMPARE(said.title, QStringLiteral("Error"));
            QVERIFY2(said.text.contains(QStringLiteral("desde este mismo puesto")),
                     qPrintable(where + QLatin1String(": ") + said.text));
            // Nothing of the renaming was stored; the window browses the
            // term as it is, while it is listed.
            QVERIFY(deleting
                    || glosario().texto("AGREGADO").value_or(QString()) != QStringLiteral("Unión de las salidas."));
            QVERIFY(f->Text2(0)->isReadOnly());
            if (listed.contains(QStringLiteral("AGREGACIÓN")))
                QCOMPARE(f->Text2(0)->toPlainText(), QStringLiteral("AGREGACIÓN"));
        }
        QVERIFY(shown > 0);
        qInfo("killed at %d points, the term shown %d times, the change refused %d times", clean.points, shown,
              refused);
    }

    // Another copy changes the term's pages while this window modifies or
    // deletes it. Run as another computer (a host name of its own, which
    // needs root and unshare), it is another seat, and the refusal says so;
    // run on this computer, it is this seat, and the refusal says that.
    void termChangedMeanwhile_data()
    {
        QTest::addColumn<bool>("otherComputer");
        QTest::addColumn<bool>("deleting");
        QTest::newRow("another computer, modify") << true << false;
        QTest::newRow("another computer, delete") << true << true;
        QTest::newRow("this computer, modify") << false << false;
        QTest::newRow("this computer, delete") << false << true;
    }
    void termChangedMeanwhile()
    {
        QFETCH(bool, otherComputer);
        QFETCH(bool, deleting);
        const QString worker = talvo::test::workerPath(QStringLiteral("editor_worker"));
        if (otherComputer && (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()))
            QSKIP("another host name needs root and unshare");
        Form5 *f = open();
        pickRow(f->List1(0), "AGREGACIÓN");
        if (!deleting) {
            dialogs_->answer(MessageAnswer::Ok);
            click(f->Command2(2));
            type(f->Text2(1), "Cambiada aquí.");
        }
        const QStringList change{"modify-term", "AGREGACIÓN", "AGREGACIÓN", "Combina las salidas.", "2,7,10,100"};
        const auto other =
            otherComputer ? talvo::test::runWorker(
                QStringLiteral("unshare"),
                QStringList{"--uts", "sh", "-c", "hostname aula-5 && exec \"$0\" \"$@\"", worker} + change,
                dir_->path())
                          : talvo::test::runWorker(worker, change, dir_->path());
        QVERIFY2(other.exitCode == 0, other.err.constData());
        const auto afterOther = talvo::test::snapshot(dir_->path());
        if (deleting)
            dialogs_->answer(MessageAnswer::Ok); // "¿Está seguro…?"
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command2(deleting ? 1 : 3));
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        const QString said = dialogs_->last().text;
        QVERIFY2(said.contains(QStringLiteral("desde otro puesto")) == otherComputer, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("desde este mismo puesto")) == !otherComputer, qPrintable(said));
        QCOMPARE(talvo::test::snapshot(dir_->path()), afterOther);
        // Browsing again, the term as the other copy left it.
        QCOMPARE(f->Text2(0)->toPlainText(), QStringLiteral("AGREGACIÓN"));
        QCOMPARE(entries(f->List1(1)), (QStringList{"10", "100", "2", "7"}));
    }

    void deleteATermAndCancel()
    {
        Form5 *f = open();
        // Cancel at the question changes nothing.
        dialogs_->answer(MessageAnswer::Cancel);
        click(f->Command2(1));
        QCOMPARE(dialogs_->last().text, QStringLiteral("¿Está seguro de que desea eliminar el término AGREGACIÓN?"));
        QCOMPARE(read(kGlos + "terminos_pagina_10.txt"), quoted({"BORROSO", "AGREGACIÓN"}));

        // A later "Nuevo Término" cancelled shows the term named in that question.
        pickRow(f->List1(0), "ÁRBOL DE DECISIÓN");
        click(f->Command2(0));
        click(f->Command2(4));
        QCOMPARE(f->List1(0)->currentItem()->text(), QStringLiteral("AGREGACIÓN"));
        QVERIFY(f->Text2(0)->isReadOnly());

        dialogs_->answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
        click(f->Command2(1));
        QCOMPARE(dialogs_->last().text, kCorrecta);
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"BORROSO", "ÁRBOL DE DECISIÓN", "ALFA-CORTE"}));
        // The cover no longer offers a term whose definition is gone.
        QCOMPARE(read(kGlos + "terminos_pagina_0.txt"), QByteArray());
        QCOMPARE(read(kGlos + "terminos_pagina_2.txt"), QByteArray());
        QCOMPARE(read(kGlos + "terminos_pagina_10.txt"), quoted({"BORROSO"}));
        QVERIFY(!exists(kGlos + "Termino_AGREGACIÓN.txt"));
        QCOMPARE(entries(f->List1(0)), (QStringList{"ALFA-CORTE", "ÁRBOL DE DECISIÓN"}));
        QCOMPARE(f->Text2(0)->toPlainText(), QStringLiteral("ALFA-CORTE"));
    }

    void letterWithoutTerms()
    {
        Form5 *f = open();
        choose(f->Combo2(0), "Q");
        QCOMPARE(f->List1(0)->count(), 0);
        QVERIFY(!shown(f->Text2(0)) && !shown(f->List1(1)));
        QVERIFY(offered(f->Command2(0)));
        QVERIFY(shown(f->Command2(1)) && !f->Command2(1)->isEnabled());
        QVERIFY(shown(f->Command2(2)) && !f->Command2(2)->isEnabled());
    }

    // ---- References

    void addChangeAndDeleteAReference()
    {
        Form5 *f = open();
        clickTab(f->TabStrip1(), 1);
        click(f->Command3(0));
        QVERIFY(shown(f->Label3(5)) && !shown(f->Combo3(0)));
        type(f->Text3(0), "mamdani 1975\nsobra");
        type(f->Text3(1), "  An experiment in \"linguistic\" synthesis.\nInt. J. Man-Machine Studies. ");
        for (const char *p : {"20", "3"}) {
            choose(f->Combo3(1), p);
            click(f->Command3(6));
        }
        QCOMPARE(entries(f->List2()), (QStringList{"20", "3"}));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command3(3));
        QCOMPARE(dialogs_->last().text, kCorrecta);
        QCOMPARE(read(kBib + "bibliografia.txt"), quoted({"ZADEH 1965", "KLIR Y YUAN", "MAMDANI 1975"}));
        QCOMPARE(read(kBib + "biblio_pagina_3.txt"), quoted({"MAMDANI 1975"}));
        QCOMPARE(read(kBib + "biblio_pagina_20.txt"), quoted({"MAMDANI 1975"}));
        QCOMPARE(read(kBib + "biblio_MAMDANI 1975.txt"),
                 QByteArray("\"An experiment in linguistic synthesis.\r\nInt. J. Man-Machine Studies.\"\r\n"));
        QCOMPARE(entries(f->Combo3(0)), (QStringList{"KLIR Y YUAN", "MAMDANI 1975", "ZADEH 1965"}));
        QCOMPARE(f->Combo3(0)->currentText(), QStringLiteral("MAMDANI 1975"));
        QCOMPARE(entries(f->List2()), (QStringList{"3", "20"}));

        // Rename it and drop page 3.
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command3(1));
        QCOMPARE(dialogs_->last().text, QStringLiteral("¿Está seguro de que desea modificar esta referencia?"));
        QVERIFY(shown(f->Label3(6)));
        type(f->Text3(0), "Mamdani y Assilian");
        pickRow(f->List2(), "3");
        QCOMPARE(f->Combo3(1)->currentText(), QStringLiteral("3"));
        click(f->Command3(5));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command3(3));
        QCOMPARE(read(kBib + "bibliografia.txt"), quoted({"ZADEH 1965", "KLIR Y YUAN", "MAMDANI Y ASSILIAN"}));
        QCOMPARE(read(kBib + "biblio_pagina_3.txt"), QByteArray());
        QCOMPARE(read(kBib + "biblio_pagina_20.txt"), quoted({"MAMDANI Y ASSILIAN"}));
        QVERIFY(!exists(kBib + "biblio_MAMDANI 1975.txt"));
        QVERIFY(exists(kBib + "biblio_MAMDANI Y ASSILIAN.txt"));

        // Delete the first in sorted order.
        choose(f->Combo3(0), "KLIR Y YUAN");
        dialogs_->answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
        click(f->Command3(2));
        QCOMPARE(read(kBib + "bibliografia.txt"), quoted({"ZADEH 1965", "MAMDANI Y ASSILIAN"}));
        QCOMPARE(read(kBib + "biblio_pagina_2.txt"), QByteArray());
        QCOMPARE(read(kBib + "biblio_pagina_100.txt"), quoted({"ZADEH 1965"}));
        QCOMPARE(read(kBib + "biblio_pagina_0.txt"), QByteArray());
        QVERIFY(!exists(kBib + "biblio_KLIR Y YUAN.txt"));
        QCOMPARE(f->Combo3(0)->currentText(), QStringLiteral("MAMDANI Y ASSILIAN"));
    }

    // The reference chooser shows the chosen name whole, not cut at the
    // designed width, and stays inside its tab.
    void referenceChooserShowsTheWholeName()
    {
        dir_->write(kBib + "bibliografia.txt", quoted({"ZADEH 1965", "KLIR Y YUAN", "MAMDANI Y ASSILIAN 1975"}));
        dir_->write(kBib + "biblio_MAMDANI Y ASSILIAN 1975.txt", quoted({"An experiment."}));
        Form5 *f = open();
        clickTab(f->TabStrip1(), 1);
        QComboBox *c = f->Combo3(0);
        QCOMPARE(c->count(), 3);
        QVERIFY(c->width() >= 97); // its design width, 1455 twips
        for (int i = 0; i < c->count(); ++i) {
            choose(c, c->itemText(i));
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = c->isEditable();
            opt.currentText = c->currentText();
            const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
            QVERIFY2(field.width() >= c->fontMetrics().horizontalAdvance(c->currentText()),
                     qPrintable(c->currentText()));
        }
        QVERIFY(c->parentWidget()->rect().contains(c->geometry()));
    }

    void referenceRefusals()
    {
        Form5 *f = open();
        clickTab(f->TabStrip1(), 1);
        const QByteArray before = read(kBib + "bibliografia.txt");
        click(f->Command3(0));
        type(f->Text3(0), "C:\\TEMP\\X");
        type(f->Text3(1), "Texto");
        click(f->Command3(6));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command3(3));
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QVERIFY(dialogs_->last().text.startsWith(QStringLiteral("El nombre «C:\\TEMP\\X» no se puede usar")));
        type(f->Text3(0), "zadeh 1965");
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command3(3));
        QCOMPARE(dialogs_->last().text, QStringLiteral("Ya existe la referencia ZADEH 1965."));
        type(f->Text3(1), "  ");
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command3(3));
        QCOMPARE(dialogs_->last().text, kVacio);
        QCOMPARE(read(kBib + "bibliografia.txt"), before);
        // Cancel writes nothing and shows the reference still chosen.
        click(f->Command3(4));
        QCOMPARE(f->Text3(0)->toPlainText(), QStringLiteral("KLIR Y YUAN"));
        QVERIFY(f->Text3(0)->isReadOnly());
        QCOMPARE(read(kBib + "bibliografia.txt"), before);
    }

    // Letter case is ignored in file names, so a reference named like a page
    // list would have that list as its text file: storing it would overwrite
    // the page's list, and deleting it would delete the list.
    void referenceNamedLikeAPageListIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a lesson page") << "pagina_10";
        QTest::newRow("the cover") << "Pagina_0";
        QTest::newRow("zeros first") << "PAGINA_0150";
    }
    void referenceNamedLikeAPageListIsRefused()
    {
        QFETCH(QString, typed);
        const auto before = talvo::test::snapshot(dir_->path());
        Form5 *f = open();
        clickTab(f->TabStrip1(), 1);
        click(f->Command3(0));
        type(f->Text3(0), typed);
        type(f->Text3(1), "Texto de la referencia.");
        click(f->Command3(6));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command3(3));
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QVERIFY2(
            dialogs_->last().text.startsWith(QStringLiteral("El nombre «%1» no se puede usar").arg(typed.toUpper())),
            qPrintable(dialogs_->last().text));
        QCOMPARE(talvo::test::snapshot(dir_->path()), before);
        QVERIFY(offered(f->Command3(3)));
    }

    void deletingEveryReferenceLeavesOnlyNew()
    {
        Form5 *f = open();
        clickTab(f->TabStrip1(), 1);
        for (int i = 0; i < 2; ++i) {
            dialogs_->answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
            click(f->Command3(2));
        }
        QCOMPARE(read(kBib + "bibliografia.txt"), QByteArray());
        QCOMPARE(f->Combo3(0)->count(), 0);
        QVERIFY(f->Text3(0)->toPlainText().isEmpty());
        QVERIFY(offered(f->Command3(0)));
        QVERIFY(shown(f->Command3(1)) && !f->Command3(1)->isEnabled());
        QVERIFY(shown(f->Command3(2)) && !f->Command3(2)->isEnabled());
    }

    // A term question answered on the other tab does not change which
    // reference a modification left open there removes.
    void eachTabKeepsItsOldName()
    {
        Form5 *f = open();
        clickTab(f->TabStrip1(), 1);
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command3(1)); // KLIR Y YUAN
        clickTab(f->TabStrip1(), 0);
        dialogs_->answer(MessageAnswer::Cancel);
        click(f->Command2(1)); // "eliminar el término AGREGACIÓN?" -> Cancel
        clickTab(f->TabStrip1(), 1);
        type(f->Text3(0), "KLIR 1995");
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command3(3));
        QCOMPARE(read(kBib + "bibliografia.txt"), quoted({"ZADEH 1965", "KLIR 1995"}));
        QCOMPARE(read(kBib + "biblio_pagina_100.txt"), quoted({"ZADEH 1965", "KLIR 1995"}));
        QCOMPARE(read(kBib + "biblio_pagina_0.txt"), quoted({"KLIR 1995"}));
        QCOMPARE(read(kGlos + "glosario.txt"), quoted({"BORROSO", "AGREGACIÓN", "ÁRBOL DE DECISIÓN", "ALFA-CORTE"}));
    }

    void missingFilesGiveAnEmptyEditor()
    {
        QDir(dir_->file("Herramientas")).removeRecursively();
        QDir(dir_->path()).mkpath(kGlos);
        Form5 *f = open(); // no box: nothing stored yet
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 0/0"));
        QCOMPARE(f->List1(0)->count(), 0);
        QCOMPARE(f->Combo3(0)->count(), 0);
    }

    void damagedFilesAreNamedAndLeftAlone()
    {
        QFile::remove(dir_->file(kGlos + "Termino_ALFA-CORTE.txt"));
        const QByteArray tema4 = quoted({"Q", "A", "B", "C", "Q2"});
        dir_->write(kTest + "tema4.txt", tema4);
        Form5 *f = open();

        dialogs_->answer(MessageAnswer::Ok);
        pickRow(f->List1(0), "ALFA-CORTE");
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        QVERIFY(dialogs_->last().text.contains(QStringLiteral("Termino_ALFA-CORTE.txt")));
        QCOMPARE(f->Text2(0)->toPlainText(), QStringLiteral("ALFA-CORTE"));
        QVERIFY(f->Text2(1)->toPlainText().isEmpty());

        dialogs_->answer(MessageAnswer::Ok);
        clickTab(f->TabStrip1(), 2);
        choose(f->Combo1(), "Tema 4");
        QVERIFY(dialogs_->last().text.contains(QStringLiteral("tema4.txt")));
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 1/1"));
        dialogs_->answer(MessageAnswer::Ok).answer(MessageAnswer::Cancel);
        click(f->Command1(6));
        QCOMPARE(read(kTest + "tema4.txt"), tema4);
        QVERIFY(dialogs_->last().text.contains(QStringLiteral("tema4.txt")));
        QCOMPARE(dialogs_->last().buttons, MessageButtons::RetryCancel);
        QCOMPARE(f->Label1(2)->text(), QStringLiteral("Pregunta 1/1"));
    }

    // What each page of the window shows, on its picture: the window's navy
    // round the tab frames, every caption readable in its own color and
    // whole, and no control lying over another.
    void screenshots()
    {
        // The pictures stay where TALVO_SHOT_DIR says, to look at by eye.
        const QString out = qEnvironmentVariable("TALVO_SHOT_DIR");
        Form5 *f = open();
        const auto look = [&](int tab, const QString &name) {
            QWidget *page = f->Frame1(tab + 1);
            QVERIFY(shown(page));
            const QImage shot = f->grab().toImage();
            if (!out.isEmpty())
                QVERIFY(shot.save(QStringLiteral("%1/%2.png").arg(out, name)));
            checkPicture(f, page, shot);
        };
        for (int tab = 0; tab < 3; ++tab) {
            clickTab(f->TabStrip1(), tab);
            look(tab, QStringLiteral("form5_tab%1").arg(tab + 1));
        }
        clickTab(f->TabStrip1(), 0);
        click(f->Command2(0));
        look(0, QStringLiteral("form5_new_term"));
        click(f->Command2(4));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command2(2));
        look(0, QStringLiteral("form5_modify_term"));
        click(f->Command2(4));
        clickTab(f->TabStrip1(), 1);
        click(f->Command3(0));
        look(1, QStringLiteral("form5_new_reference"));
        click(f->Command3(4));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command3(1));
        look(1, QStringLiteral("form5_modify_reference"));
        click(f->Command3(4));
        clickTab(f->TabStrip1(), 2);
        click(f->Command1(1));
        look(2, QStringLiteral("form5_new_question"));
        click(f->Command1(5));
        dialogs_->answer(MessageAnswer::Ok);
        click(f->Command1(0));
        look(2, QStringLiteral("form5_modify_question"));
    }

    // ---- The keyboard

    // Escape leaves the editor as its own exit button does (the main menus
    // rebuilt, the main window back): at once while nothing is being
    // edited; while an edit is open on any tab, only once the administrator
    // agrees to lose it. Kept, the edit stays as it was typed; lost, nothing
    // of it is written. The title bar's close box asks alike.
    void escapeLeavesTheEditor_data()
    {
        QTest::addColumn<int>("tab"); // whose change is typed: -1 none, 0 a term, 1 a reference, 2 a question
        QTest::addColumn<bool>("agree");
        QTest::addColumn<bool>("closeBox"); // closed by the title bar's X rather than Escape
        for (bool closeBox : {false, true}) {
            const char *by = closeBox ? "close box" : "Escape";
            QTest::addRow("%s, browsing", by) << -1 << true << closeBox;
            QTest::addRow("%s, term, kept", by) << 0 << false << closeBox;
            QTest::addRow("%s, term, lost", by) << 0 << true << closeBox;
            QTest::addRow("%s, reference, kept", by) << 1 << false << closeBox;
            QTest::addRow("%s, reference, lost", by) << 1 << true << closeBox;
            QTest::addRow("%s, question, kept", by) << 2 << false << closeBox;
            QTest::addRow("%s, question, lost", by) << 2 << true << closeBox;
        }
    }
    void escapeLeavesTheEditor()
    {
        QFETCH(int, tab);
        QFETCH(bool, agree);
        QFETCH(bool, closeBox);
        Form5 *f = open();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QPushButton *save = tab >= 0 ? typeAChange(f, tab) : nullptr;
        // From another tab than the edit's, where it does not show.
        clickTab(f->TabStrip1(), tab == 0 ? 1 : 0);
        const auto files = talvo::test::snapshot(dir_->file("Herramientas"));
        const qsizetype boxes = dialogs_->boxes().size();
        QPointer<Form5> guard(f);
        if (tab >= 0)
            dialogs_->answer(agree ? MessageAnswer::Ok : MessageAnswer::Cancel);
        if (closeBox)
            QCOMPARE(f->windowHandle()->close(), agree); // as the window system closes it
        else
            QTest::keyClick(f->windowHandle(), Qt::Key_Escape);
        QCOMPARE(dialogs_->pending(), 0);
        QCOMPARE(dialogs_->boxes().size(), boxes + (tab >= 0 ? 1 : 0));
        if (tab >= 0) {
            QCOMPARE(dialogs_->last().title, kAtencion);
            QCOMPARE(dialogs_->last().buttons, MessageButtons::OkCancel);
            QCOMPARE(dialogs_->last().text, QStringLiteral("Si sale ahora, se perderán los cambios que no ha aceptado. "
                                                           "¿Desea salir del Editor de Herramientas?"));
        }
        QCOMPARE(talvo::test::snapshot(dir_->file("Herramientas")), files);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!agree) {
            QVERIFY(shown(f));
            QCOMPARE(talvo::windows().find(talvo::window::Form5), f);
            clickTab(f->TabStrip1(), tab);
            QVERIFY(offered(save));
            const QPlainTextEdit *typed = tab == 0 ? f->Text2(1) : tab == 1 ? f->Text3(1) : f->Text1(1);
            QCOMPARE(typed->toPlainText(), tab == 2 ? QStringLiteral("Cambiada") : QStringLiteral("Cambiada."));
            return;
        }
        QVERIFY(guard.isNull());
        QVERIFY(!talvo::windows().find(talvo::window::Form5));
        QVERIFY(shown(main_));
        // The exit button rebuilds the menus before the editor unloads, and
        // unloading rebuilds them again; the close box only unloads.
        QCOMPARE(main_->cargas, closeBox ? 1 : 2);
    }

    // Tab goes through the editor as it is read: the tabs, then the page
    // shown top to bottom and each row left to right, then the exit button
    // below it, and round; Shift+Tab goes back the same way. So while the
    // pages are browsed and while each is edited.
    void tabFollowsReading_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("editing");
        for (int tab = 0; tab < 3; ++tab) {
            QTest::addRow("tab %d, browsing", tab) << tab << false;
            QTest::addRow("tab %d, editing", tab) << tab << true;
        }
    }
    void tabFollowsReading()
    {
        QFETCH(int, tab);
        QFETCH(bool, editing);
        Form5 *f = open();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        clickTab(f->TabStrip1(), tab);
        if (editing) {
            if (tab == 0)
                pickRow(f->List1(0), "AGREGACIÓN");
            dialogs_->answer(MessageAnswer::Ok);
            click(tab == 0 ? f->Command2(2) : tab == 1 ? f->Command3(1) : f->Command1(0));
        }
        f->TabStrip1()->setFocus(Qt::TabFocusReason);
        QList<QWidget *> round{QApplication::focusWidget()};
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
            if (QApplication::focusWidget() == round.first())
                break;
            round.append(QApplication::focusWidget());
        }
        QCOMPARE(round.first(), static_cast<QWidget *>(f->TabStrip1()));
        QCOMPARE(round.last(), static_cast<QWidget *>(f->Command4()));
        QVERIFY(round.size() >= 6);
        // Each control after the one before it as a page is read: on the
        // same row further right, or on a row further down.
        const auto place = [f](QWidget *w) { return QRect(w->mapTo(f, QPoint(0, 0)), w->size()); };
        for (int i = 2; i < round.size() - 1; ++i) {
            const QRect a = place(round[i - 1]);
            const QRect b = place(round[i]);
            const bool sameRow = (b.center().y() >= a.top() && b.center().y() <= a.bottom())
                                 || (a.center().y() >= b.top() && a.center().y() <= b.bottom());
            QVERIFY2(
                sameRow ? b.left() > a.left() : b.center().y() > a.center().y(),
                qPrintable(round[i - 1]->accessibleName() + QStringLiteral(" before ") + round[i]->accessibleName()));
        }
        for (QWidget *w : round.mid(1, round.size() - 2))
            QVERIFY(f->Frame1(tab + 1)->isAncestorOf(w));
        QList<QWidget *> back{round.first()};
        for (int i = 1; i < round.size(); ++i) {
            QTest::keyClick(f->windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
            back.prepend(QApplication::focusWidget());
        }
        back.prepend(back.takeLast());
        QCOMPARE(back, round);
    }

    // The tab strip shows the focus in a frame in the focus color however
    // the focus came (here from the window, not from a key), clear of the
    // caption of the chosen tab; the style's own mark is a faint tint.
    void tabStripShowsTheFocus()
    {
        Form5 *f = open();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        clickTab(f->TabStrip1(), 1);
        QTabBar *strip = f->TabStrip1();
        talvo::test::moveAt(f, QPoint(1, f->height() - 2)); // the pointer off every control
        f->Command4()->setFocus();
        const QImage unfocused = strip->grab().toImage();
        strip->setFocus(Qt::OtherFocusReason);
        const QImage focused = strip->grab().toImage();
        const QRect caption = strip->tabRect(strip->currentIndex()).adjusted(2, 2, -2, -2);
        const QColor highlight = strip->palette().color(QPalette::Active, QPalette::Highlight);
        QVERIFY2(talvo::test::focusFramePixels(unfocused, focused, highlight) >= caption.width(), "no focus frame");
        QCOMPARE(talvo::test::frameTouchingCaption(unfocused, focused, highlight, caption), 0);
    }

    // An edit ended from the keyboard, or a modification not confirmed:
    // the focus is where the user was, on the button pressed while it is
    // still offered, else on the chooser of what is browsed again (the term
    // saved chosen in its list); not on the exit button that follows in
    // line, where a key would leave the editor.
    void focusAfterAnEdit_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("end");
        for (int tab = 0; tab < 3; ++tab) {
            QTest::addRow("tab %d, Aceptar", tab) << tab << "Aceptar";
            QTest::addRow("tab %d, Cancelar", tab) << tab << "Cancelar";
            QTest::addRow("tab %d, Modificar not confirmed", tab) << tab << "no";
        }
    }
    void focusAfterAnEdit()
    {
        QFETCH(int, tab);
        QFETCH(QString, end);
        Form5 *f = open();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QPushButton *pressed = nullptr;
        if (end == QLatin1String("no")) {
            clickTab(f->TabStrip1(), tab);
            if (tab == 0)
                pickRow(f->List1(0), "AGREGACIÓN");
            pressed = tab == 0 ? f->Command2(2) : tab == 1 ? f->Command3(1) : f->Command1(0);
            dialogs_->answer(MessageAnswer::Cancel); // "¿Está seguro…?"
        } else {
            QPushButton *save = typeAChange(f, tab);
            pressed = end == QLatin1String("Aceptar") ? save
                      : tab == 0                      ? f->Command2(4)
                      : tab == 1                      ? f->Command3(4)
                                                      : f->Command1(5);
            if (end == QLatin1String("Aceptar"))
                dialogs_->answer(MessageAnswer::Ok); // "La operación (modificación) se ha realizado correctamente."
        }
        for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != pressed; ++tabs)
            QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pressed));
        QTest::keyClick(f->windowHandle(), Qt::Key_Space);
        QCOMPARE(dialogs_->pending(), 0);
        QWidget *expected = end == QLatin1String("no") ? static_cast<QWidget *>(pressed)
                            : tab == 0                 ? static_cast<QWidget *>(f->List1(0))
                            : tab == 1                 ? static_cast<QWidget *>(f->Combo3(0))
                                                       : static_cast<QWidget *>(f->Combo1());
        QCOMPARE(QApplication::focusWidget(), expected);
        if (tab == 0)
            QCOMPARE(f->List1(0)->currentItem()->text(), QStringLiteral("AGREGACIÓN"));
        QCOMPARE(changeMissing(f, tab).isEmpty(), end == QLatin1String("Aceptar"));
    }

    // Modificar pressed from the keyboard and confirmed: the focus is on
    // the name being modified (the question on the Tests tab), where the
    // letters typed next go, and not on the next control in line, such as
    // a list whose type-ahead would take them and change its choice.
    void focusAfterModifying_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("term") << 0;
        QTest::newRow("reference") << 1;
        QTest::newRow("question") << 2;
    }
    void focusAfterModifying()
    {
        QFETCH(int, tab);
        Form5 *f = open();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        clickTab(f->TabStrip1(), tab);
        if (tab == 0)
            pickRow(f->List1(0), "AGREGACIÓN");
        QPushButton *modify = tab == 0 ? f->Command2(2) : tab == 1 ? f->Command3(1) : f->Command1(0);
        QPlainTextEdit *field = tab == 0 ? f->Text2(0) : tab == 1 ? f->Text3(0) : f->Text1(0);
        QListWidget *pages = tab == 0 ? f->List1(1) : tab == 1 ? f->List2() : nullptr;
        for (int tabs = 0; tabs < 60 && QApplication::focusWidget() != modify; ++tabs)
            QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(modify));
        const QString before = field->toPlainText();
        const QStringList pagesBefore = pages ? entries(pages) : QStringList();
        const int pageBefore = pages ? pages->currentRow() : -1;
        dialogs_->answer(MessageAnswer::Ok); // "¿Está seguro…?"
        QTest::keyClick(f->windowHandle(), Qt::Key_Space);
        QCOMPARE(dialogs_->pending(), 0);
        QVERIFY(!field->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        QTest::keyClicks(QApplication::focusWidget(), "1");
        QCOMPARE(field->toPlainText().size(), before.size() + 1);
        QVERIFY(field->toPlainText().contains(QLatin1Char('1')));
        if (pages) {
            QCOMPARE(entries(pages), pagesBefore);
            QCOMPARE(pages->currentRow(), pageBefore);
        }
    }
};

QTEST_MAIN(TestForm5)
#include "test_form5.moc"
