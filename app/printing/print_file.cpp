#include "print_file.h"

#include "app/dialogs/dialogs.h"
#include "app/storage/durable_file.h"
#include "app/storage/file_io.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

bool endsInPdf(const QString &name)
{
    return name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// Something of that name is there, a link that leads nowhere included.
bool present(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Why the printout must not replace what is at `real` (links resolved), or
// an empty string when it may (after the question) or nothing is there.
// Only a PDF document is ever replaced: its first bytes tell what a file
// is, wherever it is and whatever it is called, the users' files reached
// through a second mount of their folder included.
QString whyNotReplaced(const QString &real)
{
    const QByteArray native = QFile::encodeName(real);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return QString();
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("no es un archivo");
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return QStringLiteral("no se ha podido leer para comprobar que es un documento PDF (%1)")
            .arg(describeReadError(errno));
    constexpr char kPdf[] = "%PDF-";
    char head[sizeof kPdf - 1];
    const qint64 read = readUpTo(fd, head, qint64(sizeof head));
    const int err = read < 0 ? errno : 0;
    const size_t got = read < 0 ? 0 : size_t(read);
    ::close(fd);
    if (err != 0)
        return QStringLiteral("no se ha podido leer para comprobar que es un documento PDF (%1)")
            .arg(describeReadError(err));
    // An empty file holds nothing to lose, but it is no PDF document either:
    // it is refused as such, in words that do not speak of a loss.
    if (got == 0)
        return QStringLiteral("el archivo está vacío y no es un documento PDF; solo se reemplaza un documento PDF. "
                              "Bórrelo o elija otro nombre");
    if (got < sizeof head || std::memcmp(head, kPdf, sizeof head) != 0)
        return QStringLiteral("no es un documento PDF y se perdería lo que contiene; solo se reemplaza un "
                              "documento PDF");
    if (!endsInPdf(QFileInfo(real).fileName()))
        return QStringLiteral("su nombre no termina en .pdf");
    return QString();
}

} // namespace

QString nombrePdf(const QString &typed, const QString &folder)
{
    const QString name = typed.trimmed();
    if (name.isEmpty() || endsInPdf(name) || present(QDir::cleanPath(QDir(folder).absoluteFilePath(name))))
        return name;
    return name + QStringLiteral(".pdf");
}

QString archivoImpresion(const QString &typed, const QString &folder, const QStringList &programFolders)
{
    const QString name = nombrePdf(typed, folder);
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
        // A name elsewhere that links into the program's folders leads there;
        // only a name spelled inside them (or the same folder mounted again)
        // is there.
        const bool spelledInside = std::any_of(programFolders.cbegin(), programFolders.cend(), [&](const QString &p) {
            const QString folder = QDir::cleanPath(QDir(p).absolutePath());
            return asked == folder || asked.startsWith(folder + QLatin1Char('/'));
        });
        if (!spelledInside && real != asked)
            refuse(QStringLiteral("No se puede imprimir en el archivo %1: lleva a %2, en una carpeta del programa, "
                                  "cuyos archivos se perderían. Elija otro archivo.")
                       .arg(shown(asked), shown(real)));
        else
            refuse(QStringLiteral("No se puede imprimir en el archivo %1: está en la carpeta del programa, "
                                  "cuyos archivos se perderían. Elija otra carpeta.")
                       .arg(shown(asked)));
        return QString();
    }
    if (const QString why = whyNotReplaced(real); !why.isEmpty()) {
        refuse(QStringLiteral("No se puede imprimir en %1: %2.").arg(shown(asked), why));
        return QString();
    }
    if (!endsInPdf(QFileInfo(real).fileName())) {
        refuse(QStringLiteral("No se puede imprimir en %1: lleva a %2, cuyo nombre no termina en .pdf.")
                   .arg(shown(asked), shown(real)));
        return QString();
    }
    if (QFileInfo::exists(real)) {
        if (dialogs().message(QStringLiteral("El archivo %1 ya existe.\n¿Desea reemplazarlo?").arg(shown(asked)),
                              QStringLiteral("Aviso"), MessageButtons::OkCancelDefaultCancel, MessageIcon::Question)
            != MessageAnswer::Ok)
            return QString();
    }
    return real;
}

} // namespace talvo
