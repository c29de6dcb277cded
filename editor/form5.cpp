// The editor window: its controls, loading and the switching of tabs; each
// tab's handlers are in a file of their own (form5_terms, form5_references,
// form5_questions).
#include "form5.h"

#include "form5_controls.h"
#include "named_lists.h"
#include "question_files.h"

#include "app/pictures/color.h"
#include "app/windows/main_window_api.h"
#include "app/basics/numeric.h"
#include "app/windows/widgets.h"
#include "app/windows/windows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>

namespace talvo::editor {

// ---- The window ---------------------------------------------------------------------

Form5::Form5(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setWindowTitle(QStringLiteral("Editor de Herramientas de TALVO"));
    // The controls come first: crea_controles fixes the window size, and the centring below reads
    // that size through rect().
    crea_controles();
    // Centred on the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Runs last because its selections call the click handlers, which show and hide controls that
    // must already exist.
    Form_Load();
}

void Form5::crea_controles()
{
    // Frame1(0) at 120,240 of 9615 x 6975 holds everything; the window is
    // sized to show it whole.
    setFixedSize(talvo::twipsToPixels(120 + 9615), talvo::twipsToPixels(240 + 6975));
    // kFondoVentana colours only the margin around Frame1_[0]; the frames themselves take the
    // button face colour below.
    talvo::setBackColor(this, talvo::colorFromBgr(kFondoVentana));

    const QColor cara = QPalette().color(QPalette::Button);
    // Frame1_[0] is the window's child and frames 1 to 3 are Frame1_[0]'s children, so the twip
    // positions given to frames 1 to 3 and to their controls are relative to Frame1_[0].
    for (size_t k = 0; k < Frame1_.size(); ++k) {
        Frame1_[k] = new QFrame(k == 0 ? static_cast<QWidget *>(this) : Frame1_[0]);
        talvo::setBackColor(Frame1_[k], cara);
    }
    talvo::placeTwips(Frame1_[0], 120, 240, 9615, 6975);
    for (size_t k = 1; k < Frame1_.size(); ++k) {
        // The three page frames share one rectangle; TabStrip1_Click shows one of them and hides
        // the other two.
        talvo::placeTwips(Frame1_[k], 120, 480, 9375, 5895);
        Frame1_[k]->setFrameShape(QFrame::Box);
    }

    TabStrip1_ = new talvo::FocusTabBar(Frame1_[0]);
    TabStrip1_->setFont(talvo::msSansSerif(8.25));
    TabStrip1_->setExpanding(true);
    // Tab index k shows Frame1_[k + 1]. For example, "Tests" at index 2 shows Frame1_[3].
    TabStrip1_->addTab(QStringLiteral("T\u00E9rminos"));
    TabStrip1_->addTab(QStringLiteral("Referencias"));
    TabStrip1_->addTab(QStringLiteral("Tests"));
    talvo::placeTwips(TabStrip1_, 2640, 120, 3855, 375);
    connect(TabStrip1_, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });

    // The exit button sits on Frame1_[0] rather than on a page, so it stays visible on every tab.
    Command4_ = commandButton(Frame1_[0], QStringLiteral("Salir del Editor de Herramientas"), 2760, 6480, 3975, 375,
                              talvo::msSansSerif(12, true));
    connect(Command4_, &QPushButton::clicked, this, [this] { Command4_Click(); });

    const QFont etiquetas = talvo::msSansSerif(13.5);
    const QFont botones = talvo::msSansSerif(8.25, true);

