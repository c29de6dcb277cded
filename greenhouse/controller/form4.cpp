#include "form4.h"

#include "consecuentes.h"
#include "controlador_invernadero.h"
#include "drawing_geometry.h"
#include "entradas_invernadero.h"
#include "etiquetas_entrada.h"
#include "fuzzificacion.h"
#include "texto_numero.h"

#include "app/colour.h"
#include "app/numeric.h"
#include "app/widgets.h"
#include "app/windows.h"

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

using namespace invernadero;
namespace gd = greenhouse_drawing;
using talvo::colorFromBgr;
using talvo::placeTwips;

// ---------------------------------------------------------------------------
// Small controls

void ClickLabel::mousePressEvent(QMouseEvent *e)
{
    QLabel::mousePressEvent(e);
    emit clicked();
}

void WrapOption::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    opt.text.clear();
    style()->drawControl(QStyle::CE_RadioButton, &opt, &p, this);
    const QRect textRect = style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, caption);
}

bool WrapOption::hitButton(const QPoint &pos) const
{
    // The caption is painted wrapped over the whole control, so the whole
    // control is what the user clicks.
    return rect().contains(pos);
}

namespace {

QFont msSans(double points = 8.25, bool bold = false)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(bold);
    // The free font that stands in for MS Sans Serif runs wider; its
    // condensed face keeps the design's captions within their controls.
    f.setStretch(QFont::SemiCondensed);
    return f;
}

// Whether the widget's own palette already holds colour c in every group of
// the given roles, so that setting it again would change nothing.
bool tieneColor(const QWidget *w, std::initializer_list<QPalette::ColorRole> roles, const QColor &c)
{
    if (!w->testAttribute(Qt::WA_SetPalette))
        return false;
    const QPalette &p = w->palette();
    for (QPalette::ColorRole r : roles)
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            if (!p.isBrushSet(g, r) || p.color(g, r) != c)
                return false;
    return true;
}

void setFore(QWidget *w, const QColor &c)
{
    // Every input change recolours some two hundred labels, most to the
    // colour they already have; setting a palette again costs far more than
    // the whole inference, so a label that has the colour is left alone.
    if (tieneColor(w, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, c))
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

void setBack(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A captioned control of kind W placed in twips.
template <class W>
W *make(QWidget *parent, const QString &text, float left, float top, float width, float height)
{
    auto *w = new W(text, parent);
    placeTwips(w, left, top, width, height);
    return w;
}

// Places option buttons side by side from `left`, each as wide as its caption.
void packRow(std::initializer_list<QRadioButton *> row, float left, float gap)
{
    int x = talvo::twipsToPixels(left);
    for (QRadioButton *o : row) {
        const QRect g = o->geometry();
        o->setGeometry(x, g.y(), o->sizeHint().width(), g.height());
        x += o->width() + talvo::twipsToPixels(gap);
    }
}

// The box of the input selector on the graph. Every press inside it is its
// own: one that no option takes (a right click, or between the options) must
// not fall through to the graph, whose press sets the shown input.
class SelectorBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }
};

// A box or an option button painted in a given back colour; the options'
// round indicators keep their own.
void setOptionBack(QWidget *o, const QColor &c)
{
    QPalette p = o->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    o->setPalette(p);
    o->setAutoFillBackground(true);
}

// The font of the name tags on the input graph: bold 8.25 points, set as
// narrow as the tags that share a row need to stand apart at their places.
// The stand-in for the design's font runs wider, and the temperature tags,
// two of which stand side by side, would otherwise run into each other.
QFont nameTagFont(const gd::GraphFrame &f, float minimumGap)
{
    QFont font = msSans(8.25, true);
    LabelItem probe;
    probe.setAutoSize(true);
    for (int stretch = QFont::SemiCondensed; stretch >= QFont::Condensed; --stretch) {
        font.setStretch(stretch);
        probe.setFont(font);
        float gap = 1e9f;
        for (int p = 0; p < 5; ++p) {
            std::vector<gd::TagSize> sizes;
            for (const QString &name : gd::slotNames(p)) {
                probe.setCaption(name);
                sizes.push_back({probe.width(), probe.height()});
            }
            gap = std::min(gap, gd::narrowestNameTagGap(f, p, sizes));
        }
        if (gap >= minimumGap)
            break;
    }
    return font;
}

// Sizes a label to its caption, keeping its place.
void autoSize(QLabel *l)
{
    l->adjustSize();
}


QGroupBox *makeFrame(QWidget *parent, const QString &title, float left, float top, float width,
                     float height)
{
    auto *g = new QGroupBox(title, parent);
    placeTwips(g, left, top, width, height);
    return g;
}

const QColor kVerde = colorFromBgr(0x00C000);
const QColor kRojo = colorFromBgr(0x0000FF);
// System colours of the design: application workspace, active and inactive
// window borders, menu background.
const QColor kEspacioTrabajo(0xAB, 0xAB, 0xAB);
const QColor kBordeActivo(0xB4, 0xB4, 0xB4);
const QColor kBordeInactivo(0xF4, 0xF7, 0xFC);
const QColor kFondoMenu(0xF0, 0xF0, 0xF0);

// Per degree shown: its state field, input and level-line slot, tag caption,
// tooltip, number of texts naming it, and the name of its value captions.
struct GradoInfo {
    const char *abreviatura;
    int entrada; // -1: NO FUERTE, no level line
    int k;
    const char *tooltip;
    int textos;
};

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
    for (const auto &e : etiquetas_entrada)
        if (qstrcmp(e.abreviatura, kGrados[g].abreviatura) == 0)
            return &e;
    return nullptr;
}

double valorGrado(const estado_invernadero &e, int g)
{
    if (g == G_VVNF)
        return 1.0 - e.M_VVF;
    const etiqueta_entrada *row = filaEtiqueta(g);
    return row ? e.*(row->campo) : 0.0;
}

// The degree of level-line slot k of input m.
int gradoDeRanura(int m, int k)
{
    for (int g = 0; g < kNumGradosMostrados; ++g)
        if (kGrados[g].entrada == m && kGrados[g].k == k)
            return g;
    return -1;
}

// Texts of the antecedents in the rule panels.
const char *textoAntecedente(int g)
{
    static const char *t[kNumGradosMostrados] = {
        "RADIACIÓN SOLAR ES NOCHE Y ", "RADIACIÓN SOLAR ES DIA Y ", "TEMP. ES MÍNIMA Y",
        "TEMP. ES BAJA NOCTURNA Y", "TEMP. ES ALTA NOCTURNA Y", "TEMP. ES BAJA DIURNA Y",
        "TEMP. ES ALTA DIURNA Y", "HUMEDAD ES MÍNIMA NOCTURNA Y", "HUMEDAD ES BAJA NOCTURNA Y",
        "HUMEDAD ES ALTA NOCTURNA Y", "HUMEDAD ES BAJA DIURNA Y", "HUMEDAD ES ALTA DIURNA Y",
        "", "VEL. DEL VIENTO ES MODERADA Y", "VEL. DEL VIENTO ES FUERTE",
        "VEL. DEL VIENTO NO ES FUERTE", "DIR. DEL VIENTO ES DE LEVANTE",
        "DIR. DEL VIENTO ES DE PONIETE"};
    return t[g];
}

struct Antecedente {
    int g;
    int miembro;
};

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
    static const char *ventanas[4] = {"VENTILACION CENITAL DE PONIENTE", "VENTILACION CENITAL DE LEVANTE",
                                      "VENTILACION LATERAL DE PONIENTE", "VENTILACION LATERAL DE LEVANTE"};
    if (salida < 4) {
        const QString sep = (r == 0 && salida == 0) ? QStringLiteral("  ES ") : QStringLiteral(" ES ");
        return QString::fromUtf8(ventanas[salida]) + sep + nombre_termino(t);
    }
    return (salida == 4 ? QStringLiteral("NEBULIZAICÓN ES ") : QStringLiteral("PANTALLA TÉRMICA ES ")) + nombre_termino(t);
}

// The member number of a consequent label in its rule's array.
int miembroConsecuente(int r, int salida)
{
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
    if (r == 0)
        return QStringLiteral("REGLA O");
    return QStringLiteral("REGLA ") + QString::number(r);
}

