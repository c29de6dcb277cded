#include "editor_windows.h"

#include "app/windows.h"

void registerEditorWindows()
{
}