    // ---- "Términos"
    QFrame *t = Frame1_[1];
    Combo2_[0] = dropDownList(t, 5280, 240, 1455, 315);
    Combo2_[1] = dropDownList(t, 5640, 1560, 1455, 315);
    List1_[0] = listBox(t, 360, 1080, 8415, 1230);
    // List1_[1] and List1_[2] occupy the same rectangle, and List1_[2] starts hidden.
    List1_[1] = listBox(t, 7800, 3720, 1335, 1230);
    List1_[2] = listBox(t, 7800, 3720, 1335, 1230);
    List1_[2]->hide();
    Text2_[0] = textBox(t, 360, 2760, 6975, 405, false);
    Text2_[1] = textBox(t, 360, 3600, 6975, 1245, true);
    // The table's order is each button's index. Command2_Click receives that index, and
    // devuelveFoco relies on 3 being Aceptar and on 5 and 6 being the page buttons.
    const struct {
        const char16_t *caption;
        int x, y, w;
    } cmd2[] = {
        {u"Nuevo T\u00E9rmino", 600, 5400, 1575},
        {u"Eliminar T\u00E9rmino", 2160, 5400, 1575},
        {u"Modificar T\u00E9rmino", 3720, 5400, 1815},
        {u"Aceptar", 5520, 5400, 1575},
        {u"Cancelar", 7080, 5400, 1575},
        {u"Eliminar P\u00E1gina", 7080, 1680, 1575},
        {u"A\u00F1adir P\u00E1gina", 7080, 1320, 1575},
    };
    for (size_t i = 0; i < Command2_.size(); ++i) {
        Command2_[i] =
            commandButton(t, QString::fromUtf16(cmd2[i].caption), cmd2[i].x, cmd2[i].y, cmd2[i].w, 375, botones);
        connect(Command2_[i], &QPushButton::clicked, this, [this, i] {
            // Focus is read before the handler runs because the handler may hide this very button.
            // Only a button that held focus passes it on through devuelveFoco.
            const bool there = Command2_[i]->hasFocus();
            Command2_Click(int(i));
            if (there)
                devuelveFoco(0, int(i));
        });
    }
    Label2_[0] =
        sizedLabel(t, QStringLiteral("Selecione la inical del t\u00E9rmino"), 1080, 240, kColorAviso, etiquetas);
    Label2_[1] = sizedLabel(t, QStringLiteral("Selecione el t\u00E9rmino"), 2880, 720, kColorAviso, etiquetas);
    Label2_[2] = sizedLabel(t, QStringLiteral("Definici\u00F3n:"), 720, 3240, kColorCampo, etiquetas);
    Label2_[3] = sizedLabel(t, QStringLiteral("T\u00E9rmino:"), 720, 2400, kColorCampo, etiquetas);
    // Starts with no text; only the handlers set it.
    Label2_[4] = sizedLabel(t, QString(), 3600, 4920, kColorAviso, etiquetas);
    Label2_[5] = fixedLabel(t, QStringLiteral("P\u00E1ginas en que se encuentra:"), 7560, 2400, 1740, 1080, kColorCampo,
                            etiquetas);
    Label2_[5]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2_[6] = sizedLabel(t, QStringLiteral("Nuevo T\u00E9rmino"), 3120, 240, kColorAviso, etiquetas);
    Label2_[7] = sizedLabel(t, QStringLiteral("Complete todos los campos antes de aceptar la operaci\u00F3n"), 960, 720,
                            kColorAviso, etiquetas);
    Label2_[8] = fixedLabel(t, QStringLiteral("Seleccione las p\u00E1ginas en que desee mostrar este t\u00E9rmino"),
                            1080, 1320, 4260, 840, kColorAviso, etiquetas);
    Label2_[9] = sizedLabel(t, QStringLiteral("Modificar T\u00E9rmino"), 3000, 240, kColorAviso, etiquetas);
    // Each field named by the caption that asks for it.
    talvo::nameField(Label2_[0], Combo2_[0]);
    talvo::nameField(Label2_[1], List1_[0]);
    talvo::nameField(Label2_[3], Text2_[0]);
    talvo::nameField(Label2_[2], Text2_[1]);
    talvo::nameField(Label2_[5], List1_[1]);
    // Copies the name only after nameField has given List1_[1] its name, so that whichever of the
    // two overlapping lists is shown reads the same.
    List1_[2]->setAccessibleName(List1_[1]->accessibleName());
    talvo::nameField(Label2_[8], Combo2_[1]);
    // Only the letter chooser, the page chooser and the letter prompt are
    // shown in the design; the letter selection of the load sets the rest.
    for (auto *w : Command2_)
        w->hide();
    for (size_t i = 1; i < Label2_.size(); ++i)
        Label2_[i]->hide();
    for (auto *w : List1_)
        w->hide();
    for (auto *w : Text2_)
        w->hide();
    // activated fires only on a user's choice, not when the code selects an index, so Form_Load
    // calls the handlers itself after selecting.
    connect(Combo2_[0], qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(0); });
    connect(Combo2_[1], qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(1); });
    // currentRowChanged also follows arrow keys and changes made by the code. Row -1 arrives when
    // the list is cleared or loses its current row, and it is ignored.
    connect(List1_[0], &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            List1_Click(0);
    });
    // Only a mouse click on an item calls the handler; moving through this list with the keys does
    // not.
    connect(List1_[1], &QListWidget::itemClicked, this, [this] { List1_Click(1); });

    // ---- "Referencias"
    QFrame *r = Frame1_[2];
    Combo3_[0] = dropDownList(r, 5280, 360, 1455, 315);
    Combo3_[1] = dropDownList(r, 4080, 3960, 1455, 315);
    List2_ = listBox(r, 2640, 3720, 1095, 840);
    // Stacked over List2_ in the same rectangle and hidden, as List1_[2] is on the terms page.
    List3_ = listBox(r, 2640, 3720, 1095, 840);
    List3_->hide();
    Text3_[0] = textBox(r, 480, 1320, 8175, 375, false);
    Text3_[1] = textBox(r, 480, 2040, 8175, 1575, true);
    // Same index rules as cmd2: 3 is Aceptar and 5 and 6 are the page buttons. Here, though,
    // Modificar is 1 and Eliminar is 2.
    const struct {
        const char16_t *caption;
        int x, y, w, h;
    } cmd3[] = {
        {u"Nueva Referencia", 1320, 5160, 1095, 495},
        {u"Modificar Referencia", 2640, 5160, 1095, 495},
        {u"Eliminar Referencia", 3960, 5160, 1095, 495},
        {u"Aceptar", 5280, 5160, 1095, 495},
        {u"Cancelar", 6600, 5160, 1095, 495},
        {u"Eliminar P\u00E1gina", 4080, 3600, 1455, 375},
        {u"A\u00F1adir P\u00E1gina", 4080, 4320, 1455, 375},
    };
    for (size_t i = 0; i < Command3_.size(); ++i) {
        Command3_[i] =
            commandButton(r, QString::fromUtf16(cmd3[i].caption), cmd3[i].x, cmd3[i].y, cmd3[i].w, cmd3[i].h, botones);
        // Same focus hand-off as on the terms page, with tab number 1.
        connect(Command3_[i], &QPushButton::clicked, this, [this, i] {
            const bool there = Command3_[i]->hasFocus();
            Command3_Click(int(i));
            if (there)
                devuelveFoco(1, int(i));
        });
    }
    Label3_[0] = sizedLabel(r, QStringLiteral("Seleccione una Referencia"), 1080, 360, kColorAviso, etiquetas);
    Label3_[1] = sizedLabel(r, QStringLiteral("Referencia:"), 240, 840, kColorCampo, etiquetas);
    Label3_[2] = sizedLabel(r, QStringLiteral("Texto:"), 240, 1680, kColorCampo, etiquetas);
    Label3_[3] =
        fixedLabel(r, QStringLiteral("Paginas en que se encuentra:"), 480, 3720, 2025, 720, kColorCampo, etiquetas);
    Label3_[4] = sizedLabel(r, QString(), 3360, 4680, kColorAviso, etiquetas);
    Label3_[5] = sizedLabel(r, QStringLiteral("Nueva Referencia"), 3240, 120, kColorAviso, etiquetas);
    Label3_[6] = sizedLabel(r, QStringLiteral("Modificar Referencia"), 3240, 120, kColorAviso, etiquetas);
    Label3_[7] = fixedLabel(r, QStringLiteral("Seleccione las p\u00E1ginas en las que desea mostrar esta referencia"),
                            5640, 3720, 3045, 960, kColorAviso, talvo::msSansSerif(12, true));
    Label3_[8] = sizedLabel(r, QStringLiteral("Complete todos los campos antes de aceptar la operaci\u00F3n"), 1200,
                            480, kColorAviso, etiquetas);
    talvo::nameField(Label3_[0], Combo3_[0]);
    talvo::nameField(Label3_[1], Text3_[0]);
    talvo::nameField(Label3_[2], Text3_[1]);
    talvo::nameField(Label3_[3], List2_);
    // Copied after nameField has named List2_, so List3_ reads the same when it takes List2_'s
    // place.
    List3_->setAccessibleName(List2_->accessibleName());
    talvo::nameField(Label3_[7], Combo3_[1]);
    connect(Combo3_[0], qOverload<int>(&QComboBox::activated), this, [this] { Combo3_Click(0); });
    connect(Combo3_[1], qOverload<int>(&QComboBox::activated), this, [this] { Combo3_Click(1); });
    // Reacts to mouse clicks on items only, like List1_[1].
    connect(List2_, &QListWidget::itemClicked, this, [this] { List2_Click(); });

    // ---- "Tests"
    QFrame *q = Frame1_[3];
    const QFont titulos = talvo::msSansSerif(12, true);
    Label1_[1] = fixedLabel(q, QStringLiteral("Seleccione el Tema"), 240, 360, 2535, 375, kColorAviso, titulos);
    Combo1_ = dropDownList(q, 2880, 360, 1455, 315);
    Command1_[3] = commandButton(q, QStringLiteral("Pregunta Anterior"), 4680, 240, 975, 615, botones);
    // Sits between the two arrow buttons. Form_Load gives it "Pregunta", and it does not wrap.
    Label1_[2] = fixedLabel(q, QString(), 5760, 360, 1695, 300, kColorAviso, titulos);
    Label1_[2]->setAlignment(Qt::AlignCenter);
    Label1_[2]->setWordWrap(false);
    Command1_[2] = commandButton(q, QStringLiteral("Pregunta Siguiente"), 7680, 240, 975, 615, botones);
    Label1_[3] = sizedLabel(q, QStringLiteral("Pregunta:"), 720, 720, kColorCampo, titulos);
    Label1_[4] = sizedLabel(q, QStringLiteral("Respuesta Correcta:"), 720, 2040, kColorCampo, titulos);
    Label1_[5] = sizedLabel(q, QStringLiteral("Respuesta Incorrecta 1:"), 720, 3000, kColorCampo, titulos);
    Label1_[6] = sizedLabel(q, QStringLiteral("Respuesta Incorrecta 2:"), 720, 3960, kColorCampo, titulos);
    // The design sets the four boxes at the frame's left edge, over its
    // border, and the three buttons below down to its bottom edge: here a
    // box starts inside the border and the buttons end above it.
    const int dentro = 60;
    Text1_[0] = textBox(q, dentro, 1080, 9255, 975, true);
    Text1_[1] = textBox(q, dentro, 2400, 9255, 615, true);
    Text1_[2] = textBox(q, dentro, 3360, 9255, 615, true);
    Text1_[3] = textBox(q, dentro, 4320, 9255, 615, true);
    // Each of the four boxes is limited to kLongitudPregunta characters.
    for (auto *box : Text1_)
        limitLength(box, kLongitudPregunta);
    talvo::nameField(Label1_[1], Combo1_);
    // Label1_[3] to Label1_[6] name Text1_[0] to Text1_[3], in that order.
    for (size_t k = 0; k < Text1_.size(); ++k)
        talvo::nameField(Label1_[k + 3], Text1_[k]);
    // Label1_[0], Label1_[7] and Label1_[8] all sit on the row at 4920.
    Label1_[0] = fixedLabel(q, QString(), 3120, 4920, 2655, 375, kColorAviso, titulos);
    Label1_[7] = fixedLabel(q, QStringLiteral("Haga las modificaciones que crea oportunas y confirme los cambios"), 360,
                            4920, 8775, 375, kColorAviso, titulos);
    Label1_[8] = fixedLabel(q, QStringLiteral("Complete todos los campos y confirme los datos"), 1560, 4920, 6060, 360,
                            kColorAviso, titulos);
    Label1_[7]->hide();
    Label1_[8]->hide();
    // For example, 615 - 60 = 555, so buttons placed at 5280 end at 5835, 60 twips above the
    // frame's 5895 height.
    const int alto = 615 - dentro;
    // The indices are what Command1_Click and devuelveFoco see: 4 is Aceptar, and 2 and 3 are the
    // arrows.
    Command1_[1] = commandButton(q, QStringLiteral("CREAR UNA NUEVA PREGUNTA"), 1440, 5280, 2055, alto, botones);
    Command1_[0] = commandButton(q, QStringLiteral("MODIFICAR ESTA PREGUNTA"), 3480, 5280, 2055, alto, botones);
    Command1_[6] = commandButton(q, QStringLiteral("ELIMINAR ESTA PREGUNTA"), 5520, 5280, 2055, alto, botones);
    Command1_[4] = commandButton(q, QStringLiteral("Aceptar"), 1920, 5400, 1455, 375, botones);
    Command1_[5] = commandButton(q, QStringLiteral("Cancelar"), 5760, 5400, 1455, 375, botones);
    // The arrows and Aceptar/Cancelar start hidden.
    for (int i : {2, 3, 4, 5})
        Command1_[size_t(i)]->hide();
    // The create, modify and delete buttons start disabled.
    for (int i : {0, 1, 6})
        Command1_[size_t(i)]->setEnabled(false);
    for (size_t i = 0; i < Command1_.size(); ++i)
        connect(Command1_[i], &QPushButton::clicked, this, [this, i] {
            const bool there = Command1_[i]->hasFocus();
            Command1_Click(int(i));
            if (there)
                devuelveFoco(2, int(i));
        });
    connect(Combo1_, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    // A screen reader walks each page in its order on screen, and Tab goes
    // the same way: the tabs, the page shown, then the exit button below it.
    talvo::putInReadingOrder(Frame1_[0]);
    QWidget *before = TabStrip1_;
    for (size_t k = 1; k < Frame1_.size(); ++k) {
        // Each page's focusable widgets are chained after the previous page's, from TabStrip1_ to
        // Command4_. Qt's Tab skips widgets on the hidden pages, so one chain serves whichever
        // page is shown.
        for (QWidget *w : talvo::putInReadingOrder(Frame1_[k])) {
            // Labels and other widgets that take no focus stay out of the chain.
            if (w->focusPolicy() == Qt::NoFocus)
                continue;
            setTabOrder(before, w);
            before = w;
        }
    }
    setTabOrder(before, Command4_);
    // The shortcut belongs to this window, so Escape acts anywhere inside it.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &Form5::escape);
}

