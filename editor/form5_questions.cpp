// The editor's "Tests" tab: the questions of each test.
#include "form5.h"

#include "question_files.h"
#include "text_cleaning.h"
#include "form5_controls.h"

#include "app/windows/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace talvo::editor {

// ---- "Tests" ------------------------------------------------------------------------

void Form5::Combo1_Click()
{
    // Topics are numbered from 1: the chooser's first entry is topic 1.
    tema_editado_ = Combo1_->currentIndex() + 1;
    QString problem;
    const auto questions = editor::ArchivoPreguntas(tema_editado_).lee(&problem);
    if (!problem.isEmpty())
        showMessage(problem, kError);
    // A failed read counts as an empty topic.
    total_preguntas_ = questions ? int(questions->size()) : 0;
    // Position 1 when the topic has any question, 0 when it has none.
    pregunta_editada_ = total_preguntas_ > 0 ? 1 : 0;
    // The accept button is hidden only when no edit is open; during an edit, the typed fields stay
    // as they are.
    if (Command1_[4]->isHidden())
        carga_pregunta();
}

void Form5::carga_pregunta()
{
    // For example, "Pregunta 3/7".
    Label1_[2]->setText(QStringLiteral("Pregunta %1/%2").arg(pregunta_editada_).arg(total_preguntas_));
    fitCaption(Label1_[2], Label1_[2]->text(), false);
    Label1_[7]->hide();
    Label1_[8]->hide();
    Label1_[0]->show();
    // Every button is hidden and disabled first; then only the set for this state is shown.
    for (auto *b : Command1_) {
        b->setEnabled(false);
        b->hide();
    }
    // For an empty topic only "CREAR" is enabled. Buttons 0 and 6 are shown but disabled, and the
    // stored copy is reset.
    if (pregunta_editada_ == 0) {
        Command1_[1]->setEnabled(true);
        for (int i : {1, 0, 6})
            Command1_[size_t(i)]->show();
        pregunta_mostrada_ = editor::Pregunta();
        for (auto *t : Text1_)
            showText(t, QString());
        return;
    }
    for (int i : {0, 1, 2, 3, 6}) {
        Command1_[size_t(i)]->setEnabled(true);
        Command1_[size_t(i)]->show();
    }
    // At 1 of 1 both moves are disabled; at 2 of 5 both are enabled. This keeps buttons 2 and 3
    // within 1..total.
    Command1_[3]->setEnabled(pregunta_editada_ > 1);
    Command1_[2]->setEnabled(pregunta_editada_ != total_preguntas_);
    const auto questions = editor::ArchivoPreguntas(tema_editado_).lee();
    // The file is read again. If it is now shorter than the position, the fields stay blank.
    if (!questions || int(questions->size()) < pregunta_editada_) {
        pregunta_mostrada_ = editor::Pregunta();
        for (auto *t : Text1_)
            showText(t, QString());
        return;
    }
    pregunta_mostrada_ = questions->at(size_t(pregunta_editada_ - 1));
    for (size_t k = 0; k < Text1_.size(); ++k)
        showText(Text1_[k], pregunta_mostrada_.campos[k]);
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
        if (!confirm(QStringLiteral("\u00BFEst\u00E1 seguro de que desea modificar esta pregunta?")))
            return;
        bloquea_preguntas(false);
        for (int i = 0; i <= 3; ++i)
            Command1_[size_t(i)]->hide();
        // The topic cannot change while a question is being modified.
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
        // This caption is what aceptar_pregunta checks to tell a creation from a modification.
        Label1_[2]->setText(kNuevaPregunta);
        fitCaption(Label1_[2], kNuevaPregunta, false);
        Label1_[8]->show();
        Label1_[0]->hide();
        for (auto *b : Command1_)
            b->hide();
        // clear() passes through the length handler, which records the empty text as the previous
        // text.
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
        // Cancelling reloads the question from the file, which drops what was typed.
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
        // The cleaned value is shown back, even if a check below rejects it.
        showText(Text1_[k], q.campos[k]);
    }
    // Any empty field stops the save before the file is touched.
    for (const QString &f : q.campos) {
        if (f.isEmpty()) {
            showMessage(kCamposVacios, kError);
            return;
        }
    }
    // What no new try could store is refused before trying.
    const QString problem = editor::problemaPregunta(q);
    if (!problem.isEmpty()) {
        showMessage(problem, kError);
        return;
    }
    const editor::ArchivoPreguntas file(tema_editado_);
    bool stale = false;
    const bool saved = guardaOfreciendoReintentar(
        [&](QString *error, bool *changed, bool *) {
            // A creation appends. A modification passes the position and the question as it was
            // shown, so that another seat's change can be reported through changed. The taken flag
            // is never set here, so a new try is offered unless the question is stale.
            return creating ? file.anade(q, error)
                            : file.cambia(pregunta_editada_, pregunta_mostrada_, q, error, changed);
        },
        kSinGuardar, &stale);
    if (!saved) {
        // The form keeps what was typed, unless another seat changed the question.
        if (stale)
            muestra_preguntas_actuales();
        return;
    }
    if (creating) {
        Combo1_->setEnabled(true);
        showMessage(kOperacionCorrecta, kInformacion);
        const auto questions = file.lee();
        total_preguntas_ = questions ? int(questions->size()) : 0;
        // After a creation, the count is read again and the last question is shown.
        pregunta_editada_ = total_preguntas_;
    } else {
        Combo1_->setEnabled(true);
        showMessage(QStringLiteral("La modificaci\u00F3n se ha realizado correctamente."), kInformacion);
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
    if (!confirm(QStringLiteral("\u00BFEst\u00E1 seguro de que desea eliminar esta pregunta?")))
        return;
    bool stale = false;
    const bool deleted = guardaOfreciendoReintentar(
        [&](QString *error, bool *changed, bool *) {
            // The deletion is matched by position and by the question as it was shown.
            return editor::ArchivoPreguntas(tema_editado_)
                .elimina(pregunta_editada_, pregunta_mostrada_, error, changed);
        },
        kSinEliminar, &stale);
    if (!deleted) {
        if (stale)
            muestra_preguntas_actuales();
        return;
    }
    showMessage(QStringLiteral("La eliminaci\u00F3n se ha realizado correctamente."), kInformacion);
    bloquea_preguntas(true);
    for (int i = 0; i <= 3; ++i)
        Command1_[size_t(i)]->show();
    Label1_[0]->show();
    Label1_[7]->hide();
    // Deleting 5 of 5 shows 4 of 4. Deleting 2 of 5 shows 2 of 4, which is the question that moved
    // up. Deleting 1 of 1 leaves 0 of 0, the empty state.
    if (pregunta_editada_ == total_preguntas_)
        --pregunta_editada_;
    --total_preguntas_;
    carga_pregunta();
}

void Form5::muestra_preguntas_actuales()
{
    // The question this seat showed, where another seat's changes have moved
    // it; or, when it is gone, the same position of what the topic now holds.
    const editor::Pregunta shown = pregunta_mostrada_;
    const auto questions = editor::ArchivoPreguntas(tema_editado_).lee();
    total_preguntas_ = questions ? int(questions->size()) : 0;
    int found = 0;
    if (questions) {
        for (int i = 0; i < total_preguntas_ && found == 0; ++i) {
            if (questions->at(size_t(i)) == shown)
                found = i + 1;
        }
    }
    // If the question is not found, the position is clamped to 1..total: 6 with 4 left gives 4,
    // and 0 with 3 gives 1. With no questions left, the position is 0.
    pregunta_editada_ = found > 0 ? found : std::min(std::max(pregunta_editada_, 1), total_preguntas_);
    // Also closes any open edit. carga_pregunta then hides the accept and cancel buttons and the
    // edit heading.
    Combo1_->setEnabled(true);
    bloquea_preguntas(true);
    carga_pregunta();
}

} // namespace talvo::editor
