/*
 * Builds a placeable Windows metafile in memory. Each drawing call appends one record to records_:
 * a 32-bit word count, a 16-bit function number, then the parameters. finish() puts the placeable
 * header and the metafile header in front and the end record behind. Calls that create objects
 * write their record and then claim a handle slot through addObject, so selectObject and
 * deleteObject accept only indexes those calls returned and that are not yet deleted. maxRecord_
 * and objects_ grow as records are added, and finish() is const, so it can be called at any point
 * and reflects everything recorded so far.
 */
#include "wmf_writer.h"

#include "app/storage/sequential_file.h"
#include "app/pictures/wmf_records.h"

#include <QtEndian>

#include <algorithm>
#include <optional>

namespace talvo::tools {

namespace {

using namespace wmf_records;

// Little-endian output for the writer.
void put16(QByteArray &out, int value)
{
    // Truncating to 16 bits writes a negative int in two's complement: -1 gives the bytes FF FF.
    const quint16 v = quint16(value);
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, int(value & 0xFFFF));
    put16(out, int(value >> 16));
}

quint16 coord(int value)
{
    // Clamps to the signed 16-bit range and reinterprets the result as unsigned: 40000 is written
    // as 32767, and -5 as 0xFFFB.
    return quint16(qint16(std::clamp(value, -32768, 32767)));
}

QVector<quint16> colorWords(QRgb color)
{
    // A COLORREF as two words: red in the low byte and green in the high byte of the first, blue
    // in the low byte of the second. Alpha is dropped.
    return {quint16(qRed(color) | (qGreen(color) << 8)), quint16(qBlue(color))};
}

// A point count and the points, at most 32767 of them.
QVector<quint16> pointWords(const QVector<QPoint> &points)
{
    // The first word is the count, and the loop stops at it, so points past the 32767th are never
    // written.
    QVector<quint16> p{quint16(std::min<qsizetype>(points.size(), 32767))};
    for (qsizetype i = 0; i < p[0]; ++i)
        p << coord(points[i].x()) << coord(points[i].y());
    return p;
}

QByteArray cp1252Bytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Each character is encoded on its own, so one that Windows-1252 cannot hold becomes a
        // single "?" and leaves the rest unchanged.
        const std::optional<QByteArray> b = Cp1252::encode(QString(c));
        out.append(b ? *b : QByteArray("?"));
    }
    return out;
}

// A device-independent bitmap of `image`, bottom-up, 8-bit with its palette
// when the image is indexed, 24-bit otherwise.
QByteArray dibBytes(const QImage &source)
{
    // An Indexed8 image keeps its palette only when it has 1 to 256 colors. Any other image is
    // converted to RGB32 and written as 24-bit.
    const bool indexed =
        source.format() == QImage::Format_Indexed8 && source.colorCount() > 0 && source.colorCount() <= 256;
    const QImage image = indexed ? source : source.convertToFormat(QImage::Format_RGB32);
    const int bits = indexed ? 8 : 24;
    const int width = image.width();
    const int height = image.height();
    // Each row is padded to a multiple of four bytes: 10 pixels at 24 bits is 30 bytes, stored as
    // 32; at 8 bits, 10 bytes are stored as 12.
    const int stride = ((width * bits + 31) / 32) * 4;
    const QVector<QRgb> table = indexed ? image.colorTable() : QVector<QRgb>();
    QByteArray out;
    // A 40-byte BITMAPINFOHEADER: size, width, a positive height (rows bottom-up), one plane, bit
    // count, compression, image size, resolution, then palette counts.
    put32(out, 40);
    put32(out, quint32(width));
    put32(out, quint32(height));
    put16(out, 1);
    put16(out, bits);
    put32(out, 0); // uncompressed
    put32(out, quint32(stride * height));
    put32(out, 3780); // 96 dpi
    put32(out, 3780);
    put32(out, quint32(table.size()));
    put32(out, 0);
    // Each palette entry is written as blue, green, red, then a zero byte.
    for (const QRgb c : table) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    // Rows are written from the image's bottom row to its top, the order a positive height
    // declares.
    for (int row = height - 1; row >= 0; --row) {
        QByteArray line(stride, '\0');
        const uchar *src = image.constScanLine(row);
        for (int x = 0; x < width; ++x) {
            if (indexed) {
                line[x] = char(src[x]);
            } else {
                const QRgb c = reinterpret_cast<const QRgb *>(src)[x];
                // 24-bit pixels are stored blue, green, red. The padding bytes at the row's end
                // stay zero from the line's initialisation.
                line[3 * x] = char(qBlue(c));
                line[3 * x + 1] = char(qGreen(c));
                line[3 * x + 2] = char(qRed(c));
            }
        }
        out.append(line);
    }
    return out;
}

} // namespace

