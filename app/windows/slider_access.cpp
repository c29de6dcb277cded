/*
 * Gives a screen reader a scroll bar whose value is said as another widget shows it: a subclass
 * supplies shownText and shownIn, which feed the Value text and a Controlled relation. When
 * shownIn is null both fall back to the widget's defaults. The increase and decrease actions move
 * the bar by one single step.
 */
#include "slider_access.h"

#include <QAbstractSlider>

namespace talvo {

ShownValueSliderAccessible::ShownValueSliderAccessible(QAbstractSlider *bar)
    : QAccessibleWidget(bar, QAccessible::Slider)
{}

QAbstractSlider *ShownValueSliderAccessible::slider() const
{
    // The cast holds because the constructor takes only a QAbstractSlider.
    return static_cast<QAbstractSlider *>(widget());
}

void *ShownValueSliderAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // Answering the value interface here lets screen readers ask this object for the slider's
    // value.
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString ShownValueSliderAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value && shownIn())
        return shownText();
    return QAccessibleWidget::text(t);
}

QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
ShownValueSliderAccessible::relations(QAccessible::Relation match) const
{
    auto out = QAccessibleWidget::relations(match);
    // The widget that shows the value is the one the bar sets.
    if ((match & QAccessible::Controlled) && shownIn())
        out.append({QAccessible::queryAccessibleInterface(shownIn()), QAccessible::Controlled});
    return out;
}

QStringList ShownValueSliderAccessible::actionNames() const
{
    return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
}

void ShownValueSliderAccessible::doAction(const QString &name)
{
    // Any other action name goes to the widget's own handling.
    if (name == increaseAction())
        slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else if (name == decreaseAction())
        slider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else
        QAccessibleWidget::doAction(name);
}

} // namespace talvo
