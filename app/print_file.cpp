#include "print_file.h"

#include "dialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace talvo {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void refuse(const QString &text)
{
    dialogs().message(text, QStringLiteral("Error"), MessageButtons::Ok, MessageIcon::Exclamation);
}

// A file or folder as the file system knows it: the same pair however the
// path spells it (links, bind mounts, letter case on a share that ignores it).
using Identity = QPair<quint64, quint64>;

bool identity(const QString &path, Identity *id)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *id = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

// The folders the program reads and writes, below its own folder. A lab may
// make any of them a link to a shared folder elsewhere.
bool isDataFolderName(const QString &name)
{
    for (const char *data : {"usuarios", "Herramientas", "textos", "imagenes"})
        if (name.compare(QLatin1String(data), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Everything of the program's that a printout must never replace: each
// program folder, every data folder and folder below one (links followed),
// and every file in them.
struct Protected {
    QSet<Identity> folders;
    QSet<Identity> files;

    // `folder` and every file in it; below it, every folder (links
    // followed), or in a program folder only its data folders.
    void addTree(const QString &folder, int depth, bool programFolder = false)
    {
        Identity id;
        if (!identity(folder, &id) || folders.contains(id) || depth > 8 || folders.size() > 5000)
            return;
        folders.insert(id);
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString entry = it.next();
            const QFileInfo info = it.fileInfo();
            if (!info.isDir()) {
                if (identity(entry, &id))
                    files.insert(id);
            } else if (!programFolder || isDataFolderName(info.fileName())) {
                addTree(entry, depth + 1);
            }
        }
    }

    // True when `folder` (a real path) or any folder above it is one of them.
    bool holds(const QString &folder) const
    {
        QString at = folder;
        for (int up = 0; up < 256; ++up) {
            Identity id;
            if (identity(at, &id) && folders.contains(id))
                return true;
            const QString parent = QFileInfo(at).absolutePath();
            if (parent == at || at == QLatin1String("/"))
                return false;
            at = parent;
        }
        return false;
    }
};

enum class Resolved { Ok, Loop, NoFolder };

// The file `path` really names: the links of the name itself followed (also
// one to a file not yet made) and its folder resolved to its real path.
Resolved resolve(QString path, QString *real)
{
    for (int hops = 0;; ++hops) {
        const QByteArray native = QFile::encodeName(path);
        struct stat st;
        if (::lstat(native.constData(), &st) != 0) {
            if (errno == ELOOP)
                return Resolved::Loop;
            break; // not made yet, or its folder is missing: judged below
        }
        if (!S_ISLNK(st.st_mode))
            break;
        if (hops >= 40)
            return Resolved::Loop;
        const QString target = QFileInfo(path).symLinkTarget();
        if (target.isEmpty())
            return Resolved::NoFolder;
        path = target;
    }
    const QFileInfo info(path);
    char buffer[PATH_MAX];
    if (::realpath(QFile::encodeName(info.absolutePath()).constData(), buffer) == nullptr)
        return errno == ELOOP ? Resolved::Loop : Resolved::NoFolder;
    struct stat st;
    if (::stat(buffer, &st) != 0 || !S_ISDIR(st.st_mode))
        return Resolved::NoFolder;
    *real = QDir(QFile::decodeName(buffer)).filePath(info.fileName());
    return Resolved::Ok;
}

} // namespace

QString archivoImpresion(const QString &typed, const QString &folder, const QStringList &programFolders)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return QString();
    const QString asked = QDir::cleanPath(QDir(folder).absoluteFilePath(name));
    QString real;
    switch (resolve(asked, &real)) {
    case Resolved::Loop:
        refuse(QStringLiteral("No se puede imprimir en el archivo %1: el nombre es un bucle de enlaces simbólicos, "
                              "que no lleva a ningún archivo.")
                   .arg(shown(asked)));
        return QString();
    case Resolved::NoFolder:
        refuse(QStringLiteral("No se puede imprimir en el archivo %1: no existe la carpeta.").arg(shown(asked)));
        return QString();
    case Resolved::Ok: break;
    }
    Protected program;
    for (const QString &p : programFolders)
        program.addTree(p, 0, true);
    Identity id;
    const bool exists = identity(real, &id);
    if (program.holds(QFileInfo(real).absolutePath())
        || (exists && (program.files.contains(id) || program.holds(real)))) {
        refuse(QStringLiteral("No se puede imprimir en el archivo %1: está en la carpeta del programa, "
                              "cuyos archivos se perderían. Elija otra carpeta.")
                   .arg(shown(asked)));
        return QString();
    }
    const QFileInfo info(real);
    if (info.exists()) {
        if (!info.isFile()) {
            refuse(QStringLiteral("No se puede imprimir en %1: no es un archivo.").arg(shown(asked)));
            return QString();
        }
        if (dialogs().message(QStringLiteral("El archivo %1 ya existe.\n¿Desea reemplazarlo?").arg(shown(asked)),
                              QStringLiteral("Aviso"), MessageButtons::OkCancelDefaultCancel, MessageIcon::Question)
            != MessageAnswer::Ok)
            return QString();
    }
    return real;
}

} // namespace talvo
