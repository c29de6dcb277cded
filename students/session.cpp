#include "session.h"

#include "form2.h"

#include "app/dialogs/dialogs.h"
#include "app/windows/main_window_api.h"
#include "app/windows/windows.h"

#include <QAction>
#include <QWidget>

namespace talvo::students {

Account sessionAccount(const MainWindowApi &m)
{
    return Account{m.usuario(), m.accountKey()};
}

void logOutIfLoggedIn(const QString &name)
{
    MainWindowApi *m = mainWindow();
    if (!m || m->usuario() != name)
        return;
    // Back to the state before any login.
    m->setUsuario(QString());
    m->setAccountKey(QString());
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

void sayAccountLost(const QString &name, AccountState state, const QString &lost)
{
    // Plain words and a plain box: Reintentar would only fail again. Only
    // the administrator's password can change, and he is never deleted: a
    // student's name that stands for another account was deleted and
    // registered again.
    QString what = QStringLiteral("Su cuenta, %1, ya no existe en este equipo").arg(name);
    if (state == AccountState::Replaced)
        what = name == kAdministrador
                   ? QStringLiteral("La contraseña de la cuenta %1 ha cambiado desde que inició la sesión").arg(name)
                   : QStringLiteral("Su cuenta, %1, se ha eliminado y ese nombre se ha vuelto a registrar para otra "
                                    "cuenta")
                         .arg(name);
    dialogs().message(what + QStringLiteral("; %1\nPara seguir, inicie sesión con una cuenta registrada.").arg(lost),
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
