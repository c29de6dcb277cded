/*
 * Builds the aggregation chart's controls on the window and runs the per-output routine against
 * them. The creation hook registered by addOutputStages makes a named Contenedor child of the
 * window that holds the control pointers, links the plots and builds the chart items.
 * calcula_salida finds that container by name and gathers the degrees, options, frame and caption
 * sizes into datos_salida. It then runs the plain routine and applies the chart it returns to the
 * items. The window calls that have no container do nothing, so the creation hook must run first.
 */
#include "outputs_stages.h"

#include "calcula_salida.h"

#include "app/pictures/color.h"
#include "app/basics/numeric.h"
#include "app/windows/widgets.h"
#include "greenhouse/controller/form4.h"

#include <QObject>
#include <QRadioButton>

namespace talvo::greenhouse {

namespace {

// The name controlesSalidas looks for among the window's direct children; Contenedor sets the same
// name.
const char *const kNombreControles = "controles_salidas";

// Keeps the stage's control pointers with the window they belong to.
class Contenedor : public QObject {
public:
    // Parenting to the window ties the container's lifetime to it.
    explicit Contenedor(QObject *parent) : QObject(parent) { setObjectName(QLatin1String(kNombreControles)); }
    ControlesSalidas c;
};

QColor gris()
{
    return talvo::colorFromBgr(0xC0C0C0);
}

// The plots' frames, term outlines and axis labels, as the window made them.
void enlazaPlots(const Form4 &w, ControlesSalidas &c)
{
    for (int k = 0; k < kNumSalidas; ++k) {
        const auto p = w.controls().implicationPlot(k);
        c.Linea_plot[size_t(k)] = p.Linea;
        c.Label_plot[size_t(k)] = p.Label1;
    }
}

void creaGrafica(Form4 &w, ControlesSalidas &c)
{
    PictureBox *p = w.controls().Picture9[0];
    c.Linea_agreg_ref[0] = p->addLine(960, 120, 960, 3600);
    c.Linea_agreg_ref[1] = p->addLine(7560, 240, 7560, 3600);
    c.Linea_agreg_ref[2] = p->addLine(720, 3480, 7680, 3480);
    c.Linea_agreg_ref[3] = p->addLine(960, 240, 7680, 240, Qt::black, 1, Qt::DotLine);
    for (size_t i = 4; i < c.Linea_agreg_ref.size(); ++i)
        c.Linea_agreg_ref[i] = p->addLine(0, 0, 0, 5040);
    c.Linea_concre_vcp = p->addLine(2760, 1080, 2760, 3480, Qt::black, 2);
    // Created hidden; each run sets their ends, visibility and colour.
    for (LineItem *&l : c.Linea_agreg_vcp)
        l = p->addLine(0, 0, 0, 0, talvo::colorFromBgr(0xFF0000), 3, Qt::SolidLine, false);
    const QFont marca = talvo::designFont("MS Sans Serif", 8.25, false);
    for (LabelItem *&l : c.Label6VCP) {
        l = p->addLabel(QStringLiteral("Label8"), 0, 0, 480, 195, marca, true);
        l->setBackColor(gris());
    }
    const QFont comic = talvo::designFont("Comic Sans MS", 8.25, true);
    // Each segment line later takes the fore colour of its rule's tag, so the colour set here is
    // the rule's colour in the chart.
    for (int r = 0; r < kNumReglas; ++r) {
        LabelItem *l = p->addLabel(QStringLiteral("REGLA %1").arg(r), 0, 0, 0, 0, comic, true);
        l->setForeColor(talvo::colorFromBgr(colores_regla[size_t(r)]));
        l->setBackColor(gris());
        c.Label5VCP[size_t(r)] = l;
    }
    c.Label9 = p->addLabel(QStringLiteral("Label9"), 2520, kTopAbreviatura, 525, 240, comic, true);
    c.Label9->setBackColor(gris());
}

// The frame is taken from the lines' current coordinates, so moving a reference line moves the
// whole chart.
marco_grafica marcoDe(const ControlesSalidas &c)
{
    marco_grafica m;
    m.X0 = c.Linea_agreg_ref[0]->X1();
    m.X100 = c.Linea_agreg_ref[1]->X1();
    m.Y0 = c.Linea_agreg_ref[2]->Y1();
    m.Ytop = c.Linea_agreg_ref[3]->Y1();
    return m;
}

} // namespace

ControlesSalidas *controlesSalidas(Form4 &w)
{
    auto *k = w.findChild<Contenedor *>(QLatin1String(kNombreControles), Qt::FindDirectChildrenOnly);
    return k ? &k->c : nullptr;
}

void calcula_salida(Form4 &w, int salida)
{
    ControlesSalidas *cp = controlesSalidas(w);
    if (!cp)
        return;
    ControlesSalidas &c = *cp;

    // Clear what the run before left: spare frame lines, segments from 4 on
    // (0 to 3 are rewritten below), ticks and tags.
    for (size_t i = 4; i < c.Linea_agreg_ref.size(); ++i)
        c.Linea_agreg_ref[i]->hide();
    for (size_t i = 4; i < c.Linea_agreg_vcp.size(); ++i)
        c.Linea_agreg_vcp[i]->hide();
    for (LabelItem *l : c.Label6VCP)
        l->hide();
    for (LabelItem *l : c.Label5VCP)
        l->hide();

    datos_salida d;
    // The degrees come from the shared state and must be filled before this runs.
    d.grados = w.estado().grado_activacion;
    d.implicacion = w.controls().Implicacion[0]->isChecked() ? funcion_implicacion::minimo
                                                             : funcion_implicacion::producto_algebraico;
    d.metodo = w.controls().opcion_concresion[1]->isChecked() ? metodo_concresion::grupo_b : metodo_concresion::grupo_a;
    d.marco = marcoDe(c);
    for (int r = 0; r < kNumReglas; ++r)
        d.tam_etiquetas[size_t(r)] = {c.Label5VCP[size_t(r)]->width(), c.Label5VCP[size_t(r)]->height()};
    // Captions are set before the sizes are read, because the routine centres each tick by its
    // captioned width.
    const marcas_eje &marcas = marcas_salida(salida);
    for (size_t k = 0; k < marcas.size(); ++k) {
        c.Label6VCP[k]->setCaption(marcas[k].texto);
        d.tam_marcas.push_back({c.Label6VCP[k]->width(), c.Label6VCP[k]->height()});
    }
    c.Label9->setCaption(abreviatura_salida(salida));
    d.tam_label9 = {c.Label9->width(), c.Label9->height()};

    // A fresh chart for each call, so nothing from an earlier output's run carries over.
    grafica_salida g;
    const resultado_salida res = greenhouse::calcula_salida(salida, d, &g);

    for (size_t k = 0; k < g.marcas.size(); ++k) {
        LabelItem *l = c.Label6VCP[k];
        l->setLeft(g.marcas[k].left);
        l->setTop(g.marcas[k].top);
        l->show();
    }
    // Every segment past this run's count is hidden. A drawn segment's regla is always a rule
    // index, so the tag lookup stays in range.
    for (size_t i = 0; i < c.Linea_agreg_vcp.size(); ++i) {
        LineItem *l = c.Linea_agreg_vcp[i];
        if (i >= g.segmentos.size()) {
            l->hide();
            continue;
        }
        const linea_grafica &s = g.segmentos[i];
        l->set(s.X1, s.Y1, s.X2, s.Y2);
        l->setVisible(s.visible);
        l->setColor(c.Label5VCP[size_t(s.regla)]->foreColor());
    }
    for (int r = 0; r < kNumReglas; ++r) {
        const etiqueta_regla &e = g.etiquetas[size_t(r)];
        LabelItem *l = c.Label5VCP[size_t(r)];
        // A tag whose rule was not drawn keeps its old place, but its visibility is still set.
        if (e.colocada) {
            l->setLeft(e.pos.left);
            l->setTop(e.pos.top);
        }
        l->setVisible(e.visible);
    }
    // Lines come forward in the routine's order, so the last one brought forward, from the least
    // activated rule, ends on top.
    for (int linea : g.al_frente)
        c.Linea_agreg_vcp[size_t(linea)]->bringToFront();

    c.Linea_concre_vcp->set(g.linea_concre.X1, g.linea_concre.Y1, g.linea_concre.X2, g.linea_concre.Y2);
    c.Linea_concre_vcp->setVisible(g.linea_concre.visible);
    c.Label9->setLeft(g.label9_left);
    c.Label9->setTop(g.label9_top);
    // Brought forward after the segments so the abbreviation stays above them.
    c.Label9->bringToFront();

    w.controls().Label_salida[size_t(salida)]->setText(res.texto);
    // valor_concresion is one field for all outputs, so after several runs it holds the last run's
    // value.
    publica_salida(w.estado(), salida, res);
}

void actualiza_salidas(Form4 &w)
{
    // The pictures stay hidden while the outputs are computed; only Picture9(0) is shown again.
    for (PictureBox *p : w.controls().Picture9)
        p->hide();
    for (int k = 0; k < kNumSalidas; ++k)
        calcula_salida(w, k);
    // A second pass reruns each checked output after all of them, so the chart and the shared
    // value show the last checked output.
    for (int k = 0; k < kNumSalidas; ++k)
        if (w.controls().opcion_salida[size_t(k)]->isChecked())
            calcula_salida(w, k);
    w.controls().Picture9[0]->show();
}

void dibuja_conjuntos_salida(Form4 &w)
{
    ControlesSalidas *cp = controlesSalidas(w);
    if (!cp)
        return;
    ControlesSalidas &c = *cp;
    for (size_t i = 4; i < c.Linea_plot[salida_vcp].size(); ++i)
        c.Linea_plot[salida_vcp][i]->hide();
    auto marcoDePlot = [&](int k) {
        const std::vector<LineItem *> &L = c.Linea_plot[size_t(k)];
        return marco_plot{L[0]->X1(), L[1]->X1(), L[2]->Y1(), L[3]->Y1()};
    };
    for (int k = salida_vcp; k <= salida_vll; ++k) {
        const std::vector<linea_grafica> lineas = lineas_conjuntos(k, marcoDePlot(k));
        std::vector<LineItem *> &L = c.Linea_plot[size_t(k)];
        for (size_t i = 0; i < lineas.size() && 4 + i < L.size(); ++i) {
            L[4 + i]->set(lineas[i].X1, lineas[i].Y1, lineas[i].X2, lineas[i].Y2);
            L[4 + i]->show();
        }
    }
    for (int k = 0; k < kNumSalidas; ++k) {
        const marco_plot m = marcoDePlot(k);
        for (const marca_plot &t : marcas_plot(k)) {
            LabelItem *l = c.Label_plot[size_t(k)][size_t(t.indice)];
            l->setCaption(t.texto);
            l->show();
            // Placed after the caption is set, so the width used for centring is the captioned
            // one.
            l->setLeft(izquierda_marca_plot(m, t.f, l->width()));
        }
    }
}

void addOutputStages(GreenhouseStages &s)
{
    s.crea_controles.push_back([](Form4 &f) {
        auto *k = new Contenedor(&f);
        enlazaPlots(f, k->c);
        creaGrafica(f, k->c);
    });
    s.actualiza_salidas = [](Form4 &f) { actualiza_salidas(f); };
    s.dibuja_conjuntos_salida = [](Form4 &f) { dibuja_conjuntos_salida(f); };
}

} // namespace talvo::greenhouse
