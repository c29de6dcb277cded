// The order a screen reader and the Tab key take through a window: the order
// its controls are read on screen. A window's stacking cannot always give it
// (in the greenhouse a page reaches up under the control panel and a button
// stands over the graph it opens; in the traffic window the crossing's scene
// lies over the tab area), so the order is worked out from where things lie.
#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QRect>
#include <utility>
#include <vector>

class QWidget;

namespace talvo {

// True when a screen reader must read `a` before `b`: `a` lies wholly above
// `b`, or both lie on one line (each one's middle within the other's
// height) and `a` wholly left of `b`.
bool readBefore(const QRect &a, const QRect &b);

// The places of `rects` in reading order, as indexes into it: every place
// after those it must be read after (readBefore), and otherwise the higher
// first, then the one further left.
std::vector<int> readingOrder(const std::vector<QRect> &rects);

// The child widgets of `parent` (no windows) in reading order by their
// places, shown or hidden.
QList<QWidget *> childrenInReadingOrder(const QWidget *parent);

// Tab takes the focus through `window`'s controls in reading order: each
// container's children in that order, the controls inside one before those
// that follow it.
void chainTabInReadingOrder(QWidget *window);

// A widget holding others as a screen reader walks it: its children in
// reading order. A group box is named by its caption (not by the group box
// it stands in, as the toolkit would name it).
class ContainerAccessible : public QAccessibleWidget {
public:
    ContainerAccessible(QWidget *w, QAccessible::Role role);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text t) const override;
    // A group box's caption labels each control inside it.
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;

protected:
    // Children that are no widgets (the texts a picture paints), each with
    // its place in the container's pixels.
    using Item = std::pair<QAccessibleInterface *, QRect>;
    virtual void addItems(std::vector<Item> &) const {}

private:
    const std::vector<QAccessibleInterface *> &ordered() const;
    // The last order worked out and the places it was worked out from.
    mutable std::vector<QRect> places_;
    mutable std::vector<int> order_;
    mutable std::vector<QAccessibleInterface *> ordered_;
};

} // namespace talvo
