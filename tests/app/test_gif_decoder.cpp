// The fast GIF decoder against Qt's reader: the same image, byte for byte,
// whenever it gives one, and the course's pictures all through it.
#include "app/pictures/gif_decoder.h"
#include "app/pictures/picture.h"
#include "tests/support/test_doubles.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <functional>
#include <gif_lib.h>
#include <vector>

using namespace talvo;
using talvo::test::TempWorkDir;

namespace {

QImage qtImage(const QByteArray &gif)
{
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

// Empty when the two are the same image (format, size, every byte of every
// scan line); else what differs first.
QString difference(const QImage &got, const QImage &expected)
{
    if (got.isNull() != expected.isNull())
        return got.isNull() ? QStringLiteral("no image, Qt gives one") : QStringLiteral("an image, Qt gives none");
    if (got.format() != expected.format())
        return QStringLiteral("format %1, Qt's %2").arg(got.format()).arg(expected.format());
    if (got.size() != expected.size())
        return QStringLiteral("size %1 x %2, Qt's %3 x %4")
            .arg(got.width())
            .arg(got.height())
            .arg(expected.width())
            .arg(expected.height());
    const size_t lineBytes = size_t(got.width()) * size_t(got.depth() / 8);
    for (int y = 0; y < got.height(); ++y)
        if (std::memcmp(got.constScanLine(y), expected.constScanLine(y), lineBytes) != 0)
            return QStringLiteral("line %1 differs").arg(y);
    return QString();
}

// Colors that tell tables and indices apart: no two entries alike, and the
// local table unlike the global one.
GifColorType colorOf(int index, bool local)
{
    const int k = local ? index + 1000 : index;
    return GifColorType{GifByteType(k * 37 + 11), GifByteType(k * 91 + (local ? 5 : 0)), GifByteType(index)};
}

ColorMapObject *colorMap(int colors, bool local)
{
    std::vector<GifColorType> c;
    for (int i = 0; i < colors; ++i)
        c.push_back(colorOf(i, local));
    return GifMakeMapObject(colors, c.data());
}

int writeToBuffer(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

// A hash of x and y for noisy pictures.
int noise(int x, int y)
{
    quint32 h = quint32(x) * 73856093u ^ quint32(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return int(h ^ (h >> 15));
}

// LZW codes packed as a decoder reads them: the first code after a clear
// code adds no entry, every other code one up to 4096, and the width grows
// by a bit when the entries reach it.
class CodeWriter {
public:
    explicit CodeWriter(int minCodeSize) : minCodeSize_(minCodeSize) { reset(); }
    int clearCode() const { return 1 << minCodeSize_; }
    int endCode() const { return clearCode() + 1; }
    // The code the next entry gets.
    int nextEntry() const { return next_; }
    void put(int code)
    {
        for (int i = 0; i < width_; ++i) {
            if (bits_ % 8 == 0)
                bytes_.push_back(0);
            if (code & (1 << i))
                bytes_.back() = GifByteType(bytes_.back() | (1 << (bits_ % 8)));
            ++bits_;
        }
        if (code == clearCode()) {
            reset();
        } else if (first_) {
            first_ = false;
        } else if (next_ < 4096) {
            if (++next_ >= (1 << width_) && width_ < 12)
                ++width_;
        }
    }
    const std::vector<GifByteType> &bytes() const { return bytes_; }

private:
    void reset()
    {
        width_ = minCodeSize_ + 1;
        next_ = clearCode() + 2;
        first_ = true;
    }
    int minCodeSize_;
    int width_ = 0;
    int next_ = 0;
    bool first_ = true;
    int bits_ = 0;
    std::vector<GifByteType> bytes_;
};

// A GIF written with giflib.
struct GifSpec {
    int width = 24, height = 16; // the screen
    QRect frame;                 // the first image; the whole screen when null
    int globalColors = 4;        // 0: none
    int localColors = 0;         // 0: none
    bool interlaced = false;
    int transparent = -1;
    int disposal = DISPOSAL_UNSPECIFIED;
    bool gif89 = true;
    bool extensions = false;  // a comment and a looping block before the image
    bool secondFrame = false; // another image after the first
    // The color index at (x, y) of the image, unless `codes` are given.
    std::function<int(int, int)> pixel = [](int x, int y) { return (x / 3 + y) % 4; };
    std::vector<int> codes; // LZW codes written as they are, end code included
};

QByteArray writeGif(const GifSpec &s)
{
    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, writeToBuffer, &error);
    if (!gif)
        return QByteArray();
    bool ok = true;
    auto check = [&](int result) { ok = ok && result == GIF_OK; };
    EGifSetGifVersion(gif, s.gif89);
    ColorMapObject *global = s.globalColors ? colorMap(s.globalColors, false) : nullptr;
    ColorMapObject *local = s.localColors ? colorMap(s.localColors, true) : nullptr;
    check(EGifPutScreenDesc(gif, s.width, s.height, 8, 0, global));
    if (s.extensions) {
        check(EGifPutComment(gif, "una figura"));
        check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
        check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"));
        const unsigned char loop[] = {1, 0, 0};
        check(EGifPutExtensionBlock(gif, 3, loop));
        check(EGifPutExtensionTrailer(gif));
    }
    if (s.transparent >= 0 || s.disposal != DISPOSAL_UNSPECIFIED) {
        GraphicsControlBlock gcb{s.disposal, false, 5, s.transparent >= 0 ? s.transparent : NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(EGifGCBToExtension(&gcb, ext)), ext));
    }
    const QRect frame = s.frame.isNull() ? QRect(0, 0, s.width, s.height) : s.frame;
    check(EGifPutImageDesc(gif, frame.x(), frame.y(), frame.width(), frame.height(), s.interlaced, local));
    if (!s.codes.empty()) {
        const int colors = s.localColors ? s.localColors : s.globalColors;
        int minCodeSize = 2;
        while ((1 << minCodeSize) < colors)
            ++minCodeSize;
        CodeWriter w(minCodeSize);
        for (int code : s.codes)
            w.put(code);
        const std::vector<GifByteType> &bytes = w.bytes();
        for (size_t at = 0; at < bytes.size(); at += 255) {
            GifByteType block[256];
            block[0] = GifByteType(std::min<size_t>(255, bytes.size() - at));
            std::memcpy(block + 1, bytes.data() + at, block[0]);
            check(at == 0 ? EGifPutCode(gif, minCodeSize, block) : EGifPutCodeNext(gif, block));
        }
        check(EGifPutCodeNext(gif, nullptr));
    } else {
        // In an interlaced image the rows go in their four passes.
        std::vector<int> rows;
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < (s.interlaced ? 4 : 1); ++pass)
            for (int y = s.interlaced ? start[pass] : 0; y < frame.height(); y += s.interlaced ? step[pass] : 1)
                rows.push_back(y);
        std::vector<GifPixelType> line(size_t(frame.width()));
        for (int y : rows) {
            for (int x = 0; x < frame.width(); ++x)
                line[size_t(x)] = GifPixelType(s.pixel(x, y));
            check(EGifPutLine(gif, line.data(), frame.width()));
        }
    }
    if (s.secondFrame) {
        check(EGifPutImageDesc(gif, 2, 2, 4, 4, false, nullptr));
        GifPixelType line[4] = {1, 1, 1, 1};
        for (int y = 0; y < 4; ++y)
            check(EGifPutLine(gif, line, 4));
    }
    check(EGifCloseFile(gif, &error));
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    return ok ? out : QByteArray();
}

// Byte edits of a written GIF, for what giflib does not write.
QByteArray replaced(QByteArray gif, const QByteArray &from, const QByteArray &to)
{
    const qsizetype at = gif.indexOf(from);
    return at < 0 ? QByteArray() : gif.replace(at, from.size(), to);
}

// The offset of the first image's code size byte in a GIF of `s` with no
// extensions and no local table.
qsizetype codeSizeOffset(const GifSpec &s)
{
    return 13 + 3 * s.globalColors + (s.transparent >= 0 ? 8 : 0) + 10;
}

// Codes that fill the 4096-entry table with roots of an 8-bit image, then go
// on at 12 bits with no new entries (no clear code) before a clear code and a
// few more. Every entry of the full table is two pixels long. Rows of `width`.
GifSpec fullTable(int width)
{
    GifSpec s;
    s.globalColors = 256;
    std::vector<int> &c = s.codes;
    int pixels = 0;
    auto root = [&](int i) {
        c.push_back((i * 7 + 3) % 256);
        ++pixels;
    };
    c.push_back(256);
    for (int i = 0; i < 4096 - 258 + 1; ++i)
        root(i);
    // The table is full: neither these codes nor any after them add entries,
    // and 4095 stays what the last root made it.
    for (int code : {4095, 258, 300, 4094, 4095, 3000, 17, 4095, 1000, 200, 4095}) {
        c.push_back(code);
        pixels += code < 256 ? 1 : 2;
    }
    // A clear code, then a code not yet in the table (its string is the
    // previous string and its own first byte) twice over.
    c.push_back(256);
    root(5);
    c.push_back(258);
    pixels += 2;
    c.push_back(259);
    pixels += 3;
    while (pixels % width != 0)
        root(pixels);
    c.push_back(257);
    s.width = width;
    s.height = pixels / width;
    return s;
}

} // namespace

