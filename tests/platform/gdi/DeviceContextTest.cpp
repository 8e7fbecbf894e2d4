// Device context: GDI's pixel rules for lines, rectangles and polygons, pens and brushes,
// raster operations, clipping, the state stack and the selection of objects.
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <optional>

using namespace gdi;

namespace {

// QRgb is ordered alpha, red, green, blue. An RGB32 image reads back with alpha 0xFF, so whole
// pixels can be compared with these constants.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

QImage blankImage(int width = 40, int height = 40, QRgb fill = kWhite)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Draws on a fresh white image and returns it once the context has finished.
QImage draw(const std::function<void(DeviceContext &)> &paint, int width = 40, int height = 40)
{
    QImage image = blankImage(width, height);
    {
        DeviceContext dc(&image);
        paint(dc);
    }
    return image;
}

// The smallest rectangle holding every pixel that is not white.
QRect inkBox(const QImage &image)
{
    // Starts as a null rectangle, and uniting it with a pixel gives that pixel's rectangle. An
    // all-white image therefore returns a null box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Exact matches only: a blended pixel at an edge would not count, so the totals also show that
// drawing is not smoothed.
int countPixels(const QImage &image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color;
    return count;
}

} // namespace

TEST(DeviceContext, ColourValuesAreBlueGreenRed)
{
    EXPECT_EQ(toQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(0xFF0000), QColor(0, 0, 255));
    // Red is the low byte 0x7F, green 0x00 and blue the high byte 0x3F.
    EXPECT_EQ(toQColor(0x3F007F), QColor(0x7F, 0x00, 0x3F));
    EXPECT_EQ(fromQColor(QColor(1, 2, 3)), RGB(1, 2, 3));
}

TEST(DeviceContext, MulDivRoundsHalfAwayFromZeroAndRefusesZeroDivisor)
{
    EXPECT_EQ(MulDiv(9, 96, 72), 12);
    EXPECT_EQ(MulDiv(10, 96, 72), 13);   // 13.33
    EXPECT_EQ(MulDiv(3, 1, 2), 2);       // 1.5
    // -1.5 goes to -2, away from zero, as 1.5 goes to 2.
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
    // The result would be twice the largest 32-bit value; overflow is reported as -1, just like a
    // zero divisor.
    EXPECT_EQ(MulDiv(0x7FFFFFFF, 4, 2), -1);
    // The product needs more than 32 bits but the quotient fits, so the multiplication has to be
    // done in a wider type.
    EXPECT_EQ(MulDiv(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), 0x7FFFFFFF);
}

TEST(DeviceContext, RectangleLeavesOutRightAndBottomEdges)
{
    const QImage image = draw([](DeviceContext &dc) {
        dc.SelectObject(GetStockObject(BLACK_BRUSH));
        dc.Rectangle(5, 6, 15, 20);
    });
    // Columns 5 to 14 and rows 6 to 19 are painted, 10 x 14 = 140 pixels; column 15 and row 20
    // stay white.
    EXPECT_EQ(inkBox(image), QRect(QPoint(5, 6), QPoint(14, 19)));
    EXPECT_EQ(countPixels(image, kBlack), 10 * 14);
}

TEST(DeviceContext, RectangleOutlinesWithPenAndFillsInsideWithBrush)
{
    const QImage image = draw([](DeviceContext &dc) {
        dc.SelectObject(CreateSolidBrush(RGB(255, 0, 0)));
        // No pen is selected, so the context's own black one draws the outline.
        dc.Rectangle(15, 20, 5, 6); // corners in any order
    });
    EXPECT_EQ(image.pixel(5, 6), kBlack);
    EXPECT_EQ(image.pixel(14, 19), kBlack);
    // Column 14 is the right border of the outline. The red fill ends one pixel before it, at 13.
    EXPECT_EQ(image.pixel(14, 10), kBlack);
    EXPECT_EQ(image.pixel(6, 7), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(13, 18), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(15, 10), kWhite);
}

TEST(DeviceContext, RectangleWithNullPenIsOnePixelSmaller)
{
    const QImage image = draw([](DeviceContext &dc) {
        dc.SelectObject(GetStockObject(NULL_PEN));
        dc.SelectObject(GetStockObject(BLACK_BRUSH));
        dc.Rectangle(5, 6, 15, 20);
    });
    // Without a pen the fill loses another column and row: 5 to 13 and 6 to 18.
    EXPECT_EQ(inkBox(image), QRect(QPoint(5, 6), QPoint(13, 18)));
}

TEST(DeviceContext, HollowBrushDrawsOutlineOnly)
{
    const QImage image = draw([](DeviceContext &dc) {
        dc.SelectObject(GetStockObject(NULL_BRUSH));
        dc.Rectangle(5, 5, 15, 15);
    });
    // The outline runs around a 10 x 10 square. Counting each corner once gives 4 * 9 = 36 pixels.
    EXPECT_EQ(countPixels(image, kBlack), 4 * 9);
    EXPECT_EQ(image.pixel(10, 10), kWhite);
}

TEST(DeviceContext, FillRectIgnoresPenAndRasterOperation)
{
    const QImage image = draw([](DeviceContext &dc) {
        // If the raster operation applied, blue on white would come out yellow. Plain blue shows
        // that FillRect ignores it.
        dc.SetROP2(R2_XORPEN);
        dc.FillRect(RECT{2, 3, 12, 8}, CreateSolidBrush(RGB(0, 0, 255)));
    });
    EXPECT_EQ(inkBox(image), QRect(QPoint(2, 3), QPoint(11, 7)));
    EXPECT_EQ(image.pixel(2, 3), qRgb(0, 0, 255));
}

TEST(DeviceContext, LineToLeavesOutEndPixelAndMovesCurrentPosition)
{
    const QImage image = draw([](DeviceContext &dc) {
        dc.MoveTo(2, 5);
        dc.LineTo(12, 5);
        // The position moves to the end point although its pixel was not drawn, so the next LineTo
        // begins there and fills it in.
        EXPECT_EQ(dc.GetCurrentPosition(), QPoint(12, 5));
        dc.LineTo(12, 15);
    });
    EXPECT_EQ(image.pixel(2, 5), kBlack);
    EXPECT_EQ(image.pixel(11, 5), kBlack);
    EXPECT_EQ(image.pixel(12, 5), kBlack); // drawn as the start of the second line
    EXPECT_EQ(image.pixel(12, 14), kBlack);
    // Nothing continues from here, so the last end point stays white.
    EXPECT_EQ(image.pixel(12, 15), kWhite);
    EXPECT_EQ(image.pixel(1, 5), kWhite);
}

TEST(DeviceContext, LineRastersTakeThePenAndDrawOnlyWhereLineToWould)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    DeviceContext dc(&image);
    dc.SelectObject(CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
    dc.SetROP2(R2_XORPEN);
    // The rectangle limits the raster to rows 0 to 9.
    std::optional<ImageRaster> top = dc.lineRaster(QRect(0, 0, 20, 10));
    ASSERT_TRUE(top);
    top->line(QPoint(2, 2), QPoint(2, 18)); // rows 2 to 9 only: the copy keeps to its rows
    EXPECT_EQ(image.pixel(2, 9), qRgb(255, 255, 0)); // blue exclusive-or white
    EXPECT_EQ(image.pixel(2, 10), qRgb(255, 255, 255));
    // A null pen draws nothing; a wide or dashed pen is QPainter's.
    dc.SelectObject(CreatePen(PS_NULL, 1, 0));
    // A null pen still yields a raster, one that draws nothing. An empty optional means that this
    // way of drawing cannot serve the pen.
    std::optional<ImageRaster> none = dc.lineRaster(QRect(0, 0, 20, 20));
    ASSERT_TRUE(none);
    none->line(QPoint(5, 5), QPoint(15, 5));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    dc.SelectObject(CreatePen(PS_SOLID, 3, 0));
    EXPECT_FALSE(dc.lineRaster(QRect(0, 0, 20, 20)));
    dc.SelectObject(CreatePen(PS_DOT, 1, 0));
    EXPECT_FALSE(dc.lineRaster(QRect(0, 0, 20, 20)));
}

TEST(DeviceContext, PolylineLeavesOutLastPixel)
{
    const QImage image = draw([](DeviceContext &dc) {
        // The corner (3, 10) is left out by the first stretch and drawn as the start of the
        // second; only the very last point stays unpainted.
        const QPoint points[] = {{3, 3}, {3, 10}, {10, 10}};
        dc.Polyline(points);
    });
    EXPECT_EQ(image.pixel(3, 3), kBlack);
    EXPECT_EQ(image.pixel(3, 10), kBlack);
    EXPECT_EQ(image.pixel(9, 10), kBlack);
    EXPECT_EQ(image.pixel(10, 10), kWhite);
}

TEST(DeviceContext, PenWidthsCosmeticAndGeometric)
{
    struct Case
    {
        HPEN pen;
        int width;
    };
    // A cosmetic pen of width 0 still draws one pixel. The geometric kind refuses that width, as
    // the check after the loop shows.
    const Case cases[] = {
        {CreatePen(PS_SOLID, 0, 0), 1},
        {CreatePen(PS_SOLID, 1, 0), 1},
        {CreatePen(PS_SOLID, 5, 0), 5},
        {CreateGeometricPen(PS_SOLID, 1, 0), 1},
        {CreateGeometricPen(PS_SOLID, 4, 0), 4},
        {CreateGeometricPen(PS_SOLID, 7, 0), 7},
    };
    for (const Case &c : cases) {
        const QImage image = draw([&](DeviceContext &dc) {
            dc.SelectObject(c.pen);
            dc.MoveTo(5, 20);
            dc.LineTo(35, 20);
        });
        // Black pixels in column 20, halfway along the line and away from its ends, give the
        // thickness.
        int thickness = 0;
        for (int y = 0; y < image.height(); ++y)
            thickness += image.pixel(20, y) == kBlack;
        EXPECT_EQ(thickness, c.width) << "pen width " << c.pen->width();
    }
    EXPECT_EQ(CreateGeometricPen(PS_SOLID, 0, 0), nullptr);
}

TEST(DeviceContext, StyledPensLeaveGapsAndWideCosmeticPensDrawSolid)
{
    auto gapsAlongLine = [](const HPEN &pen) {
        const QImage image = draw(
            [&](DeviceContext &dc) {
                dc.SelectObject(pen);
                dc.MoveTo(0, 20);
                dc.LineTo(100, 20);
            },
            100, 40);
        // Looks at columns 0 to 98 only, so an unbroken line gives 0 and a null pen gives 99.
        int white = 0;
        for (int x = 0; x < 99; ++x)
            white += image.pixel(x, 20) == kWhite;
        return white;
    };
    EXPECT_EQ(gapsAlongLine(CreatePen(PS_SOLID, 1, 0)), 0);
    for (int style : {PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT}) {
        EXPECT_GT(gapsAlongLine(CreatePen(style, 1, 0)), 10) << style;
        EXPECT_GT(gapsAlongLine(CreateGeometricPen(style, 3, 0)), 10) << style;
        // The same style at width 3 shows gaps only with a geometric pen; a cosmetic one draws
        // solid.
        EXPECT_EQ(gapsAlongLine(CreatePen(style, 3, 0)), 0) << style;
    }
    EXPECT_EQ(gapsAlongLine(CreatePen(PS_NULL, 1, 0)), 99);
}

TEST(DeviceContext, PolygonFillsSelfOverlappingPartsAlternately)
{
    // Two overlapping squares as one outline: the overlap crosses the outline twice.
    const QImage image = draw([](DeviceContext &dc) {
        dc.SelectObject(GetStockObject(NULL_PEN));
        dc.SelectObject(GetStockObject(BLACK_BRUSH));
        // One outline runs round the squares 4 to 24 and 14 to 34. From (19, 19) a ray to the
        // right crosses the edges x = 24 and x = 34: an even count, so the point is outside.
        const QPoint points[] = {{4, 4}, {24, 4}, {24, 24}, {14, 24}, {14, 14}, {34, 14}, {34, 34}, {14, 34}, {14, 24}, {4, 24}};
        dc.Polygon(points);
    });
    EXPECT_EQ(image.pixel(8, 8), kBlack);
    EXPECT_EQ(image.pixel(28, 28), kBlack);
    EXPECT_EQ(image.pixel(19, 19), kWhite); // the overlap
    EXPECT_EQ(image.pixel(30, 8), kWhite);
    // Left and top edges belong to the fill, right and bottom edges do not.
    EXPECT_EQ(image.pixel(4, 4), kBlack);
    // With no pen the fill ends at 33, one short of the corner at 34.
    EXPECT_EQ(image.pixel(33, 33), kBlack);
    EXPECT_EQ(image.pixel(34, 30), kWhite);
    EXPECT_EQ(image.pixel(30, 34), kWhite);
}

TEST(DeviceContext, PolyPolygonFillsOverlapOfSeparatePolygonsAlternately)
{
    const QImage image = draw([](DeviceContext &dc) {
        dc.SelectObject(GetStockObject(NULL_PEN));
        dc.SelectObject(GetStockObject(BLACK_BRUSH));
        const QPoint points[] = {{4, 4}, {24, 4}, {24, 24}, {4, 24}, {14, 14}, {34, 14}, {34, 34}, {14, 34}, {30, 2}, {36, 2}, {33, 8}};
        // Splits the eleven points in order into two squares and a triangle; the counts must add
        // up to the number of points.
        const int32_t counts[] = {4, 4, 3};
        dc.PolyPolygon(points, counts);
    });
    EXPECT_EQ(image.pixel(8, 8), kBlack);
    EXPECT_EQ(image.pixel(28, 28), kBlack);
    // The alternate rule runs across all polygons of one call, so the part shared by both squares
    // is left out.
    EXPECT_EQ(image.pixel(19, 19), kWhite);
    EXPECT_EQ(image.pixel(33, 4), kBlack);
}

TEST(DeviceContext, PolygonOutlineUsesPen)
{
    const QImage image = draw([](DeviceContext &dc) {
        dc.SelectObject(CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
        dc.SelectObject(CreateSolidBrush(RGB(0, 0, 255)));
        const QPoint points[] = {{5, 5}, {30, 5}, {30, 30}, {5, 30}};
        dc.Polygon(points);
    });
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
    // The pen's outline passes through the corner points themselves, so (30, 30) is painted here
    // although a fill alone would stop at 29.
    EXPECT_EQ(image.pixel(30, 30), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(17, 17), qRgb(0, 0, 255));
}

TEST(DeviceContext, HatchedBrushesFollowGdiDirectionsAndBackgroundMode)
{
    auto hatched = [](int32_t hatch, int32_t bkMode) {
        return draw([&](DeviceContext &dc) {
            dc.SelectObject(GetStockObject(NULL_PEN));
            dc.SelectObject(CreateHatchBrush(hatch, RGB(0, 0, 0)));
            dc.SetBkMode(bkMode);
            dc.SetBkColor(RGB(0, 255, 0));
            // With the null pen this covers 32 x 32 pixels, columns and rows 0 to 31.
            dc.Rectangle(0, 0, 33, 33);
        });
    };
    // A forward diagonal hatch runs from the top left down to the bottom right, a
    // backward one from the bottom left up to the top right.
    auto runsAlong = [](const QImage &image, int dy) {
        int ink = 0, continued = 0;
        for (int y = 1; y < 31; ++y)
            for (int x = 1; x < 31; ++x)
                if (image.pixel(x, y) == kBlack) {
                    ++ink;
                    continued += image.pixel(x + 1, y + dy) == kBlack;
                }
        // Without the test for ink, a picture with no hatch at all would pass.
        return ink > 0 && ink == continued;
    };
    const QImage forward = hatched(HS_FDIAGONAL, TRANSPARENT);
    EXPECT_TRUE(runsAlong(forward, 1));
    EXPECT_FALSE(runsAlong(forward, -1));
    const QImage backward = hatched(HS_BDIAGONAL, TRANSPARENT);
    EXPECT_TRUE(runsAlong(backward, -1));
    EXPECT_GT(countPixels(forward, kWhite), 0);

    const QImage opaque = hatched(HS_CROSS, OPAQUE);
    // In OPAQUE mode the background colour fills the gaps, so white remains only outside the
    // square: 1600 - 1024 = 576 pixels.
    EXPECT_EQ(countPixels(opaque, kWhite), 40 * 40 - 32 * 32);
    EXPECT_GT(countPixels(opaque, qRgb(0, 255, 0)), 0);
    EXPECT_GT(countPixels(opaque, kBlack), 0);
    // The hatch styles are numbered 0 to 5, and 6 gives no brush.
    EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
}

TEST(DeviceContext, XorDrawnTwiceRestoresPicture)
{
    QImage image = blankImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 6, 100));
    // QImage copies share their data until one is written to, so this copy keeps the old picture.
    const QImage before = image;
    {
        DeviceContext dc(&image);
        dc.SetROP2(R2_XORPEN);
        dc.SelectObject(CreatePen(PS_SOLID, 1, 0x3F007F));
        dc.SelectObject(CreateSolidBrush(0x3F007F));
        dc.Rectangle(30, 25, 5, 5);
    }
    // The colour 0x3F007F has red 0x7F and blue 0x3F, which as a QRgb is 0x007F003F. Its alpha
    // byte is zero, so the exclusive-or leaves alpha alone.
    EXPECT_EQ(image.pixel(5, 5), before.pixel(5, 5) ^ 0x007F003F);
    // Outline and fill must each touch a pixel only once: a pixel hit by both would be inverted
    // back to its old colour.
    EXPECT_EQ(image.pixel(15, 15), before.pixel(15, 15) ^ 0x007F003F);
    EXPECT_EQ(image.pixel(29, 24), before.pixel(29, 24) ^ 0x007F003F);
    // The corners are given in reverse, yet column 30 is still the excluded right edge.
    EXPECT_EQ(image.pixel(30, 24), before.pixel(30, 24));
    {
        DeviceContext dc(&image);
        dc.SetROP2(R2_XORPEN);
        dc.SelectObject(CreatePen(PS_SOLID, 1, 0x3F007F));
        dc.SelectObject(CreateSolidBrush(0x3F007F));
        dc.Rectangle(30, 25, 5, 5);
    }
    EXPECT_EQ(image, before);
}

