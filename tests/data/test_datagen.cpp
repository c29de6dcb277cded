// The generator's own pieces: the source parsers and their checks, the GIF
// writer, text layout, the data-file writers and the page list's parser.
#include "tools/course_sources.h"
#include "tools/data_files.h"
#include "tools/gif_writer.h"
#include "tools/membership.h"
#include "tools/page_manifest.h"
#include "tools/render.h"

#include "app/storage/sequential_file.h"
#include "tests/support/test_doubles.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtTest>

using namespace talvo;
using namespace talvo::tools;

// Qt Test cases for the data generator; QTest runs every private slot in declaration order, and
// each slot ending in _data fills a table whose rows its namesake reads with QFETCH, one run per
// row.
class TestDatagen : public QObject {
    Q_OBJECT
private slots:
    void glossaryParses();
    void badSources_data();
    void badSources();
    void titlesMustBe151();
    void titleText_data();
    void titleText();
    void gifKeepsFewColorsExactly();
    void gifMapsManyColorsToNearest();
    void gifKeepsTransparency();
    void htmlRendersAtItsWidth();
    void svgIsDrawnAtTheListedSize();
    void declaredWidth_data();
    void declaredWidth();
    void glossaryFilesAsTheProgramReadsThem();
    void referenceKeepsItsLines();
    void generalPoolHoldsEveryTopic();
    void manifestLines_data();
    void manifestLines();
    void manifestFrames();
    void membershipFunctions_data();
    void membershipFunctions();
    void sFunctionIsSmooth();
};

// One source holds two entries: a byte-order mark before the first term, three blank lines between
// entries, "páginas:" with its accent in one entry and without it in the other, and an empty page
// list in the second. All of these must parse without error.
void TestDatagen::glossaryParses()
{
    QStringList errors;
    const auto terms =
        parseGlossary(QStringLiteral("\ufeffconjunto difuso\nUn conjunto con grados.\npáginas: 0, 15, 16\n\n\n"
                                     "Soporte\nLos elementos con grado positivo.\npaginas:\n"),
                      QStringLiteral("g.txt"), &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QCOMPARE(terms.size(), 2);
    // Terms come back upper-cased, so "conjunto difuso" is stored as "CONJUNTO DIFUSO", and the
    // leading byte-order mark is not part of the term.
    QCOMPARE(terms[0].term, QStringLiteral("CONJUNTO DIFUSO"));
    QCOMPARE(terms[0].definition, QStringLiteral("Un conjunto con grados."));
    // Page 0, the cover, is a valid page, and the order of the list is kept.
    QCOMPARE(terms[0].pages, (QList<int>{0, 15, 16}));
    QCOMPARE(terms[1].term, QStringLiteral("SOPORTE"));
    QVERIFY(terms[1].pages.isEmpty());
}

// Each row names which parser to use, the source text, and a piece of text that must appear
// somewhere in the reported errors, so one row checks one rule.
void TestDatagen::badSources_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected"); // part of the message
    // The full message shows the format "file:line: text", with the line of the term itself, which
    // is 1 here.
    QTest::newRow("term with a slash") << "glosario"
                                       << "A/B\ndef\npáginas: 1"
                                       << "g.txt:1: term \"A/B\" cannot be part of a file name";
    QTest::newRow("term ..") << "glosario"
                             << "..\ndef\npáginas: 1"
                             << "cannot be part of a file name";
    QTest::newRow("page 151") << "glosario"
                              << "A\ndef\npáginas: 3, 151"
                              << "g.txt:3: \"151\" is not a page";
    QTest::newRow("no pages line") << "glosario"
                                   << "A\ndef\notra línea"
                                   << "expected \"páginas";
    // With only two lines, "páginas: 1" is taken as the definition and no pages line follows,
    // which is reported as a wrong entry length.
    QTest::newRow("two-line term") << "glosario"
                                   << "A\npáginas: 1"
                                   << "a term is three lines";
    QTest::newRow("quote in definition") << "glosario"
                                         << "A\nun \"entre comillas\"\npáginas: 1"
                                         << "comillas";
    // The Greek mu cannot be encoded in Windows-1252, the encoding of the written files, so the
    // source is refused with a Spanish message.
    QTest::newRow("not Windows-1252") << "glosario"
                                      << "A\nμ(x)\npáginas: 1"
                                      << "no se puede guardar";
    // "a" and "A" count as the same term, because terms are compared after upper-casing.
    QTest::newRow("same term twice") << "glosario"
                                     << "a\nx\npáginas: 1\n\nA\ny\npáginas: 2"
                                     << "given twice";
    // A reference name also becomes part of a file name, so a colon is refused just like the slash
    // in a term.
    QTest::newRow("reference with colon") << "biblio"
                                          << "ZADEH: 1965\nFuzzy sets.\npáginas: 8"
                                          << "cannot be part of a file name";
    QTest::newRow("reference without citation") << "biblio"
                                                << "ZADEH\npáginas: 8"
                                                << "a reference is a name";
    QTest::newRow("three-line question") << "test"
                                         << "¿P?\nsí\nno"
                                         << "a question is four lines";
    // The first answer is 251 characters long, one more than the 250 allowed, while the other
    // three lines are valid.
    QTest::newRow("long answer") << "test" << QStringLiteral("¿P?\n%1\nno\nquizá").arg(QString(251, 'x'))
                                 << "longer than 250";
}

