// Device context figures: ellipses, three-dimensional edges, picture copies and the end
// caps and joins of geometric pens.
#include "platform/gdi/DeviceContext.h"
#include "tests/support/ImageCompare.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>

using namespace gdi;
using testsupport::inkBox;

namespace {

// Both constants carry a full alpha byte, because pixel() on an RGB32 image returns 0xFF there and
// the checks compare whole QRgb values.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// Runs the paint callback on a white image of the given format, then converts the result to RGB32,
// so the same pixel checks serve whichever format was drawn on.
QImage draw(const std::function<void(DeviceContext &)> &paint, int width = 40, int height = 40,
            QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(kWhite);
    {
        // Scoped to the inner block so that the device context is gone before the image is read
        // and converted below.
        DeviceContext dc(&image);
        paint(dc);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// A COLORREF keeps red in its low byte and a QRgb keeps blue there, so comparing the raw numbers
// would swap the two.
QRgb rgbOf(COLORREF color)
{
    return toQColor(color).rgb();
}

} // namespace

// An image with 32 bits a pixel goes through the device context's own rasterizer, an
// image of another format through QPainter: both keep to the bounding box.
TEST(Figures, EllipseLiesInsideItsBoxWithOutlineAndFill)
{
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        const QImage image = draw(
            [](DeviceContext &dc) {
                dc.SelectObject(CreateSolidBrush(RGB(255, 0, 0)));
                dc.Ellipse(30, 25, 10, 5); // corners in any order
            },
            40, 40, format);
        // The right and bottom edges are exclusive: corners 10 and 30 give 20 columns, 10 to 29,
        // and 5 and 25 give rows 5 to 24.
        EXPECT_EQ(inkBox(image), QRect(10, 5, 20, 20)) << format;
        EXPECT_EQ(image.pixel(20, 15), qRgb(255, 0, 0)) << format;
        EXPECT_EQ(image.pixel(20, 5), kBlack) << format;
        EXPECT_EQ(image.pixel(10, 15), kBlack) << format;
        EXPECT_EQ(image.pixel(10, 5), kWhite) << format; // the box's corner
        // One step in from the corner is still outside the curve: the pixel's centre (11.5, 6.5)
        // is about 12 from the ellipse's centre (20, 15), and the radius is 10.
        EXPECT_EQ(image.pixel(11, 6), kWhite) << format;
    }
}

TEST(Figures, EllipseOfASmallMarkerAndItsPenAndBrushChoices)
{
    // A radius-2 circle around (10, 10): a 4 x 4 box with its corners cut.
    const QImage outlined = draw([](DeviceContext &dc) {
        dc.SelectObject(GetStockObject(NULL_BRUSH));
        dc.Ellipse(8, 8, 12, 12);
    });
    EXPECT_EQ(inkBox(outlined), QRect(8, 8, 4, 4));
    EXPECT_EQ(outlined.pixel(8, 8), kWhite);
    EXPECT_EQ(outlined.pixel(9, 8), kBlack);
    EXPECT_EQ(outlined.pixel(8, 9), kBlack);
    EXPECT_EQ(outlined.pixel(9, 9), kWhite); // hollow inside

    const QImage filledOnly = draw([](DeviceContext &dc) {
        dc.SelectObject(GetStockObject(NULL_PEN));
        dc.SelectObject(GetStockObject(BLACK_BRUSH));
        dc.Ellipse(8, 8, 12, 12);
    });
    // Without a pen the fill stays inside where the outline would run, so the 4 x 4 box shrinks by
    // a pixel on each side to 2 x 2.
    EXPECT_EQ(inkBox(filledOnly), QRect(9, 9, 2, 2));

    const QImage xored = draw([](DeviceContext &dc) {
        // XOR with black changes nothing, so the fill leaves no trace and only the pen's pixels
        // count.
        dc.SelectObject(GetStockObject(BLACK_BRUSH));
        dc.SetROP2(R2_XORPEN);
        // White XOR white gives black and a second pass restores white. A black pen would change
        // nothing even once, and the check would pass without proving anything.
        dc.SelectObject(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
        dc.Ellipse(8, 8, 12, 12);
        dc.Ellipse(8, 8, 12, 12); // every pixel twice: gone again
    });
    EXPECT_TRUE(inkBox(xored).isEmpty());

    const QImage clipped = draw([](DeviceContext &dc) {
        dc.IntersectClipRect(0, 0, 10, 40);
        dc.Ellipse(-100, 0, 100, 40);
        // The width is 2 * 0x7FFFFFF0 = 4294967264, beyond a signed 32-bit integer.
        dc.Ellipse(0x7FFFFFF0, 0, -0x7FFFFFF0, 10); // wider than coordinates reach: nothing
    });
    // QRect::right() is the last column inside, so a clip ending at 10 leaves 9.
    EXPECT_EQ(inkBox(clipped).right(), 9);
}

TEST(Figures, RaisedAndSunkenEdgesUseTheThreeDimensionalColours)
{
    // The expected colour of each one-pixel ring of the edge, listed from the outer top left
    // across to the outer bottom right.
    struct Case
    {
        int32_t edge;
        int32_t outerTopLeft, innerTopLeft, innerBottomRight, outerBottomRight;
    };
    const Case cases[] = {
        {EDGE_RAISED, COLOR_3DLIGHT, COLOR_3DHILIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW},
        {EDGE_SUNKEN, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_3DHILIGHT},
    };
    // If these two colours were equal, several checks below could not tell a raised edge from a
    // sunken one.
    EXPECT_NE(GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
    for (const Case &c : cases) {
        // The rectangle covers pixels 5 to 24; the edge is two pixels thick, at 5 and 6 on the
        // near sides and 23 and 24 on the far ones.
        const QImage image = draw([&](DeviceContext &dc) { dc.DrawEdge(RECT{5, 5, 25, 25}, c.edge, BF_RECT); });
        for (const QPoint outside : {QPoint(4, 10), QPoint(25, 10), QPoint(10, 4), QPoint(10, 25)})
            EXPECT_EQ(image.pixel(outside), kWhite) << c.edge;
        EXPECT_EQ(image.pixel(5, 10), rgbOf(GetSysColor(c.outerTopLeft))) << c.edge;
        EXPECT_EQ(image.pixel(10, 5), rgbOf(GetSysColor(c.outerTopLeft))) << c.edge;
        EXPECT_EQ(image.pixel(6, 10), rgbOf(GetSysColor(c.innerTopLeft))) << c.edge;
        EXPECT_EQ(image.pixel(23, 10), rgbOf(GetSysColor(c.innerBottomRight))) << c.edge;
        EXPECT_EQ(image.pixel(24, 10), rgbOf(GetSysColor(c.outerBottomRight))) << c.edge;
        EXPECT_EQ(image.pixel(24, 5), rgbOf(GetSysColor(c.outerBottomRight))) << c.edge; // shared corner
        EXPECT_EQ(image.pixel(10, 24), rgbOf(GetSysColor(c.outerBottomRight))) << c.edge;
        // BF_RECT names the four sides without BF_MIDDLE, so the interior keeps its background.
        EXPECT_EQ(image.pixel(15, 15), kWhite) << c.edge;
    }
    // Only the flagged sides.
    const QImage top = draw([](DeviceContext &dc) { dc.DrawEdge(RECT{5, 5, 25, 25}, EDGE_SUNKEN, BF_TOP); });
    EXPECT_EQ(top.pixel(10, 5), rgbOf(GetSysColor(COLOR_3DSHADOW)));
    EXPECT_EQ(top.pixel(10, 6), rgbOf(GetSysColor(COLOR_3DDKSHADOW)));
    EXPECT_EQ(top.pixel(10, 7), kWhite);
    EXPECT_EQ(top.pixel(5, 10), kWhite);
}

TEST(Figures, PictureCopiesStretchesAndTilesInsideTheClip)
{
    // Six different colours, none of them white: each copied pixel shows which source pixel it
    // came from and stands out from the background.
    QImage picture(3, 2, QImage::Format_RGB32);
    const QRgb colours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                {qRgb(9, 9, 9), qRgb(90, 90, 90), qRgb(200, 200, 200)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, colours[y][x]);

    // The source starts at column 1, so destination (10, 20) takes picture pixel (1, 0) and (11,
    // 21) takes (2, 1).
    const QImage copied = draw([&](DeviceContext &dc) { dc.BitBlt(10, 20, 2, 2, picture, 1, 0); });
    EXPECT_EQ(inkBox(copied), QRect(10, 20, 2, 2));
    EXPECT_EQ(copied.pixel(10, 20), colours[0][1]);
    EXPECT_EQ(copied.pixel(11, 21), colours[1][2]);

    // Each source pixel becomes a 10 x 10 block; the samples at (5, 5) and (25, 15) sit in the
    // middle of the first and last blocks.
    const QImage stretched = draw([&](DeviceContext &dc) { dc.StretchBlt(0, 0, 30, 20, picture, 0, 0, 3, 2); });
    EXPECT_EQ(inkBox(stretched), QRect(0, 0, 30, 20));
    EXPECT_EQ(stretched.pixel(5, 5), colours[0][0]);
    EXPECT_EQ(stretched.pixel(25, 15), colours[1][2]);

    const QImage tiled = draw([&](DeviceContext &dc) {
        dc.IntersectClipRect(4, 3, 30, 35);
        // The 40 x 40 area runs past the clip, which cuts it to columns 4 to 29 and rows 3 to 34.
        dc.TileBlt(4, 3, 40, 40, picture);
    });
    EXPECT_EQ(inkBox(tiled), QRect(4, 3, 26, 32));
    for (int y = 3; y < 35; ++y)
        for (int x = 4; x < 30; ++x)
            ASSERT_EQ(tiled.pixel(x, y), colours[(y - 3) % 2][(x - 4) % 3]) << x << "," << y;

    // A null picture and a zero-width area both draw nothing.
    const QImage none = draw([&](DeviceContext &dc) {
        dc.BitBlt(0, 0, 5, 5, QImage(), 0, 0);
        dc.TileBlt(0, 0, 0, 10, picture);
    });
    EXPECT_TRUE(inkBox(none).isEmpty());
}

TEST(Figures, GeometricPensTakeEndCapsAndJoinsFromTheirStyle)
{
    // A 9-wide horizontal line from x = 10 to 30 at y = 20: how far beyond its ends it
    // reaches along its middle and at its edge.
    auto line = [](int32_t cap) {
        return draw([&](DeviceContext &dc) {
            dc.SelectObject(CreateGeometricPen(PS_SOLID | cap, 9, 0));
            dc.MoveTo(10, 20);
            dc.LineTo(30, 20);
        });
    };
    const QImage flat = line(PS_ENDCAP_FLAT);
    const QImage square = line(PS_ENDCAP_SQUARE);
    const QImage round = line(PS_ENDCAP_ROUND);
    EXPECT_EQ(flat.pixel(8, 20), kWhite);
    EXPECT_EQ(square.pixel(7, 20), kBlack);
    EXPECT_EQ(square.pixel(7, 17), kBlack);
    // A square cap adds half the width, 4.5, beyond the end and keeps its corner, four pixels out
    // and four up.
    EXPECT_EQ(square.pixel(6, 16), kBlack);
    EXPECT_EQ(round.pixel(7, 20), kBlack);
    // The same corner is about 5.7 from the line's end, outside the round cap's radius of 4.5,
    // while (7, 20) is only 3 away.
    EXPECT_EQ(round.pixel(6, 16), kWhite);

    // A right angle at (20, 20): a miter fills the outer corner, a bevel cuts it off
    // straight, a round join arcs between them.
    auto corner = [](int32_t join) {
        return draw([&](DeviceContext &dc) {
            // Flat caps keep the line's ends from adding ink of their own, so only the join
            // differs between the three images.
            dc.SelectObject(CreateGeometricPen(PS_SOLID | PS_ENDCAP_FLAT | join, 10, 0));
            const QPoint points[] = {{5, 20}, {20, 20}, {20, 35}};
            dc.Polyline(points);
        });
    };
    const QImage miter = corner(PS_JOIN_MITER);
    const QImage bevel = corner(PS_JOIN_BEVEL);
    const QImage roundJoin = corner(PS_JOIN_ROUND);
    // The outer corner points up and right. This pixel is about 5.7 from the join, beyond the
    // round join's radius of 5, so only the miter reaches it.
    EXPECT_EQ(miter.pixel(24, 16), kBlack);
    EXPECT_EQ(bevel.pixel(24, 16), kWhite);
    EXPECT_EQ(roundJoin.pixel(24, 16), kWhite);
    // Three across and three up from the join: the sum of 6 is past the bevel's straight cut at 5,
    // but the distance of about 4.2 is within the round join's radius.
    EXPECT_EQ(bevel.pixel(23, 17), kWhite);
    EXPECT_EQ(roundJoin.pixel(23, 17), kBlack);
}
