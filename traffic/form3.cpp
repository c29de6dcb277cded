/*
 * Builds and runs the traffic window. The constructor lays out a fixed-size window: a tab area
 * holding five pages of explanation and simulation, the crossing scene over the tab area's edge,
 * the light captions, an exit button and six QTimers. All simulation state lives in the model m_.
 * Each handler passes its click, bar change or timer tick to the model, then sincroniza_timers
 * makes the QTimers match the model's timer records, and pinta copies the model's texts into the
 * boxes and has the scene repaint what moved. The tab strips only hide and show pages.
 */
#include "form3.h"

#include "dibujos_semaforo.h"
#include "escena_cruce.h"
#include "explanation_texts.h"
#include "form3_access.h"
#include "marco_grupo.h"

#include "app/pictures/color.h"
#include "app/basics/numeric.h"
#include "app/windows/widgets.h"
#include "app/windows/windows.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>

namespace talvo::traffic {

namespace {

// The window's background, also used by greyCaption as the caption text color.
const QColor kFondo = talvo::colorFromBgr(0x0080C0FF);
const QColor kFondoRotulo = talvo::colorFromBgr(0x00808080);

// A plain label of the explanation pages: word-wrapped, top-left aligned.
QLabel *explanationLabel(QWidget *padre, const QString &t, double left, double top, double width, double height,
                         bool negrita = false)
{
    // Every widget made by these helpers is given a parent, which deletes it with itself, as Qt
    // parents do.
    auto *l = new QLabel(t, padre);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Headings are set at 9.75 points bold, all other explanation text at 7.5 points.
    QFont f = talvo::msSansSerif(negrita ? 9.75 : 7.5, negrita);
    // Unhinted, the accents of capitals stay visible at this small size.
    f.setHintingPreference(QFont::PreferNoHinting);
    l->setFont(f);
    // Positions and sizes come in twips, the same units as the explanation table.
    talvo::placeTwips(l, left, top, width, height);
    return l;
}

// A caption of the simulation page and a light name: grey with light text.
QLabel *greyCaption(QWidget *padre, const QString &t, double left, double top, double width, double height,
                    const QString &ayuda = {})
{
    auto *l = new QLabel(t, padre);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    talvo::setBackColor(l, kFondoRotulo);
    talvo::setForeColor(l, kFondo);
    QFont f = l->font();
    f.setPointSizeF(7);
    l->setFont(f);
    // A tool tip is set only when help text is given, so an empty string leaves the caption
    // without one.
    if (!ayuda.isEmpty())
        l->setToolTip(ayuda);
    talvo::placeTwips(l, left, top, width, height);
    return l;
}

QLineEdit *readOnlyBox(QWidget *padre, double left, double top, double width, double height,
                       Qt::Alignment a = Qt::AlignCenter)
{
    // Boxes the user reads but cannot type in or reach with Tab. With margins and padding set to
    // zero, the whole box width is left for the text, even in the 375-twip boxes.
    auto *e = new QLineEdit(padre);
    e->setReadOnly(true);
    e->setAlignment(a);
    e->setFocusPolicy(Qt::NoFocus);
    e->setTextMargins(0, 0, 0, 0);
    e->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
    talvo::placeTwips(e, left, top, width, height);
    return e;
}

QGroupBox *groupFrame(QWidget *padre, const QString &titulo, double left, double top, double width, double height)
{
    auto *g = new MarcoGrupo(titulo, padre);
    g->setFont(talvo::msSansSerif(7.5));
    talvo::placeTwips(g, left, top, width, height);
    return g;
}

// What a screen reader says for a box or bar of the simulation page: the
// quantity it holds and whose ("TV: SC 1"), with the quantity's help after it.
void nombraCasilla(QWidget *campo, const QLabel *magnitud, const QLabel *deQuien)
{
    // The spoken name pairs the quantity with its owner, such as "TV: SC 1". The quantity
    // caption's tool tip becomes the description.
    campo->setAccessibleName(
        QStringLiteral("%1: %2").arg(talvo::spokenName(magnitud->text()), talvo::spokenName(deQuien->text())));
    campo->setAccessibleDescription(magnitud->toolTip());
}

// A box or bar named by the one caption beside it, which labels it.
void nombraPorSuRotulo(QLabel *rotulo, QWidget *campo)
{
    talvo::nameField(rotulo, campo);
    campo->setAccessibleDescription(rotulo->toolTip());
}

QFrame *borderlessFrame(QWidget *padre, double left, double top, double width, double height)
{
    auto *f = new QFrame(padre);
    f->setFrameShape(QFrame::NoFrame);
    talvo::placeTwips(f, left, top, width, height);
    return f;
}

QTabBar *tabStrip(QWidget *padre, const QStringList &titulos, double left, double top, double width)
{
    auto *t = new PestanasConFoco(padre);
    t->setDrawBase(false);
    t->setExpanding(false);
    t->setUsesScrollButtons(false);
    t->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 6px; }"));
    for (const QString &s : titulos)
        t->addTab(s);
    // The strip is at least as wide as its own size hint, so every tab title fits even where the
    // given twip width is narrower. Its height is fixed at 24 pixels.
    t->setGeometry(twipsToPixels(left), twipsToPixels(top), std::max(twipsToPixels(width), t->sizeHint().width()), 24);
    return t;
}

QLabel *pictureLabel(QWidget *padre, const QImage &img, double left, double top)
{
    auto *l = new QLabel(padre);
    l->setPixmap(QPixmap::fromImage(img));
    // Only the position is in twips; the label is exactly the image's size in pixels, so the
    // picture is neither scaled nor cropped.
    l->setGeometry(twipsToPixels(left), twipsToPixels(top), img.width(), img.height());
    return l;
}

// The texts of one panel of the explanation pages, from the table.
void placeTexts(QWidget *panel, ExplanationPanel which)
{
    // Scans the whole table for each panel and makes labels in table order, so a later label lies
    // above an earlier one where they overlap.
    for (const ExplanationText &t : explanationTexts()) {
        if (t.panel != which)
            continue;
        QLabel *l = explanationLabel(panel, QString::fromUtf8(t.text), t.left, t.top, t.width, t.height, t.heading);
        // A null tool tip in the table means the label gets none.
        if (t.toolTip)
            l->setToolTip(QString::fromUtf8(t.toolTip));
    }
}

const QString kAyudaSC1 = QStringLiteral(
    "Estas casillas muestran los datos correspondientes al semaforo controlado con tecnicas difusas, situado en el "
    "borde superior de la pantalla: Semaforo Controlado 1");
const QString kAyudaSC2 = QStringLiteral(
    "Estas casillas muestran los datos correspondientes al semaforo controlado con tecnicas difusas, situado en el "
    "lado derecho de la pantalla: Semaforo Controlado 2");
const QString kAyudaSNC1 = QStringLiteral(
    "Estas casillas muestran los datos correspondientes al semaforo no controlado situado en el borde inferior de la "
    "pantalla: Semaforo No Controlado 1");
const QString kAyudaSNC2 = QStringLiteral(
    "Estas casillas muestran los datos correspondientes al semaforo no controlado situado en el lado izquierdo de la "
    "pantalla: Semaforo No Controlado 2");

} // namespace

