/*
 * Holds the one main-window pointer that mainWindow and setMainWindow share.
 */
#include "main_window_api.h"

namespace talvo {

namespace {
MainWindowApi *g_main = nullptr;
}

MainWindowApi *mainWindow()
{
    return g_main;
}

void setMainWindow(MainWindowApi *w)
{
    g_main = w;
}

} // namespace talvo
