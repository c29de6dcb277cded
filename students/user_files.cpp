#include "user_files.h"

#include "app/data_path.h"
#include "app/numeric.h"
#include "app/password.h"
#include "app/sequential_file.h"

#include <QFile>

namespace talvo {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The record fields as the rewrite stores them: a password still kept in the
// clear by an old file is replaced by its hash on the way (kept as it is when
// no hash can be made: the file must not lose it).
QStringList recordFields(const QList<UserRecord> &records)
{
    QStringList texts;
    for (const UserRecord &r : records) {
        texts.append(r.name);
        std::optional<QString> hash;
        if (!isPasswordHash(r.password) && !r.password.isEmpty())
            hash = hashPassword(r.password);
        texts.append(hash ? *hash : r.password);
    }
    return texts;
}

bool rewriteUsers(const QList<UserRecord> &records, QString *error)
{
    QString why;
    if (!copia_auxiliar(UsersFile::path(), recordFields(records), &why)) {
        setError(error, QStringLiteral("No se ha podido guardar el archivo %1: %2").arg(UsersFile::path(), why));
        return false;
    }
    return true;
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

bool validMark(const QString &field)
{
    if (field == kVacio)
        return true;
    const auto v = scoreFromText(field);
    return v && *v >= 0.0 && *v <= 10.0;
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
        setError(error, QStringLiteral("No se ha podido crear el archivo %1.").arg(path()));
        return false;
    }
    return true;
}

std::optional<QList<UserRecord>> read(QString *error)
{
    QString why;
    const auto fields = readAllFields(path(), &why);
    if (!fields) {
        setError(error, QStringLiteral("No se puede leer el archivo de usuarios %1.").arg(path()));
        return std::nullopt;
    }
    if (fields->size() % 2 != 0) {
        setError(error, QStringLiteral("El archivo de usuarios %1 está dañado: termina en medio de un registro.")
                            .arg(path()));
        return std::nullopt;
    }
    QList<UserRecord> records;
    for (int i = 0; i + 1 < fields->size(); i += 2)
        records.append({fields->at(i), fields->at(i + 1)});
    return records;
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

bool registerUser(const QString &name, const QString &typedPassword, QString *error)
{
    const QString problem = nameProblem(name);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    const auto records = read(error);
    if (!records)
        return false;
    if (isTaken(*records, name)) {
        setError(error, QStringLiteral("El nombre %1 ya está registrado.").arg(name));
        return false;
    }
    const auto hash = hashPassword(typedPassword, error);
    if (!hash)
        return false;
    if (!ResultFile::create(name, error))
        return false;
    QString why;
    if (!appendTexts(path(), {name, *hash}, &why)) {
        QFile::remove(DataPath::resolve(ResultFile::path(name)));
        setError(error, QStringLiteral("No se ha podido guardar el archivo %1: %2").arg(path(), why));
        return false;
    }
    return true;
}

bool deleteUser(const QString &name, QString *error)
{
    const auto records = read(error);
    if (!records)
        return false;
    QList<UserRecord> kept;
    for (const UserRecord &r : *records) {
        if (r.name != name)
            kept.append(r);
    }
    if (!rewriteUsers(kept, error))
        return false;
    // A name that could point outside the users folder never names a file to delete.
    if (name != kAdministrador && DataPath::isSafeComponent(name + QStringLiteral(".dat"))) {
        const QString file = DataPath::resolve(ResultFile::path(name));
        if (!file.isEmpty() && !QFile::remove(file)) {
            setError(error, QStringLiteral("No se ha podido borrar el archivo %1.").arg(ResultFile::path(name)));
            return false;
        }
    }
    return true;
}

bool changePassword(const QString &name, const QString &typedPassword, QString *error)
{
    auto records = read(error);
    if (!records)
        return false;
    const auto hash = hashPassword(typedPassword, error);
    if (!hash)
        return false;
    for (UserRecord &r : *records) {
        if (r.name == name)
            r.password = *hash;
    }
    return rewriteUsers(*records, error);
}

} // namespace UsersFile

QString nameProblem(const QString &name)
{
    if (const auto c = unstorableChar(name))
        return QStringLiteral("El nombre no puede contener %1, vuelva a introducir los datos.").arg(describe(*c));
    if (!DataPath::isSafeComponent(name + QStringLiteral(".dat")))
        return QStringLiteral("El nombre no puede contener ninguno de los caracteres \\ / : * ? < > |, "
                              "vuelva a introducir los datos.");
    return QString();
}

QString passwordProblem(const QString &password)
{
    if (const auto c = unstorableChar(password))
        return QStringLiteral("La contraseña no puede contener %1, vuelva a introducirla.").arg(describe(*c));
    return QString();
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

std::optional<QStringList> read(const QString &name, QString *error)
{
    if (!DataPath::isSafeComponent(name + QStringLiteral(".dat"))) {
        setError(error, QStringLiteral("El nombre de usuario %1 no puede nombrar un archivo de resultados.").arg(name));
        return std::nullopt;
    }
    const auto fields = readAllFields(path(name));
    if (!fields) {
        setError(error, QStringLiteral("No se encuentra el archivo de resultados %1.").arg(path(name)));
        return std::nullopt;
    }
    bool ok = fields->size() == kResultFields;
    for (const QString &f : *fields)
        ok = ok && validMark(f);
    if (!ok) {
        setError(error, QStringLiteral("El archivo de resultados %1 está dañado: debe tener ocho notas.").arg(path(name)));
        return std::nullopt;
    }
    return fields;
}

bool create(const QString &name, QString *error)
{
    const QString problem = nameProblem(name);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    QStringList fields;
    for (int i = 0; i < kResultFields; ++i)
        fields.append(kVacio);
    QString why;
    if (!copia_auxiliar(path(name), fields, &why)) {
        setError(error, QStringLiteral("No se ha podido crear el archivo de resultados %1: %2").arg(path(name), why));
        return false;
    }
    return true;
}

int fieldIndex(int tema)
{
    return tema == 8 ? 0 : tema;
}

bool storeScore(const QString &name, int tema, const QString &score, QStringList *written, QString *error)
{
    if (tema < 1 || tema > 8) {
        setError(error, QStringLiteral("No existe el test %1.").arg(tema));
        return false;
    }
    auto fields = read(name, error);
    if (!fields)
        return false;
    (*fields)[fieldIndex(tema)] = score;
    QString why;
    if (!copia_auxiliar(path(name), *fields, &why)) {
        setError(error, QStringLiteral("No se ha podido guardar el archivo de resultados %1: %2").arg(path(name), why));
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

} // namespace talvo
