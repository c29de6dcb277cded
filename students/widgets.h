// What the student windows need beside the shared controls of app/ (the
// command button and the option whose captions wrap): the marks' colors.
#pragma once

#include "app/pictures/color.h"
#include "app/windows/widgets.h"

#include <QColor>
#include <cstdint>

namespace talvo::students {

// A color code of the marks (marks.h) as the screen shows it.
QColor markColor(std::uint32_t code);

} // namespace talvo::students
