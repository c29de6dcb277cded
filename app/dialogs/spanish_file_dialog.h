// The toolkit's file dialog, speaking Spanish: the open-file dialog and the
// print dialog's file box use it.
#pragma once

class QFileDialog;

namespace talvo {

// Sets up a file dialog of the toolkit in Spanish, also where the installed
// translation leaves words in English (the kind of each file) or the system's
// language decides (the dates).
void hazEspanol(QFileDialog &dialog);

} // namespace talvo
