// The glossary and the references as the tools editor changes them without
// any window. Each is a named list of three file kinds: the list of names,
// one text file per name and one list per lesson page. Every rewrite of a
// list goes through talvo::copia_auxiliar, an atomic replacement, and every
// change runs under the lock of the Herramientas folder.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace talvo::editor {

// Lesson pages the administrator offers terms and references on. The cover,
// page 0, keeps the list it was installed with, except that a name deleted
// or renamed is taken off it (or renamed there) too.
constexpr int kPortada = 0;
constexpr int kPrimeraPagina = 1;
constexpr int kUltimaPagina = 150;

// Glossary and references differ only in their folder and the spelling of
// their file names.
class ListaNombrada {
public:
    struct Nombres {
        QString carpeta;       // "Herramientas\glosario\"
        QString lista;         // "glosario.txt"
        QString prefijoTexto;  // "Termino_": the file of a name's text
        QString prefijoPagina; // "terminos_pagina_": the list of a page
        QString yaExiste;      // "Ya existe el término %1."
        QString cambiado;      // "El término %1 ... desde otro puesto ..."
        QString yaEliminado;   // "El término %1 ya no está ...": another seat deleted it
        QString yaNoEsta;      // the same, where nobody knows who deleted it
        // This computer's own earlier change (cut short when the program was
        // killed, or made in another of its windows) left the name's files
        // otherwise than shown: the name still listed; no longer listed; its
        // text removed, nothing left to delete.
        QString cambiadoAqui;
        QString quitadoAqui;
        QString eliminadoAqui;
        QString cambiadoSinAutor; // changed, and the folder's record knows not by whom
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
    // running it again completes it. A refusal names another seat only when
    // the folder's record knows that another seat made the files differ; a
    // difference this computer made (a change cut short by a kill, another
    // window) is said to be its own.
    bool modifica(const Mostrado &shown, const QString &name, const QString &text, const QStringList &pages,
                  QString *error = nullptr, bool *stale = nullptr, bool *taken = nullptr) const;
    // `shown.nombre` leaves every page list (the cover's included) and the
    // list, and its text file is deleted. Refused like modifica() when
    // another seat has changed or renamed it; when it has been deleted (or
    // renamed, which leaves no trace of the old name either), nothing is
    // written, `stale` is set and `error` says there was nothing left to
    // delete, blaming another seat only when the folder's record knows that
    // another seat removed its text, and saying so when this computer did
    // (this seat's own attempt, cut short after its last step).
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

} // namespace talvo::editor
