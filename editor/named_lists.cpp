#include "named_lists.h"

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
#include <atomic>
#include <thread>
#include <utility>

namespace talvo::editor {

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

// The page lists a change needs (`pages`, in increasing order), read before
// anything is written so that an unreadable one stops the change while every
// file is still untouched. The folder is listed once: looking each name up
// on its own would read the whole folder, with one file per name, for every
// page while the lock is held. On a network share each file costs a few
// round trips to the server, so a long run of lists is read by several
// threads at once; the result, and the error reported when several lists
// cannot be read (the lowest page's), do not depend on their timing.
std::optional<std::vector<PaginaLeida>> leePaginas(const ListaNombrada &files, const QList<int> &pages, QString *error)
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
    std::vector<PaginaLeida> out(size_t(pages.size()));
    std::vector<QString> paths(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        PaginaLeida &p = out[i];
        p.page = pages[qsizetype(i)];
        // As a path is resolved: the exact spelling first, then any case.
        const QString name = files.archivoPagina(p.page).section(QLatin1Char('\\'), -1);
        const QString found = exact.contains(name) ? name : byCase.value(name.toCaseFolded());
        p.exists = !found.isEmpty();
        if (p.exists)
            paths[i] = folder + QLatin1Char('/') + found;
    }
    std::vector<QString> problems(out.size());
    std::vector<char> failed(out.size(), 0);
    std::atomic<size_t> next{0};
    const auto readSome = [&]() {
        for (size_t i = next++; i < out.size(); i = next++) {
            if (!paths[i].isEmpty() && !talvo::readFileContent(paths[i], &out[i].bytes, &problems[i]))
                failed[i] = 1;
        }
    };
    constexpr size_t kAlone = 4;    // so few lists are read one after the other
    constexpr size_t kThreads = 16; // lists read at once
    if (out.size() <= kAlone) {
        readSome();
    } else {
        std::vector<std::thread> readers;
        for (size_t t = 0; t < std::min(kThreads, out.size()); ++t)
            readers.emplace_back(readSome);
        for (std::thread &r : readers)
            r.join();
    }
    for (size_t i = 0; i < out.size(); ++i) {
        if (failed[i]) {
            if (error)
                *error = problems[i];
            return std::nullopt;
        }
        out[i].fields = talvo::fieldsOfContent(out[i].bytes);
    }
    return out;
}

