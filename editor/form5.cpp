#include "form5.h"

#include "editor_files.h"

#include "app/colour.h"
#include "app/dialogs.h"
#include "app/main_window_api.h"
#include "app/numeric.h"
#include "app/sequential_file.h"
#include "app/widgets.h"
#include "app/windows.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>

#include <algorithm>

using talvo::MessageAnswer;
using talvo::MessageButtons;

namespace {

const QString kAtencion = QStringLiteral("\u00A1\u00A1\u00A1ATENCI\u00D3N!!!");
const QString kError = QStringLiteral("Error");
const QString kInformacion = QStringLiteral("Informaci\u00F3n");
const QString kCamposVacios =
    QStringLiteral("El contenido de alguno o varios campos est\u00E1 vacio. Repita la operaci\u00F3n.");
const QString kOperacionCorrecta = QStringLiteral("La operaci\u00F3n se ha realizado correctamente.");
const QString kNuevaPregunta = QStringLiteral("Nueva Pregunta");
constexpr int kLongitudPregunta = 250;

// Colours of the design (&HBBGGRR).
constexpr std::uint32_t kFondoVentana = 0x800000;
constexpr std::uint32_t kColorAviso = 0xC00000;  // prompts, hints, headings
constexpr std::uint32_t kColorCampo = 0x0040C0;  // field titles

// The free fonts that stand in for the designed ones are wider: a caption
// that would not fit its designed box is drawn a little smaller instead of
// being cut. The designed size is kept as the starting point of every fit.
void encaja(QWidget *w, const QString &text, bool wrap)
{
    const char *kPuntos = "puntosDiseno";
    QFont f = w->font();
    if (!w->property(kPuntos).isValid())
        w->setProperty(kPuntos, f.pointSizeF());
    f.setPointSizeF(w->property(kPuntos).toDouble());
    const int width = w->width() - (qobject_cast<QPushButton *>(w) ? 8 : 0);
    const int height = w->height() - (qobject_cast<QPushButton *>(w) ? 4 : 0);
    auto fits = [&](const QFont &font) {
        const QFontMetrics fm(font);
        if (wrap) {
            for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                if (fm.horizontalAdvance(word) > width)
                    return false;
            }
            return fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height() <= height;
        }
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (fm.horizontalAdvance(line) > width)
                return false;
        }
        return fm.lineSpacing() * lines.size() <= height + 2;
    };
    w->setFont(talvo::shrinkToFit(f, 6.0, 0.5, fits));
}

QFont fuente(double points, bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void colorea(QLabel *l, std::uint32_t bgr)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, talvo::colorFromBgr(bgr));
    l->setPalette(p);
}

// A label that sizes itself to its caption.
QLabel *etiqueta(QWidget *parent, const QString &text, int x, int y, std::uint32_t bgr, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    colorea(l, bgr);
    l->move(talvo::twipsToPixels(x), talvo::twipsToPixels(y));
    l->adjustSize();
    return l;
}

// A label of the designed size whose caption wraps.
QLabel *etiquetaFija(QWidget *parent, const QString &text, int x, int y, int w, int h, std::uint32_t bgr,
                     const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    colorea(l, bgr);
    l->setWordWrap(true);
    talvo::placeTwips(l, x, y, w, h);
    encaja(l, text, true);
    return l;
}

QPushButton *boton(QWidget *parent, const QString &text, int x, int y, int w, int h, const QFont &font)
{
    // A button tall enough for two lines wraps its caption at the blanks, as
    // the designed captions expect; a one-line button keeps it on one line.
    const bool dosLineas = h >= 495;
    QPushButton *b = dosLineas ? new talvo::WrapButton(text, parent) : new QPushButton(text, parent);
    b->setFont(font);
    talvo::placeTwips(b, x, y, w, h);
    encaja(b, text, dosLineas);
    return b;
}

QPlainTextEdit *caja(QWidget *parent, int x, int y, int w, int h, bool multiLine)
{
    auto *t = new QPlainTextEdit(parent);
    t->setFont(fuente(9.75, false));
    talvo::placeTwips(t, x, y, w, h);
    t->setReadOnly(true);
    t->setTabChangesFocus(true);
    if (multiLine) {
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->document()->setDocumentMargin(2);
    }
    return t;
}

QComboBox *lista_desplegable(QWidget *parent, int x, int y, int w, int h)
{
    auto *c = new QComboBox(parent);
    c->setFont(fuente(9.75, false));
    c->setMaxVisibleItems(12);
    talvo::placeTwips(c, x, y, w, h);
    return c;
}

// A chooser at least its designed width and, when a name needs it, wider to
// the right within its tab, so that the name chosen reads whole.
void ensanchaSelector(QComboBox *c, int widest, int designedTwips)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    const int chrome = c->width() - field.width();
    const int designed = talvo::twipsToPixels(designedTwips);
    const int room = c->parentWidget() ? c->parentWidget()->width() - c->x() - talvo::twipsToPixels(120) : designed;
    c->resize(std::clamp(widest + chrome + 2, designed, std::max(designed, room)), c->height());
}

QListWidget *lista(QWidget *parent, int x, int y, int w, int h)
{
    auto *l = new QListWidget(parent);
    l->setFont(fuente(9.75, false));
    talvo::placeTwips(l, x, y, w, h);
    return l;
}

// A sorted list keeps every entry, equal ones included, in the editor's order.
void anadeOrdenado(QListWidget *l, const QString &text)
{
    QStringList entries;
    for (int i = 0; i < l->count(); ++i)
        entries.append(l->item(i)->text());
    QSignalBlocker block(l);
    l->insertItem(editor::posicionOrdenada(entries, text), text);
}

