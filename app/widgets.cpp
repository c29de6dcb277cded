#include "widgets.h"

#include "numeric.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <atomic>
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

// The roles a colour goes to, a back and a fore role for each step of reach:
// ColourReach's values count the steps.
struct RolePair {
    QPalette::ColorRole back, fore;
};
constexpr RolePair kRolePairs[] = {{QPalette::Window, QPalette::WindowText},
                                   {QPalette::Base, QPalette::Text},
                                   {QPalette::Button, QPalette::ButtonText}};

std::vector<QPalette::ColorRole> rolesOf(ColourReach reach, QPalette::ColorRole RolePair::*side)
{
    std::vector<QPalette::ColorRole> roles;
    for (int i = 0; i <= int(reach); ++i)
        roles.push_back(kRolePairs[i].*side);
    return roles;
}

// Whether the widget's own palette already holds colour c in every group of
// the given roles, so that setting it again would change nothing.
bool hasColour(const QWidget *w, const std::vector<QPalette::ColorRole> &roles, const QColor &c)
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

void setBackColour(QWidget *w, const QColor &c, ColourReach reach)
{
    QPalette p = w->palette();
    for (QPalette::ColorRole r : rolesOf(reach, &RolePair::back))
        p.setColor(r, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setForeColour(QWidget *w, const QColor &c, ColourReach reach)
{
    // The greenhouse window recolours some two hundred labels on every input
    // change, most to the colour they already have; setting a palette again
    // costs far more than the whole inference, so a widget that has the
    // colour is left alone.
    const auto roles = rolesOf(reach, &RolePair::fore);
    if (hasColour(w, roles, c))
        return;
    QPalette p = w->palette();
    for (QPalette::ColorRole r : roles)
        p.setColor(r, c);
    w->setPalette(p);
}

void setColours(QWidget *w, const QColor &back, const QColor &fore, ColourReach reach)
{
    setBackColour(w, back, reach);
    setForeColour(w, fore, reach);
}

void setOptionBackColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

WrapButton::WrapButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

void WrapButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    opt.text.clear();
    const bool hasIcon = !opt.icon.isNull();
    if (hasIcon) {
        style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
        return;
    }
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    p.setFont(shrinkToFit(font(), 6.0, 0.5, [&](const QFont &f) {
        return QFontMetrics(f).boundingRect(area, flags, caption).height() <= area.height() + 2;
    }));
    p.drawText(area, flags, caption);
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
