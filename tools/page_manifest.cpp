/*
 * Parses the page manifest: every line that is not blank or a # comment must give a page, a kind,
 * a quoted name, WxH and an optional quoted caption, and becomes one ManifestEntry after checks on
 * page, size, frame range and folder. Parsing stops at the first bad line with a message counting
 * lines from 1, blanks and comments included. Frame entries stand for several files, named by
 * replacing their {first-last} range with each number in turn.
 */
#include "page_manifest.h"

#include <QFile>
#include <QRegularExpression>

namespace talvo::tools {

namespace {
// Matches a frame range such as {1-5}, capturing both numbers.
const QRegularExpression kRange(QStringLiteral("\\{(\\d+)-(\\d+)\\}"));
}

QString ManifestEntry::frameName(int k) const
{
    QString n = name;
    // Every range in the name is replaced: with k = 3, x{1-5}.gif becomes x3.gif.
    n.replace(kRange, QString::number(k));
    return n;
}

QStringList ManifestEntry::fileNames() const
{
    if (kind != Kind::Frames)
        return {name};
    QStringList names;
    for (int k = firstFrame; k <= lastFrame; ++k)
        names << frameName(k);
    return names;
}

QString installedPath(const QString &name)
{
    QString n = name;
    // Only spaces are trimmed, and only at the end, before backslashes turn into slashes.
    while (n.endsWith(QLatin1Char(' ')))
        n.chop(1);
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n;
}

bool PageManifest::read(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    return parse(QString::fromUtf8(f.readAll()), error);
}

bool PageManifest::parse(const QString &content, QString *error)
{
    static const QRegularExpression line(QStringLiteral(
        "^(\\d+)\\s+(texto|imagen|fotogramas)\\s+\"([^\"]+)\"\\s+(\\d+)x(\\d+)(?:\\s+\"([^\"]*)\")?\\s*$"));
    // Cleared first; after a failure, entries keeps the lines accepted before the bad one.
    entries.clear();
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString text = lines[i];
        // Drops the carriage return of CRLF files.
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        if (text.trimmed().isEmpty() || text.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const auto m = line.match(text);
        auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("paginas.txt line %1: %2").arg(i + 1).arg(why);
            return false;
        };
        if (!m.hasMatch())
            return fail(QStringLiteral("not \"page kind \\\"name\\\" WxH [\\\"caption\\\"]\""));
        ManifestEntry e;
        e.page = m.captured(1).toInt();
        // \d+ admits no sign, so only the upper bound needs a check.
        if (e.page > 150)
            return fail(QStringLiteral("page %1 is outside 0..150").arg(e.page));
        const QString kind = m.captured(2);
        e.kind = kind == QLatin1String("texto")    ? ManifestEntry::Kind::Text
                 : kind == QLatin1String("imagen") ? ManifestEntry::Kind::Illustration
                                                   : ManifestEntry::Kind::Frames;
        e.name = m.captured(3);
        e.size = QSize(m.captured(4).toInt(), m.captured(5).toInt());
        e.caption = m.captured(6);
        if (e.size.width() < 1 || e.size.height() < 1 || e.size.width() > 2000 || e.size.height() > 2000)
            return fail(QStringLiteral("implausible size"));
        const auto r = kRange.match(e.name);
        if (e.kind == ManifestEntry::Kind::Frames) {
            if (!r.hasMatch())
                return fail(QStringLiteral("frames need a {first-last} range in the name"));
            e.firstFrame = r.captured(1).toInt();
            e.lastFrame = r.captured(2).toInt();
            // The range must start at 1 or more and must not run backwards: {3-2} fails.
            if (e.firstFrame < 1 || e.lastFrame < e.firstFrame)
                return fail(QStringLiteral("bad frame range"));
        } else if (r.hasMatch()) {
            return fail(QStringLiteral("a range is only for frames"));
        }
        const QString folder = e.name.section(QLatin1Char('\\'), 0, 0);
        // Exactly one backslash, with textos as the folder of text pictures and imagenes for the
        // other kinds; a name with two folders fails.
        if (e.name.count(QLatin1Char('\\')) != 1
            || (e.kind == ManifestEntry::Kind::Text ? folder != QLatin1String("textos")
                                                    : folder != QLatin1String("imagenes")))
            return fail(QStringLiteral("a text picture lies in textos\\, an illustration in imagenes\\"));
        entries << e;
    }
    return true;
}

QList<ManifestEntry> PageManifest::forPage(int page) const
{
    QList<ManifestEntry> out;
    // Entries come back in file order.
    for (const auto &e : entries)
        if (e.page == page)
            out << e;
    return out;
}

} // namespace talvo::tools
