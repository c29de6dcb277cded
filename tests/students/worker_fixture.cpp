/*
 * Builds and inspects the students' data tree under a root folder. writeTree lays down the users
 * file (name and password field alternating) and one result file per name, and the readers get
 * them back through fieldsOf, which decodes Cp1252 and splits the text into fields. snapshot
 * rewrites each argon2 hash as the password it verifies, so trees written in two runs compare
 * equal. checkStudentFiles and orphanResultFiles check that the users file and the result files
 * agree, temporaries lists leftovers of rewrites, and linesOf sorts a worker's printed output.
 */
#include "worker_fixture.h"

#include "student_fixtures.h"

#include "app/storage/durable_file.h"
#include "app/basics/numeric.h"
#include "app/basics/password.h"
#include "app/storage/sequential_file.h"

#include "tests/support/disk_faults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace talvo::test::students {

namespace {

void put(const QString &path, const QByteArray &bytes)
{
    // The parent folders come first; a file that cannot be opened is left unwritten without a
    // word, so the failure only shows in later checks.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

std::optional<QStringList> fieldsOf(const QString &path)
{
    QFile f(path);
    // No value when the file cannot be opened, so callers tell a missing file from an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return talvo::parseFields(talvo::Cp1252::decode(f.readAll()));
}

bool isMark(const QString &field)
{
    if (field == QLatin1String("vacio"))
        return true;
    // A mark is "vacio" or a score from 0 to 10 inclusive; "11" or text scoreFromText rejects
    // makes the result file damaged.
    const auto v = talvo::scoreFromText(field);
    return v && *v >= 0 && *v <= 10;
}

QStringList listedNames(const QString &root)
{
    QStringList names;
    const auto fields = fieldsOf(root + QStringLiteral("/usuarios/registro.dat"));
    if (fields) {
        // Every even field is a name; with an odd count the trailing field is dropped, e.g. 5
        // fields give names at 0 and 2 only.
        for (int i = 0; i + 1 < fields->size(); i += 2)
            names.append(fields->at(i));
    }
    return names;
}

} // namespace

void writeTree(const QString &root, const QList<QPair<QString, QString>> &records,
               const QMap<QString, QStringList> &results)
{
    QStringList fields;
    for (const auto &r : records)
        fields << r.first << r.second;
    put(root + QStringLiteral("/usuarios/registro.dat"), talvo::test::students::lines(fields));
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        put(root + QStringLiteral("/usuarios/") + it.key() + QStringLiteral(".dat"),
            talvo::test::students::lines(it.value()));
}

QMap<QString, QByteArray> snapshot(const QString &root, const QStringList &passwords)
{
    // A match stops at a quote or a line break, so a hash standing in quotes or ending a line is
    // taken whole and nothing after it.
    static const QRegularExpression hash(QStringLiteral("\\$argon2[^\"\\r\\n]*"));
    QMap<QString, QByteArray> files = talvo::test::snapshot(root);
    for (auto it = files.begin(); it != files.end(); ++it) {
        // Latin-1 maps each byte to one character and back, so bytes outside the hashes come
        // through unchanged.
        QString text = QString::fromLatin1(it.value());
        QString out;
        qsizetype from = 0;
        for (auto m = hash.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            QString which = QStringLiteral("?");
            for (const QString &p : passwords) {
                if (talvo::verifyPassword(match.captured(), p)) {
                    which = p;
                    break;
                }
            }
            // Copies the text between the previous hash and this one, then the placeholder; `from`
            // then skips past the hash.
            out +=
                text.mid(from, match.capturedStart() - from) + QStringLiteral("<hash of ") + which + QLatin1Char('>');
            from = match.capturedEnd();
        }
        // The tail after the last hash, or the whole file when it holds none.
        out += text.mid(from);
        it.value() = out.toLatin1();
    }
    return files;
}

QStringList temporaries(const QString &root)
{
    QStringList found;
    // Hidden is asked for so a temporary whose name starts with a dot is still found.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (talvo::isTemporaryFileName(it.fileName()))
            found.append(QDir(root).relativeFilePath(path));
    }
    return found;
}

QString checkStudentFiles(const QString &root)
{
    const auto users = fieldsOf(root + QStringLiteral("/usuarios/registro.dat"));
    if (!users)
        return QStringLiteral("the users file cannot be read");
    // Checked before the loop, which reads the field at i + 1 and so needs an even count.
    if (users->size() % 2 != 0)
        return QStringLiteral("the users file ends inside a record");
    QSet<QString> seen;
    for (int i = 0; i < users->size(); i += 2) {
        const QString name = users->at(i);
        if (seen.contains(name))
            return QStringLiteral("%1 is listed twice").arg(name);
        seen.insert(name);
        if (users->at(i + 1).isEmpty())
            return QStringLiteral("%1 has no password").arg(name);
        // ADMINISTRADOR needs no result file, but must still be listed once and have a password.
        if (name == QLatin1String("ADMINISTRADOR"))
            continue;
        const auto marks = fieldsOf(root + QStringLiteral("/usuarios/") + name + QStringLiteral(".dat"));
        if (!marks)
            return QStringLiteral("%1 is listed without a result file").arg(name);
        // Exactly eight fields, each a mark: seven marks, or one "12", both count as damage.
        if (marks->size() != 8 || !std::all_of(marks->begin(), marks->end(), isMark))
            return QStringLiteral("the result file of %1 is damaged").arg(name);
    }
    return QString();
}

QStringList orphanResultFiles(const QString &root)
{
    const QStringList names = listedNames(root);
    QStringList orphans;
    const QStringList files =
        QDir(root + QStringLiteral("/usuarios")).entryList({QStringLiteral("*.dat")}, QDir::Files);
    for (const QString &f : files) {
        if (f == QLatin1String("registro.dat"))
            continue;
        // chopped(4) strips ".dat" ("Ana.dat" gives "Ana"); when the users file is unreadable no
        // names are listed, so every result file is an orphan.
        if (!names.contains(f.chopped(4)))
            orphans.append(f);
    }
    return orphans;
}

Lines linesOf(const QByteArray &out)
{
    Lines l;
    // Only '\n' splits, so a "\r" before it stays at the end of the name; lines with other starts,
    // blank ones too, are ignored.
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("ok "))
            l.ok.append(QString::fromUtf8(line.mid(3)));
        else if (line.startsWith("fail "))
            l.fail.append(QString::fromUtf8(line.mid(5)));
    }
    return l;
}

} // namespace talvo::test::students
