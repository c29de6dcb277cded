// What the window tests of the main window share: a course and glossary
// written to a temporary working folder, scripted dialogs, and the window
// loaded through the registry as the program loads it.
#pragma once

#include "glossary_fixture.h"
#include "main_window/form1.h"
#include "tests/support/test_doubles.h"

#include <memory>

namespace talvo::test {

class Form1Harness {
public:
    // Once per test program: the fonts and the factories of this folder's windows.
    static void registerForm1();
    // Before each test: a fresh folder with the course and `glossary`.
    void setUp(const GlossaryFixture &glossary);
    // After each test: every scripted answer was used; windows and folder go.
    void tearDown();
    // Loads and shows the main window; with a user, as if he had logged in.
    main_window::Form1 *start(const QString &user = QString());
    // Chooses `item` of `menu` (the window's own names) as the user does, in
    // the shown window: a click on the menu's title in the menu bar, then one
    // on the item in the opened menu. A failed step fails the test.
    void chooseFromMenu(const QString &menu, const QString &item);

    std::unique_ptr<TempWorkDir> dir_;
    std::shared_ptr<ScriptedDialogs> dialogs_;
    main_window::Form1 *form_ = nullptr;
};

} // namespace talvo::test
