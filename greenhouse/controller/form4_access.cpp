// The greenhouse window as a screen reader and the keys meet it: what the
// reader hears of each control (the value shown, in its unit; the caption of
// each group), the order it walks them in, the rule lists the keys reach, and
// the keys that switch the pages and leave the window.
#include "form4.h"
#include "form4_parts.h"

#include "app/windows/reading_order.h"
#include "app/windows/slider_access.h"
#include "texto_numero.h"

#include "app/windows/widgets.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>

#include <cmath>
#include <map>

namespace talvo::greenhouse {

// ---------------------------------------------------------------------------
// Controls

void InputScrollBar::showValueIn(QLabel *shown, const QString &unit)
{
    shown_ = shown;
    unit_ = unit;
}

QString InputScrollBar::shownText() const
{
    const QString value = shown_ ? shown_->text().trimmed() : QString();
    if (value.isEmpty() || unit_.isEmpty())
        return value;
    // The degree sign of an angle follows its number closely; any other unit
    // after a space.
    return unit_ == QStringLiteral("º") ? value + unit_ : value + QLatin1Char(' ') + unit_;
}

double InputScrollBar::shownValue() const
{
    if (shown_)
        if (const std::optional<double> v = numero_desde_texto(shown_->text()))
            return *v;
    return double(value()) / scale_;
}

void InputScrollBar::setShownValue(double v)
{
    setValue(int(std::lround(v * scale_)));
}

QString unitOfCaption(const QString &caption)
{
    const qsizetype open = caption.lastIndexOf(QLatin1Char('('));
    const qsizetype close = caption.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return {};
    return caption.mid(open + 1, close - open - 1).trimmed();
}

void FocusOption::paintEvent(QPaintEvent *e)
{
    QRadioButton::paintEvent(e);
    if (!hasFocus())
        return;
    QStyleOptionButton opt;
    initStyleOption(&opt);
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 1));
    p.drawRect(style()->subElementRect(QStyle::SE_RadioButtonFocusRect, &opt, this).adjusted(0, 0, -1, -1));
}

void FocusWrapOption::paintEvent(QPaintEvent *e)
{
    talvo::WrapOption::paintEvent(e);
    if (!hasFocus())
        return;
    // Where the option draws its caption, and its frame round it.
    QStyleOptionButton opt;
    opt.initFrom(this);
    const int mark = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, this);
    const QRect area = rect().adjusted(mark + 8, 2, -4, -2);
    const QRect used = fontMetrics().boundingRect(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 1));
    p.drawRect(used.adjusted(-2, -1, 1, 0));
}

void ClickLabel::setPressable(bool on)
{
    pressable_ = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    // The caption stands clear of the focus frame.
    setIndent(on ? 4 : -1);
    update();
}

void ClickLabel::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    if (pressable_ && !(e->modifiers() & ~Qt::KeypadModifier)
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        press();
        e->accept();
        return;
    }
    QLabel::keyPressEvent(e);
}

void ClickLabel::paintEvent(QPaintEvent *e)
{
    QLabel::paintEvent(e);
    if (!pressable_ || !hasFocus())
        return;
    QPainter p(this);
    drawFocusRect(this, p, QRectF(rect()).adjusted(1, 1, -1, -1));
}

// ---------------------------------------------------------------------------
// What a screen reader meets

namespace {

// An input's bar: a slider whose value is the one its caption shows.
class InputBarAccessible : public ShownValueSliderAccessible {
public:
    explicit InputBarAccessible(InputScrollBar *bar) : ShownValueSliderAccessible(bar) {}

    InputScrollBar *bar() const { return static_cast<InputScrollBar *>(widget()); }

    // Its text stands even before the caption that shows it is known.
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? shownText() : ShownValueSliderAccessible::text(t);
    }
    QString shownText() const override { return bar()->shownText(); }
    QWidget *shownIn() const override { return bar()->shownIn(); }

    QVariant currentValue() const override { return bar()->shownValue(); }
    void setCurrentValue(const QVariant &v) override { bar()->setShownValue(v.toDouble()); }
    QVariant maximumValue() const override { return bar()->shownMaximum(); }
    QVariant minimumValue() const override { return bar()->shownMinimum(); }
    QVariant minimumStepSize() const override { return bar()->shownStep(); }
};

// A label of the window: a button where the user chooses with it (the rule
// lists), a text otherwise; named by its caption either way.
class ClickLabelAccessible : public QAccessibleWidget {
public:
    explicit ClickLabelAccessible(ClickLabel *l) : QAccessibleWidget(l, QAccessible::StaticText) {}

    ClickLabel *label() const { return static_cast<ClickLabel *>(widget()); }

    QAccessible::Role role() const override
    {
        return label()->pressable() ? QAccessible::Button : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override
    {
        // A text says its caption as shown; a button what it does.
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->pressable() ? talvo::spokenName(label()->text()) : label()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        if (!label()->pressable())
            return QAccessibleWidget::actionNames();
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && label()->pressable())
            label()->press();
        else
            QAccessibleWidget::doAction(name);
    }
};

