#include "calcula_salida.h"

#include <algorithm>

#include "app/basics/numeric.h"

namespace talvo::greenhouse {

namespace {
using T = termino_salida;
constexpr T N = T::ninguno;
} // namespace

const std::array<std::uint32_t, kNumReglas> colores_regla = {
    0x000080, 0x800000, 0x0000C0, 0x004040, 0x400040, 0x004080, 0xFF0000, 0x00FFFF,
    0xFFFF00, 0x00FF00, 0x0040C0, 0xC000C0, 0x400000, 0x008000, 0x0080FF,
};

namespace {

constexpr forma_termino singleton(double p)
{
    return {true, p, p, p, 0, 0};
}

constexpr forma_termino triangulo(double a, double b, double c, double subida, double bajada)
{
    return {false, a, b, c, subida, bajada};
}

// In the order of termino_salida; "no consequent" reads as the "0%" singleton.
constexpr std::array<forma_termino, 10> formas = {
    singleton(0),                           // ninguno
    singleton(0),                           // p0
    triangulo(0, 0.15, 0.25, 0.15, 0.1),    // p15
    triangulo(0.15, 0.25, 0.5, 0.1, 0.25),  // p25
    triangulo(0.25, 0.5, 0.75, 0.25, 0.25), // p50
    triangulo(0.5, 0.75, 0.85, 0.25, 0.1),  // p75
    triangulo(0.75, 0.85, 1, 0.1, 0.15),    // p85
    singleton(1),                           // p100
    singleton(0),                           // off
    singleton(1),                           // on
};

} // namespace

forma_termino terminos_salida(termino_salida t)
{
    const auto i = size_t(t);
    return i < formas.size() ? formas[i] : formas[0];
}

namespace {

using reglas = lista_fija<int, kNumReglas>;

// What the routine needs of one output's consequents, worked out once: the
// acting rules in index order and the shape of each rule's term.
struct plan_salida {
    reglas actuan;
    std::array<forma_termino, kNumReglas> forma{};
};

const plan_salida &plan_de(int salida)
{
    static const std::array<plan_salida, kNumSalidas> planes = [] {
        std::array<plan_salida, kNumSalidas> t;
        for (int k = 0; k < kNumSalidas; ++k)
            for (int r = 0; r < kNumReglas; ++r) {
                const termino_salida c = tabla_consecuentes[size_t(r)][size_t(k)];
                t[size_t(k)].forma[size_t(r)] = terminos_salida(c);
                if (c != N)
                    t[size_t(k)].actuan.push_back(r);
            }
        return t;
    }();
    return planes[size_t(salida)];
}

} // namespace

std::vector<int> reglas_que_actuan(int salida)
{
    const reglas &r = plan_de(salida).actuan;
    return std::vector<int>(r.begin(), r.end());
}

QString abreviatura_salida(int salida)
{
    static const QString nombres[kNumSalidas] = {QStringLiteral("VCP"), QStringLiteral("VCL"), QStringLiteral("VLP"),
                                                 QStringLiteral("VLL"), QStringLiteral("NEB"), QStringLiteral("PAN")};
    return nombres[salida];
}

bool salida_todo_nada(int salida)
{
    return salida == salida_neb || salida == salida_pan;
}

const marcas_eje &marcas_salida(int salida)
{
    static const marcas_eje techo = {{QStringLiteral("0%"), 0},     {QStringLiteral("25%"), 0.25},
                                     {QStringLiteral("15%"), 0.15}, {QStringLiteral("50%"), 0.5},
                                     {QStringLiteral("85%"), 0.85}, {QStringLiteral("100%"), 1}};
    static const marcas_eje lateral = {{QStringLiteral("0%"), 0},
                                       {QStringLiteral("25%"), 0.25},
                                       {QStringLiteral("50%"), 0.5},
                                       {QStringLiteral("75%"), 0.75},
                                       {QStringLiteral("100%"), 1}};
    // The on/off charts keep the percentage axis; their OFF and ON ticks
    // stand between the marks, not under the bars.
    static const marcas_eje todo_nada = {{QStringLiteral("0%"), 0},
                                         {QStringLiteral("OFF"), 0.25},
                                         {QStringLiteral("50%"), 0.5},
                                         {QStringLiteral("ON"), 0.75},
                                         {QStringLiteral("100%"), 1}};
    if (salida == salida_vcp || salida == salida_vcl)
        return techo;
    if (salida == salida_vlp || salida == salida_vll)
        return lateral;
    return todo_nada;
}

std::array<medida, kNumReglas> tam_etiquetas_diseno()
{
    std::array<medida, kNumReglas> t{};
    for (int r = 0; r < kNumReglas; ++r)
        t[size_t(r)] = {r < 10 ? 705.0f : 810.0f, 240.0f};
    return t;
}

int porcentaje_de(float valor)
{
    // The exact product of the single value and 100, not cut back to single.
    return talvo::roundHalfEven(double(valor) * 100.0);
}

namespace {

struct ejes {
    float X0, X100, Y0, Ytop;
    float dx, dy; // formed in single precision
    explicit ejes(const marco_grafica &m)
        : X0(m.X0), X100(m.X100), Y0(m.Y0), Ytop(m.Ytop), dx(m.X100 - m.X0), dy(m.Ytop - m.Y0)
    {}
    float x(double f) const { return float(double(X0) + f * double(dx)); }
    float y(double m) const { return float(double(Y0) + m * double(dy)); }
};

// Result captions of the vents, "0%" to "100%", written once; a run hands out
// strings over them that copy without allocating or counting references.
QString texto_porcentaje(int n)
{
    struct textos {
        std::array<std::array<char16_t, 4>, 101> letras{};
        std::array<int, 101> largo{};
        textos()
        {
            for (int k = 0; k <= 100; ++k) {
                const QString t = QString::number(k) + QLatin1Char('%');
                for (int i = 0; i < t.size(); ++i)
                    letras[size_t(k)][size_t(i)] = t[i].unicode();
                largo[size_t(k)] = int(t.size());
            }
        }
    };
    static const textos t;
    if (n < 0 || n > 100)
        return QString::number(n) + QLatin1Char('%');
    return QString::fromRawData(reinterpret_cast<const QChar *>(t.letras[size_t(n)].data()), t.largo[size_t(n)]);
}

// Thresholds of the passes of the outputs other than the roof vents, lowered
// from 1 by 0.001 in double precision while they stay at or above 0.
struct umbrales_acumulados {
    std::array<double, 1001> t{};
    int n = 0;
    umbrales_acumulados()
    {
        for (double u = 1.0; u >= 0.0 && n < int(t.size()); u -= 0.001)
            t[size_t(n++)] = u;
    }
};

// Thresholds of the roof vents' passes, k / 1000 for k = 0 .. 1000.
struct milesimas {
    std::array<double, 1001> t{};
    milesimas()
    {
        for (int k = 0; k <= 1000; ++k)
            t[size_t(k)] = double(k) / 1000.0;
    }
};

// Index of the pass that ranks a rule of degree g (0 first), or -1 when no
// pass does. Every pass's threshold is below the one before, so "g above the
// threshold" turns true at one pass and stays true: the index is found from
// an estimate corrected against the thresholds themselves.
int pasada_de(double g, bool techo)
{
    // Every threshold is above 0 but the roof vents' last, and no degree of
    // 0 or below is above that one either.
    if (!(g > 0))
        return -1;
    const double q = g < 2 ? g * 1000.0 : 2000.0;
    if (techo) {
        // Pass p runs at (1000 - p) / 1000: the largest k with g > k / 1000.
        static const milesimas m;
        int k = q >= 1000 ? 1000 : int(q);
        while (k < 1000 && g > m.t[size_t(k + 1)])
            ++k;
        while (k >= 0 && !(g > m.t[size_t(k)]))
            --k;
        return k < 0 ? -1 : 1000 - k;
    }
    static const umbrales_acumulados u;
    const int estimada = 1000 - int(q);
    int p = estimada < 0 ? 0 : estimada > u.n ? u.n : estimada;
    while (p > 0 && g > u.t[size_t(p - 1)])
        --p;
    while (p < u.n && !(g > u.t[size_t(p)]))
        ++p;
    return p < u.n ? p : -1;
}

} // namespace

std::array<int, kNumReglas> orden_por_grado(const std::array<double, kNumReglas> &grados, bool techo)
{
    std::array<int, kNumReglas> orden;
    orden.fill(15);
    // The ranked rules in the order they are ranked: by pass, then by index
    // (a key that sorts both at once), put in place as they come.
    std::array<int, kNumReglas> clave;
    int n = 0;
    for (int r = 0; r < kNumReglas; ++r) {
        const int p = pasada_de(grados[size_t(r)], techo);
        if (p < 0)
            continue;
        const int c = p * kNumReglas + r;
        int i = n++;
        for (; i > 0 && clave[size_t(i - 1)] > c; --i)
            clave[size_t(i)] = clave[size_t(i - 1)];
        clave[size_t(i)] = c;
    }
    for (int i = 0; i < n; ++i)
        orden[size_t(clave[size_t(i)] % kNumReglas)] = 14 - i;
    return orden;
}

namespace {

// The plateau of a triangle clipped at degree m under "Mínimo", from the end
// of its rise to the start of its fall, as the chart's lines hold them.
struct meseta {
    float X1, X2;
};

meseta meseta_de(const forma_termino &f, double m, const ejes &e)
{
    const float xa = e.x(f.a);
    const float x1 = float(double(xa) + (double(e.dx) * f.ancho_subida) * m);
    const float x2 = float(double(e.x(f.b)) + (double(e.dx) * f.ancho_bajada) * (1.0 - m));
    return {x1, x2};
}

// The chart of output k: ticks, the implied sets of the acting rules with
// their tags, and their stacking by degree.
void dibuja(int salida, const datos_salida &d, const plan_salida &plan, const ejes &e, bool minimo, grafica_salida &gr)
{
    gr.vacia();

    // Ticks.
    const marcas_eje &marcas = marcas_salida(salida);
    for (size_t k = 0; k < marcas.size(); ++k) {
        const medida t = k < d.tam_marcas.size() ? d.tam_marcas[k] : medida();
        gr.marcas.push_back({float(double(e.x(marcas[k].f)) - t.width / 2.0), float(double(e.Y0) + 0.1 * t.height)});
    }

    // Implied sets, one line per segment in rule order, and the rule tags.
    for (int r : plan.actuan) {
        const double m = d.grados[size_t(r)];
        const bool visible = m > 0;
        const forma_termino &f = plan.forma[size_t(r)];
        const medida tag = d.tam_etiquetas[size_t(r)];
        etiqueta_regla &et = gr.etiquetas[size_t(r)];
        et.colocada = true;
        auto segmento = [&](float x1, float y1, float x2, float y2) {
            const linea_grafica l{x1, y1, x2, y2, visible, r};
            gr.lineas_regla[size_t(r)].push_back(int(gr.segmentos.size()));
            gr.segmentos.push_back(l);
            return l;
        };
        const float ym = e.y(m);
        if (f.singleton) {
            const float xp = f.a == 0 ? e.X0 : e.X100;
            segmento(xp, e.Y0, xp, ym);
            et.pos.top = float(double(ym) - tag.height / 2.0);
            et.pos.left = float(double(xp) - 1.1 * tag.width);
        } else if (minimo) {
            const meseta ms = meseta_de(f, m, e);
            segmento(e.x(f.a), e.Y0, ms.X1, ym);
            segmento(ms.X1, ym, ms.X2, ym);
            et.pos.top = float(double(ym) - tag.height);
            et.pos.left = ms.X1;
            segmento(ms.X2, ym, e.x(f.c), e.Y0);
        } else {
            segmento(e.x(f.a), e.Y0, e.x(f.b), ym);
            const linea_grafica bajada = segmento(e.x(f.b), ym, e.x(f.c), e.Y0);
            et.pos.top = float(double(ym) - tag.height);
            et.pos.left = bajada.X1;
        }
    }

    // Stacking: the most activated rule comes forward first, so the least
    // activated ends on top.
    gr.orden_regla = orden_por_grado(d.grados, salida == salida_vcp || salida == salida_vcl);
    std::array<int, kNumReglas> regla_de_orden;
    regla_de_orden.fill(-1);
    for (int r = 0; r < kNumReglas; ++r)
        if (gr.orden_regla[size_t(r)] <= 14)
            regla_de_orden[size_t(gr.orden_regla[size_t(r)])] = r;
    for (int n = 14; n >= 0; --n)
        if (regla_de_orden[size_t(n)] >= 0)
            for (int linea : gr.lineas_regla[size_t(regla_de_orden[size_t(n)])])
                gr.al_frente.push_back(linea);

    // Tags of the rules that fire; a rule without a consequent shows none.
    for (int r = 0; r < kNumReglas; ++r)
        gr.etiquetas[size_t(r)].visible = gr.etiquetas[size_t(r)].colocada && d.grados[size_t(r)] > 0;
}

// The crisp value of output k by the chosen method, and what is published.
resultado_salida concreta(int salida, const datos_salida &d, const plan_salida &plan, const ejes &e, bool minimo)
{
    // Point of maximum of an acting rule; under "Mínimo" the middle of its
    // plateau as the chart draws it.
    auto punto_maximo = [&](int r) -> float {
        const termino_salida t = tabla_consecuentes[size_t(r)][size_t(salida)];
        const forma_termino &f = plan.forma[size_t(r)];
        if (f.singleton)
            return float(f.a);
        if (t == T::p50)
            return 0.5f;
        if (!minimo)
            return float(f.b);
        const meseta ms = meseta_de(f, d.grados[size_t(r)], e);
        const float mid = (ms.X2 - ms.X1) / 2.0f + ms.X1;
        return (mid - e.X0) / (e.X100 - e.X0);
    };

    resultado_salida res;
    float valor = 0.0f;
    if (d.metodo == metodo_concresion::grupo_a) {
        int elegida = 15;
        double mayor = 0;
        for (int r : plan.actuan)
            if (d.grados[size_t(r)] > mayor) {
                mayor = d.grados[size_t(r)];
                elegida = r;
            }
        if (elegida != 15) {
            res.disparada = true;
            valor = punto_maximo(elegida);
        }
    } else {
        float suma = 0.0f, pesos = 0.0f;
        for (int r : plan.actuan) {
            const float peso = float(d.grados[size_t(r)]);
            const float producto = punto_maximo(r) * peso;
            suma = suma + producto;
            pesos = pesos + peso;
        }
        if (pesos > 0.0f) {
            res.disparada = true;
            valor = suma / pesos;
        }
    }

    // An output none of whose rules fires rests at 0 ("0%" or "OFF"): it takes
    // nothing from the output computed before it.
    res.valor_concresion = res.disparada ? valor : 0.0f;
    if (salida_todo_nada(salida)) {
        res.encendida = res.disparada && res.valor_concresion >= 0.5f;
        res.porcentaje = 0;
        res.texto = res.encendida ? QStringLiteral("ON") : QStringLiteral("OFF");
    } else {
        res.porcentaje = porcentaje_de(res.valor_concresion);
        res.texto = texto_porcentaje(res.porcentaje);
    }
    return res;
}

// The abbreviation straddles the axis at its design top, over the tick
// labels' row: where it would cover a tick it stands just above the ticks
// instead, so that both read whole.
float top_abreviatura(const grafica_salida &gr, const datos_salida &d)
{
    const float left = gr.label9_left;
    const float right = left + d.tam_label9.width;
    const float bottom = kTopAbreviatura + d.tam_label9.height;
    float top = kTopAbreviatura;
    for (std::size_t k = 0; k < gr.marcas.size() && k < d.tam_marcas.size(); ++k) {
        const posicion &m = gr.marcas[k];
        const medida &t = d.tam_marcas[k];
        const bool across = left < m.left + t.width && m.left < right;
        const bool below = kTopAbreviatura < m.top + t.height && m.top < bottom;
        if (across && below)
            top = std::min(top, m.top - d.tam_label9.height);
    }
    return top;
}

} // namespace

resultado_salida calcula_salida(int salida, const datos_salida &d, grafica_salida *grafica)
{
    const ejes e(d.marco);
    const bool minimo = d.implicacion == funcion_implicacion::minimo;
    const plan_salida &plan = plan_de(salida);
    if (grafica)
        dibuja(salida, d, plan, e, minimo, *grafica);
    resultado_salida res = concreta(salida, d, plan, e, minimo);
    if (grafica) {
        // Crisp line and the output's abbreviation centred on it.
        grafica_salida &gr = *grafica;
        const float xc = float(double(e.X0) + double(res.valor_concresion) * double(e.X100 - e.X0));
        gr.linea_concre = {xc, e.Ytop, xc, e.Y0, res.disparada, -1};
        gr.abreviatura = abreviatura_salida(salida);
        gr.label9_left = float(double(xc) - d.tam_label9.width / 2.0);
        gr.label9_top = top_abreviatura(gr, d);
    }
    return res;
}

void grafica_salida::vacia()
{
    segmentos.clear();
    for (auto &l : lineas_regla)
        l.clear();
    orden_regla.fill(0);
    al_frente.clear();
    etiquetas.fill(etiqueta_regla());
    marcas.clear();
    linea_concre = linea_grafica();
    abreviatura.clear();
    label9_left = 0;
    label9_top = kTopAbreviatura;
}

void publica_salida(estado_invernadero &e, int salida, const resultado_salida &r)
{
    e.valor_concresion = r.valor_concresion;
    switch (salida) {
    case salida_vcp: e.porcentaje_vcp = std::int16_t(r.porcentaje); break;
    case salida_vcl: e.porcentaje_vcl = std::int16_t(r.porcentaje); break;
    case salida_vlp: e.porcentaje_vlp = std::int16_t(r.porcentaje); break;
    case salida_vll: e.porcentaje_vll = std::int16_t(r.porcentaje); break;
    case salida_neb: e.nebulizacion_on = r.encendida; break;
    case salida_pan: e.pantalla_on = r.encendida; break;
    default: break;
    }
}

// ---------------------------------------------------------------------------

marco_plot marco_plot_diseno(int salida)
{
    if (salida == salida_neb)
        return {720, 3000, 2160, 240};
    if (salida == salida_pan)
        return {600, 3000, 2160, 240};
    return {360, 5880, 2160, 240};
}

std::vector<linea_grafica> lineas_conjuntos(int salida, const marco_plot &m)
{
    std::vector<linea_grafica> out;
    if (salida_todo_nada(salida))
        return out;
    const double ancho = double(m.x1) - double(m.x0);
    auto x = [&](double f) { return float(double(m.x0) + f * ancho); };
    const bool techo = salida == salida_vcp || salida == salida_vcl;
    const std::vector<T> terminos = techo ? std::vector<T>{T::p0, T::p15, T::p25, T::p50, T::p85, T::p100}
                                          : std::vector<T>{T::p0, T::p25, T::p50, T::p75, T::p100};
    for (T t : terminos) {
        const forma_termino f = terminos_salida(t);
        if (f.singleton) {
            const float xp = f.a == 0 ? m.x0 : m.x1;
            out.push_back({xp, m.ya, xp, m.yt, true, -1});
        } else {
            const linea_grafica subida{x(f.a), m.ya, x(f.b), m.yt, true, -1};
            out.push_back(subida);
            out.push_back({subida.X2, m.yt, x(f.c), m.ya, true, -1});
        }
    }
    return out;
}

std::vector<marca_plot> marcas_plot(int salida)
{
    if (salida == salida_neb)
        return {{2, QStringLiteral("0FF"), 0}, {3, QStringLiteral("ON"), 1}};
    if (salida == salida_pan)
        return {{2, QStringLiteral("OFF"), 0}, {3, QStringLiteral("ON"), 1}};
    return {{2, QStringLiteral("0%"), 0},    {3, QStringLiteral("15%"), 0.15}, {4, QStringLiteral("25%"), 0.25},
            {5, QStringLiteral("50%"), 0.5}, {6, QStringLiteral("75%"), 0.75}, {7, QStringLiteral("85%"), 0.85},
            {8, QStringLiteral("100%"), 1}};
}

float izquierda_marca_plot(const marco_plot &m, double f, float width)
{
    const double x = double(m.x0) + f * (double(m.x1) - double(m.x0));
    return float(double(float(x)) - width / 2.0);
}

} // namespace talvo::greenhouse
