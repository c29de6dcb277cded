#include "fuzzificacion.h"

#include "app/basics/numeric.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace talvo::greenhouse {

namespace {

// Distance from the reading at each pass of a label's search, accumulated in
// double precision as the search adds its step: d(0) = 0, d(n + 1) = d(n) + s.
// Computed once, so that any pass can be looked at without the passes
// before it. They cover the largest sensor precision, 10, with a margin.
template <int N> struct distancias {
    std::array<double, N> d{};
    explicit distancias(double s)
    {
        double x = 0;
        for (double &v : d) {
            v = x;
            x = x + s;
        }
    }
};

struct tabla_distancias {
    const double *d = nullptr;
    int n = 0;
};

tabla_distancias distancias_de(double s)
{
    static const distancias<10101> fina(0.001);
    static const distancias<1011> gruesa(0.01);
    if (s == 0.001)
        return {fina.d.data(), int(fina.d.size())};
    if (s == 0.01)
        return {gruesa.d.data(), int(gruesa.d.size())};
    return {};
}

// What the search sees at one pass: the triangle's height at the left probe
// and the label at both probes, with the pieces of the label they fall on.
struct sonda {
    double t = 0;
    grado a, b;
    int tramo_a = 0, tramo_b = 0;

    // The search goes on while the triangle stands above the label on both
    // sides (an empty degree counting as 0).
    bool para() const { return !(t > valor_grado(a) && t > valor_grado(b)); }
};

// One label's search for the reading x0. The pass that stops it is the
// first at which the label reaches the triangle on either side. Rather than
// stepping through every pass, stretches of passes are ruled out whole:
// as the passes go on the left probe only moves left and the right one only
// right, the triangle's height never rises, and while both probes stay on
// one piece each of the label they never turn back, so over such a stretch
// the label is at most its larger value at the stretch's two ends. When the
// triangle's height at the stretch's end still stands above those, no pass
// of the stretch stops the search. Every comparison is the search's own on
// the values it would compute, so the stop found is the same pass, bit for
// bit, as a step-by-step search finds.
class busqueda {
public:
    busqueda(const estado_invernadero &e, const etiqueta_entrada &et, double x0, const double *d)
        : e_(e), et_(et), x0_(x0), d_(d)
    {}

    sonda en(int n) const
    {
        sonda s;
        // At the first pass both probes are the reading itself.
        double xl = n == 0 ? x0_ : x0_ - d_[n];
        double xr = n == 0 ? x0_ : x0_ + d_[n];
        s.t = conjunto_entrada(e_, et_.entrada, xl, x0_);
        s.a = et_.funcion_tramo(xl, s.tramo_a);
        s.b = et_.funcion_tramo(xr, s.tramo_b);
        return s;
    }

    // The first pass in [i, j] that stops the search, or -1; *parada gets
    // what the search sees there.
    int primera_parada(int i, const sonda &si, int j, const sonda &sj, sonda *parada) const
    {
        if (si.para()) {
            *parada = si;
            return i;
        }
        if (j <= i)
            return -1;
        if (j == i + 1) {
            if (!sj.para())
                return -1;
            *parada = sj;
            return j;
        }
        int m = i + (j - i) / 2;
        if (si.tramo_a == sj.tramo_a && si.tramo_b == sj.tramo_b) {
            const double max_a = std::max(valor_grado(si.a), valor_grado(sj.a));
            const double max_b = std::max(valor_grado(si.b), valor_grado(sj.b));
            if (sj.t > max_a && sj.t > max_b)
                return -1;
            // On one piece the triangle and the label are straight lines of
            // the distance: split just before where they are expected to
            // meet, so that the part before it is ruled out at once. Where
            // the split falls changes only how soon the stop is found.
            const double estimada = std::min(cruce(i, si.t - valor_grado(si.a), j, sj.t - valor_grado(sj.a)),
                                             cruce(i, si.t - valor_grado(si.b), j, sj.t - valor_grado(sj.b)));
            if (estimada <= j) {
                const int antes = int(std::floor(estimada)) - 1;
                m = antes <= i ? i + 1 : antes >= j ? j - 1 : antes;
            }
        }
        const sonda sm = en(m);
        const int r = primera_parada(i, si, m, sm, parada);
        return r >= 0 ? r : primera_parada(m, sm, j, sj, parada);
    }

private:
    // Where a gap that is h_i above 0 at pass i and h_j at pass j reaches 0,
    // were it a straight line; past j when it does not close.
    static double cruce(int i, double h_i, int j, double h_j)
    {
        if (!(h_j <= 0) || !(h_i > h_j))
            return j + 1.0;
        return i + (j - i) * (h_i / (h_i - h_j));
    }

