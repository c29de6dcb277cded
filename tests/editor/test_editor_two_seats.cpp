// Two copies of the program (two seats of a classroom) editing the same
// folder. Adding terms and questions at the same moment, round after round:
// every addition of both is stored, once. Changing and deleting questions
// that each seat showed a moment before: a seat acts only on the question it
// showed, never on another that took its position meanwhile.
// TALVO_EDITOR_ROUNDS sets the number of rounds each copy makes.
#include "disk_faults.h"
#include "editor_test_support.h"
#include "test_doubles.h"

#include "app/storage/sequential_file.h"
#include "editor/question_files.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

using namespace talvo::test::editor;
using talvo::test::TempWorkDir;
using namespace talvo::editor;

namespace {

int roundsToRun()
{
    return qEnvironmentVariableIsSet("TALVO_EDITOR_ROUNDS") ? qEnvironmentVariableIntValue("TALVO_EDITOR_ROUNDS") : 200;
}

// Question k of the fixture.
QStringList question(int k)
{
    return {QStringLiteral("P%1").arg(k), QStringLiteral("C%1").arg(k), QStringLiteral("I%1a").arg(k),
            QStringLiteral("I%1b").arg(k)};
}

QStringList questions(std::initializer_list<int> ks)
{
    QStringList out;
    for (int k : ks)
        out += question(k);
    return out;
}

// The lines a worker printed, its final "steps" line left out.
QStringList linesOf(const QByteArray &out)
{
    QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeIf([](const QString &l) {
        return l.startsWith(QLatin1String("steps ")) || l.startsWith(QLatin1String("reads "))
               || l.startsWith(QLatin1String("points ")) || l.startsWith(QLatin1String("last-step "));
    });
    return lines;
}

} // namespace

// In a row's words: what seat A says of a change seat B made, which depends
// on whether the round runs B as another computer.
const QString kChangedBySeatB = QStringLiteral("<changed by seat B>");

class TestEditorTwoSeats : public QObject {
    Q_OBJECT

private:
    // Seat A loads what it shows and waits; seat B makes its whole change;
    // then A's administrator accepts. `afterB`, when given, is the folder as
    // B left it.
    void runSeats(const QString &dir, const QStringList &seatA, const QStringList &seatB, talvo::test::WorkerRun *ra,
                  QMap<QString, QByteArray> *afterB = nullptr)
    {
        const QString worker = talvo::test::workerPath(QStringLiteral("editor_worker"));
        QProcess *a = talvo::test::startWorker(worker, seatA, dir, this);
        QVERIFY(a->waitForReadyRead(20000));
        QCOMPARE(a->readLine(), QByteArray("loaded\n"));
        // Seat B runs as another computer where it can (its own host name):
        // copies of the program on one computer are one seat.
        const auto b = otherComputer()
                           ? talvo::test::runWorker(QStringLiteral("unshare"), asOtherComputer(worker) + seatB, dir)
                           : talvo::test::runWorker(worker, seatB, dir);
        QVERIFY2(b.exitCode == 0, b.err.constData());
        if (afterB)
            *afterB = talvo::test::snapshot(dir);
        a->write("\n"); // A's administrator accepts
        a->closeWriteChannel();
        *ra = talvo::test::finishWorker(a);
        QVERIFY(!ra->killed);
    }

    // Two terms and two references, each on a page or two; "Klir" was stored
    // in small letters (by hand, or by an older copy of the program).
    static void writeNamedLists(const TempWorkDir &dir)
    {
        dir.write(kGlos + "glosario.txt", quoted({"ALFA", "BETA"}));
        dir.write(kGlos + "Termino_ALFA.txt", quoted({"Primera"}));
        dir.write(kGlos + "Termino_BETA.txt", quoted({"Segunda"}));
        dir.write(kGlos + "terminos_pagina_3.txt", quoted({"ALFA", "BETA"}));
        dir.write(kGlos + "terminos_pagina_7.txt", quoted({"ALFA"}));
        dir.write(kBib + "bibliografia.txt", quoted({"ZADEH", "Klir"}));
        dir.write(kBib + "biblio_ZADEH.txt", quoted({"Fuzzy sets."}));
        dir.write(kBib + "biblio_Klir.txt", quoted({"Fuzzy logic."}));
        dir.write(kBib + "biblio_pagina_3.txt", quoted({"ZADEH"}));
        dir.write(kBib + "biblio_pagina_4.txt", quoted({"Klir"}));
    }

