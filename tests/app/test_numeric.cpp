/*
 * Checks the program's number helpers: rounding half to even with saturation at the int limits,
 * twips to pixels and back, colours packed as BGR, scores written in the regional format and read
 * back, file sizes written Spanish-style whatever the locale, and a seeded random source. Every
 * function except the random one starts from the C default locale. The random function uses the
 * single shared RandomSource, so reseeding it there sets what every later draw returns.
 */
#include "app/pictures/color.h"
#include "app/basics/numeric.h"

#include <QLocale>
#include <QTest>
#include <limits>

using namespace talvo;

class TestNumeric : public QObject {
    Q_OBJECT
private slots:
    // Each function starts from the C locale, whatever the machine's, and
    // a failed check cannot leave another locale to the next function.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void roundsHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("3.5") << 3.5 << 4;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("-1.5") << -1.5 << -2;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("2.4999") << 2.4999 << 2;
        QTest::newRow("2.5001") << 2.5001 << 3;
        // 10575.0 / 5 is exactly 2115 as a double, so this row checks that a whole quotient passes
        // through unchanged.
        QTest::newRow("10575/5") << 10575.0 / 5 << 2115;
        // Values beyond the int range clamp to the nearest limit instead of overflowing.
        QTest::newRow("huge saturates") << 1e12 << std::numeric_limits<int>::max();
        QTest::newRow("-huge saturates") << -1e12 << std::numeric_limits<int>::min();
    }
    void roundsHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(roundHalfEven(value), expected);
    }

    void convertsTwips()
    {
        // Every row here fits 15 twips per pixel: 11880 / 15 = 792, 7995 / 15 = 533, and 705 × 15
        // = 10575 going back.
        QCOMPARE(twipsToPixels(11880), 792);
        QCOMPARE(twipsToPixels(7995), 533);
        QCOMPARE(twipsToPixels(22.5), 2); // 1.5 px rounds to even
        QCOMPARE(twipsToPixels(37.5), 2); // 2.5 px rounds to even
        QCOMPARE(pixelsToTwips(705), 10575);
    }

    void convertsBgrColors()
    {
        // The low byte is red, the next green, the third blue: 0x0080C0FF gives red 0xFF = 255,
        // green 0xC0 = 192, blue 0x80 = 128.
        QCOMPARE(colorFromBgr(0x800000), QColor(0, 0, 128));       // navy
        QCOMPARE(colorFromBgr(0x0080C0FF), QColor(255, 192, 128)); // light orange
        QCOMPARE(colorFromBgr(0xFF), QColor(255, 0, 0));
        // Packing the colour again gives the same value, with the top byte zero.
        QCOMPARE(bgrFromColor(QColor(255, 192, 128)), std::uint32_t(0x0080C0FF));
    }

    void writesScoresInTheRegionalFormat_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("es half") << "es_ES" << 7.5 << "7,5";
        QTest::newRow("es whole") << "es_ES" << 10.0 << "10";
        QTest::newRow("es zero") << "es_ES" << 0.0 << "0";
        QTest::newRow("es 0.5") << "es_ES" << 0.5 << "0,5";
        QTest::newRow("en half") << "en_US" << 7.5 << "7.5";
        QTest::newRow("en whole") << "en_US" << 7.0 << "7";
        // Locales with digits or a separator of their own still store a mark
        // that the data files can hold and that reads back.
        QTest::newRow("ar half") << "ar_EG" << 7.5 << "7.5";
        QTest::newRow("ar whole") << "ar_EG" << 10.0 << "10";
        QTest::newRow("fa half") << "fa_IR" << 2.5 << "2.5";
    }
    void writesScoresInTheRegionalFormat()
    {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(QString, text);
        // A failed compare returns before the restore below; cleanup then puts the C locale back.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(scoreToText(value), text);
        // value_or(-1) turns a refused read into a value that no row expects, so a refusal fails
        // the compare.
        QCOMPARE(scoreFromText(scoreToText(value)).value_or(-1), value);
        QLocale::setDefault(saved);
    }

    // A file's size as a Spanish file dialog writes it, whatever the
    // regional format: bytes below 1024, then KB, MB, GB, TB of 1024 with
    // one decimal after a comma.
    void writesFileSizesInSpanish_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        constexpr qint64 K = 1024;
        QTest::newRow("empty") << qint64(0) << "0 bytes";
        QTest::newRow("one byte") << qint64(1) << "1 byte";
        QTest::newRow("512") << qint64(512) << "512 bytes";
        QTest::newRow("last in bytes") << K - 1 << "1023 bytes";
        QTest::newRow("one KB") << K << "1,0 KB";
        QTest::newRow("KB and a half") << K + K / 2 << "1,5 KB";
        // 1280 / 1024 = 1.25 and 2304 / 1024 = 2.25 round down to the even digit, while 1792 /
        // 1024 = 1.75 rounds up to 1,8.
        QTest::newRow("1.25 KB, half to even") << qint64(1280) << "1,2 KB";
        QTest::newRow("1.75 KB, half to even") << qint64(1792) << "1,8 KB";
        QTest::newRow("2.25 KB, half to even") << qint64(2304) << "2,2 KB";
        // 1076 / 1024 ≈ 1.0508 rounds up and 1075 / 1024 ≈ 1.0498 rounds down, on either side of
        // 1.05.
        QTest::newRow("just past the half") << qint64(1076) << "1,1 KB";
        QTest::newRow("just under the half") << qint64(1075) << "1,0 KB";
        QTest::newRow("999.9 KB") << qint64(1023897) << "999,9 KB";
        // 1048575 bytes is about 1023.999 KB, which rounds to 1024,0, so the text moves up to the
        // next unit and reads 1,0 MB.
        QTest::newRow("rounds up to 1 MB") << K * K - 1 << "1,0 MB";
        QTest::newRow("16.32 MiB") << qint64(17112760) << "16,3 MB";
        QTest::newRow("one GB") << K * K * K << "1,0 GB";
        QTest::newRow("2.5 GB") << K * K * K * 5 / 2 << "2,5 GB";
        QTest::newRow("rounds up to 1 TB") << K * K * K * K - 1 << "1,0 TB";
        // TB is the largest unit, so 2048 TB is written in TB.
        QTest::newRow("beyond TB stays in TB") << K * K * K * K * 2048 << "2048,0 TB";
        QTest::newRow("unknown") << qint64(-1) << "";
    }
    void writesFileSizesInSpanish()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // The chosen locale uses a point, so the comma in the expected text can only come from the
        // Spanish format.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(textoTamano(bytes), text);
    }

    void readsScoresWithEitherSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "7,5" << true << 7.5;
        QTest::newRow("point") << "7.5" << true << 7.5;
        QTest::newRow("whole") << "10" << true << 10.0;
        // Blanks around the number are ignored when it is read.
        QTest::newRow("blanks") << " 6 " << true << 6.0;
        QTest::newRow("vacio") << "vacio" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        // A second separator makes the text unreadable, so no value comes back.
        QTest::newRow("two commas") << "7,5,5" << false << 0.0;
    }
    void readsScoresWithEitherSeparator()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const auto got = scoreFromText(text);
        QCOMPARE(got.has_value(), valid);
        if (valid)
            QCOMPARE(*got, value);
    }

    void randomSourceRepeatsWithItsSeed()
    {
        // Seeding again with 42 must replay the same twenty draws.
        auto &r = RandomSource::instance();
        r.seed(42);
        QList<double> first;
        for (int i = 0; i < 20; ++i)
            first << r.next();
        r.seed(42);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(r.next(), first[i]);
        for (double v : first)
            QVERIFY(v >= 0.0 && v < 1.0);
        bool seenLow = false, seenHigh = false;
        // With 2000 throws, the chance of never seeing a 1 (or a 6) is (5/6)^2000, so both ends of
        // the range are sure to appear.
        for (int i = 0; i < 2000; ++i) {
            const int v = r.between(1, 6);
            QVERIFY(v >= 1 && v <= 6);
            seenLow |= v == 1;
            seenHigh |= v == 6;
        }
        QVERIFY(seenLow && seenHigh);
    }
};

QTEST_GUILESS_MAIN(TestNumeric)
#include "test_numeric.moc"
