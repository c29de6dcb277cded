// The question files of the tests and the draw of one test: which records,
// and in which places each question's three answers stand.
#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace talvo {
class RandomSource;
}

namespace talvo::students {

struct Question {
    QString enunciado;
    QString respuesta_correcta;
    QString respuesta_incorrecta1;
    QString respuesta_incorrecta2;
};

// "Herramientas\test\tema<n>.txt"; topic 8 is the general pool.
QString questionFilePath(int tema);
// Every record of a question file, in file order. Empty optional (with
// `error` naming the file) when it is missing or ends inside a record.
std::optional<QList<Question>> readQuestions(int tema, QString *error = nullptr);
// Rebuilds the general pool from the seven topic files, topic by topic in
// file order, and returns it, under the lock of the tools folder. The old
// pool is replaced only when every topic file has been read whole.
std::optional<QList<Question>> rebuildGeneralPool(QString *error = nullptr);

// One question of a drawn test. `record` counts from 1 in file order;
// `places` holds the option (0 the correct answer, 1 and 2 the wrong ones)
// shown in the top, middle and bottom place; `chosen` the option picked.
struct DrawnQuestion {
    int record = 0;
    std::array<int, 3> places{0, 1, 2};
    int chosen = 0;
};

// Draws `n` distinct records out of `available` (which must be at least `n`),
// then each question's answer order, in that order from `random`.
std::vector<DrawnQuestion> drawTest(int available, int n, RandomSource &random);
// The number of questions whose chosen option is the correct answer.
int countCorrect(const std::vector<DrawnQuestion> &test);

// What the review of a test says of the answer in place `place` (0 top to 2
// bottom) of `row`, in words, for whoever cannot see its color: "Respuesta
// correcta", "Su respuesta (correcta)", "Su respuesta (incorrecta)", or
// nothing for a wrong answer not chosen.
QString reviewWords(const DrawnQuestion &row, std::size_t place);

// The tops, in twips, of options 0, 1 and 2 when `places` holds the option
// shown in the top, middle and bottom place: the first place a sixth of an
// option's height below the question, the others each one option lower.
std::array<double, 3> answerTops(double questionTop, double questionHeight, double optionHeight,
                                 const std::array<int, 3> &places);

// The header over a question: "Test General TALVO, Pregunta 3 / 20" or
// "Test Tema2, Pregunta 3 / 10".
QString questionHeader(int tema, int q);
// The header over the score: "Test General TALVO." or "Test Tema 2.".
QString resultHeader(int tema);
// The message shown when a test cannot be drawn from `available` questions.
QString tooFewQuestionsMessage(int tema);

} // namespace talvo::students