// Only the question parser's result is checked to be empty; for glossaries and references, the
// test looks only at the error list.
void TestDatagen::badSources()
{
    QFETCH(QString, kind);
    QFETCH(QString, content);
    QFETCH(QString, expected);
    QStringList errors;
    if (kind == QLatin1String("glosario"))
        parseGlossary(content, QStringLiteral("g.txt"), &errors);
    else if (kind == QLatin1String("biblio"))
        parseReferences(content, QStringLiteral("b.txt"), &errors);
    else
        QVERIFY(parseQuestions(content, QStringLiteral("t.txt"), &errors).isEmpty());
    QVERIFY2(!errors.isEmpty(), "no error reported");
    // The expected text is searched for in all messages joined together, so any single message can
    // supply it.
    QVERIFY2(errors.join('\n').contains(expected), qPrintable(errors.join('\n')));
}

// 151 numbered titles, one for each page from 0 to 150, parse cleanly even with commas inside and
// blank lines after them. With the last one removed, the count of 150 must appear in the error.
void TestDatagen::titlesMustBe151()
{
    QStringList lines;
    for (int i = 0; i < 151; ++i)
        lines << QStringLiteral("%1- Título, con coma").arg(i);
    QStringList errors;
    // The two trailing newlines add no titles, so the count stays at 151.
    QCOMPARE(parseTitles(lines.join('\n') + "\n\n", QStringLiteral("t"), &errors).size(), 151);
    QVERIFY(errors.isEmpty());
    lines.removeLast();
    parseTitles(lines.join('\n'), QStringLiteral("t"), &errors);
    QVERIFY(errors.join(' ').contains(QLatin1String("150 titles")));
}

void TestDatagen::titleText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // Only the leading section number and its dash are removed: "3.1.7.-" goes, but the hyphen
    // inside "Alfa-corte" stays.
    QTest::newRow("section") << "3.1.7.-Alfa-corte y teorema"
                             << "Alfa-corte y teorema";
    QTest::newRow("blank after dash") << "1- Introducción"
                                      << "Introducción";
    QTest::newRow("no section") << "TALVO"
                                << "TALVO";
}

void TestDatagen::titleText()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    // The call is qualified because, inside this slot, the unqualified name would find the slot
    // itself and not the tool function.
    QCOMPARE(talvo::tools::titleText(title), text);
}

// Reads the GIF bytes with Qt's gif reader and converts the result to ARGB32, so it compares pixel
// for pixel with the ARGB32 originals. When decoding fails, the image is null and any comparison
// with it fails.
static QImage decode(const QByteArray &gif)
{
    QBuffer b;
    b.setData(gif);
    QImageReader r(&b, "gif");
    return r.read().convertToFormat(QImage::Format_ARGB32);
}

