// The main window as a screen reader and a keyboard user meet it: every
// button named, in the tree in its order on screen, reached by Tab in that
// order and shown focused; the index opened by a key and from a menu, a
// page chosen in it by the keys alone, the focus then on the page; a term
// and a reference opened from the page's lists by the keys alone, and the
// definition box left by the keys, the focus back where the user was.
#include "course_fixture.h"
#include "form1_fixture.h"
#include "tests/support/real_input.h"
#include "test_doubles.h"

#include "app/windows/windows.h"
#include "lesson_pages/page_builders.h"
#include "main_window/form1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>

using talvo::main_window::Form1;

namespace {

// The page every test but the cover's shows: a section page with index
// lines, one term and one reference, so that all five buttons of the
// status bar stand on it.
constexpr int kSectionPage = 18;

// What a screen reader finds at one place of the tree.
struct Node {
    QAccessible::Role role;
    QString name;
    QRect rect;
};

bool isContainer(QAccessible::Role role)
{
    return role == QAccessible::Client || role == QAccessible::Window || role == QAccessible::Pane
           || role == QAccessible::Grouping || role == QAccessible::Border;
}

// The shown buttons and texts of `window` in the tree's order, depth first
// (containers walked into; the menu bar left out, the keys' own way).
QList<Node> walk(QWidget *window)
{
    QList<Node> out;
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(window)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeFirst();
        if (!node || node->state().invisible || node->rect().isEmpty() || node->role() == QAccessible::MenuBar)
            continue;
        if (isContainer(node->role())) {
            QList<QAccessibleInterface *> children;
            for (int i = 0; i < node->childCount(); ++i)
                children.append(node->child(i));
            pending = children + pending;
            continue;
        }
        out.append({node->role(), node->text(QAccessible::Name), node->rect()});
    }
    return out;
}

QStringList names(const QList<Node> &nodes)
{
    QStringList out;
    for (const Node &n : nodes)
        out.append(n.name);
    return out;
}

// The nodes in the order they are read on screen: from the top, then from
// the left.
QList<Node> onScreen(QList<Node> nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node &a, const Node &b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    return nodes;
}

// The pixels of a button's picture, inside its edge, in a blue of the
// focus color rather than the grey, white and black of its face.
int framePixels(const QImage &picture)
{
    int n = 0;
    for (int y = 2; y < picture.height() - 2; ++y)
        for (int x = 2; x < picture.width() - 2; ++x) {
            const QColor c = picture.pixelColor(x, y);
            n += c.blue() - c.red() > 40;
        }
    return n;
}

// With TALVO_SHOT_DIR set, a picture of the window as it is, to look at.
void shot(QWidget *window, const QString &name)
{
    if (const QString dir = qEnvironmentVariable("TALVO_SHOT_DIR"); !dir.isEmpty())
        QVERIFY(window->grab().save(dir + QStringLiteral("/%1.png").arg(name)));
}

const QStringList kBarButtons{"Términos", "Referencias", "Página Anterior", "ÍNDICE", "Página Siguiente"};

} // namespace

class TestForm1Access : public QObject, private talvo::test::Form1Harness {
    Q_OBJECT

    // The window shown with a user in, on `page`, and made the active
    // window, where the keys go; null when it could not be.
    Form1 *startOn(int page)
    {
        Form1 *f = start(QStringLiteral("JUAN"));
        f->ir_a_pagina(page);
        f->activateWindow();
        return QTest::qWaitForWindowActive(f) ? f : nullptr;
    }

    // A key as the user gives it: to whatever has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    static QString focusName()
    {
        QAccessibleInterface *focus = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        return focus ? focus->text(QAccessible::Name) : QString();
    }

private slots:
    void initTestCase() { registerForm1(); }

    void init()
    {
        talvo::test::GlossaryFixture g;
        g.terms[QStringLiteral("SOPORTE")] = QStringLiteral("Elementos de grado positivo.");
        g.terms[QStringLiteral("ALTURA")] = QStringLiteral("El mayor grado de pertenencia.");
        g.references[QStringLiteral("ZADEH 1965")] = QStringLiteral("Fuzzy sets.");
        g.references[QStringLiteral("KLIR 1995")] = QStringLiteral("Fuzzy sets and fuzzy logic.");
        g.pageTerms[kSectionPage] = {QStringLiteral("SOPORTE"), QStringLiteral("ALTURA")};
        g.pageReferences[kSectionPage] = {QStringLiteral("ZADEH 1965"), QStringLiteral("KLIR 1995")};
        setUp(g);
        // The windows the menus open stand apart; no test here opens them.
        for (const char *n : {talvo::window::Form2, talvo::window::Form8})
            talvo::windows().add(QString::fromLatin1(n), [] { return new QWidget; });
    }

