// The greenhouse window: its small controls, its making, the wiring of its
// controls to their handlers and its start-up.
#include "form4.h"

#include "app/windows/window_names.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>

#include <initializer_list>

namespace talvo::greenhouse {

// ---------------------------------------------------------------------------
// Small controls

void ClickLabel::mousePressEvent(QMouseEvent *e)
{
    // The base press handling runs first, then clicked is emitted with no button or position, so a
    // press with any mouse button counts as a click.
    QLabel::mousePressEvent(e);
    emit clicked();
}

// ---------------------------------------------------------------------------

Form4::Form4(std::shared_ptr<estado_invernadero> estado, GreenhouseStages stages, QWidget *parent)
    : QWidget(parent, Qt::Window), estado_(std::move(estado)), stages_(std::move(stages))
{
    // Before any control is made: a screen reader may ask about a control
    // as soon as it exists.
    installGreenhouseAccessibility();
    setObjectName(talvo::window::Form4);
    setWindowTitle(QStringLiteral("Simulación del Control Difuso de un Invernadero"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFont(talvo::condensedMsSansSerif());
    // A fixed border: the window takes the main window's width, and is as tall
    // as its pages need, and the user cannot stretch it into empty space.
    setFixedSize(designMinimumSize());

    buildTopPanel();
    s0 = new QFrame(this);
    s0->setFrameShape(QFrame::NoFrame);
    placeTwips(s0, 0, 120, 14295, 8415);
    TabStrip1 = new FocusTabBar(s0);
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    // Five tabs in the order of the inference steps; selectedTab reports them as 1 to 5.
    for (const char *t : {"ENTRADAS", "GRADO DE ACTIVACIÓN", "IMPLICACIÓN DIFUSA", "AGREGACIÓN/CONCRESIÓN", "SALIDAS"})
        TabStrip1->addTab(QString::fromUtf8(t));
    // The pages cover the strip's lower edge; only its tabs stay in view.
    placeTwips(TabStrip1, 1680, 3855, 8895, 345);
    {
        // Centred on its design place, and wide enough for every tab.
        const int need = TabStrip1->sizeHint().width();
        // The bar only ever widens about its centre and is never narrowed. For example, a bar at x
        // 100 and 600 px wide has centre (100 + 699) / 2 = 399; if it needs 700 px, it moves to x
        // 399 - 350 = 49 with width 700.
        if (need > TabStrip1->width()) {
            const int centre = TabStrip1->geometry().center().x();
            TabStrip1->setGeometry(centre - need / 2, TabStrip1->y(), need, TabStrip1->height());
        }
    }
    // BASE is filled at indices 1 to 5, one frame per tab, and slot 0 is not made here. All five
    // share one rectangle, and only frames 1 and 5 start visible.
    for (int k = 1; k <= 5; ++k) {
        BASE[size_t(k)] = new QFrame(s0);
        BASE[size_t(k)]->setFrameShape(QFrame::Box);
        BASE[size_t(k)]->setFrameShadow(QFrame::Sunken);
        placeTwips(BASE[size_t(k)], 120, 4200, 11655, 3975);
        BASE[size_t(k)]->setVisible(k == 1 || k == 5);
    }
    // The lower area reaches up to the window's top edge; the control panel
    // has to lie over it, or the empty area would swallow every click meant
    // for the panel's bars, buttons and options.
    Frame4->raise();
    // The pages are built before crea_controles runs, so controls a stage adds can go on any page.
    // All of this happens before connectHandlers and Form_Load, which wire and load every control.
    buildInputsPage();
    buildActivationPage();
    buildImplicationPage();
    buildOutputsPage();
    buildGreenhouse();
    for (const auto &crea : stages_.crea_controles)
        crea(*this);
    // Wiring must come before Form_Load. Form_Load dereferences ganchos_, which only
    // connectHandlers creates, and calls handlers whose effects travel through the connections
    // made there.
    connectHandlers();
    Form_Load();
    // Runs last because it reads captions and tab texts of controls the build steps made, hides
    // the rule buttons and chains the Tab order over every control that exists by then.
    buildAccessibility();
}

// Defined here, where ganchos_invernadero is a complete type, because the unique_ptr member needs
// the full type to delete it.
Form4::~Form4() = default;

// Static, so it needs no window. The design measures 11880 by 8415 twips, which at 96 dots per
// inch (15 twips to a pixel) is 792 by 561 pixels.
QSize Form4::designMinimumSize()
{
    // The pages end 8295 twips below the top of the client area.
    return QSize(talvo::twipsToPixels(11880), talvo::twipsToPixels(8415));
}

// ---------------------------------------------------------------------------
// Wiring

void Form4::connectHandlers()
{
    // Each array is wired with its index captured by value, so one handler serves a whole array
    // and learns which member fired. Each loop bound is the number of members indexed in that
    // array.
    for (int i = 0; i < 5; ++i) {
        connect(SCROL_ENTRADA[size_t(i)], &QScrollBar::valueChanged, this, [this, i] { SCROL_ENTRADA_Change(i); });
        connect(BOTON_MAS[size_t(i)], &QPushButton::clicked, this, [this, i] { BOTON_MAS_Click(i); });
        connect(BOTON_MENOS[size_t(i)], &QPushButton::clicked, this, [this, i] { BOTON_MENOS_Click(i); });
        connect(Entrada[size_t(i)], &ClickLabel::clicked, this, [this, i] { Entrada_Click(i); });
        // toggled fires for the option turned off as well as the one turned on. The check makes a
        // choice run its handler once, for the newly chosen option only.
        connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
    }
    for (int i = 0; i < 6; ++i)
        connect(BOTON_ALEATORIO[size_t(i)], &QPushButton::clicked, this, [this, i] { BOTON_ALEATORIO_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(Command2[size_t(i)], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    for (int i = 0; i < 7; ++i)
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(Operador_And[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Operador_And_Click(i);
        });
    for (int i = 0; i < 2; ++i) {
        connect(Implicacion[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Implicacion_Click(i);
        });
        connect(opcion_concresion[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                opcion_concresion_Click(i);
        });
    }
    for (int i = 0; i < 6; ++i) {
        connect(opcion_salida[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                opcion_salida_Click(i);
        });
        connect(Option2[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option2_Click(i);
        });
    }
    for (int r = 0; r < 15; ++r) {
        connect(label_regla[size_t(r)], &ClickLabel::clicked, this, [this, r] { label_regla_Click(r); });
        connect(Label3[size_t(r)], &ClickLabel::clicked, this, [this, r] { Label3_Click(r); });
        connect(label_regla_implic[size_t(r)], &ClickLabel::clicked, this, [this, r] { label_regla_implic_Click(r); });
        connect(Command_regla[size_t(r)], &QPushButton::clicked, this, [this, r] { Command_regla_Click(r); });
    }
    // The new index is dropped, because TabStrip1_Click takes no argument.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(Picture2, &PictureBox::mousePressed, this,
            [this](Qt::MouseButton b, float x, float y) { Picture2_MouseDown(b, x, y); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

    // The hooks live as long as the window. Each one captures this, so a step may call them only
    // while the window exists.
    ganchos_ = std::make_unique<ganchos_invernadero>();
    ganchos_invernadero &g = *ganchos_;
    // The value is set without blocking signals, so a change reaches SCROL_ENTRADA_Change just
    // like a user's move. An unchanged value emits nothing.
    g.asigna_barra = [this](int i, int v) { SCROL_ENTRADA[size_t(i)]->setValue(v); };
    g.muestra_valor = [this](int i) { valor[size_t(i)]->setText(texto_numero(estado().valor_entrada[size_t(i)])); };
    g.muestra_precision = [this](int i) {
        TEXTO_PRECISION[size_t(i)]->setText(texto_numero(estado().precision_sensor[size_t(i)]));
    };
    g.muestra_grados_antecedentes = [this](int p) { muestra_grados_antecedentes(p); };
    // The texts go first, then the colours: green for a rule regla_activa reports active, red
    // otherwise.
    g.muestra_grados_activacion = [this] {
        // The captions and colors of the rule degrees just computed.
        const estado_invernadero &e = estado();
        for (int r = 0; r < 15; ++r) {
            const QString t = texto_numero(e.grado_activacion[size_t(r)]);
            label_activacion[size_t(r)]->setText(t);
            Label_gda[size_t(r)]->setText(t);
        }
        for (int r = 0; r < 15; ++r) {
            const QColor c = regla_activa(e, r) ? kVerde : kRojo;
            talvo::setForeColor(label_regla[size_t(r)], c, kTextReach);
            talvo::setForeColor(label_regla1[size_t(r)], c, kTextReach);
            // Copies the colour just given to label_regla instead of testing the rule again, so
            // this line must stay after the setForeColor calls above.
            talvo::setForeColor(label_regla_implic[size_t(r)],
                                label_regla[size_t(r)]->palette().color(QPalette::WindowText), kTextReach);
        }
        for (int r = 0; r < 15; ++r)
            for (QLabel *c : cons_regla[size_t(r)])
                talvo::setForeColor(c, regla_activa(e, r) ? kVerde : kRojo, kTextReach);
    };
    // Hides all six implication plots and every Label_GDA2 tag; nothing in this hook shows them
    // again.
    g.oculta_graficos_implicacion = [this] {
        for (PictureBox *p : {Picture3, Picture4, Picture5, Picture6, Picture7, Picture8})
            p->hide();
        for (QLabel *l : Label_GDA2)
            l->hide();
    };
    // These hooks only forward to the window's own methods, so a controller step can reach them
    // through ganchos_invernadero alone.
    g.tabstrip1_click = [this] { TabStrip1_Click(); };
    g.command_regla_click = [this](int r) { Command_regla_Click(r); };
    g.dibuja_consecuentes_regla = [this] { dibuja_consecuentes_regla(); };
    g.dibuja_implicacion_regla = [this] { dibuja_implicacion_regla(); };
    g.actualiza_salidas = [this] { actualiza_salidas(); };
    g.dibuja_invernadero = [this] { dibuja_invernadero(); };
}

// ---------------------------------------------------------------------------
// Start-up

void Form4::Form_Load()
{
    // Stays true through the whole load, including fin_carga, and is cleared only at the end.
    loading_ = true;
    estado_invernadero &e = estado();
    const ganchos_invernadero &g = *ganchos_;
    // Limits, scales and precisions.
    carga_limites(e);
    // Bar ranges, minimum before maximum. The humidity bar's design value lies
    // below its new minimum; the bar moves without a change being reported,
    // and the random draw below sets every input from its bar anyway.
    std::array<int, kNumEntradas> bars{};
    for (int i = 0; i < 5; ++i) {
        QScrollBar *bar = SCROL_ENTRADA[size_t(i)];
        // The blocker keeps valueChanged from reaching SCROL_ENTRADA_Change while the new range
        // clamps the value. The block ends with each loop pass.
        const QSignalBlocker block(bar);
        bar->setMinimum(minimo_barra(e, i));
        bar->setMaximum(maximo_barra(e, i));
        // The cast relies on every SCROL_ENTRADA being an InputScrollBar. With the scale, the bar
        // reports value()/scale, so a bar at 255 with scale 10 reads 25.5.
        static_cast<InputScrollBar *>(bar)->setScale(e.escala_entrada[size_t(i)]);
        // The position each bar holds after clamping is what carga_entradas starts from.
        bars[size_t(i)] = bar->value();
    }
    // Values, precisions and the five fuzzifications.
    carga_entradas(e, bars, g);

    // The first page and the first rule's frame go on top of their siblings. Lowering the strip
    // lets the pages cover its lower edge.
    BASE[1]->raise();
    BASE_REGLA[0]->raise();
    TabStrip1->lower();
    // The implication plots' stacking, from the bottom: frame and term lines,
    // the selected rule's consequent lines, its degree tag, its implied set
    // (also over controls a later step added to the plots).
    for (int k = 0; k < 6; ++k)
        for (LineItem *l : implicationPlot(k).Linea)
            l->bringToFront();
    // Each pass raises one whole group over every earlier one, so the order of these loops is the
    // stacking order. Raising group by group within each plot would interleave the layers
    // differently.
    for (int k = 0; k < 6; ++k)
        for (LineItem *l : implicationPlot(k).Linea2)
            l->bringToFront();
    for (int k = 0; k < 6; ++k)
        implicationPlot(k).Label->bringToFront();
    for (int k = 0; k < 6; ++k)
        for (LineItem *l : implicationPlot(k).Linea3)
            l->bringToFront();
    // Rules 1 to 14 take rule 0's background, so every rule frame matches the first one.
    for (int r = 1; r < 15; ++r)
        talvo::setBackColor(BASE_REGLA[size_t(r)], BASE_REGLA[0]->palette().color(QPalette::Window), kBackReach);
    // Each input's colour is read from the first line of its fuzzy-set slot and shared by its tag,
    // its activation line and its activation text.
    for (int k = 0; k < 5; ++k) {
        const QColor c = Linea_difSlot[size_t(k)][0]->color();
        Label7[size_t(k)]->setBackColor(c);
        Linea_act[size_t(k)]->setColor(c);
        Label_act[size_t(k)]->setForeColor(c);
    }
    // The labels, options and tags drawn on or over Picture2 all take Picture2's background.
    const QColor back = Picture2->backColor();
    for (LabelItem *l : Label6)
        l->setBackColor(back);
    for (LabelItem *l : Label_act)
        l->setBackColor(back);
    Label4[0]->setBackColor(back);
    Label4[1]->setBackColor(back);
    for (QRadioButton *o : Option1)
        talvo::setOptionBackColor(o, back);
    talvo::setOptionBackColor(Picture1, back);
    const drawing::GraphFrame f = marcoGrafica(Linea_dif);
    // The tags start hidden, each placed at the graph frame's default tag height for its own
    // height.
    for (LabelItem *l : Label7) {
        l->hide();
        l->setTop(drawing::defaultTagTop(f, l->height()));
    }

    // Start-up goes through the same handlers a user would. BOTON_ALEATORIO_Click(5) is the draw
    // that, as noted above, sets every input from its bar.
    Command1_Click(1);
    dibuja_conjuntos_salida();
    BOTON_ALEATORIO_Click(5);
    label_regla_Click(0);

    // label_grado rows may hold null slots, which are skipped. All labels of one shown degree
    // share kGrados[d]'s tooltip.
    for (int d = 0; d < kNumGradosMostrados; ++d)
        for (QLabel *l : label_grado[size_t(d)])
            if (l)
                l->setToolTip(QString::fromUtf8(kGrados[d].tooltip));

    // Rest geometry of the actuators, whole twips.
    drawing::ActuatorDesign design;
    // The rest geometry is read from each actuator line's ends as drawn, and restFromDesign turns
    // it into rest values.
    design.ventana_vcp = {ventana_vcp->X1(), ventana_vcp->Y1(), ventana_vcp->X2(), ventana_vcp->Y2()};
    design.ventana_vcl = {ventana_vcl->X1(), ventana_vcl->Y1(), ventana_vcl->X2(), ventana_vcl->Y2()};
    design.ventana_vlp = {ventana_vlp->X1(), ventana_vlp->Y1(), ventana_vlp->X2(), ventana_vlp->Y2()};
    design.ventana_vll = {ventana_vll->X1(), ventana_vll->Y1(), ventana_vll->X2(), ventana_vll->Y2()};
    design.pantalla_termica = {pantalla_termica->X1(), pantalla_termica->Y1(), pantalla_termica->X2(),
                               pantalla_termica->Y2()};
    const drawing::ActuatorRest rest = drawing::restFromDesign(design);
    // The rest values are narrowed into the state's 16-bit fields.
    e.vcp_x1 = std::int16_t(rest.vcp_x1);
    e.vcp_x2 = std::int16_t(rest.vcp_x2);
    e.vcp_y1 = std::int16_t(rest.vcp_y1);
    e.vcp_y2 = std::int16_t(rest.vcp_y2);
    e.vcl_x1 = std::int16_t(rest.vcl_x1);
    e.vcl_x2 = std::int16_t(rest.vcl_x2);
    e.vcl_y1 = std::int16_t(rest.vcl_y1);
    e.vcl_y2 = std::int16_t(rest.vcl_y2);
    e.vlp_x2 = std::int16_t(rest.vlp_x2);
    e.vlp_y1 = std::int16_t(rest.vlp_y1);
    e.vlp_y2 = std::int16_t(rest.vlp_y2);
    e.vll_x2 = std::int16_t(rest.vll_x2);
    e.vll_y2 = std::int16_t(rest.vll_y2);
    e.pan_x1 = std::int16_t(rest.pan_x1);
    e.pan_x2 = std::int16_t(rest.pan_x2);

    // fin_carga runs once the state and the screen are filled in, while loading_ is still true.
    fin_carga(e);
    loading_ = false;
}

} // namespace talvo::greenhouse
