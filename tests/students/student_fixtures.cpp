/*
 * Writes and reads the students' data files in a temporary working folder. lines() is the one
 * encoder the writers share, and readResults decodes with the program's own parser, so a file a
 * test writes can be read back and compared field for field.
 */
#include "student_fixtures.h"

#include "app/storage/data_lock.h"
#include "app/storage/sequential_file.h"
#include "tests/support/fixture_passwords.h"

#include <QDir>

#include <algorithm>

namespace talvo::test::students {

QByteArray lines(const QStringList &fields)
{
    QByteArray out;
    for (const QString &f : fields)
        out += '"' + talvo::Cp1252::encode(f).value_or(QByteArray("?")) + "\"\r\n";
    return out;
}

void writeUsers(const talvo::test::TempWorkDir &dir, const QList<QPair<QString, QString>> &users)
{
    QStringList fields;
    // Two fields for each user, the name, then the password as stored.
    for (const auto &u : users)
        fields << u.first << talvo::test::storedPassword(u.second);
    dir.write(QStringLiteral("usuarios/registro.dat"), lines(fields));
}

void writeResults(const talvo::test::TempWorkDir &dir, const QString &name, const QStringList &fields)
{
    dir.write(QStringLiteral("usuarios/%1.dat").arg(name), lines(fields));
}

QStringList readResults(const talvo::test::TempWorkDir &dir, const QString &name)
{
    return talvo::parseFields(talvo::Cp1252::decode(dir.read(QStringLiteral("usuarios/%1.dat").arg(name))));
}

void writeQuestions(const talvo::test::TempWorkDir &dir, int tema, int count)
{
    QStringList fields;
    for (int k = 1; k <= count; ++k) {
        // The id joins topic and question number: topic 5, question 2 gives "5.2".
        const QString id = QStringLiteral("%1.%2").arg(tema).arg(k);
        fields << QStringLiteral("Pregunta ") + id << QStringLiteral("Correcta ") + id
               << QStringLiteral("Incorrecta A ") + id << QStringLiteral("Incorrecta B ") + id;
    }
    dir.write(QStringLiteral("Herramientas/test/tema%1.txt").arg(tema), lines(fields));
}

QStringList vacios()
{
    return QStringList(8, QStringLiteral("vacio"));
}

QStringList usuariosEntries(const talvo::test::TempWorkDir &dir)
{
    QStringList names = QDir(dir.file(QStringLiteral("usuarios"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Lock files are removed, so only the data files remain to compare.
    names.erase(std::remove_if(names.begin(), names.end(), &talvo::DataLock::isLockFile), names.end());
    return names;
}

talvo::students::Account loggedIn(const QString &name)
{
    // A name the users file does not list gives an account whose key is empty.
    return talvo::students::UsersFile::account(name).value_or(talvo::students::Account{name, QString()});
}

} // namespace talvo::test::students
