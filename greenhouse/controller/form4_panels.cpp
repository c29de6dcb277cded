// The greenhouse window's controls, built page by page from the design.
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

// Gives the six implication plots in output order, the same order implicationPlot's cases use.
// Index 2 is Picture6 and index 3 is Picture5, so a loop over this array and a call to
// implicationPlot(k) reach the same plot for each k.
std::array<PictureBox *, 6> Form4Controls::plotOfOutput() const
{
    return {Picture3, Picture4, Picture6, Picture5, Picture7, Picture8};
}

// ---------------------------------------------------------------------------
// Design

void InputScrollBar::keyPressEvent(QKeyEvent *e)
{
    // Left and Up step the value down by the single step, Right and Down step it up. With both the
    // single and the page step set to 1 in buildTopPanel, Page Up and Page Down move the bar by
    // that same one unit.
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: triggerAction(SliderSingleStepSub); break;
    case Qt::Key_Right:
    case Qt::Key_Down: triggerAction(SliderSingleStepAdd); break;
    case Qt::Key_PageUp: triggerAction(SliderPageStepSub); break;
    case Qt::Key_PageDown: triggerAction(SliderPageStepAdd); break;
    // Other keys go to the base class, which decides on acceptance itself; the early return keeps
    // the accept below from overriding that.
    default: QScrollBar::keyPressEvent(e); return;
    }
    // Accepting the handled keys keeps them from propagating to the parent widgets.
    e->accept();
}

// The style draws a focused scroll bar exactly as an unfocused one, so the
// user could not tell which bar the arrow keys would move: a focused bar
// gets a frame in the selection colour round it.
void InputScrollBar::paintEvent(QPaintEvent *e)
{
    // The bar itself is painted first so that the focus frame lands on top of it.
    QScrollBar::paintEvent(e);
    if (!hasFocus())
        return;
    QPainter p(this);
    // The rectangle is inset by one pixel on every side so that the frame's strokes stay inside
    // the widget's area.
    drawFocusRect(this, p, QRectF(rect()).adjusted(1, 1, -1, -1));
}