void anadeOrdenado(QComboBox *c, const QString &text)
{
    QStringList entries;
    for (int i = 0; i < c->count(); ++i)
        entries.append(c->itemText(i));
    QSignalBlocker block(c);
    c->insertItem(editor::posicionOrdenada(entries, text), text);
}

QStringList entradas(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out.append(l->item(i)->text());
    return out;
}

bool contiene(const QListWidget *l, const QString &text)
{
    return entradas(l).contains(text);
}

// The selection is set without the list's own signal; the caller runs the
// handler, as a selection set by code runs it at once.
void eligeFila(QListWidget *l, int row)
{
    QSignalBlocker block(l);
    l->setCurrentRow(row);
}

void eligeIndice(QComboBox *c, int index)
{
    QSignalBlocker block(c);
    c->setCurrentIndex(index);
}

// "Eliminar Página": one pass forward; after a removal the pass goes on at
// the next position, so an equal entry that moved up is kept.
void quitaPagina(QListWidget *l, const QString &page)
{
    QSignalBlocker block(l);
    for (int i = 0; i < l->count(); ++i) {
        if (l->item(i)->text() == page)
            delete l->takeItem(i);
    }
}

void aviso(const QString &text, const QString &title)
{
    talvo::dialogs().message(text, title, MessageButtons::Ok, talvo::MessageIcon::None);
}

bool pregunta(const QString &text)
{
    return talvo::dialogs().message(text, kAtencion, MessageButtons::OkCancel, talvo::MessageIcon::None) ==
           MessageAnswer::Ok;
}

const char *const kCargando = "talvoCargando";
const char *const kPrevio = "talvoTextoPrevio";

// The question boxes take at most `max` characters from the administrator.
// A longer text that the program puts there (a question stored so) is shown
// and kept whole: typing may shorten it but not lengthen it, and a longer
// paste into a shorter text is cut at the limit.
void limitaLongitud(QPlainTextEdit *t, int max)
{
    QObject::connect(t, &QPlainTextEdit::textChanged, t, [t, max] {
        if (t->property(kCargando).toBool())
            return;
        const QString before = t->property(kPrevio).toString();
        const QString s = t->toPlainText();
        if (s.size() > max && s.size() > before.size()) {
            const QString kept = before.size() >= max ? before : s.left(max);
            const int cursor = std::min(t->textCursor().position() - int(s.size() - kept.size()), int(kept.size()));
            t->setProperty(kCargando, true);
            t->setPlainText(kept);
            t->setProperty(kCargando, false);
            QTextCursor c = t->textCursor();
            c.setPosition(std::max(cursor, 0));
            t->setTextCursor(c);
        }
        t->setProperty(kPrevio, t->toPlainText());
    });
}

// A text the program shows in a question box, whatever its length.
void muestraTexto(QPlainTextEdit *t, const QString &text)
{
    t->setProperty(kCargando, true);
    t->setPlainText(text);
    t->setProperty(kCargando, false);
    t->setProperty(kPrevio, text);
}

} // namespace

// ---- The window ---------------------------------------------------------------------

Form5::Form5(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                    Qt::WindowMinimizeButtonHint)
{
    setWindowTitle(QStringLiteral("Editor de Herramientas de TALVO"));
    crea_controles();
    // Centred on the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Form_Load();
}

