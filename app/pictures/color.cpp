/*
 * Converts between QColor and &HBBGGRR numbers; for example, 0x0080FF gives red 255, green 128,
 * blue 0.
 */
#include "color.h"

namespace talvo {

QColor colorFromBgr(std::uint32_t bbggrr)
{
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

std::uint32_t bgrFromColor(const QColor &color)
{
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) | (std::uint32_t(color.blue()) << 16);
}

} // namespace talvo
