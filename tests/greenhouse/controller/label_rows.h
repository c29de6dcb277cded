// Finds a label's row in the input label table by its abbreviation, so that
// the model tests name labels as the window does ("RN", "TBN", ...).
#pragma once

#include "greenhouse/controller/etiquetas_entrada.h"

#include <cstring>

namespace greenhouse_test {

// The row of etiquetas_entrada whose abbreviation is `abreviatura`; -1 if none.
inline int fila(const char *abreviatura)
{
    using namespace invernadero;
    for (int k = 0; k < kNumEtiquetas; ++k)
        if (std::strcmp(etiquetas_entrada[k].abreviatura, abreviatura) == 0)
            return k;
    return -1;
}

} // namespace greenhouse_test