// Builds a list of candidates for focus and gives focus to the first one that is visible and
// enabled; if none is, focus stays where it was. For example, tab 2 with index 2 tries
// Command1_[2], then Command1_[3], then Text1_[0] if Aceptar is shown, and finally Combo1_.
void Form5::devuelveFoco(int tab, int index)
{
    // Tab 0 is terms, tab 1 is references and tab 2 is tests.
    const auto &botones = tab == 0 ? Command2_ : tab == 1 ? Command3_ : Command1_;
    // An edit is open on this tab when its Aceptar button is shown.
    const bool editando = !(tab == 0 ? Command2_[3] : tab == 1 ? Command3_[3] : Command1_[4])->isHidden();
    // Only the terms and references pages have page buttons, at indices 5 and 6.
    const bool pagina = tab < 2 && (index == 5 || index == 6);
    QList<QWidget *> sitios{botones.at(size_t(index))};
    if (tab == 2 && (index == 2 || index == 3)) // an arrow at the end: the other arrow
        sitios.append(Command1_[index == 2 ? 3 : 2]);
    // After adding or removing a page, focus goes next to that page's page chooser.
    if (pagina)
        sitios.append(tab == 0 ? Combo2_[1] : Combo3_[1]);
    else if (editando)
        sitios.append(tab == 0 ? Text2_[0] : tab == 1 ? Text3_[0] : Text1_[0]);
    else if (tab == 0 && List1_[0]->count() > 0)
        sitios.append(List1_[0]);
    // The tab's first chooser comes last: letter, reference or topic.
    sitios.append(tab == 0 ? Combo2_[0] : tab == 1 ? Combo3_[0] : Combo1_);
    for (QWidget *w : sitios) {
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Checks all three pages, not only the one shown, so an edit left open on a hidden tab still
// counts.
bool Form5::edicionAbierta() const
{
    // Aceptar is offered only while an edit is open.
    return !Command2_[3]->isHidden() || !Command3_[3]->isHidden() || !Command1_[4]->isHidden();
}

// True at once when no edit is open; otherwise the answer to the question decides.
bool Form5::puedePerderEdicion()
{
    return !edicionAbierta()
           || confirm(QStringLiteral("Si sale ahora, se perder\u00E1n los cambios que no ha aceptado. \u00BFDesea "
                                     "salir del Editor de Herramientas?"));
}

// Escape leaves the editor exactly as the exit button does, once any open edit may be lost.
void Form5::escape()
{
    if (puedePerderEdicion())
        Command4_Click();
}

void Form5::Form_Load()
{
    // 1. The first tab's frame alone.
    for (size_t k = 1; k < Frame1_.size(); ++k)
        Frame1_[k]->hide();
    Frame1_[1]->show();
    // 2. and 3. The topics, and the first of them.
    Label1_[2]->setText(QStringLiteral("Pregunta"));
    // The seven topics match the question files of topics 1 to 7. Combo index i is topic i + 1.
    for (int n = 1; n <= 7; ++n)
        Combo1_->addItem(QStringLiteral("Tema %1").arg(n));
    selectIndex(Combo1_, 0);
    // Called directly because selecting by code does not fire activated.
    Combo1_Click();
    // 4. The 27 initials, "Ñ" in its Spanish place, and the first of them.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        addSorted(Combo2_[0], QString(QChar(c)));
    addSorted(Combo2_[0], QStringLiteral("\u00D1"));
    // Index 0 holds "A".
    selectIndex(Combo2_[0], 0);
    Combo2_Click(0);
    // 5. The pages a term or a reference can be offered on.
    for (int n = editor::kPrimeraPagina; n <= editor::kUltimaPagina; ++n) {
        Combo2_[1]->addItem(QString::number(n));
        Combo3_[1]->addItem(QString::number(n));
    }
    // 6. The references, and the first of them.
    rellena_referencias();
    selectIndex(Combo3_[0], Combo3_[0]->count() > 0 ? 0 : -1);
    Combo3_Click(0);
}

// Switching tabs does not check for an open edit; the edit stays open on its hidden page.
void Form5::TabStrip1_Click()
{
    for (int k = 1; k <= 3; ++k)
        Frame1_[size_t(k)]->setVisible(TabStrip1_->currentIndex() + 1 == k);
}

void Form5::Command4_Click()
{
    // The main window reloads the glossary so it shows what was edited. With no main window, the
    // reload is skipped.
    if (talvo::MainWindowApi *main = talvo::mainWindow())
        main->carga_glosario();
    talvo::windows().show(talvo::window::Form1);
    // Form_Unload runs before the registry unloads this window.
    Form_Unload();
    talvo::windows().unload(talvo::window::Form5);
}

void Form5::closeEvent(QCloseEvent *event)
{
    // The close box loses an edit only as Escape does: once the
    // administrator agrees; else the editor stays as it was.
    if (!puedePerderEdicion()) {
        // Ignoring the event keeps the window open with its edit intact.
        event->ignore();
        return;
    }
    // Once the close is allowed, this does the same work as the exit button except the unload,
    // which closing itself brings about.
    Form_Unload();
    event->accept();
}

void Form5::Form_Unload()
{
    // Also reached from Command4_Click, so leaving by either way reloads the glossary and shows
    // Form1 again.
    if (talvo::MainWindowApi *main = talvo::mainWindow())
        main->carga_glosario();
    talvo::windows().show(talvo::window::Form1);
}

} // namespace talvo::editor
