// What the program does before it shows its first window, in one place, so
// that the program and anything that measures its start-up do the same.
#pragma once

#include <QString>
#include <memory>

namespace talvo {

class Dialogs;

// Makes a file-size limit a reported write error rather than the end of the
// process, makes `folder` the working folder, installs the fonts, the translations,
// the clock-seeded random source, `dialogs`, the process launcher and the
// printer, and makes every window of the program known to the registry.
void prepareProgram(const QString &folder, std::shared_ptr<Dialogs> dialogs);

} // namespace talvo
