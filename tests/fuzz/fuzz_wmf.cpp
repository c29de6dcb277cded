// The metafile reader over any bytes.
#include "app/pictures/wmf.h"
#include "fuzz_common.h"

using namespace talvo;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const QImage image = readWmf(fuzz::bytes(data, size), &error);
    // An image comes back exactly when no error is set, and whatever the input bytes, it stays
    // within kWmfMaxSide on each side.
    FUZZ_CHECK(image.isNull() != error.isEmpty());
    if (!image.isNull())
        FUZZ_CHECK(image.width() <= kWmfMaxSide && image.height() <= kWmfMaxSide);
    return 0;
}