TEST(DeviceContext, MergePenNotOrsPenColourWithInverseOfScreen)
{
    QImage image = blankImage(40, 40, qRgb(0x10, 0x20, 0x30));
    {
        DeviceContext dc(&image);
        dc.SetROP2(R2_MERGEPENNOT);
        dc.SelectObject(CreateGeometricPen(PS_SOLID, 2, 0x4040FF));
        dc.SelectObject(CreateSolidBrush(0x4040FF));
        const QPoint points[] = {{5, 5}, {30, 5}, {30, 30}, {5, 30}};
        dc.Polygon(points);
        // R2_NOT inverts what is on the screen, whatever the brush's colour.
        dc.SetROP2(R2_NOT);
        dc.SelectObject(GetStockObject(NULL_PEN));
        dc.Rectangle(35, 35, 40, 40);
    }
    // Inside and under the outline: the pen 0xFF4040 (as red, green, blue) or-ed with the
    // inverse of the old colour, 0xEFDFCF.
    const QRgb merged = qRgb(0xFF | 0xEF, 0x40 | 0xDF, 0x40 | 0xCF);
    EXPECT_EQ(image.pixel(17, 17), merged);
    // The pen is two pixels wide around x = 5 and so reaches column 4, which the fill does not.
    EXPECT_EQ(image.pixel(4, 17), merged); // under the outline alone
    EXPECT_EQ(image.pixel(36, 36), qRgb(0xEF, 0xDF, 0xCF));
    EXPECT_EQ(image.pixel(2, 2), qRgb(0x10, 0x20, 0x30));
}

