/*
 * Registers Form1 and Form7 with the window registry, each with a lambda that makes a new window.
 */
#include "main_window_windows.h"

#include "form1.h"
#include "form7.h"

#include "app/windows/windows.h"

namespace talvo::main_window {

void registerMainWindows()
{
    auto &w = talvo::windows();
    w.add(talvo::window::Form1, [] { return new Form1; });
    w.add(talvo::window::Form7, [] { return new Form7; });
}

} // namespace talvo::main_window