gd::GraphFrame marcoGrafica(const std::array<LineItem *, 4> &lineas)
{
    gd::GraphFrame f;
    f.xL = lineas[1]->X1();
    f.xR = lineas[1]->X2();
    f.yTop = lineas[1]->Y1();
    f.yBot = lineas[0]->Y1();
    return f;
}

void aplica(LineItem *l, const gd::Segment &s)
{
    l->set(s.X1, s.Y1, s.X2, s.Y2);
}

} // namespace

// ---------------------------------------------------------------------------

Form4::Form4(std::shared_ptr<estado_invernadero> estado, GreenhouseStages stages, QWidget *parent)
    : QWidget(parent, Qt::Window), estado_(std::move(estado)), stages_(std::move(stages))
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Simulación del Control Difuso de un Invernadero"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(msSans());
    // A fixed border: the window takes the main window's width, and is as tall
    // as its pages need, and the user cannot stretch it into empty space.
    setFixedSize(designMinimumSize());

    buildTopPanel();
    s0 = new QFrame(this);
    s0->setFrameShape(QFrame::NoFrame);
    placeTwips(s0, 0, 120, 14295, 8415);
    TabStrip1 = new QTabBar(s0);
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    for (const char *t : {"ENTRADAS", "GRADO DE ACTIVACIÓN", "IMPLICACIÓN DIFUSA",
                          "AGREGACIÓN/CONCRESIÓN", "SALIDAS"})
        TabStrip1->addTab(QString::fromUtf8(t));
    // The pages cover the strip's lower edge; only its tabs stay in view.
    placeTwips(TabStrip1, 1680, 3855, 8895, 345);
    {
        // Centred on its design place, and wide enough for every tab.
        const int need = TabStrip1->sizeHint().width();
        if (need > TabStrip1->width()) {
            const int centre = TabStrip1->geometry().center().x();
            TabStrip1->setGeometry(centre - need / 2, TabStrip1->y(), need, TabStrip1->height());
        }
    }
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
    buildInputsPage();
    buildActivationPage();
    buildImplicationPage();
    buildOutputsPage();
    buildGreenhouse();
    for (const auto &crea : stages_.crea_controles)
        crea(*this);
    connectHandlers();
    Form_Load();
}

Form4::~Form4() = default;

QSize Form4::designMinimumSize()
{
    // The pages end 8295 twips below the top of the client area.
    return QSize(talvo::twipsToPixels(11880), talvo::twipsToPixels(8415));
}

std::array<PictureBox *, 6> Form4Controls::plotOfOutput() const
{
    return {Picture3, Picture4, Picture6, Picture5, Picture7, Picture8};
}

// ---------------------------------------------------------------------------
// Design

