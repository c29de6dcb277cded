#include "widgets.h"

#include "marks.h"

#include "app/pictures/color.h"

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

} // namespace talvo::students
