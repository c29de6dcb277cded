// The user window's log-in page, and the session it starts and ends: the
// list of users by mouse and keys, the password, "Iniciar Sesión", and what
// the window says when it is shown to a user whose account is gone.
#include "form2.h"

#include "save_notice.h"
#include "session.h"
#include "user_files.h"

#include "app/storage/data_path.h"

#include "app/windows/main_window_api.h"
#include "app/windows/widgets.h"

#include <QAction>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPromise>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

namespace talvo::students {

using namespace talvo;

bool Form2::showUsers(bool keepChosen, bool *chosenGone)
{
    if (chosenGone)
        *chosenGone = false;
    const auto records = UsersFile::read();
    if (!records)
        return false;
    listUsers(*records, keepChosen, chosenGone);
    return true;
}

void Form2::listUsers(const QList<UserRecord> &records, bool keepChosen, bool *chosenGone)
{
    if (chosenGone)
        *chosenGone = false;
    const QString chosen = keepChosen && List1->currentItem() ? List1->currentItem()->text() : QString();
    num_usuarios = int(records.size());
    // The user's page shows no count.
    if (Frame3->isHidden())
        writeCountCaption();
    const QStringList names = sortedNames(UsersFile::names(records));
    QStringList shown;
    for (int i = 0; i < List1->count(); ++i)
        shown.append(List1->item(i)->text());
    if (names == shown && keepChosen)
        return; // as it stands: the row a screen reader is on stays
    const QSignalBlocker block(List1);
    List1->clear();
    List1->addItems(names);
    if (chosen.isEmpty())
        return;
    const auto again = List1->findItems(chosen, Qt::MatchExactly);
    if (again.isEmpty()) {
        if (chosenGone)
            *chosenGone = true;
    } else {
        List1->setCurrentItem(again.first());
    }
}

void Form2::watchUsers()
{
    if (!usersTimer_) {
        // A few seconds: a look costs one opening of the file when it has
        // not changed, and a student looking for her name waits no longer.
        usersTimer_ = new QTimer(this);
        usersTimer_->setInterval(3000);
        connect(usersTimer_, &QTimer::timeout, this, &Form2::lookAtUsers);
        usersWatch_ = new QFileSystemWatcher(this);
        connect(usersWatch_, &QFileSystemWatcher::fileChanged, this, &Form2::lookAtUsers);
        connect(&usersRead_, &QFutureWatcherBase::finished, this, &Form2::usersLookedAt);
    }
    usersTimer_->start();
}

void Form2::watchUsersFile(const QString &file)
{
    // A file replaced by a rename is no longer watched: watched anew.
    if (!file.isEmpty() && usersWatch_ && !usersWatch_->files().contains(file))
        usersWatch_->addPath(file);
}

void Form2::lookAtUsers()
{
    if (!isVisible() || usersRead_.isRunning())
        return;
    auto promise = std::make_shared<QPromise<UsersLook>>();
    promise->start();
    usersRead_.setFuture(promise->future());
    startOffThread([promise] {
        UsersLook look;
        look.records = UsersFile::read();
        const QString file = DataPath::resolve(UsersFile::path());
        if (!file.isEmpty())
            look.file = QFileInfo(file).absoluteFilePath();
        promise->addResult(look);
        promise->finish();
    });
}

void Form2::usersLookedAt()
{
    if (usersRead_.future().resultCount() == 0)
        return;
    const UsersLook look = usersRead_.future().result();
    watchUsersFile(look.file);
    const auto &records = look.records;
    // Not under a change, which reads the list itself when it is done; and
    // not on the user's page, which lists nobody.
    if (!records || !isVisible() || Aviso->running() || !Frame3->isHidden())
        return;
    bool chosenGone = false;
    listUsers(*records, true, &chosenGone);
    if (chosenGone && !Frame2->isHidden()) {
        // The name chosen is gone: no password is asked for it any more.
        const bool typing = Text2->hasFocus();
        Text2->clear();
        Text2->hide();
        Label2[8]->hide();
        Command3[0]->setEnabled(false);
        if (typing)
            List1->setFocus();
    }
}

void Form2::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        lookAtUsers();
    QWidget::changeEvent(event);
}

