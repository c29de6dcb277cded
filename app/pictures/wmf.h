// Windows metafiles: a small reader for the records the course uses (the
// data generator's writer is tools/wmf_writer.h).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QVector>

namespace talvo {

// The work a metafile asks for, estimated from its records before any is
// painted, in units of about a nanosecond of painting; a file whose estimate
// passes kWmfMaxWork is refused unpainted.
constexpr double kWmfMaxWork = 128e6;
struct WmfCost {
    double work = 0;      // the estimate, up to the record that passed the budget
    bool painted = false; // whether painting began
};

// Plays a placeable metafile onto an image of its natural size (the bounding
// box scaled by units per inch to 96 pixels per inch). What the metafile does
// not paint stays transparent. Null image, with `error` set, when the data is
// not a metafile we can read. `cost`, when given, tells what reading it took.
QImage readWmf(const QByteArray &data, QString *error = nullptr, WmfCost *cost = nullptr);

// The largest picture readWmf() draws, in pixels per side; anything larger is
// taken for a damaged file.
constexpr int kWmfMaxSide = 4096;

} // namespace talvo