void Form5::crea_controles()
{
    // Frame1(0) at 120,240 of 9615 x 6975 holds everything; the window is
    // sized to show it whole.
    setFixedSize(talvo::twipsToPixels(120 + 9615), talvo::twipsToPixels(240 + 6975));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, talvo::colorFromBgr(kFondoVentana));
    setPalette(back);

    const QColor cara = QPalette().color(QPalette::Button);
    for (size_t k = 0; k < Frame1_.size(); ++k) {
        Frame1_[k] = new QFrame(k == 0 ? static_cast<QWidget *>(this) : Frame1_[0]);
        Frame1_[k]->setAutoFillBackground(true);
        QPalette p = Frame1_[k]->palette();
        p.setColor(QPalette::Window, cara);
        Frame1_[k]->setPalette(p);
    }
    talvo::placeTwips(Frame1_[0], 120, 240, 9615, 6975);
    for (size_t k = 1; k < Frame1_.size(); ++k) {
        talvo::placeTwips(Frame1_[k], 120, 480, 9375, 5895);
        Frame1_[k]->setFrameShape(QFrame::Box);
    }

    TabStrip1_ = new QTabBar(Frame1_[0]);
    TabStrip1_->setFont(fuente(8.25, false));
    TabStrip1_->setExpanding(true);
    TabStrip1_->addTab(QStringLiteral("T\u00E9rminos"));
    TabStrip1_->addTab(QStringLiteral("Referencias"));
    TabStrip1_->addTab(QStringLiteral("Tests"));
    talvo::placeTwips(TabStrip1_, 2640, 120, 3855, 375);
    connect(TabStrip1_, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });

    Command4_ = boton(Frame1_[0], QStringLiteral("Salir del Editor de Herramientas"), 2760, 6480, 3975, 375,
                      fuente(12, true));
    connect(Command4_, &QPushButton::clicked, this, [this] { Command4_Click(); });

    const QFont etiquetas = fuente(13.5, false);
    const QFont botones = fuente(8.25, true);

    // ---- "Términos"
    QFrame *t = Frame1_[1];
    Combo2_[0] = lista_desplegable(t, 5280, 240, 1455, 315);
    Combo2_[1] = lista_desplegable(t, 5640, 1560, 1455, 315);
    List1_[0] = lista(t, 360, 1080, 8415, 1230);
    List1_[1] = lista(t, 7800, 3720, 1335, 1230);
    List1_[2] = lista(t, 7800, 3720, 1335, 1230);
    List1_[2]->hide();
    Text2_[0] = caja(t, 360, 2760, 6975, 405, false);
    Text2_[1] = caja(t, 360, 3600, 6975, 1245, true);
    const struct {
        const char16_t *caption;
        int x, y, w;
    } cmd2[] = {
        {u"Nuevo T\u00E9rmino", 600, 5400, 1575},    {u"Eliminar T\u00E9rmino", 2160, 5400, 1575},
        {u"Modificar T\u00E9rmino", 3720, 5400, 1815}, {u"Aceptar", 5520, 5400, 1575},
        {u"Cancelar", 7080, 5400, 1575},               {u"Eliminar P\u00E1gina", 7080, 1680, 1575},
        {u"A\u00F1adir P\u00E1gina", 7080, 1320, 1575},
    };
    for (size_t i = 0; i < Command2_.size(); ++i) {
        Command2_[i] = boton(t, QString::fromUtf16(cmd2[i].caption), cmd2[i].x, cmd2[i].y, cmd2[i].w, 375, botones);
        connect(Command2_[i], &QPushButton::clicked, this, [this, i] { Command2_Click(int(i)); });
    }
    Label2_[0] = etiqueta(t, QStringLiteral("Selecione la inical del t\u00E9rmino"), 1080, 240, kColorAviso, etiquetas);
    Label2_[1] = etiqueta(t, QStringLiteral("Selecione el t\u00E9rmino"), 2880, 720, kColorAviso, etiquetas);
    Label2_[2] = etiqueta(t, QStringLiteral("Definici\u00F3n:"), 720, 3240, kColorCampo, etiquetas);
    Label2_[3] = etiqueta(t, QStringLiteral("T\u00E9rmino:"), 720, 2400, kColorCampo, etiquetas);
    Label2_[4] = etiqueta(t, QString(), 3600, 4920, kColorAviso, etiquetas);
    Label2_[5] = etiquetaFija(t, QStringLiteral("P\u00E1ginas en que se encuentra:"), 7560, 2400, 1740, 1080,
                              kColorCampo, etiquetas);
    Label2_[5]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2_[6] = etiqueta(t, QStringLiteral("Nuevo T\u00E9rmino"), 3120, 240, kColorAviso, etiquetas);
    Label2_[7] = etiqueta(t, QStringLiteral("Complete todos los campos antes de aceptar la operaci\u00F3n"), 960, 720,
                          kColorAviso, etiquetas);
    Label2_[8] = etiquetaFija(t, QStringLiteral("Seleccione las p\u00E1ginas en que desee mostrar este t\u00E9rmino"),
                              1080, 1320, 4260, 840, kColorAviso, etiquetas);
    Label2_[9] = etiqueta(t, QStringLiteral("Modificar T\u00E9rmino"), 3000, 240, kColorAviso, etiquetas);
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
    connect(Combo2_[0], qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(0); });
    connect(Combo2_[1], qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(1); });
    connect(List1_[0], &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            List1_Click(0);
    });
    connect(List1_[1], &QListWidget::itemClicked, this, [this] { List1_Click(1); });

    // ---- "Referencias"
    QFrame *r = Frame1_[2];
    Combo3_[0] = lista_desplegable(r, 5280, 360, 1455, 315);
    Combo3_[1] = lista_desplegable(r, 4080, 3960, 1455, 315);
    List2_ = lista(r, 2640, 3720, 1095, 840);
    List3_ = lista(r, 2640, 3720, 1095, 840);
    List3_->hide();
    Text3_[0] = caja(r, 480, 1320, 8175, 375, false);
    Text3_[1] = caja(r, 480, 2040, 8175, 1575, true);
    const struct {
        const char16_t *caption;
        int x, y, w, h;
    } cmd3[] = {
        {u"Nueva Referencia", 1320, 5160, 1095, 495},     {u"Modificar Referencia", 2640, 5160, 1095, 495},
        {u"Eliminar Referencia", 3960, 5160, 1095, 495},  {u"Aceptar", 5280, 5160, 1095, 495},
        {u"Cancelar", 6600, 5160, 1095, 495},             {u"Eliminar P\u00E1gina", 4080, 3600, 1455, 375},
        {u"A\u00F1adir P\u00E1gina", 4080, 4320, 1455, 375},
    };
    for (size_t i = 0; i < Command3_.size(); ++i) {
        Command3_[i] =
            boton(r, QString::fromUtf16(cmd3[i].caption), cmd3[i].x, cmd3[i].y, cmd3[i].w, cmd3[i].h, botones);
        connect(Command3_[i], &QPushButton::clicked, this, [this, i] { Command3_Click(int(i)); });
    }
    Label3_[0] = etiqueta(r, QStringLiteral("Seleccione una Referencia"), 1080, 360, kColorAviso, etiquetas);
    Label3_[1] = etiqueta(r, QStringLiteral("Referencia:"), 240, 840, kColorCampo, etiquetas);
    Label3_[2] = etiqueta(r, QStringLiteral("Texto:"), 240, 1680, kColorCampo, etiquetas);
    Label3_[3] = etiquetaFija(r, QStringLiteral("Paginas en que se encuentra:"), 480, 3720, 2025, 720, kColorCampo,
                              etiquetas);
    Label3_[4] = etiqueta(r, QString(), 3360, 4680, kColorAviso, etiquetas);
    Label3_[5] = etiqueta(r, QStringLiteral("Nueva Referencia"), 3240, 120, kColorAviso, etiquetas);
    Label3_[6] = etiqueta(r, QStringLiteral("Modificar Referencia"), 3240, 120, kColorAviso, etiquetas);
    Label3_[7] = etiquetaFija(r, QStringLiteral("Seleccione las p\u00E1ginas en las que desea mostrar esta referencia"),
                              5640, 3720, 3045, 960, kColorAviso, fuente(12, true));
    Label3_[8] = etiqueta(r, QStringLiteral("Complete todos los campos antes de aceptar la operaci\u00F3n"), 1200, 480,
                          kColorAviso, etiquetas);
    connect(Combo3_[0], qOverload<int>(&QComboBox::activated), this, [this] { Combo3_Click(0); });
    connect(Combo3_[1], qOverload<int>(&QComboBox::activated), this, [this] { Combo3_Click(1); });
    connect(List2_, &QListWidget::itemClicked, this, [this] { List2_Click(); });

    // ---- "Tests"
    QFrame *q = Frame1_[3];
    const QFont titulos = fuente(12, true);
    Label1_[1] = etiquetaFija(q, QStringLiteral("Seleccione el Tema"), 240, 360, 2535, 375, kColorAviso, titulos);
    Combo1_ = lista_desplegable(q, 2880, 360, 1455, 315);
    Command1_[3] = boton(q, QStringLiteral("Pregunta Anterior"), 4680, 240, 975, 615, botones);
    Label1_[2] = etiquetaFija(q, QString(), 5760, 360, 1695, 300, kColorAviso, titulos);
    Label1_[2]->setAlignment(Qt::AlignCenter);
    Label1_[2]->setWordWrap(false);
    Command1_[2] = boton(q, QStringLiteral("Pregunta Siguiente"), 7680, 240, 975, 615, botones);
    Label1_[3] = etiqueta(q, QStringLiteral("Pregunta:"), 720, 720, kColorCampo, titulos);
    Label1_[4] = etiqueta(q, QStringLiteral("Respuesta Correcta:"), 720, 2040, kColorCampo, titulos);
    Label1_[5] = etiqueta(q, QStringLiteral("Respuesta Incorrecta 1:"), 720, 3000, kColorCampo, titulos);
    Label1_[6] = etiqueta(q, QStringLiteral("Respuesta Incorrecta 2:"), 720, 3960, kColorCampo, titulos);
    Text1_[0] = caja(q, 0, 1080, 9255, 975, true);
    Text1_[1] = caja(q, 0, 2400, 9255, 615, true);
    Text1_[2] = caja(q, 0, 3360, 9255, 615, true);
    Text1_[3] = caja(q, 0, 4320, 9255, 615, true);
    for (auto *box : Text1_)
        limitaLongitud(box, kLongitudPregunta);
    Label1_[0] = etiquetaFija(q, QString(), 3120, 4920, 2655, 375, kColorAviso, titulos);
    Label1_[7] = etiquetaFija(q, QStringLiteral("Haga las modificaciones que crea oportunas y confirme los cambios"),
                              360, 4920, 8775, 375, kColorAviso, titulos);
    Label1_[8] = etiquetaFija(q, QStringLiteral("Complete todos los campos y confirme los datos"), 1560, 4920, 6060,
                              360, kColorAviso, titulos);
    Label1_[7]->hide();
    Label1_[8]->hide();
    Command1_[1] = boton(q, QStringLiteral("CREAR UNA NUEVA PREGUNTA"), 1440, 5280, 2055, 615, botones);
    Command1_[0] = boton(q, QStringLiteral("MODIFICAR ESTA PREGUNTA"), 3480, 5280, 2055, 615, botones);
    Command1_[6] = boton(q, QStringLiteral("ELIMINAR ESTA PREGUNTA"), 5520, 5280, 2055, 615, botones);
    Command1_[4] = boton(q, QStringLiteral("Aceptar"), 1920, 5400, 1455, 375, botones);
    Command1_[5] = boton(q, QStringLiteral("Cancelar"), 5760, 5400, 1455, 375, botones);
    for (int i : {2, 3, 4, 5})
        Command1_[size_t(i)]->hide();
    for (int i : {0, 1, 6})
        Command1_[size_t(i)]->setEnabled(false);
    for (size_t i = 0; i < Command1_.size(); ++i)
        connect(Command1_[i], &QPushButton::clicked, this, [this, i] { Command1_Click(int(i)); });
    connect(Combo1_, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
}

