// The user window's changes of the users folder that a user asks for by
// a form: the registration, the deletion of a user, and the close that
// waits while any change of the window runs. Each runs off the window's
// thread (SaveNotice), offering to try again while it is refused.
#include "form2.h"

#include "save_notice.h"
#include "session.h"
#include "user_files.h"

#include "app/dialogs/dialogs.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace talvo::students {

using namespace talvo;

void Form2::Command2_Click(int index)
{
    // While a change runs nothing else starts: not by a screen reader's
    // press either, which reaches a control without a key or a click.
    if (Aviso->running())
        return;
    if (index == 1) { // "Cancelar": what was typed goes
        for (QLineEdit *t : Text1)
            t->clear();
        Frame1->hide();
        Command1_Click(1);
        return;
    }
    const CloseWhenAsked closing(this);
    for (QLineEdit *t : Text1)
        t->setText(t->text().trimmed());
    if (std::any_of(Text1.begin(), Text1.end(), [](QLineEdit *t) { return t->text().isEmpty(); })) {
        conflict(QStringLiteral("Uno o varios de los campos están en blanco, vuelva a introducir los datos"));
        return;
    }
    for (QLineEdit *t : Text1)
        t->setText(t->text().toUpper());
    if (Text1[2]->text() != Text1[3]->text()) {
        conflict(QStringLiteral("Los campos Contraseña y Rep. Contraseña no coinciden, vuelva a introducirlos."));
        Text1[2]->clear();
        Text1[3]->clear();
        return;
    }
    usuario_actual = Text1[1]->text() + QLatin1Char(' ') + Text1[0]->text();
    contrasena = Text1[2]->text();
    // What the users file and a file name cannot hold is refused before anything is stored.
    const QString nameRefusal = nameProblem(usuario_actual);
    if (!nameRefusal.isEmpty()) {
        conflict(nameRefusal);
        return;
    }
    const QString passwordRefusal = passwordProblem(contrasena);
    if (!passwordRefusal.isEmpty()) {
        conflict(passwordRefusal);
        Text1[2]->clear();
        Text1[3]->clear();
        return;
    }
    QString why;
    const auto records = UsersFile::read(&why);
    if (!records) {
        error(why);
        return;
    }
    // Checked here to spare the password's hash, and again under the lock of
    // the users folder, where a name another copy of the program stored
    // meanwhile is refused alike.
    bool taken = UsersFile::isTaken(*records, usuario_actual);
    struct Registered {
        bool stored = false;
        bool taken = false;
        QString why;
    };
    if (!taken
        && saveOrAskRetry(
               [&](QString *refusal, bool *again) {
                   const auto done =
                       runChange(Aviso, QStringLiteral("Registrando al usuario"),
                                 [name = usuario_actual, password = contrasena](ChangeTicket &ticket) {
                                     Registered r;
                                     r.stored = UsersFile::registerUser(name, password, &r.why, &r.taken, &ticket);
                                     return r;
                                 });
                   if (!done) {
                       *refusal = ChangeTicket::stoppedWords();
                       return false;
                   }
                   taken = done->taken;
                   *refusal = done->why;
                   *again = !taken;
                   return done->stored;
               },
               QStringLiteral("Si cancela, el usuario no quedará registrado; lo escrito sigue en el formulario."))
               == SaveOutcome::GivenUp)
        return; // nothing was stored; the boxes keep what was typed
    if (taken) {
        conflict(nameTakenMessage());
        for (QLineEdit *t : Text1)
            t->clear();
        showUsers(false); // another seat may have registered it: the count is read anew
        Text1[0]->setFocus();
        return;
    }
    // The line breaks are "\n": a message box shows a lone carriage return as a blank.
    dialogs().message(QStringLiteral("Su registro se ha realizado con exito.\nNOMBRE: %1\nRecuerde su contraseña")
                          .arg(usuario_actual),
                      QStringLiteral("Registro"), MessageButtons::Ok, MessageIcon::None);
    for (QLineEdit *t : Text1)
        t->clear();
    contrasena.clear();
    Command1[0]->setEnabled(true);
    Command1[2]->setEnabled(true);
    Frame1->hide();
    const QString registered = usuario_actual;
    Command1_Click(1);
    // The log-in opens on the name just registered, ready for its password.
    if (const auto mine = List1->findItems(registered, Qt::MatchExactly); !mine.isEmpty()) {
        List1->setCurrentItem(mine.first());
        List1->scrollToItem(mine.first());
    }
}

namespace {
// True when the users file still holds `account` (or cannot be read).
bool stillHeld(const Account &account)
{
    const auto state = UsersFile::stateOf(account);
    return !state || *state == AccountState::Held;
}

// What a deletion's try came to, handed from the
// thread that made it.
struct AccountChange {
    bool done = false;
    AccountState lost = AccountState::Held;
    QString why;
    bool again = true;
};
} // namespace

bool Form2::deleteUser(const Account &account, bool own)
{
    QString why;
    AccountState lost = AccountState::Held;
    const SaveOutcome outcome = saveOrAskRetry(
        [&](QString *refusal, bool *again) {
            const auto tried =
                runChange(Aviso, QStringLiteral("Eliminando al usuario"), [account](ChangeTicket &ticket) {
                    AccountChange c;
                    c.done = UsersFile::deleteAccount(account, &c.lost, &c.why, &ticket);
                    // Offered again only while the account asked for is
                    // still there: not once it is gone, nor once its name is
                    // another account's (what is left of the deletion, his
                    // result file, then belongs to nobody or to the new
                    // account).
                    if (!c.done)
                        c.again = c.lost == AccountState::Held && stillHeld(account);
                    return c;
                });
            if (!tried) {
                *refusal = ChangeTicket::stoppedWords();
                return false;
            }
            lost = tried->lost;
            *refusal = tried->why;
            *again = tried->again;
            return tried->done;
        },
        QStringLiteral("Si cancela, el usuario no se eliminará."), &why);
    if (lost != AccountState::Held) {
        if (own) {
            accountGoneHere(lost, QStringLiteral("no se ha eliminado nada."));
            return false;
        }
        error(lost == AccountState::Gone
                  ? QStringLiteral("El usuario %1 ya no está registrado: no se ha eliminado nada.").arg(account.name)
                  : QStringLiteral("%1 se ha vuelto a registrar, como otra cuenta, después de que se leyera la lista "
                                   "de usuarios: no se ha eliminado nada. Si también desea eliminar la nueva cuenta, "
                                   "elíjala de nuevo en la lista.")
                        .arg(account.name));
        return true; // the list is read again
    }
    if (outcome == SaveOutcome::Saved)
        info(QStringLiteral("La operación se ha realizado correctamente."));
    else if (outcome == SaveOutcome::RefusedForGood)
        error(why);
    return outcome != SaveOutcome::GivenUp;
}

Form2::CloseWhenAsked::~CloseWhenAsked()
{
    if (window_ && window_->Aviso->takeCloseAsked() && window_->isVisible())
        window_->close();
}

void Form2::closeEvent(QCloseEvent *event)
{
    // Not while a change of the users folder runs: the window closes once
    // it is over, and says so meanwhile.
    if (Aviso->running()) {
        Aviso->askClose();
        event->ignore();
        return;
    }
    Command1_Click(2);
    event->accept();
}

} // namespace talvo::students
