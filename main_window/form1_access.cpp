// The main window as a screen reader and the keyboard reach it: what a
// reader says of its controls, the order it reads them and Tab walks them
// in, the index by the keys alone (Ctrl+I or Herramientas > Índice opens it,
// the arrows walk its lines, Return follows one), and the term and
// reference lists and the definition box by the keys alone (the list's
// button opens it, the arrows walk it, Return opens an entry, Escape closes
// the box and then the list, the focus going back each time where the user
// was).
#include "form1.h"

#include "app/windows/reading_order.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace talvo::main_window {

namespace {

// The keys that move within a list or a text rather than turn the page.
bool esTeclaDeMovimiento(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

// A picture on the page: a text, read by its words, where it is a picture
// of text whose words lie beside it; else an image, named by its caption.
class PagePictureAccessible : public QAccessibleWidget {
public:
    explicit PagePictureAccessible(QLabel *l) : QAccessibleWidget(l, QAccessible::Graphic) {}
    QAccessible::Role role() const override
    {
        return widget()->property("texto").toBool() ? QAccessible::StaticText : QAccessible::Graphic;
    }
};

// The window and the plain panes that hold its controls (the client area,
// the page, the status bar) as a reader walks them: their children in the
// order they are read on screen. The stacking cannot give it: the title
// stands above the page but is made after it, the lists and the box that
// open over the page are raised over it, and the menu bar comes last.
QAccessibleInterface *mainWindowAccessible(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    if (qobject_cast<Form1 *>(w))
        return new talvo::ContainerAccessible(w, QAccessible::Window);
    if (auto *l = qobject_cast<QLabel *>(w); l && l->property("texto").isValid())
        return new PagePictureAccessible(l);
    if (w->metaObject() == &QWidget::staticMetaObject && qobject_cast<Form1 *>(w->window()))
        return new talvo::ContainerAccessible(w, QAccessible::Client);
    return nullptr;
}

} // namespace

void Form1::instalaLectura()
{
    static const bool installed = [] {
        QAccessible::installFactory(mainWindowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void Form1::disponeAcceso()
{
    // The arrows are named by their tooltips' words, as the user reads them;
    // the description says the keys that do the same.
    command1_[0]->setAccessibleName(QStringLiteral("ÍNDICE"));
    command1_[1]->setAccessibleName(command1_[1]->toolTip());
    command1_[1]->setAccessibleDescription(QStringLiteral("Teclas Re Pág y flecha izquierda"));
    command1_[2]->setAccessibleName(command1_[2]->toolTip());
    command1_[2]->setAccessibleDescription(QStringLiteral("Teclas Av Pág y flecha derecha"));
    command1_[3]->setAccessibleName(QStringLiteral("ÍNDICE"));
    command1_[3]->setAccessibleDescription(QStringLiteral("Tecla Ctrl+I"));

    // Tab reaches the page, its index lines and every shown button, in the
    // order they are read: the page from the top, the definition box and
    // the lists that open over it, then the status bar from the left. Only
    // Tab gives them the focus: a click leaves it where it was, so that
    // Return after a click still opens the manual as before. The hidden
    // button of the design is never shown and takes none.
    QList<QWidget *> order{picture1_};
    for (QLabel *l : indice_)
        order.append(l);
    order += {command4_, command5_, text2_, text1_, command7_, list1_, list3_};
    for (int i : {5, 4, 1, 3, 2})
        order.append(command1_[i]);
    for (QWidget *w : order)
        if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QAbstractButton *>(w))
            w->setFocusPolicy(Qt::TabFocus);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    list2_->setFocusPolicy(Qt::NoFocus);
    command1_[0]->setFocusPolicy(Qt::NoFocus);
    // The name bar of the box is said as the text's name: the text alone
    // takes the focus, and only from the keys or when the box opens (a
    // click on it leaves Return to the manual, as before).
    text2_->setFocusPolicy(Qt::NoFocus);
    for (QWidget *w : {static_cast<QWidget *>(text1_), static_cast<QWidget *>(list1_), static_cast<QWidget *>(list3_)})
        w->setFocusPolicy(Qt::TabFocus);
    // The arrows move a caret through the text, for a reader to read it by.
    text1_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // Each list is named as its button, and says its keys.
    list1_->setAccessibleName(command1_[5]->text());
    list1_->setAccessibleDescription(QStringLiteral("Intro muestra la definición del término elegido"));
    list3_->setAccessibleName(command1_[4]->text());
    list3_->setAccessibleDescription(QStringLiteral("Intro muestra el texto de la referencia elegida"));
    // A label that can take the focus lays its text out as a document, a
    // pixel apart from a plain label's: the frozen copies of the index lines,
    // shown while the pages print, are made such labels too, so that they
    // stand exactly where the lines stood. A click alone could focus them,
    // and while they show the printing's progress box keeps the clicks.
    for (QLabel *l : indiceaux_)
        l->setFocusPolicy(Qt::ClickFocus);
}

void Form1::nombraPagina()
{
    // The page is what a reader says when the focus is on it.
    const QString numero = QStringLiteral("Página %1").arg(pagina_);
    picture1_->setAccessibleName(linea_titulo_.isEmpty() ? numero : linea_titulo_);
    picture1_->setAccessibleDescription(numero);
}

void Form1::enfocaPagina()
{
    if (isVisible() && !picture1_->isHidden())
        picture1_->setFocus(Qt::OtherFocusReason);
}

bool Form1::focoEnLaPagina() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && focus != picture1_ && picture1_->isAncestorOf(focus);
}

void Form1::menuindice_Click()
{
    Command1_Click(3);
}

int Form1::lineaIndice(const QObject *o) const
{
    const auto it = std::find(indice_.begin(), indice_.end(), o);
    return it == indice_.end() ? -1 : int(it - indice_.begin());
}

QListWidget *Form1::listaDe(const QObject *o) const
{
    return o == list1_ ? list1_ : o == list3_ ? list3_ : nullptr;
}

void Form1::enfocaLista(QListWidget *lista)
{
    if (lista->count() == 0 || !lista->isVisible())
        return;
    if (lista->currentRow() < 0)
        lista->setCurrentRow(0);
    lista->setFocus(Qt::OtherFocusReason);
}

void Form1::cierraLista(QListWidget *lista)
{
    QPushButton *boton = command1_[lista == list1_ ? 5 : 4];
    if (boton->isVisible())
        boton->setFocus(Qt::OtherFocusReason);
    else
        enfocaPagina();
    lista->hide();
}

void Form1::abreEntrada(QListWidget *lista)
{
    const QListWidgetItem *entrada = lista->currentItem();
    if (!entrada)
        return;
    nombre_ficha_ = entrada->text();
    if (lista == list1_ ? muestra_termino() : muestra_referencia())
        enfocaCaja();
}

bool Form1::focoEnLaCaja() const
{
    const QWidget *f = focusWidget();
    return f && (f == text1_ || f == text2_ || f == command7_);
}

void Form1::enfocaCaja()
{
    if (text1_->isHidden())
        return;
    text1_->moveCursor(QTextCursor::Start);
    text1_->setFocus(Qt::OtherFocusReason);
}

Form1::Acceso Form1::teclaDeAcceso(QWidget *w, const QKeyEvent &ke)
{
    if (ke.modifiers() & ~Qt::KeypadModifier)
        return Acceso::Ninguna;
    const int k = lineaIndice(w);
    const bool pulsa = ke.key() == Qt::Key_Return || ke.key() == Qt::Key_Enter;
    // Escape closes what opened last over the page: the definition box,
    // else the list that has the focus.
    if (ke.key() == Qt::Key_Escape) {
        if (!command7_->isHidden()) {
            Command7_Click();
            return Acceso::Hecha;
        }
        if (QListWidget *lista = listaDe(w)) {
            cierraLista(lista);
            return Acceso::Hecha;
        }
        return Acceso::Ninguna;
    }
    // The button that has the focus takes Return, as in every window.
    if (pulsa && qobject_cast<QPushButton *>(w))
        return Acceso::DelControl;
    // A list keeps the keys that walk it, and the letters, which go to the
    // entry they begin; Return and Space open the entry.
    if (QListWidget *lista = listaDe(w)) {
        if (pulsa || ke.key() == Qt::Key_Space) {
            abreEntrada(lista);
            return Acceso::Hecha;
        }
        const bool letra = ke.key() >= Qt::Key_A && ke.key() <= Qt::Key_Z;
        return letra || esTeclaDeMovimiento(ke.key()) ? Acceso::DelControl : Acceso::Ninguna;
    }
    // The text of the box keeps the keys that move its caret; Return closes
    // the box as its Aceptar does.
    if (w == text1_) {
        if (pulsa) {
            Command7_Click();
            return Acceso::Hecha;
        }
        return esTeclaDeMovimiento(ke.key()) ? Acceso::DelControl : Acceso::Ninguna;
    }
    if (k < 0 && w != picture1_)
        return Acceso::Ninguna;
    auto enfoca = [this](int from, int step) {
        for (int i = from; i >= 0 && i < int(indice_.size()); i += step)
            if (indice_[i]->isVisible()) {
                indice_[i]->setFocus(Qt::OtherFocusReason);
                return true;
            }
        return false;
    };
    switch (ke.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (k < 0)
            return Acceso::Ninguna; // Return on the page opens the manual, as before
        indice_Click(k);            // the focus goes with the page (ir_a_pagina)
        return Acceso::Hecha;
    case Qt::Key_Down: return enfoca(k + 1, 1) || k >= 0 ? Acceso::Hecha : Acceso::Ninguna;
    case Qt::Key_Up:
        if (k < 0)
            return Acceso::Ninguna;
        if (!enfoca(k - 1, -1))
            enfocaPagina();
        return Acceso::Hecha;
    default: return Acceso::Ninguna;
    }
}

} // namespace talvo::main_window
