// The geometry library: version, point-on-segment test, extremes search.
#include "platform/pelsk/pelsklib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Pelsklib, VersionIsOneZero)
{
    EXPECT_EQ(pelsk::GetDllVersion(), 0x00010000);
}

TEST(Pelsklib, NodeOnLineWithinToleranceOfTheSegment)
{
    const double x[2] = {10, 110};
    const double y[2] = {20, 20};
    const struct
    {
        double px, py, tol;
        int32_t expected;
    } cases[] = {
        {60, 20, 0, 1},      // on the segment, no tolerance
        {60, 28, 8, 1},      // exactly the tolerance away
        {60, 28.01, 8, 0},
        {10, 20, 0, 1},      // an end
        {2, 20, 8, 1},       // beyond an end, within the tolerance of it
        {1.9, 20, 8, 0},
        {115, 24, 8, 1},     // off the far end: distance 6.4 from the end
        {116, 26, 8, 0},     // distance 8.49 from the end, though 6 from the line
        {200, 20, 8, 0},     // on the line's extension, far off the segment
        {60, 20, -1, 0},     // a negative tolerance hits nothing
        {kNaN, 20, 8, 0},
        {60, 20, kNaN, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pelsk::NodeOnLine(x, y, c.px, c.py, c.tol), c.expected)
            << c.px << "," << c.py << " tol " << c.tol;
}

TEST(Pelsklib, NodeOnLineSlantedAndDegenerate)
{
    const double x[2] = {0, 30};
    const double y[2] = {0, 40};   // length 50
    EXPECT_EQ(pelsk::NodeOnLine(x, y, 15 + 4, 20 - 3, 5), 1);   // 5 off the middle
    EXPECT_EQ(pelsk::NodeOnLine(x, y, 15 + 4.1, 20 - 3.1, 5), 0);
    const double px[2] = {5, 5};
    const double py[2] = {5, 5};    // both ends at one point
    EXPECT_EQ(pelsk::NodeOnLine(px, py, 8, 9, 5), 1);
    EXPECT_EQ(pelsk::NodeOnLine(px, py, 8, 9.1, 5), 0);
    const double bad[2] = {0, std::numeric_limits<double>::infinity()};
    EXPECT_EQ(pelsk::NodeOnLine(bad, y, 0, 0, 5), 0);
}

TEST(Pelsklib, GetMaxMinPositions)
{
    const struct
    {
        std::vector<double> values;
        int32_t maxPos, minPos;
    } cases[] = {
        {{3}, 1, 1},
        {{1, 5, -2, 4}, 2, 3},
        {{2, 7, 7, -1, -1}, 2, 4},           // ties: the first one
        {{4, 4, 4}, 1, 1},
        {{kNaN, 3, kNaN, -3, kNaN}, 2, 4},   // NaN is never chosen
        {{kNaN, kNaN}, 1, 1},
        {{-std::numeric_limits<double>::infinity(), 0,
          std::numeric_limits<double>::infinity()}, 3, 1},
        {{-0.0, 0.0}, 1, 1},
    };
    for (const auto &c : cases) {
        int32_t maxPos = -1, minPos = -1;
        pelsk::GetMaxMin(int32_t(c.values.size()), c.values.data(), maxPos, minPos);
        EXPECT_EQ(maxPos, c.maxPos);
        EXPECT_EQ(minPos, c.minPos);
    }
    int32_t maxPos = -1, minPos = -1;
    pelsk::GetMaxMin(0, nullptr, maxPos, minPos);
    EXPECT_EQ(maxPos, 0);
    EXPECT_EQ(minPos, 0);
}

} // namespace
