// Pictures of the course: GIF, JPEG, BMP and WMF files, opened through the
// path resolver, each with its natural size.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace talvo {

struct Picture {
    QImage image;      // null when the file is missing or unreadable
    QSize naturalSize; // in pixels; 0 x 0 when null
    bool isNull() const { return image.isNull(); }
    // The natural size in twips (15 twips a pixel), as image controls take it.
    int widthTwips() const;
    int heightTwips() const;
};

// Loads `name` (a data path as the program writes it). A missing or unreadable
// file gives an empty picture and sets `error` to a message naming the file.
Picture loadPicture(const QString &name, QString *error = nullptr);

// How many GIFs loadPicture() has decoded without Qt's reader since the
// program started (the rest went through Qt's reader), so tests can tell.
qint64 fastGifDecodes();

} // namespace talvo
