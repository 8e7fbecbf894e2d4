// Whole-number conversions, leading-number parsing, errors, program folder and title.
#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QPrinterInfo>

#include <clocale>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <string>

namespace {

TEST(Runtime, CLngRoundsHalvesToEven)
{
    const struct
    {
        double x;
        std::optional<int32_t> expected;
    } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-1.5, -2}, {-0.5, 0}, {0.49999999999999994, 0},
        {2.5000000000000004, 3}, {-7.6, -8},
        {2147483647.4, 2147483647}, {2147483647.5, std::nullopt}, {2147483648.0, std::nullopt},
        {-2147483648.5, -2147483648}, {-2147483649.0, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {1e300, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vb::CLng(c.x), c.expected) << c.x;
}

TEST(Runtime, CLngAgreesWithFloorBasedRoundingEverywhere)
{
    // The plain rule on doubles: floor, then the even neighbour on an exact half.
    auto reference = [](double x) -> std::optional<int32_t> {
        // NaN has to leave here: every comparison with it is false, so it would pass the range
        // check below and reach the cast, which is undefined for it.
        if (!std::isfinite(x))
            return std::nullopt;
        const double low = std::floor(x);
        const double diff = x - low;
        // For -2.5, low is -3 and diff 0.5; fmod(-3, 2) is -1, not 0, so low is odd and the result
        // is -2.
        const double r = diff > 0.5 ? low + 1 : diff < 0.5 ? low : std::fmod(low, 2.0) == 0 ? low : low + 1;
        if (r < -2147483648.0 || r > 2147483647.0)
            return std::nullopt;
        return int32_t(r);
    };
    // The fixed seed repeats the same draws on each run, so a failure can be reproduced.
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> wide(-3e9, 3e9);
    std::uniform_int_distribution<int64_t> whole(-2147483650LL, 2147483650LL);
    for (int i = 0; i < 100000; ++i) {
        // A draw from wide hardly ever lands on an exact half, so the second value makes them: two
        // rounds in three move a whole number by 0.5, the third by 0.25. Doubles of this size hold
        // those fractions exactly.
        for (double x : {wide(random), double(whole(random)) + (i % 3 == 0 ? 0.5 : i % 3 == 1 ? -0.5 : 0.25)})
            ASSERT_EQ(vb::CLng(x), reference(x)) << std::setprecision(17) << x;
    }
}

TEST(Runtime, CIntHasTheSixteenBitRange)
{
    EXPECT_EQ(vb::CInt(32767.4), int16_t(32767));
    EXPECT_EQ(vb::CInt(32767.5), std::nullopt);
    EXPECT_EQ(vb::CInt(-32768.5), int16_t(-32768));
    EXPECT_EQ(vb::CInt(-32769), std::nullopt);
    EXPECT_EQ(vb::CInt(3.5), int16_t(4));
    EXPECT_EQ(vb::CInt(std::nan("")), std::nullopt);
}

// Reading stops at the first character that cannot continue the number, and a text without one
// gives 0. An exponent without digits is left out, so "1e+" is 1; full-width digits are no digits
// here.
TEST(Runtime, ValReadsTheLeadingNumber)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char16_t *text;
        double expected;
    } cases[] = {
        {u" 12.5abc", 12.5}, {u"abc", 0}, {u"-1e3x", -1000}, {u"", 0}, {u"\t+7", 7},
        {u".5", 0.5}, {u"5.", 5}, {u"1e", 1}, {u"1e+", 1}, {u"2E-2", 0.02}, {u"-", 0},
        {u".", 0}, {u"-.25", -0.25}, {u"10pt", 10}, {u"1,5", 1}, {u"１２", 0}, {u"0x1F", 0},
        {u"007", 7},
        // Beyond the range of a double: too large is an infinity, too small 0.
        {u"1e400", inf}, {u" -1E+400x", -inf}, {u"+0.0001e313", inf}, {u"1e-400", 0},
        {u"-123.4e-500", 0}, {u"0.000e999", 0}, {u"1e99999999999999999999", inf},
        {u"10e-330", 0}, {u"1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(vb::Val(QStringView(c.text)), c.expected)
            << QString::fromUtf16(c.text).toStdString();
    // These reach past a double's range by digits alone, without an exponent: 1e400 is infinite,
    // and -1e-401 compares equal to 0.
    const QString zeros(400, u'0');
    EXPECT_EQ(vb::Val(u'1' + zeros), inf);
    EXPECT_EQ(vb::Val(QStringLiteral("-0.") + zeros + u'1'), 0);
}

TEST(Runtime, ValAndFormatIgnoreTheLocale)
{
    const QLocale previous;
    // Copied into a string because a later setlocale call may overwrite the text it points to.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // takes effect only where the locale exists
    EXPECT_DOUBLE_EQ(vb::Val(u"1,5"), 1);
    EXPECT_DOUBLE_EQ(vb::Val(u"2.75"), 2.75);
    EXPECT_TRUE(vb::IsNumeric(u"2.75"));
    EXPECT_FALSE(vb::IsNumeric(u"2,75"));
    EXPECT_EQ(vb::Format(1234.5, "0.00"), "1234.50");
    std::setlocale(LC_ALL, previousC.c_str());
    QLocale::setDefault(previous);
}

// Stricter than Val, which takes 10 from "10pt": only blanks may surround the number.
TEST(Runtime, IsNumericNeedsTheWholeText)
{
    for (const char16_t *yes : {u"9", u"10.5", u" -3 ", u"+1e3", u".5", u"1.", u"2E-2\t"})
        EXPECT_TRUE(vb::IsNumeric(QStringView(yes))) << QString::fromUtf16(yes).toStdString();
    for (const char16_t *no : {u"", u"  ", u"10pt", u"1e", u"B", u"1 2", u"-", u".", u"0x10"})
        EXPECT_FALSE(vb::IsNumeric(QStringView(no))) << QString::fromUtf16(no).toStdString();
}

TEST(Runtime, ErrorCarriesNumberAndText)
{
    try {
        throw vb::Error(600001, QStringLiteral("ﾚｼﾞｽﾄﾘｷｰを閉じられません。"));
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.number(), 600001);
        EXPECT_EQ(e.description(), QStringLiteral("ﾚｼﾞｽﾄﾘｷｰを閉じられません。"));
        EXPECT_EQ(QString::fromStdString(e.what()), e.description());
    }
}

TEST(Runtime, ProgramFolderAndTitle)
{
    EXPECT_EQ(vb::AppPath(), QCoreApplication::applicationDirPath() + "/");
    // The application name, which Qt takes from the executable ("velorn") unless set.
    EXPECT_EQ(vb::AppTitle(), QCoreApplication::applicationName());
    // The name stays set for the rest of the process, so the comparison with Qt's own name comes
    // first.
    QCoreApplication::setApplicationName("velorn");
    EXPECT_EQ(vb::AppTitle(), "velorn");
}

// An empty name is right only where no printer is installed.
TEST(Runtime, DefaultPrinterIsOneOfTheInstalledOnes)
{
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    const QString name = vb::DefaultPrinterName();
    if (installed.isEmpty())
        EXPECT_TRUE(name.isEmpty());
    else
        EXPECT_TRUE(installed.contains(name)) << name.toStdString();
}

} // namespace
