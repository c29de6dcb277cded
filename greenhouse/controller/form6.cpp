#include "form6.h"

#include "app/windows/window_names.h"
#include "app/dialogs/dialogs.h"
#include "app/basics/numeric.h"
#include "app/pictures/picture.h"
#include "app/windows/widgets.h"
#include "app/windows/windows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QShortcut>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QImage>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

namespace talvo::greenhouse {

namespace {

QLabel *text(QWidget *parent, const QString &t, float left, float top, float width, float height,
             Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    auto *l = new QLabel(t, parent);
    l->setWordWrap(true);
    l->setAlignment(align);
    talvo::placeTwips(l, left, top, width, height);
    return l;
}

// The help pages' texts: the page (1 to 7) and member of its label array,
// the text's name in the help_texts resources, and its box in twips.
struct HelpTextDesign {
    int page;
    int index;
    const char *name;
    float left, top, width, height;
    bool centred;
};

const HelpTextDesign kHelpTexts[] = {
    {1, 0, "label9_0", 240, 360, 9615, 1095, true},    {1, 1, "label9_1", 240, 1560, 9615, 615, true},
    {1, 2, "label9_2", 120, 2280, 9615, 1095, true},   {1, 3, "label9_3", 120, 3480, 9615, 1815, true},
    {1, 4, "label9_4", 120, 5280, 9615, 855, true},    {3, 0, "label11_0", 240, 360, 9615, 495, false},
    {3, 1, "label11_1", 600, 840, 6375, 375, false},   {3, 2, "label11_2", 240, 1080, 9615, 1215, false},
    {3, 4, "label11_4", 600, 2280, 6375, 375, false},  {3, 3, "label11_3", 240, 2520, 9615, 615, false},
    {3, 5, "label11_5", 240, 3240, 9615, 615, false},  {4, 0, "label12_0", 240, 240, 9615, 495, false},
    {4, 1, "label12_1", 240, 720, 9615, 255, false},   {4, 2, "label12_2", 240, 1080, 9615, 855, false},
    {4, 3, "label12_3", 240, 1920, 9615, 1095, false}, {5, 0, "label13_0", 120, 240, 9735, 855, false},
    {5, 1, "label13_1", 120, 1200, 9735, 615, false},  {5, 2, "label13_2", 120, 1920, 9735, 615, false},
    {5, 3, "label13_3", 120, 2400, 9735, 1095, false}, {6, 0, "label14_0", 360, 360, 9495, 975, false},
    {6, 2, "label14_2", 360, 1320, 9495, 975, false},  {6, 1, "label14_1", 360, 2520, 9495, 975, false},
    {7, 0, "label15_0", 720, 600, 8895, 975, false},
};

// A picture of the help as a reader meets it: an image, named by the page
// or sub-page it illustrates.
QAccessibleInterface *helpAccessible(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<PictureView *>(object))
        return new QAccessibleWidget(view, QAccessible::Graphic);
    return nullptr;
}

// The help text of that name, as stored (UTF-8).
QString helpText(const QString &name)
{
    QFile f(QStringLiteral(":/greenhouse_help/%1.txt").arg(name));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

void PictureView::setPicture(const QImage &image)
{
    image_ = image;
    update();
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (!image_.isNull())
        p.drawImage(QPoint(0, 0), image_);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

QPoint centredOver(const QRect &owner, const QSize &size, const QRect &screen)
{
    QPoint at = owner.center() - QPoint(size.width() / 2, size.height() / 2);
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())));
    at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height())));
    return at;
}

void Form6::standOver(QWidget *owner)
{
    if (owner)
        dueno_ = owner;
    const QScreen *s = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    QSize size = frameGeometry().size();
    // Not shown yet, the window knows no frame: it will get one like its
    // owner's.
    if (owner && size == this->size())
        size += owner->frameGeometry().size() - owner->size();
    move(centredOver(owner ? owner->frameGeometry() : area, size, area));
}

QString Form6::pictureName(int n)
{
    return QStringLiteral("imagenes\\ayuda_invernadero_%1.bmp").arg(n);
}

QString Form6::subPageText(int j)
{
    // Sub-pages 1 to 4 have their own texts; any other shows the last one.
    return helpText(QStringLiteral("variables_%1").arg(j >= 1 && j <= 4 ? j : 5));
}

