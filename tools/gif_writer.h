// GIF files of the course pictures, written with giflib.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace talvo::tools {

// Encodes `image` as a GIF. A picture of at most 256 colors keeps them
// exactly; otherwise the 256 most frequent colors form the palette and every
// other color takes its nearest. Fully transparent pixels of an image with an
// alpha channel become the GIF's transparent color. Empty on failure.
QByteArray encodeGif(const QImage &image, QString *error = nullptr);

} // namespace talvo::tools