// With 40 columns and 30 rows, x % 16 and y % 16 each take all 16 values. The picture therefore
// holds exactly 256 colours, for example (17, 34, 100) at x = 1, y = 2. Because that fits a
// 256-entry palette, decoding must return every pixel unchanged.
void TestDatagen::gifKeepsFewColorsExactly()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) % 2 ? 255 : 0)); // 40 x 30 / 2 distinct... under 256? no:
    // Keep it under 256 colors: 16 x 16 distinct values.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb((x % 16) * 17, (y % 16) * 17, 100));
    QString error;
    const QByteArray gif = encodeGif(image, &error);
    QVERIFY2(!gif.isEmpty(), qPrintable(error));
    QVERIFY(gif.startsWith("GIF89a"));
    // The comparison checks size, format and every pixel, so even one palette entry mapped to a
    // neighbour fails the test.
    QCOMPARE(decode(gif), image);
}

// Row 1 has 300 different colours: red is x % 256, and blue is 0 below x = 256 and 50 from there
// on (x = 260 gives (4, 0, 50)). Row 0 is all black. The encoder must therefore drop colours, yet
// keep black exactly and put every other pixel near its original.
void TestDatagen::gifMapsManyColorsToNearest()
{
    QImage image(300, 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 300; ++x)
        image.setPixel(x, 1, qRgb(x % 256, 0, x / 256 * 50)); // 300 colors, each once
    for (int x = 0; x < 300; ++x)
        image.setPixel(x, 0, qRgb(0, 0, 0)); // black and white are the most frequent
    const QImage back = decode(encodeGif(image));
    QCOMPARE(back.size(), image.size());
    QCOMPARE(back.pixel(5, 0), qRgb(0, 0, 0));
    for (int x = 0; x < 300; ++x) {
        const QRgb a = image.pixel(x, 1), b = back.pixel(x, 1);
        // Tolerance: the summed absolute channel difference must be at most 60; the failing column
        // is printed as the message.
        QVERIFY2(qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) <= 60,
                 qPrintable(QString::number(x)));
    }
}

// A fully transparent picture with a single opaque pixel checks that transparency survives the
// trip and that the opaque colour is not disturbed by it.
void TestDatagen::gifKeepsTransparency()
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(3, 4, qRgb(200, 10, 10));
    const QImage back = decode(encodeGif(image));
    QCOMPARE(qAlpha(back.pixel(0, 0)), 0);
    QCOMPARE(back.pixel(3, 4), qRgb(200, 10, 10));
}

// The same paragraph is rendered once, four times at the same width, and once at a narrower width,
// to check width, growth with content and wrapping.
void TestDatagen::htmlRendersAtItsWidth()
{
    const QString para =
        QStringLiteral("<p>Un conjunto difuso asigna a cada elemento un grado de pertenencia entre 0 y 1.</p>");
    const QImage one = renderHtml(para, 640);
    const QImage four = renderHtml(para + para + para + para, 640);
    const QImage narrow = renderHtml(para, 200);
    QCOMPARE(one.width(), 640);
    QCOMPARE(narrow.width(), 200);
    // Four paragraphs must be taller than three single ones minus 20 pixels; for example, if one
    // renders at 40 px, four must exceed 100 px.
    QVERIFY(four.height() > 3 * one.height() - 20);
    QVERIFY(narrow.height() > one.height()); // wrapped onto more lines
    // Black text on a white picture.
    QCOMPARE(one.pixel(one.width() - 1, one.height() - 1), qRgb(255, 255, 255));
    // Scans row by row and stops at the first pixel whose gray level is below 60, which is taken
    // as proof that dark text was drawn.
    bool dark = false;
    for (int y = 0; y < one.height() && !dark; ++y)
        for (int x = 0; x < one.width() && !dark; ++x)
            dark = qGray(one.pixel(x, y)) < 60;
    QVERIFY(dark);
    // 12 point at 96 dpi: a line is about 16 to 22 pixels.
    QVERIFY(one.height() >= 16 + 8 && one.height() <= 22 + 8 + 30);
}

