// Colors as the window designs write them: 24-bit &HBBGGRR values, red in
// the low byte. The models keep these numbers; the windows turn them into
// QColor here, so that the models need no graphics module.
#pragma once

#include <QColor>
#include <cstdint>

namespace talvo {

QColor colorFromBgr(std::uint32_t bbggrr);
std::uint32_t bgrFromColor(const QColor &color);

} // namespace talvo
