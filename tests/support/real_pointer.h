// Mouse events as a user makes them: at a point of a shown window, delivered
// to the widget that is really there, whatever the test meant to hit.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace talvo::test {

// The widget of `target`'s window that is really at `pos` (in `target`'s own
// coordinates): the top-most visible child there, or the window itself.
inline QWidget *widgetAt(QWidget *target, QPoint pos)
{
    QWidget *top = target->window();
    const QPoint global = target->mapToGlobal(pos);
    // An open menu or other popup lies over every window and takes the pointer first.
    if (QWidget *popup = QApplication::activePopupWidget(); popup && popup->geometry().contains(global)) {
        QWidget *hit = popup->childAt(popup->mapFromGlobal(global));
        return hit ? hit : popup;
    }
    QWidget *hit = top->childAt(top->mapFromGlobal(global));
    return hit ? hit : top;
}

inline QPoint centreOf(const QWidget *w)
{
    return w->rect().center();
}

// Moves the pointer to `pos` of `target` through the window system, which
// hands the move to the widget under it; gives that widget.
inline QWidget *movePointer(QWidget *target, QPoint pos)
{
    QWidget *hit = widgetAt(target, pos);
    QTest::mouseMove(target, pos);
    return hit;
}

// Presses and releases `button` at `pos` of `target`: the events go to the
// widget really there, with the point in its own coordinates. Gives that widget.
inline QWidget *clickAt(QWidget *target, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers modifiers = {})
{
    QWidget *hit = widgetAt(target, pos);
    const QPoint local = hit->mapFromGlobal(target->mapToGlobal(pos));
    QTest::mouseClick(hit, button, modifiers, local);
    return hit;
}

inline QWidget *clickOn(QWidget *target, Qt::MouseButton button = Qt::LeftButton)
{
    return clickAt(target, centreOf(target), button);
}

} // namespace talvo::test
