#include "wmf.h"
#include "wmf_records.h"

#include "app/basics/numeric.h"
#include "app/storage/sequential_file.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <queue>

namespace talvo {

namespace {

using namespace wmf_records;

constexpr int kScreenDpi = 96;
// A bitmap inside a metafile is decoded whole before it is stretched; these
// bound what a damaged size field can make us allocate.
constexpr qint64 kMaxDibSide = 16384;
constexpr qint64 kMaxDibPixels = qint64(4096) * 4096;
// Painting time grows with what a record covers, and a few bytes can ask for
// a shape over the whole surface: thousands of them would hold the program
// for a minute. Every record is charged an estimate of its work, in units of
// roughly a nanosecond of painting, and a metafile whose total passes this
// budget is refused. The estimate is made in a first pass over the records,
// which paints nothing, so that a hostile file is refused before any of its
// work is done. Real pictures use a small fraction of it (the cover, one
// bitmap of 640 x 239 pixels, about a million).
constexpr double kMaxWork = kWmfMaxWork;
constexpr double kRecordWork = 16;
// Preparing a font not used before (face lookup, glyphs at a new size).
constexpr double kNewFontWork = 2e6;
constexpr double kGlyphWork = 1024;
// A one-pixel pen is drawn pixel by pixel, far slower than a fill.
constexpr double kCosmeticPixelWork = 160;

// The parameters of one record, read with bounds checks done once per record.
class Params {
public:
    Params(const uchar *data, qsizetype size) : data_(data), size_(size) {}
    qsizetype size() const { return size_; }
    bool has(qsizetype bytes) const { return bytes >= 0 && bytes <= size_; }
    // Callers check has() first.
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(data_ + at); }
    qint16 i16(qsizetype at) const { return qFromLittleEndian<qint16>(data_ + at); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(data_ + at); }
    qint32 i32(qsizetype at) const { return qFromLittleEndian<qint32>(data_ + at); }
    const uchar *at(qsizetype at) const { return data_ + at; }
    QRgb color(qsizetype at) const { return qRgb(data_[at], data_[at + 1], data_[at + 2]); }

private:
    const uchar *data_;
    qsizetype size_;
};

struct LogPen {
    int style = 0; // PS_SOLID
    int width = 0;
    QRgb color = qRgb(0, 0, 0);
};

struct LogFont {
    int height = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString face;
};

struct GdiObject {
    enum Kind { Empty, Pen, Brush, Font, Other } kind = Empty;
    LogPen pen;
    QBrush brush;
    LogFont font;
};

// Decodes a device-independent bitmap (BITMAPINFOHEADER, color table, bits)
// into an RGB image. Empty optional with `error` set when the bitmap is damaged;
// a null image (no error) when it is of a kind we do not draw.
std::optional<QImage> decodeDib(const uchar *data, qsizetype size, QString *error)
{
    const Params p(data, size);
    if (!p.has(40)) {
        *error = QStringLiteral("mapa de bits truncado");
        return std::nullopt;
    }
    const quint32 headerSize = p.u32(0);
    if (headerSize < 40 || !p.has(headerSize)) {
        *error = QStringLiteral("cabecera de mapa de bits no válida");
        return std::nullopt;
    }
    const qint64 width = p.i32(4);
    const qint64 rawHeight = p.i32(8);
    const int bitCount = p.u16(14);
    const quint32 compression = p.u32(16);
    const quint32 colorsUsed = p.u32(32);
    const bool topDown = rawHeight < 0;
    const qint64 height = topDown ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide || width * height > kMaxDibPixels) {
        *error = QStringLiteral("dimensiones de mapa de bits no válidas");
        return std::nullopt;
    }
    const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if ((!indexed && bitCount != 24 && bitCount != 32) || compression != 0)
        return QImage(); // a bitmap kind we leave undrawn
    qint64 tableEntries = 0;
    if (indexed) {
        const qint64 most = qint64(1) << bitCount;
        if (colorsUsed > most) {
            *error = QStringLiteral("paleta de mapa de bits no válida");
            return std::nullopt;
        }
        tableEntries = colorsUsed ? colorsUsed : most;
    } else if (colorsUsed <= 256) {
        tableEntries = colorsUsed; // an optional palette hint before the bits
    } else {
        *error = QStringLiteral("paleta de mapa de bits no válida");
        return std::nullopt;
    }
    const qint64 tableAt = headerSize;
    const qint64 bitsAt = tableAt + 4 * tableEntries;
    const qint64 stride = ((width * bitCount + 31) / 32) * 4;
    if (!p.has(bitsAt) || stride * height > size - bitsAt) {
        *error = QStringLiteral("mapa de bits truncado");
        return std::nullopt;
    }
    QVector<QRgb> palette;
    if (indexed) {
        palette.reserve(int(tableEntries));
        for (qint64 i = 0; i < tableEntries; ++i) {
            const uchar *q = p.at(tableAt + 4 * i); // blue, green, red, reserved
            palette.append(qRgb(q[2], q[1], q[0]));
        }
    }
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull()) {
        *error = QStringLiteral("sin memoria para el mapa de bits");
        return std::nullopt;
    }
    for (qint64 row = 0; row < height; ++row) {
        const uchar *src = p.at(bitsAt + stride * row);
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(int(topDown ? row : height - 1 - row)));
        for (qint64 x = 0; x < width; ++x) {
            if (indexed) {
                const qint64 bit = x * bitCount;
                const int shift = 8 - bitCount - int(bit % 8);
                const int index = (src[bit / 8] >> shift) & ((1 << bitCount) - 1);
                // An index past the palette shows black rather than reading beyond it.
                dst[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            } else {
                const uchar *q = src + x * (bitCount / 8);
                dst[x] = qRgb(q[2], q[1], q[0]);
            }
        }
    }
    return image;
}

