#include "course_fixture.h"

#include "test_doubles.h"

#include "app/storage/sequential_file.h"
#include "tools/wmf_writer.h"
#include "lesson_pages/page_builders.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPair>
#include <set>

namespace talvo::test {

QString fixtureTitle(int page)
{
    if (page == 0)
        return QStringLiteral("TALVO");
    if (page <= 7)
        return QStringLiteral("%1.- Contenido del tema %1").arg(page);
    const int c = lesson_pages::chapterOf(page);
    const int k = page - lesson_pages::firstPageOf(c);
    if (k == 0)
        return QStringLiteral("%1.- Tema %1").arg(c);
    // Every third page one level deeper, so the indent rule shows.
    if (k % 3 == 0)
        return QStringLiteral("%1.%2.%3.- Página %4").arg(c).arg(k / 3).arg(k % 10).arg(page);
    return QStringLiteral("%1.%2.- Página %3").arg(c).arg(k).arg(page);
}

QStringList namedPictures()
{
    std::set<QString> names;
    for (int p = 0; p <= 150; ++p) {
        if (p >= 8)
            names.insert(lesson_pages::textPicture(p, 1));
        if (const auto *row = lesson_pages::pageRow(p))
            for (const lesson_pages::Step &s : *row)
                if (!s.file.isEmpty())
                    names.insert(s.file);
    }
    for (const QString &f : lesson_pages::animationFrames())
        names.insert(f);
    return QStringList(names.begin(), names.end());
}

QSize fixturePictureSize(const QString &name)
{
    // Sizes vary with the name so that placements can be told apart, and all
    // fit the page area (705 x 457 pixels) together with a text picture.
    const uint h = qHash(name.trimmed().toLower());
    if (name.startsWith(QLatin1String("textos")))
        return QSize(560 + int(h % 100), 40 + int(h % 30));
    return QSize(120 + int(h % 100), 60 + int((h / 7) % 40));
}

namespace {
QByteArray encoded(const QString &name, const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::darkBlue);
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    p.drawText(img.rect(), Qt::AlignCenter, name.section(QLatin1Char('\\'), -1));
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The loader reads pictures by their content, so PNG serves for every kind.
    img.save(&buf, name.trimmed().endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ? "JPG" : "PNG");
    return bytes;
}

QByteArray coverMetafile()
{
    tools::WmfWriter w(1440 * 5, 1440 * 2); // 480 x 192 pixels
    w.textOut(100, 100, QStringLiteral("TALVO"));
    return w.finish();
}

// Every picture file of the fixture, path and bytes, drawn and encoded once
// per test program: the files depend on nothing but their names, and
// encoding them all again for every test was most of a window test's time.
const QList<QPair<QString, QByteArray>> &pictureFiles()
{
    static const QList<QPair<QString, QByteArray>> files = [] {
        QList<QPair<QString, QByteArray>> out;
        for (const QString &name : namedPictures()) {
            // Stored in lower case: the builders' names reach them whatever their case.
            QString rel = name.trimmed().toLower();
            rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
            out.append(
                {rel, rel.endsWith(QLatin1String(".wmf")) ? coverMetafile() : encoded(name, fixturePictureSize(name))});
        }
        return out;
    }();
    return files;
}
} // namespace

void writeCourseFixture(const TempWorkDir &dir, int titles)
{
    QByteArray list;
    const int n = titles < 0 ? 151 : titles;
    for (int p = 0; p < n; ++p)
        list += "\"" + Cp1252::encode(fixtureTitle(p)).value_or(QByteArray()) + "\"\r\n";
    dir.write(QStringLiteral("textos/titulos.txt"), list);
    for (const auto &[rel, bytes] : pictureFiles())
        dir.write(rel, bytes);
}

} // namespace talvo::test
