// The PDF file a printout goes to, as typed in the print dialog's file box.
#pragma once

#include <QString>
#include <QStringList>

namespace talvo {

// The name a printout typed as `typed` is written under: a printout is a PDF
// document, so its name ends in ".pdf" (in any letter case), added when
// missing. A name without it that already names something in `folder` (or
// anywhere, when it is a full path) is kept as typed, so that what it names
// is judged, and refused, rather than passed over for a new file beside it.
QString nombrePdf(const QString &typed, const QString &folder);

// Where a printout to the file `typed` may go, named as nombrePdf() gives.
// A relative name is taken in `folder`, the folder the print dialog
// proposes. The file must not lie
// anywhere inside `programFolders` (the program's own files), nor in its data
// folders (usuarios, Herramientas, textos, imagenes and every folder below
// them, wherever their links lead), nor be one of their files: folders and
// files are compared as the file system knows them (device and inode), so no
// spelling reaches them, through links, a bind mount or other letter case on
// a share that ignores it. Its folder must exist and its name must not be a
// loop of links. Whatever path or mount reaches it, the file written must be
// named ".pdf", links followed, and an existing file is replaced only when it
// is a PDF document (its first bytes say so), and only when the user says so
// (Cancelar being the default answer): a folder shared a second time, or by
// the server's own path, has other device and inode numbers, and there only
// what the file is can keep the users' files from being printed over. Every
// refusal names the file and says why; it and the question go through the
// dialogs interface.
// Returns the full path to write (links resolved), or an empty string when
// nothing is to be written.
QString archivoImpresion(const QString &typed, const QString &folder, const QStringList &programFolders);

} // namespace talvo
