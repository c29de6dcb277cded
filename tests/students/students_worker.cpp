// A child process for the data-safety tests: it performs one change to the
// students' files in its working directory, as the program does it, and can
// be made to fail or die at any disk step (see disk_faults.h).
//
//   register NAME PASSWORD      delete NAME         chpass NAME PASSWORD
//   store NAME TEMA SCORE       pool               add-question TEMA TEXT
//   login NAME PASSWORD TEMA    a log-in as the user window makes it, then a
//                               mark of 7 in topic TEMA for the account it took
// and, for two copies running at once, loops that print one line per change:
//   store-loop PREFIX COUNT TEMA   stores a mark of topic TEMA for "PREFIX 0" .. "PREFIX COUNT-1"
//   register-loop PREFIX COUNT     registers "PREFIX 0" .. "PREFIX COUNT-1"
//   chpass-loop NAME COUNT         sets the password of NAME to "CLAVE 0" .. "CLAVE COUNT-1"
// A line is "ok NAME" or "fail NAME<tab>why"; a single change exits 0 when it
// reported success and 1 when it reported failure.
// With --locked the worker takes the locks of the users file and the
// general test's pool before the faults start, so that a full disk
// (--fsize) meets the data files themselves and not the lock files. With
// --hold MS it takes the locks of every shared file (the users file, every
// student's marks file, the pool, the question files and the tools' lists),
// prints "locked", and waits MS milliseconds before its change, as a copy of
// the program that is busy with them; with --hold-until-released it waits
// instead until its standard input is closed. With --ready-stop it
// stops itself (SIGSTOP) once ready, right before its change, and makes it
// when continued: many workers let go by one signal make theirs together.
#include "tests/support/disk_faults.h"

#include "students/questions.h"
#include "students/user_files.h"

#include "app/storage/data_lock.h"
#include "app/storage/data_path.h"
#include "app/basics/password.h"
#include "app/storage/sequential_file.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <memory>
#include <vector>
#include <csignal>
#include <cstdio>

using namespace talvo;
using namespace talvo::students;

