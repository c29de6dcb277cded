// The editor's "Términos" tab: glossary terms and the pages they appear on.
#include "form5.h"

#include "named_lists.h"
#include "text_cleaning.h"
#include "form5_controls.h"

#include "app/storage/sequential_file.h"
#include "app/windows/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace talvo::editor {

// ---- "Términos" ---------------------------------------------------------------------

void Form5::oculta_terminos()
{
    // Hides every control of the tab; each layout starts here and shows only its own controls.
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

// Index 1 is the page chooser and index 0 the letter chooser; any other index does nothing.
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
    // Until a term is selected only "Nuevo" works; List1_Click(0) then enables buttons 0 to 2,
    // while 3 and 4 belong to editing.
    Command2_[0]->setEnabled(true);
    for (int i = 1; i <= 4; ++i)
        Command2_[size_t(i)]->setEnabled(false);
    {
        QSignalBlocker block(List1_[0]);
        List1_[0]->clear();
    }
    const QString letter = Combo2_[0]->currentText();
    QString error;
    // The whole glossary is read and then filtered: terminosDeLetra returns nothing for an empty
    // letter.
    const auto terms = editor::glosario().nombres(&error);
    if (!terms) {
        showMessage(error, kError);
        return;
    }
    for (const QString &term : editor::terminosDeLetra(*terms, letter))
        addSorted(List1_[0], term);
    // The first term is selected and shown; with no terms, only "Nuevo" stays enabled.
    if (List1_[0]->count() > 0) {
        selectRow(List1_[0], 0);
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
            selectIndex(Combo2_[1], at);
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
    // An unreadable definition is reported and shown empty; the term stays selectable.
    const auto definition = files.texto(name, &error);
    if (!definition)
        showMessage(error, kError);
    {
        QSignalBlocker block(List1_[1]);
        List1_[1]->clear();
    }
    QString pagesError;
    // Pages whose lists cannot be read are skipped, and only the first such error is reported.
    const QStringList pages = files.paginas(name, &pagesError);
    for (const QString &p : pages)
        addSorted(List1_[1], p);
    // Snapshot of what this seat showed, which modifica and elimina compare with the files under
    // the lock.
    termino_mostrado_ = {name, definition.value_or(QString()), pages};
    if (!pagesError.isEmpty())
        showMessage(pagesError, kError);
    Text2_[0]->setPlainText(name);
    // Unlike a reference text, the definition is shown as stored, without a display conversion.
    Text2_[1]->setPlainText(definition.value_or(QString()));
    for (QWidget *w :
         {static_cast<QWidget *>(Text2_[0]), static_cast<QWidget *>(Text2_[1]), static_cast<QWidget *>(Label2_[2]),
          static_cast<QWidget *>(Label2_[3]), static_cast<QWidget *>(Label2_[5]), static_cast<QWidget *>(List1_[1])})
        w->show();
    for (int i = 0; i <= 2; ++i)
        Command2_[size_t(i)]->setEnabled(true);
}

// Offers "Eliminar Página" (5) only for a page already listed and "Añadir Página" (6) only for one
// that is not.
void Form5::botones_pagina_termino()
{
    const bool listed = listContains(List1_[1], Combo2_[1]->currentText());
    Command2_[5]->setEnabled(listed);
    Command2_[6]->setEnabled(!listed);
}

// Buttons run Nuevo, Eliminar, Modificar, Aceptar, Cancelar, then the two page buttons; modify and
// delete sit in the opposite order to the references tab.
void Form5::Command2_Click(int index)
{
    switch (index) {
    case 0: nuevo_termino(); break;
    case 1: eliminar_termino(); break;
    case 2: modificar_termino(); break;
    case 3: aceptar_termino(); break;
    case 4: cancelar_termino(); break;
    case 5:
        removePage(List1_[1], Combo2_[1]->currentText());
        botones_pagina_termino();
        break;
    case 6:
        // Added in order; the page rule then disables adding the same page again.
        addSorted(List1_[1], Combo2_[1]->currentText());
        botones_pagina_termino();
        break;
    default: break;
    }
}

// The editing layout, the same for a new term and a modified one: the boxes
// open, only "Aceptar" and "Cancelar" offered, the page chooser and the
// term's pages shown.
void Form5::edicion_termino()
{
    // Hiding everything first also hides the letter chooser and the term list, so no other term
    // can be picked while editing.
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
    // Labels 6 and 9, which mark a new or a modified term, stay hidden; the caller shows one.
    for (int i : {2, 3, 5, 7, 8})
        Label2_[size_t(i)]->show();
    Combo2_[1]->show();
    List1_[1]->show();
}

void Form5::nuevo_termino()
{
    edicion_termino();
    for (auto *t : Text2_)
        t->clear();
    // Label 6 marks an addition; aceptar_termino adds unless label 9 is visible.
    Label2_[6]->show();
    {
        QSignalBlocker block(List1_[1]);
        List1_[1]->clear();
    }
    // The first page is chosen and the page rule enables exactly one page button.
    selectIndex(Combo2_[1], 0);
    Combo2_Click(1);
    Text2_[0]->setFocus();
}

void Form5::modificar_termino()
{
    // Taken before the confirmation, which names the term; cancelar_termino later uses it to
    // return to the term.
    clave_anterior.termino = Text2_[0]->toPlainText();
    if (!confirm(QStringLiteral("\u00BFEst\u00E1 seguro de que desea modificar el t\u00E9rmino %1?")
                     .arg(clave_anterior.termino)))
        return;
    edicion_termino();
    // Label 9 marks a modification: aceptar_termino calls modifica only while it is visible.
    Label2_[9]->show();
    selectIndex(Combo2_[1], 0);
    Combo2_Click(1);
    List1_[2]->clear();
    List1_[2]->addItems(listEntries(List1_[1]));
}

void Form5::eliminar_termino()
{
    clave_anterior.termino = Text2_[0]->toPlainText();
    if (!confirm(QStringLiteral("\u00BFEst\u00E1 seguro de que desea eliminar el t\u00E9rmino %1?")
                     .arg(clave_anterior.termino)))
        return;
    List1_[2]->clear();
    List1_[2]->addItems(listEntries(List1_[1]));
    bool stale = false;
    // The stale flag is not consulted: whether or not the deletion succeeds, the tab browses again
    // from disk.
    if (guardaOfreciendoReintentar([&](QString *error, bool *gone,
                                       bool *) { return editor::glosario().elimina(termino_mostrado_, error, gone); },
                                   kSinEliminar, &stale))
        showMessage(kOperacionCorrecta, kInformacion);
    // Browsing again on the term, kept chosen while it stays.
    muestra_termino_actual(clave_anterior.termino);
}

void Form5::aceptar_termino()
{
    // Cleaning, shown in the boxes whatever follows.
    QString name = editor::primera_linea(Text2_[0]->toPlainText());
    // Unlike a reference text, the definition keeps only its first line.
    QString definition = editor::primera_linea(Text2_[1]->toPlainText());
    name = editor::mayusculas(editor::sin_blancos(editor::sin_comillas(name)));
    definition = editor::sin_blancos(editor::sin_comillas(definition));
    Text2_[0]->setPlainText(name);
    Text2_[1]->setPlainText(definition);
    // Every term needs a name, a definition and at least one page.
    if (name.isEmpty() || definition.isEmpty() || List1_[1]->count() == 0) {
        showMessage(kCamposVacios, kError);
        return;
    }
    const editor::ListaNombrada files = editor::glosario();
    QString problem = files.problemaNombre(name);
    if (problem.isEmpty())
        problem = talvo::textFieldProblem(definition);
    // The term is filed under its letter; a name with no letter would match no letter in the
    // chooser, since terminosDeLetra compares letters.
    if (problem.isEmpty() && editor::letraDe(name).isEmpty())
        problem = QStringLiteral("El t\u00E9rmino debe empezar por una letra de la A a la Z, la \u00D1 "
                                 "o una vocal con tilde.");
    if (!problem.isEmpty()) {
        showMessage(problem, kError);
        return;
    }
    // Whether the name is taken is decided by the file layer, under the lock
    // of the data folder, at the moment it writes.
    const bool modifying = !Label2_[9]->isHidden();
    const QStringList pages = listEntries(List1_[1]);
    bool stale = false;
    const bool saved = guardaOfreciendoReintentar(
        [&](QString *error, bool *changed, bool *taken) {
            return modifying ? files.modifica(termino_mostrado_, name, definition, pages, error, changed, taken)
                             : files.anade(name, definition, pages, error, taken);
        },
        kSinGuardar, &stale);
    if (!saved) {
        // The form keeps what was typed, unless another seat changed the term.
        if (stale)
            cancelar_termino();
        return;
    }
    for (auto *t : Text2_)
        t->setReadOnly(true);
    showMessage(kOperacionCorrecta, kInformacion);
    // Back to browsing, on the saved term as it now stands on disk.
    const int letter = Combo2_[0]->findText(editor::letraDe(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    selectIndex(Combo2_[0], letter);
    Combo2_Click(0);
    for (int i = List1_[0]->count() - 1; i >= 0; --i) {
        if (List1_[0]->item(i)->text() == name) {
            selectRow(List1_[0], i);
            List1_Click(0);
            break;
        }
    }
}

// Drops the edits and browses again on the term kept in clave_anterior.
void Form5::cancelar_termino()
{
    muestra_termino_actual(clave_anterior.termino);
}

// Makes the boxes read-only, reloads the letter's terms, then selects `name`. When it is gone, for
// example after a deletion, the first term chosen by Combo2_Click(0) stays shown.
void Form5::muestra_termino_actual(const QString &name)
{
    for (auto *t : Text2_)
        t->setReadOnly(true);
    Combo2_Click(0);
    for (int i = List1_[0]->count() - 1; i >= 0; --i) {
        if (List1_[0]->item(i)->text() == name) {
            selectRow(List1_[0], i);
            List1_Click(0);
            break;
        }
    }
}

} // namespace talvo::editor
