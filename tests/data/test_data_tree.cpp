// The generated data tree against the list of files the pages name
// (data/paginas.txt) and against the counts the course needs.
#include "tools/figures.h"
#include "course_manifest.h"

#include "app/storage/data_path.h"
#include "app/basics/password.h"
#include "app/storage/sequential_file.h"
#include "app/pictures/wmf.h"
#include "tests/support/test_doubles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QImageReader>
#include <QStringDecoder>
#include <QtTest>

using namespace talvo;
using talvo::test::courseManifest;
using talvo::tools::ManifestEntry;
using talvo::tools::PageManifest;

namespace {

// The area a page picture may fill, in pixels: every installed raster picture and the cover
// metafile must fit within 705 by 457.
constexpr int kPageWidth = 705, kPageHeight = 457;

// The generated tree's folder, as the test support gives it; initTestCase checks that it exists
// and then makes it the working folder, so every relative path below is read inside it.
QString tree()
{
    return test::dataTreeDir();
}

// Reads every field of a file below the tree; when ok is given it tells a missing file apart from
// one that is present but holds no fields.
QStringList fields(const QString &relative, bool *ok = nullptr)
{
    QString error;
    const auto f = readAllFields(relative, &error); // the tree is the working folder
    if (ok)
        *ok = f.has_value();
    // value_or turns a failed read into an empty list, so callers that pass no ok treat a missing
    // file as an empty one, as the per-page term and reference lists do.
    return f.value_or(QStringList());
}

} // namespace

// Every slot but initTestCase checks one rule of the tree or its sources; the slots that use
// relative paths rely on the working folder that initTestCase sets first.
class TestDataTree : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void manifestNamesWhatThePagesShow();
    void frameFamilies_data();
    void frameFamilies();
    void everyNamedPictureIsInstalled_data();
    void everyNamedPictureIsInstalled();
    void coverMetafileReadsBack();
    void everyTextPictureHasItsWords();
    void noPageShowsADraft();
    void lastFrameIsThePagePicture_data();
    void lastFrameIsThePagePicture();
    void titles();
    void listsOfEveryPage();
    void everyListedTermHasItsDefinition();
    void everyListedReferenceHasItsText();
    void questionBanks();
    void usersFileHoldsTheAdministrator();
    void readerPathAndDocuments();
    void degreesUseTheDegreeSign();
};

void TestDataTree::initTestCase()
{
    // Stops the run when the tree is unset or absent; without it, every relative path below would
    // be read against whatever folder the runner started in.
    QVERIFY2(!tree().isEmpty() && QDir(tree()).exists(), "TALVO_TREE_DIR names no generated tree");
    QDir::setCurrent(tree());
}

void TestDataTree::manifestNamesWhatThePagesShow()
{
    // Read here directly rather than through courseManifest, so that a list that cannot be read
    // fails this test with its message instead of only printing a warning.
    PageManifest m;
    QString error;
    QVERIFY2(m.read(QStringLiteral(TALVO_DATA_SOURCE_DIR "/paginas.txt"), &error), qPrintable(error));
    // Every chapter page loads its first text picture; pages 1 to 7 show none.
    for (int p = 0; p <= 150; ++p) {
        QStringList texts;
        for (const auto &e : m.forPage(p))
            if (e.kind == ManifestEntry::Kind::Text)
                texts << e.name;
        // Page 0, the cover, falls in neither branch and is checked below; page 8 must name
        // textos\8_1.gif and page 150 textos\150_1.gif.
        if (p >= 1 && p <= 7)
            QVERIFY2(texts.isEmpty(), qPrintable(QString::number(p)));
        else if (p > 7)
            QVERIFY2(texts.contains(QStringLiteral("textos\\%1_1.gif").arg(p)), qPrintable(QString::number(p)));
    }
    // The cover must name its first text picture and its metafile, and exactly three JPEG
    // illustrations, each with a caption.
    QStringList cover;
    int jpegEmblems = 0;
    for (const auto &e : m.forPage(0)) {
        cover << e.name;
        if (e.kind == ManifestEntry::Kind::Illustration && e.name.endsWith(QLatin1String(".jpg"))) {
            ++jpegEmblems;
            QVERIFY2(!e.caption.isEmpty(), "every emblem has its caption");
        }
    }
    QVERIFY(cover.contains(QStringLiteral("textos\\0_1.gif")));
    QVERIFY(cover.contains(QStringLiteral("textos\\0_2.wmf")));
    QCOMPARE(jpegEmblems, 3);
    // Page 115 is the only page with a fourth text picture.
    for (const auto &e : m.entries)
        if (e.name.endsWith(QLatin1String("_4.gif")))
            QCOMPARE(e.page, 115);
}

