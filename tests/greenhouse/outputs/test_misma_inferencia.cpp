// The fast inference against the plain procedures it replaced, which are
// kept here as the reference: the fuzzification's search pass by pass and
// the stacking's threshold passes. What the code computes from them is not
// the old code but worked out anew from what it means, so that a fault
// shared by the old and the new code still shows: the degree a search
// stores (the greater of its two values, in thousandths), the chart (each
// rule's implied set from its outline) and the crisp value and result (from
// what the two methods mean). Over many random readings, precisions, AND
// operators, implication functions and defuzzification methods (seeded) the
// two must agree bit for bit: every label degree and every figure of each
// search, every rule degree, every coordinate, rank and result of the six
// outputs. And once warmed up a full evaluation allocates no memory.
//
// TALVO_RANDOM_SCALE (a factor, 1 by default) sizes the random parts: at 1
// some 80,000 single searches, 50,000 sets of fifteen rule degrees ranked
// both ways and 1,500 whole evaluations, a few seconds; the sanitizer build
// runs fewer, and a larger factor runs millions.
#include "greenhouse/outputs/calcula_salida.h"

#include "greenhouse/controller/activacion_reglas.h"
#include "greenhouse/controller/entradas_invernadero.h"
#include "greenhouse/controller/fuzzificacion.h"

#include "app/basics/numeric.h"
#include "tests/support/alloc_counter.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using namespace talvo::greenhouse;

// ---------------------------------------------------------------------------
// The reference procedures, as they were before the inference was made fast.

