#include "picture.h"

#include "app/storage/data_path.h"
#include "gif_decoder.h"
#include "app/basics/numeric.h"
#include "wmf.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <atomic>

namespace talvo {

namespace {

// Metafiles are told by their first bytes (the placeable key), whatever
// their name; a file called .wmf that is not one is reported as a bad metafile.
bool looksLikeWmf(const QByteArray &data, const QString &path)
{
    static const QByteArray key("\xD7\xCD\xC6\x9A", 4);
    return data.startsWith(key) || QFileInfo(path).suffix().compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0;
}

// A damaged or hostile picture must not make us allocate or work without
// bound. The course's pictures are under a megabyte and a page wide; these
// limits are far above them.
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
constexpr int kMaxSide = 8192;
constexpr qint64 kMaxPixels = qint64(4096) * 4096;
constexpr int kAllocationLimitMb = 80; // a picture of kMaxPixels at 32 bits, with room
// A progressive JPEG is decoded once per scan over the whole picture; real
// ones have about ten.
constexpr int kMaxJpegScans = 64;

bool withinLimits(const QSize &size)
{
    return size.width() <= kMaxSide && size.height() <= kMaxSide && qint64(size.width()) * size.height() <= kMaxPixels;
}

// The raster formats a picture file may hold: the course's GIF, JPEG and BMP,
// and PNG. The image reader knows others (vector drawings among them, whose
// cost has no bound we can check beforehand) that no data file uses.
bool isPictureFormat(const QByteArray &format)
{
    return format == "gif" || format == "jpeg" || format == "bmp" || format == "png";
}

// The number of start-of-scan markers in a JPEG stream. Inside entropy-coded
// data a 0xFF byte is always followed by 0x00 or a restart marker, so every
// FF DA pair starts a scan (or sits inside a comment, which only overcounts).
int jpegScans(const QByteArray &data)
{
    int scans = 0;
    for (qsizetype at = data.indexOf("\xFF\xDA"); at >= 0; at = data.indexOf("\xFF\xDA", at + 2))
        ++scans;
    return scans;
}

std::atomic<qint64> fastGifs{0};

} // namespace

qint64 fastGifDecodes()
{
    return fastGifs.load(std::memory_order_relaxed);
}

int Picture::widthTwips() const
{
    return pixelsToTwips(naturalSize.width());
}

int Picture::heightTwips() const
{
    return pixelsToTwips(naturalSize.height());
}

Picture loadPicture(const QString &name, QString *error)
{
    Picture p;
    p.naturalSize = QSize(0, 0);
    const QString shown = DataPath::shown(name);
    const QString path = DataPath::resolve(name);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("No se encuentra la imagen %1.").arg(shown);
        return p;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se puede leer la imagen %1.").arg(shown);
        return p;
    }
    QString why;
    // The file's own size bounds what is read and reserved: a few kilobytes
    // for most pictures, never the largest file we would take.
    const qint64 bytes = file.size();
    const QByteArray data = bytes > kMaxFileBytes ? QByteArray() : file.read(bytes);
    if (bytes > kMaxFileBytes) {
        why = QStringLiteral("archivo demasiado grande");
    } else if (looksLikeWmf(data, path)) {
        p.image = readWmf(data, &why);
    } else {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAllocationLimit(kAllocationLimitMb);
        const QSize size = reader.size(); // from the header, before any pixel is decoded
        if (!isPictureFormat(reader.format())) {
            why = QStringLiteral("formato no reconocido o archivo dañado");
        } else if (!withinLimits(size) || (reader.format() == "jpeg" && jpegScans(data) > kMaxJpegScans)) {
            why = QStringLiteral("imagen demasiado grande");
        } else {
            // The fast decoder gives Qt's very image for the GIFs it takes,
            // several times sooner; it leaves any other to Qt's reader.
            std::optional<QImage> fast;
            if (reader.format() == "gif")
                fast = decodeGif(data);
            if (fast) {
                fastGifs.fetch_add(1, std::memory_order_relaxed);
                p.image = std::move(*fast);
            } else {
                p.image = reader.read();
            }
            if (p.image.isNull()) {
                why = QStringLiteral("formato no reconocido o archivo dañado");
            } else if (!withinLimits(p.image.size())) {
                // The header may give less than what is decoded (a GIF's first
                // frame is smaller than its screen).
                p.image = QImage();
                why = QStringLiteral("imagen demasiado grande");
            }
        }
    }
    if (p.image.isNull()) {
        if (error)
            *error = QStringLiteral("La imagen %1 no se puede mostrar (%2).").arg(shown, why);
        return p;
    }
    p.naturalSize = p.image.size();
    return p;
}

} // namespace talvo
