// A small stand-in for the main window: its public members, its status
// panels and the menu items the student windows set, named as designed.
#pragma once

#include "app/windows/main_window_api.h"

#include <QHash>
#include <QMainWindow>

class QAction;

namespace talvo::test::students {

class FakeMainWindow : public QMainWindow, public talvo::MainWindowApi {
    Q_OBJECT
public:
    explicit FakeMainWindow(QWidget *parent = nullptr);
    ~FakeMainWindow() override;

    QString usuario() const override { return usuario_; }
    void setUsuario(const QString &name) override { usuario_ = name; }
    int tema() const override { return tema_; }
    void setTema(int topic) override { tema_ = topic; }
    void carga_glosario() override {}
    void ir_a_pagina(int n) override { pagina_ = n; }
    int pagina() const { return pagina_; }
    QAction *menuItem(const QString &name, int index = -1) override;
    void setStatusPanelText(int panel, const QString &text) override;
    QString statusPanelText(int panel) const override;
    QWidget *window() override { return this; }

    // Registers the fake as "Form1" and the student windows, loads and shows it.
    static FakeMainWindow *install();

private:
    QAction *add(QMenu *menu, const QString &name, const QString &caption, int index = -1);
    QString usuario_;
    int tema_ = 0;
    int pagina_ = 0;
    QString panels_[3];
    QHash<QString, QAction *> items_;
};

} // namespace talvo::test::students
