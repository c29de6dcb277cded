#include "numeric.h"

#include <QDateTime>
#include <QLocale>
#include <cfenv>
#include <cmath>
#include <iterator>
#include <limits>

namespace talvo {

int roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode; make sure it is to-nearest-even.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    if (saved != FE_TONEAREST)
        std::fesetround(saved);
    // Out-of-range values (never meaningful positions or marks) saturate
    // instead of overflowing the conversion.
    if (!(r >= double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (r > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

int twipsToPixels(double twips)
{
    return roundHalfEven(twips / kTwipsPerPixel);
}

int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

QString scoreToText(double value)
{
    // The shortest text of the value ("7.5", "10", "0.5") with the regional
    // decimal separator. Digits stay 0-9 and the separator is "," or "." even
    // where the region writes numbers otherwise, so that the mark fits the
    // Windows-1252 data files and reads back.
    QString text = QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    if (QLocale().decimalPoint() == QLatin1String(","))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString textoTamano(qint64 bytes)
{
    if (bytes < 0)
        return QString();
    if (bytes == 1)
        return QStringLiteral("1 byte");
    constexpr qint64 kStep = 1024;
    if (bytes < kStep)
        return QStringLiteral("%1 bytes").arg(bytes);
    static const char *const units[] = {"KB", "MB", "GB", "TB"};
    constexpr int kLast = int(std::size(units)) - 1;
    int u = 0;
    qint64 unit = kStep;
    while (u < kLast && bytes >= unit * kStep) {
        unit *= kStep;
        ++u;
    }
    // The unit is a power of two: the quotient is exact below 2^49 bytes.
    const auto tenthsIn = [bytes](qint64 of) { return roundHalfEven(double(bytes) * 10 / double(of)); };
    int tenths = tenthsIn(unit);
    if (tenths >= 10 * kStep && u < kLast) {
        unit *= kStep;
        ++u;
        tenths = tenthsIn(unit);
    }
    return QStringLiteral("%1,%2 %3").arg(tenths / 10).arg(tenths % 10).arg(QLatin1String(units[u]));
}

std::optional<double> scoreFromText(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

RandomSource &RandomSource::instance()
{
    static RandomSource source;
    return source;
}

RandomSource::RandomSource() : state_(0x853c49e6748fea9bULL) {}

void RandomSource::seed(std::uint32_t value)
{
    state_ = 0x9E3779B97F4A7C15ULL ^ value;
}

void RandomSource::seedFromClock()
{
    seed(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()));
}

double RandomSource::next()
{
    // splitmix64: small, fast and good enough for drawing questions and inputs.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

int RandomSource::between(int low, int high)
{
    if (high <= low)
        return low;
    const double span = double(high) - double(low) + 1.0;
    int v = low + int(next() * span);
    return v > high ? high : v;
}

} // namespace talvo