// The viewBox is 100 by 50 and is drawn at 200 by 100, a factor of 2. The red square covering x 50
// to 100 ends up at pixels 100 to 200, so column 150 is red and column 50 stays as background.
void TestDatagen::svgIsDrawnAtTheListedSize()
{
    test::TempWorkDir dir;
    dir.write(QStringLiteral("a.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\">"
                                       "<rect x=\"50\" y=\"0\" width=\"50\" height=\"50\" fill=\"#ff0000\"/></svg>");
    QString error;
    const QImage image = renderSvg(dir.file(QStringLiteral("a.svg")), QSize(200, 100), &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), QSize(200, 100));
    // Where nothing is drawn, the picture is white.
    QCOMPARE(image.pixel(50, 50), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(150, 50), qRgb(255, 0, 0));
    dir.write(QStringLiteral("b.svg"), "not a drawing");
    // A file that is not SVG gives a null image, and the error text names the file.
    QVERIFY(renderSvg(dir.file(QStringLiteral("b.svg")), QSize(10, 10), &error).isNull());
    QVERIFY(error.contains(QLatin1String("b.svg")));
}

// The width comment counts only as the first thing in the text: blanks may come before it and
// spaces inside it are optional. Without it, the result is 0.
void TestDatagen::declaredWidth_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("width");
    QTest::newRow("plain") << "<!-- ancho: 640 -->\n<p>x</p>" << 640;
    QTest::newRow("spaces") << "  <!--ancho:300-->" << 300;
    QTest::newRow("none") << "<p>x</p>" << 0;
    QTest::newRow("not first") << "<p>x</p><!-- ancho: 640 -->" << 0;
}

void TestDatagen::declaredWidth()
{
    QFETCH(QString, html);
    QFETCH(int, width);
    // Qualified for the same reason as titleText: the slot has the same name as the tool function.
    QCOMPARE(talvo::tools::declaredWidth(html), width);
}

// The writers take no folder, so their files land under the temporary working directory, where
// dir.read and readAllFields find them.
void TestDatagen::glossaryFilesAsTheProgramReadsThem()
{
    test::TempWorkDir dir;
    QStringList errors;
    QVERIFY(writeGlossary({{QStringLiteral("ÑANDÚ"), QStringLiteral("Ave corredora."), {0, 150}},
                           {QStringLiteral("ALFA-CORTE"), QStringLiteral("Conjunto de nivel."), {150}}},
                          &errors));
    QVERIFY(errors.isEmpty());
    // Windows-1252, one quoted field a line, CR LF.
    QCOMPARE(dir.read(QStringLiteral("Herramientas/glosario/glosario.txt")),
             QByteArray("\"\xD1"
                        "AND\xDA\"\r\n\"ALFA-CORTE\"\r\n"));
    // Each definition goes into its own file named Termino_ followed by the term, with accented
    // capitals kept in the name.
    QCOMPARE(dir.read(QStringLiteral("Herramientas/glosario/Termino_\u00d1AND\u00da.txt")),
             QByteArray("\"Ave corredora.\"\r\n"));
    // The program's own field reader reads the page file back; page 150 lists both terms in the
    // order they were given.
    QCOMPARE(*readAllFields(QStringLiteral("Herramientas/glosario/terminos_pagina_150.txt")),
             (QStringList{QStringLiteral("ÑANDÚ"), QStringLiteral("ALFA-CORTE")}));
    // Every page from 1 to 149 reads as no bytes, because neither term lists those pages.
    for (int p = 1; p < 150; ++p)
        QCOMPARE(dir.read(QStringLiteral("Herramientas/glosario/terminos_pagina_%1.txt").arg(p)), QByteArray());
}

// A reference whose text has two lines is stored as one field with CR LF between the lines, not as
// two fields.
void TestDatagen::referenceKeepsItsLines()
{
    test::TempWorkDir dir;
    QStringList errors;
    QVERIFY(writeReferences(
        {{QStringLiteral("ZADEH"),
          {QStringLiteral("L. A. Zadeh, Fuzzy sets."), QStringLiteral("Information and Control, 1965.")},
          {8}}},
        &errors));
    const auto text = readAllFields(QStringLiteral("Herramientas/bibliografia/Biblio_ZADEH.txt"));
    QVERIFY(text);
    QCOMPARE(text->size(), 1);
    QCOMPARE(text->first(), QStringLiteral("L. A. Zadeh, Fuzzy sets.\r\nInformation and Control, 1965."));
    QCOMPARE(*readAllFields(QStringLiteral("Herramientas/bibliografia/biblio_pagina_8.txt")),
             QStringList{QStringLiteral("ZADEH")});
}