// Every page list, 0 to 150.
QList<int> todasLasPaginas()
{
    QList<int> all;
    for (int n = kPortada; n <= kUltimaPagina; ++n)
        all.append(n);
    return all;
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
            return textoDe(old) == shown.texto
                   && std::none_of(pageLists.begin(), pageLists.end(), [&old](const PaginaLeida &p) {
                          return p.page != kPortada && p.fields.contains(old);
                      });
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

namespace {

// One file a change writes: `fields` become its content, or are appended
// after `old`, its bytes as the change read them under the lock. `created`
// when the file did not exist before the change; `nombre`, for a name's text
// file, the name it belongs to (empty for a list).
struct Escritura {
    QString file;
    QStringList fields;
    bool append = false;
    QByteArray old;
    bool created = false;
    QString nombre;
};

Escritura reescritura(const QString &file, const QStringList &fields, bool created = false)
{
    return {file, fields, false, QByteArray(), created, QString()};
}

Escritura adicion(const QString &file, const QStringList &fields, const QByteArray &old, bool created)
{
    return {file, fields, true, old, created, QString()};
}

Escritura textoNuevo(const QString &file, const QString &name, const QString &text, bool created)
{
    return {file, {text}, false, QByteArray(), created, name};
}

// What the file layer says when a change of one file left it as it was. A
// change of several files that stopped after storing some of them must not
// say so of the whole change.
const QString kNadaCambiado = QStringLiteral("No se ha cambiado nada");

// `text` without its sentence saying that nothing changed; advice that the
// sentence went on with ("...; repita la operaci\u00F3n.") stays, as a
// sentence of its own.
QString sinNadaCambiado(QString text)
{
    for (int at = text.indexOf(kNadaCambiado); at >= 0; at = text.indexOf(kNadaCambiado, at)) {
        int end = at + int(kNadaCambiado.size());
        const bool goesOn = end < text.size() && text[end] == QLatin1Char(';');
        if (end < text.size() && (goesOn || text[end] == QLatin1Char('.')))
            ++end;
        while (end < text.size() && text[end] == QLatin1Char(' '))
            ++end;
        text.remove(at, end - at);
        if (goesOn && at < text.size())
            text[at] = text[at].toUpper();
    }
    return text.trimmed();
}

// "el archivo A" or "los archivos A, B y C", by their names in the folder.
QString archivosNombrados(const QStringList &files)
{
    QStringList names;
    for (const QString &f : files)
        names.append(f.section(QLatin1Char('\\'), -1));
    if (names.size() == 1)
        return QStringLiteral("el archivo %1").arg(names.first());
    const QString last = names.takeLast();
    return QStringLiteral("los archivos %1 y %2").arg(names.join(QStringLiteral(", ")), last);
}

// After a write of `plan` failed (at `failed`; plan.size() for the final
// removal), what the change wrote stays only where something needs it:
// before the list is switched, a file the change created is removed again
// when nothing it keeps names it (a page list it created names nothing that
// was there before; a new text file is named only by a page list that stays
// written). A file that existed before is never removed. `error`, the failed
// step's own message, becomes the change's: it names exactly the files that
// stay changed, and says that nothing changed only when that is true.
bool deshaceCreados(const std::vector<Escritura> &plan, size_t failed, QString *error)
{
    std::vector<char> kept(failed, 1);
    if (failed < plan.size()) {
        const auto named = [&](const QString &name) {
            for (size_t i = 0; i < failed; ++i) {
                if (kept[i] && plan[i].nombre.isEmpty() && plan[i].fields.contains(name))
                    return true;
            }
            return false;
        };
        for (size_t i = failed; i-- > 0;) {
            const Escritura &w = plan[i];
            // A removal that fails too leaves the file, which is then said
            // to stay; why it failed would only repeat the first fault.
            if (w.created && (w.nombre.isEmpty() || !named(w.nombre)) && talvo::removeDataFile(w.file))
                kept[i] = 0;
        }
    }
    QStringList stays;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i])
            stays.append(plan[i].file);
    }
    if (!error)
        return false;
    if (stays.isEmpty()) {
        if (!error->contains(kNadaCambiado))
            *error += QLatin1Char(' ') + kNadaCambiado + QLatin1Char('.');
        return false;
    }
    *error = sinNadaCambiado(*error)
             + QStringLiteral(" Antes del fallo, este cambio ya hab\u00EDa guardado %1.").arg(archivosNombrados(stays));
    return false;
}

