// The traffic window as a screen reader and the keys meet it: the bars that
// set the inputs, the tab strips' focus, what the reader hears of the bars
// and the order it walks the window in, and the keys that switch the pages
// and leave the window.
#include "form3_access.h"

#include "form3.h"
#include "app/windows/reading_order.h"
#include "app/windows/slider_access.h"

#include "app/windows/widgets.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <utility>

namespace talvo::traffic {

BarraEntrada::BarraEntrada(QWidget *padre) : QScrollBar(Qt::Horizontal, padre)
{
    setFocusPolicy(Qt::StrongFocus);
}

void BarraEntrada::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: triggerAction(SliderSingleStepSub); break;
    case Qt::Key_Right:
    case Qt::Key_Down: triggerAction(SliderSingleStepAdd); break;
    case Qt::Key_PageUp: triggerAction(SliderPageStepSub); break;
    case Qt::Key_PageDown: triggerAction(SliderPageStepAdd); break;
    default: QScrollBar::keyPressEvent(e); return;
    }
    e->accept();
}

// The style draws a focused bar as an unfocused one.
void BarraEntrada::paintEvent(QPaintEvent *e)
{
    QScrollBar::paintEvent(e);
    if (!hasFocus())
        return;
    QPainter p(this);
    drawFocusRect(this, p, QRectF(rect()).adjusted(1, 1, -1, -1));
}

void PestanasConFoco::paintEvent(QPaintEvent *e)
{
    QTabBar::paintEvent(e);
    if (!hasFocus() || currentIndex() < 0)
        return;
    QPainter p(this);
    // Along the tab's own edge, clear of its caption.
    drawFocusRect(this, p, QRectF(tabRect(currentIndex())).adjusted(1, 1, -1, -1));
}

namespace {

// An input's bar: a slider whose value is said as its box shows it.
class BarraAccesible : public ShownValueSliderAccessible {
public:
    explicit BarraAccesible(BarraEntrada *b) : ShownValueSliderAccessible(b) {}

    BarraEntrada *barra() const { return static_cast<BarraEntrada *>(widget()); }

    QString shownText() const override { return barra()->caja()->text(); }
    QWidget *shownIn() const override { return barra()->caja(); }

    QVariant currentValue() const override { return barra()->value(); }
    void setCurrentValue(const QVariant &v) override { barra()->setValue(v.toInt()); }
    QVariant maximumValue() const override { return barra()->maximum(); }
    QVariant minimumValue() const override { return barra()->minimum(); }
    QVariant minimumStepSize() const override { return barra()->singleStep(); }
};

QAccessibleInterface *accesibleDelCruce(const QString &, QObject *objeto)
{
    auto *w = qobject_cast<QWidget *>(objeto);
    if (!w)
        return nullptr;
    if (auto *b = dynamic_cast<BarraEntrada *>(w))
        return new BarraAccesible(b);
    if (!qobject_cast<const Form3 *>(w->window()))
        return nullptr;
    // The window and the boxes, frames and panes that hold its controls.
    if (qobject_cast<QGroupBox *>(w))
        return new ContainerAccessible(w, QAccessible::Grouping);
    if (w->isWindow() || w->metaObject() == &QWidget::staticMetaObject)
        return new ContainerAccessible(w, QAccessible::Client);
    if (w->metaObject() == &QFrame::staticMetaObject)
        return new ContainerAccessible(w, QAccessible::Border);
    return nullptr;
}

} // namespace

void instalaAccesibilidad()
{
    static const bool instalada = [] {
        QAccessible::installFactory(accesibleDelCruce);
        return true;
    }();
    Q_UNUSED(instalada);
}

namespace {

// The caption that stands right above a picture on its page, if any: of
// the lowest captions above it, the one that spans most of it.
QLabel *rotuloEncima(const QWidget *dibujo)
{
    QLabel *mejor = nullptr;
    std::pair<int, int> mejorLugar{};
    const QRect d = dibujo->geometry();
    for (QLabel *l : dibujo->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const QRect r = l->geometry();
        const int solape = std::min(r.right(), d.right()) - std::max(r.left(), d.left());
        if (l == dibujo || l->text().isEmpty() || r.bottom() > d.top() + 2 || solape <= 0)
            continue;
        const std::pair<int, int> lugar{r.bottom(), solape};
        if (!mejor || lugar > mejorLugar) {
            mejor = l;
            mejorLugar = lugar;
        }
    }
    return mejor;
}

} // namespace

void Form3::construye_accesibilidad()
{
    // Every picture is named by what names it on screen: the diagram by its
    // page's caption, a chart of the variables by its tab, the others by the
    // caption above them.
    if (auto *g = qobject_cast<QGroupBox *>(frame1_[2]))
        picture2_->setAccessibleName(talvo::spokenName(g->title()));
    for (int i = 1; i <= 4; ++i)
        picture7_[size_t(i)]->setAccessibleName(talvo::spokenName(tabstrip_[3]->tabText(i - 1)));
    for (QLabel *l : findChildren<QLabel *>())
        if (!l->pixmap().isNull() && l->accessibleName().isEmpty())
            if (QLabel *rotulo = rotuloEncima(l))
                talvo::nameField(rotulo, l);

    chainTabInReadingOrder(this);
    // Escape leaves the window as its Salir does: nothing typed is lost (the
    // window has nothing to type into).
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, command4_, &QPushButton::click);
    // Ctrl+Tab and Ctrl+Shift+Tab switch the pages, round from either end.
    auto paso = [this](int cuanto) {
        QTabBar *t = tabstrip_[1];
        t->setCurrentIndex((t->currentIndex() + cuanto + t->count()) % t->count());
    };
    auto *siguiente = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(siguiente, &QShortcut::activated, this, [paso] { paso(1); });
    auto *anterior = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(anterior, &QShortcut::activated, this, [paso] { paso(-1); });
}

} // namespace talvo::traffic
