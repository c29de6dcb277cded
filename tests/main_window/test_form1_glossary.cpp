// The glossary and the references in the main window: the letter menus and
// the reference menu, the per-page lists with their buttons, and the
// definition box, built from small fixture files.
#include "course_fixture.h"
#include "form1_fixture.h"
#include "tests/support/real_input.h"
#include "test_doubles.h"

#include "app/basics/numeric.h"
#include "app/windows/windows.h"
#include "editor/named_lists.h"
#include "editor/editor_windows.h"
#include "editor/form5.h"
#include "main_window/form1.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

using talvo::twipsToPixels;
using talvo::editor::Form5;
using talvo::main_window::Form1;

namespace {

// Checks the widget's own hidden flag rather than isVisible, so the result does not depend on
// whether its window is on screen; a null widget counts as not shown.
bool shown(const QWidget *w)
{
    return w && !w->isHidden();
}

// The twenty-seven letter menus in display order, with Ñ between N and O; shownLetters reports
// letters in this order.
QString letters()
{
    return QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
}

talvo::test::GlossaryFixture fixture()
{
    talvo::test::GlossaryFixture g;
    // The terms cover the awkward cases: an initial with an accent (ÁREA), an initial Ñ, a
    // lowercase name (alfa) and a digit initial (1-CORTE).
    g.terms = {{QStringLiteral("CONJUNTO"), QStringLiteral("Colección de elementos.")},
               {QStringLiteral("BORROSO"), QStringLiteral("Sinónimo de difuso.")},
               {QStringLiteral("CAMPO"), QStringLiteral("Dominio de una variable.")},
               {QStringLiteral("VALOR"), QStringLiteral("Número que toma una variable.")},
               {QStringLiteral("ÑANDÚ"), QStringLiteral("Ave corredora.")},
               {QStringLiteral("ÁREA"), QStringLiteral("Medida de una superficie.")},
               {QStringLiteral("alfa"), QStringLiteral("Primera letra.")},
               {QStringLiteral("1-CORTE"), QStringLiteral("Corte al nivel uno.")}};
    // The list is in no particular order.
    g.termOrder = {QStringLiteral("CONJUNTO"), QStringLiteral("VALOR"), QStringLiteral("alfa"),
                   QStringLiteral("BORROSO"),  QStringLiteral("ÁREA"),  QStringLiteral("1-CORTE"),
                   QStringLiteral("ÑANDÚ"),    QStringLiteral("CAMPO")};
    // Reference texts use CRLF line ends; the reference row of the menu-pick test expects them in
    // Text1 with plain LF.
    g.references = {{QStringLiteral("ZADEH 1965"), QStringLiteral("L. A. Zadeh.\r\nFuzzy sets.\r\n1965.")},
                    {QStringLiteral("MAMDANI 1974"), QStringLiteral("E. H. Mamdani.\r\n1974.")}};
    // Page 12's terms are deliberately unsorted; pageLists_andTheirButtons expects them back as
    // ÁREA, BORROSO, CONJUNTO.
    g.pageTerms[12] = {QStringLiteral("CONJUNTO"), QStringLiteral("ÁREA"), QStringLiteral("BORROSO")};
    g.pageReferences[12] = {QStringLiteral("ZADEH 1965")};
    // Page 20 has terms but no references, and page 21 has neither, which lets the button tests
    // see each button hidden alone and both hidden.
    g.pageTerms[20] = {QStringLiteral("VALOR")};
    g.pageTerms[30] = {QStringLiteral("alfa")};
    return g;
}

} // namespace

class TestForm1Glossary : public QObject, private talvo::test::Form1Harness {
    Q_OBJECT

