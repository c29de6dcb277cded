// A whole class storing its marks at once on a lab's share: thirty seats,
// each on its own sshfs mount (the README's options) of one folder exported
// by an SSH server on 127.0.0.1, each storing one student's mark, every seat
// made ready first and then let go by one signal, as thirty students press
// Aceptar in the same second. Each seat waits for the folder as the program
// does (its usual limit): none may be refused, and every mark must be on the
// server. Nothing is timed; the share benchmark measures how long it takes.
#include "worker_fixture.h"

#include "app/basics/password.h"

#include "tests/support/disk_faults.h"
#include "tests/support/seats_at_once.h"
#include "tests/support/share_operations.h"
#include "tests/support/sshfs_share.h"

#include <QMap>
#include <QTest>

using talvo::test::SeatsAtOnce;
using talvo::test::SshfsShare;

namespace {

constexpr int kSeats = 30;

} // namespace

class TestClassShare : public QObject {
    Q_OBJECT

    SshfsShare share_;

private slots:
    void initTestCase()
    {
        if (const QString why = SshfsShare::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        talvo::setPasswordHashCost(talvo::PasswordHashCost::minimal());
        QVERIFY2(share_.start(QStringList(kSeats, SshfsShare::labOptions())), qPrintable(share_.problem));
    }

    void wholeClassStoresAtOnce()
    {
        const QString root = share_.exported + QStringLiteral("/clase");
        QString why;
        QVERIFY2(talvo::test::makeClassFolder(root, kSeats, &why), qPrintable(why));
        QList<SeatsAtOnce::Seat> seats;
        for (int i = 0; i < kSeats; ++i)
            seats.append({talvo::test::workerPath(QStringLiteral("students_worker")),
                          {QStringLiteral("--ready-stop"), QStringLiteral("store"), talvo::test::classStudent(i),
                           QString::number(talvo::test::classTema(i)), talvo::test::classMark(i)},
                          share_.mounts[i] + QStringLiteral("/clase")});
        SeatsAtOnce at;
        QVERIFY2(at.start(seats, &why), qPrintable(why));
        at.release();
        const QList<SeatsAtOnce::Answer> answers = at.finish();

        // What the refused seats were told, each text once with its seats
        // (QtTest cuts a long message short).
        QMap<QString, QStringList> told;
        int refused = 0;
        for (int i = 0; i < kSeats; ++i) {
            if (answers[i].ended && answers[i].exitCode == 0)
                continue;
            ++refused;
            const QString why =
                answers[i].ended ? QString::fromUtf8(answers[i].err).trimmed() : QStringLiteral("(ended by a signal)");
            told[why] << QString::number(i + 1);
        }
        QStringList lines;
        for (auto it = told.cbegin(); it != told.cend(); ++it)
            lines << QStringLiteral("seats %1: %2").arg(it.value().join(QLatin1Char(' ')), it.key());
        if (refused > 0)
            qWarning("%d of %d seats refused:\n%s", refused, kSeats, qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY2(refused == 0, qPrintable(QStringLiteral("%1 of %2 seats refused").arg(refused).arg(kSeats)));
        QStringList missing;
        for (int i = 0; i < kSeats; ++i)
            if (const QString wrong = talvo::test::markProblem(root, i); !wrong.isEmpty())
                missing << wrong;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        const QString damage = talvo::test::students::checkStudentFiles(root);
        QVERIFY2(damage.isEmpty(), qPrintable(damage));
    }
};

QTEST_GUILESS_MAIN(TestClassShare)
#include "test_class_share.moc"
