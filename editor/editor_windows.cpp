#include "editor_windows.h"

#include "form5.h"

#include "app/windows.h"

void registerEditorWindows()
{
    talvo::windows().add(talvo::window::Form5, [] { return new Form5; });
}