    // Whether seat B can run as another computer: a host name of its own
    // needs root and unshare.
    static bool canRunAsOtherComputer()
    {
        return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty();
    }
    // Whether seat B runs as another computer in this round: every case is
    // tried with B on this same computer (another copy of the program), and
    // again as another computer where it can be.
    static bool otherComputer()
    {
        QFETCH_GLOBAL(bool, asOtherComputer);
        return asOtherComputer;
    }
    static QStringList asOtherComputer(const QString &worker)
    {
        return {"--uts", "sh", "-c", "hostname aula-5 && exec \"$0\" \"$@\"", worker};
    }

    // A refused seat says its change met another seat's and fails; otherwise
    // it succeeds. A term or a reference found changed or deleted is said to
    // be another seat's doing only when the folder's record knows that
    // another computer changed it; changed from this same computer (another
    // copy of the program), it is said to be this seat's own doing.
    static void verifySeatA(const talvo::test::WorkerRun &ra, bool refused, bool named = false)
    {
        if (refused) {
            QCOMPARE(ra.exitCode, 1);
            QCOMPARE(linesOf(ra.out), QStringList{"stale"});
            const QString said = QString::fromUtf8(ra.err);
            const bool gone = said.contains(QStringLiteral("No hab\u00EDa nada que eliminar"));
            const bool blamed = said.contains(QStringLiteral("otro puesto"));
            if (otherComputer())
                QVERIFY2(blamed, ra.err.constData());
            else if (named)
                QVERIFY2(!blamed && said.contains(QStringLiteral("este mismo puesto")), ra.err.constData());
            else
                QVERIFY2(blamed == !gone, ra.err.constData());
        } else {
            QVERIFY2(ra.exitCode == 0, ra.err.constData());
        }
    }

    // Seat A shows a name of the lists, seat B changes them, seat A acts;
    // false when that already failed.
    bool seatAActsAfterB(const TempWorkDir &dir, const QStringList &seatA, const QStringList &seatB, bool refused,
                         talvo::test::WorkerRun *ra, QMap<QString, QByteArray> *afterB)
    {
        writeNamedLists(dir);
        runSeats(dir.path(), seatA, seatB, ra, afterB);
        if (!QTest::currentTestFailed())
            verifySeatA(*ra, refused, true);
        return !QTest::currentTestFailed();
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<bool>("asOtherComputer");
        QTest::newRow("seat B on this same computer") << false;
        if (canRunAsOtherComputer())
            QTest::newRow("seat B as another computer") << true;
    }

