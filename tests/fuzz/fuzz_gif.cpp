// The fast GIF decoder against Qt's reader: whenever the decoder gives an
// image for the input's bytes, Qt's reader gives the very same one (format,
// size and every byte of every line).
#include "app/pictures/gif_decoder.h"
#include "fuzz_common.h"

#include <QBuffer>
#include <QImageReader>
#include <cstring>

using namespace talvo;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const std::optional<QImage> fast = decodeGif(bytes);
    if (!fast)
        return 0;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QImage qt = QImageReader(&buffer).read();
    FUZZ_CHECK(!qt.isNull());
    FUZZ_CHECK(fast->format() == qt.format());
    FUZZ_CHECK(fast->size() == qt.size());
    for (int y = 0; y < qt.height(); ++y)
        FUZZ_CHECK(std::memcmp(fast->constScanLine(y), qt.constScanLine(y), size_t(qt.width()) * 4) == 0);
    return 0;
}