TEST(DeviceContext, ClipRegionsLimitDrawing)
{
    const QImage image = draw([](DeviceContext &dc) {
        const QPoint triangle[] = {{0, 0}, {40, 0}, {0, 40}};
        const Region region = Region::CreatePolygonRgn(triangle, ALTERNATE);
        dc.SelectClipRgn(&region);
        // Narrows the clip already set instead of replacing it: drawing must lie in the triangle
        // and left of column 30.
        dc.IntersectClipRect(0, 0, 30, 40);
        dc.SelectObject(GetStockObject(BLACK_BRUSH));
        dc.Rectangle(0, 0, 40, 40);
    });
    EXPECT_EQ(image.pixel(5, 5), kBlack);
    // 35 + 2 is below 40, so the triangle would allow this pixel; only the rectangle keeps it out.
    EXPECT_EQ(image.pixel(35, 2), kWhite);  // outside the rectangle clip
    EXPECT_EQ(image.pixel(25, 25), kWhite); // outside the triangle
    const QImage unclipped = draw([](DeviceContext &dc) {
        const Region region = Region::CreateRectRgn(0, 0, 10, 10);
        dc.SelectClipRgn(&region);
        // Null removes the clip, and the whole image can be painted again.
        dc.SelectClipRgn(nullptr);
        dc.SelectObject(GetStockObject(BLACK_BRUSH));
        dc.Rectangle(0, 0, 40, 40);
    });
    EXPECT_EQ(unclipped.pixel(30, 30), kBlack);
}