    void twoSeatsAddingAtOnce()
    {
        const int rounds = roundsToRun();
        QVERIFY(rounds > 0);
        TempWorkDir dir;
        dir.write(kGlos + "glosario.txt", quoted({"ALFA"}));
        dir.write(kGlos + "Termino_ALFA.txt", quoted({"Primera letra."}));
        dir.write(kGlos + "terminos_pagina_3.txt", quoted({"ALFA"}));
        dir.write(kTest + "tema1.txt", quoted({"P1", "C1", "I1a", "I1b"}));

        QElapsedTimer clock;
        clock.start();
        const QString worker = talvo::test::workerPath(QStringLiteral("editor_worker"));
        QProcess *a = talvo::test::startWorker(worker, {"rounds", "UNO", QString::number(rounds)}, dir.path(), this);
        QProcess *b = talvo::test::startWorker(worker, {"rounds", "DOS", QString::number(rounds)}, dir.path(), this);
        const auto ra = talvo::test::finishWorker(a);
        const auto rb = talvo::test::finishWorker(b);
        QVERIFY2(ra.exitCode == 0 && !ra.killed, ra.err.constData());
        QVERIFY2(rb.exitCode == 0 && !rb.killed, rb.err.constData());

        QStringList expected{"ALFA"};
        QStringList questions{"P1", "C1", "I1a", "I1b"};
        for (const char *seat : {"UNO", "DOS"}) {
            for (int n = 0; n < rounds; ++n)
                expected << QStringLiteral("%1 %2").arg(QLatin1String(seat)).arg(n);
        }
        const auto g = talvo::editor::glosario();
        const QStringList terms = *g.nombres();
        const QStringList page3 = *talvo::readAllFields(g.archivoPagina(3));
        const QStringList page7 = *talvo::readAllFields(g.archivoPagina(7));
        QCOMPARE(terms.size(), expected.size()); // none lost, none twice
        QCOMPARE(QSet<QString>(terms.begin(), terms.end()), QSet<QString>(expected.begin(), expected.end()));
        QCOMPARE(QSet<QString>(page3.begin(), page3.end()), QSet<QString>(expected.begin(), expected.end()));
        QCOMPARE(page3.size(), expected.size());
        QCOMPARE(page7.size(), expected.size() - 1);
        for (const QString &t : expected)
            QVERIFY2(g.texto(t).has_value(), qPrintable(t));
        // The two seats took turns: each stored something while the other
        // had not finished.
        const QStringList firstHalf = terms.mid(1, rounds);
        QVERIFY(!firstHalf.filter(QStringLiteral("UNO ")).isEmpty());
        QVERIFY(!firstHalf.filter(QStringLiteral("DOS ")).isEmpty());

        const auto stored = talvo::editor::ArchivoPreguntas(1).lee();
        QVERIFY(stored);
        QCOMPARE(int(stored->size()), 1 + 2 * rounds);
        QSet<QString> asked;
        for (const talvo::editor::Pregunta &q : *stored)
            asked.insert(q.campos[0]);
        QCOMPARE(asked.size(), 1 + 2 * rounds);
        for (int n = 1; n < expected.size(); ++n)
            QVERIFY2(asked.contains(QStringLiteral("¿%1?").arg(expected[n])), qPrintable(expected[n]));
        qInfo("%d rounds by each of two seats in %lld ms", rounds, clock.elapsed());
    }

