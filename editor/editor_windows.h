// Makes this folder's windows known to the window registry.
#pragma once

namespace talvo::editor {

void registerEditorWindows();

} // namespace talvo::editor
