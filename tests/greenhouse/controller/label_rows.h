// Finds a label's row in the input label table by its abbreviation, so that
// the model tests name labels as the window does ("RN", "TBN", ...).
#pragma once

#include "greenhouse/controller/etiquetas_entrada.h"

#include <cstring>

namespace talvo::test::greenhouse {

// The row of etiquetas_entrada whose abbreviation is `abreviatura`; -1 if none.
inline int fila(const char *abreviatura)
{
    for (int k = 0; k < talvo::greenhouse::kNumEtiquetas; ++k)
        if (std::strcmp(talvo::greenhouse::etiquetas_entrada[k].abreviatura, abreviatura) == 0)
            return k;
    return -1;
}

} // namespace talvo::test::greenhouse