    Form1 *start() { return Form1Harness::start(QStringLiteral("JUAN")); }
    // Looks up a menu action by name; an index selects one member of an indexed array of actions,
    // and the default -1 asks for the plain, unindexed action.
    QAction *item(const QString &name, int index = -1) { return form_->menuItem(name, index); }
    // Each letter's menu is looked up by its name with the letter's position in letters() as the
    // index, and is kept only if its action is visible.
    QStringList shownLetters()
    {
        QStringList l;
        for (int i = 0; i < letters().size(); ++i) {
            const QString c = letters().mid(i, 1);
            if (item(QStringLiteral("menuglosario") + c, i)->isVisible())
                l << c;
        }
        return l;
    }
    QStringList captions(const QString &array)
    {
        QStringList c;
        // Index 0 is skipped because it is the hidden placeholder of each array; the loop stops at
        // the first index for which no action exists, and hidden entries are left out.
        for (int n = 1; QAction *a = item(array, n); ++n) {
            if (a->isVisible())
                c << a->text();
        }
        return c;
    }
    QStringList entries(QListWidget *l)
    {
        QStringList e;
        for (int i = 0; i < l->count(); ++i)
            e << l->item(i)->text();
        return e;
    }
    // Builds a rectangle from twip measures, converting each of its four values separately as the
    // form does.
    static QRect twips(float left, float top, float width, float height)
    {
        return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    }
    // Checks the definition box against a Text1 top in twips: Text2 (the name) sits directly above
    // Text1, both start at 1440 twips, and Command7 is centred horizontally with its bottom half a
    // button height above Text1's bottom.
    void checkBoxAbove(float text1Top)
    {
        using C = talvo::main_window::glosario::Disposicion;
        QCOMPARE(form_->Text1()->geometry(), twips(1440, text1Top, C::kTextWidth, C::kText1Height));
        QCOMPARE(form_->Text2()->geometry(), twips(1440, text1Top - C::kText2Height, C::kTextWidth, C::kText2Height));
        QCOMPARE(form_->Command7()->geometry(),
                 twips(1440 + (C::kTextWidth - C::kCommand7Width) / 2,
                       text1Top + C::kText1Height - 1.5f * C::kCommand7Height, C::kCommand7Width, C::kCommand7Height));
        // The button lies inside the lower part of the text box.
        QVERIFY(form_->Text1()->geometry().contains(form_->Command7()->geometry()));
    }

    // A click on a shown control, which must be the one really at its place.
    void press(QWidget *w) { QCOMPARE(talvo::test::clickOn(w), w); }
    // A click on an entry of a shown list.
    void pick(QListWidget *list, const QString &entry)
    {
        // The entry must occur exactly once, and the click must land on the list's viewport at
        // that entry's centre, not on a widget covering it.
        const auto found = list->findItems(entry, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QCOMPARE(talvo::test::clickAt(list->viewport(), list->visualItemRect(found[0]).center()), list->viewport());
    }

private slots:
    void initTestCase()
    {
        // Runs once for the whole class, before any test; each test then gets a fresh fixture
        // through init and cleanup.
        registerForm1();
        talvo::editor::registerEditorWindows();
    }
    void init() { setUp(fixture()); }
    void cleanup() { tearDown(); }

    void letterMenus_showExactlyTheLettersWithTerms()
    {
        start();
        // Only letters with at least one term show; ÁREA brings A up and ÑANDÚ brings Ñ up.
        QCOMPARE(shownLetters(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                              QStringLiteral("Ñ"), QStringLiteral("V")}));
        QCOMPARE(captions(QStringLiteral("menuglosarioA0")), QStringList{QStringLiteral("ÁREA")});
        // CAMPO comes before CONJUNTO although termOrder lists CONJUNTO first, so each letter menu
        // is sorted.
        QCOMPARE(captions(QStringLiteral("menuglosarioC0")),
                 (QStringList{QStringLiteral("CAMPO"), QStringLiteral("CONJUNTO")}));
        QCOMPARE(captions(QStringLiteral("menuglosarioB0")), QStringList{QStringLiteral("BORROSO")});
        QCOMPARE(captions(QStringLiteral("menuglosarioV0")), QStringList{QStringLiteral("VALOR")});
        // Index 0 of every letter array is the placeholder and stays hidden.
        for (const char *l : {"B", "C", "V"})
            QVERIFY(!item(QStringLiteral("menuglosario") + QLatin1String(l) + QLatin1Char('0'), 0)->isVisible());
        // alfa and 1-CORTE belong to no letter.
        int items = 0;
        for (int i = 0; i < letters().size(); ++i)
            items += int(captions(QStringLiteral("menuglosario") + letters().mid(i, 1) + QLatin1Char('0')).size());
        // Eight terms less alfa and 1-CORTE leave 6 entries across all letter menus.
        QCOMPARE(items, 6);
        // The reference menu, in order, without its placeholder.
        QCOMPARE(captions(QStringLiteral("menubiblio")),
                 (QStringList{QStringLiteral("MAMDANI 1974"), QStringLiteral("ZADEH 1965")}));
        // MAMDANI comes first although the fixture gives ZADEH first.
        QVERIFY(!item(QStringLiteral("menubiblio"), 0)->isVisible());
    }

