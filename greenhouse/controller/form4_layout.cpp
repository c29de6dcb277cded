// The look of the greenhouse window's controls and the tables its panels and
// displays are laid out from.
#include "form4.h"
#include "form4_parts.h"

#include "consecuentes.h"
#include "controlador_invernadero.h"
#include "drawing_geometry.h"
#include "entradas_invernadero.h"
#include "etiquetas_entrada.h"
#include "fuzzificacion.h"
#include "texto_numero.h"

#include "app/pictures/color.h"
#include "app/basics/numeric.h"
#include "app/windows/widgets.h"
#include "app/windows/windows.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>

#include <initializer_list>

namespace talvo::greenhouse {

// Places option buttons side by side from `left`, each as wide as its caption.
void packRow(std::initializer_list<QRadioButton *> row, float left, float gap)
{
    // x runs in pixels from the twips start; each button takes its hinted width and keeps its top
    // and height, and the gap follows each button.
    int x = talvo::twipsToPixels(left);
    for (QRadioButton *o : row) {
        const QRect g = o->geometry();
        o->setGeometry(x, g.y(), o->sizeHint().width(), g.height());
        x += o->width() + talvo::twipsToPixels(gap);
    }
}

// The font of the name tags on the input graph: bold 8.25 points, set as
// narrow as the tags that share a row need to stand apart at their places.
// The stand-in for the design's font runs wider, and the temperature tags,
// two of which stand side by side, would otherwise run into each other.
QFont nameTagFont(const drawing::GraphFrame &f, float minimumGap)
{
    // Stretches are tried from SemiCondensed down to Condensed one step at a time, up to thirteen
    // tries; the first whose narrowest gap over all five inputs reaches minimumGap is kept, and
    // otherwise Condensed remains.
    QFont font = talvo::condensedMsSansSerif(8.25, true);
    LabelItem probe;
    probe.setAutoSize(true);
    for (int stretch = QFont::SemiCondensed; stretch >= QFont::Condensed; --stretch) {
        font.setStretch(stretch);
        probe.setFont(font);
        // The gap starts very large so the first input's gap replaces it.
        float gap = 1e9f;
        for (int p = 0; p < 5; ++p) {
            std::vector<drawing::TagSize> sizes;
            for (const QString &name : drawing::slotNames(p)) {
                probe.setCaption(name);
                sizes.push_back({probe.width(), probe.height()});
            }
            gap = std::min(gap, drawing::narrowestNameTagGap(f, p, sizes));
        }
        if (gap >= minimumGap)
            break;
    }
    return font;
}

QGroupBox *makeFrame(QWidget *parent, const QString &title, float left, float top, float width, float height)
{
    // The group box is placed in twips on its parent.
    auto *g = new QGroupBox(title, parent);
    placeTwips(g, left, top, width, height);
    return g;
}

// Rows follow GradoMostrado order; VVNF has input and slot -1, so gradoDeRanura never finds it,
// and DVL and DVP sit in slots 1 and 0, the reverse of their order here.
const GradoInfo kGrados[kNumGradosMostrados] = {
    {"RN", 0, 0, "Grado con que Radiación Solar es Noche", 8},
    {"RD", 0, 1, "Grado con que Radiación Solar es Dia", 8},
    {"TM", 1, 0, "Grado con que Temperatura es Mínima", 4},
    {"TBN", 1, 1, "Grado con que Temperatura es Baja Nocturna", 5},
    {"TAN", 1, 2, "Grado con que Temperatura es Alta Nocturna", 5},
    {"TBD", 1, 3, "Grado con que Temperatura es Baja Diurna", 4},
    {"TAD", 1, 4, "Grado con que Temperatura es Alta Diurna", 4},
    {"HMN", 2, 0, "Grado con que Humedad Relativa es Mínima Nocturna", 4},
    {"HBN", 2, 1, "Grado con que Humedad Relativa es Baja Nocturna", 4},
    {"HAN", 2, 2, "Grado con que Humedad Relativa es Alta Nocturna", 4},
    {"HBD", 2, 3, "Grado con que Humedad Relativa es Baja Diurna", 5},
    {"HAD", 2, 4, "Grado con que Humedad Relativa es Alta Diurna", 5},
    {"VVL", 3, 0, "Grado con que Velocidad del Viento es Leve", 2},
    {"VVM", 3, 1, "Grado con que Velocidad del Viento es Moderada", 4},
    {"VVF", 3, 2, "Grado con que Velocidad del Viento es Fuerte", 3},
    {"VVNF", -1, -1, "Grado con que Velocidad del Viento No es Fuerte", 13},
    {"DVL", 4, 1, "Grado con que Dirección del Viento es de Levante", 3},
    {"DVP", 4, 0, "Grado con que Dirección del Viento es de Poniente", 3},
};

// The row of etiquetas_entrada of a degree (not NO FUERTE).
const etiqueta_entrada *filaEtiqueta(int g)
{
    // The row is found by matching abbreviation, and it is null when no row has it.
    for (const auto &e : etiquetas_entrada)
        if (qstrcmp(e.abreviatura, kGrados[g].abreviatura) == 0)
            return &e;
    return nullptr;
}

double valorGrado(const estado_invernadero &e, int g)
{
    // VVNF has no field of its own: with M_VVF at 0.3 it reads 0.7.
    if (g == G_VVNF)
        return 1.0 - e.M_VVF;
    const etiqueta_entrada *row = filaEtiqueta(g);
    // The value is read through the row's member pointer into the state, and it is 0 when no row
    // matches.
    return row ? e.*(row->campo) : 0.0;
}

// The degree of level-line slot k of input m.
int gradoDeRanura(int m, int k)
{
    // -1 when no degree sits in slot k of input m.
    for (int g = 0; g < kNumGradosMostrados; ++g)
        if (kGrados[g].entrada == m && kGrados[g].k == k)
            return g;
    return -1;
}

// Texts of the antecedents in the rule panels.
const char *textoAntecedente(int g)
{
    // Indexed by GradoMostrado; the VVL entry is empty.
    static const char *t[kNumGradosMostrados] = {"RADIACIÓN SOLAR ES NOCHE Y ",
                                                 "RADIACIÓN SOLAR ES DIA Y ",
                                                 "TEMP. ES MÍNIMA Y",
                                                 "TEMP. ES BAJA NOCTURNA Y",
                                                 "TEMP. ES ALTA NOCTURNA Y",
                                                 "TEMP. ES BAJA DIURNA Y",
                                                 "TEMP. ES ALTA DIURNA Y",
                                                 "HUMEDAD ES MÍNIMA NOCTURNA Y",
                                                 "HUMEDAD ES BAJA NOCTURNA Y",
                                                 "HUMEDAD ES ALTA NOCTURNA Y",
                                                 "HUMEDAD ES BAJA DIURNA Y",
                                                 "HUMEDAD ES ALTA DIURNA Y",
                                                 "",
                                                 "VEL. DEL VIENTO ES MODERADA Y",
                                                 "VEL. DEL VIENTO ES FUERTE",
                                                 "VEL. DEL VIENTO NO ES FUERTE",
                                                 "DIR. DEL VIENTO ES DE LEVANTE",
                                                 "DIR. DEL VIENTO ES DE PONIETE"};
    return t[g];
}

// The antecedents of each rule's panel, top to bottom, with their member in
// the degree's caption array.
const std::vector<Antecedente> kPanel[15] = {
    {{G_VVF, 2}},
    {{G_VVM, 2}, {G_DVL, 2}},
    {{G_VVM, 3}, {G_DVP, 2}},
    {{G_RN, 2}, {G_HMN, 2}, {G_TBN, 2}, {G_VVNF, 0}},
    {{G_RN, 3}, {G_HMN, 3}, {G_TAN, 2}, {G_VVNF, 1}},
    {{G_RN, 4}, {G_HBN, 2}, {G_TBN, 3}, {G_VVNF, 2}},
    {{G_RN, 5}, {G_HBN, 3}, {G_TAN, 3}, {G_VVNF, 3}},
    {{G_RN, 6}, {G_HAN, 2}, {G_TBN, 4}, {G_VVNF, 4}},
    {{G_RN, 7}, {G_HAN, 3}, {G_TAN, 4}, {G_VVNF, 5}},
    {{G_RD, 2}, {G_HBD, 2}, {G_TBD, 2}, {G_VVNF, 6}},
    {{G_RD, 3}, {G_HBD, 3}, {G_TAD, 2}, {G_VVNF, 7}},
    {{G_RD, 4}, {G_HAD, 2}, {G_TBD, 3}, {G_VVNF, 8}},
    {{G_RD, 5}, {G_HAD, 3}, {G_TAD, 3}, {G_VVNF, 9}},
    {{G_RD, 6}, {G_HBD, 4}, {G_TM, 2}, {G_VVNF, 10}},
    {{G_RD, 7}, {G_HAD, 4}, {G_TM, 3}, {G_VVNF, 11}},
};

QString textoConsecuente(int r, int salida, termino_salida t)
{
    // Outputs 0 to 3 are the four vents in this order.
    static const char *ventanas[4] = {"VENTILACION CENITAL DE PONIENTE", "VENTILACION CENITAL DE LEVANTE",
                                      "VENTILACION LATERAL DE PONIENTE", "VENTILACION LATERAL DE LEVANTE"};
    if (salida < 4) {
        // Only rule 0's first vent uses two spaces before ES.
        const QString sep = (r == 0 && salida == 0) ? QStringLiteral("  ES ") : QStringLiteral(" ES ");
        return QString::fromUtf8(ventanas[salida]) + sep + nombre_termino(t);
    }
    // Output 4 is fogging and any other output past the vents is the thermal screen.
    return (salida == 4 ? QStringLiteral("NEBULIZAICÓN ES ") : QStringLiteral("PANTALLA TÉRMICA ES "))
           + nombre_termino(t);
}

// The member number of a consequent label in its rule's array.
int miembroConsecuente(int r, int salida)
{
    // Rules 0 and 3 number their members in reverse after member 0: rule 3, output 1 gives member
    // 5.
    if (r == 0) {
        static const int m[4] = {0, 3, 2, 1};
        return m[salida];
    }
    if (r == 1 || r == 2)
        return 0;
    if (r == 3) {
        static const int m[6] = {0, 5, 4, 3, 2, 1};
        return m[salida];
    }
    return salida;
}

QString nombreRegla(int r)
{
    // Rule 0 has a caption of its own; other rules take their number.
    if (r == 0)
        return QStringLiteral("REGLA O");
    return QStringLiteral("REGLA ") + QString::number(r);
}

drawing::GraphFrame marcoGrafica(const std::array<LineItem *, 4> &lineas)
{
    drawing::GraphFrame f;
    // Linea_dif[1] gives the left, right and top, and Linea_dif[0]'s Y1 gives the bottom.
    f.xL = lineas[1]->X1();
    f.xR = lineas[1]->X2();
    f.yTop = lineas[1]->Y1();
    f.yBot = lineas[0]->Y1();
    return f;
}

void aplica(LineItem *l, const drawing::Segment &s)
{
    // The segment's two ends replace the line's.
    l->set(s.X1, s.Y1, s.X2, s.Y2);
}

} // namespace talvo::greenhouse