// Seven topics of two questions each, with four fields per question. Each topic file therefore
// holds 8 fields, and field 4 starts the second question. The pool file tema8 must be the 56
// fields of topics 1 to 7, joined in order.
void TestDatagen::generalPoolHoldsEveryTopic()
{
    test::TempWorkDir dir;
    QList<QList<Question>> topics;
    for (int t = 1; t <= 7; ++t)
        topics << QList<Question>{{QStringLiteral("P%1a").arg(t), "b", "c", "d"},
                                  {QStringLiteral("P%1b").arg(t), "b", "c", "d"}};
    QStringList errors;
    QVERIFY(writeQuestions(topics, &errors));
    QStringList all;
    for (int t = 1; t <= 7; ++t) {
        const auto q = readAllFields(QStringLiteral("Herramientas/test/tema%1.txt").arg(t));
        QCOMPARE(q->size(), 8);
        QCOMPARE(q->at(4), QStringLiteral("P%1b").arg(t));
        all << *q;
    }
    QCOMPARE(*readAllFields(QStringLiteral("Herramientas/test/tema8.txt")), all);
}

// A line reads: page, kind, quoted path with backslashes, WxH, and an optional quoted caption. The
// rejected rows are: a page out of range, a missing size, a text kind under imagenes, a path
// escaping its folder, fotogramas without a {first-last} range, and a range on a kind other than
// fotogramas.
void TestDatagen::manifestLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    QTest::newRow("text") << "12  texto  \"textos\\12_1.gif\"  640x200" << true;
    QTest::newRow("illustration with blank")
        << "70 imagen \"imagenes\\proyeccion1.gif \" 420x80 \"Expresiones\"" << true;
    QTest::newRow("page 151") << "151 texto \"textos\\151_1.gif\" 640x200" << false;
    QTest::newRow("no size") << "12 texto \"textos\\12_1.gif\"" << false;
    QTest::newRow("text in imagenes") << "12 texto \"imagenes\\12_1.gif\" 640x200" << false;
    QTest::newRow("escaping folder") << "12 imagen \"imagenes\\..\\x.gif\" 10x10" << false;
    QTest::newRow("frames without range") << "19 fotogramas \"imagenes\\a.gif\" 10x10" << false;
    QTest::newRow("range outside frames") << "19 imagen \"imagenes\\a{1-3}.gif\" 10x10" << false;
}

void TestDatagen::manifestLines()
{
    QFETCH(QString, line);
    QFETCH(bool, ok);
    PageManifest m;
    QString error;
    QCOMPARE(m.parse("# comentario\n\n" + line + "\n", &error), ok);
    if (!ok)
        QVERIFY(error.contains(QLatin1String("line 3")));
}

void TestDatagen::manifestFrames()
{
    PageManifest m;
    QString error;
    QVERIFY(m.parse(QStringLiteral("61 fotogramas \"imagenes\\necesidad{1-4}.bmp\" 320x140 \"Necesidad\""), &error));
    // {1-4} expands to four names in ascending order, with the backslash of the listed path kept.
    QCOMPARE(m.entries.first().fileNames(), (QStringList{"imagenes\\necesidad1.bmp", "imagenes\\necesidad2.bmp",
                                                         "imagenes\\necesidad3.bmp", "imagenes\\necesidad4.bmp"}));
    // installedPath turns backslashes into slashes and drops the trailing blank, but keeps the
    // letters' case.
    QCOMPARE(installedPath(QStringLiteral("imagenes\\principio de extensiÓn.gif ")),
             QStringLiteral("imagenes/principio de extensiÓn.gif"));
}