    void letterMenus_followEveryRebuild()
    {
        start();
        auto g = fixture();
        // BORROSO is the only B term, so dropping it must hide the B menu; KAPPA must bring up K.
        g.termOrder.removeAll(QStringLiteral("BORROSO"));
        g.termOrder << QStringLiteral("KAPPA");
        g.terms[QStringLiteral("KAPPA")] = QStringLiteral("Letra griega.");
        talvo::test::writeGlossaryFixture(*dir_, g);
        // Two reloads in a row must not double the entries: C still has 2 and the reference menu
        // 2.
        form_->carga_glosario();
        form_->carga_glosario(); // as the editor does on leaving
        QCOMPARE(shownLetters(), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("K"),
                                              QStringLiteral("Ñ"), QStringLiteral("V")}));
        QCOMPARE(captions(QStringLiteral("menuglosarioC0")).size(), 2);
        // After a rebuild the B array has no index 1 at all, so stale entries are removed, not
        // just hidden.
        QVERIFY(!item(QStringLiteral("menuglosarioB0"), 1));
        QCOMPARE(captions(QStringLiteral("menubiblio")).size(), 2);
    }

    void emptyLists_offerNothing()
    {
        // The files are written before start, so the form is built from empty lists from the
        // outset.
        talvo::test::writeGlossaryFixture(*dir_, {});
        start();
        QVERIFY(shownLetters().isEmpty());
        QVERIFY(captions(QStringLiteral("menubiblio")).isEmpty());
        // With no references, the menu item for them is disabled as well as empty.
        QVERIFY(!item(QStringLiteral("menubibiliografia"))->isEnabled());
        QVERIFY(!shown(form_->Command1(5)) && !shown(form_->Command1(4)));
    }

    void menuPick_opensTheBoxCentredOnThePage_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // The index is the entry's position in its menu counting from 1: CAMPO is 1 and CONJUNTO
        // 2; in the reference menu MAMDANI is 1 and ZADEH 2.
        QTest::newRow("C") << "menuglosarioC0" << 2 << "CONJUNTO"
                           << "Colección de elementos.";
        QTest::newRow("V") << "menuglosarioV0" << 1 << "VALOR"
                           << "Número que toma una variable.";
        QTest::newRow("Ñ") << "menuglosarioÑ0" << 1 << "ÑANDÚ"
                           << "Ave corredora.";
        QTest::newRow("reference") << "menubiblio" << 2 << "ZADEH 1965"
                                   << "L. A. Zadeh.\nFuzzy sets.\n1965.";
    }
    void menuPick_opensTheBoxCentredOnThePage()
    {
        QFETCH(QString, array);
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, text);
        start();
        // The box is first opened from the page list, so the test can check that a menu pick
        // replaces the list placement with a centred one.
        form_->ir_a_pagina(12);
        press(form_->Command1(5));
        pick(form_->List1(), QStringLiteral("BORROSO"));
        QVERIFY(shown(form_->Command7()));
        // Opening the Herramientas menu closes the box and centres it.
        form_->menuherramientas_Click();
        QVERIFY(!shown(form_->Command7()) && !shown(form_->Text1()) && !shown(form_->Text2()));
        item(array, index)->trigger();
        QCOMPARE(form_->Text2()->toPlainText(), name);
        QCOMPARE(form_->Text1()->toPlainText(), text);
        QVERIFY(shown(form_->Text1()) && shown(form_->Text2()) && shown(form_->Command7()));
        // The expected Text1 top is 600 + (6855 - 1935) / 2 = 600 + 2460 = 3060 twips, independent
        // of the lists shown.
        checkBoxAbove(600 + (6855 - 1935) / 2.f);
    }

    void pageLists_andTheirButtons()
    {
        start();
        form_->ir_a_pagina(12);
        QCOMPARE(entries(form_->List1()),
                 (QStringList{QStringLiteral("ÁREA"), QStringLiteral("BORROSO"), QStringLiteral("CONJUNTO")}));
        QCOMPARE(entries(form_->List3()), QStringList{QStringLiteral("ZADEH 1965")});
        QVERIFY(shown(form_->Command1(5)) && shown(form_->Command1(4)));
        // The lists are placed relative to the status bar's top, so their bottoms meet the bar.
        const int barTop = form_->StatusBar1()->y();
        // The heights follow the entry counts here: List1 with 3 entries is 66 pixels and List3
        // with 1 entry is 22; list1Height keeps the same 66 pixels as 990 twips.
        QCOMPARE(form_->List1()->geometry(), QRect(96, barTop - 66, 417, 66));
        QCOMPARE(form_->List3()->geometry(), QRect(201, barTop - 22, 153, 22));
        QCOMPARE(form_->disposicion().list1Height, 990.f);

        form_->ir_a_pagina(20);
        QCOMPARE(entries(form_->List1()), QStringList{QStringLiteral("VALOR")});
        QVERIFY(shown(form_->Command1(5)));
        // Page 20 has no references, so the reference button hides and List3 collapses to height
        // 0.
        QVERIFY(!shown(form_->Command1(4)));
        QCOMPARE(form_->List3()->height(), 0);
        // Page 21 has neither terms nor references, so both buttons hide.
        form_->ir_a_pagina(21);
        QVERIFY(!shown(form_->Command1(5)) && !shown(form_->Command1(4)));
    }

    void pageLists_inPrintMode()
    {
        start();
        // In print mode a page with terms keeps the terms button as it was, while a page without
        // terms still hides it.
        form_->setImprimiendo(true);
        form_->ir_a_pagina(12); // a page with terms leaves the hidden button hidden
        QVERIFY(!shown(form_->Command1(5)));
        QCOMPARE(form_->List1()->count(), 3);
        form_->Command1(5)->show();
        form_->ir_a_pagina(12); // ... and the shown one shown
        QVERIFY(shown(form_->Command1(5)));
        form_->ir_a_pagina(21); // a page without terms hides it
        QVERIFY(!shown(form_->Command1(5)));
        // Leaving print mode restores the usual rule, so page 12 shows the button again.
        form_->setImprimiendo(false);
        form_->ir_a_pagina(12);
        QVERIFY(shown(form_->Command1(5)));
    }

    void listClick_opensTheBoxAboveTheList()
    {
        start();
        form_->ir_a_pagina(12);
        press(form_->Command1(5));
        QVERIFY(shown(form_->List1()));
        pick(form_->List1(), QStringLiteral("CONJUNTO"));
        // nombre_ficha holds the name last picked from a list.
        QCOMPARE(form_->nombre_ficha(), QStringLiteral("CONJUNTO"));
        QCOMPARE(form_->Text1()->toPlainText(), QStringLiteral("Colección de elementos."));
        QCOMPARE(form_->Text2()->toPlainText(), QStringLiteral("CONJUNTO"));
        // 7620 - 990 - 1935 = 4695 twips: the box is lifted by List1's 990-twip height so that
        // Text1 ends where the list begins, as the next line checks.
        checkBoxAbove(7620 - 990 - 1935);
        QCOMPARE(form_->Text1()->geometry().bottom() + 1, form_->List1()->y());

        // Another entry replaces the text in place.
        pick(form_->List1(), QStringLiteral("ÁREA"));
        QCOMPARE(form_->Text2()->toPlainText(), QStringLiteral("ÁREA"));
        checkBoxAbove(7620 - 990 - 1935);

        // The reference list: the box stands over it.
        press(form_->Command1(4));
        QVERIFY(!shown(form_->Command7())); // a button click closes the box
        pick(form_->List3(), QStringLiteral("ZADEH 1965"));
        // 7620 - 330 - 1935 = 5355 twips: List3's one entry is 22 pixels against List1's 66 for
        // 990 twips, so 330 takes the place of 990 and the box sits lower.
        checkBoxAbove(7620 - 330 - 1935);

        // Command7 closes the box, hiding all three of its widgets together.
        press(form_->Command7());
        QVERIFY(!shown(form_->Text1()) && !shown(form_->Text2()) && !shown(form_->Command7()));
    }

    // A term not in any letter menu still opens from the page list.
    void listClick_termWithoutLetterMenu()
    {
        start();
        // Page 30 lists alfa, which has no letter menu, so only the page list can open it.
        form_->ir_a_pagina(30);
        press(form_->Command1(5));
        pick(form_->List1(), QStringLiteral("alfa"));
        QCOMPARE(form_->Text2()->toPlainText(), QStringLiteral("alfa"));
        QCOMPARE(form_->Text1()->toPlainText(), QStringLiteral("Primera letra."));
    }

    // A term whose initial is an accented capital vowel is reached from the
    // menu of its plain letter, in its alphabetical place there, as the
    // editor files it: Herramientas, Términos, the letter, the term, each
    // clicked in the shown window.
    void accentedInitial_underItsPlainLetter_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("neighbour"); // a plain term of the letter, sorted after it
        QTest::newRow("Á") << "ÁRBOL DE DECISIÓN"
                           << "A"
                           << "ARCO";
        QTest::newRow("É") << "ÉXITO"
                           << "E"
                           << "EXTREMO";
        QTest::newRow("Í") << "ÍNDICE"
                           << "I"
                           << "INFERENCIA";
        QTest::newRow("Ó") << "ÓPTIMO"
                           << "O"
                           << "OPUESTO";
        QTest::newRow("Ú") << "ÚLTIMO"
                           << "U"
                           << "UNIÓN";
        QTest::newRow("Ü") << "ÜBER"
                           << "U"
                           << "UNIVERSO";
    }
    void accentedInitial_underItsPlainLetter()
    {
        QFETCH(QString, term);
        QFETCH(QString, letter);
        QFETCH(QString, neighbour);
        talvo::test::GlossaryFixture g;
        // Only two terms, neighbour first in termOrder; the letter menu must nevertheless put the
        // accented term first.
        g.terms = {{neighbour, QStringLiteral("Término sin acento.")}, {term, QStringLiteral("Término con acento.")}};
        g.termOrder = {neighbour, term};
        talvo::test::writeGlossaryFixture(*dir_, g);
        start();
        // Ü is shown under U just as Ú is; no menu for an accented letter appears.
        QCOMPARE(shownLetters(), QStringList{letter});
        QCOMPARE(captions(QStringLiteral("menuglosario") + letter + QLatin1Char('0')), (QStringList{term, neighbour}));
        // The editor files it under the same letter.
        QCOMPARE(talvo::editor::letraDe(term), letter);

        item(QStringLiteral("menuherramientas"))->setEnabled(true); // as a login does
        // Real clicks need the window to be on screen, so the test waits for it to be exposed
        // before using the menu bar.
        QVERIFY(QTest::qWaitForWindowExposed(form_));
        QMenuBar *bar = form_->menuBar();
        QCOMPARE(talvo::test::clickAt(bar, bar->actionGeometry(item(QStringLiteral("menuherramientas"))).center()),
                 static_cast<QWidget *>(bar));
        // At each step the open popup must hold the visible action for the next submenu; clicking
        // it must make that action's own menu the active popup, which QTRY_COMPARE waits for.
        for (const QString &step : {QStringLiteral("menuglosario"), QStringLiteral("menuglosario") + letter}) {
            auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY2(open, qPrintable(step));
            QAction *a = item(step);
            QVERIFY2(a->isVisible() && open->actions().contains(a), qPrintable(step));
            QCOMPARE(talvo::test::clickAt(open, open->actionGeometry(a).center()), static_cast<QWidget *>(open));
            QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(a->menu()));
        }
        auto *letterMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Entry 1 of the letter array is the first real entry after the placeholder, which here
        // must be the accented term.
        QAction *entry = item(QStringLiteral("menuglosario") + letter + QLatin1Char('0'), 1);
        QCOMPARE(entry->text(), term);
        QCOMPARE(talvo::test::clickAt(letterMenu, letterMenu->actionGeometry(entry).center()),
                 static_cast<QWidget *>(letterMenu));
        // A click on a leaf entry closes the whole chain of popups before the box is checked.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(form_->Text2()->toPlainText(), term);
        QCOMPARE(form_->Text1()->toPlainText(), QStringLiteral("Término con acento."));
        QVERIFY(shown(form_->Text1()) && shown(form_->Command7()));
    }

    void pageChange_closesTheBox()
    {
        start();
        form_->ir_a_pagina(12);
        press(form_->Command1(5));
        pick(form_->List1(), QStringLiteral("BORROSO"));
        QVERIFY(shown(form_->Command7()));
        // Page Down moves from page 12 to 13, and any change of page closes the box.
        QTest::keyClick(form_, Qt::Key_PageDown);
        QCOMPARE(form_->pagina(), 13);
        QVERIFY(!shown(form_->Text1()) && !shown(form_->Text2()) && !shown(form_->Command7()));
    }

    // The pointer's tour of the status bar: each list button hides the other
    // list, and a list under the pointer hides the other one.
    void listsHideEachOther()
    {
        using talvo::test::moveAt;
        start();
        QVERIFY(QTest::qWaitForWindowExposed(form_));
        form_->ir_a_pagina(12);
        QWidget *terminos = form_->Command1(5), *referencias = form_->Command1(4);
        press(terminos);
        press(referencias);
        QVERIFY(shown(form_->List1()) && shown(form_->List3()));
        QListWidget *l3 = form_->List3();
        // moveAt must return the viewport itself, so the pointer really rests on List3; resting on
        // one list hides the other.
        QCOMPARE(moveAt(l3->viewport(), l3->viewport()->rect().center()), l3->viewport());
        QVERIFY(!shown(form_->List1()) && shown(form_->List3()));

        // Resting on the terms button hides the reference list even before the button is pressed.
        QCOMPARE(moveAt(terminos, terminos->rect().center()), terminos);
        QVERIFY(!shown(form_->List3()));
        press(terminos);
        QListWidget *l1 = form_->List1();
        // The pointer goes to List1's first entry rather than its centre, so it lands on an item
        // of the short list.
        QCOMPARE(moveAt(l1->viewport(), l1->visualItemRect(l1->item(0)).center()), l1->viewport());
        QVERIFY(shown(form_->List1()) && !shown(form_->List3()));
        // Resting on the references button likewise hides List1.
        QCOMPARE(moveAt(referencias, referencias->rect().center()), referencias);
        QVERIFY(!shown(form_->List1()));
    }

    // A term and a reference deleted in the tools editor are offered on the
    // cover no more: not by the lists shown when the editor is left, nor
    // after coming back to the cover; a renamed one is offered by its new name.
    void editorChanges_reachTheCover()
    {
        auto g = fixture();
        // Page 0 is the cover, where the form starts; giving it terms and references lets the test
        // watch those lists change while the form is hidden.
        g.pageTerms[0] = {QStringLiteral("BORROSO"), QStringLiteral("CAMPO")};
        g.pageReferences[0] = {QStringLiteral("ZADEH 1965"), QStringLiteral("MAMDANI 1974")};
        g.pageReferences[30] = {QStringLiteral("MAMDANI 1974")};
        talvo::test::writeGlossaryFixture(*dir_, g);
        start();
        QCOMPARE(form_->pagina(), 0);
        QCOMPARE(entries(form_->List1()), (QStringList{QStringLiteral("BORROSO"), QStringLiteral("CAMPO")}));
        item(QStringLiteral("menueditor"))->setEnabled(true);
        item(QStringLiteral("menueditor"))->trigger();
        auto *f5 = talvo::windows().find<Form5>(talvo::window::Form5);
        // Opening the editor hides the main window, and the editor's window is found through the
        // window registry.
        QVERIFY(f5 && form_->isHidden());

        // setCurrentIndex does not emit activated, which Qt raises only on user interaction, so
        // the helper emits it to run the editor's handler.
        auto choose = [](QComboBox *c, const QString &text) {
            c->setCurrentIndex(c->findText(text));
            emit c->activated(c->currentIndex());
        };
        choose(f5->Combo2(0), QStringLiteral("B"));
        QCOMPARE(f5->Text2(0)->toPlainText(), QStringLiteral("BORROSO"));
        // Every message box the next click raises must have an answer queued beforehand; this
        // click needs two.
        dialogs_->answer(talvo::MessageAnswer::Ok).answer(talvo::MessageAnswer::Ok);
        f5->Command2(1)->click();
        f5->TabStrip1()->setCurrentIndex(1);
        choose(f5->Combo3(0), QStringLiteral("ZADEH 1965"));
        dialogs_->answer(talvo::MessageAnswer::Ok).answer(talvo::MessageAnswer::Ok);
        f5->Command3(2)->click();
        choose(f5->Combo3(0), QStringLiteral("MAMDANI 1974"));
        dialogs_->answer(talvo::MessageAnswer::Ok);
        f5->Command3(1)->click();
        f5->Text3(0)->setPlainText(QStringLiteral("MAMDANI Y ASSILIAN"));
        dialogs_->answer(talvo::MessageAnswer::Ok);
        f5->Command3(3)->click();
        // The rename step ends with the editor's success message.
        QCOMPARE(dialogs_->last().text, QStringLiteral("La operación se ha realizado correctamente."));
        // Leaving the editor must bring the main window back.
        f5->Command4()->click();
        QVERIFY(shown(form_));

        // The first pass checks the lists as they stand when the editor closes; the second checks
        // them after leaving the cover and coming back.
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(entries(form_->List1()), QStringList{QStringLiteral("CAMPO")});
            QCOMPARE(entries(form_->List3()), QStringList{QStringLiteral("MAMDANI Y ASSILIAN")});
            // What is offered opens.
            press(form_->Command1(4));
            pick(form_->List3(), QStringLiteral("MAMDANI Y ASSILIAN"));
            // The renamed reference keeps its old text, so the definition follows the rename.
            QCOMPARE(form_->Text1()->toPlainText(), QStringLiteral("E. H. Mamdani.\n1974."));
            form_->ir_a_pagina(1);
            form_->ir_a_pagina(0);
        }
        // The menus are rebuilt too: BORROSO is gone and only the renamed reference remains.
        QVERIFY(!captions(QStringLiteral("menuglosarioB0")).contains(QStringLiteral("BORROSO")));
        QCOMPARE(captions(QStringLiteral("menubiblio")), QStringList{QStringLiteral("MAMDANI Y ASSILIAN")});
    }

    void missingTermList_saysSoOnceAndKeepsTheMenus()
    {
        start();
        // The term list is removed after start, so the menus already hold entries when the reload
        // fails.
        QFile::remove(dir_->file(QStringLiteral("Herramientas/glosario/glosario.txt")));
        dialogs_->answer(talvo::MessageAnswer::Ok);
        form_->carga_glosario();
        QVERIFY(dialogs_->last().text.contains(QStringLiteral("Herramientas/glosario/glosario.txt")));
        QCOMPARE(dialogs_->last().title, QStringLiteral("Error"));
        // Only one answer was queued, so this reload must raise no further message; the menus keep
        // their earlier entries.
        form_->carga_glosario(); // no second message
        QCOMPARE(captions(QStringLiteral("menuglosarioC0")).size(), 2);
        QCOMPARE(captions(QStringLiteral("menubiblio")).size(), 2);
    }

    void missingFilesAtStart_saySoOnce()
    {
        QFile::remove(dir_->file(QStringLiteral("Herramientas/bibliografia/bibliografia.txt")));
        QFile::remove(dir_->file(QStringLiteral("Herramientas/glosario/terminos_pagina_0.txt")));
        // Two answers are queued, one per missing file, and the messages come in the order the
        // form reads the files.
        dialogs_->answer(talvo::MessageAnswer::Ok).answer(talvo::MessageAnswer::Ok);
        start();
        QVERIFY(dialogs_->boxes()[0].text.contains(QStringLiteral("Herramientas/bibliografia/bibliografia.txt")));
        QVERIFY(dialogs_->boxes()[1].text.contains(QStringLiteral("Herramientas/glosario/terminos_pagina_0.txt")));
        // A missing reference list does not affect the letter menus.
        QCOMPARE(shownLetters().size(), 5);
        // Without the cover's term list, the terms button stays hidden on page 0.
        QVERIFY(!shown(form_->Command1(5)));
        form_->ir_a_pagina(1);
        // No answer is queued, so returning to the cover must not report the missing file again.
        form_->ir_a_pagina(0); // once
        QCOMPARE(form_->pagina(), 0);
    }

    void missingDefinition_saysSoAndOpensNothing()
    {
        start();
        form_->ir_a_pagina(12);
        QFile::remove(dir_->file(QStringLiteral("Herramientas/glosario/Termino_BORROSO.txt")));
        dialogs_->answer(talvo::MessageAnswer::Ok);
        press(form_->Command1(5));
        // The definition file is read only on a pick, so its absence is reported then and the box
        // stays closed.
        pick(form_->List1(), QStringLiteral("BORROSO"));
        QVERIFY(dialogs_->last().text.contains(QStringLiteral("Herramientas/glosario/Termino_BORROSO.txt")));
        QVERIFY(!shown(form_->Command7()));
    }

    void unsafeNames_areSkipped()
    {
        auto g = fixture();
        // The two names hold path separators; each is reported once at start, and CASA/PATIO,
        // whose initial is C, is left out of the C menu.
        g.termOrder << QStringLiteral("../CLAVES") << QStringLiteral("CASA/PATIO");
        g.pageTerms[12] << QStringLiteral("../CLAVES");
        talvo::test::writeGlossaryFixture(*dir_, g);
        dialogs_->answer(talvo::MessageAnswer::Ok).answer(talvo::MessageAnswer::Ok);
        start();
        QVERIFY(dialogs_->boxes()[0].text.contains(QStringLiteral("../CLAVES")));
        QVERIFY(dialogs_->boxes()[1].text.contains(QStringLiteral("CASA/PATIO")));
        QCOMPARE(captions(QStringLiteral("menuglosarioC0")).size(), 2);
        dialogs_->answer(talvo::MessageAnswer::Ok);
        // The page list that names ../CLAVES is reported by its file name, and only its three
        // other entries are listed.
        form_->ir_a_pagina(12);
        QVERIFY(dialogs_->last().text.contains(QStringLiteral("terminos_pagina_12.txt")));
        QCOMPARE(form_->List1()->count(), 3);
        // A name that reaches the box by another road opens nothing.
        dialogs_->answer(talvo::MessageAnswer::Ok);
        // List1_Click is called directly with a name no list offers, and an answer is queued in
        // case the form reports it; the box must still stay closed.
        form_->List1_Click(QStringLiteral("../../Rutas"));
        QVERIFY(!shown(form_->Command7()));
    }
};

// Builds the application object and runs every private slot of the class as a test, with init and
// cleanup around each one.
QTEST_MAIN(TestForm1Glossary)
#include "test_form1_glossary.moc"