// The construction order matters. The scene and its pages come first, then the timers.
// sincroniza_timers needs the timers, and pinta needs escena_ and the boxes.
Form3::Form3(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Before any control is made: a screen reader may ask about a control
    // as soon as it exists.
    instalaAccesibilidad();
    setWindowTitle(QStringLiteral("Simulación del Control Difuso de un Cruce de Semáforos"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFont(talvo::msSansSerif(8));
    // The window's size is 10215 x 7815 twips, and the user cannot resize it.
    setFixedSize(twipsToPixels(10215), twipsToPixels(7815));
    talvo::setBackColor(this, kFondo);

    construye_escena();

    // The timers are numbered 1..6, the same numbers the model's timer(i) and dispara(i) use.
    for (int i = 1; i <= 6; ++i) {
        timers_[i] = new QTimer(this);
        timers_[i]->setTimerType(Qt::PreciseTimer);
        // i is captured by value, so each timer tells Timer_Timer its own number.
        connect(timers_[i], &QTimer::timeout, this, [this, i] { Timer_Timer(i); });
    }

    // Centres the window on the primary screen's free area; with no screen it stays where it was
    // placed.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    // shown_ is not yet valid, so this first pinta writes every box and the button text. The
    // timers the model starts enabled begin running here.
    sincroniza_timers();
    pinta();
    construye_accesibilidad();
}

Form3::~Form3() = default;

// ---------------------------------------------------------------- building

void Form3::construye_escena()
{
    // The tab area first, so that everything of the scene lies over its edge.
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    // The tab area is 7695 x 5295 twips at (1200, 1320). The scene gets this rectangle, and its
    // mask leaves the inside of the area to the pages.
    talvo::placeTwips(panel, 1200, 1320, 7695, 5295);
    tabstrip_[1] =
        tabStrip(panel,
                 {QStringLiteral("Introducción"), QStringLiteral("Controlador Difuso de Tráfico"),
                  QStringLiteral("Variables"), QStringLiteral("Especificaciones"), QStringLiteral("Simulación")},
                 0, 0, 7695);
    // Holds the five pages. It sits 120 twips in from the tab area's left edge (1320 = 1200 + 120)
    // and 360 twips down (1680 = 1320 + 360), below the strip.
    frame1_[0] = borderlessFrame(this, 1320, 1680, 7455, 4815);
    construye_paginas();

    // Roads, stop lines, cars, the corner blocks and the lights: one widget
    // painting them from the model, over the tab area's edge.
    escena_ = new EscenaCruce(m_, panel->geometry(), this);
    // The captions are made after the scene, so they lie on top of it. Passing their rectangles to
    // tapada_por keeps a tick from repainting under them.
    for (QLabel *l : {greyCaption(this, QStringLiteral("SC 1"), 8040, 240, 480, 240),
                      greyCaption(this, QStringLiteral("SC 2"), 9600, 840, 495, 240),
                      greyCaption(this, QStringLiteral("SNC 1"), 600, 7440, 480, 240),
                      greyCaption(this, QStringLiteral("SNC 2"), 0, 5880, 495, 240)})
        escena_->tapada_por(l->geometry());

    command4_ = new QPushButton(QStringLiteral("Salir"), this);
    talvo::placeTwips(command4_, 9000, 6960, 975, 375);
    // The geometry is read only after placeTwips has set it, so the scene learns where the button
    // actually lies.
    escena_->tapada_por(command4_->geometry());
    connect(command4_, &QPushButton::clicked, this, &Form3::Command4_Click);
}

void Form3::construye_paginas()
{
    QWidget *cont = frame1_[0];
    // Every page fills the 7455 x 4815-twip container, so all five lie on top of one another.
    const double ancho = 7455, alto = 4815;

    // Page 1: introduction.
    {
        auto *p = groupFrame(cont, QStringLiteral("Introducción sobre un controlador de tráfico en una intersección"),
                             0, 0, ancho, alto);
        frame1_[1] = p;
        placeTexts(p, ExplanationPanel::Introduction);
    }

    // Page 2: block diagram.
    {
        auto *p = groupFrame(cont,
                             QStringLiteral("Diagrama de un Controlador Adaptativo de Tráfico para una intersección "
                                            "regulada con semáforos"),
                             0, 0, ancho, alto);
        frame1_[2] = p;
        placeTexts(p, ExplanationPanel::BlockDiagram);
        // The last text of page 2 ends at 2520 + 360 = 2880, so the diagram starts just below it
        // at 2880. It is drawn at the pixel size it is shown at.
        const QSize s(twipsToPixels(7200), twipsToPixels(1815));
        picture2_ = pictureLabel(p, dibujos::diagrama_bloques(s), 120, 2880);
    }

    // Page 3: variables, with its own tab strip.
    {
        auto *p = borderlessFrame(cont, 0, 0, ancho, alto);
        frame1_[3] = p;
        // The sub-pages reach down to the bottom of the page: the lower input
        // charts end at 2520 + 1890 twips, below a height of 4335. Borderless,
        // the frames show nothing of their own size.
        frame3_[0] = borderlessFrame(p, 120, 360, 7215, alto - 360);
        // The three sub-pages share one place inside frame3_[0]; the strip decides which one
        // shows.
        for (int i = 1; i <= 3; ++i)
            frame3_[i] = borderlessFrame(frame3_[0], 0, 0, 7215, alto - 360);
        tabstrip_[2] = tabStrip(p,
                                {QStringLiteral("Variables de Entrada"), QStringLiteral("Conjuntos de Reglas"),
                                 QStringLiteral("Variables de salida")},
                                1320, 0, 4935);

        QWidget *e = frame3_[1];
        const QSize sg(twipsToPixels(3510), twipsToPixels(1890));
        placeTexts(e, ExplanationPanel::InputVariables);
        // The charts use variable numbers 0..3: the two arrival rates on top at 360, the two
        // queues below at 2520.
        picture5_[0] = pictureLabel(e, dibujos::grafica_entrada(0, sg), 120, 360);
        picture5_[1] = pictureLabel(e, dibujos::grafica_entrada(1, sg), 3600, 360);
        picture5_[2] = pictureLabel(e, dibujos::grafica_entrada(2, sg), 120, 2520);
        picture5_[3] = pictureLabel(e, dibujos::grafica_entrada(3, sg), 3600, 2520);

        QWidget *r = frame3_[2];
        const QSize st(twipsToPixels(5400), twipsToPixels(1365));
        placeTexts(r, ExplanationPanel::RuleSets);
        pictureLabel(r, dibujos::tabla_reglas(0, st), 1080, 840);
        pictureLabel(r, dibujos::tabla_reglas(1, st), 1080, 2880);

        QWidget *s = frame3_[3];
        placeTexts(s, ExplanationPanel::OutputVariables);
        tabstrip_[3] = tabStrip(s,
                                {QStringLiteral("PCS= Ninguna "), QStringLiteral("PCS=Poca"),
                                 QStringLiteral("PCS=Media"), QStringLiteral("PCS=Alta")},
                                1320, 840, 4215);
        const QSize so(twipsToPixels(7185), twipsToPixels(1980));
        // All four output charts lie at the same place. picture7_[i] shows priority i - 1, which
        // matches tab index i - 1 of tabstrip_[3].
        for (int i = 1; i <= 4; ++i)
            picture7_[i] = pictureLabel(s, dibujos::grafica_salida(i - 1, so), 0, 1320);
        tabstrip_[2]->raise();
    }

    // Page 4: specifications, with its own tab strip.
    {
        auto *p = groupFrame(cont, QString(), 0, 0, ancho, alto);
        frame1_[4] = p;
        placeTexts(p, ExplanationPanel::Specifications);
        auto *f0 = groupFrame(p, QString(), 120, 960, 7215, 3615);
        frame4_[0] = f0;
        // Five sub-pages share one place inside f0 and are switched by tabstrip_[4].
        for (int i = 1; i <= 5; ++i)
            frame4_[i] = borderlessFrame(f0, 120, 240, 6975, 3255);
        tabstrip_[4] = tabStrip(p,
                                {QStringLiteral("Entradas"), QStringLiteral("Máquina de Estados"),
                                 QStringLiteral("FLC"), QStringLiteral("M. Adaptativo"), QStringLiteral("Resultados")},
                                960, 720, 5415);

        QWidget *a = frame4_[1];
        placeTexts(a, ExplanationPanel::Inputs);

        QWidget *b = frame4_[2];
        placeTexts(b, ExplanationPanel::StateMachine);

        QWidget *c = frame4_[3];
        placeTexts(c, ExplanationPanel::Controller);

        QWidget *d = frame4_[4];
        placeTexts(d, ExplanationPanel::AdaptiveModule);

        QWidget *e = frame4_[5];
        placeTexts(e, ExplanationPanel::Results);
        tabstrip_[4]->raise();
    }

    // Page 5: the simulation.
    {
        auto *p = groupFrame(cont, QStringLiteral("Datos de la simulación"), 0, 0, ancho, alto);
        frame1_[5] = p;
        construye_simulacion(p);
    }

    // Only the first page of each strip shows at opening.
    for (int i = 2; i <= 5; ++i)
        frame1_[i]->hide();
    for (int i = 2; i <= 3; ++i)
        frame3_[i]->hide();
    for (int i = 2; i <= 4; ++i)
        picture7_[i]->hide();
    for (int i = 2; i <= 5; ++i)
        frame4_[i]->hide();

    // The new index the signal carries is ignored; each handler reads currentIndex itself.
    connect(tabstrip_[1], &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(tabstrip_[2], &QTabBar::currentChanged, this, [this] { TabStrip2_Click(); });
    connect(tabstrip_[3], &QTabBar::currentChanged, this, [this] { TabStrip3_Click(); });
    connect(tabstrip_[4], &QTabBar::currentChanged, this, [this] { TabStrip4_Click(); });
}

void Form3::construye_simulacion(QWidget *p)
{
    auto *f1 = groupFrame(p, QStringLiteral("Variables de entrada"), 240, 240, 5175, 1455);
    QLabel *ritmo = greyCaption(f1, QStringLiteral("RITMO DE LLEGADA"), 120, 480, 1335, 375);
    QLabel *cola = greyCaption(f1, QStringLiteral("COLA DEL CICLO ANTERIOR"), 120, 960, 1335, 375);
    QLabel *horizontal = greyCaption(f1, QStringLiteral("CALLE HORIZONTAL"), 1560, 240, 1695, 195);
    QLabel *vertical = greyCaption(f1, QStringLiteral("CALLE VERTICAL"), 3360, 240, 1695, 195);
    auto *f0 = groupFrame(p, QStringLiteral("Variables M.Adaptativo"), 5400, 240, 1935, 2295);
    for (int i = 1; i <= 3; ++i) {
        // Bars 1 and 2 (horizontal and vertical rate) go in the input frame, bar 3 (PCS) in the
        // adaptive module's frame.
        auto *barra = new BarraEntrada(i < 3 ? f1 : f0);
        hscroll_[i] = barra;
        // With both steps set to 1, a click on an arrow or on the trough moves the value by
        // exactly one.
        barra->setSingleStep(1);
        barra->setPageStep(1);
        // A scroll bar changes its value when a drag of its handle ends, and
        // at every step click: a drag from 0 to 6 is one new rate, not six,
        // and brings one car, not one for every value passed on the way.
        barra->setTracking(false);
    }
    // The horizontal rate runs from 0 to 12 and the vertical rate from 0 to 10.
    hscroll_[1]->setRange(0, 12);
    talvo::placeTwips(hscroll_[1], 1560, 480, 1215, 375);
    textritmoh_ = readOnlyBox(f1, 2880, 480, 375, 375);
    hscroll_[2]->setRange(0, 10);
    talvo::placeTwips(hscroll_[2], 3360, 480, 1215, 375);
    textritmov_ = readOnlyBox(f1, 4680, 480, 375, 375);
    textocolah_ = readOnlyBox(f1, 1920, 960, 975, 375);
    textocolav_ = readOnlyBox(f1, 3840, 960, 975, 375);
    // Each caption labels only the first field beside it. nombraCasilla then names all six fields
    // by quantity and street.
    talvo::nameField(ritmo, hscroll_[1]);
    talvo::nameField(cola, textocolah_);
    nombraCasilla(hscroll_[1], ritmo, horizontal);
    nombraCasilla(textritmoh_, ritmo, horizontal);
    nombraCasilla(hscroll_[2], ritmo, vertical);
    nombraCasilla(textritmov_, ritmo, vertical);
    nombraCasilla(textocolah_, cola, horizontal);
    nombraCasilla(textocolav_, cola, vertical);

    QLabel *pcs = greyCaption(
        f0, QStringLiteral("P C S"), 360, 240, 1215, 195,
        QStringLiteral("El valor de esta variable cambia la prioridad que el sistema da al tiempo en verde en "
                       "función del número de coches que había en la calle en el ciclo anterior: "
                       "Prioridad de las colas en el sistema"));
    talvo::placeTwips(hscroll_[3], 360, 600, 1215, 375);
    hscroll_[3]->setRange(0, 3);
    textopcs_ = readOnlyBox(f0, 360, 1080, 1215, 285);
    nombraPorSuRotulo(pcs, hscroll_[3]);
    // Copies the name nombraPorSuRotulo has just given the bar, so this must come after that call.
    textopcs_->setAccessibleName(hscroll_[3]->accessibleName());
    textopcs_->setAccessibleDescription(pcs->toolTip());
    // These casts hold because every hscroll_ entry was created as a BarraEntrada above.
    static_cast<BarraEntrada *>(hscroll_[1])->muestraValorEn(textritmoh_);
    static_cast<BarraEntrada *>(hscroll_[2])->muestraValorEn(textritmov_);
    static_cast<BarraEntrada *>(hscroll_[3])->muestraValorEn(textopcs_);

    const std::array<QString, 4> filas{QStringLiteral("SC 1"), QStringLiteral("SC 2"), QStringLiteral("SNC 1"),
                                       QStringLiteral("SNC 2")};
    // These are in the same order as filas, so row i gets the help text of the light it names.
    const std::array<QString, 4> ayudas{kAyudaSC1, kAyudaSC2, kAyudaSNC1, kAyudaSNC2};
    auto *f2 = groupFrame(p, QStringLiteral("Datos de salida"), 240, 1680, 1335, 2295);
    QLabel *tv = greyCaption(
        f2, QStringLiteral("TV"), 240, 360, 975, 255,
        QStringLiteral("Estas casillas expresan el tiempo durante el que el semaforo permanece en verde en el "
                       "ciclo actual: Tiempo Verde"));
    std::array<QLabel *, 4> fila{};
    for (int i = 0; i < 4; ++i) {
        // The rows are 360 twips apart, starting at 720: SC 1 at 720, SC 2 at 1080, SNC 1 at 1440,
        // SNC 2 at 1800.
        fila[size_t(i)] = greyCaption(f2, filas[size_t(i)], 0, 720 + 360 * i, 495, 255, ayudas[size_t(i)]);
        textotv_[size_t(i)] = readOnlyBox(f2, 600, 720 + 360 * i, 615, 285);
        fila[size_t(i)]->setBuddy(textotv_[size_t(i)]);
        nombraCasilla(textotv_[size_t(i)], tv, fila[size_t(i)]);
    }

    auto *f3 = groupFrame(p, QStringLiteral("Resultados comparativos"), 1560, 1680, 3855, 2295);
    QLabel *tmc = greyCaption(
        f3, QStringLiteral("TMC"), 120, 360, 735, 255,
        QStringLiteral("Estas casillas informan sobre el tiempo medio que ha estado parado cada coche en el "
                       "semaforo: Tiempo Medio en Cola"));
    QLabel *mcc = greyCaption(
        f3, QStringLiteral("MCC"), 1080, 360, 735, 255,
        QStringLiteral("Estas casillas expresan el número medio de coches que se han parado en el semaforo en "
                       "cada ciclo: Media Coches en Cola"));
    QLabel *cnp = greyCaption(
        f3, QStringLiteral("CNP"), 1920, 360, 735, 255,
        QStringLiteral("Estas casillas expresan el número de coches que no llegan a pararse en cada ciclo del "
                       "semáforo: Coches que No Paran"));
    // The result arrays are numbered 1..4 like the model's, while fila counts from 0, hence fila[i
    // - 1]. The tops match the "Datos de salida" rows: i = 3 gives 1440.
    for (int i = 1; i <= 4; ++i) {
        const double top = 720 + 360 * (i - 1);
        tiempomedio_[size_t(i)] = readOnlyBox(f3, 240, top, 615, 285);
        colamedia_[size_t(i)] = readOnlyBox(f3, 1200, top, 495, 285);
        noparan_[size_t(i)] = readOnlyBox(f3, 1920, top, 735, 285);
        // Each row belongs to the light its row of "Datos de salida" names.
        nombraCasilla(tiempomedio_[size_t(i)], tmc, fila[size_t(i - 1)]);
        nombraCasilla(colamedia_[size_t(i)], mcc, fila[size_t(i - 1)]);
        nombraCasilla(noparan_[size_t(i)], cnp, fila[size_t(i - 1)]);
    }
    QLabel *tiempo = greyCaption(f3, QStringLiteral("TIEMPO DE SIMULACIÓN"), 2760, 720, 975, 375);
    // The simulated time is right-aligned, unlike the centred boxes.
    tiempo_ = readOnlyBox(f3, 2760, 1200, 975, 375, Qt::AlignRight | Qt::AlignVCenter);
    nombraPorSuRotulo(tiempo, tiempo_);
    command1_ = new QPushButton(QStringLiteral("Reset Datos"), f3);
    talvo::placeTwips(command1_, 2760, 1680, 975, 495);
    // Placed on the simulation page itself, below the results frame, not inside it.
    command3_ = new talvo::WrapButton(QStringLiteral("Iniciar Simulación"), p);
    talvo::placeTwips(command3_, 2760, 4200, 975, 495);

    connect(command1_, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(command3_, &QPushButton::clicked, this, &Form3::Command3_Click);
    // With tracking off, these signals fire once at the end of a drag or once per step click.
    connect(hscroll_[1], &QScrollBar::valueChanged, this, &Form3::HScroll1_Change);
    connect(hscroll_[2], &QScrollBar::valueChanged, this, &Form3::HScroll2_Change);
    connect(hscroll_[3], &QScrollBar::valueChanged, this, &Form3::HScroll3_Change);
}

// ---------------------------------------------------------------- handlers

void Form3::Command3_Click()
{
    // Every handler works in the same order: the model first, then the timers made to match it,
    // then the widgets repainted from it.
    m_.Command3_Click();
    sincroniza_timers();
    pinta();
}

void Form3::Command1_Click()
{
    m_.Command1_Click();
    sincroniza_timers();
    pinta();
}

void Form3::Command4_Click()
{
    // Form1 is shown before this window is unloaded.
    talvo::windows().show(talvo::window::Form1);
    talvo::windows().unload(talvo::window::Form3);
}

void Form3::closeEvent(QCloseEvent *event)
{
    // Nothing typed is lost; the window goes as its close box unloads it.
    talvo::windows().show(talvo::window::Form1);
    // Accepting lets the close go ahead, and Form1 is already shown by then.
    event->accept();
}

void Form3::HScroll1_Change()
{
    m_.HScroll1_Change(hscroll_[1]->value());
    sincroniza_timers();
    pinta();
}

void Form3::HScroll2_Change()
{
    m_.HScroll2_Change(hscroll_[2]->value());
    sincroniza_timers();
    pinta();
}

// Unlike the rate bars, this handler leaves the timers alone and only repaints.
void Form3::HScroll3_Change()
{
    m_.HScroll3_Change(hscroll_[3]->value());
    pinta();
}

namespace {
// The page arrays are numbered from 1, with entry 0 the container, so page n is at [n]. elegida is
// the tab index plus one: tab 2 shows page 3.
template <class Array> void showOnly(const Array &paginas, int n, int elegida)
{
    for (int i = 1; i <= n; ++i)
        paginas[i]->setVisible(i == elegida);
}
} // namespace

void Form3::TabStrip1_Click()
{
    showOnly(frame1_, 5, tabstrip_[1]->currentIndex() + 1);
}

void Form3::TabStrip2_Click()
{
    showOnly(frame3_, 3, tabstrip_[2]->currentIndex() + 1);
}

void Form3::TabStrip3_Click()
{
    showOnly(picture7_, 4, tabstrip_[3]->currentIndex() + 1);
}

void Form3::TabStrip4_Click()
{
    showOnly(frame4_, 5, tabstrip_[4]->currentIndex() + 1);
}

void Form3::Timer_Timer(int i)
{
    // Firing may start, stop or re-time any timer in the model, so the QTimers are brought back in
    // line after it.
    m_.dispara(i);
    sincroniza_timers();
    pinta();
}

void Form3::avanza_reloj_virtual(int ms)
{
    // Moves the model's clock on by ms without waiting for the QTimers, then syncs and repaints as
    // a tick does.
    m_.avanza(ms);
    sincroniza_timers();
    pinta();
}

// ---------------------------------------------------------------- model -> widgets

void Form3::sincroniza_timers()
{
    for (int i = 1; i <= 6; ++i) {
        const Temporizador &t = m_.timer(i);
        QTimer *q = timers_[i];
        // A disabled timer, or one with an interval of zero or less, is stopped.
        if (!t.enabled || t.interval <= 0) {
            q->stop();
        } else if (t.arranques != arranques_[i] || !q->isActive() || q->interval() != t.interval) {
            q->start(t.interval);
        }
        // The start count is stored even while the timer is stopped, so a later start is compared
        // against the latest count.
        arranques_[i] = t.arranques;
    }
}

void Form3::pinta()
{
    // Until the first call, shown_ holds nothing trustworthy, so every box and the button are
    // written once.
    const bool all = !shown_.valid;
    shown_.valid = true;
    escena_->sigue_al_modelo();

    // next indexes shown_.textos in the fixed order of the calls below: 5 + 4 + 12 + 1 = 22 texts.
    // Adding a box means adding to that array, which the assert checks.
    int next = 0;
    // A box shows the beginning of a text too long for it.
    auto showText = [&](QLineEdit *e, const QString &t) {
        QString &shown = shown_.textos[size_t(next++)];
        // An unchanged text leaves its widget alone, which saves the widget calls on every tick.
        if (!all && shown == t)
            return;
        shown = t;
        // Even when the stored text differs, the widget is set only if its own text differs.
        if (e->text() != t) {
            e->setText(t);
            e->setCursorPosition(0);
        }
    };
    showText(textritmoh_, m_.textritmoh);
    showText(textritmov_, m_.textritmov);
    showText(textopcs_, m_.textopcs);
    showText(textocolah_, m_.textocolah);
    showText(textocolav_, m_.textocolav);
    for (int i = 0; i < 4; ++i)
        showText(textotv_[i], m_.textotv[i]);
    for (int i = 1; i <= 4; ++i) {
        showText(tiempomedio_[i], m_.tiempomedio[i]);
        showText(colamedia_[i], m_.colamedia[i]);
        showText(noparan_[i], m_.noparan[i]);
    }
    showText(tiempo_, m_.tiempo);
    Q_ASSERT(size_t(next) == shown_.textos.size());
    // The button is written on the first call and again whenever the model changes its caption.
    if (all || shown_.command3 != m_.Command3)
        command3_->setText(m_.Command3);
    shown_.command3 = m_.Command3;
}

} // namespace talvo::traffic
