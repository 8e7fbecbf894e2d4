// The plotting engine's data area: markers and segments of the sample drawings, series
// lines and markers in a redraw, lines broken at points that do not convert, and the
// pick-up lines beneath and over the series.
#include "PlotImages.h"

#include <gtest/gtest.h>

#include <limits>

using namespace plottest;

namespace {

constexpr gdi::COLORREF kRed = gdi::RGB(255, 0, 0);
constexpr gdi::COLORREF kGreen = gdi::RGB(0, 255, 0);
constexpr gdi::COLORREF kBlue = gdi::RGB(0, 0, 255);

// The sample drawing of draw on a white 200 x 200 canvas; the context's pen and brush
// must come back as they were.
QImage sample(const std::function<void(gdi::DeviceContext &)> &draw,
              const std::function<void(gdi::DeviceContext &)> &prepare = {})
{
    QImage image = canvas(200, 200);
    gdi::DeviceContext dc(&image);
    if (prepare)
        prepare(dc);
    const gdi::HGDIOBJ pen = dc.GetCurrentObject(gdi::GdiObject::Type::Pen);
    const gdi::HGDIOBJ brush = dc.GetCurrentObject(gdi::GdiObject::Type::Brush);
    draw(dc);
    EXPECT_EQ(dc.GetCurrentObject(gdi::GdiObject::Type::Pen), pen);
    EXPECT_EQ(dc.GetCurrentObject(gdi::GdiObject::Type::Brush), brush);
    return image;
}

// A series through the points (x, y) with a red line and no markers.
void addSeries(clsPlot &plot, std::initializer_list<std::pair<float, float>> points, gdi::COLORREF colour = kRed)
{
    const int32_t n = plot.DataLegendAdd();
    for (auto [x, y] : points)
        plot.DataAdd(n, x, y);
    plot.setDataLineColor(n, colour);
}

} // namespace

TEST(clsPlotSeries, MarkerShapes)
{
    struct Case
    {
        int32_t shape, x, y, radius;
        QRect box;
    };
    const Case cases[] = {
        {1, 20, 20, 3, QRect(17, 17, 6, 6)},
        {2, 20, 20, 3, QRect(17, 17, 6, 6)},
        // Corners (100, 90), (91, 105) and (109, 105): on the circle of radius 10.
        {3, 100, 100, 10, QRect(91, 90, 19, 16)},
        {4, 10, 10, 2, QRect(8, 8, 4, 4)},
        {0, 20, 20, 3, QRect()},
        {5, 20, 20, 3, QRect()},
        {-1, 20, 20, 3, QRect()},
    };
    clsPlot plot;
    for (const Case &c : cases) {
        const QImage image = sample([&](gdi::DeviceContext &dc) {
            plot.SpecialPlot_Dot(dc, c.shape, 0, 0, 8, 0, c.x, c.y, c.radius);
        });
        EXPECT_EQ(inkBox(image), c.box) << c.shape;
        if (c.shape == 3) {
            for (QPoint corner : {QPoint(100, 90), QPoint(91, 104), QPoint(108, 104)})
                EXPECT_EQ(image.pixel(corner), kBlack) << corner.x() << "," << corner.y();
        }
        if (c.shape == 4) {
            // The segments (10, 8) to (10, 12) and (8, 10) to (12, 10), end pixels left out.
            EXPECT_EQ(countPixels(image, kBlack), 7);
            EXPECT_EQ(image.pixel(10, 11), kBlack);
            EXPECT_EQ(image.pixel(9, 9), kWhite);
        }
    }
}

