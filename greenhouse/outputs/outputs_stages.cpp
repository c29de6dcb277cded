#include "outputs_stages.h"

#include "calcula_salida.h"

#include "app/colour.h"
#include "app/numeric.h"
#include "app/widgets.h"
#include "greenhouse/controller/form4.h"

#include <QObject>
#include <QRadioButton>
#include <type_traits>
#include <utility>

using namespace invernadero;

namespace {

const char *const kNombreControles = "controles_salidas";

// Keeps the stage's control pointers with the window they belong to.
class Contenedor : public QObject {
public:
    explicit Contenedor(QObject *parent) : QObject(parent) { setObjectName(QLatin1String(kNombreControles)); }
    ControlesSalidas c;
};

QColor gris() { return talvo::colorFromBgr(0xC0C0C0); }

// Whether the window itself holds the controls of its implication plots
// (implicationPlot(k) with the frame lines and axis labels of plot k).
template <typename F, typename = void>
struct ventana_con_plots : std::false_type {};
template <typename F>
struct ventana_con_plots<F, std::void_t<decltype(std::declval<F &>().implicationPlot(0))>> : std::true_type {};

// The plots' frames, term outlines and axis labels: taken from the window
// when it holds them, otherwise added here as the bottom layer of each plot,
// beneath whatever the rule views draw over them.
template <typename F>
void enlazaPlots(F &w, ControlesSalidas &c)
{
    if constexpr (ventana_con_plots<F>::value) {
        for (int k = 0; k < kNumSalidas; ++k) {
            auto p = w.implicationPlot(k);
            c.Linea_plot[size_t(k)] = p.Linea;
            c.Label_plot[size_t(k)] = p.Label1;
        }
        return;
    } else {
        const QFont etiqueta = talvo::designFont("MS Sans Serif", 8.25, true);
        const auto plots = w.plotOfOutput();
        for (int k = 0; k < kNumSalidas; ++k) {
            PictureBox *p = plots[size_t(k)];
            p->setBackColor(gris());
            std::vector<BoxItem *> nuevos;
            const marco_plot m = marco_plot_diseno(k);
            std::vector<LineItem *> &L = c.Linea_plot[size_t(k)];
            const bool vent = !salida_todo_nada(k);
            const float izq = k == salida_pan ? 240 : 360;
            const float der2 = vent ? 5880 : (k == salida_pan ? 3240 : 3120);
            const float der3 = vent ? 5880 : 3120;
            L.push_back(p->addLine(m.x0, 120, m.x0, 2280));
            L.push_back(p->addLine(m.x1, 120, m.x1, 2280));
            L.push_back(p->addLine(izq, m.ya, der2, m.ya));
            L.push_back(p->addLine(izq, m.yt, der3, m.yt, Qt::black, 1, Qt::DotLine));
            if (vent)
                for (int i = 4; i <= 20; ++i)
                    L.push_back(p->addLine(0, 0, 0, 2160, Qt::black, 1, Qt::SolidLine, k == salida_vcp && i >= 5));
            for (LineItem *l : L)
                nuevos.push_back(l);

            std::vector<LabelItem *> &E = c.Label_plot[size_t(k)];
            auto label = [&](int indice, const QString &texto, float left, float top, bool visible) {
                if (int(E.size()) <= indice)
                    E.resize(size_t(indice) + 1, nullptr);
                LabelItem *l = p->addLabel(texto, left, top, 0, 0, etiqueta, true);
                l->backColor = gris();
                l->visible = visible;
                E[size_t(indice)] = l;
                nuevos.push_back(l);
            };
            if (vent) {
                label(0, QStringLiteral("0"), 120, 2040, true);
                label(1, QStringLiteral("1"), 120, 120, true);
                static const float tick_left[4] = {720, 1440, 3720, 2760};
                for (int i = 2; i <= 10; ++i)
                    label(i, QStringLiteral("Label8"), tick_left[k], 2280, false);
            } else if (k == salida_neb) {
                label(0, QStringLiteral("1"), 120, 120, true);
                label(2, QStringLiteral("Label8"), 600, 2280, false);
                label(3, QStringLiteral("Label8"), 2880, 2280, false);
                label(11, QStringLiteral("0"), 120, 2040, true);
            } else {
                label(0, QStringLiteral("1"), 120, 120, true);
                label(1, QStringLiteral("0"), 120, 2040, true);
                label(2, QStringLiteral("ON"), 480, 2280, false);
                label(3, QStringLiteral("OFF"), 2880, 2280, false);
            }
            // Beneath whatever the box already holds, in creation order.
            for (auto it = nuevos.rbegin(); it != nuevos.rend(); ++it)
                (*it)->sendToBack();
        }
    }
}

void creaGrafica(Form4 &w, ControlesSalidas &c)
{
    PictureBox *p = w.Picture9[0];
    c.Linea_agreg_ref[0] = p->addLine(960, 120, 960, 3600);
    c.Linea_agreg_ref[1] = p->addLine(7560, 240, 7560, 3600);
    c.Linea_agreg_ref[2] = p->addLine(720, 3480, 7680, 3480);
    c.Linea_agreg_ref[3] = p->addLine(960, 240, 7680, 240, Qt::black, 1, Qt::DotLine);
    for (size_t i = 4; i < c.Linea_agreg_ref.size(); ++i)
        c.Linea_agreg_ref[i] = p->addLine(0, 0, 0, 5040);
    c.Linea_concre_vcp = p->addLine(2760, 1080, 2760, 3480, Qt::black, 2);
    for (LineItem *&l : c.Linea_agreg_vcp)
        l = p->addLine(0, 0, 0, 0, talvo::colorFromBgr(0xFF0000), 3, Qt::SolidLine, false);
    const QFont marca = talvo::designFont("MS Sans Serif", 8.25, false);
    for (LabelItem *&l : c.Label6VCP) {
        l = p->addLabel(QStringLiteral("Label8"), 0, 0, 480, 195, marca, true);
        l->backColor = gris();
    }
    const QFont comic = talvo::designFont("Comic Sans MS", 8.25, true);
    for (int r = 0; r < kNumReglas; ++r) {
        LabelItem *l = p->addLabel(QStringLiteral("REGLA %1").arg(r), 0, 0, 0, 0, comic, true);
        l->foreColor = talvo::colorFromBgr(colores_regla[size_t(r)]);
        l->backColor = gris();
        c.Label5VCP[size_t(r)] = l;
    }
    c.Label9 = p->addLabel(QStringLiteral("Label9"), 2520, 3360, 525, 240, comic, true);
    c.Label9->backColor = gris();
}

marco_grafica marcoDe(const ControlesSalidas &c)
{
    marco_grafica m;
    m.X0 = c.Linea_agreg_ref[0]->X1;
    m.X100 = c.Linea_agreg_ref[1]->X1;
    m.Y0 = c.Linea_agreg_ref[2]->Y1;
    m.Ytop = c.Linea_agreg_ref[3]->Y1;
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
    d.grados = w.estado().grado_activacion;
    d.implicacion = w.Implicacion[0]->isChecked() ? funcion_implicacion::minimo
                                                   : funcion_implicacion::producto_algebraico;
    d.metodo = w.opcion_concresion[1]->isChecked() ? metodo_concresion::grupo_b : metodo_concresion::grupo_a;
    d.marco = marcoDe(c);
    for (int r = 0; r < kNumReglas; ++r)
        d.tam_etiquetas[size_t(r)] = {c.Label5VCP[size_t(r)]->width(), c.Label5VCP[size_t(r)]->height()};
    const marcas_eje &marcas = marcas_salida(salida);
    for (size_t k = 0; k < marcas.size(); ++k) {
        c.Label6VCP[k]->setCaption(marcas[k].texto);
        d.tam_marcas.push_back({c.Label6VCP[k]->width(), c.Label6VCP[k]->height()});
    }
    c.Label9->setCaption(abreviatura_salida(salida));
    d.tam_label9 = {c.Label9->width(), c.Label9->height()};

    grafica_salida g;
    const resultado_salida res = invernadero::calcula_salida(salida, d, &g);

    for (size_t k = 0; k < g.marcas.size(); ++k) {
        LabelItem *l = c.Label6VCP[k];
        l->left = g.marcas[k].left;
        l->top = g.marcas[k].top;
        l->show();
    }
    for (size_t i = 0; i < c.Linea_agreg_vcp.size(); ++i) {
        LineItem *l = c.Linea_agreg_vcp[i];
        if (i >= g.segmentos.size()) {
            l->hide();
            continue;
        }
        const linea_grafica &s = g.segmentos[i];
        l->set(s.X1, s.Y1, s.X2, s.Y2);
        l->setVisible(s.visible);
        l->color = c.Label5VCP[size_t(s.regla)]->foreColor;
    }
    for (int r = 0; r < kNumReglas; ++r) {
        const etiqueta_regla &e = g.etiquetas[size_t(r)];
        LabelItem *l = c.Label5VCP[size_t(r)];
        if (e.colocada) {
            l->left = e.pos.left;
            l->top = e.pos.top;
        }
        l->setVisible(e.visible);
    }
    for (int linea : g.al_frente)
        c.Linea_agreg_vcp[size_t(linea)]->bringToFront();

    c.Linea_concre_vcp->set(g.linea_concre.X1, g.linea_concre.Y1, g.linea_concre.X2, g.linea_concre.Y2);
    c.Linea_concre_vcp->setVisible(g.linea_concre.visible);
    c.Label9->left = g.label9_left;
    c.Label9->bringToFront();

    w.Label_salida[size_t(salida)]->setText(res.texto);
    publica_salida(w.estado(), salida, res);
    w.Picture9[0]->update();
}

void actualiza_salidas(Form4 &w)
{
    for (PictureBox *p : w.Picture9)
        p->hide();
    for (int k = 0; k < kNumSalidas; ++k)
        calcula_salida(w, k);
    for (int k = 0; k < kNumSalidas; ++k)
        if (w.opcion_salida[size_t(k)]->isChecked())
            calcula_salida(w, k);
    w.Picture9[0]->show();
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
        return marco_plot{L[0]->X1, L[1]->X1, L[2]->Y1, L[3]->Y1};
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
            l->left = izquierda_marca_plot(m, t.f, l->width());
        }
        w.plotOfOutput()[size_t(k)]->update();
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