void Form4::buildTopPanel()
{
    Frame4 = makeFrame(this, QStringLiteral("Elementos de Control"), 120, 0, 11655, 3975);
    Frame5 = makeFrame(Frame4, QStringLiteral("Valores de entrada, Sensores"), 120, 240, 11415, 2175);
    Label1[0] = make<QLabel>(Frame5, QStringLiteral("Valor de Entrada"), 3990, 120, 1575, 255);
    Label1[1] = make<QLabel>(Frame5, QStringLiteral("Precisión del Sensor"), 8280, 120, 1695, 255);
    autoSize(Label1[0]);
    autoSize(Label1[1]);
    static const char *captions[5] = {"RADIACIÓN SOLAR (W/m2)", "TEMPERATURA (ºC)",
                                      "HUMEDAD RELATIVA (%)", "VEL. DEL VIENTO(Km/h)",
                                      "DIRECCIÓN DEL VIENTO(º)"};
    static const float tops[5] = {360, 720, 1440, 1080, 1800};
    for (int i = 0; i < 5; ++i) {
        const float top = tops[i];
        Entrada[size_t(i)] = make<ClickLabel>(Frame5, QString::fromUtf8(captions[i]), 0, top, 3135, 255);
        Entrada[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setBack(Entrada[size_t(i)], colorFromBgr(0xFF0000));
        setFore(Entrada[size_t(i)], colorFromBgr(0x0080FF));
        Entrada[size_t(i)]->adjustSize();
        const int w = std::max(Entrada[size_t(i)]->width(), 1) + 4;
        Entrada[size_t(i)]->setGeometry(talvo::twipsToPixels(3255) - w, talvo::twipsToPixels(top), w,
                                        talvo::twipsToPixels(255));
        valor[size_t(i)] = make<QLabel>(Frame5, QString(), 3360, top, 1050, 255);
        valor[size_t(i)]->setAlignment(Qt::AlignCenter);
        setBack(valor[size_t(i)], colorFromBgr(0x0080FF));
        setFore(valor[size_t(i)], colorFromBgr(0xFF0000));
        SCROL_ENTRADA[size_t(i)] = new QScrollBar(Qt::Horizontal, Frame5);
        placeTwips(SCROL_ENTRADA[size_t(i)], 4440, top, 2415, 255);
        SCROL_ENTRADA[size_t(i)]->setRange(0, 32767);
        SCROL_ENTRADA[size_t(i)]->setValue(0);
        SCROL_ENTRADA[size_t(i)]->setSingleStep(1);
        SCROL_ENTRADA[size_t(i)]->setPageStep(1);
        // A dragged thumb reports its value once, when it is released.
        SCROL_ENTRADA[size_t(i)]->setTracking(false);
        BOTON_ALEATORIO[size_t(i)] = make<QPushButton>(Frame5, QStringLiteral("ALEATORIO"), 6960, top - 30, 1215, 315);
        BOTON_MAS[size_t(i)] = make<QPushButton>(Frame5, QStringLiteral("-"), 8400, top - 30, 375, 315);
        TEXTO_PRECISION[size_t(i)] = new QLineEdit(QStringLiteral("Text1"), Frame5);
        placeTwips(TEXTO_PRECISION[size_t(i)], 8880, top - 30, 375, 315);
        TEXTO_PRECISION[size_t(i)]->setAlignment(Qt::AlignCenter);
        TEXTO_PRECISION[size_t(i)]->setReadOnly(true);
        BOTON_MENOS[size_t(i)] = make<QPushButton>(Frame5, QStringLiteral("+"), 9360, top - 30, 375, 315);
    }
    BOTON_ALEATORIO[5] = new talvo::WrapButton(QStringLiteral("TODAS LAS ENTRADAS ALEATORIAS"), Frame5);
    placeTwips(BOTON_ALEATORIO[5], 9960, 840, 1170, 780);

    Frame1[0] = makeFrame(Frame4, QStringLiteral("Operador And usado para cálculo del grado de activación de cada regla"),
                          360, 2520, 6135, 615);
    static const char *ands[3] = {"Producto Algebráico", "Mínimo", "Producto de Einstein"};
    for (int i = 0; i < 3; ++i)
        Operador_And[size_t(i)] = make<QRadioButton>(Frame1[0], QString::fromUtf8(ands[i]), 240 + 2040 * i, 270, 1935, 255);
    packRow({Operador_And[0], Operador_And[1], Operador_And[2]}, 240, 360);
    Frame8 = makeFrame(Frame4, QStringLiteral("Función de implicación"), 6600, 2520, 4815, 615);
    Implicacion[0] = make<QRadioButton>(Frame8, QStringLiteral("Mínimo"), 360, 270, 1575, 255);
    Implicacion[1] = make<QRadioButton>(Frame8, QStringLiteral("Producto Algebráico"), 2280, 270, 2295, 255);
    Frame3 = makeFrame(Frame4, QStringLiteral("Método de concresión"), 720, 3240, 8985, 615);
    opcion_concresion[0] = make<QRadioButton>(Frame3, QStringLiteral("Punto de Máximo Criterio (Grupo A)"), 240, 270, 3375, 255);
    opcion_concresion[1] = make<QRadioButton>(Frame3, QStringLiteral("Punto de Máximo Criterio Ponderado por la Altura (Grupo B)"),
                                      3720, 270, 5175, 255);
    packRow({opcion_concresion[0], opcion_concresion[1]}, 240, 360);
    Operador_And[0]->setChecked(true);
    Implicacion[0]->setChecked(true);
    opcion_concresion[0]->setChecked(true);

    Command3 = make<QPushButton>(Frame4, QString(), 120, 3360, 495, 495);
    Command3->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    Command3->setToolTip(QStringLiteral("Ayuda"));
    Command5 = new talvo::WrapButton(QStringLiteral("Salir de la Aplicación"), Frame4);
    placeTwips(Command5, 9840, 3360, 1575, 495);
}

void Form4::buildInputsPage()
{
    QFrame *page = BASE[1];
    Frame6 = new QFrame(page);
    Frame6->setFrameShape(QFrame::NoFrame);
    placeTwips(Frame6, 360, 720, 11175, 3135);
    buildGraph();
    Command2[0] = make<QPushButton>(page, QStringLiteral("Mostrar Resultados Gráficamente"), 480, 240, 2895, 375);
    Command2[1] = make<QPushButton>(page, QStringLiteral("Mostrar Resultados Numéricamente"), 480, 240, 2895, 375);
    Command2[1]->hide();
    Picture2->hide();
    static const char *c1[7] = {"Ocultar", "Mostrar Conjuntos de Entrada", "Radiación Solar", "Temperatura",
                                "Humedad Relativa", "Velocidad del Viento", "Dirección del Viento"};
    for (int i = 0; i < 7; ++i) {
        Command1[size_t(i)] = make<QPushButton>(i == 0 ? static_cast<QWidget *>(page) : Picture2,
                                         QString::fromUtf8(c1[i]), 120, 120 + 360 * i, 1935, 375);
        Command1[size_t(i)]->hide();
    }

    // The numeric display: each label's sentence with its degree, radiation,
    // temperature and wind speed on the left, humidity and direction on the right.
    const QFont small = msSans(7.5);
    static const int left[] = {G_RN, G_RD, G_TM, G_TBN, G_TAN, G_TBD, G_TAD, G_VVL, G_VVM, G_VVF};
    static const int right[] = {G_HMN, G_HBN, G_HAN, G_HBD, G_HAD, G_DVP, G_DVL};
    for (int g = 0; g < kNumGradosMostrados; ++g) {
        label_grado[size_t(g)].assign(size_t(kGrados[g].textos), nullptr);
        valor_grado[size_t(g)] = {nullptr, nullptr};
    }
    auto fila = [&](int g, float x, float y) {
        const etiqueta_entrada *row = filaEtiqueta(g);
        auto *t = make<QLabel>(Frame6, QString::fromUtf8(row ? row->texto_grado : ""), x, y, 4635, 255);
        t->setFont(small);
        label_grado[size_t(g)][0] = t;
        auto *v = make<QLabel>(Frame6, QString(), x + 4680, y, 675, 255);
        v->setFont(small);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valor_grado[size_t(g)][0] = v;
    };
    for (size_t j = 0; j < std::size(left); ++j)
        fila(left[j], 0, 300 * float(j));
    for (size_t j = 0; j < std::size(right); ++j)
        fila(right[j], 5640, 300 * float(j));
}

void Form4::buildGraph()
{
    Picture2 = new PictureBox(BASE[1]);
    Picture2->placeTwips(360, 120, 11175, 3735);
    Picture2->setBackColor(kEspacioTrabajo);
    PictureBox *g = Picture2;
    const QFont tickFont = msSans(8.25, true);

    Label4[0] = g->addLabel(QString(), 1200, 240, 615, 3615, font());
    Label4[1] = g->addLabel(QString(), 10860, 240, 315, 3615, font());
    Label4[1]->hide();
    const auto frame = gd::frameLines();
    Linea_dif[0] = g->addLine(frame[0].X1, frame[0].Y1, frame[0].X2, frame[0].Y2, Qt::black, 1, Qt::SolidLine, false);
    Linea_dif[1] = g->addLine(frame[1].X1, frame[1].Y1, frame[1].X2, frame[1].Y2, Qt::black, 1, Qt::DotLine, false);
    Linea_dif[2] = g->addLine(frame[2].X1, frame[2].Y1, frame[2].X2, frame[2].Y2, Qt::black, 1, Qt::SolidLine, false);
    Linea_dif[3] = g->addLine(0, 0, 0, 0, Qt::black, 1, Qt::SolidLine, false);
    static const std::uint32_t slotColours[5] = {0x8080FF, 0xFF0000, 0x00C000, 0x00FFFF, 0x0080FF};
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 6; ++j)
            Linea_difSlot[size_t(k)][size_t(j)] = g->addLine(0, 0, 0, 0, colorFromBgr(slotColours[k]), 5, Qt::SolidLine, false);
    for (int p = 0; p < 5; ++p) {
        Linea_difTriangulo[size_t(p)][0] = g->addLine(0, 0, 0, 0, Qt::black, 1, Qt::DotLine, false);
        Linea_difTriangulo[size_t(p)][1] = g->addLine(0, 0, 0, 0, Qt::black, 3, Qt::SolidLine, false);
        Linea_difTriangulo[size_t(p)][2] = g->addLine(0, 0, 0, 0, Qt::black, 3, Qt::SolidLine, false);
    }
    const QFont tagFont = msSans(6, true);
    for (int k = 0; k < 5; ++k) {
        Linea_act[size_t(k)] = g->addLine(1800, 720, 10800, 720, Qt::black, 2, Qt::SolidLine, false);
        Label_act[size_t(k)] = g->addLabel(QStringLiteral("M_"), 0, 0, 495, 135, tagFont);
        Label_act[size_t(k)]->setAlignment(Qt::AlignCenter);
        Label_act[size_t(k)]->hide();
    }
    for (int t = 0; t < 11; ++t) {
        Label6[size_t(t)] = g->addLabel(QStringLiteral("0"), 0, 0, 480, 195, tickFont);
        Label6[size_t(t)]->hide();
    }
    // Four pixels apart at least, as two words stand.
    const QFont nameFont = nameTagFont(marcoGrafica(Linea_dif), 60);
    for (int k = 0; k < 5; ++k) {
        Label7[size_t(k)] = g->addLabel(QStringLiteral("Label7"), 0, 0, 1000, 195, nameFont, true);
        Label7[size_t(k)]->hide();
    }

    // The input selector, in the strip left of the degree axis.
    Picture1 = new SelectorBox(g);
    placeTwips(Picture1, 45, 960, 1575, 2040);
    setOptionBack(Picture1, kEspacioTrabajo);
    static const char *names[5] = {"Radiación Solar", "Temperatura", "Humedad Relativa",
                                   "Velocidad del Viento", "Dirección del Viento"};
    for (int i = 0; i < 5; ++i) {
        // Captions wrap in the narrow strip, as the design's narrow buttons do.
        Option1[size_t(i)] = new WrapOption(QString::fromUtf8(names[i]), Picture1);
        placeTwips(Option1[size_t(i)], 0, 408 * float(i), 1575, 405);
        Option1[size_t(i)]->setFont(msSans(7.5));
    }
    Option1[0]->setChecked(true);
}

