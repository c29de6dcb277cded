// Question files, the general pool and the draw of a test.
#include "student_fixtures.h"

#include "students/questions.h"

#include "app/basics/numeric.h"
#include "app/storage/sequential_file.h"

#include <QDir>
#include <QSet>
#include <QTest>

using namespace talvo;
using namespace talvo::students;
using talvo::test::TempWorkDir;

// Each private slot is a Qt test case run by QTEST_GUILESS_MAIN; the file-based cases create a
// TempWorkDir first, so the relative paths under Herramientas/test land in a scratch directory
// that only that case uses.
class TestQuestions : public QObject {
    Q_OBJECT
private slots:
    void readsWholeRecordsInOrder()
    {
        TempWorkDir dir;
        talvo::test::students::writeQuestions(dir, 3, 12);
        // writeQuestions(dir, 3, 12) wrote twelve records for topic 3, and readQuestions returns a
        // result that must test true before it is dereferenced.
        const auto q = readQuestions(3);
        QVERIFY(q);
        QCOMPARE(q->size(), 12);
        // Each field text carries the topic and the 1-based record number, so checking the first
        // and last records shows that the order is kept and that no record is dropped.
        QCOMPARE(q->at(0).enunciado, QStringLiteral("Pregunta 3.1"));
        QCOMPARE(q->at(11).respuesta_correcta, QStringLiteral("Correcta 3.12"));
        QCOMPARE(q->at(11).respuesta_incorrecta2, QStringLiteral("Incorrecta B 3.12"));
    }

    void missingOrCutFilesAreNamed()
    {
        TempWorkDir dir;
        QString error;
        // With no file on disk the read fails, and the error text must name the relative path.
        QVERIFY(!readQuestions(2, &error));
        QVERIFY2(error.contains(QStringLiteral("Herramientas/test/tema2.txt")), qPrintable(error));
        // Six lines are one full four-line record plus two lines of a second, so the file ends
        // mid-record and has to be reported as dañado, with the file named.
        dir.write(QStringLiteral("Herramientas/test/tema2.txt"),
                  talvo::test::students::lines({"P", "C", "I1", "I2", "P2", "C2"}));
        QVERIFY(!readQuestions(2, &error));
        QVERIFY2(error.contains(QStringLiteral("tema2.txt")) && error.contains(QStringLiteral("dañado")),
                 qPrintable(error));
    }

    void generalPoolIsRebuiltFromTheSevenTopics()
    {
        TempWorkDir dir;
        // An old pool that no longer matches the topic files.
        dir.write(QStringLiteral("Herramientas/test/tema8.txt"),
                  talvo::test::students::lines({"viejo", "a", "b", "c"}));
        // expected is the byte concatenation of topics 1 to 7 in order, and the rebuilt tema8.txt
        // must match it exactly.
        QByteArray expected;
        for (int t = 1; t <= 7; ++t) {
            // Topic t gets t + 1 questions, so the sizes 2 to 8 add up to 35.
            talvo::test::students::writeQuestions(dir, t, t + 1);
            expected += dir.read(QStringLiteral("Herramientas/test/tema%1.txt").arg(t));
        }
        const auto pool = rebuildGeneralPool();
        QVERIFY(pool);
        QCOMPARE(pool->size(), 2 + 3 + 4 + 5 + 6 + 7 + 8);
        QCOMPARE(dir.read(QStringLiteral("Herramientas/test/tema8.txt")), expected);
        // Index 2 is the first record of topic 2, because topic 1 fills indexes 0 and 1.
        QCOMPARE(pool->at(2).enunciado, QStringLiteral("Pregunta 2.1"));
        // Reading topic 8 back from disk gives the same count, so the returned pool and the
        // written file agree.
        QCOMPARE(readQuestions(8)->size(), pool->size());
    }

    void aBrokenTopicLeavesTheOldPool()
    {
        TempWorkDir dir;
        const QByteArray old = talvo::test::students::lines({"viejo", "a", "b", "c"});
        dir.write(QStringLiteral("Herramientas/test/tema8.txt"), old);
        for (int t = 1; t <= 7; ++t) {
            // Topic 5 is never written, so the rebuild has to fail on it.
            if (t != 5)
                talvo::test::students::writeQuestions(dir, t, 3);
        }
        QString error;
        QVERIFY(!rebuildGeneralPool(&error));
        QVERIFY2(error.contains(QStringLiteral("tema5.txt")), qPrintable(error));
        // The failed rebuild leaves the old pool file unchanged, byte for byte.
        QCOMPARE(dir.read(QStringLiteral("Herramientas/test/tema8.txt")), old);
        // Six topic files plus tema8.txt make seven, and the Hidden flag also counts hidden files,
        // so no leftover file remains in the folder.
        QCOMPARE(QDir(dir.file(QStringLiteral("Herramientas/test"))).entryList(QDir::Files | QDir::Hidden).size(), 7);
    }