WmfWriter::WmfWriter(int width, int height, int unitsPerInch)
    : width_(std::clamp(width, 1, 32767)),
      height_(std::clamp(height, 1, 32767)),
      unitsPerInch_(std::clamp(unitsPerInch, 1, 65535))
{
    // Sizes are clamped to what the 16-bit header fields hold. These window records are the first
    // records written, so every drawing record follows them.
    setWindow(0, 0, width_, height_);
}

void WmfWriter::setWindow(int x, int y, int w, int h)
{
    // Metafile records take their parameters in reverse order, so y comes before x and the height
    // before the width. The same holds for every record below.
    record(kSetWindowOrg, {coord(y), coord(x)});
    record(kSetWindowExt, {coord(h), coord(w)});
}

int WmfWriter::addObject()
{
    // The reader puts each new object in the lowest free slot; so do we.
    int index = int(slots_.indexOf(false));
    if (index < 0) {
        index = int(slots_.size());
        slots_.append(true);
    } else {
        slots_[index] = true;
    }
    // objects_ is the most slots ever held, and the header reports it as the object count.
    objects_ = std::max(objects_, int(slots_.size()));
    return index;
}

bool WmfWriter::isObject(int index) const
{
    if (index >= 0 && index < slots_.size() && slots_[index])
        return true;
    // An index never created, or already deleted, gets a warning and no record.
    qWarning("WmfWriter: no object %d", index);
    return false;
}

int WmfWriter::createPen(int style, int width, QRgb color)
{
    // LOGPEN: style, then the width as a point whose y word is 0, then the color.
    record(kCreatePenIndirect, QVector<quint16>{quint16(style), coord(width), 0} + colorWords(color));
    return addObject();
}

int WmfWriter::createBrush(int style, QRgb color)
{
    // LOGBRUSH: style, color, then a hatch word of 0.
    record(kCreateBrushIndirect, QVector<quint16>{quint16(style)} + colorWords(color) + QVector<quint16>{0});
    return addObject();
}

int WmfWriter::createFont(int height, int weight, bool italic, const QString &face)
{
    QByteArray p;
    put16(p, coord(height));
    put16(p, 0); // width: the face's own
    put16(p, 0); // escapement
    put16(p, 0); // orientation
    put16(p, weight);
    p.append(char(italic ? 1 : 0));
    p.append('\0');    // underline
    p.append('\0');    // strike-out
    p.append('\0');    // ANSI character set
    p.append(4, '\0'); // precisions, quality, pitch and family
    // The face name is cut to kFaceBytes - 1 bytes and zero-padded to exactly kFaceBytes, so it
    // always ends with at least one zero byte.
    QByteArray name = cp1252Bytes(face).left(kFaceBytes - 1);
    name.append(QByteArray(kFaceBytes - name.size(), '\0'));
    p.append(name);
    recordBytes(kCreateFontIndirect, p);
    return addObject();
}

void WmfWriter::selectObject(int index)
{
    if (isObject(index))
        record(kSelectObject, {quint16(index)});
}

void WmfWriter::deleteObject(int index)
{
    if (!isObject(index))
        return;
    record(kDeleteObject, {quint16(index)});
    // The slot is freed only after the delete record is written, and addObject may then hand this
    // index out again.
    slots_[index] = false;
}

void WmfWriter::setTextColor(QRgb color)
{
    record(kSetTextColor, colorWords(color));
}

void WmfWriter::setBkColor(QRgb color)
{
    record(kSetBkColor, colorWords(color));
}

void WmfWriter::setBkMode(bool transparent)
{
    // 1 means transparent and 2 opaque. A zero word follows.
    record(kSetBkMode, {quint16(transparent ? 1 : 2), 0});
}

void WmfWriter::moveTo(int x, int y)
{
    record(kMoveTo, {coord(y), coord(x)});
}

void WmfWriter::lineTo(int x, int y)
{
    record(kLineTo, {coord(y), coord(x)});
}

void WmfWriter::rectangle(int left, int top, int right, int bottom)
{
    record(kRectangle, {coord(bottom), coord(right), coord(top), coord(left)});
}

void WmfWriter::ellipse(int left, int top, int right, int bottom)
{
    record(kEllipse, {coord(bottom), coord(right), coord(top), coord(left)});
}

void WmfWriter::polyline(const QVector<QPoint> &points)
{
    record(kPolyline, pointWords(points));
}

void WmfWriter::polygon(const QVector<QPoint> &points)
{
    record(kPolygon, pointWords(points));
}

