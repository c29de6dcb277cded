#include "widgets.h"

#include "numeric.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace talvo {

QFont shrinkToFit(QFont font, double smallest, double step, const std::function<bool(const QFont &)> &fits)
{
    while (!fits(font) && font.pointSizeF() > smallest)
        font.setPointSizeF(font.pointSizeF() - step);
    return font;
}

QFont designFont(const char *family, double points, bool bold)
{
    QFont f{QString::fromLatin1(family)};
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void placeTwips(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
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

} // namespace talvo
