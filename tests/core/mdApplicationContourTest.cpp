// Contour colour schemes and the crossing point of a band boundary.
#include "core/AppSettings.h"
#include "core/mdApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Pins down two calculations behind contour drawing. GetGradationColor turns a ratio into a colour
// packed as this helper does it, with red in the lowest byte, and scheme 5 works from cached
// colours that are refreshed only when the last argument is true; that cache outlives a call, so
// the order of calls matters. InterpolatePoint finds where a level crosses a segment, answers
// whether it does, and writes the point only on success.
int32_t rgb(int32_t r, int32_t g, int32_t b)
{
    return r + 256 * g + 65536 * b;
}

// The three colours are black, mid grey and white. Scheme 5 blends between neighbours, so ratio
// 0.25 lies half-way from 0 to 128 and gives 64 in each channel.
ContourSettings scheme(int32_t index, bool reverse)
{
    ContourSettings c;
    c.ColorIndex = index;
    c.Reverse = reverse;
    c.Colors = {0, 0x808080, 0xFFFFFF};
    return c;
}

struct GradationCase
{
    int32_t index;
    bool reverse;
    float ratio;
    int32_t colour;
};

} // namespace

TEST(GetGradationColor, SchemesAndDirection)
{
    // With Reverse set the ratio is used as it is; without it the scale is turned round, so ratio
    // 0 gives white. Schemes 1 to 3 run over 511 steps: step 400 of scheme 1 has full red, and 400
    // - 256 = 144 in green and blue. Scheme 4 has 767 steps, and its step 384 gives 384 - 256 =
    // 128 in green. Indexes outside 0 to 5 still yield a colour.
    const GradationCase cases[] = {
        {4, false, 0.0f, rgb(255, 255, 255)},
        {4, false, 1.0f, rgb(0, 0, 0)},
        {4, false, 0.5f, rgb(255, 128, 0)}, // v = 383.5 rounds to the even 384
        {4, true, 0.0f, rgb(0, 0, 0)},
        {4, true, 1.0f, rgb(255, 255, 255)},
        {1, true, 255.0f / 511, rgb(255, 0, 0)},
        {1, true, 256.0f / 511, rgb(255, 0, 0)},
        {1, true, 1.0f, rgb(255, 255, 255)},
        {1, true, 400.0f / 511, rgb(255, 144, 144)},
        {2, true, 100.0f / 511, rgb(0, 100, 0)},
        {2, true, 300.0f / 511, rgb(44, 255, 44)},
        {3, true, 100.0f / 511, rgb(0, 0, 100)},
        {3, true, 300.0f / 511, rgb(44, 44, 255)},
        {0, true, 0.5f, rgb(128, 128, 128)}, // 127.5 to even
        {6, true, 1.0f, rgb(255, 255, 255)},
        {-1, false, 1.0f, rgb(0, 0, 0)},
        {5, true, 0.25f, rgb(64, 64, 64)},
        {5, true, 0.5f, rgb(128, 128, 128)},
        {5, true, 1.0f, rgb(255, 255, 255)},
        {5, false, 0.0f, rgb(255, 255, 255)},
    };
    for (const GradationCase &c : cases) {
        const ContourSettings s = scheme(c.index, c.reverse);
        EXPECT_EQ(mdApplication::GetGradationColor(c.ratio, s, true), c.colour)
            << "scheme " << c.index << " reverse " << c.reverse << " ratio " << c.ratio;
    }
}

TEST(GetGradationColor, SchemeFiveIsBlackBeforeAnyPreparingCall)
{
    // A fresh process, where no preparing call has been made yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ContourSettings s = scheme(5, true);
    // The child reports through its exit status, 0 when both colours are black. The threadsafe
    // style starts the program anew, so a cache filled by earlier tests cannot reach it.
    EXPECT_EXIT(std::exit(mdApplication::GetGradationColor(1.0f, s, false) == 0
                                  && mdApplication::GetGradationColor(0.5f, s, false) == 0
                              ? 0
                              : 1),
                ::testing::ExitedWithCode(0), "");
}

