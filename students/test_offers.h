// The offers of tests made from the main window: at a chapter's end page,
// the general test, and the Tests menu.
#pragma once

namespace talvo {
class MainWindowApi;
}

namespace talvo::students {

// The offer made when a student leaves a chapter's end page by a navigation
// button. True when a test started (the click ends there, the page stays).
bool ofrece_test_fin_tema(MainWindowApi &main, int pagina);
// 1 when the general test was accepted and started, 0 otherwise.
int ofrece_test_general(MainWindowApi &main);
// The Tests menu: index 1 to 7 a topic, 9 the general test.
void menutest_Click(MainWindowApi &main, int index);

} // namespace talvo::students
