#include "session.h"

#include "form2.h"

#include "app/dialogs/dialogs.h"
#include "app/windows/main_window_api.h"
#include "app/windows/windows.h"

#include <QAction>
#include <QWidget>

namespace talvo::students {

void logOutIfLoggedIn(const QString &name)
{
    MainWindowApi *m = mainWindow();
    if (!m || m->usuario() != name)
        return;
    // Back to the state before any login.
    m->setUsuario(QString());
    m->setStatusPanelText(3, QString());
    auto set = [m](const char *item, bool enabled, int index = -1) {
        if (QAction *a = m->menuItem(QLatin1String(item), index))
            a->setEnabled(enabled);
    };
    set("menuimprimir", false);
    set("menuherramientas", false);
    set("menuejemplos", false);
    set("menutests", true);
    set("menutest", false, 9);
    if (QAction *a = m->menuItem(QStringLiteral("menueditor"))) {
        a->setVisible(true);
        a->setEnabled(false);
    }
    // No one may leave the cover before logging in: the course closes with
    // the session.
    m->ir_a_pagina(0);
}

void sayAccountGone(const QString &name, const QString &lost)
{
    // Plain words and a plain box: Reintentar would only fail again.
    dialogs().message(QStringLiteral("Su cuenta, %1, ya no existe en este equipo; %2\nPara seguir, inicie sesión con "
                                     "una cuenta registrada.")
                          .arg(name, lost),
                      QStringLiteral("Error"), MessageButtons::Ok, MessageIcon::Critical);
}

void backToLogIn(const QString &name)
{
    logOutIfLoggedIn(name);
    // As the main window's Control de Usuarios opens it.
    auto *users = windows().load<Form2>(window::Form2);
    if (!users)
        return;
    users->showLogIn();
    windows().show(window::Form2);
    if (MainWindowApi *m = mainWindow())
        m->window()->hide();
}

} // namespace talvo::students