namespace talvo::test::greenhouse::referencia {

// What a label field holds: the whole number of thousandths nearest to the
// degree (the product taken in double precision), an exact half going to the
// even neighbour, divided back by 1000.
double milesimas(double grado)
{
    const double mil = grado * 1000.0;
    double k = std::floor(mil);
    const double resto = mil - k;
    if (resto > 0.5 || (resto == 0.5 && std::fmod(k, 2.0) != 0))
        k += 1;
    return int(k) / 1000.0; // a whole number: no -0
}

// The stepped sup-min search, pass by pass. The degree it stores is the
// label's greater value at the stop, whichever side it is on, an empty
// value counting as 0.
busqueda_grado busca_grado_etiqueta(const estado_invernadero &e, int etiqueta, double x0)
{
    const etiqueta_entrada &et = etiquetas_entrada[etiqueta];
    const int p = et.entrada;
    const double s = et.paso_busqueda;

    busqueda_grado r;
    double d = 0;
    double xl = x0;
    double xr = x0;
    double t = conjunto_entrada(e, p, xl, x0);
    grado a = et.funcion(xl);
    grado b = et.funcion(xr);
    if (e.precision_sensor[p] == 0)
        t = valor_grado(a);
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
    r.grado_guardado = milesimas(std::max(valor_grado(a), valor_grado(b)));
    return r;
}

void calcula_grados_antecedentes(estado_invernadero &e, int p)
{
    const double x0 = e.valor_entrada[p];
    for (int k = primera_etiqueta(p); k < primera_etiqueta(p) + numero_etiquetas(p); ++k)
        e.*(etiquetas_entrada[k].campo) =
            talvo::test::greenhouse::referencia::busca_grado_etiqueta(e, k, x0).grado_guardado;
}

// The ranking passes of the stacking step. The roof vents run 1001 passes at
// k / 1000 (k = 1000 .. 0); the other outputs lower an accumulated threshold
// from 1 by 0.001 while it stays at or above 0, 1000 passes with no pass at 0.
std::array<int, kNumReglas> ranking(const std::array<double, kNumReglas> &g, bool techo)
{
    std::array<int, kNumReglas> orden{};
    orden.fill(15);
    int n = 14;
    auto pasada = [&](double t) {
        for (int r = 0; r < kNumReglas; ++r)
            if (g[size_t(r)] > t && orden[size_t(r)] == 15)
                orden[size_t(r)] = n--;
    };
    if (techo) {
        for (int k = 1000; k >= 0; --k)
            pasada(double(k) / 1000.0);
    } else {
        for (double t = 1.0; t >= 0.0; t -= 0.001)
            pasada(t);
    }
    return orden;
}

struct grafica {
    std::vector<linea_grafica> segmentos;
    std::array<std::vector<int>, kNumReglas> lineas_regla;
    std::array<int, kNumReglas> orden_regla{};
    std::vector<int> al_frente;
    std::array<etiqueta_regla, kNumReglas> etiquetas;
    std::vector<posicion> marcas;
    linea_grafica linea_concre;
    QString abreviatura;
    float label9_left = 0;
};

struct ejes {
    float X0, X100, Y0, Ytop;
    float dx, dy;
    explicit ejes(const marco_grafica &m)
        : X0(m.X0), X100(m.X100), Y0(m.Y0), Ytop(m.Ytop), dx(m.X100 - m.X0), dy(m.Ytop - m.Y0)
    {}
    float x(double f) const { return float(double(X0) + f * double(dx)); }
    float y(double m) const { return float(double(Y0) + m * double(dy)); }
};

// The crisp value and the published result, from the definitions of the two
// methods rather than from the routine's own steps: where each term's set
// has its top, the first rule of greatest degree for Grupo A, and for
// Grupo B the mean of those tops over all fifteen rules weighted by their
// degrees, a rule without a consequent weighing nothing.
resultado_salida concresion(int salida, const datos_salida &d, grafica &gr, const ejes &e)
{
    const bool minimo = d.implicacion == funcion_implicacion::minimo;
    const auto termino = [&](int r) { return tabla_consecuentes[size_t(r)][size_t(salida)]; };

    // The top of a rule's implied set on the axis, in single precision.
    const auto cima = [&](int r) -> float {
        using T = termino_salida;
        switch (termino(r)) {
        case T::p0:
        case T::off: return 0.0f;
        case T::p100:
        case T::on: return 1.0f;
        case T::p50: return 0.5f; // symmetric: the middle under either function
        default: break;
        }
        if (!minimo) {
            switch (termino(r)) {
            case T::p15: return 0.15f;
            case T::p25: return 0.25f;
            case T::p75: return 0.75f;
            case T::p85: return 0.85f;
            default: return 0.0f;
            }
        }
        // Clipped at the degree the set is flat on top: the middle of that
        // plateau, as the chart drew it, read back as a fraction of the axis.
        const std::vector<int> &lineas = gr.lineas_regla[size_t(r)];
        const linea_grafica &meseta = gr.segmentos[size_t(lineas.at(1))];
        const float medio = meseta.X1 + (meseta.X2 - meseta.X1) / 2.0f;
        return (medio - e.X0) / (e.X100 - e.X0);
    };

    resultado_salida res;
    std::array<bool, kNumReglas> actua{};
    for (int r = 0; r < kNumReglas; ++r)
        actua[size_t(r)] = termino(r) != termino_salida::ninguno;

    float valor = 0.0f;
    if (d.metodo == metodo_concresion::grupo_a) {
        std::vector<int> candidatas;
        for (int r = 0; r < kNumReglas; ++r)
            if (actua[size_t(r)])
                candidatas.push_back(r);
        const auto mayor = std::max_element(candidatas.begin(), candidatas.end(),
                                            [&](int a, int b) { return d.grados[size_t(a)] < d.grados[size_t(b)]; });
        if (mayor != candidatas.end() && d.grados[size_t(*mayor)] > 0) {
            res.disparada = true;
            valor = cima(*mayor);
        }
    } else {
        std::array<float, kNumReglas> peso{}, punto{};
        for (int r = 0; r < kNumReglas; ++r) {
            peso[size_t(r)] = actua[size_t(r)] ? float(d.grados[size_t(r)]) : 0.0f;
            punto[size_t(r)] = actua[size_t(r)] ? cima(r) : 0.0f;
        }
        float s = 0.0f;
        float w = 0.0f;
        for (int r = 0; r < kNumReglas; ++r) {
            const float producto = punto[size_t(r)] * peso[size_t(r)];
            s += producto;
            w += peso[size_t(r)];
        }
        if (w > 0.0f) {
            res.disparada = true;
            valor = s / w;
        }
    }

    // Nothing fired: the output rests at its 0.
    res.valor_concresion = res.disparada ? valor : 0.0f;
    if (salida == salida_neb || salida == salida_pan) {
        res.encendida = res.disparada && !(res.valor_concresion < 0.5f);
        res.texto = QLatin1String(res.encendida ? "ON" : "OFF");
    } else {
        // Nearest whole percent of the exact product, a half to the even one.
        const double cien = double(res.valor_concresion) * 100.0;
        double entero = std::floor(cien);
        const double resto = cien - entero;
        if (resto > 0.5 || (resto == 0.5 && std::fmod(entero, 2.0) != 0))
            entero += 1;
        res.porcentaje = int(entero);
        res.texto = QStringLiteral("%1%").arg(res.porcentaje);
    }
    return res;
}

// A corner of an implied set on the chart, in twips.
struct esquina {
    float x, y;
};

// Where a side of a triangle, running straight from its foot on the axis to
// its peak at degree 1, stands at degree m: the fraction m of the way from
// the foot's abscissa to the peak's, on the chart itself.
float lado_a_la_altura(float pie, float pico, double m)
{
    return float(double(pie) + (double(pico) - double(pie)) * m);
}

// The outline of a rule's implied set at degree m, from left to right, from
// the definitions of the sets: a singleton cut at m is its bar from the axis
// up; "Mínimo" clips the triangle where its sides reach m; the product
// lowers its peak to m and keeps its feet.
std::vector<esquina> contorno(const forma_termino &f, double m, bool minimo, const ejes &e)
{
    const float nivel = e.y(m);
    if (f.singleton)
        return {{e.x(f.a), e.Y0}, {e.x(f.a), nivel}};
    const float izquierdo = e.x(f.a);
    const float pico = e.x(f.b);
    const float derecho = e.x(f.c);
    if (!minimo)
        return {{izquierdo, e.Y0}, {pico, nivel}, {derecho, e.Y0}};
    return {{izquierdo, e.Y0},
            {lado_a_la_altura(izquierdo, pico, m), nivel},
            {lado_a_la_altura(derecho, pico, m), nivel},
            {derecho, e.Y0}};
}

resultado_salida calcula_salida(int salida, const datos_salida &d, grafica &gr)
{
    gr = grafica();
    const ejes e(d.marco);

    // Each tick's caption is centred under its place on the axis, a tenth of
    // its height below the axis.
    size_t k = 0;
    for (const marca_eje &marca : marcas_salida(salida)) {
        medida caja;
        if (k < d.tam_marcas.size())
            caja = d.tam_marcas[k];
        ++k;
        const double centro = e.x(marca.f);
        gr.marcas.push_back({float(centro - caja.width / 2.0), float(e.Y0 + caja.height / 10.0)});
    }

    // The rules with a consequent on this output, in index order, each
    // outline drawn edge by edge (hidden at degree 0) with its tag placed at
    // the outline's first corner above the axis: beside a bar, on top of a
    // triangle.
    for (int r = 0; r < kNumReglas; ++r) {
        const termino_salida termino = tabla_consecuentes[size_t(r)][size_t(salida)];
        if (termino == termino_salida::ninguno)
            continue;
        const double m = d.grados[size_t(r)];
        const forma_termino forma = terminos_salida(termino);
        const std::vector<esquina> borde = contorno(forma, m, d.implicacion == funcion_implicacion::minimo, e);
        for (size_t i = 1; i < borde.size(); ++i) {
            gr.lineas_regla[size_t(r)].push_back(int(gr.segmentos.size()));
            gr.segmentos.push_back({borde[i - 1].x, borde[i - 1].y, borde[i].x, borde[i].y, m > 0, r});
        }
        const medida caja = d.tam_etiquetas[size_t(r)];
        const esquina arriba = borde[1];
        etiqueta_regla &tag = gr.etiquetas[size_t(r)];
        tag.colocada = true;
        tag.visible = m > 0;
        if (forma.singleton) {
            // Left of the bar by a tenth of its width, centred on its top.
            tag.pos.left = float(arriba.x - caja.width * 1.1);
            tag.pos.top = float(arriba.y - caja.height * 0.5);
        } else {
            tag.pos.left = arriba.x;
            tag.pos.top = float(double(arriba.y) - caja.height);
        }
    }

    gr.orden_regla = ranking(d.grados, salida == salida_vcp || salida == salida_vcl);
    for (int n = 14; n >= 0; --n)
        for (int r = 0; r < kNumReglas; ++r)
            if (gr.orden_regla[size_t(r)] == n)
                for (int linea : gr.lineas_regla[size_t(r)])
                    gr.al_frente.push_back(linea);

    const resultado_salida res = concresion(salida, d, gr, e);

    const float xc = float(double(e.X0) + double(res.valor_concresion) * double(e.X100 - e.X0));
    gr.linea_concre = {xc, e.Ytop, xc, e.Y0, res.disparada, -1};
    gr.abreviatura = abreviatura_salida(salida);
    gr.label9_left = float(double(xc) - d.tam_label9.width / 2.0);
    return res;
}

} // namespace talvo::test::greenhouse::referencia

