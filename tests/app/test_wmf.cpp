/*
 * Checks the metafile reader readWmf against pictures built two ways: with the WmfWriter tool, and
 * byte by byte in handBuilt, so that a misreading the writer and the reader share cannot pass
 * unseen. Most tests probe the colour at chosen pixels, with at() folding every fully transparent
 * pixel into one value, while inkBox measures where text landed. patched alters the hand-built
 * bytes to make variants that must still draw and damaged files that must give a null image with a
 * non-empty error. Further tests feed truncations, random byte changes and small but costly
 * metafiles, holding results to the kWmfMaxSide, kWmfMaxWork and processor-time limits.
 */
#include "app/pictures/fonts.h"
#include "app/pictures/wmf.h"
#include "tools/wmf_writer.h"
#include "tests/support/test_doubles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

using namespace talvo;
using talvo::tools::WmfWriter;

namespace {

// The single value every see-through pixel is compared as; alpha 0 with black channels.
const QColor kTransparent(0, 0, 0, 0);

// Reads one pixel and turns any fully transparent pixel into kTransparent. Without this, QCOMPARE
// against kTransparent would also depend on whatever RGB the image happens to keep under alpha 0.
QColor at(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return c.alpha() == 0 ? kTransparent : c;
}

// A metafile put together byte by byte, without the writer, so that a mistake
// the writer and the reader share cannot hide. 400 x 100 units at 192 units
// per inch: 200 x 50 pixels. The window is 800 x 200 units, a quarter pixel each.
QByteArray handBuilt()
{
    // Offsets in the comments ("@40", "@106") count from the file's first byte, and the patch
    // strings in the tests address bytes by these same offsets.
    return QByteArray::fromHex(
        // placeable header: key, handle, box 0,0-400,100, 192 units per inch, reserved, checksum
        "D7CDC69A"
        "0000"
        "0000"
        "0000"
        "9001"
        "6400"
        "C000"
        "00000000"
        "2556"
        // metafile header: in memory, 9 words, version 3, 127 words, 2 objects, largest record 46 words
        "0100"
        "0900"
        "0003"
        "7F000000"
        "0200"
        "2E000000"
        "0000"
        // @40 SetWindowOrg y=0 x=0
        "05000000"
        "0B02"
        "0000"
        "0000"
        // @50 SetWindowExt y=200 x=800
        "05000000"
        "0C02"
        "C800"
        "2003"
        // @60 CreateBrushIndirect solid #123456 -> slot 0
        "07000000"
        "FC02"
        "0000"
        "12345600"
        "0000"
        // @74 SelectObject 0
        "04000000"
        "2D01"
        "0000"
        // @82 CreatePenIndirect null -> slot 1
        "08000000"
        "FA02"
        "0500"
        "0000"
        "0000"
        "00000000"
        // @98 SelectObject 1
        "04000000"
        "2D01"
        "0100"
        // @106 Rectangle bottom=120 right=200 top=40 left=40: pixels 10,10-50,30
        "07000000"
        "1B04"
        "7800"
        "C800"
        "2800"
        "2800"
        // @120 StretchDIB: copy, RGB colors, source 2x2 at 0,0, destination 200x200 at x=200 y=0
        "2E000000"
        "430F"
        "2000CC00"
        "0000"
        "0200"
        "0200"
        "0000"
        "0000"
        "C800"
        "C800"
        "0000"
        "C800"
        // @148 BITMAPINFOHEADER: 2 x 2, bottom-up, 8 bits, uncompressed, 4 colors
        "28000000"
        "02000000"
        "02000000"
        "0100"
        "0800"
        "00000000"
        "08000000"
        "00000000"
        "00000000"
        "04000000"
        "00000000"
        // @188 palette (blue, green, red, 0): red, green, blue, white
        "0000FF00"
        "00FF0000"
        "FF000000"
        "FFFFFF00"
        // @204 bits, bottom row first: blue white / red green
        "02030000"
        "00010000"
        // @212 DeleteObject 0
        "04000000"
        "F001"
        "0000"
        // @220 CreateBrushIndirect solid #ABCDEF: the lowest free slot is 0
        "07000000"
        "FC02"
        "0000"
        "ABCDEF00"
        "0000"
        // @234 SelectObject 0
        "04000000"
        "2D01"
        "0000"
        // @242 Rectangle bottom=200 right=40 top=160 left=0: pixels 0,40-10,50
        "07000000"
        "1B04"
        "C800"
        "2800"
        "A000"
        "0000"
        // @256 TextOut "--" at y=0 x=480 (pixel 120,0), default opaque white background
        "07000000"
        "2105"
        "0200"
        "2D2D"
        "0000"
        "E001"
        // @270 EOF
        "03000000"
        "0000");
}

// Changes bytes: "offset:HEX" overwrites, "offset+HEX" inserts; several
// separated by commas.
QByteArray patched(QByteArray data, const QString &patches)
{
    // An empty patch string yields no pieces because empty parts are skipped, so "" returns the
    // data unchanged.
    for (const QString &patch : patches.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // A '+' anywhere marks an insertion; otherwise the piece is an overwrite split on ':'. The
        // offset is decimal and the bytes are hex.
        const bool insert = patch.contains(QLatin1Char('+'));
        const QStringList parts = patch.split(QLatin1Char(insert ? '+' : ':'));
        const QByteArray bytes = QByteArray::fromHex(parts[1].toLatin1());
        // An insertion shifts every later byte, so later patches in the same string must use the
        // shifted offsets. An overwrite replaces exactly as many bytes as it supplies, for example
        // "8:6400,12:0000" rewrites two bytes at 8 and then two at 12.
        if (insert)
            data.insert(parts[0].toInt(), bytes);
        else
            data.replace(parts[0].toInt(), bytes.size(), bytes);
    }
    return data;
}

// Eight distinct colours in a 4 x 2 image, so that each stretched block can be told apart from its
// neighbours when probed.
QImage rgbImage()
{
    // Indexed by row first: colors[y][x].
    static const QRgb colors[2][4] = {
        {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)},
        {qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(128, 128, 128), qRgb(0, 0, 0)},
    };
    QImage image(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, colors[y][x]);
    return image;
}