void WmfWriter::textOut(int x, int y, const QString &text)
{
    // The length is one signed 16-bit word, hence the 32767-byte cap. The text is padded to an
    // even length before the coordinates: "abc" gives length 3, four bytes of text, then y and x.
    const QByteArray bytes = cp1252Bytes(text).left(32767);
    QByteArray p;
    put16(p, int(bytes.size()));
    p.append(bytes);
    if (p.size() % 2)
        p.append('\0');
    put16(p, coord(y));
    put16(p, coord(x));
    recordBytes(kTextOut, p);
}

void WmfWriter::extTextOut(int x, int y, const QString &text)
{
    const QByteArray bytes = cp1252Bytes(text).left(32767);
    QByteArray p;
    // Here the coordinates come before the text. With options 0, no clip rectangle or advance
    // array follows, and recordBytes pads an odd byte count.
    put16(p, coord(y));
    put16(p, coord(x));
    put16(p, int(bytes.size()));
    put16(p, 0); // no options, so no rectangle; no advances either
    p.append(bytes);
    recordBytes(kExtTextOut, p);
}

void WmfWriter::stretchDib(int x, int y, int w, int h, const QImage &image)
{
    bitmapRecord(kStretchDib, x, y, w, h, image);
}

void WmfWriter::dibStretchBlt(int x, int y, int w, int h, const QImage &image)
{
    bitmapRecord(kDibStretchBlt, x, y, w, h, image);
}

// StretchDIB and DIBStretchBlt differ only in StretchDIB's color-usage word.
void WmfWriter::bitmapRecord(quint16 function, int x, int y, int w, int h, const QImage &image)
{
    // A null image writes no record at all.
    if (image.isNull())
        return;
    QByteArray p;
    // The raster operation comes first. Then come the source size and a source origin of 0,0, then
    // the destination rectangle, all reversed, then the DIB. Image sizes pass through the same
    // 16-bit clamp.
    put32(p, kSrcCopy);
    if (function == kStretchDib)
        put16(p, 0); // colors are RGB values
    put16(p, coord(image.height()));
    put16(p, coord(image.width()));
    put16(p, 0);
    put16(p, 0);
    put16(p, coord(h));
    put16(p, coord(w));
    put16(p, coord(y));
    put16(p, coord(x));
    p.append(dibBytes(image));
    recordBytes(function, p);
}

QByteArray WmfWriter::finish() const
{
    QByteArray out;
    // Aldus placeable header; the checksum is the XOR of its first ten words.
    QByteArray placeable;
    put32(placeable, kPlaceableKey);
    // A zero handle, then a bounding box from 0,0 to width_, height_.
    put16(placeable, 0); // no handle
    put16(placeable, 0);
    put16(placeable, 0);
    put16(placeable, width_);
    put16(placeable, height_);
    put16(placeable, unitsPerInch_);
    put32(placeable, 0);
    quint16 checksum = 0;
    // The ten words are everything written so far: key (two), handle, the four box values, units
    // per inch and the reserved field (two).
    for (int i = 0; i < 10; ++i)
        checksum ^= qFromLittleEndian<quint16>(placeable.constData() + 2 * i);
    put16(placeable, checksum);
    out.append(placeable);

    const quint32 eofWords = 3;
    // Counted in 16-bit words: the header, every record and the 3-word end record. records_ always
    // has an even length because recordBytes pads each record.
    const quint32 totalWords = kHeaderWords + quint32(records_.size() / 2) + eofWords;
    put16(out, 1); // in memory
    put16(out, kHeaderWords);
    put16(out, 0x0300);
    put32(out, totalWords);
    put16(out, objects_);
    // The largest record is never reported as less than the end record, so an empty metafile still
    // reports 3.
    put32(out, std::max(maxRecord_, eofWords));
    put16(out, 0);
    out.append(records_);
    put32(out, eofWords);
    put16(out, kEof);
    return out;
}

void WmfWriter::record(quint16 function, const QVector<quint16> &params)
{
    QByteArray bytes;
    for (const quint16 w : params)
        put16(bytes, w);
    recordBytes(function, bytes);
}

void WmfWriter::recordBytes(quint16 function, const QByteArray &params)
{
    QByteArray p = params;
    // An odd parameter byte count gets a zero pad so the word count is exact: 5 bytes become 6,
    // and the record is 3 + 3 = 6 words.
    if (p.size() % 2)
        p.append('\0');
    const quint32 words = 3 + quint32(p.size() / 2);
    put32(records_, words);
    put16(records_, function);
    records_.append(p);
    maxRecord_ = std::max(maxRecord_, words);
}

} // namespace talvo::tools
