// The PDF file a printout goes to, as typed in the print dialog's file box.
#pragma once

#include <QString>
#include <QStringList>

namespace talvo {

// Where a printout to the file `typed` may go. A relative name is taken in
// `folder`, the folder the print dialog proposes. The file must not lie
// anywhere inside `programFolders` (the program's own files), nor in its data
// folders (usuarios, Herramientas, textos, imagenes and every folder below
// them, wherever their links lead), nor be one of their files: folders and
// files are compared as the file system knows them (device and inode), so no
// spelling reaches them, through links, a bind mount or other letter case on
// a share that ignores it. Its folder must exist and its name must not be a
// loop of links; an existing file must be a plain file, and it is replaced
// only when the user says so (Cancelar being the default answer). Every
// refusal and the question go through the dialogs interface.
// Returns the full path to write (links resolved), or an empty string when
// nothing is to be written.
QString archivoImpresion(const QString &typed, const QString &folder, const QStringList &programFolders);

} // namespace talvo
