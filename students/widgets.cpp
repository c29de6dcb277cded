#include "widgets.h"

#include "marks.h"

#include "app/colour.h"
#include "app/numeric.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace talvo {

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
    setOptionBackColour(this, c);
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

QColor markColor(std::uint32_t code)
{
    // &H8000000B: the inactive border colour of the classic desktop scheme.
    if (code == kMarkNotEvaluated)
        return QColor(0xD4, 0xD0, 0xC8);
    return colorFromBgr(code);
}

} // namespace talvo
