#include "main_window_windows.h"

#include "form1.h"
#include "form7.h"

#include "app/windows.h"

void registerMainWindows()
{
    auto &w = talvo::windows();
    w.add(talvo::window::Form1, [] { return new Form1; });
    w.add(talvo::window::Form7, [] { return new Form7; });
}
