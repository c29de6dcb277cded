#include "real_input.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionSlider>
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
    case Action::Press: QTest::mousePress(target, button, modifiers, local); break;
    case Action::Release: QTest::mouseRelease(target, button, modifiers, local); break;
    case Action::Click: QTest::mouseClick(target, button, modifiers, local); break;
    case Action::Move: QTest::mouseMove(target, local); break;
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

bool reaches(QWidget *w, QPoint local)
{
    if (!w || !w->isVisible())
        return false;
    if (local == QPoint(-1, -1))
        local = w->rect().center();
    QWidget *under = widgetAt(w, local);
    return under && (under == w || w->isAncestorOf(under));
}

QWidget *clickIndex(QAbstractItemView *view, const QModelIndex &index)
{
    if (!view || !index.isValid())
        return nullptr;
    view->scrollTo(index);
    const QRect seen = view->visualRect(index).intersected(view->viewport()->rect());
    if (seen.isEmpty())
        return nullptr;
    return clickAt(view->viewport(), seen.center());
}

bool chooseInCombo(QComboBox *combo, int index)
{
    if (!combo || index < 0 || index >= combo->count() || !reaches(combo))
        return false;
    const QPoint opened = combo->mapToGlobal(combo->rect().center());
    clickOn(combo);
    QAbstractItemView *view = combo->view();
    if (!view->isVisible())
        return false; // the click did not open the list
    QWidget *viewport = view->viewport();
    QCoreApplication::processEvents(); // the list settles before the user reads it
    const QModelIndex entry = combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
    // A long list is scrolled until the entry stands in its middle, clear of
    // the arrows at its ends (the user rolls the wheel or rests on an arrow).
    if (!viewport->rect().contains(view->visualRect(entry)))
        view->scrollTo(entry, QAbstractItemView::PositionAtCenter);
    const QRect seen = view->visualRect(entry).intersected(viewport->rect());
    // The list takes no release within a few pixels of the click that opened
    // it until a moment has passed; a user's pointer is elsewhere on the
    // entry by then, or later. Of the entry's middle and its two ends, the
    // point farthest from that click where the entry is really seen.
    const auto far = [&](QPoint q) { return (viewport->mapToGlobal(q) - opened).manhattanLength(); };
    QPoint at(-1, -1);
    for (const QPoint p :
         {seen.center(), QPoint(seen.left() + 3, seen.center().y()), QPoint(seen.right() - 3, seen.center().y())}) {
        if (seen.contains(p) && widgetAt(viewport, p) == viewport && (at.x() < 0 || far(p) > far(at)))
            at = p;
    }
    if (at.x() < 0)
        return false; // the entry is nowhere to be clicked
    if (far(at) <= 9) // a small entry right there: the user's moment passes first
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The pointer comes to the entry before it is clicked there. A move
    // with no button held goes to the widget under the pointer, as the
    // window system sends it: the test library would only move the cursor,
    // which does not reach a popup here.
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&move);
    QApplication::sendEvent(viewport, &move);
    clickAt(viewport, at);
    return !view->isVisible() && combo->currentIndex() == index;
}

void typeInto(QWidget *box, const QString &text)
{
    if (!clickOn(box))
        return;
    // The keys go where the click left the focus, as the keyboard's do.
    QWidget *focused = box->window()->focusWidget();
    if (!focused)
        return;
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(focused, Qt::Key_Return);
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            QTest::keyClick(focused, char(c.unicode()));
        else // a letter of the keyboard's own, as its key sends it
            QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Where the style draws a part of a scroll bar (handle, arrows), in the
// scroll bar's own coordinates, for its current value.
QRect scrollBarPart(const QScrollBar *sb, QStyle::SubControl part)
{
    QStyleOptionSlider o;
    o.initFrom(sb);
    o.subControls = QStyle::SC_All;
    o.activeSubControls = QStyle::SC_None;
    o.orientation = sb->orientation();
    if (sb->orientation() == Qt::Horizontal)
        o.state |= QStyle::State_Horizontal;
    o.minimum = sb->minimum();
    o.maximum = sb->maximum();
    o.sliderPosition = sb->sliderPosition();
    o.sliderValue = sb->value();
    o.singleStep = sb->singleStep();
    o.pageStep = sb->pageStep();
    o.upsideDown = sb->invertedAppearance();
    return sb->style()->subControlRect(QStyle::CC_ScrollBar, &o, part, sb);
}

} // namespace talvo::test