// Builds the control frame at the window's top: one row per sensor input, the three method groups,
// and the help and exit buttons.
void Form4::buildTopPanel()
{
    Frame4 = makeFrame(this, QStringLiteral("Elementos de Control"), 120, 0, 11655, 3975);
    Frame5 = makeFrame(Frame4, QStringLiteral("Valores de entrada, Sensores"), 120, 240, 11415, 2175);
    Label1[0] = make<QLabel>(Frame5, QStringLiteral("Valor de Entrada"), 3990, 120, 1575, 255);
    Label1[1] = make<QLabel>(Frame5, QStringLiteral("Precisión del Sensor"), 8280, 120, 1695, 255);
    autoSize(Label1[0]);
    autoSize(Label1[1]);
    static const char *captions[5] = {"RADIACIÓN SOLAR (W/m2)", "TEMPERATURA (ºC)", "HUMEDAD RELATIVA (%)",
                                      "VEL. DEL VIENTO(Km/h)", "DIRECCIÓN DEL VIENTO(º)"};
    // The tops are indexed by input, not by screen row: input 2 sits at 1440 and input 3 at 1080,
    // so the humidity row stands below the wind-speed row.
    static const float tops[5] = {360, 720, 1440, 1080, 1800};
    // The rows made top to bottom, each from the left, the order a screen
    // reader walks them in (the third input stands below the fourth).
    for (int i : {0, 1, 3, 2, 4}) {
        const float top = tops[i];
        Entrada[size_t(i)] = make<ClickLabel>(Frame5, QString::fromUtf8(captions[i]), 0, top, 3135, 255);
        Entrada[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        talvo::setBackColor(Entrada[size_t(i)], colorFromBgr(0xFF0000), kBackReach);
        talvo::setForeColor(Entrada[size_t(i)], colorFromBgr(0x0080FF), kTextReach);
        // The caption is sized to its text and then right-aligned on the 3255 mark, just left of
        // the value box at 3360. A caption whose adjusted width is 100 pixels gets w = 104 and
        // starts 104 pixels left of that mark; std::max keeps w at 5 pixels or more even for an
        // empty caption.
        Entrada[size_t(i)]->adjustSize();
        const int w = std::max(Entrada[size_t(i)]->width(), 1) + 4;
        Entrada[size_t(i)]->setGeometry(talvo::twipsToPixels(3255) - w, talvo::twipsToPixels(top), w,
                                        talvo::twipsToPixels(255));
        // The value box starts empty, centred, with the caption's two colours swapped.
        valor[size_t(i)] = make<QLabel>(Frame5, QString(), 3360, top, 1050, 255);
        valor[size_t(i)]->setAlignment(Qt::AlignCenter);
        talvo::setBackColor(valor[size_t(i)], colorFromBgr(0x0080FF), kBackReach);
        talvo::setForeColor(valor[size_t(i)], colorFromBgr(0xFF0000), kTextReach);
        SCROL_ENTRADA[size_t(i)] = new InputScrollBar(Qt::Horizontal, Frame5);
        placeTwips(SCROL_ENTRADA[size_t(i)], 4440, top, 2415, 255);
        // The bar's whole range is 0 to 32767, and each key press, arrow or page key, moves it by
        // one unit.
        SCROL_ENTRADA[size_t(i)]->setRange(0, 32767);
        SCROL_ENTRADA[size_t(i)]->setValue(0);
        SCROL_ENTRADA[size_t(i)]->setSingleStep(1);
        SCROL_ENTRADA[size_t(i)]->setPageStep(1);
        // A dragged thumb reports its value once, when it is released.
        SCROL_ENTRADA[size_t(i)]->setTracking(false);
        // The bar takes the focus by click and Tab, so that its keys work it.
        SCROL_ENTRADA[size_t(i)]->setFocusPolicy(Qt::StrongFocus);
        // The buttons and the precision box are 315 high against the row's 255 and start 30 above
        // the row's top, so they overhang it by 30 at top and bottom and stay centred on it.
        BOTON_ALEATORIO[size_t(i)] = make<QPushButton>(Frame5, QStringLiteral("ALEATORIO"), 6960, top - 30, 1215, 315);
        BOTON_MAS[size_t(i)] = make<QPushButton>(Frame5, QStringLiteral("-"), 8400, top - 30, 375, 315);
        // The box is read-only, so the user cannot type a precision into it; it shows "Text1"
        // until its text is set.
        TEXTO_PRECISION[size_t(i)] = new QLineEdit(QStringLiteral("Text1"), Frame5);
        placeTwips(TEXTO_PRECISION[size_t(i)], 8880, top - 30, 375, 315);
        TEXTO_PRECISION[size_t(i)]->setAlignment(Qt::AlignCenter);
        TEXTO_PRECISION[size_t(i)]->setReadOnly(true);
        BOTON_MENOS[size_t(i)] = make<QPushButton>(Frame5, QStringLiteral("+"), 9360, top - 30, 375, 315);
        // What a screen reader says for each control of the row: the row's
        // input, and for the buttons what they do to it.
        const QString entrada = talvo::spokenName(Entrada[size_t(i)]->text());
        // The buddy takes the focus when the caption's mnemonic is pressed, and assistive tools
        // treat the caption as the bar's label.
        Entrada[size_t(i)]->setBuddy(SCROL_ENTRADA[size_t(i)]);
        SCROL_ENTRADA[size_t(i)]->setAccessibleName(entrada);
        BOTON_ALEATORIO[size_t(i)]->setAccessibleName(QStringLiteral("ALEATORIO: %1").arg(entrada));
        TEXTO_PRECISION[size_t(i)]->setAccessibleName(QStringLiteral("Precisión del Sensor: %1").arg(entrada));
        BOTON_MAS[size_t(i)]->setAccessibleName(QStringLiteral("Menos precisión: %1").arg(entrada));
        BOTON_MENOS[size_t(i)]->setAccessibleName(QStringLiteral("Más precisión: %1").arg(entrada));
    }
    // Slot 5, past the five per-row buttons, holds the one button for all inputs together; a
    // WrapButton lets its long caption fit the 1170-wide button.
    BOTON_ALEATORIO[5] = new talvo::WrapButton(QStringLiteral("TODAS LAS ENTRADAS ALEATORIAS"), Frame5);
    placeTwips(BOTON_ALEATORIO[5], 9960, 840, 1170, 780);

    // This is the first of the two Frame1 entries; the activation page fills Frame1[1].
    Frame1[0] =
        makeFrame(Frame4, QStringLiteral("Operador And usado para cálculo del grado de activación de cada regla"), 360,
                  2520, 6135, 615);
    static const char *ands[3] = {"Producto Algebráico", "Mínimo", "Producto de Einstein"};
    // Each option is parented to its group's frame, and the And operators, the implication
    // functions and the defuzzification methods each get a frame of their own.
    for (int i = 0; i < 3; ++i)
        Operador_And[size_t(i)] =
            make<FocusOption>(Frame1[0], QString::fromUtf8(ands[i]), 240 + 2040 * i, 270, 1935, 255);
    // packRow receives the finished row; the x positions given at creation, 240, 2280 and 4320,
    // are the design's own.
    packRow({Operador_And[0], Operador_And[1], Operador_And[2]}, 240, 360);
    Frame8 = makeFrame(Frame4, QStringLiteral("Función de implicación"), 6600, 2520, 4815, 615);
    Implicacion[0] = make<FocusOption>(Frame8, QStringLiteral("Mínimo"), 360, 270, 1575, 255);
    Implicacion[1] = make<FocusOption>(Frame8, QStringLiteral("Producto Algebráico"), 2280, 270, 2295, 255);
    Frame3 = makeFrame(Frame4, QStringLiteral("Método de concresión"), 720, 3240, 8985, 615);
    opcion_concresion[0] =
        make<FocusOption>(Frame3, QStringLiteral("Punto de Máximo Criterio (Grupo A)"), 240, 270, 3375, 255);
    opcion_concresion[1] = make<FocusOption>(
        Frame3, QStringLiteral("Punto de Máximo Criterio Ponderado por la Altura (Grupo B)"), 3720, 270, 5175, 255);
    packRow({opcion_concresion[0], opcion_concresion[1]}, 240, 360);
    // The first option of each of the three groups starts checked.
    Operador_And[0]->setChecked(true);
    Implicacion[0]->setChecked(true);
    opcion_concresion[0]->setChecked(true);

    // The help button has no caption, only the style's standard question icon, so its tooltip also
    // serves as its accessible name.
    Command3 = make<QPushButton>(Frame4, QString(), 120, 3360, 495, 495);
    Command3->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    Command3->setToolTip(QStringLiteral("Ayuda"));
    Command3->setAccessibleName(Command3->toolTip());
    // The exit button is 1575 by 495 and stands at the right end of the same line as the help
    // button, both at top 3360.
    Command5 = new talvo::WrapButton(QStringLiteral("Salir de la Aplicación"), Frame4);
    placeTwips(Command5, 9840, 3360, 1575, 495);
}

// Builds page 1: the numeric view in Frame6, the graph Picture2 over it, the pair of buttons that
// name the two views, and the input-set buttons.
void Form4::buildInputsPage()
{
    QFrame *page = BASE[1];
    // Frame6 is created before buildGraph makes Picture2 on the same page, so the later graph lies
    // above the numeric frame where the two overlap. Picture2 is hidden below, which leaves the
    // numeric view showing at the start.
    Frame6 = new QFrame(page);
    Frame6->setFrameShape(QFrame::NoFrame);
    placeTwips(Frame6, 360, 720, 11175, 3135);
    // buildGraph has to come before the Command1 loop and Picture2->hide(), both of which use the
    // Picture2 it creates.
    buildGraph();
    // The buttons stand over the top left corner of the graph, between the
    // name tags of its upper rows: 285 twips high, they end above the lower
    // row's tags, and 2880 wide, left of the upper row's first tag.
    Command2[0] = make<QPushButton>(page, QStringLiteral("Mostrar Resultados Gráficamente"), 480, 240, 2880, 285);
    // Both buttons take the same rectangle, and Command2[1] starts hidden, so only Command2[0] is
    // on screen at the start.
    Command2[1] = make<QPushButton>(page, QStringLiteral("Mostrar Resultados Numéricamente"), 480, 240, 2880, 285);
    Command2[1]->hide();
    Picture2->hide();
    static const char *c1[7] = {
        "Ocultar",          "Mostrar Conjuntos de Entrada", "Radiación Solar",     "Temperatura",
        "Humedad Relativa", "Velocidad del Viento",         "Dirección del Viento"};
    // Command1[0] goes on the page itself and the other six go inside Picture2, so those six
    // disappear with the graph. All seven start hidden and stand in one column, 360 apart, from
    // 120 down to 2280.
    for (int i = 0; i < 7; ++i) {
        Command1[size_t(i)] = make<QPushButton>(i == 0 ? static_cast<QWidget *>(page) : Picture2,
                                                QString::fromUtf8(c1[i]), 120, 120 + 360 * i, 1935, 375);
        Command1[size_t(i)]->hide();
    }

    // The numeric display: each label's sentence with its degree, radiation,
    // temperature and wind speed on the left, humidity and direction on the right.
    const QFont small = talvo::condensedMsSansSerif(7.5);
    static const int left[] = {G_RN, G_RD, G_TM, G_TBN, G_TAN, G_TBD, G_TAD, G_VVL, G_VVM, G_VVF};
    static const int right[] = {G_HMN, G_HBN, G_HAN, G_HBD, G_HAD, G_DVP, G_DVL};
    // Resets every shown degree: label_grado[g] gets one null slot per kGrados[g].textos entry,
    // and valor_grado[g] gets two null slots. Slot 0 belongs to this page and the activation page
    // fills the rest, so buildActivationPage must run after this or its entries would be cleared.
    for (int g = 0; g < kNumGradosMostrados; ++g) {
        label_grado[size_t(g)].assign(size_t(kGrados[g].textos), nullptr);
        valor_grado[size_t(g)] = {nullptr, nullptr};
    }
    // Places one row: the degree's sentence, 4635 wide, and 45 past its end a right-aligned value
    // box. A degree with no etiqueta_entrada row gets an empty sentence.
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
    // Rows are 300 apart from the top. The ten left rows reach y 2700, and the seven right ones,
    // at x 5640, reach 1800. G_VVNF is in neither list, so it gets no row here, and its
    // valor_grado[0] stays null until the activation page sets it.
    for (size_t j = 0; j < std::size(left); ++j)
        fila(left[j], 0, 300 * float(j));
    for (size_t j = 0; j < std::size(right); ++j)
        fila(right[j], 5640, 300 * float(j));
}

// Builds the graph in Picture2: frame lines, coloured slot lines, triangles, activation lines and
// their tags, tick and name labels, most of them created hidden or zero-length so they can be
// placed and shown later. It also builds the input selector in the strip at the left.
void Form4::buildGraph()
{
    Picture2 = new PictureBox(BASE[1]);
    Picture2->placeTwips(360, 120, 11175, 3735);
    Picture2->setBackColor(kEspacioTrabajo);
    PictureBox *g = Picture2;
    const QFont tickFont = talvo::condensedMsSansSerif(8.25, true);

    // Label4[0] is 615 wide at 1200 and Label4[1] is 315 wide at 10860, both 3615 high; Label4[1]
    // starts hidden.
    Label4[0] = g->addLabel(QString(), 1200, 240, 615, 3615, font());
    Label4[1] = g->addLabel(QString(), 10860, 240, 315, 3615, font());
    Label4[1]->hide();
    // The first three entries of frameLines give the frame, the middle one dotted, and
    // Linea_dif[3] starts zero-length. The final false on these lines matches the items that the
    // comments below call hidden.
    const auto frame = drawing::frameLines();
    Linea_dif[0] = g->addLine(frame[0].X1, frame[0].Y1, frame[0].X2, frame[0].Y2, Qt::black, 1, Qt::SolidLine, false);
    Linea_dif[1] = g->addLine(frame[1].X1, frame[1].Y1, frame[1].X2, frame[1].Y2, Qt::black, 1, Qt::DotLine, false);
    Linea_dif[2] = g->addLine(frame[2].X1, frame[2].Y1, frame[2].X2, frame[2].Y2, Qt::black, 1, Qt::SolidLine, false);
    Linea_dif[3] = g->addLine(0, 0, 0, 0, Qt::black, 1, Qt::SolidLine, false);
    static const std::uint32_t slotColors[5] = {0x8080FF, 0xFF0000, 0x00C000, 0x00FFFF, 0x0080FF};
    // Each input k gets a row of six lines, 5 pixels wide, in its colour from slotColors; all of
    // them start zero-length.
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 6; ++j)
            Linea_difSlot[size_t(k)][size_t(j)] =
                g->addLine(0, 0, 0, 0, colorFromBgr(slotColors[k]), 5, Qt::SolidLine, false);
    // Each input gets one dotted thin line and two solid 3-pixel lines, all zero-length at the
    // start.
    for (int p = 0; p < 5; ++p) {
        Linea_difTriangulo[size_t(p)][0] = g->addLine(0, 0, 0, 0, Qt::black, 1, Qt::DotLine, false);
        Linea_difTriangulo[size_t(p)][1] = g->addLine(0, 0, 0, 0, Qt::black, 3, Qt::SolidLine, false);
        Linea_difTriangulo[size_t(p)][2] = g->addLine(0, 0, 0, 0, Qt::black, 3, Qt::SolidLine, false);
    }
    const QFont tagFont = talvo::condensedMsSansSerif(6, true);
    // Each input gets a horizontal 2-pixel line from 1800 to 10800 at height 720, and a hidden,
    // centred "M_" tag 495 by 135.
    for (int k = 0; k < 5; ++k) {
        Linea_act[size_t(k)] = g->addLine(1800, 720, 10800, 720, Qt::black, 2, Qt::SolidLine, false);
        Label_act[size_t(k)] = g->addLabel(QStringLiteral("M_"), 0, 0, 495, 135, tagFont);
        Label_act[size_t(k)]->setAlignment(Qt::AlignCenter);
        Label_act[size_t(k)]->hide();
    }
    // Eleven hidden tick labels, 480 by 195, in the bold tick font.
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
    talvo::setOptionBackColor(Picture1, kEspacioTrabajo);
    static const char *names[5] = {"Radiación Solar", "Temperatura", "Humedad Relativa", "Velocidad del Viento",
                                   "Dirección del Viento"};
    for (int i = 0; i < 5; ++i) {
        // Captions wrap in the narrow strip, as the design's narrow buttons do.
        Option1[size_t(i)] = new FocusWrapOption(QString::fromUtf8(names[i]), Picture1);
        // The options are 405 high on a 408 pitch, which leaves 3 between them; the fifth ends at
        // 1632 + 405 = 2037, inside the selector's 2040.
        placeTwips(Option1[size_t(i)], 0, 408 * float(i), 1575, 405);
        Option1[size_t(i)]->setFont(talvo::condensedMsSansSerif(7.5));
    }
    // The first input starts selected.
    Option1[0]->setChecked(true);
}

