#include "real_input.h"

#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QWidget>

namespace talvo::test {

namespace {

enum class Action { Press, Release, Click, Move };

// The widget that took the press of the button held now, if any.
QPointer<QWidget> g_grabber;

QWidget *send(QWidget *from, QPoint pos, Action action, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const bool grabbed = g_grabber && (action == Action::Move || action == Action::Release);
    QWidget *target = grabbed ? g_grabber.data() : widgetAt(from, pos);
    if (!target)
        return nullptr;
    if (action == Action::Press)
        g_grabber = target;
    else if (action == Action::Release || action == Action::Click)
        g_grabber = nullptr;
    QPoint local = target->mapFromGlobal(from->mapToGlobal(pos));
    // QTest reads a null point as "the centre"; the pixel next to it stands in.
    if (local.isNull())
        local = QPoint(1, 0);
    switch (action) {
    case Action::Press:
        QTest::mousePress(target, button, modifiers, local);
        break;
    case Action::Release:
        QTest::mouseRelease(target, button, modifiers, local);
        break;
    case Action::Click:
        QTest::mouseClick(target, button, modifiers, local);
        break;
    case Action::Move:
        QTest::mouseMove(target, local);
        break;
    }
    return target;
}

} // namespace

QWidget *widgetAt(QWidget *target, QPoint pos)
{
    if (!target || !target->isVisible())
        return nullptr;
    const QPoint global = target->mapToGlobal(pos);
    // An open menu or other popup lies over every window and takes the pointer first.
    if (QWidget *popup = QApplication::activePopupWidget(); popup && popup->geometry().contains(global)) {
        QWidget *hit = popup->childAt(popup->mapFromGlobal(global));
        return hit ? hit : popup;
    }
    QWidget *window = target->window();
    const QPoint at = window->mapFromGlobal(global);
    if (!window->rect().contains(at))
        return nullptr;
    QWidget *child = window->childAt(at);
    return child ? child : window;
}

QWidget *pressAt(QWidget *window, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    return send(window, pos, Action::Press, button, modifiers);
}

QWidget *releaseAt(QWidget *window, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    return send(window, pos, Action::Release, button, modifiers);
}

QWidget *clickAt(QWidget *window, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    return send(window, pos, Action::Click, button, modifiers);
}

QWidget *moveAt(QWidget *window, QPoint pos)
{
    // QTest keeps the buttons held since the last press and sends them along.
    return send(window, pos, Action::Move, Qt::NoButton, {});
}

QPoint inWindow(const QWidget *w, QPoint local)
{
    if (local == QPoint(-1, -1))
        local = w->rect().center();
    return w->mapTo(w->window(), local);
}

QWidget *clickOn(QWidget *w, QPoint local, Qt::MouseButton button)
{
    return clickAt(w, local == QPoint(-1, -1) ? w->rect().center() : local, button);
}

QWidget *clickTab(QTabBar *bar, int index)
{
    return clickOn(bar, bar->tabRect(index).center());
}

} // namespace talvo::test