TEST(GetGradationColor, SchemeFiveReadsOnlyTheCache)
{
    ContourSettings s = scheme(5, true);
    // Red, green and blue, in this packing.
    s.Colors = {0x0000FF, 0x00FF00, 0xFF0000};
    EXPECT_EQ(mdApplication::GetGradationColor(0.0f, s, true), 0x0000FF);
    // Changing the colours without preparing keeps the cached ones.
    ContourSettings other = s;
    other.Colors = {0, 0, 0};
    EXPECT_EQ(mdApplication::GetGradationColor(1.0f, other, false), 0xFF0000);
    EXPECT_EQ(mdApplication::GetGradationColor(0.5f, other, false), 0x00FF00);
}

TEST(GetGradationColor, RatiosOutsideTheScaleAreClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t index = 0; index <= 5; ++index) {
        const ContourSettings s = scheme(index, true);
        // This call must come first: it fills the cache that the calls with false rely on for
        // scheme 5.
        const int32_t low = mdApplication::GetGradationColor(0.0f, s, true);
        const int32_t high = mdApplication::GetGradationColor(1.0f, s, false);
        EXPECT_EQ(mdApplication::GetGradationColor(-0.5f, s, false), low) << index;
        EXPECT_EQ(mdApplication::GetGradationColor(1.7f, s, false), high) << index;
        // NaN counts as the low end of the scale.
        EXPECT_EQ(mdApplication::GetGradationColor(nan, s, false), low) << index;
        // Every colour stays a 24-bit value.
        for (float r : {-3.0f, 1.5f, 100.0f})
            EXPECT_EQ(mdApplication::GetGradationColor(r, s, false) & ~0xFFFFFF, 0);
    }
}

TEST(InterpolatePoint, FindsTheCrossingOnTheSegment)
{
    const std::array<QPoint, 2> pts{QPoint(10, 20), QPoint(30, 60)};
    QPoint p(-1, -1);

    // Level 1 is a quarter of the way from 0 to 4, so x = 10 + 20 * 0.25 = 15 and y = 20 + 40 *
    // 0.25 = 30. Both ends belong to the segment.
    EXPECT_TRUE(mdApplication::InterpolatePoint(pts, {0.0f, 4.0f}, 1.0f, p));
    EXPECT_EQ(p, QPoint(15, 30));
    EXPECT_TRUE(mdApplication::InterpolatePoint(pts, {0.0f, 4.0f}, 0.0f, p));
    EXPECT_EQ(p, pts[0]);
    EXPECT_TRUE(mdApplication::InterpolatePoint(pts, {0.0f, 4.0f}, 4.0f, p));
    EXPECT_EQ(p, pts[1]);
    // Falling values and a half-way point rounded to even: 10 + 20 * 0.125 = 12.5 -> 12.
    EXPECT_TRUE(mdApplication::InterpolatePoint(pts, {8.0f, 0.0f}, 7.0f, p));
    EXPECT_EQ(p, QPoint(12, 25));
}

TEST(InterpolatePoint, AnswersFalseAndKeepsThePoint)
{
    const std::array<QPoint, 2> pts{QPoint(0, 0), QPoint(100, 100)};
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        std::array<float, 2> values;
        float level;
    };
    // In the last row 3e38 - (-3e38) is beyond the range of float and becomes infinite.
    const Case cases[] = {
        {{2.0f, 2.0f}, 2.0f},   // equal ends, even at their value
        {{0.0f, 1.0f}, -0.1f},  // below the segment
        {{0.0f, 1.0f}, 1.1f},   // above it
        {{0.0f, inf}, 1.0f},
        {{nan, 1.0f}, 0.5f},
        {{0.0f, 1.0f}, nan},
        {{-3e38f, 3e38f}, 0.0f}, // the difference overflows
    };
    for (const Case &c : cases) {
        QPoint p(7, 7);
        EXPECT_FALSE(mdApplication::InterpolatePoint(pts, c.values, c.level, p))
            << c.values[0] << " " << c.values[1] << " " << c.level;
        // The caller's point must be unchanged after a false answer.
        EXPECT_EQ(p, QPoint(7, 7));
    }
}
