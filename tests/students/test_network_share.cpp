// A lab's data folder on a network file system: the folder is exported by an
// SSH server on 127.0.0.1 and mounted twice with sshfs, one mount per seat,
// with one seat run as another computer (its own host name, boot id and
// machine id) or as a computer cloned from the same disk image (its own host
// name and boot id, the same machine id). Seats change the same files in
// lock-step rounds, and a seat stopped past the stale limit comes back.
// Nothing stored may be lost or stored twice, no save may fail because the
// lock "cannot be made" while the other seat holds it, and a seat that lost
// its lock while stopped has its save refused.
// TALVO_SHARE_ROUNDS sets the number of rounds (changes per seat).
#include "student_fixtures.h"
#include "worker_fixture.h"

#include "app/basics/password.h"
#include "app/storage/sequential_file.h"

#include "tests/support/disk_faults.h"
#include "tests/support/sshfs_share.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace talvo;
using talvo::test::finishWorker;
using talvo::test::waitStopped;
using talvo::test::workerPath;
using talvo::test::WorkerRun;

namespace {

int rounds()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TALVO_SHARE_ROUNDS", &ok);
    return ok && n > 0 ? n : 25;
}

// The mount options a lab's folder needs (see the README). The folder is
// also mounted twice more with sshfs's defaults, which cache attributes:
// there a seat may be shown an older copy of a file, and must refuse to
// write it back rather than lose what the other seat stored.
const QString kMountOptions = talvo::test::SshfsShare::labOptions();
const QString kDefaultOptions = QStringLiteral("reconnect");

// Longer than any change takes, however busy the machine: only a hang.
constexpr int kHangMs = 600000;

// A seat on this computer, on another one, on a computer cloned from the
// same disk image, in a process-id namespace of its own on this computer (a
// sandboxed copy), or on another computer whose clock is a minute ahead or
// behind.
enum class Seat { Here, OtherComputer, ClonedComputer, Sandboxed, ClockAhead, ClockBehind };

// The SSH server and the four mounts of its exported folder, 0 and 1 as the
// README says, 2 and 3 with the defaults.
class Share : public talvo::test::SshfsShare {
public:
    bool start()
    {
        if (!SshfsShare::start({kMountOptions, kMountOptions, kDefaultOptions, kDefaultOptions}))
            return false;
        // The two computers' own ids, as files to put in place of this one's.
        for (const char *id : {"boot-otro", "boot-clon", "machine-otro"}) {
            QFile f(base.filePath(QLatin1String(id)));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(id).leftJustified(32, '0') + '\n');
        }
        return true;
    }

    // The command line that runs a worker as `seat`.
    QStringList commandFor(Seat seat, const QString &worker, const QStringList &args) const
    {
        if (seat == Seat::Here)
            return QStringList{worker} + args;
        // The worker is not the namespace's first process, which could not
        // stop itself.
        if (seat == Seat::Sandboxed)
            return QStringList{"unshare", "--pid",           "--fork", "--mount-proc", "sh",
                               "-c",      "\"$@\"; exit $?", "sh",     worker}
                   + args;
        QStringList clock;
        if (seat == Seat::ClockAhead || seat == Seat::ClockBehind)
            clock = test::clockSetOff(seat == Seat::ClockAhead ? "+60s" : "-60s");
        const bool clone = seat == Seat::ClonedComputer;
        QString script = QStringLiteral("hostname %1 && mount --bind %2 /proc/sys/kernel/random/boot_id")
                             .arg(clone ? "aula-clon" : "aula-otro", base.filePath(clone ? "boot-clon" : "boot-otro"));
        if (!clone) // a clone keeps the image's machine id
            script += QStringLiteral(" && mount --bind %1 /etc/machine-id").arg(base.filePath("machine-otro"));
        script += QStringLiteral(" && exec \"$0\" \"$@\"");
        if (!clock.isEmpty())
            return QStringList{"unshare", "--uts", "--mount", "sh", "-c", script} + clock + QStringList{worker} + args;
        return QStringList{"unshare", "--uts", "--mount", "sh", "-c", script, worker} + args;
    }

    // Starts a worker on mount `k` as `seat`. A seat waits for the folder
    // as long as the other seat holds it: on a busy machine a change over
    // ssh can take longer than the ten seconds a user is asked to wait,
    // which is no loss and not what is checked here. Every wait ends when
    // the other seat lets go, or when its lock is abandoned.
    QProcess *start(int k, Seat seat, const QString &worker, const QStringList &args) const
    {
        const QStringList cmd =
            commandFor(seat, workerPath(worker), QStringList{"--wait-ms", QString::number(kHangMs)} + args);
        auto *p = new QProcess;
        p->setWorkingDirectory(mounts[k]);
        p->start(cmd.first(), cmd.mid(1));
        return p;
    }
};

