/*
 * Encodes one QImage as a single-frame GIF in memory with giflib. A histogram of the opaque
 * colors, sorted by count, yields a palette of at most 256 entries, or 255 plus a white
 * transparent slot when some pixel has alpha below 128. Each pixel then maps to its exact palette
 * entry or, failing that, to the nearest one by a weighted RGB distance, cached per color. The
 * bytes reach a QByteArray through a write callback; a giflib failure closes the handle and
 * returns an empty array with a message.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include <QHash>
#include <algorithm>
#include <climits>
#include <vector>

namespace talvo::tools {

namespace {

// giflib output callback: UserData is the QByteArray given to EGifOpen, and returning length
// reports every byte as written.
int writeToBuffer(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

// Squared RGB distance weighted 2, 4, 3, so green differences count most; a red difference of 10
// alone gives 200, and the maximum, 9·255², fits an int.
int distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

} // namespace

QByteArray encodeGif(const QImage &source, QString *error)
{
    if (source.isNull()) {
        if (error)
            *error = QStringLiteral("empty picture");
        return QByteArray();
    }
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    const bool alpha = source.hasAlphaChannel();

    // Color histogram (transparent pixels apart).
    QHash<QRgb, int> counts;
    bool anyTransparent = false;
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (alpha && qAlpha(row[x]) < 128) {
                anyTransparent = true;
                continue;
            }
            // Forcing alpha to 255 merges colors that differ only in alpha.
            ++counts[row[x] | 0xFF000000u];
        }
    }
    std::vector<std::pair<int, QRgb>> byCount;
    byCount.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.emplace_back(it.value(), it.key());
    // Most frequent first, ties broken by color value, so the palette does not depend on hash
    // order.
    std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    const int room = anyTransparent ? 255 : 256;
    std::vector<QRgb> palette;
    for (size_t i = 0; i < byCount.size() && int(palette.size()) < room; ++i)
        palette.push_back(byCount[i].second);
    // When every pixel is transparent, the palette still needs one real color.
    if (palette.empty())
        palette.push_back(qRgb(255, 255, 255));
    const int transparentIndex = anyTransparent ? int(palette.size()) : -1;
    if (anyTransparent)
        palette.push_back(qRgb(255, 255, 255));

    // The transparent slot is left out, so no opaque pixel can map to it.
    QHash<QRgb, int> index;
    for (size_t i = 0; i < palette.size(); ++i)
        if (int(i) != transparentIndex)
            index.insert(palette[i], int(i));
    auto lookup = [&](QRgb c) {
        const auto it = index.constFind(c);
        if (it != index.cend())
            return it.value();
        int best = 0, bestD = INT_MAX;
        for (size_t i = 0; i < palette.size(); ++i) {
            if (int(i) == transparentIndex)
                continue;
            const int d = distance(c, palette[i]);
            if (d < bestD) {
                bestD = d;
                best = int(i);
            }
        }
        index.insert(c, best);
        return best;
    };

    // GIF color tables hold a power of two entries, at least 2: 5 colors give 8, with the rest
    // padded black.
    int paletteSize = 2;
    while (paletteSize < int(palette.size()))
        paletteSize *= 2;
    std::vector<GifColorType> colors(paletteSize, GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i)
        colors[i] = GifColorType{GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])),
                                 GifByteType(qBlue(palette[i]))};

    QByteArray out;
    int err = 0;
    GifFileType *gif = EGifOpen(&out, writeToBuffer, &err);
    auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("GIF %1: %2").arg(QLatin1String(what), QString::fromLatin1(GifErrorString(err)));
        if (gif)
            EGifCloseFile(gif, &err);
        return QByteArray();
    };
    if (!gif)
        return fail("open");
    // Selects GIF89, which the graphics control block carrying transparency needs.
    EGifSetGifVersion(gif, true);
    ColorMapObject *map = GifMakeMapObject(paletteSize, colors.data());
    if (!map)
        return fail("palette");
    const int put = EGifPutScreenDesc(gif, w, h, 8, 0, map);
    // Freed before the result is checked, so both paths release the map.
    GifFreeMapObject(map);
    if (put == GIF_ERROR) {
        // The put calls report their error on the handle; fail formats err.
        err = gif->Error;
        return fail("screen");
    }
    if (anyTransparent) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparentIndex};
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext) == GIF_ERROR) {
            err = gif->Error;
            return fail("transparency");
        }
    }
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_ERROR) {
        err = gif->Error;
        return fail("image");
    }
    std::vector<GifPixelType> line(w);
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = GifPixelType((alpha && qAlpha(row[x]) < 128) ? transparentIndex : lookup(row[x] | 0xFF000000u));
        if (EGifPutLine(gif, line.data(), w) == GIF_ERROR) {
            err = gif->Error;
            return fail("pixels");
        }
    }
    // Clearing gif keeps fail from closing the handle a second time.
    if (EGifCloseFile(gif, &err) == GIF_ERROR) {
        gif = nullptr;
        return fail("close");
    }
    return out;
}

} // namespace talvo::tools
