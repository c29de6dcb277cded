/*
 * Registers the editor window with the window registry, which creates a Form5 on demand.
 */
#include "editor_windows.h"

#include "form5.h"

#include "app/windows/windows.h"

namespace talvo::editor {

void registerEditorWindows()
{
    talvo::windows().add(talvo::window::Form5, [] { return new Form5; });
}

} // namespace talvo::editor