using talvo::test::students::Lines;

Lines linesOf(const WorkerRun &run)
{
    return talvo::test::students::linesOf(run.out);
}

QPair<WorkerRun, WorkerRun> both(QProcess *a, QProcess *b)
{
    const WorkerRun ra = finishWorker(a);
    const WorkerRun rb = finishWorker(b);
    delete a;
    delete b;
    return {ra, rb};
}

QStringList fieldsOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return parseFields(Cp1252::decode(f.readAll()));
}

QStringList userNames(const QString &root)
{
    const QStringList fields = fieldsOf(root + QStringLiteral("/usuarios/registro.dat"));
    QStringList names;
    for (int i = 0; i + 1 < fields.size(); i += 2)
        names.append(fields[i]);
    return names;
}

// The process that does the work: a seat may run its worker below a
// launcher (unshare, sh, env), so it is looked for among the launcher and
// its descendants, found by their parents' ids, until it is there or the
// launcher has ended.
qint64 workerOf(qint64 launcher)
{
    while (QFileInfo::exists(QStringLiteral("/proc/%1").arg(launcher))) {
        QMap<qint64, qint64> parentOf;
        for (const QString &e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(e));
            if (e.toLongLong() > 0 && stat.open(QIODevice::ReadOnly)) {
                const QByteArray fields = stat.readAll();
                parentOf.insert(e.toLongLong(),
                                fields.mid(fields.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
            }
        }
        for (auto it = parentOf.begin(); it != parentOf.end(); ++it) {
            qint64 up = it.key();
            while (up > 1 && up != launcher)
                up = parentOf.value(up, 0);
            QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(it.key()));
            if (up == launcher && cmd.open(QIODevice::ReadOnly)
                && cmd.readAll().split('\0').first().endsWith("_worker"))
                return it.key();
        }
        QThread::msleep(5);
    }
    return launcher;
}

void writeQuestions(const QString &path, const QStringList &stems)
{
    QStringList fields;
    for (const QString &s : stems)
        fields << s << QStringLiteral("C") << QStringLiteral("I1") << QStringLiteral("I2");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (const QString &field : fields)
        f.write(Cp1252::encode(QLatin1Char('"') + field + QStringLiteral("\"\r\n")).value());
}

QStringList stemsOf(const QString &path)
{
    const QStringList fields = fieldsOf(path);
    QStringList stems;
    for (int i = 0; i + 3 < fields.size(); i += 4)
        stems << fields[i];
    return stems;
}

// The accounts a seat lists, read through `mount` as the program reads them
// (the cache that may hold an old view is the mount's, not the process's).
std::optional<QList<talvo::students::UserRecord>> recordsSeenOn(const QString &mount, QString *error)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(mount);
    auto records = talvo::students::UsersFile::read(error);
    QDir::setCurrent(previous);
    return records;
}

// The marks of `name` a seat reads through `mount`.
std::optional<QStringList> marksSeenOn(const QString &mount, const QString &name, QString *error = nullptr)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(mount);
    auto marks = talvo::students::ResultFile::read(name, error);
    QDir::setCurrent(previous);
    return marks;
}

// The marks file a restored backup holds for an account deleted since.
const QStringList kRestoredMarks{"7", "vacio", "vacio", "5", "vacio", "vacio", "vacio", "9"};

QStringList namesSeenOn(const QString &mount)
{
    QString error;
    QStringList names;
    for (const auto &r : recordsSeenOn(mount, &error).value_or(QList<talvo::students::UserRecord>{}))
        names << r.name;
    return names;
}
} // namespace

class TestNetworkShare : public QObject {
    Q_OBJECT

    std::unique_ptr<Share> share_;
    int refused_ = 0;

    QString root() const { return share_->exported; }

    // A fresh data tree in the exported folder.
    void clearTree()
    {
        for (const QString &e : QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            QFileInfo(root() + '/' + e).isDir() ? (void)QDir(root() + '/' + e).removeRecursively()
                                                : (void)QFile::remove(root() + '/' + e);
    }

    // No failure may say the lock cannot be made: the other seat held it.
    static void checkNoFalseLockError(const Lines &a, const Lines &b)
    {
        for (const QString &f : a.fail + b.fail)
            QVERIFY2(!f.contains(QStringLiteral("No se puede bloquear")), qPrintable(f));
    }

private slots:
    void initTestCase()
    {
        for (const char *tool : {"unshare", "faketime"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("NETWORK SHARE NOT TESTED: %1 is missing (install faketime; "
                                                "build.sh does)")
                                     .arg(QLatin1String(tool))));
        if (const QString why = talvo::test::SshfsShare::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("NETWORK SHARE NOT TESTED: ") + why));
        setPasswordHashCost(PasswordHashCost::minimal());
        share_ = std::make_unique<Share>();
        QVERIFY2(share_->start(), qPrintable(share_->problem));
        qInfo("rounds per seat: %d", rounds());
    }

