// What a screen reader meets at a scroll bar that sets a value shown beside
// it: a slider whose value is said as the screen shows it (the text of the
// box or caption it sets, in its units), never the bar's own integer.
#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class QAbstractSlider;

namespace talvo {

class ShownValueSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ShownValueSliderAccessible(QAbstractSlider *bar);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QStringList actionNames() const override;
    void doAction(const QString &name) override;

protected:
    QAbstractSlider *slider() const;
    // The value as the screen shows it, and the widget that shows it (null
    // when none does).
    virtual QString shownText() const = 0;
    virtual QWidget *shownIn() const = 0;
};

} // namespace talvo
