// The users file and the result files kept below "usuarios\": who is
// registered (name and password hash) and the marks of each student's eight
// tests. Every rewrite is atomic: the old file stays whole until the new one
// takes its place.
#pragma once

#include "change_ticket.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvo::students {

inline const QString kAdministrador = QStringLiteral("ADMINISTRADOR");
// The text a result field holds while its test has not been taken.
inline const QString kVacio = QStringLiteral("vacio");
// Fields of a result file: 1 the general test, 2 to 8 topics 1 to 7.
constexpr int kResultFields = 8;

struct UserRecord {
    QString name;
    QString password; // a hash; an old file may still hold a plain password in capitals
};

// One account, as a session keeps it: the name, and what tells the account
// from a later one of the same name, the password field the users file held
// for it when its user logged in (a salted hash, which a new registration
// never shares; an old plain password until its user logs in).
struct Account {
    QString name;
    QString key;
};

// What the users file says of an account a session holds.
enum class AccountState {
    Held,     // still there, the same account
    Gone,     // the name is no longer listed
    Replaced, // the name is listed again, for another account (or another password)
};

namespace UsersFile {

// "usuarios\registro.dat"
QString path();
// Creates the users file empty when it is missing; false (with `error`) when
// it cannot be created.
bool ensureExists(QString *error = nullptr);
// Every record in file order. Empty optional (with `error` naming the file)
// when the file cannot be read or ends inside a record.
std::optional<QList<UserRecord>> read(QString *error = nullptr);
QStringList names(const QList<UserRecord> &records);
// Every name but the administrator's, in file order.
QStringList students(const QList<UserRecord> &records);
bool isTaken(const QList<UserRecord> &records, const QString &name);
// The password of the last record of that name; empty optional when there is none.
std::optional<QString> storedPassword(const QList<UserRecord> &records, const QString &name);
// True when `typed` is the stored password of `name`.
bool checkPassword(const QList<UserRecord> &records, const QString &name, const QString &typed);
// The account `name` has in `records` (the last record of that name); none
// when the name is not listed.
std::optional<Account> accountOf(const QList<UserRecord> &records, const QString &name);
// The account of `name` as the users file holds it now, as a log-in takes it;
// none when the file cannot be read (with `error`) or does not list `name`.
std::optional<Account> account(const QString &name, QString *error = nullptr);
// Whether `records` still hold `account`. An account known by an old plain
// password is still held once that password is hashed.
AccountState stateOf(const QList<UserRecord> &records, const Account &account);
// The same read from the users file; none (with `error` saying why) when it
// cannot be read: a file that cannot be read tells nothing of the account.
std::optional<AccountState> stateOf(const Account &account, QString *error = nullptr);

// Every change below runs under the lock of the users folder, so that two
// copies of the program sharing it never undo each other's changes; password
// hashes are made before the lock is taken. On failure `error` says why, in
// Spanish, naming the file. A change given a `ticket` tells it which lock it
// waits for, and asks it before its first write: a change its window has
// stopped meanwhile writes nothing and fails with ChangeTicket::stoppedWords().

// Registers a student: his result file with eight "vacio" fields, then his
// record (name, hash of the password in capitals) at the end of the users
// file. When either step fails nothing is left half done. A result file
// left without its user is replaced only together with the append: when the
// append is refused or fails it stays byte for byte. A name stored
// meanwhile (also one that differs in letter case alone, which would share
// its result file) is refused with `nameTaken` set.
bool registerUser(const QString &name, const QString &typedPassword, QString *error = nullptr,
                  bool *nameTaken = nullptr, ChangeTicket *ticket = nullptr);
// Rewrites the users file without every record of `name`, then deletes his
// result file. When the second step fails he is no longer listed and `error`
// says so.
bool deleteUser(const QString &name, QString *error = nullptr, ChangeTicket *ticket = nullptr);
// A student deleting his own account: deleted only while `opened` is still
// the account the users file holds under that name; otherwise nothing is
// changed and `lost` says what became of it.
bool deleteAccount(const Account &opened, AccountState *lost, QString *error = nullptr, ChangeTicket *ticket = nullptr);
// Rewrites the users file with the hash of `typedPassword` in every record of
// the account's name; the other records keep their place. Fails when the
// file no longer holds `account` (deleted, or its name registered again),
// with `lost` set to what became of it: no new try can store it. On success
// `newKey` gets what tells the account from now on.
bool changePassword(const Account &account, const QString &typedPassword, QString *error = nullptr,
                    AccountState *lost = nullptr, QString *newKey = nullptr, ChangeTicket *ticket = nullptr);
// What a log-in with a name and a typed password comes to.
enum class LogIn {
    Opened,        // the password opens the account of that name
    WrongPassword, // the name is listed, but the password typed is not its own
    NameGone,      // the name is no longer listed
    Unreadable,    // the users file cannot be read
};
// A log-in of `name` with `typedPassword`. When it opens the account,
// `opened` gets the account the users file holds for that name and
// password after the log-in, which its session keeps. An old plain-text
// password becomes a hash now that its own user has typed it: the record
// is read again under the folder's lock, and while it still holds that
// password it gets the hash (every other record stays byte for byte). Found
// hashed meanwhile (the same user logging in at another seat), the stored
// hash is the account's, and nothing is written; changed or gone meanwhile,
// the log-in is refused as that file says. Should the hash not be stored
// (another seat keeps the folder busy, `error` says why), the log-in still
// opens the account with its plain password, which is hashed at a later
// log-in. `error` says why, too, when the users file cannot be read. A
// `ticket` stopped before the hash is stored leaves the plain password, as
// a busy folder does.
LogIn logIn(const QString &name, const QString &typedPassword, Account *opened, QString *error = nullptr,
            ChangeTicket *ticket = nullptr);

} // namespace UsersFile