void Form5::Form_Load()
{
    // 1. The first tab's frame alone.
    for (size_t k = 1; k < Frame1_.size(); ++k)
        Frame1_[k]->hide();
    Frame1_[1]->show();
    // 2. and 3. The topics, and the first of them.
    Label1_[2]->setText(QStringLiteral("Pregunta"));
    for (int n = 1; n <= 7; ++n)
        Combo1_->addItem(QStringLiteral("Tema %1").arg(n));
    eligeIndice(Combo1_, 0);
    Combo1_Click();
    // 4. The 27 initials, "Ñ" in its Spanish place, and the first of them.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        anadeOrdenado(Combo2_[0], QString(QChar(c)));
    anadeOrdenado(Combo2_[0], QStringLiteral("\u00D1"));
    eligeIndice(Combo2_[0], 0);
    Combo2_Click(0);
    // 5. The pages a term or a reference can be offered on.
    for (int n = editor::kPrimeraPagina; n <= editor::kUltimaPagina; ++n) {
        Combo2_[1]->addItem(QString::number(n));
        Combo3_[1]->addItem(QString::number(n));
    }
    // 6. The references, and the first of them.
    rellena_referencias();
    eligeIndice(Combo3_[0], Combo3_[0]->count() > 0 ? 0 : -1);
    Combo3_Click(0);
}

void Form5::TabStrip1_Click()
{
    for (int k = 1; k <= 3; ++k)
        Frame1_[size_t(k)]->setVisible(TabStrip1_->currentIndex() + 1 == k);
}

