// Makes this folder's windows known to the window registry.
#pragma once

namespace talvo::students {

void registerStudentsWindows();

} // namespace talvo::students
