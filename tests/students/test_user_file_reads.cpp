// A mark's save reads the users file to know the account is still held. A
// users file unchanged since this seat read it is not read again; one
// changed in any way (by another seat, by a backup restored with the size
// and mtime the file had, by a hand edit) is read again and judged as ever.
#include "student_fixtures.h"

#include "students/user_files.h"

#include "app/basics/password.h"
#include "app/storage/durable_file.h"
#include "app/storage/file_io.h"
#include "tests/support/disk_faults.h"
#include "tests/support/fixture_passwords.h"

#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace talvo;
using namespace talvo::students;
using namespace talvo::test::students;
using talvo::test::TempWorkDir;

namespace {

const QString kAna = QStringLiteral("RUIZ ANA");
const QString kEva = QStringLiteral("SOTO EVA");
const QString kUsers = QStringLiteral("usuarios/registro.dat");

// A class of a few hundred: the users file outweighs by far all else a save
// reads (the student's marks file), so the bytes read tell whether it was.
QByteArray classFile(const QString &anasPassword)
{
    QStringList fields{QStringLiteral("ADMINISTRADOR"),
                       talvo::test::storedPassword(QStringLiteral("ADMIN")),
                       kAna,
                       talvo::test::storedPassword(anasPassword),
                       kEva,
                       talvo::test::storedPassword(QStringLiteral("CLAVE8"))};
    for (int i = 0; i < 300; ++i)
        fields << QStringLiteral("ALUMNO %1").arg(i, 3, 10, QLatin1Char('0'))
               << talvo::test::storedPassword(QStringLiteral("CLAVE"));
    return lines(fields);
}

struct Save {
    bool stored = false;
    AccountState lost = AccountState::Held;
    QString error;
    qint64 bytesRead = 0; // by the disk, through the read seam
};

Save store(const Account &account, int tema)
{
    Save s;
    DiskSteps::setReadHook([&s](qint64 wanted) {
        s.bytesRead += wanted;
        return wanted;
    });
    s.stored = ResultFile::storeScore(account, tema, QString::number(tema), nullptr, &s.error, &s.lost);
    DiskSteps::setReadHook({});
    return s;
}

// Another seat's change, made by a copy of the program of its own.
bool byAnotherSeat(const TempWorkDir &dir, const QStringList &change)
{
    const auto run =
        talvo::test::runWorker(talvo::test::workerPath(QStringLiteral("students_worker")), change, dir.path());
    if (run.exitCode != 0)
        qWarning("worker: %s", run.err.constData());
    return run.exitCode == 0;
}

// `bytes` put in the users file's place with the mtime it had, as a backup
// is restored: over it, in place (`cp -a`), or as a new file (`tar`). An
// empty `mtime` (a hand edit) leaves the time the write gives.
bool putInPlace(const QString &path, const QByteArray &bytes, bool anew, std::optional<qint64> mtimeNs)
{
    const QByteArray native = QFile::encodeName(path);
    if (anew && ::unlink(native.constData()) != 0)
        return false;
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    if (ok && mtimeNs) {
        const timespec times[2] = {{0, UTIME_OMIT}, {*mtimeNs / 1000000000, *mtimeNs % 1000000000}};
        ok = ::futimens(fd, times) == 0;
    }
    return fd >= 0 && ::close(fd) == 0 && ok;
}

} // namespace

class TestUserFileReads : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setPasswordHashCost(PasswordHashCost::minimal()); }

    void saveReadsTheUsersFileOnlyOnceChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("outcome"); // -1 stored, else the AccountState that refuses it
        QTest::addColumn<bool>("sameSizeAndTime");
        QTest::newRow("none") << "none" << -1 << true;
        QTest::newRow("another seat changes another student's password") << "chpass other" << -1 << true;
        QTest::newRow("another seat changes hers") << "chpass her" << int(AccountState::Replaced) << true;
        QTest::newRow("another seat registers a student") << "register" << -1 << false;
        QTest::newRow("a backup copied over it (cp -a), her old password")
            << "restore in place" << int(AccountState::Replaced) << true;
        QTest::newRow("a backup unpacked anew (tar), her old password")
            << "restore anew" << int(AccountState::Replaced) << true;
        QTest::newRow("a hand edit of her name, in place") << "hand edit" << int(AccountState::Gone) << true;
    }
    void saveReadsTheUsersFileOnlyOnceChanged()
    {
        QFETCH(QString, change);
        QFETCH(int, outcome);
        QFETCH(bool, sameSizeAndTime);
        TempWorkDir dir;
        const QByteArray backup = classFile(QStringLiteral("VIEJA7"));
        dir.write(kUsers, classFile(QStringLiteral("CLAVE7")));
        writeResults(dir, kAna, vacios());
        const Account ana = loggedIn(kAna);
        const QByteArray users = QFile::encodeName(dir.file(kUsers));
        const qint64 size = backup.size();
        QCOMPARE(qint64(dir.read(kUsers).size()), size);

        // Saves until one of them has shown the server's clock past the
        // users file's last change; the next save's read is kept.
        for (int n = 0; !KnownContent::keepable(freshFacts(users)); ++n) {
            QVERIFY(n < 10000);
            const Save s = store(ana, 1);
            QVERIFY2(s.stored, qPrintable(s.error));
            QThread::msleep(1);
        }
        const Save first = store(ana, 2);
        QVERIFY2(first.stored, qPrintable(first.error));
        QVERIFY(first.bytesRead >= size);
        const FileFacts was = freshFacts(users);

        if (change == "chpass other")
            QVERIFY(byAnotherSeat(dir, {"chpass", kEva, "nueva"}));
        else if (change == "chpass her")
            QVERIFY(byAnotherSeat(dir, {"chpass", kAna, "nueva"}));
        else if (change == "register")
            QVERIFY(byAnotherSeat(dir, {"register", "NUEVO", "clave"}));
        else if (change.startsWith("restore"))
            QVERIFY(putInPlace(dir.file(kUsers), backup, change.endsWith("anew"), was.mtimeNs));
        else if (change == "hand edit")
            QVERIFY(putInPlace(dir.file(kUsers), dir.read(kUsers).replace("RUIZ ANA", "RUIZ ANO"), false, {}));
        const FileFacts is = freshFacts(users);
        QCOMPARE(is.size == was.size, sameSizeAndTime);
        if (change.startsWith("restore"))
            QCOMPARE(is.mtimeNs, was.mtimeNs);

        const Save second = store(ana, 3);
        QCOMPARE(second.bytesRead >= size, change != "none");
        QCOMPARE(second.stored, outcome < 0);
        const QString mark = readResults(dir, kAna).value(ResultFile::fieldIndex(3));
        if (outcome < 0) {
            QVERIFY2(second.error.isEmpty(), qPrintable(second.error));
            QCOMPARE(mark, QStringLiteral("3"));
            return;
        }
        QCOMPARE(int(second.lost), outcome);
        QCOMPARE(mark, QStringLiteral("vacio"));
        QCOMPARE(second.error, outcome == int(AccountState::Gone)
                                   ? QStringLiteral("El usuario RUIZ ANA ya no está registrado.")
                                   : QStringLiteral("La cuenta de RUIZ ANA ya no es la que inició la sesión."));
    }
};

QTEST_GUILESS_MAIN(TestUserFileReads)
#include "test_user_file_reads.moc"