void TestDataTree::frameFamilies_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("frames");
    // Each row gives a page, a file-name pattern whose {} stands for the frame number, and how
    // many frames the family has.
    const struct {
        int page;
        const char *family;
        int frames;
    } rows[] = {
        {19, "imagenes\\triangular representacion{}.gif", 5},
        {19, "imagenes\\triangular representacion{}.bmp", 5},
        {20, "imagenes\\gamma representacion{}.gif", 3},
        {20, "imagenes\\gamma representacion{}.bmp", 3},
        {21, "imagenes\\funcionS representacion{}.gif", 5},
        {21, "imagenes\\funcionS representacion{}.bmp", 5},
        {22, "imagenes\\gausiana representacion{}.gif", 2},
        {22, "imagenes\\gausiana representacion{}.bmp", 2},
        {23, "imagenes\\pseudo representacion{}.gif", 2},
        {23, "imagenes\\pseudo representacion{}.bmp", 2},
        {24, "imagenes\\trapezoidal representacion{}.gif", 5},
        {24, "imagenes\\trapezoidal representacion{}.bmp", 5},
        {46, "imagenes\\normalizacion representacion{}.bmp", 4},
        {47, "imagenes\\concentracion representacion{}.bmp", 2},
        {48, "imagenes\\dilatacion representacion{}.bmp", 2},
        {49, "imagenes\\intensificacion representacion{}.bmp", 2},
        {50, "imagenes\\difuminacion representacion{}.bmp", 2},
        {53, "imagenes\\minmax representacion{}.bmp", 14},
        {61, "imagenes\\posibilidad{}.bmp", 3},
        {61, "imagenes\\necesidad{}.bmp", 4},
        {62, "imagenes\\compatibilidad{}.bmp", 12},
        {62, "imagenes\\compatibi{}.bmp", 9},
        {124, "imagenes\\ejemplo inferencia{}.bmp", 6},
    };
    // Row names join the page and the pattern, so a failing row shows which family broke.
    for (const auto &r : rows)
        QTest::addRow("%d %s", r.page, r.family) << r.page << QString::fromUtf8(r.family) << r.frames;
}

void TestDataTree::frameFamilies()
{
    QFETCH(int, page);
    QFETCH(QString, family);
    QFETCH(int, frames);
    // Only Frames entries of the page are gathered, each contributing every file name it lists.
    const PageManifest m = courseManifest();
    QStringList named;
    for (const auto &e : m.forPage(page))
        if (e.kind == ManifestEntry::Kind::Frames)
            named << e.fileNames();
    for (int k = 1; k <= frames; ++k) {
        // For the gamma .bmp family and k = 2 this gives "imagenes\gamma representacion2.bmp".
        const QString name = QString(family).replace(QStringLiteral("{}"), QString::number(k));
        QVERIFY2(named.contains(name), qPrintable(name));
        QVERIFY2(!DataPath::resolve(name).isEmpty(), qPrintable(name + QStringLiteral(" not installed")));
        // Frames are shown in the place of the page's picture: all of one size.
        QCOMPARE(
            QImageReader(DataPath::resolve(name)).size(),
            QImageReader(DataPath::resolve(QString(family).replace(QStringLiteral("{}"), QStringLiteral("1")))).size());
    }
    // The count must be exact: for gamma, with 3 frames, a fourth frame may not be named.
    QVERIFY(!named.contains(QString(family).replace(QStringLiteral("{}"), QString::number(frames + 1))));
}

void TestDataTree::everyNamedPictureIsInstalled_data()
{
    QTest::addColumn<int>("page");
    // One row per page from 0 to 150, so a missing file is reported with its page.
    for (int p = 0; p <= 150; ++p)
        QTest::addRow("page %d", p) << p;
}