// Builds page 2: the grid of the eighteen antecedent degrees, a clickable rule list, and one panel
// per rule with its antecedents and consequents.
void Form4::buildActivationPage()
{
    QFrame *page = BASE[2];
    Frame1[1] = makeFrame(page, QStringLiteral("Grado de Activación de los Antecedentes"), 1920, 60, 9615, 1560);
    // Short captions and values of the eighteen degrees, six to a row.
    static const int order[kNumGradosMostrados] = {G_RN,  G_RD,  G_TM,  G_TBN, G_TAN, G_TBD, G_TAD,  G_HMN, G_HBN,
                                                   G_HAN, G_HBD, G_HAD, G_VVL, G_VVM, G_VVF, G_VVNF, G_DVL, G_DVP};
    for (int j = 0; j < kNumGradosMostrados; ++j) {
        const int g = order[j];
        // Column j % 6 sets x from 150 in steps of 1570, and row j / 6 sets y from 300 in steps of
        // 390. For j = 17, x is 8000 and its value box runs from 8780 to 9455, inside the frame's
        // 9615; the third row, at y 1080, ends at 1335, inside the frame's 1560.
        const float x = 150 + 1570 * float(j % 6);
        const float y = 300 + 390 * float(j / 6);
        const QString name = QStringLiteral("M_") + QString::fromLatin1(kGrados[g].abreviatura);
        auto *c = make<QLabel>(Frame1[1], name, x, y, 765, 255);
        c->setFont(talvo::condensedMsSansSerif(8.25, true));
        // The short caption goes in slot 1 of the degree's labels, except for G_VVNF, whose
        // caption goes in slot 12. That index has to be below kGrados[G_VVNF].textos for the slot
        // to exist.
        label_grado[size_t(g)][size_t(g == G_VVNF ? 12 : 1)] = c;
        auto *v = make<QLabel>(Frame1[1], QString(), x + 780, y, 675, 255);
        talvo::setBackColor(v, Qt::white, kBackReach);
        v->setFrameShape(QFrame::Panel);
        v->setFrameShadow(QFrame::Sunken);
        // G_VVNF has no row on the numeric page, so its visible box takes slot 0 and a hidden
        // label at the same place fills slot 1. With this, each of the eighteen degrees has both
        // value slots set.
        if (g == G_VVNF) {
            valor_grado[size_t(g)][0] = v;
            auto *hidden = make<QLabel>(Frame1[1], QString(), x + 780, y, 675, 255);
            hidden->hide();
            valor_grado[size_t(g)][1] = hidden;
        } else {
            valor_grado[size_t(g)][1] = v;
        }
    }

    // Each rule list stands in a column of its own: a screen reader reads it
    // whole, not line by line with what stands right of it.
    QWidget *rules = new QWidget(page);
    // The column holds 15 rows of 240, which makes it 3600 high.
    placeTwips(rules, 360, 240, 1095, 240 * 15);
    for (int r = 0; r < 15; ++r) {
        label_regla[size_t(r)] = make<ClickLabel>(rules, nombreRegla(r), 0, 240 * float(r), 1095, 240);
        label_regla[size_t(r)]->setFont(talvo::condensedMsSansSerif(8.25, true));
        label_regla[size_t(r)]->setCursor(Qt::PointingHandCursor);
    }
    // Only rule 10's caption is replaced after creation; the others keep nombreRegla's text.
    label_regla[10]->setText(QStringLiteral("REGLA 1O"));

    const QColor azul = colorFromBgr(0xC00000);
    // All fifteen panels take the same rectangle on the page, and nothing here hides any of them,
    // so the one created last, rule 14's, lies on top.
    for (int r = 0; r < 15; ++r) {
        auto *panel = new QFrame(page);
        panel->setFrameShape(QFrame::Box);
        placeTwips(panel, 1920, 1680, 9615, 2175);
        BASE_REGLA[size_t(r)] = panel;
        label_regla1[size_t(r)] = make<QLabel>(panel, nombreRegla(r), 120, 120, 1095, 255);
        label_regla1[size_t(r)]->setFont(talvo::condensedMsSansSerif(9.75, true));
        Label3[size_t(r)] = make<ClickLabel>(panel, QStringLiteral("GRADO DE ACTIVACIÓN DE REGLA %1 (M_%1):").arg(r),
                                             2160, 120, 4000, 255);
        Label3[size_t(r)]->setFont(talvo::condensedMsSansSerif(8.25, true));
        talvo::setBackColor(Label3[size_t(r)], colorFromBgr(0xFF8080), kBackReach);
        talvo::setForeColor(Label3[size_t(r)], colorFromBgr(0x80FFFF), kTextReach);
        Label3[size_t(r)]->adjustSize();
        // QRect::right() is the last pixel inside the label, so right() + 1 is the first pixel
        // past it. Converted back, this places the activation value 60 past the caption's actual
        // width rather than the design's 4000.
        const float l3Right = float(talvo::pixelsToTwips(Label3[size_t(r)]->geometry().right() + 1));
        label_activacion[size_t(r)] = make<QLabel>(panel, QString(), l3Right + 60, 120, 1095, 255);
        label_activacion[size_t(r)]->setFont(talvo::condensedMsSansSerif(8.25, true));
        talvo::setBackColor(label_activacion[size_t(r)], colorFromBgr(0x80FFFF), kBackReach);
        talvo::setForeColor(label_activacion[size_t(r)], colorFromBgr(0xFF8080), kTextReach);

        auto *si = make<QLabel>(panel, QStringLiteral("SI"), 240, 600, 375, 255);
        si->setFont(talvo::condensedMsSansSerif(9.75, true));
        talvo::setForeColor(si, azul, kTextReach);
        // Label2 receives SI and then ENTONCES for each panel, thirty labels once all fifteen
        // panels are built.
        Label2.push_back(si);
        // The antecedent lines start level with SI at 600 and step down 330 each; a rule whose
        // kPanel[r] is empty gets none.
        float y = 600;
        for (const Antecedente &a : kPanel[r]) {
            auto *t = make<QLabel>(panel, QString::fromUtf8(textoAntecedente(a.g)), 720, y, 3495, 255);
            t->setFont(talvo::condensedMsSansSerif(8.25, true));
            // The antecedent text fills slot a.miembro of its degree's labels, the same array
            // whose slots 0 and 1 the other two builders use.
            label_grado[size_t(a.g)][size_t(a.miembro)] = t;
            y += 330;
        }
        auto *entonces = make<QLabel>(panel, QStringLiteral("ENTONCES"), 4320, 600, 1095, 255);
        entonces->setFont(talvo::condensedMsSansSerif(9.75, true));
        talvo::setForeColor(entonces, azul, kTextReach);
        Label2.push_back(entonces);
        // The rule's non-empty consequents are first counted to size cons_regla[r], then filled
        // in. miembroConsecuente(r, s) must give an index below that count for each listed s.
        int miembros = 0;
        for (int s = 0; s < 6; ++s)
            if (tabla_consecuentes[size_t(r)][size_t(s)] != termino_salida::ninguno)
                ++miembros;
        cons_regla[size_t(r)].assign(size_t(miembros), nullptr);
        // The consequent lines stack 240 apart from 600, in column order s, skipping empty slots.
        float cy = 600;
        for (int s = 0; s < 6; ++s) {
            const termino_salida t = tabla_consecuentes[size_t(r)][size_t(s)];
            if (t == termino_salida::ninguno)
                continue;
            auto *c = make<QLabel>(panel, textoConsecuente(r, s, t), 5520, cy, 3975, 240);
            c->setFont(talvo::condensedMsSansSerif(8.25, true));
            talvo::setForeColor(c, kRojo, kTextReach);
            cons_regla[size_t(r)][size_t(miembroConsecuente(r, s))] = c;
            cy += 240;
        }
    }
}

