// The main window: the program's first window; closing it ends the program.
#pragma once

#include "app/main_window_api.h"

#include <QMainWindow>

class Form1 : public QMainWindow, public talvo::MainWindowApi {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    QString usuario() const override { return usuario_; }
    void setUsuario(const QString &name) override { usuario_ = name; }
    int tema() const override { return tema_; }
    void setTema(int topic) override { tema_ = topic; }
    void carga_glosario() override {}
    QAction *menuItem(const QString &name, int index = -1) override;
    void setStatusPanelText(int panel, const QString &text) override;
    QString statusPanelText(int panel) const override;
    QWidget *window() override { return this; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString usuario_;
    int tema_ = 0;
    QString panels_[3];
};
