// The GIF pictures of the 151 pages, decoded by our own decoder and by giflib
// (DGifSlurp, then the first image painted into a QImage as Qt's reader
// paints it), side by side: per page change (the GIFs one page change
// decodes, as the page builders open them) and per pixel. The files are read
// into memory first, so only the decoding is timed. Both decoders take turns
// in every round, so that both see the same load of the machine; the medians
// of the rounds are printed, each decoder's thread CPU time.
//   talvo_bench_gif [program folder]   (default: ../bin beside this program)
#include "app/storage/data_path.h"
#include "app/pictures/gif_decoder.h"
#include "lesson_pages/page_area.h"
#include "lesson_pages/page_builders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

namespace talvo::bench {

namespace {

// Records the pictures a page opens, in order, as the main window would load
// them; each is given a size so that the builder lays the page out.
class RecordingHost : public lesson_pages::PageHost {
public:
    std::vector<QString> opened;
    bool openPicture(const QString &name, QSizeF *sizeTwips) override
    {
        opened.push_back(name);
        *sizeTwips = QSizeF(1500, 1500);
        return true;
    }
    void compone_indice(int, int) override {}
    void hideTitle() override {}
    void hideNavigationButton(int) override {}
};

struct Reader {
    const QByteArray *data;
    qsizetype at = 0;
};

int readFromMemory(GifFileType *gif, GifByteType *to, int n)
{
    auto *r = static_cast<Reader *>(gif->UserData);
    const int k = int(std::min<qsizetype>(n, r->data->size() - r->at));
    std::memcpy(to, r->data->constData() + r->at, size_t(k));
    r->at += k;
    return k;
}

// giflib's decoding of the first image into the image Qt's reader gives for
// the course's GIFs (one image over the whole screen): Format_ARGB32 with the
// transparent index's color at alpha 0 when a control block names one,
// Format_RGB32 otherwise. Nothing for any other file.
std::optional<QImage> giflibImage(const QByteArray &data)
{
    Reader reader{&data};
    int error = 0;
    GifFileType *gif = DGifOpen(&reader, readFromMemory, &error);
    if (!gif)
        return std::nullopt;
    std::optional<QImage> result;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage &first = gif->SavedImages[0];
        const GifImageDesc &d = first.ImageDesc;
        const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &gcb);
        if (map && d.Left == 0 && d.Top == 0 && d.Width == gif->SWidth && d.Height == gif->SHeight) {
            QRgb color[256] = {};
            for (int i = 0; i < map->ColorCount && i < 256; ++i)
                color[i] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
            const int transparent = gcb.TransparentColor;
            if (transparent >= 0 && transparent < map->ColorCount)
                color[transparent] &= 0x00FFFFFF;
            QImage image(d.Width, d.Height, transparent >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            for (int y = 0; y < d.Height; ++y) {
                const GifByteType *from = first.RasterBits + qsizetype(y) * d.Width;
                auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < d.Width; ++x)
                    to[x] = color[from[x]];
            }
            result = std::move(image);
        }
    }
    DGifCloseFile(gif, &error);
    return result;
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int run(const QString &folder)
{
    if (!QDir::setCurrent(folder)) {
        std::fprintf(stderr, "no program folder at %s\n", qPrintable(folder));
        return 1;
    }
    // The GIFs each page change decodes, read once.
    std::vector<std::vector<QByteArray>> pages;
    qint64 pixels = 0;
    int files = 0;
    for (int n = 0; n < 151; ++n) {
        lesson_pages::PageArea area;
        RecordingHost host;
        lesson_pages::buildPage(area, host, n);
        std::vector<QByteArray> gifs;
        for (const QString &name : host.opened) {
            QFile f(DataPath::resolve(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            if (!bytes.startsWith("GIF"))
                continue;
            const std::optional<QImage> ours = decodeGif(bytes);
            const std::optional<QImage> theirs = giflibImage(bytes);
            if (!ours || !theirs || *ours != *theirs || ours->format() != theirs->format()) {
                std::fprintf(stderr, "%s: the two decoders differ\n", qPrintable(name));
                return 1;
            }
            pixels += qint64(ours->width()) * ours->height();
            ++files;
            gifs.push_back(bytes);
        }
        pages.push_back(std::move(gifs));
    }
    if (files == 0) {
        std::fprintf(stderr, "no GIF picture found under %s\n", qPrintable(folder));
        return 1;
    }

    // One round: every page's GIFs by one decoder; its CPU seconds.
    const auto round = [&](bool giflib) {
        qint64 sum = 0;
        const double t0 = threadCpuSeconds();
        for (const std::vector<QByteArray> &page : pages)
            for (const QByteArray &gif : page) {
                const std::optional<QImage> image = giflib ? giflibImage(gif) : decodeGif(gif);
                sum += image ? image->width() : 0; // keeps the work
            }
        const double seconds = threadCpuSeconds() - t0;
        return sum > 0 ? seconds : -1.0;
    };
    const int rounds = 15;
    std::vector<double> ours, theirs;
    round(false);
    round(true);
    for (int r = 0; r < rounds; ++r) {
        ours.push_back(round(false));
        theirs.push_back(round(true));
    }
    const double mOurs = median(ours), mTheirs = median(theirs);
    std::printf("GIF pictures of the 151 pages: %d decodes, %.2f megapixels, %.1f per page change\n", files,
                double(pixels) * 1e-6, double(files) / 151);
    const auto line = [&](const char *who, double m, const std::vector<double> &all) {
        std::printf("%s: %.3f ms per page change, %.2f ns per pixel (median of %d rounds; per page change:", who,
                    m * 1e3 / 151, m * 1e9 / double(pixels), rounds);
        for (double v : all)
            std::printf(" %.3f", v * 1e3 / 151);
        std::printf(")\n");
    };
    line("our decoder", mOurs, ours);
    line("giflib (DGifSlurp into a QImage)", mTheirs, theirs);
    std::printf("giflib takes %.2f times our decoder's time\n", mTheirs / mOurs);
    return 0;
}

} // namespace

} // namespace talvo::bench

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    return talvo::bench::run(QDir(folder).absolutePath());
}
