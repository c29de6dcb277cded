// The user window: registration, login, the user's page with his marks, and
// the administrator's management of students.
#pragma once

#include "user_files.h"

#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>

class QComboBox;
class QFileSystemWatcher;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace talvo::students {

class SaveNotice;

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);

    // Event handlers, by control array and index.
    void Command1_Click(int index);
    void Command2_Click(int index);
    void Command3_Click(int index);
    void Command4_Click(int index);
    void List1_Click();
    void Combo1_Click();
    void Label3_Click(int index);
    // Fills the user's page for usuario_actual.
    void muestra_progresion();
    // The login page afresh, whatever page was shown.
    void showLogIn();

    QString usuario_actual;
    QString contrasena;
    int num_usuarios = 0;

    std::array<QLabel *, 1> Label1{};
    QFrame *Frame1 = nullptr;
    QFrame *Frame2 = nullptr;
    QFrame *Frame3 = nullptr;
    std::array<QFrame *, 3> Frame4{};
    std::array<QLabel *, 12> Label2{};
    std::array<QLineEdit *, 4> Text1{};
    std::array<QPushButton *, 2> Command2{};
    std::array<QPushButton *, 3> Command1{};
    std::array<QPushButton *, 1> Command3{};
    QListWidget *List1 = nullptr;
    QLineEdit *Text2 = nullptr;
    // Label3(11) is not part of the design and stays null.
    std::array<QLabel *, 23> Label3{};
    std::array<QLabel *, 9> Label4{};
    std::array<QLabel *, 9> Label5{};
    std::array<QPushButton *, 7> Command4{};
    QComboBox *Combo1 = nullptr;
    std::array<QLineEdit *, 3> Text3{};
    // Over the page while a change of the users folder takes a while: what
    // it waits for and the way to stop waiting.
    SaveNotice *Aviso = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A close asked for while a handler ran a change comes once the handler
    // is done.
    class CloseWhenAsked {
    public:
        explicit CloseWhenAsked(Form2 *window) : window_(window) {}
        ~CloseWhenAsked();
        CloseWhenAsked(const CloseWhenAsked &) = delete;
        CloseWhenAsked &operator=(const CloseWhenAsked &) = delete;

    private:
        QPointer<Form2> window_;
    };

    void buildWindow();
    // The list and count follow the users file while the window is shown,
    // also when another seat changes it: a look at the file, on another
    // thread, when the file system says it changed (not on every share),
    // when the window is activated and every few seconds.
    void watchUsers();
    void watchUsersFile(const QString &file);
    void lookAtUsers();
    void usersLookedAt();
    // What showUsers() shows, from records already read.
    void listUsers(const QList<UserRecord> &records, bool keepChosen, bool *chosenGone);
    void writeCountCaption();
    void showHeading();
    // The focus on the user's page, shown anew.
    void focusOnPage();
    void showMarks(std::array<QLabel *, 9> &labels, const QString &name);
    // The error box about what the page now shown could not show.
    void errorOverPage(const QString &text);
    void clearMarks(std::array<QLabel *, 9> &labels);
    void clearPasswordBoxes();
    // The account of usuario_actual was deleted elsewhere (or its name
    // registered again): says so with `lost`, ends his session and shows
    // the login page.
    void accountGoneHere(AccountState state, const QString &lost);
    // The user chosen on the login page is no longer registered: says so and
    // shows the login page afresh.
    void nameGone();
    // What the user is told of a name no longer listed.
    static QString goneWords(const QString &name);
    // "Iniciar Sesión" for an account the users file no longer holds
    // (`state`): says what became of it and shows the login page, the name
    // chosen again when it is listed again.
    void accountLostBeforeSession(AccountState state);
    // "Iniciar Sesión": the main window's session for the account opened
    // here, while the users file still holds it.
    void iniciarSesion();
    // The login list's current name chosen when none is: its password box
    // shows, as after a click.
    void chooseCurrentName();
    // A key pressed in the login list; true when it was taken here.
    bool listKey(QKeyEvent *event);
    // Deletes `account` (only while the users file still holds that very
    // account: a name deleted and registered again meanwhile is someone
    // else's), offering to try again while it is still held, and says how it
    // went. False when he is still listed (the user gave it up), or when
    // `own` (the student's own account) is gone or replaced: then the
    // log-in page shows.
    bool deleteUser(const Account &account, bool own);
    // Reads the users file once and shows what it holds: num_usuarios and
    // its caption (but on the user's page, which shows no count) and the
    // login list, the user chosen there kept chosen when `keepChosen` and
    // still listed (else `chosenGone` is set). False when the file cannot
    // be read: the count and the list stay those of the last read.
    bool showUsers(bool keepChosen, bool *chosenGone = nullptr);
    bool confirm(const QString &text);
    void conflict(const QString &text);
    void error(const QString &text);
    void info(const QString &text);

    // The marks shown on a student's page, as read from his result file
    // (empty when it could not be read).
    QStringList marcas_;
    // What tells the account usuario_actual logged in with from a later one
    // of the same name (his password field as the log-in left it).
    QString cuenta_;
    // The same for each name of the administrator's list as it was read:
    // what he chose is deleted only while it is still that account.
    QHash<QString, QString> cuentas_listadas_;

    QTimer *usersTimer_ = nullptr;
    QFileSystemWatcher *usersWatch_ = nullptr;
    // What a look at the users file found: its records, and the file to
    // watch (a real path; empty when it is missing).
    struct UsersLook {
        std::optional<QList<UserRecord>> records;
        QString file;
    };
    QFutureWatcher<UsersLook> usersRead_;
};

} // namespace talvo::students