void Form5::Command4_Click()
{
    if (talvo::MainWindowApi *main = talvo::mainWindow())
        main->carga_glosario();
    talvo::windows().show(talvo::window::Form1);
    Form_Unload();
    talvo::windows().unload(talvo::window::Form5);
}

void Form5::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void Form5::Form_Unload()
{
    if (talvo::MainWindowApi *main = talvo::mainWindow())
        main->carga_glosario();
    talvo::windows().show(talvo::window::Form1);
}

// ---- "Términos" ---------------------------------------------------------------------

void Form5::oculta_terminos()
{
    for (auto *b : Command2_)
        b->hide();
    for (auto *l : Label2_)
        l->hide();
    for (auto *t : Text2_)
        t->hide();
    for (auto *l : List1_)
        l->hide();
    for (auto *c : Combo2_)
        c->hide();
}

void Form5::Combo2_Click(int index)
{
    if (index == 1) {
        botones_pagina_termino();
        return;
    }
    if (index != 0)
        return;
    // Letter selection: the browse state on the terms of the letter.
    oculta_terminos();
    for (QWidget *w : {static_cast<QWidget *>(Combo2_[0]), static_cast<QWidget *>(Label2_[0]),
                       static_cast<QWidget *>(Label2_[1]), static_cast<QWidget *>(List1_[0])})
        w->show();
    for (int i = 0; i <= 2; ++i)
        Command2_[size_t(i)]->show();
    Command2_[0]->setEnabled(true);
    for (int i = 1; i <= 4; ++i)
        Command2_[size_t(i)]->setEnabled(false);
    {
        QSignalBlocker block(List1_[0]);
        List1_[0]->clear();
    }
    const QString letter = Combo2_[0]->currentText();
    QString error;
    const auto terms = editor::glosario().nombres(&error);
    if (!terms) {
        aviso(error, kError);
        return;
    }
    for (const QString &term : editor::terminosDeLetra(*terms, letter))
        anadeOrdenado(List1_[0], term);
    if (List1_[0]->count() > 0) {
        eligeFila(List1_[0], 0);
        List1_Click(0);
    }
}

void Form5::List1_Click(int index)
{
    if (index == 1) {
        // A page clicked: it becomes the chosen page.
        QListWidgetItem *item = List1_[1]->currentItem();
        if (!item)
            return;
        const int at = Combo2_[1]->findText(item->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0) {
            eligeIndice(Combo2_[1], at);
            Combo2_Click(1);
        }
        return;
    }
    if (index != 0 || !List1_[0]->currentItem())
        return;
    // Term selection: the term, its definition and its pages.
    const editor::ListaNombrada files = editor::glosario();
    const QString name = List1_[0]->currentItem()->text();
    QString error;
    const auto definition = files.texto(name, &error);
    if (!definition)
        aviso(error, kError);
    {
        QSignalBlocker block(List1_[1]);
        List1_[1]->clear();
    }
    QString pagesError;
    for (const QString &p : files.paginas(name, &pagesError))
        anadeOrdenado(List1_[1], p);
    if (!pagesError.isEmpty())
        aviso(pagesError, kError);
    Text2_[0]->setPlainText(name);
    Text2_[1]->setPlainText(definition.value_or(QString()));
    for (QWidget *w : {static_cast<QWidget *>(Text2_[0]), static_cast<QWidget *>(Text2_[1]),
                       static_cast<QWidget *>(Label2_[2]), static_cast<QWidget *>(Label2_[3]),
                       static_cast<QWidget *>(Label2_[5]), static_cast<QWidget *>(List1_[1])})
        w->show();
    for (int i = 0; i <= 2; ++i)
        Command2_[size_t(i)]->setEnabled(true);
}

void Form5::botones_pagina_termino()
{
    const bool listed = contiene(List1_[1], Combo2_[1]->currentText());
    Command2_[5]->setEnabled(listed);
    Command2_[6]->setEnabled(!listed);
}

void Form5::Command2_Click(int index)
{
    switch (index) {
    case 0: nuevo_termino(); break;
    case 1: eliminar_termino(); break;
    case 2: modificar_termino(); break;
    case 3: aceptar_termino(); break;
    case 4: cancelar_termino(); break;
    case 5:
        quitaPagina(List1_[1], Combo2_[1]->currentText());
        botones_pagina_termino();
        break;
    case 6:
        anadeOrdenado(List1_[1], Combo2_[1]->currentText());
        botones_pagina_termino();
        break;
    default: break;
    }
}

void Form5::nuevo_termino()
{
    oculta_terminos();
    for (auto *t : Text2_) {
        t->show();
        t->clear();
        t->setReadOnly(false);
    }
    for (auto *b : Command2_) {
        b->show();
        b->setEnabled(false);
    }
    Command2_[3]->setEnabled(true);
    Command2_[4]->setEnabled(true);
    for (int i : {2, 3, 5, 6, 7, 8})
        Label2_[size_t(i)]->show();
    Combo2_[1]->show();
    List1_[1]->show();
    {
        QSignalBlocker block(List1_[1]);
        List1_[1]->clear();
    }
    eligeIndice(Combo2_[1], 0);
    Combo2_Click(1);
    Text2_[0]->setFocus();
}

void Form5::modificar_termino()
{
    clave_anterior.termino = Text2_[0]->toPlainText();
    if (!pregunta(QStringLiteral("\u00BFEst\u00E1 seguro de que desea modificar el t\u00E9rmino %1?")
                      .arg(clave_anterior.termino)))
        return;
    oculta_terminos();
    for (auto *t : Text2_) {
        t->show();
        t->setReadOnly(false);
    }
    for (auto *b : Command2_) {
        b->show();
        b->setEnabled(false);
    }
    Command2_[3]->setEnabled(true);
    Command2_[4]->setEnabled(true);
    for (int i : {2, 3, 5, 7, 8, 9})
        Label2_[size_t(i)]->show();
    Combo2_[1]->show();
    List1_[1]->show();
    eligeIndice(Combo2_[1], 0);
    Combo2_Click(1);
    List1_[2]->clear();
    List1_[2]->addItems(entradas(List1_[1]));
}

