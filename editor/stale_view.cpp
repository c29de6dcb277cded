#include "stale_view.h"

#include "app/storage/data_path.h"

#include <algorithm>

namespace talvo::editor {

bool sigueComoSeMostro(const ListaNombrada &files, const ListaNombrada::Mostrado &shown, const QString &name,
                       const QString &text, const QSet<int> &wanted, const QStringList &listed,
                       const std::vector<PaginaLeida> &pageLists, QString *readError, QStringList *differing)
{
    QStringList found;
    // The text stored for `n`, empty when it has none. Only a read the
    // judgement needs reports its failure; one that only tells which files
    // differ does not.
    const auto textoDe = [&](const QString &n, bool judged = true) {
        QString why;
        const auto stored = files.texto(n, &why);
        if (judged && !stored && readError->isEmpty() && talvo::DataPath::exists(files.archivoTexto(n)))
            *readError = why;
        return stored.value_or(QString());
    };
    const auto result = [&] {
        if (differing)
            *differing = found;
        return found.isEmpty();
    };
    const QString &old = shown.nombre;
    const bool deleting = name.isEmpty();
    if (!listed.contains(old)) {
        // Gone from the list: this change already switched it, or (for a
        // deletion) already took it off every page. Otherwise whoever took
        // it off the list, or changed its text, made the difference.
        if (deleting) {
            if (textoDe(old) != shown.texto)
                found << files.archivoTexto(old);
            for (const PaginaLeida &p : pageLists) {
                if (p.page != kPortada && p.fields.contains(old))
                    found << files.archivoPagina(p.page);
            }
            if (!found.isEmpty())
                found.prepend(files.archivoLista());
        } else if (!listed.contains(name) || textoDe(name) != text) {
            found << files.archivoLista();
            if (listed.contains(name))
                found << files.archivoTexto(name);
            else if (textoDe(old, false) != shown.texto)
                found << files.archivoTexto(old);
        }
        return result();
    }
    const QString now = textoDe(old);
    const bool ownText = !deleting && textoDe(name) == text;
    if (now != shown.texto && !ownText)
        found << files.archivoTexto(old);
    const QSet<int> before = numerosDePagina(shown.paginas);
    for (const PaginaLeida &p : pageLists) {
        if (p.page == kPortada)
            continue;
        const bool offers = p.fields.contains(old) || (!deleting && p.fields.contains(name));
        if (offers != before.contains(p.page) && offers != (!deleting && wanted.contains(p.page)))
            found << files.archivoPagina(p.page);
    }
    return result();
}

} // namespace talvo::editor
