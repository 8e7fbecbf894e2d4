// The plotting engine's axes as drawn: grid lines, ticks and their values, minor ticks,
// arrow axes and the frame of the data area.
#include "PlotImages.h"

#include <gtest/gtest.h>

using namespace plottest;

namespace {

constexpr QRgb kGrid = 0xFF808080;
constexpr gdi::COLORREF kBlue = gdi::RGB(0, 0, 255);
constexpr gdi::COLORREF kRed = gdi::RGB(255, 0, 0);

QRect plotArea(const clsPlot &plot)
{
    int32_t l = 0, t = 0, w = 0, h = 0;
    plot.GetDataPlotArea(l, t, w, h);
    return QRect(l, t, w, h);
}

bool reddish(QRgb p)
{
    return p != kWhite && qRed(p) > qGreen(p) + 40;
}

} // namespace

TEST(clsPlotAxes, GridLinesStandAtTheInnerTicksOnly)
{
    clsPlot plot;
    fixedAxes(plot);
    plot.setScaleMScale(2, 2); // five intervals
    plot.setGridDraw(2, true);
    plot.DataAdd(1, 0, 0);
    plot.setDataLineStyle(1, 5);
    const QImage image = render(plot);
    // Device x 6 + 10 v and y 106 - 10 v: lines at 2, 4, 6 and 8, none at 0 or 10.
    for (int at : {26, 46, 66, 86}) {
        EXPECT_EQ(image.pixel(at, 51), kGrid) << at;
        EXPECT_EQ(image.pixel(51, at), kGrid) << at;
    }
    EXPECT_EQ(countPixels(image, kGrid, QRect(0, 51, 112, 1)), 4);
    EXPECT_EQ(countPixels(image, kGrid, QRect(51, 0, 1, 112)), 4);
}

