// Every message box, input box, open-file dialog and print dialog goes through
// this interface: the program uses Qt's dialogs (qt_dialogs.h), tests a
// scripted double. The interface needs no widgets, so models may call it.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace talvo {

// OkCancelDefaultCancel: Aceptar and Cancelar with Cancelar taken by Return,
// for a question whose Aceptar loses something (replacing a file).
// RetryCancel: Reintentar (answered Retry) and Cancelar, after a refusal.
enum class MessageButtons { Ok, OkCancel, OkCancelDefaultCancel, RetryCancel };
enum class MessageIcon { None, Question, Exclamation, Information, Critical };
enum class MessageAnswer { Ok, Cancel, Retry };

struct PrintRequest {
    PrintRequest() = default;
    PrintRequest(bool all, int from, int to, int n, const QString &printer = QString())
        : allPages(all), fromPage(from), toPage(to), copies(n), printerName(printer)
    {}
    bool allPages = true; // false: only fromPage..toPage
    int fromPage = 0;
    int toPage = 0;
    int copies = 1;
    QString printerName; // the printer chosen in the dialog; empty: the default one
    QString outputFile;  // the PDF file the dialog's print-to-file choice names; empty: a printer
};

// Judges what a print dialog holds when the user presses Aceptar: true lets
// the dialog close with it.
using PrintCheck = std::function<bool(const PrintRequest &)>;

// A box that shows how far a long task has got, with a Cancelar button.
// It goes when the object is destroyed.
class Progress {
public:
    virtual ~Progress() = default;
    // Shows that `done` of the total are done, with `text` under the title.
    // False once the user has asked to stop (Cancelar, or closing the box).
    virtual bool advance(int done, const QString &text) = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MessageAnswer message(const QString &text, const QString &title,
                                  MessageButtons buttons = MessageButtons::Ok,
                                  MessageIcon icon = MessageIcon::None) = 0;
    // Empty optional when cancelled.
    virtual std::optional<QString> input(const QString &prompt, const QString &title,
                                         const QString &initial = QString()) = 0;
    // `filter` in the form "Name (*.ext)|*.ext"; the full path chosen, or empty
    // optional when cancelled.
    virtual std::optional<QString> openFile(const QString &title, const QString &filter,
                                            const QString &initialName) = 0;
    // The page range offered is minPage..maxPage. Aceptar hands what the
    // dialog holds to `accept` while the dialog is still open, so that what
    // it says (a file refused, a printer that cannot start) stands over the
    // dialog; when it returns false the dialog stays open as the user left
    // it. The request accepted, or an empty optional when cancelled.
    virtual std::optional<PrintRequest> print(int minPage, int maxPage, const PrintRequest &initial,
                                              const PrintCheck &accept) = 0;
    // A progress box for a task of `total` steps. It appears only when the
    // task turns out to take a while; the caller's loop reports each step.
    virtual std::unique_ptr<Progress> progress(const QString &title, int total) = 0;
};

// How a save that the user may try again came out.
enum class SaveOutcome { Saved, GivenUp, RefusedForGood };

// A save that may be refused (another seat keeps the folder busy, a full
// disk, an old copy seen) and keeps what the user did until it is stored:
// `save` is tried and, while it is refused (false, `why` saying why), the
// refusal is shown with Reintentar and Cancelar and `ifCancelled` (what
// Cancelar gives up, so that the user gives it up knowingly); Reintentar
// tries `save` again. A refusal that no new try can change (a name taken,
// another seat's change) is not offered again: `save` clears `*again`, and
// the caller gets RefusedForGood with `why` to show as it sees fit.
SaveOutcome saveOrAskRetry(const std::function<bool(QString *why, bool *again)> &save, const QString &ifCancelled,
                           QString *why = nullptr);

// The dialogs in use; the program installs QtDialogs at start, tests their
// double. Asking for a box before any is installed stops the program.
Dialogs &dialogs();
void setDialogs(std::shared_ptr<Dialogs> d);

} // namespace talvo