QImage indexedImage()
{
    // An 8-bit palette image, so that the writer emits a bitmap whose colours have to be looked up
    // through its colour table.
    QImage image(2, 2, QImage::Format_Indexed8);
    image.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(0, 128, 255), qRgb(250, 250, 250)});
    // Each pixel gets a different palette index, so a reader that mixes up rows, columns or
    // indices shows the wrong colour at some probe.
    image.setPixel(0, 0, 3);
    image.setPixel(1, 0, 1);
    image.setPixel(0, 1, 2);
    image.setPixel(1, 1, 0);
    return image;
}

// The fixture: 2880 x 2160 twips at 1440 a inch, 192 x 144 pixels, 15 twips a pixel.
QByteArray fixture()
{
    // 2880 twips / 1440 = 2 inches = 192 pixels at 96 per inch; 2160 / 1440 = 1.5 inches = 144
    // pixels.
    WmfWriter w(2880, 2160, 1440);
    // The slots come out in creation order: nullPen 0, red 1, green 2, blue 3, magenta 4, font 5.
    // Six objects are created and none is deleted, which headerOfWrittenFileIsConsistent relies
    // on.
    const int nullPen = w.createPen(5, 0, 0);
    const int red = w.createBrush(0, qRgb(255, 0, 0));
    w.selectObject(nullPen);
    w.selectObject(red);
    // 150 / 15 = 10 and 750 / 15 = 50, so the twips map to the pixel corners noted.
    w.rectangle(150, 150, 750, 600); // 10,10 - 50,40
    const int green = w.createBrush(0, qRgb(0, 160, 0));
    w.selectObject(green);
    w.ellipse(900, 150, 1500, 750);                       // 60,10 - 100,50
    const int blue = w.createPen(0, 45, qRgb(0, 0, 255)); // 3 pixels wide
    w.selectObject(blue);
    w.moveTo(0, 1350);
    w.lineTo(2880, 1350);                                // y = 90
    w.polyline({{1650, 150}, {2700, 150}, {2700, 600}}); // 110,10 -> 180,10 -> 180,40
    const int magenta = w.createBrush(0, qRgb(255, 0, 255));
    w.selectObject(nullPen);
    w.selectObject(magenta);
    w.polygon({{1650, 300}, {2550, 300}, {1650, 1200}}); // 110,20 170,20 110,80
    w.stretchDib(150, 750, 600, 300, rgbImage());        // 10,50 - 50,70: 10 x 10 a pixel
    w.dibStretchBlt(900, 900, 300, 300, indexedImage()); // 60,60 - 80,80
    // A height of -300 twips is 20 pixels.
    const int font = w.createFont(-300, 700, false, QStringLiteral("Arial"));
    w.selectObject(font);
    w.setTextColor(qRgb(0, 0, 0));
    // True here means a transparent background, so no box is painted behind the text; the "above
    // text" probe depends on this.
    w.setBkMode(true);
    w.textOut(150, 1650, QStringLiteral("Ñandú €")); // 10,110
    return w.finish();
}