    // Seat A shows question 5 of six; seat B changes the topic; then A's
    // administrator accepts. A acts only when question 5 is still the one it
    // showed; otherwise it is refused and the file keeps B's change alone.
    void staleSeat_data()
    {
        QTest::addColumn<QStringList>("seatA");
        QTest::addColumn<QStringList>("seatB");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("expected");
        const QStringList changeA{"seat-change", "1", "5", "P5", "Cambiada por A", "I5a", "I5b"};
        const QStringList deleteA{"seat-delete", "1", "5"};
        const QStringList changedByA{"P5", "Cambiada por A", "I5a", "I5b"};
        const QStringList changedByB{"P5", "Cambiada por B", "I5a", "I5b"};
        const QStringList changeB5 = QStringList{"change-question", "1", "5"} + changedByB;
        QTest::newRow("change 5 after B deleted 2")
            << changeA << QStringList{"delete-question", "1", "2"} << true << questions({1, 3, 4, 5, 6});
        QTest::newRow("delete 5 after B deleted 2")
            << deleteA << QStringList{"delete-question", "1", "2"} << true << questions({1, 3, 4, 5, 6});
        QTest::newRow("change 5 after B changed 5")
            << changeA << changeB5 << true << questions({1, 2, 3, 4}) + changedByB + question(6);
        QTest::newRow("delete 5 after B changed 5")
            << deleteA << changeB5 << true << questions({1, 2, 3, 4}) + changedByB + question(6);
        QTest::newRow("change 5 after B deleted 5")
            << changeA << QStringList{"delete-question", "1", "5"} << true << questions({1, 2, 3, 4, 6});
        QTest::newRow("delete 5 after B deleted the last")
            << deleteA << QStringList{"delete-question", "1", "6"} << false << questions({1, 2, 3, 4});
        QTest::newRow("change 5 after B added one")
            << changeA << (QStringList{"add-question", "1"} + question(7)) << false
            << questions({1, 2, 3, 4}) + changedByA + questions({6, 7});
        QTest::newRow("delete 5 after B changed 2")
            << deleteA << (QStringList{"change-question", "1", "2", "P2", "Otra", "I2a", "I2b"}) << false
            << question(1) + QStringList{"P2", "Otra", "I2a", "I2b"} + questions({3, 4, 6});
    }
    void staleSeat()
    {
        QFETCH(QStringList, seatA);
        QFETCH(QStringList, seatB);
        QFETCH(bool, refused);
        QFETCH(QStringList, expected);
        TempWorkDir dir;
        dir.write(kTest + "tema1.txt", quoted(questions({1, 2, 3, 4, 5, 6})));
        talvo::test::WorkerRun ra;
        runSeats(dir.path(), seatA, seatB, &ra);
        if (QTest::currentTestFailed())
            return;
        verifySeatA(ra, refused);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fieldsOf(dir.read(kTest + "tema1.txt")), expected);
    }

    // The same for a glossary term and a reference, which a seat changes or
    // deletes by the name it showed: another seat's change of that name's
    // text or pages, its renaming or its deletion in between refuses the
    // seat's own; a change of another name does not.
    void staleSeatOnANamedList_data()
    {
        QTest::addColumn<QStringList>("seatA");
        QTest::addColumn<QStringList>("seatB");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("file"); // the name's text file after both
        QTest::addColumn<QString>("text"); // ... and its text ("" when gone)
        const QStringList modifyA{"seat-modify-term", "ALFA", "ALFA", "Cambiada por A", "3,7"};
        const QStringList deleteA{"seat-delete-term", "ALFA"};
        const QString alfa = kGlos + "Termino_ALFA.txt";
        const QStringList textB{"modify-term", "ALFA", "ALFA", "Cambiada por B", "3,7"};
        const QStringList pagesB{"modify-term", "ALFA", "ALFA", "Primera", "3,7,9"};
        const QStringList renameB{"modify-term", "ALFA", "ALEF", "Primera", "3,7"};
        QTest::newRow("modify after its text changed") << modifyA << textB << true << alfa << "Cambiada por B";
        QTest::newRow("delete after its text changed") << deleteA << textB << true << alfa << "Cambiada por B";
        QTest::newRow("modify after a page added") << modifyA << pagesB << true << alfa << "Primera";
        QTest::newRow("delete after a page added") << deleteA << pagesB << true << alfa << "Primera";
        QTest::newRow("modify after renamed") << modifyA << renameB << true << alfa << "";
        QTest::newRow("modify after deleted") << modifyA << QStringList{"delete-term", "ALFA"} << true << alfa << "";
        QTest::newRow("modify after another term changed")
            << modifyA << QStringList{"modify-term", "BETA", "BETA", "Otra", "3"} << false << alfa << "Cambiada por A";
        QTest::newRow("delete after another term changed")
            << deleteA << QStringList{"modify-term", "BETA", "BETA", "Otra", "3"} << false << alfa << "";
        QTest::newRow("reference modified after its text changed")
            << QStringList{"seat-modify-ref", "ZADEH", "ZADEH", "Por A.", "3"}
            << QStringList{"modify-ref", "ZADEH", "ZADEH", "Por B.", "3"} << true << kBib + "biblio_ZADEH.txt"
            << "Por B.";
        QTest::newRow("reference deleted after its pages changed")
            << QStringList{"seat-delete-ref", "ZADEH"}
            << QStringList{"modify-ref", "ZADEH", "ZADEH", "Fuzzy sets.", "4"} << true << kBib + "biblio_ZADEH.txt"
            << "Fuzzy sets.";
    }
    void staleSeatOnANamedList()
    {
        QFETCH(QStringList, seatA);
        QFETCH(QStringList, seatB);
        QFETCH(bool, refused);
        QFETCH(QString, file);
        QFETCH(QString, text);
        TempWorkDir dir;
        talvo::test::WorkerRun ra;
        QMap<QString, QByteArray> afterB;
        if (!seatAActsAfterB(dir, seatA, seatB, refused, &ra, &afterB))
            return;
        if (refused) {
            // Nothing of A's was written.
            QCOMPARE(talvo::test::snapshot(dir.path()), afterB);
        }
        const QStringList stored = fieldsOf(dir.read(file));
        QCOMPARE(stored.value(0), text);
    }

    // A seat deletes a name that another seat has deleted or renamed since
    // this seat showed it. Nothing of the seat's is written and it is not
    // told the deletion was made: a name renamed (in letter case too, which
    // keeps its text file) is refused as changed from another seat, and one
    // that is gone with its text leaves nothing to delete, which it says.
    void deletingWhatAnotherSeatRenamedOrDeleted_data()
    {
        QTest::addColumn<QStringList>("seatA");
        QTest::addColumn<QStringList>("seatB");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("file"); // a text file after both
        QTest::addColumn<QString>("text"); // ... and its text ("" when gone)
        // Said as the round has seat B (see kChangedBySeatB).
        const QString changed = kChangedBySeatB;
        const QString gone = QStringLiteral("No hab\u00EDa nada que eliminar");
        const QStringList deleteA{"seat-delete-term", "ALFA"};
        QTest::newRow("term deleted") << deleteA << QStringList{"delete-term", "ALFA"} << gone
                                      << kGlos + "Termino_BETA.txt"
                                      << "Segunda";
        QTest::newRow("term renamed") << deleteA << QStringList{"modify-term", "ALFA", "ALEF", "Primera", "3,7"} << gone
                                      << kGlos + "Termino_ALEF.txt"
                                      << "Primera";
        QTest::newRow("term renamed, new text")
            << deleteA << QStringList{"modify-term", "ALFA", "ALEF", "Otra", "3"} << gone << kGlos + "Termino_ALEF.txt"
            << "Otra";
        const QStringList deleteKlir{"seat-delete-ref", "Klir"};
        QTest::newRow("reference deleted")
            << deleteKlir << QStringList{"delete-ref", "Klir"} << gone << kBib + "biblio_ZADEH.txt"
            << "Fuzzy sets.";
        // The new spelling's text is the file the old one had.
        QTest::newRow("reference renamed in letter case")
            << deleteKlir << QStringList{"modify-ref", "Klir", "KLIR", "Fuzzy logic.", "4"} << changed
            << kBib + "biblio_Klir.txt"
            << "Fuzzy logic.";
        QTest::newRow("reference renamed in letter case, new text")
            << deleteKlir << QStringList{"modify-ref", "Klir", "KLIR", "Fuzzy logic, 1995.", "4,5"} << changed
            << kBib + "biblio_Klir.txt"
            << "Fuzzy logic, 1995.";
    }
    void deletingWhatAnotherSeatRenamedOrDeleted()
    {
        QFETCH(QStringList, seatA);
        QFETCH(QStringList, seatB);
        QFETCH(QString, says);
        QFETCH(QString, file);
        QFETCH(QString, text);
        TempWorkDir dir;
        talvo::test::WorkerRun ra;
        QMap<QString, QByteArray> afterB;
        if (!seatAActsAfterB(dir, seatA, seatB, true, &ra, &afterB))
            return;
        // Seat B on this same computer is this seat: its change is said to be.
        if (says == kChangedBySeatB)
            says = otherComputer() ? QStringLiteral("se ha modificado o eliminado desde otro puesto")
                                   : QStringLiteral("desde este mismo puesto");
        QVERIFY2(QString::fromUtf8(ra.err).contains(says), ra.err.constData());
        QVERIFY(!ra.err.contains("correctamente"));
        QCOMPARE(talvo::test::snapshot(dir.path()), afterB);
        QCOMPARE(fieldsOf(dir.read(file)).value(0), text);
    }

    // Two seats at once, round after round, each showing a question and a
    // moment later changing it (its correct answer then names the question
    // it was made for), deleting it or adding one. However their turns fall,
    // a change is found only on the question it was made for, a question is
    // gone exactly when a seat was told it deleted it, and nothing else is
    // lost or doubled.
    void twoSeatsChangingAndDeletingAtOnce()
    {
        const int rounds = roundsToRun();
        QVERIFY(rounds > 0);
        TempWorkDir dir;
        QStringList start;
        QSet<QString> ids;
        for (int k = 1; k <= 40; ++k) {
            start += question(k);
            ids.insert(question(k)[0]);
        }
        dir.write(kTest + "tema1.txt", quoted(start));
        const QString worker = talvo::test::workerPath(QStringLiteral("editor_worker"));
        const QStringList seats{"UNO", "DOS"};
        QList<QProcess *> workers;
        for (int i = 0; i < seats.size(); ++i) {
            workers << talvo::test::startWorker(
                worker, {"seat-rounds", seats[i], QString::number(rounds), QString::number(17 + i)}, dir.path(), this);
        }
        for (QProcess *w : workers) {
            QVERIFY(w->waitForReadyRead(20000));
            QCOMPARE(w->readLine(), QByteArray("loaded\n"));
        }
        for (QProcess *w : workers) {
            // Both start together: the line is sent now, not when the test
            // next waits for this worker.
            w->write("\n");
            QVERIFY(w->waitForBytesWritten(20000));
            w->closeWriteChannel();
        }
        QMap<QString, QStringList> said;
        QSet<QString> deleted;
        int changes = 0, refusals = 0;
        for (int i = 0; i < seats.size(); ++i) {
            const auto r = talvo::test::finishWorker(workers[i]);
            QVERIFY2(r.exitCode == 0 && !r.killed, r.err.constData());
            const QStringList lines = linesOf(r.out);
            QCOMPARE(lines.size(), rounds);
            said[seats[i]] = lines;
            for (const QString &l : lines) {
                const QString id = l.mid(4);
                if (l.startsWith(QLatin1String("add "))) {
                    QVERIFY2(!ids.contains(id), qPrintable(l));
                    ids.insert(id);
                } else if (l.startsWith(QLatin1String("del "))) {
                    // Told "deleted" once only: the other seat's deletion of
                    // the same question was refused.
                    QVERIFY2(!deleted.contains(id), qPrintable(l));
                    deleted.insert(id);
                } else if (l.startsWith(QLatin1String("chg "))) {
                    ++changes;
                } else {
                    QCOMPARE(l, QStringLiteral("stale"));
                    ++refusals;
                }
            }
        }
        const auto stored = talvo::editor::ArchivoPreguntas(1).lee();
        QVERIFY(stored);
        QSet<QString> present;
        static const QRegularExpression madeBy(QStringLiteral("^(.*) por (UNO|DOS) (\\d+)$"));
        for (const talvo::editor::Pregunta &q : *stored) {
            const QString id = q.campos[0];
            QVERIFY2(!present.contains(id), qPrintable(id));
            present.insert(id);
            const auto m = madeBy.match(q.campos[1]);
            if (m.hasMatch()) {
                // The change was made for this question, by a seat told so.
                QCOMPARE(m.captured(1), id);
                QCOMPARE(said[m.captured(2)].value(m.captured(3).toInt()), QStringLiteral("chg ") + id);
            } else {
                QVERIFY2(q.campos[1] == QStringLiteral("C") || q.campos[1] == QStringLiteral("C") + id.mid(1),
                         qPrintable(id + QStringLiteral(": ") + q.campos[1]));
            }
        }
        QCOMPARE(present, ids - deleted);
        QVERIFY((present & deleted).isEmpty());
        qInfo("%d rounds by each of two seats: %d changes, %d deletions, %d refused as stale", rounds, changes,
              int(deleted.size()), refusals);
    }
};

QTEST_GUILESS_MAIN(TestEditorTwoSeats)
#include "test_editor_two_seats.moc"