TEST(clsPlotSeries, MarkerRadiusAndFill)
{
    clsPlot plot;
    // Radius 0 takes DotSize; 5 is taken whatever the marker size argument says.
    EXPECT_EQ(inkBox(sample([&](gdi::DeviceContext &dc) { plot.SpecialPlot_Dot(dc, 2, 0, 0, 8, 40, 50, 50); })),
              QRect(48, 48, 4, 4));
    EXPECT_EQ(inkBox(sample([&](gdi::DeviceContext &dc) { plot.SpecialPlot_Dot(dc, 2, 0, 0, 8, 99, 50, 50, 5); })),
              QRect(45, 45, 10, 10));

    struct Case
    {
        int32_t fillStyle;
        QRgb inside;
    };
    const Case cases[] = {
        {8, rgbOf(kRed)},
        {-2, rgbOf(kRed)},  // negative styles are solid too
        {-1, rgbOf(kGreen)}, // no brush of its own: the context's brush shows
        {7, rgbOf(kGreen)},  // no such hatch: nothing is selected
    };
    for (const Case &c : cases) {
        const QImage image = sample(
            [&](gdi::DeviceContext &dc) { plot.SpecialPlot_Dot(dc, 1, kBlue, kRed, c.fillStyle, 0, 50, 50, 8); },
            [](gdi::DeviceContext &dc) { dc.SelectObject(gdi::CreateSolidBrush(kGreen)); });
        EXPECT_EQ(image.pixel(50, 50), c.inside) << c.fillStyle;
        EXPECT_EQ(image.pixel(42, 50), rgbOf(kBlue)) << c.fillStyle;
    }
    // A hatch: lines of the fill colour on the background.
    const QImage hatched = sample([&](gdi::DeviceContext &dc) { plot.SpecialPlot_Dot(dc, 2, 0, kRed, 0, 0, 50, 50, 10); });
    EXPECT_GT(countPixels(hatched, rgbOf(kRed), QRect(42, 42, 16, 16)), 10);
    EXPECT_GT(countPixels(hatched, kWhite, QRect(42, 42, 16, 16)), 10);
}

TEST(clsPlotSeries, SampleSegmentsUseGeometricPens)
{
    clsPlot plot;
    // Width 5: round ends reach two pixels beyond the end points.
    const QImage wide = sample([&](gdi::DeviceContext &dc) { plot.SpecialPlot_Line(dc, 0, kRed, 5, 20, 50, 80, 50); });
    const QRect ink = inkBox(wide);
    EXPECT_EQ(ink.top(), 48);
    EXPECT_EQ(ink.height(), 5);
    EXPECT_LE(ink.left(), 18);
    EXPECT_GE(ink.right(), 81);
    // Width 0 cannot be geometric: a one-pixel cosmetic line instead.
    const QImage thin = sample([&](gdi::DeviceContext &dc) { plot.SpecialPlot_Line(dc, 0, kRed, 0, 20, 50, 80, 50); });
    EXPECT_EQ(inkBox(thin), QRect(20, 50, 60, 1));
    const QImage none = sample([&](gdi::DeviceContext &dc) { plot.SpecialPlot_Line(dc, 5, kRed, 3, 20, 50, 80, 50); });
    EXPECT_TRUE(inkBox(none).isNull());
    const QImage dashed = sample([&](gdi::DeviceContext &dc) { plot.SpecialPlot_Line(dc, 1, kRed, 2, 0, 50, 200, 50); });
    EXPECT_GT(countPixels(dashed, kWhite, QRect(0, 50, 200, 1)), 20);
}

TEST(clsPlotSeries, SeriesAreDrawnInOrderWithMarkersAndHiddenOnesLeftOut)
{
    clsPlot plot;
    fixedAxes(plot);
    addSeries(plot, {{1, 1}, {5, 5}, {9, 1}}, kRed);
    plot.setDataDotStyle(1, 1);
    plot.setDataDotColor(1, kBlue);
    plot.setDataDotFillStyle(1, 8);
    plot.setDataDotFillColor(1, kBlue);
    addSeries(plot, {{1, 5}, {5, 1}}, kGreen); // crosses series 1 at (3, 3)
    addSeries(plot, {{0, 3}, {10, 3}}, kBlue);
    plot.setDataLegendHidden(3, true);
    plot.setDataLineWidth(2, 3);
    const QImage image = render(plot);
    // The later series lies on top where they cross; (7, 3) is on the first only.
    EXPECT_EQ(image.pixel(36, 76), rgbOf(kGreen));
    EXPECT_EQ(image.pixel(76, 76), rgbOf(kRed));
    // Series 2 is 3 wide; series 1 one pixel.
    EXPECT_EQ(image.pixel(36, 75), rgbOf(kGreen));
    EXPECT_EQ(image.pixel(77, 76), kWhite);
    // Markers of radius 2 over the lines, at every point of series 1.
    for (QPoint p : {QPoint(16, 96), QPoint(56, 56), QPoint(96, 96)})
        EXPECT_EQ(inkBox(image, QRect(p - QPoint(3, 3), QSize(7, 7)), [](QRgb c) { return c == rgbOf(kBlue); }),
                  QRect(p - QPoint(2, 2), QSize(4, 4)));
    // The hidden series draws nothing.
    EXPECT_EQ(image.pixel(30, 76), kWhite);
}

