// Reading the files a change of a named list needs, before it writes any:
// the list of names and the page lists. The model's own files use these.
#pragma once

#include "named_lists.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace talvo::editor {

// One page list as a change finds it: its records, or none when the file
// does not exist yet.
struct PaginaLeida {
    int page = 0;
    bool exists = false;
    QStringList fields;
    QByteArray bytes; // as read: an addition appends after them without reading the file again
};

// The page lists of `pages` (in increasing order), every one read or none:
// empty optional (with `error`, the lowest unreadable page's) when one
// cannot be read.
std::optional<std::vector<PaginaLeida>> leePaginas(const ListaNombrada &files, const QList<int> &pages, QString *error);

// Every page list, 0 to 150.
QList<int> todasLasPaginas();

// The list's names and its bytes as read (none when it does not exist yet).
std::optional<QStringList> leeLista(const ListaNombrada &files, QByteArray *bytes, QString *error);

// The lesson pages 1 to 150 among `pages`.
QSet<int> numerosDePagina(const QStringList &pages);

} // namespace talvo::editor
