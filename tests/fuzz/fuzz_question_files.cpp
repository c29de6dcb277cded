// A topic's question file holding the input, read by the editor and by the tests.
#include "app/storage/sequential_file.h"
#include "editor/question_files.h"
#include "fuzz_common.h"
#include "students/questions.h"

using namespace talvo;
using namespace talvo::students;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::InWorkFolder here;
    const QByteArray raw = fuzz::bytes(data, size);
    const QStringList fields = fieldsOfContent(raw); // as every reader of a file takes it
    // Topic 3's question file. The check below ties the editor's name for it to the students' path
    // for the same topic, so both readers see the written bytes.
    const talvo::editor::ArchivoPreguntas archivo(3);
    fuzz::writeFile(archivo.nombre(), raw);
    FUZZ_CHECK(archivo.nombre() == questionFilePath(3));

    QString problem;
    const auto preguntas = archivo.lee(&problem);
    FUZZ_CHECK(preguntas.has_value());
    // The editor groups the fields in fours and drops a trailing partial group. For example, 10
    // fields give 2 questions and leave 2 fields over.
    FUZZ_CHECK(qsizetype(preguntas->size()) == fields.size() / 4);
    // Leftover fields are reported as a problem, but the whole questions are still returned.
    FUZZ_CHECK(problem.isEmpty() == (fields.size() % 4 == 0));
    for (size_t i = 0; i < preguntas->size(); ++i)
        for (size_t k = 0; k < 4; ++k)
            FUZZ_CHECK((*preguntas)[i].campos[k] == fields[qsizetype(4 * i + k)]);

    QString error;
    const auto questions = readQuestions(3, &error);
    // The students' reader is stricter: it gives nothing unless the field count is a multiple of
    // four.
    FUZZ_CHECK(questions.has_value() == (fields.size() % 4 == 0));
    if (questions) {
        FUZZ_CHECK(questions->size() == qsizetype(preguntas->size()));
        for (qsizetype i = 0; i < questions->size(); ++i) {
            const Question &q = questions->at(i);
            const auto &c = (*preguntas)[size_t(i)].campos;
            // Fields map in order to the statement, the correct answer and the two wrong answers.
            FUZZ_CHECK(q.enunciado == c[0] && q.respuesta_correcta == c[1] && q.respuesta_incorrecta1 == c[2]
                       && q.respuesta_incorrecta2 == c[3]);
        }
    }
    return 0;
}