    const estado_invernadero &e_;
    const etiqueta_entrada &et_;
    double x0_;
    const double *d_;
};

busqueda_grado resultado(int pasadas, double d, double t, const grado &a, const grado &b)
{
    busqueda_grado r;
    r.pasadas = pasadas;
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

} // namespace

busqueda_grado busca_grado_etiqueta(const estado_invernadero &e, int etiqueta, double x0)
{
    const etiqueta_entrada &et = etiquetas_entrada[etiqueta];
    const int p = et.entrada;
    const double s = et.paso_busqueda;
    const tabla_distancias tabla = distancias_de(s);

    if (e.precision_sensor[p] == 0) {
        // The reading is a point: the label at x0, with no pass. Both probes
        // are x0 itself, so the label answers the same on both sides.
        double xl = x0;
        const grado a = et.funcion(xl);
        return resultado(0, 0, valor_grado(a), a, a);
    }
    int n = 0;
    double d = 0;
    sonda actual;
    if (tabla.n > 0) {
        const busqueda b(e, et, x0, tabla.d);
        const sonda s0 = b.en(0);
        // The search ends at the latest just past the triangle's foot; look
        // there first, then over the rest of the table.
        const int ultima = tabla.n - 1;
        const double pie = e.precision_sensor[p] / s + 2;
        const int j = pie >= 1 && pie < ultima ? int(pie) : ultima;
        const sonda sj = b.en(j);
        sonda r;
        int parada = b.primera_parada(0, s0, j, sj, &r);
        if (parada < 0 && j < ultima)
            parada = b.primera_parada(j, sj, ultima, b.en(ultima), &r);
        if (parada >= 0)
            return resultado(parada, parada == 0 ? 0 : tabla.d[parada], r.t, r.a, r.b);
        n = ultima;
        d = tabla.d[ultima];
        actual = b.en(ultima);
    } else {
        double xl = x0, xr = x0;
        actual.t = conjunto_entrada(e, p, xl, x0);
        actual.a = et.funcion(xl);
        actual.b = et.funcion(xr);
    }
    // Beyond the table (a precision above 10, or a step of its own), the
    // search goes on pass by pass.
    while (!actual.para()) {
        d = d + s;
        double xl = x0 - d;
        double xr = x0 + d;
        actual.t = conjunto_entrada(e, p, xl, x0);
        actual.a = et.funcion(xl);
        actual.b = et.funcion(xr);
        ++n;
    }
    return resultado(n, d, actual.t, actual.a, actual.b);
}

void calcula_grados_antecedentes(estado_invernadero &e, int p)
{
    if (p < 0 || p >= kNumEntradas)
        return;
    struct filas {
        int primera, n;
    };
    static const std::array<filas, kNumEntradas> de_entrada = [] {
        std::array<filas, kNumEntradas> t{};
        for (int i = 0; i < kNumEntradas; ++i)
            t[size_t(i)] = {primera_etiqueta(i), numero_etiquetas(i)};
        return t;
    }();
    const double x0 = e.valor_entrada[p];
    const int primera = de_entrada[size_t(p)].primera;
    const int n = de_entrada[size_t(p)].n;
    for (int k = primera; k < primera + n; ++k)
        e.*(etiquetas_entrada[k].campo) = busca_grado_etiqueta(e, k, x0).grado_guardado;
}

} // namespace talvo::greenhouse
