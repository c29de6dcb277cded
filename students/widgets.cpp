#include "widgets.h"

#include "marks.h"

#include "app/pictures/color.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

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

AnswerMark::AnswerMark(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void AnswerMark::setKind(Kind kind)
{
    kind_ = kind;
    update();
}

void AnswerMark::paintEvent(QPaintEvent *)
{
    if (kind_ == Kind::None)
        return;
    // Drawn as lines, not as a character: no font lacks it, and it reads as
    // well in black as in any color.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height()) * 0.6;
    const QRectF box(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
    p.setPen(QPen(Qt::black, std::max<qreal>(2.5, side / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (kind_ == Kind::Right) {
        const QPointF tick[3] = {box.topLeft() + QPointF(0, side * 0.55), box.topLeft() + QPointF(side * 0.38, side),
                                 box.topRight()};
        p.drawPolyline(tick, 3);
    } else {
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomLeft());
    }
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
    // Drawn however the focus came (the window puts it here itself), in the
    // color of the text, which stands out from its ground by design: the
    // style's own frame, in its highlight color, is lost on a blue page.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

} // namespace talvo::students
