// What the other windows use of the main window: its public members and the
// menu items and status panel they set on login or after a test.
#pragma once

#include <QString>

class QAction;
class QWidget;

namespace talvo {

class MainWindowApi {
public:
    virtual ~MainWindowApi() = default;

    // The logged-in user's name, upper case; "" before any login.
    virtual QString usuario() const = 0;
    virtual void setUsuario(const QString &name) = 0;
    // What tells the account the user logged in with from a later account of
    // the same name (the students' users file gives it); "" before any login.
    QString accountKey() const { return accountKey_; }
    void setAccountKey(const QString &key) { accountKey_ = key; }
    // The test to run: 1 to 7, or 8 for the general test.
    virtual int tema() const = 0;
    virtual void setTema(int topic) = 0;

    // Rebuilds the glossary and reference menus from the data files.
    virtual void carga_glosario() = 0;
    // Makes page `n` (0 the cover) the shown one.
    virtual void ir_a_pagina(int n) = 0;

    // A menu item by its designed name ("menueditor", "menutests") and, for an
    // item array, its index ("menutest", 9). nullptr for an unknown name.
    virtual QAction *menuItem(const QString &name, int index = -1) = 0;
    // The text of status-bar panel 1, 2 or 3.
    virtual void setStatusPanelText(int panel, const QString &text) = 0;
    virtual QString statusPanelText(int panel) const = 0;

    virtual QWidget *window() = 0;

private:
    QString accountKey_;
};

// The main window, once it is loaded (nullptr before).
MainWindowApi *mainWindow();
void setMainWindow(MainWindowApi *w);

} // namespace talvo
