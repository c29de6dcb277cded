#include "fuzzificacion.h"

#include "app/numeric.h"

namespace invernadero {

busqueda_grado busca_grado_etiqueta(const estado_invernadero &e, int etiqueta, double x0)
{
    const etiqueta_entrada &et = etiquetas_entrada[etiqueta];
    const int p = et.entrada;
    const double s = et.paso_busqueda;

    busqueda_grado r;
    double d = 0;
    double xl = x0;
    double xr = x0;
    // The triangle is symmetric, so its height at the left probe is also its
    // height at the right one. The label functions may wrap their probe; the
    // probes are set afresh from x0 and d before every use.
    double t = conjunto_entrada(e, p, xl, x0);
    grado a = et.funcion(xl);
    grado b = et.funcion(xr);
    if (e.precision_sensor[p] == 0)
        t = valor_grado(a); // the reading is a point: take the label at x0

    // Step outward until the label reaches the triangle on either side. The
    // step is added repeatedly (not counted and multiplied), as the figures
    // of the search depend on the accumulated sum.
    while (t > valor_grado(a) && t > valor_grado(b)) {
        d = d + s;
        xl = x0 - d;
        xr = x0 + d;
        t = conjunto_entrada(e, p, xl, x0);
        a = et.funcion(xl);
        b = et.funcion(xr);
        ++r.pasadas;
    }
    r.d = d;
    r.t = t;
    r.a = a;
    r.b = b;

    grado mayor = a;
    if (valor_grado(a) < valor_grado(b) || valor_grado(a) == 0)
        mayor = b;
    const int k = mayor ? talvo::roundHalfEven(*mayor * 1000) : 0;
    r.grado_guardado = k / 1000.0;
    return r;
}

void calcula_grados_antecedentes(estado_invernadero &e, int p)
{
    if (p < 0 || p >= kNumEntradas)
        return;
    const double x0 = e.valor_entrada[p];
    const int primera = primera_etiqueta(p);
    const int n = numero_etiquetas(p);
    for (int k = primera; k < primera + n; ++k)
        e.*(etiquetas_entrada[k].campo) = busca_grado_etiqueta(e, k, x0).grado_guardado;
}

} // namespace invernadero