// Builds page 3: a second rule list, the output selector, the rule and output banners, the six
// output plots, and a row of rule buttons with their degree boxes.
void Form4::buildImplicationPage()
{
    QFrame *page = BASE[3];
    // Each rule label gets its own copy of this font, set to 8.25 points and bold.
    const QFont ruleFont(QStringLiteral("Comic Sans MS"), 8);
    QWidget *rules = new QWidget(page);
    placeTwips(rules, 120, 120, 1095, 240 * 15);
    for (int r = 0; r < 15; ++r) {
        label_regla_implic[size_t(r)] = make<ClickLabel>(rules, nombreRegla(r), 0, 240 * float(r), 1095, 240);
        QFont f = ruleFont;
        f.setPointSizeF(8.25);
        f.setBold(true);
        label_regla_implic[size_t(r)]->setFont(f);
        label_regla_implic[size_t(r)]->setCursor(Qt::PointingHandCursor);
    }
    Frame7 = makeFrame(page, QStringLiteral("Seleccione la Salida Visualizar"), 1320, 1080, 3735, 2535);
    static const char *o2[6] = {"Ventilación Cenital de Poniente",
                                "Ventilación Cenital de Levante",
                                "Ventilación Lateral de Poniente",
                                "Option2",
                                "Option2",
                                "Option2"};
    // Six options, 360 apart from 240; the first is checked at the start.
    for (int k = 0; k < 6; ++k)
        Option2[size_t(k)] = make<FocusOption>(Frame7, QString::fromUtf8(o2[k]), 120, 240 + 360 * float(k), 3495, 375);
    Option2[0]->setChecked(true);
    LABEL_GDA1 = make<QLabel>(page, QStringLiteral("REGLA"), 6960, 240, 1710, 555);
    LABEL_GDA1->setFont(talvo::condensedMsSansSerif(24, true));
    talvo::setForeColor(LABEL_GDA1, colorFromBgr(0xC00000), kTextReach);
    LABEL_GDA1->adjustSize();

    static const std::uint32_t colores_salida[6] = {0xFF0000, 0x00FFFF, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF};
    for (int k = 0; k < 6; ++k) {
        // The first four banners span the wide plots at 5160, 6255 wide, and the last two sit over
        // the narrow plots at 6960, 3495 wide, the same rectangles plot() gives below.
        const bool vent = k < 4;
        Label_GDA2[size_t(k)] =
            make<QLabel>(page, QStringLiteral("Label8"), vent ? 5160 : 6960, 840, vent ? 6255 : 3495, 255);
        // The free stand-in font runs taller than the design's: the banner's
        // font is eased down until its accented capitals, centred on the
        // line, fit the design height.
        const int bannerHeight = Label_GDA2[size_t(k)]->height();
        const QFont bannerFont = talvo::condensedMsSansSerif(12, true);
        // The predicate accepts a size when the line height plus twice the overshoot fits. The
        // overshoot is how far the accented capitals rise past the ascent, since
        // tightBoundingRect's top is negative above the baseline. With height 16, ascent 13 and a
        // box top of -15, the overshoot is 2, and 20 must not exceed the label's height.
        Label_GDA2[size_t(k)]->setFont(talvo::shrinkToFit(bannerFont, 8, 0.25, [&](const QFont &font) {
            const QFontMetrics m(font);
            const int overshoot = std::max(0, -m.tightBoundingRect(QString::fromUtf8("ÓÉ")).top() - m.ascent());
            return m.height() + 2 * overshoot <= bannerHeight;
        }));
        Label_GDA2[size_t(k)]->setAlignment(Qt::AlignCenter);
        talvo::setBackColor(Label_GDA2[size_t(k)], colorFromBgr(colores_salida[k]), kBackReach);
        Label_GDA2[size_t(k)]->hide();
    }
    // Every plot is 2655 high from 1080; only the left edge and the width differ.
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
    // Only Picture3, the plot of index 0, is shown at the start, the same index as the checked
    // Option2[0].
    for (PictureBox *p : plotOfOutput())
        p->setVisible(p == Picture3);
    // buildImplicationPlots adds items to Picture3 through Picture8, so it runs only after all six
    // exist.
    buildImplicationPlots();
    // The rule buttons lie below the page's lower edge; the rule list is
    // what the user clicks.
    for (int r = 0; r < 15; ++r) {
        // Rules 0 to 7 go on the first row and rules 8 to 14 on the second, in column r - 8. Left
        // steps by 1200 from 120, so rule 14 starts at 120 + 6 × 1200 = 7320, and each degree box
        // hangs directly under its button.
        const float left = 120 + 1200 * float(r < 8 ? r : r - 8);
        const float top = r < 8 ? 6600 : 7440;
        Command_regla[size_t(r)] = make<QPushButton>(page, QStringLiteral("REGLA %1").arg(r), left, top, 1095, 375);
        Label_gda[size_t(r)] = make<QLabel>(page, QString(), left, top + 375, 1095, 255);
        talvo::setBackColor(Label_gda[size_t(r)], colorFromBgr(0x80C0FF), kBackReach);
    }
}