namespace {

// The users file as the worker found it at its start, before any fault.
std::optional<QList<UserRecord>> &startRecords()
{
    static std::optional<QList<UserRecord>> records;
    return records;
}

// The account of `name` as a log-in at the worker's start took it (one
// not listed then: a session that knows only the name).
Account loggedIn(const QString &name)
{
    const auto &records = startRecords();
    return (records ? UsersFile::accountOf(*records, name) : std::nullopt).value_or(Account{name, QString()});
}

void report(bool ok, const QString &name, const QString &why)
{
    const QByteArray line =
        ok ? "ok " + name.toUtf8() + '\n' : "fail " + name.toUtf8() + '\t' + why.simplified().toUtf8() + '\n';
    std::fputs(line.constData(), stdout);
    std::fflush(stdout);
}

// A mark that tells the rounds apart: 0 to 10.
QString scoreFor(int i)
{
    return QString::number(i % 11);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    talvo::test::installLockOptions(args);
    DataLock users(QStringLiteral("usuarios\\registro.dat"));
    DataLock questions(QStringLiteral("Herramientas\\test\\tema8.txt"));
    if (args.removeAll(QStringLiteral("--locked")) > 0 && !(users.acquire() && questions.acquire())) {
        std::fputs("cannot lock the data folders\n", stderr);
        return 2;
    }
    const bool untilReleased = args.removeAll(QStringLiteral("--hold-until-released")) > 0;
    const bool readyStop = args.removeAll(QStringLiteral("--ready-stop")) > 0;
    const int hold = args.indexOf(QStringLiteral("--hold"));
    // Held until the change is made: a seat busy with these files makes its
    // change under the same holds.
    std::vector<std::unique_ptr<DataLock>> more;
    if ((hold >= 0 && hold + 1 < args.size()) || untilReleased) {
        const unsigned long ms = untilReleased ? 0 : args[hold + 1].toULong();
        if (!untilReleased)
            args.remove(hold, 2);
        QStringList others{QStringLiteral("Herramientas\\glosario\\glosario.txt"),
                           QStringLiteral("Herramientas\\bibliografia\\bibliografia.txt")};
        for (int tema = 1; tema <= 7; ++tema)
            others << questionFilePath(tema);
        if (const auto listed = UsersFile::read())
            for (const UserRecord &r : *listed)
                others << ResultFile::path(r.name);
        bool ok = users.acquire() && questions.acquire();
        for (const QString &name : others) {
            // Only the files of folders this tree has.
            if (!DataPath::exists(name.section(QLatin1Char('\\'), 0, -2)))
                continue;
            more.push_back(std::make_unique<DataLock>(name));
            ok = ok && more.back()->acquire();
        }
        if (!ok) {
            std::fputs("cannot lock the data files\n", stderr);
            return 2;
        }
        std::fputs("locked\n", stdout);
        std::fflush(stdout);
        if (untilReleased)
            while (std::fgetc(stdin) != EOF) {
            }
        else
            QThread::msleep(ms);
    }
    // Each change is made for the account a log-in took before it: read
    // before the faults, which meet the change itself.
    startRecords() = UsersFile::read();
    talvo::test::installWorkerFaults(args);
    setPasswordHashCost(PasswordHashCost::minimal());
    QLocale::setDefault(QLocale::c());

    if (readyStop)
        ::raise(SIGSTOP);

    const QString op = args.value(0);
    QString why;
    bool ok = false;
    if (op == QLatin1String("register") && args.size() == 3) {
        ok = UsersFile::registerUser(args[1], args[2], &why);
    } else if (op == QLatin1String("delete") && args.size() == 2) {
        ok = UsersFile::deleteUser(args[1], &why);
    } else if (op == QLatin1String("chpass") && args.size() == 3) {
        ok = UsersFile::changePassword(loggedIn(args[1]), args[2], &why);
    } else if (op == QLatin1String("store") && args.size() == 4) {
        ok = ResultFile::storeScore(loggedIn(args[1]), args[2].toInt(), args[3], nullptr, &why);
    } else if (op == QLatin1String("login") && args.size() == 4) {
        // A log-in as the user window makes it (which hashes an old
        // plain-text password), then a mark stored for the account it took.
        Account session;
        const UsersFile::LogIn outcome = UsersFile::logIn(args[1], args[2], &session, &why);
        if (outcome != UsersFile::LogIn::Opened && why.isEmpty())
            why = QStringLiteral("log-in refused: %1").arg(int(outcome));
        ok = outcome == UsersFile::LogIn::Opened
             && ResultFile::storeScore(session, args[3].toInt(), QStringLiteral("7"), nullptr, &why);
    } else if (op == QLatin1String("pool") && args.size() == 1) {
        ok = rebuildGeneralPool(&why).has_value();
    } else if (op == QLatin1String("add-question") && args.size() == 3) {
        // As the tools editor appends a question to a topic file.
        ok = appendTexts(
            questionFilePath(args[1].toInt()),
            {args[2], QStringLiteral("Correcta"), QStringLiteral("Incorrecta A"), QStringLiteral("Incorrecta B")},
            &why);
    } else if (op.endsWith(QLatin1String("-loop")) && args.size() >= 3) {
        const int count = args[2].toInt();
        Account changing = loggedIn(args[1]); // the password changes of one session
        for (int i = 0; i < count; ++i) {
            QString name = args[1] + QLatin1Char(' ') + QString::number(i);
            QString error;
            bool done = false;
            if (op == QLatin1String("store-loop") && args.size() == 4) {
                done = ResultFile::storeScore(loggedIn(name), args[3].toInt(), scoreFor(i), nullptr, &error);
            } else if (op == QLatin1String("register-loop")) {
                done = UsersFile::registerUser(name, QStringLiteral("P") + QString::number(i), &error);
            } else if (op == QLatin1String("chpass-loop")) {
                name = QStringLiteral("CLAVE ") + QString::number(i);
                done = UsersFile::changePassword(changing, name, &error, nullptr, &changing.key);
            } else {
                std::fputs("unknown loop\n", stderr);
                return 2;
            }
            report(done, name, error);
        }
        return 0;
    } else {
        std::fputs("usage: register NAME PASS | delete NAME | chpass NAME PASS | store NAME TEMA SCORE | login NAME "
                   "PASS | pool\n",
                   stderr);
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "%s\n", why.toUtf8().constData());
    return ok ? 0 : 1;
}
