// Marks, the final mark, scores and verdicts.
#include "students/marks.h"

#include "app/basics/numeric.h"

#include <QLocale>
#include <QTest>

using namespace talvo;
using namespace talvo::students;

// Qt Test cases for the marks code: each data slot fills rows that its paired slot checks against
// markView, wholeMark, finalMarkView, testScore, scoreToText and verdict.
class TestMarks : public QObject {
    Q_OBJECT
private slots:
    // The Spanish locale is set before each test function, so the expected texts use a decimal
    // comma, as in "8,5".
    void init() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    // The C locale is put back after each test function so the Spanish setting does not reach
    // other tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Colors as &HBBGGRR: 0xC000 green for a pass, 0xFF red for a fail,
    // 0x8000000B the system color of inactive borders for "No Evaluado".
    void oneMark_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<uint>("color");
        // whole is what wholeMark gives, with -1 standing for no value.
        QTest::addColumn<int>("whole");
        QTest::newRow("vacio") << "vacio"
                               << "No Evaluado" << 0x8000000Bu << -1;
        QTest::newRow("4 fails") << "4"
                                 << "4" << 0xFFu << 4;
        QTest::newRow("5 passes") << "5"
                                  << "5" << 0xC000u << 5;
        QTest::newRow("0") << "0"
                           << "0" << 0xFFu << 0;
        // In these half-mark rows the whole mark goes to the even number (4,5 gives 4, 5,5 gives
        // 6, 6,5 gives 6, 7,5 gives 8), while the shown text keeps the half.
        QTest::newRow("4,5 counts 4") << "4,5"
                                      << "4,5" << 0xFFu << 4;
        QTest::newRow("5,5 counts 6") << "5,5"
                                      << "5,5" << 0xC000u << 6;
        QTest::newRow("7,5 counts 8") << "7,5"
                                      << "7,5" << 0xC000u << 8;
        QTest::newRow("6,5 counts 6") << "6,5"
                                      << "6,5" << 0xC000u << 6;
        // A decimal point is read as well under the Spanish locale, and it gives the same whole
        // mark as "7,5".
        QTest::newRow("7.5 from a point file") << "7.5"
                                               << "7.5" << 0xC000u << 8;
        // What is not a mark of the scale is shown as stored and counts as none.
        QTest::newRow("14e11 edited in") << "14e11"
                                         << "14e11" << 0xFFu << -1;
        QTest::newRow("above ten") << "10,5"
                                   << "10,5" << 0xFFu << -1;
        QTest::newRow("below zero") << "-1"
                                    << "-1" << 0xFFu << -1;
        QTest::newRow("a word") << "bien"
                                << "bien" << 0xFFu << -1;
    }

    void oneMark()
    {
        QFETCH(QString, field);
        QFETCH(QString, shown);
        QFETCH(uint, color);
        QFETCH(int, whole);
        const MarkView v = markView(field);
        QCOMPARE(v.text, shown);
        QCOMPARE(uint(v.color), color);
        // value_or(-1) lets a row with no whole mark be compared with -1.
        QCOMPARE(wholeMark(field).value_or(-1), whole);
    }

    void finalMark_data()
    {
        // fields holds the general test first, then the seven topics, as the rows below lay them
        // out.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<uint>("color");
        // Traced: the general test gives 8, and the topics sum to 7+8+6+9+5+7+8 = 50, a mean of
        // about 7,143; (8 + 7,143) / 2 is about 7,57, shown to two decimals.
        QTest::newRow("example 7,57") << QStringList{"8", "7", "8", "6", "9", "5", "7", "8"} << "7,57" << 0xC000u;
        QTest::newRow("6 and seven 5s") << QStringList{"6", "5", "5", "5", "5", "5", "5", "5"} << "5,5" << 0xC000u;
        QTest::newRow("all 10") << QStringList{"10", "10", "10", "10", "10", "10", "10", "10"} << "10" << 0xC000u;
        // The general mark counts as its whole mark: 7,5 becomes 8, so (8 + 0) / 2 = 4; in the
        // next row 6,5 becomes 6, which gives 3.
        QTest::newRow("general 7,5 counts 8") << QStringList{"7,5", "0", "0", "0", "0", "0", "0", "0"} << "4" << 0xFFu;
        QTest::newRow("general 6,5 counts 6") << QStringList{"6,5", "0", "0", "0", "0", "0", "0", "0"} << "3" << 0xFFu;
        // (4 + 41/7) / 2 is about 4,93, a fail; the next row shows that exactly 5 passes and that
        // trailing zeros are dropped.
        QTest::newRow("just under 5") << QStringList{"4", "6", "6", "6", "6", "6", "6", "5"} << "4,93" << 0xFFu;
        QTest::newRow("exactly 5") << QStringList{"5", "5", "5", "5", "5", "5", "5", "5"} << "5" << 0xC000u;
        // A "vacio" anywhere among the eight fields makes the final mark "No Evaluado".
        QTest::newRow("general not taken")
            << QStringList{"vacio", "9", "9", "9", "9", "9", "9", "9"} << "No Evaluado" << 0x8000000Bu;
        QTest::newRow("one topic not taken")
            << QStringList{"9", "9", "9", "9", "vacio", "9", "9", "9"} << "No Evaluado" << 0x8000000Bu;
        // Numbers edited in by hand: no final mark is made of them.
        QTest::newRow("one topic at 14e11")
            << QStringList{"5", "5", "14e11", "5", "5", "5", "5", "5"} << "No Evaluado" << 0x8000000Bu;
        QTest::newRow("every topic at 14e11")
            << QStringList{"5", "14e11", "14e11", "14e11", "14e11", "14e11", "14e11", "14e11"} << "No Evaluado"
            << 0x8000000Bu;
        QTest::newRow("general test at 14e11")
            << QStringList{"14e11", "5", "5", "5", "5", "5", "5", "5"} << "No Evaluado" << 0x8000000Bu;
    }

    void finalMark()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, shown);
        QFETCH(uint, color);
        const MarkView v = finalMarkView(fields);
        QCOMPARE(v.text, shown);
        QCOMPARE(uint(v.color), color);
    }

    void scoresAndVerdicts_data()
    {
        QTest::addColumn<int>("tema");
        QTest::addColumn<int>("correct");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<uint>("color");
        const QString muyMal = "Muy Mal. Por favor, estudie el contenido del temario.";
        const QString mal = "Mal. Por favor vuelva a estudiar el contenido del temario.";
        const QString regular = "Regular. No está mal, pero debería mejorar.";
        const QString bien = "Bien. Ha captado la base de la materia.";
        const QString muyBien = "Muy Bien. Ha demostrado altos conocimientos del temario.";
        // For topics 1 to 7 the score equals the number of correct answers.
        QTest::newRow("topic 2") << 1 << 2 << "2" << muyMal << 0xFFu;
        QTest::newRow("topic 3") << 1 << 3 << "3" << mal << 0x80FFu;
        QTest::newRow("topic 4") << 2 << 4 << "4" << mal << 0x80FFu;
        QTest::newRow("topic 5") << 3 << 5 << "5" << regular << 0xFFFFu;
        QTest::newRow("topic 6") << 4 << 6 << "6" << regular << 0xFFFFu;
        QTest::newRow("topic 7") << 5 << 7 << "7" << bien << 0xFFFF00u;
        QTest::newRow("topic 8") << 6 << 8 << "8" << bien << 0xFFFF00u;
        QTest::newRow("topic 9") << 7 << 9 << "9" << muyBien << 0xFF00u;
        QTest::newRow("topic 10") << 7 << 10 << "10" << muyBien << 0xFF00u;
        // For the general test (tema 8) the score is half the correct answers, so 17 gives 8,5.
        // The rows give these verdict bands: below 3 Muy Mal, 3 to 4,5 Mal, 5 and 6 Regular, 7 to
        // 8,5 Bien, 9 and up Muy Bien.
        QTest::newRow("general 17") << 8 << 17 << "8,5" << bien << 0xFFFF00u;
        QTest::newRow("general 9") << 8 << 9 << "4,5" << mal << 0x80FFu;
        QTest::newRow("general 5") << 8 << 5 << "2,5" << muyMal << 0xFFu;
        QTest::newRow("general 20") << 8 << 20 << "10" << muyBien << 0xFF00u;
    }

    void scoresAndVerdicts()
    {
        QFETCH(int, tema);
        QFETCH(int, correct);
        QFETCH(QString, score);
        QFETCH(QString, verdict);
        QFETCH(uint, color);
        const double s = testScore(tema, correct);
        QCOMPARE(scoreToText(s), score);
        // verdict is called once for its text and once more for its color, both on the same score.
        QCOMPARE(talvo::students::verdict(s).text, verdict);
        QCOMPARE(uint(talvo::students::verdict(s).color), color);
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestMarks)
#include "test_marks.moc"
