// Builds the installed data tree from the sources in data/:
//   talvo_datagen <data source folder> <tree folder>
// The tree is built in a fresh folder beside the target and then synchronised
// into it, so files that did not change keep their dates and files that no
// longer belong are removed.
#include "course_sources.h"
#include "data_files.h"
#include "figures.h"
#include "gif_writer.h"
#include "page_manifest.h"
#include "pdf_documents.h"
#include "render.h"

#include "app/storage/data_path.h"
#include "app/basics/password.h"
#include "app/storage/sequential_file.h"
#include "app/pictures/fonts.h"
#include "app/pictures/wmf.h"
#include "tools/wmf_writer.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace talvo::tools;

namespace {

// The administrator's first password, installed with the program (the README names it).
const QString kAdminPassword = QStringLiteral("ZADEH1965");

const QString kCoverTitle = QStringLiteral("textos/0_1.gif");

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

bool saveBytes(const QString &relative, const QByteArray &bytes, QStringList *errors)
{
    QDir().mkpath(QFileInfo(relative).path());
    QFile f(relative);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        *errors << QStringLiteral("%1: cannot write").arg(relative);
        return false;
    }
    return true;
}

QByteArray encodePicture(const QString &relative, const QImage &image, QString *error)
{
    const QString ext = QFileInfo(relative).suffix().toLower();
    if (ext == QLatin1String("gif"))
        return encodeGif(image, error);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool ok = false;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        ok = image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 92);
    else if (ext == QLatin1String("bmp"))
        ok = image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    if (!ok && error)
        *error = QStringLiteral("cannot encode %1").arg(relative);
    return ok ? bytes : QByteArray();
}

QByteArray metafileOf(const QImage &image)
{
    // 1440 units an inch: a pixel at 96 dpi is 15 units.
    const int w = image.width() * 15, h = image.height() * 15;
    talvo::tools::WmfWriter wmf(w, h, 1440);
    wmf.setWindow(0, 0, w, h);
    wmf.stretchDib(0, 0, w, h, image.convertToFormat(QImage::Format_RGB32));
    return wmf.finish();
}