// Gives each of the six output plots its axis labels, frame lines, consequent lines, degree tag
// and implied-set lines, and stores them in the per-output members that implicationPlot hands out.
void Form4::buildImplicationPlots()
{
    const QColor grey = colorFromBgr(0xC0C0C0);
    const QFont font = talvo::condensedMsSansSerif(8.25, true);
    // A label of an axis; the degree marks stand left of the frame, centred
    // on their level.
    auto axisLabel = [&](PictureBox *p, const QString &caption, float left, float top, bool shown) {
        LabelItem *l = p->addLabel(caption, left, top, 0, 0, font, true);
        l->setBackColor(grey);
        l->setVisible(shown);
        return l;
    };
    auto degreeMarks = [&](PictureBox *p, float left, LabelItem *&zero, LabelItem *&one) {
        // The "0" mark is centred on y 2160 and the "1" mark on y 240, the heights of the degree-0
        // axis and the dotted degree-1 line added below. A label's height is known only after it
        // is created, hence the setTop that follows.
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
        // For the four vents, slot 0 holds the "0" mark, slot 1 the "1" mark, and slots 2 to 10
        // nine hidden captions at 2280, the verticals' lower end.
        std::vector<LabelItem *> &a = *labels[size_t(k)];
        a.assign(11, nullptr);
        degreeMarks(plots[size_t(k)], 120, a[0], a[1]);
        for (int i = 2; i < 11; ++i)
            a[size_t(i)] = axisLabel(plots[size_t(k)], QString(), 0, 2280, false);
    }
    // Nebulization keeps the "1" mark in slot 0, the "0" mark in slot 11 and captions in slots 2
    // and 3; slots 1 and 4 to 10 stay null.
    Label_neb1.assign(12, nullptr);
    degreeMarks(Picture7, 120, Label_neb1[11], Label_neb1[0]);
    Label_neb1[2] = axisLabel(Picture7, QString(), 0, 2280, false);
    Label_neb1[3] = axisLabel(Picture7, QString(), 0, 2280, false);
    // The screen uses four slots: "1" in slot 0, "0" in slot 1, and captions in slots 2 and 3. Its
    // marks stand at 60 rather than 120.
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
        // The verticals sit at x0 and x1: 360 and 5880 for the vents, 720 and 3000 for
        // nebulization, 600 and 3000 for the screen. The degree-0 axis and the dotted line start
        // at 360, or at 240 for the screen, and each runs to its own right end.
        const float x0 = k < 4 ? 360 : (k == 4 ? 720 : 600);
        const float x1 = k < 4 ? 5880 : 3000;
        const float left = k == 5 ? 240 : 360;
        const float axisRight = k < 4 ? 5880 : (k == 4 ? 3120 : 3240);
        const float dottedRight = k < 4 ? 5880 : 3120;
        l.push_back(p->addLine(x0, 120, x0, 2280));
        l.push_back(p->addLine(x1, 120, x1, 2280));
        l.push_back(p->addLine(left, 2160, axisRight, 2160));
        l.push_back(p->addLine(left, 240, dottedRight, 240, Qt::black, 1, Qt::DotLine));
        // The vents get seventeen more hidden lines, indices 4 to 20, for the term lines, which
        // makes 21 in all; the other two outputs keep just the four frame lines.
        if (k < 4)
            for (int i = 4; i < 21; ++i)
                l.push_back(p->addLine(0, 0, 0, 0, Qt::black, 1, Qt::SolidLine, false));
    }

    // The selected rule's consequent lines: the term in the output's color,
    // 3 pixels wide, and the degree line, 2 pixels wide.
    static const std::uint32_t colores_salida[6] = {0xFF0000, 0x00FFFF, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF};
    std::array<std::array<LineItem *, 3> *, 6> consequent = {&Linea_vcp2, &Linea_vcl2, &Linea_vlp2,
                                                             &Linea_vll2, &Linea_NEB2, &Linea_PAN2};
    // l[0] and l[1] carry the term and l[2] the degree line; all three start zero-length.
    for (int k = 0; k < 6; ++k) {
        PictureBox *p = plots[size_t(k)];
        const QColor c = colorFromBgr(colores_salida[k]);
        std::array<LineItem *, 3> &l = *consequent[size_t(k)];
        l[0] = p->addLine(0, 0, 0, 0, c, 3, Qt::SolidLine, false);
        l[1] = p->addLine(0, 0, 0, 0, c, 3, Qt::SolidLine, false);
        l[2] = p->addLine(0, 0, 0, 0, colorFromBgr(0x80C0FF), 2, Qt::SolidLine, false);
    }

    // The degree tags, the color of the degree line.
    std::array<LabelItem **, 6> tags = {&Label_vcp, &Label_VCL, &Label_VLP, &Label_VLL, &Label_NEB, &Label_PAN};
    // One tag per plot is written through the pointer into that output's Label_ member.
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
    // Each implied-set array is filled in place through the reference, with three lines per plot.
    for (int k = 0; k < 6; ++k)
        for (LineItem *&l : *implied[size_t(k)])
            l = plots[size_t(k)]->addLine(0, 0, 0, 0, Qt::black, 5, Qt::SolidLine, false);
}

