// The main window driven as a user drives it: start-up on the cover, the
// user window before login, navigation by buttons, keys and index lines,
// the menus before and after login, and the windows the menus open.
#include "course_fixture.h"
#include "form1_fixture.h"
#include "tests/support/real_input.h"
#include "test_doubles.h"

#include "app/pictures/color.h"
#include "app/basics/numeric.h"
#include "tests/support/fixture_passwords.h"
#include "app/windows/windows.h"
#include "editor/editor_windows.h"
#include "editor/form5.h"
#include "lesson_pages/page_builders.h"
#include "main_window/form1.h"
#include "main_window/form7.h"
#include "students/form2.h"
#include "students/students_windows.h"
#include "traffic/form3.h"
#include "traffic/traffic_windows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

using talvo::editor::Form5;
using talvo::main_window::Form1;
using talvo::main_window::Form7;
using talvo::students::Form2;
using talvo::test::clickAt;
using talvo::test::clickOn;
using talvo::test::moveAt;
using talvo::traffic::Form3;

namespace {

// Stands in for the windows other folders build.
class StubWindow : public QWidget {
public:
    explicit StubWindow(const QString &name) : QWidget(nullptr, Qt::Window) { setObjectName(name); }
};

void registerDoubles()
{
    for (const char *n : {talvo::window::Form2, talvo::window::Form8, talvo::window::Form4}) {
        const QString name = QString::fromLatin1(n);
        talvo::windows().add(name, [name] { return new StubWindow(name); });
    }
    talvo::traffic::registerTrafficWindows();
    talvo::editor::registerEditorWindows();
}

bool shown(QWidget *w)
{
    return w && !w->isHidden();
}

// The darkest grey level on a picture.
int darkest(const QImage &image)
{
    int least = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            least = std::min(least, qGray(image.pixel(x, y)));
    return least;
}

bool enabled(QAction *a)
{
    return a && a->isEnabled();
}

} // namespace

class TestForm1 : public QObject, private talvo::test::Form1Harness {
    Q_OBJECT

    void login(const QString &user = QStringLiteral("JUAN"))
    {
        form_->setUsuario(user);
        form_->setStatusPanelText(3, user);
    }

    // The user window is shown: the user picks his name, types his password
    // and starts his session, all through the window's widgets.
    void logInThroughUserWindow(const QString &name, const QString &password)
    {
        openUserPage(name, password);
        if (QTest::currentTestFailed())
            return;
        auto *f2 = talvo::windows().find<Form2>(talvo::window::Form2);
        QCOMPARE(clickOn(f2->Command4[0]), static_cast<QWidget *>(f2->Command4[0])); // "Iniciar Sesión"
        QTRY_VERIFY(!talvo::windows().find(talvo::window::Form2));                   // unloaded at login
        QVERIFY(shown(form_));
    }

    // The user window is shown: the user picks his name and types his
    // password, which opens his own page.
    void openUserPage(const QString &name, const QString &password)
    {
        auto *f2 = talvo::windows().find<Form2>(talvo::window::Form2);
        QVERIFY(shown(f2));
        QVERIFY(QTest::qWaitForWindowExposed(f2));
        const auto found = f2->List1->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QWidget *viewport = f2->List1->viewport();
        QCOMPARE(clickAt(viewport, f2->List1->visualItemRect(found[0]).center()), viewport);
        QVERIFY(shown(f2->Text2));
        QCOMPARE(clickOn(f2->Text2), static_cast<QWidget *>(f2->Text2));
        QTest::keyClicks(f2->Text2, password);
        QCOMPARE(clickOn(f2->Command3[0]), static_cast<QWidget *>(f2->Command3[0]));
        QVERIFY(shown(f2->Frame3));
    }

