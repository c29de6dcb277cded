// Every change the tools editor makes, run in a child process that is killed
// or whose disk refuses at each of its disk steps in turn. Whatever the
// point, each file holds its old or its new content whole, every name that a
// list or a page list offers has its text, a modified name keeps its old text
// or has its new one, and after a kill the same change run again completes it.
#include "disk_faults.h"
#include "editor_test_support.h"
#include "test_doubles.h"

#include "app/storage/data_lock.h"
#include "app/storage/data_path.h"
#include "app/storage/durable_file.h"
#include "app/storage/sequential_file.h"
#include "editor/named_lists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace talvo::test::editor;
using talvo::test::runWorker;
using talvo::test::snapshot;
using talvo::test::TempWorkDir;
using talvo::test::WorkerRun;
using namespace talvo::editor;

namespace {

// The editor tests' lists; here two page lists are empty files and the
// reference's text has two lines.
void writeFixture(const TempWorkDir &dir)
{
    writeEditorFixture(dir);
    dir.write(kGlos + "terminos_pagina_10.txt", QByteArray());
    dir.write(kBib + "biblio_ZADEH.txt", QByteArray("\"Fuzzy sets.\r\n1965.\"\r\n"));
    dir.write(kBib + "biblio_pagina_3.txt", QByteArray());
}

// A third term, DELTA, on the cover and on three pages: a change of it
// rewrites four page lists, one after another.
void writeFourPages(const TempWorkDir &dir)
{
    dir.write(kGlos + "glosario.txt", quoted({"ALFA", "BETA", "DELTA"}));
    dir.write(kGlos + "Termino_DELTA.txt", quoted({"Cuarta letra."}));
    dir.write(kGlos + "terminos_pagina_0.txt", quoted({"ALFA", "DELTA"}));
    dir.write(kGlos + "terminos_pagina_2.txt", quoted({"ALFA", "BETA", "DELTA"}));
    dir.write(kGlos + "terminos_pagina_5.txt", quoted({"DELTA"}));
    dir.write(kGlos + "terminos_pagina_7.txt", quoted({"DELTA", "BETA"}));
}

} // namespace

class TestEditorCrash : public QObject {
    Q_OBJECT

    int tried_ = 0;
    int readsTried_ = 0;

    static WorkerRun run(const QString &dir, const QStringList &args)
    {
        return runWorker(talvo::test::workerPath(QStringLiteral("editor_worker")), args, dir);
    }

    // A killed rewrite leaves its temporary file, which no reader opens and
    // the next change removes: it is no content of the change.
    static Files withoutTemporaries(Files files)
    {
        for (auto it = files.begin(); it != files.end();) {
            if (talvo::isTemporaryFileName(QFileInfo(it.key()).fileName()))
                it = files.erase(it);
            else
                ++it;
        }
        return files;
    }

