// Makes this folder's windows known to the window registry.
#pragma once

namespace talvo::traffic {

void registerTrafficWindows();

} // namespace talvo::traffic
