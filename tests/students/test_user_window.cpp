// The user window through its own controls: registration, login, the user's
// page with its marks, the administrator's management and every refusal.
#include "window_fixture.h"

#include "students/form2.h"
#include "students/form8.h"
#include "students/widgets.h"
#include "students/user_files.h"

#include "app/pictures/color.h"
#include "app/dialogs/dialogs.h"
#include "app/basics/numeric.h"
#include "app/basics/password.h"
#include "app/storage/durable_file.h"
#include "app/storage/sequential_file.h"

#include "tests/support/disk_faults.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <atomic>

using namespace talvo;
using namespace talvo::students;
using namespace talvo::test::students;

namespace {

const QString kAdminPassword = QStringLiteral("CLAVE ADMIN");
// The user window's own color, round its pages.
const QColor kWindowBack = colorFromBgr(0x80C0FF);

Form2 *openForm2()
{
    return windows().show(talvo::window::Form2) ? windows().find<Form2>(talvo::window::Form2) : nullptr;
}

void typeRegistration(Form2 *f, const QString &nombre, const QString &apellidos, const QString &pass,
                      const QString &rep)
{
    userClick(f->Command1[0]); // "Crear un Nuevo Usuario"
    userType(f->Text1[0], nombre);
    userType(f->Text1[1], apellidos);
    userType(f->Text1[2], pass);
    userType(f->Text1[3], rep);
}

// The window of the shown user window `f`, made the active one, where the
// keys go; null when it could not be.
QWindow *activeWindow(Form2 *f)
{
    if (!f)
        return nullptr;
    f->activateWindow();
    return QTest::qWaitForWindowActive(f) ? f->windowHandle() : nullptr;
}

// Types `text` key by key to the window, which gives each to its focus.
void typeKeys(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, char(c.toLatin1()));
}

// Presses `button` as a user of the keys does: Tab until it has the focus,
// then the space bar.
void pressByKeys(QWindow *window, QPushButton *button)
{
    for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != button; ++tabs)
        QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
    QTest::keyClick(window, Qt::Key_Space);
}

bool choose(Form2 *f, const QString &name)
{
    userChooseRow(f->List1, name);
    return !QTest::currentTestFailed();
}

QStringList listed(Form2 *f)
{
    QStringList out;
    for (int i = 0; i < f->List1->count(); ++i)
        out.append(f->List1->item(i)->text());
    return out;
}

// Scripted dialogs that note, as each message box is asked for, how many
// times the watched page has been painted by then.
class PaintAwareDialogs : public talvo::test::ScriptedDialogs {
public:
    const PaintCounter *counter = nullptr;
    QList<int> paintsWhenAsked;
    MessageAnswer message(const QString &text, const QString &title, MessageButtons buttons, MessageIcon icon) override
    {
        paintsWhenAsked.append(counter ? counter->count : -1);
        return ScriptedDialogs::message(text, title, buttons, icon);
    }
};

// Nothing written since `before`, no session at the main window, and one
// box said (after the data is checked) with `title` and `text`.
void noSessionAndOneBox(WindowFixture &fx, const QMap<QString, QByteArray> &before, const QString &title,
                        const QString &text)
{
    QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
    QCOMPARE(fx.main->usuario(), QString());
    QCOMPARE(fx.main->statusPanelText(3), QString());
    QVERIFY(!fx.main->menuItem(QStringLiteral("menuherramientas"))->isEnabled());
    QCOMPARE(fx.dialogs->pending(), 0);
    QCOMPARE(fx.dialogs->boxes().size(), 1);
    QCOMPARE(fx.dialogs->last().title, title);
    QCOMPARE(fx.dialogs->last().text, text);
}

} // namespace

class TestUserWindow : public QObject {
    Q_OBJECT

private:
    // RUIZ ANA (password A), with her empty marks, logged in on her page.
    static Form2 *onHerPage(WindowFixture &fx)
    {
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"RUIZ ANA", "A"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("RUIZ ANA"), talvo::test::students::vacios());
        Form2 *f = openForm2();
        logIn(fx, f, QStringLiteral("RUIZ ANA"), QStringLiteral("a"));
        return f;
    }

    // Another seat (the students' worker, a child process) makes each
    // change in turn, every one of them stored.
    static void otherSeat(WindowFixture &fx, const QList<QStringList> &changes)
    {
        const QString worker = talvo::test::workerPath(QStringLiteral("students_worker"));
        for (const QStringList &change : changes) {
            const talvo::test::WorkerRun run = talvo::test::runWorker(worker, change, fx.dir.path());
            QVERIFY2(run.exitCode == 0, run.err.constData());
        }
    }

    // Logs `name` in through the login page; the user's page shows after.
    static void logIn(WindowFixture &fx, Form2 *f, const QString &name, const QString &password)
    {
        Q_UNUSED(fx);
        QVERIFY(choose(f, name));
        QCOMPARE(f->usuario_actual, name);
        QVERIFY(!f->Text2->isHidden());
        userType(f->Text2, password);
        userClick(f->Command3[0]);
        QVERIFY(!f->Frame3->isHidden());
    }