void Form5::eliminar_termino()
{
    clave_anterior.termino = Text2_[0]->toPlainText();
    if (!pregunta(QStringLiteral("\u00BFEst\u00E1 seguro de que desea eliminar el t\u00E9rmino %1?")
                      .arg(clave_anterior.termino)))
        return;
    List1_[2]->clear();
    List1_[2]->addItems(entradas(List1_[1]));
    QString error;
    if (!editor::glosario().elimina(clave_anterior.termino, &error)) {
        aviso(error, kError);
    } else {
        aviso(kOperacionCorrecta, kInformacion);
    }
    Combo2_Click(0);
}

void Form5::aceptar_termino()
{
    // Cleaning, shown in the boxes whatever follows.
    QString name = editor::primera_linea(Text2_[0]->toPlainText());
    QString definition = editor::primera_linea(Text2_[1]->toPlainText());
    name = editor::mayusculas(editor::sin_blancos(editor::sin_comillas(name)));
    definition = editor::sin_blancos(editor::sin_comillas(definition));
    Text2_[0]->setPlainText(name);
    Text2_[1]->setPlainText(definition);
    if (name.isEmpty() || definition.isEmpty() || List1_[1]->count() == 0) {
        aviso(kCamposVacios, kError);
        return;
    }
    const editor::ListaNombrada files = editor::glosario();
    QString problem = files.problemaNombre(name);
    if (problem.isEmpty())
        problem = talvo::textFieldProblem(definition);
    if (problem.isEmpty() && editor::letraDe(name).isEmpty())
        problem = QStringLiteral("El t\u00E9rmino debe empezar por una letra de la A a la Z, la \u00D1 "
                                 "o una vocal con tilde.");
    if (!problem.isEmpty()) {
        aviso(problem, kError);
        return;
    }
    // Whether the name is taken is decided by the file layer, under the lock
    // of the data folder, at the moment it writes.
    const bool modifying = !Label2_[9]->isHidden();
    QString error;
    const bool saved = modifying
        ? files.modifica(clave_anterior.termino, name, definition, entradas(List1_[1]), &error)
        : files.anade(name, definition, entradas(List1_[1]), &error);
    if (!saved) {
        aviso(error, kError);
        return;
    }
    for (auto *t : Text2_)
        t->setReadOnly(true);
    aviso(kOperacionCorrecta, kInformacion);
    // Back to browsing, on the saved term as it now stands on disk.
    const int letter = Combo2_[0]->findText(editor::letraDe(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    eligeIndice(Combo2_[0], letter);
    Combo2_Click(0);
    for (int i = List1_[0]->count() - 1; i >= 0; --i) {
        if (List1_[0]->item(i)->text() == name) {
            eligeFila(List1_[0], i);
            List1_Click(0);
            break;
        }
    }
}

void Form5::cancelar_termino()
{
    for (auto *t : Text2_)
        t->setReadOnly(true);
    Combo2_Click(0);
    for (int i = List1_[0]->count() - 1; i >= 0; --i) {
        if (List1_[0]->item(i)->text() == clave_anterior.termino) {
            eligeFila(List1_[0], i);
            List1_Click(0);
            break;
        }
    }
}

// ---- "Referencias" --------------------------------------------------------------

void Form5::oculta_referencias()
{
    for (auto *b : Command3_)
        b->hide();
    for (auto *l : Label3_)
        l->hide();
    for (auto *t : Text3_)
        t->hide();
    List2_->hide();
    for (auto *c : Combo3_)
        c->hide();
}

void Form5::rellena_referencias()
{
    {
        QSignalBlocker block(Combo3_[0]);
        Combo3_[0]->clear();
    }
    QString error;
    const auto names = editor::bibliografia().nombres(&error);
    if (!names) {
        aviso(error, kError);
        return;
    }
    int widest = 0;
    for (const QString &n : *names) {
        anadeOrdenado(Combo3_[0], n);
        widest = std::max(widest, Combo3_[0]->fontMetrics().horizontalAdvance(n));
    }
    // Names longer than the chooser are read whole in its drop-down list.
    Combo3_[0]->view()->setMinimumWidth(widest + 30);
    ensanchaSelector(Combo3_[0], widest, 1455);
}

void Form5::Combo3_Click(int index)
{
    if (index == 1) {
        // Page-button rule.
        const bool listed = contiene(List2_, Combo3_[1]->currentText());
        Command3_[5]->setEnabled(listed);
        Command3_[6]->setEnabled(!listed);
        return;
    }
    if (index != 0)
        return;
    // Reference selection: the browsing layout.
    oculta_referencias();
    Combo3_[0]->show();
    for (int i = 0; i <= 4; ++i)
        Label3_[size_t(i)]->show();
    for (int i = 0; i <= 2; ++i) {
        Command3_[size_t(i)]->show();
        Command3_[size_t(i)]->setEnabled(true);
    }
    List2_->show();
    for (auto *t : Text3_)
        t->show();
    List2_->clear();
    if (Combo3_[0]->currentIndex() < 0) {
        // No reference at all: only a new one can be made.
        for (auto *t : Text3_)
            t->clear();
        Command3_[1]->setEnabled(false);
        Command3_[2]->setEnabled(false);
        return;
    }
    const editor::ListaNombrada files = editor::bibliografia();
    const QString name = Combo3_[0]->currentText();
    QString error;
    const auto text = files.texto(name, &error);
    if (!text)
        aviso(error, kError);
    QString pagesError;
    List2_->addItems(files.paginas(name, &pagesError));
    if (!pagesError.isEmpty())
        aviso(pagesError, kError);
    Text3_[0]->setPlainText(name);
    Text3_[1]->setPlainText(editor::aTextoMostrado(text.value_or(QString())));
}

void Form5::List2_Click()
{
    QListWidgetItem *item = List2_->currentItem();
    if (!item)
        return;
    const int at = Combo3_[1]->findText(item->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) {
        eligeIndice(Combo3_[1], at);
        Combo3_Click(1);
    }
}

void Form5::edicion_referencia()
{
    oculta_referencias();
    for (auto *t : Text3_) {
        t->show();
        t->setReadOnly(false);
    }
    for (auto *b : Command3_) {
        b->show();
        b->setEnabled(false);
    }
    Command3_[3]->setEnabled(true);
    Command3_[4]->setEnabled(true);
    for (int i : {1, 2, 3, 4, 7, 8})
        Label3_[size_t(i)]->show();
    Combo3_[1]->show();
    List2_->show();
}

void Form5::Command3_Click(int index)
{
    switch (index) {
    case 0: // "Nueva Referencia"
        edicion_referencia();
        for (auto *t : Text3_)
            t->clear();
        Label3_[5]->show();
        List2_->clear();
        eligeIndice(Combo3_[1], 0);
        Combo3_Click(1);
        Text3_[0]->setFocus();
        break;
    case 1: // "Modificar Referencia"
        if (!pregunta(QStringLiteral("\u00BFEst\u00E1 seguro de que desea modificar esta referencia?")))
            return;
        edicion_referencia();
        Label3_[6]->show();
        clave_anterior.referencia = Text3_[0]->toPlainText();
        List3_->clear();
        List3_->addItems(entradas(List2_));
        eligeIndice(Combo3_[1], 0);
        Combo3_Click(1);
        break;
    case 2: eliminar_referencia(); break;
    case 3: aceptar_referencia(); break;
    case 4: // "Cancelar"
        for (auto *t : Text3_)
            t->setReadOnly(true);
        Combo3_Click(0);
        break;
    case 5: // "Eliminar Página"
        quitaPagina(List2_, Combo3_[1]->currentText());
        Combo3_Click(1);
        break;
    case 6: // "Añadir Página"
        List2_->addItem(Combo3_[1]->currentText());
        Combo3_Click(1);
        break;
    default: break;
    }
}

void Form5::eliminar_referencia()
{
    if (!pregunta(QStringLiteral("\u00BFEst\u00E1 seguro de que desea eliminar esta referencia?")))
        return;
    clave_anterior.referencia = Text3_[0]->toPlainText();
    List3_->clear();
    List3_->addItems(entradas(List2_));
    QString error;
    if (!editor::bibliografia().elimina(clave_anterior.referencia, &error))
        aviso(error, kError);
    else
        aviso(kOperacionCorrecta, kInformacion);
    rellena_referencias();
    eligeIndice(Combo3_[0], Combo3_[0]->count() > 0 ? 0 : -1);
    Combo3_Click(0);
}

void Form5::aceptar_referencia()
{
    QString name = editor::primera_linea(Text3_[0]->toPlainText());
    QString text = Text3_[1]->toPlainText();
    name = editor::mayusculas(editor::sin_blancos(editor::sin_comillas(name)));
    text = editor::sin_blancos(editor::sin_comillas(text));
    Text3_[0]->setPlainText(name);
    Text3_[1]->setPlainText(text);
    if (name.isEmpty() || text.isEmpty() || List2_->count() == 0) {
        aviso(kCamposVacios, kError);
        return;
    }
    const editor::ListaNombrada files = editor::bibliografia();
    const QString stored = editor::aTextoGuardado(text);
    QString problem = files.problemaNombre(name);
    if (problem.isEmpty())
        problem = talvo::textFieldProblem(stored);
    if (!problem.isEmpty()) {
        aviso(problem, kError);
        return;
    }
    const bool modifying = !Label3_[6]->isHidden();
    QString error;
    const bool saved = modifying
        ? files.modifica(clave_anterior.referencia, name, stored, entradas(List2_), &error)
        : files.anade(name, stored, entradas(List2_), &error);
    if (!saved) {
        aviso(error, kError);
        return;
    }
    for (auto *t : Text3_)
        t->setReadOnly(true);
    aviso(kOperacionCorrecta, kInformacion);
    rellena_referencias();
    eligeIndice(Combo3_[0], Combo3_[0]->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    Combo3_Click(0);
}

// ---- "Tests" ------------------------------------------------------------------------

void Form5::Combo1_Click()
{
    tema_editado_ = Combo1_->currentIndex() + 1;
    QString problem;
    const auto questions = editor::ArchivoPreguntas(tema_editado_).lee(&problem);
    if (!problem.isEmpty())
        aviso(problem, kError);
    total_preguntas_ = questions ? int(questions->size()) : 0;
    pregunta_editada_ = total_preguntas_ > 0 ? 1 : 0;
    if (Command1_[4]->isHidden())
        carga_pregunta();
}

void Form5::carga_pregunta()
{
    Label1_[2]->setText(QStringLiteral("Pregunta %1/%2").arg(pregunta_editada_).arg(total_preguntas_));
    encaja(Label1_[2], Label1_[2]->text(), false);
    Label1_[7]->hide();
    Label1_[8]->hide();
    Label1_[0]->show();
    for (auto *b : Command1_) {
        b->setEnabled(false);
        b->hide();
    }
    if (pregunta_editada_ == 0) {
        Command1_[1]->setEnabled(true);
        for (int i : {1, 0, 6})
            Command1_[size_t(i)]->show();
        pregunta_mostrada_ = editor::Pregunta();
        for (auto *t : Text1_)
            muestraTexto(t, QString());
        return;
    }
    for (int i : {0, 1, 2, 3, 6}) {
        Command1_[size_t(i)]->setEnabled(true);
        Command1_[size_t(i)]->show();
    }
    Command1_[3]->setEnabled(pregunta_editada_ > 1);
    Command1_[2]->setEnabled(pregunta_editada_ != total_preguntas_);
    const auto questions = editor::ArchivoPreguntas(tema_editado_).lee();
    if (!questions || int(questions->size()) < pregunta_editada_) {
        pregunta_mostrada_ = editor::Pregunta();
        for (auto *t : Text1_)
            muestraTexto(t, QString());
        return;
    }
    pregunta_mostrada_ = questions->at(size_t(pregunta_editada_ - 1));
    for (size_t k = 0; k < Text1_.size(); ++k)
        muestraTexto(Text1_[k], pregunta_mostrada_.campos[k]);
}

void Form5::bloquea_preguntas(bool locked)
{
    for (auto *t : Text1_)
        t->setReadOnly(locked);
}

void Form5::Command1_Click(int index)
{
    switch (index) {
    case 0: // "MODIFICAR ESTA PREGUNTA"
        if (!pregunta(QStringLiteral("\u00BFEst\u00E1 seguro de que desea modificar esta pregunta?")))
            return;
        bloquea_preguntas(false);
        for (int i = 0; i <= 3; ++i)
            Command1_[size_t(i)]->hide();
        Combo1_->setEnabled(false);
        Command1_[6]->hide();
        Label1_[0]->hide();
        Label1_[7]->show();
        for (int i : {4, 5}) {
            Command1_[size_t(i)]->show();
            Command1_[size_t(i)]->setEnabled(true);
        }
        Text1_[0]->setFocus();
        break;
    case 1: // "CREAR UNA NUEVA PREGUNTA"
        Label1_[2]->setText(kNuevaPregunta);
        encaja(Label1_[2], kNuevaPregunta, false);
        Label1_[8]->show();
        Label1_[0]->hide();
        for (auto *b : Command1_)
            b->hide();
        for (auto *t : Text1_)
            t->clear();
        bloquea_preguntas(false);
        for (int i : {4, 5}) {
            Command1_[size_t(i)]->show();
            Command1_[size_t(i)]->setEnabled(true);
        }
        Text1_[0]->setFocus();
        break;
    case 2: // "Pregunta Siguiente"
        ++pregunta_editada_;
        carga_pregunta();
        break;
    case 3: // "Pregunta Anterior"
        --pregunta_editada_;
        carga_pregunta();
        break;
    case 4: aceptar_pregunta(); break;
    case 5: // "Cancelar"
        Combo1_->setEnabled(true);
        bloquea_preguntas(true);
        Label1_[0]->show();
        Label1_[7]->hide();
        carga_pregunta();
        break;
    case 6: eliminar_pregunta(); break;
    default: break;
    }
}

void Form5::aceptar_pregunta()
{
    const bool creating = Label1_[2]->text() == kNuevaPregunta;
    editor::Pregunta q;
    for (size_t k = 0; k < Text1_.size(); ++k) {
        const QString shown = Text1_[k]->toPlainText();
        // A field the administrator left as it was shown keeps what is
        // stored, whatever it holds; only what was typed is cleaned.
        if (!creating && shown == pregunta_mostrada_.campos[k])
            q.campos[k] = pregunta_mostrada_.campos[k];
        else
            q.campos[k] = editor::sin_blancos(editor::sin_comillas(editor::primera_linea(shown)));
        muestraTexto(Text1_[k], q.campos[k]);
    }
    for (const QString &f : q.campos) {
        if (f.isEmpty()) {
            aviso(kCamposVacios, kError);
            return;
        }
    }
    const editor::ArchivoPreguntas file(tema_editado_);
    QString error;
    if (creating) {
        if (!file.anade(q, &error)) {
            aviso(error, kError);
            return;
        }
        Combo1_->setEnabled(true);
        aviso(kOperacionCorrecta, kInformacion);
        const auto questions = file.lee();
        total_preguntas_ = questions ? int(questions->size()) : 0;
        pregunta_editada_ = total_preguntas_;
    } else {
        if (!file.cambia(pregunta_editada_, q, &error)) {
            aviso(error, kError);
            return;
        }
        Combo1_->setEnabled(true);
        aviso(QStringLiteral("La modificaci\u00F3n se ha realizado correctamente."), kInformacion);
    }
    bloquea_preguntas(true);
    for (int i : {0, 1, 2, 3, 6})
        Command1_[size_t(i)]->show();
    Command1_[4]->hide();
    Command1_[5]->hide();
    Label1_[0]->show();
    Label1_[7]->hide();
    carga_pregunta();
}

void Form5::eliminar_pregunta()
{
    if (!pregunta(QStringLiteral("\u00BFEst\u00E1 seguro de que desea eliminar esta pregunta?")))
        return;
    QString error;
    if (!editor::ArchivoPreguntas(tema_editado_).elimina(pregunta_editada_, &error)) {
        aviso(error, kError);
        return;
    }
    aviso(QStringLiteral("La eliminaci\u00F3n se ha realizado correctamente."), kInformacion);
    bloquea_preguntas(true);
    for (int i = 0; i <= 3; ++i)
        Command1_[size_t(i)]->show();
    Label1_[0]->show();
    Label1_[7]->hide();
    if (pregunta_editada_ == total_preguntas_)
        --pregunta_editada_;
    --total_preguntas_;
    carga_pregunta();
}