void Form4::buildActivationPage()
{
    QFrame *page = BASE[2];
    Frame1[1] = makeFrame(page, QStringLiteral("Grado de Activación de los Antecedentes"), 1920, 60, 9615, 1560);
    // Short captions and values of the eighteen degrees, six to a row.
    static const int order[kNumGradosMostrados] = {G_RN, G_RD, G_TM, G_TBN, G_TAN, G_TBD,
                                                   G_TAD, G_HMN, G_HBN, G_HAN, G_HBD, G_HAD,
                                                   G_VVL, G_VVM, G_VVF, G_VVNF, G_DVL, G_DVP};
    for (int j = 0; j < kNumGradosMostrados; ++j) {
        const int g = order[j];
        const float x = 150 + 1570 * float(j % 6);
        const float y = 300 + 390 * float(j / 6);
        const QString name = QStringLiteral("M_") + QString::fromLatin1(kGrados[g].abreviatura);
        auto *c = make<QLabel>(Frame1[1], name, x, y, 765, 255);
        c->setFont(msSans(8.25, true));
        label_grado[size_t(g)][size_t(g == G_VVNF ? 12 : 1)] = c;
        auto *v = make<QLabel>(Frame1[1], QString(), x + 780, y, 675, 255);
        setBack(v, Qt::white);
        v->setFrameShape(QFrame::Panel);
        v->setFrameShadow(QFrame::Sunken);
        if (g == G_VVNF) {
            valor_grado[size_t(g)][0] = v;
            auto *hidden = make<QLabel>(Frame1[1], QString(), x + 780, y, 675, 255);
            hidden->hide();
            valor_grado[size_t(g)][1] = hidden;
        } else {
            valor_grado[size_t(g)][1] = v;
        }
    }

    for (int r = 0; r < 15; ++r) {
        label_regla[size_t(r)] = make<ClickLabel>(page, nombreRegla(r), 360, 240 + 240 * float(r), 1095, 240);
        label_regla[size_t(r)]->setFont(msSans(8.25, true));
        label_regla[size_t(r)]->setCursor(Qt::PointingHandCursor);
    }
    label_regla[10]->setText(QStringLiteral("REGLA 1O"));

    const QColor azul = colorFromBgr(0xC00000);
    for (int r = 0; r < 15; ++r) {
        auto *panel = new QFrame(page);
        panel->setFrameShape(QFrame::Box);
        placeTwips(panel, 1920, 1680, 9615, 2175);
        BASE_REGLA[size_t(r)] = panel;
        label_regla1[size_t(r)] = make<QLabel>(panel, nombreRegla(r), 120, 120, 1095, 255);
        label_regla1[size_t(r)]->setFont(msSans(9.75, true));
        Label3[size_t(r)] = make<ClickLabel>(panel, QStringLiteral("GRADO DE ACTIVACIÓN DE REGLA %1 (M_%1):").arg(r),
                                           2160, 120, 4000, 255);
        Label3[size_t(r)]->setFont(msSans(8.25, true));
        setBack(Label3[size_t(r)], colorFromBgr(0xFF8080));
        setFore(Label3[size_t(r)], colorFromBgr(0x80FFFF));
        Label3[size_t(r)]->adjustSize();
        const float l3Right = float(talvo::pixelsToTwips(Label3[size_t(r)]->geometry().right() + 1));
        label_activacion[size_t(r)] = make<QLabel>(panel, QString(), l3Right + 60, 120, 1095, 255);
        label_activacion[size_t(r)]->setFont(msSans(8.25, true));
        setBack(label_activacion[size_t(r)], colorFromBgr(0x80FFFF));
        setFore(label_activacion[size_t(r)], colorFromBgr(0xFF8080));

        auto *si = make<QLabel>(panel, QStringLiteral("SI"), 240, 600, 375, 255);
        si->setFont(msSans(9.75, true));
        setFore(si, azul);
        Label2.push_back(si);
        float y = 600;
        for (const Antecedente &a : kPanel[r]) {
            auto *t = make<QLabel>(panel, QString::fromUtf8(textoAntecedente(a.g)), 720, y, 3495, 255);
            t->setFont(msSans(8.25, true));
            label_grado[size_t(a.g)][size_t(a.miembro)] = t;
            y += 330;
        }
        auto *entonces = make<QLabel>(panel, QStringLiteral("ENTONCES"), 4320, 600, 1095, 255);
        entonces->setFont(msSans(9.75, true));
        setFore(entonces, azul);
        Label2.push_back(entonces);
        int miembros = 0;
        for (int s = 0; s < 6; ++s)
            if (tabla_consecuentes[size_t(r)][size_t(s)] != termino_salida::ninguno)
                ++miembros;
        cons_regla[size_t(r)].assign(size_t(miembros), nullptr);
        float cy = 600;
        for (int s = 0; s < 6; ++s) {
            const termino_salida t = tabla_consecuentes[size_t(r)][size_t(s)];
            if (t == termino_salida::ninguno)
                continue;
            auto *c = make<QLabel>(panel, textoConsecuente(r, s, t), 5520, cy, 3975, 240);
            c->setFont(msSans(8.25, true));
            setFore(c, kRojo);
            cons_regla[size_t(r)][size_t(miembroConsecuente(r, s))] = c;
            cy += 240;
        }
    }
}

void Form4::buildImplicationPage()
{
    QFrame *page = BASE[3];
    const QFont ruleFont(QStringLiteral("Comic Sans MS"), 8);
    for (int r = 0; r < 15; ++r) {
        label_regla_implic[size_t(r)] = make<ClickLabel>(page, nombreRegla(r), 120, 120 + 240 * float(r), 1095, 240);
        QFont f = ruleFont;
        f.setPointSizeF(8.25);
        f.setBold(true);
        label_regla_implic[size_t(r)]->setFont(f);
        label_regla_implic[size_t(r)]->setCursor(Qt::PointingHandCursor);
    }
    Frame7 = makeFrame(page, QStringLiteral("Seleccione la Salida Visualizar"), 1320, 1080, 3735, 2535);
    static const char *o2[6] = {"Ventilación Cenital de Poniente", "Ventilación Cenital de Levante",
                                "Ventilación Lateral de Poniente", "Option2", "Option2", "Option2"};
    for (int k = 0; k < 6; ++k)
        Option2[size_t(k)] = make<QRadioButton>(Frame7, QString::fromUtf8(o2[k]), 120, 240 + 360 * float(k), 3495, 375);
    Option2[0]->setChecked(true);
    LABEL_GDA1 = make<QLabel>(page, QStringLiteral("REGLA"), 6960, 240, 1710, 555);
    LABEL_GDA1->setFont(msSans(24, true));
    setFore(LABEL_GDA1, colorFromBgr(0xC00000));
    LABEL_GDA1->adjustSize();

    static const std::uint32_t colores_salida[6] = {0xFF0000, 0x00FFFF, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF};
    for (int k = 0; k < 6; ++k) {
        const bool vent = k < 4;
        Label_GDA2[size_t(k)] = make<QLabel>(page, QStringLiteral("Label8"), vent ? 5160 : 6960, 840, vent ? 6255 : 3495, 255);
        // The free stand-in font runs taller than the design's: the banner's
        // font is eased down until its accented capitals, centred on the
        // line, fit the design height.
        const int bannerHeight = Label_GDA2[size_t(k)]->height();
        Label_GDA2[size_t(k)]->setFont(talvo::shrinkToFit(msSans(12, true), 8, 0.25, [&](const QFont &font) {
            const QFontMetrics m(font);
            const int overshoot = std::max(0, -m.tightBoundingRect(QString::fromUtf8("ÓÉ")).top() - m.ascent());
            return m.height() + 2 * overshoot <= bannerHeight;
        }));
        Label_GDA2[size_t(k)]->setAlignment(Qt::AlignCenter);
        setBack(Label_GDA2[size_t(k)], colorFromBgr(colores_salida[k]));
        Label_GDA2[size_t(k)]->hide();
    }
    auto plot = [&](float left, float width) {
        auto *p = new PictureBox(page);
        p->placeTwips(left, 1080, width, 2655);
        p->setBackColor(colorFromBgr(0xC0C0C0));
        return p;
    };
    Picture3 = plot(5160, 6255);
    Picture4 = plot(5160, 6255);
    Picture6 = plot(5160, 6255);
    Picture5 = plot(5160, 6255);
    Picture7 = plot(6960, 3495);
    Picture8 = plot(6960, 3495);
    for (PictureBox *p : plotOfOutput())
        p->setVisible(p == Picture3);
    buildImplicationPlots();
    // The rule buttons lie below the page's lower edge; the rule list is
    // what the user clicks.
    for (int r = 0; r < 15; ++r) {
        const float left = 120 + 1200 * float(r < 8 ? r : r - 8);
        const float top = r < 8 ? 6600 : 7440;
        Command_regla[size_t(r)] = make<QPushButton>(page, QStringLiteral("REGLA %1").arg(r), left, top, 1095, 375);
        Label_gda[size_t(r)] = make<QLabel>(page, QString(), left, top + 375, 1095, 255);
        setBack(Label_gda[size_t(r)], colorFromBgr(0x80C0FF));
    }
}