// The bounding box of the pixels in `image` close to `ink`.
QRect inkBox(const QImage &image, QColor ink)
{
    // Starts as a null QRect, so when no pixel matches the result stays invalid and callers can
    // test isValid().
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as ink when it is mostly opaque and each channel is within 60 of the
            // ink colour; the tolerance takes in antialiased edges of glyphs and shapes.
            if (c.alpha() > 128 && std::abs(c.red() - ink.red()) < 60 && std::abs(c.green() - ink.green()) < 60
                && std::abs(c.blue() - ink.blue()) < 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Metafiles of a few kilobytes that ask for minutes of painting on the
// largest surface (4096 x 4096 pixels, one logical unit a pixel).
QByteArray manyEllipses()
{
    // 4096 units at 96 per inch is 4096 pixels, so each unit is one pixel and each ellipse fills
    // the whole surface.
    WmfWriter w(4096, 4096, 96);
    for (int i = 0; i < 4500; ++i)
        w.ellipse(0, 0, 4096, 4096);
    return w.finish();
}

// Edges from top to bottom; `crossing` sends each across the whole width.
QVector<QPoint> fullHeightEdges(int count, bool crossing)
{
    QVector<QPoint> points;
    // Even i lies on the top edge and odd i on the bottom edge. Without crossing, x steps across,
    // for example with count 2000: (0,0), (2,4096), (4,0). With crossing, even points are (4096,0)
    // and odd points (0,4096), so every segment is a full diagonal.
    for (int i = 0; i < count; ++i)
        points << QPoint(crossing ? (i % 2 ? 0 : 4096) : i * 4096 / count, i % 2 ? 4096 : 0);
    return points;
}

QByteArray zigzagPolygon()
{
    WmfWriter w(4096, 4096, 96);
    // 2000 vertices joined alternately top and bottom give a polygon whose edges each span the
    // full height.
    w.polygon(fullHeightEdges(2000, false));
    return w.finish();
}

QByteArray thinPolyline()
{
    WmfWriter w(4096, 4096, 96);
    // 8000 points make 7999 full-surface diagonals drawn with the default pen.
    w.polyline(fullHeightEdges(8000, true));
    return w.finish();
}

QByteArray hugeGlyphs()
{
    WmfWriter w(4096, 4096, 96);
    // A height of -4000 at one unit per pixel makes each glyph about as tall as the surface.
    w.selectObject(w.createFont(-4000, 400, false, QStringLiteral("Arial")));
    // 40 records of 1000 glyphs, 40000 glyphs in all.
    for (int i = 0; i < 40; ++i)
        w.textOut(0, 0, QString(1000, QLatin1Char('W')));
    return w.finish();
}

QByteArray manyFontSizes()
{
    WmfWriter w(4096, 4096, 96);
    for (int i = 0; i < 3000; ++i) {
        // Heights run from -20 to -3019, so no two texts share a font size.
        const int font = w.createFont(-20 - i, 400, false, QStringLiteral("Arial"));
        w.selectObject(font);
        w.textOut(0, 0, QStringLiteral("abc"));
        // Deleting the font frees its slot, so the table never grows; the cost lies in the sizes,
        // not in the number of objects.
        w.deleteObject(font);
    }
    return w.finish();
}

// A table of 65535 objects kept full but for its last slot: a reader that
// searches the table for each new object takes seconds.
QByteArray fullObjectTable()
{
    WmfWriter w(16, 16, 96);
    int last = 0;
    // Fills slots 0 to 65534, so `last` ends as the highest slot.
    for (int i = 0; i < 65535; ++i)
        last = w.createBrush(1, 0);
    // Each deletion frees only `last`, which is then the lowest free slot and is taken again. A
    // reader that scans from slot 0 walks about 65534 filled slots on every one of the 20000
    // creations.
    for (int i = 0; i < 20000; ++i) {
        w.deleteObject(last);
        last = w.createBrush(1, 0);
    }
    return w.finish();
}

} // namespace

class TestWmf : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test, so that font names the metafiles ask for, such as Arial, resolve
    // in the reader as they do in the expected drawings built with QFont.
    void initTestCase() { installFontSubstitutions(); }

    // The natural size is box times 96 over units per inch, rounded.
    void naturalSizeFromBoxAndUnitsPerInch_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("unitsPerInch");
        QTest::addColumn<QSize>("size");
        // 2880 * 96 / 1440 = 192 and 1440 * 96 / 1440 = 96.
        QTest::newRow("twips") << 2880 << 1440 << 1440 << QSize(192, 96);
        QTest::newRow("thousandths") << 1000 << 500 << 1000 << QSize(96, 48);
        QTest::newRow("pixels") << 100 << 37 << 96 << QSize(100, 37);
        QTest::newRow("one pixel") << 15 << 15 << 1440 << QSize(1, 1);
        // 5 * 96 / 192 = 2.5 rounds to 2 and 7 * 96 / 192 = 3.5 rounds to 4: halves go to the even
        // neighbour.
        QTest::newRow("half rounds to even down") << 5 << 7 << 192 << QSize(2, 4);
        // 30720 * 96 / 720 = 4096, expected to equal kWmfMaxSide, while 15 * 96 / 720 = 2.
        QTest::newRow("largest accepted") << 30720 << 15 << 720 << QSize(kWmfMaxSide, 2);
    }
    void naturalSizeFromBoxAndUnitsPerInch()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, unitsPerInch);
        QFETCH(QSize, size);
        QString error;
        // A writer with nothing drawn, so only the header decides the size.
        const QImage image = readWmf(WmfWriter(width, height, unitsPerInch).finish(), &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), size);
        // Nothing painted: the picture is see-through.
        QCOMPARE(at(image, 0, 0), kTransparent);
    }

    void writtenPictureReadsBack_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("color");
        const QColor red(255, 0, 0), green(0, 160, 0), blue(0, 0, 255), magenta(255, 0, 255);
        QTest::newRow("rectangle inside") << QPoint(30, 25) << red;
        QTest::newRow("rectangle near corner") << QPoint(11, 11) << red;
        QTest::newRow("left of rectangle") << QPoint(8, 25) << kTransparent;
        QTest::newRow("below rectangle") << QPoint(30, 42) << kTransparent;
        QTest::newRow("ellipse centre") << QPoint(80, 30) << green;
        // Inside the ellipse's bounding box but outside its curve.
        QTest::newRow("ellipse box corner") << QPoint(61, 11) << kTransparent;
        QTest::newRow("line") << QPoint(100, 90) << blue;
        // The pen is 45 twips, 3 pixels wide around y = 90, so row 89 is covered while row 86 lies
        // beyond it.
        QTest::newRow("line width") << QPoint(100, 89) << blue;
        QTest::newRow("beside line") << QPoint(100, 86) << kTransparent;
        QTest::newRow("polyline first leg") << QPoint(150, 10) << blue;
        QTest::newRow("polyline second leg") << QPoint(180, 30) << blue;
        QTest::newRow("polygon inside") << QPoint(120, 30) << magenta;
        // The hypotenuse runs from (170,20) to (110,80), where x + y = 190; here x + y = 230, so
        // the point is outside.
        QTest::newRow("polygon beyond hypotenuse") << QPoint(160, 70) << kTransparent;
        const QImage rgb = rgbImage();
        // The 4 x 2 image is stretched to 40 x 20 pixels at (10,50), 10 x 10 per source pixel, so
        // 15 + 10x and 55 + 10y hit the centre of each block.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                QTest::addRow("24-bit bitmap %d,%d", x, y) << QPoint(15 + 10 * x, 55 + 10 * y) << rgb.pixelColor(x, y);
        const QImage indexed = indexedImage();
        // The 2 x 2 image is stretched to 20 x 20 pixels at (60,60), so 65 + 10x and 65 + 10y are
        // block centres.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                QTest::addRow("8-bit bitmap %d,%d", x, y)
                    << QPoint(65 + 10 * x, 65 + 10 * y) << indexed.pixelColor(x, y);
        // The text's top is at row 110, and its background is transparent, so row 106 stays clear.
        QTest::newRow("above text") << QPoint(12, 106) << kTransparent;
    }
    void writtenPictureReadsBack()
    {
        QFETCH(QPoint, point);
        QFETCH(QColor, color);
        QString error;
        const QImage image = readWmf(fixture(), &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), QSize(192, 144));
        QCOMPARE(at(image, point.x(), point.y()), color);
    }

    void writtenTextIsDrawnBelowItsTopLeftCorner()
    {
        const QImage image = readWmf(fixture());
        QVERIFY(!image.isNull());
        // Only rows 100 to 143 are searched, so the blue line at row 90 and the shapes above
        // cannot add to the box; the translation brings the box back to image coordinates.
        const QRect ink = inkBox(image.copy(0, 100, 192, 44), Qt::black).translated(0, 100);
        QVERIFY(ink.isValid());
        // A few pixels of slack allow for the first glyph's side bearing.
        QVERIFY2(ink.left() >= 10 && ink.left() <= 13, qPrintable(QString::number(ink.left())));
        QVERIFY2(ink.top() >= 110 && ink.top() <= 116, qPrintable(QString::number(ink.top())));
        // Text placed at row 110 with a 20-pixel font must end within 26 rows, which leaves room
        // for the descent but not for text anchored at its baseline.
        QVERIFY(ink.bottom() <= 110 + 26);
    }

    void headerOfWrittenFileIsConsistent()
    {
        const QByteArray data = fixture();
        // Offsets follow the hand-built layout: the placeable header takes 22 bytes, then the
        // metafile header starts.
        const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(data.constData() + at); };
        const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(data.constData() + at); };
        QCOMPARE(u32(0), 0x9AC6CDD7u);
        // The checksum is the XOR of the placeable header's first ten 16-bit words, bytes 0 to 19.
        quint16 checksum = 0;
        for (int i = 0; i < 10; ++i)
            checksum ^= u16(2 * i);
        QCOMPARE(u16(20), checksum);
        // The metafile header's size field, in words.
        QCOMPARE(u16(22 + 2), quint16(9));
        // The file size is stored in words and counts from the metafile header, so twice it plus
        // 22 must equal the byte length.
        QCOMPARE(qint64(u32(22 + 6)) * 2 + 22, qint64(data.size()));
        // Walk the records: each fits, none is larger than the header says, the last is the end.
        const quint32 largest = u32(22 + 12);
        // Records begin right after the 18-byte metafile header, at byte 40.
        int pos = 22 + 18;
        // Starts as a value that is not 0, so if no record were walked the final check on the end
        // record would fail.
        quint16 function = 0xFFFF;
        while (pos < data.size()) {
            const quint32 words = u32(pos);
            function = u16(pos + 4);
            // Three words is the smallest record, a 32-bit size plus a 16-bit function, and this
            // also keeps pos advancing.
            QVERIFY(words >= 3 && words <= largest);
            pos += int(words * 2);
        }
        // The last record must end exactly at the data's end, with nothing left over.
        QCOMPARE(pos, data.size());
        QCOMPARE(function, quint16(0));
        // Six objects are created; none is deleted, so the table has six slots.
        QCOMPARE(u16(22 + 10), quint16(6));
    }

    void newObjectTakesTheLowestFreeSlot()
    {
        // 150 twips at 1440 per inch is 10 pixels, so the two rectangles split the picture at
        // pixel 5.
        WmfWriter w(150, 150, 1440);
        const int pen = w.createPen(5, 0, 0);
        const int red = w.createBrush(0, qRgb(255, 0, 0));
        const int blue = w.createBrush(0, qRgb(0, 0, 255));
        QCOMPARE(QList<int>({pen, red, blue}), QList<int>({0, 1, 2}));
        w.deleteObject(red);
        const int green = w.createBrush(0, qRgb(0, 255, 0));
        // Slot 1, freed by deleting red, is the lowest free slot, ahead of slot 3.
        QCOMPARE(green, 1);
        w.selectObject(pen);
        w.selectObject(green);
        w.rectangle(0, 0, 75, 150);
        // A deleted object that is selected stays in use.
        w.selectObject(blue);
        w.deleteObject(blue);
        // Drawn with the blue brush after it was deleted, so it paints only if a selected object
        // stays in use.
        w.rectangle(75, 0, 150, 150);
        QString error;
        const QImage image = readWmf(w.finish(), &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        // Pixel 2 lies in the left half, painted green; pixel 7 lies in the right half, painted
        // blue.
        QCOMPARE(at(image, 2, 5), QColor(0, 255, 0));
        QCOMPARE(at(image, 7, 5), QColor(0, 0, 255));
    }

    void handBuiltFileReads_data()
    {
        QTest::addColumn<QString>("patches");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("color");
        const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);
        QTest::newRow("rectangle") << "" << QPoint(30, 20) << QColor(0x12, 0x34, 0x56);
        QTest::newRow("outside rectangle") << "" << QPoint(30, 35) << kTransparent;
        QTest::newRow("bitmap top left") << "" << QPoint(62, 12) << red;
        QTest::newRow("bitmap top right") << "" << QPoint(87, 12) << green;
        QTest::newRow("bitmap bottom left") << "" << QPoint(62, 37) << blue;
        QTest::newRow("bitmap bottom right") << "" << QPoint(87, 37) << white;
        QTest::newRow("brush in freed slot") << "" << QPoint(5, 45) << QColor(0xAB, 0xCD, 0xEF);
        QTest::newRow("opaque text background") << "" << QPoint(121, 1) << white;
        QTest::newRow("left of text") << "" << QPoint(118, 1) << kTransparent;
        // The patch lands in the bitmap header, and the expected colours swap: top left reads blue
        // and bottom right green, so the rows are taken in the other order.
        QTest::newRow("top-down bitmap") << "156:FEFFFFFF" << QPoint(62, 12) << blue;
        QTest::newRow("top-down bitmap bottom") << "156:FEFFFFFF" << QPoint(87, 37) << green;
        // The inserted record shifts the TextOut record and everything after it by eight bytes.
        QTest::newRow("transparent text") << "256+0400000002010100" // SetBkMode transparent before the text
                                          << QPoint(121, 1) << kTransparent;
        // 260 is the function field of the TextOut record at 256, so that record becomes one the
        // reader does not know. The text is then absent, while the records before it are still
        // drawn.
        QTest::newRow("unknown record skipped") << "260:9909" << QPoint(121, 1) << kTransparent;
        QTest::newRow("unknown record, rest drawn") << "260:9909" << QPoint(5, 45) << QColor(0xAB, 0xCD, 0xEF);
    }
    void handBuiltFileReads()
    {
        QFETCH(QString, patches);
        QFETCH(QPoint, point);
        QFETCH(QColor, color);
        QString error;
        // Every variant keeps the box and the units per inch, so the size is always 200 x 50.
        const QImage image = readWmf(patched(handBuilt(), patches), &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), QSize(200, 50));
        QCOMPARE(at(image, point.x(), point.y()), color);
    }

    void damagedFileGivesNullPicture_data()
    {
        QTest::addColumn<QString>("patches");
        QTest::newRow("bad key") << "0:00000000";
        QTest::newRow("zero units per inch") << "14:0000";
        QTest::newRow("empty width") << "10:0000";
        QTest::newRow("inverted height") << "8:6400,12:0000";
        QTest::newRow("absurd size") << "10:FF7F,14:0100";
        QTest::newRow("header size") << "24:0A00";
        QTest::newRow("header type") << "22:0300";
        QTest::newRow("stated size beyond the data") << "28:FFFF0000";
        QTest::newRow("record size zero") << "40:00000000";
        QTest::newRow("record size two") << "40:02000000";
        QTest::newRow("record size huge") << "40:FFFFFFFF";
        QTest::newRow("last record past the end") << "270:04000000";
        QTest::newRow("window extent zero") << "56:0000";
        QTest::newRow("select missing object") << "80:0500";
        QTest::newRow("delete empty slot") << "218:0700";
        QTest::newRow("object table full") << "32:0100";
        QTest::newRow("rectangle too short") << "106:05000000";
        QTest::newRow("bitmap absurdly wide") << "152:FFFF0000";
        QTest::newRow("bitmap wider than its bits") << "152:40000000";
        QTest::newRow("bitmap palette too long") << "180:01010000";
        QTest::newRow("bitmap header size") << "148:FFFFFF00";
        QTest::newRow("text longer than record") << "262:FF00";
        QTest::newRow("text length negative") << "262:FFFF";
    }
    void damagedFileGivesNullPicture()
    {
        QFETCH(QString, patches);
        // The unpatched file must read first, so a null image here is caused by the patch alone.
        QVERIFY(!readWmf(handBuilt()).isNull());
        QString error;
        const QImage image = readWmf(patched(handBuilt(), patches), &error);
        QVERIFY(image.isNull());
        // A refusal must always say why.
        QVERIFY(!error.isEmpty());
    }

    void everyTruncationGivesNullPicture()
    {
        for (const QByteArray &whole : {fixture(), handBuilt()}) {
            // Every proper prefix, from 0 bytes up to one short of the whole, must be refused; the
            // whole file itself is not part of the loop.
            for (int n = 0; n < whole.size(); ++n) {
                QString error;
                const QImage image = readWmf(whole.left(n), &error);
                QVERIFY2(image.isNull(), qPrintable(QString::number(n)));
                QVERIFY2(!error.isEmpty(), qPrintable(QString::number(n)));
            }
        }
    }

    void garbageNeverCrashes()
    {
        // A fixed seed makes every run change the same bytes, so a failing round can be
        // reproduced.
        QRandomGenerator random(20261212);
        const QByteArray valid = fixture();
        for (int round = 0; round < 400; ++round) {
            QByteArray data = valid;
            // Between one and eight bytes are changed per round.
            const int flips = 1 + int(random.bounded(8));
            for (int i = 0; i < flips; ++i)
                data[4 + int(random.bounded(data.size() - 4))] = char(random.bounded(256));
            QString error;
            const QImage image = readWmf(data, &error);
            if (image.isNull())
                QVERIFY(!error.isEmpty());
            else
                QVERIFY(image.width() <= kWmfMaxSide && image.height() <= kWmfMaxSide);
        }
        // Random records after a sound pair of headers.
        const QByteArray headers = valid.left(40);
        for (int round = 0; round < 200; ++round) {
            QByteArray data = headers;
            // From 0 to 599 random bytes follow the headers.
            const int length = int(random.bounded(600));
            for (int i = 0; i < length; ++i)
                data.append(char(random.bounded(256)));
            QString error;
            // Success is allowed here; only a refusal without a message fails.
            if (readWmf(data, &error).isNull())
                QVERIFY(!error.isEmpty());
        }
    }

    void costlyMetafileIsReadOrRefusedQuickly_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("refused");
        QTest::newRow("thousands of full-surface ellipses") << manyEllipses() << true;
        QTest::newRow("zigzag polygon of full-height edges") << zigzagPolygon() << true;
        QTest::newRow("one-pixel polyline across the surface") << thinPolyline() << true;
        QTest::newRow("glyphs larger than the surface") << hugeGlyphs() << true;
        QTest::newRow("a new font size for every text") << manyFontSizes() << true;
        // Nothing drawn: read whole, without a search of the table per object.
        QTest::newRow("new objects in a full table") << fullObjectTable() << false;
    }
    void costlyMetafileIsReadOrRefusedQuickly()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, refused);
        QString error;
        WmfCost cost;
        // Processor time of this thread only, so load from other processes does not count against
        // the bound.
        const double cpu = talvo::test::threadCpuSeconds();
        const QImage image = readWmf(data, &error, &cost);
        const double used = talvo::test::threadCpuSeconds() - cpu;
        // Prints the estimate and the time, for sizing kWmfMaxWork.
        qInfo("estimated work %.0f, %.3f s of processor time", cost.work, used);
        QCOMPARE(image.isNull(), refused);
        // A refusal gives this exact message; a read leaves the error empty.
        QCOMPARE(error, refused ? QStringLiteral("metarchivo demasiado complejo para dibujarlo") : QString());
        if (refused) {
            // Each took from several seconds to a minute to paint: it is
            // refused on its estimate, before any record is painted.
            QVERIFY2(cost.work > kWmfMaxWork, qPrintable(QString::number(cost.work)));
            QVERIFY(!cost.painted);
        } else {
            QVERIFY(cost.painted);
            QVERIFY(cost.work <= kWmfMaxWork);
        }
        // Reading or refusing takes a few tens of milliseconds of this
        // thread's processor time; the bound leaves room for sanitized builds.
        QVERIFY2(used < 3.0, qPrintable(QStringLiteral("%1 s of processor time").arg(used)));
    }

    void paintingWithinTheBudgetIsKept()
    {
        // A full-surface bitmap, a hundred full-surface shapes and a few
        // hundred lines of text on a page-sized picture are far within it.
        const QSize size(705, 457);
        // At 96 units per inch each unit is a pixel, so the picture is 705 x 457 pixels.
        WmfWriter w(size.width(), size.height(), 96);
        QImage bitmap(size, QImage::Format_RGB32);
        bitmap.fill(qRgb(0, 128, 0));
        w.stretchDib(0, 0, size.width(), size.height(), bitmap);
        const int pen = w.createPen(0, 3, qRgb(0, 0, 255));
        w.selectObject(pen);
        // The shapes use this brush, and the centre probe expects the bitmap's green to survive a
        // hundred ellipses and rectangles, so this brush does not paint over it.
        w.selectObject(w.createBrush(1, 0));
        for (int i = 0; i < 100; ++i) {
            w.ellipse(0, 0, size.width(), size.height());
            w.rectangle(0, 0, size.width(), size.height());
        }
        w.selectObject(w.createFont(-16, 400, false, QStringLiteral("Arial")));
        w.setBkMode(true);
        // Rows 0 to 432 in steps of 16 repeat, so 300 lines overlap in place.
        for (int i = 0; i < 300; ++i)
            w.textOut(10, i % 28 * 16, QStringLiteral("Conjuntos difusos y control difuso."));
        QString error;
        const QImage image = readWmf(w.finish(), &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        // The centre of the bitmap.
        QCOMPARE(at(image, 352, 228), QColor(0, 128, 0));
        // x = 1 lies on the rectangle's left edge, inside the 3-pixel pen and left of the text at
        // x = 10.
        QCOMPARE(at(image, 1, 228), QColor(0, 0, 255));
    }

    void textMatchesItsFont_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<QString>("text");
        QTest::newRow("TextOut opaque") << false << false << QStringLiteral(" Ñandú");
        QTest::newRow("TextOut transparent") << false << true << QStringLiteral(" €“x”");
        QTest::newRow("ExtTextOut opaque") << true << false << QStringLiteral(" Ñandú");
        QTest::newRow("ExtTextOut transparent") << true << true << QStringLiteral(" €“x”");
    }
    void textMatchesItsFont()
    {
        QFETCH(bool, extended);
        QFETCH(bool, transparent);
        QFETCH(QString, text);
        const QColor blue(0, 0, 255), yellow(255, 255, 0);
        // 1800 / 1440 * 96 = 120 and 600 / 1440 * 96 = 40.
        WmfWriter w(1800, 600, 1440);                                            // 120 x 40 pixels
        // -300 twips is 20 pixels, and the text's corner (150,150) lands at pixel (10,10).
        w.selectObject(w.createFont(-300, 400, false, QStringLiteral("Arial"))); // 20 pixels
        w.setTextColor(blue.rgb());
        w.setBkColor(yellow.rgb());
        w.setBkMode(transparent);
        if (extended)
            w.extTextOut(150, 150, text);
        else
            w.textOut(150, 150, text);
        QString error;
        const QImage image = readWmf(w.finish(), &error);
        QVERIFY2(!image.isNull(), qPrintable(error));

        // The same text drawn directly with the face the name maps to.
        QImage expected(image.size(), QImage::Format_ARGB32_Premultiplied);
        // The reference starts fully transparent, so inkBox finds only the text drawn onto it.
        expected.fill(Qt::transparent);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(20);
        {
            QPainter p(&expected);
            p.setFont(font);
            p.setPen(blue);
            // The baseline is placed one ascent below row 10, so the text's top sits at row 10 as
            // the metafile's corner does.
            p.drawText(QPointF(10, 10 + QFontMetricsF(font).ascent()), text);
        }
        const QRect got = inkBox(image, blue);
        const QRect want = inkBox(expected, blue);
        QVERIFY(want.isValid());
        // Each edge of the two ink boxes may differ by one pixel, for rounding and antialiasing.
        QVERIFY2(std::abs(got.left() - want.left()) <= 1 && std::abs(got.right() - want.right()) <= 1
                     && std::abs(got.top() - want.top()) <= 1 && std::abs(got.bottom() - want.bottom()) <= 1,
                 qPrintable(QStringLiteral("%1,%2 %3x%4 instead of %5,%6 %7x%8")
                                .arg(got.x())
                                .arg(got.y())
                                .arg(got.width())
                                .arg(got.height())
                                .arg(want.x())
                                .arg(want.y())
                                .arg(want.width())
                                .arg(want.height())));
        // The leading blank shows the background, or nothing.
        QCOMPARE(at(image, 11, 12), transparent ? kTransparent : yellow);
    }

    // A negative height sizes the character itself, while a positive height sizes the whole cell
    // including its internal leading, so the same magnitude gives a shorter glyph when it is
    // positive.
    void positiveFontHeightIsTheCell()
    {
        auto inkHeight = [](int height) {
            // 1500 x 900 twips is 100 x 60 pixels, large enough for a 600-twip (40-pixel) glyph.
            WmfWriter w(1500, 900, 1440);
            w.selectObject(w.createFont(height, 400, false, QStringLiteral("Arial")));
            w.setBkMode(true);
            w.textOut(0, 0, QStringLiteral("H"));
            return inkBox(readWmf(w.finish()), Qt::black).height();
        };
        const int character = inkHeight(-600);
        const int cell = inkHeight(600);
        QVERIFY(cell > 0);
        // With the same magnitude, the cell-sized H must come out shorter than the character-sized
        // one.
        QVERIFY2(cell < character, qPrintable(QStringLiteral("%1 %2").arg(cell).arg(character)));
    }
};

QTEST_MAIN(TestWmf)
#include "test_wmf.moc"