TEST(clsPlotAxes, TicksValuesAndMinorTicksBelowTheHorizontalAxis)
{
    struct Case
    {
        int32_t valueDraw;
        float minor;
        std::array<bool, 6> labelled;
    };
    const Case cases[] = {
        {0, 0.5f, {true, true, true, true, true, true}},
        {1, 0.5f, {true, false, false, false, false, true}},
        {2, 0, {false, false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        clsPlot plot;
        fixedAxes(plot, 260, 112);
        plot.setScaleDraw(0, true);
        plot.setScaleMScale(0, 2);
        plot.setScaleHScale(0, c.minor);
        plot.setScaleValueDraw(0, c.valueDraw);
        plot.setScaleFontColor(0, kRed);
        plot.DataAdd(1, 0, 0);
        plot.setDataLineStyle(1, 5);
        const QImage image = render(plot);
        const QRect area = plotArea(plot);
        const int yb = area.bottom() + 1;
        for (int i = 0; i <= 5; ++i) {
            int32_t x = 0, y = 0;
            plot.ConvertPoint(2.0f * i, 0, x, y);
            EXPECT_EQ(image.pixel(x, yb + 1), kBlack) << "tick " << i;
            const QRect below(x - 8, yb + 2, 17, image.height() - yb - 2);
            EXPECT_EQ(!inkBox(image, below, reddish).isNull(), c.labelled[size_t(i)])
                << "value " << i << " of ScaleValueDraw " << c.valueDraw;
        }
        int32_t half = 0, y = 0;
        plot.ConvertPoint(0.5f, 0, half, y);
        EXPECT_EQ(image.pixel(half, yb + 1), c.minor > 0 ? kBlack : kWhite) << c.valueDraw;
        EXPECT_EQ(image.pixel(half, yb), kBlack) << "the axis line";
    }
}

// A hand-set axis with far more major ticks than pixels keeps its whole axis line, its
// end ticks and their values; only the inner ticks are left out.
TEST(clsPlotAxes, AnAxisWithMoreTicksThanPixelsKeepsItsEnds)
{
    clsPlot plot;
    fixedAxes(plot, 300, 200);
    plot.setScaleDraw(2, true);
    plot.setScaleMax(2, 1e9f);
    plot.setScaleMScale(2, 1);
    plot.setScaleFontColor(2, kRed);
    plot.DataAdd(1, 0, 0);
    plot.setDataLineStyle(1, 5);
    const QImage image = render(plot);
    const QRect area = plotArea(plot);
    int32_t x0 = 0, y0 = 0, xn = 0, yn = 0;
    plot.ConvertPoint(0, 0, x0, y0);
    plot.ConvertPoint(1e9f, 1e9f, xn, yn);
    ASSERT_GT(xn - x0, 100);
    ASSERT_GT(y0 - yn, 50);
    const auto hasRed = [&image](const QRect &r) { return !inkBox(image, r, reddish).isNull(); };

    const int yb = area.bottom() + 1;
    EXPECT_EQ(countPixels(image, kBlack, QRect(x0, yb, xn - x0 + 1, 1)), xn - x0 + 1) << "the horizontal axis line";
    EXPECT_EQ(image.pixel(x0, yb + 2), kBlack);
    EXPECT_EQ(image.pixel(xn, yb + 2), kBlack);
    EXPECT_EQ(countPixels(image, kBlack, QRect(x0 + 1, yb + 2, xn - x0 - 1, 1)), 0) << "no inner ticks";
    EXPECT_TRUE(hasRed(QRect(x0 - 8, yb + 2, 17, image.height() - yb - 2)));
    EXPECT_TRUE(hasRed(QRect(xn - 8, yb + 2, 17, image.height() - yb - 2)));
    EXPECT_FALSE(hasRed(QRect(x0 + 30, yb + 2, xn - x0 - 60, image.height() - yb - 2)));

    const int xl = area.left();
    EXPECT_EQ(countPixels(image, kBlack, QRect(xl, yn, 1, y0 - yn + 1)), y0 - yn + 1) << "the vertical axis line";
    EXPECT_EQ(image.pixel(xl - 2, y0), kBlack);
    EXPECT_EQ(image.pixel(xl - 2, yn), kBlack);
    EXPECT_EQ(countPixels(image, kBlack, QRect(xl - 2, yn + 1, 1, y0 - yn - 1)), 0) << "no inner ticks";
    EXPECT_TRUE(hasRed(QRect(0, y0 - 3, xl - 2, 7)));
    EXPECT_TRUE(hasRed(QRect(0, yn - 3, xl - 2, 7)));
    EXPECT_FALSE(hasRed(QRect(0, yn + 15, xl - 2, y0 - yn - 30)));
}

TEST(clsPlotAxes, ArrowAxesEndInAnArrowheadOfAMillimetre)
{
    // 4 pixels a millimetre: the layout margin is 6 (9 points at 102 dpi are 13 pixels),
    // so a 612-pixel-wide rectangle leaves a 600-pixel-wide data area (6, 6) to (606, 94)
    // and an arrowhead 20 long and 8 wide. At 3.85 pixels a millimetre the arrowhead is
    // the same (3.85 rounds to 4), not 15 long from a whole number of millimetres.
    struct Case
    {
        int32_t axis;
        bool reverse;
        QPoint tip;
        QList<QPoint> inside;
        QList<QPoint> outside;
        int dotsPerMetre = 4000;
    };
    const Case cases[] = {
        {0, false, {605, 94}, {{587, 97}, {587, 91}, {585, 94}, {10, 94}}, {{590, 98}, {585, 96}, {607, 94}}},
        {0, false, {605, 94}, {{587, 97}, {587, 91}}, {{590, 98}, {585, 96}}, 3850},
        {0, true, {6, 94}, {{25, 97}, {25, 91}, {300, 94}}, {{28, 97}, {5, 94}}},
        {1, false, {6, 6}, {{9, 25}, {3, 25}, {6, 50}}, {{12, 25}, {6, 5}, {8, 10}}},
        {1, true, {6, 93}, {{9, 75}, {3, 75}, {6, 50}}, {{12, 75}, {8, 90}}},
    };
    for (const Case &c : cases) {
        clsPlot plot;
        fixedAxes(plot, 612, 100);
        plot.setScaleDraw(c.axis, true);
        plot.setScaleType(c.axis, 1);
        plot.setScaleReverse(c.axis, c.reverse);
        plot.DataAdd(1, 0, 0);
        plot.setDataLineStyle(1, 5);
        const QImage image = render(plot, {}, c.dotsPerMetre);
        EXPECT_EQ(plotArea(plot), QRect(6, 6, 600, 88)) << "no room is taken for an arrow axis";
        EXPECT_EQ(image.pixel(c.tip), kBlack) << c.axis << c.reverse;
        for (const QPoint &p : c.inside)
            EXPECT_EQ(image.pixel(p), kBlack) << c.axis << c.reverse << " " << p.x() << "," << p.y();
        for (const QPoint &p : c.outside)
            EXPECT_EQ(image.pixel(p), kWhite) << c.axis << c.reverse << " " << p.x() << "," << p.y();
    }
}

TEST(clsPlotAxes, TheFrameOutlinesTheDataArea)
{
    for (bool outline : {true, false}) {
        clsPlot plot;
        fixedAxes(plot);
        plot.setOutline(outline);
        plot.setOutlineColor(kBlue);
        plot.DataAdd(1, 0, 0);
        plot.setDataLineStyle(1, 5);
        const QImage image = render(plot);
        const QRect frame = inkBox(image, {}, [](QRgb p) { return p == rgbOf(kBlue); });
        EXPECT_EQ(frame, outline ? QRect(6, 6, 101, 101) : QRect()) << outline;
        EXPECT_EQ(countPixels(image, rgbOf(kBlue)), outline ? 4 * 100 : 0);
    }
}

// A size scale (a printer's resolution over the screen's) widens solid pens and markers by
// its factor; a dashed cosmetic pen keeps its width, as a wider one would draw solid.
TEST(clsPlotAxes, TheSizeScaleWidensSolidPensAndMarkersAndKeepsDashesThin)
{
    struct Drawn
    {
        int frame, grid, gridRun, marker;
    };
    const auto draw = [](double scale) {
        clsPlot plot;
        fixedAxes(plot);
        plot.setOutline(true);
        plot.setOutlineColor(kBlue);
        plot.setGridDraw(2, true);
        plot.setGridStyle(2, gdi::PS_DOT);
        plot.DataAdd(1, 5, 5);
        plot.setDataLineStyle(1, 5);
        plot.setDataDotStyle(1, 2);
        plot.setDataDotColor(1, kRed);
        plot.setDataDotFillColor(1, kRed);
        plot.setDotSize(2);
        plot.setSizeScale(scale);
        const QImage image = render(plot);
        // The grid line at x = 2 (device x 26), away from the marker; its longest unbroken run.
        int run = 0, longest = 0;
        for (int y = 8; y < 100; ++y) {
            run = image.pixel(26, y) == kGrid ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return Drawn{countPixels(image, rgbOf(kBlue)), countPixels(image, kGrid, QRect(20, 8, 12, 40)), longest,
                     inkBox(image, {}, reddish).width()};
    };
    const Drawn screen = draw(1);
    const Drawn paper = draw(3);
    EXPECT_GT(paper.frame, 2 * screen.frame) << "the frame is three times as wide";
    EXPECT_NEAR(paper.marker, 3 * screen.marker, 2) << "radius 6 for 2, its outline 3 wide for 1";
    EXPECT_EQ(paper.grid, screen.grid) << "the dotted grid keeps its width";
    EXPECT_LT(paper.gridRun, 5) << "and its dots";
}
