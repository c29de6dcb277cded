#include "widgets.h"

#include "app/basics/numeric.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <vector>

namespace talvo {

QFont shrinkToFit(QFont font, double smallest, double step, const std::function<bool(const QFont &)> &fits)
{
    while (!fits(font) && font.pointSizeF() > smallest)
        font.setPointSizeF(font.pointSizeF() - step);
    return font;
}

void placeTwips(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

namespace {

// The roles a color goes to, a back and a fore role for each step of reach:
// ColorReach's values count the steps.
struct RolePair {
    QPalette::ColorRole back, fore;
};
constexpr RolePair kRolePairs[] = {{QPalette::Window, QPalette::WindowText},
                                   {QPalette::Base, QPalette::Text},
                                   {QPalette::Button, QPalette::ButtonText}};

std::vector<QPalette::ColorRole> rolesOf(ColorReach reach, QPalette::ColorRole RolePair::*side)
{
    std::vector<QPalette::ColorRole> roles;
    for (int i = 0; i <= int(reach); ++i)
        roles.push_back(kRolePairs[i].*side);
    return roles;
}

// Whether the widget's own palette already holds color c in every group of
// the given roles, so that setting it again would change nothing.
bool hasColor(const QWidget *w, const std::vector<QPalette::ColorRole> &roles, const QColor &c)
{
    if (!w->testAttribute(Qt::WA_SetPalette))
        return false;
    const QPalette &p = w->palette();
    for (QPalette::ColorRole r : roles)
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            if (!p.isBrushSet(g, r) || p.color(g, r) != c)
                return false;
    return true;
}

} // namespace

void setBackColor(QWidget *w, const QColor &c, ColorReach reach)
{
    QPalette p = w->palette();
    for (QPalette::ColorRole r : rolesOf(reach, &RolePair::back))
        p.setColor(r, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setForeColor(QWidget *w, const QColor &c, ColorReach reach)
{
    // The greenhouse window recolors some two hundred labels on every input
    // change, most to the color they already have; setting a palette again
    // costs far more than the whole inference, so a widget that has the
    // color is left alone.
    const auto roles = rolesOf(reach, &RolePair::fore);
    if (hasColor(w, roles, c))
        return;
    QPalette p = w->palette();
    for (QPalette::ColorRole r : roles)
        p.setColor(r, c);
    w->setPalette(p);
}

void setColors(QWidget *w, const QColor &back, const QColor &fore, ColorReach reach)
{
    setBackColor(w, back, reach);
    setForeColor(w, fore, reach);
}

void setOptionBackColor(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QString spokenName(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" is a shown "&"; a lone "&" only marks the shortcut's letter.
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    out = out.trimmed();
    while (out.endsWith(QLatin1Char(':')))
        out.chop(1);
    return out.trimmed();
}

void nameField(QLabel *caption, QWidget *field)
{
    caption->setBuddy(field);
    field->setAccessibleName(spokenName(caption->text()));
    // A box's scroll bars are named as the box, which a reader says with
    // them, whenever they show.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(field))
        for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
            bar->setAccessibleName(field->accessibleName());
}

QList<QWidget *> putInReadingOrder(QWidget *parent)
{
    QList<QWidget *> children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    children.removeIf([](QWidget *w) { return w->isWindow(); });
    std::stable_sort(children.begin(), children.end(), [](const QWidget *a, const QWidget *b) {
        return a->geometry().center().y() < b->geometry().center().y();
    });
    QList<QWidget *> ordered;
    for (qsizetype first = 0; first < children.size();) {
        const QRect row = children[first]->geometry();
        qsizetype end = first + 1;
        while (end < children.size() && children[end]->geometry().center().y() <= row.bottom())
            ++end;
        QList<QWidget *> inRow = children.mid(first, end - first);
        std::stable_sort(inRow.begin(), inRow.end(),
                         [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        ordered += inRow;
        first = end;
    }
    for (QWidget *w : ordered)
        w->raise();
    return ordered;
}

namespace {

// Return or Enter, with no modifier but the keypad's, press the button that
// has the focus, as Space does.
class ReturnPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->isEnabled() || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        button->click();
        return true;
    }
};

} // namespace

namespace {

// The focus frame's lines stand this far inside a button's edge where the
// caption leaves room, and never nearer the edge than kFrameLeast (the
// style's own edge takes the pixels outside); a wrapping button keeps its
// caption kCaptionInset from the edge, room for a line and a clear pixel.
constexpr int kFramePreferred = 4, kFrameLeast = 2, kCaptionInset = 4;

// The pixels a caption inks, found by drawing it apart on a clear picture
// of `within` (in the coordinates `draw` paints in): the smallest rectangle
// holding every pixel of it more than faintly covered; empty when none is.
QRect inkOf(const QRect &within, qreal dpr, const QFont &font, const std::function<void(QPainter *)> &draw)
{
    QImage picture((QSizeF(within.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setFont(font);
        p.translate(-within.topLeft());
        draw(&p);
    }
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return {};
    // Back to the painter's pixels, rounded outwards.
    const QPoint from(int(std::floor(left / dpr)), int(std::floor(top / dpr)));
    const QPoint to(int(std::ceil((right + 1) / dpr)) - 1, int(std::ceil((bottom + 1) / dpr)) - 1);
    return QRect(from, to).translated(within.topLeft());
}

// The focus frame: lines in `color` round the caption's `ink`, inside the
// button's edge, each kFramePreferred from the edge or, where the caption
// comes nearer, between it and the edge, always with at least one clear
// pixel between the line and the caption. A side too tight for that goes
// without its line rather than touch the caption.
void drawFocusFrame(QPainter *p, const QRect &button, const QRect &ink, const QColor &color)
{
    const QRect caption = ink.isEmpty() ? button.adjusted(kFramePreferred + 2, kFramePreferred + 2,
                                                          -kFramePreferred - 2, -kFramePreferred - 2)
                                        : ink;
    // The line's place on the side of `edge` (the first pixel inside it),
    // `inward` 1 or -1; none when the caption leaves no room.
    auto lineAt = [](int edge, int captionAt, int inward) -> std::optional<int> {
        const int line = inward * std::min(inward * edge + kFramePreferred, inward * captionAt - 2);
        if (inward * (line - edge) < kFrameLeast)
            return std::nullopt;
        return line;
    };
    const auto left = lineAt(button.left(), caption.left(), 1);
    const auto right = lineAt(button.right(), caption.right(), -1);
    const auto top = lineAt(button.top(), caption.top(), 1);
    const auto bottom = lineAt(button.bottom(), caption.bottom(), -1);
    const int x0 = left.value_or(button.left() + kFrameLeast), x1 = right.value_or(button.right() - kFrameLeast);
    const int y0 = top.value_or(button.top() + kFrameLeast), y1 = bottom.value_or(button.bottom() - kFrameLeast);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(color, 0));
    if (top)
        p->drawLine(x0, *top, x1, *top);
    if (bottom)
        p->drawLine(x0, *bottom, x1, *bottom);
    if (left)
        p->drawLine(*left, y0, *left, y1);
    if (right)
        p->drawLine(*right, y0, *right, y1);
    p->restore();
}

qreal pixelRatioOf(const QPainter *p)
{
    return p->device() ? p->device()->devicePixelRatio() : 1.0;
}

// The application's style, which draws a push button's focus frame (its
// edge in the focus color) whenever the button has the focus: the style
// itself draws it only once a key has moved the focus, so that a button
// the window gave the focus, or one clicked before, looked unfocused. And a
// frame round the caption, clear at a glance, in the style's place, which
// would lie over the caption of a tight button.
class FocusFrameStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if ((element == CE_PushButton || element == CE_PushButtonBevel) && button && (button->state & State_HasFocus)) {
            QStyleOptionButton shown = *button;
            shown.state |= State_KeyboardFocusChange;
            QProxyStyle::drawControl(element, &shown, painter, widget);
            if (element == CE_PushButton) {
                QStyleOptionButton label = shown;
                label.rect = subElementRect(SE_PushButtonContents, &shown, widget);
                const QRect ink = inkOf(button->rect, pixelRatioOf(painter), painter->font(), [&](QPainter *p) {
                    QProxyStyle::drawControl(CE_PushButtonLabel, &label, p, widget);
                });
                drawFocusFrame(painter, button->rect, ink, button->palette.color(QPalette::Highlight));
            }
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // A push button's focus is the frame above.
        if (element == PE_FrameFocusRect && qobject_cast<const QPushButton *>(widget))
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};
} // namespace

void showButtonFocus()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || dynamic_cast<FocusFrameStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new FocusFrameStyle);
}

void pressWithReturn(QWidget *window)
{
    // A dialog's buttons take Return already.
    if (qobject_cast<QDialog *>(window))
        return;
    auto *presses = new ReturnPresses(window);
    for (QPushButton *b : window->findChildren<QPushButton *>())
        b->installEventFilter(presses);
}

WrapButton::WrapButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(true);
}

void WrapButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    opt.text.clear();
    // The focus frame shows whenever the button has the focus: a style that
    // draws it only after the keyboard moved the focus is told that it did.
    if (hasFocus())
        opt.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    const bool hasIcon = !opt.icon.isNull();
    if (hasIcon) {
        style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
        return;
    }
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    // The caption keeps off the edge the room the focus frame takes.
    const QRect area = rect().adjusted(kCaptionInset, kCaptionInset, -kCaptionInset, -kCaptionInset);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    p.setFont(shrinkToFit(font(), 6.0, 0.5, [&](const QFont &f) {
        const QRect needs = QFontMetrics(f).boundingRect(area, flags, caption);
        return needs.width() <= area.width() && needs.height() <= area.height() + 2;
    }));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(area, flags, caption);
    if (opt.state & QStyle::State_HasFocus) {
        const QRect ink = inkOf(rect(), pixelRatioOf(&p), p.font(), [&](QPainter *q) {
            q->setPen(Qt::black);
            q->drawText(area, flags, caption);
        });
        drawFocusFrame(&p, rect(), ink, palette().color(QPalette::Highlight));
    }
}

WrapOption::WrapOption(QWidget *parent) : WrapOption(QString(), parent) {}

WrapOption::WrapOption(const QString &caption, QWidget *parent) : QRadioButton(caption, parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void WrapOption::setForeColor(const QColor &c)
{
    foreColor_ = c;
    update();
}

QColor WrapOption::foreColor() const
{
    return foreColor_.isValid() ? foreColor_ : palette().color(QPalette::WindowText);
}

void WrapOption::setBackColor(const QColor &c)
{
    setOptionBackColor(this, c);
}

bool WrapOption::hitButton(const QPoint &pos) const
{
    // The caption is painted over the whole control, so the whole control is
    // what the user clicks.
    return rect().contains(pos);
}

void WrapOption::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton opt;
    opt.initFrom(this);
    const int w = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, this);
    const int h = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &opt, this);
    opt.rect = QRect(2, (height() - h) / 2, w, h);
    opt.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (isDown())
        opt.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &opt, &p, this);
    const QRect textArea = rect().adjusted(w + 8, 2, -4, -2);
    p.setPen(foreColor());
    QRect used;
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text(), &used);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = used.adjusted(-2, -1, 2, 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void drawFocusRect(const QWidget *w, QPainter &p, const QRectF &r)
{
    QPen pen(w->palette().color(QPalette::Active, QPalette::Highlight));
    pen.setWidth(2);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void FocusTabBar::paintEvent(QPaintEvent *event)
{
    QTabBar::paintEvent(event);
    if (!hasFocus() || currentIndex() < 0)
        return;
    QPainter p(this);
    drawFocusRect(this, p, QRectF(tabRect(currentIndex())).adjusted(3, 3, -3, -3));
}

namespace {
std::atomic<int> g_waits{0};
} // namespace

WaitCursor::WaitCursor()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    shown_ = true;
    ++g_waits;
}

WaitCursor::~WaitCursor()
{
    restore();
}

void WaitCursor::restore()
{
    if (!shown_)
        return;
    shown_ = false;
    --g_waits;
    QGuiApplication::restoreOverrideCursor();
}

int WaitCursor::active()
{
    return g_waits.load();
}

} // namespace talvo
