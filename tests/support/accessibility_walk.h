// A window as a screen reader and a keyboard user meet it, for the window
// tests: the accessibility tree walked through QAccessible as a reader walks
// it, what in it a reader could not name or would read out of the order it
// stands in on screen, the order Tab takes, and whether a focus frame shows
// clear of the caption it surrounds.
#pragma once

#include <QAccessible>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace talvo::test {

// One shown place of the tree.
struct AccessibleNode {
    QAccessibleInterface *iface = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QString value; // the text a reader says for its value
    QRect rect;
    int depth = 0;
};

// Roles that hold other places rather than being read themselves.
bool isContainerRole(QAccessible::Role role);

// The shown places of `window`'s tree (itself first), depth first in the
// children's order; a hidden place or one of no size is left out with all
// it holds.
QList<AccessibleNode> walkTree(QWidget *window);

// True when a reader must read `a` before `b`: `a` lies wholly above `b`,
// or both lie on one line (each one's middle within the other's height) and
// `a` lies wholly left of `b`.
bool readBefore(const QRect &a, const QRect &b);

// Shown places a reader meets after a sibling it must read first (see
// readBefore), as "late ⟂ early" texts by name and role; none when every
// container of the tree lists its children in reading order.
QStringList outOfReadingOrder(QWidget *window);

// Shown controls a reader has no name for, and group boxes named otherwise
// than by their caption; none when each control and group is named.
QStringList unnamedControls(QWidget *window);

// Shown places that lie outside `window`, where nobody sees them.
QStringList outsideTheWindow(QWidget *window);

// The widgets Tab should visit in `window`, in the tree's order: each shown
// widget that takes the focus by Tab (of a group of options, the chosen one;
// every one while none is chosen).
QList<QWidget *> tabStops(QWidget *window);

// Presses Tab from the first of `stops` round to it again, on whatever
// widget has the focus; returns the widgets the focus went to, in order.
QList<QWidget *> tabRound(const QList<QWidget *> &stops);

// The pixels of `focused` in the focus color (the palette's highlight, to
// within a few steps) that `unfocused` lacks: the frame the focus adds.
int focusFramePixels(const QImage &unfocused, const QImage &focused, const QColor &highlight);

// Pixels of that frame next to the caption, or on it: the caption is what
// of `unfocused` inside `captionArea` (inside the control's own edge) lies
// far from that area's background color, the color most of its pixels
// have. None when the frame stands clear of the caption.
int frameTouchingCaption(const QImage &unfocused, const QImage &focused, const QColor &highlight, QRect captionArea);

} // namespace talvo::test
