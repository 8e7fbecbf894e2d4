// Format: the digit patterns of values, legends and step names, and the general text.
#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the text vb::Format returns against literal expected strings. Cases that take a double go
// through tables of FormatCase rows, once with digit patterns and once with an empty pattern for
// the general text. Float, int and non-finite arguments are passed in direct calls, and no test
// depends on another.
struct FormatCase
{
    // Being a double, this would widen a float: 2.0005f would become 2.000499963... and round to
    // 2.000 instead of 2.001, so float cases can't go in the tables.
    double x;
    const char *pattern;
    const char *expected;
};

TEST(Format, Patterns)
{
    // The digits before the point set the scale of the mantissa: 1234.5 with "00.00E-0" is 12.345
    // times 10 squared, rounded to 12.35E2. Rounding can carry into the exponent: 999.96 with
    // "0.0E-0" is 9.9996, which becomes 10.0 and so 1.0E3. "E-0" writes only a negative exponent's
    // sign, "E+0" also a plus.
    const FormatCase cases[] = {
        {2.5, "0.000", "2.500"},
        {12, "0.000", "12.000"},
        {100000, "0.000E-0", "1.000E5"},
        {0.002, "0.000E-0", "2.000E-3"},
        {1.23456, "0.000##", "1.23456"},
        {1.2, "0.000##", "1.200"},
        {1.2345678, "0.000##", "1.23457"},
        {-1234.5, "0.00000e-0", "-1.23450e3"},
        {12.5, "0.00000e-0", "1.25000e1"},
        {0.5, "0.00000e-0", "5.00000e-1"},
        {0, "0.00000e-0", "0.00000e0"},
        {-0.04, "0.00000e-0", "-4.00000e-2"},
        {9.9996, "0.000", "10.000"},
        {9.9996, "0.000E-0", "1.000E1"},
        {0.0005, "0.000", "0.001"},      // halves away from zero
        {-0.0005, "0.000", "-0.001"},
        {0.00049, "0.000", "0.000"},
        {2.675, "0.00", "2.68"},          // decimal half of the 15-digit value, not binary
        {1.0005, "0.000", "1.001"},
        {0, "0.000", "0.000"},
        {0, "0.000E-0", "0.000E0"},
        {123456789, "0.0", "123456789.0"},
        {1e20, "0", "100000000000000000000"},
        {0.5, "#.00", ".50"},
        {1, "0.#", "1."},
        {0.25, "0.0##", "0.25"},
        {3, "0.0####", "3.0"},
        {1500, "0.0E-0", "1.5E3"},
        {0.005, "0.0##E-0", "5.0E-3"},
        {1.5, "0.0E+0", "1.5E+0"},
        {1.5e-7, "0.0e+00", "1.5e-07"},
        {1234.5, "00.00E-0", "12.35E2"},
        {999.96, "0.0E-0", "1.0E3"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-12.5, "0.0 mm", "-12.5 mm"},
        {0.5, "0%", "1%"},                // "%" is text here, not a percentage
        {7, "\\[0\\]", "[7]"},
        {-1e-300, "0.000E-0", "-1.000E-300"},
        {1.7976931348623157e308, "0.00E-0", "1.80E308"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(vb::Format(c.x, c.pattern), QString::fromUtf8(c.expected))
            << c.x << " with " << c.pattern;
}

TEST(Format, TinyNegativeKeepsItsSignAsTheRuntimeDoes)
{
    // The runtime writes the sign of the value, even when the digits round to zero.
    EXPECT_EQ(vb::Format(-0.0001, "0.000"), "-0.000");
    // Negative zero gets no sign, so the sign bit alone can't decide it.
    EXPECT_EQ(vb::Format(-0.0, "0.000"), "0.000");
}

TEST(Format, FloatUsesItsSevenDigitValue)
{
    // 2.0005f is 2.000499963... in binary; as a Single it reads 2.0005 and rounds up.
    EXPECT_EQ(vb::Format(2.0005f, "0.000"), "2.001");
    EXPECT_EQ(vb::Format(0.1f), "0.1");
    EXPECT_EQ(vb::Format(1.0f / 3.0f), "0.3333333");
    // Eight integer digits exceed the seven of a Single, so the text turns to an exponent of at
    // least two digits.
    EXPECT_EQ(vb::Format(12345678.0f), "1.234568E+07");
    EXPECT_EQ(vb::Format(1.0f / 30000.0f), "3.333333E-05");
}

TEST(Format, GeneralTextWithoutPattern)
{
    // 123456789012345 has exactly 15 digits and stays plain, while 1e15 needs 16 and gets an
    // exponent.
    const FormatCase cases[] = {
        {2.5, "", "2.5"},
        {-2.5, "", "-2.5"},
        {0, "", "0"},
        {12, "", "12"},
        {123456789012345, "", "123456789012345"},
        {1e15, "", "1E+15"},
        {0.0001, "", "0.0001"},
        {1.0 / 30000, "", "3.33333333333333E-05"},
        {1.0 / 3, "", "0.333333333333333"},
        {1.5e-20, "", "1.5E-20"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(vb::Format(c.x, c.pattern), QString::fromUtf8(c.expected)) << c.x;
    EXPECT_EQ(vb::Format(42), "42");
}

TEST(Format, NonFiniteValues)
{
    // Non-finite values ignore the digit pattern.
    EXPECT_EQ(vb::Format(std::numeric_limits<double>::quiet_NaN(), "0.000"), "NaN");
    EXPECT_EQ(vb::Format(-std::numeric_limits<double>::infinity(), "0.000"), "-Inf");
}

} // namespace
