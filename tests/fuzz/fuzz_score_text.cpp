// Reading a mark back from its text, and the text forms of what it reads.
#include "app/basics/numeric.h"
#include "app/basics/texto_numero.h"
#include "fuzz_common.h"

#include <cmath>

using namespace talvo;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto value = scoreFromText(text);
    if (!value)
        return 0;
    FUZZ_CHECK(std::isfinite(*value));
    // The stored text of the value reads back as the same value.
    const QString stored = scoreToText(*value);
    const auto again = scoreFromText(stored);
    FUZZ_CHECK(again && *again == *value);
    FUZZ_CHECK(!texto_numero(*value).isEmpty());
    return 0;
}
