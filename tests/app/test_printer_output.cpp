// The printer's PDF output on a disk that fills up: a child process may
// write no more than a set number of bytes (as on a small or full file
// system); its end of document must say so, and leave no partial file and
// an old file whole.
#include "tests/support/disk_faults.h"

#include "app/durable_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using talvo::test::runWorker;
using talvo::test::workerPath;

class TestPrinterOutput : public QObject {
    Q_OBJECT

private slots:
    void fileSizeLimit_data()
    {
        QTest::addColumn<qint64>("limit"); // bytes the process may write; -1: no limit
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("stored");
        QTest::newRow("no limit") << qint64(-1) << false << true;
        QTest::newRow("no limit, over an old file") << qint64(-1) << true << true;
        QTest::newRow("200 KB, new file") << qint64(200 * 1024) << false << false;
        QTest::newRow("200 KB, over an old file") << qint64(200 * 1024) << true << false;
        QTest::newRow("nothing at all") << qint64(0) << false << false;
    }
    void fileSizeLimit()
    {
        QFETCH(qint64, limit);
        QFETCH(bool, existing);
        QFETCH(bool, stored);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("curso.pdf"));
        const QByteArray old = "el documento anterior";
        if (existing) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        QStringList args;
        if (limit >= 0)
            args << QStringLiteral("--fsize") << QString::number(limit);
        // Ten pages of noise make a file well beyond 200 KB.
        args << pdf << QStringLiteral("10");
        const auto run = runWorker(workerPath(QStringLiteral("print_worker")), args, dir.path());
        QVERIFY2(!run.killed, run.err.constData());
        QCOMPARE(run.exitCode, stored ? 0 : 1);
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (stored) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY(bytes.size() > 200 * 1024);
            QVERIFY(bytes.startsWith("%PDF-"));
            QVERIFY(bytes.contains("trailer"));
            QVERIFY(bytes.trimmed().endsWith("%%EOF"));
            QCOMPARE(left, QStringList{QStringLiteral("curso.pdf")});
            return;
        }
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.contains(pdf), run.err.constData());
        QVERIFY2(err.contains(talvo::describeDiskError(EFBIG)), run.err.constData());
        if (existing) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), old);
            QCOMPARE(left, QStringList{QStringLiteral("curso.pdf")});
        } else {
            QCOMPARE(left, QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(TestPrinterOutput)
#include "test_printer_output.moc"