    // Opens the user window from the Archivo menu of the shown main window.
    void openUserWindowFromTheMenu(Form1 *f)
    {
        QCOMPARE(f, form_);
        chooseFromMenu(QStringLiteral("menuarchivo"), QStringLiteral("menualumnos"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(f->isHidden());
    }

    void writeUsers(const QList<std::pair<const char *, const char *>> &users)
    {
        QByteArray bytes;
        for (const auto &[name, password] : users)
            bytes += "\"" + QByteArray(name) + "\"\r\n\""
                     + talvo::test::storedPassword(QString::fromLatin1(password)).toLatin1() + "\"\r\n";
        dir_->write(QStringLiteral("usuarios/registro.dat"), bytes);
    }

private slots:
    void initTestCase() { registerForm1(); }

    void init()
    {
        setUp({});
        registerDoubles();
    }

    void cleanup() { tearDown(); }

    void startUp_showsTheCover()
    {
        Form1 *f = start();
        QCOMPARE(f->windowTitle(), QStringLiteral("TALVO"));
        QCOMPARE(f->centralWidget()->size(), QSize(792, 533));
        QCOMPARE(f->pagina(), 0);
        QCOMPARE(f->statusPanelText(1), QStringLiteral("Página 0"));
        QCOMPARE(f->statusPanelText(3), QString());
        QVERIFY(!f->imprimiendo());
        QVERIFY(!shown(f->titulo()));
        QVERIFY(!shown(f->Command1(1)));
        QVERIFY(shown(f->Command1(2)));
        QVERIFY(shown(f->Command1(3)));
        QVERIFY(!shown(f->Command1(0)));
        // The buttons stand on the status bar, in their designed row.
        const int barTop = f->StatusBar1()->y();
        for (int i : {1, 2, 3, 4, 5})
            QCOMPARE(f->Command1(i)->y(), barTop);
        QCOMPARE(f->Command1(5)->x(), 96);
        QCOMPARE(f->Command1(4)->x(), 96 + 105);
        QCOMPARE(f->Command1(1)->x(), 312);
        QCOMPARE(f->Command1(3)->x(), 360);
        QCOMPARE(f->Command1(2)->x(), 440);
        QCOMPARE(f->List1()->y() + f->List1()->height(), barTop);
        QCOMPARE(f->Command1(2)->toolTip(), QStringLiteral("Página Siguiente"));
        QCOMPARE(f->Command1(3)->text(), QStringLiteral("ÍNDICE "));
        // The cover: two text pictures and three emblems, no index line.
        const auto &a = f->area();
        QVERIFY(a.texto1[1].visible && a.texto1[2].visible);
        QCOMPARE(a.texto1[1].top, 0.f);
        QCOMPARE(a.texto1[2].top, a.texto1[1].top + a.texto1[1].height);
        for (int k = 1; k <= 3; ++k) {
            QVERIFY(a.Imagen[k].visible);
            QVERIFY(!a.Imagen[k].tooltip.isEmpty());
        }
        for (const auto &l : a.indice)
            QVERIFY(!l.visible);
        QVERIFY(!enabled(f->menuItem(QStringLiteral("menueditor"))));
    }

    void beforeLogin_keysIgnoredAndButtonsOpenTheUserWindow()
    {
        Form1 *f = start();
        for (int key : {int(Qt::Key_PageDown), int(Qt::Key_3), int(Qt::Key_Right)})
            QTest::keyClick(f, Qt::Key(key));
        f->Form_KeyDown(50);
        QCOMPARE(f->pagina(), 0);
        QVERIFY(!talvo::windows().find(talvo::window::Form2));

        QCOMPARE(clickOn(f->Command1(2)), static_cast<QWidget *>(f->Command1(2)));
        QVERIFY(shown(talvo::windows().find(talvo::window::Form2)));
        QVERIFY(f->isHidden());
        QCOMPARE(f->pagina(), 0);
    }

    void beforeLogin_releaseAloneOpensTheUserWindow()
    {
        Form1 *f = start();
        f->Command1_MouseUp(3); // the hidden button's click, before the button's own
        QVERIFY(shown(talvo::windows().find(talvo::window::Form2)));
        QVERIFY(f->isHidden());
    }

    void afterLogin_navigation()
    {
        Form1 *f = start();
        // The administrator gets no test offers on the chapters' last pages.
        login(QStringLiteral("ADMINISTRADOR"));
        QCOMPARE(clickOn(f->Command1(2)), static_cast<QWidget *>(f->Command1(2)));
        QCOMPARE(f->pagina(), 1);
        QVERIFY(!talvo::windows().find(talvo::window::Form2));
        QCOMPARE(f->statusPanelText(1), QStringLiteral("Página 1"));
        QCOMPARE(f->statusPanelText(3), QStringLiteral("ADMINISTRADOR"));
        QVERIFY(shown(f->titulo()));
        QCOMPARE(f->titulo()->text(), talvo::test::fixtureTitle(1));
        QVERIFY(shown(f->Command1(1)));
        // The title stands centred just above the sheet.
        QCOMPARE(f->titulo()->y() + f->titulo()->height(), 40);
        QVERIFY(qAbs(f->titulo()->x() + f->titulo()->width() / 2 - (56 + 705 / 2)) <= 1);

        QCOMPARE(clickOn(f->Command1(1)), static_cast<QWidget *>(f->Command1(1)));
        QCOMPARE(f->pagina(), 0);
        QVERIFY(!shown(f->Command1(1)));
        QVERIFY(!shown(f->titulo()));
        QTest::keyClick(f, Qt::Key_PageUp); // the previous button is hidden on the cover
        QCOMPARE(f->pagina(), 0);

        const int firsts[] = {0, 8, 14, 34, 64, 79, 86, 138};
        for (int d = 7; d >= 0; --d) {
            QTest::keyClick(f, Qt::Key(Qt::Key_0 + d));
            QCOMPARE(f->pagina(), firsts[d]);
        }
        QTest::keyClick(f, Qt::Key_7, Qt::KeypadModifier);
        QCOMPARE(f->pagina(), 138);
        for (int p = 139; p <= 150; ++p) {
            QTest::keyClick(f, Qt::Key_PageDown);
            QCOMPARE(f->pagina(), p);
        }
        QVERIFY(!shown(f->Command1(2)));
        QTest::keyClick(f, Qt::Key_PageDown);
        QTest::keyClick(f, Qt::Key_Right);
        QCOMPARE(f->pagina(), 150);
        QTest::keyClick(f, Qt::Key_Left);
        QCOMPARE(f->pagina(), 149);
        QVERIFY(shown(f->Command1(2)));

        QCOMPARE(clickOn(f->Command1(3)), static_cast<QWidget *>(f->Command1(3)));
        QCOMPARE(f->pagina(), 1);
    }

    // A student leaving a chapter's last page by a navigation button or key is
    // offered the chapter's test; declining lets the move go on, accepting
    // leaves the page where it is and hands over to the test window.
    // The logged-in user's name must stay readable whatever buttons stand on
    // the status bar: on a page with term and reference lists the buttons
    // cover the bar from the first panel's edge to the next-page arrow.
    void statusBar_userNameStaysVisible_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("index page, no lists") << 1;
        QTest::newRow("page with both lists") << 5;
        QTest::newRow("cover") << 0;
    }

    void statusBar_userNameStaysVisible()
    {
        QFETCH(int, page);
        talvo::test::GlossaryFixture g;
        g.terms[QStringLiteral("CONJUNTO")] = QStringLiteral("Una colección.");
        g.references[QStringLiteral("ZADEH 1965")] = QStringLiteral("Fuzzy sets.");
        g.pageTerms[5] = {QStringLiteral("CONJUNTO")};
        g.pageReferences[5] = {QStringLiteral("ZADEH 1965")};
        talvo::test::writeGlossaryFixture(*dir_, g);
        Form1 *f = start();
        const QString name = QStringLiteral("FERNANDEZ DE LA TORRE MARIA JOSEFA");
        login(name);
        f->ir_a_pagina(page);
        QCOMPARE(f->statusPanelText(3), name);
        if (page == 5) {
            QVERIFY(shown(f->Command1(4)));
            QVERIFY(shown(f->Command1(5)));
        }

        QLabel *panel = f->statusPanel(3);
        QVERIFY(shown(panel));
        const QRect textRect =
            panel->style()->itemTextRect(panel->fontMetrics(), panel->contentsRect(), panel->alignment(), true, name);
        const QRect inWindow(panel->mapTo(f->centralWidget(), textRect.topLeft()), textRect.size());
        QVERIFY2(panel->contentsRect().contains(textRect), "the name is wider than its panel");
        QVERIFY(f->centralWidget()->rect().contains(inWindow));
        for (int i = 1; i <= 5; ++i) {
            QPushButton *b = f->Command1(i);
            if (!shown(b))
                continue;
            const QRect button(b->mapTo(f->centralWidget(), QPoint(0, 0)), b->size());
            QVERIFY2(!button.intersects(inWindow),
                     qPrintable(QStringLiteral("button %1 covers the user's name").arg(i)));
        }
    }

    void chapterEndOffers()
    {
        Form1 *f = start();
        login();
        dir_->write(QStringLiteral("usuarios/JUAN.dat"), QByteArray("\"vacio\"\r\n").repeated(8));
        f->ir_a_pagina(13);
        const auto before = dialogs_->boxes().size();
        dialogs_->answer(talvo::MessageAnswer::Cancel);
        QCOMPARE(clickOn(f->Command1(2)), static_cast<QWidget *>(f->Command1(2)));
        QCOMPARE(dialogs_->boxes().size(), before + 1);
        QCOMPARE(dialogs_->last().title, QStringLiteral("¡¡¡ATENCIÓN!!!"));
        QVERIFY(dialogs_->last().text.startsWith(QStringLiteral("Aquí termina el TEMA 1")));
        QCOMPARE(f->tema(), 1);
        QCOMPARE(f->pagina(), 14);

        f->ir_a_pagina(150);
        dialogs_->answer(talvo::MessageAnswer::Cancel);
        QTest::keyClick(f, Qt::Key_PageUp);
        QVERIFY(dialogs_->last().text.startsWith(QStringLiteral("Aquí termina el TEMA 7")));
        QCOMPARE(f->pagina(), 149);

        // No offer from the digit keys or the list buttons.
        f->ir_a_pagina(33);
        QTest::keyClick(f, Qt::Key_3);
        QCOMPARE(f->pagina(), 34);
        f->ir_a_pagina(63);
        f->Command1_Click(5);
        QCOMPARE(dialogs_->boxes().size(), before + 2);

        dialogs_->answer(talvo::MessageAnswer::Ok);
        QCOMPARE(clickOn(f->Command1(3)), static_cast<QWidget *>(f->Command1(3)));
        QCOMPARE(f->tema(), 3);
        QCOMPARE(f->pagina(), 63);
        QVERIFY(f->isHidden());
        QVERIFY(shown(talvo::windows().find(talvo::window::Form8)));
    }

    void testsMenu_offersATopic()
    {
        Form1 *f = start();
        login();
        dir_->write(QStringLiteral("usuarios/JUAN.dat"), QByteArray("\"vacio\"\r\n").repeated(8));
        f->ir_a_pagina(40);
        dialogs_->answer(talvo::MessageAnswer::Cancel);
        f->menuItem(QStringLiteral("menutest"), 3)->trigger();
        QCOMPARE(dialogs_->last().title, QStringLiteral("TEST TEMA 3"));
        QCOMPARE(f->pagina(), 40);
        QVERIFY(!f->isHidden());
    }

    void everyPageByButtons()
    {
        Form1 *f = start();
        login(QStringLiteral("ADMINISTRADOR")); // no test offers on the way
        for (int p = 1; p <= 150; ++p) {
            f->Command1_Click(2);
            QCOMPARE(f->pagina(), p);
            QCOMPARE(f->titulo()->text(), talvo::test::fixtureTitle(p));
            QVERIFY(f->area().texto1[1].visible == (p >= 9 || p == 0));
        }
        for (int p = 149; p >= 0; --p)
            f->Command1_Click(1);
        QCOMPARE(f->pagina(), 0);
    }

    void indexLines_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("target");
        QTest::newRow("contents 2, line 5") << 2 << 5 << 19;
        QTest::newRow("contents 2, line 0") << 2 << 0 << 14;
        QTest::newRow("contents 7, line 12") << 7 << 12 << 150;
        QTest::newRow("section 18, line 3") << 18 << 3 << 21;
        QTest::newRow("chapter 8, line 5") << 8 << 5 << 13;
        QTest::newRow("section 95, line 12") << 95 << 12 << 107;
    }
    void indexLines()
    {
        QFETCH(int, page);
        QFETCH(int, line);
        QFETCH(int, target);
        Form1 *f = start();
        login();
        f->ir_a_pagina(page);
        QLabel *l = f->indice(line);
        QVERIFY(shown(l));
        QCOMPARE(l->text(), talvo::test::fixtureTitle(target));
        QCOMPARE(clickAt(l, QPoint(2, l->height() / 2)), static_cast<QWidget *>(l));
        QCOMPARE(f->pagina(), target);
    }

