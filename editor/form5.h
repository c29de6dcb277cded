// The tools editor window. For now it offers its caption and its exit
// button; the editing of terms, references and questions comes with the
// editor work.
#pragma once

#include <QWidget>

class QPushButton;

class Form5 : public QWidget {
    Q_OBJECT
public:
    explicit Form5(QWidget *parent = nullptr);
    QPushButton *Command4() const { return command4_; }
    // "Salir del Editor de Herramientas".
    void Command4_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // What leaving the editor always does: the main window rebuilds its
    // glossary and reference menus and comes back.
    void Form_Unload();
    QPushButton *command4_ = nullptr;
};
