// The PDF file a printout goes to, as typed in the print dialog's file box.
#pragma once

#include <QString>
#include <QStringList>

namespace talvo {

// Where a printout to the file `typed` may go. A relative name is taken in
// `folder`, the folder the print dialog proposes. The file must not lie
// anywhere inside `programFolders` (the program's own files and data),
// compared with every symbolic link resolved; its folder must exist; an
// existing file must be a plain file, and it is replaced only when the user
// says so. Every refusal and the question go through the dialogs interface.
// Returns the full path to write (links resolved), or an empty string when
// nothing is to be written.
QString archivoImpresion(const QString &typed, const QString &folder, const QStringList &programFolders);

} // namespace talvo