void Form2::Command1_Click(int index)
{
    // While a change runs nothing else starts: not by a screen reader's
    // press either, which reaches a control without a key or a click.
    if (Aviso->running())
        return;
    switch (index) {
    case 0: // "Crear un Nuevo Usuario": an empty form
        for (QLineEdit *t : Text1)
            t->clear();
        showUsers(false);
        Frame2->hide();
        Frame1->show();
        Text1[0]->setFocus();
        break;
    case 1: { // the login page
        Frame2->show();
        Text2->hide();
        Text2->clear();
        Label2[8]->hide();
        Command3[0]->setEnabled(false);
        Command1[0]->setEnabled(true);
        Command1[2]->setEnabled(true);
        if (!showUsers(false)) {
            // Nothing chosen; the names and their count stay those of the
            // last read.
            const QSignalBlocker block(List1);
            List1->setCurrentItem(nullptr);
            List1->clearSelection();
        } else {
            chooseCurrentName();
        }
        List1->setFocus();
        break;
    }
    case 2: // "Salir"
        hide();
        if (MainWindowApi *m = mainWindow()) {
            QWidget *w = m->window();
            w->show();
            w->raise();
            w->activateWindow();
        }
        break;
    default: break;
    }
}

void Form2::showLogIn()
{
    Frame1->hide();
    Frame3->hide();
    Command1_Click(1);
}

void Form2::List1_Click()
{
    if (Aviso->running())
        return;
    if (!List1->currentItem())
        return;
    usuario_actual = List1->currentItem()->text();
    Text2->show();
    Text2->setEnabled(true);
    Label2[8]->show();
    Command3[0]->setEnabled(true);
}

void Form2::chooseCurrentName()
{
    // The name a screen reader says is the one chosen, its password box
    // shown as after a click: the current row, or the first.
    if (List1->count() == 0 || !List1->selectedItems().isEmpty())
        return;
    List1->setCurrentRow(std::max(0, List1->currentRow()));
}

bool Form2::listKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // With no name chosen (the users file could not be read again), a
        // row may be current without being chosen, and a key that would
        // not move from it would choose nothing: the first key chooses the
        // first name, or the last going up or to the end.
        if (List1->count() > 0 && List1->selectedItems().isEmpty()) {
            const bool toEnd =
                event->key() == Qt::Key_Up || event->key() == Qt::Key_End || event->key() == Qt::Key_PageDown;
            List1->setCurrentRow(toEnd ? List1->count() - 1 : 0);
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        // The name chosen by keys is taken: on to its password. The arrows
        // alone keep the keys in the list, to go through every name.
        if (!Text2->isEnabled() || Text2->isHidden() || List1->selectedItems().isEmpty())
            return false;
        Text2->setFocus(Qt::TabFocusReason);
        return true;
    default: return false;
    }
}

void Form2::Command3_Click(int)
{
    // While a change runs nothing else starts: not by a screen reader's
    // press either, which reaches a control without a key or a click.
    if (Aviso->running())
        return;
    const CloseWhenAsked closing(this);
    // Checking a hash, and making one for an old plain password, takes its
    // time, and storing the hash may wait for another seat; the log-in
    // opens the account either way, so it is not stopped.
    struct Tried {
        UsersFile::LogIn outcome = UsersFile::LogIn::Unreadable;
        Account opened;
        QString why;
    };
    const Tried tried = *runChange(
        Aviso, QStringLiteral("Comprobando la contraseña"),
        [name = usuario_actual, typed = Text2->text()](ChangeTicket &ticket) {
            Tried t;
            t.outcome = UsersFile::logIn(name, typed, &t.opened, &t.why, &ticket);
            return t;
        },
        false);
    const QString why = tried.why;
    const Account opened = tried.opened;
    const auto outcome = tried.outcome;
    switch (outcome) {
    case UsersFile::LogIn::Unreadable: error(why); return;
    case UsersFile::LogIn::NameGone: nameGone(); return;
    case UsersFile::LogIn::WrongPassword:
        conflict(QStringLiteral("La contraseña introducida no es válida, vuelva a introducirla."));
        Text2->clear();
        Text2->setFocus();
        return;
    case UsersFile::LogIn::Opened:
        // The session keeps the account this password opened, as the users
        // file holds it now.
        cuenta_ = opened.key;
        Frame2->hide();
        Frame3->show();
        muestra_progresion();
        return;
    }
}

