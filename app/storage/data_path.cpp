#include "data_path.h"

#include <QDir>
#include <QFileInfo>

namespace talvo {

namespace {

QString baseOrCurrent(const QString &base)
{
    return base.isEmpty() ? QDir::currentPath() : base;
}

// "imagenes\a b.bmp " -> {"imagenes", "a b.bmp"}; empty components dropped.
QStringList components(QString name)
{
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts;
}

// The entry of `dir` called `part`: exact spelling first, then ignoring case.
QString matchEntry(const QString &dir, const QString &part)
{
    if (part == QLatin1String(".."))
        return QString(); // never climb out of the base folder
    if (QFileInfo::exists(dir + QLatin1Char('/') + part))
        return part;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &e : entries) {
        if (e.compare(part, Qt::CaseInsensitive) == 0)
            return e;
    }
    return QString();
}

} // namespace

QString DataPath::resolve(const QString &name, const QString &base)
{
    const QStringList parts = components(name);
    if (parts.isEmpty())
        return QString();
    QString dir = baseOrCurrent(base);
    for (const QString &part : parts) {
        const QString found = matchEntry(dir, part);
        if (found.isEmpty())
            return QString();
        dir += QLatin1Char('/') + found;
    }
    return dir;
}

QString DataPath::forWrite(const QString &name, const QString &base)
{
    const QString existing = resolve(name, base);
    if (!existing.isEmpty())
        return existing;
    QStringList parts = components(name);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return QString();
    QString dir = baseOrCurrent(base);
    const QString file = parts.takeLast();
    for (const QString &part : parts) {
        const QString found = matchEntry(dir, part);
        dir += QLatin1Char('/') + (found.isEmpty() ? part : found);
    }
    return dir + QLatin1Char('/') + file;
}

bool DataPath::exists(const QString &name, const QString &base)
{
    return !resolve(name, base).isEmpty();
}

bool DataPath::isSafeComponent(const QString &name)
{
    // Paths drop a trailing blank, so " ", ". " and ".. " would name the
    // folder itself or its parent.
    QString bare = name;
    while (bare.endsWith(QLatin1Char(' ')))
        bare.chop(1);
    if (bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return false;
        switch (c.unicode()) {
        case '/':
        case '\\':
        case '<':
        case '>':
        case ':':
        case '"':
        case '|':
        case '?':
        case '*': return false;
        default: break;
        }
    }
    return true;
}

QString DataPath::shown(const QString &name)
{
    QString path = name.trimmed();
    return QDir::toNativeSeparators(path.replace(QLatin1Char('\\'), QLatin1Char('/')));
}

} // namespace talvo
