// The sftp requests each change of a student sends the server through a
// lab's share (an sshfs mount with the README's options, which caches
// nothing): on a school's network every request is a round trip, so the
// count is what a change costs there. Counted from sshfs's own log of each
// request (sshfs_debug), for a mark's save, a registration and a password
// change, each done alone in a folder a class has registered in.
#include "app/basics/password.h"

#include "tests/support/share_operations.h"
#include "tests/support/sshfs_share.h"

#include <QTest>

using talvo::test::SshfsShare;

namespace {

constexpr int kTimes = 3; // each change counted this many times

} // namespace

class TestShareRequests : public QObject {
    Q_OBJECT

    SshfsShare share_;
    QList<talvo::test::OperationRequests> counted_;

private slots:
    void initTestCase()
    {
        if (const QString why = SshfsShare::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        talvo::setPasswordHashCost(talvo::PasswordHashCost::minimal());
        QVERIFY2(share_.start({SshfsShare::labOptions() + QStringLiteral(",sshfs_debug")}), qPrintable(share_.problem));
        const QString folder = QStringLiteral("clase");
        QString why;
        QVERIFY2(talvo::test::makeClassFolder(share_.exported + QLatin1Char('/') + folder, 2 * kTimes + 2, &why),
                 qPrintable(why));
        counted_ =
            talvo::test::requestsPerOperation(share_.mounts[0] + QLatin1Char('/') + folder, share_.logs[0], kTimes);
    }

    void requestsPerChange_data()
    {
        QTest::addColumn<int>("most");
        QTest::newRow("a mark's save") << 70;
        QTest::newRow("a registration") << 100;
        QTest::newRow("a password change") << 60;
    }

    void requestsPerChange()
    {
        QFETCH(int, most);
        const QString what = QString::fromLatin1(QTest::currentDataTag());
        const auto it = std::find_if(counted_.cbegin(), counted_.cend(), [&](const auto &r) { return r.what == what; });
        QVERIFY2(it != counted_.cend(), "the change was not counted");
        QVERIFY2(it->problem.isEmpty(), qPrintable(it->problem));
        QCOMPARE(it->done, kTimes);
        const double each = double(SshfsShare::total(it->requests)) / it->done;
        QVERIFY2(each <= most, qPrintable(QStringLiteral("%1 requests each (%2); at most %3")
                                              .arg(each, 0, 'f', 1)
                                              .arg(SshfsShare::byKind(it->requests, it->done))
                                              .arg(most)));
    }
};

QTEST_GUILESS_MAIN(TestShareRequests)
#include "test_share_requests.moc"
