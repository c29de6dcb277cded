#include "widgets.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace talvo {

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
    QFont f = font();
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    while (f.pointSizeF() > 6.0
           && QFontMetrics(f).boundingRect(area, flags, caption).height() > area.height() + 2) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
    }
    p.setFont(f);
    p.drawText(area, flags, caption);
}

} // namespace talvo
