// The printer's PDF output in a child process started as the program starts:
// on a disk that fills up or under a file-size limit (ulimit -f) the end of
// the document says so and leaves no partial file, no temporary file and an
// old file whole, and the process lives on; a temporary file that cannot be
// made refuses the start; and the document goes to the disk as it is made,
// so memory does not grow with the pages.
#include "tests/support/disk_faults.h"

#include "app/storage/durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QScopeGuard>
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
        // A file-size limit is a write error to report, not the end of the
        // program (SIGXFSZ would end the worker as a crash).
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

    // The disk refuses a write part way, or the temporary file cannot be
    // made at all: nothing is stored, an old file stays, nothing is left.
    void failures_leaveTheOldFile_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("a write refused part way") << QStringList{"--fail-at", "2"} << QByteArray("curso.pdf");
        QTest::newRow("no temporary file") << QStringList{"--no-files"} << QByteArray("begin failed");
    }
    void failures_leaveTheOldFile()
    {
        QFETCH(QStringList, faults);
        QFETCH(QByteArray, says);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' runtime opens files of its own to check a call.
        if (faults.contains(QStringLiteral("--no-files")))
            QSKIP("a sanitized worker cannot run out of files");
#endif
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("curso.pdf"));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("el documento anterior");
        f.close();
        const auto run = runWorker(workerPath(QStringLiteral("print_worker")),
                                   faults + QStringList{pdf, QStringLiteral("10")}, dir.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(says), run.err.constData());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("el documento anterior"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("curso.pdf")});
    }

    // Pages go to the disk as they are made: the process's peak memory
    // after 150 pages of noise (some 15 MB of PDF) is about what it was
    // after 6.
    void memoryDoesNotGrowWithThePages()
    {
        // A sanitized build keeps freed memory aside for a while: not here.
        const QByteArray asan = qgetenv("ASAN_OPTIONS");
        qputenv("ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=0:thread_local_quarantine_size_kb=0");
        const auto restore = qScopeGuard([asan] { qputenv("ASAN_OPTIONS", asan); });
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("curso.pdf"));
        const auto run =
            runWorker(workerPath(QStringLiteral("print_worker")),
                      {QStringLiteral("--peak-after"), QStringLiteral("6"), pdf, QStringLiteral("150")}, dir.path());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(QFileInfo(pdf).size() > 12 * 1024 * 1024, qPrintable(QString::number(QFileInfo(pdf).size())));
        long early = -1, late = -1;
        for (const QByteArray &line : run.out.split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            if (w.size() == 3 && w[0] == "peak")
                (w[1] == "end" ? late : early) = w[2].toLong();
        }
        QVERIFY2(early > 0 && late > 0, run.out.constData());
        QVERIFY2(late - early < 4 * 1024,
                 qPrintable(QStringLiteral("%1 kB after 6 pages, %2 kB after 150").arg(early).arg(late)));
    }
};

QTEST_GUILESS_MAIN(TestPrinterOutput)
#include "test_printer_output.moc"
