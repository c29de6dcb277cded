#include "print_file.h"

#include "dialogs.h"

#include <QDir>
#include <QFileInfo>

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

// The path `path` really names: every link on the way resolved, the file
// itself included when it is a link (even one to a file not yet made).
// Empty when its folder does not exist.
QString realPath(QString path)
{
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            break;
        path = info.symLinkTarget();
    }
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(info.fileName());
}

bool inside(const QString &path, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    if (path == root)
        return true;
    return path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

} // namespace

QString archivoImpresion(const QString &typed, const QString &folder, const QStringList &programFolders)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return QString();
    const QString asked = QDir::cleanPath(QDir(folder).absoluteFilePath(name));
    const QString real = realPath(asked);
    if (real.isEmpty()) {
        refuse(QStringLiteral("No se puede imprimir en el archivo %1: no existe la carpeta.").arg(shown(asked)));
        return QString();
    }
    for (const QString &program : programFolders) {
        if (inside(real, program)) {
            refuse(QStringLiteral("No se puede imprimir en el archivo %1: está en la carpeta del programa, "
                                  "cuyos archivos se perderían. Elija otra carpeta.")
                       .arg(shown(asked)));
            return QString();
        }
    }
    const QFileInfo info(real);
    if (info.exists()) {
        if (!info.isFile()) {
            refuse(QStringLiteral("No se puede imprimir en %1: no es un archivo.").arg(shown(asked)));
            return QString();
        }
        if (dialogs().message(QStringLiteral("El archivo %1 ya existe.\n¿Desea reemplazarlo?").arg(shown(asked)),
                              QStringLiteral("Aviso"), MessageButtons::OkCancel, MessageIcon::Question)
            != MessageAnswer::Ok)
            return QString();
    }
    return real;
}

} // namespace talvo
