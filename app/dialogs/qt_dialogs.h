// Qt's own message, input, open-file and print dialogs behind the dialogs
// interface; the program installs them at start (setDialogs).
#pragma once

#include "dialogs.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QMessageBox;

namespace talvo {

// The message box message() shows, built but not shown: its text wraps to
// the box's width, a long word (a user's name, a path) broken where needed.
std::unique_ptr<QMessageBox> buildMessageBox(const QString &text, const QString &title, MessageButtons buttons,
                                             MessageIcon icon, QWidget *parent = nullptr);

// The window a dialog belongs to: the active one.
QWidget *dialogParent();

// Puts the user back where he was once a box has closed: the window that
// was active is made so again, the focus on the widget that had it (both
// when they are still shown). Most window systems give a closed box's
// window its activation back, but not all of them, and never the very
// widget; each dialog of QtDialogs is shown under one of these.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

// Qt's own dialogs. The parent is the active window when none is given.
class QtDialogs : public Dialogs {
public:
    MessageAnswer message(const QString &text, const QString &title, MessageButtons buttons, MessageIcon icon) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &initial) override;
    std::optional<QString> openFile(const QString &title, const QString &filter, const QString &initialName) override;
    std::optional<PrintRequest> print(int minPage, int maxPage, const PrintRequest &initial,
                                      const PrintCheck &accept) override;
    std::unique_ptr<Progress> progress(const QString &title, int total) override;
};

} // namespace talvo
