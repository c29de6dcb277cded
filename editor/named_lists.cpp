#include "named_lists.h"

#include "change_plan.h"
#include "list_reads.h"
#include "stale_view.h"

#include "app/storage/data_lock.h"
#include "app/storage/data_path.h"
#include "app/storage/deletion.h"
#include "app/storage/durable_file.h"
#include "app/basics/glossary_letter.h"
#include "app/storage/sequential_file.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace talvo::editor {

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

// `fields` without any record `a` or (when given) `b`.
QStringList sin(QStringList fields, const QString &a, const QString &b = QString())
{
    fields.removeAll(a);
    if (!b.isEmpty())
        fields.removeAll(b);
    return fields;
}

// Why a change is refused when the files of `name` differ from what the seat
// showed (`differing`, their data names): another seat is blamed only when
// the folder's record knows that another seat changed one of them last.
QString diferenteDe(const ListaNombrada::Nombres &n, const QString &name, const QStringList &differing, bool listed)
{
    bool ours = false;
    for (const QString &f : differing) {
        const QString real = QFileInfo(talvo::DataPath::forWrite(f)).absoluteFilePath();
        const talvo::RemovedBy by = talvo::whoChanged(real);
        if (by == talvo::RemovedBy::OtherSeat)
            return n.cambiado.arg(name);
        ours = ours || by == talvo::RemovedBy::ThisSeat;
    }
    if (!ours)
        return n.cambiadoSinAutor.arg(name);
    return (listed ? n.cambiadoAqui : n.quitadoAqui).arg(name);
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
    QStringList differing;
    const bool unchanged =
        adding || sigueComoSeMostro(*this, *shown, name, text, wanted, *listed, *pageLists, &readError, &differing);
    if (!readError.isEmpty())
        return fail(error, readError);
    if (!unchanged) {
        if (stale)
            *stale = true;
        return fail(error, diferenteDe(n_, old, differing, listed->contains(old)));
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
            return refuse(diferenteDe(n_, key, {archivoLista()}, true));
        if (!talvo::DataPath::exists(archivoTexto(key))) {
            // Whoever removed its text, as the folder's record knows it.
            const QString text = QFileInfo(talvo::DataPath::forWrite(archivoTexto(key))).absoluteFilePath();
            // This seat's own attempt, cut short after its last step, or a
            // removal nobody knows the author of, blames no other seat.
            const talvo::RemovedBy by = talvo::whoRemoved(text);
            return refuse((by == talvo::RemovedBy::OtherSeat  ? n_.yaEliminado
                           : by == talvo::RemovedBy::ThisSeat ? n_.eliminadoAqui
                                                              : n_.yaNoEsta)
                              .arg(key));
        }
    }
    const auto pageLists = leePaginas(*this, todasLasPaginas(), error);
    if (!pageLists)
        return false;
    QString readError;
    QStringList differing;
    const bool unchanged =
        sigueComoSeMostro(*this, shown, QString(), QString(), {}, *listed, *pageLists, &readError, &differing);
    if (!readError.isEmpty())
        return fail(error, readError);
    if (!unchanged)
        return refuse(diferenteDe(n_, key, differing, listed->contains(key)));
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
                        "que eliminar y no se ha cambiado nada; se muestra el glosario como est\u00E1 ahora."),
         QStringLiteral("El t\u00E9rmino %1 ya no est\u00E1 en el glosario: se ha eliminado o se le ha cambiado el "
                        "nombre despu\u00E9s de mostrarse aqu\u00ED. No hab\u00EDa nada que eliminar y no se ha "
                        "cambiado nada; se muestra el glosario como est\u00E1 ahora."),
         QStringLiteral(
             "Los archivos del t\u00E9rmino %1 no est\u00E1n como este cambio los espera: los dej\u00F3 as\u00ED "
             "un cambio anterior hecho desde este mismo puesto, que se interrumpi\u00F3 al cerrarse el "
             "programa o se hizo en otra ventana del programa. No se ha guardado nada; se muestra el "
             "t\u00E9rmino como est\u00E1 ahora."),
         QStringLiteral(
             "El t\u00E9rmino %1 ya no est\u00E1 en el glosario: lo quit\u00F3 un cambio anterior hecho desde "
             "este mismo puesto (una eliminaci\u00F3n o un cambio de nombre), que se interrumpi\u00F3 al "
             "cerrarse el programa o se hizo en otra ventana del programa. No se ha guardado nada; se "
             "muestra el glosario como est\u00E1 ahora."),
         QStringLiteral(
             "El t\u00E9rmino %1 ya no est\u00E1 en el glosario: lo elimin\u00F3 (o le cambi\u00F3 el nombre) un "
             "cambio anterior hecho desde este mismo puesto, que se interrumpi\u00F3 al cerrarse el programa "
             "o se hizo en otra ventana del programa. No hab\u00EDa nada que eliminar y no se ha cambiado "
             "nada; se muestra el glosario como est\u00E1 ahora."),
         QStringLiteral(
             "El t\u00E9rmino %1 se ha modificado o eliminado despu\u00E9s de mostrarse aqu\u00ED, o lo dej\u00F3 "
             "as\u00ED un cambio anterior que se interrumpi\u00F3. No se ha guardado nada; se muestra como "
             "est\u00E1 ahora.")});
}

