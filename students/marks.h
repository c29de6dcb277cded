// Marks as the user window shows them, the final mark, and the verdict and
// score of a finished test.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace talvo::students {

// Colors of a shown mark, &HBBGGRR; the "not evaluated" one is the system
// color of inactive borders (markColor in widgets.h shows them).
constexpr std::uint32_t kMarkPass = 0xC000;
constexpr std::uint32_t kMarkFail = 0xFF;
constexpr std::uint32_t kMarkNotEvaluated = 0x8000000B;

struct MarkView {
    QString text;
    std::uint32_t color = kMarkNotEvaluated;
};

// The whole number a stored mark counts as (half to even: 7,5 gives 8, 6,5
// gives 6); empty for "vacio" or anything that is not a mark from 0 to 10.
std::optional<int> wholeMark(const QString &field);
// One of the eight marks: "No Evaluado" for "vacio", otherwise the text as
// stored, green above 4 and red otherwise (red for what is not a mark).
MarkView markView(const QString &field);
// The final mark from the general test's whole number and the sum of the
// seven topics' whole numbers: (100 G/2 + 100 S/14) rounded, over 100.
double finalMark(int general, int sumTopics);
// The final mark shown for the eight fields of a result file: "No Evaluado"
// when any of them is "vacio" or not a mark, else green from 5 on and red below.
MarkView finalMarkView(const QStringList &fields);

// Number of questions of test `tema`: 10 for a topic, 20 for the general test (8).
int questionCount(int tema);
// The score of a test with `correct` right answers: the count for a topic,
// half the count for the general test.
double testScore(int tema, int correct);

struct Verdict {
    QString text;
    std::uint32_t color;
};
Verdict verdict(double score);

} // namespace talvo::students
