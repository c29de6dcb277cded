/*
 * Routes every box to the Dialogs object installed with setDialogs, or to NoDialogs, which stops
 * the program with the box's text until one is installed. saveOrAskRetry runs a save in a loop,
 * showing each refusal with Reintentar and Cancelar through that object, until the save succeeds,
 * is refused for good, or the user gives up.
 */
#include "dialogs.h"

#include <QtGlobal>

namespace talvo {

namespace {
// Until the program (or a test) installs its dialogs, any box is a mistake
// of the caller: stop with a message rather than guess an answer.
class NoDialogs : public Dialogs {
public:
    MessageAnswer message(const QString &text, const QString &, MessageButtons, MessageIcon) override
    {
        missing(text);
        return MessageAnswer::Cancel;
    }
    std::optional<QString> input(const QString &prompt, const QString &, const QString &) override
    {
        missing(prompt);
        return std::nullopt;
    }
    std::optional<QString> openFile(const QString &title, const QString &, const QString &) override
    {
        missing(title);
        return std::nullopt;
    }
    std::optional<PrintRequest> print(int, int, const PrintRequest &, const PrintCheck &) override
    {
        missing(QStringLiteral("print"));
        return std::nullopt;
    }
    std::unique_ptr<Progress> progress(const QString &title, int) override
    {
        missing(title);
        return nullptr;
    }

private:
    static void missing(const QString &what)
    {
        qFatal("No dialogs are installed (setDialogs) for the box \"%s\"", qPrintable(what));
    }
};

// Made on first use and returned by reference, so setDialogs replaces the very pointer that
// dialogs() reads.
std::shared_ptr<Dialogs> &current()
{
    static std::shared_ptr<Dialogs> d = std::make_shared<NoDialogs>();
    return d;
}
} // namespace

Dialogs &dialogs()
{
    return *current();
}

void setDialogs(std::shared_ptr<Dialogs> d)
{
    // A null pointer puts back NoDialogs, so dialogs() never dereferences null.
    current() = d ? std::move(d) : std::make_shared<NoDialogs>();
}

SaveOutcome saveOrAskRetry(const std::function<bool(QString *why, bool *again)> &save, const QString &ifCancelled,
                           QString *why)
{
    for (;;) {
        QString refusal;
        // Starts true: a save that fails without touching it is offered again.
        bool again = true;
        if (save(&refusal, &again))
            return SaveOutcome::Saved;
        // A refusal no retry can change skips the box.
        if (!again) {
            if (why)
                *why = refusal;
            return SaveOutcome::RefusedForGood;
        }
        const QString text =
            QStringLiteral("%1\n\nPulse Reintentar para volver a intentarlo. %2").arg(refusal, ifCancelled);
        // Any answer but Retry gives up, leaving `why` untouched.
        if (dialogs().message(text, QStringLiteral("Error"), MessageButtons::RetryCancel, MessageIcon::Critical)
            != MessageAnswer::Retry)
            return SaveOutcome::GivenUp;
    }
}

} // namespace talvo