    void cleanupTestCase()
    {
        qInfo("late saves refused: %d", refused_);
        share_.reset();
    }

    void init() { clearTree(); }

    // Both seats store marks for the same students, one topic each. The
    // other seat is another computer (with its clock right, or a minute
    // off), or a sandboxed copy on this one: no live seat's lock is taken,
    // and no save is refused.
    void marksOnTwoComputers_data()
    {
        QTest::addColumn<int>("seat");
        QTest::newRow("other computer") << int(Seat::OtherComputer);
        QTest::newRow("other computer, its clock a minute ahead") << int(Seat::ClockAhead);
        QTest::newRow("other computer, its clock a minute behind") << int(Seat::ClockBehind);
        QTest::newRow("sandboxed copy on this computer") << int(Seat::Sandboxed);
    }
    void marksOnTwoComputers()
    {
        QFETCH(int, seat);
        const int n = rounds();
        QList<QPair<QString, QString>> records{{"ADMINISTRADOR", hashPassword("CLAVE").value()}};
        QMap<QString, QStringList> results;
        for (int i = 0; i < n; ++i) {
            records.append({QStringLiteral("ALUMNO %1").arg(i), QStringLiteral("P")});
            results.insert(records.last().first, talvo::test::students::vacios());
        }
        talvo::test::students::writeTree(root(), records, results);
        const auto [a, b] =
            both(share_->start(0, Seat::Here, "students_worker", {"store-loop", "ALUMNO", QString::number(n), "1"}),
                 share_->start(1, Seat(seat), "students_worker", {"store-loop", "ALUMNO", QString::number(n), "2"}));
        const Lines la = linesOf(a), lb = linesOf(b);
        checkNoFalseLockError(la, lb);
        QVERIFY2(la.fail.isEmpty() && lb.fail.isEmpty(), qPrintable((la.fail + lb.fail).join('\n')));
        QCOMPARE(la.ok.size() + lb.ok.size(), 2 * n);
        int lost = 0;
        for (int i = 0; i < n; ++i) {
            const QStringList m = fieldsOf(root() + QStringLiteral("/usuarios/ALUMNO %1.dat").arg(i));
            const QString want = QString::number(i % 11);
            lost += (m.value(1) == want ? 0 : 1) + (m.value(2) == want ? 0 : 1);
        }
        qInfo("marks on two seats (%s): %d rounds per seat, %d marks lost", QTest::currentDataTag(), n, lost);
        QCOMPARE(lost, 0);
        QCOMPARE(talvo::test::students::checkStudentFiles(root()), QString());
    }

    // One seat registers while a cloned computer changes the administrator's
    // password; then both register the same names.
    void registrationsOnTwoComputers()
    {
        const int n = rounds();
        talvo::test::students::writeTree(root(), {{"ADMINISTRADOR", hashPassword("CLAVE").value()}}, {});
        auto [a, b] =
            both(share_->start(0, Seat::Here, "students_worker", {"register-loop", "NUEVO", QString::number(n)}),
                 share_->start(1, Seat::ClonedComputer, "students_worker",
                               {"chpass-loop", "ADMINISTRADOR", QString::number(n)}));
        Lines la = linesOf(a), lb = linesOf(b);
        checkNoFalseLockError(la, lb);
        QVERIFY2(la.fail.isEmpty() && lb.fail.isEmpty(), qPrintable((la.fail + lb.fail).join('\n')));
        QStringList names = userNames(root());
        int lost = 0;
        for (const QString &name : la.ok)
            lost += names.contains(name) ? 0 : 1;
        qInfo("registering during password changes: %d rounds per seat, %d lost", n, lost);
        QCOMPARE(lost, 0);
        QCOMPARE(names.size(), n + 1);
        QVERIFY(verifyPassword(fieldsOf(root() + QStringLiteral("/usuarios/registro.dat")).value(1), lb.ok.last()));
        QCOMPARE(talvo::test::students::orphanResultFiles(root()), QStringList());

        std::tie(a, b) = both(
            share_->start(0, Seat::Here, "students_worker", {"register-loop", "MISMO", QString::number(n)}),
            share_->start(1, Seat::OtherComputer, "students_worker", {"register-loop", "MISMO", QString::number(n)}));
        la = linesOf(a);
        lb = linesOf(b);
        checkNoFalseLockError(la, lb);
        names = userNames(root());
        int duplicates = names.size() - QSet<QString>(names.begin(), names.end()).size();
        lost = 0;
        for (const QString &name : la.ok + lb.ok)
            lost += names.contains(name) ? 0 : 1;
        qInfo("both registering the same names: %d rounds per seat, %d duplicates, %d lost", n, duplicates, lost);
        QCOMPARE(duplicates, 0);
        QCOMPARE(lost, 0);
        QCOMPARE(la.ok.size() + lb.ok.size(), n);
        for (const QString &f : la.fail + lb.fail)
            QVERIFY2(f.contains(QStringLiteral("Existe un usuario registrado con ese nombre")), qPrintable(f));
        QCOMPARE(talvo::test::students::checkStudentFiles(root()), QString());
    }