// ---------------------------------------------------------------------------

namespace {

std::uint64_t bits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

std::uint32_t bits(float v)
{
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Empty, or the bits of the value.
QString bits(const grado &g)
{
    return g ? QString::number(bits(*g), 16) : QStringLiteral("empty");
}

double escala()
{
    bool ok = false;
    const double f = qEnvironmentVariable("TALVO_RANDOM_SCALE").toDouble(&ok);
    return ok && f > 0 ? f : 1.0;
}

int casos(int n)
{
    return std::max(1, int(n * escala()));
}

// The breakpoints of each input's labels, where the searches change course.
const std::vector<double> &quiebros(int p)
{
    static const std::vector<double> q[kNumEntradas] = {
        {0, 50}, {10, 12, 15, 17, 19, 23, 27}, {20, 30, 40, 50, 70, 75}, {11, 27, 40, 55}, {0, 90, 180, 270, 360},
    };
    return q[p];
}

// A reading of input p: on the scroll bar's grid, anywhere in its range, or
// near a breakpoint (within the precision and a little more), inside the
// bar's range.
double lectura(std::mt19937_64 &azar, const estado_invernadero &e, int p)
{
    const int lo = minimo_barra(e, p), hi = maximo_barra(e, p);
    const double min = valor_desde_barra(e, p, lo), max = valor_desde_barra(e, p, hi);
    switch (std::uniform_int_distribution<int>(0, 2)(azar)) {
    case 0: return valor_desde_barra(e, p, std::uniform_int_distribution<int>(lo, hi)(azar));
    case 1: return std::uniform_real_distribution<double>(min, max)(azar);
    default: {
        const std::vector<double> &q = quiebros(p);
        const double b = q[std::uniform_int_distribution<size_t>(0, q.size() - 1)(azar)];
        const double w = e.precision_sensor[p] + 0.5;
        const double x = b + std::uniform_real_distribution<double>(-w, w)(azar);
        return std::min(max, std::max(min, x));
    }
    }
}

// A rule degree as the rule stage stores it (whole ten-thousandths), or one
// that sits on or just beside a threshold of the ranking passes.
double grado_regla(std::mt19937_64 &azar)
{
    switch (std::uniform_int_distribution<int>(0, 5)(azar)) {
    case 0: return 0;
    case 1:
    case 2: return std::uniform_int_distribution<int>(0, 10000)(azar) / 10000.0;
    case 3: return std::uniform_int_distribution<int>(0, 1000)(azar) / 1000.0;
    case 4: {
        const double t = std::uniform_int_distribution<int>(0, 1000)(azar) / 1000.0;
        return std::nextafter(t, std::uniform_int_distribution<int>(0, 1)(azar) ? 2.0 : -1.0);
    }
    default: return std::uniform_real_distribution<double>(0, 1)(azar);
    }
}

datos_salida datosDe(int salida)
{
    datos_salida d;
    d.tam_etiquetas = tam_etiquetas_diseno();
    for (const marca_eje &m : marcas_salida(salida))
        d.tam_marcas.push_back({60.0f * float(m.texto.size()), 195.0f});
    d.tam_label9 = {525, 240};
    return d;
}

#define IGUALES(a, b, que)                                                                                             \
    do {                                                                                                               \
        if ((a) != (b))                                                                                                \
            QFAIL(qPrintable(que));                                                                                    \
    } while (false)

void comparaResultado(int salida, const resultado_salida &r, const resultado_salida &rr, const QString &caso)
{
    const QString c = caso + QStringLiteral(" output %1: ").arg(salida);
    IGUALES(r.disparada, rr.disparada, c + "disparada");
    IGUALES(bits(r.valor_concresion), bits(rr.valor_concresion), c + "valor_concresion");
    IGUALES(r.porcentaje, rr.porcentaje, c + "porcentaje");
    IGUALES(r.encendida, rr.encendida, c + "encendida");
    IGUALES(r.texto, rr.texto, c + "texto");
}

// The chart and the result of one output, field by field.
void comparaSalida(int salida, const resultado_salida &r, const grafica_salida &g, const resultado_salida &rr,
                   const talvo::test::greenhouse::referencia::grafica &gr, const QString &caso)
{
    comparaResultado(salida, r, rr, caso);
    if (QTest::currentTestFailed())
        return;
    const QString c = caso + QStringLiteral(" output %1: ").arg(salida);
    IGUALES(g.segmentos.size(), gr.segmentos.size(), c + "segment count");
    for (size_t i = 0; i < g.segmentos.size(); ++i) {
        const linea_grafica &a = g.segmentos[i], &b = gr.segmentos[i];
        IGUALES(bits(a.X1), bits(b.X1), c + "X1");
        IGUALES(bits(a.Y1), bits(b.Y1), c + "Y1");
        IGUALES(bits(a.X2), bits(b.X2), c + "X2");
        IGUALES(bits(a.Y2), bits(b.Y2), c + "Y2");
        IGUALES(a.visible, b.visible, c + "visible");
        IGUALES(a.regla, b.regla, c + "regla");
    }
    for (int k = 0; k < kNumReglas; ++k) {
        IGUALES(std::vector<int>(g.lineas_regla[size_t(k)].begin(), g.lineas_regla[size_t(k)].end()),
                gr.lineas_regla[size_t(k)], c + "lineas_regla");
        const etiqueta_regla &a = g.etiquetas[size_t(k)], &b = gr.etiquetas[size_t(k)];
        IGUALES(a.colocada, b.colocada, c + "tag placed");
        IGUALES(a.visible, b.visible, c + "tag visible");
        IGUALES(bits(a.pos.left), bits(b.pos.left), c + "tag left");
        IGUALES(bits(a.pos.top), bits(b.pos.top), c + "tag top");
    }
    IGUALES(g.orden_regla, gr.orden_regla, c + "orden_regla");
    IGUALES(std::vector<int>(g.al_frente.begin(), g.al_frente.end()), gr.al_frente, c + "al_frente");
    IGUALES(g.marcas.size(), gr.marcas.size(), c + "tick count");
    for (size_t i = 0; i < g.marcas.size(); ++i) {
        IGUALES(bits(g.marcas[i].left), bits(gr.marcas[i].left), c + "tick left");
        IGUALES(bits(g.marcas[i].top), bits(gr.marcas[i].top), c + "tick top");
    }
    IGUALES(bits(g.linea_concre.X1), bits(gr.linea_concre.X1), c + "crisp line X1");
    IGUALES(bits(g.linea_concre.X2), bits(gr.linea_concre.X2), c + "crisp line X2");
    IGUALES(bits(g.linea_concre.Y1), bits(gr.linea_concre.Y1), c + "crisp line Y1");
    IGUALES(bits(g.linea_concre.Y2), bits(gr.linea_concre.Y2), c + "crisp line Y2");
    IGUALES(g.linea_concre.visible, gr.linea_concre.visible, c + "crisp line visible");
    IGUALES(g.abreviatura, gr.abreviatura, c + "abreviatura");
    IGUALES(bits(g.label9_left), bits(gr.label9_left), c + "Label9 left");
}

} // namespace

class TestMismaInferencia : public QObject {
    Q_OBJECT
private slots:
    // One label's search at a time: random label, reading and precision; the
    // stop, the figures there and the stored degree. Precisions above the
    // buttons' 10 take the search past its table of distances, where it goes
    // on pass by pass.
    void searchAsPassByPass_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<int>("cases");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::newRow("precision 0 to 10") << quint64(20240601) << 80000 << 0 << 10;
        QTest::newRow("precision 11 to 14") << quint64(20240602) << 2000 << 11 << 14;
    }
    void searchAsPassByPass()
    {
        QFETCH(quint64, seed);
        QFETCH(int, cases);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        std::mt19937_64 azar(seed);
        estado_invernadero e;
        inicia_limites(e);
        const int n = casos(cases);
        for (int c = 0; c < n; ++c) {
            const int k = std::uniform_int_distribution<int>(0, kNumEtiquetas - 1)(azar);
            const int p = etiquetas_entrada[k].entrada;
            e.precision_sensor[p] = std::uniform_int_distribution<int>(lowest, highest)(azar);
            const double x0 = lectura(azar, e, p);
            const busqueda_grado r = busca_grado_etiqueta(e, k, x0);
            const busqueda_grado o = talvo::test::greenhouse::referencia::busca_grado_etiqueta(e, k, x0);
            const QString caso = QStringLiteral("%1 at %2 precision %3: ")
                                     .arg(QLatin1String(etiquetas_entrada[k].abreviatura))
                                     .arg(x0, 0, 'g', 17)
                                     .arg(e.precision_sensor[p]);
            IGUALES(r.pasadas, o.pasadas, caso + "pasadas");
            IGUALES(bits(r.d), bits(o.d), caso + "d");
            IGUALES(bits(r.t), bits(o.t), caso + "t");
            IGUALES(bits(r.a), bits(o.a), caso + "a");
            IGUALES(bits(r.b), bits(o.b), caso + "b");
            IGUALES(bits(r.grado_guardado), bits(o.grado_guardado), caso + "grado_guardado");
        }
    }

