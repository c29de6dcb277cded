#include "gif_decoder.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Qt's reader walks each code's prefix chain back to its root for every code,
// pixel by pixel, and paints each pixel through its color map as it goes. Here
// a code's string is found where it was already written: a new code's string
// is the previous code's string followed by the first byte of the next one, so
// it lies whole in the output, starting where the previous code's did. Each
// code is then one copy. The pixel indices go to a byte buffer first and
// through a 256-entry color table into the image's lines after.
//
// What Qt does, and so what this decoder must do to give the same image:
// - The image is Format_ARGB32 when a graphic control block before the image
//   names a transparent index, Format_RGB32 otherwise; the transparent index's
//   color keeps its red, green and blue with alpha 0. Every pixel of the first
//   image is painted, the transparent ones too.
// - The first code of the data, and the first after a clear code, is a pixel of
//   its own and adds no entry. Every other code adds one, up to 4096 entries;
//   a full table takes no new entries until a clear code, at 12 bits.
// - The code width grows by one bit when the table reaches the width's limit.
// - An interlaced image's rows come in four passes (every 8th row from 0, every
//   8th from 4, every 4th from 2, every 2nd from 1); Qt copies each decoded row
//   down over the rows not decoded yet, which the later passes overwrite when
//   the image is whole. With 3 or 4 rows Qt goes its own way (it decodes a row
//   twice and leaves one as a copy): those go to Qt.
// Where Qt's result depends on more than this (parts of the screen the image
// does not cover, bytes of the image left out, codes or indices beyond the
// tables, extension blocks it reads differently from the format), the decoder
// gives nothing.

