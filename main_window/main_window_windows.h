// Makes this folder's windows known to the window registry.
#pragma once

void registerMainWindows();
