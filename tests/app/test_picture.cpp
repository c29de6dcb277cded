/*
 * Tests loadPicture, which reads a picture from a relative name as the course data writes it, with
 * backslashes, any letter case and trailing blanks. The helpers write one 30 x 20 picture, red on
 * the left and blue on the right, as GIF, JPEG, BMP or metafile into a TempWorkDir before each
 * load. The tests then check its natural size, its twips and a pixel from each half. Failing cases
 * check for an empty Picture and the message that names the file. Hostile files must be refused
 * within three seconds of processor time, and a forked child under an address-space limit checks
 * that a small picture needs little memory.
 */
#include "app/pictures/picture.h"
#include "tools/wmf_writer.h"
#include "tests/support/test_doubles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>
#include <gif_lib.h>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace talvo;
using talvo::test::TempWorkDir;
using talvo::tools::WmfWriter;

namespace {

// Every test picture is 30 x 20 pixels: left half red, right half blue.
constexpr int kWidth = 30;
constexpr int kHeight = 20;

// Columns 0 to 14 are red and 15 to 29 blue, so the samples at x = 5 and x = 25 fall well inside
// each half.
QImage halves()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, x < kWidth / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

// Qt reads GIF but does not write it; the data tree's GIFs come from giflib too.
void writeGif(const QString &path)
{
    int error = 0;
    // The file already exists, because writePicture first wrote it empty to make its folders;
    // passing false for giflib's existence test lets it be overwritten.
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    // A failed QVERIFY returns from this helper only; the failure is still recorded, and the
    // caller's later checks fail on the missing file.
    QVERIFY(gif);
    // Palette index 0 is red and 1 is blue; each pixel written below is one of these indices.
    GifColorType colors[2] = {{255, 0, 0}, {0, 0, 255}};
    ColorMapObject *map = GifMakeMapObject(2, colors);
    QCOMPARE(EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map), GIF_OK);
    QCOMPARE(EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr), GIF_OK);
    for (int y = 0; y < kHeight; ++y) {
        // One row of palette indices, written row by row for all 20 rows.
        GifPixelType line[kWidth];
        for (int x = 0; x < kWidth; ++x)
            line[x] = x < kWidth / 2 ? 0 : 1;
        QCOMPARE(EGifPutLine(gif, line, kWidth), GIF_OK);
    }
    QCOMPARE(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);
}

QByteArray metafile()
{
    // Coordinates are 15 units per pixel, so the frame is 450 x 300 and the rectangles split at
    // 225, matching the twips the loading test expects.
    WmfWriter w(kWidth * 15, kHeight * 15, 1440);
    w.selectObject(w.createPen(5, 0, 0));
    w.selectObject(w.createBrush(0, qRgb(255, 0, 0)));
    w.rectangle(0, 0, kWidth * 15 / 2, kHeight * 15);
    w.selectObject(w.createBrush(0, qRgb(0, 0, 255)));
    w.rectangle(kWidth * 15 / 2, 0, kWidth * 15, kHeight * 15);
    return w.finish();
}

// Writes the test picture as `format` ("gif", "jpg", "bmp", "wmf") to `file`.
void writePicture(const TempWorkDir &dir, const QString &file, const QString &format)
{
    // The empty write exists only to create the folders; every branch below then replaces the
    // content.
    dir.write(file, QByteArray()); // makes the folders
    if (format == QLatin1String("gif"))
        writeGif(dir.file(file));
    else if (format == QLatin1String("wmf"))
        dir.write(file, metafile());
    else
        QVERIFY(halves().save(dir.file(file), format.toLatin1().constData(), 100));
}

// A BMP header that promises 60000 x 60000 pixels and holds none.
QByteArray absurdBmp()
{
    // The buffer is only header, with no pixel bytes after it, while the header promises 3.6
    // billion pixels.
    QByteArray b(54, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, b.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, b.data() + at); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 60000);
    put32(22, 60000);
    put16(26, 1);
    put16(28, 24);
    return b;
}