// Copies `from` over `to` where content differs and removes what `from` lacks.
bool synchronise(const QString &from, const QString &to, QStringList *errors)
{
    QSet<QString> produced;
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        produced.insert(rel);
        const QString dst = to + QLatin1Char('/') + rel;
        QFile a(src), b(dst);
        a.open(QIODevice::ReadOnly);
        const QByteArray bytes = a.readAll();
        if (b.open(QIODevice::ReadOnly) && b.readAll() == bytes)
            continue;
        b.close();
        QDir().mkpath(QFileInfo(dst).path());
        QFile out(dst);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            *errors << QStringLiteral("%1: cannot write").arg(dst);
    }
    QDirIterator old(to, QDir::Files, QDirIterator::Subdirectories);
    while (old.hasNext()) {
        const QString f = old.next();
        if (!produced.contains(QDir(to).relativeFilePath(f)))
            QFile::remove(f);
    }
    return errors->isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    talvo::installFontSubstitutions();
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err() << "usage: talvo_datagen <data source folder> <tree folder>\n";
        return 2;
    }
    const QString source = QDir(args[1]).absolutePath();
    const QString target = QDir(args[2]).absolutePath();
    QDir().mkpath(target);
    QTemporaryDir stage(target + QStringLiteral(".new-XXXXXX"));
    if (!stage.isValid()) {
        err() << "cannot create a working folder beside " << target << "\n";
        return 1;
    }
    QStringList errors, notes;

    // Sources.
    PageManifest manifest;
    QString manifestError;
    if (!manifest.read(source + QStringLiteral("/paginas.txt"), &manifestError))
        errors << manifestError;

    bool haveTitles = false;
    const QString titleFile = source + QStringLiteral("/textos/titulos.txt");
    QStringList titles = parseTitles(readSource(titleFile, &haveTitles), titleFile, haveTitles ? &errors : &notes);
    if (!haveTitles) {
        titles.clear();
        for (int p = 0; p < kPages; ++p)
            titles << QStringLiteral("0- Página %1 (borrador)").arg(p);
        notes.clear();
        notes << QStringLiteral("no data/textos/titulos.txt yet: draft titles");
    }

    bool have = false;
    const QString glossaryFile = source + QStringLiteral("/glosario/glosario.txt");
    const auto terms = parseGlossary(readSource(glossaryFile, &have), glossaryFile, &errors);
    if (!have)
        notes << QStringLiteral("no glossary source yet: empty glossary");
    const QString refFile = source + QStringLiteral("/bibliografia/bibliografia.txt");
    const auto refs = parseReferences(readSource(refFile, &have), refFile, &errors);
    if (!have)
        notes << QStringLiteral("no reference source yet: empty reference list");
    QList<QList<Question>> topics;
    for (int t = 1; t <= kTopics; ++t) {
        const QString f = source + QStringLiteral("/test/tema%1.txt").arg(t);
        topics << parseQuestions(readSource(f, &have), f, &errors);
        if (!have)
            notes << QStringLiteral("no questions for topic %1 yet").arg(t);
    }
    if (!errors.isEmpty()) {
        err() << "The data sources have errors:\n";
        for (const QString &e : errors)
            err() << "  " << e << "\n";
        return 1;
    }

    // Keep the administrator's stored hash while it still holds the password,
    // so that rebuilding does not rewrite the users file for nothing.
    QString hash;
    QDir::setCurrent(target);
    if (auto old = talvo::readField(QStringLiteral("usuarios/registro.dat"), 1);
        old && talvo::isPasswordHash(*old) && talvo::verifyPassword(*old, kAdminPassword))
        hash = *old;
    else if (auto made = talvo::hashPassword(kAdminPassword))
        hash = *made;
    else {
        err() << "The administrator's password could not be hashed (out of memory).\n";
        return 1;
    }

    // Everything below is written relative to the working folder, as the
    // program itself names its files.
    QDir::setCurrent(stage.path());
    writeTitles(titles, &errors);
    writeGlossary(terms, &errors);
    writeReferences(refs, &errors);
    writeQuestions(topics, &errors);
    writeReaderPath(&errors);

    writeUsers(hash, &errors);

    // Pictures. With TALVO_DATAGEN_PREVIEW set to a folder, every picture is
    // also saved there as PNG, for looking at the pages while writing them.
    const QString preview = qEnvironmentVariable("TALVO_DATAGEN_PREVIEW");
    const auto &drawers = figureDrawers();
    QSet<QString> done;
    int drafts = 0, drawn = 0, texts = 0;
    auto produce = [&](const ManifestEntry &e, const QString &name, const QString &what) {
        const QString rel = installedPath(name);
        if (done.contains(rel.toLower()))
            return;
        done.insert(rel.toLower());
        const QString file = rel.section(QLatin1Char('/'), -1);
        if (!talvo::DataPath::isSafeComponent(file)) {
            errors << QStringLiteral("picture name \"%1\" is not a safe file name").arg(name);
            return;
        }
        QImage image;
        if (e.kind == ManifestEntry::Kind::Text) {
            const QString base = QFileInfo(file).completeBaseName();
            bool exists = false;
            const QString html =
                readSource(source + QStringLiteral("/textos/") + base + QStringLiteral(".html"), &exists);
            if (exists) {
                const int width = declaredWidth(html);
                if (width <= 0 || width > 705) {
                    errors << QStringLiteral("data/textos/%1.html: first line must be <!-- ancho: N --> with N 1..705")
                                  .arg(base);
                    return;
                }
                if (rel == kCoverTitle) {
                    // The cover's second emblem stands behind the title: the
                    // title is drawn on the emblem's ground, which is then made
                    // transparent, so its letters blend into what shows through.
                    image = keyedOut(renderHtml(html, width, kEmblemGround), kEmblemGround);
                } else {
                    image = renderHtml(html, width);
                }
                // Its words beside it, for a screen reader to read the page by.
                const QString words = QFileInfo(rel).path() + QLatin1Char('/') + base + QStringLiteral(".txt");
                saveBytes(words, plainText(html).toUtf8(), &errors);
                ++texts;
            }
        }
        if (image.isNull()) {
            const auto d = drawers.constFind(rel.toLower());
            if (d != drawers.cend()) {
                image = d.value()(e.size);
                ++drawn;
            }
        }
        if (image.isNull()) {
            // An illustration drawn in SVG: data/imagenes/<installed name>.svg,
            // drawn at the size the page list gives it.
            const QString svg = source + QStringLiteral("/imagenes/") + file + QStringLiteral(".svg");
            if (QFile::exists(svg)) {
                QString why;
                image = renderSvg(svg, e.size, &why);
                if (image.isNull()) {
                    errors << why;
                    return;
                }
                ++drawn;
            }
        }
        if (image.isNull()) {
            // A formula written in HTML: data/imagenes/<installed name>.html.
            bool exists = false;
            const QString html =
                readSource(source + QStringLiteral("/imagenes/") + file + QStringLiteral(".html"), &exists);
            if (exists) {
                image = formulaPicture(html, e.size);
                ++drawn;
            }
        }
        if (image.isNull()) {
            image = drawDraft(e.size, e.page, titleText(titles.value(e.page)), what, e.caption);
            ++drafts;
        }
        if (!preview.isEmpty()) {
            QDir().mkpath(preview + QLatin1Char('/') + QFileInfo(rel).path());
            image.save(preview + QLatin1Char('/') + rel + QStringLiteral(".png"));
        }
        QString why;
        const QByteArray bytes = rel.endsWith(QLatin1String(".wmf"), Qt::CaseInsensitive)
                                     ? metafileOf(image)
                                     : encodePicture(rel, image, &why);
        if (bytes.isEmpty()) {
            errors << QStringLiteral("%1: %2").arg(
                rel, why.isEmpty() ? QStringLiteral("the metafile writer wrote nothing") : why);
            return;
        }
        if (rel.endsWith(QLatin1String(".wmf"), Qt::CaseInsensitive)) {
            // The program plays it with its own reader: it must come back whole.
            const QImage back = talvo::readWmf(bytes, &why);
            if (back.size() != image.size()) {
                errors << QStringLiteral("%1 does not read back (%2)").arg(rel, why);
                return;
            }
            if (!preview.isEmpty())
                back.save(preview + QLatin1Char('/') + rel + QStringLiteral(".readback.png"));
        }
        saveBytes(rel, bytes, &errors);
    };
    // Illustrations first, so that a file that is also a frame carries its caption.
    for (const auto &e : manifest.entries)
        if (e.kind == ManifestEntry::Kind::Illustration)
            produce(e, e.name, QStringLiteral("Ilustración"));
    for (const auto &e : manifest.entries) {
        if (e.kind == ManifestEntry::Kind::Text) {
            const QString k = QFileInfo(installedPath(e.name)).completeBaseName().section(QLatin1Char('_'), 1);
            produce(e, e.name, QStringLiteral("Texto %1 de la página").arg(k));
        } else if (e.kind == ManifestEntry::Kind::Frames) {
            for (int k = e.firstFrame; k <= e.lastFrame; ++k)
                produce(e, e.frameName(k), QStringLiteral("Fotograma %1 de %2").arg(k).arg(e.lastFrame));
        }
    }

    // Every drawing source must belong to a picture of the page list: a
    // misspelt name would otherwise leave its picture a draft without a word.
    {
        QSet<QString> listed;
        for (const auto &e : manifest.entries)
            for (const QString &n : e.fileNames())
                listed.insert(installedPath(n).section(QLatin1Char('/'), -1));
        const QDir sources(source + QStringLiteral("/imagenes"));
        for (const QString &f : sources.entryList(QDir::Files)) {
            const QString picture = f.section(QLatin1Char('.'), 0, -2);
            if (!listed.contains(picture))
                errors << QStringLiteral("data/imagenes/%1: no page shows a picture named \"%2\"").arg(f, picture);
        }
    }

    // The two documents.
    QString pdfError;
    if (!writeManualPdf(source + QStringLiteral("/manual"), QStringLiteral("talvo_manual_de_usuario.PDF"), &pdfError))
        errors << pdfError;
    if (!writeGlossaryPdf(terms, titles, QStringLiteral("talvo_glosario.PDF"), &pdfError))
        errors << pdfError;

    if (!preview.isEmpty()) {
        previewPages(readSource(source + QStringLiteral("/manual/manual.html")), source + QStringLiteral("/manual"),
                     preview + QStringLiteral("/manual"), 9);
        previewPages(glossaryHtml(terms, titles), QString(), preview + QStringLiteral("/glosario"), 2);
    }

    QDir::setCurrent(QDir::tempPath());
    if (errors.isEmpty())
        synchronise(stage.path(), target, &errors);
    if (!errors.isEmpty()) {
        err() << "The data tree could not be built:\n";
        for (const QString &e : errors)
            err() << "  " << e << "\n";
        return 1;
    }
    for (const QString &n : notes)
        err() << "note: " << n << "\n";
    err() << QStringLiteral("data tree: %1 text pictures from sources, %2 drawn pictures, %3 drafts\n")
                 .arg(texts)
                 .arg(drawn)
                 .arg(drafts);
    return 0;
}
