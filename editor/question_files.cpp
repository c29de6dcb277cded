/*
 * Reads and rewrites a topic's question file, a flat run of fields taken four at a time as one
 * question. lee groups the whole questions and flags a trailing partial one, and camposEscribibles
 * refuses any write while such a partial question or a faulty new field exists. Each change first
 * takes the file's DataLock and only then rereads the file, so the check and the write see the
 * same content. cambia and elimina compare the question stored at the position with what the seat
 * loaded before rewriting through copia_auxiliar, while anade appends.
 */
#include "question_files.h"

#include "app/storage/data_lock.h"
#include "app/storage/data_path.h"
#include "app/storage/sequential_file.h"

namespace talvo::editor {

QString ArchivoPreguntas::nombre() const
{
    return QStringLiteral("Herramientas\\test\\tema%1.txt").arg(tema_);
}

std::optional<QStringList> ArchivoPreguntas::camposEnteros(QString *error) const
{
    // A missing file counts as an empty bank rather than an error, so the first anade starts from
    // no fields.
    if (!talvo::DataPath::exists(nombre()))
        return QStringList();
    return talvo::readAllFields(nombre(), error);
}

namespace {
QString incompleto(const QString &file)
{
    return QStringLiteral("El archivo %1 termina con una pregunta incompleta. "
                          "No se modificar\u00E1 hasta que se corrija.")
        .arg(talvo::DataPath::shown(file));
}
} // namespace

std::optional<std::vector<Pregunta>> ArchivoPreguntas::lee(QString *problem) const
{
    const auto fields = camposEnteros(problem);
    if (!fields)
        return std::nullopt;
    std::vector<Pregunta> out;
    // The loop stops at the last whole group of four: 10 fields give questions 1 and 2, and fields
    // 9 and 10 are left for the incomplete-question message.
    for (int i = 0; i + 4 <= fields->size(); i += 4) {
        Pregunta q;
        for (int k = 0; k < 4; ++k)
            q.campos[size_t(k)] = fields->at(i + k);
        out.push_back(q);
    }
    // The partial question is reported only through `problem`, and the whole questions are still
    // returned.
    if (problem && fields->size() % 4 != 0)
        *problem = incompleto(nombre());
    return out;
}

QString problemaPregunta(const Pregunta &q)
{
    for (const QString &f : q.campos) {
        const QString problem = talvo::textFieldProblem(f);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

namespace {
QStringList camposDe(const Pregunta &q)
{
    return QStringList(q.campos.begin(), q.campos.end());
}
} // namespace

// Each change of a question file reads it, checks it and rewrites it while
// holding the folder's lock, so that another seat's change in between is
// neither lost nor overwritten.
bool ArchivoPreguntas::anade(const Pregunta &q, QString *error) const
{
    talvo::DataLock lock(nombre());
    if (!lock.acquire(error))
        return false;
    // The completeness check runs under the lock, on the file the append will extend; a trailing
    // partial question would otherwise misalign the new question's four fields.
    if (!camposEscribibles(problemaPregunta(q), error))
        return false;
    return talvo::appendTexts(nombre(), camposDe(q), error);
}

std::optional<QStringList> ArchivoPreguntas::camposEscribibles(QString problem, QString *error) const
{
    // The read reports into the same string that carries the incoming field fault, so with a
    // readable file any non-empty `problem` still blocks the write.
    const auto fields = camposEnteros(&problem);
    // A readable file whose field count is not a multiple of four is refused too, and with no
    // other fault the message is the incomplete-question one.
    if (!fields || !problem.isEmpty() || fields->size() % 4 != 0) {
        if (error)
            *error = problem.isEmpty() ? incompleto(nombre()) : problem;
        return std::nullopt;
    }
    return fields;
}

namespace {

// Question `position` (from 1) of a file's fields, if the file has it.
std::optional<Pregunta> preguntaEn(const QStringList &fields, int position)
{
    // Position 3 needs at least 12 fields and takes those numbered 8 to 11 from 0.
    if (position < 1 || position * 4 > fields.size())
        return std::nullopt;
    Pregunta q;
    for (int k = 0; k < 4; ++k)
        q.campos[size_t(k)] = fields.at((position - 1) * 4 + k);
    return q;
}

bool preguntaCambiada(const QString &file, int position, QString *error, bool *stale)
{
    if (stale)
        *stale = true;
    if (error)
        *error = QStringLiteral("La pregunta %1 ya no es la que se estaba mostrando: se ha modificado o "
                                "eliminado desde otro puesto (archivo %2). No se ha guardado nada; se "
                                "muestran las preguntas tal como est\u00E1n ahora.")
                     .arg(position)
                     .arg(talvo::DataPath::shown(file));
    return false;
}

} // namespace

bool ArchivoPreguntas::cambia(int position, const Pregunta &loaded, const Pregunta &q, QString *error,
                              bool *stale) const
{
    if (stale)
        *stale = false;
    talvo::DataLock lock(nombre());
    if (!lock.acquire(error))
        return false;
    const auto fields = camposEscribibles(problemaPregunta(q), error);
    if (!fields)
        return false;
    const auto stored = preguntaEn(*fields, position);
    // When the stored question already equals the new one, nothing is written and the change
    // succeeds, so repeating a change that was already saved does no harm.
    if (stored && *stored == q)
        return true;
    // Any other difference from what the seat loaded means the file changed after the seat read
    // it.
    if (!stored || !(*stored == loaded))
        return preguntaCambiada(nombre(), position, error, stale);
    // Only that question's four fields are replaced, and every other field is copied unchanged.
    QStringList out = *fields;
    for (int k = 0; k < 4; ++k)
        out[(position - 1) * 4 + k] = q.campos[size_t(k)];
    return talvo::copia_auxiliar(nombre(), out, error);
}

bool ArchivoPreguntas::elimina(int position, const Pregunta &loaded, QString *error, bool *stale) const
{
    if (stale)
        *stale = false;
    talvo::DataLock lock(nombre());
    if (!lock.acquire(error))
        return false;
    // A deletion writes no new fields, so no field fault is passed.
    const auto fields = camposEscribibles(QString(), error);
    if (!fields)
        return false;
    const auto stored = preguntaEn(*fields, position);
    if (!stored || !(*stored == loaded))
        return preguntaCambiada(nombre(), position, error, stale);
    QStringList out = *fields;
    // Removes fields (position-1)*4 to position*4-1, so position 2 removes fields 4 to 7 and each
    // later question moves down one number.
    out.erase(out.begin() + (position - 1) * 4, out.begin() + position * 4);
    return talvo::copia_auxiliar(nombre(), out, error);
}

} // namespace talvo::editor
