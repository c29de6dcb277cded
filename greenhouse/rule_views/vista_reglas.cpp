/*
 * Turns a rule and its degree into the texts and the twip geometry the implication page shows,
 * without touching any widget. consecuente_de is the guarded read of tabla_consecuentes, returning
 * ninguno for an out-of-range rule or output, and the consequent texts, the output list and the
 * tag fraction start from it. x_grafico and y_grafico map axis fractions and degrees into a plot's
 * frame; lineas_consecuente and lineas_implicacion build up to three segments with them, and
 * lugar_etiqueta_grado centres the degree tag.
 */
#include "vista_reglas.h"

#include "greenhouse/controller/texto_numero.h"

namespace talvo::greenhouse::implicacion {

namespace {

bool regla_valida(int r)
{
    return r >= 0 && r < kNumReglas;
}
bool salida_valida(int k)
{
    return k >= 0 && k < kNumSalidas;
}

termino_salida consecuente_de(int r, int k)
{
    // Out-of-range r or k reads as no consequent, so no caller indexes past the table.
    if (!regla_valida(r) || !salida_valida(k))
        return termino_salida::ninguno;
    return tabla_consecuentes[size_t(r)][size_t(k)];
}

} // namespace

std::vector<int> salidas_de_regla(int r)
{
    std::vector<int> out;
    for (int k = 0; k < kNumSalidas; ++k)
        if (consecuente_de(r, k) != termino_salida::ninguno)
            out.push_back(k);
    return out;
}

QString texto_opcion_salida(int r, int k)
{
    const termino_salida t = consecuente_de(r, k);
    if (t == termino_salida::ninguno)
        return {};
    // Indexing by k is in range here, as consecuente_de returned a term.
    static const char *nombres[kNumSalidas] = {"Ventilación Cenital de Poniente",
                                               "Ventilación Cenital de Levante",
                                               "Ventilación Lateral de Poniente",
                                               "Ventilación Lateral de Levante",
                                               "Nebulización",
                                               "Pantalla Térmica"};
    return QString::fromUtf8(nombres[k]) + QStringLiteral(" es ") + nombre_termino(t);
}

QString texto_banner_consecuente(int r, int k)
{
    const termino_salida t = consecuente_de(r, k);
    if (t == termino_salida::ninguno)
        return {};
    static const char *nombres[4] = {"VENTILACIÓN CENITAL DE PONIENTE", "VENTILACIÓN CENITAL DE LEVANTE",
                                     "VENTILACIÓN LATERAL DE PONIENTE", "VENTILACIÓN LATERAL DE LEVANTE"};
    // The vents get their upper-case name and the caption: rule 4 on output 0 gives "VENTILACIÓN
    // CENITAL DE PONIENTE 25%".
    if (k < 4)
        return QString::fromUtf8(nombres[k]) + QLatin1Char(' ') + nombre_termino(t);
    if (k == salida_neb) {
        // The fogging banners are written with a digit zero ("0N", "0FF"),
        // all but rule 7's, which has the letter O.
        if (t == termino_salida::on)
            return QString::fromUtf8("NEBULIZACIÓN 0N");
        return QString::fromUtf8(r == 7 ? "NEBULIZACIÓN OFF" : "NEBULIZACIÓN 0FF");
    }
    // The remaining output's banner, e.g. rule 13 gives "PANTALLA TERMICA ON".
    return QStringLiteral("PANTALLA TERMICA ") + nombre_termino(t);
}

QString texto_grado_implicacion(int n, double grado)
{
    return QString::fromUtf8("Grado de Implicación Difusa de la regla ") + QString::number(n) + QStringLiteral(" es ")
           + texto_numero(grado);
}

QString texto_etiqueta_grado(int r)
{
    // Rule 7 gives "M_7 ", trailing blank included.
    return QStringLiteral("M_") + QString::number(r) + QLatin1Char(' ');
}

float x_grafico(const marco_grafico &m, double f)
{
    // With the default frame and f 0.25: 360 + 0.25 × 5520 = 1740.
    const float ancho = m.xb - m.xa;
    return float(double(m.xa) + f * double(ancho));
}

float y_grafico(const marco_grafico &m, double d)
{
    // yb lies above ya, so the height is negative and larger degrees go up: d 0.5 gives 2160 − 960
    // = 1200.
    const float alto = m.yb - m.ya;
    return float(double(m.ya) + d * double(alto));
}

lineas_grafico lineas_consecuente(const marco_grafico &m, termino_salida t, double grado)
{
    lineas_grafico l;
    // No consequent: all three entries stay empty and the lines hidden.
    if (t == termino_salida::ninguno)
        return l;
    const forma_termino s = terminos_salida(t);
    if (s.singleton) {
        const float x = x_grafico(m, s.b);
        l[0] = Segment{x, m.ya, x, m.yb};
    } else {
        const float xb = x_grafico(m, s.b);
        l[0] = Segment{x_grafico(m, s.a), m.ya, xb, m.yb};
        l[1] = Segment{xb, m.yb, x_grafico(m, s.c), m.ya};
    }
    const float y = y_grafico(m, grado);
    // The degree line spans the whole axis.
    l[2] = Segment{m.xa, y, m.xb, y};
    return l;
}

lineas_grafico lineas_implicacion(const marco_grafico &m, termino_salida t, double grado, funcion_implicacion f)
{
    lineas_grafico l;
    if (t == termino_salida::ninguno)
        return l;
    const forma_termino s = terminos_salida(t);
    const float y0 = m.ya;
    const float ym = y_grafico(m, grado);
    if (s.singleton) {
        const float x = x_grafico(m, s.b);
        l[0] = Segment{x, y0, x, ym};
        return l;
    }
    const float ancho = m.xb - m.xa;
    const double xa = double(m.xa) + s.a * double(ancho);
    const double xc = double(m.xa) + s.c * double(ancho);
    if (f == funcion_implicacion::minimo) {
        // Clipped at the degree: rise, plateau, fall.
        l[0] = Segment{float(xa), y0, float(xa + grado * (s.b - s.a) * double(ancho)), ym};
        l[1] = Segment{l[0]->X2, ym, float(xc - grado * (s.c - s.b) * double(ancho)), ym};
        l[2] = Segment{l[1]->X2, ym, float(xc), y0};
    } else {
        // Scaled by the degree: the peak keeps its place at the degree's height.
        l[0] = Segment{float(xa), y0, x_grafico(m, s.b), ym};
        l[1] = Segment{l[0]->X2, ym, float(xc), y0};
    }
    return l;
}

std::optional<double> fraccion_etiqueta_grado(int r, int k)
{
    if (consecuente_de(r, k) == termino_salida::ninguno)
        return std::nullopt;
    // Fogging and screen tags stand mid-axis.
    if (k == salida_neb || k == salida_pan)
        return 0.5;
    // The side of the tag is fixed per rule, not derived from its term: on
    // the side vents rule 10's 50 % puts it left, rules 6 and 7's right.
    const bool izquierda = (k == salida_vcp || k == salida_vcl) ? (r == 8 || r == 10 || r == 12)
                                                                : (r == 8 || r == 10 || r == 11 || r == 12 || r == 14);
    // Rule 11 gives 0.85 on the roof vents and 0.15 on the side vents.
    return izquierda ? 0.15 : 0.85;
}

drawing::Point lugar_etiqueta_grado(const marco_grafico &m, double fraccion, float yLineaGrado, float ancho, float alto)
{
    // Shifted by half the tag's width and height so its centre lands on the point.
    return {x_grafico(m, fraccion) - ancho / 2, yLineaGrado - alto / 2};
}

int miembro_etiqueta_eje(termino_salida t)
{
    switch (t) {
    case termino_salida::p0: return 2;
    case termino_salida::p15: return 3;
    case termino_salida::p25: return 4;
    case termino_salida::p50: return 5;
    case termino_salida::p75: return 6;
    case termino_salida::p85: return 7;
    case termino_salida::p100: return 8;
    case termino_salida::off: return 2;
    case termino_salida::on: return 3;
    case termino_salida::ninguno: break;
    }
    // ninguno and any unlisted value fall to member 2.
    return 2;
}

} // namespace talvo::greenhouse::implicacion
