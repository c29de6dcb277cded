#include "user_files.h"

#include "marks.h"

#include "app/storage/data_lock.h"
#include "app/storage/data_path.h"
#include "app/storage/deletion.h"
#include "app/storage/durable_file.h"
#include "app/basics/password.h"
#include "app/storage/sequential_file.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <mutex>

namespace talvo::students {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The users file rewritten with `records` as they stand. An old plain-text
// password stays as it is: hashing every one of them at once would hold up
// the window for minutes in a large class. Each is hashed when its own user
// logs in (logIn) or changes it.
bool rewriteUsers(const QList<UserRecord> &records, QString *error)
{
    QStringList texts;
    for (const UserRecord &r : records)
        texts << r.name << r.password;
    QString why;
    if (!copia_auxiliar(UsersFile::path(), texts, &why)) {
        setError(error, why);
        return false;
    }
    return true;
}

// Names of the users folder that belong to the program itself: the users
// file and the temporary name the users file was once rewritten through.
bool isReservedName(const QString &name)
{
    for (const char *own : {"registro", "registroaux"}) {
        if (name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The longest file name the file systems the program runs on accept, in
// bytes of the name as they store it (UTF-8).
constexpr int kMaxFileNameBytes = 255;

QString resultFileName(const QString &name)
{
    return name + QStringLiteral(".dat");
}

// True when `a` and `b` would name one result file: the folder is looked up
// without regard to letter case.
bool sameFile(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The character of `text` that a stored text field cannot hold, if any.
std::optional<QChar> unstorableChar(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == '"')
            return c;
        if (!Cp1252::encode(QString(c)))
            return c;
    }
    return std::nullopt;
}

QString describe(QChar c)
{
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
        return QStringLiteral("un carácter de control");
    return QStringLiteral("el carácter «%1»").arg(c);
}

// Takes `lock` (of the data file `dataName`), telling `ticket` that the
// change waits for it meanwhile.
bool acquireFor(DataLock &lock, const QString &dataName, ChangeTicket *ticket, QString *error)
{
    if (ticket)
        ticket->awaiting(dataName);
    const bool held = lock.acquire(error);
    if (ticket)
        ticket->awaiting(QString());
    return held;
}

// Asked once every lock is held, before the first write: false (with
// `error`) when the window stopped the change while it waited.
bool mayWrite(ChangeTicket *ticket, QString *error)
{
    if (!ticket || ticket->begin())
        return true;
    setError(error, ChangeTicket::stoppedWords());
    return false;
}

// "vacio" or a mark of the scale, 0 to 10.
bool validMark(const QString &field)
{
    return field == kVacio || wholeMark(field).has_value();
}

} // namespace

namespace UsersFile {

QString path()
{
    return QStringLiteral("usuarios\\registro.dat");
}

bool ensureExists(QString *error)
{
    if (DataPath::exists(path()))
        return true;
    FieldWriter w(path(), FieldWriter::Mode::Append);
    if (!w.commit()) {
        setError(error, QStringLiteral("No se ha podido crear el archivo %1.").arg(DataPath::shown(path())));
        return false;
    }
    return true;
}

namespace {

// The users file's bytes and the records they hold.
struct UsersContent {
    QByteArray bytes;
    QList<UserRecord> records;
    // Each name's password as the file holds it (the last record of a name
    // counts): a save asks for one account of thousands.
    QHash<QString, QString> passwords;
};

std::optional<UsersContent> readContent(QString *error)
{
    QString why;
    auto bytes = readDataFile(path(), &why);
    if (!bytes) {
        // A read error names the file already ("No se puede leer el archivo
        // registro.dat: …"): say it once, as the users file. Anything else
        // (an old copy seen, a lost lock) is a sentence of its own.
        const QString readError = QStringLiteral("No se puede leer el archivo %1: ").arg(QFileInfo(path()).fileName());
        setError(error, why.startsWith(readError) ? QStringLiteral("No se puede leer el archivo de usuarios %1: %2")
                                                        .arg(DataPath::shown(path()), why.mid(readError.size()))
                                                  : why);
        return std::nullopt;
    }
    // Every save reads the users file to know the account is still held;
    // in a folder of thousands of students its decoding, not its reading,
    // is what costs: bytes already decoded give the same records again.
    // Those of a file unchanged since it was read are the very bytes kept
    // then (the file layer's), and need no comparison.
    static std::mutex lastMutex;
    static UsersContent last;
    {
        std::lock_guard<std::mutex> g(lastMutex);
        const bool shared = last.bytes.constData() == bytes->constData() && last.bytes.size() == bytes->size();
        if (!last.bytes.isNull() && (shared || last.bytes == *bytes))
            return last;
    }
    const QStringList fields = fieldsOfContent(*bytes);
    if (fields.size() % 2 != 0) {
        setError(error, QStringLiteral("El archivo de usuarios %1 está dañado: termina en medio de un registro.")
                            .arg(DataPath::shown(path())));
        return std::nullopt;
    }
    UsersContent content{*bytes, {}, {}};
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        content.records.append({fields.at(i), fields.at(i + 1)});
        content.passwords.insert(fields.at(i), fields.at(i + 1));
    }
    std::lock_guard<std::mutex> g(lastMutex);
    last = content;
    return content;
}

} // namespace

std::optional<QList<UserRecord>> read(QString *error)
{
    auto content = readContent(error);
    if (!content)
        return std::nullopt;
    return content->records;
}

QStringList names(const QList<UserRecord> &records)
{
    QStringList out;
    for (const UserRecord &r : records)
        out.append(r.name);
    return out;
}

QStringList students(const QList<UserRecord> &records)
{
    QStringList out;
    for (const UserRecord &r : records) {
        if (r.name != kAdministrador)
            out.append(r.name);
    }
    return out;
}

bool isTaken(const QList<UserRecord> &records, const QString &name)
{
    for (const UserRecord &r : records) {
        if (r.name == name)
            return true;
    }
    return false;
}

std::optional<QString> storedPassword(const QList<UserRecord> &records, const QString &name)
{
    for (auto it = records.crbegin(); it != records.crend(); ++it) {
        if (it->name == name)
            return it->password;
    }
    return std::nullopt;
}

bool checkPassword(const QList<UserRecord> &records, const QString &name, const QString &typed)
{
    const auto stored = storedPassword(records, name);
    return stored && !typed.isEmpty() && verifyPassword(*stored, typed);
}

std::optional<Account> accountOf(const QList<UserRecord> &records, const QString &name)
{
    const auto stored = storedPassword(records, name);
    if (!stored)
        return std::nullopt;
    return Account{name, *stored};
}

std::optional<Account> account(const QString &name, QString *error)
{
    const auto records = read(error);
    if (!records)
        return std::nullopt;
    return accountOf(*records, name);
}

namespace {

// What became of `account`, whose name the users file holds with the
// password field `stored` (none: the name is not there).
AccountState stateFrom(const std::optional<QString> &stored, const Account &account)
{
    if (!stored)
        return AccountState::Gone;
    const Account now{account.name, *stored};
    if (now.key == account.key)
        return AccountState::Held;
    // A session whose log-in could not store the hash of an old plain
    // password (the folder was busy) holds that password; a later log-in of
    // the same user, here or at another seat, hashes it, and the account is
    // still his. Only then is a hash checked, which takes its time.
    if (!account.key.isEmpty() && !isPasswordHash(account.key) && isPasswordHash(now.key)
        && verifyPassword(now.key, account.key))
        return AccountState::Held;
    return AccountState::Replaced;
}

} // namespace

AccountState stateOf(const QList<UserRecord> &records, const Account &account)
{
    return stateFrom(storedPassword(records, account.name), account);
}

std::optional<AccountState> stateOf(const Account &account, QString *error)
{
    const auto content = readContent(error);
    if (!content)
        return std::nullopt;
    const auto found = content->passwords.constFind(account.name);
    return stateFrom(found == content->passwords.cend() ? std::nullopt : std::optional<QString>(*found), account);
}

namespace {
// Why a change for an account the users file no longer holds is refused.
QString lostMessage(const QString &name, AccountState state)
{
    return state == AccountState::Gone ? QStringLiteral("El usuario %1 ya no está registrado.").arg(name)
                                       : QStringLiteral("La cuenta de %1 ya no es la que inició la sesión.").arg(name);
}
} // namespace

bool registerUser(const QString &name, const QString &typedPassword, QString *error, bool *nameTaken,
                  ChangeTicket *ticket)
{
    if (nameTaken)
        *nameTaken = false;
    const QString problem = nameProblem(name);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    const auto hash = hashPassword(typedPassword, error);
    if (!hash)
        return false;

    // From the check of the name to the last write no other copy of the
    // program may change the users folder.
    DataLock lock(path());
    if (!acquireFor(lock, path(), ticket, error))
        return false;
    // Every check is made on the bytes the append builds on, before the
    // first write: a refused registration leaves every file as it was.
    const auto users = readContent(error);
    if (!users)
        return false;
    for (const UserRecord &r : users->records) {
        // Two names that differ in letter case alone would share a result file.
        if (sameFile(r.name, name)) {
            if (nameTaken)
                *nameTaken = true;
            setError(error, nameTakenMessage());
            return false;
        }
    }
    const QStringList record{name, *hash};
    const QString refusal = appendProblem(path(), users->bytes, record);
    if (!refusal.isEmpty()) {
        setError(error, refusal);
        return false;
    }
    // The student's own file is held from here on as well (always after the
    // users file): a save of a mark for an earlier account of that name
    // cannot write into the new student's file meanwhile.
    DataLock marks(ResultFile::path(name));
    if (!acquireFor(marks, ResultFile::path(name), ticket, error))
        return false;
    // A result file without its user (left by an interrupted registration
    // or deletion, or by a users file restored from an older copy) is
    // replaced, as a new student starts with no marks; it is kept as read to
    // be put back should the append then fail.
    const QString existing = DataPath::resolve(ResultFile::path(name));
    std::optional<QByteArray> leftover;
    if (!existing.isEmpty()) {
        if (!QFileInfo(existing).isFile()) {
            setError(error, QStringLiteral("El nombre %1 no se puede usar: en la carpeta de usuarios hay otro "
                                           "archivo con el nombre de su archivo de resultados.")
                                .arg(name));
            return false;
        }
        QString why;
        leftover = readDataFile(ResultFile::path(name), &why);
        if (!leftover) {
            setError(error, QStringLiteral("No se ha registrado a %1: en la carpeta de usuarios ya hay un archivo "
                                           "de resultados con su nombre. %2")
                                .arg(name, why));
            return false;
        }
    }
    if (!mayWrite(ticket, error))
        return false;
    // The result file first: a listed student always has his marks.
    if (!ResultFile::create(name, error))
        return false;
    QString why;
    if (appendTexts(path(), users->bytes, record, &why))
        return true;
    // Only a file this registration created is removed.
    QString undone;
    const bool putBack =
        leftover ? replaceFileContent(existing, *leftover, &undone) : removeDataFile(ResultFile::path(name), &undone);
    if (!putBack)
        why += QStringLiteral(" Además, el archivo de resultados %1 no se ha podido dejar como estaba: %2")
                   .arg(DataPath::shown(ResultFile::path(name)), undone);
    setError(error, why);
    return false;
}

namespace {
// The users file's records, read while `lock` (of the users folder) is
// held; empty optional (with `error`) when the lock or the read fails.
std::optional<QList<UserRecord>> readLocked(DataLock &lock, QString *error, ChangeTicket *ticket = nullptr)
{
    if (!acquireFor(lock, path(), ticket, error))
        return std::nullopt;
    return read(error);
}
} // namespace

namespace {
// What a deletion whose marks file could not be removed (`why`) tells: the
// user is gone from the list already, so there is nothing to repeat. What
// the file left behind is, it says as the list shows it when it looks
// again: the seat may have lost its lock meanwhile, and another seat may
// have registered the name again, whose marks the file then holds.
QString marksLeftMessage(const QString &name, const QString &why)
{
    const QString shown = DataPath::shown(ResultFile::path(name));
    QString text = QStringLiteral("El usuario %1 se ha eliminado de la lista de usuarios, pero su archivo de "
                                  "resultados %2 no se ha podido borrar: %3")
                       .arg(name, shown, why);
    const auto now = read();
    if (!now)
        return text;
    const auto listed = std::find_if(now->cbegin(), now->cend(), [&name](const UserRecord &r) {
        return r.name != kAdministrador && sameFile(r.name, name);
    });
    const bool fileThere = !DataPath::resolve(ResultFile::path(name)).isEmpty();
    if (listed != now->cend()) {
        text += QStringLiteral(" %1 vuelve a estar en la lista de usuarios: se ha registrado de nuevo mientras tanto.")
                    .arg(listed->name);
        if (fileThere)
            text += QStringLiteral(" El archivo %1 es el suyo.").arg(shown);
        return text;
    }
    if (fileThere)
        text += QStringLiteral(" No hace falta repetir la operación: ese archivo ya no pertenece a ningún usuario "
                               "y, si vuelve a registrar a %1, empezará sin notas. Si lo desea, puede borrar a "
                               "mano el archivo %2.")
                    .arg(name, shown);
    return text;
}
} // namespace

namespace {
bool deleteListed(const QString &name, const Account *opened, AccountState *lost, QString *error, ChangeTicket *ticket)
{
    DataLock lock(path());
    const auto records = readLocked(lock, error, ticket);
    if (!records)
        return false;
    // One deleted and registered again meanwhile belongs to someone else.
    if (opened) {
        *lost = stateOf(*records, *opened);
        if (*lost != AccountState::Held) {
            setError(error, lostMessage(opened->name, *lost));
            return false;
        }
    }
    QList<UserRecord> kept;
    for (const UserRecord &r : *records) {
        if (r.name != name)
            kept.append(r);
    }
    // A name that is no student's never names a file to delete, nor does
    // one whose file (looked up regardless of letter case) another listed
    // name shares.
    const bool fileGoes =
        name != kAdministrador && ResultFile::problem(name).isEmpty()
        && std::none_of(kept.cbegin(), kept.cend(), [&name](const UserRecord &r) { return sameFile(r.name, name); });
    // What stops the file's deletion whatever the disk does stops the
    // whole change before the users file is touched.
    const QString marks = fileGoes ? DataPath::resolve(ResultFile::path(name)) : QString();
    if (const QString problem = marks.isEmpty() ? QString() : removalProblem(marks); !problem.isEmpty()) {
        setError(error, problem + QStringLiteral(" No se ha cambiado nada."));
        return false;
    }
    // The student's own file is held as well (always after the users
    // file): a save of his marks under way ends before it is removed, and
    // none begins until the account is gone.
    DataLock marksLock(ResultFile::path(name));
    if (fileGoes && !acquireFor(marksLock, ResultFile::path(name), ticket, error))
        return false;
    if (!mayWrite(ticket, error) || !rewriteUsers(kept, error))
        return false;
    // The users file first: a listed student always has his marks.
    if (!fileGoes)
        return true;
    QString why;
    if (!removeDataFile(ResultFile::path(name), &why)) {
        setError(error, marksLeftMessage(name, why));
        return false;
    }
    return true;
}
} // namespace

bool deleteUser(const QString &name, QString *error, ChangeTicket *ticket)
{
    return deleteListed(name, nullptr, nullptr, error, ticket);
}

bool deleteAccount(const Account &opened, AccountState *lost, QString *error, ChangeTicket *ticket)
{
    *lost = AccountState::Held;
    return deleteListed(opened.name, &opened, lost, error, ticket);
}

bool changePassword(const Account &account, const QString &typedPassword, QString *error, AccountState *lost,
                    QString *newKey, ChangeTicket *ticket)
{
    if (lost)
        *lost = AccountState::Held;
    const auto hash = hashPassword(typedPassword, error);
    if (!hash)
        return false;
    DataLock lock(path());
    auto records = readLocked(lock, error, ticket);
    if (!records)
        return false;
    // The account the user opened, not merely its name: one deleted and
    // registered again meanwhile belongs to someone else.
    const AccountState state = stateOf(*records, account);
    if (state != AccountState::Held) {
        if (lost)
            *lost = state;
        setError(error, lostMessage(account.name, state));
        return false;
    }
    for (UserRecord &r : *records) {
        if (r.name == account.name)
            r.password = *hash;
    }
    if (!mayWrite(ticket, error) || !rewriteUsers(*records, error))
        return false;
    if (newKey)
        *newKey = *hash;
    return true;
}

LogIn logIn(const QString &name, const QString &typedPassword, Account *opened, QString *error, ChangeTicket *ticket)
{
    const auto records = read(error);
    if (!records)
        return LogIn::Unreadable;
    const auto asRead = accountOf(*records, name);
    if (!asRead)
        return LogIn::NameGone;
    if (typedPassword.isEmpty() || !verifyPassword(asRead->key, typedPassword))
        return LogIn::WrongPassword;
    *opened = *asRead;
    if (isPasswordHash(asRead->key))
        return LogIn::Opened;
    // The hash is made before the lock: the other seats need not wait for it.
    const auto hash = hashPassword(typedPassword, error);
    if (!hash)
        return LogIn::Opened;
    QString found;
    {
        DataLock lock(path());
        auto now = readLocked(lock, error, ticket);
        if (!now)
            return LogIn::Opened;
        // Only the record that holds the password, and only while it still
        // holds the one typed: a change made meanwhile elsewhere is kept.
        const auto it =
            std::find_if(now->rbegin(), now->rend(), [&name](const UserRecord &r) { return r.name == name; });
        if (it == now->rend())
            return LogIn::NameGone;
        if (isPasswordHash(it->password)) {
            found = it->password;
        } else if (!verifyPassword(it->password, typedPassword)) {
            return LogIn::WrongPassword;
        } else {
            // Should the rewrite fail, the file keeps the plain password,
            // and so does the account.
            opened->key = it->password;
            it->password = *hash;
            if (mayWrite(ticket, error) && rewriteUsers(*now, error))
                opened->key = *hash;
            return LogIn::Opened;
        }
    }
    // Hashed meanwhile. Holding the password typed, it is the hash the same
    // user stored logging in at another seat (or his name registered again
    // with that password): the account the file holds for that name and
    // password, told by that hash from now on. Otherwise the password was
    // changed meanwhile. Checked once the lock is let go, as a hash takes
    // its time.
    if (!verifyPassword(found, typedPassword))
        return LogIn::WrongPassword;
    opened->key = found;
    return LogIn::Opened;
}

} // namespace UsersFile

QString nameProblem(const QString &name)
{
    if (const auto c = unstorableChar(name))
        return QStringLiteral("El nombre no puede contener %1, vuelva a introducir los datos.").arg(describe(*c));
    if (!DataPath::isSafeComponent(name + QStringLiteral(".dat")))
        return QStringLiteral("El nombre no puede contener ninguno de los caracteres \\ / : * ? < > |, "
                              "vuelva a introducir los datos.");
    return ResultFile::problem(name);
}

QString nameTakenMessage()
{
    return QStringLiteral("Existe un usuario registrado con ese nombre, repita la operación con otro nombre");
}

QString passwordProblem(const QString &password)
{
    if (const auto c = unstorableChar(password))
        return QStringLiteral("La contraseña no puede contener %1, vuelva a introducirla.").arg(describe(*c));
    return QString();
}

QStringList sortedNames(QStringList names)
{
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    return names;
}

QString countCaption(int num_usuarios)
{
    if (num_usuarios == 0)
        return QStringLiteral("No existe ningún usuario registrado a TALVO en este equipo.");
    return QStringLiteral("Existen %1 usuarios registrados a TALVO en este equipo.").arg(num_usuarios);
}

namespace ResultFile {

QString path(const QString &name)
{
    return QStringLiteral("usuarios\\") + name + QStringLiteral(".dat");
}

QString problem(const QString &name)
{
    if (!DataPath::isSafeComponent(resultFileName(name)))
        return QStringLiteral("El nombre de usuario %1 no puede nombrar un archivo de resultados.").arg(name);
    if (isReservedName(name))
        return QStringLiteral("El nombre %1 no se puede usar: su archivo de resultados tendría el nombre de un "
                              "archivo del programa, vuelva a introducir los datos.")
            .arg(name);
    if (resultFileName(name).toUtf8().size() > kMaxFileNameBytes)
        return QStringLiteral("El nombre es demasiado largo para nombrar su archivo de resultados, vuelva a "
                              "introducir los datos.");
    return QString();
}

std::optional<QStringList> read(const QString &name, QString *error)
{
    const QString refusal = problem(name);
    if (!refusal.isEmpty()) {
        setError(error, refusal);
        return std::nullopt;
    }
    QString why;
    const auto fields = readAllFields(path(name), &why);
    if (!fields) {
        setError(error,
                 DataPath::exists(path(name))
                     ? QStringLiteral("No se puede leer el archivo de resultados %1. %2")
                           .arg(DataPath::shown(path(name)), why)
                     : QStringLiteral("No se encuentra el archivo de resultados %1.").arg(DataPath::shown(path(name))));
        return std::nullopt;
    }
    bool ok = fields->size() == kResultFields;
    for (const QString &f : *fields)
        ok = ok && validMark(f);
    if (!ok) {
        setError(error, QStringLiteral("El archivo de resultados %1 está dañado: debe tener ocho notas.")
                            .arg(DataPath::shown(path(name))));
        return std::nullopt;
    }
    return fields;
}

bool create(const QString &name, QString *error)
{
    const QString refusal = nameProblem(name);
    if (!refusal.isEmpty()) {
        setError(error, refusal);
        return false;
    }
    QStringList fields;
    for (int i = 0; i < kResultFields; ++i)
        fields.append(kVacio);
    QString why;
    if (!copia_auxiliar(path(name), fields, &why)) {
        setError(error, QStringLiteral("No se ha podido crear el archivo de resultados %1: %2")
                            .arg(DataPath::shown(path(name)), why));
        return false;
    }
    return true;
}

int fieldIndex(int tema)
{
    return tema == 8 ? 0 : tema;
}

bool storeScore(const Account &account, int tema, const QString &score, QStringList *written, QString *error,
                AccountState *lost, ChangeTicket *ticket)
{
    if (lost)
        *lost = AccountState::Held;
    const QString &name = account.name;
    if (tema < 1 || tema > 8) {
        setError(error, QStringLiteral("No existe el test %1.").arg(tema));
        return false;
    }
    if (!wholeMark(score)) {
        setError(error, QStringLiteral("La puntuación %1 no es una nota de 0 a 10.").arg(score));
        return false;
    }
    // Read and rewritten while no other copy of the program can change the
    // file: a mark stored meanwhile by another copy is kept.
    DataLock lock(path(name));
    if (!acquireFor(lock, path(name), ticket, error))
        return false;
    // A student deleted while his test was open has lost his result file
    // with his account (or, should its removal have failed, keeps one that
    // no longer counts), and a name registered again meanwhile is another
    // student's: the users file says which.
    const auto state = UsersFile::stateOf(account, error);
    if (!state)
        return false;
    if (*state != AccountState::Held) {
        if (lost)
            *lost = *state;
        setError(error, UsersFile::lostMessage(name, *state));
        return false;
    }
    auto fields = read(name, error);
    if (!fields)
        return false;
    (*fields)[fieldIndex(tema)] = score;
    if (!mayWrite(ticket, error))
        return false;
    QString why;
    if (!copia_auxiliar(path(name), *fields, &why)) {
        // What was not saved is said once, with the file's path: the
        // writer's own "not saved" words go.
        static const QRegularExpression notSaved(
            QStringLiteral("^No se ha (podido guardar|guardado) el archivo [^:]*: "));
        why.remove(notSaved);
        setError(error, QStringLiteral("No se ha podido guardar el archivo de resultados %1: %2")
                            .arg(DataPath::shown(path(name)), why));
        return false;
    }
    if (written)
        *written = *fields;
    return true;
}

bool allTopicsMarked(const QStringList &fields)
{
    if (fields.size() < kResultFields)
        return false;
    for (int i = 1; i < kResultFields; ++i) {
        if (fields[i] == kVacio)
            return false;
    }
    return true;
}

} // namespace ResultFile

} // namespace talvo::students
