// Mouse input as the user gives it: the event goes to the widget that is
// really at that point of the shown window (the one the toolkit would deliver
// it to, with whatever lies over the control the test has in mind), and from
// there it takes the toolkit's own way, on to the parents while no widget
// accepts it.
#pragma once

#include <Qt>
#include <QPoint>
#include <QRect>
#include <QStyle>

class QAbstractItemView;
class QComboBox;
class QModelIndex;
class QScrollBar;
class QString;
class QTabBar;
class QWidget;

namespace talvo::test {

// Every point below is in the coordinates of `target`, any widget of a shown
// window (the window itself included); the event goes to whatever is really
// at that place of the window.

// The widget really at `pos`: an open menu or other popup over it first,
// else the deepest visible child of the window there, or the window itself.
// Null when the window is not shown or the point lies outside it.
QWidget *widgetAt(QWidget *target, QPoint pos);

// Presses, releases, clicks or moves the mouse at `pos`, through the widget
// really there; returns that widget (null when none). While a button pressed
// here is held, moves and its release go to the widget that took the press,
// as the toolkit's grab of a pressed mouse does.
QWidget *pressAt(QWidget *target, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = {});
QWidget *releaseAt(QWidget *target, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = {});
QWidget *clickAt(QWidget *target, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = {});
QWidget *moveAt(QWidget *target, QPoint pos);

// Where a point of `w` (its centre by default) lies in its window.
QPoint inWindow(const QWidget *w, QPoint local = QPoint(-1, -1));

// Clicks the place of `w` (its centre by default) in its shown window,
// through whatever widget is really there; returns the widget that got it.
QWidget *clickOn(QWidget *w, QPoint local = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton);

// Clicks tab `index` of a tab bar where it is seen in its shown window.
QWidget *clickTab(QTabBar *bar, int index);

// True when a click at `local` of `w` (its centre by default) would reach
// `w` itself or one of its children: nothing else covers it there and it
// is shown.
bool reaches(QWidget *w, QPoint local = QPoint(-1, -1));

// Clicks the row `index` of a list or other item view where it is seen,
// scrolled into sight first as the user would; returns the widget that got
// the click.
QWidget *clickIndex(QAbstractItemView *view, const QModelIndex &index);

// Chooses entry `index` of a drop-down list as the user does: a click on the
// closed list opens its popup, a click on the entry in the popup chooses it.
// True when the popup opened, took the click and closed on that entry.
bool chooseInCombo(QComboBox *combo, int index);

// Where the style draws a part of a scroll bar (handle, arrows), in the
// scroll bar's own coordinates, for its current value.
QRect scrollBarPart(const QScrollBar *bar, QStyle::SubControl part);

// Types `text` into a text box as the user does: a click in the box, its
// old text selected and deleted, then one key a character ("\n" as the
// Return key).
void typeInto(QWidget *box, const QString &text);

} // namespace talvo::test
