/*
 * Reads a window through its accessibility tree rather than its widgets. walkTree lists every
 * shown node depth first with role, texts, rectangle and depth, and the checks built on it
 * (reading order, unnamed controls, nodes outside the window, tab stops) return what they find
 * wrong or the stops found. tabRound presses Tab through those stops and records where focus
 * lands. The two pixel counters compare grabs taken with and without focus to find the pixels a
 * focus frame adds in the highlight color.
 */
#include "accessibility_walk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <functional>

namespace talvo::test {

namespace {

bool shown(QAccessibleInterface *n)
{
    // A null child counts as hidden, as does one with an empty rectangle.
    return n && !n->state().invisible && !n->rect().isEmpty();
}

QList<QAccessibleInterface *> shownChildren(QAccessibleInterface *n)
{
    QList<QAccessibleInterface *> out;
    for (int i = 0; i < n->childCount(); ++i)
        if (QAccessibleInterface *c = n->child(i); shown(c))
            out.append(c);
    return out;
}

QString said(QAccessibleInterface *n)
{
    // The role appears as its number.
    return QStringLiteral("\"%1\" (%2)").arg(n->text(QAccessible::Name)).arg(int(n->role()));
}

int distance(const QColor &a, const QColor &b)
{
    // Sum of channel differences, 0 to 765; alpha is ignored.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

bool isFramePixel(const QImage &unfocused, const QImage &focused, int x, int y, const QColor &highlight)
{
    // Near the highlight (under 60) when focused but not when unfocused, so highlight already
    // there without focus is not counted; both pictures are read at the same point, so they should
    // be the same size.
    return distance(focused.pixelColor(x, y), highlight) < 60 && distance(unfocused.pixelColor(x, y), highlight) >= 60;
}

} // namespace

bool isContainerRole(QAccessible::Role role)
{
    return role == QAccessible::Client || role == QAccessible::Border || role == QAccessible::Grouping
           || role == QAccessible::Pane || role == QAccessible::Window || role == QAccessible::Dialog;
}

QList<AccessibleNode> walkTree(QWidget *window)
{
    QList<AccessibleNode> out;
    // A std::function lets the lambda call itself; a hidden node prunes its whole subtree.
    const std::function<void(QAccessibleInterface *, int)> visit = [&](QAccessibleInterface *n, int depth) {
        if (!shown(n))
            return;
        out.append({n, n->role(), n->text(QAccessible::Name), n->text(QAccessible::Description),
                    n->text(QAccessible::Value), n->rect(), depth});
        for (QAccessibleInterface *c : shownChildren(n))
            visit(c, depth + 1);
    };
    visit(QAccessible::queryAccessibleInterface(window), 0);
    return out;
}

bool readBefore(const QRect &a, const QRect &b)
{
    // Either a ends above b, or both share a line (each one's vertical middle lies within the
    // other) and a ends left of b. E.g. a at (0,0) 10x10 and b at (20,2) 10x10: middles 4 and 6
    // fall within each other, 9 < 20, so true. Horizontally overlapping rects on a line read
    // before neither.
    if (a.bottom() < b.top())
        return true;
    const auto middleWithin = [](const QRect &r, const QRect &s) {
        const int middle = r.top() + r.height() / 2;
        return middle >= s.top() && middle <= s.bottom();
    };
    return middleWithin(a, b) && middleWithin(b, a) && a.right() < b.left();
}

QStringList outOfReadingOrder(QWidget *window)
{
    QStringList out;
    for (const AccessibleNode &node : walkTree(window)) {
        // Only siblings are compared, in their child order; a later child that reads before an
        // earlier one is reported as "later ⟂ earlier".
        const QList<QAccessibleInterface *> children = shownChildren(node.iface);
        for (qsizetype early = 0; early < children.size(); ++early)
            for (qsizetype late = early + 1; late < children.size(); ++late)
                if (readBefore(children[late]->rect(), children[early]->rect()))
                    out.append(said(children[late]) + QStringLiteral(" ⟂ ") + said(children[early]));
    }
    return out;
}

QStringList unnamedControls(QWidget *window)
{
    static const QList<QAccessible::Role> named = {
        QAccessible::Button,    QAccessible::RadioButton, QAccessible::CheckBox, QAccessible::Slider,
        QAccessible::ScrollBar, QAccessible::SpinBox,     QAccessible::ComboBox, QAccessible::EditableText,
        QAccessible::PageTab,   QAccessible::PageTabList, QAccessible::List,     QAccessible::Graphic,
        QAccessible::Pane};
    QStringList out;
    for (const AccessibleNode &n : walkTree(window)) {
        if (named.contains(n.role) && n.name.trimmed().isEmpty())
            out.append(
                QStringLiteral("a control (%1) at %2,%3 has no name").arg(int(n.role)).arg(n.rect.x()).arg(n.rect.y()));
        // A group box's accessible name must equal its title with mnemonic '&' removed and
        // trimmed, e.g. "&Datos " must be named "Datos".
        if (auto *g = qobject_cast<QGroupBox *>(n.iface->object()); g && n.role == QAccessible::Grouping) {
            const QString caption = QString(g->title()).remove(QLatin1Char('&')).trimmed();
            if (n.name != caption)
                out.append(QStringLiteral("the group \"%1\" is named \"%2\"").arg(caption, n.name));
        }
    }
    return out;
}

QStringList outsideTheWindow(QWidget *window)
{
    // Accessible rects are in screen coordinates, so the window is mapped to global coordinates
    // too.
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    QStringList out;
    for (const AccessibleNode &n : walkTree(window))
        if (!isContainerRole(n.role) && !inside.contains(n.rect))
            out.append(said(n.iface));
    return out;
}

QList<QWidget *> tabStops(QWidget *window)
{
    QList<QWidget *> out;
    for (const AccessibleNode &n : walkTree(window)) {
        auto *w = qobject_cast<QWidget *>(n.iface->object());
        // Nodes without a widget, the window itself, disabled widgets and those Tab cannot focus
        // are left out.
        if (!w || w == window || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled())
            continue;
        // Tab reaches a group of options (the exclusive ones of one parent)
        // at its chosen one, the arrows moving within the group; while none
        // is chosen, at each of them.
        if (auto *b = qobject_cast<QAbstractButton *>(w);
            b && b->isCheckable() && b->autoExclusive() && !b->isChecked()) {
            bool chosenElsewhere = false;
            // Only direct children of the same parent form the group; the checked one itself
            // passes the outer test and is kept.
            for (QAbstractButton *o : b->parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
                chosenElsewhere = chosenElsewhere || (o->isCheckable() && o->autoExclusive() && o->isChecked());
            if (chosenElsewhere)
                continue;
        }
        out.append(w);
    }
    return out;
}

QList<QWidget *> tabRound(const QList<QWidget *> &stops)
{
    QList<QWidget *> out;
    if (stops.isEmpty())
        return out;
    stops.first()->setFocus(Qt::TabFocusReason);
    // The first entry is wherever focus really went, which need not be stops.first().
    out.append(QApplication::focusWidget());
    // One Tab per stop, so a full round should come back to the first; the list has stops.size() +
    // 1 entries unless focus is lost, which ends it early.
    for (qsizetype i = 0; i < stops.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
        out.append(QApplication::focusWidget());
    }
    return out;
}

int focusFramePixels(const QImage &unfocused, const QImage &focused, const QColor &highlight)
{
    int n = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            n += isFramePixel(unfocused, focused, x, y, highlight);
    return n;
}

int frameTouchingCaption(const QImage &unfocused, const QImage &focused, const QColor &highlight, QRect captionArea)
{
    // Clipped to the picture so every pixel read below is inside it.
    captionArea &= unfocused.rect();
    QHash<QRgb, int> counts;
    for (int y = captionArea.top(); y <= captionArea.bottom(); ++y)
        for (int x = captionArea.left(); x <= captionArea.right(); ++x)
            ++counts[unfocused.pixel(x, y)];
    // The ground is the most common color of the unfocused caption area; ties go to whichever the
    // hash yields first.
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    const auto caption = [&](int x, int y) {
        // A caption pixel lies in the area and differs from the ground by more than 300.
        return captionArea.contains(x, y) && distance(unfocused.pixelColor(x, y), QColor(background)) > 300;
    };
    int n = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            if (!isFramePixel(unfocused, focused, x, y, highlight))
                continue;
            bool touches = false;
            // The 3x3 neighbourhood, the pixel itself included; one caption pixel there is enough.
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx)
                    touches = caption(x + dx, y + dy);
            n += touches;
        }
    return n;
}

} // namespace talvo::test