// A progressive JPEG of 4096 x 4096 pixels with one of its small scans
// repeated until the file holds a few thousand: each scan is a pass over the
// whole picture, so a hundred kilobytes ask for seconds of decoding.
QByteArray jpegWithThousandsOfScans()
{
    // 4096 x 4096 is about 16.8 million pixels, and every repeated scan is a pass over all of
    // them.
    QImage image(4096, 4096, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Progressive writing splits the image into several scans, each starting with a start-of-scan
    // marker.
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image))
        return QByteArray();
    QList<qsizetype> scans;
    // Collects the offset of every start-of-scan marker; each search resumes two bytes on, so the
    // same marker is never found twice.
    for (qsizetype at = jpeg.indexOf("\xFF\xDA"); at >= 0; at = jpeg.indexOf("\xFF\xDA", at + 2))
        scans << at;
    // Skips the first scan and stops before the last, so each candidate has a following marker
    // that bounds it; the first scan of at most 100 bytes is used.
    for (qsizetype i = 1; i + 1 < scans.size(); ++i) {
        const QByteArray scan = jpeg.mid(scans[i], scans[i + 1] - scans[i]);
        if (scan.size() > 100)
            continue;
        // The repeated scan is appended until the file has grown by 100000 bytes, at least a
        // thousand copies of a scan of at most 100 bytes, and the end marker is then put back.
        QByteArray bomb = jpeg.left(jpeg.size() - 2); // without the end marker
        while (bomb.size() < jpeg.size() + 100000)
            bomb += scan;
        return bomb + "\xFF\xD9";
    }
    // An empty result, whether from a failed write or from no small scan, makes the test fail at
    // its non-empty check.
    return QByteArray();
}

// An SVG drawing of a million full-size rectangles, ten uses of ten uses...
QByteArray svgOfAMillionRectangles()
{
    // Six levels of ten uses each give 10^6 copies of the 4000 x 4000 rectangle, from a file of a
    // few kilobytes.
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"
                     " width='4000' height='4000'><defs><rect id='a0' width='4000' height='4000' fill='red'/>";
    for (int level = 1; level <= 6; ++level) {
        svg += "<g id='a" + QByteArray::number(level) + "'>";
        for (int k = 0; k < 10; ++k)
            svg += "<use xlink:href='#a" + QByteArray::number(level - 1) + "'/>";
        svg += "</g>";
    }
    return svg + "</defs><use xlink:href='#a6'/></svg>";
}

// A GIF whose screen is `width` x `height` pixels and whose one frame is a pixel.
QByteArray gifWithHugeScreen(quint16 width, quint16 height)
{
    // The screen size comes from the arguments, little-endian; the rest is a fixed one-pixel
    // frame, so the file stays tiny whatever screen it claims.
    QByteArray gif("GIF89a");
    QByteArray size(4, '\0');
    qToLittleEndian(width, size.data());
    qToLittleEndian(height, size.data() + 2);
    gif += size
           + QByteArray::fromHex("80"
                                 "00"
                                 "00"); // a 2-color table
    gif += QByteArray::fromHex("000000"
                               "FFFFFF");
    gif += QByteArray::fromHex("2C"
                               "00000000"
                               "01000100"
                               "00"); // a 1 x 1 frame at 0,0
    gif += QByteArray::fromHex("02"
                               "02"
                               "4C01"
                               "00"
                               "3B"); // its pixel, the end
    return gif;
}

