// Two copies of the program on one users folder at once: marks stored for the
// same students, registrations while the other copy changes the
// administrator's password, and both copies registering the same names.
// Nothing reported as stored may be lost, no name may be stored twice and no
// result file may be left without its user.
// TALVO_CONCURRENCY_ROUNDS sets the number of rounds (changes per copy).
#include "student_fixtures.h"
#include "worker_fixture.h"

#include "app/basics/password.h"
#include "app/storage/sequential_file.h"

#include "tests/support/disk_faults.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace talvo;
using talvo::test::finishWorker;
using talvo::test::startWorker;
using talvo::test::workerPath;
using talvo::test::WorkerRun;

namespace {

int rounds()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TALVO_CONCURRENCY_ROUNDS", &ok);
    return ok && n > 0 ? n : 300;
}

using talvo::test::students::Lines;

Lines linesOf(const WorkerRun &run)
{
    return talvo::test::students::linesOf(run.out);
}

// Runs the two workers at once in `dir`.
QPair<WorkerRun, WorkerRun> runBoth(const QStringList &a, const QStringList &b, const QString &dir)
{
    const QString worker = workerPath(QStringLiteral("students_worker"));
    QProcess *pa = startWorker(worker, a, dir);
    QProcess *pb = startWorker(worker, b, dir);
    const WorkerRun ra = finishWorker(pa);
    const WorkerRun rb = finishWorker(pb);
    delete pa;
    delete pb;
    return {ra, rb};
}

QList<QPair<QString, QString>> usersIn(const QString &root)
{
    QFile f(root + QStringLiteral("/usuarios/registro.dat"));
    f.open(QIODevice::ReadOnly);
    const QStringList fields = parseFields(Cp1252::decode(f.readAll()));
    QList<QPair<QString, QString>> out;
    for (int i = 0; i + 1 < fields.size(); i += 2)
        out.append({fields[i], fields[i + 1]});
    return out;
}

QStringList marksOf(const QString &root, const QString &name)
{
    QFile f(root + QStringLiteral("/usuarios/") + name + QStringLiteral(".dat"));
    f.open(QIODevice::ReadOnly);
    return parseFields(Cp1252::decode(f.readAll()));
}

} // namespace

