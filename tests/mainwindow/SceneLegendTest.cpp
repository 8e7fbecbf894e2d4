// Legends: the displacement bar, the contour column's colours (none without a range, and
// past the bottom in a large font), and the stacking of the three legends down the top
// right-hand corner.
#include "SceneFixture.h"

#include "core/mdApplication.h"
#include "core/mdApplicationDraw.h"
#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "platform/drawlib/PaintTarget.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

constexpr int kWidth = 400;
constexpr int kMargin = 38; // 10 mm at 96 dpi
constexpr int kRight = kWidth - kMargin;

// Height of "1" in legend font slot at 96 dpi, as the legends measure it.
int32_t textHeight(int slot)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    gdi::DeviceContext dc(&image);
    int32_t colour = 0;
    mdApplication::SelectFontRef(
        dc, dc, mdTips::ParseFontString(gSettings.Option.Fonts[size_t(slot)], colour), 0);
    int32_t w = 0;
    int32_t h = 0;
    mdTips::GetTextSize(dc, QStringLiteral("1"), w, h);
    return h;
}

gdi::COLORREF legendColour(double ratio)
{
    mdApplication::GetGradationColor(0, gSettings.Contour, true);
    return mdApplication::GetGradationColor(static_cast<float>(ratio), gSettings.Contour, false);
}

// The first row of column x holding colour, -1 when none.
int firstRow(const QImage& image, int x, gdi::COLORREF colour)
{
    for (int y = 0; y < image.height(); ++y)
        if (pixel(image, x, y) == colour)
            return y;
    return -1;
}

// TwoSquares with displacement items and a vector at one node.
SceneTest::Result LegendResult()
{
    SceneTest::Result r = SceneTest::TwoSquares();
    r.steps[0].blocks[3][4] = 1.0;
    return r;
}

void VectorSet()
{
    gSettings.Vector.Items = {{QStringLiteral("v"), 3, 4}};
    gSettings.Vector.ItemCount = 1;
    gSettings.Vector.DefaultItem = 0;
    gSettings.Vector.Fiducial = 1;
}

} // namespace

TEST_F(SceneTest, DisplacementLegendBarIsHalfGreyAtTheReferenceLength)
{
    load(LegendResult());
    gSettings.Displacement = {true, 200, 1, false};
    const QImage image = paint(kWidth, 300);
    // 76 device units per unit; a quarter of 400 is 100, so the bar stands for 1.0 and is
    // 76 long, ending 10 mm from the right.
    const int cy = textHeight(0);
    const int p = std::max(1, cy / 4);
    const int y = cy + 2 * p;
    EXPECT_EQ(pixel(image, kRight - 76, y), gdi::RGB(0, 0, 0));
    EXPECT_EQ(pixel(image, kRight - 60, y), gdi::RGB(255, 255, 255));
    EXPECT_EQ(pixel(image, kRight - 38, y), gdi::RGB(0, 0, 0));
    EXPECT_EQ(pixel(image, kRight - 20, y), gdi::RGB(128, 128, 128));
    EXPECT_EQ(pixel(image, kRight - 1, y), gdi::RGB(0, 0, 0));
    EXPECT_EQ(pixel(image, kRight + 1, y), gdi::RGB(255, 255, 255));
    EXPECT_EQ(pixel(image, kRight - 20, cy + p), gdi::RGB(0, 0, 0));
    EXPECT_EQ(pixel(image, kRight - 20, cy + p - 1), gdi::RGB(255, 255, 255));
}

