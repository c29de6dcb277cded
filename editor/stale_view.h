// Whether what a seat showed of a name still holds when its change runs.
// The model's own files use this.
#pragma once

#include "list_reads.h"
#include "named_lists.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace talvo::editor {

// Whether the files, read under the lock, still hold what the seat showed of
// `shown.nombre`, or the part of this very change that an interrupted
// attempt already wrote (`name`, `text`, `wanted`; all empty for a
// deletion): the text is the one shown or the new one, and each page offers
// the name as shown or as wanted. `listed` is the list of names and
// `pageLists` every page list, as read.
// A text file that exists but cannot be read sets `readError`: that is no
// sign of another seat, and the caller reports it as the read error it is.
// `differing`, when given, gets the files (their data names) that do not
// hold what the seat showed: whoever changed them last made the difference.
bool sigueComoSeMostro(const ListaNombrada &files, const ListaNombrada::Mostrado &shown, const QString &name,
                       const QString &text, const QSet<int> &wanted, const QStringList &listed,
                       const std::vector<PaginaLeida> &pageLists, QString *readError, QStringList *differing = nullptr);

} // namespace talvo::editor
