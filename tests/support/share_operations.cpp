/*
 * Builds a class folder with an administrator and numbered students on the server's disk, checks
 * that each seat's mark reached its student's results file, and counts the sftp requests each kind
 * of change costs. The class helpers give each seat index its own student, tema and mark, so
 * makeClassFolder, markProblem and requestsPerOperation agree on who stores what. Both
 * folder-building and counting switch the process's working directory, because the users and
 * results files are reached by relative paths, and switch it back before returning.
 */
#include "share_operations.h"

#include "sshfs_share.h"

#include "app/basics/password.h"
#include "app/storage/format_mark.h"
#include "app/storage/sequential_file.h"
#include "students/user_files.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace talvo::test {

using talvo::students::Account;
namespace UsersFile = talvo::students::UsersFile;
namespace ResultFile = talvo::students::ResultFile;

QString classStudent(int i)
{
    // Zero-based and padded to two digits: i = 0 gives "ALUMNO 01", i = 9 gives "ALUMNO 10".
    return QStringLiteral("ALUMNO %1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

int classTema(int i)
{
    // The tema cycles every seven seats: i = 7 gets the same tema as i = 0.
    return i % 7 + 2; // topics 1 to 7
}

QString classMark(int i)
{
    // Marks run through ten values: i = 0 gives "1", i = 9 gives "10", i = 10 gives "1" again.
    return QString::number(i % 10 + 1);
}

bool ageFormatMark(const QString &folder)
{
    struct timespec aged[2];
    ::clock_gettime(CLOCK_REALTIME, &aged[0]);
    aged[0].tv_sec -= 3600;
    // Access and modification times are both set an hour before now.
    aged[1] = aged[0];
    const QByteArray mark = QFile::encodeName(folder) + '/' + locking::kFormatMark;
    // With AT_SYMLINK_NOFOLLOW a link itself is dated, not what it points to.
    return ::utimensat(AT_FDCWD, mark.constData(), aged, AT_SYMLINK_NOFOLLOW) == 0;
}

bool makeClassFolder(const QString &root, int students, QString *why)
{
    const QString before = QDir::currentPath();
    // The users file is written by a relative path, so the process works inside root until the
    // folder is done.
    if (!QDir().mkpath(root + QStringLiteral("/usuarios")) || !QDir::setCurrent(root)) {
        *why = QStringLiteral("%1 cannot be made").arg(root);
        return false;
    }
    QStringList fields;
    bool ok = true;
    // i = -1 is the administrator, then students 0 to students - 1; entry i's password is "CLAVE
    // i+1", so ALUMNO 01's is "CLAVE 1". The loop stops at the first failure, leaving why as that
    // step set it.
    for (int i = -1; ok && i < students; ++i) {
        const QString name = i < 0 ? talvo::students::kAdministrador : classStudent(i);
        const auto hash = hashPassword(QStringLiteral("CLAVE %1").arg(i + 1), why);
        // Only students get a results file.
        ok = hash && (i < 0 || ResultFile::create(name, why));
        // Name and hash alternate in fields; a failed hash adds an empty one, but ok is then false
        // and nothing is written.
        fields << name << hash.value_or(QString());
    }
    ok = ok && copia_auxiliar(QStringLiteral("usuarios\\registro.dat"), fields, why);
    // Restored on success and failure alike, so the caller's relative paths still work.
    QDir::setCurrent(before);
    // A class's folder was registered before the day's class: its format
    // mark, written by the first change there, has long settled (a seat
    // then trusts its facts and reads it no more).
    if (ok && !ageFormatMark(root + QStringLiteral("/usuarios"))) {
        *why = QStringLiteral("the format mark in %1/usuarios cannot be dated back").arg(root);
        return false;
    }
    return ok;
}

QString markProblem(const QString &root, int i)
{
    QFile f(root + QStringLiteral("/usuarios/") + classStudent(i) + QStringLiteral(".dat"));
    // A missing or unreadable file gives no fields, so the check fails and the report shows empty
    // contents.
    const QStringList fields = f.open(QIODevice::ReadOnly) ? fieldsOfContent(f.readAll()) : QStringList();
    // value() yields an empty string past the end, so a short record is reported as a problem.
    if (fields.value(ResultFile::fieldIndex(classTema(i))) == classMark(i))
        return QString();
    return QStringLiteral("%1 should hold %2 for test %3, the server's file holds \"%4\"")
        .arg(classStudent(i), classMark(i))
        .arg(classTema(i))
        .arg(fields.join(QLatin1Char(',')));
}

QList<OperationRequests> requestsPerOperation(const QString &folderOnMount, const QString &log, int times)
{
    // Each change gets the number of its round (0 is the uncounted one);
    // what it must read first, as a log-in does, it reads in `before`.
    struct Kind {
        QString what;
        std::function<Account(int)> before;
        std::function<bool(const Account &, int, QString *)> change;
    };
    // A student missing from the users file still gets an Account with his name and an empty
    // second field.
    auto loggedIn = [](int student) {
        return UsersFile::account(classStudent(student)).value_or(Account{classStudent(student), QString()});
    };
    const QList<Kind> kinds{
        {QStringLiteral("a mark's save"), loggedIn,
         [](const Account &a, int n, QString *why) {
             return ResultFile::storeScore(a, classTema(n), classMark(n), nullptr, why);
         }},
        {QStringLiteral("a registration"), [](int) { return Account{}; },
         [](const Account &, int n, QString *why) {
             // Each round registers a new name, "NUEVO n", so no round repeats one already
             // registered.
             return UsersFile::registerUser(QStringLiteral("NUEVO %1").arg(n), QStringLiteral("CLAVE"), why);
         }},
        {QStringLiteral("a password change"), [&](int n) { return loggedIn(times + 1 + n); },
         [](const Account &a, int n, QString *why) {
             return UsersFile::changePassword(a, QStringLiteral("NUEVA %1").arg(n), why);
         }},
    };
    const QString before = QDir::currentPath();
    QList<OperationRequests> all;
    for (const Kind &kind : kinds) {
        OperationRequests r;
        r.what = kind.what;
        // A folder that cannot be entered marks only this kind as failed; the other kinds are
        // still measured.
        if (!QDir::setCurrent(folderOnMount)) {
            r.problem = QStringLiteral("%1 cannot be entered").arg(folderOnMount);
            all.append(r);
            continue;
        }
        qint64 from = 0;
        // Round 0 is the uncounted first change; the rounds stop at the first refusal.
        for (int n = 0; n <= times && r.problem.isEmpty(); ++n) {
            const Account account = kind.before(n);
            SshfsShare::waitQuiet({log});
            // Advances from past everything before() read, so a log-in's requests are left out.
            SshfsShare::requestsSince(log, &from);
            QString why;
            if (!kind.change(account, n, &why))
                r.problem = QStringLiteral("refused: %1").arg(why);
            SshfsShare::waitQuiet({log});
            // Once the log is quiet, the requests since from are this change's alone.
            const auto counted = SshfsShare::requestsSince(log, &from);
            // Round 0's requests are still consumed above, so none spill into round 1.
            if (n == 0)
                continue;
            // A refused round is still counted before the loop ends.
            ++r.done;
            for (const auto &[k, count] : counted)
                r.requests[k] += count;
        }
        all.append(r);
    }
    QDir::setCurrent(before);
    return all;
}

} // namespace talvo::test
