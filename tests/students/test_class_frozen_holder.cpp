// A class storing its marks while one seat is frozen (SIGSTOP: a computer
// that hangs, a process stopped in a debugger) in the middle of its own
// change, holding a file's lock, for longer than the stale limit. The other
// twenty-nine seats, let go at once, store their students' marks: a frozen
// seat holds only its own file, so none of them may wait for it, be refused
// or lose a mark. Continued afterwards, the frozen seat finishes its change
// and says it is done: nobody wanted its file, so nobody took its lock.
// In the other rows a second seat, let go with the class, wants the frozen
// seat's very file (a mark of the same student, or a registration while the
// frozen seat holds the users file): it waits, takes the abandoned lock over
// and stores; the frozen seat, continued, must then say that it lost its
// lock and store nothing, and the file holds the second seat's change whole.
// Every seat's stale limit is cut to a few seconds (--stale-ms) so that the
// freeze outlasts it without a minute's wait; nothing is timed.
#include "worker_fixture.h"

#include "app/basics/password.h"
#include "app/storage/data_lock.h"
#include "app/storage/sequential_file.h"
#include "students/user_files.h"

#include "tests/support/disk_faults.h"
#include "tests/support/seats_at_once.h"
#include "tests/support/share_operations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using talvo::test::SeatsAtOnce;
using talvo::test::WorkerRun;

namespace {

constexpr int kSeats = 30;
constexpr int kFrozen = kSeats - 1; // the frozen seat's student, when it stores a mark
// Short enough for a test, long enough that a live holder on a busy
// machine refreshes its lock in time (four times within it).
constexpr int kStaleMs = 4000;
const QString kNewStudent = QStringLiteral("NUEVO A");   // the frozen seat's registration
const QString kOtherStudent = QStringLiteral("NUEVO B"); // the second seat's
const QString kOtherMark = QStringLiteral("4");          // the second seat's mark of the frozen seat's student

QStringList staleLimit()
{
    return {QStringLiteral("--stale-ms"), QString::number(kStaleMs)};
}

QStringList fieldsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? talvo::fieldsOfContent(f.readAll()) : QStringList();
}