    static void checkConsistent(const Files &now)
    {
        checkListedHaveTexts(now, talvo::editor::glosario(), kGlos);
        checkListedHaveTexts(now, talvo::editor::bibliografia(), kBib);
    }

private slots:
    void interruptedAtEveryStep_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("oldText"); // a modification: the old name's text file and its text
        QTest::addColumn<QString>("oldFile");
        QTest::addColumn<QString>("newFile"); // ... and the new name's
        QTest::addColumn<QString>("newText");
        const QString none;
        QTest::newRow("add term") << QStringList{"add-term", "GAMMA", "Tercera letra.", "2,3,10"} << none << none
                                  << none << none;
        QTest::newRow("rename term") << QStringList{"modify-term", "ALFA", "ALEF", "Letra hebrea.", "3,10"}
                                     << "Primera letra." << kGlos + "Termino_ALFA.txt" << kGlos + "Termino_ALEF.txt"
                                     << "Letra hebrea.";
        QTest::newRow("modify term") << QStringList{"modify-term", "BETA", "BETA", "Otra.", "2,10"} << "Segunda letra."
                                     << kGlos + "Termino_BETA.txt" << kGlos + "Termino_BETA.txt"
                                     << "Otra.";
        QTest::newRow("delete term") << QStringList{"delete-term", "ALFA"} << none << none << none << none;
        QTest::newRow("add reference") << QStringList{"add-ref", "KLIR", "Fuzzy logic.\r\n1995.", "2,3"} << none << none
                                       << none << none;
        QTest::newRow("rename reference")
            << QStringList{"modify-ref", "ZADEH", "ZADEH 1965", "Fuzzy sets.", "3"} << "Fuzzy sets.\r\n1965."
            << kBib + "biblio_ZADEH.txt" << kBib + "biblio_ZADEH 1965.txt"
            << "Fuzzy sets.";
        QTest::newRow("delete reference") << QStringList{"delete-ref", "ZADEH"} << none << none << none << none;
        QTest::newRow("add question") << QStringList{"add-question", "1", "P3", "C3", "I3a", "I3b"} << none << none
                                      << none << none;
        QTest::newRow("change question") << QStringList{"change-question", "1", "2", "P", "C", "Ia", "Ib"} << none
                                         << none << none << none;
        QTest::newRow("delete question") << QStringList{"delete-question", "1", "1"} << none << none << none << none;
    }
    void interruptedAtEveryStep()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, oldText);
        QFETCH(QString, oldFile);
        QFETCH(QString, newFile);
        QFETCH(QString, newText);

        Files before, after;
        int steps = 0;
        int points = 0;
        int lastStep = 0;
        {
            TempWorkDir dir;
            writeFixture(dir);
            before = snapshot(dir.path());
            const WorkerRun clean = run(dir.path(), args);
            QVERIFY2(clean.exitCode == 0 && !clean.killed, clean.err.constData());
            steps = clean.steps;
            points = clean.points;
            lastStep = clean.lastStep;
            after = snapshot(dir.path());
        }
        QVERIFY(steps > 0 && points >= steps);
        QVERIFY(after != before);

        // A kill may land at every point (the disk steps, and the moments a
        // change is made but not yet recorded); every disk step may fail.
        for (int n = 1; n <= points; ++n) {
            for (const char *fault : {"--stop-at", "--fail-at"}) {
                if (n > steps && QByteArray(fault) == "--fail-at")
                    continue;
                const QString where = QStringLiteral("%1 %2").arg(QLatin1String(fault)).arg(n);
                TempWorkDir dir;
                writeFixture(dir);
                const WorkerRun cut = run(dir.path(), args + QStringList{QLatin1String(fault), QString::number(n)});
                if (QByteArray(fault) == "--stop-at")
                    QVERIFY2(cut.killed, qPrintable(where));
                else
                    QVERIFY2(!cut.killed && cut.exitCode == 1 && !cut.err.isEmpty(), qPrintable(where));
                ++tried_;
                const Files now = snapshot(dir.path());
                checkOldOrNew(withoutTemporaries(now), withoutTemporaries(before), withoutTemporaries(after));
                if (QTest::currentTestFailed())
                    qWarning("after %s", qPrintable(where));
                checkConsistent(now);
                if (!oldFile.isEmpty()) {
                    // Never neither: the old text or the new one stays stored.
                    const QStringList oldFields = fieldsOf(now.value(oldFile));
                    const QStringList newFields = fieldsOf(now.value(newFile));
                    QVERIFY2((!oldFields.isEmpty() && oldFields.first() == oldText)
                                 || (!newFields.isEmpty() && newFields.first() == newText),
                             qPrintable(where));
                }
                if (QByteArray(fault) == "--stop-at") {
                    // The next seat that takes the list's lock puts back what
                    // the killed one had moved aside to delete. Killed after its
                    // last disk step, the change is whole: every file is new.
                    const int stale = talvo::DataLock::staleLimit();
                    talvo::DataLock::setStaleLimit(300);
                    for (const char *list :
                         {"Herramientas\\glosario\\glosario.txt", "Herramientas\\bibliografia\\bibliografia.txt"}) {
                        talvo::DataLock next(QString::fromLatin1(list), dir.path());
                        QVERIFY(next.acquire());
                    }
                    talvo::DataLock::setStaleLimit(stale);
                    if (n > lastStep) {
                        QCOMPARE(withoutTemporaries(snapshot(dir.path())), withoutTemporaries(after));
                        continue;
                    }
                }
                // The same change made again completes it, adding nothing twice
                // (after a lock left empty has stayed so for the stale limit).
                const WorkerRun again = run(dir.path(), QStringList{"--stale-ms", "300"} + args);
                QVERIFY2(again.exitCode == 0, qPrintable(where + QLatin1String(": ") + QString::fromUtf8(again.err)));
                QCOMPARE(snapshot(dir.path()), after);
            }
        }
    }

    // Every read of every change, failing or coming up short (half of what
    // it asked for, then an error): the change reports that it could not
    // read a file and leaves every file as it was.
    void everyReadFails_data() { interruptedAtEveryStep_data(); }
    void everyReadFails()
    {
        QFETCH(QStringList, args);
        int reads = 0;
        {
            TempWorkDir dir;
            writeFixture(dir);
            const WorkerRun clean = run(dir.path(), args);
            QVERIFY2(clean.exitCode == 0 && !clean.killed, clean.err.constData());
            reads = clean.reads;
        }
        QVERIFY(reads > 0);
        for (const char *fault : {"--fail-read", "--short-read"}) {
            for (int n = 1; n <= reads; ++n) {
                const QString where = QStringLiteral("%1 %2").arg(QLatin1String(fault)).arg(n);
                TempWorkDir dir;
                writeFixture(dir);
                const Files before = snapshot(dir.path());
                const WorkerRun cut = run(dir.path(), args + QStringList{QLatin1String(fault), QString::number(n)});
                ++readsTried_;
                QVERIFY2(!cut.killed && cut.exitCode == 1, qPrintable(where));
                QVERIFY2(cut.err.contains("No se puede leer el archivo"), qPrintable(where + ": " + cut.err));
                QVERIFY2(snapshot(dir.path()) == before, qPrintable(where));
            }
        }
    }

    // A file-size limit as a full disk would give: the worker says why, and
    // the text it had stored before the first page list failed, which no
    // list names, is removed again.
    void fullDiskDuringAnAddition()
    {
        TempWorkDir dir;
        writeFixture(dir);
        QStringList many;
        for (int n = 0; n < 150; ++n)
            many << QStringLiteral("BETA");
        dir.write(kGlos + "terminos_pagina_2.txt", quoted(many));
        const Files before = snapshot(dir.path());
        // The lock and the text file fit in 512 bytes; page 2's list, the
        // first page list written, does not.
        QVERIFY(before.value(kGlos + "terminos_pagina_2.txt").size() > 1000);
        const WorkerRun cut = run(dir.path(), {"add-term", "GAMMA", "Tercera", "3,2", "--fsize", "512"});
        QCOMPARE(cut.exitCode, 1);
        const QString error = QString::fromUtf8(cut.err).trimmed();
        QVERIFY2(error.contains(QStringLiteral("el archivo supera el tamaño permitido")), cut.err.constData());
        // No temporary file and no text are left behind.
        const Files now = snapshot(dir.path());
        QCOMPARE(now, before);
        checkStoppedChange(before, now, error);
    }

    // A change of a term or a reference killed at any point, then an
    // operation on the same name by this computer: by a copy that showed the
    // name before the kill (another window of the program), or by one that
    // shows it afresh once started again. It completes, or is refused with
    // words that say this very seat left the files so; it never blames
    // another seat, for no other seat was there. The files stay consistent.
    void retryAfterAKillBlamesNoOtherSeat_data()
    {
        QTest::addColumn<QStringList>("args");  // the change killed
        QTest::addColumn<QStringList>("retry"); // "delete", "modify NAME TEXT PAGES" or "add NAME TEXT PAGES"
        QTest::addColumn<bool>("shownAfter");   // shown by a copy started after the kill
        const QStringList deleteAlfa{"delete-term", "ALFA"};
        const QStringList deleteDelta{"delete-term", "DELTA"};
        const QStringList renameAlfa{"modify-term", "ALFA", "ALEF", "Letra hebrea.", "3,10"};
        const QStringList pagesDelta{"modify-term", "DELTA", "DELTA", "Otra.", "3,5"};
        const QStringList deleteZadeh{"delete-ref", "ZADEH"};
        const QStringList del{"delete"};
        QTest::newRow("term") << deleteAlfa << del << false;
        QTest::newRow("reference") << deleteZadeh << del << false;
        for (bool after : {false, true}) {
            const char *shown = after ? "shown after" : "shown before";
            const auto row = [shown](const char *what) -> QTestData & { return QTest::addRow("%s, %s", what, shown); };
            if (after) {
                row("term deleted, deleted again") << deleteAlfa << del << after;
                row("term deleted, added again") << deleteAlfa << QStringList{"add", "ALFA", "Otra vez.", "4"} << after;
                row("reference deleted, deleted again") << deleteZadeh << del << after;
                row("term renamed, added again") << renameAlfa << QStringList{"add", "ALEF", "Otra.", "4"} << after;
            }
            row("term deleted, modified") << deleteAlfa << QStringList{"modify", "ALFA", "Nueva.", "2,4"} << after;
            row("term on four pages deleted, deleted again") << deleteDelta << del << after;
            row("term on four pages deleted, modified")
                << deleteDelta << QStringList{"modify", "DELTA", "Nueva.", "5"} << after;
            row("term renamed, renamed again elsewhere")
                << renameAlfa << QStringList{"modify", "ALEF", "Letra hebrea.", "4"} << after;
            row("term renamed, deleted") << renameAlfa << del << after;
            row("term's pages changed, changed otherwise")
                << pagesDelta << QStringList{"modify", "DELTA", "Otra.", "7"} << after;
            row("term's pages changed, deleted") << pagesDelta << del << after;
            row("reference deleted, modified") << deleteZadeh << QStringList{"modify", "ZADEH", "Nueva.", "4"} << after;
        }
    }
    void retryAfterAKillBlamesNoOtherSeat()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, retry);
        QFETCH(bool, shownAfter);
        const bool reference = args.first().endsWith(QLatin1String("-ref"));
        const ListaNombrada files = reference ? bibliografia() : glosario();
        const QString name = args.value(1);
        const auto fixture = [](const TempWorkDir &dir) {
            writeFixture(dir);
            writeFourPages(dir);
        };
        int points = 0;
        {
            TempWorkDir dir;
            fixture(dir);
            const WorkerRun clean = run(dir.path(), args);
            QVERIFY2(clean.exitCode == 0 && !clean.killed, clean.err.constData());
            points = clean.points;
        }
        QVERIFY(points > 0);
        int refused = 0;
        for (int n = 1; n <= points; ++n) {
            const QString where = QStringLiteral("--stop-at %1").arg(n);
            TempWorkDir dir;
            fixture(dir);
            ListaNombrada::Mostrado shown = files.mostrado(name);
            QVERIFY(!shown.texto.isEmpty());
            const WorkerRun cut = run(dir.path(), args + QStringList{"--stop-at", QString::number(n)});
            QVERIFY2(cut.killed, qPrintable(where));
            // A copy started again shows what the files hold, read without
            // the lock, as its window does.
            if (shownAfter)
                shown = files.mostrado(name);
            QString error;
            bool stale = false;
            bool taken = false;
            // A lock left empty is taken once it has stayed so for the limit.
            const int limit = talvo::DataLock::staleLimit();
            talvo::DataLock::setStaleLimit(300);
            bool done = false;
            if (retry.first() == QLatin1String("delete"))
                done = files.elimina(shown, &error, &stale);
            else if (retry.first() == QLatin1String("modify"))
                done = files.modifica(shown, retry[1], retry[2], retry[3].split(','), &error, &stale, &taken);
            else
                done = files.anade(retry[1], retry[2], retry[3].split(','), &error, &taken);
            talvo::DataLock::setStaleLimit(limit);
            const QString said = where + QLatin1String(": ") + error;
            QVERIFY2(!error.contains(QStringLiteral("otro puesto")), qPrintable(said));
            QVERIFY2(done != !error.isEmpty(), qPrintable(said));
            checkConsistent(snapshot(dir.path()));
            if (QTest::currentTestFailed())
                qWarning("after %s", qPrintable(where));
            const QStringList listed = files.nombres().value_or(QStringList());
            if (done && retry.first() == QLatin1String("delete")) {
                QVERIFY2(!listed.contains(name) && !talvo::DataPath::exists(files.archivoTexto(name)),
                         qPrintable(said));
            } else if (done) {
                QVERIFY2(listed.count(retry[1]) == 1, qPrintable(said));
                QCOMPARE(files.texto(retry[1]).value_or(QString()), retry[2]);
                // An addition writes only the lists of its own pages: a
                // page that an interrupted rename gave the name keeps it.
                const QStringList pages = files.paginas(retry[1]);
                for (const QString &p : retry[3].split(','))
                    QVERIFY2(pages.contains(p), qPrintable(said + QLatin1String(": ") + pages.join(',')));
                if (retry.first() == QLatin1String("modify"))
                    QCOMPARE(pages, retry[3].split(','));
            } else if (taken) {
                QVERIFY2(error.startsWith(QStringLiteral("Ya existe")), qPrintable(said));
            } else {
                // Refused for what the files hold: said to be this seat's own
                // doing, and nothing written.
                QVERIFY2(stale, qPrintable(said));
                QVERIFY2(error.contains(QStringLiteral("este mismo puesto")), qPrintable(said));
                ++refused;
            }
        }
        qInfo("%d kill points, %d retries refused as this seat's own doing", points, refused);
    }

    void cleanupTestCase() { qInfo("interruption points tried: %d; read points tried: %d", tried_, readsTried_); }
};

QTEST_GUILESS_MAIN(TestEditorCrash)
#include "test_editor_crash.moc"