// Plays the records of one metafile onto a painter, keeping the state a
// Windows device context keeps while a metafile is played. Without a painter
// it only follows the state and charges each record's work: the estimate.
class Player {
public:
    Player(QPainter *painter, const QRect &bounds, const QSize &size)
        : painter_(painter), size_(size), org_(bounds.topLeft()), ext_(bounds.size())
    {
        // The defaults of a fresh device context: black pen, white brush,
        // black text on an opaque white background.
        brush_ = QBrush(Qt::white);
        if (painter_) {
            painter_->setRenderHint(QPainter::Antialiasing, false);
            painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter_->setRenderHint(QPainter::TextAntialiasing, true);
        }
    }

    // False with `error` set at the first damaged record.
    bool play(const uchar *data, qsizetype size, QString *error);
    double work() const { return work_; }

private:
    bool fail(const QString &why)
    {
        error_ = why;
        return false;
    }
    bool incomplete(quint16 function)
    {
        return fail(QStringLiteral("registro 0x%1 incompleto").arg(function, 4, 16, QLatin1Char('0')));
    }
    bool record(quint16 function, const Params &p);
    bool charge(double units);
    double shapeWork(const QPolygonF &outline, bool closed, bool filled) const;
    double surfaceArea(const QRectF &r) const;
    bool drawShape(const QPolygonF &outline, quint16 function);
    bool create(const GdiObject &object);
    bool objectIndex(const Params &p, quint16 function, int *index);

    double sx() const { return double(size_.width()) / ext_.width(); }
    double sy() const { return double(size_.height()) / ext_.height(); }
    QPointF map(int x, int y) const { return QPointF((x - org_.x()) * sx(), (y - org_.y()) * sy()); }
    QRectF mapRect(int left, int top, int right, int bottom) const
    {
        return QRectF(map(left, top), map(right, bottom)).normalized();
    }
    QPen realPen() const;
    QFont realFont() const;
    void useShapeTools();
    bool points(const Params &p, quint16 function, QPolygonF *out);
    bool drawText(int x, int y, const QByteArray &bytes, const QVector<int> &dx);
    bool drawDib(const Params &p, quint16 function);

    QPainter *painter_; // null while estimating
    QSize size_;
    QPoint org_;
    QSize ext_;
    QVector<GdiObject> table_;
    // The free slots of the table, lowest on top: a new object takes the
    // lowest without a search through a table of up to 65535 slots.
    std::priority_queue<int, std::vector<int>, std::greater<int>> free_;
    LogPen pen_;
    QBrush brush_;
    LogFont font_;
    QRgb textColor_ = qRgb(0, 0, 0);
    QRgb bkColor_ = qRgb(255, 255, 255);
    bool transparent_ = false;
    QPointF position_;
    QString error_;
    double work_ = 0;
    QSet<QString> fontsUsed_;
};

