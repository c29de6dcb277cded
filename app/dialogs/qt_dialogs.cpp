#include "qt_dialogs.h"

#include "spanish_file_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace talvo {

QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

FocusReturn::FocusReturn() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn()
{
    if (!window_ || !window_->isVisible())
        return;
    window_->activateWindow();
    if (focus_ && focus_->window() == window_ && focus_->isVisible() && focus_->isEnabled())
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

namespace {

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

// A message box's own label wraps its text at blanks and slashes only: a
// word wider than the box (a name of many letters without a blank, a
// backslash path) would run past its right edge. The text is shown instead
// by a read-only text view that also wraps inside such a word, where it
// must: the line breaks live in its layout, not in the text, so what is
// shown, selected and copied (Ctrl+C, the context menu) is the message
// itself, letter for letter.
// As a label, the view never takes the focus: no text cursor blinks in the
// message and Tab goes from button to button. The mouse selects in it; the
// box's own keys select all of it (Ctrl+A) and copy (Ctrl+C) while a button
// has the focus, from the moment the box is shown.
namespace {
class MessageText : public QTextEdit {
public:
    MessageText(const QString &text, QWidget *parent) : QTextEdit(parent), text_(text)
    {
        setObjectName(QStringLiteral("talvo_msgbox_text"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false); // on the box's own background, as a label
        document()->setDocumentMargin(0);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setPlainText(text);
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFocusPolicy(Qt::NoFocus);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const std::unique_ptr<QTextDocument> measure(document()->clone());
        measure->setTextWidth(width);
        return int(std::ceil(measure->size().height()));
    }
    // As wide as its longest line, up to what a message box gives its
    // text before it wraps.
    QSize minimumSizeHint() const override
    {
        const std::unique_ptr<QTextDocument> measure(document()->clone());
        measure->setTextWidth(-1); // each paragraph on one line
        const int widest = std::min(screen()->availableGeometry().width() / 2, 500) * 4 / 5;
        const int width = std::min(int(std::ceil(measure->idealWidth())) + 1, widest);
        return {width, heightForWidth(width)};
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

    // Ctrl+C: what is selected, or the whole message when nothing is.
    void copyMessage()
    {
        if (textCursor().hasSelection())
            copy();
        else
            QGuiApplication::clipboard()->setText(text_);
    }

protected:
    // The characters selected, taken from the message: the document would
    // give some of them back changed (a no-break space as a blank).
    QMimeData *createMimeDataFromSelection() const override
    {
        const QTextCursor c = textCursor();
        auto *data = new QMimeData;
        data->setText(text_.mid(c.selectionStart(), c.selectionEnd() - c.selectionStart()));
        return data;
    }

private:
    QString text_;
};

// Puts the text view in the place of the box's label; should the box be
// laid out otherwise, its label (which wraps only at blanks) stays.
// A screen reader reads the box as it is seen: its title, then its words,
// then its buttons. The words are the box's description and the view's
// name, and the view comes before the buttons in the tree (the children's
// order, which the view, made last, would otherwise close) and in the
// focus chain.
void showWrapping(QMessageBox &box, const QString &text)
{
    box.setAccessibleDescription(text);
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *view = new MessageText(text, &box);
    if (label == nullptr || box.layout() == nullptr || box.layout()->replaceWidget(label, view) == nullptr) {
        delete view;
        return;
    }
    label->hide();
    view->setAccessibleName(text);
    if (auto *buttons = box.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly))
        view->stackUnder(buttons);
    auto *selectAll = new QShortcut(QKeySequence::SelectAll, &box);
    QObject::connect(selectAll, &QShortcut::activated, view, &QTextEdit::selectAll);
    auto *copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, view, [view] { view->copyMessage(); });
}
} // namespace

std::unique_ptr<QMessageBox> buildMessageBox(const QString &text, const QString &title, MessageButtons buttons,
                                             MessageIcon icon, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    switch (icon) {
    case MessageIcon::None: box->setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Question: box->setIcon(QMessageBox::Question); break;
    case MessageIcon::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case MessageIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MessageIcon::Critical: box->setIcon(QMessageBox::Critical); break;
    }
    // After the icon, which lays the box out anew.
    showWrapping(*box, text);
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
    const FocusReturn back;
    const auto box = buildMessageBox(text, title, buttons, icon, dialogParent());
    box->exec();
    if (box->buttonRole(box->clickedButton()) != QMessageBox::AcceptRole)
        return MessageAnswer::Cancel;
    return buttons == MessageButtons::RetryCancel ? MessageAnswer::Retry : MessageAnswer::Ok;
}

std::optional<QString> QtDialogs::input(const QString &prompt, const QString &title, const QString &initial)
{
    const FocusReturn back;
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(), title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::openFile(const QString &title, const QString &filter, const QString &initialName)
{
    const FocusReturn back;
    QFileDialog dialog(dialogParent(), title);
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
    QtProgress(const QString &title, int total) : box_(QString(), QStringLiteral("Cancelar"), 0, total, dialogParent())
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

} // namespace talvo
