// The picture loader: the input, less its first byte, stored under a name
// whose extension the first byte picks, then loaded by its data name.
#include "app/pictures/picture.h"
#include "fuzz_common.h"

using namespace talvo;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::InWorkFolder here;
    if (size < 1)
        return 0;
    static const char *const names[] = {"imagenes/fig.gif", "imagenes/fig.jpg", "imagenes/fig.bmp", "textos/0_2.wmf"};
    const QString file = QString::fromLatin1(names[data[0] % 4]);
    fuzz::writeFile(file, fuzz::bytes(data + 1, size - 1));
    QString error;
    const Picture p = loadPicture(QString(file).toUpper().replace(QLatin1Char('/'), QLatin1Char('\\')), &error);
    FUZZ_CHECK(p.isNull() != error.isEmpty());
    FUZZ_CHECK(p.naturalSize == (p.isNull() ? QSize(0, 0) : p.image.size()));
    // No picture is larger than 16 million pixels or 8192 pixels a side.
    FUZZ_CHECK(qint64(p.naturalSize.width()) * p.naturalSize.height() <= qint64(4096) * 4096);
    FUZZ_CHECK(p.naturalSize.width() <= 8192 && p.naturalSize.height() <= 8192);
    FUZZ_CHECK(p.widthTwips() == p.naturalSize.width() * 15);
    return 0;
}
