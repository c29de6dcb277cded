// The main window as a screen reader and the keyboard reach it: what a
// reader says of its controls, the order Tab walks them in, and the index
// by the keys alone (Ctrl+I or Herramientas > Índice opens it, the arrows
// walk its lines, Return follows one).
#include "form1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace talvo::main_window {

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

Form1::Acceso Form1::teclaDeAcceso(QWidget *w, const QKeyEvent &ke)
{
    if (ke.modifiers() & ~Qt::KeypadModifier)
        return Acceso::Ninguna;
    const int k = lineaIndice(w);
    const bool pulsa = ke.key() == Qt::Key_Return || ke.key() == Qt::Key_Enter;
    // The button that has the focus takes Return, as in every window.
    if (pulsa && qobject_cast<QPushButton *>(w))
        return Acceso::DelControl;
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
