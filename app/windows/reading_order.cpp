/*
 * Puts a container's child widgets in the order a reader scans them, top row first and left to
 * right within a row, and uses that order for the tab chain and for the accessibility tree.
 * readBefore sets which rectangle must come before which, and readingOrder sorts the rectangles
 * under that rule, picking the highest and then leftmost whenever several are free.
 * childrenInReadingOrder and chainTabInReadingOrder apply the sort to widgets. ContainerAccessible
 * reports its children to assistive tools in this order, and keeps the computed order in places_
 * and order_ until a child's geometry changes.
 */
#include "reading_order.h"

#include <QGroupBox>
#include <QWidget>

#include "widgets.h"

namespace talvo {

namespace {

bool middleWithin(const QRect &a, const QRect &b)
{
    // With top 10 and height 21, middle is 10 + 10 = 20, because of integer halving.
    const int middle = a.top() + a.height() / 2;
    return middle >= b.top() && middle <= b.bottom();
}

bool higherOrLeft(const QRect &a, const QRect &b)
{
    return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
}

QList<QWidget *> childWidgets(const QWidget *parent)
{
    QList<QWidget *> out;
    for (QObject *o : parent->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow())
            out.append(w);
    return out;
}

} // namespace

bool readBefore(const QRect &a, const QRect &b)
{
    // When neither case holds, as with rectangles that overlap without sharing a row, the two are
    // not ordered and the tie-break in readingOrder decides.
    if (a.bottom() < b.top())
        return true;
    // a at (0,0,50×20) and b at (60,5,50×20) share a row, since the middles 10 and 15 each lie in
    // the other's span, and a.right() 49 < 60, so a comes first.
    return middleWithin(a, b) && middleWithin(b, a) && a.right() < b.left();
}

std::vector<int> readingOrder(const std::vector<QRect> &rects)
{
    const int n = int(rects.size());
    // How many places must still be read before each one.
    std::vector<int> waiting(size_t(n), 0);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (a != b && readBefore(rects[size_t(a)], rects[size_t(b)]))
                ++waiting[size_t(b)];
    std::vector<bool> done(size_t(n), false);
    std::vector<int> out;
    out.reserve(size_t(n));
    // One place is taken per round, so the loop runs exactly n times.
    while (int(out.size()) < n) {
        // The highest, then leftmost, of those free to be read; of all left
        // should the places ever ask for a circle.
        int next = -1;
        // If no remaining place is free, the second pass takes the highest and leftmost of all
        // that remain. That way `next` is never -1 and the loop always ends.
        for (bool freeOnly : {true, false}) {
            for (int i = 0; i < n; ++i)
                if (!done[size_t(i)] && (!freeOnly || waiting[size_t(i)] == 0)
                    && (next < 0 || higherOrLeft(rects[size_t(i)], rects[size_t(next)])))
                    next = i;
            if (next >= 0)
                break;
        }
        done[size_t(next)] = true;
        out.push_back(next);
        // Only places not yet taken are released; taken ones no longer matter.
        for (int b = 0; b < n; ++b)
            if (!done[size_t(b)] && readBefore(rects[size_t(next)], rects[size_t(b)]))
                --waiting[size_t(b)];
    }
    return out;
}

QList<QWidget *> childrenInReadingOrder(const QWidget *parent)
{
    // All these widgets share one parent, so their geometries are in the same coordinates and can
    // be compared.
    const QList<QWidget *> children = childWidgets(parent);
    std::vector<QRect> places;
    for (const QWidget *w : children)
        places.push_back(w->geometry());
    QList<QWidget *> out;
    for (int i : readingOrder(places))
        out.append(children[i]);
    return out;
}

void chainTabInReadingOrder(QWidget *window)
{
    QList<QWidget *> chain;
    // The lambda calls itself through `self` to walk depth first: each widget comes before its own
    // children. Widgets without tab focus are still entered, so their children get into the chain.
    const auto visit = [&chain](const auto &self, const QWidget *parent) -> void {
        for (QWidget *w : childrenInReadingOrder(parent)) {
            if (w->focusPolicy() & Qt::TabFocus)
                chain.append(w);
            self(self, w);
        }
    };
    visit(visit, window);
    // Each pair is linked in turn. With fewer than two widgets nothing is set.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

ContainerAccessible::ContainerAccessible(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

const std::vector<QAccessibleInterface *> &ContainerAccessible::ordered() const
{
    std::vector<Item> items;
    for (QWidget *w : childWidgets(widget()))
        if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w))
            items.emplace_back(i, w->geometry());
    // The list is sorted only after addItems has seen it, so whatever it holds then is ordered
    // too.
    addItems(items);
    std::vector<QRect> places;
    for (const Item &i : items)
        places.push_back(i.second);
    // A walk asks for every child in turn: the order is worked out again
    // only when something moved, came or went.
    if (places != places_) {
        places_ = places;
        order_ = readingOrder(places);
    }
    // ordered_ is refilled on every call, so the reference this returns holds only until the next
    // call.
    ordered_.clear();
    for (int i : order_)
        ordered_.push_back(items[size_t(i)].first);
    return ordered_;
}

int ContainerAccessible::childCount() const
{
    return int(ordered().size());
}

QAccessibleInterface *ContainerAccessible::child(int index) const
{
    const auto &children = ordered();
    // An index out of range gives nullptr.
    return index >= 0 && index < int(children.size()) ? children[size_t(index)] : nullptr;
}

int ContainerAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto &children = ordered();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == child)
            return int(i);
    return -1;
}

QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
ContainerAccessible::relations(QAccessible::Relation match) const
{
    auto out = QAccessibleWidget::relations(match);
    const auto *g = qobject_cast<const QGroupBox *>(widget());
    // When the group box has a title, each child that has an accessible interface is added with
    // the Labelled relation.
    if ((match & QAccessible::Labelled) && g && !g->title().isEmpty())
        for (QWidget *w : childWidgets(widget()))
            if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w))
                out.append({i, QAccessible::Labelled});
    return out;
}

QString ContainerAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        // A group box is named by its title, put through spokenName.
        if (auto *g = qobject_cast<const QGroupBox *>(widget()))
            return talvo::spokenName(g->title());
        // Not the caption of the group box it stands in.
        return widget()->isWindow() ? QAccessibleWidget::text(t) : QString();
    }
    return QAccessibleWidget::text(t);
}

} // namespace talvo