    // The pointer moved over the shown window: the line under it lights up,
    // moving to another line moves the light, a picture leaves it alone, and
    // the empty part of the page area puts it out and hides the lists.
    void indexHighlight_underThePointer()
    {
        talvo::test::GlossaryFixture g;
        g.terms[QStringLiteral("SOPORTE")] = QStringLiteral("Elementos de grado positivo.");
        g.pageTerms[18] = {QStringLiteral("SOPORTE")};
        talvo::test::writeGlossaryFixture(*dir_, g);
        Form1 *f = start();
        login();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->ir_a_pagina(18);
        const QColor red(255, 0, 0), navy(0, 0, 128);
        auto lit = [f](int k) { return f->area().indice[k].bold; };

        QLabel *line2 = f->indice(2);
        QCOMPARE(moveAt(line2, QPoint(4, line2->height() / 2)), line2);
        QVERIFY(lit(2));
        QCOMPARE(line2->palette().color(QPalette::WindowText), red);
        QVERIFY(line2->font().bold());

        QLabel *line4 = f->indice(4);
        QCOMPARE(moveAt(line4, QPoint(4, line4->height() / 2)), line4);
        QVERIFY(lit(4));
        QVERIFY(!lit(2));
        QCOMPARE(line2->palette().color(QPalette::WindowText), navy);
        QCOMPARE(line4->palette().color(QPalette::WindowText), red);

        // Over the page's text picture the lists go, the light stays.
        QCOMPARE(clickOn(f->Command1(5)), f->Command1(5));
        QVERIFY(shown(f->List1()));
        QLabel *picture = f->texto1(1);
        QCOMPARE(moveAt(picture, QPoint(picture->width() / 2, 3)), picture);
        QVERIFY(!shown(f->List1()));
        QVERIFY(lit(4));

        // The empty lower right corner of the page area.
        QCOMPARE(clickOn(f->Command1(5)), f->Command1(5));
        QVERIFY(shown(f->List1()));
        const QPoint empty(f->Picture1()->width() - 4, f->Picture1()->height() - 4);
        QCOMPARE(moveAt(f->Picture1(), empty), f->Picture1());
        QVERIFY(!shown(f->List1()));
        for (int k = 0; k < talvo::lesson_pages::PageArea::kIndexLines; ++k)
            QVERIFY2(!lit(k), qPrintable(QString::number(k)));
        QCOMPARE(line4->palette().color(QPalette::WindowText), navy);
    }

