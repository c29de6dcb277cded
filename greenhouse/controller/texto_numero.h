// Numbers as the greenhouse window writes them into captions: rounded to 15
// significant digits, no trailing zeros, no thousands separators, no
// exponent, a 0 before the regional decimal separator (0,25 or 0.25).
#pragma once

#include "app/basics/texto_numero.h"

#include <QString>
#include <optional>

namespace talvo::greenhouse {

// The rule is shared with the traffic window; it lives in app/.
using talvo::texto_numero;
// Reads a caption written by texto_numero back (regional separator; "." also
// accepted). Empty when the text is no number.
std::optional<double> numero_desde_texto(const QString &texto);

} // namespace talvo::greenhouse
