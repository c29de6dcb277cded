// The editor's "Referencias" tab: references and the pages they appear on.
#include "form5.h"

#include "named_lists.h"
#include "text_cleaning.h"
#include "form5_controls.h"

#include "app/storage/sequential_file.h"
#include "app/windows/widgets.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace talvo::editor {

// ---- "Referencias" --------------------------------------------------------------

void Form5::oculta_referencias()
{
    // Hides every control of the tab; each layout below starts from here and shows only the
    // controls it needs.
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

// Reloads the reference chooser from the list file. nombres reads a missing file as an empty list,
// and on a read error the chooser stays empty.
void Form5::rellena_referencias()
{
    {
        // Blocking stops the clearing from emitting the chooser's change signals; the blocker ends
        // at the closing brace, before the names are added.
        QSignalBlocker block(Combo3_[0]);
        Combo3_[0]->clear();
    }
    QString error;
    const auto names = editor::bibliografia().nombres(&error);
    if (!names) {
        showMessage(error, kError);
        return;
    }
    int widest = 0;
    for (const QString &n : *names) {
        addSorted(Combo3_[0], n);
        widest = std::max(widest, Combo3_[0]->fontMetrics().horizontalAdvance(n));
    }
    // Names longer than the chooser are read whole in its drop-down list.
    Combo3_[0]->view()->setMinimumWidth(widest + 30);
    widenChooser(Combo3_[0], widest, 1455);
}

void Form5::Combo3_Click(int index)
{
    // Page chooser: "Eliminar Página" (5) is offered only for a page already listed and "Añadir
    // Página" (6) only for one that is not, so adding a listed page or removing an unlisted one is
    // not offered.
    if (index == 1) {
        // Page-button rule.
        const bool listed = listContains(List2_, Combo3_[1]->currentText());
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
    // A text that cannot be read is reported, but the reference is still shown, with an empty
    // text.
    const auto text = files.texto(name, &error);
    if (!text)
        showMessage(error, kError);
    QString pagesError;
    // paginas scans every page list, skips any it cannot read and keeps only the first such error,
    // so the pages shown may leave some out.
    const QStringList pages = files.paginas(name, &pagesError);
    List2_->addItems(pages);
    // Snapshot of what this seat showed: modifica and elimina compare the files against it under
    // the lock and refuse with stale set when another change came in between.
    referencia_mostrada_ = {name, text.value_or(QString()), pages};
    if (!pagesError.isEmpty())
        showMessage(pagesError, kError);
    Text3_[0]->setPlainText(name);
    // Shown in display form; aceptar_referencia converts back with aTextoGuardado before storing.
    Text3_[1]->setPlainText(editor::aTextoMostrado(text.value_or(QString())));
}

// Clicking a listed page picks the same page in the page chooser and updates the page buttons; a
// page the chooser lacks changes nothing.
void Form5::List2_Click()
{
    QListWidgetItem *item = List2_->currentItem();
    if (!item)
        return;
    const int at = Combo3_[1]->findText(item->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) {
        selectIndex(Combo3_[1], at);
        Combo3_Click(1);
    }
}

// Editing layout: boxes writable, every button shown but only "Aceptar" (3) and "Cancelar" (4)
// enabled; the reference chooser stays hidden, so no other reference can be picked mid-edit.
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
        // Label 5 marks a new reference; edicion_referencia has hidden label 6, so
        // aceptar_referencia adds rather than modifies.
        Label3_[5]->show();
        List2_->clear();
        selectIndex(Combo3_[1], 0);
        Combo3_Click(1);
        Text3_[0]->setFocus();
        break;
    case 1: // "Modificar Referencia"
        if (!confirm(QStringLiteral("\u00BFEst\u00E1 seguro de que desea modificar esta referencia?")))
            return;
        edicion_referencia();
        // Label 6 marks a modification: aceptar_referencia calls modifica only while it is
        // visible.
        Label3_[6]->show();
        // clave_anterior and List3_ keep the name and the pages as they stood before editing.
        clave_anterior.referencia = Text3_[0]->toPlainText();
        List3_->clear();
        List3_->addItems(listEntries(List2_));
        selectIndex(Combo3_[1], 0);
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
        removePage(List2_, Combo3_[1]->currentText());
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
    if (!confirm(QStringLiteral("\u00BFEst\u00E1 seguro de que desea eliminar esta referencia?")))
        return;
    clave_anterior.referencia = Text3_[0]->toPlainText();
    List3_->clear();
    List3_->addItems(listEntries(List2_));
    bool stale = false;
    // The lambda passes elimina's stale flag on as the second out-parameter; the third, name
    // taken, is not used for a deletion.
    const bool deleted = guardaOfreciendoReintentar(
        [&](QString *error, bool *gone, bool *) {
            return editor::bibliografia().elimina(referencia_mostrada_, error, gone);
        },
        kSinEliminar, &stale);
    if (deleted)
        showMessage(kOperacionCorrecta, kInformacion);
    // A reference still stored stays chosen.
    muestra_referencia_actual(deleted ? QString() : referencia_mostrada_.nombre);
}

void Form5::muestra_referencia_actual(const QString &name)
{
    for (auto *t : Text3_)
        t->setReadOnly(true);
    rellena_referencias();
    // An empty or missing name falls back to the first entry, or to -1 when the chooser is empty;
    // for example, a deleted reference leaves index 0 chosen.
    const int at = name.isEmpty() ? -1 : Combo3_[0]->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    selectIndex(Combo3_[0], at >= 0 ? at : (Combo3_[0]->count() > 0 ? 0 : -1));
    Combo3_Click(0);
}

void Form5::aceptar_referencia()
{
    // Only the name's first line is kept; the text keeps all its lines.
    QString name = editor::primera_linea(Text3_[0]->toPlainText());
    QString text = Text3_[1]->toPlainText();
    name = editor::mayusculas(editor::sin_blancos(editor::sin_comillas(name)));
    text = editor::sin_blancos(editor::sin_comillas(text));
    // The cleaned values are written back first, so even a rejected entry shows what would be
    // stored.
    Text3_[0]->setPlainText(name);
    Text3_[1]->setPlainText(text);
    if (name.isEmpty() || text.isEmpty() || List2_->count() == 0) {
        showMessage(kCamposVacios, kError);
        return;
    }
    const editor::ListaNombrada files = editor::bibliografia();
    const QString stored = editor::aTextoGuardado(text);
    // The name is checked first; the text is checked in its stored form, the one actually written.
    QString problem = files.problemaNombre(name);
    if (problem.isEmpty())
        problem = talvo::textFieldProblem(stored);
    if (!problem.isEmpty()) {
        showMessage(problem, kError);
        return;
    }
    const bool modifying = !Label3_[6]->isHidden();
    const QStringList pages = listEntries(List2_);
    bool stale = false;
    // Under the data lock, anade refuses a name already listed in any letter case (taken), and
    // modifica also refuses when the files no longer match referencia_mostrada_ (stale).
    const bool saved = guardaOfreciendoReintentar(
        [&](QString *error, bool *changed, bool *taken) {
            return modifying ? files.modifica(referencia_mostrada_, name, stored, pages, error, changed, taken)
                             : files.anade(name, stored, pages, error, taken);
        },
        kSinGuardar, &stale);
    if (!saved) {
        // The form keeps what was typed, unless another seat changed the reference.
        if (stale)
            muestra_referencia_actual(referencia_mostrada_.nombre);
        return;
    }
    for (auto *t : Text3_)
        t->setReadOnly(true);
    showMessage(kOperacionCorrecta, kInformacion);
    // The chooser is reloaded because the name may be new or renamed; then the saved, cleaned name
    // is chosen.
    rellena_referencias();
    selectIndex(Combo3_[0], Combo3_[0]->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    Combo3_Click(0);
}

} // namespace talvo::editor
