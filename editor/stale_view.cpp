#include "stale_view.h"

#include "app/storage/data_path.h"

#include <algorithm>

namespace talvo::editor {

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

} // namespace talvo::editor