    // The handler's own rule: a move reported left of the line's origin
    // leaves it red but not bold.
    void indexHighlight_negativeX()
    {
        Form1 *f = start();
        login();
        f->ir_a_pagina(3);
        f->indice_MouseMove(6, -1);
        QVERIFY(!f->area().indice[6].bold);
        QCOMPARE(f->indice(6)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }

    // Left and Right while a menu is open move between the menus; the page
    // only turns once no menu has the keys.
    void menuOpen_arrowKeysStayInTheMenus()
    {
        Form1 *f = start();
        login();
        for (const char *n : {"menuimprimir", "menuherramientas", "menuejemplos"})
            f->menuItem(QString::fromLatin1(n))->setEnabled(true);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->ir_a_pagina(8);
        QMenuBar *bar = f->menuBar();
        QAction *archivo = f->menuItem(QStringLiteral("menuarchivo"));
        QCOMPARE(clickAt(bar, bar->actionGeometry(archivo).center()), static_cast<QWidget *>(bar));
        QCOMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(archivo->menu()));

        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
            // Where the toolkit sends a key: the open menu, while one is.
            QWidget *popup = QApplication::activePopupWidget();
            QTest::keyClick(popup ? popup : QApplication::focusWidget(), key);
            QCOMPARE(f->pagina(), 8);
        }
        // The keys went where the menus take them: one menu to the right.
        QCOMPARE(QApplication::activePopupWidget(),
                 static_cast<QWidget *>(f->menuItem(QStringLiteral("menuherramientas"))->menu()));

        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : bar, Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus != bar ? focus : f, Qt::Key_Right);
        QCOMPARE(f->pagina(), 9);
    }

    // One Esc out of an open menu gives the keys back to the page: the
    // menu bar keeps no hidden hold on them, and the arrows turn pages again.
    void menuLeftByOneEscape_arrowsTurnThePage_data()
    {
        QTest::addColumn<bool>("byKeyboard"); // Alt with the title's letter, else a click on the title
        QTest::addColumn<QString>("menu");
        QTest::newRow("Archivo by a click") << false << "menuarchivo";
        QTest::newRow("Herramientas by a click") << false << "menuherramientas";
        QTest::newRow("Archivo by Alt+A") << true << "menuarchivo";
        QTest::newRow("Ayuda by a click") << false << "menuayuda";
    }
    void menuLeftByOneEscape_arrowsTurnThePage()
    {
        QFETCH(bool, byKeyboard);
        QFETCH(QString, menu);
        Form1 *f = start();
        login();
        f->menuItem(QStringLiteral("menuherramientas"))->setEnabled(true);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->ir_a_pagina(8);
        QMenuBar *bar = f->menuBar();
        QAction *title = f->menuItem(menu);
        if (byKeyboard)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_A, Qt::AltModifier);
        else
            QCOMPARE(clickAt(bar, bar->actionGeometry(title).center()), static_cast<QWidget *>(bar));
        QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(title->menu()));

        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        // The keys go where the keyboard sends them: the focus, else the window.
        auto press = [f](Qt::Key key) {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : f, key);
        };
        press(Qt::Key_Right);
        QVERIFY2(!QApplication::activePopupWidget(), "the arrow opened a menu");
        QCOMPARE(f->pagina(), 9);
        press(Qt::Key_Left);
        QCOMPARE(f->pagina(), 8);
        QVERIFY(QApplication::focusWidget() != bar);
    }

    // What the page model says is what the window shows, text pictures drawn
    // over illustrations and the buttons over both.
    void widgetsFollowThePage()
    {
        Form1 *f = start();
        login();
        f->ir_a_pagina(17);
        const auto &a = f->area();
        for (int k = 1; k <= 2; ++k) {
            QVERIFY(shown(f->texto1(k)));
            QCOMPARE(f->texto1(k)->geometry(),
                     QRect(talvo::twipsToPixels(a.texto1[k].left), talvo::twipsToPixels(a.texto1[k].top),
                           talvo::twipsToPixels(a.texto1[k].width), talvo::twipsToPixels(a.texto1[k].height)));
        }
        QCOMPARE(f->Imagen(1)->toolTip(), a.Imagen[1].tooltip);
        QCOMPARE(f->Imagen(1)->pos(), f->texto1(2)->pos());
        const auto stack = f->Picture1()->children();
        QVERIFY(stack.indexOf(f->texto1(2)) > stack.indexOf(f->Imagen(1)));
        QVERIFY(stack.indexOf(f->Imagen(0)) > stack.indexOf(f->indice(52)));
        QVERIFY(stack.indexOf(f->Command4()) > stack.indexOf(f->texto1(0)));
        f->ir_a_pagina(16);
        QVERIFY(!shown(f->texto1(2)) && !shown(f->Imagen(1)));
    }

    void menus_beforeLogin()
    {
        Form1 *f = start();
        auto item = [f](const char *n, int i = -1) { return f->menuItem(QString::fromLatin1(n), i); };
        for (const char *n : {"menuarchivo", "menualumnos", "menuArchAcrobat", "menusalir", "menuayuda", "menuacercade",
                              "menumanualdeusuario", "menuglosariopdf"})
            QVERIFY2(enabled(item(n)), n);
        for (const char *n : {"menuimprimir", "menuherramientas", "menuejemplos", "menueditor"})
            QVERIFY2(!enabled(item(n)), n);
        QVERIFY(!enabled(item("menutest", 9)));
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(item("menutest", i)->text(), QStringLiteral("Tema %1").arg(i));
        QVERIFY(item("menutest", 8)->isSeparator());
        QCOMPARE(item("menutest", 9)->text(), QStringLiteral("Test General"));
        QCOMPARE(item("menuimprimir")->text(), QStringLiteral("Im&primir"));
        QVERIFY(f->menuItem(QStringLiteral("menuglosarioÑ"), 14) && item("menuglosarioZ", 26));
        // An empty glossary offers no letter.
        QVERIFY(!item("menuglosarioV", 22)->isVisible());
        QVERIFY(!item("menuglosarioW", 23)->isVisible());
        QVERIFY(item("menubiblio", 0));
        QVERIFY(!item("nosuchmenu"));
        QCOMPARE(item("menusemaforo")->text(), QStringLiteral("Control Difuso de un Cruce de Semáforos"));
        // What each role's login enables is seen through the real user
        // window in logins_administratorThenStudent.
    }

    // The real user window, driven through its widgets: the administrator
    // logs in from the cover, then a student from the Archivo menu; each
    // login leaves the menus its role gets.
    void logins_administratorThenStudent()
    {
        talvo::students::registerStudentsWindows(); // the real user and test windows
        writeUsers({{"ADMINISTRADOR", "CLAVE"}, {"JUAN", "PASO"}});
        dir_->write(QStringLiteral("usuarios/JUAN.dat"),
                    QByteArray("\"7,5\"\r\n") + QByteArray("\"vacio\"\r\n").repeated(7));
        Form1 *f = start();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        auto item = [f](const char *n, int i = -1) { return f->menuItem(QString::fromLatin1(n), i); };
        auto logIn = [this](const QString &name, const QString &password) { logInThroughUserWindow(name, password); };

        // Before any login: "ÍNDICE " on the cover opens the user window.
        QCOMPARE(clickOn(f->Command1(3)), static_cast<QWidget *>(f->Command1(3)));
        QVERIFY(f->isHidden());
        logIn(QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->usuario(), QStringLiteral("ADMINISTRADOR"));
        QCOMPARE(f->statusPanelText(3), QStringLiteral("ADMINISTRADOR"));
        for (const char *n : {"menuimprimir", "menuherramientas", "menuejemplos", "menuayuda", "menueditor"})
            QVERIFY2(enabled(item(n)), n);
        QVERIFY(item("menueditor")->isVisible());
        QVERIFY(!enabled(item("menutests")));

        // The next user comes in through "Control de Usuarios", picked from
        // the opened Archivo menu.
        openUserWindowFromTheMenu(f);
        if (QTest::currentTestFailed())
            return;
        logIn(QStringLiteral("JUAN"), QStringLiteral("PASO"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->usuario(), QStringLiteral("JUAN"));
        QCOMPARE(f->statusPanelText(3), QStringLiteral("JUAN"));
        for (const char *n : {"menuimprimir", "menuherramientas", "menuejemplos", "menuayuda", "menutests"})
            QVERIFY2(enabled(item(n)), n);
        QVERIFY(!item("menueditor")->isVisible());
        QVERIFY(!enabled(item("menutest", 9))); // six topics still without a mark
        // And the course is open to him: the keys turn the pages.
        QTest::keyClick(f, Qt::Key_2);
        QCOMPARE(f->pagina(), 14);
    }

    // A student who deletes his own account is logged out, and the course
    // closes with his session: the main window is back on the cover, whose
    // buttons open the user window again instead of turning the page.
    void studentDeletingHisAccount_closesTheCourse()
    {
        talvo::students::registerStudentsWindows();
        writeUsers({{"ADMINISTRADOR", "CLAVE"}, {"JUAN", "PASO"}});
        dir_->write(QStringLiteral("usuarios/JUAN.dat"), QByteArray("\"vacio\"\r\n").repeated(8));
        Form1 *f = start();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(clickOn(f->Command1(3)), static_cast<QWidget *>(f->Command1(3)));
        logInThroughUserWindow(QStringLiteral("JUAN"), QStringLiteral("PASO"));
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(f, Qt::Key_2);
        QCOMPARE(f->pagina(), 14);

        openUserWindowFromTheMenu(f);
        if (QTest::currentTestFailed())
            return;
        openUserPage(QStringLiteral("JUAN"), QStringLiteral("PASO"));
        if (QTest::currentTestFailed())
            return;
        auto *f2 = talvo::windows().find<Form2>(talvo::window::Form2);
        dialogs_->answer(talvo::MessageAnswer::Ok).answer(talvo::MessageAnswer::Ok); // sure? / done
        QCOMPARE(clickOn(f2->Command4[1]), static_cast<QWidget *>(f2->Command4[1])); // delete my account
        QVERIFY(!QFileInfo::exists(dir_->file(QStringLiteral("usuarios/JUAN.dat"))));
        QVERIFY(shown(f2->Frame2));                                                  // back on the login page
        QCOMPARE(clickOn(f2->Command1[2]), static_cast<QWidget *>(f2->Command1[2])); // "Salir"
        QVERIFY(shown(f));
        QCOMPARE(f->usuario(), QString());
        QCOMPARE(f->pagina(), 0);
        QVERIFY(!enabled(f->menuItem(QStringLiteral("menuimprimir"))));
        // The cover's buttons lead to the user window, not into the course.
        QCOMPARE(clickOn(f->Command1(3)), static_cast<QWidget *>(f->Command1(3)));
        QCOMPARE(f->pagina(), 0);
        QVERIFY(f->isHidden());
        QVERIFY(shown(talvo::windows().find(talvo::window::Form2)));
    }

    void menus_openTheOtherWindows()
    {
        Form1 *f = start();
        login(QStringLiteral("ADMINISTRADOR"));
        f->move(30, 20);

        f->menuItem(QStringLiteral("menusemaforo"))->trigger();
        auto *f3 = talvo::windows().find<Form3>(talvo::window::Form3);
        QVERIFY(shown(f3));
        QVERIFY(shown(f));
        QCOMPARE(f3->windowTitle(), QStringLiteral("Simulación del Control Difuso de un Cruce de Semáforos"));
        f3->Command4()->click();
        QVERIFY(!talvo::windows().find(talvo::window::Form3));
        QVERIFY(shown(f));

        f->menuItem(QStringLiteral("menuinvernadero"))->trigger();
        QWidget *f4 = talvo::windows().find(talvo::window::Form4);
        QVERIFY(shown(f4));
        QCOMPARE(f4->size(), f->size());
        QCOMPARE(f4->pos(), f->pos());
        QVERIFY(shown(f));

        f->menuItem(QStringLiteral("menuacercade"))->trigger();
        auto *f7 = talvo::windows().find<Form7>(talvo::window::Form7);
        QVERIFY(shown(f7));
        QCOMPARE(f7->windowTitle(), QStringLiteral("Acerca de TALVO"));
        QCOMPARE(f7->Label1(12)->text(), QStringLiteral("ENERO 2009"));
        QCOMPARE(f7->Label1(10)->text(), QStringLiteral("1.00"));
        f->ir_a_pagina(20);
        QCOMPARE(clickOn(f7->Command1()), static_cast<QWidget *>(f7->Command1())); // "ACEPTAR"
        QVERIFY(!talvo::windows().find(talvo::window::Form7));
        QCOMPARE(f->pagina(), 20);

        f->menuItem(QStringLiteral("menueditor"))->setEnabled(true);
        f->menuItem(QStringLiteral("menueditor"))->trigger();
        auto *f5 = talvo::windows().find<Form5>(talvo::window::Form5);
        QVERIFY(shown(f5));
        QVERIFY(f->isHidden());
        QCOMPARE(f5->windowTitle(), QStringLiteral("Editor de Herramientas de TALVO"));
        f5->Command4()->click();
        QVERIFY(!talvo::windows().find(talvo::window::Form5));
        QVERIFY(shown(f));
        QCOMPARE(f->pagina(), 20);

        f->menuItem(QStringLiteral("menualumnos"))->trigger();
        QVERIFY(shown(talvo::windows().find(talvo::window::Form2)));
        QVERIFY(f->isHidden());
    }

    // The About box as it is seen: its size and color, each line of text
    // whole, in its color, clear of the others and inside the box, the
    // emblem drawn at the top, and "ACEPTAR" where the click finds it.
    void aboutBox_picture()
    {
        Form1 *f = start();
        f->menuItem(QStringLiteral("menuacercade"))->trigger();
        auto *f7 = talvo::windows().find<Form7>(talvo::window::Form7);
        QVERIFY(shown(f7));
        QVERIFY(QTest::qWaitForWindowExposed(f7));
        const QImage picture = f7->grab().toImage();
        if (const QString folder = qEnvironmentVariable("TALVO_SHOT_DIR"); !folder.isEmpty())
            QVERIFY(picture.save(folder + QStringLiteral("/form7.png")));
        // 8505 x 6330 twips at 15 twips a pixel.
        QCOMPARE(picture.size(), QSize(567, 422) * picture.devicePixelRatio());
        const QColor back = talvo::colorFromBgr(0xC0E0FF);
        QCOMPARE(picture.pixelColor(2, 2), back);
        QCOMPARE(picture.pixelColor(2, picture.height() - 3), back);
        QCOMPARE(picture.pixelColor(picture.width() - 3, picture.height() - 3), back);
        const auto distance = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        const auto inked = [&](const QRect &r, const QColor &ink) {
            int n = 0;
            for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), picture.height() - 1); ++y)
                for (int x = std::max(r.left(), 0); x <= std::min(r.right(), picture.width() - 1); ++x)
                    n += 3 * distance(picture.pixelColor(x, y), ink) < distance(picture.pixelColor(x, y), back);
            return n;
        };
        // Headings blue, values orange, the makers' lines blue.
        const QList<int> blue{0, 1, 2, 4, 5, 6, 8, 11, 13, 15};
        QList<QRect> texts;
        for (int i = 0; i < 16; ++i) {
            QLabel *l = f7->Label1(i);
            QVERIFY2(shown(l), qPrintable(QString::number(i)));
            QCOMPARE(l->palette().color(QPalette::WindowText),
                     talvo::colorFromBgr(blue.contains(i) ? 0xFF0000 : 0x0080FF));
            const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
            const QRect text = QFontMetrics(l->font()).boundingRect(l->rect(), flags, l->text()).translated(l->pos());
            QVERIFY2(l->geometry().contains(text), qPrintable(l->text()));
            QVERIFY2(f7->rect().contains(text), qPrintable(l->text() + QStringLiteral(" runs off the box")));
            for (const QRect &other : texts)
                QVERIFY2(!other.intersects(text), qPrintable(l->text() + QStringLiteral(" touches another line")));
            texts.append(text);
            const qsizetype letters = l->text().size() - l->text().count(QLatin1Char(' '));
            QVERIFY2(inked(text, l->palette().color(QPalette::WindowText)) >= 3 * letters, qPrintable(l->text()));
        }
        // The emblem over the top middle: the program's name in navy.
        QVERIFY(inked(QRect(168, 0, 201, 89), talvo::colorFromBgr(0x800000)) >= 50);
        QVERIFY(talvo::test::reaches(f7->Command1()));
        QCOMPARE(f7->Command1()->geometry(), QRect(136, 352, 121, 33));
    }

    // The About box is dismissed from the keyboard as a message box is: the
    // key goes to whatever has the focus in the shown box. Other keys, and
    // Return with Ctrl held, leave it open.
    void aboutBox_keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << true;
        QTest::newRow("A") << int(Qt::Key_A) << 0 << false;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    }
    void aboutBox_keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        Form1 *f = start();
        f->ir_a_pagina(20);
        f->menuItem(QStringLiteral("menuacercade"))->trigger();
        auto *f7 = talvo::windows().find<Form7>(talvo::window::Form7);
        QVERIFY(shown(f7));
        QVERIFY(QTest::qWaitForWindowActive(f7));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == f7);
        const QPointer<Form7> box(f7);
        QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(!talvo::windows().find(talvo::window::Form7), closes);
        QCOMPARE(box.isNull(), closes);
        QCOMPARE(f->pagina(), 20);
        QVERIFY(shown(f));
    }

    // "Salir" and closing the main window both end the program with every
    // window it opened.
    void leaving_endsWithEveryWindow_data()
    {
        QTest::addColumn<bool>("bySalir");
        QTest::newRow("Salir") << true;
        QTest::newRow("closing the main window") << false;
    }
    void leaving_endsWithEveryWindow()
    {
        QFETCH(bool, bySalir);
        Form1 *f = start();
        login();
        f->menusemaforo_Click();
        f->menuinvernadero_Click();
        f->menuacercade_Click();
        if (bySalir)
            f->menuItem(QStringLiteral("menusalir"))->trigger();
        else
            f->close();
        QVERIFY(f->isHidden());
        for (const char *n : {talvo::window::Form3, talvo::window::Form4, talvo::window::Form7})
            QVERIFY2(!shown(talvo::windows().find(QString::fromLatin1(n))), n);
    }

    void pageChange_closesTheDefinitionBoxAndStopsTheTimer()
    {
        Form1 *f = start();
        login();
        f->ir_a_pagina(19);
        f->Command7()->show();
        f->Timer1()->setInterval(1000);
        f->Timer1()->start();
        f->Command1_Click(2);
        QCOMPARE(f->pagina(), 20);
        QVERIFY(f->Command7()->isHidden());
        QVERIFY(!f->Timer1()->isActive());
        QCOMPARE(f->Timer1()->interval(), 3000);
    }

    void animation_runsOnTheTimerAndStopsOnAPageChange()
    {
        Form1 *f = start();
        login();
        f->ir_a_pagina(53);
        QVERIFY(shown(f->Command4()));
        QVERIFY(!shown(f->Command5()));
        QCOMPARE(clickOn(f->Command4()), static_cast<QWidget *>(f->Command4()));
        QVERIFY(f->Timer1()->isActive());
        QCOMPARE(f->Timer1()->interval(), 1000);
        QCOMPARE(f->area().Imagen[1].picture, QStringLiteral("imagenes\\minmax representacion1.bmp"));
        f->Timer1_Timer();
        f->Timer1_Timer();
        QCOMPARE(f->paso_animacion(), 3);
        QCOMPARE(f->area().Imagen[1].picture, QStringLiteral("imagenes\\minmax representacion3.bmp "));
        const QSize frame = talvo::test::fixturePictureSize(QStringLiteral("imagenes\\minmax representacion3.bmp "));
        QCOMPARE(f->Imagen(1)->pixmap().size(), frame);
        QCOMPARE(f->Imagen(1)->size(), frame);

        f->ir_a_pagina(61);
        QVERIFY(!f->Timer1()->isActive());
        QCOMPARE(f->Timer1()->interval(), 3000);
        QCOMPARE(clickOn(f->Command4()), static_cast<QWidget *>(f->Command4()));
        QVERIFY(!f->Command5()->isEnabled());
        QTest::keyClick(f, Qt::Key_PageUp); // a page change in the middle of the figure
        QCOMPARE(f->pagina(), 60);
        QVERIFY(!f->Timer1()->isActive());
        QCOMPARE(f->Timer1()->interval(), 3000);
        QVERIFY(!shown(f->Command4()) && !shown(f->Command5()));
        QVERIFY(f->Command4()->isEnabled() && f->Command5()->isEnabled());
        f->ir_a_pagina(61);
        QCOMPARE(f->area().Imagen[3].picture, QStringLiteral("imagenes\\posibilidad3.bmp"));
        QVERIFY(shown(f->Command5()) && f->Command5()->isEnabled());
    }

    // While one figure of page 61 plays, the other button is disabled and
    // must look it: its face differs from the enabled one.
    void representacion_disabledButtonLooksDisabled()
    {
        Form1 *f = start();
        login();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->ir_a_pagina(61);
        QVERIFY(shown(f->Command4()) && shown(f->Command5()));
        const QImage enabledFace = f->Command5()->grab().toImage();
        QCOMPARE(clickOn(f->Command4()), static_cast<QWidget *>(f->Command4()));
        QVERIFY(f->Timer1()->isActive());
        QVERIFY(!f->Command5()->isEnabled());
        const QImage disabledFace = f->Command5()->grab().toImage();
        // Its caption is drawn greyed: nothing on its face is as dark as the
        // enabled caption.
        QVERIFY2(darkest(disabledFace) > darkest(enabledFace) + 60, "the disabled button is drawn as an enabled one");
        QCOMPARE(f->Command5()->palette().color(QPalette::Disabled, QPalette::ButtonText),
                 QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
        // And a click on it does nothing while it is disabled.
        clickOn(f->Command5());
        QCOMPARE(f->area().Imagen[3].picture, QStringLiteral("imagenes\\posibilidad1.bmp"));
        QVERIFY(f->area().Imagen[4].picture != QStringLiteral("imagenes\\necesidad1.bmp"));
    }

    // The documents open from the Ayuda menu before any login, and from the
    // Enter key once a user is in; the reader path command only asks.
    void pdfDocuments_fromTheMenusAndEnter()
    {
        auto launcher = talvo::test::RecordingLauncher::install();
        const QString reader = dir_->file(QStringLiteral("Acrobat/AcroRd32.exe"));
        dir_->write(QStringLiteral("Acrobat/AcroRd32.exe"), "#!/bin/sh\n");
        QFile(reader).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dir_->write(QStringLiteral("Rutas.txt"), "\"" + reader.toUtf8() + "\"\r\n");
        Form1 *f = start();
        QTest::keyClick(f, Qt::Key_Return);
        QCOMPARE(launcher->starts.size(), 0);
        f->menuItem(QStringLiteral("menuglosariopdf"))->trigger();
        QCOMPARE(launcher->starts.size(), 1);
        QCOMPARE(launcher->starts[0].program, reader);
        QCOMPARE(launcher->starts[0].document,
                 QDir::toNativeSeparators(dir_->file(QStringLiteral("talvo_glosario.PDF"))));
        login();
        QTest::keyClick(f, Qt::Key_Return);
        QCOMPARE(launcher->starts.size(), 2);
        QCOMPARE(launcher->starts[1].document,
                 QDir::toNativeSeparators(dir_->file(QStringLiteral("talvo_manual_de_usuario.PDF"))));
        QCOMPARE(f->ruta_acrobat(), reader);

        dialogs_->answer(talvo::MessageAnswer::Cancel);
        f->menuItem(QStringLiteral("menuArchAcrobat"))->trigger();
        QCOMPARE(dialogs_->last().title, QStringLiteral(" Indicar ruta Acrobat Reader"));
        QCOMPARE(launcher->starts.size(), 2);
        talvo::setLauncher(nullptr);
    }

    void missingTitleList_saysSoOnce()
    {
        QFile::remove(dir_->file(QStringLiteral("textos/titulos.txt")));
        dialogs_->answer(talvo::MessageAnswer::Ok);
        Form1 *f = start();
        QVERIFY(dialogs_->boxes().first().text.contains(QStringLiteral("textos/titulos.txt")));
        const int boxes = int(dialogs_->boxes().size());
        login();
        f->ir_a_pagina(2); // the index reads the list too
        f->ir_a_pagina(18);
        QCOMPARE(int(dialogs_->boxes().size()), boxes);
        QCOMPARE(f->titulo()->text(), QString());
        QCOMPARE(f->pagina(), 18);
    }

    void shortTitleList_saysSoOnce()
    {
        talvo::test::writeCourseFixture(*dir_, 20);
        Form1 *f = start();
        login();
        f->ir_a_pagina(19);
        QCOMPARE(f->titulo()->text(), talvo::test::fixtureTitle(19));
        dialogs_->answer(talvo::MessageAnswer::Ok);
        f->ir_a_pagina(20);
        QVERIFY(dialogs_->last().text.contains(QStringLiteral("textos/titulos.txt")));
        QVERIFY(dialogs_->last().text.contains(QStringLiteral("20")));
        f->ir_a_pagina(21);
        QCOMPARE(f->titulo()->text(), QString());
        QVERIFY(f->area().texto1[1].visible);
    }

    void missingPicture_saysSoOnceAndBuildsTheRest()
    {
        QFile::remove(dir_->file(QStringLiteral("textos/40_1.gif")));
        Form1 *f = start();
        login();
        dialogs_->answer(talvo::MessageAnswer::Ok);
        f->ir_a_pagina(40);
        QVERIFY(dialogs_->last().text.contains(QStringLiteral("textos/40_1.gif")));
        QCOMPARE(f->pagina(), 40);
        f->ir_a_pagina(41);
        f->ir_a_pagina(40);
        QCOMPARE(f->area().texto1[1].width, 0.f);
    }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
