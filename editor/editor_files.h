// The files the tools editor maintains, without any window: the glossary
// (term list, one definition per term, one term list per lesson page), the
// references (reference list, one text per reference, one reference list per
// lesson page) and the question bank of each topic. Every rewrite of a list
// goes through talvo::copia_auxiliar, an atomic replacement.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace editor {

// Lesson pages whose term and reference lists the editor writes (page 0, the
// cover, keeps the list it was installed with).
constexpr int kPrimeraPagina = 1;
constexpr int kUltimaPagina = 150;

// ---- Cleaning of what the administrator typed -----------------------------

// What stands before the first line break (CR LF, or the LF a text box gives).
QString primera_linea(const QString &text);
// Every double quote removed.
QString sin_comillas(const QString &text);
// Blanks removed at both ends.
QString sin_blancos(const QString &text);
// Capitals, accented letters and ñ included.
QString mayusculas(const QString &text);

// Line breaks as text boxes hold them (LF) and as files store them (CR LF).
QString aTextoGuardado(const QString &shown);
QString aTextoMostrado(const QString &stored);

// ---- Order of sorted lists --------------------------------------------------

// The order of the editor's sorted lists: case-insensitive, Spanish, so that
// "Ñ" stands between "N" and "O" and "Á" beside "A"; page numbers compare as
// texts ("10" before "2").
bool ordenAntes(const QString &a, const QString &b);
// Where `text` goes in `sorted`: after every entry that is not after it.
int posicionOrdenada(const QStringList &sorted, const QString &text);

// ---- Names that become part of a file name ----------------------------------

// Empty when `name` (already cleaned) can be stored as a term or reference
// whose own file is `prefix` + name + ".txt"; otherwise a message for the
// administrator saying why it cannot.
QString problemaNombre(const QString &name, const QString &prefix);

// ---- Glossary and references ------------------------------------------------

// The three file kinds of a named list: the list itself, one text file per
// name and one list per lesson page. Glossary and references differ only in
// their folder and the spelling of their file names.
class ListaNombrada {
public:
    struct Nombres {
        QString carpeta;       // "Herramientas\glosario\"
        QString lista;         // "glosario.txt"
        QString prefijoTexto;  // "Termino_": the file of a name's text
        QString prefijoPagina; // "terminos_pagina_": the list of a page
    };
    explicit ListaNombrada(Nombres nombres) : n_(std::move(nombres)) {}

    QString archivoLista() const;
    QString archivoTexto(const QString &name) const;
    QString archivoPagina(int page) const;
    QString prefijoTexto() const { return n_.prefijoTexto; }

    // Every record of the list, in file order. A list that does not exist yet
    // holds no name; empty optional (with `error`) when it cannot be read.
    std::optional<QStringList> nombres(QString *error = nullptr) const;
    // The first field of the name's text file; empty optional (with `error`)
    // when the file is missing or empty.
    std::optional<QString> texto(const QString &name, QString *error = nullptr) const;
    // The pages 1 to 150 whose list holds `name` (exactly), in increasing
    // order, a page once per record; a page list not yet created holds none.
    QStringList paginas(const QString &name, QString *error = nullptr) const;

    // Removes every record equal to `key` from the list and from the lists of
    // `pages` (in that order), then deletes the key's text file. Stops at the
    // first file that cannot be rewritten (what is done stays done).
    bool elimina(const QString &key, const QStringList &pages, QString *error = nullptr) const;
    // Appends `name` to the list and to the lists of `pages` (in that order),
    // then stores `text` as the one record of the name's text file.
    bool anade(const QString &name, const QString &text, const QStringList &pages,
               QString *error = nullptr) const;

private:
    bool quitaDe(const QString &file, const QString &key, QString *error) const;
    Nombres n_;
};

ListaNombrada glosario();
ListaNombrada bibliografia();

// The letter entry of the term editor a term is filed under ("A" to "Z", "Ñ"),
// the acute-accented capital vowels under their plain letter; empty when the
// term's first character is none of them.
QString letraDe(const QString &term);
// The records of `terms` that the letter shows: first character equal to the
// letter or to its acute-accented form, in the order of `terms`.
QStringList terminosDeLetra(const QStringList &terms, const QString &letter);

// ---- Question banks -----------------------------------------------------------

struct Pregunta {
    // The question, the correct answer and the two wrong answers.
    std::array<QString, 4> campos;
    bool operator==(const Pregunta &o) const { return campos == o.campos; }
};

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
    bool cambia(int position, const Pregunta &q, QString *error = nullptr) const;
    bool elimina(int position, QString *error = nullptr) const;

private:
    std::optional<QStringList> camposEnteros(QString *error) const;
    // The file's fields when it may be written: readable and holding whole
    // questions only, and `problem` (a fault already found in what is to be
    // written) empty. Otherwise empty, with `error` saying why: the read
    // error first, then `problem`, then the incomplete question.
    std::optional<QStringList> camposEscribibles(QString problem, QString *error) const;
    // The same, when question `position` (from 1) is also in the file.
    std::optional<QStringList> camposConPregunta(int position, QString problem, QString *error) const;
    int tema_;
};

} // namespace editor
