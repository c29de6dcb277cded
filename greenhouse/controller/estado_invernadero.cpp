/*
 * Keeps the single run-long state, built on first use of instancia.
 */
#include "estado_invernadero.h"

namespace invernadero {

estado_invernadero &estado_invernadero::instancia()
{
    static estado_invernadero estado;
    return estado;
}

} // namespace invernadero
