// A seat whose connection to the data folder's server dies: the folder is
// exported by an SSH server on 127.0.0.1 and mounted with sshfs with the
// lab guide's options, and the seat reaches it as a lab's seat does, through
// the links in its program's folder. A mark is stored; then sshfs is killed
// (the mount point answers ENOTCONN) or the server stops (sshfs, told to
// reconnect, answers EIO), between two saves or in the middle of one (the
// seat stopped at its first write). The save, and the retry after it, say
// that the connection to the server was lost: never a disk error with a
// code, never that the data folder is missing, and the server keeps what
// it held.
#include "student_fixtures.h"
#include "worker_fixture.h"

#include "app/storage/sequential_file.h"
#include "tests/support/disk_faults.h"
#include "tests/support/sshfs_share.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace talvo;

namespace {

// The lab guide's sshfs options: no caches, and reconnect.
const QString kOptions = talvo::test::SshfsShare::labOptions() + QStringLiteral(",reconnect");

QStringList marksOn(const QString &root, const QString &student)
{
    QFile f(root + QStringLiteral("/usuarios/%1.dat").arg(student));
    f.open(QIODevice::ReadOnly);
    return parseFields(Cp1252::decode(f.readAll()));
}

} // namespace

class TestShareConnection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString why = talvo::test::SshfsShare::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("NETWORK SHARE NOT TESTED: ") + why));
    }

    void lostConnectionIsSaid_data()
    {
        QTest::addColumn<bool>("serverStops"); // else sshfs is killed
        QTest::addColumn<bool>("midSave");     // else between two saves
        QTest::newRow("sshfs killed between two saves") << false << false;
        QTest::newRow("sshfs killed while a save writes") << false << true;
        QTest::newRow("server gone between two saves") << true << false;
        QTest::newRow("server gone while a save writes") << true << true;
    }
    void lostConnectionIsSaid()
    {
        QFETCH(bool, serverStops);
        QFETCH(bool, midSave);
        talvo::test::SshfsShare share;
        QVERIFY2(share.start({kOptions}), qPrintable(share.problem));
        const QString root = share.exported;
        talvo::test::students::writeTree(root, {{"ADMINISTRADOR", "CLAVE"}, {"ALUMNO", "P"}},
                                         {{"ALUMNO", talvo::test::students::vacios()}});
        // The seat's program folder, on its own disk, links to the share.
        const QString seat = share.base.filePath(QStringLiteral("puesto"));
        QVERIFY(QDir().mkpath(seat));
        for (const char *folder : {"usuarios", "Herramientas"})
            QVERIFY(QFile::link(share.mounts[0] + QLatin1Char('/') + QLatin1String(folder),
                                seat + QLatin1Char('/') + QLatin1String(folder)));
        const QString worker = talvo::test::workerPath(QStringLiteral("students_worker"));
        const auto store = [&](const QStringList &options, const QString &topic, const QString &mark) {
            return talvo::test::startWorker(worker, options + QStringList{"store", "ALUMNO", topic, mark}, seat);
        };
        QProcess *first = store({}, QStringLiteral("1"), QStringLiteral("7"));
        const talvo::test::WorkerRun stored = talvo::test::finishWorker(first);
        delete first;
        QVERIFY2(stored.exitCode == 0, stored.err.constData());
        QCOMPARE(marksOn(root, QStringLiteral("ALUMNO")).value(1), QStringLiteral("7"));

        const auto cut = [&] { return serverStops ? share.stopServer() : share.killMount(0); };
        // The save that meets the lost connection: stopped at its first
        // write (its lock taken, its temporary made) while the connection
        // is cut, or started after.
        QProcess *save = nullptr;
        if (midSave) {
            save = store({"--pause-at", "2"}, QStringLiteral("2"), QStringLiteral("8"));
            QVERIFY(save->waitForStarted());
            QVERIFY2(talvo::test::waitStopped(save->processId()), save->readAllStandardError().constData());
            QVERIFY(cut());
            ::kill(pid_t(save->processId()), SIGCONT);
        } else {
            QVERIFY(cut());
            save = store({}, QStringLiteral("2"), QStringLiteral("8"));
        }
        const talvo::test::WorkerRun failed = talvo::test::finishWorker(save);
        delete save;
        QProcess *again = store({}, QStringLiteral("2"), QStringLiteral("8"));
        const talvo::test::WorkerRun retried = talvo::test::finishWorker(again);
        delete again;
        for (const talvo::test::WorkerRun &r : {failed, retried}) {
            const QString said = QString::fromUtf8(r.err).trimmed();
            qInfo("%s", qPrintable(said));
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(said.contains(QStringLiteral("se ha perdido la conexión con el servidor de la carpeta")),
                     qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("código")), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("No se encuentra")), qPrintable(said));
        }
        // The server holds the first mark, and nothing of the second.
        const QStringList marks = marksOn(root, QStringLiteral("ALUMNO"));
        QCOMPARE(marks.value(1), QStringLiteral("7"));
        QCOMPARE(marks.value(2), talvo::test::students::vacios().value(2));
        QCOMPARE(talvo::test::students::checkStudentFiles(root), QString());
    }
};

QTEST_GUILESS_MAIN(TestShareConnection)
#include "test_share_connection.moc"
