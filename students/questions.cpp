/*
 * Reads the question files, four text fields per question, rebuilds the general pool (topic 8)
 * from topics 1 to 7 under a lock, and draws a test as distinct 1-based record numbers plus an
 * answer order for each question. countCorrect, answerTops and reviewWords read a drawn row's
 * places and chosen option; the header functions give the texts shown around a test.
 */
#include "questions.h"

#include "marks.h"

#include "app/storage/data_lock.h"
#include "app/storage/data_path.h"
#include "app/basics/numeric.h"
#include "app/storage/sequential_file.h"

namespace talvo::students {

QString questionFilePath(int tema)
{
    return QStringLiteral("Herramientas\\test\\tema%1.txt").arg(tema);
}

std::optional<QList<Question>> readQuestions(int tema, QString *error)
{
    const QString name = questionFilePath(tema);
    QString why;
    const auto fields = readAllFields(name, &why);
    if (!fields) {
        if (error)
            *error =
                DataPath::exists(name)
                    ? QStringLiteral("No se puede leer el archivo de preguntas %1. %2").arg(DataPath::shown(name), why)
                    : QStringLiteral("No se encuentra el archivo de preguntas %1.").arg(DataPath::shown(name));
        return std::nullopt;
    }
    // A field count not divisible by four means the last record was cut short: ten fields would
    // give two questions and two stray fields, so the whole file is refused.
    if (fields->size() % 4 != 0) {
        if (error)
            *error = QStringLiteral("El archivo de preguntas %1 está dañado: termina en medio de una pregunta.")
                         .arg(DataPath::shown(name));
        return std::nullopt;
    }
    QList<Question> out;
    for (int i = 0; i + 3 < fields->size(); i += 4)
        out.append({fields->at(i), fields->at(i + 1), fields->at(i + 2), fields->at(i + 3)});
    return out;
}

std::optional<QList<Question>> rebuildGeneralPool(QString *error)
{
    // The topic files are read and the pool written while no other copy of
    // the program (its tools editor, or another general test) changes them.
    DataLock lock(questionFilePath(8));
    // When the lock cannot be had, nothing is read or written and `error` is whatever acquire left
    // in it.
    if (!lock.acquire(error))
        return std::nullopt;
    QList<Question> pool;
    QStringList texts;
    for (int n = 1; n <= 7; ++n) {
        // A failing topic returns before the write, so the old pool file stays, with `error`
        // naming that topic's file.
        const auto topic = readQuestions(n, error);
        if (!topic)
            return std::nullopt;
        for (const Question &q : *topic) {
            pool.append(q);
            // The fields go out in the order readQuestions expects, so reading topic 8 back gives
            // this same pool.
            texts << q.enunciado << q.respuesta_correcta << q.respuesta_incorrecta1 << q.respuesta_incorrecta2;
        }
    }
    QString why;
    if (!copia_auxiliar(questionFilePath(8), texts, &why)) {
        if (error)
            *error = QStringLiteral("No se ha podido escribir el archivo de preguntas %1: %2")
                         .arg(DataPath::shown(questionFilePath(8)), why);
        return std::nullopt;
    }
    return pool;
}

std::vector<DrawnQuestion> drawTest(int available, int n, RandomSource &random)
{
    // A non-positive `n`, or one above `available`, gives an empty test, so the loop below never
    // hunts for more distinct records than exist.
    std::vector<DrawnQuestion> test(std::size_t(n > 0 && available >= n ? n : 0));
    for (std::size_t i = 0; i < test.size(); ++i) {
        bool repeated;
        do {
            // For a draw in [0,1) this gives 1 to available: 0.5 with 70 available gives 36.
            test[i].record = int(random.next() * available + 1);
            repeated = false;
            for (std::size_t j = 0; j < i; ++j)
                repeated = repeated || test[j].record == test[i].record;
        } while (repeated);
    }
    for (DrawnQuestion &q : test) {
        const int a = int(random.next() * 3);
        int b;
        do {
            b = int(random.next() * 3);
        } while (b == a);
        // a and b are distinct values from 0 to 2, so 3 - a - b is the third: a 2, b 0 give places
        // {2, 0, 1}.
        q.places = {a, b, 3 - a - b};
    }
    return test;
}

int countCorrect(const std::vector<DrawnQuestion> &test)
{
    int n = 0;
    for (const DrawnQuestion &q : test)
        n += q.chosen == 0 ? 1 : 0;
    return n;
}

std::array<double, 3> answerTops(double questionTop, double questionHeight, double optionHeight,
                                 const std::array<int, 3> &places)
{
    std::array<double, 3> tops{};
    double top = questionTop + questionHeight + optionHeight / 6.0;
    for (int place = 0; place < 3; ++place) {
        // Tops are stored by option, not by place: with places {2, 0, 1} option 2 gets the first
        // top.
        tops[std::size_t(places[std::size_t(place)])] = top;
        top += optionHeight;
    }
    return tops;
}

QString reviewWords(const DrawnQuestion &row, std::size_t place)
{
    const int option = row.places.at(place);
    if (option == row.chosen)
        return option == 0 ? QStringLiteral("Su respuesta (correcta)") : QStringLiteral("Su respuesta (incorrecta)");
    // A wrong answer that was not chosen gets an empty string.
    return option == 0 ? QStringLiteral("Respuesta correcta") : QString();
}

QString questionHeader(int tema, int q)
{
    if (tema == 8)
        return QStringLiteral("Test General TALVO, Pregunta %1 / 20").arg(q);
    return QStringLiteral("Test Tema%1, Pregunta %2 / %3").arg(tema).arg(q).arg(questionCount(tema));
}

QString resultHeader(int tema)
{
    if (tema == 8)
        return QStringLiteral("Test General TALVO.");
    return QStringLiteral("Test Tema %1.").arg(tema);
}

QString tooFewQuestionsMessage(int tema)
{
    if (tema == 8)
        return QStringLiteral("El numero de preguntas del test general es insuficiente para realizar un test.");
    return QStringLiteral("El numero de preguntas referentes al tema %1 es insuficiente para realizar un test.")
        .arg(tema);
}

} // namespace talvo::students
