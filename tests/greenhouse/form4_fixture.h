// What the greenhouse window tests of every folder do alike: open the window
// as the program does, and set an input as the user does, with its scroll bar.
#pragma once

#include "greenhouse/controller/form4.h"

#include "app/numeric.h"
#include "app/windows.h"

#include <QScrollBar>

namespace greenhouse_test {

// Loads the greenhouse window through the window registry and shows it.
inline Form4 *openForm4()
{
    auto *w = talvo::windows().load<Form4>(QStringLiteral("Form4"));
    w->show();
    return w;
}

// Gives input i a value in its own unit through its scroll bar.
inline void setInput(Form4 *w, int i, double value)
{
    const int scale = w->estado().escala_entrada[size_t(i)];
    w->SCROL_ENTRADA[size_t(i)]->setValue(talvo::roundHalfEven(value * scale));
}

} // namespace greenhouse_test