void Form4::buildImplicationPlots()
{
    const QColor grey = colorFromBgr(0xC0C0C0);
    const QFont font = msSans(8.25, true);
    // A label of an axis; the degree marks stand left of the frame, centred
    // on their level.
    auto axisLabel = [&](PictureBox *p, const QString &caption, float left, float top, bool shown) {
        LabelItem *l = p->addLabel(caption, left, top, 0, 0, font, true);
        l->setBackColor(grey);
        l->setVisible(shown);
        return l;
    };
    auto degreeMarks = [&](PictureBox *p, float left, LabelItem *&zero, LabelItem *&one) {
        zero = axisLabel(p, QStringLiteral("0"), left, 0, true);
        zero->setTop(2160 - zero->height() / 2);
        one = axisLabel(p, QStringLiteral("1"), left, 0, true);
        one->setTop(240 - one->height() / 2);
    };
    const std::array<PictureBox *, 6> plots = plotOfOutput();
    std::array<std::vector<LabelItem *> *, 6> labels = {&Label_vcp1, &Label_vcl1, &Label_vlp1,
                                                        &Label_vll1, &Label_neb1, &Label_pan1};
    // Axis labels. The term captions are written and placed by the output
    // sets' drawing at load; until then they are hidden.
    for (int k = 0; k < 4; ++k) {
        std::vector<LabelItem *> &a = *labels[size_t(k)];
        a.assign(11, nullptr);
        degreeMarks(plots[size_t(k)], 120, a[0], a[1]);
        for (int i = 2; i < 11; ++i)
            a[size_t(i)] = axisLabel(plots[size_t(k)], QString(), 0, 2280, false);
    }
    Label_neb1.assign(12, nullptr);
    degreeMarks(Picture7, 120, Label_neb1[11], Label_neb1[0]);
    Label_neb1[2] = axisLabel(Picture7, QString(), 0, 2280, false);
    Label_neb1[3] = axisLabel(Picture7, QString(), 0, 2280, false);
    Label_pan1.assign(4, nullptr);
    degreeMarks(Picture8, 60, Label_pan1[1], Label_pan1[0]);
    Label_pan1[2] = axisLabel(Picture8, QString(), 0, 2280, false);
    Label_pan1[3] = axisLabel(Picture8, QString(), 0, 2280, false);

    // Frame lines: the verticals at the axis' positions 0 and 1 (OFF and ON),
    // the axis of degree 0 and the dotted line of degree 1. The vents' term
    // lines follow, hidden until the output sets are drawn.
    std::array<std::vector<LineItem *> *, 6> frames = {&Linea_vcp, &Linea_vcl, &Linea_vlp,
                                                       &Linea_vll, &Linea_NEB, &Linea_PAN};
    for (int k = 0; k < 6; ++k) {
        PictureBox *p = plots[size_t(k)];
        std::vector<LineItem *> &l = *frames[size_t(k)];
        const float x0 = k < 4 ? 360 : (k == 4 ? 720 : 600);
        const float x1 = k < 4 ? 5880 : 3000;
        const float left = k == 5 ? 240 : 360;
        const float axisRight = k < 4 ? 5880 : (k == 4 ? 3120 : 3240);
        const float dottedRight = k < 4 ? 5880 : 3120;
        l.push_back(p->addLine(x0, 120, x0, 2280));
        l.push_back(p->addLine(x1, 120, x1, 2280));
        l.push_back(p->addLine(left, 2160, axisRight, 2160));
        l.push_back(p->addLine(left, 240, dottedRight, 240, Qt::black, 1, Qt::DotLine));
        if (k < 4)
            for (int i = 4; i < 21; ++i)
                l.push_back(p->addLine(0, 0, 0, 0, Qt::black, 1, Qt::SolidLine, false));
    }

    // The selected rule's consequent lines: the term in the output's colour,
    // 3 pixels wide, and the degree line, 2 pixels wide.
    static const std::uint32_t colores_salida[6] = {0xFF0000, 0x00FFFF, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF};
    std::array<std::array<LineItem *, 3> *, 6> consequent = {&Linea_vcp2, &Linea_vcl2, &Linea_vlp2,
                                                            &Linea_vll2, &Linea_NEB2, &Linea_PAN2};
    for (int k = 0; k < 6; ++k) {
        PictureBox *p = plots[size_t(k)];
        const QColor c = colorFromBgr(colores_salida[k]);
        std::array<LineItem *, 3> &l = *consequent[size_t(k)];
        l[0] = p->addLine(0, 0, 0, 0, c, 3, Qt::SolidLine, false);
        l[1] = p->addLine(0, 0, 0, 0, c, 3, Qt::SolidLine, false);
        l[2] = p->addLine(0, 0, 0, 0, colorFromBgr(0x80C0FF), 2, Qt::SolidLine, false);
    }

    // The degree tags, the colour of the degree line.
    std::array<LabelItem **, 6> tags = {&Label_vcp, &Label_VCL, &Label_VLP, &Label_VLL, &Label_NEB, &Label_PAN};
    for (int k = 0; k < 6; ++k) {
        LabelItem *t = plots[size_t(k)]->addLabel(QStringLiteral("M_1"), 0, 0, 315, 195, font, true);
        t->setBackColor(colorFromBgr(0x80C0FF));
        t->setVisible(false);
        *tags[size_t(k)] = t;
    }

    // The implied-set lines, black and 5 pixels wide, above everything else;
    // hidden until the rule view draws them.
    std::array<std::array<LineItem *, 3> *, 6> implied = {&Linea_vcp3, &Linea_vcl3, &Linea_vlp3,
                                                         &Linea_vll3, &Linea_neb3, &Linea_pan3};
    for (int k = 0; k < 6; ++k)
        for (LineItem *&l : *implied[size_t(k)])
            l = plots[size_t(k)]->addLine(0, 0, 0, 0, Qt::black, 5, Qt::SolidLine, false);
}

Form4Controls::ImplicationPlot Form4Controls::implicationPlot(int k) const
{
    switch (k) {
    case 0: return {Picture3, Label_vcp1, Linea_vcp, Linea_vcp2, Label_vcp, Linea_vcp3};
    case 1: return {Picture4, Label_vcl1, Linea_vcl, Linea_vcl2, Label_VCL, Linea_vcl3};
    case 2: return {Picture6, Label_vlp1, Linea_vlp, Linea_vlp2, Label_VLP, Linea_vlp3};
    case 3: return {Picture5, Label_vll1, Linea_vll, Linea_vll2, Label_VLL, Linea_vll3};
    case 4: return {Picture7, Label_neb1, Linea_NEB, Linea_NEB2, Label_NEB, Linea_neb3};
    default: return {Picture8, Label_pan1, Linea_PAN, Linea_PAN2, Label_PAN, Linea_pan3};
    }
}

void Form4::buildOutputsPage()
{
    QFrame *page = BASE[4];
    Frame2 = makeFrame(page, QStringLiteral("SALIDAS DEL SISTEMA"), 120, 120, 3375, 3735);
    static const char *names[6] = {"Ventilación Cenital de Poniente", "Ventilación Cenital de Levante",
                                   "Ventilación Lateral de Poniente", "Ventilación Lateral de Levante",
                                   "Nebulización", "Pantalla Térmica"};
    for (int k = 0; k < 6; ++k) {
        opcion_salida[size_t(k)] = make<QRadioButton>(Frame2, QString::fromUtf8(names[k]), 240, 480 + 480 * float(k), 2895, 255);
        Label_salida[size_t(k)] = make<QLabel>(Frame2, QStringLiteral("Label5"), 1080, 720 + 480 * float(k), 855, 255);
    }
    opcion_salida[0]->setChecked(true);
    Picture9[0] = new PictureBox(page);
    Picture9[0]->placeTwips(3600, 240, 7935, 3735);
    Picture9[0]->setBackColor(colorFromBgr(0xC0C0C0));
}