// Each channel may differ by up to `tolerance`; the lossless formats use 0.
bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the format to write, the path on disk, the name as the data gives it, and the
    // colour tolerance.
    void loadsEachFormatByItsDataName_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("gif") << "gif"
                             << "textos/8_1.gif"
                             << "textos\\8_1.gif" << 0;
        QTest::newRow("jpeg") << "jpg"
                              << "imagenes/emblema 1.jpg"
                              << "imagenes\\emblema 1.jpg" << 40;
        QTest::newRow("bmp") << "bmp"
                             << "imagenes/fig.bmp"
                             << "imagenes/fig.bmp" << 0;
        QTest::newRow("wmf") << "wmf"
                             << "textos/0_2.wmf"
                             << "textos\\0_2.wmf" << 0;
        QTest::newRow("other letter case") << "bmp"
                                           << "imagenes/Fig Dos.BMP"
                                           << "IMAGENES\\fig dos.bmp" << 0;
        QTest::newRow("trailing blank") << "bmp"
                                        << "imagenes/intensificacion representacion2.bmp"
                                        << "imagenes\\intensificacion representacion2.bmp " << 0;
        QTest::newRow("accented, case and blank") << "gif"
                                                  << "imagenes/función.gif"
                                                  << "imagenes\\FUNCIÓN.GIF " << 0;
        QTest::newRow("metafile with capital extension") << "wmf"
                                                         << "textos/0_2.WMF"
                                                         << "Textos\\0_2.wmf" << 0;
        // Metafile content saved under a .bmp name must still load as a metafile.
        QTest::newRow("content decides over extension") << "wmf"
                                                        << "imagenes/dibujo.bmp"
                                                        << "imagenes\\dibujo.bmp" << 0;
    }
    void loadsEachFormatByItsDataName()
    {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(int, tolerance);
        TempWorkDir dir;
        writePicture(dir, file, format);
        QString error;
        const Picture p = loadPicture(name, &error);
        QVERIFY2(!p.isNull(), qPrintable(error));
        // A successful load must leave the error text empty.
        QVERIFY(error.isEmpty());
        QCOMPARE(p.naturalSize, QSize(kWidth, kHeight));
        // The expected size is 15 twips per pixel: 30 pixels give 450 and 20 give 300.
        QCOMPARE(p.widthTwips(), kWidth * 15);
        QCOMPARE(p.heightTwips(), kHeight * 15);
        QVERIFY(near(p.image.pixelColor(5, 10), Qt::red, tolerance));
        QVERIFY(near(p.image.pixelColor(25, 10), Qt::blue, tolerance));
    }

    // An empty file column means nothing is written; messages are compared as prefixes, and they
    // show the name with forward slashes and without its trailing blank.
    void failureGivesEmptyPictureAndNamesTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QByteArray none;
        QTest::newRow("missing file") << "" << none << "imagenes\\nada.gif "
                                      << "No se encuentra la imagen imagenes/nada.gif.";
        QTest::newRow("missing folder") << "" << none << "otra\\fig.gif"
                                        << "No se encuentra la imagen otra/fig.gif.";
        // Writing imagenes/fig.gif creates the folder, which is then named itself.
        QTest::newRow("a folder") << "imagenes/fig.gif" << QByteArray("x") << "imagenes"
                                  << "No se encuentra la imagen imagenes.";
        QTest::newRow("no name") << "" << none << ""
                                 << "No se encuentra la imagen .";
        QTest::newRow("empty file") << "imagenes/vacia.gif" << QByteArray("") << "imagenes\\vacia.gif"
                                    << "La imagen imagenes/vacia.gif no se puede mostrar";
        QTest::newRow("not a picture") << "imagenes/texto.jpg" << QByteArray("esto no es una imagen")
                                       << "imagenes\\texto.jpg"
                                       << "La imagen imagenes/texto.jpg no se puede mostrar";
        // Only the first 60 bytes of a valid metafile are written.
        QTest::newRow("damaged metafile") << "textos/0_2.wmf" << metafile().left(60) << "textos\\0_2.wmf"
                                          << "La imagen textos/0_2.wmf no se puede mostrar (metarchivo truncado).";
        QTest::newRow("metafile name, other content") << "textos/0_2.wmf" << QByteArray("GIF89a") << "textos\\0_2.wmf"
                                                      << "La imagen textos/0_2.wmf no se puede mostrar (no es";
        QTest::newRow("absurd size") << "imagenes/enorme.bmp" << absurdBmp() << "imagenes\\enorme.bmp"
                                     << "La imagen imagenes/enorme.bmp no se puede mostrar";
    }
    void failureGivesEmptyPictureAndNamesTheFile()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TempWorkDir dir;
        if (!file.isEmpty())
            dir.write(file, content);
        QString error;
        const Picture p = loadPicture(name, &error);
        QVERIFY(p.isNull());
        QCOMPARE(p.naturalSize, QSize(0, 0));
        QCOMPARE(p.widthTwips(), 0);
        QCOMPARE(p.heightTwips(), 0);
        QVERIFY2(error.startsWith(message), qPrintable(error));
    }

    // Unlike the failure rows, these messages must match exactly.
    void costlyPictureIsRefusedQuickly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("jpeg of thousands of scans")
            << "imagenes/foto.jpg" << jpegWithThousandsOfScans()
            << "La imagen imagenes/foto.jpg no se puede mostrar (imagen demasiado grande).";
        QTest::newRow("drawing named gif")
            << "textos/8_1.gif" << svgOfAMillionRectangles()
            << "La imagen textos/8_1.gif no se puede mostrar (formato no reconocido o archivo dañado).";
        QTest::newRow("gif of 30 million pixels")
            << "textos/8_2.gif" << gifWithHugeScreen(6000, 5000)
            << "La imagen textos/8_2.gif no se puede mostrar (formato no reconocido o archivo dañado).";
        // Its header gives the size of the frame, within bounds; the screen is decoded whole.
        QTest::newRow("gif of 19 million pixels")
            << "textos/8_3.gif" << gifWithHugeScreen(4400, 4400)
            << "La imagen textos/8_3.gif no se puede mostrar (imagen demasiado grande).";
        QTest::newRow("file of 40 megabytes")
            << "imagenes/grande.bmp" << QByteArray(40 << 20, 'B')
            << "La imagen imagenes/grande.bmp no se puede mostrar (archivo demasiado grande).";
    }
    void costlyPictureIsRefusedQuickly()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QVERIFY(!content.isEmpty());
        TempWorkDir dir;
        dir.write(file, content);
        QString error;
        // Thread processor time, not wall time, so a busy machine does not fail the test.
        const double cpu = talvo::test::threadCpuSeconds();
        // The name is given with backslashes, as the data writes it.
        const Picture p = loadPicture(QString(file).replace(QLatin1Char('/'), QLatin1Char('\\')), &error);
        const double used = talvo::test::threadCpuSeconds() - cpu;
        // Decoding any of them whole takes many seconds of processor time;
        // refusing takes a fraction of one, with room for sanitized builds.
        QVERIFY2(used < 3.0, qPrintable(QStringLiteral("%1 s of processor time").arg(used)));
        QVERIFY(p.isNull());
        QCOMPARE(error, message);
    }

    // Reading a picture asks for memory in proportion to its file, not for
    // the largest file the loader takes: a child process allowed only a few
    // megabytes more than it already maps still loads a small picture.
    void smallPictureNeedsLittleMemory()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer maps its shadow memory: an address space limit stops it");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        QSKIP("the address sanitizer maps its shadow memory: an address space limit stops it");