QStringList listedNames(const QString &root)
{
    const QStringList fields = fieldsOf(root + QStringLiteral("/usuarios/registro.dat"));
    QStringList names;
    for (int i = 0; i + 1 < fields.size(); i += 2)
        names << fields[i];
    return names;
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the seats that did not store were told, each text once with its
// seats (QtTest cuts a long message short).
QString refusals(const QList<SeatsAtOnce::Answer> &answers, int *refused)
{
    QMap<QString, QStringList> told;
    *refused = 0;
    for (int i = 0; i < answers.size(); ++i) {
        if (answers[i].ended && answers[i].exitCode == 0)
            continue;
        ++*refused;
        const QString why =
            answers[i].ended ? QString::fromUtf8(answers[i].err).trimmed() : QStringLiteral("(ended by a signal)");
        told[why] << QString::number(i + 1);
    }
    QStringList lines;
    for (auto it = told.cbegin(); it != told.cend(); ++it)
        lines << QStringLiteral("seats %1: %2").arg(it.value().join(QLatin1Char(' ')), it.key());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestClassFrozenHolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { talvo::setPasswordHashCost(talvo::PasswordHashCost::minimal()); }

    void classAroundAFrozenHolder_data()
    {
        QTest::addColumn<bool>("registers"); // the frozen seat registers a student, or stores a mark
        QTest::addColumn<int>("pauseAt");    // the point it freezes at (--pause-at)
        QTest::addColumn<bool>("contended"); // a second seat wants the frozen seat's file
        // A mark's save: its lock (1), its new content's write, sync and
        // close (2 to 4), its rename (5). A registration: the users file's
        // lock (1), the new student's (2), his results file (3 to 7), the
        // users file's write, sync and close (8 to 10), its rename (11).
        // At 5 and 11 the seat has checked that the lock is its own and its
        // new content waits, whole, in its temporary; at 2 it has read the
        // file it is about to rewrite.
        QTest::newRow("mark's save, frozen before its rename") << false << 5 << false;
        QTest::newRow("registration, frozen before the users file's rename") << true << 11 << false;
        QTest::newRow("mark's save, frozen before writing, its student's file wanted") << false << 2 << true;
        QTest::newRow("mark's save, frozen before its rename, its student's file wanted") << false << 5 << true;
        QTest::newRow("registration, frozen holding the users file alone, another registration") << true << 2 << true;
        QTest::newRow("registration, frozen before the users file's rename, another registration")
            << true << 11 << true;
    }

    void classAroundAFrozenHolder()
    {
        QFETCH(bool, registers);
        QFETCH(int, pauseAt);
        QFETCH(bool, contended);
        const QString worker = talvo::test::workerPath(QStringLiteral("students_worker"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        QString why;
        QVERIFY2(talvo::test::makeClassFolder(root, kSeats, &why), qPrintable(why));

        // The frozen seat: stopped by itself at its point, holding the lock
        // of the file it changes (the users file for a registration).
        const QStringList change =
            registers ? QStringList{QStringLiteral("register"), kNewStudent, QStringLiteral("CLAVE A")}
                      : QStringList{QStringLiteral("store"), talvo::test::classStudent(kFrozen),
                                    QString::number(talvo::test::classTema(kFrozen)), talvo::test::classMark(kFrozen)};
        const QString held = root + QStringLiteral("/usuarios/")
                             + (registers ? QStringLiteral("registro.dat")
                                          : talvo::test::classStudent(kFrozen) + QStringLiteral(".dat"));
        QProcess *frozen = talvo::test::startWorker(
            worker, staleLimit() + QStringList{QStringLiteral("--pause-at"), QString::number(pauseAt)} + change, root,
            this);
        QVERIFY(frozen->waitForStarted());
        QVERIFY2(talvo::test::waitStopped(frozen->processId()), frozen->readAllStandardError().constData());
        QElapsedTimer frozenFor;
        frozenFor.start();
        const QByteArray lock = contentOf(talvo::DataLock::lockFileFor(held));
        QCOMPARE(talvo::test::lockFieldOf(lock, "pid"), QByteArray::number(frozen->processId()));
        if (pauseAt != 2) {
            // Its new content waits, whole, for the rename.
            const QStringList pending = talvo::test::students::temporaries(root);
            QCOMPARE(pending.size(), 1);
            const QStringList fields = fieldsOf(root + QLatin1Char('/') + pending.first());
            QVERIFY2(registers ? fields.contains(kNewStudent)
                               : fields.value(talvo::students::ResultFile::fieldIndex(talvo::test::classTema(kFrozen)))
                                     == talvo::test::classMark(kFrozen),
                     qPrintable(fields.join(QLatin1Char(','))));
        }

        // The other twenty-nine seats each store their own student's mark,
        // let go at once, with the second seat when there is one.
        QList<SeatsAtOnce::Seat> seats;
        for (int i = 0; i < kSeats - 1; ++i)
            seats.append({worker,
                          staleLimit()
                              + QStringList{QStringLiteral("--ready-stop"), QStringLiteral("store"),
                                            talvo::test::classStudent(i), QString::number(talvo::test::classTema(i)),
                                            talvo::test::classMark(i)},
                          root});
        if (contended)
            seats.append(
                {worker,
                 staleLimit() + QStringList{QStringLiteral("--ready-stop")}
                     + (registers ? QStringList{QStringLiteral("register"), kOtherStudent, QStringLiteral("CLAVE B")}
                                  : QStringList{QStringLiteral("store"), talvo::test::classStudent(kFrozen),
                                                QString::number(talvo::test::classTema(kFrozen)), kOtherMark}),
                 root});
        QList<SeatsAtOnce::Answer> answers;
        {
            SeatsAtOnce at;
            QVERIFY2(at.start(seats, &why), qPrintable(why));
            at.release();
            answers = at.finish();
        }
        // Frozen past the stale limit, with room to spare, however quickly
        // the class was done.
        const qint64 left = 2 * kStaleMs - frozenFor.elapsed();
        if (left > 0)
            QThread::msleep(ulong(left));
        ::kill(pid_t(frozen->processId()), SIGCONT);
        const WorkerRun late = talvo::test::finishWorker(frozen);

        int refused = 0;
        const QString told = refusals(answers, &refused);
        QVERIFY2(refused == 0,
                 qPrintable(QStringLiteral("%1 of %2 seats refused:\n%3").arg(refused).arg(answers.size()).arg(told)));
        QStringList missing;
        for (int i = 0; i < kSeats - 1; ++i)
            if (const QString wrong = talvo::test::markProblem(root, i); !wrong.isEmpty())
                missing << wrong;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));

        const QString lateSaid = QString::fromUtf8(late.err).trimmed();
        QVERIFY2(!late.killed && late.exitCode >= 0, qPrintable(lateSaid));
        const QStringList names = listedNames(root);
        QStringList expected{talvo::students::kAdministrador};
        for (int i = 0; i < kSeats; ++i)
            expected << talvo::test::classStudent(i);
        if (!contended) {
            // Nobody wanted its file: its lock was still its own.
            QVERIFY2(late.exitCode == 0, qPrintable(lateSaid));
            if (registers)
                expected << kNewStudent;
            else
                QCOMPARE(talvo::test::markProblem(root, kFrozen), QString());
        } else {
            // Its lock was taken over: it says so and stores nothing; the
            // file holds the second seat's change.
            QCOMPARE(late.exitCode, 1);
            qInfo("the frozen seat was told: %s", qPrintable(lateSaid));
            QVERIFY2(lateSaid.contains(QStringLiteral("ha perdido su bloqueo"))
                         && lateSaid.contains(QStringLiteral("no lo renovó")),
                     qPrintable(lateSaid));
            // Said once: what was not saved, then why.
            QVERIFY2(lateSaid.count(QStringLiteral("No se ha guardado"))
                             + lateSaid.count(QStringLiteral("No se ha podido guardar"))
                         <= 1,
                     qPrintable(lateSaid));
            if (registers) {
                expected << kOtherStudent;
                QVERIFY2(!QFileInfo::exists(root + QStringLiteral("/usuarios/") + kNewStudent + QStringLiteral(".dat")),
                         "the frozen seat's registration left its student's results file");
            } else {
                const QStringList marks = fieldsOf(held);
                QCOMPARE(marks.value(talvo::students::ResultFile::fieldIndex(talvo::test::classTema(kFrozen))),
                         kOtherMark);
            }
        }
        QCOMPARE(names, expected);
        QCOMPARE(talvo::test::students::checkStudentFiles(root), QString());
        QCOMPARE(talvo::test::students::orphanResultFiles(root), QStringList());
        QCOMPARE(talvo::test::students::temporaries(root), QStringList());
        QCOMPARE(QDir(root + QStringLiteral("/usuarios"))
                     .entryList({QStringLiteral(".talvo.lock.*"), QStringLiteral(".talvo.claim.*")},
                                QDir::Files | QDir::Hidden | QDir::System),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestClassFrozenHolder)
#include "test_class_frozen_holder.moc"
