#include "list_reads.h"

#include "app/storage/data_path.h"
#include "app/storage/durable_file.h"
#include "app/storage/sequential_file.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <thread>

namespace talvo::editor {

// The page lists a change needs (`pages`, in increasing order), read before
// anything is written so that an unreadable one stops the change while every
// file is still untouched. The folder is listed once, in the listing the
// change's other look-ups share: looking each name up on its own would
// read the whole folder, with one file per name, for every page missing. On a network share each file costs a few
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
        const QStringList entries = talvo::DataPath::namesIn(folder);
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

QList<int> todasLasPaginas()
{
    QList<int> all;
    for (int n = kPortada; n <= kUltimaPagina; ++n)
        all.append(n);
    return all;
}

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

} // namespace talvo::editor
