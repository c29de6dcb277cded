// The files the tools editor maintains, without any window: the glossary
// (term list, one definition per term, one term list per lesson page), the
// references (reference list, one text per reference, one reference list per
// lesson page) and the question bank of each topic. Every rewrite of a list
// goes through talvo::copia_auxiliar, an atomic replacement, and every change
// runs under the lock of the Herramientas folder.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace talvo::editor {

// Lesson pages the administrator offers terms and references on. The cover,
// page 0, keeps the list it was installed with, except that a name deleted
// or renamed is taken off it (or renamed there) too.
constexpr int kPortada = 0;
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
        QString yaExiste;      // "Ya existe el término %1."
        QString cambiado;      // "El término %1 ... desde otro puesto ..."
        QString yaEliminado;   // "El término %1 ya no está ...": nothing left to delete
    };
    // What a seat showed of a name before the administrator chose to change
    // or delete it: the name, its text and its pages (1 to 150, in order).
    struct Mostrado {
        QString nombre;
        QString texto;
        QStringList paginas;
    };
    explicit ListaNombrada(Nombres nombres) : n_(std::move(nombres)) {}

    QString archivoLista() const;
    QString archivoTexto(const QString &name) const;
    QString archivoPagina(int page) const;

    // Empty when `name` (already cleaned) can be stored: it can be part of a
    // file name, Windows-1252 can hold it, its text file's name fits the file
    // system (255 bytes) and, letter case ignored as the data folder ignores
    // it, that file is none of the other files of the folder (the list, a
    // page list, the program's work files). Otherwise a message for the
    // administrator saying why it cannot be used.
    QString problemaNombre(const QString &name) const;

    // Every record of the list, in file order. A list that does not exist yet
    // holds no name; empty optional (with `error`) when it cannot be read.
    std::optional<QStringList> nombres(QString *error = nullptr) const;
    // The first field of the name's text file; empty optional (with `error`)
    // when the file is missing or empty.
    std::optional<QString> texto(const QString &name, QString *error = nullptr) const;
    // The pages 1 to 150 whose list holds `name` (exactly), in increasing
    // order, a page once per record; a page list not yet created holds none.
    QStringList paginas(const QString &name, QString *error = nullptr) const;

    // The three changes the editor makes. Each one checks, decides and writes
    // while holding the folder's lock, and orders its writes so that a crash
    // or a failing disk at any point leaves no listed name without its text
    // and never loses the text of a name still stored; running a change again
    // after an interruption completes it. False (with `error`) when nothing
    // or only a harmless part was done.
    //
    // A new name: refused with the `yaExiste` message (and `taken` set) when
    // the list already holds it (letter case ignored); the text is stored,
    // the name added to the lists of `pages` (1 to 150) and then to the list.
    bool anade(const QString &name, const QString &text, const QStringList &pages, QString *error = nullptr,
               bool *taken = nullptr) const;
    // What the files hold of `name` now, as a seat shows it.
    Mostrado mostrado(const QString &name) const;
    // `shown.nombre` becomes `name` with `text`, offered on `pages` and, when
    // the cover offered the old name, on the cover too. Refused like anade()
    // when `name` differs from the old name and another listed name takes it.
    // A change or deletion acts only on what the seat showed: when another
    // seat has deleted, renamed or changed the name (its text or its pages)
    // since, nothing is written, `stale` is set and `error` says so. What
    // this seat's own interrupted attempt left is no other seat's change:
    // running it again completes it.
    bool modifica(const Mostrado &shown, const QString &name, const QString &text, const QStringList &pages,
                  QString *error = nullptr, bool *stale = nullptr, bool *taken = nullptr) const;
    // `shown.nombre` leaves every page list (the cover's included) and the
    // list, and its text file is deleted. Refused like modifica() when
    // another seat has changed or renamed it; when another seat has deleted
    // it (or renamed it, which leaves no trace of the old name either),
    // nothing is written, `stale` is set and `error` says there was nothing
    // left to delete.
    bool elimina(const Mostrado &shown, QString *error = nullptr, bool *stale = nullptr) const;

private:
    bool cambia(const Mostrado *shown, const QString &name, const QString &text, const QStringList &pages,
                QString *error, bool *stale, bool *taken) const;
    Nombres n_;
};

ListaNombrada glosario();
ListaNombrada bibliografia();

// The letter entry of the term editor a term is filed under: glossaryLetter(),
// the rule of the main window's letter menus too.
QString letraDe(const QString &term);
// The records of `terms` filed under `letter`, in the order of `terms`.
QStringList terminosDeLetra(const QStringList &terms, const QString &letter);

// ---- Question banks -----------------------------------------------------------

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