#endif
#endif
        TempWorkDir dir;
        writePicture(dir, "imagenes/fig.bmp", "bmp");
        // Loading once before the fork maps the image plugins in the parent; the child inherits
        // them, so its limit covers only the picture's own needs.
        QVERIFY(!loadPicture("imagenes\\fig.bmp").isNull()); // the image plugins are loaded here
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The first field of /proc/self/statm is the process's total size in pages; exit code
            // 3 means the limit could not be set up, which differs from 1 (null picture) and 2
            // (exception).
            long pages = 0;
            if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(statm);
            }
            if (pages <= 0)
                _exit(3);
            // Room is the current size plus 8 MiB (8,388,608 bytes); for example, 50000 pages of
            // 4096 bytes give about 205 MB plus 8 MiB.
            const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (8u << 20);
            const rlimit limit{room, room};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(3);
            try {
                // _exit ends the child without running exit handlers on the state copied from the
                // parent.
                _exit(loadPicture("imagenes\\fig.bmp").isNull() ? 1 : 0);
            } catch (...) {
                _exit(2);
            }
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // A child killed by a signal is not an exit, which this check catches.
        QVERIFY2(WIFEXITED(status), "the child died loading the picture");
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void unreadableFileIsReported()
    {
        TempWorkDir dir;
        writePicture(dir, "imagenes/fig.bmp", "bmp");
        // Empty permissions remove every read bit, which stops any user but root.
        QFile::setPermissions(dir.file("imagenes/fig.bmp"), QFileDevice::Permissions());
        QFile probe(dir.file("imagenes/fig.bmp"));
        if (probe.open(QIODevice::ReadOnly)) {
            // Root reads past the permission bits (as on the CI machine). A
            // write-only kernel setting refuses reading even to root: let
            // the picture's name lead to one so the check still runs there.
            probe.close();
            QVERIFY(QFile::remove(dir.file("imagenes/fig.bmp")));
            // A symbolic link to a write-only /proc file stands in for an unreadable picture when
            // permission bits do not stop reading.
            QVERIFY(QFile::link(QStringLiteral("/proc/sys/vm/drop_caches"), dir.file("imagenes/fig.bmp")));
            QFile again(dir.file("imagenes/fig.bmp"));
            // The check is skipped when the link does not reach a regular file or when that file
            // can still be opened.
            if (!QFileInfo(again).isFile() || again.open(QIODevice::ReadOnly))
                QSKIP("no file on this machine that this user cannot read");
        }
        QString error;
        const Picture p = loadPicture("imagenes\\fig.bmp", &error);
        QVERIFY(p.isNull());
        QCOMPARE(p.naturalSize, QSize(0, 0));
        // "No se puede leer" is kept apart from the "No se encuentra" of a missing file.
        QCOMPARE(error, QStringLiteral("No se puede leer la imagen imagenes/fig.bmp."));
    }
};

// The test runs without a GUI application, so loading must not need one.
QTEST_GUILESS_MAIN(TestPicture)
#include "test_picture.moc"