QString Form2::goneWords(const QString &name)
{
    return QStringLiteral("El usuario %1 ya no existe en este equipo; elija otro de la lista.").arg(name);
}

void Form2::nameGone()
{
    // Deleted since the list was read: not a wrong password.
    conflict(goneWords(usuario_actual));
    Frame3->hide();
    Command1_Click(1);
}

void Form2::accountLostBeforeSession(AccountState state)
{
    // The log-in page as the users file now stands, and words that agree
    // with it. A name listed again is another account (or, for the
    // administrator, his account with another password): chosen again, its
    // password box empty and waiting for the password that opens it now.
    // The log-in page opens on its first name: the name lost is kept apart.
    const QString lost = usuario_actual;
    Frame3->hide();
    Command1_Click(1);
    const auto again = List1->findItems(lost, Qt::MatchExactly);
    if (state == AccountState::Gone || again.isEmpty()) {
        conflict(goneWords(lost));
        return;
    }
    List1->setCurrentItem(again.first());
    List1->scrollToItem(again.first());
    Text2->setFocus();
    conflict(lost == kAdministrador
                 ? QStringLiteral("La contraseña de la cuenta %1 ha cambiado desde que inició la sesión; vuelva a "
                                  "iniciar la sesión con la nueva contraseña.")
                       .arg(lost)
                 : QStringLiteral("El usuario %1 se ha eliminado y ese nombre se ha vuelto a registrar para otra "
                                  "cuenta; vuelva a iniciar la sesión con su contraseña.")
                       .arg(lost));
}

void Form2::iniciarSesion()
{
    // The account may have gone since its page opened, or its name may
    // stand for another account now: no session for it.
    QString why;
    const auto records = UsersFile::read(&why);
    if (!records) {
        error(why);
        return;
    }
    if (const AccountState state = UsersFile::stateOf(*records, Account{usuario_actual, cuenta_});
        state != AccountState::Held) {
        accountLostBeforeSession(state);
        return;
    }
    if (MainWindowApi *m = mainWindow()) {
        m->setUsuario(usuario_actual);
        m->setAccountKey(cuenta_);
        m->setStatusPanelText(3, usuario_actual);
        auto item = [m](const char *name, int i = -1) { return m->menuItem(QLatin1String(name), i); };
        for (const char *name : {"menuimprimir", "menuherramientas", "menuejemplos", "menuayuda"}) {
            if (QAction *a = item(name))
                a->setEnabled(true);
        }
        const bool admin = usuario_actual == kAdministrador;
        if (QAction *a = item("menueditor")) {
            a->setVisible(admin);
            a->setEnabled(admin);
        }
        if (QAction *a = item("menutests"))
            a->setEnabled(!admin);
        if (!admin) {
            if (QAction *a = item("menutest", 9))
                a->setEnabled(ResultFile::allTopicsMarked(marcas_));
        }
    }
    close(); // unloads the window; its unload shows the main window
}

void Form2::showEvent(QShowEvent *event)
{
    // A session whose account another seat deleted (or whose name it
    // registered again) ends here, as it does at a test.
    if (MainWindowApi *m = mainWindow(); m && !m->usuario().isEmpty()) {
        const Account session = sessionAccount(*m);
        const auto state = UsersFile::stateOf(session);
        if (state && *state != AccountState::Held) {
            sayAccountLost(session.name, *state, QStringLiteral("su sesión ha terminado."));
            logOutIfLoggedIn(session.name);
            showLogIn();
        }
    }
    // Other seats register and delete users while this window is hidden:
    // the count, and the list of the login page, are read each time it is
    // shown. The user's page shows no count.
    bool chosenGone = false;
    showUsers(true, &chosenGone);
    watchUsers();
    lookAtUsers(); // which also watches the file
    if (!Frame2->isHidden() && chosenGone)
        Command1_Click(1); // the user chosen is gone: the login page afresh
    if (!Frame2->isHidden()) {
        // Shown again, the log-in starts at the list, whatever had the
        // focus when the window was left (Salir, the password box).
        chooseCurrentName();
        List1->setFocus();
    }
    QWidget::showEvent(event);
}

} // namespace talvo::students