private slots:
    // The window's registrations and password changes hash at the smallest
    // cost: what they store is checked by logging in with it, which a hash of
    // any cost passes alike; the program's own cost is checked with the users
    // file.
    void initTestCase() { setPasswordHashCost(PasswordHashCost::minimal()); }

    // Every function starts from the C locale, not the machine's.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void countCaption_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<int>("users");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no users file") << false << 0 << "No existe ningún usuario registrado a TALVO en este equipo.";
        QTest::newRow("empty users file") << true << 0 << "No existe ningún usuario registrado a TALVO en este equipo.";
        QTest::newRow("administrator alone") << true << 1 << "Existen 1 usuarios registrados a TALVO en este equipo.";
        QTest::newRow("three") << true << 3 << "Existen 3 usuarios registrados a TALVO en este equipo.";
    }

    void countCaption()
    {
        QFETCH(bool, withFile);
        QFETCH(int, users);
        QFETCH(QString, caption);
        WindowFixture fx;
        QList<QPair<QString, QString>> records;
        const QStringList names{"ADMINISTRADOR", "RUIZ ANA", "BLANCO LUIS"};
        for (int i = 0; i < users; ++i)
            records.append({names[i], QStringLiteral("X")});
        if (withFile)
            talvo::test::students::writeUsers(fx.dir, records);
        Form2 *f = openForm2();
        QVERIFY(f);
        QCOMPARE(f->Label1[0]->text(), caption);
        QVERIFY(QFile::exists(fx.dir.file(QStringLiteral("usuarios/registro.dat"))));
        QVERIFY(!f->Frame2->isHidden());
        QVERIFY(f->Frame1->isHidden());
        QVERIFY(f->Frame3->isHidden());
        QStringList expected = names.mid(0, users);
        std::sort(expected.begin(), expected.end());
        QCOMPARE(listed(f), expected);
        // The list opens on its first name chosen, its password box shown;
        // an empty list offers no log-in.
        QCOMPARE(f->Command3[0]->isEnabled(), users > 0);
        QCOMPARE(f->Text2->isHidden(), users == 0);
        if (users > 0) {
            QCOMPARE(f->List1->selectedItems().size(), 1);
            QCOMPARE(f->List1->selectedItems().first()->text(), expected.first());
            QCOMPARE(f->usuario_actual, expected.first());
        }
        QVERIFY(fx.dialogs->boxes().isEmpty());
    }

    // Another seat registers a student and deletes one while this seat's
    // user window is hidden: shown again, the window counts and lists the
    // users the file now holds.
    void countReadWhenShownAgain()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"SOTO EVA", "E"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("SOTO EVA"), talvo::test::students::vacios());
        Form2 *f = openForm2();
        QVERIFY(f);
        QCOMPARE(f->Label1[0]->text(), QStringLiteral("Existen 2 usuarios registrados a TALVO en este equipo."));
        userClick(f->Command1[2]); // "Salir"
        QVERIFY(f->isHidden());
        QVERIFY(UsersFile::registerUser(QStringLiteral("RUIZ ANA"), QStringLiteral("SUYA")));
        QVERIFY(UsersFile::registerUser(QStringLiteral("ARCE LUIS"), QStringLiteral("SUYO")));
        QVERIFY(UsersFile::deleteUser(QStringLiteral("SOTO EVA")));

        QCOMPARE(openForm2(), f);
        QCOMPARE(f->Label1[0]->text(), QStringLiteral("Existen 3 usuarios registrados a TALVO en este equipo."));
        QCOMPARE(listed(f), QStringList({"ADMINISTRADOR", "ARCE LUIS", "RUIZ ANA"}));
        QVERIFY(fx.dialogs->boxes().isEmpty());
    }

    // Another seat (a child process) registers two students while this
    // seat's registration form is open; this one then cancels, or types a
    // name the other seat took. The count above the form and above the
    // list, and the list, all come from the file as it is now.
    void countAndListAfterAnotherSeatRegisters_data()
    {
        QTest::addColumn<bool>("refusedName");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("a name the other seat took") << true;
    }
    void countAndListAfterAnotherSeatRegisters()
    {
        QFETCH(bool, refusedName);
        const auto caption = [](int n) {
            return QStringLiteral("Existen %1 usuarios registrados a TALVO en este equipo.").arg(n);
        };
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"SOTO EVA", "E"}});
        Form2 *f = openForm2();
        QVERIFY(f);
        QCOMPARE(f->Label1[0]->text(), caption(2));
        typeRegistration(f, QStringLiteral("ana"), QStringLiteral("ruiz"), QStringLiteral("pw"), QStringLiteral("pw"));
        for (const char *name : {"RUIZ ANA", "ARCE LUIS"}) {
            const talvo::test::WorkerRun other =
                talvo::test::runWorker(talvo::test::workerPath(QStringLiteral("students_worker")),
                                       {"register", QString::fromUtf8(name), QStringLiteral("P")}, fx.dir.path());
            QCOMPARE(other.exitCode, 0);
        }
        if (refusedName) {
            fx.dialogs->answer(MessageAnswer::Ok);
            userClick(f->Command2[0]); // "Introducir Datos": RUIZ ANA is taken now
            QCOMPARE(fx.dialogs->last().text, nameTakenMessage());
            QVERIFY(!f->Frame1->isHidden());
            QCOMPARE(f->Label1[0]->text(), caption(4)); // above the form, read anew
        }
        userClick(f->Command2[1]); // "Cancelar"
        QVERIFY(!f->Frame2->isHidden());
        QCOMPARE(listed(f), QStringList({"ADMINISTRADOR", "ARCE LUIS", "RUIZ ANA", "SOTO EVA"}));
        QCOMPARE(f->Label1[0]->text(), caption(4));
        QCOMPARE(f->num_usuarios, 4);

        // And once more, the form opened again after a third registration.
        QVERIFY(talvo::test::runWorker(talvo::test::workerPath(QStringLiteral("students_worker")),
                                       {"register", QStringLiteral("GIL ANA"), QStringLiteral("P")}, fx.dir.path())
                    .exitCode
                == 0);
        userClick(f->Command1[0]); // "Crear un Nuevo Usuario"
        QCOMPARE(f->Label1[0]->text(), caption(5));
        userClick(f->Command2[1]);
        QCOMPARE(f->Label1[0]->text(), caption(int(listed(f).size())));
        QCOMPARE(listed(f).size(), 5);
    }

    // The registration form by the keyboard alone, each key sent to the
    // window as it arrives: the form opens with the focus in Nombre, Tab
    // goes from box to box, and Return (or the keypad's Enter) sends it from
    // any of its boxes or from the focused "Introducir Datos", and presses
    // Cancelar when that has the focus.
    void registrationByTheKeyboard_data()
    {
        QTest::addColumn<int>("tabs"); // from Rep. Contraseña: -3 back to Nombre ... 2 on to Cancelar
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("stored");
        QTest::newRow("Return in Nombre") << -3 << int(Qt::Key_Return) << true;
        QTest::newRow("Return in Apellidos") << -2 << int(Qt::Key_Return) << true;
        QTest::newRow("Return in Contraseña") << -1 << int(Qt::Key_Return) << true;
        QTest::newRow("Return in Rep. Contraseña") << 0 << int(Qt::Key_Return) << true;
        QTest::newRow("Enter in Rep. Contraseña") << 0 << int(Qt::Key_Enter) << true;
        QTest::newRow("Return on Introducir Datos") << 1 << int(Qt::Key_Return) << true;
        QTest::newRow("Enter on Introducir Datos") << 1 << int(Qt::Key_Enter) << true;
        QTest::newRow("Return on Cancelar") << 2 << int(Qt::Key_Return) << false;
    }
    void registrationByTheKeyboard()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(bool, stored);
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}});
        Form2 *f = openForm2();
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        userClick(f->Command1[0]); // "Crear un Nuevo Usuario"
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1[0]));
        const QStringList typed{"ana", "ruiz", "pw", "pw"};
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                QTest::keyClick(window, Qt::Key_Tab);
            typeKeys(window, typed[i]);
            QCOMPARE(f->Text1[i]->text(), typed[i]);
        }
        for (int i = 0; i < std::abs(tabs); ++i)
            QTest::keyClick(window, Qt::Key_Tab, tabs < 0 ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *const expected[] = {f->Text1[0], f->Text1[1],    f->Text1[2],
                                     f->Text1[3], f->Command2[0], f->Command2[1]};
        QCOMPARE(QApplication::focusWidget(), expected[tabs + 3]);
        if (stored)
            fx.dialogs->answer(MessageAnswer::Ok);
        QTest::keyClick(window, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

        QCOMPARE(fx.dialogs->pending(), 0);
        QVERIFY(!f->Frame2->isHidden());
        QVERIFY(f->Frame1->isHidden());
        const auto records = UsersFile::read();
        QCOMPARE(UsersFile::isTaken(*records, QStringLiteral("RUIZ ANA")), stored);
        QCOMPARE(fx.dialogs->boxes().size(), stored ? 1 : 0);
        if (stored)
            QCOMPARE(fx.dialogs->last().title, QStringLiteral("Registro"));
        QCOMPARE(listed(f).size(), stored ? 2 : 1);
        // The login page takes the keys in its list.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->List1));
    }

    // The log-in and the administrator's password change by the keyboard
    // alone: a letter chooses the name in the list, Return goes on to the
    // password and Return logs in; the change opens with the focus in its
    // first box and Return in its last sends it.
    void logInAndPasswordChangeByTheKeyboard()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"RUIZ ANA", "A"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("RUIZ ANA"), talvo::test::students::vacios());
        Form2 *f = openForm2();
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->List1));
        QTest::keyClick(window, Qt::Key_A);
        QCOMPARE(f->usuario_actual, QStringLiteral("ADMINISTRADOR"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->List1));
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text2));
        typeKeys(window, kAdminPassword.toLower());
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(!f->Frame3->isHidden());

        fx.dialogs->answer(MessageAnswer::Ok); // "¿Está seguro…?"
        userClick(f->Command4[1]);             // "Cambiar Contraseña ADMINISTRADOR"
        QVERIFY(!f->Frame4[0]->isHidden());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text3[0]));
        typeKeys(window, kAdminPassword);
        QTest::keyClick(window, Qt::Key_Tab);
        typeKeys(window, QStringLiteral("nueva"));
        QTest::keyClick(window, Qt::Key_Tab);
        typeKeys(window, QStringLiteral("nueva"));
        fx.dialogs->answer(MessageAnswer::Ok);
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(fx.dialogs->pending(), 0);
        QCOMPARE(fx.dialogs->last().text, QStringLiteral("La operación se ha realizado correctamente."));
        QVERIFY(UsersFile::checkPassword(*UsersFile::read(), QStringLiteral("ADMINISTRADOR"), QStringLiteral("NUEVA")));
    }

    // A name chosen in the list, deleted by another seat (a child process)
    // before the password is accepted: the log-in says the user is gone, not
    // that the password is wrong, and the list is read anew.
    void chosenNameDeletedByAnotherSeat()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"RUIZ ANA", "A"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("RUIZ ANA"), talvo::test::students::vacios());
        Form2 *f = openForm2();
        QVERIFY(choose(f, QStringLiteral("RUIZ ANA")));
        userType(f->Text2, QStringLiteral("a"));
        otherSeat(fx, {{"delete", "RUIZ ANA"}});
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command3[0]); // "Aceptar"
        QCOMPARE(fx.dialogs->pending(), 0);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Conflicto"));
        QCOMPARE(fx.dialogs->last().text,
                 QStringLiteral("El usuario RUIZ ANA ya no existe en este equipo; elija otro de la lista."));
        QVERIFY(f->Frame3->isHidden());
        QVERIFY(!f->Frame2->isHidden());
        QCOMPARE(listed(f), QStringList{"ADMINISTRADOR"});
        QCOMPARE(f->Label1[0]->text(), QStringLiteral("Existen 1 usuarios registrados a TALVO en este equipo."));
        // The list read anew opens on its first name, no password typed.
        QCOMPARE(f->usuario_actual, QStringLiteral("ADMINISTRADOR"));
        QCOMPARE(f->List1->selectedItems().size(), 1);
        QVERIFY(f->Text2->text().isEmpty());
    }

    // The arrows over a log-in list of several names: it opens on the
    // first name chosen, each arrow chooses the next or the one before, and
    // the keys stay in the list; Return or Tab go on to the password, as a
    // click on a name does.
    void logInListByTheArrows_data()
    {
        QTest::addColumn<int>("onward"); // the key that leaves the list for the password
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void logInListByTheArrows()
    {
        QFETCH(int, onward);
        WindowFixture fx;
        const QStringList names{"ADMINISTRADOR", "ARCE LUIS", "RUIZ ANA", "SOTO EVA"};
        talvo::test::students::writeUsers(
            fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"SOTO EVA", "E"}, {"RUIZ ANA", "A"}, {"ARCE LUIS", "L"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("RUIZ ANA"), talvo::test::students::vacios());
        Form2 *f = openForm2();
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        QCOMPARE(listed(f), names);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->List1));
        QVERIFY(!f->Text2->isHidden());
        for (int row = 0; row < names.size(); ++row) {
            if (row > 0)
                QTest::keyClick(window, Qt::Key_Down);
            QCOMPARE(f->usuario_actual, names[row]);
            QCOMPARE(f->List1->selectedItems().value(0)->text(), names[row]);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->List1));
        }
        QTest::keyClick(window, Qt::Key_Up);
        QCOMPARE(f->usuario_actual, names[2]);
        QVERIFY(!f->Text2->isHidden());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->List1));
        QTest::keyClick(window, Qt::Key(onward));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text2));
        typeKeys(window, QStringLiteral("a"));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(!f->Frame3->isHidden());
        QCOMPARE(f->Label3[0]->text(), QStringLiteral("RUIZ ANA"));
        QVERIFY(fx.dialogs->boxes().isEmpty());

        // Back to the list: a click on a name takes the focus to the password.
        userClick(f->Command4[2]); // "Volver Atrás"
        QVERIFY(choose(f, QStringLiteral("SOTO EVA")));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text2));
    }

    // "Iniciar Sesión", pressed from the keyboard, on the page of an account
    // that another seat (a child process) changed after its log-in: no
    // session starts, the files stay as they are, and the words say what
    // became of the account. Gone, the log-in page shows the list without
    // the name; listed again for another account (or, for the
    // administrator, with another password), the name is chosen again, its
    // password box empty and in the focus, and the password that opens the
    // account now, typed there, opens it and its session.
    void sessionRefusedForAnAccountGoneMeanwhile_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QList<QStringList>>("changes");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("opensNow"); // empty: gone
        QTest::newRow("deleted") << "RUIZ ANA" << QList<QStringList>{{"delete", "RUIZ ANA"}}
                                 << "El usuario RUIZ ANA ya no existe en este equipo; elija otro de la lista."
                                 << "";
        QTest::newRow("deleted and registered again")
            << "RUIZ ANA" << QList<QStringList>{{"delete", "RUIZ ANA"}, {"register", "RUIZ ANA", "OTRA"}}
            << "El usuario RUIZ ANA se ha eliminado y ese nombre se ha vuelto a registrar para otra cuenta; vuelva a "
               "iniciar la sesión con su contraseña."
            << "otra";
        QTest::newRow("administrator's password changed")
            << "ADMINISTRADOR" << QList<QStringList>{{"chpass", "ADMINISTRADOR", "NUEVA"}}
            << "La contraseña de la cuenta ADMINISTRADOR ha cambiado desde que inició la sesión; vuelva a iniciar la "
               "sesión con la nueva contraseña."
            << "nueva";
    }
    void sessionRefusedForAnAccountGoneMeanwhile()
    {
        QFETCH(QString, who);
        QFETCH(QList<QStringList>, changes);
        QFETCH(QString, words);
        QFETCH(QString, opensNow);
        WindowFixture fx;
        Form2 *f = onHerPage(fx);
        if (who != QLatin1String("RUIZ ANA")) {
            userClick(f->Command4[2]); // "Volver Atrás"
            logIn(fx, f, who, kAdminPassword);
        }
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        otherSeat(fx, changes);
        const auto before = talvo::test::snapshot(fx.dir.path());
        fx.dialogs->answer(MessageAnswer::Ok);
        pressByKeys(window, f->Command4[0]); // "Iniciar Sesión"

        noSessionAndOneBox(fx, before, QStringLiteral("Conflicto"), words);
        QVERIFY(f->isVisible());
        QVERIFY(f->Frame3->isHidden());
        QVERIFY(!f->Frame2->isHidden());
        if (opensNow.isEmpty()) {
            // The list read anew opens on its first name, no password typed.
            QCOMPARE(listed(f), QStringList{"ADMINISTRADOR"});
            QCOMPARE(f->List1->selectedItems().size(), 1);
            QCOMPARE(f->usuario_actual, QStringLiteral("ADMINISTRADOR"));
            QVERIFY(f->Text2->text().isEmpty());
            return;
        }
        QCOMPARE(listed(f), QStringList({"ADMINISTRADOR", "RUIZ ANA"}));
        QCOMPARE(f->List1->selectedItems().size(), 1);
        QCOMPARE(f->List1->selectedItems().first()->text(), who);
        QCOMPARE(f->usuario_actual, who);
        QVERIFY(f->Text2->isVisible() && f->Text2->isEnabled());
        QCOMPARE(f->Text2->text(), QString());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text2));
        typeKeys(window, opensNow);
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(!f->Frame3->isHidden());
        pressByKeys(window, f->Command4[0]); // "Iniciar Sesión"
        WindowFixture::flush();
        QCOMPARE(fx.dialogs->boxes().size(), 1);
        QCOMPARE(fx.main->usuario(), who);
        QCOMPARE(fx.main->accountKey(), loggedIn(who).key);
    }

    // A student whose users file is older than the hashing logs in by the
    // keys with her plain password, and the same student logs in at another
    // seat (a child process), which hashes that password: between the
    // log-in's read of the users file and its own hashing, or while her
    // test is open after a log-in that could not store the hash, as a third
    // seat kept the users folder busy. Her session is her account all the
    // same: no box says otherwise, this seat writes nothing over the other
    // seat's hash, and the mark of her test is stored beside the other
    // seat's.
    void plainPasswordHashedByAnotherSeat_data()
    {
        QTest::addColumn<bool>("folderBusy");
        QTest::newRow("between the log-in's two reads") << false;
        QTest::newRow("after a log-in kept from hashing by a busy folder") << true;
    }
    void plainPasswordHashedByAnotherSeat()
    {
        QFETCH(bool, folderBusy);
        WindowFixture fx;
        const QByteArray old =
            lines({QStringLiteral("ADMINISTRADOR"), kAdminPassword, QStringLiteral("RUIZ ANA"), QStringLiteral("A")});
        fx.dir.write(QStringLiteral("usuarios/registro.dat"), old);
        writeResults(fx.dir, QStringLiteral("RUIZ ANA"), vacios());
        writeQuestions(fx.dir, 4, 10);
        Form2 *f = openForm2();
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_Down); // from ADMINISTRADOR, chosen at the opening
        QCOMPARE(f->usuario_actual, QStringLiteral("RUIZ ANA"));
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text2));
        typeKeys(window, QStringLiteral("a"));

        // The same student's log-in at the other seat, which hashes her
        // password and stores a mark of its own.
        talvo::test::WorkerRun other;
        QByteArray byTheOtherSeat;
        const auto otherSeatLogsIn = [&] {
            other = talvo::test::runWorker(talvo::test::workerPath(QStringLiteral("students_worker")),
                                           {"login", "RUIZ ANA", "a", "2"}, fx.dir.path());
            byTheOtherSeat = fx.dir.read(QStringLiteral("usuarios/registro.dat"));
        };
        if (folderBusy) {
            talvo::test::OtherSeatHolding busy(fx.dir.path(), 200);
            QVERIFY(busy.holding());
            QTest::keyClick(window, Qt::Key_Return);
            QVERIFY(busy.letGo());
            QCOMPARE(fx.dir.read(QStringLiteral("usuarios/registro.dat")), old);
        } else {
            // At the log-in's first read here, which has the users file open
            // and so still reads the plain password. Written again first
            // (the same bytes, a new change time): the window's own look at
            // the list may have read it lately, and a file read unchanged is
            // not read again.
            fx.dir.write(QStringLiteral("usuarios/registro.dat"), old);
            // The log-in reads on a thread of its own: the other seat is
            // run by the window's thread (a process is started and waited
            // for there), the log-in held at its read meanwhile.
            std::atomic<int> reads{0};
            QSemaphore otherDone;
            DiskSteps::setReadHook([&](qint64 wanted) {
                if (++reads == 1) {
                    if (QThread::currentThread() == qApp->thread()) {
                        otherSeatLogsIn();
                    } else {
                        QMetaObject::invokeMethod(
                            qApp,
                            [&] {
                                otherSeatLogsIn();
                                otherDone.release();
                            },
                            Qt::QueuedConnection);
                        otherDone.acquire();
                    }
                }
                return wanted;
            });
            QTest::keyClick(window, Qt::Key_Return);
            DiskSteps::setReadHook({});
            QVERIFY2(other.exitCode == 0, (other.out + other.err).constData());
            QCOMPARE(fx.dir.read(QStringLiteral("usuarios/registro.dat")), byTheOtherSeat);
        }
        QVERIFY(fx.dialogs->boxes().isEmpty());
        QVERIFY(!f->Frame3->isHidden());

        pressByKeys(window, f->Command4[0]); // "Iniciar Sesión"
        WindowFixture::flush();
        QVERIFY(fx.dialogs->boxes().isEmpty());
        QCOMPARE(fx.main->usuario(), QStringLiteral("RUIZ ANA"));
        // Her account as the users file holds it: hashed by the other seat,
        // or still plain.
        QCOMPARE(fx.main->accountKey(), loggedIn(QStringLiteral("RUIZ ANA")).key);

        // Her test of topic 4, every answer right; the other seat hashes her
        // password while it is open when the busy folder kept her log-in
        // from doing so.
        fx.main->setTema(4); // as the Tests menu does
        fx.main->hide();
        windows().show(talvo::window::Form8);
        Form8 *f8 = windows().find<Form8>(talvo::window::Form8);
        QVERIFY(f8);
        if (folderBusy) {
            otherSeatLogsIn();
            QVERIFY2(other.exitCode == 0, other.err.constData());
        }
        QVERIFY(isPasswordHash(loggedIn(QStringLiteral("RUIZ ANA")).key));
        for (int q = 1; q <= 10; ++q) {
            userClick(answerOf(f8, 0));
            userClick(f8->Command10[1]);
        }
        WindowFixture::flush();
        QStringList marks = vacios();
        marks[2] = QStringLiteral("7"); // the other seat's
        marks[4] = QStringLiteral("10");
        QCOMPARE(readResults(fx.dir, QStringLiteral("RUIZ ANA")), marks);
        QVERIFY(fx.dialogs->boxes().isEmpty());
        QCOMPARE(fx.main->usuario(), QStringLiteral("RUIZ ANA"));
    }

    // A student on her page deletes her account, which another seat (a
    // child process) deleted and registered again for someone else
    // meanwhile: the new account and its marks stay, she is told so and
    // the log-in page shows. With her account still hers, it goes.
    void ownDeletionOnlyOfTheAccountOpened_data()
    {
        QTest::addColumn<bool>("registeredAgain");
        QTest::newRow("her account still hers: deleted") << false;
        QTest::newRow("deleted and registered again by another seat: nothing deleted") << true;
    }
    void ownDeletionOnlyOfTheAccountOpened()
    {
        QFETCH(bool, registeredAgain);
        WindowFixture fx;
        Form2 *f = onHerPage(fx);
        if (registeredAgain)
            otherSeat(fx, {{"delete", "RUIZ ANA"}, {"register", "RUIZ ANA", "OTRA"}, {"store", "RUIZ ANA", "2", "9"}});
        const auto before = talvo::test::snapshot(fx.dir.path());
        fx.dialogs->answer(MessageAnswer::Ok); // the confirmation
        fx.dialogs->answer(MessageAnswer::Ok); // what she is told
        userClick(f->Command4[1]);             // "Eliminar Usuario"
        WindowFixture::flush();
        if (registeredAgain) {
            QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
            QCOMPARE(talvo::fieldsOfContent(before.value(QStringLiteral("usuarios/RUIZ ANA.dat"))).value(2),
                     QStringLiteral("9"));
            QCOMPARE(fx.dialogs->last().title, QStringLiteral("Error"));
            QCOMPARE(fx.dialogs->last().text,
                     QStringLiteral("Su cuenta, RUIZ ANA, se ha eliminado y ese nombre se ha vuelto a registrar para "
                                    "otra cuenta; no se ha eliminado nada.\nPara seguir, inicie sesión con una cuenta "
                                    "registrada."));
        } else {
            QVERIFY(!QFileInfo::exists(fx.dir.file(QStringLiteral("usuarios/RUIZ ANA.dat"))));
            QCOMPARE(fx.dialogs->last().text, QStringLiteral("La operación se ha realizado correctamente."));
        }
        QCOMPARE(fx.dialogs->pending(), 0);
        QVERIFY(!f->Frame2->isHidden());
        QCOMPARE(listed(f),
                 registeredAgain ? QStringList({"ADMINISTRADOR", "RUIZ ANA"}) : QStringList{"ADMINISTRADOR"});
    }

    // A student in session whose account another seat (a child process)
    // deleted opens Control de Usuarios: told so, his session ends there
    // (status bar, Herramientas), and Salir leaves it ended.
    void controlDeUsuariosEndsTheSessionOfAnAccountGone()
    {
        WindowFixture fx;
        Form2 *f = onHerPage(fx);
        userClick(f->Command4[0]); // "Iniciar Sesión"
        WindowFixture::flush();
        QCOMPARE(fx.main->usuario(), QStringLiteral("RUIZ ANA"));
        QCOMPARE(fx.main->statusPanelText(3), QStringLiteral("RUIZ ANA"));
        QVERIFY(fx.main->menuItem(QStringLiteral("menuherramientas"))->isEnabled());
        otherSeat(fx, {{"delete", "RUIZ ANA"}});
        const auto before = talvo::test::snapshot(fx.dir.path());

        fx.dialogs->answer(MessageAnswer::Ok);
        f = openForm2(); // Archivo > Control de Usuarios
        QVERIFY(f);
        noSessionAndOneBox(fx, before, QStringLiteral("Error"),
                           QStringLiteral("Su cuenta, RUIZ ANA, ya no existe en este equipo; su sesión ha terminado.\n"
                                          "Para seguir, inicie sesión con una cuenta registrada."));
        QVERIFY(!f->Frame2->isHidden());
        QCOMPARE(listed(f), QStringList{"ADMINISTRADOR"});
        userClick(f->Command1[2]); // "Salir"
        QCOMPARE(fx.main->statusPanelText(3), QString());
        QVERIFY(!fx.main->menuItem(QStringLiteral("menuherramientas"))->isEnabled());
        QCOMPARE(fx.dialogs->boxes().size(), 1);
    }

    void registrationStoresCapitalsAndDoesNotLogIn()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}});
        Form2 *f = openForm2();
        typeRegistration(f, QStringLiteral("  maría josé "), QStringLiteral(" garcía  lópez"),
                         QStringLiteral("mi clave"), QStringLiteral("Mi Clave"));
        QVERIFY(!f->Frame1->isHidden());
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command2[0]);

        const auto &box = fx.dialogs->last();
        QCOMPARE(box.text, QStringLiteral("Su registro se ha realizado con exito.\nNOMBRE: GARCÍA  LÓPEZ MARÍA JOSÉ\n"
                                          "Recuerde su contraseña"));
        QCOMPARE(box.title, QStringLiteral("Registro"));
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QCOMPARE(box.icon, MessageIcon::None);
        for (QLineEdit *t : f->Text1)
            QVERIFY(t->text().isEmpty());
        QVERIFY(f->Frame1->isHidden());
        QVERIFY(!f->Frame2->isHidden());
        QCOMPARE(f->Label1[0]->text(), QStringLiteral("Existen 2 usuarios registrados a TALVO en este equipo."));
        QCOMPARE(listed(f), QStringList({"ADMINISTRADOR", "GARCÍA  LÓPEZ MARÍA JOSÉ"}));
        QCOMPARE(talvo::test::students::readResults(fx.dir, QStringLiteral("GARCÍA  LÓPEZ MARÍA JOSÉ")),
                 talvo::test::students::vacios());
        const auto records = UsersFile::read();
        QCOMPARE(records->size(), 2);
        QVERIFY(
            UsersFile::checkPassword(*records, QStringLiteral("GARCÍA  LÓPEZ MARÍA JOSÉ"), QStringLiteral("MI CLAVE")));
        QCOMPARE(fx.main->usuario(), QString());
        fx.shot(f, QStringLiteral("form2_login"), f->Frame2, kWindowBack);
    }

    void registrationRefusals_data()
    {
        QTest::addColumn<QStringList>("typed"); // nombre, apellidos, contraseña, repetición
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");
        const QString blank = "Uno o varios de los campos están en blanco, vuelva a introducir los datos";
        const QString mismatch = "Los campos Contraseña y Rep. Contraseña no coinciden, vuelva a introducirlos.";
        const QString taken = "Existe un usuario registrado con ese nombre, repita la operación con otro nombre";
        const QString quote = "El nombre no puede contener el carácter «\"», vuelva a introducir los datos.";
        const QString control = "El nombre no puede contener un carácter de control, vuelva a introducir los datos.";
        const QString pathChars = "El nombre no puede contener ninguno de los caracteres \\ / : * ? < > |, vuelva a "
                                  "introducir los datos.";
        QTest::newRow("blank after trimming")
            << QStringList{" ana ", "   ", "x", "x"} << blank << QStringList{"ana", "", "x", "x"};
        QTest::newRow("passwords differ")
            << QStringList{"ana", "ruiz", "uno", "dos"} << mismatch << QStringList{"ANA", "RUIZ", "", ""};
        QTest::newRow("name taken, other case")
            << QStringList{" Luis", "blanco ", "z", "Z"} << taken << QStringList{"", "", "", ""};
        QTest::newRow("double quote in name")
            << QStringList{"ana", "o\"neil", "x", "x"} << quote << QStringList{"ANA", "O\"NEIL", "X", "X"};
        QTest::newRow("control character in name")
            << QStringList{"ana", "ru\tiz", "x", "x"} << control << QStringList{"ANA", "RU\tIZ", "X", "X"};
        QTest::newRow("path in name") << QStringList{"ana", "../../x", "x", "x"} << pathChars
                                      << QStringList{"ANA", "../../X", "X", "X"};
        QTest::newRow("not Windows-1252 in name")
            << QStringList{"łukasz", "nowak", "x", "x"}
            << "El nombre no puede contener el carácter «Ł», vuelva a introducir los datos."
            << QStringList{"ŁUKASZ", "NOWAK", "X", "X"};
        QTest::newRow("double quote in password")
            << QStringList{"ana", "ruiz", "a\"b", "a\"b"}
            << "La contraseña no puede contener el carácter «\"», vuelva a introducirla."
            << QStringList{"ANA", "RUIZ", "", ""};
        QTest::newRow("not Windows-1252 in password")
            << QStringList{"ana", "ruiz", "ω", "ω"}
            << "La contraseña no puede contener el carácter «Ω», vuelva a introducirla."
            << QStringList{"ANA", "RUIZ", "", ""};
    }

    void registrationRefusals()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, text);
        QFETCH(QStringList, after);
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"BLANCO LUIS", "Q"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("BLANCO LUIS"), talvo::test::students::vacios());
        const QByteArray before = fx.dir.read(QStringLiteral("usuarios/registro.dat"));
        Form2 *f = openForm2();
        typeRegistration(f, typed[0], typed[1], typed[2], typed[3]);
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command2[0]);
        QCOMPARE(fx.dialogs->boxes().size(), 1);
        QCOMPARE(fx.dialogs->last().text, text);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Conflicto"));
        QCOMPARE(fx.dialogs->last().icon, MessageIcon::Critical);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f->Text1[i]->text(), after[i]);
        QVERIFY(!f->Frame1->isHidden());
        QCOMPARE(fx.dir.read(QStringLiteral("usuarios/registro.dat")), before);
        QCOMPARE(QDir(fx.dir.file(QStringLiteral("usuarios"))).entryList(QDir::Files).size(), 2);
        QVERIFY(QDir(fx.dir.path()).entryList(QDir::Files).isEmpty());
    }

    void cancelLeavesTheRegistrationPage()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}});
        Form2 *f = openForm2();
        typeRegistration(f, QStringLiteral("ana"), QStringLiteral("ruiz"), QString(), QString());
        fx.shot(f, QStringLiteral("form2_registration"), f->Frame1, kWindowBack);
        userClick(f->Command2[1]);
        QVERIFY(f->Frame1->isHidden());
        QVERIFY(!f->Frame2->isHidden());
        // What was typed is given up with the form.
        for (QLineEdit *t : f->Text1)
            QVERIFY(t->text().isEmpty());
        QCOMPARE(listed(f), QStringList({"ADMINISTRADOR"}));
    }

    void login_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // How the password is sent: a click on "Aceptar", or a key in the box.
        QTest::addColumn<int>("key");
        QTest::newRow("small letters") << "mi clave" << true << 0;
        QTest::newRow("capitals") << "MI CLAVE" << true << 0;
        QTest::newRow("mixed") << "Mi cLave" << true << 0;
        QTest::newRow("wrong") << "mi llave" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("the stored hash itself") << "$HASH" << false << 0;
        QTest::newRow("Return") << "mi clave" << true << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << "MI CLAVE" << true << int(Qt::Key_Enter);
        QTest::newRow("wrong, Return") << "mi llave" << false << int(Qt::Key_Return);
    }

    void login()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(int, key);
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"RUIZ ANA", "mi clave"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("RUIZ ANA"), talvo::test::students::vacios());
        if (typed == QLatin1String("$HASH"))
            typed = UsersFile::storedPassword(*UsersFile::read(), QStringLiteral("RUIZ ANA")).value();
        Form2 *f = openForm2();
        QVERIFY(choose(f, QStringLiteral("RUIZ ANA")));
        QVERIFY(f->Command3[0]->isEnabled());
        QVERIFY(!f->Label2[8]->isHidden());
        userType(f->Text2, typed);
        if (!accepted)
            fx.dialogs->answer(MessageAnswer::Ok);
        if (key) {
            // The key goes where the typing left the focus: the password box.
            QVERIFY(QTest::qWaitForWindowActive(f));
            QWidget *focus = QApplication::focusWidget();
            QCOMPARE(focus, static_cast<QWidget *>(f->Text2));
            QTest::keyClick(focus, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        } else {
            userClick(f->Command3[0]);
        }
        if (accepted) {
            QVERIFY(fx.dialogs->boxes().isEmpty());
            QVERIFY(f->Frame2->isHidden());
            QVERIFY(!f->Frame3->isHidden());
            QVERIFY(!f->Frame4[1]->isHidden());
            QCOMPARE(f->Label3[0]->text(), QStringLiteral("RUIZ ANA"));
            QCOMPARE(f->Label1[0]->text(), QString());
        } else {
            QCOMPARE(fx.dialogs->last().text,
                     QStringLiteral("La contraseña introducida no es válida, vuelva a introducirla."));
            QCOMPARE(fx.dialogs->last().title, QStringLiteral("Conflicto"));
            QCOMPARE(fx.dialogs->last().icon, MessageIcon::Critical);
            QVERIFY(f->Text2->text().isEmpty());
            QVERIFY(!f->Frame2->isHidden());
            QVERIFY(f->Frame3->isHidden());
        }
    }

    void studentPageShowsMarks_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("shown"); // the nine marks, the final one last
        QTest::addColumn<QString>("colors");    // of each: G green, R red, N "No Evaluado"
        QTest::addColumn<bool>("testGeneral");
        const QString ne = QStringLiteral("No Evaluado");
        QTest::newRow("new student") << talvo::test::students::vacios() << QStringList(9, ne) << "NNNNNNNNN" << false;
        QTest::newRow("all marked") << QStringList{"8", "7", "8", "6", "9", "5", "7", "8"}
                                    << QStringList{"8", "7", "8", "6", "9", "5", "7", "8", "7,57"} << "GGGGGGGGG"
                                    << true;
        QTest::newRow("general not taken")
            << QStringList{"vacio", "7", "8", "6", "9", "5", "7", "8"}
            << QStringList{ne, "7", "8", "6", "9", "5", "7", "8", ne} << "NGGGGGGGN" << true;
        // 4,5 counts 4, even: red.
        QTest::newRow("topic 4 missing") << QStringList{"4,5", "7", "8", "6", "vacio", "5", "7", "8"}
                                         << QStringList{"4,5", "7", "8", "6", ne, "5", "7", "8", ne} << "RGGGNGGGN"
                                         << false;
        QTest::newRow("failing") << QStringList{"4,5", "4", "4", "4", "4", "4", "4", "5"}
                                 << QStringList{"4,5", "4", "4", "4", "4", "4", "4", "5", "4,07"} << "RRRRRRRGR"
                                 << true;
    }

    void studentPageShowsMarks()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, shown);
        QFETCH(QString, colors);
        QFETCH(bool, testGeneral);
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"RUIZ ANA", "A"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("RUIZ ANA"), fields);
        Form2 *f = openForm2();
        logIn(fx, f, QStringLiteral("RUIZ ANA"), QStringLiteral("a"));
        // &H8000000B, the inactive border color of the classic desktop scheme.
        const QColor notEvaluated(0xD4, 0xD0, 0xC8);
        for (int k = 0; k < 9; ++k) {
            QCOMPARE(f->Label4[k]->text(), shown[k]);
            const QChar c = colors[k];
            QCOMPARE(foreOf(f->Label4[k]), c == 'G'   ? colorFromBgr(0xC000)
                                           : c == 'R' ? colorFromBgr(0xFF)
                                                      : notEvaluated);
        }
        QCOMPARE(f->Command4[1]->text(), QStringLiteral("Eliminar Usuario"));
        for (int i = 0; i <= 3; ++i)
            QVERIFY(!f->Command4[i]->isHidden());
        if (QTest::currentDataTag() == QLatin1String("all marked"))
            fx.shot(f, QStringLiteral("form2_student"), f->Frame3, kWindowBack);

        fx.main->hide();
        userClick(f->Command4[0]); // "Iniciar Sesión"
        WindowFixture::flush();
        QVERIFY(!windows().find(talvo::window::Form2));
        QVERIFY(fx.main->isVisible());
        QCOMPARE(fx.main->usuario(), QStringLiteral("RUIZ ANA"));
        QCOMPARE(fx.main->statusPanelText(3), QStringLiteral("RUIZ ANA"));
        for (const char *m : {"menuimprimir", "menuherramientas", "menuejemplos", "menuayuda", "menutests"})
            QVERIFY2(fx.main->menuItem(QLatin1String(m))->isEnabled(), m);
        QVERIFY(!fx.main->menuItem(QStringLiteral("menueditor"))->isVisible());
        QCOMPARE(fx.main->menuItem(QStringLiteral("menutest"), 9)->isEnabled(), testGeneral);
    }

    void administratorLogsIn()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}});
        Form2 *f = openForm2();
        logIn(fx, f, QStringLiteral("ADMINISTRADOR"), QStringLiteral("clave admin"));
        QVERIFY(!f->Frame4[2]->isHidden());
        QVERIFY(f->Frame4[1]->isHidden());
        QCOMPARE(f->Combo1->count(), 0);
        QVERIFY(!f->Command4[6]->isEnabled());
        for (QLabel *l : f->Label5)
            QVERIFY(l->text().isEmpty());
        QCOMPARE(f->Command4[1]->text(), QStringLiteral("Cambiar Contraseña ADMINISTRADOR"));
        userClick(f->Command4[0]);
        WindowFixture::flush();
        QCOMPARE(fx.main->usuario(), QStringLiteral("ADMINISTRADOR"));
        QVERIFY(fx.main->menuItem(QStringLiteral("menueditor"))->isVisible());
        QVERIFY(fx.main->menuItem(QStringLiteral("menueditor"))->isEnabled());
        QVERIFY(!fx.main->menuItem(QStringLiteral("menutests"))->isEnabled());
        QVERIFY(fx.main->menuItem(QStringLiteral("menuherramientas"))->isEnabled());
    }

    void administratorPasswordChange_data()
    {
        QTest::addColumn<QStringList>("typed"); // actual, nueva, repetición
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("accepted") << QStringList{" clave admin ", "nueva", "NUEVA "} << QString()
                                  << QStringList{"CLAVE ADMIN", "NUEVA", "NUEVA"};
        QTest::newRow("blank") << QStringList{"clave admin", " ", "nueva"}
                               << "Uno o varios de los campos están en blanco, vuelva a introducir los datos"
                               << QStringList{"clave admin", "", "nueva"};
        QTest::newRow("wrong current") << QStringList{"clave", "nueva", "nueva"}
                                       << "La contraseña actual introducida no es válida, vuelva a introducirla."
                                       << QStringList{"", "nueva", "nueva"};
        QTest::newRow("new pair differs")
            << QStringList{"clave admin", "nueva", "otra"}
            << "Los campos Nueva contraseña Contraseña y Rep. N. Contraseña no coinciden, vuelva a introducirlos."
            << QStringList{"CLAVE ADMIN", "", ""};
        QTest::newRow("quote in new password")
            << QStringList{"clave admin", "a\"b", "a\"b"}
            << "La contraseña no puede contener el carácter «\"», vuelva a introducirla."
            << QStringList{"CLAVE ADMIN", "", ""};
    }

    void administratorPasswordChange()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, refusal);
        QFETCH(QStringList, after);
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"RUIZ ANA", "A"}, {"ADMINISTRADOR", kAdminPassword}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("RUIZ ANA"), talvo::test::students::vacios());
        const QByteArray before = fx.dir.read(QStringLiteral("usuarios/registro.dat"));
        Form2 *f = openForm2();
        logIn(fx, f, QStringLiteral("ADMINISTRADOR"), kAdminPassword);

        // A cancelled confirmation changes nothing.
        fx.dialogs->answer(MessageAnswer::Cancel);
        userClick(f->Command4[1]);
        QVERIFY(f->Frame4[0]->isHidden());
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command4[1]);
        QCOMPARE(fx.dialogs->last().text,
                 QStringLiteral("¿Está seguro de que desea cambiar la contraseña del ADMINISTRADOR?"));
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("¡¡¡ATENCIÓN!!!"));
        QCOMPARE(fx.dialogs->last().buttons, MessageButtons::OkCancel);
        QVERIFY(!f->Frame4[0]->isHidden());
        QVERIFY(f->Frame4[2]->isHidden());
        for (int i = 0; i <= 3; ++i)
            QVERIFY(f->Command4[i]->isHidden());
        for (int i = 0; i < 3; ++i)
            userType(f->Text3[i], typed[i]);
        if (QTest::currentDataTag() == QLatin1String("accepted"))
            fx.shot(f, QStringLiteral("form2_password_change"), f->Frame3, kWindowBack);
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command4[4]);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f->Text3[i]->text(), after[i]);
        const QStringList stored = parseFields(Cp1252::decode(fx.dir.read(QStringLiteral("usuarios/registro.dat"))));
        if (refusal.isEmpty()) {
            QCOMPARE(fx.dialogs->last().text, QStringLiteral("La operación se ha realizado correctamente."));
            QCOMPARE(fx.dialogs->last().title, QStringLiteral("Información"));
            QVERIFY(!f->Frame4[2]->isHidden());
            QVERIFY(f->Frame4[0]->isHidden());
            QCOMPARE(stored[0], QStringLiteral("RUIZ ANA"));
            QCOMPARE(stored[2], QStringLiteral("ADMINISTRADOR"));
            QVERIFY(verifyPassword(stored[3], QStringLiteral("NUEVA")));
            QCOMPARE(talvo::test::students::lines(stored.mid(0, 2)),
                     fx.dir.read(QStringLiteral("usuarios/registro.dat"))
                         .left(talvo::test::students::lines(stored.mid(0, 2)).size()));
        } else {
            QCOMPARE(fx.dialogs->last().text, refusal);
            QCOMPARE(fx.dialogs->last().title, QStringLiteral("Conflicto"));
            QCOMPARE(fx.dialogs->last().icon, MessageIcon::Critical);
            QVERIFY(!f->Frame4[0]->isHidden());
            QCOMPARE(fx.dir.read(QStringLiteral("usuarios/registro.dat")), before);
        }
    }

    // The three boxes of the password change stand in one column, as do
    // their captions' right edges.
    void passwordChangeBoxesStandInLine()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}});
        Form2 *f = openForm2();
        logIn(fx, f, QStringLiteral("ADMINISTRADOR"), kAdminPassword);
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command4[1]); // "Cambiar Contraseña ADMINISTRADOR"
        QVERIFY(!f->Frame4[0]->isHidden());
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(f->Text3[i]->geometry().left(), f->Text3[0]->geometry().left());
            QCOMPARE(f->Text3[i]->width(), f->Text3[0]->width());
            QCOMPARE(f->Label2[9 + i]->geometry().right(), f->Label2[9]->geometry().right());
        }
    }

    void administratorCancelsThePasswordChange()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"RUIZ ANA", "A"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("RUIZ ANA"), talvo::test::students::vacios());
        const QByteArray before = fx.dir.read(QStringLiteral("usuarios/registro.dat"));
        Form2 *f = openForm2();
        logIn(fx, f, QStringLiteral("ADMINISTRADOR"), kAdminPassword);
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command4[1]); // "Cambiar Contraseña ADMINISTRADOR"
        userType(f->Text3[0], kAdminPassword);
        userType(f->Text3[1], QStringLiteral("nueva"));
        userType(f->Text3[2], QStringLiteral("nueva"));
        userClick(f->Command4[5]); // "Cancelar"
        QCOMPARE(fx.dialogs->boxes().size(), 1);
        QVERIFY(f->Frame4[0]->isHidden());
        QVERIFY(!f->Frame4[2]->isHidden());
        for (int i = 0; i <= 2; ++i)
            QVERIFY(!f->Command4[i]->isHidden());
        QCOMPARE(f->Combo1->currentText(), QStringLiteral("RUIZ ANA"));
        QCOMPARE(fx.dir.read(QStringLiteral("usuarios/registro.dat")), before);
    }

    void administratorDeletesStudents()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir,
                                          {{"ADMINISTRADOR", kAdminPassword}, {"SOTO EVA", "E"}, {"ARCE LUIS", "L"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("SOTO EVA"),
                                            {"6,5", "7", "8", "6", "9", "5", "7", "8"});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("ARCE LUIS"), talvo::test::students::vacios());
        // Eva is logged in the main window when the administrator deletes her.
        fx.main->setUsuario(QStringLiteral("SOTO EVA"));
        fx.main->setAccountKey(loggedIn(QStringLiteral("SOTO EVA")).key);
        Form2 *f = openForm2();
        logIn(fx, f, QStringLiteral("ADMINISTRADOR"), kAdminPassword);
        QCOMPARE(f->Combo1->count(), 2);
        QCOMPARE(f->Combo1->currentText(), QStringLiteral("ARCE LUIS"));
        QCOMPARE(f->Label5[1]->text(), QStringLiteral("No Evaluado"));
        userChooseEntry(f->Combo1, QStringLiteral("SOTO EVA"));
        QCOMPARE(f->Label5[0]->text(), QStringLiteral("6,5"));
        QCOMPARE(f->Label5[8]->text(), QStringLiteral("6,57"));
        QCOMPARE(foreOf(f->Label5[8]), colorFromBgr(0xC000));
        fx.shot(f, QStringLiteral("form2_admin"), f->Frame3, kWindowBack);

        fx.dialogs->answer(MessageAnswer::Cancel);
        userClick(f->Command4[6]);
        QCOMPARE(fx.dialogs->last().text,
                 QStringLiteral("¿Está seguro de que desea eliminar todos los datos correspondientes a SOTO EVA?"));
        QCOMPARE(f->usuario_actual, QStringLiteral("ADMINISTRADOR"));
        QVERIFY(QFile::exists(fx.dir.file(QStringLiteral("usuarios/SOTO EVA.dat"))));

        fx.dialogs->answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
        userClick(f->Command4[6]);
        QCOMPARE(fx.dialogs->last().text, QStringLiteral("La operación se ha realizado correctamente."));
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Información"));
        QVERIFY(!QFile::exists(fx.dir.file(QStringLiteral("usuarios/SOTO EVA.dat"))));
        QCOMPARE(UsersFile::names(*UsersFile::read()), QStringList({"ADMINISTRADOR", "ARCE LUIS"}));
        QCOMPARE(f->Combo1->count(), 1);
        QCOMPARE(f->Combo1->currentText(), QStringLiteral("ARCE LUIS"));
        QCOMPARE(f->usuario_actual, QStringLiteral("ADMINISTRADOR"));
        QCOMPARE(f->num_usuarios, 2);
        // She is logged out of the main window.
        QCOMPARE(fx.main->usuario(), QString());
        QCOMPARE(fx.main->statusPanelText(3), QString());
        QVERIFY(!fx.main->menuItem(QStringLiteral("menuherramientas"))->isEnabled());
        QVERIFY(!fx.main->menuItem(QStringLiteral("menutest"), 9)->isEnabled());

        // Deleting the last student leaves the empty view.
        fx.dialogs->answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
        userClick(f->Command4[6]);
        QCOMPARE(f->Combo1->count(), 0);
        QVERIFY(!f->Command4[6]->isEnabled());
        QVERIFY(f->Label5[8]->text().isEmpty());
        QVERIFY(!QFile::exists(fx.dir.file(QStringLiteral("usuarios/ARCE LUIS.dat"))));
        userClick(f->Command4[2]); // "Volver Atrás"
        QCOMPARE(f->Label1[0]->text(), QStringLiteral("Existen 1 usuarios registrados a TALVO en este equipo."));
        QCOMPARE(listed(f), QStringList({"ADMINISTRADOR"}));
    }

    // The administrator's deletion of ESCOBAR EVA stalls once her result
    // file is moved aside; meanwhile another seat takes the folder over and
    // registers ESCOBAR EVA again, a new student who stores a mark. When the
    // stalled seat goes on, the box says what happened and offers no
    // Reintentar (Return on it would have deleted the new account); the new
    // account and its file stay byte for byte. Chosen again, she is the new
    // account, and is deleted.
    void administratorRetryKeepsAnAccountRegisteredAgain()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"ESCOBAR EVA", "E"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("ESCOBAR EVA"), talvo::test::students::vacios());
        Form2 *f = openForm2();
        logIn(fx, f, QStringLiteral("ADMINISTRADOR"), kAdminPassword);
        QCOMPARE(f->Combo1->currentText(), QStringLiteral("ESCOBAR EVA"));

        QMap<QString, QByteArray> registeredAgain;
        bool stalled = false;
        DiskSteps::setHook([&](DiskStep s) {
            if (s != DiskStep::Discard || stalled)
                return true;
            stalled = true;
            // Another seat finds the lock abandoned and takes the folder.
            const QDir usuarios(fx.dir.file(QStringLiteral("usuarios")));
            for (const QString &lock :
                 usuarios.entryList({QStringLiteral(".talvo.lock.*")}, QDir::Files | QDir::Hidden))
                QFile::remove(usuarios.filePath(lock));
            otherSeat(fx, {{"register", "ESCOBAR EVA", "NUEVA"}, {"store", "ESCOBAR EVA", "3", "8"}});
            registeredAgain = talvo::test::snapshot(fx.dir.path());
            return true;
        });
        // Confirmed; then the box, which holds only Aceptar.
        fx.dialogs->answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
        userClick(f->Command4[6]); // "Eliminar Usuario"
        DiskSteps::setHook({});
        WindowFixture::flush();
        QVERIFY(stalled);

        QCOMPARE(fx.dialogs->boxes().size(), 2);
        const auto &box = fx.dialogs->last();
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QVERIFY2(box.text.contains(QStringLiteral("ESCOBAR EVA vuelve a estar en la lista de usuarios: se ha "
                                                  "registrado de nuevo mientras tanto"))
                     && !box.text.contains(QStringLiteral("Reintentar")),
                 qPrintable(box.text));
        QCOMPARE(talvo::test::snapshot(fx.dir.path()), registeredAgain);
        QCOMPARE(readResults(fx.dir, QStringLiteral("ESCOBAR EVA")).value(3), QStringLiteral("8"));
        QCOMPARE(f->Combo1->currentText(), QStringLiteral("ESCOBAR EVA"));

        // The list read again names the new account: chosen, it goes.
        fx.dialogs->clear();
        fx.dialogs->answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
        userClick(f->Command4[6]);
        QCOMPARE(fx.dialogs->last().text, QStringLiteral("La operación se ha realizado correctamente."));
        QVERIFY(!QFile::exists(fx.dir.file(QStringLiteral("usuarios/ESCOBAR EVA.dat"))));
        QCOMPARE(UsersFile::names(*UsersFile::read()), QStringList{"ADMINISTRADOR"});
    }

    // The administrator chose a name whose account was deleted, or deleted
    // and registered again, by another seat since his list was read:
    // nothing is deleted, the box says which, and the list is read again.
    void administratorDeletionOfAnAccountReplacedSinceListed_data()
    {
        QTest::addColumn<bool>("registeredAgain");
        QTest::newRow("deleted meanwhile") << false;
        QTest::newRow("registered again meanwhile") << true;
    }
    void administratorDeletionOfAnAccountReplacedSinceListed()
    {
        QFETCH(bool, registeredAgain);
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"ESCOBAR EVA", "E"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("ESCOBAR EVA"), talvo::test::students::vacios());
        Form2 *f = openForm2();
        logIn(fx, f, QStringLiteral("ADMINISTRADOR"), kAdminPassword);
        QList<QStringList> changes{{"delete", "ESCOBAR EVA"}};
        if (registeredAgain)
            changes << QStringList{"register", "ESCOBAR EVA", "NUEVA"};
        otherSeat(fx, changes);
        const auto before = talvo::test::snapshot(fx.dir.path());
        fx.dialogs->answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
        userClick(f->Command4[6]); // "Eliminar Usuario"
        QCOMPARE(talvo::test::snapshot(fx.dir.path()), before);
        QCOMPARE(fx.dialogs->last().buttons, MessageButtons::Ok);
        QCOMPARE(fx.dialogs->last().text,
                 registeredAgain
                     ? QStringLiteral("ESCOBAR EVA se ha vuelto a registrar, como otra cuenta, después de que se "
                                      "leyera la lista de usuarios: no se ha eliminado nada. Si también desea "
                                      "eliminar la nueva cuenta, elíjala de nuevo en la lista.")
                     : QStringLiteral("El usuario ESCOBAR EVA ya no está registrado: no se ha eliminado nada."));
        QCOMPARE(f->Combo1->count(), registeredAgain ? 1 : 0);
        QCOMPARE(f->usuario_actual, QStringLiteral("ADMINISTRADOR"));
    }

    void studentDeletesHisOwnAccount()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir,
                                          {{"ADMINISTRADOR", kAdminPassword}, {"RUIZ ANA", "A"}, {"SOTO EVA", "E"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("RUIZ ANA"), talvo::test::students::vacios());
        talvo::test::students::writeResults(fx.dir, QStringLiteral("SOTO EVA"), talvo::test::students::vacios());
        fx.main->setUsuario(QStringLiteral("RUIZ ANA"));
        fx.main->setAccountKey(loggedIn(QStringLiteral("RUIZ ANA")).key);
        fx.main->menuItem(QStringLiteral("menuherramientas"))->setEnabled(true);
        Form2 *f = openForm2();
        logIn(fx, f, QStringLiteral("RUIZ ANA"), QStringLiteral("a"));

        fx.dialogs->answer(MessageAnswer::Cancel);
        userClick(f->Command4[1]);
        QVERIFY(!f->Frame3->isHidden());
        QCOMPARE(UsersFile::read()->size(), 3);

        fx.dialogs->answer(MessageAnswer::Ok).answer(MessageAnswer::Ok);
        userClick(f->Command4[1]);
        QCOMPARE(fx.dialogs->boxes().at(1).text,
                 QStringLiteral("¿Está seguro de que desea eliminar todos los datos correspondientes a RUIZ ANA?"));
        QCOMPARE(fx.dialogs->last().text, QStringLiteral("La operación se ha realizado correctamente."));
        QVERIFY(f->Frame3->isHidden());
        QVERIFY(!f->Frame2->isHidden());
        QCOMPARE(listed(f), QStringList({"ADMINISTRADOR", "SOTO EVA"}));
        QCOMPARE(f->Label1[0]->text(), QStringLiteral("Existen 2 usuarios registrados a TALVO en este equipo."));
        QVERIFY(!QFile::exists(fx.dir.file(QStringLiteral("usuarios/RUIZ ANA.dat"))));
        QCOMPARE(fx.main->usuario(), QString());
        QVERIFY(!fx.main->menuItem(QStringLiteral("menuherramientas"))->isEnabled());
    }

    void passwordsAreEmptiedWhenTheWindowIsLeft()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"RUIZ ANA", "A"}});
        fx.main->hide();
        Form2 *f = openForm2();
        // A registration begun and left for the login page...
        typeRegistration(f, QStringLiteral("luis"), QString(), QStringLiteral("secreta"), QStringLiteral("secreta"));
        userClick(f->Command2[1]); // "Cancelar": the form is given up, passwords and all
        QVERIFY(f->Text1[2]->text().isEmpty());
        // ...and a password typed there.
        QVERIFY(choose(f, QStringLiteral("RUIZ ANA")));
        userType(f->Text2, QStringLiteral("a"));
        userClick(f->Command1[2]); // "Salir"
        QVERIFY(f->isHidden());
        QVERIFY(fx.main->isVisible());
        QCOMPARE(fx.main->usuario(), QString());
        QVERIFY(f->Text2->text().isEmpty());
        QVERIFY(f->Text1[2]->text().isEmpty());
        QVERIFY(f->Text1[3]->text().isEmpty());

        // The next opening finds the window as it was left, passwords aside.
        QCOMPARE(openForm2(), f);
        QCOMPARE(f->usuario_actual, QStringLiteral("RUIZ ANA"));
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command3[0]);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Conflicto"));

        // The close box unloads it; the next opening starts afresh.
        fx.main->hide();
        // The close box is the window system's, outside the window: what it
        // sends the window is this request to close.
        f->close();
        WindowFixture::flush();
        QVERIFY(fx.main->isVisible());
        Form2 *again = openForm2();
        QVERIFY(again);
        QVERIFY(again->Text1[0]->text().isEmpty());
        QCOMPARE(again->usuario_actual, QStringLiteral("ADMINISTRADOR")); // the list's first name
        QVERIFY(again->Text2->text().isEmpty());
    }

    void damagedUsersFileIsNamed()
    {
        WindowFixture fx;
        const QByteArray damaged = talvo::test::students::lines({"ADMINISTRADOR", "X", "RUIZ ANA"});
        fx.dir.write(QStringLiteral("usuarios/registro.dat"), damaged);
        fx.dialogs->answer(MessageAnswer::Ok);
        Form2 *f = openForm2();
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Error"));
        QVERIFY(fx.dialogs->last().text.contains(QStringLiteral("usuarios/registro.dat")));
        typeRegistration(f, QStringLiteral("luis"), QStringLiteral("arce"), QStringLiteral("x"), QStringLiteral("x"));
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command2[0]);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Error"));
        QCOMPARE(fx.dir.read(QStringLiteral("usuarios/registro.dat")), damaged);
    }

    void missingResultFileIsNamed()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"RUIZ ANA", "A"}});
        Form2 *f = openForm2();
        fx.dialogs->answer(MessageAnswer::Ok);
        logIn(fx, f, QStringLiteral("RUIZ ANA"), QStringLiteral("a"));
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("Error"));
        QVERIFY(fx.dialogs->last().text.contains(QStringLiteral("usuarios/RUIZ ANA.dat")));
        userClick(f->Command4[0]);
        WindowFixture::flush();
        QCOMPARE(fx.main->usuario(), QStringLiteral("RUIZ ANA"));
        QVERIFY(!fx.main->menuItem(QStringLiteral("menutest"), 9)->isEnabled());
    }

    // The box that a student's marks cannot be read opens over his page
    // already drawn (the marks empty), not over the login page he left; the
    // administrator's view of a student without marks alike.
    void missingMarksBoxOpensOverTheDrawnPage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("page"); // the index in Frame4 of the page shown
        QTest::newRow("student") << "RUIZ ANA"
                                 << "a" << 1;
        QTest::newRow("administrator") << "ADMINISTRADOR" << kAdminPassword << 2;
    }
    void missingMarksBoxOpensOverTheDrawnPage()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(int, page);
        WindowFixture fx;
        auto dialogs = std::make_shared<PaintAwareDialogs>();
        setDialogs(dialogs);
        talvo::test::students::writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"RUIZ ANA", "A"}});
        Form2 *f = openForm2();
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const PaintCounter painted(f->Frame4[page]);
        dialogs->counter = &painted;
        dialogs->answer(MessageAnswer::Ok);
        logIn(fx, f, name, password);
        QCOMPARE(dialogs->boxes().size(), 1);
        QCOMPARE(dialogs->last().title, QStringLiteral("Error"));
        QVERIFY(dialogs->last().text.contains(QStringLiteral("usuarios/RUIZ ANA.dat")));
        QCOMPARE(dialogs->paintsWhenAsked.size(), 1);
        QVERIFY2(dialogs->paintsWhenAsked.first() > 0, "the box opened before the page was painted");
    }

    void howTheFinalMarkIsComputed()
    {
        WindowFixture fx;
        talvo::test::students::writeUsers(fx.dir, {{"RUIZ ANA", "A"}});
        talvo::test::students::writeResults(fx.dir, QStringLiteral("RUIZ ANA"), talvo::test::students::vacios());
        Form2 *f = openForm2();
        logIn(fx, f, QStringLiteral("RUIZ ANA"), QStringLiteral("a"));
        fx.dialogs->answer(MessageAnswer::Ok);
        userClick(f->Command4[3]);
        QCOMPARE(fx.dialogs->last().title, QStringLiteral("¿Como se Calcula?"));
        QVERIFY(fx.dialogs->last().text.startsWith(
            QStringLiteral("En esta pantalla se muestra la puntuación (entre 0 y 10)")));
        QVERIFY(fx.dialogs->last().text.endsWith(QStringLiteral("cada uno de los siete temas.")));
        // A click on a caption puts the user's name back in the heading.
        f->Label3[0]->setText(QString());
        userClick(f->Label3[5]); // "Tema 4:"
        QCOMPARE(f->Label3[0]->text(), QStringLiteral("RUIZ ANA"));
    }
};

QTEST_MAIN(TestUserWindow)
#include "test_user_window.moc"
