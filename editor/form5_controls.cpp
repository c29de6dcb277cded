/*
 * Builds the editor's controls from designed twip positions and fonts, shrinks captions that
 * overflow their boxes, and gives the three tabs helpers that insert into lists and choosers in
 * sorted order and set selections without firing their signals. The question boxes carry two
 * dynamic properties: a loading flag and the text last accepted. showText writes them and
 * limitLength's handler reads them, so text set by the program is not held to the length limit.
 * guardaOfreciendoReintentar wraps a file change in talvo::saveOrAskRetry and decides, on each
 * attempt, whether a new try is offered.
 */
#include "form5_controls.h"

#include "sort_order.h"

#include "app/pictures/color.h"
#include "app/dialogs/dialogs.h"
#include "app/basics/numeric.h"
#include "app/windows/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextCursor>

#include <algorithm>

namespace talvo::editor {

namespace {

// Property names shared by limitLength and showText. The first marks text being set by the
// program, so the textChanged handler ignores it. The second holds the box's text as it stood
// after the last change that was let through.
const char *const kCargando = "talvoCargando";
const char *const kPrevio = "talvoTextoPrevio";

} // namespace

void fitCaption(QWidget *w, const QString &text, bool wrap)
{
    // The first call stores the widget's font size. Every later call starts again from that stored
    // size, so a caption shrunk for a long text can grow back for a shorter one instead of
    // shrinking further on each call.
    const char *kPuntos = "puntosDiseno";
    QFont f = w->font();
    if (!w->property(kPuntos).isValid())
        w->setProperty(kPuntos, f.pointSizeF());
    f.setPointSizeF(w->property(kPuntos).toDouble());
    // A button loses 8 pixels of width and 4 of height to its frame; a 100x30 button's caption
    // must fit in 92x26.
    const int width = w->width() - (qobject_cast<QPushButton *>(w) ? 8 : 0);
    const int height = w->height() - (qobject_cast<QPushButton *>(w) ? 4 : 0);
    auto fits = [&](const QFont &font) {
        const QFontMetrics fm(font);
        if (wrap) {
            // When wrapping, a single word wider than the box fails at once, because word wrap
            // cannot break it. Only then is the wrapped height compared with the box.
            for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                if (fm.horizontalAdvance(word) > width)
                    return false;
            }
            return fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height() <= height;
        }
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (fm.horizontalAdvance(line) > width)
                return false;
        }
        // Unwrapped, every line split at '\n' must fit the width, and the lines may overrun the
        // height by at most 2 pixels: two lines at a spacing of 15 need a box 28 pixels high.
        return fm.lineSpacing() * lines.size() <= height + 2;
    };
    w->setFont(talvo::shrinkToFit(f, 6.0, 0.5, fits));
}

QLabel *sizedLabel(QWidget *parent, const QString &text, int x, int y, std::uint32_t bgr, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    talvo::setForeColor(l, talvo::colorFromBgr(bgr));
    l->move(talvo::twipsToPixels(x), talvo::twipsToPixels(y));
    // Sized after the font is set, so the label fits its caption in that font.
    l->adjustSize();
    return l;
}

QLabel *fixedLabel(QWidget *parent, const QString &text, int x, int y, int w, int h, std::uint32_t bgr,
                   const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    talvo::setForeColor(l, talvo::colorFromBgr(bgr));
    l->setWordWrap(true);
    talvo::placeTwips(l, x, y, w, h);
    // Fitted after placing, because the fit test reads the widget's final width and height.
    fitCaption(l, text, true);
    return l;
}

QPushButton *commandButton(QWidget *parent, const QString &text, int x, int y, int w, int h, const QFont &font)
{
    // A button tall enough for two lines wraps its caption at the blanks, as
    // the designed captions expect; a one-line button keeps it on one line.
    const bool dosLineas = h >= 495;
    QPushButton *b = dosLineas ? new talvo::WrapButton(text, parent) : new QPushButton(text, parent);
    // Return presses the button that has the focus, as in the dialogs.
    b->setAutoDefault(true);
    b->setFont(font);
    talvo::placeTwips(b, x, y, w, h);
    // Wrapping is tried only for two-line buttons, matching the button class chosen above.
    fitCaption(b, text, dosLineas);
    return b;
}

QPlainTextEdit *textBox(QWidget *parent, int x, int y, int w, int h, bool multiLine)
{
    auto *t = new QPlainTextEdit(parent);
    t->setFont(talvo::msSansSerif(9.75));
    talvo::placeTwips(t, x, y, w, h);
    t->setReadOnly(true);
    t->setTabChangesFocus(true);
    if (multiLine) {
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->document()->setDocumentMargin(2);
    }
    return t;
}

QComboBox *dropDownList(QWidget *parent, int x, int y, int w, int h)
{
    auto *c = new QComboBox(parent);
    c->setFont(talvo::msSansSerif(9.75));
    c->setMaxVisibleItems(12);
    talvo::placeTwips(c, x, y, w, h);
    return c;
}