namespace talvo {

namespace {

// Larger pictures are beyond what the program shows; Qt's reader may also
// refuse them for their memory.
constexpr qint64 kMaxPixels = qint64(4096) * 4096;
constexpr int kMaxCodes = 4096;
constexpr int kRoots = 256;
// A code's string is copied 16 bytes at a time, so the index buffer has room
// for up to 15 bytes past its last pixel, and the code data for an 8-byte read
// at its last byte.
constexpr size_t kCopySlack = 16;
constexpr size_t kReadSlack = 8;

class Bytes {
public:
    Bytes(const uchar *begin, const uchar *end) : at_(begin), end_(end) {}
    size_t left() const { return size_t(end_ - at_); }
    const uchar *at() const { return at_; }
    void skip(size_t n) { at_ += n; }
    // Skips a run of sub-blocks up to and including its empty one.
    bool skipSubBlocks()
    {
        for (;;) {
            if (!left())
                return false;
            const size_t n = *at_++;
            if (n == 0)
                return true;
            if (left() < n)
                return false;
            at_ += n;
        }
    }

private:
    const uchar *at_;
    const uchar *end_;
};

// Reads `colors` RGB triples into `table`.
bool readColorTable(Bytes &in, int colors, QRgb *table)
{
    if (in.left() < size_t(colors) * 3)
        return false;
    const uchar *c = in.at();
    for (int i = 0; i < colors; ++i, c += 3)
        table[i] = qRgb(c[0], c[1], c[2]);
    in.skip(size_t(colors) * 3);
    return true;
}

// Copies `n` bytes from `from` to `to`, 16 at a time: up to 15 bytes past `n`
// are written (and read). Each 16 bytes are read whole before they are
// written (a move: the two may overlap past `n`), and `from` + `n` <= `to`,
// so no byte that matters is written over before it is read.
inline void copyString(uchar *to, const uchar *from, size_t n)
{
    for (size_t i = 0; i < n; i += 16)
        std::memmove(to + i, from + i, 16);
}

// Decodes the LZW `codes` into exactly `pixels` indices below `rootLimit`,
// written to `buffer` + kRoots; the buffer's first kRoots bytes are the
// decoder's, and it has kCopySlack bytes of room after the pixels. False when
// the data is anything else.
bool decompress(const uchar *codes, size_t codeBytes, int minCodeSize, int rootLimit, uchar *buffer, size_t pixels)
{
    // Each code's string at buffer + offset, `length` bytes long. The roots
    // are the bytes 0..255 at the buffer's start; a length of 0 marks the
    // clear and end codes and roots beyond the color table.
    uint32_t offset[kMaxCodes];
    uint16_t length[kMaxCodes];
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    for (int c = 0; c < kRoots; ++c) {
        buffer[c] = uchar(c);
        offset[c] = uint32_t(c);
        length[c] = c < rootLimit ? 1 : 0;
    }
    length[clearCode] = 0;
    length[endCode] = 0;

    const size_t bits = codeBytes * 8;
    size_t bit = 0;
    const size_t end = kRoots + pixels;
    size_t written = kRoots; // the end of the output so far
    size_t previous = 0, previousLength = 0;
    int codeSize = minCodeSize + 1;
    int next = clearCode + 2;  // the next table entry
    int limit = 2 * clearCode; // the width grows when `next` reaches it
    // Reads the next code into `code`; false when the data has no more.
    int code = 0;
    auto read = [&] {
        if (bit + size_t(codeSize) > bits)
            return false;
        code = int((qFromLittleEndian<quint64>(codes + (bit >> 3)) >> (bit & 7)) & ((1u << codeSize) - 1));
        bit += size_t(codeSize);
        return true;
    };
    // Starts afresh, as at a clear code: the first code after it is a root
    // (Qt would take any other code for a pixel of its own) and adds no entry.
    // False on a bad code or the end of the data; the end code is left in `code`.
    auto restart = [&] {
        codeSize = minCodeSize + 1;
        next = clearCode + 2;
        limit = 2 * clearCode;
        do {
            if (!read())
                return false;
        } while (code == clearCode);
        if (code == endCode)
            return true;
        if (code >= clearCode || length[code] == 0 || written == end)
            return false;
        buffer[written] = uchar(code);
        previous = written;
        previousLength = 1;
        ++written;
        return true;
    };
    if (!restart())
        return false;
    if (code == endCode)
        return written == end;
    for (;;) {
        if (!read())
            return false; // no end code
        size_t n;
        if (code < next) {
            n = length[code];
            if (n == 0) {
                if (code == clearCode) {
                    if (!restart())
                        return false;
                    if (code != endCode)
                        continue;
                }
                if (code == endCode)
                    return written == end;
                return false; // an index beyond the color table
            }
            if (n > end - written)
                return false;
            copyString(buffer + written, buffer + offset[code], n);
        } else if (code == next) {
            // The string not yet in the table: the previous one and its first byte.
            n = previousLength + 1;
            if (n > end - written)
                return false;
            copyString(buffer + written, buffer + previous, previousLength);
            buffer[written + previousLength] = buffer[previous];
        } else {
            return false;
        }
        if (next < kMaxCodes) {
            offset[next] = uint32_t(previous);
            length[next] = uint16_t(previousLength + 1);
            if (++next >= limit && limit < kMaxCodes) {
                limit *= 2;
                ++codeSize;
            }
        }
        previous = written;
        previousLength = n;
        written += n;
    }
}

// The image row of each decoded row.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    static const int start[] = {0, 4, 2, 1};
    static const int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            rows.push_back(y);
    return rows;
}

} // namespace