class TestStudentConcurrency : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(workerPath(QStringLiteral("students_worker"))));
        setPasswordHashCost(PasswordHashCost::minimal());
        qInfo("rounds per copy: %d", rounds());
    }

    // Both copies store marks for the same students in the same order, one
    // topic each: every student ends with both marks.
    void marksForTheSameStudents()
    {
        const int n = rounds();
        QTemporaryDir dir;
        QList<QPair<QString, QString>> records{{"ADMINISTRADOR", hashPassword("CLAVE").value()}};
        QMap<QString, QStringList> results;
        for (int i = 0; i < n; ++i) {
            const QString name = QStringLiteral("ALUMNO %1").arg(i);
            records.append({name, QStringLiteral("P")});
            results.insert(name, talvo::test::students::vacios());
        }
        talvo::test::students::writeTree(dir.path(), records, results);

        QElapsedTimer clock;
        clock.start();
        const auto [a, b] = runBoth({"store-loop", "ALUMNO", QString::number(n), "1"},
                                    {"store-loop", "ALUMNO", QString::number(n), "2"}, dir.path());
        const qint64 ms = clock.elapsed();
        const Lines la = linesOf(a), lb = linesOf(b);
        QCOMPARE(a.exitCode, 0);
        QCOMPARE(b.exitCode, 0);
        QVERIFY2(la.fail.isEmpty() && lb.fail.isEmpty(), qPrintable((la.fail + lb.fail).join('\n')));
        QCOMPARE(la.ok.size(), n);
        QCOMPARE(lb.ok.size(), n);

        int lost = 0;
        for (int i = 0; i < n; ++i) {
            const QStringList m = marksOf(dir.path(), QStringLiteral("ALUMNO %1").arg(i));
            const QString want = QString::number(i % 11);
            lost += (m.value(1) == want ? 0 : 1) + (m.value(2) == want ? 0 : 1);
            QCOMPARE(m.size(), 8);
        }
        qInfo("marks for the same students: %d rounds per copy, %d marks stored, %d lost, %lld ms", n,
              int(la.ok.size() + lb.ok.size()), lost, ms);
        QCOMPARE(lost, 0);
        QCOMPARE(talvo::test::students::checkStudentFiles(dir.path()), QString());
    }

    // A student with an old plain-text password logs in at two seats at
    // once. The seat whose log-in read the plain password finds it hashed
    // by the other when it reads the file again to store its own hash: its
    // session is still his account, and his mark is stored.
    void sameStudentLogsInAtTwoSeats()
    {
        QTemporaryDir dir;
        talvo::test::students::writeTree(dir.path(),
                                         {{"ADMINISTRADOR", hashPassword("CLAVE").value()}, {"RUIZ ANA", "CLAVE7"}},
                                         {{"RUIZ ANA", talvo::test::students::vacios()}});
        const QString worker = workerPath(QStringLiteral("students_worker"));
        // Stopped with the users file open for the log-in's read: it goes on
        // with the plain password, and finds the hash once it holds the lock.
        QProcess *slow = startWorker(worker, {"--pause-read", "1", "login", "RUIZ ANA", "clave7", "2"}, dir.path());
        QVERIFY(talvo::test::waitStopped(slow->processId()));
        const WorkerRun first = talvo::test::runWorker(worker, {"login", "RUIZ ANA", "clave7", "1"}, dir.path());
        QVERIFY2(first.exitCode == 0, first.err.constData());
        const auto hashed = usersIn(dir.path());
        ::kill(pid_t(slow->processId()), SIGCONT);
        const WorkerRun second = finishWorker(slow);
        delete slow;
        QCOMPARE(usersIn(dir.path()), hashed);
        QVERIFY(isPasswordHash(hashed.value(1).second));
        const QStringList marks = marksOf(dir.path(), QStringLiteral("RUIZ ANA"));
        QCOMPARE(marks.value(1), QStringLiteral("7"));
        QCOMPARE(marks.value(2), QStringLiteral("7"));
        QVERIFY2(second.exitCode == 0, second.err.constData());
    }

    // One copy registers students while the other changes the
    // administrator's password again and again.
    void registeringWhileThePasswordChanges()
    {
        const int n = rounds();
        QTemporaryDir dir;
        talvo::test::students::writeTree(dir.path(), {{"ADMINISTRADOR", hashPassword("CLAVE").value()}}, {});

        QElapsedTimer clock;
        clock.start();
        const auto [a, b] = runBoth({"register-loop", "NUEVO", QString::number(n)},
                                    {"chpass-loop", "ADMINISTRADOR", QString::number(n)}, dir.path());
        const qint64 ms = clock.elapsed();
        const Lines la = linesOf(a), lb = linesOf(b);
        QVERIFY2(la.fail.isEmpty() && lb.fail.isEmpty(), qPrintable((la.fail + lb.fail).join('\n')));
        QCOMPARE(la.ok.size(), n);
        QCOMPARE(lb.ok.size(), n);

        const auto users = usersIn(dir.path());
        QStringList names;
        for (const auto &u : users)
            names.append(u.first);
        int lost = 0;
        for (const QString &name : la.ok)
            lost += names.contains(name) ? 0 : 1;
        const QStringList orphans = talvo::test::students::orphanResultFiles(dir.path());
        qInfo("registering while the password changes: %d rounds per copy, %d registrations lost, %d orphan "
              "result files, %lld ms",
              n, lost, int(orphans.size()), ms);
        QCOMPARE(lost, 0);
        QCOMPARE(users.size(), n + 1);
        QCOMPARE(orphans, QStringList());
        QCOMPARE(talvo::test::students::checkStudentFiles(dir.path()), QString());
        // The administrator keeps the last password set, and only that one.
        QCOMPARE(users.first().first, QStringLiteral("ADMINISTRADOR"));
        QVERIFY(verifyPassword(users.first().second, lb.ok.last()));
        for (int i = 0; i < n; ++i)
            QVERIFY(verifyPassword(users[i + 1].second, QStringLiteral("P%1").arg(la.ok[i].section(' ', 1).toInt())));
    }

    // Two copies changing the users file over and over take it in turn: when
    // one has made all its changes, the other has made a fair share of its
    // own (not one taking the lock again and again while the other waits).
    void loopsTakeTurns()
    {
        constexpr int kChanges = 60;
        QTemporaryDir dir;
        talvo::test::students::writeTree(dir.path(), {{"ADMINISTRADOR", hashPassword("CLAVE").value()}}, {});
        const QString worker = workerPath(QStringLiteral("students_worker"));
        QProcess *a = startWorker(worker, {"register-loop", "TURNO", QString::number(kChanges)}, dir.path());
        QProcess *b = startWorker(worker, {"chpass-loop", "ADMINISTRADOR", QString::number(kChanges)}, dir.path());
        QByteArray outA, outB;
        // Until either has made all its changes: the other's count then.
        while (a->state() != QProcess::NotRunning && b->state() != QProcess::NotRunning) {
            a->waitForReadyRead(20);
            b->waitForReadyRead(20);
            outA += a->readAllStandardOutput();
            outB += b->readAllStandardOutput();
        }
        outA += a->readAllStandardOutput();
        outB += b->readAllStandardOutput();
        const int doneA = int(outA.count("ok ")), doneB = int(outB.count("ok "));
        for (QProcess *p : {a, b})
            if (p->state() != QProcess::NotRunning)
                p->waitForFinished(600000);
        const bool bothOk = a->exitStatus() == QProcess::NormalExit && a->exitCode() == 0
                            && b->exitStatus() == QProcess::NormalExit && b->exitCode() == 0;
        const QByteArray said = a->readAllStandardError() + b->readAllStandardError();
        delete a;
        delete b;
        QVERIFY2(bothOk, said.constData());
        qInfo("when the first copy ended: %d and %d changes of %d", doneA, doneB, kChanges);
        QVERIFY2(std::min(doneA, doneB) >= kChanges / 4,
                 qPrintable(QStringLiteral("%1 and %2 changes of %3").arg(doneA).arg(doneB).arg(kChanges)));
    }

    // Both copies register the same names: each name is stored once, by
    // exactly one of them; the other is told the name is taken.
    void bothRegisteringTheSameNames()
    {
        const int n = rounds();
        QTemporaryDir dir;
        talvo::test::students::writeTree(dir.path(), {{"ADMINISTRADOR", hashPassword("CLAVE").value()}}, {});

        QElapsedTimer clock;
        clock.start();
        const auto [a, b] = runBoth({"register-loop", "MISMO", QString::number(n)},
                                    {"register-loop", "MISMO", QString::number(n)}, dir.path());
        const qint64 ms = clock.elapsed();
        const Lines la = linesOf(a), lb = linesOf(b);

        const auto users = usersIn(dir.path());
        QMap<QString, int> stored;
        for (const auto &u : users)
            stored[u.first] += 1;
        int duplicates = 0;
        for (int count : stored)
            duplicates += count - 1;
        int lost = 0;
        for (const QString &name : la.ok + lb.ok)
            lost += stored.contains(name) ? 0 : 1;
        const QStringList orphans = talvo::test::students::orphanResultFiles(dir.path());
        qInfo("both registering the same names: %d rounds per copy, %d duplicates, %d lost, %d orphan result "
              "files, %lld ms",
              n, duplicates, lost, int(orphans.size()), ms);
        QCOMPARE(duplicates, 0);
        QCOMPARE(lost, 0);
        QCOMPARE(orphans, QStringList());
        QCOMPARE(users.size(), n + 1);
        // Every name reported stored by exactly one copy; the other one was
        // refused because the name is taken, not for any other reason.
        QCOMPARE(la.ok.size() + lb.ok.size(), n);
        for (const QString &f : la.fail + lb.fail)
            QVERIFY2(f.contains(QStringLiteral("Existe un usuario registrado con ese nombre")), qPrintable(f));
        QCOMPARE(talvo::test::students::checkStudentFiles(dir.path()), QString());
    }
};

QTEST_GUILESS_MAIN(TestStudentConcurrency)
#include "test_student_concurrency.moc"
