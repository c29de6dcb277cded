#include "students_windows.h"

#include "app/windows.h"

void registerStudentsWindows()
{
}