// The values are computed while the table is built, so each row carries the function's result next
// to the expected number. For example, triangular(3.5, 2, 5, 8) = (3.5−2)/(5−2) = 0.5 on the
// rising side, and (8−7)/(8−5) = 1/3 on the falling side.
void TestDatagen::membershipFunctions_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("triangular at a") << membership::triangular(2, 2, 5, 8) << 0.0;
    QTest::newRow("triangular rising") << membership::triangular(3.5, 2, 5, 8) << 0.5;
    QTest::newRow("triangular vertex") << membership::triangular(5, 2, 5, 8) << 1.0;
    QTest::newRow("triangular falling") << membership::triangular(7, 2, 5, 8) << 1.0 / 3;
    QTest::newRow("triangular beyond") << membership::triangular(9, 2, 5, 8) << 0.0;
    QTest::newRow("gamma at a") << membership::gamma(2, 2, 0.5) << 0.0;
    // With k = 0.25 and x − a = 2, k(x−a)² = 1, and the expected 0.5 equals 1/(1+1).
    QTest::newRow("gamma k(x-a)^2 = 1") << membership::gamma(4, 2, 0.25) << 0.5;
    QTest::newRow("S at a") << membership::sFunction(2, 2, 8) << 0.0;
    QTest::newRow("S crossover") << membership::sFunction(5, 2, 8) << 0.5;
    // 0.125 equals 2·((3.5−2)/(8−2))², and the second arc's 0.875 equals 1 − 2·((6.5−8)/6)²; the
    // crossover at 5 is the midpoint of 2 and 8.
    QTest::newRow("S first arc") << membership::sFunction(3.5, 2, 8) << 0.125;
    QTest::newRow("S second arc") << membership::sFunction(6.5, 2, 8) << 0.875;
    QTest::newRow("S at c") << membership::sFunction(8, 2, 8) << 1.0;
    QTest::newRow("gaussian centre") << membership::gaussian(5, 5, 0.5) << 1.0;
    // exp(−2) is exp(−0.5·(7−5)²), and the pseudo-exponential's 1/3 below is 1/(1+2·(6−5)²).
    QTest::newRow("gaussian") << membership::gaussian(7, 5, 0.5) << std::exp(-2.0);
    QTest::newRow("pseudo centre") << membership::pseudoExponential(5, 5, 2) << 1.0;
    QTest::newRow("pseudo") << membership::pseudoExponential(6, 5, 2) << 1.0 / 3;
    // The trapezoid rises from 1 to 4, stays flat from 4 to 6, and falls to 9: (2.5−1)/3 = 0.5 and
    // (9−8)/3 = 1/3.
    QTest::newRow("trapezoid rising") << membership::trapezoidal(2.5, 1, 4, 6, 9) << 0.5;
    QTest::newRow("trapezoid plateau") << membership::trapezoidal(5, 1, 4, 6, 9) << 1.0;
    QTest::newRow("trapezoid falling") << membership::trapezoidal(8, 1, 4, 6, 9) << 1.0 / 3;
    QTest::newRow("trapezoid outside") << membership::trapezoidal(0.5, 1, 4, 6, 9) << 0.0;
    // The polyline goes through (1, 0), (2, 0.6) and (4, 0.2). Halfway between the last two
    // points, at x = 3, it gives 0.4; past x = 4 it gives 0.
    static const double xs[] = {1, 2, 4};
    static const double ys[] = {0, 0.6, 0.2};
    QTest::newRow("polyline on a point") << membership::polyline(2, xs, ys) << 0.6;
    QTest::newRow("polyline between") << membership::polyline(3, xs, ys) << 0.4;
    QTest::newRow("polyline outside") << membership::polyline(5, xs, ys) << 0.0;
}

void TestDatagen::membershipFunctions()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    // The comparison uses an absolute tolerance of 1e-12, and both numbers are printed when it
    // fails.
    QVERIFY2(std::abs(value - expected) < 1e-12, qPrintable(QStringLiteral("%1 != %2").arg(value).arg(expected)));
}

// The two arcs of the S function meet at b without a jump or a kink.
void TestDatagen::sFunctionIsSmooth()
{
    // The crossover b is 5 for a = 2 and c = 8. Values taken 1e-6 on either side must agree within
    // 1e-5.
    const double h = 1e-6;
    QVERIFY(std::abs(membership::sFunction(5 - h, 2, 8) - membership::sFunction(5 + h, 2, 8)) < 1e-5);
    // One-sided difference quotients on each side of b. Both arcs have a slope of 4·3/36 = 1/3
    // there, so the quotients must agree within 1e-4.
    const double left = (membership::sFunction(5, 2, 8) - membership::sFunction(5 - h, 2, 8)) / h;
    const double right = (membership::sFunction(5 + h, 2, 8) - membership::sFunction(5, 2, 8)) / h;
    QVERIFY(std::abs(left - right) < 1e-4);
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestDatagen)
#include "test_datagen.moc"
