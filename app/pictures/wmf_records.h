// The record functions and fixed values of the Windows metafile format, as
// the reader plays them and the data generator's writer writes them.
#pragma once

#include <QtGlobal>

namespace talvo::wmf_records {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr int kPlaceableSize = 22; // bytes of the Aldus header
constexpr int kHeaderWords = 9;    // words of the metafile header

// Record functions (low byte the function, high byte a size hint).
enum : quint16 {
    kEof = 0x0000,
    kSetBkColor = 0x0201,
    kSetBkMode = 0x0102,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kMoveTo = 0x0214,
    kLineTo = 0x0213,
    kPolyline = 0x0325,
    kPolygon = 0x0324,
    kRectangle = 0x041B,
    kEllipse = 0x0418,
    kTextOut = 0x0521,
    kExtTextOut = 0x0A32,
    kStretchDib = 0x0F43,
    kDibStretchBlt = 0x0B41,
    kSelectObject = 0x012D,
    kDeleteObject = 0x01F0,
    kCreatePenIndirect = 0x02FA,
    kCreateBrushIndirect = 0x02FC,
    kCreateFontIndirect = 0x02FB,
    // Objects we do not draw with but that still take a slot of the table.
    kCreatePalette = 0x00F7,
    kCreatePatternBrush = 0x01F9,
    kDibCreatePatternBrush = 0x0142,
    kCreateRegion = 0x06FF,
};

constexpr quint16 kTransparent = 1;
constexpr quint16 kEtoOpaque = 0x0002;
constexpr quint16 kEtoClipped = 0x0004;
constexpr quint32 kSrcCopy = 0x00CC0020;
constexpr int kFaceBytes = 32;

} // namespace talvo::wmf_records
