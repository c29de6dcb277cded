/*
 * Drives the selected rule's views on the IMPLICACIÓN DIFUSA page, turning the plain data from
 * vista_reglas into shown, hidden and moved lines and labels. Command_regla_Click sets the rule's
 * name, output buttons, banners and tooltips, stores the rule in the window's state, then calls
 * dibuja_consecuentes_regla through the window, which ends by calling dibuja_implicacion_regla.
 * Both drawing steps read the rule from estado().regla_seleccionada and its degree from
 * grado_activacion, so the selection must be stored before they run. addRuleViewStages hands the
 * three steps to the window as callbacks.
 */
#include "rule_views_stages.h"

#include "vista_reglas.h"

#include "greenhouse/controller/form4.h"

#include <QRadioButton>
#include <algorithm>

namespace talvo::greenhouse::implicacion {

namespace {

// The rule the page shows; anything outside 0..14 counts as rule 0.
int regla_mostrada(const estado_invernadero &e)
{
    // An index below 0 or at kNumReglas and up, e.g. -1 or 15, gives rule 0, so the table and
    // degree lookups below stay in range.
    const int r = e.regla_seleccionada;
    return (r >= 0 && r < kNumReglas) ? r : 0;
}

marco_grafico marco_de(const Form4Controls::ImplicationPlot &p)
{
    return {p.Linea[0]->X1(), p.Linea[1]->X1(), p.Linea[2]->Y1(), p.Linea[3]->Y1()};
}

void coloca(LineItem *l, const std::optional<Segment> &s)
{
    // An empty segment leaves the line untouched; the callers hide every line first, so it stays
    // hidden.
    if (!s)
        return;
    l->set(s->X1, s->Y1, s->X2, s->Y2);
    l->show();
}

} // namespace

void dibuja_consecuentes_regla(Form4 &f)
{
    // Everything is hidden first because a rule with no consequent on an output yields no
    // segments, and the previous rule's lines would otherwise stay on show.
    for (int k = 0; k < kNumSalidas; ++k)
        for (LineItem *l : f.controls().implicationPlot(k).Linea2)
            l->hide();

    const estado_invernadero &e = f.estado();
    const int r = regla_mostrada(e);
    // One degree, the rule's activation, sets the degree line's height in all six plots.
    const double m = e.grado_activacion[size_t(r)];

    for (int k = 0; k < kNumSalidas; ++k) {
        const Form4Controls::ImplicationPlot p = f.controls().implicationPlot(k);
        const lineas_grafico l = lineas_consecuente(marco_de(p), tabla_consecuentes[size_t(r)][size_t(k)], m);
        // Linea2[0] and [1] take the term's outline and Linea2[2] the degree line, the order
        // lineas_consecuente fills.
        for (size_t i = 0; i < 3; ++i)
            coloca(p.Linea2[i], l[i]);
    }

    // Degree tags, centred on their degree line at the rule's place.
    for (int k = 0; k < kNumSalidas; ++k)
        f.controls().implicationPlot(k).Label->show();
    // Tags are all shown above and hidden here only where fraccion_etiqueta_grado is empty, i.e.
    // the rule has no consequent on output k.
    for (int k = 0; k < kNumSalidas; ++k) {
        const Form4Controls::ImplicationPlot p = f.controls().implicationPlot(k);
        LabelItem *tag = p.Label;
        tag->setCaption(texto_etiqueta_grado(r));
        const std::optional<double> fr = fraccion_etiqueta_grado(r, k);
        if (!fr) {
            tag->hide();
            continue;
        }
        // Reads Linea2[2]'s Y1, the degree line placed in the loop above, so this loop must come
        // after it; the tag's size depends on the caption set just before.
        const auto lugar = lugar_etiqueta_grado(marco_de(p), *fr, p.Linea2[2]->Y1(), tag->width(), tag->height());
        tag->setLeft(lugar.x);
        tag->setTop(lugar.y);
    }

    // Term captions back to the plain colors, then the rule's terms marked.
    const QColor texto = f.controls().Label_vcp1[1]->foreColor();
    const QColor fondo = f.controls().Picture7->backColor();
    for (int k = 0; k < kNumSalidas; ++k) {
        const std::vector<LabelItem *> &a = f.controls().implicationPlot(k).Label1;
        // Vent plots reset every member from 2 on; fogging and thermal screen only members 2 and
        // 3, their OFF and ON captions.
        const size_t last = k < 4 ? a.size() : 4;
        for (size_t i = 2; i < last; ++i) {
            // The label arrays have gaps (null members), which are skipped.
            if (!a[i])
                continue;
            a[i]->setForeColor(texto);
            a[i]->setBackColor(fondo);
        }
    }
    for (int k = 0; k < kNumSalidas; ++k) {
        const termino_salida t = tabla_consecuentes[size_t(r)][size_t(k)];
        if (t == termino_salida::ninguno)
            continue;
        // The mark color is the window-background color of the output's banner Label_GDA2(k).
        const QColor color = f.controls().Label_GDA2[size_t(k)]->palette().color(QPalette::Window);
        // miembro_etiqueta_eje gives the caption's index, e.g. 25% is member 4; a null member
        // leaves the plot unmarked.
        if (LabelItem *l = f.controls().implicationPlot(k).Label1[size_t(miembro_etiqueta_eje(t))])
            l->setForeColor(color);
    }

    f.dibuja_implicacion_regla();
}

void dibuja_implicacion_regla(Form4 &f)
{
    // Cleared first for the same reason as the consequent layer: outputs without a consequent get
    // no segments.
    for (int k = 0; k < kNumSalidas; ++k)
        for (LineItem *l : f.controls().implicationPlot(k).Linea3)
            l->hide();
    // Implicacion[0] checked means Mínimo; any other state gives the algebraic product.
    const funcion_implicacion fn = f.controls().Implicacion[0]->isChecked() ? funcion_implicacion::minimo
                                                                            : funcion_implicacion::producto_algebraico;
    const estado_invernadero &e = f.estado();
    const int r = regla_mostrada(e);
    const double m = e.grado_activacion[size_t(r)];
    for (int k = 0; k < kNumSalidas; ++k) {
        const Form4Controls::ImplicationPlot p = f.controls().implicationPlot(k);
        const lineas_grafico l = lineas_implicacion(marco_de(p), tabla_consecuentes[size_t(r)][size_t(k)], m, fn);
        for (size_t i = 0; i < 3; ++i)
            coloca(p.Linea3[i], l[i]);
    }
}

void Command_regla_Click(Form4 &f, int n)
{
    // An out-of-range n returns before anything changes, so the page keeps its previous rule.
    if (n < 0 || n >= kNumReglas)
        return;
    f.controls().LABEL_GDA1->setText(f.controls().Command_regla[size_t(n)]->text());
    f.controls().LABEL_GDA1->adjustSize();

    const std::vector<int> salidas = salidas_de_regla(n);
    auto actua = [&](int k) { return std::find(salidas.begin(), salidas.end(), k) != salidas.end(); };
    // Buttons of outputs the rule does not act on are hidden; only the shown ones get a new
    // caption.
    for (int k = 0; k < kNumSalidas; ++k)
        f.controls().Option2[size_t(k)]->setVisible(actua(k));
    for (int k : salidas)
        f.controls().Option2[size_t(k)]->setText(texto_opcion_salida(n, k));

    for (QLabel *b : f.controls().Label_GDA2)
        b->hide();
    for (int k : salidas) {
        f.controls().Label_GDA2[size_t(k)]->setText(texto_banner_consecuente(n, k));
        f.controls().Label_GDA2[size_t(k)]->show();
    }

    // The same tooltip, with rule n's degree, goes on all six tags whatever the output.
    const QString tip = texto_grado_implicacion(n, f.estado().grado_activacion[size_t(n)]);
    for (int k = 0; k < kNumSalidas; ++k)
        f.controls().implicationPlot(k).Label->setToolTip(tip);

    const std::array<PictureBox *, 6> plots = f.controls().plotOfOutput();
    for (int k = 0; k < kNumSalidas; ++k)
        f.controls().Label_GDA2[size_t(k)]->move(plots[size_t(k)]->x(), f.controls().Label_GDA2[size_t(k)]->y());

    // Stored before drawing, because both drawing steps take the rule from the state, not from n.
    f.estado().regla_seleccionada = std::int16_t(n);
    // After the plots are redrawn, the checked output button's click handler runs again.
    f.dibuja_consecuentes_regla();

    // The output selector again: the chosen output's plot stays on show, or
    // the choice moves to the rule's first output.
    for (int k = 0; k < kNumSalidas; ++k)
        if (f.controls().Option2[size_t(k)]->isChecked())
            f.Option2_Click(k);
}

} // namespace talvo::greenhouse::implicacion

namespace talvo::greenhouse {

void addRuleViewStages(GreenhouseStages &s)
{
    // Each callback forwards to the implicacion function of the same name.
    s.dibuja_consecuentes_regla = [](Form4 &f) { implicacion::dibuja_consecuentes_regla(f); };
    s.dibuja_implicacion_regla = [](Form4 &f) { implicacion::dibuja_implicacion_regla(f); };
    s.Command_regla_Click = [](Form4 &f, int n) { implicacion::Command_regla_Click(f, n); };
}

} // namespace talvo::greenhouse