TEST_F(SceneTest, LegendBoxesTakeTheWindowColourOnScreenAndWhiteOnPaper)
{
    load(LegendResult());
    gSettings.Displacement = {true, 200, 1, false};
    const QPalette palette = QGuiApplication::palette();
    QPalette window = palette;
    window.setColor(QPalette::Base, QColor(250, 240, 200));
    QGuiApplication::setPalette(window);
    const gdi::COLORREF grey = gdi::RGB(90, 90, 90);
    // The box runs from Top - p to Top + 5p and ends g (1 mm) right of the bar, a null pen
    // leaving out its last row and column.
    const int cy = textHeight(0);
    const int p = std::max(1, cy / 4);
    const QPoint corner(kRight + 4 - 2, cy - p);
    for (bool printing : {false, true}) {
        QImage image(kWidth, 300, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(gdi::toQColor(grey));
        {
            gdi::DeviceContext dc(&image);
            const drawlib::ViewWindow modelWindow(-1, 11, 21, -1);
            const drawlib::Viewport area(0, 0, kWidth, 300);
            drawlib::PaintTarget target(
                dc, dc, modelWindow, area, drawlib::Transformer(modelWindow, area, 0, 96, 96), printing);
            form().PaintScene(target, printing);
        }
        EXPECT_EQ(pixel(image, corner.x(), corner.y()), printing ? gdi::RGB(255, 255, 255) : gdi::RGB(250, 240, 200))
            << printing;
        EXPECT_EQ(pixel(image, corner.x() + 1, corner.y()), grey) << printing;
        EXPECT_EQ(pixel(image, corner.x(), corner.y() - 1), grey) << printing;
    }
    QGuiApplication::setPalette(palette);
}

TEST_F(SceneTest, ContourLegendColoursFromTheTop)
{
    load(LegendResult());
    gSettings.Contour.Legend = true;
    const QImage image = paint(kWidth, 300);
    const int column = kRight - 3;
    const int top = firstRow(image, column, legendColour(1));
    ASSERT_GT(top, 0);
    const int cy = textHeight(2);
    const int h = vb::CLng(cy * 0.5).value();
    const int u = 2 * h;
    EXPECT_EQ(top, 2 * cy + 2 * h + 1); // below the box's top and the first band's outline
    for (int i = 4; i >= 1; --i)
        EXPECT_EQ(pixel(image, column, top + (4 - i) * u + u / 2), legendColour((i - 1) / 3.0)) << i;
    EXPECT_EQ(pixel(image, column, top + 4 * u + u / 2), gdi::RGB(255, 255, 255));

    // One band: no contour legend.
    gSettings.Contour.Divide = 1;
    EXPECT_EQ(firstRow(paint(kWidth, 300), column, legendColour(1)), -1);
}

// The shown step as its own standard step: every difference is 0, so the automatic range
// is empty and neither bands nor the contour legend are drawn.
TEST_F(SceneTest, AStandardStepEqualToTheShownStepDrawsNoBandsAndNoContourLegend)
{
    gSettings.Contour.Automatic = true;
    gSettings.Contour.Legend = true;
    gSettings.Difference.ApplyContour = true;
    const int column = kRight - 3;
    for (const int32_t standard : {-1, 0}) {
        SCOPED_TRACE(standard);
        gSettings.Difference.StandardStep = standard;
        load(LegendResult());
        ASSERT_TRUE(mdVelornResultModel::LoadStep(0, 0, gResultModel, false, standard));
        const QImage image = paint(kWidth, 300);
        const bool drawn = standard < 0;
        EXPECT_EQ(pixel(image, 35, 60) != gdi::RGB(255, 255, 255), drawn);
        EXPECT_EQ(firstRow(image, column, legendColour(1)) > 0, drawn);
    }
}

// The contour legend grows with its font and is not kept within the view: a large font
// runs it past the bottom, where its lowest bands are cut off.
TEST_F(SceneTest, ALargeLegendFontRunsTheContourLegendPastTheBottom)
{
    load(LegendResult());
    gSettings.Contour.Legend = true;
    const int column = kRight - 3;
    const int bottom = 299;
    QImage image = paint(kWidth, bottom + 1);
    EXPECT_GT(firstRow(image, column, legendColour(0)), 0);
    EXPECT_EQ(pixel(image, column, bottom), gdi::RGB(255, 255, 255));

    gSettings.Option.Fonts[2] = QStringLiteral("Arial, 48");
    image = paint(kWidth, bottom + 1);
    EXPECT_GT(firstRow(image, column, legendColour(1)), 0);
    EXPECT_EQ(firstRow(image, column, legendColour(0)), -1);
    EXPECT_NE(pixel(image, column, bottom), gdi::RGB(255, 255, 255));
}

TEST_F(SceneTest, LegendsStackDownward)
{
    load(LegendResult());
    gSettings.Contour.Legend = true;
    const int column = kRight - 3;
    const int alone = firstRow(paint(kWidth, 300), column, legendColour(1));

    gSettings.Displacement = {true, 200, 1, false};
    const int belowDisplacement = firstRow(paint(kWidth, 300), column, legendColour(1));
    EXPECT_EQ(belowDisplacement - alone, 2 * textHeight(0));

    VectorSet();
    gSettings.Vector.Legend = true;
    const int belowBoth = firstRow(paint(kWidth, 300), column, legendColour(1));
    EXPECT_EQ(belowBoth - belowDisplacement, textHeight(1));

    // Real-scale displacements have no legend, nor has "none": the vector legend takes the
    // first place.
    for (const int32_t fiducial : {3, 0}) {
        gSettings.Displacement.Fiducial = fiducial;
        EXPECT_EQ(firstRow(paint(kWidth, 300), column, legendColour(1)) - alone, textHeight(1)) << fiducial;
    }
}
