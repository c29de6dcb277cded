// Makes this folder's windows known to the window registry.
#pragma once

namespace talvo::main_window {

void registerMainWindows();

} // namespace talvo::main_window
