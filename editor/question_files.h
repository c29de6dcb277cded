// The question bank of each topic, as the tools editor changes it without any
// window: every change runs under the lock of the Herramientas folder and
// rewrites the file through talvo::copia_auxiliar, an atomic replacement.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace talvo::editor {

struct Pregunta {
    // The question, the correct answer and the two wrong answers.
    std::array<QString, 4> campos;
    bool operator==(const Pregunta &o) const { return campos == o.campos; }
};

// Why `q` cannot be stored (a field a data file cannot hold); empty when it can.
QString problemaPregunta(const Pregunta &q);

// The question file of topic 1 to 7. Records are numbered from 1.
class ArchivoPreguntas {
public:
    explicit ArchivoPreguntas(int tema) : tema_(tema) {}
    QString nombre() const; // "Herramientas\test\temaN.txt"

    // Every whole record. A file not created yet holds none. When the file
    // ends in an incomplete record, the whole ones are returned and `problem`
    // says so; the file is then not written by the operations below, so that
    // nothing stored is lost. Empty optional (with `error`) when unreadable.
    std::optional<std::vector<Pregunta>> lee(QString *problem = nullptr) const;

    bool anade(const Pregunta &q, QString *error = nullptr) const;
    // A seat changes or deletes the question it showed: `loaded` is what it
    // read at `position` before the administrator decided. Another seat may
    // have deleted, added or changed questions since, so the file is checked
    // under the lock: when `position` no longer holds `loaded`, nothing is
    // written, `stale` is set and `error` says so. A change whose question
    // already reads as `q` has nothing left to write and succeeds.
    bool cambia(int position, const Pregunta &loaded, const Pregunta &q, QString *error = nullptr,
                bool *stale = nullptr) const;
    bool elimina(int position, const Pregunta &loaded, QString *error = nullptr, bool *stale = nullptr) const;

private:
    std::optional<QStringList> camposEnteros(QString *error) const;
    // The file's fields when it may be written: readable and holding whole
    // questions only, and `problem` (a fault already found in what is to be
    // written) empty. Otherwise empty, with `error` saying why: the read
    // error first, then `problem`, then the incomplete question.
    std::optional<QStringList> camposEscribibles(QString problem, QString *error) const;
    int tema_;
};

} // namespace talvo::editor
