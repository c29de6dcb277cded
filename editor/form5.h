// The administrator's tools editor: three tabs that maintain the glossary
// terms, the references and the test questions, and the lesson pages each
// term and reference is offered on. Every accepted change is written at once
// through the file layers of named_lists.h and question_files.h; leaving the
// window makes the main window rebuild its glossary and reference menus.
#pragma once

#include "named_lists.h"
#include "question_files.h"

#include <QWidget>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace talvo::editor {

class Form5 : public QWidget {
    Q_OBJECT
public:
    explicit Form5(QWidget *parent = nullptr);

    // Controls, by their designed names and indexes.
    QFrame *Frame1(int i) const { return Frame1_.at(size_t(i)); }
    QTabBar *TabStrip1() const { return TabStrip1_; }
    QPushButton *Command4() const { return Command4_; }
    // "Términos"
    QComboBox *Combo2(int i) const { return Combo2_.at(size_t(i)); }
    QListWidget *List1(int i) const { return List1_.at(size_t(i)); }
    QPlainTextEdit *Text2(int i) const { return Text2_.at(size_t(i)); }
    QPushButton *Command2(int i) const { return Command2_.at(size_t(i)); }
    QLabel *Label2(int i) const { return Label2_.at(size_t(i)); }
    // "Referencias"
    QComboBox *Combo3(int i) const { return Combo3_.at(size_t(i)); }
    QListWidget *List2() const { return List2_; }
    QListWidget *List3() const { return List3_; }
    QPlainTextEdit *Text3(int i) const { return Text3_.at(size_t(i)); }
    QPushButton *Command3(int i) const { return Command3_.at(size_t(i)); }
    QLabel *Label3(int i) const { return Label3_.at(size_t(i)); }
    // "Tests"
    QComboBox *Combo1() const { return Combo1_; }
    QPlainTextEdit *Text1(int i) const { return Text1_.at(size_t(i)); }
    QPushButton *Command1(int i) const { return Command1_.at(size_t(i)); }
    QLabel *Label1(int i) const { return Label1_.at(size_t(i)); }

    int total_preguntas() const { return total_preguntas_; }
    int tema_editado() const { return tema_editado_; }
    int pregunta_editada() const { return pregunta_editada_; }

    // Event handlers; a control array's handler takes the index.
    void TabStrip1_Click();
    void Command4_Click();
    void Combo2_Click(int index);
    void List1_Click(int index);
    void Command2_Click(int index);
    void Combo3_Click(int index);
    void List2_Click();
    void Command3_Click(int index);
    void Combo1_Click();
    void Command1_Click(int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void crea_controles();
    // True while a term, a reference or a question is being written and
    // not yet accepted, on whichever tab.
    bool edicionAbierta() const;
    // After button `index` of tab `tab` (0 terms, 1 references, 2
    // questions), pressed where it had the focus, did its work (a box
    // perhaps shown, controls hidden and shown): the focus goes back to the
    // button while it is still offered, where the user was; else to where
    // the work goes on: the page chooser after a page was added or removed,
    // the first field of an edit just opened, the chooser of what is
    // browsed after an edit ended. Never to whatever control followed in
    // line, such as a list whose type-ahead would take the next letters.
    void devuelveFoco(int tab, int index);
    // True when no edit is open, or the administrator agrees to lose it.
    bool puedePerderEdicion();
    // Escape: the editor left as its own button leaves it, once the
    // administrator agrees to lose an edit not yet accepted.
    void escape();
    void Form_Load();
    // What leaving the editor always does: the main window rebuilds its
    // glossary and reference menus and comes back.
    void Form_Unload();

    // "Términos"
    void oculta_terminos();
    void botones_pagina_termino();
    void edicion_termino();
    void nuevo_termino();
    void modificar_termino();
    void eliminar_termino();
    void aceptar_termino();
    void cancelar_termino();
    // Browsing again on the term or reference as the files now hold it.
    void muestra_termino_actual(const QString &name);
    void muestra_referencia_actual(const QString &name);
    // "Referencias"
    void oculta_referencias();
    void rellena_referencias();
    void edicion_referencia();
    void aceptar_referencia();
    void eliminar_referencia();
    // "Tests"
    void carga_pregunta();
    void aceptar_pregunta();
    void eliminar_pregunta();
    // After another seat's change was found: back to browsing the topic as
    // its file now stands.
    void muestra_preguntas_actuales();
    void bloquea_preguntas(bool locked);

    std::array<QFrame *, 4> Frame1_{};
    QTabBar *TabStrip1_ = nullptr;
    QPushButton *Command4_ = nullptr;

    std::array<QComboBox *, 2> Combo2_{};
    std::array<QListWidget *, 3> List1_{};
    std::array<QPlainTextEdit *, 2> Text2_{};
    std::array<QPushButton *, 7> Command2_{};
    std::array<QLabel *, 10> Label2_{};

    std::array<QComboBox *, 2> Combo3_{};
    QListWidget *List2_ = nullptr;
    QListWidget *List3_ = nullptr;
    std::array<QPlainTextEdit *, 2> Text3_{};
    std::array<QPushButton *, 7> Command3_{};
    std::array<QLabel *, 9> Label3_{};

    QComboBox *Combo1_ = nullptr;
    std::array<QPlainTextEdit *, 4> Text1_{};
    std::array<QPushButton *, 7> Command1_{};
    std::array<QLabel *, 9> Label1_{};

    // Module state of the window.
    int total_preguntas_ = 0;
    int tema_editado_ = 0;
    int pregunta_editada_ = 0;
    // The question shown, as stored: a field the administrator does not
    // touch while modifying is written back exactly so.
    editor::Pregunta pregunta_mostrada_;
    // The name a term or a reference had when its modification or deletion
    // began. Each tab keeps its own, so that an edit left open on one tab
    // still removes its own old entries after the other tab has been used.
    struct ClaveAnterior {
        QString termino;
        QString referencia;
    } clave_anterior;
    // The term and the reference as they were shown: a change or deletion is
    // made only while the files still hold them so.
    editor::ListaNombrada::Mostrado termino_mostrado_;
    editor::ListaNombrada::Mostrado referencia_mostrada_;
};

} // namespace talvo::editor
