// What the greenhouse window shows of the state: the degree display, the rule
// degrees, the greenhouse drawing, and the later steps it runs.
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

// ---------------------------------------------------------------------------
// Procedures

void Form4::calcula_grados_antecedentes(int p)
{
    // The degrees are written into the shared state first, because the display step reads them
    // back from estado() rather than taking them as arguments.
    greenhouse::calcula_grados_antecedentes(estado(), p);
    muestra_grados_antecedentes(p);
}

// Hides every level line and tag, redraws sensor p's triangle from its caption, lays out level
// lines for the input in entrada_mostrada, then rewrites and recolours every degree caption.
void Form4::muestra_grados_antecedentes(int p)
{
    const estado_invernadero &e = estado();
    const drawing::GraphFrame f = marcoGrafica(Linea_dif);
    for (int k = 0; k < 5; ++k) {
        // All five slots start hidden so that slots of a previously shown input with more slots do
        // not linger; only slots with a degree above zero are shown again below.
        Linea_act[size_t(k)]->hide();
        Label_act[size_t(k)]->hide();
    }
    // With p outside 0 to 4 no triangle is redrawn, but the level lines and captions are still
    // refreshed.
    if (p >= 0 && p <= 4) {
        // The reading as shown in its caption.
        const double v = numero_desde_texto(valor[size_t(p)]->text()).value_or(0.0);
        const auto tri = drawing::sensorTriangle(f, p, v, e.precision_sensor[size_t(p)]);
        for (int j = 0; j < 3; ++j)
            aplica(Linea_difTriangulo[size_t(p)][size_t(j)], tri[size_t(j)]);
    }
    // The level lines follow the input whose graph is shown, which need not be p.
    const int m = e.entrada_mostrada;
    if (m >= 0 && m <= 4) {
        std::vector<float> widths;
        // Slots are counted until gradoDeRanura finds no degree: input 3 has VVL, VVM and VVF at k
        // 0, 1 and 2, so three widths; VVNF has input -1 and is never a slot.
        for (int k = 0; k < 5 && gradoDeRanura(m, k) >= 0; ++k)
            widths.push_back(Label_act[size_t(k)]->width());
        const std::vector<float> lefts = drawing::degreeTagLefts(f, widths);
        for (size_t k = 0; k < widths.size(); ++k) {
            const int gIdx = gradoDeRanura(m, int(k));
            const double d = valorGrado(e, gIdx);
            // A slot whose degree is 0 stays hidden but is still positioned, so it is already in
            // place once it turns positive.
            if (d > 0) {
                Linea_act[k]->show();
                Label_act[k]->show();
            }
            const drawing::Segment level = drawing::levelLine(f, d);
            aplica(Linea_act[k], level);
            LabelItem *tag = Label_act[k];
            // For example degree G_VVF gets the caption "M_VVF".
            tag->setCaption(QStringLiteral("M_") + QString::fromLatin1(kGrados[gIdx].abreviatura));
            // The tag shares the tooltip of member 1 of the degree's caption array, or none when
            // that member is null.
            tag->setToolTip(label_grado[size_t(gIdx)][1] ? label_grado[size_t(gIdx)][1]->toolTip() : QString());
            // The tag's top follows the level line just computed, so it moves with the degree.
            tag->setTop(drawing::degreeTagTop(level, tag->height()));
            tag->setLeft(lefts[k]);
        }
    }
    // Every one of the eighteen degrees gets its value text, including VVNF, which valorGrado
    // derives as 1 minus M_VVF.
    for (int gIdx = 0; gIdx < kNumGradosMostrados; ++gIdx) {
        const QString t = texto_numero(valorGrado(e, gIdx));
        for (QLabel *v : valor_grado[size_t(gIdx)])
            if (v)
                v->setText(t);
    }
    for (int gIdx = 0; gIdx < kNumGradosMostrados; ++gIdx) {
        // Green marks a degree above zero and red one at zero, on the captions and value labels
        // alike.
        const QColor c = valorGrado(e, gIdx) > 0 ? kVerde : kRojo;
        for (QLabel *l : label_grado[size_t(gIdx)])
            if (l)
                talvo::setForeColor(l, c, kTextReach);
        for (QLabel *v : valor_grado[size_t(gIdx)])
            if (v)
                talvo::setForeColor(v, c, kTextReach);
    }
}

