/*
 * Turns the fields of a result file into marks: a field counts only when it reads as a score from
 * 0 to 10, and is shown with a pass, fail or not-evaluated color. The final mark needs every field
 * to hold such a mark, with field 0 (the general test) as half of it. The file also sets how many
 * questions a test has, its score and its verdict.
 */
#include "marks.h"

#include "user_files.h"

#include "app/basics/numeric.h"

namespace talvo::students {

std::optional<int> wholeMark(const QString &field)
{
    if (field == kVacio)
        return std::nullopt;
    const auto v = scoreFromText(field);
    // Only a mark of the scale counts: a number edited into the file by hand
    // (14e11) would overflow the sum of the final mark.
    if (!v || !(*v >= 0.0 && *v <= 10.0))
        return std::nullopt;
    return roundHalfEven(*v);
}

MarkView markView(const QString &field)
{
    if (field == kVacio)
        return {QStringLiteral("No Evaluado"), kMarkNotEvaluated};
    const auto whole = wholeMark(field);
    // What is not a mark is shown as stored, as no pass.
    if (!whole)
        return {field, kMarkFail};
    // A whole mark of 5 or more passes; 4 fails.
    return {field, *whole > 4 ? kMarkPass : kMarkFail};
}

double finalMark(int general, int sumTopics)
{
    // Worked in hundredths: general 8 and topics summing 49 give 400 + 350 = 750, so 7.5.
    const int n = roundHalfEven(100.0 * (general / 2.0) + 100.0 * (sumTopics / 14.0));
    return n / 100.0;
}

MarkView finalMarkView(const QStringList &fields)
{
    // A short record, like any field that is not a mark, leaves the whole final mark not
    // evaluated.
    if (fields.size() < kResultFields)
        return {QStringLiteral("No Evaluado"), kMarkNotEvaluated};
    int sum = 0;
    std::optional<int> general;
    for (int i = 0; i < kResultFields; ++i) {
        const auto whole = wholeMark(fields[i]);
        if (!whole)
            return {QStringLiteral("No Evaluado"), kMarkNotEvaluated};
        if (i == 0)
            general = whole;
        else
            sum += *whole;
    }
    const double f = finalMark(*general, sum);
    return {scoreToText(f), f >= 5.0 ? kMarkPass : kMarkFail};
}

int questionCount(int tema)
{
    return tema == 8 ? 20 : 10;
}

double testScore(int tema, int correct)
{
    // The general test has twenty questions, so its correct count is halved: 15 right gives 7.5.
    return tema == 8 ? correct / 2.0 : double(correct);
}

Verdict verdict(double score)
{
    // Checked from the lowest band up, so a score of exactly 5 falls to the Regular band.
    if (score < 3)
        return {QStringLiteral("Muy Mal. Por favor, estudie el contenido del temario."), 0xFF};
    if (score < 5)
        return {QStringLiteral("Mal. Por favor vuelva a estudiar el contenido del temario."), 0x80FF};
    if (score < 7)
        return {QStringLiteral("Regular. No está mal, pero debería mejorar."), 0xFFFF};
    if (score < 9)
        return {QStringLiteral("Bien. Ha captado la base de la materia."), 0xFFFF00};
    return {QStringLiteral("Muy Bien. Ha demostrado altos conocimientos del temario."), 0xFF00};
}

} // namespace talvo::students