    void drawGivesDistinctRecordsAndPermutedPlaces_data()
    {
        // The rows run from a pool of exactly n records up to a much larger one, with n = 10 for a
        // topic test and n = 20 for the general one.
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("n");
        QTest::addColumn<uint>("seed");
        QTest::newRow("exactly ten") << 10 << 10 << 1u;
        QTest::newRow("eleven") << 11 << 10 << 2u;
        QTest::newRow("large topic") << 60 << 10 << 3u;
        QTest::newRow("general, exactly twenty") << 20 << 20 << 4u;
        QTest::newRow("general pool") << 140 << 20 << 5u;
    }

    void drawGivesDistinctRecordsAndPermutedPlaces()
    {
        QFETCH(int, available);
        QFETCH(int, n);
        QFETCH(uint, seed);
        // Seeding the shared RandomSource makes the draw repeatable, and the check further down
        // reseeds with the same value.
        RandomSource::instance().seed(seed);
        const auto test = drawTest(available, n, RandomSource::instance());
        QCOMPARE(int(test.size()), n);
        QSet<int> records;
        for (const DrawnQuestion &q : test) {
            // Record numbers are 1-based and lie within [1, available].
            QVERIFY(q.record >= 1 && q.record <= available);
            records.insert(q.record);
            auto places = q.places;
            std::sort(places.begin(), places.end());
            // Sorting must give 0, 1, 2, so places is a permutation of the three options.
            QCOMPARE(places, (std::array<int, 3>{0, 1, 2}));
            // A freshly drawn question starts with chosen at 0.
            QCOMPARE(q.chosen, 0);
        }
        QCOMPARE(records.size(), n);
        // The same seed draws the same test.
        RandomSource::instance().seed(seed);
        const auto again = drawTest(available, n, RandomSource::instance());
        for (int i = 0; i < n; ++i) {
            QCOMPARE(again[std::size_t(i)].record, test[std::size_t(i)].record);
            QCOMPARE(again[std::size_t(i)].places, test[std::size_t(i)].places);
        }
    }

    void theCorrectAnswerTakesEveryPlace()
    {
        RandomSource::instance().seed(7);
        QSet<int> topPlaceOfCorrect;
        for (int round = 0; round < 20; ++round) {
            for (const DrawnQuestion &q : drawTest(10, 10, RandomSource::instance())) {
                for (int place = 0; place < 3; ++place) {
                    // places[place] holds the option shown at that place, and option 0 is the
                    // correct one, so this records where the correct answer appeared across 200
                    // questions.
                    if (q.places[std::size_t(place)] == 0)
                        topPlaceOfCorrect.insert(place);
                }
            }
        }
        QCOMPARE(topPlaceOfCorrect.size(), 3);
    }

    void scoreCountsChosenCorrectAnswers()
    {
        std::vector<DrawnQuestion> test(10);
        for (int i = 0; i < 10; ++i)
            test[std::size_t(i)].chosen = i < 7 ? 0 : 1 + i % 2;
        QCOMPARE(countCorrect(test), 7);
    }

    void answersStandInTheirPlaces()
    {
        // Option 2 on top, option 0 in the middle, option 1 at the bottom.
        const auto tops = answerTops(960, 1050, 1215, {2, 0, 1});
        // 960 + 1050 + 202.5, then one 1215 step per place.
        QCOMPARE(tops[2], 2212.5);
        // tops is indexed by option: option 0 sits in the middle, at 2212.5 + 1215, and option 1
        // sits at the bottom, one more step down.
        QCOMPARE(tops[0], 3427.5);
        QCOMPARE(tops[1], 4642.5);
    }

    void headers()
    {
        // Topics 1 to 7 count out of 10 questions, and topic 8 is the general test out of 20.
        QCOMPARE(questionHeader(2, 3), QStringLiteral("Test Tema2, Pregunta 3 / 10"));
        QCOMPARE(questionHeader(8, 17), QStringLiteral("Test General TALVO, Pregunta 17 / 20"));
        QCOMPARE(resultHeader(5), QStringLiteral("Test Tema 5."));
        QCOMPARE(resultHeader(8), QStringLiteral("Test General TALVO."));
        QCOMPARE(tooFewQuestionsMessage(4),
                 QStringLiteral("El numero de preguntas referentes al tema 4 es insuficiente para realizar un test."));
    }
};

QTEST_GUILESS_MAIN(TestQuestions)
#include "test_questions.moc"