// A text a picture paints (a tick of an axis, a set's name, a reading).
class PictureTextAccessible : public QAccessibleInterface {
public:
    PictureTextAccessible(PictureBox *box, const LabelItem *label) : box_(box), label_(label) {}

    bool isValid() const override { return box_; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return box_ ? box_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(box_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!box_)
            return {};
        if (t == QAccessible::Name)
            return label_->caption();
        if (t == QAccessible::Description)
            return label_->toolTip();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!box_ || !box_->isVisible())
            return {};
        const QRect r = label_->pixelRect();
        return QRect(box_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !box_ || !box_->isVisible() || !label_->visible();
        return s;
    }

private:
    QPointer<PictureBox> box_;
    const LabelItem *label_;
};

// A picture: a panel named by its page, holding the widgets over it and the
// texts it paints, in reading order.
class PictureBoxAccessible : public ContainerAccessible {
public:
    explicit PictureBoxAccessible(PictureBox *box) : ContainerAccessible(box, QAccessible::Pane) {}
    ~PictureBoxAccessible() override
    {
        for (const auto &t : texts_)
            QAccessible::deleteAccessibleInterface(t.second);
    }

protected:
    void addItems(std::vector<Item> &items) const override
    {
        auto *box = static_cast<PictureBox *>(widget());
        for (const LabelItem *l : box->labels()) {
            if (!l->visible() || l->caption().trimmed().isEmpty() || l->pixelRect().isEmpty())
                continue;
            auto it = texts_.find(l);
            if (it == texts_.end())
                it = texts_.emplace(l, QAccessible::registerAccessibleInterface(new PictureTextAccessible(box, l)))
                         .first;
            items.emplace_back(QAccessible::accessibleInterface(it->second), l->pixelRect());
        }
    }

private:
    mutable std::map<const LabelItem *, QAccessible::Id> texts_;
};

bool inGreenhouseWindow(const QWidget *w)
{
    return qobject_cast<const Form4 *>(w->window()) != nullptr;
}

QAccessibleInterface *greenhouseAccessible(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    if (auto *bar = dynamic_cast<InputScrollBar *>(w))
        return new InputBarAccessible(bar);
    if (auto *l = qobject_cast<ClickLabel *>(w))
        return new ClickLabelAccessible(l);
    if (!inGreenhouseWindow(w))
        return nullptr;
    if (auto *p = qobject_cast<PictureBox *>(w))
        return new PictureBoxAccessible(p);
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

void installGreenhouseAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(greenhouseAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// ---------------------------------------------------------------------------
// The window

void Form4::buildAccessibility()
{
    for (int i = 0; i < 5; ++i) {
        const QString entrada = talvo::spokenName(Entrada[size_t(i)]->text());
        static_cast<InputScrollBar *>(SCROL_ENTRADA[size_t(i)])
            ->showValueIn(valor[size_t(i)], unitOfCaption(Entrada[size_t(i)]->text()));
        // The value keeps its text: what it is, the reader says after it.
        valor[size_t(i)]->setAccessibleDescription(QStringLiteral("Valor de Entrada: %1").arg(entrada));
    }
    // An option is named by its caption and tells its group's, so that the
    // two "Mínimo" of the control panel are told apart.
    for (QRadioButton *o : findChildren<QRadioButton *>())
        if (auto *g = qobject_cast<QGroupBox *>(o->parentWidget()); g && !g->title().isEmpty())
            o->setAccessibleDescription(talvo::spokenName(g->title()));
    for (int r = 0; r < 15; ++r) {
        label_regla[size_t(r)]->setPressable(true);
        label_regla_implic[size_t(r)]->setPressable(true);
        // The rule buttons and their degrees lie below the page's lower
        // edge, where nobody sees them: neither Tab nor a reader goes there.
        Command_regla[size_t(r)]->hide();
        Label_gda[size_t(r)]->hide();
    }
    // Each picture is named by its page.
    Picture2->setAccessibleName(TabStrip1->tabText(0));
    for (PictureBox *p : plotOfOutput())
        p->setAccessibleName(TabStrip1->tabText(2));
    Picture9[0]->setAccessibleName(TabStrip1->tabText(3));
    Picture10->setAccessibleName(TabStrip1->tabText(4));

    chainTabInReadingOrder(this);

    // Escape leaves the window as its own button does; there is nothing to
    // lose (every input is kept for the next opening).
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, Command5, &QPushButton::click);
    // Ctrl+Tab and Ctrl+Shift+Tab switch the pages, round from either end.
    auto step = [this](int by) {
        const int n = TabStrip1->count();
        TabStrip1->setCurrentIndex((TabStrip1->currentIndex() + by + n) % n);
    };
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, [step] { step(1); });
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(previous, &QShortcut::activated, this, [step] { step(-1); });
}

} // namespace talvo::greenhouse
