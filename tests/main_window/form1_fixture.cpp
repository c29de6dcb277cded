/*
 * Prepares and drives the main window for window tests. registerForm1 runs once per program, and
 * setUp gives each test a fresh work folder holding the course and glossary, with scripted dialogs
 * installed. start loads and shows Form1 through the window registry, and tearDown undoes all of
 * it. chooseFromMenu reads form_, so it needs start first.
 */
#include "form1_fixture.h"

#include "course_fixture.h"

#include "app/pictures/fonts.h"
#include "app/windows/windows.h"
#include "main_window/main_window_windows.h"
#include "tests/support/real_input.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace talvo::test {

void Form1Harness::registerForm1()
{
    installFontSubstitutions();
    main_window::registerMainWindows();
}

void Form1Harness::setUp(const GlossaryFixture &glossary)
{
    dir_ = std::make_unique<TempWorkDir>();
    writeCourseFixture(*dir_);
    writeGlossaryFixture(*dir_, glossary);
    dialogs_ = ScriptedDialogs::install();
}

void Form1Harness::tearDown()
{
    QCOMPARE(dialogs_->pending(), 0);
    // Windows are unloaded before their folder is removed, and form_ is cleared so it is not used
    // after the unload.
    windows().unloadAll();
    form_ = nullptr;
    dir_.reset();
}

main_window::Form1 *Form1Harness::start(const QString &user)
{
    form_ = windows().load<main_window::Form1>(talvo::window::Form1);
    form_->show();
    if (!user.isEmpty())
        form_->setUsuario(user);
    return form_;
}

void Form1Harness::chooseFromMenu(const QString &menu, const QString &item)
{
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    QMenuBar *bar = form_->menuBar();
    // Each click is checked against the widget it should reach, so a target that is covered or not
    // shown fails the test.
    QCOMPARE(clickAt(bar, bar->actionGeometry(form_->menuItem(menu)).center()), static_cast<QWidget *>(bar));
    auto *opened = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(opened);
    QCOMPARE(clickAt(opened, opened->actionGeometry(form_->menuItem(item)).center()), static_cast<QWidget *>(opened));
    QVERIFY(!QApplication::activePopupWidget());
}

} // namespace talvo::test
