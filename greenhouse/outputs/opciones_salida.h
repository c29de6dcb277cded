// The options of the output stage: implication function and
// defuzzification method.
#pragma once

namespace talvo::greenhouse {

enum class funcion_implicacion { minimo, producto_algebraico };
enum class metodo_concresion { grupo_a, grupo_b };

} // namespace talvo::greenhouse