// Makes the writes of `plan` in order, then removes `removal` (when given).
// Every refusal that does not depend on the disk (a link out of the folder,
// a folder in a file's place, a badly ended file an append would spoil, a
// text a file cannot hold) is found before the first write, so that such a
// change leaves every file as it found it. A disk (or a lock) that refuses
// half way is said to have done so, with the files that keep the change.
bool ejecuta(const std::vector<Escritura> &plan, const QString &removal, QString *error)
{
    for (const Escritura &w : plan) {
        const QString problem =
            w.append ? talvo::appendProblem(w.file, w.old, w.fields) : talvo::rewriteProblem(w.file, w.fields);
        if (!problem.isEmpty())
            return fail(error, problem);
    }
    for (size_t i = 0; i < plan.size(); ++i) {
        const Escritura &w = plan[i];
        const bool done = w.append ? talvo::appendTexts(w.file, w.old, w.fields, error)
                                   : talvo::copia_auxiliar(w.file, w.fields, error);
        if (!done)
            return deshaceCreados(plan, i, error);
    }
    if (!removal.isEmpty() && !talvo::removeDataFile(removal, error))
        return deshaceCreados(plan, plan.size(), error);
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
                           QString *error, bool *stale, bool *taken) const
{
    if (stale)
        *stale = false;
    if (taken)
        *taken = false;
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
        if (n != old && mismoNombre(n, name) && !(resumed && n == name)) {
            if (taken)
                *taken = true;
            return fail(error, n_.yaExiste.arg(n));
        }
    }
    const QSet<int> wanted = numerosDePagina(pages);
    // An addition touches only the lists of its pages. A modification reads
    // them all: the name may stand on a page that another seat gave it since
    // this seat showed it, and a renamed name must leave every page.
    QList<int> toRead = adding ? QList<int>(wanted.begin(), wanted.end()) : todasLasPaginas();
    std::sort(toRead.begin(), toRead.end());
    const auto pageLists = leePaginas(*this, toRead, error);
    if (!pageLists)
        return false;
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

    // 1. The text, in a file of its own.
    std::vector<Escritura> plan{
        textoNuevo(archivoTexto(name), name, text, !talvo::DataPath::exists(archivoTexto(name)))};

    // 2. The page lists.
    for (const PaginaLeida &p : *pageLists) {
        const QString file = archivoPagina(p.page);
        if (adding) {
            // Added once: a page that already holds the name is left alone.
            if (!p.fields.contains(name))
                plan.push_back(adicion(file, {name}, p.bytes, !p.exists));
            continue;
        }
        // The old name leaves; the new one stands once, at the end, on the
        // pages chosen and on the cover when the cover offered the name.
        const bool offered =
            p.page == kPortada ? p.fields.contains(old) || p.fields.contains(name) : wanted.contains(p.page);
        QStringList fields = sin(p.fields, old, name);
        if (offered)
            fields.append(name);
        if ((p.exists || offered) && fields != p.fields)
            plan.push_back(reescritura(file, fields, !p.exists));
    }

    // 3. The list: from here on the change is what readers see.
    QStringList remaining;
    if (adding) {
        plan.push_back(adicion(archivoLista(), {name}, listBytes, !talvo::DataPath::exists(archivoLista())));
    } else {
        remaining = sin(*listed, old, name);
        plan.push_back(reescritura(archivoLista(), remaining + QStringList{name}));
    }

    // 4. The old text, once nothing names it. A name spelled like the new one
    // but for letter case has the same file, which now holds the new text;
    // so does a name left in the list spelled like the old one.
    const bool oldTextGoes = !adding && !mismoNombre(old, name) && !remaining.contains(old, Qt::CaseInsensitive);
    return ejecuta(plan, oldTextGoes ? archivoTexto(old) : QString(), error);
}

bool ListaNombrada::anade(const QString &name, const QString &text, const QStringList &pages, QString *error,
                          bool *taken) const
{
    return cambia(nullptr, name, text, pages, error, nullptr, taken);
}

bool ListaNombrada::modifica(const Mostrado &shown, const QString &name, const QString &text, const QStringList &pages,
                             QString *error, bool *stale, bool *taken) const
{
    return cambia(&shown, name, text, pages, error, stale, taken);
}

ListaNombrada::Mostrado ListaNombrada::mostrado(const QString &name) const
{
    return {name, texto(name).value_or(QString()), paginas(name)};
}

