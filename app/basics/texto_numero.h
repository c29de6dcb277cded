// The default text of a computed number, as the windows show results: whole
// numbers plainly, other values rounded to 15 significant digits without
// trailing zeros, no thousands separators, no exponent, a 0 before the
// regional decimal separator (0,25 or 0.25). Shared by the greenhouse captions
// and the traffic window's result boxes.
#pragma once

#include <QString>

namespace talvo {

QString texto_numero(double valor);

} // namespace talvo