std::optional<QImage> decodeGif(const QByteArray &data)
{
    const uchar *begin = reinterpret_cast<const uchar *>(data.constData());
    Bytes in(begin, begin + data.size());
    if (in.left() < 13 || (std::memcmp(begin, "GIF87a", 6) != 0 && std::memcmp(begin, "GIF89a", 6) != 0))
        return std::nullopt;
    const int screenWidth = qFromLittleEndian<quint16>(begin + 6);
    const int screenHeight = qFromLittleEndian<quint16>(begin + 8);
    const uchar screenFlags = begin[10];
    in.skip(13);
    QRgb globalTable[256];
    int globalColors = 0;
    if (screenFlags & 0x80) {
        globalColors = 2 << (screenFlags & 7);
        if (!readColorTable(in, globalColors, globalTable))
            return std::nullopt;
    }

    // Extensions up to the first image. Qt reads a graphic control block of
    // fewer than four bytes (from what it read before), or an application
    // block whose first sub-block is empty, differently from the format: those,
    // and control blocks of more than four bytes, go to Qt.
    int transparent = -1;
    for (;;) {
        if (in.left() < 2)
            return std::nullopt;
        const uchar introducer = in.at()[0];
        if (introducer == 0x2C) {
            in.skip(1);
            break;
        }
        if (introducer != 0x21)
            return std::nullopt;
        const uchar label = in.at()[1];
        in.skip(2);
        if (label == 0xF9) {
            if (in.left() < 5 || in.at()[0] != 4)
                return std::nullopt;
            transparent = (in.at()[1] & 1) ? in.at()[4] : -1;
            in.skip(5);
        } else if (label == 0xFF) {
            if (!in.left() || in.at()[0] == 0)
                return std::nullopt;
        }
        if (!in.skipSubBlocks())
            return std::nullopt;
    }

    // The image: the whole screen, its colors and its code size.
    if (in.left() < 9)
        return std::nullopt;
    const uchar *descriptor = in.at();
    const int left = qFromLittleEndian<quint16>(descriptor), top = qFromLittleEndian<quint16>(descriptor + 2);
    const int width = qFromLittleEndian<quint16>(descriptor + 4), height = qFromLittleEndian<quint16>(descriptor + 6);
    const uchar imageFlags = descriptor[8];
    in.skip(9);
    if (left != 0 || top != 0 || width != screenWidth || height != screenHeight || width == 0 || height == 0
        || qint64(width) * height > kMaxPixels)
        return std::nullopt;
    // Qt's reader puts the rows of an interlaced image of 3 or 4 rows out of
    // the passes' order (the second pass has none of them).
    const bool interlaced = imageFlags & 0x40;
    if (interlaced && (height == 3 || height == 4))
        return std::nullopt;
    QRgb localTable[256];
    const QRgb *table = globalTable;
    int colors = globalColors;
    if (imageFlags & 0x80) {
        colors = 2 << (imageFlags & 7);
        if (!readColorTable(in, colors, localTable))
            return std::nullopt;
        table = localTable;
    }
    if (colors == 0 || !in.left())
        return std::nullopt;
    const int minCodeSize = in.at()[0];
    in.skip(1);
    if (minCodeSize < 2 || minCodeSize > 8)
        return std::nullopt;

    // The code data, its sub-blocks joined (zeros after them).
    std::vector<uchar> codes(in.left() + kReadSlack);
    size_t codeBytes = 0;
    for (;;) {
        if (!in.left())
            return std::nullopt;
        const size_t n = in.at()[0];
        in.skip(1);
        if (n == 0)
            break;
        if (in.left() < n)
            return std::nullopt;
        std::memcpy(codes.data() + codeBytes, in.at(), n);
        codeBytes += n;
        in.skip(n);
    }

    const size_t pixels = size_t(width) * size_t(height);
    std::unique_ptr<uchar[]> buffer(new uchar[kRoots + pixels + kCopySlack]);
    const int rootLimit = qMin(1 << minCodeSize, colors);
    if (!decompress(codes.data(), codeBytes, minCodeSize, rootLimit, buffer.get(), pixels))
        return std::nullopt;
    const uchar *indices = buffer.get() + kRoots;

    QRgb color[256] = {};
    std::memcpy(color, table, sizeof(QRgb) * size_t(colors));
    if (transparent >= 0 && transparent < colors)
        color[transparent] &= 0x00FFFFFF;
    QImage image(width, height, transparent >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    uchar *bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const std::vector<int> rows = rowOrder(height, interlaced);
    for (int r = 0; r < height; ++r) {
        const uchar *from = indices + size_t(r) * size_t(width);
        QRgb *to = reinterpret_cast<QRgb *>(bits + bytesPerLine * rows[size_t(r)]);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            to[x] = color[from[x]];
            to[x + 1] = color[from[x + 1]];
            to[x + 2] = color[from[x + 2]];
            to[x + 3] = color[from[x + 3]];
        }
        for (; x < width; ++x)
            to[x] = color[from[x]];
    }
    return image;
}

} // namespace talvo