    // The tools editor on two computers: glossary terms and questions added
    // by both, then questions added by one while the other deletes.
    void editorOnTwoComputers()
    {
        const int n = rounds();
        const QString glos = root() + QStringLiteral("/Herramientas/glosario/");
        QDir().mkpath(glos);
        for (const auto &[file, text] :
             {std::pair{"glosario.txt", "\"ALFA\"\r\n"}, std::pair{"Termino_ALFA.txt", "\"Primera.\"\r\n"},
              std::pair{"terminos_pagina_3.txt", "\"ALFA\"\r\n"}}) {
            QFile f(glos + QLatin1String(file));
            f.open(QIODevice::WriteOnly);
            f.write(text);
        }
        const QString tema1 = root() + QStringLiteral("/Herramientas/test/tema1.txt");
        const QString tema2 = root() + QStringLiteral("/Herramientas/test/tema2.txt");
        writeQuestions(tema1, {"P1"});
        QStringList initial;
        for (int i = 0; i < n; ++i)
            initial << QStringLiteral("INICIAL %1").arg(i);
        writeQuestions(tema2, initial);

        auto [a, b] =
            both(share_->start(0, Seat::Here, "editor_worker", {"rounds", "UNO", QString::number(n)}),
                 share_->start(1, Seat::OtherComputer, "editor_worker", {"rounds", "DOS", QString::number(n)}));
        QVERIFY2(a.exitCode == 0 && !a.err.contains("No se puede bloquear"), a.err.constData());
        QVERIFY2(b.exitCode == 0, b.err.constData());
        const QStringList terms = fieldsOf(glos + QStringLiteral("glosario.txt"));
        QStringList expected{"ALFA"};
        for (const char *seat : {"UNO", "DOS"})
            for (int i = 0; i < n; ++i)
                expected << QStringLiteral("%1 %2").arg(QLatin1String(seat)).arg(i);
        QCOMPARE(terms.size(), expected.size());
        QCOMPARE(QSet<QString>(terms.begin(), terms.end()), QSet<QString>(expected.begin(), expected.end()));
        QCOMPARE(stemsOf(tema1).size(), 1 + 2 * n);

        std::tie(a, b) = both(
            share_->start(0, Seat::Here, "editor_worker", {"add-question-loop", "2", "NUEVA", QString::number(n)}),
            share_->start(1, Seat::ClonedComputer, "editor_worker", {"delete-first-loop", "2", QString::number(n)}));
        const Lines la = linesOf(a), lb = linesOf(b);
        checkNoFalseLockError(la, lb);
        QVERIFY2(la.fail.isEmpty() && lb.fail.isEmpty(), qPrintable((la.fail + lb.fail).join('\n')));
        QCOMPARE(la.ok.size(), n);
        QCOMPARE(lb.ok.size(), n);
        // The deletions took the first questions, which were the initial
        // ones while any was left: all the new ones stay, in order, once.
        QStringList added;
        for (int i = 0; i < n; ++i)
            added << QStringLiteral("¿NUEVA %1?").arg(i);
        QStringList now = stemsOf(tema2);
        const int extraDeleted = n - int(std::count_if(now.begin(), now.end(), [](const QString &s) {
                                     return s.startsWith(QLatin1String("INICIAL"));
                                 }));
        QCOMPARE(extraDeleted, n); // every initial question went
        qInfo("editor on two computers: %d rounds per seat, %d terms, %d questions left", n, int(terms.size()),
              int(now.size()));
        QCOMPARE(now, added);
    }

