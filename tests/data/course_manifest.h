// The course's list of the files each page names, as the data tests read it.
#pragma once

#include "tools/page_manifest.h"

#include <QtGlobal>

namespace talvo::test {

// The list in data/paginas.txt; a list that cannot be read is empty and
// said in a warning (the tests then fail on their own checks of it).
inline tools::PageManifest courseManifest()
{
    tools::PageManifest m;
    QString error;
    if (!m.read(QStringLiteral(TALVO_DATA_SOURCE_DIR "/paginas.txt"), &error))
        qWarning("%s", qPrintable(error));
    return m;
}

} // namespace talvo::test
