/*
 * Registers how the registry creates the user windows Form2 and Form8.
 */
#include "students_windows.h"

#include "form2.h"
#include "form8.h"

#include "app/windows/windows.h"

namespace talvo::students {

void registerStudentsWindows()
{
    auto &w = windows();
    w.add(window::Form2, [] { return new Form2; });
    w.add(window::Form8, [] { return new Form8; });
}

} // namespace talvo::students