void widenChooser(QComboBox *c, int widest, int designedTwips)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    // chrome is the width the combo spends outside its edit field, such as the frame and the
    // arrow. It is added to the widest name's width, plus 2 pixels.
    const int chrome = c->width() - field.width();
    const int designed = talvo::twipsToPixels(designedTwips);
    // The room runs to the tab's right edge, less a 120-twip margin. Without a parent, the
    // designed width is the only bound.
    const int room = c->parentWidget() ? c->parentWidget()->width() - c->x() - talvo::twipsToPixels(120) : designed;
    // With a designed width of 200 and room of 300, a need of 350 gives 300 and a need of 150
    // gives 200. When the room is smaller than the designed width, std::max keeps the upper bound
    // at the designed width, so clamp's lower bound never exceeds its upper one.
    c->resize(std::clamp(widest + chrome + 2, designed, std::max(designed, room)), c->height());
}

QListWidget *listBox(QWidget *parent, int x, int y, int w, int h)
{
    auto *l = new QListWidget(parent);
    l->setFont(talvo::msSansSerif(9.75));
    talvo::placeTwips(l, x, y, w, h);
    return l;
}

void addSorted(QListWidget *l, const QString &text)
{
    // The position is computed from the entries as they stand. The signal is blocked so that
    // inserting does not run a selection handler.
    const int at = editor::posicionOrdenada(listEntries(l), text);
    QSignalBlocker block(l);
    l->insertItem(at, text);
}

void addSorted(QComboBox *c, const QString &text)
{
    QStringList entries;
    for (int i = 0; i < c->count(); ++i)
        entries.append(c->itemText(i));
    QSignalBlocker block(c);
    c->insertItem(editor::posicionOrdenada(entries, text), text);
}

QStringList listEntries(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out.append(l->item(i)->text());
    return out;
}

bool listContains(const QListWidget *l, const QString &text)
{
    return listEntries(l).contains(text);
}

void selectRow(QListWidget *l, int row)
{
    QSignalBlocker block(l);
    l->setCurrentRow(row);
}

void selectIndex(QComboBox *c, int index)
{
    QSignalBlocker block(c);
    c->setCurrentIndex(index);
}

void removePage(QListWidget *l, const QString &page)
{
    QSignalBlocker block(l);
    for (int i = 0; i < l->count(); ++i) {
        if (l->item(i)->text() == page)
            delete l->takeItem(i);
    }
}

void showMessage(const QString &text, const QString &title)
{
    talvo::dialogs().message(text, title, MessageButtons::Ok, talvo::MessageIcon::None);
}

bool confirm(const QString &text)
{
    // True only when the answer is Ok.
    return talvo::dialogs().message(text, kAtencion, MessageButtons::OkCancel, talvo::MessageIcon::None)
           == MessageAnswer::Ok;
}

bool guardaOfreciendoReintentar(const std::function<bool(QString *error, bool *stale, bool *taken)> &change,
                                const QString &ifCancelled, bool *stale)
{
    *stale = false;
    QString refusal;
    const talvo::SaveOutcome outcome = talvo::saveOrAskRetry(
        [&](QString *error, bool *again) {
            // Scoped to a single attempt.
            talvo::WaitCursor wait;
            bool taken = false;
            const bool saved = change(error, stale, &taken);
            *again = !*stale && !taken;
            return saved;
        },
        ifCancelled, &refusal);
    // Only a refusal for good is reported here. Any outcome other than Saved returns false.
    if (outcome == talvo::SaveOutcome::RefusedForGood)
        showMessage(refusal, kError);
    return outcome == talvo::SaveOutcome::Saved;
}

void limitLength(QPlainTextEdit *t, int max)
{
    QObject::connect(t, &QPlainTextEdit::textChanged, t, [t, max] {
        // Ignores text set by showText and the reset made just below.
        if (t->property(kCargando).toBool())
            return;
        const QString before = t->property(kPrevio).toString();
        const QString s = t->toPlainText();
        // Acts only when the text is over the limit and has grown, so an over-long stored text can
        // still be shortened.
        if (s.size() > max && s.size() > before.size()) {
            // If the previous text was already at or over the limit, the growth is undone.
            // Otherwise the text is cut to max: with max 250, a 10-character paste into 248
            // characters keeps the first 250.
            const QString kept = before.size() >= max ? before : s.left(max);
            // The cursor moves back by the number of characters dropped, capped at the kept
            // length: a cursor at 258 becomes 250.
            const int cursor = std::min(t->textCursor().position() - int(s.size() - kept.size()), int(kept.size()));
            t->setProperty(kCargando, true);
            t->setPlainText(kept);
            t->setProperty(kCargando, false);
            QTextCursor c = t->textCursor();
            c.setPosition(std::max(cursor, 0));
            t->setTextCursor(c);
        }
        // Records the text now shown, so the next change is measured against it.
        t->setProperty(kPrevio, t->toPlainText());
    });
}

void showText(QPlainTextEdit *t, const QString &text)
{
    t->setProperty(kCargando, true);
    t->setPlainText(text);
    t->setProperty(kCargando, false);
    // Later typing is measured from this text, so a stored text longer than the limit may shrink
    // but not grow.
    t->setProperty(kPrevio, text);
}

} // namespace talvo::editor
