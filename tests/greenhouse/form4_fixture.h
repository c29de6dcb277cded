// What the greenhouse window tests of every folder do alike: open the window
// as the program does, set an input with its scroll bar, and choose a tab or
// an option by a click where the user sees it.
#pragma once

#include "app/windows/window_names.h"
#include "greenhouse/controller/form4.h"

#include "app/basics/numeric.h"
#include "app/windows/windows.h"
#include "tests/support/real_input.h"

#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTabBar>

namespace talvo::test::greenhouse {

// Loads the greenhouse window through the window registry and shows it.
inline talvo::greenhouse::Form4 *openForm4()
{
    auto *w = talvo::windows().load<talvo::greenhouse::Form4>(talvo::window::Form4);
    w->show();
    return w;
}

// Gives input i a value in its own unit through its scroll bar.
inline void setInput(talvo::greenhouse::Form4 *w, int i, double value)
{
    const int scale = w->estado().escala_entrada[size_t(i)];
    w->controls().SCROL_ENTRADA[size_t(i)]->setValue(talvo::roundHalfEven(value * scale));
}

// Selects tab k (1 to 5) with a click on it in the shown window.
inline void clickTab(talvo::greenhouse::Form4 *w, int k)
{
    talvo::test::clickTab(w->controls().TabStrip1, k - 1);
}

// Clicks a control (an option, a button, a label) where it is seen in the
// shown window: the click goes to whatever widget is really there.
inline QWidget *click(QWidget *control, Qt::MouseButton button = Qt::LeftButton)
{
    if (!QTest::qVerify(control->isVisible(), "control->isVisible()", "a click needs the control on show", __FILE__,
                        __LINE__))
        return nullptr;
    return talvo::test::clickOn(control, QPoint(-1, -1), button);
}

// Selects an option button with a click on its round indicator.
inline QWidget *clickOption(QRadioButton *option)
{
    if (!QTest::qVerify(option->isVisible(), "option->isVisible()", "a click needs the option on show", __FILE__,
                        __LINE__))
        return nullptr;
    QStyleOptionButton o;
    o.initFrom(option);
    const QRect indicator = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &o, option);
    return talvo::test::clickOn(option, indicator.center());
}

} // namespace talvo::test::greenhouse
