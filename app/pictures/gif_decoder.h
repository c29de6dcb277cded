// A fast decoder for the first image of the course's GIF files, giving the
// very image Qt's reader gives or nothing at all.
#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

namespace talvo {

// Decodes the first image of `data`, a whole GIF file, into exactly the image
// (format, size and every pixel) that QImageReader::read() gives for it, several
// times faster. It takes only what it decodes as Qt does: a GIF87a/GIF89a file
// whose first image covers the whole screen with a color table, a minimum code
// size of 2 to 8, codes all within the table, pixel indices all within the
// color table, exactly the image's pixels before the end code, and its data
// whole. Anything else, even a GIF Qt reads well, gives nothing: the caller
// then uses Qt's reader. Pictures of more than 4096 x 4096 pixels give nothing
// too.
std::optional<QImage> decodeGif(const QByteArray &data);

} // namespace talvo
