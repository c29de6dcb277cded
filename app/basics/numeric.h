// Small numeric helpers shared by every window and model: screen units,
// rounding and the text form of marks. (Colors are in color.h.)
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace talvo {

// Window designs are written in twips; the screen is drawn at 15 twips a pixel.
constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double value);

// Twips to pixels (rounded half to even) and back.
int twipsToPixels(double twips);
int pixelsToTwips(int pixels);

// A mark as stored and shown: the shortest decimal text of the value with the
// decimal separator of the regional format (QLocale()), e.g. 7,5 or 10.
QString scoreToText(double value);
// Reads a mark back; accepts either "," or "." as the decimal separator, so a
// file written under another regional format still reads. Empty on anything else.
std::optional<double> scoreFromText(const QString &text);

// A file's size as a Spanish file dialog writes it: under 1024 bytes in
// bytes ("0 bytes", "1 byte", "1023 bytes"); from there in KB, MB, GB or TB
// of 1024 of the unit below, the largest one that gives at least 1, with one
// decimal after a comma, rounded half to even ("1,0 KB", "1,5 KB",
// "16,3 MB"). A size that rounds to 1024 of a unit is written in the next
// ("1,0 MB", not "1024,0 KB"). Empty for a negative size (none known).
QString textoTamano(qint64 bytes);

// The one source of random numbers. The program seeds it from the clock at
// start; tests seed it with a fixed value so that draws repeat.
class RandomSource {
public:
    static RandomSource &instance();
    void seed(std::uint32_t value);
    void seedFromClock();
    // A number in [0, 1), like the toolkit's Rnd.
    double next();
    // An integer in [low, high], both included.
    int between(int low, int high);

private:
    RandomSource();
    std::uint64_t state_;
};

} // namespace talvo
