#include "students_windows.h"

#include "form2.h"
#include "form8.h"

#include "app/windows.h"

void registerStudentsWindows()
{
    auto &w = talvo::windows();
    w.add(talvo::window::Form2, [] { return new Form2; });
    w.add(talvo::window::Form8, [] { return new Form8; });
}
