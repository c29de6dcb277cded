// The main window: its controls and menus as designed, loading, the status
// bar, the menus that open the other windows, and the end of the program.
// Pages and navigation, the glossary and references, and printing are in
// form1_pages.cpp, form1_glossary.cpp and form1_printing.cpp.
#include "form1.h"

#include "keyboard.h"

#include "app/pictures/color.h"
#include "app/storage/data_path.h"
#include "app/dialogs/dialogs.h"
#include "app/printing/page_output.h"
#include "app/basics/numeric.h"
#include "app/pictures/picture.h"
#include "app/storage/sequential_file.h"
#include "app/windows/widgets.h"
#include "app/windows/windows.h"
#include "lesson_pages/page_builders.h"
#include "students/test_offers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace talvo::main_window {

namespace {

// Designed sizes and places (twips).
constexpr int kClientWidth = 11880, kClientHeight = 7995;
// The bar's top, kClientHeight - kStatusHeight = 7620 twips, is where Form_Load moves the
// navigation buttons. The term button starts right after panel 1's kPanel1Width.
constexpr int kStatusHeight = 375, kPanel1Width = 1440;
constexpr int kListButtonWidth = 1575;

// The toolkit's own colors, set role by role so that they win over the
// navy of the window behind.
void setStandardColors(QWidget *w)
{
    // This starts from the widget's own palette and copies only the listed roles, in all three
    // groups, from the application palette; any other role keeps what the widget inherited.
    const QPalette app = QApplication::palette();
    QPalette p = w->palette();
    for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText, QPalette::Base,
                      QPalette::Text, QPalette::Highlight, QPalette::HighlightedText})
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, role, app.color(group, role));
    w->setPalette(p);
}

// The faces of the previous and next buttons: an arrow pointing the way.
QIcon arrowIcon(bool right)
{
    // On a 22 by 16 transparent pixmap, the arrow is a seven-point polygon, a bar plus a head
    // whose tip is at x 21 for the right arrow or x 1 for its mirror image.
    QPixmap pm(22, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The same value as the client area's background set in buildControls.
    p.setBrush(colorFromBgr(0x800000));
    QPolygonF arrow;
    if (right)
        arrow << QPointF(1, 5) << QPointF(12, 5) << QPointF(12, 1) << QPointF(21, 8) << QPointF(12, 15)
              << QPointF(12, 11) << QPointF(1, 11);
    else
        arrow << QPointF(21, 5) << QPointF(10, 5) << QPointF(10, 1) << QPointF(1, 8) << QPointF(10, 15)
              << QPointF(10, 11) << QPointF(21, 11);
    p.drawPolygon(arrow);
    return QIcon(pm);
}

} // namespace

Form1::Form1(QWidget *parent) : QMainWindow(parent)
{
    // Both calls run before any control exists, so the window is already registered as the main
    // window while buildControls and Form_Load run.
    instalaLectura();
    talvo::setMainWindow(this);
    // The program works in its own folder, made the working directory at start.
    lector_ = std::make_unique<LectorPdf>(QDir::currentPath());
    setWindowTitle(QStringLiteral("TALVO"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(designFont(QStringLiteral("Arial"), 12));
    buildControls();
    buildMenus();
    // A fixed single border: the client area keeps its designed size.
    setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight) + menuBar()->sizeHint().height());
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // The window sees every key before its controls.
    qApp->installEventFilter(this);
    // Form_Load runs last, once controls, menus and the final size all exist.
    Form_Load();
}

Form1::~Form1()
{
    // This removes the application-wide filter installed by the constructor, and only when the
    // application object still exists.
    if (qApp)
        qApp->removeEventFilter(this);
    // The registration is cleared only while it still names this window.
    if (talvo::mainWindow() == this)
        talvo::setMainWindow(nullptr);
}

