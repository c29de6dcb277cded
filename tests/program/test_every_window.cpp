// Every window of the program as a screen reader and a keyboard user meet
// it, on the installed data tree and with every window the program makes
// known: in each window, and on each page of it, every shown control is
// named, every container lists what it holds in the order it stands on
// screen, nothing lies outside the window, and Tab takes the focus through
// the controls in the tree's order and round to the first.
#include "program/program.h"

#include "app/windows/main_window_api.h"
#include "app/windows/window_names.h"
#include "app/windows/windows.h"
#include "editor/form5.h"
#include "greenhouse/controller/form4.h"
#include "greenhouse/controller/form6.h"
#include "main_window/form1.h"
#include "traffic/form3.h"

#include "tests/students/student_fixtures.h"
#include "tests/support/accessibility_walk.h"
#include "tests/support/real_input.h"
#include "tests/support/test_doubles.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace talvo;

namespace {

// A page of the course with two terms and two references.
constexpr int kPageWithLists = 10;
const QString kStudent = QStringLiteral("RUIZ ANA");

// A key as the user gives it: to whatever has the focus.
void press(Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key);
}

// Tab pressed on whatever has the focus until `target` has it.
bool tabTo(QWidget *target)
{
    for (int n = 0; n < 200 && QApplication::focusWidget() != target; ++n) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

// The window made the active one, where the keys go; null when it could not be.
QWidget *active(QWidget *w)
{
    if (!w)
        return nullptr;
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w) ? w : nullptr;
}

} // namespace

class TestEveryWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempWorkDir> dir_;
    std::shared_ptr<test::ScriptedDialogs> dialogs_;

    main_window::Form1 *mainWindow(const QString &user)
    {
        auto *f = windows().load<main_window::Form1>(window::Form1);
        f->setUsuario(user);
        return f;
    }

    // The window a row names, shown as the user reaches it: "main", "traffic",
    // "greenhouse", "help" or "editor" and the page or tab shown (a help
    // page over 10 is page 2 with that sub-page past 10); "terms",
    // "references": the main window with that list opened by the keys,
    // "box" with a term opened from it; "users", "about", "test".
    QWidget *open(const QString &row)
    {
        const QStringList words = row.split(QLatin1Char(' '));
        const QString what = words.first();
        const int page = words.size() > 1 ? words.at(1).toInt() : 0;
        if (what == QLatin1String("main")) {
            main_window::Form1 *f = mainWindow(page == 0 ? QString() : kStudent);
            f->ir_a_pagina(page);
            return active(f);
        }
        if (what == QLatin1String("terms") || what == QLatin1String("references") || what == QLatin1String("box")) {
            main_window::Form1 *f = mainWindow(kStudent);
            f->ir_a_pagina(kPageWithLists);
            if (!active(f))
                return nullptr;
            f->Picture1()->setFocus(Qt::OtherFocusReason);
            if (!tabTo(f->Command1(what == QLatin1String("references") ? 4 : 5)))
                return nullptr;
            press(Qt::Key_Return);
            if (what == QLatin1String("box"))
                press(Qt::Key_Return);
            return f;
        }
        if (what == QLatin1String("users"))
            return active(windows().show(window::Form2));
        if (what == QLatin1String("traffic")) {
            auto *f = qobject_cast<traffic::Form3 *>(active(windows().show(window::Form3)));
            if (!f)
                return nullptr;
            for (int i = 1; i <= 6; ++i)
                f->Timer(i)->blockSignals(true);
            test::clickTab(f->TabStrip(1), page);
            return f;
        }
        if (what == QLatin1String("greenhouse")) {
            auto *f = qobject_cast<greenhouse::Form4 *>(active(windows().show(window::Form4)));
            if (f)
                test::clickTab(f->controls().TabStrip1, page - 1);
            return f;
        }
        if (what == QLatin1String("help")) {
            auto *f = qobject_cast<greenhouse::Form6 *>(active(windows().show(window::Form6)));
            if (!f)
                return nullptr;
            f->controls().Timer1->blockSignals(true);
            test::clickTab(f->controls().TabStrip2, page > 10 ? 1 : page - 1);
            if (page > 10)
                test::clickTab(f->controls().TabStrip3, page - 11);
            return f;
        }
        if (what == QLatin1String("editor")) {
            mainWindow(QStringLiteral("ADMINISTRADOR"))->show();
            auto *f = qobject_cast<editor::Form5 *>(active(windows().show(window::Form5)));
            if (f)
                test::clickTab(f->TabStrip1(), page);
            return f;
        }
        if (what == QLatin1String("about"))
            return active(windows().show(window::Form7));
        if (what == QLatin1String("test")) {
            test::students::writeUsers(*dir_, {{kStudent, QStringLiteral("A")}});
            test::students::writeResults(*dir_, kStudent, test::students::vacios());
            main_window::Form1 *m = mainWindow(kStudent);
            m->setAccountKey(test::students::loggedIn(kStudent).key);
            m->setTema(5);
            return active(windows().show(window::Form8));
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!test::dataTreeDir().isEmpty(), "TALVO_TREE_DIR names no generated tree");
        dir_ = std::make_unique<test::TempWorkDir>(true);
        dialogs_ = test::ScriptedDialogs::install();
        prepareProgram(dir_->path(), dialogs_);
        // The pictures the greenhouse help shows are made from the program's
        // own windows in a tree of their own.
        const QString extra = qEnvironmentVariable("TALVO_EXTRA_TREE_DIR");
        for (int n = 1; n <= 15; ++n) {
            const QString name = QStringLiteral("imagenes/ayuda_invernadero_%1.bmp").arg(n);
            QFile::copy(extra + QLatin1Char('/') + name, dir_->file(name));
        }
    }
    void cleanup()
    {
        windows().unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(dialogs_->pending(), 0);
        QCOMPARE(dialogs_->boxes().size(), 0);
    }
    void cleanupTestCase()
    {
        dialogs_.reset();
        dir_.reset();
    }

    void everyControlNamedInScreenOrder_data()
    {
        QTest::addColumn<QString>("state");
        for (const char *row :
             {"main 0",       "main 1",       "main 10",      "main 18",      "terms",     "references", "box",
              "users",        "traffic 0",    "traffic 1",    "traffic 2",    "traffic 3", "traffic 4",  "greenhouse 1",
              "greenhouse 2", "greenhouse 3", "greenhouse 4", "greenhouse 5", "help 1",    "help 2",     "help 3",
              "help 4",       "help 5",       "help 6",       "help 7",       "help 12",   "help 13",    "help 14",
              "help 15",      "editor 0",     "editor 1",     "editor 2",     "about",     "test"})
            QTest::newRow(row) << QString::fromLatin1(row);
    }
    void everyControlNamedInScreenOrder()
    {
        QFETCH(QString, state);
        QWidget *w = open(state);
        QVERIFY(w);
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(w->grab().save(shots + QStringLiteral("/every_%1.png").arg(QString(state).replace(' ', '_'))));
        const QStringList unnamed = test::unnamedControls(w);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
        const QStringList disordered = test::outOfReadingOrder(w);
        QVERIFY2(disordered.isEmpty(), qPrintable(disordered.join(QStringLiteral("; "))));
        const QStringList outside = test::outsideTheWindow(w);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
        const QList<QWidget *> stops = test::tabStops(w);
        QVERIFY(!stops.isEmpty());
        QCOMPARE(test::tabRound(stops), stops + QList<QWidget *>{stops.first()});
    }

    // Where Escape leaves a window without asking, its close box leaves it
    // alike: the window unloads and the main window, which it stood over,
    // is the active one again, where the keys go.
    void closeBoxLeavesAsEscape_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("closeBox");
        for (bool closeBox : {false, true})
            for (const char *row : {"traffic 4", "greenhouse 1", "about"}) {
                const QString state = QString::fromLatin1(row);
                const char *name = state.startsWith(QLatin1String("traffic"))      ? window::Form3
                                   : state.startsWith(QLatin1String("greenhouse")) ? window::Form4
                                                                                   : window::Form7;
                QTest::addRow("%s, %s", row, closeBox ? "close box" : "Escape") << state << name << closeBox;
            }
    }
    void closeBoxLeavesAsEscape()
    {
        QFETCH(QString, state);
        QFETCH(QString, name);
        QFETCH(bool, closeBox);
        main_window::Form1 *main = mainWindow(kStudent);
        main->ir_a_pagina(kPageWithLists);
        QVERIFY(active(main));
        QWidget *w = open(state);
        QVERIFY(w);
        if (closeBox)
            QVERIFY(w->windowHandle()->close()); // as the window system closes it
        else
            press(Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!windows().find(name));
        QVERIFY(QTest::qWaitForWindowActive(main));
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == main);
    }
};

QTEST_MAIN(TestEveryWindow)
#include "test_every_window.moc"