    void cleanup() { tearDown(); }

    // Every shown button is named as the user sees it (the arrows by their
    // tooltip's words) and the tree lists them, with the index lines above
    // them, in their order on screen.
    void buttonsNamedInScreenOrder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("section page") << kSectionPage << true << kBarButtons;
        QTest::newRow("cover, before login") << 0 << false << QStringList{"ÍNDICE", "Página Siguiente"};
    }
    void buttonsNamedInScreenOrder()
    {
        QFETCH(int, page);
        QFETCH(bool, loggedIn);
        QFETCH(QStringList, buttons);
        Form1 *f = start(loggedIn ? QStringLiteral("JUAN") : QString());
        f->ir_a_pagina(page);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QList<Node> controls;
        for (const Node &n : walk(f))
            if (n.role == QAccessible::Button
                || (n.role == QAccessible::StaticText && n.rect.height() > 0
                    && f->Picture1()->rect().contains(f->Picture1()->mapFromGlobal(n.rect.center()))))
                controls.append(n);
        QStringList pressed;
        for (const Node &n : controls)
            if (n.role == QAccessible::Button)
                pressed.append(n.name);
        QCOMPARE(pressed, buttons);
        QCOMPARE(names(controls), names(onScreen(controls)));
    }

    // Tab from the page walks it as it is read: the page, its index lines
    // from the top, then the buttons of the status bar from the left, and
    // back to the page. Each button so reached shows a focus frame.
    void tabWalksTheWindowInReadingOrder()
    {
        Form1 *f = startOn(kSectionPage);
        QVERIFY(f);
        f->Picture1()->setFocus();
        QList<QWidget *> reached;
        for (int tabs = 0; tabs < 80; ++tabs) {
            press(Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus && focus->window() == f && focus->isVisible());
            if (focus == f->Picture1())
                break;
            reached.append(focus);
        }
        QCOMPARE(QApplication::focusWidget(), f->Picture1());
        QCOMPARE(f->pagina(), kSectionPage);
        QList<QWidget *> expected;
        for (int k = 0; k < talvo::lesson_pages::PageArea::kIndexLines; ++k)
            if (f->indice(k)->isVisible())
                expected.append(f->indice(k));
        QVERIFY(expected.size() >= 3);
        std::stable_sort(expected.begin(), expected.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        for (int i : {5, 4, 1, 3, 2})
            expected.append(f->Command1(i));
        QCOMPARE(reached, expected);

        QStringList said;
        for (QWidget *w : reached.mid(reached.size() - 5)) {
            w->setFocus(Qt::TabFocusReason);
            said.append(focusName());
            auto *b = static_cast<QPushButton *>(w);
            QVERIFY2(framePixels(b->grab().toImage()) >= b->width(), qPrintable(said.last()));
            shot(f, QStringLiteral("main_window_focus_%1").arg(said.size()));
        }
        QCOMPARE(said, kBarButtons);
    }

    // The index opened by Ctrl+I or from Herramientas, and a page chosen in
    // it by the arrows and Return: the focus goes to the page, which a
    // reader names by its title.
    void indexByTheKeysAlone_data()
    {
        QTest::addColumn<bool>("fromTheMenu");
        QTest::addColumn<int>("downs");
        QTest::newRow("Ctrl+I, the first line") << false << 1;
        QTest::newRow("Ctrl+I, the fourth line") << false << 4;
        QTest::newRow("Herramientas > Índice, the third line") << true << 3;
    }
    void indexByTheKeysAlone()
    {
        QFETCH(bool, fromTheMenu);
        QFETCH(int, downs);
        Form1 *f = startOn(40);
        QVERIFY(f);
        f->Picture1()->setFocus();
        QAction *item = f->menuItem(QStringLiteral("menuindice"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Índice"));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        f->menuItem(QStringLiteral("menuherramientas"))->setEnabled(true); // as the login leaves it
        if (fromTheMenu) {
            chooseFromMenu(QStringLiteral("menuherramientas"), QStringLiteral("menuindice"));
        } else {
            press(Qt::Key_I, Qt::ControlModifier);
        }
        QCOMPARE(f->pagina(), 1);
        QCOMPARE(QApplication::focusWidget(), f->Picture1());
        QCOMPARE(focusName(), talvo::test::fixtureTitle(1));

        for (int i = 0; i < downs; ++i)
            press(Qt::Key_Down);
        QLabel *line = f->indice(downs - 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(line));
        QVERIFY2(line->font().underline(), "the line with the focus does not show it");
        shot(f, QStringLiteral("index_line_%1").arg(downs));
        const int target = talvo::lesson_pages::firstPageOf(1) + downs - 1;
        QCOMPARE(focusName(), talvo::test::fixtureTitle(target));
        // Up and down again, then Return.
        press(Qt::Key_Up);
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(line));
        press(Qt::Key_Return);
        QCOMPARE(f->pagina(), target);
        QCOMPARE(QApplication::focusWidget(), f->Picture1());
        QCOMPARE(focusName(), talvo::test::fixtureTitle(target));
        QCOMPARE(dialogs_->boxes().size(), 0);
    }

    // A term and a reference opened by the keys alone: Tab reaches the
    // list's button, Return opens the list with the focus on its first
    // entry, the arrows walk it, Return opens the entry as a click does,
    // with the focus on the box, where a reader hears the entry's name and
    // text. Escape, Return in the text or Aceptar closes the box, the focus
    // back on the entry; Escape then closes the list, the focus back on its
    // button.
    void listsAndBoxByTheKeysAlone_data()
    {
        QTest::addColumn<bool>("references");
        QTest::addColumn<int>("closeBy"); // 0 Escape, 1 Return in the text, 2 Tab to Aceptar and Return
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("term, Escape") << false << 0 << "SOPORTE"
                                      << "Elementos de grado positivo.";
        QTest::newRow("term, Aceptar") << false << 2 << "SOPORTE"
                                       << "Elementos de grado positivo.";
        QTest::newRow("reference, Escape") << true << 0 << "ZADEH 1965"
                                           << "Fuzzy sets.";
        QTest::newRow("reference, Return") << true << 1 << "ZADEH 1965"
                                           << "Fuzzy sets.";
    }
    void listsAndBoxByTheKeysAlone()
    {
        QFETCH(bool, references);
        QFETCH(int, closeBy);
        QFETCH(QString, entry);
        QFETCH(QString, text);
        Form1 *f = startOn(kSectionPage);
        QVERIFY(f);
        QPushButton *button = f->Command1(references ? 4 : 5);
        QListWidget *list = references ? f->List3() : f->List1();
        QListWidget *other = references ? f->List1() : f->List3();
        other->show(); // left open by the pointer: the list opened hides it
        f->Picture1()->setFocus();
        for (int tabs = 0; tabs < 80 && QApplication::focusWidget() != button; ++tabs)
            press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
        press(Qt::Key_Return);
        QVERIFY(list->isVisible());
        QVERIFY(!other->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
        QCOMPARE(focusName(), button->text());
        QCOMPARE(list->currentRow(), 0);
        press(Qt::Key_Down);
        press(Qt::Key_Up);
        press(Qt::Key_Down);
        QCOMPARE(list->currentItem()->text(), entry);
        // A reader hears the entry the arrows reached.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface *current = a->focusChild();
        QVERIFY(current);
        QCOMPARE(current->text(QAccessible::Name), entry);

        press(Qt::Key_Return);
        QCOMPARE(f->pagina(), kSectionPage);
        QVERIFY(f->Text1()->isVisible() && f->Command7()->isVisible());
        QCOMPARE(f->Text2()->toPlainText(), entry);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1()));
        QCOMPARE(focusName(), entry);
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(f->Text1());
        QCOMPARE(box->text(QAccessible::Description), references ? "Referencia" : "Término");
        QVERIFY(box->textInterface());
        QCOMPARE(box->textInterface()->text(0, box->textInterface()->characterCount()), text);
        shot(f, QStringLiteral("definition_box_%1").arg(references ? "reference" : "term"));

        switch (closeBy) {
        case 0: press(Qt::Key_Escape); break;
        case 1: press(Qt::Key_Return); break;
        default:
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Command7()));
            press(Qt::Key_Return);
        }
        QVERIFY(!f->Text1()->isVisible() && !f->Command7()->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
        QCOMPARE(list->currentItem()->text(), entry);
        press(Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
        QCOMPARE(f->pagina(), kSectionPage);
        QCOMPARE(dialogs_->boxes().size(), 0);
    }

    // The box opened from the menus (Herramientas, Términos, the letter,
    // the term) takes the focus; Escape closes it and the focus goes back
    // where it was before the menus opened: on an index line.
    void boxFromTheMenusLeftByEscape()
    {
        Form1 *f = startOn(kSectionPage);
        QVERIFY(f);
        f->menuItem(QStringLiteral("menuherramientas"))->setEnabled(true); // as a login does
        f->Picture1()->setFocus();
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QWidget *line = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLabel *>(line) && f->Picture1()->isAncestorOf(line));
        QMenuBar *bar = f->menuBar();
        QCOMPARE(
            talvo::test::clickAt(bar, bar->actionGeometry(f->menuItem(QStringLiteral("menuherramientas"))).center()),
            static_cast<QWidget *>(bar));
        for (const QString &step : {QStringLiteral("menuglosario"), QStringLiteral("menuglosarioS")}) {
            auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY2(open, qPrintable(step));
            QAction *a = f->menuItem(step);
            QCOMPARE(talvo::test::clickAt(open, open->actionGeometry(a).center()), static_cast<QWidget *>(open));
            QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(a->menu()));
        }
        auto *letter = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *soporte = f->menuItem(QStringLiteral("menuglosarioS0"), 1);
        QCOMPARE(soporte->text(), QStringLiteral("SOPORTE"));
        QCOMPARE(talvo::test::clickAt(letter, letter->actionGeometry(soporte).center()),
                 static_cast<QWidget *>(letter));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(f->Text1()->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1()));
        QCOMPARE(focusName(), QStringLiteral("SOPORTE"));
        press(Qt::Key_Escape);
        QVERIFY(!f->Text1()->isVisible() && !f->Command7()->isVisible());
        QCOMPARE(QApplication::focusWidget(), line);
        QCOMPARE(f->pagina(), kSectionPage);
    }

    // What a page's pictures say to a reader: a picture of text is read as a
    // text, by the words written beside it (UTF-8, its paragraphs a line
    // each); an illustration is an image named by its caption; a picture of
    // text with no words beside it stays an image.
    void picturesHeardByTheirWords()
    {
        const QString words = QStringLiteral("Lotfi A. Zadeh publicó «Fuzzy sets» en 1965.\nμ(x) ∈ [0, 1]");
        dir_->write(QStringLiteral("textos/10_1.txt"), words.toUtf8() + "\r\n");
        Form1 *f = startOn(10);
        QVERIFY(f);
        QAccessibleInterface *page = QAccessible::queryAccessibleInterface(f->Picture1());
        QStringList heard;
        for (int i = 0; i < page->childCount(); ++i) {
            QAccessibleInterface *c = page->child(i);
            if (c->state().invisible || c->rect().isEmpty())
                continue;
            heard.append(QStringLiteral("%1 %2").arg(c->role() == QAccessible::StaticText ? "texto" : "imagen",
                                                     c->text(QAccessible::Name)));
        }
        // In the order they stand: the first text, the portrait right of
        // it, the second text below both.
        QCOMPARE(heard, (QStringList{QStringLiteral("texto ") + words,
                                     QStringLiteral("imagen Lotfi A. Zadeh, creador de la teoría de los conjuntos "
                                                    "difusos (1965)"),
                                     QStringLiteral("imagen ")}));
        // The next page's pictures have their own words, or none.
        press(Qt::Key_Right);
        QCOMPARE(f->pagina(), 11);
        for (int i = 0; i < page->childCount(); ++i)
            QVERIFY(!page->child(i)->text(QAccessible::Name).contains(QStringLiteral("Zadeh publicó")));
    }

    // Return presses the button that has the focus, as in every window;
    // elsewhere in the window it still opens the manual.
    void returnOnAButtonPressesIt()
    {
        auto launcher = talvo::test::RecordingLauncher::install();
        const QString reader = dir_->file(QStringLiteral("Acrobat/AcroRd32.exe"));
        dir_->write(QStringLiteral("Acrobat/AcroRd32.exe"), "#!/bin/sh\n");
        QFile(reader).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dir_->write(QStringLiteral("Rutas.txt"), "\"" + reader.toUtf8() + "\"\r\n");
        Form1 *f = startOn(kSectionPage);
        QVERIFY(f);
        f->Picture1()->setFocus();
        for (int tabs = 0; tabs < 80 && QApplication::focusWidget() != f->Command1(2); ++tabs)
            press(Qt::Key_Tab);
        press(Qt::Key_Return);
        QCOMPARE(f->pagina(), kSectionPage + 1);
        QCOMPARE(launcher->starts.size(), 0);
        f->Picture1()->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(f->pagina(), kSectionPage + 1);
        QCOMPARE(launcher->starts.size(), 1);
        talvo::setLauncher(nullptr);
    }
};

QTEST_MAIN(TestForm1Access)
#include "test_form1_access.moc"
