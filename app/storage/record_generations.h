// The generations of a data folder's record (see change_record.h): their
// names, how the live one is found and made, and how the ones nobody reads
// any more go. Internal to the change record; `top` is the record's folder.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace talvo::locking {

// The file in a generation whose time, set by the file server when it was
// written, tells when the generation was born.
constexpr char kBornMarker[] = ".talvo.born";

// How many generations below the live one a read goes down at most.
constexpr int kDeepest = 64;

QByteArray genPath(const QByteArray &top, int n, bool frozen);

// A mark written (not touched: a write takes the server's time, given in
// `timeNs` when asked).
bool writeMark(const QByteArray &path, const QByteArray &text, qint64 *timeNs = nullptr);

// When generation `n` was born by its mark; -1 when it is not known.
qint64 birthOf(const QByteArray &top, int n);

// The lowest generation that a seat of generation `g` reads at `nowNs`:
// each one below is read while the one above it was born less than
// `horizonNs` before (or its birth is not known), and kDeepest at most.
int lowestRead(int g, qint64 nowNs, qint64 horizonNs, const std::function<qint64(int)> &bornOf);

// The generation this process found live at its last hold of `top`, if it
// still is (its birth mark is the one it saw then: one look); 0 otherwise.
int stillLive(const QByteArray &top, qint64 *bornNs);

// The live generation for a seat that holds the lock: the top one, or one
// it makes right above the top seen frozen (or the first). A seat that took
// an abandoned lock over (`takenOver`) first freezes a live top, which the
// seat that left may still write. `owned` is asked before a generation is
// used or frozen; `roomy` before one is made. 0 when there is none to use.
int liveGeneration(const QByteArray &top, bool takenOver, const std::function<bool()> &owned,
                   const std::function<bool()> &roomy);

// The top generation of `top`, live or frozen (0: none); -1 when the server
// does not say.
int topGeneration(const QByteArray &top);

// The generation the hint of `top` names, as the server has it now; 0 none.
int hintOf(const QByteArray &top);
void writeHint(const QByteArray &top, int n);

// Removes, oldest first, the generations of `top` numbered below `below`,
// each only once `mayGo` allows it, until `wanted` bytes are free (-1: all
// of them); with `strays`, what else lies in the record beside the hint
// and the generations goes too. How many files and folders went.
int removeBelow(const QByteArray &top, int below, const std::function<bool()> &mayGo, qint64 wanted, bool strays);

// The free room of the disk that holds `path`; -1 when it cannot be told.
qint64 freeRoom(const QByteArray &path);

// Whether this process took over an abandoned lock of `folder` since its
// last hold there (and forgets it).
bool tookOverSince(const QString &folder);

} // namespace talvo::locking