bool Player::play(const uchar *data, qsizetype size, QString *error)
{
    // The object table's size comes from the metafile header.
    const Params header(data, size);
    table_.resize(header.u16(10));
    std::vector<int> indexes(size_t(table_.size()));
    std::iota(indexes.begin(), indexes.end(), 0);
    free_ = decltype(free_)(std::greater<int>(), std::move(indexes));
    qsizetype pos = kHeaderWords * 2;
    for (;;) {
        if (size - pos < 6) {
            *error = QStringLiteral("metarchivo truncado");
            return false;
        }
        const qint64 words = qFromLittleEndian<quint32>(data + pos);
        const quint16 function = qFromLittleEndian<quint16>(data + pos + 4);
        if (words < 3) {
            *error = QStringLiteral("registro de tamaño no válido");
            return false;
        }
        if (words * 2 > size - pos) {
            *error = QStringLiteral("metarchivo truncado");
            return false;
        }
        if (function == kEof)
            return true;
        if (!charge(kRecordWork) || !record(function, Params(data + pos + 6, qsizetype(words * 2 - 6)))) {
            *error = error_;
            return false;
        }
        pos += qsizetype(words * 2);
    }
}

bool Player::create(const GdiObject &object)
{
    // A new object takes the lowest free slot of the table.
    if (free_.empty())
        return fail(QStringLiteral("tabla de objetos llena"));
    table_[free_.top()] = object;
    free_.pop();
    return true;
}

bool Player::objectIndex(const Params &p, quint16 function, int *index)
{
    if (!p.has(2))
        return incomplete(function);
    *index = p.u16(0);
    if (*index >= table_.size() || table_[*index].kind == GdiObject::Empty)
        return fail(QStringLiteral("objeto %1 inexistente").arg(*index));
    return true;
}

bool Player::charge(double units)
{
    work_ += units;
    return work_ <= kMaxWork || fail(QStringLiteral("metarchivo demasiado complejo para dibujarlo"));
}

double Player::surfaceArea(const QRectF &r) const
{
    const QRectF inside = r.normalized().intersected(QRectF(QPointF(0, 0), QSizeF(size_)));
    return inside.isEmpty() ? 0.0 : inside.width() * inside.height();
}

// What painting `outline` (a polygon, or a polyline when not `closed`) with
// the current pen and brush costs, in work units. The rasteriser's work grows
// with the area covered within the surface, with the rows each edge crosses
// and, when many edges cross the same rows, with the square of their number
// (a zigzag of a thousand full-height edges takes seconds). A wide pen is
// filled as an outline of two edges per segment; a dashed one adds a piece
// every few pixels.
double Player::shapeWork(const QPolygonF &outline, bool closed, bool filled) const
{
    const QPen pen = realPen();
    const bool stroked = pen.style() != Qt::NoPen;
    const double penWidth = std::max(1.0, pen.widthF());
    const double margin = (stroked ? penWidth / 2 : 0) + 1;
    const qsizetype n = outline.size();
    double work = 64 + 8 * double(n);
    const QRectF box = outline.boundingRect()
                           .adjusted(-margin, -margin, margin, margin)
                           .intersected(QRectF(QPointF(0, 0), QSizeF(size_)));
    if (box.isEmpty() || n == 0)
        return work;
    const double rows = std::max(1.0, box.height());
    const double area = box.width() * box.height();
    const qsizetype segments = closed ? n : n - 1;
    double span = 0;   // rows crossed by the edges, within the box
    double length = 0; // pixels run along the edges, at most the box's perimeter each
    for (qsizetype i = 0; i < segments; ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[(i + 1) % n];
        const double top = std::clamp(std::min(a.y(), b.y()) - margin, box.top(), box.bottom());
        const double bottom = std::clamp(std::max(a.y(), b.y()) + margin, box.top(), box.bottom());
        span += bottom - top + 1;
        length += std::min(std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()), box.width() + box.height()) + 1;
    }
    if (filled && brush_.style() != Qt::NoBrush)
        work += area + span + span * span / rows;
    if (stroked) {
        if (pen.widthF() == 0) { // cosmetic: a pixel at a time along each edge
            work += kCosmeticPixelWork * length;
        } else {
            const double edges = 2 * span;
            work += area + edges + edges * edges / rows;
        }
        if (pen.style() != Qt::SolidLine)
            work += 16 * length / penWidth;
    }
    return work;
}

