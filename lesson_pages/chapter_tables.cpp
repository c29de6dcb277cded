// The page tables of chapters 1 to 7: one row of steps per page, run after
// the chapter builder's prologue (the first text picture at the top).
#include "chapter_tables.h"

#include "page_builders.h"

namespace talvo::lesson_pages {

namespace {

// Short aliases so the table rows below can name slots as T1 or C4 instead of Slot::T1; T1 to T4
// are the text picture slots, and T4 appears only in page 115's row.
constexpr Slot T1 = Slot::T1, T2 = Slot::T2, T3 = Slot::T3, T4 = Slot::T4;
// The five illustration slots the builders use; only page 61 fills all five, while page 62 fills
// I1, I3 and I4 and leaves I2 out.
constexpr Slot I1 = Slot::I1, I2 = Slot::I2, I3 = Slot::I3, I4 = Slot::I4, I5 = Slot::I5;
// The two Representación buttons; only pages 61 and 62 place both, one centred under each of their
// two graphs, while pages 19 to 24, 46 to 50, 53 and 124 place only C4.
constexpr Slot C4 = Slot::C4, C5 = Slot::C5;

// Text picture k of page p into its slot.
Step txt(Slot slot, int page, int k)
{
    // The file name comes from textPicture, so txt(T2, 25, 2) loads textos\25_2.gif into T2; the
    // page given must be the row's own page, or another page's text is loaded.
    return pic(slot, textPicture(page, k));
}

// An illustration loaded from a file name literal, with an optional tooltip; the caller chains
// placement calls such as .below(T1).centred() on the Step it returns.
Step img(Slot slot, const char *file, const char *tooltip = nullptr)
{
    // The literals are UTF-8 and several file names carry accented letters, as in ejemplo
    // difuminación1.bmp, hence fromUtf8.
    Step s = pic(slot, QString::fromUtf8(file));
    // A null tooltip skips the tip step altogether, which is how figure() loads its plot and
    // formula with no tooltip.
    if (tooltip)
        s.tip(QString::fromUtf8(tooltip));
    // Returned by value, so every table row gets its own Step to chain on.
    return s;
}

// A figure page of chapter 2: the formula at the left edge beside its plot,
// the "Representación" button under the formula.
std::vector<Step> figure(const char *plot, const char *formula, bool levelWithPlot)
{
    // The formula is tied vertically to the plot I1 in one of two ways, picked by levelWithPlot:
    // levelWith(I1) or vCentredOn(I1). Of the six figure pages, 19 to 24, only page 21 (funcionS)
    // passes true; the other five use vCentredOn.
    Step formulaTop = pic(I2);
    // The Step is changed in place here and only then copied into the list below, so the choice
    // must be made before the list is built.
    if (levelWithPlot)
        formulaTop.levelWith(I1);
    else
        formulaTop.vCentredOn(I1);
    // Seven steps: T1 at the top, plot and formula loaded hidden, then I1 put below T1, the
    // formula set at the left edge and tied to I1, I1 moved right of the formula, and C4 centred
    // under the formula. The bare pic(I1) and pic(I2) steps carry no file name, so they only place
    // the pictures the img steps loaded. Each step that refers to I1 or I2 comes after the steps
    // that load and place that slot. Page 21 then appends its text picture 2 under C4 through
    // plus().
    return {pic(T1).atTop(),       img(I1, plot).hidden(), img(I2, formula).hidden(),  pic(I1).below(T1),
            formulaTop.leftEdge(), pic(I1).rightOf(I2),    button(C4).centredUnder(I2)};
}

// Appends b to the copy of a and returns it, so a shared row can take extra steps at its end.
// Pages 21, 115 and 122 add one text picture this way; on page 115, alternating3 gives five steps
// and plus makes six, with T4 below I3.
std::vector<Step> plus(std::vector<Step> a, const std::vector<Step> &b)
{
    // a was taken by value, so inserting into it leaves the caller's vector as it was.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Rows that share a placement, applied to their own pictures.
// One illustration below the first text picture, centred.
std::vector<Step> centredBelowT1(Step i1)
{
    // Used by the pages whose only illustration is one formula or diagram under the first text
    // picture, such as 27, 36, 83 and 145.
    return {i1.below(T1).centred()};
}
// ... and the second text picture below it.
std::vector<Step> centredThenText(int page, Step i1)
{
    // The same as centredBelowT1, plus the page's text picture 2 under the illustration. Every
    // caller passes the row's own key as page, so page 38 loads textos\38_2.gif.
    return {i1.below(T1).centred(), txt(T2, page, 2).below(I1)};
}
// Illustration, text, illustration, one column.
std::vector<Step> alternating2(int page, Step i1, Step i2)
{
    // I1, text picture 2 and I2 stacked in one column, each below the one before and the
    // illustrations centred; used by pages 69, 70, 73, 75 and 122.
    return {i1.below(T1).centred(), txt(T2, page, 2).below(I1), i2.below(T2).centred()};
}
// Chapter 3's operation pages: formula, figure, button under the figure.
std::vector<Step> operation(Step i1, Step i2)
{
    // Here I1 is the formula and I2 the figure, the reverse of figure(), where I2 holds the
    // formula. Pages 46 to 50 use it, and C4 goes under the figure.
    return {i1.below(T1).centred(), i2.below(I1).centred(), button(C4).centredUnder(I2)};
}
// Three illustrations and three text pictures, alternating.
std::vector<Step> alternating3(int page, Step i1, Step i2, Step i3)
{
    // Five steps in one column, I1, T2, I2, T3, I3, each below the previous one; page names text
    // pictures 2 and 3. Pages 59, 60, 98, 115 and 130 use it.
    return {i1.below(T1).centred(), txt(T2, page, 2).below(I1), i2.below(T2).centred(), txt(T3, page, 3).below(I2),
            i3.below(T3).centred()};
}

} // namespace

// Rows are keyed by page number from 8 to 150. A page with no key, such as 16, 28 or 56, gets no
// row, and its chapter builder leaves only what it did before the row. Chapter 1 rows start with
// pic(T1) because carga_tema1 only loads T1 hidden; page 8's row is the single index(8, 5) step.
// Rows made of one index(p, n) step repeat, on pages 8, 14, 34, 64, 79, 86 and 138, the exact step
// of cover pages 1 to 7.
const std::map<int, std::vector<Step>> &chapterTables()
{
    // A function-local static, built once on the first call and kept for the rest of the program;
    // the language makes that first initialisation happen once even when several threads call.
    // Because the map is never rebuilt, the pointers pageRow hands out into it stay valid. Page 10
    // is the only chapter 1 row with an illustration, the kRetrato portrait right of T1. Page 150,
    // the last page, only hides navigation button 2, the one PageHost names Página Siguiente.
    static const std::map<int, std::vector<Step>> rows = {
        // Chapter 1: its builder loads the first text picture; each row places it.
        {8, {index(8, 5)}},
        {9, {pic(T1).atTop()}},
        {10,
         {pic(T1).atTop(), img(I1, kRetrato, kRetratoTooltip).atPartOfHeight(1.0f / 30).rightOf(T1),
          txt(T2, 10, 2).below(T1)}},
        {11, {pic(T1).atTop()}},
        {12, {pic(T1).atTop()}},
        {13, {pic(T1).atTop()}},

        // Chapter 2.
        {14, {index(14, 19)}},
        {15,
         {img(I1, "imagenes\\grado de pertenencia.gif", "Definición de Conjunto Difuso").centred().below(T1),
          txt(T2, 15, 2).below(I1)}},
        {17,
         {img(I1, "imagenes\\difusa-clasica.jpg", "Conjuntos clásico y difuso de varones de 40 años con un peso medio")
              .below(T1)
              .leftEdge(),
          txt(T2, 17, 2).below(T1)}},
        {18, {index(18, 7)}},
        {19, figure("imagenes\\triangular.jpg", "imagenes\\triangular.gif", false)},
        {20, figure("imagenes\\gamma.jpg", "imagenes\\gamma.gif", false)},
        {21, plus(figure("imagenes\\funcionS.jpg", "imagenes\\funcionS.gif", true), {txt(T2, 21, 2).below(C4)})},
        {22, figure("imagenes\\gausiana.jpg", "imagenes\\gausiana.gif", false)},
        {23, figure("imagenes\\pseudo.jpg", "imagenes\\pseudo.gif", false)},
        {24, figure("imagenes\\trapezoidal.jpg", "imagenes\\trapezoidal.gif", false)},
        {25, centredThenText(25, img(I1, "imagenes\\trapecio extendido.jpg"))},
        {26, {index(26, 7)}},
        {27, centredBelowT1(img(I1, "imagenes\\metodo horizontal.gif",
                                "Expresión del método horizontal para la obtención de la función de pertenencia"))},
        {29, centredThenText(29, img(I1, "imagenes\\metodo comparacion.gif",
                                     "Expresión del método de comparación de parejas para la obtención de la "
                                     "función de pertenencia"))},
        {31, centredBelowT1(
                 img(I1, "imagenes\\metodo optimizacion.gif", "Expresión de minimización del error cuadrático"))},
        {32,
         centredBelowT1(img(I1, "imagenes\\algoritmo isodata1.gif", "Expresión de minimización del error cuadrático"))},
        {33,
         {img(I1, "imagenes\\algoritmo isodata2.gif", "Expresión de minimización del error cuadrático")
              .below(T1)
              .leftEdge()}},

        // Chapter 3.
        {34, {index(34, 29)}},
        {35, {index(35, 8)}},
        {36, centredBelowT1(img(I1, "imagenes\\concepto igualdad.gif",
                                "Expresión del concepto IGUALDAD entre dos cojuntos difusos"))},
        {37, centredBelowT1(img(I1, "imagenes\\concepto inclusion.gif",
                                "Expresión del concepto INCLUSIÓN de un cojunto difuso en otro"))},
        {38, centredThenText(
                 38, img(I1, "imagenes\\concepto soporte.gif", "Expresión del concepto SOPORTE de un cojunto difuso"))},
        {39, centredBelowT1(
                 img(I1, "imagenes\\concepto nucleo.gif", "Expresión del concepto NÚCLEO de un cojunto difuso"))},
        {40, centredThenText(
                 40, img(I1, "imagenes\\concepto altura.gif", "Expresión del concepto ALTURA de un cojunto difuso"))},
        {41, centredBelowT1(
                 img(I1, "imagenes\\concepto normalizado.gif", "Expresión del concepto CONJUNTO DIFUSO NORMALIZADO"))},
        {42,
         {img(I1, "imagenes\\concepto alfacorte.gif", "Expresión del concepto ALFA-CORTE de un cojunto difuso")
              .below(T1)
              .centred(),
          img(I2, "imagenes\\concepto alfacorte.bmp", "Ejemplo del concepto ALFA-CORTE de un cojunto difuso")
              .below(I1)
              .leftEdge(),
          txt(T2, 42, 2).levelWith(I2).rightOf(I2),
          img(I3, "imagenes\\concepto representacion.gif", "Expresion del Teorema de Representación")
              .below(T2)
              .ownWidthPast(T2)}},
        {43,
         {img(I1, "imagenes\\concepto conjunto convexo.gif", "Expresión del concepto CONJUNTO DIFUSO CONVEXO")
              .below(T1)
              .centred(),
          txt(T2, 43, 2).below(I1),
          img(I2, "imagenes\\convexo.bmp", "Ejemplos de un conjunto difuso convexo y uno no covexo")
              .below(T2)
              .centred()}},
        {44, {index(44, 14)}},
        {45, {index(45, 5)}},
        {46, operation(img(I1, "imagenes\\operacion normalizacion.gif",
                           "Expresión de la operación NORMALIZACIÓN de un conjunto difuso"),
                       img(I2, "imagenes\\normalizacion representacion4.bmp",
                           "Representación de la operacion Normalización de un conjunto difuso triangular"))},
        {47, operation(img(I1, "imagenes\\operacion concentracion.gif",
                           "Expresión de la operación CONCENTRACIÓN de un conjunto difuso"),
                       img(I2, "imagenes\\concentracion representacion2.bmp",
                           "Representación de la operacion Concentración con p=2 de un conjunto difuso triangular"))},
        {48, operation(img(I1, "imagenes\\operacion dilatacion.gif",
                           "Expresión de la operación DILATACIÓN de un conjunto difuso"),
                       img(I2, "imagenes\\dilatacion representacion2.bmp",
                           "Representación de la operacion Dilatación de un conjunto difuso triangular"))},
        {49, operation(img(I1, "imagenes\\operacion intensificacion.gif",
                           "Expresión de la operación INTENSIFIACIÓN DEL CONTRASTE de un conjunto difuso"),
                       img(I2, "imagenes\\intensificacion representacion2.bmp ",
                           "Representación de la operacion Intensificacion del Contraste de un conjunto difuso "
                           "triangular"))},
        {50, operation(img(I1, "imagenes\\operacion difuminacion.gif",
                           "Expresión de la operación DIFUMINACIÓN de un conjunto difuso"),
                       img(I2, "imagenes\\difuminacion representacion2.bmp ",
                           "Representación de la operacion Difuminación de un conjunto difuso triangular"))},
        {51,
         {img(I1, "imagenes\\union.gif", "Expresión de la operación UNIÓN de dos conjuntos difusos")
              .below(T1)
              .centred(),
          txt(T2, 51, 2).below(I1),
          img(I2, "imagenes\\interseccion.gif", "Expresión de la operación INTERSECCION de dos conjuntos difusos")
              .below(T2)
              .centred(),
          txt(T3, 51, 3).below(I2)}},
        {53,
         {img(I1, "imagenes\\minmax representacion14.bmp",
              "Representacion de las funciones mínimo y máximo de dos conjuntos difusos trapezoidales")
              .below(T1)
              .centred(),
          button(C4).centredUnder(I1)}},
        {54, centredBelowT1(img(I1, "imagenes\\principales normas.bmp",
                                "Representacion de las funciones mínimo, máximo, suma drástica y producto drástico."))},
        {57, centredBelowT1(img(I1, "imagenes\\complemento.gif", "Expresión de la función negación normal."))},
        {58, {index(58, 5)}},
        {59, alternating3(
                 59, img(I1, "imagenes\\distancia.gif", "Expresión de la Distancia Minkowski"),
                 img(I2, "imagenes\\distancia2.gif", "Expresiones de la Distancia Hamming y la distancia Euclídea"),
                 img(I3, "imagenes\\distancia3.gif",
                     "Expresiones de la Distancia y de la similitud entre conjuntos difusos discretos."))},
        {60, alternating3(
                 60, img(I1, "imagenes\\igualdad1.gif", "Expresión general de la Igualdad de dos conjuntos difusos"),
                 img(I2, "imagenes\\igualdad2.gif",
                     "Expresión de la igualdad entre dos conjuntos difusos usando el producto acotado con "
                     "p=0 como t-norma."),
                 img(I3, "imagenes\\igualdad3.gif", "Expresiones de los indices de igualdad."))},
        {61,
         {img(I1, "imagenes\\posibilidad.gif", "Expresión de la MEDIDA DE POSIBILIDAD de dos conjuntos difusos")
              .below(T1)
              .leftHalf(),
          img(I2, "imagenes\\necesidad.gif", "Expresión de la MEDIDA NECESIDAD de dos conjuntos difusos")
              .levelWith(I1)
              .rightHalf(),
          img(I3, "imagenes\\posibilidad3.bmp",
              "Representación gráfica de la Medida de Posibilidad de dos conjuntos difusos.")
              .below(I1)
              .leftHalf(),
          img(I4, "imagenes\\necesidad4.bmp",
              "Representación gráfica de la Medida de Necesidad de dos conjuntos difusos.")
              .below(I1)
              .rightHalf(),
          button(C4).centredUnder(I3), button(C5).centredUnder(I4), txt(T2, 61, 2).below(C4),
          img(I5, "imagenes\\posibilidad2.gif",
              "Relaciones entre las medidas de posibilidad y necesidad de dos conjuntos difusos.")
              .below(T2)
              .centred()}},
        {62,
         {img(I1, "imagenes\\compatibilidad.gif", "Expresión de la MEDIDA DE COMPATIBILIDAD de dos conjuntos difusos")
              .below(T1)
              .centred(),
          txt(T2, 62, 2).below(I1),
          img(I3, "imagenes\\compatibilidad12.bmp",
              "Representación gráfica de la Medida de compatibilidad COMP(B,A)de dos conjuntos difusos.")
              .below(T2)
              .leftHalf(),
          img(I4, "imagenes\\compatibi9.bmp",
              "Representación gráfica de la Medida de compatibilidad COMP(A,B)de dos conjuntos difusos.")
              .below(T2)
              .rightHalf(),
          button(C4).centredUnder(I3), button(C5).centredUnder(I4)}},
        {63,
         {txt(T2, 63, 2).below(T1),
          img(I1, "imagenes\\propiedades de compatibilidad.bmp",
              "Expresión Gráfica de la relación entre las medidas de Necesidad, Posibilidad y Compatibilidad.")
              .below(T2)
              .centred()}},

        // Chapter 4.
        {64, {index(64, 14)}},
        {65,
         {img(I1, "imagenes\\Relacion difusa1.gif", "Expresión general de la Relacion Difusa").below(T1).centred(),
          txt(T2, 65, 2).below(I1),
          img(I2, "imagenes\\Relacion difusa2.gif",
              "Condición que debe cumplir una función para ser una relación difusa-")
              .below(T2)
              .centred(),
          txt(T3, 65, 3).below(I2)}},
        {67, {index(67, 6)}},
        {68, centredThenText(68, img(I1, "imagenes\\Relacion difusa3.gif",
                                     "Operaciones sobre conjuntos que se pueden aplicar a Relaciones Difusas"))},
        {69, alternating2(69,
                          img(I1, "imagenes\\Relacion difusa4.gif",
                              "Notación y expresión de la Sup-t Composición y de la Inf-s Composición."),
                          img(I2, "imagenes\\Relacion difusa5.gif",
                              "Notación y expresión de la Sup-Min Composición y de la Inf-Max Composición."))},
        {70,
         alternating2(
             70, img(I1, "imagenes\\proyeccion1.gif ", "Expresiones de la Proyección cilíndrica de R en X y en Y"),
             img(I2, "imagenes\\proyeccion2.gif", "Relación entre la Sup-t Composición y la Proyección Cilíndirica."))},
        {71,
         {img(I1, "imagenes\\proyeccion3.gif ", "Relación Difusa R").below(T1).centred(), txt(T2, 71, 2).below(I1),
          img(I2, "imagenes\\proyeccion4.gif", "Calculo de las distintas proyecciones sobre R").below(T2).leftEdge(),
          txt(T3, 71, 3).levelWith(I2).sameLeftAs(I2)}},
        {72, centredBelowT1(img(I1, "imagenes\\extension1.gif ", "Extensión Cilíndrica de un conjunto difuso A"))},
        {73, alternating2(
                 73, img(I1, "imagenes\\extension2.gif ", "Expresiones de Relación Difusa R y del Conjunto Difuso A"),
                 img(I2, "imagenes\\extension3.gif",
                     "Expresiones de la Extensión Cilindrica de A y de su intersección con R"))},
        {74,
         {img(I1, "imagenes\\numero difuso.gif ", "Expresion de la función de pertenencia del número difuso A")
              .below(T1)
              .leftEdge(),
          img(I2, "imagenes\\numero difuso.bmp",
              "Representación gráfica de la función de pertenencia de un número difuso A")
              .levelWith(I1)
              .rightOf(I1),
          img(I3, "imagenes\\numero difuso1.gif", "Terminologia de un número difuso").levelWith(I1).rightOf(I2),
          txt(T2, 74, 2).below(I2)}},
        {75, alternating2(75,
                          img(I1, "imagenes\\numero difuso trapezoidal.gif ",
                              "Expresion de la función de pertenencia de un número difuso trapezoidal"),
                          img(I2, "imagenes\\numero difuso trapezoidal normalizado.bmp",
                              "Representación gráfica de un número difuso trapezoidal normalizado."))},
        {76,
         {img(I1, "imagenes\\principio de extensiÓn.gif ",
              "Expresion del principio de extensión de un conjunto difuso sobre otro.")
              .below(T1)
              .centred(),
          img(I2, "imagenes\\principio de extensión2.bmp",
              "Representación gráfica de la extensión de un conjunto difuso en otro")
              .below(I1)
              .centred()}},

        // Chapter 5.
        {79, {index(79, 6)}},
        {82, centredThenText(82, img(I1, "imagenes\\diagrama de bloques.bmp",
                                     "Diagrama de bloques de un sistema de control industrial"))},
        {83, centredBelowT1(img(I1, "imagenes\\avion.bmp", "Ejemplo de control realimentado"))},

        // Chapter 6.
        {86, {index(86, 51)}},
        {89, centredThenText(89, img(I1, "imagenes\\controlador difuso.bmp", "Estructura de un controlador difuso"))},
        {90, {index(90, 4)}},
        {93,
         {img(I1, "imagenes\\ejemplo difuminación1.bmp", "Sistema a controlar").below(T1),
          img(I2, "imagenes\\ejemplo difuminación2.bmp", "Entradas y salidas del controlador difuso").below(T1),
          pair(I1, I2), txt(T2, 93, 2).below(I1),
          img(I3, "imagenes\\ejemplo difuminación3.bmp", "Conjuntos difusos referentes a la distancia.").below(T2),
          img(I4, "imagenes\\ejemplo difuminación4.bmp", "Difuminador triangular").below(T2), pair(I3, I4)}},
        {94, centredThenText(94, img(I1, "imagenes\\ejemplo difuminación5.bmp",
                                     "Comparación de resultados entre difuminador triangular y singleton"))},
        {95, {index(95, 16)}},
        {97, {index(97, 2)}},
        {98, alternating3(
                 98, img(I1, "imagenes\\proposiciones difusas basicas1.gif", "Expresión de la proposición difusa And"),
                 img(I2, "imagenes\\proposiciones difusas basicas2.gif", "Expresión de la proposición difusa Or"),
                 img(I3, "imagenes\\proposiciones difusas basicas3.gif ", "Expresión de la proposición difusa Not"))},
        {100, centredThenText(
                  100, img(I1, "imagenes\\sientonces1.gif", "Expresión generalde una sentencia difusa Si-Entonces."))},
        {101, {index(101, 5)}},
        {107, {index(107, 4)}},
        {112, {index(112, 13)}},
        {115, plus(alternating3(115, img(I1, "imagenes\\regla composicional1.gif", "Expresión de la relación difusa R"),
                                img(I2, "imagenes\\regla composicional2.gif",
                                    "Expresión de B' en función del producto extendido de A' con la relación difusa R"),
                                img(I3, "imagenes\\regla composicional3.gif",
                                    "Expresión de B' en función de A' y R bajo el principio de extensión")),
                   {txt(T4, 115, 4).below(I3)})},
        {116, centredThenText(116, img(I1, "imagenes\\regla composicional4.gif",
                                       "Expresión de la Regla Composicional de Inferencia"))},
        {121, {index(121, 4)}},
        {122, plus(alternating2(122, img(I1, "imagenes\\motor de inferencia2.gif", "Expresión del Grado de Activación"),
                                img(I2, "imagenes\\motor de inferencia3.gif",
                                    "Expresión del conjunto difuso C en función de los N subconjuntos que lo forman")),
                   {txt(T3, 122, 3).below(I2)})},
        {123, centredThenText(123, img(I1, "imagenes\\motor de inferencia4.gif",
                                       "Expresión del conjunto difuso B(y) en función de todos los operadores que "
                                       "influyen en la inferencia."))},
        {124,
         {img(I1, "imagenes\\ejemplo inferencia6.bmp", "Representación gráfica de un proceso de inferencia difusa.")
              .below(T1)
              .centred(),
          button(C4).lowerLeftOf(I1)}},
        {126, {index(126, 11)}},
        {127,
         {img(I1, "imagenes\\defuzzyficador1.bmp", "Ejemplo de conjunto de salida del motor de inferencia.")
              .below(T1)
              .leftEdge(),
          img(I2, "imagenes\\defuzzyficador2.bmp", "Ejemplo visual del funcionamiento del módulo concresor.")
              .below(T1)
              .rightOf(I1),
          txt(T2, 127, 2).below(I1)}},
        {128,
         {img(I1, "imagenes\\concresor.gif", "Relación de A con los conjuntos difusos que lo forman.").below(T1),
          img(I2, "imagenes\\defuzzyficador1.bmp", "Ejemplo de conjunto de salida del motor de inferencia.")
              .levelWith(I1),
          pair(I1, I2), txt(T2, 128, 2).below(I2)}},
        {129, {index(129, 4)}},
        {130, alternating3(130, img(I1, "imagenes\\pmc1.bmp", "PMC único"),
                           img(I2, "imagenes\\pmc2.bmp", "PMC mono-intervalar"),
                           img(I3, "imagenes\\pmc3.bmp", "PMC multi-intervalar"))},
        {134, centredBelowT1(
                  img(I1, "imagenes\\grupoa1.bmp",
                      "Ejemplo de la localización del primer máximo, PMC y último máximo del conjunto difuso A"))},
        {135,
         {img(I1, "imagenes\\grupoa2.bmp", "Ejemplo de la localización del CoG y del CoA del conjunto difuso A")
              .below(T1),
          img(I2, "imagenes\\grupoa3.bmp", "Ejemplo de la localización del CoG y del CoA del conjunto difuso A")
              .below(T1),
          pair(I1, I2)}},

        // Chapter 7.
        {138, {index(138, 12)}},
        {139, {index(139, 4)}},
        {140, centredBelowT1(img(I1, "imagenes\\metodos de ajuste1.bmp",
                                 "Ejemplo del uso de la modificación del factor de escala de un controlador difuso"))},
        {141,
         centredBelowT1(img(I1, "imagenes\\metodos de ajuste2.bmp",
                            "Ejemplo del uso de la modificación de los conjuntos difusos de un controlador difuso"))},
        {143, centredBelowT1(img(I1, "imagenes\\metodos de ajuste3.bmp",
                                 "Ejemplo del funcionamiento del efecto ventana, método de ajuste de un controlador "
                                 "difuso"))},
        {144, {index(144, 6)}},
        {145, centredBelowT1(img(I1, "imagenes\\sistema control generico.bmp",
                                 "Diagrama de blques de un sistema controlado de forma directa."))},
        {150, {hideNavigation(2)}},
    };
    // Returned by const reference, so rowOf's &it->second points into this one map and not into a
    // copy.
    return rows;
}

} // namespace talvo::lesson_pages
