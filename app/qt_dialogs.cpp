#include "qt_dialogs.h"

#include "print_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>

namespace talvo {

namespace {
QWidget *parentWidget()
{
    return QApplication::activeWindow();
}

// "Archivos Ejecutables (*.exe)|*.exe" -> "Archivos Ejecutables (*.exe)"
// (Qt takes the patterns from the parentheses of each entry's name).
QString qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (%1)").arg(patterns);
        entries.append(name);
    }
    return entries.join(QStringLiteral(";;"));
}
} // namespace

// A message box wraps its text at blanks only: a word wider than the box
// (a name of many letters without a blank, a path) would run past its right
// edge. Invisible break opportunities let such a word wrap: a path after
// each of its separators, so that its names stay whole; any other long
// word, and a name in a path too long for a line of its own, after each
// letter once it is long.
namespace {
constexpr int kLongWord = 24;   // letters from which a word may need breaking
constexpr int kLongName = 40;   // a path's name this long may not fit a line
constexpr QChar kBreak(0x200B); // zero width space

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// `word` (no blanks) with a break allowed after each letter from the
// kLongWord-th on.
void appendAnywhere(QString &out, QStringView word)
{
    for (qsizetype i = 0; i < word.size(); ++i) {
        out.append(word.at(i));
        if (i + 1 >= kLongWord && i + 1 < word.size() && !word.at(i).isHighSurrogate())
            out.append(kBreak);
    }
}

void appendPath(QString &out, QStringView word)
{
    qsizetype start = 0;
    while (start < word.size()) {
        qsizetype end = start;
        while (end < word.size() && !isSeparator(word.at(end)))
            ++end;
        const QStringView name = word.mid(start, end - start);
        if (name.size() >= kLongName)
            appendAnywhere(out, name);
        else
            out.append(name);
        // The separators that follow, then the break.
        while (end < word.size() && isSeparator(word.at(end)))
            out.append(word.at(end++));
        if (end > start + name.size() && end < word.size())
            out.append(kBreak);
        start = end;
    }
}
} // namespace

static QString breakableText(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i).isSpace()) {
            out.append(text.at(i++));
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QStringView word = QStringView(text).mid(i, end - i);
        if (word.size() < kLongWord)
            out.append(word);
        else if (std::any_of(word.begin(), word.end(), isSeparator))
            appendPath(out, word);
        else
            appendAnywhere(out, word);
        i = end;
    }
    return out;
}

std::unique_ptr<QMessageBox> buildMessageBox(const QString &text, const QString &title, MessageButtons buttons,
                                             MessageIcon icon, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(breakableText(text));
    switch (icon) {
    case MessageIcon::None: box->setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Question: box->setIcon(QMessageBox::Question); break;
    case MessageIcon::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case MessageIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MessageIcon::Critical: box->setIcon(QMessageBox::Critical); break;
    }
    const bool retry = buttons == MessageButtons::RetryCancel;
    QPushButton *ok =
        box->addButton(retry ? QStringLiteral("Reintentar") : QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    QPushButton *cancel = nullptr;
    if (buttons != MessageButtons::Ok)
        cancel = box->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box->setDefaultButton(buttons == MessageButtons::OkCancelDefaultCancel ? cancel : ok);
    return box;
}

MessageAnswer QtDialogs::message(const QString &text, const QString &title, MessageButtons buttons, MessageIcon icon)
{
    const auto box = buildMessageBox(text, title, buttons, icon, parentWidget());
    box->exec();
    if (box->buttonRole(box->clickedButton()) != QMessageBox::AcceptRole)
        return MessageAnswer::Cancel;
    return buttons == MessageButtons::RetryCancel ? MessageAnswer::Retry : MessageAnswer::Ok;
}

std::optional<QString> QtDialogs::input(const QString &prompt, const QString &title, const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parentWidget(), title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::openFile(const QString &title, const QString &filter, const QString &initialName)
{
    QFileDialog dialog(parentWidget(), title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(qtFilter(filter));
    dialog.selectFile(initialName);
    hazEspanol(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

namespace {
// Qt's progress dialog, modal to the whole program: while the task runs the
// user can only watch it or stop it.
class QtProgress : public Progress {
public:
    QtProgress(const QString &title, int total) : box_(QString(), QStringLiteral("Cancelar"), 0, total, parentWidget())
    {
        box_.setWindowTitle(title);
        box_.setWindowModality(Qt::ApplicationModal);
        box_.setMinimumDuration(500);
        box_.setAutoClose(false);
        box_.setAutoReset(false);
        box_.setValue(0);
    }
    bool advance(int done, const QString &text) override
    {
        box_.setLabelText(text);
        box_.setValue(done); // also lets the box answer its button (it is modal)
        return !box_.wasCanceled();
    }

private:
    QProgressDialog box_;
};
} // namespace

std::unique_ptr<Progress> QtDialogs::progress(const QString &title, int total)
{
    return std::make_unique<QtProgress>(title, total);
}

std::optional<PrintRequest> QtDialogs::print(int minPage, int maxPage, const PrintRequest &initial)
{
    PrintDialog dialog(minPage, maxPage, initial, parentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.request();
}

} // namespace talvo