void TestDataTree::everyNamedPictureIsInstalled()
{
    QFETCH(int, page);
    for (const auto &e : courseManifest().forPage(page)) {
        for (const QString &name : e.fileNames()) {
            // Resolved as the program resolves it: trailing blank and letter case ignored.
            const QString path = DataPath::resolve(name);
            QVERIFY2(!path.isEmpty(), qPrintable(name + QStringLiteral(" is missing")));
            // Metafiles are skipped here; the cover metafile is read back through readWmf in its
            // own test.
            if (name.endsWith(QLatin1String(".wmf")))
                continue; // coverMetafileReadsBack
            QImageReader reader(path);
            // The format is taken from the bytes, not the suffix, so a file whose content
            // disagrees with its extension fails the comparison below; Qt names JPEG "jpeg", hence
            // .jpg maps to that.
            reader.setDecideFormatFromContent(true);
            const QString ext = QFileInfo(path).suffix().toLower();
            QCOMPARE(QString::fromLatin1(reader.format()), ext == QLatin1String("jpg") ? QStringLiteral("jpeg") : ext);
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(name + QStringLiteral(": ") + reader.errorString()));
            QVERIFY2(image.width() <= kPageWidth && image.height() <= kPageHeight,
                     qPrintable(QStringLiteral("%1 is %2 x %3, larger than the page area")
                                    .arg(name)
                                    .arg(image.width())
                                    .arg(image.height())));
            // Text pictures need only fit the page area; every other entry must also match the
            // size its manifest entry records.
            if (e.kind != ManifestEntry::Kind::Text)
                QCOMPARE(image.size(), e.size);
        }
    }
}

// Beside each picture of text lie its words, for a screen reader to read
// the page by (textos\\18_1.txt beside textos\\18_1.gif): UTF-8, without
// markup, the letters of its source as the picture shows them, in order.
void TestDataTree::everyTextPictureHasItsWords()
{
    // Whitespace is dropped from both sides before comparing, so line breaks and spacing may
    // differ while every other character must agree in order.
    const auto letters = [](QString text) {
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        return text;
    };
    int texts = 0;
    for (int page = 0; page <= 150; ++page)
        for (const auto &e : courseManifest().forPage(page)) {
            if (e.kind != ManifestEntry::Kind::Text)
                continue;
            // "textos\18_1.gif" gives the base "18_1": the part after the last backslash, cut at
            // its first dot.
            const QString base = e.name.section(QLatin1Char('\\'), -1).section(QLatin1Char('.'), 0, 0);
            QFile source(QStringLiteral(TALVO_DATA_SOURCE_DIR "/textos/%1.html").arg(base));
            QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
            QString html = QString::fromUtf8(source.readAll());
            // Comments are removed whole first, across lines and non-greedily; left to the tag
            // pattern, a comment holding ">" would leave its tail behind as text.
            html.remove(
                QRegularExpression(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption));
            html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
            // Only these three entities become characters; any other entity stays as written and
            // so must appear literally in the words file for the comparison to pass.
            html.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
            html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
            html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));

            const QString path = DataPath::resolve(QStringLiteral("textos\\%1.txt").arg(base));
            QVERIFY2(!path.isEmpty(), qPrintable(base + QStringLiteral(".txt is missing")));
            QFile words(path);
            QVERIFY(words.open(QIODevice::ReadOnly));
            const QByteArray bytes = words.readAll();
            // The stateful decoder lets hasError report bytes that are not valid UTF-8, which a
            // plain fromUtf8 would pass as replacement characters.
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8(bytes);
            QVERIFY2(!utf8.hasError(), qPrintable(base));
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(base));
            QCOMPARE(letters(text), letters(html));
            ++texts;
        }
    // A floor on the number of text pictures checked, so an empty or unread list cannot pass by
    // checking nothing.
    QVERIFY(texts >= 151);
}