    // A seat on another (or a cloned) computer stops in the middle of a
    // password change past the stale limit; this seat takes the lock over
    // and registers students; the stopped seat, continued, is refused, and
    // nothing of this seat's work is lost.
    // On mounts with sshfs's default caching, a seat may be shown an older
    // copy of a file that the other seat has just replaced: it refuses the
    // change, saying so, instead of writing the old copy back. The seats
    // take turns: one registers a student, the other, whose computer has
    // just looked at the users file (as a window listing users would, so
    // that its cache holds the size before the registration), changes the
    // administrator's password, which rewrites the whole file.
    void defaultMountsLoseNothing_data()
    {
        // Students already in the folder, each with a marks file stored
        // under the lock: with many, the change record must still keep
        // every file apart (it once had 1,024 shared places).
        QTest::addColumn<int>("students");
        QTest::newRow("a new folder") << 0;
        QTest::newRow("1,100 students, marks stored between turns") << 1100;
    }
    void defaultMountsLoseNothing()
    {
        QFETCH(int, students);
        clearTree();
        const int n = rounds();
        const QString hash = hashPassword("CLAVE").value();
        QList<QPair<QString, QString>> records{{"ADMINISTRADOR", hash}};
        for (int k = 0; k < students; ++k)
            records.append({QStringLiteral("ALUMNO %1").arg(k), hash});
        talvo::test::students::writeTree(root(), records, {});
        {
            // Stored once by this process on the server's own folder, as a
            // lab's files were long before: each file has its entry in the
            // record.
            const QString previous = QDir::currentPath();
            QDir::setCurrent(root());
            QVERIFY(talvo::copia_auxiliar(QStringLiteral("usuarios\\registro.dat"),
                                          fieldsOf(root() + QStringLiteral("/usuarios/registro.dat"))));
            for (int k = 0; k < students; ++k)
                QVERIFY(talvo::copia_auxiliar(QStringLiteral("usuarios\\ALUMNO %1.dat").arg(k),
                                              talvo::test::students::vacios()));
            QDir::setCurrent(previous);
        }
        // The tree was made anew by hand, outside the lock: the mounts with
        // sshfs's defaults may still show the files of the row before (its
        // record gone with them), which no check can tell from a copy put
        // back by hand. A lab's files are not replaced under running seats;
        // the seats start once both mounts show the users file as the
        // server holds it: its size, time and content (their caches let go
        // within 20 s).
        const QString users = root() + QStringLiteral("/usuarios/registro.dat");
        const auto showsUsers = [&users](const QString &mount) {
            const QFileInfo server(users);
            const QFileInfo seen(mount + QStringLiteral("/usuarios/registro.dat"));
            QFile a(users), b(seen.filePath());
            return seen.size() == server.size()
                   && seen.lastModified().toSecsSinceEpoch() == server.lastModified().toSecsSinceEpoch()
                   && a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
        };
        while (students > 0 && (!showsUsers(share_->mounts[2]) || !showsUsers(share_->mounts[3])))
            QThread::msleep(200);
        const QString seen = share_->mounts[3] + QStringLiteral("/usuarios/registro.dat");
        QStringList registered, refused;
        QMap<QString, QString> marks; // student -> the mark stored for topic 1
        int changed = 0;
        auto runOn = [&](int k, Seat seat, const QStringList &args) {
            QProcess *p = share_->start(k, seat, "students_worker", args);
            const WorkerRun r = finishWorker(p);
            delete p;
            if (r.exitCode != 0)
                refused << QString::fromUtf8(r.err).trimmed();
            return r.exitCode == 0;
        };
        for (int i = 0; i < n; ++i) {
            QFileInfo(seen).size(); // the second seat's computer caches what it sees
            // Names of their own in each row: the mounts with sshfs's defaults
            // may still remember the files of the row before.
            const QString name = QStringLiteral("%1 %2").arg(students > 0 ? "DOS" : "UNO").arg(i);
            if (runOn(2, Seat::Here, {"register", name, "P"}))
                registered << name;
            changed += runOn(3, Seat::OtherComputer, {"chpass", "ADMINISTRADOR", QStringLiteral("CLAVE %1").arg(i)});
            if (students > 0) {
                // Spread over the early and the late files.
                const QString student = QStringLiteral("ALUMNO %1").arg((i * 397) % students);
                const QString mark = QString::number(i % 10 + 1);
                if (runOn(i % 2 == 0 ? 3 : 2, i % 2 == 0 ? Seat::OtherComputer : Seat::Here,
                          {"store", student, "1", mark}))
                    marks[student] = mark;
            }
        }
        const QStringList names = userNames(root());
        int lost = 0;
        for (const QString &name : registered) {
            if (!names.contains(name)) {
                qWarning("registration lost: %s", qPrintable(name));
                ++lost;
            }
        }
        for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
            const QStringList stored = fieldsOf(root() + QStringLiteral("/usuarios/%1.dat").arg(it.key()));
            if (stored.value(1) != it.value()) {
                qWarning("mark lost: %s %s, the file holds %s", qPrintable(it.key()), qPrintable(it.value()),
                         qPrintable(stored.join(',')));
                ++lost;
            }
        }
        for (const QString &f : refused)
            QVERIFY2(f.contains(QStringLiteral("este ordenador ve una copia antigua")), qPrintable(f));
        qInfo("default sshfs mounts, %d students before: %d turns per seat, %d registered, %d passwords changed, %d "
              "marks stored, %d refused as an old copy, %d lost",
              students, n, int(registered.size()), changed, int(marks.size()), int(refused.size()), lost);
        QCOMPARE(lost, 0);
        QCOMPARE(names.size(), int(registered.size()) + students + 1);
        QCOMPARE(talvo::test::students::orphanResultFiles(root()), QStringList());
    }

    // A users file changed while a seat's mount keeps sshfs's default caches,
    // and read there one second later, with the seat's last look just
    // before the change, so that its mount remembers the old size: a restore
    // by hand on the server as the README gives it (the day's file a prefix
    // of the backup's, and not), a replacement and an append by another
    // seat, and an append made in place on the server. The seat lists what
    // the server holds, whole, at once (not the old number of accounts, not
    // a file "dañado"), and its next change is made on it.
    void changedFileReadWholeOnDefaultMounts_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("restore, the day's file a prefix of the backup's") << "restore-prefix";
        QTest::newRow("restore, the day's file no prefix of the backup's") << "restore-other";
        QTest::newRow("another seat replaces it") << "replace";
        QTest::newRow("another seat appends to it") << "append";
        QTest::newRow("appended in place on the server") << "append-in-place";
    }
    void changedFileReadWholeOnDefaultMounts()
    {
        QFETCH(QString, change);
        clearTree();
        const auto accounts = [](const QString &admin, int students, const QString &extra = QString()) {
            QList<QPair<QString, QString>> records{{"ADMINISTRADOR", admin}};
            for (int i = 1; i <= students; ++i)
                records.append({QStringLiteral("ALUMNO %1").arg(i), QStringLiteral("P")});
            if (!extra.isEmpty())
                records.append({extra, QStringLiteral("P")});
            return records;
        };
        const auto bytesOf = [](const QList<QPair<QString, QString>> &records) {
            QStringList fields;
            for (const auto &r : records)
                fields << r.first << r.second;
            return talvo::test::students::lines(fields);
        };
        const QList<QPair<QString, QString>> day = accounts(QStringLiteral("CLAVE"), 6);
        talvo::test::students::writeTree(root(), day, {});
        const QString users = root() + QStringLiteral("/usuarios/registro.dat");
        const QString seen = share_->mounts[2] + QStringLiteral("/usuarios/registro.dat");
        const qint64 daySize = QFileInfo(users).size();
        // The seat starts from the day's file as the server holds it (the
        // row before made other files at the same names, which its mount
        // may still remember for a while).
        while (QFileInfo(seen).size() != daySize || fieldsOf(seen) != fieldsOf(users))
            QThread::msleep(200);
        QList<QPair<QString, QString>> expected = day;
        QString password = QStringLiteral("CLAVE");
        QStringList names = namesSeenOn(share_->mounts[2]);
        QCOMPARE(names.size(), day.size());
        // The account the backup brings back has no marks file today: the
        // seat looks for it and finds none.
        const QString restoredMarks = QStringLiteral("ALUMNA BORRADA");
        QVERIFY(!marksSeenOn(share_->mounts[2], restoredMarks).has_value());
        if (change.startsWith(QLatin1String("restore"))) {
            // The backup: the day's accounts and one deleted since, or an
            // older administrator's password before them; the cut at the
            // day's size then falls inside a record.
            expected = change == QLatin1String("restore-prefix")
                           ? accounts(QStringLiteral("CLAVE"), 6, QStringLiteral("ALUMNA BORRADA"))
                           : accounts(QStringLiteral("CLAVE DE LA COPIA"), 6, QStringLiteral("ALUMNA BORRADA"));
            password = expected.first().second;
            const QByteArray backup = bytesOf(expected);
            QCOMPARE(backup.startsWith(bytesOf(day)), change == QLatin1String("restore-prefix"));
            if (change != QLatin1String("restore-prefix"))
                QVERIFY(fieldsOfContent(backup.left(daySize)).size() % 2 == 1);
            // Step 2 of the README's restore: the folder set aside, the
            // backup's unpacked in its place.
            QVERIFY(QDir(root()).rename(QStringLiteral("usuarios"), QStringLiteral("usuarios-antes")));
            QVERIFY(QDir(root()).mkdir(QStringLiteral("usuarios")));
            QFile restored(users);
            QVERIFY(restored.open(QIODevice::WriteOnly));
            QCOMPARE(restored.write(backup), backup.size());
            QFile marks(root() + QStringLiteral("/usuarios/%1.dat").arg(restoredMarks));
            QVERIFY(marks.open(QIODevice::WriteOnly));
            QVERIFY(marks.write(talvo::test::students::lines(kRestoredMarks)) > 0);
        } else if (change == QLatin1String("append-in-place")) {
            expected.append({QStringLiteral("ALUMNA ANADIDA"), QStringLiteral("P")});
            QFile grown(users);
            QVERIFY(grown.open(QIODevice::Append));
            QVERIFY(grown.write(talvo::test::students::lines({"ALUMNA ANADIDA", "P"})) > 0);
        } else {
            // Another computer, through its own mount with the defaults.
            const bool replace = change == QLatin1String("replace");
            QProcess *p = share_->start(3, Seat::OtherComputer, "students_worker",
                                        replace ? QStringList{"chpass", "ADMINISTRADOR", "NUEVA"}
                                                : QStringList{"register", "ALUMNA ANADIDA", "P"});
            const WorkerRun r = finishWorker(p);
            delete p;
            QVERIFY2(r.exitCode == 0, r.err.constData());
            if (replace)
                password = QStringLiteral("NUEVA");
            else
                expected.append({QStringLiteral("ALUMNA ANADIDA"), QStringLiteral("P")});
        }
        QVERIFY(QFileInfo(users).size() > daySize);
        QThread::sleep(1);
        // The seat's mount still gives the size it saw before the change:
        // what this row reads through.
        struct stat cached;
        QVERIFY(::stat(QFile::encodeName(seen).constData(), &cached) == 0);
        QVERIFY2(cached.st_size == daySize,
                 qPrintable(QStringLiteral("the mount gives %1 bytes, the day's file had %2: nothing to test")
                                .arg(qint64(cached.st_size))
                                .arg(daySize)));
        QString error;
        const std::optional<QList<talvo::students::UserRecord>> records = recordsSeenOn(share_->mounts[2], &error);
        QVERIFY2(records.has_value(), qPrintable(error));
        QStringList want;
        for (const auto &r : expected)
            want << r.first;
        names.clear();
        for (const auto &r : *records)
            names << r.name;
        qInfo("%s: the seat lists %d accounts of %d, one second after", qPrintable(change), int(names.size()),
              int(want.size()));
        QCOMPARE(names, want);
        QVERIFY(password == records->first().password || verifyPassword(records->first().password, password));
        if (change.startsWith(QLatin1String("restore"))) {
            QString why;
            QCOMPARE(marksSeenOn(share_->mounts[2], restoredMarks, &why).value_or(QStringList{why}), kRestoredMarks);
        }
        // The seat's next change is made on what it read.
        QProcess *p = share_->start(2, Seat::Here, "students_worker", {"register", "OTRO PUESTO", "P"});
        const WorkerRun r = finishWorker(p);
        delete p;
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(userNames(root()), want + QStringList{"OTRO PUESTO"});
    }

    // A seat stopped while reading the users file (the file open, nothing
    // read yet) makes its temporary only when it goes on, after the other
    // seat took the lock and cleared the folder's temporaries. What it read
    // is older than what the folder's change record says was stored; it is
    // told that it lost the lock, which is what happened, not that it sees an
    // old copy. In a folder where the record cannot be kept (here a file
    // that is no record stands in its place) only its check that the lock is
    // still its own keeps it from writing back what it read before the other
    // seat's registrations. The stop before the rename comes after that
    // check: there only the taker's removal of its temporary keeps its late
    // rename from replacing what this seat stored. A sandboxed seat killed
    // while stopped has its lock taken over all the same.
    // TALVO_SHARE_STALLS sets how many times each row is tried.
    void stoppedSeatPastTheStaleLimit_data()
    {
        QTest::addColumn<int>("seat");
        // --pause-at counts disk steps (lock, write, sync, close, rename),
        // --pause-read the reads of data files.
        QTest::addColumn<QString>("pause");
        QTest::addColumn<int>("point");
        QTest::addColumn<bool>("record");  // the folder can keep its change record
        QTest::addColumn<QString>("told"); // what the stopped seat is told; empty: killed
        const QString step = QStringLiteral("--pause-at");
        const QString read = QStringLiteral("--pause-read");
        const QString lost = QStringLiteral("ha perdido su bloqueo de ese archivo en la carpeta usuarios");
        QTest::newRow("other computer, stopped while reading") << int(Seat::OtherComputer) << read << 1 << true << lost;
        QTest::newRow("other computer, stopped while reading, no record")
            << int(Seat::OtherComputer) << read << 1 << false << lost;
        QTest::newRow("other computer, stopped before writing")
            << int(Seat::OtherComputer) << step << 2 << true << lost;
        QTest::newRow("other computer, stopped between its check and its rename")
            << int(Seat::OtherComputer) << step << 5 << true << lost;
        QTest::newRow("cloned computer, stopped while reading, no record")
            << int(Seat::ClonedComputer) << read << 1 << false << lost;
        QTest::newRow("cloned computer, stopped before writing")
            << int(Seat::ClonedComputer) << step << 2 << true << lost;
        QTest::newRow("cloned computer, stopped between its check and its rename")
            << int(Seat::ClonedComputer) << step << 5 << true << lost;
        QTest::newRow("sandboxed copy, stopped while reading, no record")
            << int(Seat::Sandboxed) << read << 1 << false << lost;
        QTest::newRow("sandboxed copy, stopped between its check and its rename")
            << int(Seat::Sandboxed) << step << 5 << true << lost;
        QTest::newRow("sandboxed copy, killed while stopped") << int(Seat::Sandboxed) << step << 2 << true << QString();
    }
    void stoppedSeatPastTheStaleLimit()
    {
        QFETCH(int, seat);
        QFETCH(QString, pause);
        QFETCH(int, point);
        QFETCH(bool, record);
        QFETCH(QString, told);
        bool ok = false;
        const int tries = std::max(1, qEnvironmentVariableIntValue("TALVO_SHARE_STALLS", &ok));
        for (int i = 0; i < tries && !QTest::currentTestFailed(); ++i)
            stopSeatOnce(Seat(seat), {pause, QString::number(point)}, record, told);
    }