bool Player::drawShape(const QPolygonF &outline, quint16 function)
{
    const bool closed = function != kPolyline && function != kLineTo;
    if (!charge(shapeWork(outline, closed, closed)))
        return false;
    if (!painter_)
        return true;
    useShapeTools();
    switch (function) {
    case kLineTo: painter_->drawLine(outline[0], outline[1]); break;
    case kPolyline: painter_->drawPolyline(outline); break;
    case kPolygon: painter_->drawPolygon(outline); break;
    case kRectangle: painter_->drawRect(outline.boundingRect()); break;
    default: painter_->drawEllipse(outline.boundingRect()); break;
    }
    return true;
}

QPen Player::realPen() const
{
    Qt::PenStyle style;
    switch (pen_.style & 0x0F) {
    case 1: style = Qt::DashLine; break;
    case 2: style = Qt::DotLine; break;
    case 3: style = Qt::DashDotLine; break;
    case 4: style = Qt::DashDotDotLine; break;
    case 5: return QPen(Qt::NoPen);
    default: style = Qt::SolidLine; break; // solid, inside frame and the rest
    }
    // A width under one device pixel draws one pixel wide, as on screen.
    const double width = std::min(pen_.width * std::abs(sx()), double(kWmfMaxSide));
    QPen pen(QColor(pen_.color), width < 1.5 ? 0.0 : width, style, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

QFont Player::realFont() const
{
    QFont font(font_.face.isEmpty() ? QFont().family() : font_.face);
    // Heights are in logical units: negative is the character height, positive
    // the whole cell, zero a default size.
    const double scale = std::abs(sy());
    double em = font_.height == 0 ? 16.0 : std::abs(font_.height) * scale;
    em = std::clamp(em, 1.0, double(kWmfMaxSide));
    font.setPixelSize(std::max(1, roundHalfEven(em)));
    if (font_.height > 0) {
        const QFontMetricsF fm(font);
        const double cell = fm.ascent() + fm.descent();
        if (cell > 0)
            font.setPixelSize(std::max(1, roundHalfEven(std::clamp(em * em / cell, 1.0, double(kWmfMaxSide)))));
    }
    const int weight = font_.weight <= 0 ? 400 : std::clamp(font_.weight, 1, 1000);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(font_.italic);
    font.setUnderline(font_.underline);
    font.setStrikeOut(font_.strikeOut);
    return font;
}

void Player::useShapeTools()
{
    painter_->setPen(realPen());
    painter_->setBrush(brush_);
    painter_->setBackgroundMode(transparent_ ? Qt::TransparentMode : Qt::OpaqueMode);
    painter_->setBackground(QBrush(QColor(bkColor_)));
}

bool Player::points(const Params &p, quint16 function, QPolygonF *out)
{
    if (!p.has(2))
        return incomplete(function);
    const int count = p.i16(0);
    if (count < 0 || !p.has(2 + 4 * qsizetype(count)))
        return incomplete(function);
    out->reserve(count);
    for (int i = 0; i < count; ++i)
        out->append(map(p.i16(2 + 4 * i), p.i16(4 + 4 * i)));
    return true;
}

bool Player::drawText(int x, int y, const QByteArray &bytes, const QVector<int> &dx)
{
    // Priced from the logical font alone, so that the estimate prepares no
    // font: a glyph costs at most its square within the surface (the
    // character height bounds the size the font gets), and a font not used
    // before costs its preparation.
    const double em =
        std::clamp(font_.height == 0 ? 16.0 : std::abs(font_.height) * std::abs(sy()), 1.0, double(kWmfMaxSide));
    const double glyph = kGlyphWork + std::min(em * em, double(size_.width()) * size_.height());
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(font_.face)
                            .arg(roundHalfEven(em))
                            .arg(font_.height > 0)
                            .arg(font_.weight)
                            .arg(font_.italic);
    bool newFont = false;
    if (!fontsUsed_.contains(key)) {
        fontsUsed_.insert(key);
        newFont = true;
    }
    if (!charge((newFont ? kNewFontWork : 0) + glyph * double(bytes.size())))
        return false;
    if (!painter_)
        return true;
    const QString text = Cp1252::decode(bytes);
    const QFont font = realFont();
    painter_->setFont(font);
    painter_->setPen(QColor(textColor_));
    painter_->setBackgroundMode(transparent_ ? Qt::TransparentMode : Qt::OpaqueMode);
    painter_->setBackground(QBrush(QColor(bkColor_)));
    // The reference point is the top left corner of the text cell.
    const QPointF origin = map(x, y) + QPointF(0, QFontMetricsF(font).ascent());
    if (dx.isEmpty()) {
        painter_->drawText(origin, text);
        return true;
    }
    // Explicit advances place each character on its own.
    double advance = 0;
    for (int i = 0; i < text.size(); ++i) {
        painter_->drawText(origin + QPointF(advance, 0), QString(text[i]));
        if (i < dx.size())
            advance += dx[i] * sx();
    }
    return true;
}

bool Player::drawDib(const Params &p, quint16 function)
{
    // StretchDIB: raster operation, color usage, source and destination
    // rectangles (last field first), then the bitmap. DIBStretchBlt: the same
    // without the color usage.
    const bool stretchDib = function == kStretchDib;
    const qsizetype fields = stretchDib ? 6 : 4;
    const qsizetype bitmapAt = fields + 16;
    if (!p.has(bitmapAt))
        return incomplete(function);
    if (!stretchDib && p.size() == bitmapAt)
        return true; // the form without a bitmap fills with the brush pattern; not drawn
    if (stretchDib && p.u16(4) != 0)
        return true; // colors given as indexes into a logical palette; not drawn
    const int srcHeight = p.i16(fields);
    const int srcWidth = p.i16(fields + 2);
    const int ySrc = p.i16(fields + 4);
    const int xSrc = p.i16(fields + 6);
    const int destHeight = p.i16(fields + 8);
    const int destWidth = p.i16(fields + 10);
    const int yDest = p.i16(fields + 12);
    const int xDest = p.i16(fields + 14);
    // Decoding visits every pixel of the bitmap, whatever part of it is drawn.
    if (p.has(bitmapAt + 12)) {
        const double pixels = std::abs(double(p.i32(bitmapAt + 4))) * std::abs(double(p.i32(bitmapAt + 8)));
        if (!charge(4 * std::min(pixels, double(kMaxDibPixels))))
            return false;
    }
    if (!painter_) // the most the copy can cover; the bitmap is decoded when painting
        return charge(2 * surfaceArea(QRectF(map(xDest, yDest), map(xDest + destWidth, yDest + destHeight))));
    QString why;
    const std::optional<QImage> dib = decodeDib(p.at(bitmapAt), p.size() - bitmapAt, &why);
    if (!dib)
        return fail(why);
    if (dib->isNull() || srcWidth == 0 || srcHeight == 0 || destWidth == 0 || destHeight == 0)
        return true;
    // The source rectangle of StretchDIB counts rows from the bottom of a
    // bottom-up bitmap; DIBStretchBlt counts them from the top.
    const bool bottomUp = qFromLittleEndian<qint32>(p.at(bitmapAt + 8)) > 0;
    QRectF source(xSrc, stretchDib && bottomUp ? dib->height() - ySrc - srcHeight : ySrc, srcWidth, srcHeight);
    source = source.normalized().intersected(QRectF(dib->rect()));
    if (source.isEmpty())
        return true;
    QImage picture = dib->copy(source.toRect());
    // Negative extents mirror the picture, as they do on screen.
    const QPointF a = map(xDest, yDest);
    const QPointF b = map(xDest + destWidth, yDest + destHeight);
    const bool mirrorX = (b.x() < a.x()) != (srcWidth < 0);
    const bool mirrorY = (b.y() < a.y()) != (srcHeight < 0);
    if (!charge(2 * surfaceArea(QRectF(a, b))))
        return false;
    if (mirrorX || mirrorY)
        picture = picture.mirrored(mirrorX, mirrorY);
    // Every raster operation is played as a copy of the source.
    painter_->drawImage(QRectF(a, b).normalized(), picture);
    return true;
}

bool Player::record(quint16 function, const Params &p)
{
    switch (function) {
    case kSetWindowOrg:
        if (!p.has(4))
            return incomplete(function);
        org_ = QPoint(p.i16(2), p.i16(0));
        return true;
    case kSetWindowExt:
        if (!p.has(4))
            return incomplete(function);
        if (p.i16(0) == 0 || p.i16(2) == 0)
            return fail(QStringLiteral("extensión de ventana nula"));
        ext_ = QSize(p.i16(2), p.i16(0));
        return true;
    case kSetBkColor:
    case kSetTextColor:
        if (!p.has(4))
            return incomplete(function);
        (function == kSetBkColor ? bkColor_ : textColor_) = p.color(0);
        return true;
    case kSetBkMode:
        if (!p.has(2))
            return incomplete(function);
        transparent_ = p.u16(0) == kTransparent;
        return true;
    case kCreatePenIndirect: {
        if (!p.has(10))
            return incomplete(function);
        GdiObject o;
        o.kind = GdiObject::Pen;
        o.pen.style = p.u16(0);
        o.pen.width = std::abs(int(p.i16(2)));
        o.pen.color = p.color(6);
        return create(o);
    }
    case kCreateBrushIndirect: {
        if (!p.has(8))
            return incomplete(function);
        GdiObject o;
        o.kind = GdiObject::Brush;
        const QColor color(p.color(2));
        switch (p.u16(0)) {
        case 0: o.brush = QBrush(color); break;
        case 2: {
            static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                     Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            const quint16 hatch = p.u16(6);
            o.brush = QBrush(color, hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
            break;
        }
        default: o.brush = QBrush(Qt::NoBrush); break; // null and pattern styles
        }
        return create(o);
    }
    case kCreateFontIndirect: {
        if (!p.has(18))
            return incomplete(function);
        GdiObject o;
        o.kind = GdiObject::Font;
        o.font.height = p.i16(0);
        o.font.weight = p.i16(8);
        o.font.italic = *p.at(10) != 0;
        o.font.underline = *p.at(11) != 0;
        o.font.strikeOut = *p.at(12) != 0;
        const qsizetype faceBytes = std::min<qsizetype>(kFaceBytes, p.size() - 18);
        const QByteArray face(reinterpret_cast<const char *>(p.at(18)), faceBytes);
        const int end = face.indexOf('\0');
        o.font.face = Cp1252::decode(end < 0 ? face : face.left(end));
        return create(o);
    }
    case kCreatePalette:
    case kCreatePatternBrush:
    case kDibCreatePatternBrush:
    case kCreateRegion: {
        GdiObject o;
        o.kind = GdiObject::Other;
        return create(o);
    }
    case kSelectObject: {
        int index;
        if (!objectIndex(p, function, &index))
            return false;
        const GdiObject &o = table_[index];
        if (o.kind == GdiObject::Pen)
            pen_ = o.pen;
        else if (o.kind == GdiObject::Brush)
            brush_ = o.brush;
        else if (o.kind == GdiObject::Font)
            font_ = o.font;
        return true;
    }
    case kDeleteObject: {
        int index;
        if (!objectIndex(p, function, &index))
            return false;
        // What is selected stays in use; only the slot is freed.
        table_[index] = GdiObject();
        free_.push(index);
        return true;
    }
    case kMoveTo:
        if (!p.has(4))
            return incomplete(function);
        position_ = map(p.i16(2), p.i16(0));
        return true;
    case kLineTo: {
        if (!p.has(4))
            return incomplete(function);
        const QPointF from = position_;
        position_ = map(p.i16(2), p.i16(0));
        return drawShape(QPolygonF({from, position_}), function);
    }
    case kPolyline:
    case kPolygon: {
        QPolygonF polygon;
        if (!points(p, function, &polygon))
            return false;
        return drawShape(polygon, function);
    }
    case kRectangle:
    case kEllipse: {
        if (!p.has(8))
            return incomplete(function);
        return drawShape(QPolygonF(mapRect(p.i16(6), p.i16(4), p.i16(2), p.i16(0))), function);
    }
    case kTextOut: {
        if (!p.has(2))
            return incomplete(function);
        const int length = p.i16(0);
        const qsizetype padded = (qsizetype(length) + 1) / 2 * 2;
        if (length < 0 || !p.has(2 + padded + 4))
            return incomplete(function);
        const QByteArray bytes(reinterpret_cast<const char *>(p.at(2)), length);
        return drawText(p.i16(2 + padded + 2), p.i16(2 + padded), bytes, {});
    }
    case kExtTextOut: {
        if (!p.has(8))
            return incomplete(function);
        const int y = p.i16(0);
        const int x = p.i16(2);
        const int length = p.i16(4);
        const quint16 options = p.u16(6);
        qsizetype at = 8;
        QRectF rect;
        const bool withRect = options & (kEtoOpaque | kEtoClipped);
        if (withRect) {
            if (!p.has(at + 8))
                return incomplete(function);
            rect = mapRect(p.i16(at), p.i16(at + 2), p.i16(at + 4), p.i16(at + 6));
            at += 8;
        }
        const qsizetype padded = (qsizetype(length) + 1) / 2 * 2;
        if (length < 0 || !p.has(at + length))
            return incomplete(function);
        const QByteArray bytes(reinterpret_cast<const char *>(p.at(at)), length);
        at += padded;
        QVector<int> dx;
        if (length > 0 && p.has(at + 2 * qsizetype(length))) {
            dx.reserve(length);
            for (int i = 0; i < length; ++i)
                dx.append(p.i16(at + 2 * i));
        }
        if ((options & kEtoOpaque) && !charge(surfaceArea(rect)))
            return false;
        if (!painter_)
            return drawText(x, y, bytes, dx);
        painter_->save();
        if (options & kEtoOpaque)
            painter_->fillRect(rect, QColor(bkColor_));
        if (options & kEtoClipped)
            painter_->setClipRect(rect);
        const bool drawn = drawText(x, y, bytes, dx);
        painter_->restore();
        return drawn;
    }
    case kStretchDib:
    case kDibStretchBlt: return drawDib(p, function);
    default: return true; // a record we do not play
    }
}

} // namespace

QImage readWmf(const QByteArray &data, QString *error, WmfCost *cost)
{
    if (cost)
        *cost = WmfCost();
    QString why;
    auto failed = [&](const QString &message) {
        if (error)
            *error = message;
        return QImage();
    };
    const Params header(reinterpret_cast<const uchar *>(data.constData()), data.size());
    if (!header.has(kPlaceableSize) || header.u32(0) != kPlaceableKey)
        return failed(QStringLiteral("no es un metarchivo de Windows con cabecera colocable"));
    const int left = header.i16(6);
    const int top = header.i16(8);
    const int right = header.i16(10);
    const int bottom = header.i16(12);
    const int unitsPerInch = header.u16(14);
    if (right <= left || bottom <= top || unitsPerInch == 0)
        return failed(QStringLiteral("dimensiones del metarchivo no válidas"));
    const double width = double(right - left) * kScreenDpi / unitsPerInch;
    const double height = double(bottom - top) * kScreenDpi / unitsPerInch;
    if (width > kWmfMaxSide || height > kWmfMaxSide)
        return failed(QStringLiteral("dimensiones del metarchivo no válidas"));
    const QSize size(roundHalfEven(width), roundHalfEven(height));
    if (size.isEmpty())
        return failed(QStringLiteral("dimensiones del metarchivo no válidas"));

    const uchar *body = reinterpret_cast<const uchar *>(data.constData()) + kPlaceableSize;
    const qsizetype bodySize = data.size() - kPlaceableSize;
    const Params meta(body, bodySize);
    if (!meta.has(kHeaderWords * 2))
        return failed(QStringLiteral("metarchivo truncado"));
    const quint16 type = meta.u16(0);
    if ((type != 1 && type != 2) || meta.u16(2) != kHeaderWords)
        return failed(QStringLiteral("cabecera del metarchivo no válida"));
    if (qint64(meta.u32(6)) * 2 > bodySize)
        return failed(QStringLiteral("metarchivo truncado"));

    const QRect bounds(QPoint(left, top), QSize(right - left, bottom - top));
    // First the estimate: a damaged record or a file over the budget is
    // refused before anything is painted. Painting charges no more than it.
    Player estimate(nullptr, bounds, size);
    const bool fits = estimate.play(body, bodySize, &why);
    if (cost)
        cost->work = estimate.work();
    if (!fits)
        return failed(why);

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return failed(QStringLiteral("sin memoria para el metarchivo"));
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Player player(&painter, bounds, size);
    if (cost)
        cost->painted = true;
    const bool ok = player.play(body, bodySize, &why);
    painter.end();
    if (!ok)
        return failed(why);
    return image;
}

} // namespace talvo
