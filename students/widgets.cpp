#include "widgets.h"

#include "marks.h"

#include "app/pictures/color.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace talvo::students {

QColor markColor(std::uint32_t code)
{
    // &H8000000B: the inactive border color of the classic desktop scheme.
    if (code == kMarkNotEvaluated)
        return QColor(0xD4, 0xD0, 0xC8);
    return colorFromBgr(code);
}

void AnswerOption::focusInEvent(QFocusEvent *event)
{
    // The option's own focus-in takes the Tab stop away from the others of
    // its group; the plain widget's keeps every answer where Tab reaches it.
    QWidget::focusInEvent(event); // NOLINT(bugprone-parent-virtual-call)
}

QuestionText::QuestionText(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void QuestionText::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter p(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // Drawn however the focus came (the window puts it here itself).
    focus.state |= QStyle::State_KeyboardFocusChange;
    focus.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
}

} // namespace talvo::students
