// Two copies of the program adding terms and questions to the same folder at
// the same moment, round after round: every addition of both is stored, once.
// TALVO_EDITOR_ROUNDS sets the number of rounds each copy makes.
#include "disk_faults.h"
#include "editor_test_support.h"
#include "test_doubles.h"

#include "app/sequential_file.h"
#include "editor/editor_files.h"

#include <QElapsedTimer>
#include <QTest>

using namespace editor_test;
using talvo::test::TempWorkDir;

class TestEditorTwoSeats : public QObject {
    Q_OBJECT

private slots:
    void twoSeatsAddingAtOnce()
    {
        const int rounds = qEnvironmentVariableIsSet("TALVO_EDITOR_ROUNDS")
            ? qEnvironmentVariableIntValue("TALVO_EDITOR_ROUNDS")
            : 200;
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
        const auto g = editor::glosario();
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

        const auto stored = editor::ArchivoPreguntas(1).lee();
        QVERIFY(stored);
        QCOMPARE(int(stored->size()), 1 + 2 * rounds);
        QSet<QString> asked;
        for (const editor::Pregunta &q : *stored)
            asked.insert(q.campos[0]);
        QCOMPARE(asked.size(), 1 + 2 * rounds);
        for (int n = 1; n < expected.size(); ++n)
            QVERIFY2(asked.contains(QStringLiteral("¿%1?").arg(expected[n])), qPrintable(expected[n]));
        qInfo("%d rounds by each of two seats in %lld ms", rounds, clock.elapsed());
    }
};

QTEST_GUILESS_MAIN(TestEditorTwoSeats)
#include "test_editor_two_seats.moc"
