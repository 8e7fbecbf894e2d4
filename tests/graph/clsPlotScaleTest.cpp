// The plotting engine's scales: rounded ranges and tick steps, tick texts, automatic
// ranges, the value-to-device transform, and axes whose range cannot be drawn.
#include "PlotImages.h"

#include <gtest/gtest.h>


#include <cmath>
#include <limits>

using namespace plottest;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr gdi::COLORREF kRed = gdi::RGB(255, 0, 0);

} // namespace

TEST(clsPlotScale, GetMemoriScaleRoundsTheRangeToWholeSteps)
{
    struct Case
    {
        float max, min;
        float roundedMax, roundedMin, major, minor;
    };
    const Case cases[] = {
        {7.3f, 0.2f, 8, 0, 2, 0.4f},     // decade 0.1, raised to 1 (71 > 15), n = 7
        {123.4f, 98.7f, 125, 95, 5, 1},
        {3, -3, 4, -4, 2, 0.4f},
        {100, 0, 100, 0, 20, 4},
        {12, 0, 15, 0, 5, 1},
        {1, 0, 1, 0, 0.2f, 0.04f},
        {6, 5, 6, 5, 0.2f, 0.04f},
        // ln(d) x 0.434294481903252, not log10: a decade of 1e-4 for a spread of 0.001.
        {0.001f, 0, 0.001f, 0, 0.0002f, 0.00004f},
        {0, 0, 0, 0, 0.05f, 0.01f}, // no spread: the step of a spread of 0.1
    };
    for (const Case &c : cases) {
        float max = c.max, min = c.min, mm = -1, hm = -1;
        ASSERT_TRUE(clsPlot::GetMemoriScale(max, min, mm, hm)) << c.max << " " << c.min;
        EXPECT_FLOAT_EQ(max, c.roundedMax) << c.max << " " << c.min;
        EXPECT_FLOAT_EQ(min, c.roundedMin) << c.max << " " << c.min;
        EXPECT_FLOAT_EQ(mm, c.major) << c.max << " " << c.min;
        EXPECT_FLOAT_EQ(hm, c.minor) << c.max << " " << c.min;
    }
}

TEST(clsPlotScale, GetMemoriScaleFailsWithoutChangingItsArgumentsOnRangesItCannotStep)
{
    const float largest = std::numeric_limits<float>::max();
    const std::pair<float, float> ranges[] = {
        {0, 1},                     // max below min
        {kNaN, 0}, {0, kNaN}, {kInf, 0}, {0, -kInf}, {kInf, kInf},
        {largest, -largest},        // the spread overflows
        {largest, 0},               // the rounded max overflows
        {1e-45f, 0},                // the step underflows to 0
        {13508279, 13508278},       // a step finer than Single holds there closes the range
    };
    for (auto [max0, min0] : ranges) {
        float max = max0, min = min0, mm = 3, hm = 4;
        EXPECT_FALSE(clsPlot::GetMemoriScale(max, min, mm, hm)) << max0 << " " << min0;
        EXPECT_TRUE((max == max0 || (std::isnan(max) && std::isnan(max0)))) << max0;
        EXPECT_TRUE((min == min0 || (std::isnan(min) && std::isnan(min0)))) << min0;
        EXPECT_EQ(mm, 3);
        EXPECT_EQ(hm, 4);
    }
}

