// Small controls several windows need and Qt lacks.
#pragma once

#include "app/pictures/fonts.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <functional>

class QPainter;
class QRectF;

class QLabel;

namespace talvo {

// What a screen reader says for a field a caption names: the caption as the
// window shows it, without its shortcut mark ("&") and its closing colon.
QString spokenName(const QString &caption);

// Ties a field to the caption beside it: the caption is the field's buddy
// (its "labelled by" for a screen reader) and the field's accessible name is
// the caption as spoken (spokenName), as are the scroll bars of a box.
void nameField(QLabel *caption, QWidget *field);

// The children of `parent` put in the order they are read on screen, row by
// row from the top, each row from the left: the order a screen reader walks
// them in. A child whose middle lies within the height of a row's first
// child belongs to that row. Returns them in that order.
//
// The children's order is also their stacking order, later ones over
// earlier ones: only for a container whose children do not lie over one
// another (or only over hidden ones).
QList<QWidget *> putInReadingOrder(QWidget *parent);

// Return and Enter press the push button that has the focus in every window,
// as Space does (the toolkit's buttons take them by themselves only in
// dialogs), for every push button `window` holds when it is called; with Ctrl
// or another modifier they are left to the window. The window registry does
// it for each window it loads.
void pressWithReturn(QWidget *window);

// Every push button of the program draws a focus frame while it has the
// keyboard focus, however it got it (the toolkit's style only tints the
// edge, and only after a key moved the focus): the application's style is
// wrapped once, on the first call. The window registry calls it for each
// window it loads.
void showButtonFocus();

// The free fonts that stand in for the designed ones run wider and taller: a
// caption that would overflow its designed box is drawn a little smaller
// rather than cut. Returns `font` eased down by `step` points until `fits`
// accepts it or it reaches `smallest` points, whichever comes first.
QFont shrinkToFit(QFont font, double smallest, double step, const std::function<bool(const QFont &)> &fits);

// A widget's size and place from a design rectangle in twips.
void placeTwips(QWidget *w, double left, double top, double width, double height);

// Which palette roles a designed color goes to: the widget's own (Window,
// WindowText); also its input boxes' (Base, Text); or also its buttons'
// (Button, ButtonText). Children inherit the roles set, so a color reaches
// no further than the design asks.
enum class ColorReach { Window = 0, WindowAndBoxes = 1, WindowBoxesAndButtons = 2 };

// Sets a widget's back color and has it fill its background with it.
void setBackColor(QWidget *w, const QColor &c, ColorReach reach = ColorReach::Window);

// Sets a widget's fore color (its text).
void setForeColor(QWidget *w, const QColor &c, ColorReach reach = ColorReach::Window);

// Both of the above.
void setColors(QWidget *w, const QColor &back, const QColor &fore, ColorReach reach = ColorReach::Window);

// An option button's (or the box holding options') back color: its own and
// its face's (Window, Button), the background filled; the round indicators
// keep their own (Base).
void setOptionBackColor(QWidget *w, const QColor &c);

// A command button whose caption wraps inside the button's designed size and,
// where it would still overflow, is set a little smaller (shrinkToFit).
// Return and Enter press it when it has the focus, as Space does, in any
// window (Qt's buttons take them by themselves only in dialogs). It paints
// the focus frame whenever it has the focus, however the focus came.
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrapButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// An option button whose caption wraps over the whole control beside its
// round mark, which takes a click anywhere on it. Its text keeps the
// palette's color unless given one of its own.
class WrapOption : public QRadioButton {
    Q_OBJECT
public:
    explicit WrapOption(QWidget *parent = nullptr);
    explicit WrapOption(const QString &caption, QWidget *parent = nullptr);
    void setForeColor(const QColor &c);
    QColor foreColor() const;
    void setBackColor(const QColor &c);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    // A click always selects; it never clears a selected option.
    void nextCheckState() override { setChecked(true); }

private:
    QColor foreColor_; // invalid: the palette's text color
};

// Draws the focus frame of a control that is not a button: two pixels in
// the focus color (the style's highlight) along `r`, in `w`'s painter `p`.
void drawFocusRect(const QWidget *w, QPainter &p, const QRectF &r);

// A tab strip that shows plainly which tab has the keyboard focus, however
// the focus came: a frame in the focus color inside the tab's edge, clear of
// its caption (the style tints the tab faintly, and only after a key moved
// the focus).
class FocusTabBar : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The wait cursor over every window of the program while it waits (a save
// held up by another seat's lock, a password hash): the user sees that the
// window is busy rather than frozen. The cursor from before comes back at
// restore() or when the helper leaves its scope, however the wait ends.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    // Ends the wait before its scope does (before a message box, which
    // should not show a busy cursor).
    void restore();
    // How many waits are showing the cursor now; may be read from any thread.
    static int active();

private:
    bool shown_ = false;
};

} // namespace talvo