void Form4::calcula_grados_activacion()
{
    // selectedAnd gives -1 when no AND option is checked, and that is passed to operador as it is.
    greenhouse::calcula_grados_activacion(estado(), operador(selectedAnd()));
    ganchos_->muestra_grados_activacion();
}

void Form4::dibuja_invernadero()
{
    const estado_invernadero &e = estado();
    // The rest positions, the output percentages and the body rectangle are copied out of the
    // state and the controls so that greenhousePose works on plain values only.
    drawing::ActuatorRest rest;
    rest.vcp_x1 = e.vcp_x1;
    rest.vcp_x2 = e.vcp_x2;
    rest.vcp_y1 = e.vcp_y1;
    rest.vcp_y2 = e.vcp_y2;
    rest.vcl_x1 = e.vcl_x1;
    rest.vcl_x2 = e.vcl_x2;
    rest.vcl_y1 = e.vcl_y1;
    rest.vcl_y2 = e.vcl_y2;
    rest.vlp_x2 = e.vlp_x2;
    rest.vlp_y1 = e.vlp_y1;
    rest.vlp_y2 = e.vlp_y2;
    rest.vll_x2 = e.vll_x2;
    rest.vll_y2 = e.vll_y2;
    rest.pan_x1 = e.pan_x1;
    rest.pan_x2 = e.pan_x2;
    drawing::Outputs out;
    out.porcentaje_vcp = e.porcentaje_vcp;
    out.porcentaje_vcl = e.porcentaje_vcl;
    out.porcentaje_vlp = e.porcentaje_vlp;
    out.porcentaje_vll = e.porcentaje_vll;
    out.nebulizacion_on = e.nebulizacion_on;
    out.pantalla_on = e.pantalla_on;
    drawing::BodyRect body;
    body.left = Shape2[0]->left();
    body.top = Shape2[0]->top();
    body.width = Shape2[0]->width();
    body.height = Shape2[0]->height();
    drawing::ActuatorDesign design;
    // The screen's design line is read from the control's current coordinates.
    design.pantalla_termica = {pantalla_termica->X1(), pantalla_termica->Y1(), pantalla_termica->X2(),
                               pantalla_termica->Y2()};
    const drawing::GreenhousePose pose = drawing::greenhousePose(rest, out, design, body);
    aplica(ventana_vcp, pose.ventana_vcp);
    aplica(ventana_vcl, pose.ventana_vcl);
    aplica(ventana_vlp, pose.ventana_vlp);
    aplica(ventana_vll, pose.ventana_vll);
    // All twelve drops are shown or hidden together by the one flag.
    for (ShapeItem *s : Shape3)
        s->setVisible(pose.dropsVisible);
    // Only X2 of the thermal screen moves; X1, Y1 and Y2 keep the line's own values.
    pantalla_termica->set(pantalla_termica->X1(), pantalla_termica->Y1(), pose.pantalla_termica.X2,
                          pantalla_termica->Y2());
    for (int k = 0; k < 6; ++k)
        Label8[size_t(k)]->setCaption(pose.captions[size_t(k)]);
}

// ---------------------------------------------------------------------------
// Later steps

void Form4::dibuja_consecuentes_regla()
{
    // Each later step is an optional callback in stages_; when it is unset, the call does nothing.
    if (stages_.dibuja_consecuentes_regla)
        stages_.dibuja_consecuentes_regla(*this);
}

void Form4::dibuja_implicacion_regla()
{
    if (stages_.dibuja_implicacion_regla)
        stages_.dibuja_implicacion_regla(*this);
}

void Form4::Command_regla_Click(int n)
{
    if (stages_.Command_regla_Click)
        stages_.Command_regla_Click(*this, n);
}

void Form4::actualiza_salidas()
{
    if (stages_.actualiza_salidas)
        stages_.actualiza_salidas(*this);
}

void Form4::dibuja_conjuntos_salida()
{
    if (stages_.dibuja_conjuntos_salida)
        stages_.dibuja_conjuntos_salida(*this);
}

} // namespace talvo::greenhouse
