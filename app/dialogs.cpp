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
    std::optional<PrintRequest> print(int, int, const PrintRequest &) override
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
    current() = d ? std::move(d) : std::make_shared<NoDialogs>();
}

} // namespace talvo