class TestGifDecoder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(!test::dataTreeDir().isEmpty(), "TALVO_TREE_DIR names no generated tree"); }

    // Every GIF of the course goes through the fast decoder and comes out as
    // Qt's reader gives it.
    void courseGifsTakeTheFastPathWithQtsPixels()
    {
        TempWorkDir tree(true);
        QStringList names;
        QDirIterator it(tree.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive))
                names << QDir(tree.path()).relativeFilePath(path);
        }
        QVERIFY2(names.size() >= 100, qPrintable(QString::number(names.size())));
        for (const QString &name : names) {
            const QByteArray data = tree.read(name);
            const QImage expected = qtImage(data);
            QVERIFY2(!expected.isNull(), qPrintable(name));
            const qint64 before = fastGifDecodes();
            QString error;
            const Picture p = loadPicture(QString(name).replace(QLatin1Char('/'), QLatin1Char('\\')), &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY2(fastGifDecodes() == before + 1, qPrintable(name + QStringLiteral(" went to Qt's reader")));
            const QString diff = difference(p.image, expected);
            QVERIFY2(diff.isEmpty(), qPrintable(name + QStringLiteral(": ") + diff));
            QCOMPARE(p.naturalSize, expected.size());
        }
    }

    void loadsAsQtDoes_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<bool>("fast"); // the fast decoder takes it

        auto row = [](const char *name, const GifSpec &s, bool fast) { QTest::newRow(name) << writeGif(s) << fast; };
        GifSpec s;
        row("2-bit table", s, true);

        s = GifSpec();
        s.globalColors = 2;
        s.pixel = [](int x, int y) { return (x + y / 2) % 2; };
        row("1-bit table", s, true);

        s = GifSpec();
        s.globalColors = 16;
        s.pixel = [](int x, int y) { return noise(x, y) & 15; };
        row("4-bit table, noise", s, true);

        s = GifSpec();
        s.globalColors = 256;
        s.width = 200;
        s.height = 120;
        s.pixel = [](int x, int y) { return (noise(x, y) & 255) < 40 ? noise(y, x) & 255 : (x / 10 + y / 7) & 255; };
        row("8-bit table, runs and noise", s, true);

        // Far more codes than a table holds: giflib clears it as it fills.
        s.width = 400;
        s.height = 300;
        s.pixel = [](int x, int y) { return noise(x, y) & 255; };
        row("8-bit noise, cleared table", s, true);

        s = GifSpec();
        s.width = 100;
        s.height = 90;
        s.pixel = [](int, int) { return 2; };
        row("one color", s, true);

        s = GifSpec();
        s.localColors = 8;
        s.pixel = [](int x, int y) { return (x * y) % 8; };
        row("local table over the global one", s, true);

        s.globalColors = 0;
        row("local table alone", s, true);

        s = GifSpec();
        s.gif89 = false;
        row("GIF87a", s, true);

        s = GifSpec();
        s.extensions = true;
        s.disposal = DISPOSE_DO_NOT; // no transparency, yet a control block
        row("comment, looping and control blocks", s, true);

        s = GifSpec();
        s.disposal = DISPOSE_BACKGROUND;
        row("disposal to background", s, true);

        s = GifSpec();
        s.disposal = DISPOSE_PREVIOUS;
        row("disposal to previous", s, true);

        s = GifSpec();
        s.secondFrame = true;
        row("second frame", s, true);

        s = GifSpec();
        s.transparent = 1;
        row("transparent index", s, true);

        s.transparent = 200;
        row("transparent index beyond the table", s, true);

        s = GifSpec();
        s.width = 33;
        s.height = 37;
        s.interlaced = true;
        s.pixel = [](int x, int y) { return (noise(x, y) & 1) ? y % 4 : x % 4; };
        row("interlaced", s, true);

        s.transparent = 0;
        row("interlaced, transparent index", s, true);

        // Qt's reader puts the rows of 3 or 4 out of the passes' order.
        for (int height = 1; height <= 17; ++height) {
            s = GifSpec();
            s.width = 5;
            s.height = height;
            s.interlaced = true;
            s.pixel = [](int x, int y) { return (x + y) % 4; };
            QTest::newRow(qPrintable(QStringLiteral("interlaced, %1 rows").arg(height)))
                << writeGif(s) << (height != 3 && height != 4);
        }

        // Rows of one color each, so that a row out of place shows.
        s = GifSpec();
        s.width = 4;
        s.height = 9;
        s.globalColors = 16;
        s.pixel = [](int, int y) { return y; };
        row("nine plain rows", s, true);
        s.interlaced = true;
        row("nine plain rows, interlaced", s, true);

        // Codes not yet in the table when they come (KwKwK): the previous
        // string and its own first byte.
        s = GifSpec();
        s.globalColors = 2;
        s.width = 8;
        s.height = 2;
        // 1 | 11 (6) | 111 (7) | 0 | 00 (9) | 000 (10) | 1110 (8), the end.
        s.codes = {4, 1, 6, 7, 0, 9, 10, 8, 5};
        row("codes not yet in the table", s, true);

        s = fullTable(64);
        row("full table, no clear code", s, true);

        // What the decoder leaves to Qt.
        s = GifSpec();
        s.frame = QRect(0, 0, 20, 16);
        row("image narrower than the screen", s, false);
        s.frame = QRect(4, 2, 20, 14);
        row("image inside the screen", s, false);
        s.frame = QRect(2, 0, 24, 16);
        row("image past the screen", s, false);

        s = GifSpec();
        s.transparent = 1;
        s.frame = QRect(2, 3, 10, 5);
        row("small image, transparent index", s, false);

        s = GifSpec();
        s.pixel = [](int x, int y) { return noise(x, y) & 3; };
        const QByteArray whole = writeGif(s);
        QTest::newRow("truncated in the data") << whole.left(whole.size() / 2) << false;
        QTest::newRow("without the end of its data") << whole.left(whole.size() - 2) << false;
        QTest::newRow("truncated in the header") << whole.left(20) << false;
        QTest::newRow("trailer missing") << whole.left(whole.size() - 1) << true;
        QTest::newRow("junk after the image") << whole + "junk" << true;

        QByteArray noTable = whole;
        noTable[10] = char(noTable[10] & 0x7F);
        noTable.remove(13, 3 * s.globalColors);
        QTest::newRow("no color table") << noTable << false;

        for (int codeSize : {0, 1, 9, 12, 13}) {
            QByteArray odd = whole;
            odd[codeSizeOffset(s)] = char(codeSize);
            QTest::newRow(qPrintable(QStringLiteral("code size %1").arg(codeSize))) << odd << false;
        }

        s = GifSpec();
        s.globalColors = 2;
        s.width = 3;
        s.height = 1;
        s.codes = {4, 1, 0, 3, 5};
        row("index beyond the color table", s, false);
        s.codes = {4, 6, 0, 1, 5};
        row("first code not a root", s, false);
        s.codes = {4, 1, 0, 1, 1, 5};
        row("more pixels than the image", s, false);
        s.codes = {4, 1, 0, 5};
        row("fewer pixels than the image", s, false);
        s.width = 4;
        s.codes = {4, 1, 0, 1, 1}; // four pixels in 16 bits, nothing after
        row("no end code", s, false);
        s.width = 3;
        s.codes = {4, 1, 4, 0, 4, 1, 5};
        row("clear codes between pixels", s, true);
        s.codes = {1, 0, 1, 5};
        row("no clear code first", s, true);
        s.codes = {4, 1, 0, 1, 5, 0, 0};
        row("codes after the end code", s, true);

        s = GifSpec();
        s.globalColors = 16; // codes of 5 bits: room for codes beyond the table
        s.width = 3;
        s.height = 1;
        s.codes = {16, 1, 0, 25, 17};
        row("code beyond the table", s, false);
        s.codes = {16, 1, 0, 20, 17};
        row("code past the next entry", s, false);

        s = GifSpec();
        s.transparent = 1;
        const QByteArray transparent = writeGif(s);
        QTest::newRow("control block of 3 bytes")
            << replaced(transparent, QByteArray::fromHex("21F904"), QByteArray::fromHex("21F903")) << false;
        QTest::newRow("control block of 5 bytes")
            << replaced(transparent, QByteArray::fromHex("21F904"), QByteArray::fromHex("21F905")) << false;
        s = GifSpec();
        s.extensions = true;
        QTest::newRow("empty application block")
            << replaced(writeGif(s), QByteArray::fromHex("21FF0B"), QByteArray::fromHex("21FF00")) << false;
        QTest::newRow("empty screen") << replaced(whole, QByteArray::fromHex("18001000"),
                                                  QByteArray::fromHex("00000000"))
                                      << false;
    }
    void loadsAsQtDoes()
    {
        QFETCH(QByteArray, gif);
        QFETCH(bool, fast);
        QVERIFY(!gif.isEmpty());
        const QImage expected = qtImage(gif);
        const std::optional<QImage> decoded = decodeGif(gif);
        QCOMPARE(decoded.has_value(), fast);
        if (decoded) {
            const QString diff = difference(*decoded, expected);
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        }
        TempWorkDir dir;
        dir.write(QStringLiteral("imagenes/fig.gif"), gif);
        const qint64 before = fastGifDecodes();
        const Picture p = loadPicture(QStringLiteral("imagenes\\fig.gif"));
        QCOMPARE(fastGifDecodes() - before, fast ? 1 : 0);
        const QString diff = difference(p.image, expected);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

QTEST_GUILESS_MAIN(TestGifDecoder)
#include "test_gif_decoder.moc"