ListaNombrada bibliografia()
{
    return ListaNombrada(
        {QStringLiteral("Herramientas\\bibliografia\\"), QStringLiteral("bibliografia.txt"), QStringLiteral("biblio_"),
         QStringLiteral("biblio_pagina_"), QStringLiteral("Ya existe la referencia %1."),
         QStringLiteral("La referencia %1 se ha modificado o eliminado desde otro puesto despu\u00E9s "
                        "de mostrarse aqu\u00ED. No se ha guardado nada; se muestra como est\u00E1 "
                        "ahora."),
         QStringLiteral("La referencia %1 ya no est\u00E1 en la lista de referencias: desde otro "
                        "puesto se ha eliminado o se le ha cambiado el nombre despu\u00E9s de "
                        "mostrarse aqu\u00ED. No hab\u00EDa nada que eliminar y no se ha cambiado "
                        "nada; se muestra la lista como est\u00E1 ahora."),
         QStringLiteral("La referencia %1 ya no est\u00E1 en la lista de referencias: se ha "
                        "eliminado o se le ha cambiado el nombre despu\u00E9s de mostrarse "
                        "aqu\u00ED. No hab\u00EDa nada que eliminar y no se ha cambiado nada; se "
                        "muestra la lista como est\u00E1 ahora."),
         QStringLiteral("Los archivos de la referencia %1 no est\u00E1n como este cambio los espera: "
                        "los dej\u00F3 as\u00ED un cambio anterior hecho desde este mismo puesto, que "
                        "se interrumpi\u00F3 al cerrarse el programa o se hizo en otra ventana del "
                        "programa. No se ha guardado nada; se muestra la referencia como est\u00E1 "
                        "ahora."),
         QStringLiteral("La referencia %1 ya no est\u00E1 en la lista de referencias: la quit\u00F3 un "
                        "cambio anterior hecho desde este mismo puesto (una eliminaci\u00F3n o un cambio "
                        "de nombre), que se interrumpi\u00F3 al cerrarse el programa o se hizo en otra "
                        "ventana del programa. No se ha guardado nada; se muestra la lista como "
                        "est\u00E1 ahora."),
         QStringLiteral("La referencia %1 ya no est\u00E1 en la lista de referencias: la elimin\u00F3 "
                        "(o le cambi\u00F3 el nombre) un cambio anterior hecho desde este mismo puesto, "
                        "que se interrumpi\u00F3 al cerrarse el programa o se hizo en otra ventana del "
                        "programa. No hab\u00EDa nada que eliminar y no se ha cambiado nada; se "
                        "muestra la lista como est\u00E1 ahora."),
         QStringLiteral("La referencia %1 se ha modificado o eliminado despu\u00E9s de mostrarse "
                        "aqu\u00ED, o la dej\u00F3 as\u00ED un cambio anterior que se interrumpi\u00F3. "
                        "No se ha guardado nada; se muestra como est\u00E1 ahora.")});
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

} // namespace talvo::editor
