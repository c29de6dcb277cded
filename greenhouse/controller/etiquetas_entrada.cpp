/*
 * Defines the membership function of each of the seventeen input labels as piecewise formulas in
 * tramos, where each also reports the piece x fell on. The public etiqueta_ functions drop that
 * piece number. The table etiquetas_entrada ties each label to its input and slot, its captions,
 * both forms of its function, a step and the state field that receives its degree.
 * conjunto_entrada gives the reading's own set from precision_sensor. primera_etiqueta and
 * numero_etiquetas locate an input's labels in the table.
 */
#include "etiquetas_entrada.h"

namespace talvo::greenhouse {

// Each ramp keeps the exact arithmetic form it is designed with (x * 0.2 - 2
// is not x / 5 - 2 in double precision), so that degrees found by the
// fuzzification search land on the same thousandths.
//
// Every function is written once, telling also which of its pieces x falls
// on (numbered in the order the function tests them; a direction's wrapped
// values have pieces of their own). On one piece a function is one formula
// of x, so it never turns back: the fuzzification relies on this to skip
// stretches of its search.

namespace {
namespace tramos {

// Stores the piece number and passes the degree through, so a single return both tags the piece
// and yields the value.
inline grado en_tramo(int &tramo, int n, grado v)
{
    tramo = n;
    return v;
}

// Equals 1 up to 0 W/m2 and falls linearly to 0 at 50; for example, x = 20 gives 1 − 0.4 = 0.6 on
// piece 1.
grado radiacion_noche(double &x, int &tramo)
{
    if (x <= 0)
        return en_tramo(tramo, 0, grado(1));
    if (x <= 50)
        return en_tramo(tramo, 1, grado(1 - x / 50));
    return en_tramo(tramo, 2, grado(0));
}

// Negative radiation yields an empty degree rather than 0, while exactly 0 has a piece of its own
// with degree 0; x = 25 gives 0.5 on piece 2.
grado radiacion_dia(double &x, int &tramo)
{
    if (x < 0)
        return en_tramo(tramo, 0, std::nullopt);
    if (x == 0)
        return en_tramo(tramo, 1, 0.0);
    if (x <= 50)
        return en_tramo(tramo, 2, x / 50);
    return en_tramo(tramo, 3, 1.0);
}

// Equals 1 below 10 ºC and 3 − x/5 falls from 1 at 10 to 0 at 15; x = 12.5 gives 0.5.
grado temperatura_minima(double &x, int &tramo)
{
    if (x < 10)
        return en_tramo(tramo, 0, 1.0);
    if (x < 15)
        return en_tramo(tramo, 1, 3 - x / 5);
    return en_tramo(tramo, 2, 0.0);
}

// A trapezoid that rises from 10 to 15, holds 1 up to 17 and falls to 0 at 19; x = 14 gives 14 ×
// 0.2 − 2, about 0.8, and x = 18 gives 0.5.
grado temperatura_baja_nocturna(double &x, int &tramo)
{
    if (x <= 10)
        return en_tramo(tramo, 0, 0.0);
    if (x < 15)
        return en_tramo(tramo, 1, x * 0.2 - 2);
    if (x < 17)
        return en_tramo(tramo, 2, 1.0);
    if (x < 19)
        return en_tramo(tramo, 3, (19 - x) / 2);
    return en_tramo(tramo, 4, 0.0);
}

// Rises over the same 17 to 19 stretch on which TBN falls, so x = 18 gives 0.5 for both labels.
grado temperatura_alta_nocturna(double &x, int &tramo)
{
    if (x < 17)
        return en_tramo(tramo, 0, 0.0);
    if (x < 19)
        return en_tramo(tramo, 1, (x - 17) / 2);
    return en_tramo(tramo, 2, 1.0);
}

// A trapezoid that rises from 12 to 17, holds 1 up to 23 and falls to 0 at 27; x = 25 gives (27 −
// 25) / 4 = 0.5.
grado temperatura_baja_diurna(double &x, int &tramo)
{
    if (x < 12)
        return en_tramo(tramo, 0, 0.0);
    if (x < 17)
        return en_tramo(tramo, 1, (x - 12) / 5);
    if (x < 23)
        return en_tramo(tramo, 2, 1.0);
    if (x < 27)
        return en_tramo(tramo, 3, (27 - x) / 4);
    return en_tramo(tramo, 4, 0.0);
}

// Rises from 0 at 23 to 1 at 27, mirroring the falling side of TBD.
grado temperatura_alta_diurna(double &x, int &tramo)
{
    if (x < 23)
        return en_tramo(tramo, 0, 0.0);
    if (x < 27)
        return en_tramo(tramo, 1, (x - 23) / 4);
    return en_tramo(tramo, 2, 1.0);
}

// Equals 1 below 20 % and 2 − x/20 falls to 0 at 40; x = 30 gives 0.5.
grado humedad_minima_nocturna(double &x, int &tramo)
{
    if (x < 20)
        return en_tramo(tramo, 0, 1.0);
    if (x < 40)
        return en_tramo(tramo, 1, 2 - x / 20);
    return en_tramo(tramo, 2, 0.0);
}

// A trapezoid that rises from 30 to 40, holds 1 up to 70 and falls to 0 at 75; x = 72 gives 15 −
// 14.4 = 0.6.
grado humedad_baja_nocturna(double &x, int &tramo)
{
    if (x <= 30)
        return en_tramo(tramo, 0, 0.0);
    if (x < 40)
        return en_tramo(tramo, 1, x / 10 - 3);
    if (x < 70)
        return en_tramo(tramo, 2, 1.0);
    if (x < 75)
        return en_tramo(tramo, 3, 15 - x / 5);
    return en_tramo(tramo, 4, 0.0);
}

// x/5 − 14 runs from 0 at 70 to 1 at 75, across the stretch where HBN falls.
grado humedad_alta_nocturna(double &x, int &tramo)
{
    if (x < 70)
        return en_tramo(tramo, 0, 0.0);
    if (x < 75)
        return en_tramo(tramo, 1, x / 5 - 14);
    return en_tramo(tramo, 2, 1.0);
}

// Equals 1 below 50 % and falls to 0 at 70; x = 60 gives 0.5, the same as HAD there.
grado humedad_baja_diurna(double &x, int &tramo)
{
    if (x < 50)
        return en_tramo(tramo, 0, 1.0);
    if (x < 70)
        return en_tramo(tramo, 1, (70 - x) / 20);
    return en_tramo(tramo, 2, 0.0);
}

grado humedad_alta_diurna(double &x, int &tramo)
{
    if (x < 50)
        return en_tramo(tramo, 0, 0.0);
    if (x < 70)
        return en_tramo(tramo, 1, (x - 50) / 20);
    return en_tramo(tramo, 2, 1.0);
}

// Equals 1 below 11 km/h and falls to 0 at 27; x = 19 gives 8/16 = 0.5.
grado viento_leve(double &x, int &tramo)
{
    if (x < 11)
        return en_tramo(tramo, 0, 1.0);
    if (x < 27)
        return en_tramo(tramo, 1, (27 - x) / 16);
    return en_tramo(tramo, 2, 0.0);
}

// A trapezoid that rises from 11 to 27, holds 1 up to 40 and falls to 0 at 55; x = 47.5 gives 0.5.
grado viento_moderado(double &x, int &tramo)
{
    if (x < 11)
        return en_tramo(tramo, 0, 0.0);
    if (x < 27)
        return en_tramo(tramo, 1, (x - 11) / 16);
    if (x < 40)
        return en_tramo(tramo, 2, 1.0);
    if (x < 55)
        return en_tramo(tramo, 3, (55 - x) / 15);
    return en_tramo(tramo, 4, 0.0);
}

// Rises from 0 at 40 to 1 at 55; x = 47.5 gives 0.5, so VVM and VVF cross there.
grado viento_fuerte(double &x, int &tramo)
{
    if (x < 40)
        return en_tramo(tramo, 0, 0.0);
    if (x < 55)
        return en_tramo(tramo, 1, (x - 40) / 15);
    return en_tramo(tramo, 2, 1.0);
}

// A negative x is moved up by 360 and written back through the reference, so the caller sees the
// wrapped value. The curve peaks at 270: x = 315 gives 0.5 on piece 2, and x = −45 becomes 315,
// which gives 0.5 on piece 5.
grado direccion_poniente(double &x, int &tramo)
{
    int vuelta = 0; // the wrapped values lie on pieces of their own
    if (x < 0) {
        x = x + 360;
        vuelta = 3;
    }
    if (x < 180)
        return en_tramo(tramo, vuelta + 0, 0.0);
    if (x < 270)
        return en_tramo(tramo, vuelta + 1, (x - 180) / 90);
    // Beyond 360 this goes negative; only the fuzzification's right probe
    // gets there, and its left probe then decides.
    return en_tramo(tramo, vuelta + 2, (360 - x) / 90);
}

// An x above 360 is moved down by 360 and written back through the reference; unwrapped values use
// pieces 0 to 3 and wrapped ones 4 to 7. The curve peaks at 90: x = 45 gives 0.5, and x = 405
// becomes 45 on piece 5.
grado direccion_levante(double &x, int &tramo)
{
    int vuelta = 0; // the wrapped values lie on pieces of their own
    if (x > 360) {
        x = x - 360;
        vuelta = 4;
    }
    if (x < 0)
        return en_tramo(tramo, vuelta + 0, 0.0);
    if (x < 90)
        return en_tramo(tramo, vuelta + 1, x / 90);
    if (x < 180)
        return en_tramo(tramo, vuelta + 2, (180 - x) / 90);
    return en_tramo(tramo, vuelta + 3, 0.0);
}

} // namespace tramos
} // namespace

double etiqueta_radiacion_noche(double x)
{
    int tramo = 0;
    // Every branch of radiacion_noche sets a degree, so the dereference always finds a value.
    return *tramos::radiacion_noche(x, tramo);
}

// Like the other by-value wrappers, this one works on its own copy of x and discards the piece
// number.
grado etiqueta_radiacion_dia(double x)
{
    int tramo = 0;
    return tramos::radiacion_dia(x, tramo);
}

grado etiqueta_temperatura_minima(double x)
{
    int tramo = 0;
    return tramos::temperatura_minima(x, tramo);
}

grado etiqueta_temperatura_baja_nocturna(double x)
{
    int tramo = 0;
    return tramos::temperatura_baja_nocturna(x, tramo);
}

grado etiqueta_temperatura_alta_nocturna(double x)
{
    int tramo = 0;
    return tramos::temperatura_alta_nocturna(x, tramo);
}

grado etiqueta_temperatura_baja_diurna(double x)
{
    int tramo = 0;
    return tramos::temperatura_baja_diurna(x, tramo);
}

grado etiqueta_temperatura_alta_diurna(double x)
{
    int tramo = 0;
    return tramos::temperatura_alta_diurna(x, tramo);
}

grado etiqueta_humedad_minima_nocturna(double x)
{
    int tramo = 0;
    return tramos::humedad_minima_nocturna(x, tramo);
}

grado etiqueta_humedad_baja_nocturna(double x)
{
    int tramo = 0;
    return tramos::humedad_baja_nocturna(x, tramo);
}

grado etiqueta_humedad_alta_nocturna(double x)
{
    int tramo = 0;
    return tramos::humedad_alta_nocturna(x, tramo);
}

grado etiqueta_humedad_baja_diurna(double x)
{
    int tramo = 0;
    return tramos::humedad_baja_diurna(x, tramo);
}

grado etiqueta_humedad_alta_diurna(double x)
{
    int tramo = 0;
    return tramos::humedad_alta_diurna(x, tramo);
}

grado etiqueta_viento_leve(double x)
{
    int tramo = 0;
    return tramos::viento_leve(x, tramo);
}

grado etiqueta_viento_moderado(double x)
{
    int tramo = 0;
    return tramos::viento_moderado(x, tramo);
}

grado etiqueta_viento_fuerte(double x)
{
    int tramo = 0;
    return tramos::viento_fuerte(x, tramo);
}

// Takes x by reference, so the wrap done by the piece function reaches the caller's variable.
grado etiqueta_direccion_poniente(double &x)
{
    int tramo = 0;
    return tramos::direccion_poniente(x, tramo);
}

grado etiqueta_direccion_levante(double &x)
{
    int tramo = 0;
    return tramos::direccion_levante(x, tramo);
}

namespace {

// A ramp from 0 at x0 − w to 1 at x0, and 0 to the right of x0. When w leaves x0 − w equal to x0,
// as w = 0 does, every x gets 1. Example: w = 5, x0 = 100, x = 97 gives (97 − 95) / 5 = 0.4.
double triangulo(double w, double x, double x0)
{
    const double lo = x0 - w;
    if (lo == x0)
        return 1;
    if (x < lo)
        return 0;
    if (x <= x0)
        return (x - lo) / (x0 - lo); // the divisor as computed, not w
    return 0;
}

// Uniform signatures for the table: every label takes its probe by reference.
grado noche(double &x)
{
    return etiqueta_radiacion_noche(x);
}
grado dia(double &x)
{
    return etiqueta_radiacion_dia(x);
}
grado tm(double &x)
{
    return etiqueta_temperatura_minima(x);
}
grado tbn(double &x)
{
    return etiqueta_temperatura_baja_nocturna(x);
}
grado tan_(double &x)
{
    return etiqueta_temperatura_alta_nocturna(x);
}
grado tbd(double &x)
{
    return etiqueta_temperatura_baja_diurna(x);
}
grado tad(double &x)
{
    return etiqueta_temperatura_alta_diurna(x);
}
grado hmn(double &x)
{
    return etiqueta_humedad_minima_nocturna(x);
}
grado hbn(double &x)
{
    return etiqueta_humedad_baja_nocturna(x);
}
grado han(double &x)
{
    return etiqueta_humedad_alta_nocturna(x);
}
grado hbd(double &x)
{
    return etiqueta_humedad_baja_diurna(x);
}
grado had(double &x)
{
    return etiqueta_humedad_alta_diurna(x);
}
grado vvl(double &x)
{
    return etiqueta_viento_leve(x);
}
grado vvm(double &x)
{
    return etiqueta_viento_moderado(x);
}
grado vvf(double &x)
{
    return etiqueta_viento_fuerte(x);
}

} // namespace

double conjunto_entrada_radiacion(const estado_invernadero &e, double x, double x0)
{
    // The radiation precision, a whole number from 0 to 10, serves as the ramp's width; the other
    // four inputs do the same with their own entries.
    return triangulo(e.precision_sensor[entrada_radiacion], x, x0);
}

double conjunto_entrada_temperatura(const estado_invernadero &e, double x, double x0)
{
    return triangulo(e.precision_sensor[entrada_temperatura], x, x0);
}

double conjunto_entrada_humedad(const estado_invernadero &e, double x, double x0)
{
    return triangulo(e.precision_sensor[entrada_humedad], x, x0);
}

double conjunto_entrada_velocidad_viento(const estado_invernadero &e, double x, double x0)
{
    return triangulo(e.precision_sensor[entrada_velocidad_viento], x, x0);
}

double conjunto_entrada_direccion_viento(const estado_invernadero &e, double x, double x0)
{
    return triangulo(e.precision_sensor[entrada_direccion_viento], x, x0);
}

double conjunto_entrada(const estado_invernadero &e, int i, double x, double x0)
{
    // Any index outside the five inputs gives degree 0.
    switch (i) {
    case entrada_radiacion: return conjunto_entrada_radiacion(e, x, x0);
    case entrada_temperatura: return conjunto_entrada_temperatura(e, x, x0);
    case entrada_humedad: return conjunto_entrada_humedad(e, x, x0);
    case entrada_velocidad_viento: return conjunto_entrada_velocidad_viento(e, x, x0);
    case entrada_direccion_viento: return conjunto_entrada_direccion_viento(e, x, x0);
    default: return 0;
    }
}

// Each input's labels sit together in slot order, and the inputs follow the order of
// indice_entrada. The two direction labels use their public functions directly, since those
// already take x by reference. Within the direction pair DVP comes first, the reverse of the
// M_DVL, M_DVP field order.
const etiqueta_entrada etiquetas_entrada[kNumEtiquetas] = {
    {"RN", entrada_radiacion, 0, "NOCHE", "RADIACIÓN SOLAR ES NOCHE CON GRADO (M_RN)", "NOCHE", noche,
     tramos::radiacion_noche, 0.01, &estado_invernadero::M_RN},
    {"RD", entrada_radiacion, 1, "DIA", "RADIACIÓN SOLAR ES DIA CON GRADO (M_RD)", "DIA", dia, tramos::radiacion_dia,
     0.001, &estado_invernadero::M_RD},
    {"TM", entrada_temperatura, 0, "TEMPERATURA MÍNIMA", "TEMPERATURA ES MINIMA CON GRADO (M_TM)", "TEMPERATURA_MINIMA",
     tm, tramos::temperatura_minima, 0.001, &estado_invernadero::M_TM},
    {"TBN", entrada_temperatura, 1, "TEMPERATURA BAJA NOCTURNA", "TEMPERATURA ES BAJA NOCTURNA CON GRADO (M_TBN)",
     "TEMPERATURA_BAJA_NOCTURNA", tbn, tramos::temperatura_baja_nocturna, 0.001, &estado_invernadero::M_TBN},
    {"TAN", entrada_temperatura, 2, "TEMPERATURA ALTA NOCTURNA", "TEMPERATURA ES ALTA NOCTURNA CON GRADO (M_TAN)",
     "TEMPERATURA_ALTA_NOCTURNA", tan_, tramos::temperatura_alta_nocturna, 0.001, &estado_invernadero::M_TAN},
    {"TBD", entrada_temperatura, 3, "TEMPERATURA BAJA DIURNA", "TEMPERATURA ES BAJA DIURNA CON GRADO (M_TBD)",
     "TEMPERATURA_BAJA_DIURNA", tbd, tramos::temperatura_baja_diurna, 0.001, &estado_invernadero::M_TBD},
    {"TAD", entrada_temperatura, 4, "TEMPERATURA ALTA DIURNA", "TEMPERATURA ES ALTA DIURNA CON GRADO (M_TAD)",
     "TEMPERATURA_ALTA_DIURNA", tad, tramos::temperatura_alta_diurna, 0.001, &estado_invernadero::M_TAD},
    {"HMN", entrada_humedad, 0, "HUMEDAD MÍNIMA NOCTURNA", "HUMEDAD RELATIVA ES MINIMA NOCTURNA CON GRADO (M_HMN)",
     "HUMEDAD_MINIMA_NOCTURNA", hmn, tramos::humedad_minima_nocturna, 0.001, &estado_invernadero::M_HMN},
    {"HBN", entrada_humedad, 1, "HUMEDAD BAJA NOCTURNA", "HUMEDAD RELATIVA ES BAJA NOCTURNA CON GRADO (M_HBN)",
     "HUMEDAD_BAJA_NOCTURNA", hbn, tramos::humedad_baja_nocturna, 0.001, &estado_invernadero::M_HBN},
    {"HAN", entrada_humedad, 2, "HUMEDAD ALTA NOCTURNA", "HUMEDAD RELATIVA ES ALTA NOCTURNA CON GRADO (M_HAN)",
     "HUMEDAD_ALTA_NOCTURNA", han, tramos::humedad_alta_nocturna, 0.001, &estado_invernadero::M_HAN},
    {"HBD", entrada_humedad, 3, "HUMEDAD BAJA DIURNA", "HUMEDAD RELATIVA ES BAJA DIURNA CON GRADO (M_HBD)",
     "HUMEDAD_BAJA_DIURNA", hbd, tramos::humedad_baja_diurna, 0.001, &estado_invernadero::M_HBD},
    {"HAD", entrada_humedad, 4, "HUMEDAD ALTA DIURNA", "HUMEDAD RELATIVA ES ALTA DIURNA CON GRADO (M_HAD)",
     "HUMEDAD_ALTA_DIURNA", had, tramos::humedad_alta_diurna, 0.001, &estado_invernadero::M_HAD},
    {"VVL", entrada_velocidad_viento, 0, "VIENTO LEVE", "VELOCIDAD DEL VIENTO ES LEVE CON GRADO (M_VVL)",
     "VELOCIDAD_VIENTO_LEVE", vvl, tramos::viento_leve, 0.001, &estado_invernadero::M_VVL},
    {"VVM", entrada_velocidad_viento, 1, "VIENTO MODERADO", "VELOCIDAD DEL VIENTO ES MODERADA CON GRADO (M_VVM)",
     "VELOCIDAD_VIENTO_MODERADA", vvm, tramos::viento_moderado, 0.001, &estado_invernadero::M_VVM},
    {"VVF", entrada_velocidad_viento, 2, "VIENTO FUERTE", "VELOCIDAD DEL VIENTO ES FUERTE  CON GRADO (M_VVF)",
     "VELOCIDAD_VIENTO_FUERTE", vvf, tramos::viento_fuerte, 0.001, &estado_invernadero::M_VVF},
    {"DVP", entrada_direccion_viento, 0, "VIENTO DE PONIENTE", "DIRECCIÓN DEL VIENTO ES DE PONIENTE CON GRADO (M_DVP)",
     "DIRECCIÓN_VIENTO_PONIENTE", etiqueta_direccion_poniente, tramos::direccion_poniente, 0.001,
     &estado_invernadero::M_DVP},
    {"DVL", entrada_direccion_viento, 1, "VIENTO DE LEVANTE", "DIRECCIÓN DEL VIENTO ES DE LEVANTE CON GRADO (M_DVL)",
     "DIRECCIÓN_VIENTO_LEVANTE", etiqueta_direccion_levante, tramos::direccion_levante, 0.001,
     &estado_invernadero::M_DVL},
};

// Returns the index of the input's first table entry, which is 2 for temperature; an input with no
// labels gives kNumEtiquetas, one past the end.
int primera_etiqueta(int entrada)
{
    for (int k = 0; k < kNumEtiquetas; ++k)
        if (etiquetas_entrada[k].entrada == entrada)
            return k;
    return kNumEtiquetas;
}

// Counts the input's table entries: 2 for radiation and wind direction, 5 for temperature and
// humidity, 3 for wind speed, and 0 for any other index.
int numero_etiquetas(int entrada)
{
    int n = 0;
    for (const etiqueta_entrada &et : etiquetas_entrada)
        if (et.entrada == entrada)
            ++n;
    return n;
}

} // namespace talvo::greenhouse