// Gathers one output's plot and its items by index, in the same order as plotOfOutput; any k
// outside 0 to 4 gives the screen's set.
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

// Builds page 4: a frame with one option and one value label per output, and the results plot
// Picture9[0] to its right.
void Form4::buildOutputsPage()
{
    QFrame *page = BASE[4];
    Frame2 = makeFrame(page, QStringLiteral("SALIDAS DEL SISTEMA"), 120, 120, 3375, 3735);
    static const char *names[6] = {"Ventilación Cenital de Poniente",
                                   "Ventilación Cenital de Levante",
                                   "Ventilación Lateral de Poniente",
                                   "Ventilación Lateral de Levante",
                                   "Nebulización",
                                   "Pantalla Térmica"};
    // The options stand 480 apart from 480, and each value label sits 240 under its option at x
    // 1080. The sixth label ends at 3120 + 255 = 3375, inside the frame's 3735.
    for (int k = 0; k < 6; ++k) {
        opcion_salida[size_t(k)] =
            make<FocusOption>(Frame2, QString::fromUtf8(names[k]), 240, 480 + 480 * float(k), 2895, 255);
        Label_salida[size_t(k)] = make<QLabel>(Frame2, QStringLiteral("Label5"), 1080, 720 + 480 * float(k), 855, 255);
    }
    opcion_salida[0]->setChecked(true);
    Picture9[0] = new PictureBox(page);
    Picture9[0]->placeTwips(3600, 240, 7935, 3735);
    Picture9[0]->setBackColor(colorFromBgr(0xC0C0C0));
}