TEST(clsPlotScale, TickTexts)
{
    struct Case
    {
        float value, range;
        const char *text;
    };
    const Case cases[] = {
        {0, 10, "0.0"},
        {1e-7f, 10, "0.0"},        // within a ten-millionth of the range: zero
        {1500, 4000, "1.5E3"},
        {-2500, 4000, "-2.5E3"},
        {1000, 4000, "1000.0"},
        {12.5f, 20, "12.5"},
        {0.1234f, 1, "0.123"},
        {-2, 10, "-2.0"},
        {0.02f, 1, "0.02"},
        {0.005f, 0.01f, "5.0E-3"},
        {0.00125f, 0.01f, "1.25E-3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clsPlot::ScaleValueText(c.value, c.range), QString::fromLatin1(c.text)) << c.value;
}

TEST(clsPlotScale, AutomaticAxesWithoutPointsBecomeZeroToOne)
{
    clsPlot plot;
    plot.SetDrawArea(0, 0, 50, 40);
    plot.DataLegendAdd(); // a series without points
    render(plot);
    for (int32_t e : {0, 1}) {
        EXPECT_EQ(plot.ScaleMax(e), 1.0f);
        EXPECT_EQ(plot.ScaleMin(e), 0.0f);
        EXPECT_EQ(plot.ScaleMScale(e), 0.2f);
        EXPECT_EQ(plot.ScaleHScale(e), 0.2f * 0.2f);
    }
    // A manual axis keeps what it holds.
    plot.setScaleAutomatic(1, false);
    plot.setScaleMax(1, 7);
    plot.DataAdd(1, 3, 5);
    render(plot);
    EXPECT_EQ(plot.ScaleMax(1), 7.0f);
    EXPECT_FLOAT_EQ(plot.ScaleMax(0), 4.0f); // a single value 3 gives 3 to 4
    EXPECT_FLOAT_EQ(plot.ScaleMin(0), 3.0f);
}

TEST(clsPlotScale, AutomaticRangeSpansEverySeriesHiddenOnesIncludedAndPassesOverNaN)
{
    clsPlot plot;
    plot.SetDrawArea(0, 0, 80, 60);
    for (float x : {1.0f, 2.0f, 3.0f})
        plot.DataAdd(1, x, 5);
    render(plot);
    EXPECT_FLOAT_EQ(plot.ScaleMax(1), 6); // all 5: 5 to 6
    EXPECT_FLOAT_EQ(plot.ScaleMin(1), 5);
    EXPECT_FLOAT_EQ(plot.ScaleMScale(1), 0.2f);

    plot.DataAdd(2, 0.2f, kNaN);
    plot.DataAdd(2, 7.3f, -1);
    plot.setDataLegendHidden(2, true);
    render(plot);
    EXPECT_FLOAT_EQ(plot.ScaleMax(0), 8);
    EXPECT_FLOAT_EQ(plot.ScaleMin(0), 0);
    EXPECT_FLOAT_EQ(plot.ScaleMScale(0), 2);
    EXPECT_FLOAT_EQ(plot.ScaleMax(1), 6);
    EXPECT_FLOAT_EQ(plot.ScaleMin(1), -2); // -1 to 6 in steps of 2
}

// Equal values too large for + 1 to change them in single precision still span an axis
// of some length, on either axis, up to the largest Single, and so do neighbouring
// values too close for the rounded steps: the line and its markers are drawn.
TEST(clsPlotScale, AConstantSeriesOfLargeValuesIsDrawn)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    struct Case
    {
        const char *what;
        std::vector<std::pair<float, float>> points; // (base, plot)
    };
    const Case cases[] = {
        {"a uniform stress", {{0, 1.2e8f}, {1, 1.2e8f}, {2, 1.2e8f}}},
        {"2^24", {{0, 16777216.0f}, {1, 16777216.0f}}},
        {"negative", {{0, -5e9f}, {1, -5e9f}}},
        {"the largest Single", {{0, kLargest}, {1, kLargest}}},
        {"the most negative Single", {{0, -kLargest}, {1, -kLargest}}},
        {"one step at a late time", {{3e9f, 4}}},
        {"one point far out on both axes", {{-kLargest, kLargest}}},
        {"+ 1 kept, steps too fine", {{0, 13508278.0f}, {1, 13508278.0f}}},
        {"neighbouring values", {{0, 13508278.0f}, {1, 13508279.0f}}},
    };
    for (const Case &c : cases) {
        clsPlot plot;
        plot.SetDrawArea(0, 0, 240, 160);
        for (const auto &[base, value] : c.points)
            plot.DataAdd(1, base, value);
        plot.setDataLineColor(1, kRed);
        plot.setDataDotStyle(1, 1);
        plot.setDataDotColor(1, kRed);
        plot.setDataDotFillColor(1, kRed);
        plot.setDotSize(3);
        const QImage image = render(plot);
        for (int32_t e : {0, 1})
            EXPECT_LT(plot.ScaleMin(e), plot.ScaleMax(e)) << c.what << " axis " << e;
        // Each marker is a disc some 7 pixels across; the line joins them.
        const QRect ink = inkBox(image, {}, [](QRgb p) { return p == rgbOf(kRed); });
        EXPECT_GE(ink.height(), 6) << c.what;
        EXPECT_GE(ink.width(), c.points.size() > 1 ? 50 : 6) << c.what;
    }
}

TEST(clsPlotScale, TheDrawingMinLiesAtTheLeftOrTopEdge)
{
    struct Case
    {
        int32_t orientation;
        bool reverseBase, reversePlot;
        QPoint at00, at1010, at28; // device points of (base, plot) (0, 0), (10, 10), (2, 8)
    };
    const Case cases[] = {
        {0, false, false, {6, 106}, {106, 6}, {26, 26}},
        {0, true, false, {106, 106}, {6, 6}, {86, 26}},
        {0, false, true, {6, 6}, {106, 106}, {26, 86}},
        {1, false, false, {6, 106}, {106, 6}, {86, 86}}, // base values run up the screen
        {1, true, false, {6, 6}, {106, 106}, {86, 26}},  // the base axis is the vertical one
    };
    for (const Case &c : cases) {
        clsPlot plot;
        fixedAxes(plot);
        plot.setOrientation(c.orientation);
        plot.setScaleReverse(0, c.reverseBase);
        plot.setScaleReverse(1, c.reversePlot);
        plot.DataAdd(1, 2, 8);
        plot.setDataDotStyle(1, 2);
        plot.setDataDotColor(1, kRed);
        plot.setDotSize(1);
        const QImage image = render(plot);
        // ConvertPoint takes the horizontal axis's value first.
        const auto convert = [&](float base, float value) {
            QPoint p(-1, -1);
            if (c.orientation == 0)
                plot.ConvertPoint(base, value, p.rx(), p.ry());
            else
                plot.ConvertPoint(value, base, p.rx(), p.ry());
            return p;
        };
        EXPECT_EQ(convert(0, 0), c.at00) << c.orientation << c.reverseBase << c.reversePlot;
        EXPECT_EQ(convert(10, 10), c.at1010) << c.orientation << c.reverseBase << c.reversePlot;
        // The marker of the point (2, 8) is drawn there: a square of radius 1.
        EXPECT_EQ(inkBox(image), QRect(c.at28 - QPoint(1, 1), QSize(2, 2))) << c.orientation << c.reverseBase;
    }
}

TEST(clsPlotScale, AnAxisWithoutARangeDrawsNoScaleAndNoSeries)
{
    struct Case
    {
        const char *what;
        float max, min;
        float value; // of the series' one point on the plot axis
    };
    const Case cases[] = {
        {"manual max = min", 5, 5, 5},
        {"infinite max", kInf, 0, 5},
        {"NaN min", 10, kNaN, 5},
    };
    for (const Case &c : cases) {
        clsPlot plot;
        fixedAxes(plot);
        plot.setScaleDraw(2, true);
        plot.setGridDraw(2, true);
        plot.setScaleLineColor(2, gdi::RGB(0, 0, 255));
        plot.setGridColor(2, gdi::RGB(0, 0, 255));
        plot.setScaleMax(1, c.max);
        plot.setScaleMin(1, c.min);
        plot.DataAdd(1, 5, c.value);
        plot.DataAdd(1, 6, c.value);
        plot.setDataLineColor(1, kRed);
        plot.setDataDotStyle(1, 1);
        plot.setDataDotColor(1, kRed);
        plot.PickupLineAdd(5, 1, kRed);
        const QImage image = render(plot);
        EXPECT_EQ(countPixels(image, rgbOf(kRed)), 0) << c.what;
        // The base axis is still drawn, in its own colour.
        EXPECT_GT(countPixels(image, rgbOf(gdi::RGB(0, 0, 255))), 50) << c.what;
        int32_t nx = -77, ny = -77;
        plot.ConvertPoint(5, 5, nx, ny);
        EXPECT_NE(nx, -77) << c.what;
        EXPECT_EQ(ny, -77) << c.what;
    }

    // An automatic axis over an infinite value behaves alike.
    clsPlot plot;
    plot.SetDrawArea(0, 0, 100, 80);
    plot.DataAdd(1, 1, 2);
    plot.DataAdd(1, 2, kInf);
    plot.setDataLineColor(1, kRed);
    const QImage image = render(plot);
    EXPECT_EQ(countPixels(image, rgbOf(kRed)), 0);
    EXPECT_EQ(plot.ScaleMax(1), kInf);
}

TEST(clsPlotScale, ATinyStepOnAHugeManualRangeDrawsItsEndsOnly)
{
    clsPlot plot;
    fixedAxes(plot, 300, 200);
    plot.setScaleDraw(2, true);
    plot.setGridDraw(2, true);
    plot.setScaleMax(2, 1e9f);
    plot.setScaleMScale(2, 1);
    plot.setScaleHScale(2, 1);
    plot.DataAdd(1, 0, 0);
    plot.DataAdd(1, 1e9f, 1e9f);
    const QImage image = render(plot);
    // Far more ticks than pixels: the end ticks only, so no grid line.
    EXPECT_EQ(countPixels(image, rgbOf(0x808080)), 0);
}

