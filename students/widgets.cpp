#include "widgets.h"

#include "app/numeric.h"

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
    // The free fonts run wider than the ones the design was drawn with: a
    // caption that would overflow its button is set a little smaller.
    QFont f = font();
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    while (f.pointSizeF() > 6.0
           && QFontMetrics(f).boundingRect(area, flags, caption).height() > area.height() + 2) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
    }
    p.setFont(f);
    p.drawText(area, flags, caption);
}

AnswerOption::AnswerOption(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setAutoExclusive(false);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    foreColor_ = palette().color(QPalette::WindowText);
}

void AnswerOption::setForeColor(const QColor &c)
{
    foreColor_ = c;
    update();
}

void AnswerOption::setBackColor(const QColor &c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Button, c);
    setPalette(pal);
}

QSize AnswerOption::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 4);
}

void AnswerOption::paintEvent(QPaintEvent *)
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
    p.setPen(foreColor_);
    QRect used;
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text(), &used);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = used.adjusted(-2, -1, 2, 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void setColors(QWidget *w, const QColor &back, const QColor &fore)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, fore);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void placeTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace talvo