TEST(DeviceContext, PolygonRegionsHitTestAlternately)
{
    const QPoint points[] = {{0, 0}, {20, 0}, {20, 20}, {10, 20}, {10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 20}, {0, 20}};
    const Region region = Region::CreatePolygonRgn(points, ALTERNATE);
    EXPECT_TRUE(region.PtInRegion(5, 5));
    // The point lies in both squares, so the alternate rule counts it as outside.
    EXPECT_FALSE(region.PtInRegion(15, 15));
    EXPECT_TRUE(region.PtInRegion(25, 25));
    EXPECT_TRUE(region.PtInRegion(0, 0));
    EXPECT_FALSE(region.PtInRegion(30, 25));
    EXPECT_FALSE(region.PtInRegion(25, 30));
    const Region winding = Region::CreatePolygonRgn(points, WINDING);
    // Both squares are run round in the same direction, so the turns add up to two and the winding
    // rule includes the overlap.
    EXPECT_TRUE(winding.PtInRegion(15, 15));
    // Two points enclose no area, so the region is empty.
    const QPoint line[] = {{0, 0}, {10, 10}};
    EXPECT_TRUE(Region::CreatePolygonRgn(line, ALTERNATE).isEmpty());
    // The corners may come in any order, and the left and top edges belong to the region.
    EXPECT_TRUE(Region::CreateRectRgn(10, 10, 0, 0).PtInRegion(0, 0));
    EXPECT_FALSE(Region::CreateRectRgn(0, 0, 10, 10).PtInRegion(10, 5));
}