Form6::Form6(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // What a reader meets of the pictures, before any is made: a widget
    // is met as it is when it is first named, and met so for good.
    static const bool installed = [] {
        QAccessible::installFactory(helpAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(talvo::window::Form6);
    setWindowTitle(QStringLiteral("Ayuda de Simulación de Control Difuso de un Invernadero"));
    setFont(talvo::condensedMsSansSerif(8.25));
    setFixedSize(talvo::twipsToPixels(11130), talvo::twipsToPixels(7650));
    // Centred on the screen, as the program's other windows; the greenhouse
    // window that opens it puts it over itself.
    standOver(nullptr);

    Frame9 = new QFrame(this);
    talvo::placeTwips(Frame9, 0, -120, 11055, 7815);
    Frame9->hide();
    TabStrip2 = new talvo::FocusTabBar(Frame9);
    TabStrip2->setExpanding(true);
    for (const char *t : {"GENERAL", "VARIABLES DEL CONTROLADOR", "ENTRADAS", "GRADO DE ACTIVACIÓN",
                          "IMPLICACIÓN DIFUSA", "AGREGACIÓN/CONCRESIÓN", "SALIDAS"})
        TabStrip2->addTab(QString::fromUtf8(t));
    talvo::placeTwips(TabStrip2, 480, 120, 10095, 855);
    // The seven tabs share the strip's width: the captions take the largest
    // size at which they all fit.
    QFont tabFont = talvo::condensedMsSansSerif(8.25);
    for (double points = 8.25; points >= 5.5; points -= 0.25) {
        tabFont.setPointSizeF(points);
        TabStrip2->setFont(tabFont);
        if (TabStrip2->sizeHint().width() <= TabStrip2->width())
            break;
    }
    for (int k = 1; k <= 7; ++k) {
        frame10[size_t(k)] = new QFrame(Frame9);
        frame10[size_t(k)]->setFrameShape(QFrame::Box);
        // The page covers the lower part of the tab strip; see-through, it
        // let the strip's base line run across its top.
        frame10[size_t(k)]->setAutoFillBackground(true);
        talvo::placeTwips(frame10[size_t(k)], 480, 720, 10095, 6495);
        frame10[size_t(k)]->setVisible(k == 1);
    }
    const QFont body = talvo::condensedMsSansSerif(8.25);

    // The pages' texts, laid out from the design's table; page 1 centres its
    // texts and sets them larger.
    for (const HelpTextDesign &d : kHelpTexts) {
        QLabel *l = text(frame10[size_t(d.page)], helpText(QString::fromLatin1(d.name)), d.left, d.top, d.width,
                         d.height, d.centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
        textSlot(d.page, d.index) = l;
    }
    for (QLabel *l : Label9)
        l->setFont(talvo::condensedMsSansSerif(9.75));

    // Page 2: VARIABLES DEL CONTROLADOR.
    QFrame *p2 = frame10[2];
    Picture11 = new PictureView(p2);
    talvo::placeTwips(Picture11, 480, 240, 9015, 3015);
    TabStrip3 = new talvo::FocusTabBar(p2);
    TabStrip3->setFont(tabFont);
    for (const char *t : {"GENERAL", "SENSORES", "OPERADOR AND", "FUNCIÓN DE IMPLICACIÓN", "MÉTODO DE CONCRESIÓN"})
        TabStrip3->addTab(QString::fromUtf8(t));
    TabStrip3->setExpanding(true);
    talvo::placeTwips(TabStrip3, 480, 3600, 9255, 495);
    Frame1 = new QGroupBox(p2);
    talvo::placeTwips(Frame1, 120, 3960, 9735, 2295);
    Label10 = text(Frame1, QString(), 120, 120, 9495, 2055);

    // Page 3: ENTRADAS.
    QFrame *p3 = frame10[3];
    Picture12 = new PictureView(p3);
    talvo::placeTwips(Picture12, 960, 3840, 8055, 2535);

    // Page 4: GRADO DE ACTIVACIÓN.
    QFrame *p4 = frame10[4];
    Picture13 = new PictureView(p4);
    talvo::placeTwips(Picture13, 600, 3000, 8895, 3015);

    // Page 5: IMPLICACIÓN DIFUSA.
    QFrame *p5 = frame10[5];
    Picture14 = new PictureView(p5);
    talvo::placeTwips(Picture14, 240, 3600, 9495, 2655);

    // Page 6: AGREGACIÓN/CONCRESIÓN.
    QFrame *p6 = frame10[6];
    Picture15 = new PictureView(p6);
    talvo::placeTwips(Picture15, 1080, 3600, 8055, 2775);

    // Page 7: SALIDAS.
    QFrame *p7 = frame10[7];
    Picture16 = new PictureView(p7);
    talvo::placeTwips(Picture16, 360, 1680, 9375, 2535);

    for (auto *l : findChildren<QLabel *>()) {
        if (l->font().pointSizeF() < 9)
            l->setFont(body);
        // A text set in the wider stand-in font takes a smaller size rather
        // than run out of its box. The label tries each size on itself, as its
        // wrapped height depends on it, and keeps the last one tried.
        if (!l->text().isEmpty()) {
            talvo::shrinkToFit(l->font(), 6.5, 0.25, [l](const QFont &f) {
                if (f != l->font())
                    l->setFont(f);
                return l->heightForWidth(l->width()) <= l->height();
            });
        }
    }

    // The design's strips are tab controls whose own body runs down to what
    // they choose; Qt's tab bar draws only its tabs, which left a band of
    // the window between them and the framed page or text below. Each frame
    // reaches up to its tabs, what it holds staying where the design puts it.
    const auto raiseTopTo = [](QWidget *box, int top) {
        const int rise = box->y() - top;
        if (rise <= 0)
            return;
        box->setGeometry(box->x(), top, box->width(), box->height() + rise);
        for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->move(child->x(), child->y() + rise);
    };
    for (int k = 1; k <= 7; ++k)
        raiseTopTo(frame10[size_t(k)], TabStrip2->y() + TabStrip2->tabRect(0).height());
    // The group box draws its line a little below its top, as far as its
    // style likes: the first row of its own picture with paint in it.
    QImage box(Frame1->size(), QImage::Format_ARGB32_Premultiplied);
    box.fill(Qt::transparent);
    Frame1->render(&box, QPoint(), QRegion(), QWidget::RenderFlags());
    int line = 0;
    while (line < box.height() && qAlpha(box.pixel(box.width() / 2, line)) == 0)
        ++line;
    raiseTopTo(Frame1, TabStrip3->y() + TabStrip3->tabRect(0).height() - (line < box.height() ? line : 0));

    Command4 = new QPushButton(QStringLiteral("Salir"), Frame9);
    talvo::placeTwips(Command4, 9720, 7320, 1215, 375);
    Timer1 = new QTimer(this);
    Timer1->setInterval(5000);

    connect(TabStrip2, &QTabBar::currentChanged, this, [this] { TabStrip2_Click(); });
    connect(TabStrip3, &QTabBar::currentChanged, this, [this] { TabStrip3_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // Escape closes the help, as Salir does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, Command4, &QPushButton::click);
    // Ctrl+Tab and Ctrl+Shift+Tab switch the pages, round from either end,
    // as in the greenhouse window.
    auto step = [this](int by) {
        const int n = TabStrip2->count();
        TabStrip2->setCurrentIndex((TabStrip2->currentIndex() + by + n) % n);
    };
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, [step] { step(1); });
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(previous, &QShortcut::activated, this, [step] { step(-1); });

    // Each picture is named by what it illustrates: a page's slideshow by
    // the page, the picture of page 2 by its sub-page (TabStrip3_Click).
    for (int k = 3; k <= 7; ++k)
        slideBox(k)->setAccessibleName(TabStrip2->tabText(k - 1));

    // Form Load.
    Frame9->show();
    TabStrip2_Click();
}

Form6::~Form6() = default;

QLabel *&Form6::textSlot(int page, int index)
{
    switch (page) {
    case 1: return Label9[size_t(index)];
    case 3: return Label11[size_t(index)];
    case 4: return Label12[size_t(index)];
    case 5: return Label13[size_t(index)];
    case 6: return Label14[size_t(index)];
    default: return Label15;
    }
}

PictureView *Form6Controls::slideBox(int k) const
{
    switch (k) {
    case 3: return Picture12;
    case 4: return Picture13;
    case 5: return Picture14;
    case 6: return Picture15;
    case 7: return Picture16;
    default: return nullptr;
    }
}

void Form6::loadInto(PictureView *box, int n)
{
    const QString name = pictureName(n);
    QString error;
    const talvo::Picture p = talvo::loadPicture(name, &error);
    box->loadedName = name;
    box->setPicture(p.image);
    if (p.isNull()) {
        // The box stays empty; the user learns which picture is missing.
        if (Timer1->isActive())
            Timer1->stop();
        talvo::dialogs().message(error, QStringLiteral("Error"), talvo::MessageButtons::Ok,
                                 talvo::MessageIcon::Exclamation);
    }
}

void Form6::TabStrip2_Click()
{
    Timer1->stop();
    const int k = TabStrip2->currentIndex() + 1;
    for (int i = 1; i <= 7; ++i)
        frame10[size_t(i)]->setVisible(i == k);
    if (k == 2) {
        TabStrip3_Click();
    } else if (k >= 3 && k <= 7) {
        fase_presentacion = 0;
        Timer1->start();
        loadInto(slideBox(k), 2 * k);
    }
}

void Form6::TabStrip3_Click()
{
    const int j = TabStrip3->currentIndex() + 1;
    Picture11->setAccessibleName(TabStrip3->tabText(j - 1));
    loadInto(Picture11, j);
    Label10->setText(subPageText(j));
}

void Form6::Timer1_Timer()
{
    for (int k = 3; k <= 7; ++k) {
        if (frame10[size_t(k)]->isHidden())
            continue;
        if (fase_presentacion == -1) {
            fase_presentacion = 0;
            loadInto(slideBox(k), 2 * k);
        } else if (fase_presentacion == 0) {
            fase_presentacion = -1;
            loadInto(slideBox(k), 2 * k + 1);
        }
    }
}

void Form6::Command4_Click()
{
    vuelveAlDueno();
    talvo::windows().unload(talvo::window::Form6);
}

void Form6::closeEvent(QCloseEvent *event)
{
    vuelveAlDueno();
    event->accept();
}

void Form6::vuelveAlDueno()
{
    if (!dueno_ || !dueno_->isVisible())
        return;
    dueno_->raise();
    dueno_->activateWindow();
}

} // namespace talvo::greenhouse