bool ListaNombrada::elimina(const Mostrado &shown, QString *error, bool *stale) const
{
    if (stale)
        *stale = false;
    const auto refuse = [&](const QString &why) {
        if (stale)
            *stale = true;
        return fail(error, why);
    };
    const QString key = shown.nombre;
    talvo::DataLock lock(archivoLista());
    if (!lock.acquire(error))
        return false;
    QByteArray listBytes;
    const auto listed = leeLista(*this, &listBytes, error);
    if (!listed)
        return false;
    if (!listed->contains(key)) {
        // No longer listed. This seat's own deletion, cut short after the
        // list was switched, leaves the text it showed (it goes last). A
        // name another seat renamed in letter case is listed in its new
        // spelling, and its text file is the same; one deleted or renamed
        // otherwise has lost its text: there is nothing left to delete.
        const bool respelled =
            std::any_of(listed->begin(), listed->end(), [&key](const QString &n) { return mismoNombre(n, key); });
        if (respelled)
            return refuse(n_.cambiado.arg(key));
        if (!talvo::DataPath::exists(archivoTexto(key)))
            return refuse(n_.yaEliminado.arg(key));
    }
    const auto pageLists = leePaginas(*this, todasLasPaginas(), error);
    if (!pageLists)
        return false;
    QString readError;
    const bool unchanged = sigueComoSeMostro(*this, shown, QString(), QString(), {}, *listed, *pageLists, &readError);
    if (!readError.isEmpty())
        return fail(error, readError);
    if (!unchanged)
        return refuse(n_.cambiado.arg(key));
    // The page lists first (the cover's too, so that it offers nothing
    // whose text is gone), then the list, and the text only when no list
    // names it any more: an interruption leaves the name stored, or only a
    // text that nothing offers.
    std::vector<Escritura> plan;
    for (const PaginaLeida &p : *pageLists) {
        if (p.fields.contains(key))
            plan.push_back(reescritura(archivoPagina(p.page), sin(p.fields, key)));
    }
    const QStringList remaining = sin(*listed, key);
    if (remaining != *listed)
        plan.push_back(reescritura(archivoLista(), remaining));
    // Another name spelled alike but for case shares the file.
    const bool textGoes = !remaining.contains(key, Qt::CaseInsensitive);
    return ejecuta(plan, textGoes ? archivoTexto(key) : QString(), error);
}

ListaNombrada glosario()
{
    return ListaNombrada(
        {QStringLiteral("Herramientas\\glosario\\"), QStringLiteral("glosario.txt"), QStringLiteral("Termino_"),
         QStringLiteral("terminos_pagina_"), QStringLiteral("Ya existe el t\u00E9rmino %1."),
         QStringLiteral("El t\u00E9rmino %1 se ha modificado o eliminado desde otro puesto despu\u00E9s "
                        "de mostrarse aqu\u00ED. No se ha guardado nada; se muestra como est\u00E1 "
                        "ahora."),
         QStringLiteral("El t\u00E9rmino %1 ya no est\u00E1 en el glosario: desde otro puesto se ha eliminado "
                        "o se le ha cambiado el nombre despu\u00E9s de mostrarse aqu\u00ED. No hab\u00EDa nada "
                        "que eliminar y no se ha cambiado nada; se muestra el glosario como est\u00E1 ahora.")});
}

ListaNombrada bibliografia()
{
    return ListaNombrada({QStringLiteral("Herramientas\\bibliografia\\"), QStringLiteral("bibliografia.txt"),
                          QStringLiteral("biblio_"), QStringLiteral("biblio_pagina_"),
                          QStringLiteral("Ya existe la referencia %1."),
                          QStringLiteral("La referencia %1 se ha modificado o eliminado desde otro puesto despu\u00E9s "
                                         "de mostrarse aqu\u00ED. No se ha guardado nada; se muestra como est\u00E1 "
                                         "ahora."),
                          QStringLiteral("La referencia %1 ya no est\u00E1 en la lista de referencias: desde otro "
                                         "puesto se ha eliminado o se le ha cambiado el nombre despu\u00E9s de "
                                         "mostrarse aqu\u00ED. No hab\u00EDa nada que eliminar y no se ha cambiado "
                                         "nada; se muestra la lista como est\u00E1 ahora.")});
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

} // namespace talvo::editor
