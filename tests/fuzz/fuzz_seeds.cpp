// Writes the seed corpus of every fuzz target: small inputs of each kind
// made with the program's own writers, and a few small files of the
// installed data tree when its folder is given.
//   fuzz_seeds <corpus folder> [<data tree folder>]
#include "app/storage/sequential_file.h"
#include "tools/wmf_writer.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

using namespace talvo;
using talvo::tools::WmfWriter;

namespace {

// Root folder of the corpus, set from the first argument before any seed is written. Each target
// gets a subfolder named after it.
QString corpus;
// Count of seed files written, printed at the end of main.
int written = 0;

// Writes one seed as <corpus>/<target>/<name>, creating the target folder first. A failed open or
// a short write ends the program with status 1.
void seed(const QString &target, const QString &name, const QByteArray &content)
{
    QDir().mkpath(corpus + QLatin1Char('/') + target);
    QFile f(corpus + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size()) {
        std::fprintf(stderr, "cannot write seed %s/%s\n", qPrintable(target), qPrintable(name));
        std::exit(1);
    }
    ++written;
}

// Builds a sequential file with one field per line, each line ended by CR LF. Each text becomes a
// quoted field in Cp1252, and a text Cp1252 cannot encode becomes a quoted ?. The bare texts
// follow unquoted, as Latin-1. For example, fields({"A"}, {"7,5"}) gives "A" CR LF 7,5 CR LF.
QByteArray fields(const QStringList &texts, const QStringList &bare = {})
{
    QByteArray out;
    for (const QString &t : texts)
        out += '"' + Cp1252::encode(t).value_or("?") + "\"\r\n";
    for (const QString &b : bare)
        out += b.toLatin1() + "\r\n";
    return out;
}

// Draws a metafile that exercises many writer calls: shapes, lines, a font with accented and euro
// text, a 32-bit bitmap and an indexed one with a three-color table.
QByteArray metafile()
{
    WmfWriter w(1800, 1200, 1440);
    const int pen = w.createPen(1, 30, qRgb(0, 0, 255));
    const int brush = w.createBrush(0, qRgb(255, 0, 0));
    w.selectObject(pen);
    w.selectObject(brush);
    w.rectangle(100, 100, 600, 500);
    w.ellipse(700, 100, 1200, 500);
    w.moveTo(0, 900);
    w.lineTo(1800, 900);
    w.polyline({{100, 600}, {500, 700}, {900, 600}});
    w.polygon({{1000, 600}, {1500, 600}, {1200, 1100}});
    // The brush is deleted while it is still the selected brush.
    w.deleteObject(brush);
    w.selectObject(w.createFont(-200, 700, true, QStringLiteral("Arial")));
    w.setTextColor(qRgb(0, 128, 0));
    w.setBkColor(qRgb(255, 255, 0));
    w.setBkMode(false);
    w.textOut(100, 1000, QStringLiteral("Ñandú"));
    w.extTextOut(900, 1000, QStringLiteral("€ difuso"));
    QImage rgb(3, 2, QImage::Format_RGB32);
    rgb.fill(qRgb(10, 200, 30));
    w.stretchDib(100, 100, 300, 200, rgb);
    QImage indexed(4, 3, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0)});
    indexed.fill(2);
    w.dibStretchBlt(600, 600, 400, 300, indexed);
    return w.finish();
}

// Encodes an image in memory with Qt's writer for the named format. Progressive scan is only a
// request that the format's writer may honour.
QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return out;
}

// A one-pixel GIF of a two-color table, written by hand (Qt reads GIF but
// does not write it): clear code, pixel 1, end code in 3-bit codes.
QByteArray gif()
{
    return QByteArray::fromHex("474946383961"
                               "0100"
                               "0100"
                               "80"
                               "00"
                               "00"
                               "FF0000"
                               "0000FF"
                               "2C"
                               "00000000"
                               "0100"
                               "0100"
                               "00"
                               "02"
                               "02"
                               "4C01"
                               "00"
                               "3B");
}