TEST(clsPlotSeries, ALineBreaksAtPointsThatDoNotConvert)
{
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), 1e30f, -std::numeric_limits<float>::infinity()};
    for (float bad : values) {
        clsPlot plot;
        fixedAxes(plot);
        addSeries(plot, {{1, 1}, {3, 1}, {5, bad}, {7, 1}, {9, 1}});
        plot.setDataDotStyle(1, 4);
        plot.setDataDotColor(1, kBlue);
        const QImage image = render(plot);
        EXPECT_EQ(image.pixel(26, 96), rgbOf(kRed)) << bad;  // between 1 and 3
        EXPECT_EQ(image.pixel(86, 96), rgbOf(kRed)) << bad;  // between 7 and 9
        EXPECT_EQ(image.pixel(46, 96), kWhite) << bad;       // no line to or from point 3
        EXPECT_EQ(image.pixel(66, 96), kWhite) << bad;
        EXPECT_EQ(image.pixel(56, 94), kWhite) << bad;       // and no marker for it
        EXPECT_EQ(image.pixel(36, 94), rgbOf(kBlue)) << bad; // the others keep theirs
        EXPECT_EQ(countPixels(image, rgbOf(kBlue)), 4 * 7) << bad;
    }
}

TEST(clsPlotSeries, PickupLinesBeneathAndOverTheSeries)
{
    struct Case
    {
        int32_t orientation, type;
        bool beneath;
        bool vertical, horizontal;
    };
    const Case cases[] = {
        {0, 0, true, true, false},  {0, 0, false, true, false}, {0, 1, true, false, true},
        {0, 2, true, true, true},   {1, 0, true, false, true},  {1, 1, false, true, false},
        {0, 3, false, false, false}, // no such type: nothing over the series
        {2, 2, false, false, true},  // other orientations: both passes lie flat
    };
    for (const Case &c : cases) {
        clsPlot plot;
        fixedAxes(plot);
        plot.setOrientation(c.orientation);
        plot.setPickupLineDraw(c.beneath);
        addSeries(plot, {{0, 5}, {10, 5}}, kRed);
        addSeries(plot, {{5, 0}, {5, 10}}, kRed);
        plot.PickupLineAdd(4, c.type, kBlue);
        const QImage image = render(plot);
        const QRgb blue = rgbOf(kBlue);
        // At value 4: device x 46, device y 66, across the whole data area (6 to 106).
        EXPECT_EQ(image.pixel(46, 30) == blue, c.vertical) << c.orientation << c.type;
        EXPECT_EQ(image.pixel(30, 66) == blue, c.horizontal) << c.orientation << c.type;
        if (c.vertical) {
            EXPECT_EQ(image.pixel(46, 56), blue) << "over the series";
            EXPECT_EQ(image.pixel(46, 6), blue);
            // The pass beneath runs up from the bottom edge, the one over down to it.
            EXPECT_EQ(image.pixel(46, 106) == blue, c.beneath && c.type != 3) << c.orientation << c.type;
        }
        if (c.horizontal) {
            EXPECT_EQ(image.pixel(56, 66), blue) << "over the series";
            EXPECT_EQ(image.pixel(6, 66), blue);
            EXPECT_EQ(image.pixel(106, 66), kWhite);
        }
    }
}

TEST(clsPlotSeries, PickupLinesWithoutSeriesUseTheLastTransform)
{
    clsPlot plot;
    fixedAxes(plot);
    plot.setPickupLineDraw(true);
    addSeries(plot, {{0, 0}, {10, 10}});
    plot.PickupLineAdd(3, 0, kBlue);
    render(plot);
    plot.DataLegendClear();
    plot.setScaleMax(0, 100); // not used until a series comes back
    const QImage image = render(plot);
    EXPECT_EQ(image.pixel(36, 50), rgbOf(kBlue));
    EXPECT_EQ(image.pixel(36, 6), rgbOf(kBlue));
    EXPECT_EQ(image.pixel(36, 106), kWhite) << "only the pass over the series";
    EXPECT_EQ(countPixels(image, rgbOf(kBlue)), 100);
}