void Form1::buildControls()
{
    client_ = new QWidget(this);
    setCentralWidget(client_);
    client_->setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    setColors(client_, colorFromBgr(0x800000), colorFromBgr(0xFFFFFF), ColorReach::WindowBoxesAndButtons);

    texto_ = new QLabel(client_);
    // The white label covers exactly the page area's designed rectangle.
    placeTwips(texto_, lesson_pages::PageArea::kLeft, lesson_pages::PageArea::kTop, lesson_pages::PageArea::kWidth,
               lesson_pages::PageArea::kHeight);
    setColors(texto_, colorFromBgr(0xFFFFFF), colorFromBgr(0x000000), ColorReach::WindowBoxesAndButtons);
    label2_ = new QLabel(client_);
    placeTwips(label2_, 600, 600, 255, 6855);
    setColors(label2_, colorFromBgr(0xFFFFFF), colorFromBgr(0x000000), ColorReach::WindowBoxesAndButtons);

    titulo_ = new QLabel(client_);
    titulo_->setFont(designFont(QStringLiteral("MS Sans Serif"), 18));
    setColors(titulo_, colorFromBgr(0x800000), colorFromBgr(0x0080C0FF), ColorReach::WindowBoxesAndButtons);
    titulo_->hide();

    picture1_ = new QWidget(client_);
    setColors(picture1_, colorFromBgr(0xFFFFFF), colorFromBgr(0x000000), ColorReach::WindowBoxesAndButtons);
    // Mouse tracking sends move events to the filter even with no button pressed; every page
    // element below gets the same treatment.
    picture1_->setMouseTracking(true);
    picture1_->installEventFilter(this);
    picture1_->hide();
    // Back to front: index lines, illustrations, text pictures, buttons.
    for (int k = 0; k < lesson_pages::PageArea::kIndexLines; ++k) {
        auto *l = new QLabel(QStringLiteral("indice"), picture1_);
        setColors(l, colorFromBgr(0xFFFFFF), colorFromBgr(0x800000), ColorReach::WindowBoxesAndButtons);
        l->setMouseTracking(true);
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
        l->hide();
        indice_[k] = l;
    }
    for (int k = 0; k < 6; ++k) {
        imagen_[k] = new QLabel(picture1_);
        imagen_[k]->setMouseTracking(true);
        imagen_[k]->installEventFilter(this);
        imagen_[k]->hide();
    }
    // Counting down makes texto1_[0] the last child created and so the topmost of the nine, with
    // texto1_[8] the lowest.
    for (int k = 8; k >= 0; --k) {
        texto1_[k] = new QLabel(picture1_);
        texto1_[k]->setMouseTracking(true);
        texto1_[k]->installEventFilter(this);
        texto1_[k]->hide();
    }
    // Whether each picture is a text a reader reads by its words (sync).
    for (QLabel *l : imagen_)
        l->setProperty("texto", false);
    for (QLabel *l : texto1_)
        l->setProperty("texto", false);
    // Both page buttons get one setup through a pointer to each member, so the connects below must
    // come after the loop has set both pointers.
    for (QPushButton **b : {&command4_, &command5_}) {
        *b = new QPushButton(QStringLiteral("Representación"), picture1_);
        // The toolkit's button colors, with their greyed face while the
        // other figure plays, not the white and black of the page area.
        setStandardColors(*b);
        (*b)->setFont(designFont(QStringLiteral("Arial"), 12));
        (*b)->resize(twipsToPixels(lesson_pages::PageArea::kButtonWidth),
                     twipsToPixels(lesson_pages::PageArea::kButtonHeight));
        (*b)->hide();
    }
    connect(command4_, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(command5_, &QPushButton::clicked, this, &Form1::Command5_Click);

    // The frozen copy of the page that stands in the page area's place while
    // pages are printed; it lies above the page area.
    picture2_ = new QWidget(client_);
    setColors(picture2_, colorFromBgr(0xFFFFFF), colorFromBgr(0x000000), ColorReach::WindowBoxesAndButtons);
    picture2_->hide();
    // The copy's children repeat picture1_'s in count and creation order: index lines, six
    // illustrations, then nine text pictures counted down. The copy therefore stacks like the
    // page.
    for (int k = 0; k < lesson_pages::PageArea::kIndexLines; ++k) {
        auto *l = new QLabel(picture2_);
        setColors(l, colorFromBgr(0xFFFFFF), colorFromBgr(0x800000), ColorReach::WindowBoxesAndButtons);
        l->hide();
        indiceaux_[k] = l;
    }
    for (int k = 0; k < 6; ++k) {
        imagenaux_[k] = new QLabel(picture2_);
        imagenaux_[k]->hide();
    }
    for (int k = 8; k >= 0; --k) {
        texto1aux_[k] = new QLabel(picture2_);
        texto1aux_[k]->hide();
    }
    // The title copy lives on the client area, not on picture2_, at a fixed 10815 by 735 twips
    // with its text centred at the top.
    tituloaux_ = new QLabel(client_);
    tituloaux_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    tituloaux_->setFont(designFont(QStringLiteral("MS Sans Serif"), 18));
    setColors(tituloaux_, colorFromBgr(0x800000), colorFromBgr(0x0080C0FF), ColorReach::WindowBoxesAndButtons);
    tituloaux_->resize(twipsToPixels(10815), twipsToPixels(735));
    tituloaux_->hide();

    statusBar_ = new QWidget(client_);
    placeTwips(statusBar_, 0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);
    setStandardColors(statusBar_);
    statusBar_->setAutoFillBackground(true);
    statusBar_->setMouseTracking(true);
    statusBar_->installEventFilter(this);
    // Only panel 2 has fixed text; panels 1 and 3 are filled through setStatusPanelText.
    const char *panelText[] = {"", "Imprimiendo", ""};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(QString::fromUtf8(panelText[i]), statusBar_);
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i]->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
        panels_[i]->setMouseTracking(true);
        panels_[i]->installEventFilter(this);
    }
    placeTwips(panels_[0], 0, 0, kPanel1Width, kStatusHeight);
    placeTwips(panels_[1], kPanel1Width, 0, 1440, kStatusHeight);
    // Panel 3 starts where panel 2 does. Panel 2 stays hidden until setImprimiendo shows it, so
    // the two never show on top of each other.
    placeTwips(panels_[2], kPanel1Width, 0, kClientWidth - kPanel1Width, kStatusHeight);
    panels_[1]->hide();
    // The navigation buttons stand on the bar over the left of the third
    // panel; the user's name is written at its right end, where nothing
    // covers it.
    panels_[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panels_[2]->setIndent(4);

    struct ButtonDesign {
        const char *caption;
        int left, width, height;
        bool visible;
    };
    // All six buttons get top 0 here. Form_Load moves buttons 1 to 5 onto the status bar and sets
    // the left of 4 and 5 itself, so the lefts given here for those two are replaced.
    const ButtonDesign design[] = {
        {"ÍNDICE ", 7800, 1215, 375, false},
        {"", 4680, 735, 375, false},
        {"", 6600, 735, 390, false},
        {"ÍNDICE ", 5400, 1215, 375, true},
        {"Referencias", 0, kListButtonWidth, 375, false},
        {"Términos", 0, kListButtonWidth, 375, true},
    };
    for (int i = 0; i < 6; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(design[i].caption), client_);
        placeTwips(b, design[i].left, 0, design[i].width, design[i].height);
        setStandardColors(b);
        // i >= 3 passes true as designFont's third argument for buttons 3, 4 and 5.
        b->setFont(designFont(QStringLiteral("Arial"), 12, i >= 3));
        // With no focus policy, clicking a navigation button leaves the keyboard focus where it
        // was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMouseTracking(true);
        b->installEventFilter(this);
        b->setVisible(design[i].visible);
        command1_[i] = b;
        // Each button's index is captured by value, so one Command1_Click and one Command1_MouseUp
        // serve all six. released also fires when a press ends off the button, which clicked does
        // not.
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(b, &QPushButton::released, this, [this, i] { Command1_MouseUp(i); });
    }
    // Button 1 gets a Comic Sans face beside its arrow icon, while button 2 keeps the Arial set in
    // the loop.
    command1_[1]->setFont(designFont(QStringLiteral("Comic Sans MS"), 12, true));
    command1_[1]->setIcon(arrowIcon(false));
    command1_[1]->setToolTip(QStringLiteral("Página Anterior"));
    command1_[2]->setIcon(arrowIcon(true));
    command1_[2]->setToolTip(QStringLiteral("Página Siguiente"));
    // This runs after setStandardColors, so buttons 4 and 5 end up with the title labels' color
    // pair instead of the standard colors.
    for (int i : {4, 5})
        setColors(command1_[i], colorFromBgr(0x0080C0FF), colorFromBgr(0x000000), ColorReach::WindowBoxesAndButtons);

    // The sorted lists keep the order the glossary model gives them; one
    // entry takes the height of the hidden list.
    using Caja = glosario::Disposicion;
    list1_ = new QListWidget(client_);
    list3_ = new QListWidget(client_);
    // list2_ is created last of the three lists, so it lies above list1_ and list3_.
    list2_ = new QListWidget(client_);
    list2_->resize(twipsToPixels(Caja::kList3Width), twipsToPixels(Caja::kAlturaEntrada));
    list2_->hide();
    for (QListWidget *l : {list1_, list3_}) {
        setStandardColors(l);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setLineWidth(1);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setUniformItemSizes(true);
        l->setMouseTracking(true);
        l->installEventFilter(this);
        l->viewport()->setMouseTracking(true);
        l->viewport()->installEventFilter(this);
        l->hide();
    }
    // Both visible lists start hidden and zero pixels tall; only their widths come from the layout
    // constants here.
    list1_->resize(twipsToPixels(Caja::kList1Width), 0);
    list3_->resize(twipsToPixels(Caja::kList3Width), 0);
    connect(list1_, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { List1_Click(i->text()); });
    connect(list3_, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { List3_Click(i->text()); });

    // With both scroll bars off, any text longer than the fixed box cannot be scrolled into view.
    text2_ = new QTextEdit(client_);
    text2_->setReadOnly(true);
    text2_->setFont(designFont(QStringLiteral("Arial"), 12, true));
    setColors(text2_, colorFromBgr(0x800000), colorFromBgr(0xFFFFFF), ColorReach::WindowBoxesAndButtons);
    text2_->setFrameShape(QFrame::NoFrame);
    text2_->document()->setDocumentMargin(2);
    text2_->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    text2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text2_->resize(twipsToPixels(Caja::kTextWidth), twipsToPixels(Caja::kText2Height));
    text1_ = new QTextEdit(client_);
    text1_->setReadOnly(true);
    text1_->setFont(designFont(QStringLiteral("Arial"), 12));
    text1_->setLineWrapMode(QTextEdit::WidgetWidth);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setColors(text1_, colorFromBgr(0x80C0FF), colorFromBgr(0x000000), ColorReach::WindowBoxesAndButtons);
    text1_->resize(twipsToPixels(Caja::kTextWidth), twipsToPixels(Caja::kText1Height));
    command7_ = new QPushButton(QStringLiteral("Aceptar"), client_);
    setStandardColors(command7_);
    command7_->setFont(designFont(QStringLiteral("Arial"), 12, true));
    command7_->resize(twipsToPixels(Caja::kCommand7Width), twipsToPixels(Caja::kCommand7Height));
    connect(command7_, &QPushButton::clicked, this, &Form1::Command7_Click);

    timer1_ = new QTimer(this);
    // 3000 ms is only the starting interval; syncTimer copies animacion_.interval over it each
    // time it runs.
    timer1_->setInterval(3000);
    connect(timer1_, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

QAction *Form1::addItem(QMenu *menu, const QString &name, const QString &caption)
{
    // The action is stored under name in menuItems_, the same table menuItem reads.
    QAction *a = menu->addAction(caption);
    menuItems_.insert(name, a);
    return a;
}

void Form1::buildMenus()
{
    QMenuBar *bar = menuBar();
    // With a null parent the menu goes on the bar. The menu's own action is registered, so
    // menuItem returns the action that shows, hides or enables the whole submenu.
    auto submenu = [this](QMenu *parent, const QString &name, const QString &caption) {
        QMenu *m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
        menuItems_.insert(name, m->menuAction());
        return m;
    };
    Q_UNUSED(bar);

    QMenu *archivo = submenu(nullptr, QStringLiteral("menuarchivo"), QStringLiteral("&Archivo"));
    connect(addItem(archivo, QStringLiteral("menualumnos"), QStringLiteral("&Control de Usuarios")),
            &QAction::triggered, this, &Form1::menualumnos_Click);
    connect(addItem(archivo, QStringLiteral("menuimprimir"), QStringLiteral("Im&primir")), &QAction::triggered, this,
            &Form1::menuimprimir_Click);
    connect(addItem(archivo, QStringLiteral("menuArchAcrobat"), QStringLiteral("Ruta Acrobat Reader")),
            &QAction::triggered, this, &Form1::menuArchAcrobat_Click);
    menuItems_.insert(QStringLiteral("sep2"), archivo->addSeparator());
    connect(addItem(archivo, QStringLiteral("menusalir"), QStringLiteral("&Salir")), &QAction::triggered, this,
            &Form1::menusalir_Click);

    QMenu *herramientas = submenu(nullptr, QStringLiteral("menuherramientas"), QStringLiteral("&Herramientas"));
    // This runs each time the menu is about to open, before its items appear.
    connect(herramientas, &QMenu::aboutToShow, this, &Form1::menuherramientas_Click);
    // The index from the keyboard too, beside the term and reference menus.
    QAction *indice = addItem(herramientas, QStringLiteral("menuindice"), QStringLiteral("Índice"));
    indice->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(indice, &QAction::triggered, this, &Form1::menuindice_Click);
    QMenu *biblio = submenu(herramientas, QStringLiteral("menubibiliografia"), QStringLiteral("Referencias"));
    menuReferencias_ = biblio;
    // A hidden item registered as menubiblio(0) gives the reference menu an entry at index 0 from
    // the start; menuReferencias_ keeps the menu itself.
    addItem(biblio, QStringLiteral("menubiblio(0)"), QString())->setVisible(false);
    QMenu *glosario = submenu(herramientas, QStringLiteral("menuglosario"), QStringLiteral("Términos"));
    // One submenu per initial letter, each with its own item array.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
    // The string holds 27 letters including Ñ, so i runs from 0 to 26: N is 13, Ñ is 14 and P is
    // 16.
    for (int i = 0; i < letters.size(); ++i) {
        const QString l = letters.mid(i, 1);
        // Each letter's submenu is registered under two names, for example menuglosarioA(0) and,
        // just below, menuglosarioA. Its hidden first item is registered as menuglosarioA0(0).
        QMenu *m = submenu(glosario, QStringLiteral("menuglosario%1(%2)").arg(l).arg(i), l);
        menusLetra_[i] = m;
        menuItems_.insert(QStringLiteral("menuglosario%1").arg(l), m->menuAction());
        addItem(m, QStringLiteral("menuglosario") + l + QStringLiteral("0(0)"), QString())->setVisible(false);
        if (l == QLatin1String("V"))
            m->menuAction()->setVisible(false);
    }
    // Two designed names are spelled apart from the others.
    menuItems_.insert(QStringLiteral("menuglosariOF0(0)"), menuItem(QStringLiteral("menuglosarioF0"), 0));
    menuItems_.insert(QStringLiteral("menuglosariop(16)"), menuItem(QStringLiteral("menuglosarioP"), 16));
    QMenu *tests = submenu(herramientas, QStringLiteral("menutests"), QStringLiteral("&Tests"));
    // Items 1 to 7 are Tema 1 to Tema 7 and 9 is Test General. Number 8 is a separator stored as
    // menutest(8), and the captured i is what menutest_Click receives.
    for (int i = 1; i <= 9; ++i) {
        QAction *a;
        if (i == 8) {
            a = tests->addSeparator();
            menuItems_.insert(QStringLiteral("menutest(8)"), a);
            continue;
        }
        a = addItem(tests, QStringLiteral("menutest(%1)").arg(i),
                    i == 9 ? QStringLiteral("Test General") : QStringLiteral("Tema %1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { talvo::students::menutest_Click(*this, i); });
    }
    // Test General starts disabled.
    menuItem(QStringLiteral("menutest"), 9)->setEnabled(false);
    menuItems_.insert(QStringLiteral("sep1"), herramientas->addSeparator());
    connect(addItem(herramientas, QStringLiteral("menueditor"), QStringLiteral("Editor de Herramientas")),
            &QAction::triggered, this, &Form1::menueditor_Click);

    QMenu *ejemplos = submenu(nullptr, QStringLiteral("menuejemplos"), QStringLiteral("&Ejemplos"));
    connect(
        addItem(ejemplos, QStringLiteral("menusemaforo"), QStringLiteral("Control Difuso de un Cruce de Semáforos")),
        &QAction::triggered, this, &Form1::menusemaforo_Click);
    connect(addItem(ejemplos, QStringLiteral("menuinvernadero"), QStringLiteral("Control Difuso de un Invernadero")),
            &QAction::triggered, this, &Form1::menuinvernadero_Click);

    QMenu *ayuda = submenu(nullptr, QStringLiteral("menuayuda"), QStringLiteral("&Ayuda"));
    connect(ayuda, &QMenu::aboutToShow, this, &Form1::menuayuda_Click);
    connect(addItem(ayuda, QStringLiteral("menuacercade"), QStringLiteral("Acerca de TALVO")), &QAction::triggered,
            this, &Form1::menuacercade_Click);
    connect(addItem(ayuda, QStringLiteral("menumanualdeusuario"), QStringLiteral("Manual de Usuario")),
            &QAction::triggered, this, &Form1::menumanualdeusuario_Click);
    connect(addItem(ayuda, QStringLiteral("menuglosariopdf"), QStringLiteral("Glosario PDF")), &QAction::triggered,
            this, &Form1::menuglosariopdf_Click);

    // Locked until a user logs in.
    for (const char *n : {"menuimprimir", "menuherramientas", "menuejemplos"})
        menuItem(QString::fromLatin1(n))->setEnabled(false);
}

QAction *Form1::menuItem(const QString &name, int index)
{
    // For example, menuItem("menutest", 9) looks up "menutest(9)", while a negative index uses the
    // name as it stands. A name never registered yields nullptr.
    const QString key = index >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
    return menuItems_.value(key, nullptr);
}

void Form1::Form_Load()
{
    carga_glosario();
    // Page 0, the cover, is built after the glossary is loaded.
    ir_a_pagina(0);

    // The navigation buttons stand on the status bar.
    const int barTop = kClientHeight - kStatusHeight;
    // Only the vertical place changes here; button 0 stays hidden at top 0.
    for (int i : {1, 2, 3, 5, 4})
        command1_[i]->move(command1_[i]->x(), twipsToPixels(barTop));
    // The term button sits right after panel 1 and the reference button right after that, so
    // button 4 starts about 1440 + 1575 = 3015 twips in, after pixel rounding.
    command1_[5]->move(twipsToPixels(kPanel1Width), command1_[5]->y());
    command1_[4]->move(command1_[5]->x() + command1_[5]->width(), command1_[4]->y());
    // The next-page button is designed a pixel taller than the bar: it stops
    // at the window's lower edge, where it was cut anyway.
    for (QPushButton *b : command1_)
        b->resize(b->width(), std::min(b->height(), client_->height() - b->y()));
    // Raised in their order on screen, from the left: it is the order a
    // screen reader reads them in.
    for (int i : {5, 4, 1, 3, 2})
        command1_[i]->raise();

    // Each list opens upwards from its button; the definition box shares the
    // term list's left edge, its button centred under the name bar.
    caja_.alinea(kPanel1Width, kPanel1Width + kListButtonWidth);
    caja_.centraEn(lesson_pages::PageArea::kTop, lesson_pages::PageArea::kHeight);
    caja_.abreCaja();
    // The definition box and its button start hidden; colocaListasYCaja runs only after caja_ has
    // been aligned, centred and opened.
    text1_->hide();
    text2_->hide();
    command7_->hide();
    colocaListasYCaja();

    // The editor item starts disabled, and disponeAcceso runs last of all.
    menuItem(QStringLiteral("menueditor"))->setEnabled(false);
    disponeAcceso();
}

bool Form1::imprimiendo() const
{
    // The printing state has no field of its own; it is read from whether the "Imprimiendo" panel
    // is shown, so setImprimiendo is the one switch.
    return !panels_[1]->isHidden();
}

void Form1::setImprimiendo(bool on)
{
    // "Imprimiendo" takes the place of the page number; panel 3 fills the rest.
    panels_[0]->setVisible(!on);
    panels_[1]->setVisible(on);
    // Off, panel 3 starts again at kPanel1Width. On, it starts at panel 2's width, and panel 2 is
    // moved to the bar's left edge where panel 1 was.
    const int left = on ? panels_[1]->width() : twipsToPixels(kPanel1Width);
    panels_[1]->move(0, 0);
    panels_[2]->setGeometry(left, 0, statusBar_->width() - left, panels_[2]->height());
}

void Form1::setStatusPanelText(int panel, const QString &text)
{
    // Panels are numbered from 1; any other number is ignored here, and statusPanelText returns an
    // empty string for it.
    if (panel >= 1 && panel <= 3)
        panels_[panel - 1]->setText(text);
}

QString Form1::statusPanelText(int panel) const
{
    return (panel >= 1 && panel <= 3) ? panels_[panel - 1]->text() : QString();
}

// ---------------------------------------------------------------------------
// Menus and other windows

void Form1::menualumnos_Click()
{
    // The main window only steps aside when the user window really opened.
    if (talvo::windows().show(talvo::window::Form2))
        hide();
}

void Form1::menueditor_Click()
{
    // Like the user window, the editor hides the main window only if it actually opened.
    if (talvo::windows().show(talvo::window::Form5))
        hide();
}

void Form1::menusemaforo_Click()
{
    talvo::windows().show(talvo::window::Form3);
}

void Form1::menuinvernadero_Click()
{
    // The greenhouse window opens exactly over the main window.
    QWidget *f4 = talvo::windows().load(talvo::window::Form4);
    // If the window cannot be loaded, nothing happens and the main window stays as it is.
    if (!f4)
        return;
    // Size and place are copied before the window is shown, so it first appears exactly over the
    // main window.
    f4->resize(size());
    f4->move(pos());
    talvo::windows().show(talvo::window::Form4);
}

void Form1::menuacercade_Click()
{
    talvo::windows().show(talvo::window::Form7);
}

void Form1::menusalir_Click()
{
    terminaPrograma();
}

void Form1::terminaPrograma()
{
    // Every window goes with the main one; nothing is saved.
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        if (w != this)
            w->hide();
    hide();
    QCoreApplication::quit();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The close is accepted and then handled like the Salir menu item, whatever started it.
    event->accept();
    terminaPrograma();
}

void Form1::syncTimer(bool restart)
{
    // The interval is always copied from the animation. A disabled animation stops the timer. A
    // restart request starts the countdown afresh; otherwise a running timer is left alone and a
    // stopped one is started.
    timer1_->setInterval(animacion_.interval);
    if (!animacion_.timerEnabled)
        timer1_->stop();
    else if (restart || !timer1_->isActive())
        timer1_->start();
}

void Form1::Command4_Click()
{
    // The animation changes area_ for the current page first. syncTimer then applies whatever
    // timer state it left, and sync() runs last.
    animacion_.Command4_Click(area_, *this, pagina_);
    syncTimer(true);
    sync();
}

void Form1::Command5_Click()
{
    animacion_.Command5_Click(area_, *this, pagina_);
    syncTimer(true);
    sync();
}

void Form1::Timer1_Timer()
{
    // A tick passes false, so the running timer is not restarted; only a timer the animation wants
    // that has stopped is started again.
    animacion_.Timer1_Timer(area_, *this, pagina_);
    syncTimer(false);
    sync();
}

} // namespace talvo::main_window