void TestDataTree::coverMetafileReadsBack()
{
    const QString path = DataPath::resolve(QStringLiteral("textos\\0_2.wmf"));
    QVERIFY2(!path.isEmpty(), "textos\\0_2.wmf is missing");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString error;
    // The metafile is decoded by the program's own reader; error is shown when it gives a null
    // image.
    const QImage image = readWmf(f.readAll(), &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QVERIFY(image.width() <= kPageWidth && image.height() <= kPageHeight);
    // The lower bounds catch a metafile that decodes to an almost empty image: it must be at least
    // 101 by 21 pixels.
    QVERIFY(image.width() > 100 && image.height() > 20);
}

// The course is finished: every picture a page names is drawn by the
// generator or laid out from a text source, none is a draft.
void TestDataTree::noPageShowsADraft()
{
    const auto &drawers = tools::figureDrawers();
    for (const auto &e : courseManifest().entries) {
        for (const QString &name : e.fileNames()) {
            const QString rel = tools::installedPath(name);
            // For an installed path ending in "18_1.gif", completeBaseName gives "18_1" and so the
            // source textos/18_1.html.
            const QString source = QStringLiteral(TALVO_DATA_SOURCE_DIR "/textos/") + QFileInfo(rel).completeBaseName()
                                   + QStringLiteral(".html");
            const QString drawing = QStringLiteral(TALVO_DATA_SOURCE_DIR "/imagenes/") + QFileInfo(rel).fileName();
            // A picture counts as finished when the generator has a drawer for its installed path
            // in lower case, when a text picture has its HTML source, or when any other picture
            // has an HTML or SVG drawing of the same file name under imagenes.
            const bool real = drawers.contains(rel.toLower())
                              || (e.kind == ManifestEntry::Kind::Text && QFile::exists(source))
                              || (e.kind != ManifestEntry::Kind::Text
                                  && (QFile::exists(drawing + QStringLiteral(".html"))
                                      || QFile::exists(drawing + QStringLiteral(".svg"))));
            QVERIFY2(real, qPrintable(QStringLiteral("page %1: %2 is only a draft").arg(e.page).arg(name)));
        }
    }
}

void TestDataTree::lastFrameIsThePagePicture_data()
{
    // Only the pages whose families have both GIF formula frames and BMP plot frames; the counts
    // match those rows of frameFamilies.
    QTest::addColumn<QString>("figure");
    QTest::addColumn<int>("frames");
    QTest::newRow("19") << "triangular" << 5;
    QTest::newRow("20") << "gamma" << 3;
    QTest::newRow("21") << "funcionS" << 5;
    QTest::newRow("22") << "gausiana" << 2;
    QTest::newRow("23") << "pseudo" << 2;
    QTest::newRow("24") << "trapezoidal" << 5;
}

// The animation ends by putting the page's own pictures back: its last frame
// must show the same figure, so that nothing jumps.
void TestDataTree::lastFrameIsThePagePicture()
{
    QFETCH(QString, figure);
    QFETCH(int, frames);
    // These images are opened directly rather than through DataPath::resolve, so the names must
    // match the installed files as written.
    const QString base = QStringLiteral("imagenes/") + figure;
    const QImage formula(base + QStringLiteral(".gif"));
    const QImage lastFormula(base + QStringLiteral(" representacion%1.gif").arg(frames));
    QVERIFY(!formula.isNull());
    // Both sides are converted to RGB32 so that the formats the two files decode to do not matter;
    // only the pixel colours must be equal.
    QCOMPARE(lastFormula.convertToFormat(QImage::Format_RGB32), formula.convertToFormat(QImage::Format_RGB32));
    // The plot is a JPEG, its frames BMP: the same drawing up to compression.
    const QImage plot = QImage(base + QStringLiteral(".jpg")).convertToFormat(QImage::Format_RGB32);
    const QImage lastPlot =
        QImage(base + QStringLiteral(" representacion%1.bmp").arg(frames)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(lastPlot.size(), plot.size());
    // The mean absolute gray difference per pixel must stay under 2 of 255; a 300 by 200 plot
    // therefore allows a total just under 120000.
    double diff = 0;
    for (int y = 0; y < plot.height(); ++y)
        for (int x = 0; x < plot.width(); ++x)
            diff += qAbs(qGray(plot.pixel(x, y)) - qGray(lastPlot.pixel(x, y)));
    QVERIFY2(diff / (plot.width() * plot.height()) < 2.0,
             qPrintable(QString::number(diff / (plot.width() * plot.height()))));
    // An earlier frame is a different picture.
    const QImage first(base + QStringLiteral(" representacion1.bmp"));
    // Frame 1 must differ from the last frame, which also holds for the two-frame families, where
    // they are the only frames.
    QVERIFY(first.convertToFormat(QImage::Format_RGB32) != lastPlot);
}

void TestDataTree::titles()
{
    bool ok;
    const QStringList t = fields(QStringLiteral("textos/titulos.txt"), &ok);
    QVERIFY2(ok, "textos/titulos.txt is missing");
    // One title per page, pages 0 to 150.
    QCOMPARE(t.size(), 151);
    for (int p = 0; p < t.size(); ++p) {
        QVERIFY2(!t[p].trimmed().isEmpty(), qPrintable(QStringLiteral("page %1 has no title").arg(p)));
        QVERIFY2(
            !t[p].contains(QLatin1String("(borrador)")),
            qPrintable(QStringLiteral("page %1 has only a draft title: data/textos/titulos.txt is missing").arg(p)));
    }
}

void TestDataTree::listsOfEveryPage()
{
    // Both lists must exist for every page, even when empty; the tests below read them through
    // fields, where a missing file would pass as empty.
    for (int p = 0; p <= 150; ++p) {
        QVERIFY2(QFile::exists(QStringLiteral("Herramientas/glosario/terminos_pagina_%1.txt").arg(p)),
                 qPrintable(QString::number(p)));
        QVERIFY2(QFile::exists(QStringLiteral("Herramientas/bibliografia/biblio_pagina_%1.txt").arg(p)),
                 qPrintable(QString::number(p)));
    }
}

void TestDataTree::everyListedTermHasItsDefinition()
{
    bool ok;
    const QStringList terms = fields(QStringLiteral("Herramientas/glosario/glosario.txt"), &ok);
    QVERIFY2(ok, "Herramientas/glosario/glosario.txt is missing");
    QVERIFY2(!terms.isEmpty(), "the glossary has no terms: data/glosario/glosario.txt is missing");
    for (const QString &t : terms) {
        // Terms must be upper case with no surrounding blanks, and safe as a name part, since each
        // is built into the file name Termino_<term>.txt.
        QCOMPARE(t, t.toUpper().trimmed());
        QVERIFY(DataPath::isSafeComponent(t));
        const QStringList def = fields(QStringLiteral("Herramientas/glosario/Termino_%1.txt").arg(t), &ok);
        QVERIFY2(ok && !def.isEmpty() && !def.first().isEmpty(), qPrintable(t + QStringLiteral(" has no definition")));
    }
    int onPages = 0;
    for (int p = 0; p <= 150; ++p)
        for (const QString &t : fields(QStringLiteral("Herramientas/glosario/terminos_pagina_%1.txt").arg(p))) {
            QVERIFY2(terms.contains(t), qPrintable(QStringLiteral("page %1 lists the unknown term %2").arg(p).arg(t)));
            ++onPages;
        }
    // At least one page must offer a term, so the loop above cannot pass by finding none.
    QVERIFY2(onPages > 0, "no page offers a term");
}

void TestDataTree::everyListedReferenceHasItsText()
{
    bool ok;
    const QStringList refs = fields(QStringLiteral("Herramientas/bibliografia/bibliografia.txt"), &ok);
    QVERIFY2(ok, "Herramientas/bibliografia/bibliografia.txt is missing");
    QVERIFY2(!refs.isEmpty(), "there are no references: data/bibliografia/bibliografia.txt is missing");
    for (const QString &r : refs) {
        // Each reference becomes part of the file name Biblio_<reference>.txt, hence the check
        // that it is a safe name part.
        QVERIFY(DataPath::isSafeComponent(r));
        const QStringList text = fields(QStringLiteral("Herramientas/bibliografia/Biblio_%1.txt").arg(r), &ok);
        QVERIFY2(ok && !text.isEmpty() && !text.first().isEmpty(), qPrintable(r + QStringLiteral(" has no text")));
    }
    for (int p = 0; p <= 150; ++p)
        for (const QString &r : fields(QStringLiteral("Herramientas/bibliografia/biblio_pagina_%1.txt").arg(p)))
            QVERIFY2(refs.contains(r),
                     qPrintable(QStringLiteral("page %1 lists the unknown reference %2").arg(p).arg(r)));
}

void TestDataTree::questionBanks()
{
    QStringList all;
    for (int t = 1; t <= 7; ++t) {
        bool ok;
        const QStringList q = fields(QStringLiteral("Herramientas/test/tema%1.txt").arg(t), &ok);
        QVERIFY2(ok, qPrintable(QStringLiteral("tema%1.txt is missing").arg(t)));
        // Each question takes four fields, so the count must divide by four: 48 fields are 12
        // questions, enough for a test of 10.
        QCOMPARE(q.size() % 4, 0);
        QVERIFY2(q.size() / 4 >= 10,
                 qPrintable(QStringLiteral("topic %1 has %2 questions, a test draws 10").arg(t).arg(q.size() / 4)));
        // Every field must be non-empty and at most 250 characters.
        for (const QString &f : q)
            QVERIFY(!f.isEmpty() && f.size() <= 250);
        all << q;
    }
    // The general pool holds every question of the seven topics.
    QCOMPARE(fields(QStringLiteral("Herramientas/test/tema8.txt")), all);
}

void TestDataTree::usersFileHoldsTheAdministrator()
{
    // The users file must hold exactly one record: the name, then its password hash.
    const QStringList users = fields(QStringLiteral("usuarios/registro.dat"));
    QCOMPARE(users.size(), 2);
    QCOMPARE(users[0], QStringLiteral("ADMINISTRADOR"));
    QVERIFY(isPasswordHash(users[1]));
    // The first password the README gives, typed in any case.
    QVERIFY(verifyPassword(users[1], QStringLiteral("zadeh1965")));
    // A near-miss password must be refused, so verification cannot be passing any input.
    QVERIFY(!verifyPassword(users[1], QStringLiteral("ZADEH1966")));
    QFile f(QStringLiteral("usuarios/registro.dat"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The raw bytes are upper-cased before searching, so the password stored in the clear in any
    // letter case fails the test.
    QVERIFY2(!f.readAll().toUpper().contains("ZADEH1965"), "the password is stored in the clear");
}

void TestDataTree::readerPathAndDocuments()
{
    QFile rutas(QStringLiteral("Rutas.txt"));
    QVERIFY(rutas.open(QIODevice::ReadOnly));
    // Rutas.txt must hold exactly one CRLF line ending and nothing else.
    QCOMPARE(rutas.readAll(), QByteArray("\r\n"));
    for (const char *doc : {"talvo_manual_de_usuario.PDF", "talvo_glosario.PDF"}) {
        QFile f(QString::fromLatin1(doc));
        QVERIFY2(f.open(QIODevice::ReadOnly), doc);
        // Each document must start with the PDF signature and be over 2000 bytes, ruling out empty
        // or stub files.
        QVERIFY(f.read(5) == "%PDF-");
        QVERIFY(f.size() > 2000);
    }
}

// The generated main runs every private slot in declaration order, including the one defined
// below, since it is declared in the class.
QTEST_MAIN(TestDataTree)
// Degrees are written with the degree sign "°", never with the ordinal
// indicator "º", which belongs after "n." and looks alike on the page.
void TestDataTree::degreesUseTheDegreeSign()
{
    // Flags "º" after a digit or opening parenthesis, across blanks or &nbsp;, or before C, F, a
    // slash or a closing parenthesis: "25 º" and "ºC" match, while "n.º" does not; static so the
    // pattern is built once.
    static const QRegularExpression ordinalAsDegree(QStringLiteral("[0-9(](?:\\s|&nbsp;)*º|º\\s*[CF/)]"));
    QStringList found;
    // Walks the source data, not the generated tree, recursing into every subfolder.
    QDirIterator it(QStringLiteral(TALVO_DATA_SOURCE_DIR),
                    {QStringLiteral("*.html"), QStringLiteral("*.txt"), QStringLiteral("*.svg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        ++files;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = ordinalAsDegree.globalMatch(text); m.hasNext();) {
            const auto hit = m.next();
            // Each hit is listed with its path relative to the source folder and 24 characters of
            // context starting 12 before the match, clipped at the start of the text.
            found << QStringLiteral("%1: %2").arg(
                QDir(QStringLiteral(TALVO_DATA_SOURCE_DIR)).relativeFilePath(f.fileName()),
                text.mid(std::max<qsizetype>(0, hit.capturedStart() - 12), 24));
        }
    }
    // More than 150 files must be read, so an empty or wrong folder fails rather than passing with
    // no hits.
    QVERIFY(files > 150);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

#include "test_data_tree.moc"