// Builds page 5's scene in Picture10 from shapes, labels and lines added back to front. The four
// vent lines and the screen line are kept in members and placed from drawing::ActuatorDesign.
void Form4::buildGreenhouse()
{
    Picture10 = new PictureBox(BASE[5]);
    Picture10->placeTwips(240, 360, 10935, 3495);
    // The scene's background follows the palette's window colour.
    Picture10->setBackColor(palette().color(QPalette::Window));
    PictureBox *g = Picture10;

    // label5 makes an empty coloured label, and cloud makes a filled oval, white unless told
    // otherwise, with the inactive border colour.
    auto label5 = [&](float left, float top, float w, float h, std::uint32_t color) {
        LabelItem *l = g->addLabel(QString(), left, top, w, h, font());
        l->setBackColor(colorFromBgr(color));
    };
    auto cloud = [&](float left, float top, float w, float h, QColor fill = Qt::white) {
        ShapeItem *s = g->addShape(ShapeItem::Oval, left, top, w, h);
        s->setFilled(true);
        s->setFillColor(fill);
        s->setBorderColor(kBordeInactivo);
    };
    // Back to front, as the design stacks them.
    label5(240, 120, 10455, 2775, 0xFF0000); // the sky
    label5(240, 2880, 10455, 495, 0x80C0FF); // the caption band
    cloud(4440, 120, 1455, 615);             // Shape1(0)
    cloud(7080, 480, 1455, 735);             // (3)
    cloud(8040, 240, 1455, 615);             // (4)
    cloud(8640, 600, 1455, 615);             // (5)
    cloud(720, 480, 1455, 615);              // (7)
    cloud(9120, 120, 1455, 615);             // (10)
    {
        // The sun: a circle centred in its shape's rectangle.
        ShapeItem *sun = g->addShape(ShapeItem::Oval, 2040 + (1935 - 1335) / 2.0f, 120, 1335, 1335);
        sun->setFilled(true);
        sun->setFillColor(colorFromBgr(0x00FFFF));
    }
    cloud(1320, 120, 1455, 615); // (11)
    // Shape2[0] is filled and has a 3-wide border. Shape2[1], added later at 4080, 600 and 735
    // high, ends at 1335 and so overlaps the top 15 of Shape2[0].
    Shape2[0] = g->addShape(ShapeItem::Rectangle, 4080, 1320, 2295, 1575);
    Shape2[0]->setFilled(true);
    Shape2[0]->setFillColor(kBordeActivo);
    Shape2[0]->setBorderWidth(3);
    const drawing::ActuatorDesign d;
    ventana_vlp =
        g->addLine(d.ventana_vlp.X1, d.ventana_vlp.Y1, d.ventana_vlp.X2, d.ventana_vlp.Y2, colorFromBgr(0x0000FF), 3);
    ventana_vll =
        g->addLine(d.ventana_vll.X1, d.ventana_vll.Y1, d.ventana_vll.X2, d.ventana_vll.Y2, colorFromBgr(0x0000FF), 3);
    pantalla_termica = g->addLine(d.pantalla_termica.X1, d.pantalla_termica.Y1, d.pantalla_termica.X2,
                                  d.pantalla_termica.Y2, colorFromBgr(0x004000), 9);
    static const float drops[12][2] = {{4680, 2400}, {5040, 2160}, {4680, 1680}, {5040, 1800},
                                       {5400, 2040}, {5400, 2400}, {4320, 1800}, {4680, 2040},
                                       {4320, 2160}, {5760, 2160}, {5760, 1800}, {5400, 1680}};
    // Twelve ovals, 375 by 255, with only a border colour set and no fill.
    for (int i = 0; i < 12; ++i) {
        Shape3[size_t(i)] = g->addShape(ShapeItem::Oval, drops[i][0], drops[i][1], 375, 255);
        Shape3[size_t(i)]->setBorderColor(colorFromBgr(0xFF8080));
    }
    // Three filled ovals, 135 by 495, all starting at y 2400.
    for (float x : {4440.0f, 5880.0f, 5160.0f}) {
        ShapeItem *plant = g->addShape(ShapeItem::Oval, x, 2400, 135, 495);
        plant->setFilled(true);
        plant->setFillColor(colorFromBgr(0x004000));
    }
    static const float captionPlaces[6][2] = {{360, 2880},  {6720, 2880}, {360, 3120},
                                              {6720, 3120}, {4080, 2880}, {4080, 3120}};
    static const std::uint32_t captionColors[6] = {0xC00000, 0xC00000, 0x0000FF, 0x0000FF, 0xFF8080, 0x004000};
    // Six caption labels on the two lines of the band, at y 2880 and 3120, in the columns 360,
    // 4080 and 6720; the band itself spans 2880 to 3375.
    for (int k = 0; k < 6; ++k) {
        Label8[size_t(k)] = g->addLabel(QStringLiteral("Label8"), captionPlaces[k][0], captionPlaces[k][1], 600, 195,
                                        talvo::condensedMsSansSerif(8.25, true), true);
        Label8[size_t(k)]->setBackColor(colorFromBgr(0x80C0FF));
        Label8[size_t(k)]->setForeColor(colorFromBgr(captionColors[k]));
    }
    Shape2[1] = g->addShape(ShapeItem::Rectangle, 4080, 600, 2295, 735);
    Shape2[1]->setFilled(true);
    Shape2[1]->setFillColor(kBordeActivo);
    Shape2[1]->setBordered(false);
    // Line1, Line3 and Line2 join (4080,1320), (4800,600), (5640,600) and (6360,1320), an outline
    // over the top of Shape2[1], whose right edge is at 4080 + 2295 = 6375.
    g->addLine(4800, 600, 5640, 600, Qt::black, 3);  // Line3
    cloud(6120, 720, 1095, 615);                     // Shape1(2)
    cloud(5760, 240, 1455, 855);                     // (1)
    g->addLine(5640, 600, 6360, 1320, Qt::black, 3); // Line2
    ventana_vcl =
        g->addLine(d.ventana_vcl.X1, d.ventana_vcl.Y1, d.ventana_vcl.X2, d.ventana_vcl.Y2, colorFromBgr(0xFF0000), 3);
    cloud(2880, 720, 1455, 615);                     // (12)
    cloud(3120, 480, 1455, 615);                     // (13)
    cloud(3360, 240, 1455, 615, kFondoMenu);         // (14)
    g->addLine(4080, 1320, 4800, 600, Qt::black, 3); // Line1
    ventana_vcp =
        g->addLine(d.ventana_vcp.X1, d.ventana_vcp.Y1, d.ventana_vcp.X2, d.ventana_vcp.Y2, colorFromBgr(0xFF0000), 3);
    cloud(2400, 120, 1455, 615); // (9)
}

} // namespace talvo::greenhouse