// A small GIF of `width` x `height` pixels, each one a clear code and the
// pixel's index (0 or 1) in 3-bit codes, over a two-color table, local when
// `local`. The image's flags (0x40 interlaced) are `imageFlags`; a control
// block names index `transparent` when it is 0 or 1.
QByteArray smallGif(int width, int height, uchar imageFlags, bool local, int transparent)
{
    QByteArray out("GIF89a");
    // Writes a 16-bit value low byte first, as GIF stores its numbers. For example, 300 gives 0x2C
    // and then 0x01.
    auto put16 = [&](int v) {
        out += char(v & 0xFF);
        out += char(v >> 8);
    };
    put16(width);
    put16(height);
    out += QByteArray::fromHex(local ? "000000" : "800000");
    const QByteArray colors = QByteArray::fromHex("FF8000"
                                                  "0040C0");
    // The color table follows the screen header when it is global, or the image header when it is
    // local, never both.
    if (!local)
        out += colors;
    if (transparent >= 0)
        out += QByteArray::fromHex("21F904010A00") + char(transparent) + '\0';
    out += QByteArray::fromHex("2C00000000");
    put16(width);
    put16(height);
    out += char(imageFlags | (local ? 0x80 : 0));
    if (local)
        out += colors;
    // An LZW minimum code size of 2 makes codes start 3 bits wide, with clear code 4 and end code
    // 5.
    out += '\2';
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    // Packs 3-bit codes into bytes from the low bit up. bits holds the pending bits and count says
    // how many there are. For example, codes 4 then 1 fill bits 0–2 and 3–5, which makes count 6
    // with nothing written yet. The next code takes count to 9, and one byte goes out.
    auto code = [&](int c) {
        bits |= quint32(c) << count;
        count += 3;
        while (count >= 8) {
            codes += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    // A clear code before each pixel resets the table before it can grow, so codes stay 3 bits
    // wide. With width 7, the index (i*7/3 + i/width) % 2 gives 0, 0, 0, 1 for i = 0 to 3.
    for (int i = 0; i < width * height; ++i) {
        code(4);
        code((i * 7 / 3 + i / width) % 2);
    }
    code(5);
    // Flushes the last partial byte; its unused high bits are zero.
    if (count > 0)
        codes += char(bits & 0xFF);
    // Splits the code bytes into sub-blocks of at most 255, each led by its length byte. For
    // example, 300 bytes give blocks of 255 and 45.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out += char(block.size()) + block;
    }
    // A zero-length block ends the image data, and ';' ends the file.
    return out + '\0' + ';';
}

// Copies up to `most` files matching `pattern` from anywhere under `tree` as seeds named tree-1,
// tree-2 and so on. Files over 8192 bytes, or that cannot be opened, are skipped and do not count.
// A missing tree gives no seeds.
void copyFromTree(const QString &tree, const QString &target, const QString &pattern, int most)
{
    QDirIterator it(tree, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    int n = 0;
    while (it.hasNext() && n < most) {
        QFile f(it.next());
        if (f.size() > 8192 || !f.open(QIODevice::ReadOnly))
            continue;
        seed(target, QStringLiteral("tree-%1").arg(++n), f.readAll());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // This is set before the application object exists, so Qt picks the offscreen platform and
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder> [<data tree folder>]\n");
        return 2;
    }
    corpus = QString::fromLocal8Bit(argv[1]);

    // Two name and password pairs.
    const QByteArray users =
        fields({QStringLiteral("ADMINISTRADOR"), QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"),
                QStringLiteral("JUAN"), QStringLiteral("CLAVE")});
    // Two quoted fields followed by bare marks in both decimal comma and decimal point forms.
    const QByteArray marks =
        fields({QStringLiteral("vacio"), QStringLiteral("vacio")}, {"7,5", "10", "0", "3.25", "vacio", "5"});
    const QByteArray questions =
        fields({QStringLiteral("¿Qué es un conjunto difuso?"), QStringLiteral("Uno con grados"),
                QStringLiteral("Uno vacío"), QStringLiteral("Ninguno"), QStringLiteral("¿Qué es μ?"),
                QStringLiteral("El grado"), QStringLiteral("Una regla"), QStringLiteral("Un número, \"real\"")});
    const QByteArray terms =
        fields({QStringLiteral("CONJUNTO DIFUSO"), QStringLiteral("ÑANDÚ"), QStringLiteral("Álgebra")});
    // Every text-file target gets all five seeds, whatever kind of file it reads.
    for (const QString &target : {QStringLiteral("fuzz_sequential_fields"), QStringLiteral("fuzz_user_files"),
                                  QStringLiteral("fuzz_question_files"), QStringLiteral("fuzz_named_lists")}) {
        seed(target, QStringLiteral("users"), users);
        seed(target, QStringLiteral("marks"), marks);
        seed(target, QStringLiteral("questions"), questions);
        seed(target, QStringLiteral("terms"), terms);
        // Holds a quoted comma, spaces around separators, a lone LF, text after a closing quote, a
        // quote never closed and a final 0x1A byte.
        seed(target, QStringLiteral("mixed"), "\"a, b\" , c\n \"d\"x,\"e\r\n\x1A");
    }

    const QByteArray wmf = metafile();
    seed(QStringLiteral("fuzz_wmf"), QStringLiteral("shapes"), wmf);
    // An 8 × 6 image whose left four columns are red and right four are blue.
    QImage halves(8, 6, QImage::Format_RGB32);
    halves.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 4; x < 8; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 255));
    // The picture target's first byte picks the extension: 0 gif, 1 jpg, 2 bmp, 3 wmf.
    seed(QStringLiteral("fuzz_picture"), QStringLiteral("gif"), '\0' + gif());
    seed(QStringLiteral("fuzz_picture"), QStringLiteral("jpeg"), '\1' + encoded(halves, "jpeg"));
    seed(QStringLiteral("fuzz_picture"), QStringLiteral("jpeg-progressive"), '\1' + encoded(halves, "jpeg", true));
    seed(QStringLiteral("fuzz_picture"), QStringLiteral("bmp"), '\2' + encoded(halves, "bmp"));
    seed(QStringLiteral("fuzz_picture"), QStringLiteral("bmp-indexed"),
         '\2' + encoded(halves.convertToFormat(QImage::Format_Indexed8), "bmp"));
    seed(QStringLiteral("fuzz_picture"), QStringLiteral("wmf"), '\3' + wmf);

    // The GIF decoder's target takes the file's bytes alone.
    seed(QStringLiteral("fuzz_gif"), QStringLiteral("one-pixel"), gif());
    seed(QStringLiteral("fuzz_gif"), QStringLiteral("plain"), smallGif(7, 5, 0, false, -1));
    seed(QStringLiteral("fuzz_gif"), QStringLiteral("interlaced"), smallGif(3, 11, 0x40, false, -1));
    seed(QStringLiteral("fuzz_gif"), QStringLiteral("local-table"), smallGif(5, 4, 0, true, -1));
    seed(QStringLiteral("fuzz_gif"), QStringLiteral("transparent"), smallGif(6, 6, 0x40, false, 1));

    // The data path target's first byte: bit 0 an explicit base, then the operation.
    int n = 0;
    // Each of the nine names is seeded under all six operation bytes, giving 54 seeds named name-1
    // to name-54. The names mix separators, case, spaces, accents, a parent step, a folder and a
    // leading dot.
    for (const char *name : {"imagenes\\fig 1.bmp ", "IMAGENES/FUNCIÓN.gif", "textos\\sub\\X.DAT", "b.txt",
                             "..\\fuera.txt", "usuarios/juan.dat", "nuevo\\archivo.txt", "vacia/", ".oculto"}) {
        for (char op : {'\0', '\1', '\2', '\3', '\4', '\5'})
            seed(QStringLiteral("fuzz_data_path"), QStringLiteral("name-%1").arg(++n), op + QByteArray(name));
    }
    // Restarts the numbering so the score seeds are named score-1 to score-8.
    n = 0;
    // Covers comma and point decimals, spaces, exponent form, negative zero, many decimals and the
    // word vacio.
    for (const char *text : {"7,5", "10", "0.25", " 3 ", "1e3", "-0", "9,999999999999999", "vacio"})
        seed(QStringLiteral("fuzz_score_text"), QStringLiteral("score-%1").arg(++n), text);

    // With a data tree, real files join the seeds: up to 3 user files, 3 topic files, 6 text files
    // for each of two targets and 8 GIFs, each at most 8192 bytes.
    if (argc > 2) {
        const QString tree = QString::fromLocal8Bit(argv[2]);
        copyFromTree(tree + QStringLiteral("/usuarios"), QStringLiteral("fuzz_user_files"), QStringLiteral("*.dat"), 3);
        copyFromTree(tree + QStringLiteral("/Herramientas/test"), QStringLiteral("fuzz_question_files"),
                     QStringLiteral("tema*.txt"), 3);
        copyFromTree(tree + QStringLiteral("/Herramientas"), QStringLiteral("fuzz_named_lists"),
                     QStringLiteral("*.txt"), 6);
        copyFromTree(tree + QStringLiteral("/Herramientas"), QStringLiteral("fuzz_sequential_fields"),
                     QStringLiteral("*.txt"), 6);
        copyFromTree(tree, QStringLiteral("fuzz_gif"), QStringLiteral("*.gif"), 8);
    }
    std::printf("%d seeds in %s\n", written, qPrintable(corpus));
    return 0;
}