void Form4::buildGreenhouse()
{
    Picture10 = new PictureBox(BASE[5]);
    Picture10->placeTwips(240, 360, 10935, 3495);
    Picture10->setBackColor(palette().color(QPalette::Window));
    PictureBox *g = Picture10;

    auto label5 = [&](float left, float top, float w, float h, std::uint32_t colour) {
        LabelItem *l = g->addLabel(QString(), left, top, w, h, font());
        l->setBackColor(colorFromBgr(colour));
    };
    auto cloud = [&](float left, float top, float w, float h, QColor fill = Qt::white) {
        ShapeItem *s = g->addShape(ShapeItem::Oval, left, top, w, h);
        s->setFilled(true);
        s->setFillColor(fill);
        s->setBorderColor(kBordeInactivo);
    };
    // Back to front, as the design stacks them.
    label5(240, 120, 10455, 2775, 0xFF0000);   // the sky
    label5(240, 2880, 10455, 495, 0x80C0FF);   // the caption band
    cloud(4440, 120, 1455, 615);               // Shape1(0)
    cloud(7080, 480, 1455, 735);               // (3)
    cloud(8040, 240, 1455, 615);               // (4)
    cloud(8640, 600, 1455, 615);               // (5)
    cloud(720, 480, 1455, 615);                // (7)
    cloud(9120, 120, 1455, 615);               // (10)
    {
        // The sun: a circle centred in its shape's rectangle.
        ShapeItem *sun = g->addShape(ShapeItem::Oval, 2040 + (1935 - 1335) / 2.0f, 120, 1335, 1335);
        sun->setFilled(true);
        sun->setFillColor(colorFromBgr(0x00FFFF));
    }
    cloud(1320, 120, 1455, 615);               // (11)
    Shape2[0] = g->addShape(ShapeItem::Rectangle, 4080, 1320, 2295, 1575);
    Shape2[0]->setFilled(true);
    Shape2[0]->setFillColor(kBordeActivo);
    Shape2[0]->setBorderWidth(3);
    const gd::ActuatorDesign d;
    ventana_vlp = g->addLine(d.ventana_vlp.X1, d.ventana_vlp.Y1, d.ventana_vlp.X2, d.ventana_vlp.Y2, colorFromBgr(0x0000FF), 3);
    ventana_vll = g->addLine(d.ventana_vll.X1, d.ventana_vll.Y1, d.ventana_vll.X2, d.ventana_vll.Y2, colorFromBgr(0x0000FF), 3);
    pantalla_termica = g->addLine(d.pantalla_termica.X1, d.pantalla_termica.Y1, d.pantalla_termica.X2,
                                  d.pantalla_termica.Y2, colorFromBgr(0x004000), 9);
    static const float drops[12][2] = {{4680, 2400}, {5040, 2160}, {4680, 1680}, {5040, 1800},
                                       {5400, 2040}, {5400, 2400}, {4320, 1800}, {4680, 2040},
                                       {4320, 2160}, {5760, 2160}, {5760, 1800}, {5400, 1680}};
    for (int i = 0; i < 12; ++i) {
        Shape3[size_t(i)] = g->addShape(ShapeItem::Oval, drops[i][0], drops[i][1], 375, 255);
        Shape3[size_t(i)]->setBorderColor(colorFromBgr(0xFF8080));
    }
    for (float x : {4440.0f, 5880.0f, 5160.0f}) {
        ShapeItem *plant = g->addShape(ShapeItem::Oval, x, 2400, 135, 495);
        plant->setFilled(true);
        plant->setFillColor(colorFromBgr(0x004000));
    }
    static const float captionPlaces[6][2] = {{360, 2880}, {6720, 2880}, {360, 3120},
                                              {6720, 3120}, {4080, 2880}, {4080, 3120}};
    static const std::uint32_t captionColours[6] = {0xC00000, 0xC00000, 0x0000FF, 0x0000FF, 0xFF8080, 0x004000};
    for (int k = 0; k < 6; ++k) {
        Label8[size_t(k)] = g->addLabel(QStringLiteral("Label8"), captionPlaces[k][0], captionPlaces[k][1],
                                        600, 195, msSans(8.25, true), true);
        Label8[size_t(k)]->setBackColor(colorFromBgr(0x80C0FF));
        Label8[size_t(k)]->setForeColor(colorFromBgr(captionColours[k]));
    }
    Shape2[1] = g->addShape(ShapeItem::Rectangle, 4080, 600, 2295, 735);
    Shape2[1]->setFilled(true);
    Shape2[1]->setFillColor(kBordeActivo);
    Shape2[1]->setBordered(false);
    g->addLine(4800, 600, 5640, 600, Qt::black, 3);                // Line3
    cloud(6120, 720, 1095, 615);                                   // Shape1(2)
    cloud(5760, 240, 1455, 855);                                   // (1)
    g->addLine(5640, 600, 6360, 1320, Qt::black, 3);               // Line2
    ventana_vcl = g->addLine(d.ventana_vcl.X1, d.ventana_vcl.Y1, d.ventana_vcl.X2, d.ventana_vcl.Y2, colorFromBgr(0xFF0000), 3);
    cloud(2880, 720, 1455, 615);                                   // (12)
    cloud(3120, 480, 1455, 615);                                   // (13)
    cloud(3360, 240, 1455, 615, kFondoMenu);                       // (14)
    g->addLine(4080, 1320, 4800, 600, Qt::black, 3);               // Line1
    ventana_vcp = g->addLine(d.ventana_vcp.X1, d.ventana_vcp.Y1, d.ventana_vcp.X2, d.ventana_vcp.Y2, colorFromBgr(0xFF0000), 3);
    cloud(2400, 120, 1455, 615);                                   // (9)
}

// ---------------------------------------------------------------------------
// Wiring