// What stops `name` (already upper-cased) from being stored as a user name:
// a double quote, a control character, a character Windows-1252 cannot hold
// or one that cannot stand in a file name, or a result file that would take
// the name of one of the program's files or be too long a name for the disk.
// Empty when it can be stored.
QString nameProblem(const QString &name);
// The refusal of a name that is already registered.
QString nameTakenMessage();
// The same for a password.
QString passwordProblem(const QString &password);

// `names` in the order the lists of users show them.
QStringList sortedNames(QStringList names);

// The count caption of the user window.
QString countCaption(int num_usuarios);

namespace ResultFile {

// "usuarios\" + name + ".dat"
QString path(const QString &name);
// Why `name` cannot name a result file of its own (a separator, the name of
// one of the program's files, more than 255 bytes); empty when it can.
QString problem(const QString &name);
// The eight fields in order. Empty optional (with `error` naming the file)
// when the file is missing, does not hold exactly eight fields, or holds a
// field that is neither "vacio" nor a mark from 0 to 10.
std::optional<QStringList> read(const QString &name, QString *error = nullptr);
// Writes a new result file with "vacio" in every field.
bool create(const QString &name, QString *error = nullptr);
// Replaces the field of test `tema` (1 to 7 a topic, 8 the general test) of
// the account's result file by `score`, keeping the other seven as stored,
// under the lock of the users folder. On success `written` gets the eight
// fields now in the file. Nothing is written when the file is missing or
// malformed, nor when the users file no longer holds `account` (deleted
// meanwhile, or its name registered again for another account): then `lost`
// says which, as no new try can store the mark. With a `ticket`, as the
// users file's changes above.
bool storeScore(const Account &account, int tema, const QString &score, QStringList *written = nullptr,
                QString *error = nullptr, AccountState *lost = nullptr, ChangeTicket *ticket = nullptr);
// Index in the field list of the mark of test `tema` (8 is the general test's).
int fieldIndex(int tema);
// True when every topic (fields 2 to 8) holds a mark.
bool allTopicsMarked(const QStringList &fields);

} // namespace ResultFile

} // namespace talvo::students
