#include "editor_files.h"

#include "app/data_lock.h"
#include "app/data_path.h"
#include "app/durable_file.h"
#include "app/glossary_letter.h"
#include "app/sequential_file.h"

#include <QCollator>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <utility>

namespace editor {

// ---- Cleaning -----------------------------------------------------------------

QString primera_linea(const QString &text)
{
    const int lf = text.indexOf(QLatin1Char('\n'));
    if (lf < 0)
        return text;
    int end = lf;
    if (end > 0 && text[end - 1] == QLatin1Char('\r'))
        --end;
    return text.left(end);
}

QString sin_comillas(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char('"'));
    return s;
}

QString sin_blancos(const QString &text)
{
    int start = 0;
    int end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString mayusculas(const QString &text)
{
    return text.toUpper();
}

QString aTextoGuardado(const QString &shown)
{
    QString s = shown;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

QString aTextoMostrado(const QString &stored)
{
    QString s = stored;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// ---- Order ----------------------------------------------------------------------

namespace {
const QCollator &collator()
{
    static const QCollator c = [] {
        QCollator col(QLocale(QLocale::Spanish, QLocale::Spain));
        col.setCaseSensitivity(Qt::CaseInsensitive);
        col.setNumericMode(false);
        return col;
    }();
    return c;
}
} // namespace

bool ordenAntes(const QString &a, const QString &b)
{
    return collator().compare(a, b) < 0;
}

int posicionOrdenada(const QStringList &sorted, const QString &text)
{
    int i = 0;
    while (i < sorted.size() && !ordenAntes(text, sorted[i]))
        ++i;
    return i;
}

// ---- Named lists ------------------------------------------------------------------

QString ListaNombrada::archivoLista() const
{
    return n_.carpeta + n_.lista;
}

QString ListaNombrada::archivoTexto(const QString &name) const
{
    return n_.carpeta + n_.prefijoTexto + name + QStringLiteral(".txt");
}

QString ListaNombrada::archivoPagina(int page) const
{
    return n_.carpeta + n_.prefijoPagina + QString::number(page) + QStringLiteral(".txt");
}

namespace {

// File names compare as the data folder compares them: letter case ignored.
bool mismoNombre(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString ListaNombrada::problemaNombre(const QString &name) const
{
    if (!talvo::DataPath::isSafeComponent(name))
        return QStringLiteral("El nombre \u00AB%1\u00BB no se puede usar: no puede ser \u00AB.\u00BB ni \u00AB..\u00BB "
                              "ni contener los caracteres \\ / : * ? < > | ni caracteres de control.")
            .arg(name);
    const QString problem = talvo::textFieldProblem(name);
    if (!problem.isEmpty())
        return problem;
    const QString file = n_.prefijoTexto + name + QStringLiteral(".txt");
    // The name's own file must be a name the file system accepts.
    if (file.toUtf8().size() > 255)
        return QStringLiteral("El nombre \u00AB%1\u00BB es demasiado largo.").arg(name);
    // Paths are matched without regard to letter case, so a text file named
    // like the list, a page list or a work file of the program would be that
    // file: storing the text would overwrite it and deleting it would delete it.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+\\.txt$"));
    const bool pageList = file.startsWith(n_.prefijoPagina, Qt::CaseInsensitive)
                          && digits.match(file.mid(n_.prefijoPagina.size())).hasMatch();
    if (pageList || mismoNombre(file, n_.lista) || mismoNombre(file, QStringLiteral("Auxiliar.txt"))
        || mismoNombre(file, QStringLiteral(".talvo.lock")) || mismoNombre(file, QStringLiteral(".talvo.state"))
        || talvo::isTemporaryFileName(file))
        return QStringLiteral("El nombre \u00AB%1\u00BB no se puede usar: su archivo, %2, ser\u00EDa el de otros "
                              "datos del programa.")
            .arg(name, file);
    return QString();
}

std::optional<QStringList> ListaNombrada::nombres(QString *error) const
{
    if (!talvo::DataPath::exists(archivoLista()))
        return QStringList();
    return talvo::readAllFields(archivoLista(), error);
}

std::optional<QString> ListaNombrada::texto(const QString &name, QString *error) const
{
    return talvo::readField(archivoTexto(name), 0, error);
}

QStringList ListaNombrada::paginas(const QString &name, QString *error) const
{
    QStringList pages;
    for (int n = kPrimeraPagina; n <= kUltimaPagina; ++n) {
        const QString file = archivoPagina(n);
        if (!talvo::DataPath::exists(file))
            continue;
        QString problem;
        const auto fields = talvo::readAllFields(file, &problem);
        if (!fields) {
            if (error && error->isEmpty())
                *error = problem;
            continue;
        }
        for (const QString &f : *fields) {
            if (f == name)
                pages.append(QString::number(n));
        }
    }
    return pages;
}

namespace {

// One page list as a change finds it: its records, or none when the file
// does not exist yet.
struct PaginaLeida {
    int page = 0;
    bool exists = false;
    QStringList fields;
    QByteArray bytes; // as read: an addition appends after them without reading the file again
};

// Every page list 0 to 150, read before anything is written so that an
// unreadable one stops the change while every file is still untouched. The
// folder is listed once: looking each name up on its own would read the
// whole folder, with one file per name, 151 times while the lock is held.
std::optional<std::vector<PaginaLeida>> leePaginas(const ListaNombrada &files, QString *error)
{
    const QString folderName = files.archivoLista().section(QLatin1Char('\\'), 0, -2);
    const QString folder = talvo::DataPath::resolve(folderName);
    QSet<QString> exact;
    QHash<QString, QString> byCase;
    if (!folder.isEmpty()) {
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &e : entries) {
            exact.insert(e);
            if (!byCase.contains(e.toCaseFolded()))
                byCase.insert(e.toCaseFolded(), e);
        }
    }
    std::vector<PaginaLeida> out;
    for (int n = kPortada; n <= kUltimaPagina; ++n) {
        PaginaLeida p;
        p.page = n;
        // As a path is resolved: the exact spelling first, then any case.
        const QString name = files.archivoPagina(n).section(QLatin1Char('\\'), -1);
        const QString found = exact.contains(name) ? name : byCase.value(name.toCaseFolded());
        p.exists = !found.isEmpty();
        if (p.exists) {
            const auto bytes = talvo::readDataFile(folderName + QLatin1Char('\\') + found, error);
            if (!bytes)
                return std::nullopt;
            p.bytes = *bytes;
            p.fields = talvo::fieldsOfContent(p.bytes);
        }
        out.push_back(std::move(p));
    }
    return out;
}

// The list's names and its bytes as read (none when it does not exist yet).
std::optional<QStringList> leeLista(const ListaNombrada &files, QByteArray *bytes, QString *error)
{
    if (!talvo::DataPath::exists(files.archivoLista()))
        return QStringList();
    const auto read = talvo::readDataFile(files.archivoLista(), error);
    if (!read)
        return std::nullopt;
    *bytes = *read;
    return talvo::fieldsOfContent(*bytes);
}

QStringList sin(QStringList fields, const QString &a, const QString &b = QString())
{
    fields.removeAll(a);
    if (!b.isEmpty())
        fields.removeAll(b);
    return fields;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The lesson pages 1 to 150 among `pages`.
QSet<int> numerosDePagina(const QStringList &pages)
{
    QSet<int> out;
    for (const QString &p : pages) {
        bool number = false;
        const int n = p.toInt(&number);
        if (number && n >= kPrimeraPagina && n <= kUltimaPagina)
            out.insert(n);
    }
    return out;
}

} // namespace

namespace {

// Whether the files, read under the lock, still hold what the seat showed of
// `shown.nombre`, or the part of this very change that an interrupted
// attempt already wrote (`name`, `text`, `wanted`; all empty for a
// deletion): the text is the one shown or the new one, and each page offers
// the name as shown or as wanted.
// A text file that exists but cannot be read sets `readError`: that is no
// sign of another seat, and the caller reports it as the read error it is.
bool sigueComoSeMostro(const ListaNombrada &files, const ListaNombrada::Mostrado &shown, const QString &name,
                       const QString &text, const QSet<int> &wanted, const QStringList &listed,
                       const std::vector<PaginaLeida> &pageLists, QString *readError)
{
    // The text stored for `n`, empty when it has none.
    const auto textoDe = [&](const QString &n) {
        QString why;
        const auto stored = files.texto(n, &why);
        if (!stored && readError->isEmpty() && talvo::DataPath::exists(files.archivoTexto(n)))
            *readError = why;
        return stored.value_or(QString());
    };
    const QString &old = shown.nombre;
    const bool deleting = name.isEmpty();
    if (!listed.contains(old)) {
        // Gone from the list: this change already switched it, or (for a
        // deletion) already took it off every page.
        if (deleting) {
            return std::none_of(pageLists.begin(), pageLists.end(),
                                [&old](const PaginaLeida &p) { return p.page != kPortada && p.fields.contains(old); });
        }
        return listed.contains(name) && textoDe(name) == text;
    }
    const QString now = textoDe(old);
    const bool ownText = !deleting && textoDe(name) == text;
    if (now != shown.texto && !ownText)
        return false;
    const QSet<int> before = numerosDePagina(shown.paginas);
    for (const PaginaLeida &p : pageLists) {
        if (p.page == kPortada)
            continue;
        const bool offers = p.fields.contains(old) || (!deleting && p.fields.contains(name));
        if (offers != before.contains(p.page) && offers != (!deleting && wanted.contains(p.page)))
            return false;
    }
    return true;
}

} // namespace

// Why the writes come in this order. Each file is replaced whole in one step,
// but a change touches several files, and the program may be killed or the
// disk may refuse between any two of them. Readers trust the lists: a name
// in the list or in a page list must have its text file. So new files are
// written first (the text), the page lists next, the list last, and a file
// that is no longer wanted (the old text of a renamed name) is removed only
// after no list names it. At every moment each listed name has its text,
// and a modified name keeps its old text or already has its new one. The
// page lists are changed so that doing a step again changes nothing more,
// and running an interrupted change again completes it.
bool ListaNombrada::cambia(const Mostrado *shown, const QString &name, const QString &text, const QStringList &pages,
                           QString *error, bool *stale) const
{
    if (stale)
        *stale = false;
    const QString old = shown ? shown->nombre : QString();
    const QString problem = problemaNombre(name);
    if (!problem.isEmpty())
        return fail(error, problem);
    const QString textProblem = talvo::textFieldProblem(text);
    if (!textProblem.isEmpty())
        return fail(error, textProblem);

    // One lock around the whole change: the check that the name is free and
    // every write after it see the same files.
    talvo::DataLock lock(archivoLista());
    if (!lock.acquire(error))
        return false;
    // Every file is read before the first one is written: a read that fails
    // stops the change while nothing has been touched.
    QByteArray listBytes;
    const auto listed = leeLista(*this, &listBytes, error);
    if (!listed)
        return false;
    const bool adding = old.isEmpty();
    // A modification whose old name has already left the list was cut short
    // after its list was switched: running it again only completes it.
    const bool resumed = !adding && !listed->contains(old) && listed->contains(name);
    for (const QString &n : *listed) {
        if (n != old && mismoNombre(n, name) && !(resumed && n == name))
            return fail(error, n_.yaExiste.arg(n));
    }
    const auto pageLists = leePaginas(*this, error);
    if (!pageLists)
        return false;
    const QSet<int> wanted = numerosDePagina(pages);
    QString readError;
    const bool unchanged =
        adding || sigueComoSeMostro(*this, *shown, name, text, wanted, *listed, *pageLists, &readError);
    if (!readError.isEmpty())
        return fail(error, readError);
    if (!unchanged) {
        if (stale)
            *stale = true;
        return fail(error, n_.cambiado.arg(old));
    }
    // An addition appends to lists that may end badly; it is refused before
    // anything is written, not half way.
    if (adding) {
        QString refusal = talvo::appendProblem(archivoLista(), listBytes, {name});
        for (const PaginaLeida &p : *pageLists) {
            if (refusal.isEmpty() && wanted.contains(p.page) && !p.fields.contains(name))
                refusal = talvo::appendProblem(archivoPagina(p.page), p.bytes, {name});
        }
        if (!refusal.isEmpty())
            return fail(error, refusal);
    }

    // 1. The text, in a file of its own.
    if (!talvo::copia_auxiliar(archivoTexto(name), {text}, error))
        return false;

    // 2. The page lists.
    for (const PaginaLeida &p : *pageLists) {
        const QString file = archivoPagina(p.page);
        if (adding) {
            // Added once: a page that already holds the name is left alone.
            if (wanted.contains(p.page) && !p.fields.contains(name)
                && !talvo::appendTexts(file, p.bytes, {name}, error))
                return false;
            continue;
        }
        // The old name leaves; the new one stands once, at the end, on the
        // pages chosen and on the cover when the cover offered the name.
        const bool offered =
            p.page == kPortada ? p.fields.contains(old) || p.fields.contains(name) : wanted.contains(p.page);
        QStringList fields = sin(p.fields, old, name);
        if (offered)
            fields.append(name);
        if ((p.exists || offered) && fields != p.fields && !talvo::copia_auxiliar(file, fields, error))
            return false;
    }

    // 3. The list: from here on the change is what readers see.
    QStringList remaining;
    if (adding) {
        if (!talvo::appendTexts(archivoLista(), listBytes, {name}, error))
            return false;
    } else {
        remaining = sin(*listed, old, name);
        if (!talvo::copia_auxiliar(archivoLista(), remaining + QStringList{name}, error))
            return false;
    }

    // 4. The old text, once nothing names it. A name spelled like the new one
    // but for letter case has the same file, which now holds the new text;
    // so does a name left in the list spelled like the old one.
    if (!adding && !mismoNombre(old, name) && !remaining.contains(old, Qt::CaseInsensitive))
        return talvo::removeDataFile(archivoTexto(old), error);
    return true;
}

bool ListaNombrada::anade(const QString &name, const QString &text, const QStringList &pages, QString *error) const
{
    return cambia(nullptr, name, text, pages, error, nullptr);
}

bool ListaNombrada::modifica(const Mostrado &shown, const QString &name, const QString &text, const QStringList &pages,
                             QString *error, bool *stale) const
{
    return cambia(&shown, name, text, pages, error, stale);
}

ListaNombrada::Mostrado ListaNombrada::mostrado(const QString &name) const
{
    return {name, texto(name).value_or(QString()), paginas(name)};
}

bool ListaNombrada::elimina(const Mostrado &shown, QString *error, bool *stale) const
{
    if (stale)
        *stale = false;
    const QString key = shown.nombre;
    talvo::DataLock lock(archivoLista());
    if (!lock.acquire(error))
        return false;
    const auto listed = nombres(error);
    if (!listed)
        return false;
    const auto pageLists = leePaginas(*this, error);
    if (!pageLists)
        return false;
    QString readError;
    const bool unchanged = sigueComoSeMostro(*this, shown, QString(), QString(), {}, *listed, *pageLists, &readError);
    if (!readError.isEmpty())
        return fail(error, readError);
    if (!unchanged) {
        if (stale)
            *stale = true;
        return fail(error, n_.cambiado.arg(key));
    }
    // The page lists first (the cover's too, so that it offers nothing
    // whose text is gone), then the list, and the text only when no list
    // names it any more: an interruption leaves the name stored, or only a
    // text that nothing offers.
    for (const PaginaLeida &p : *pageLists) {
        if (p.fields.contains(key) && !talvo::copia_auxiliar(archivoPagina(p.page), sin(p.fields, key), error))
            return false;
    }
    const QStringList remaining = sin(*listed, key);
    if (remaining != *listed && !talvo::copia_auxiliar(archivoLista(), remaining, error))
        return false;
    if (remaining.contains(key, Qt::CaseInsensitive))
        return true; // another name spelled alike but for case shares the file
    return talvo::removeDataFile(archivoTexto(key), error);
}

ListaNombrada glosario()
{
    return ListaNombrada(
        {QStringLiteral("Herramientas\\glosario\\"), QStringLiteral("glosario.txt"), QStringLiteral("Termino_"),
         QStringLiteral("terminos_pagina_"), QStringLiteral("Ya existe el t\u00E9rmino %1."),
         QStringLiteral("El t\u00E9rmino %1 se ha modificado o eliminado desde otro puesto despu\u00E9s "
                        "de mostrarse aqu\u00ED. No se ha guardado nada; se muestra como est\u00E1 "
                        "ahora.")});
}

ListaNombrada bibliografia()
{
    return ListaNombrada({QStringLiteral("Herramientas\\bibliografia\\"), QStringLiteral("bibliografia.txt"),
                          QStringLiteral("biblio_"), QStringLiteral("biblio_pagina_"),
                          QStringLiteral("Ya existe la referencia %1."),
                          QStringLiteral("La referencia %1 se ha modificado o eliminado desde otro puesto despu\u00E9s "
                                         "de mostrarse aqu\u00ED. No se ha guardado nada; se muestra como est\u00E1 "
                                         "ahora.")});
}

QString letraDe(const QString &term)
{
    return talvo::glossaryLetter(term);
}

QStringList terminosDeLetra(const QStringList &terms, const QString &letter)
{
    QStringList out;
    for (const QString &t : terms) {
        if (!letter.isEmpty() && talvo::glossaryLetter(t) == letter)
            out.append(t);
    }
    return out;
}

// ---- Questions -----------------------------------------------------------------------

QString ArchivoPreguntas::nombre() const
{
    return QStringLiteral("Herramientas\\test\\tema%1.txt").arg(tema_);
}

std::optional<QStringList> ArchivoPreguntas::camposEnteros(QString *error) const
{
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
    for (int i = 0; i + 4 <= fields->size(); i += 4) {
        Pregunta q;
        for (int k = 0; k < 4; ++k)
            q.campos[size_t(k)] = fields->at(i + k);
        out.push_back(q);
    }
    if (problem && fields->size() % 4 != 0)
        *problem = incompleto(nombre());
    return out;
}

namespace {
QString problemaPregunta(const Pregunta &q)
{
    for (const QString &f : q.campos) {
        const QString problem = talvo::textFieldProblem(f);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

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
    if (!camposEscribibles(problemaPregunta(q), error))
        return false;
    return talvo::appendTexts(nombre(), camposDe(q), error);
}

std::optional<QStringList> ArchivoPreguntas::camposEscribibles(QString problem, QString *error) const
{
    const auto fields = camposEnteros(&problem);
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
    return fail(error, QStringLiteral("La pregunta %1 ya no es la que se estaba mostrando: se ha modificado o "
                                      "eliminado desde otro puesto (archivo %2). No se ha guardado nada; se "
                                      "muestran las preguntas tal como est\u00E1n ahora.")
                           .arg(position)
                           .arg(talvo::DataPath::shown(file)));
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
    if (stored && *stored == q)
        return true;
    if (!stored || !(*stored == loaded))
        return preguntaCambiada(nombre(), position, error, stale);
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
    const auto fields = camposEscribibles(QString(), error);
    if (!fields)
        return false;
    const auto stored = preguntaEn(*fields, position);
    if (!stored || !(*stored == loaded))
        return preguntaCambiada(nombre(), position, error, stale);
    QStringList out = *fields;
    out.erase(out.begin() + (position - 1) * 4, out.begin() + position * 4);
    return talvo::copia_auxiliar(nombre(), out, error);
}

} // namespace editor
