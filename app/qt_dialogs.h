// Qt's own message, input, open-file and print dialogs behind the dialogs
// interface; the program installs them at start (setDialogs).
#pragma once

#include "dialogs.h"

namespace talvo {

// Qt's own dialogs. The parent is the active window when none is given.
class QtDialogs : public Dialogs {
public:
    MessageAnswer message(const QString &text, const QString &title, MessageButtons buttons,
                          MessageIcon icon) override;
    std::optional<QString> input(const QString &prompt, const QString &title,
                                 const QString &initial) override;
    std::optional<QString> openFile(const QString &title, const QString &filter,
                                    const QString &initialName) override;
    std::optional<PrintRequest> print(int minPage, int maxPage, const PrintRequest &initial) override;
};

} // namespace talvo