void Form4::connectHandlers()
{
    for (int i = 0; i < 5; ++i) {
        connect(SCROL_ENTRADA[size_t(i)], &QScrollBar::valueChanged, this, [this, i] { SCROL_ENTRADA_Change(i); });
        connect(BOTON_MAS[size_t(i)], &QPushButton::clicked, this, [this, i] { BOTON_MAS_Click(i); });
        connect(BOTON_MENOS[size_t(i)], &QPushButton::clicked, this, [this, i] { BOTON_MENOS_Click(i); });
        connect(Entrada[size_t(i)], &ClickLabel::clicked, this, [this, i] { Entrada_Click(i); });
        connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) { if (on) Option1_Click(i); });
    }
    for (int i = 0; i < 6; ++i)
        connect(BOTON_ALEATORIO[size_t(i)], &QPushButton::clicked, this, [this, i] { BOTON_ALEATORIO_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(Command2[size_t(i)], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    for (int i = 0; i < 7; ++i)
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(Operador_And[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) { if (on) Operador_And_Click(i); });
    for (int i = 0; i < 2; ++i) {
        connect(Implicacion[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) { if (on) Implicacion_Click(i); });
        connect(opcion_concresion[size_t(i)], &QRadioButton::toggled, this,
                [this, i](bool on) { if (on) opcion_concresion_Click(i); });
    }
    for (int i = 0; i < 6; ++i) {
        connect(opcion_salida[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) { if (on) opcion_salida_Click(i); });
        connect(Option2[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) { if (on) Option2_Click(i); });
    }
    for (int r = 0; r < 15; ++r) {
        connect(label_regla[size_t(r)], &ClickLabel::clicked, this, [this, r] { label_regla_Click(r); });
        connect(Label3[size_t(r)], &ClickLabel::clicked, this, [this, r] { Label3_Click(r); });
        connect(label_regla_implic[size_t(r)], &ClickLabel::clicked, this, [this, r] { label_regla_implic_Click(r); });
        connect(Command_regla[size_t(r)], &QPushButton::clicked, this, [this, r] { Command_regla_Click(r); });
    }
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(Picture2, &PictureBox::mousePressed, this,
            [this](Qt::MouseButton b, float x, float y) { Picture2_MouseDown(b, x, y); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

    ganchos_ = std::make_unique<ganchos_invernadero>();
    ganchos_invernadero &g = *ganchos_;
    g.asigna_barra = [this](int i, int v) { SCROL_ENTRADA[size_t(i)]->setValue(v); };
    g.muestra_valor = [this](int i) { valor[size_t(i)]->setText(texto_numero(estado().valor_entrada[size_t(i)])); };
    g.muestra_precision = [this](int i) {
        TEXTO_PRECISION[size_t(i)]->setText(texto_numero(estado().precision_sensor[size_t(i)]));
    };
    g.muestra_grados_antecedentes = [this](int p) { muestra_grados_antecedentes(p); };
    g.muestra_grados_activacion = [this] {
        // The captions and colours of the rule degrees just computed.
        const estado_invernadero &e = estado();
        for (int r = 0; r < 15; ++r) {
            const QString t = texto_numero(e.grado_activacion[size_t(r)]);
            label_activacion[size_t(r)]->setText(t);
            Label_gda[size_t(r)]->setText(t);
        }
        for (int r = 0; r < 15; ++r) {
            const QColor c = regla_activa(e, r) ? kVerde : kRojo;
            setFore(label_regla[size_t(r)], c);
            setFore(label_regla1[size_t(r)], c);
            setFore(label_regla_implic[size_t(r)], label_regla[size_t(r)]->palette().color(QPalette::WindowText));
        }
        for (int r = 0; r < 15; ++r)
            for (QLabel *c : cons_regla[size_t(r)])
                setFore(c, regla_activa(e, r) ? kVerde : kRojo);
    };
    g.oculta_graficos_implicacion = [this] {
        for (PictureBox *p : {Picture3, Picture4, Picture5, Picture6, Picture7, Picture8})
            p->hide();
        for (QLabel *l : Label_GDA2)
            l->hide();
    };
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
        const QSignalBlocker block(bar);
        bar->setMinimum(minimo_barra(e, i));
        bar->setMaximum(maximo_barra(e, i));
        bars[size_t(i)] = bar->value();
    }
    // Values, precisions and the five fuzzifications.
    carga_entradas(e, bars, g);

    BASE[1]->raise();
    BASE_REGLA[0]->raise();
    TabStrip1->lower();
    // The implication plots' stacking, from the bottom: frame and term lines,
    // the selected rule's consequent lines, its degree tag, its implied set
    // (also over controls a later step added to the plots).
    for (int k = 0; k < 6; ++k)
        for (LineItem *l : implicationPlot(k).Linea)
            l->bringToFront();
    for (int k = 0; k < 6; ++k)
        for (LineItem *l : implicationPlot(k).Linea2)
            l->bringToFront();
    for (int k = 0; k < 6; ++k)
        implicationPlot(k).Label->bringToFront();
    for (int k = 0; k < 6; ++k)
        for (LineItem *l : implicationPlot(k).Linea3)
            l->bringToFront();
    for (int r = 1; r < 15; ++r)
        setBack(BASE_REGLA[size_t(r)], BASE_REGLA[0]->palette().color(QPalette::Window));
    for (int k = 0; k < 5; ++k) {
        const QColor c = Linea_difSlot[size_t(k)][0]->color();
        Label7[size_t(k)]->setBackColor(c);
        Linea_act[size_t(k)]->setColor(c);
        Label_act[size_t(k)]->setForeColor(c);
    }
    const QColor back = Picture2->backColor();
    for (LabelItem *l : Label6)
        l->setBackColor(back);
    for (LabelItem *l : Label_act)
        l->setBackColor(back);
    Label4[0]->setBackColor(back);
    Label4[1]->setBackColor(back);
    for (QRadioButton *o : Option1)
        setOptionBack(o, back);
    setOptionBack(Picture1, back);
    const gd::GraphFrame f = marcoGrafica(Linea_dif);
    for (LabelItem *l : Label7) {
        l->hide();
        l->setTop(gd::defaultTagTop(f, l->height()));
    }

    Command1_Click(1);
    dibuja_conjuntos_salida();
    BOTON_ALEATORIO_Click(5);
    label_regla_Click(0);

    for (int d = 0; d < kNumGradosMostrados; ++d)
        for (QLabel *l : label_grado[size_t(d)])
            if (l)
                l->setToolTip(QString::fromUtf8(kGrados[d].tooltip));

    // Rest geometry of the actuators, whole twips.
    gd::ActuatorDesign design;
    design.ventana_vcp = {ventana_vcp->X1(), ventana_vcp->Y1(), ventana_vcp->X2(), ventana_vcp->Y2()};
    design.ventana_vcl = {ventana_vcl->X1(), ventana_vcl->Y1(), ventana_vcl->X2(), ventana_vcl->Y2()};
    design.ventana_vlp = {ventana_vlp->X1(), ventana_vlp->Y1(), ventana_vlp->X2(), ventana_vlp->Y2()};
    design.ventana_vll = {ventana_vll->X1(), ventana_vll->Y1(), ventana_vll->X2(), ventana_vll->Y2()};
    design.pantalla_termica = {pantalla_termica->X1(), pantalla_termica->Y1(), pantalla_termica->X2(), pantalla_termica->Y2()};
    const gd::ActuatorRest rest = gd::restFromDesign(design);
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

    fin_carga(e);
    loading_ = false;
}

// ---------------------------------------------------------------------------
// Input events

void Form4::SCROL_ENTRADA_Change(int i)
{
    scrol_entrada_change(estado(), i, SCROL_ENTRADA[size_t(i)]->value(), *ganchos_);
}

void Form4::BOTON_ALEATORIO_Click(int i)
{
    boton_aleatorio_click(estado(), i, talvo::RandomSource::instance(), *ganchos_, loading_);
}

void Form4::BOTON_MAS_Click(int i)
{
    boton_mas_click(estado(), i, *ganchos_);
}

void Form4::BOTON_MENOS_Click(int i)
{
    boton_menos_click(estado(), i, *ganchos_);
}

void Form4::Picture2_MouseDown(Qt::MouseButton, float x, float)
{
    picture2_mousedown(estado(), x, Linea_dif[1]->X1(), Linea_dif[1]->X2(), *ganchos_);
}

void Form4::Entrada_Click(int i)
{
    Option1[size_t(i)]->setChecked(true);
}

void Form4::Option1_Click(int i)
{
    Command1_Click(i + 2);
}

void Form4::Command2_Click(int i)
{
    if (i == 0) {
        Command2[0]->hide();
        Command2[1]->show();
        Picture2->show();
        Frame6->hide();
    } else if (i == 1) {
        Command2[1]->hide();
        Command2[0]->show();
        Picture2->hide();
        Frame6->show();
    }
}

void Form4::Command1_Click(int index)
{
    const gd::GraphFrame f = marcoGrafica(Linea_dif);
    for (int k = 0; k < 5; ++k) {
        Label7[size_t(k)]->hide();
        Label7[size_t(k)]->setTop(gd::defaultTagTop(f, Label7[size_t(k)]->height()));
        Linea_act[size_t(k)]->hide();
    }
    for (LabelItem *t : Label6) {
        t->hide();
        t->setAutoSize(true);
    }
    for (auto &slot : Linea_difSlot)
        for (LineItem *l : slot)
            l->bringToFront();
    for (int i = 0; i < 3; ++i)
        for (int p = 0; p < 5; ++p)
            Linea_difTriangulo[size_t(p)][size_t(i)]->bringToFront();
    for (auto &tri : Linea_difTriangulo)
        for (LineItem *l : tri)
            l->hide();
    for (auto &slot : Linea_difSlot)
        for (LineItem *l : slot)
            l->hide();

    if (index == 1) {
        Linea_dif[0]->show();
        Linea_dif[1]->show();
        Linea_dif[2]->show();
        Command1_Click(2);
    } else if (index >= 2 && index <= 6) {
        const int p = index - 2;
        for (LineItem *l : Linea_difTriangulo[size_t(p)])
            l->show();
        const auto pieces = gd::setPieces(f, p);
        for (size_t k = 0; k < pieces.size(); ++k)
            for (size_t j = 0; j < pieces[k].size(); ++j) {
                LineItem *l = Linea_difSlot[k][j];
                l->show();
                aplica(l, pieces[k][j]);
            }
        if (p == 0) {
            Label6[0]->setCaption(QStringLiteral("0"));
            const gd::Point z = gd::degreeTickZeroPlace(f, Label6[0]->width(), Label6[0]->height());
            Label6[0]->setLeft(z.x);
            Label6[0]->setTop(z.y);
            Label6[1]->setCaption(QStringLiteral("1"));
            const gd::Point o = gd::degreeTickOnePlace(f, Label6[0]->left(), Label6[1]->height());
            Label6[1]->setLeft(o.x);
            Label6[1]->setTop(o.y);
        }
        for (int t = 0; t <= gd::lastTickShown(p); ++t)
            Label6[size_t(t)]->show();
        const auto ticks = gd::valueTicks(p);
        for (size_t t = 0; t < ticks.size(); ++t) {
            LabelItem *l = Label6[t + 2];
            l->setCaption(ticks[t].caption);
            const gd::Point at = gd::valueTickPlace(f, p, int(t) + 2, l->width(), l->height());
            l->setLeft(at.x);
            l->setTop(at.y);
        }
        const QStringList names = gd::slotNames(p);
        for (int k = 0; k < names.size(); ++k) {
            LabelItem *tag = Label7[size_t(k)];
            tag->setCaption(names[k]);
            tag->show();
            const gd::TagPlace at = gd::nameTagPlace(f, p, k, tag->width(), tag->height());
            tag->setLeft(at.left);
            if (at.top)
                tag->setTop(*at.top);
        }
        command1_click(estado(), index, *ganchos_);
    }

    Label4[0]->bringToFront();
    for (LabelItem *t : Label6)
        t->bringToFront();
    for (LabelItem *t : Label_act)
        t->bringToFront();
    Linea_dif[0]->bringToFront();
    Linea_dif[2]->bringToFront();
    Picture2->update();
}

// ---------------------------------------------------------------------------
// Tab switch and options

int Form4::selectedTab() const
{
    return TabStrip1->currentIndex() + 1;
}

void Form4::selectTab(int k)
{
    if (TabStrip1->currentIndex() == k - 1)
        TabStrip1_Click();
    else
        TabStrip1->setCurrentIndex(k - 1);
}

int Form4::selectedAnd() const
{
    for (int k = 0; k < 3; ++k)
        if (Operador_And[size_t(k)]->isChecked())
            return k;
    return -1;
}

namespace {
std::optional<operador_and> operador(int k)
{
    if (k < 0)
        return std::nullopt;
    return static_cast<operador_and>(k);
}
} // namespace

void Form4::TabStrip1_Click()
{
    const int k = selectedTab();
    for (int i = 1; i <= 5; ++i)
        BASE[size_t(i)]->setVisible(i == k);
    recalcula_pestana(estado(), k, operador(selectedAnd()), *ganchos_);
}

void Form4::Operador_And_Click(int)
{
    operador_and_click(estado(), operador(selectedAnd()), !BASE[3]->isHidden(), *ganchos_);
}

void Form4::Implicacion_Click(int)
{
    implicacion_click(*ganchos_);
}

void Form4::opcion_concresion_Click(int)
{
    opcion_concresion_click(*ganchos_);
}

void Form4::opcion_salida_Click(int)
{
    opcion_salida_click(*ganchos_);
}

void Form4::label_regla_Click(int r)
{
    for (QFrame *p : BASE_REGLA)
        p->hide();
    BASE_REGLA[size_t(r)]->show();
}

void Form4::Label3_Click(int r)
{
    for (int i = 0; i < 15; ++i)
        BASE_REGLA[size_t(i)]->setVisible(i == r);
}

void Form4::label_regla_implic_Click(int r)
{
    Command_regla_Click(r);
}

void Form4::Option2_Click(int o)
{
    if (o >= 0 && o < 6 && Option2[size_t(o)]->isHidden()) {
        for (int j = 0; j < 6; ++j) {
            if (!Option2[size_t(j)]->isHidden()) {
                if (Option2[size_t(j)]->isChecked())
                    Option2_Click(j);
                else
                    Option2[size_t(j)]->setChecked(true);
                return;
            }
        }
    }
    for (PictureBox *p : {Picture3, Picture4, Picture5, Picture6, Picture7, Picture8})
        p->hide();
    for (int i = 0; i < 6; ++i)
        Label_GDA2[size_t(i)]->setVisible(i == o);
    if (o >= 0 && o < 6)
        plotOfOutput()[size_t(o)]->show();
}

void Form4::Command3_Click()
{
    talvo::windows().show(QStringLiteral("Form6"));
}

void Form4::Command5_Click()
{
    talvo::windows().show(QStringLiteral("Form1"));
    talvo::windows().unload(QStringLiteral("Form4"));
}

// ---------------------------------------------------------------------------
// Procedures

void Form4::calcula_grados_antecedentes(int p)
{
    invernadero::calcula_grados_antecedentes(estado(), p);
    muestra_grados_antecedentes(p);
}

void Form4::muestra_grados_antecedentes(int p)
{
    const estado_invernadero &e = estado();
    const gd::GraphFrame f = marcoGrafica(Linea_dif);
    for (int k = 0; k < 5; ++k) {
        Linea_act[size_t(k)]->hide();
        Label_act[size_t(k)]->hide();
    }
    if (p >= 0 && p <= 4) {
        // The reading as shown in its caption.
        const double v = numero_desde_texto(valor[size_t(p)]->text()).value_or(0.0);
        const auto tri = gd::sensorTriangle(f, p, v, e.precision_sensor[size_t(p)]);
        for (int j = 0; j < 3; ++j)
            aplica(Linea_difTriangulo[size_t(p)][size_t(j)], tri[size_t(j)]);
    }
    const int m = e.entrada_mostrada;
    if (m >= 0 && m <= 4) {
        std::vector<float> widths;
        for (int k = 0; k < 5 && gradoDeRanura(m, k) >= 0; ++k)
            widths.push_back(Label_act[size_t(k)]->width());
        const std::vector<float> lefts = gd::degreeTagLefts(f, widths);
        for (size_t k = 0; k < widths.size(); ++k) {
            const int gIdx = gradoDeRanura(m, int(k));
            const double d = valorGrado(e, gIdx);
            if (d > 0) {
                Linea_act[k]->show();
                Label_act[k]->show();
            }
            const gd::Segment level = gd::levelLine(f, d);
            aplica(Linea_act[k], level);
            LabelItem *tag = Label_act[k];
            tag->setCaption(QStringLiteral("M_") + QString::fromLatin1(kGrados[gIdx].abreviatura));
            tag->setToolTip(label_grado[size_t(gIdx)][1] ? label_grado[size_t(gIdx)][1]->toolTip() : QString());
            tag->setTop(gd::degreeTagTop(level, tag->height()));
            tag->setLeft(lefts[k]);
        }
    }
    for (int gIdx = 0; gIdx < kNumGradosMostrados; ++gIdx) {
        const QString t = texto_numero(valorGrado(e, gIdx));
        for (QLabel *v : valor_grado[size_t(gIdx)])
            if (v)
                v->setText(t);
    }
    for (int gIdx = 0; gIdx < kNumGradosMostrados; ++gIdx) {
        const QColor c = valorGrado(e, gIdx) > 0 ? kVerde : kRojo;
        for (QLabel *l : label_grado[size_t(gIdx)])
            if (l)
                setFore(l, c);
        for (QLabel *v : valor_grado[size_t(gIdx)])
            if (v)
                setFore(v, c);
    }
    Picture2->update();
}

void Form4::calcula_grados_activacion()
{
    invernadero::calcula_grados_activacion(estado(), operador(selectedAnd()));
    ganchos_->muestra_grados_activacion();
}

void Form4::dibuja_invernadero()
{
    const estado_invernadero &e = estado();
    gd::ActuatorRest rest;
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
    gd::Outputs out;
    out.porcentaje_vcp = e.porcentaje_vcp;
    out.porcentaje_vcl = e.porcentaje_vcl;
    out.porcentaje_vlp = e.porcentaje_vlp;
    out.porcentaje_vll = e.porcentaje_vll;
    out.nebulizacion_on = e.nebulizacion_on;
    out.pantalla_on = e.pantalla_on;
    gd::BodyRect body;
    body.left = Shape2[0]->left();
    body.top = Shape2[0]->top();
    body.width = Shape2[0]->width();
    body.height = Shape2[0]->height();
    gd::ActuatorDesign design;
    design.pantalla_termica = {pantalla_termica->X1(), pantalla_termica->Y1(), pantalla_termica->X2(), pantalla_termica->Y2()};
    const gd::GreenhousePose pose = gd::greenhousePose(rest, out, design, body);
    aplica(ventana_vcp, pose.ventana_vcp);
    aplica(ventana_vcl, pose.ventana_vcl);
    aplica(ventana_vlp, pose.ventana_vlp);
    aplica(ventana_vll, pose.ventana_vll);
    for (ShapeItem *s : Shape3)
        s->setVisible(pose.dropsVisible);
    pantalla_termica->set(pantalla_termica->X1(), pantalla_termica->Y1(), pose.pantalla_termica.X2,
                          pantalla_termica->Y2());
    for (int k = 0; k < 6; ++k)
        Label8[size_t(k)]->setCaption(pose.captions[size_t(k)]);
}

// ---------------------------------------------------------------------------
// Later steps

void Form4::dibuja_consecuentes_regla()
{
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
