// The traffic-light crossing window. For now it offers its caption and its
// exit button; the simulation itself comes with the traffic work.
#pragma once

#include <QWidget>

class QPushButton;

class Form3 : public QWidget {
    Q_OBJECT
public:
    explicit Form3(QWidget *parent = nullptr);
    QPushButton *Command4() const { return command4_; }
    // "Salir": gives the main window back and unloads this one.
    void Command4_Click();

private:
    QPushButton *command4_ = nullptr;
};