private:
    void stopSeatOnce(Seat seat, const QStringList &pause, bool record, const QString &told)
    {
        const bool killed = told.isEmpty();
        clearTree();
        const int n = std::max(5, rounds() / 3);
        talvo::test::students::writeTree(root(), {{"ADMINISTRADOR", hashPassword("CLAVE").value()}}, {});
        if (!record) {
            // A file that is no record of ours where the record belongs.
            QFile blocker(root() + QStringLiteral("/usuarios/.talvo.state"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.write("no es un registro de TALVO\n");
        }
        const QStringList stale{"--stale-ms", "1500"};
        QProcess *stalled =
            share_->start(1, seat, "students_worker", stale + pause + QStringList{"chpass", "ADMINISTRADOR", "VIEJA"});
        QVERIFY(stalled->waitForStarted());
        const qint64 worker = workerOf(stalled->processId());
        QVERIFY2(waitStopped(worker), stalled->readAllStandardError().constData());
        QProcess *live = share_->start(0, Seat::Here, "students_worker",
                                       stale + QStringList{"register-loop", "NUEVO", QString::number(n)});
        const WorkerRun r = finishWorker(live);
        delete live;
        ::kill(pid_t(worker), killed ? SIGKILL : SIGCONT);
        const WorkerRun late = finishWorker(stalled);
        delete stalled;
        const Lines l = linesOf(r);
        QVERIFY2(l.fail.isEmpty(), qPrintable(l.fail.join('\n')));
        QCOMPARE(l.ok.size(), n);
        // What the live seat was told is stored stays stored.
        const QStringList names = userNames(root());
        int lost = 0;
        for (const QString &name : l.ok)
            lost += names.contains(name) ? 0 : 1;
        qInfo("stopped seat: %d registrations by the other seat, %d lost", n, lost);
        QCOMPARE(lost, 0);
        QCOMPARE(names.size(), n + 1);
        if (!killed) {
            QCOMPARE(late.exitCode, 1);
            QVERIFY2(late.err.contains(told.toUtf8()), late.err.constData());
            if (told.contains(QStringLiteral("perdido el bloqueo")))
                QVERIFY2(late.err.contains("no lo renovó"), late.err.constData());
            ++refused_;
        }
        QVERIFY(verifyPassword(fieldsOf(root() + QStringLiteral("/usuarios/registro.dat")).value(1), "CLAVE"));
        QCOMPARE(talvo::test::students::checkStudentFiles(root()), QString());
        QVERIFY(talvo::test::students::temporaries(root()).isEmpty());
        QCOMPARE(QDir(root() + QStringLiteral("/usuarios"))
                     .entryList({QStringLiteral(".talvo.lock.*")}, QDir::Files | QDir::Hidden | QDir::System),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestNetworkShare)
#include "test_network_share.moc"