TEST(DeviceContext, SelectObjectReturnsPreviousOfSameKind)
{
    QImage image = blankImage();
    DeviceContext dc(&image);
    const HPEN pen = CreatePen(PS_DASH, 1, 0xFF);
    EXPECT_EQ(dc.SelectObject(pen), GetStockObject(BLACK_PEN));
    const HBRUSH brush = CreateSolidBrush(0xFF);
    EXPECT_EQ(dc.SelectObject(brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dc.GetCurrentObject(GdiObject::Type::Pen), pen);
    EXPECT_EQ(dc.SelectObject(GetStockObject(NULL_PEN)), pen);
    // Selecting null returns null and replaces nothing: the brush is still current afterwards.
    EXPECT_EQ(dc.SelectObject(nullptr), nullptr);
    EXPECT_EQ(dc.GetCurrentObject(GdiObject::Type::Brush), brush);

    // A created object lives while the context or a caller holds it.
    std::weak_ptr<const GdiObject> created = brush;
    HGDIOBJ previous = dc.SelectObject(GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(created.expired());
    previous.reset();
    // Neither the context nor previous holds the brush any more, but the local variable still
    // does.
    EXPECT_FALSE(created.expired()); // the test's own handle
    EXPECT_EQ(GetStockObject(StockObject(99)), nullptr);
}

TEST(DeviceContext, SaveAndRestoreStates)
{
    QImage image = blankImage();
    DeviceContext dc(&image);
    const HPEN pen = CreatePen(PS_SOLID, 1, 0xFF);
    // SaveDC returns the new depth of the stack, counted from 1.
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.SelectObject(pen);
    dc.SetTextColor(0xFF);
    dc.SetROP2(R2_XORPEN);
    dc.IntersectClipRect(0, 0, 5, 5);
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetBkMode(TRANSPARENT);
    EXPECT_EQ(dc.SaveDC(), 3);
    // -1 takes back the most recent save. Transparent mode was set before that save, so it is
    // still in force.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    // A positive number names a level: going back to 1 also drops level 2 and brings back the
    // defaults checked below.
    EXPECT_TRUE(dc.RestoreDC(1));
    EXPECT_EQ(dc.GetCurrentObject(GdiObject::Type::Pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(dc.GetTextColor(), 0);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    // Level 1 was used up by the restore. With an empty stack each of these calls fails, and 0
    // names no level.
    EXPECT_FALSE(dc.RestoreDC(1));
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_FALSE(dc.RestoreDC(0));
    // The clip saved away is gone.
    dc.SelectObject(GetStockObject(BLACK_BRUSH));
    dc.Rectangle(0, 0, 40, 40);
    dc.SelectObject(GetStockObject(WHITE_BRUSH));
    // These setters answer with the previous mode, so 0 is free to signal an unknown value.
    EXPECT_EQ(dc.SetROP2(99), 0);
    EXPECT_EQ(dc.SetBkMode(7), 0);
}

TEST(DeviceContext, RestoredClipAppliesToLaterDrawing)
{
    const QImage image = draw([](DeviceContext &dc) {
        dc.SaveDC();
        dc.IntersectClipRect(0, 0, 10, 10);
        dc.SaveDC();
        dc.SelectClipRgn(nullptr);
        // Brings back the 10 x 10 clip from the second save, which had been removed in between;
        // the large rectangle is then cut down to it.
        dc.RestoreDC(-1);
        dc.SelectObject(GetStockObject(BLACK_BRUSH));
        dc.Rectangle(0, 0, 40, 40);
    });
    EXPECT_EQ(inkBox(image), QRect(0, 0, 10, 10));
}

TEST(DeviceContext, DeviceCapsOfImage)
{
    QImage image(200, 100, QImage::Format_RGB32);
    // 7560 dots per metre * 0.0254 = 192 per inch; half of that gives 96.
    image.setDotsPerMeterX(3780 * 2); // 192 dpi
    image.setDotsPerMeterY(3780);
    DeviceContext dc(&image);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 200);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 100);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 192);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    // 200 pixels at 7560 per metre are 26.5 mm, and so are 100 pixels at 3780. The tolerance
    // allows for either rounding.
    EXPECT_NEAR(dc.GetDeviceCaps(HORZSIZE), 26, 1);
    EXPECT_NEAR(dc.GetDeviceCaps(VERTSIZE), 26, 1);
    // An index that is not known answers 0.
    EXPECT_EQ(dc.GetDeviceCaps(12345), 0);
}

TEST(DeviceContext, PixelsPerMillimetreComeFromTheResolutionEvenOnAOnePixelImage)
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(3850); // 97.79 dpi: 3.85 pixels per millimetre, 0 mm wide
    image.setDotsPerMeterY(7000);
    DeviceContext dc(&image);
    // One pixel is 0.26 mm wide, which becomes 0 whole millimetres. Dividing pixels by this size
    // would fail, so the scale has to come from the dots per metre: 3850 / 1000 = 3.85.
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 0);
    EXPECT_DOUBLE_EQ(dc.PixelsPerMmX(), 3.85);
    EXPECT_DOUBLE_EQ(dc.PixelsPerMmY(), 7.0);
}