    // The stacking ranks of random rule degrees, for both kinds of passes.
    void ranksAsThresholdPasses()
    {
        std::mt19937_64 azar(77);
        const int n = casos(50000);
        for (int c = 0; c < n; ++c) {
            std::array<double, kNumReglas> g{};
            for (double &x : g)
                x = grado_regla(azar);
            for (bool techo : {true, false})
                IGUALES(orden_por_grado(g, techo), talvo::test::greenhouse::referencia::ranking(g, techo),
                        QStringLiteral("case %1 %2").arg(c).arg(techo ? "roof" : "other"));
        }
    }

    // Whole evaluations: random readings and precisions of the five inputs,
    // AND operator, implication function and defuzzification method.
    void wholeInferenceAsBefore()
    {
        std::mt19937_64 azar(4242);
        estado_invernadero nuevo, viejo;
        inicia_limites(nuevo);
        std::array<datos_salida, kNumSalidas> datos;
        for (int k = 0; k < kNumSalidas; ++k)
            datos[size_t(k)] = datosDe(k);
        grafica_salida g;
        talvo::test::greenhouse::referencia::grafica gr;
        const int n = casos(1500);
        for (int c = 0; c < n; ++c) {
            for (int p = 0; p < kNumEntradas; ++p) {
                nuevo.precision_sensor[size_t(p)] = std::uniform_int_distribution<int>(0, 10)(azar);
                nuevo.valor_entrada[size_t(p)] = lectura(azar, nuevo, p);
            }
            const auto op = operador_and(std::uniform_int_distribution<int>(0, 2)(azar));
            const auto imp = std::uniform_int_distribution<int>(0, 1)(azar) ? funcion_implicacion::minimo
                                                                            : funcion_implicacion::producto_algebraico;
            const auto met = std::uniform_int_distribution<int>(0, 1)(azar) ? metodo_concresion::grupo_a
                                                                            : metodo_concresion::grupo_b;
            viejo = nuevo;
            for (int p = 0; p < kNumEntradas; ++p) {
                calcula_grados_antecedentes(nuevo, p);
                talvo::test::greenhouse::referencia::calcula_grados_antecedentes(viejo, p);
            }
            const QString caso = QStringLiteral("case %1").arg(c);
            for (const etiqueta_entrada &et : etiquetas_entrada)
                IGUALES(bits(nuevo.*(et.campo)), bits(viejo.*(et.campo)), caso + " M_" + et.abreviatura);
            calcula_grados_activacion(nuevo, op);
            calcula_grados_activacion(viejo, op);
            for (int r = 0; r < kNumReglas; ++r)
                IGUALES(bits(nuevo.grado_activacion[size_t(r)]), bits(viejo.grado_activacion[size_t(r)]),
                        caso + " rule degree");
            for (int k = 0; k < kNumSalidas; ++k) {
                datos_salida &d = datos[size_t(k)];
                d.grados = nuevo.grado_activacion;
                d.implicacion = imp;
                d.metodo = met;
                const resultado_salida r = calcula_salida(k, d, &g);
                const resultado_salida rr = talvo::test::greenhouse::referencia::calcula_salida(k, d, gr);
                comparaSalida(k, r, g, rr, gr, caso);
                // The result alone, without a chart, is the same.
                comparaResultado(k, calcula_salida(k, d), rr, caso + " without chart");
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // Once each routine has run, evaluations at every precision, operator,
    // implication and method allocate nothing.
    void fullEvaluationAllocatesNothing()
    {
        std::mt19937_64 azar(5);
        estado_invernadero e;
        inicia_limites(e);
        std::array<datos_salida, kNumSalidas> datos;
        for (int k = 0; k < kNumSalidas; ++k)
            datos[size_t(k)] = datosDe(k);
        std::array<grafica_salida, kNumSalidas> graficas;
        std::array<resultado_salida, kNumSalidas> resultados;
        auto evalua = [&](int c) {
            for (int p = 0; p < kNumEntradas; ++p) {
                e.precision_sensor[size_t(p)] = c % 11;
                e.valor_entrada[size_t(p)] = lectura(azar, e, p);
                calcula_grados_antecedentes(e, p);
            }
            calcula_grados_activacion(e, operador_and(c % 3));
            for (int k = 0; k < kNumSalidas; ++k) {
                datos_salida &d = datos[size_t(k)];
                d.grados = e.grado_activacion;
                d.implicacion = c % 2 ? funcion_implicacion::minimo : funcion_implicacion::producto_algebraico;
                d.metodo = c % 4 < 2 ? metodo_concresion::grupo_a : metodo_concresion::grupo_b;
                resultados[size_t(k)] = calcula_salida(k, d, &graficas[size_t(k)]);
                publica_salida(e, k, resultados[size_t(k)]);
            }
        };
        evalua(0); // the tables made once
        const std::uint64_t antes = talvo::test::allocations();
        for (int c = 0; c < 200; ++c)
            evalua(c);
        QCOMPARE(talvo::test::allocations() - antes, std::uint64_t(0));
    }
};

QTEST_GUILESS_MAIN(TestMismaInferencia)
#include "test_misma_inferencia.moc"
