// Device context text: cell-height fonts, extents, alignment anchors, colours and the
// opaque background box.
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace gdi;

namespace {

// QImage::pixel returns RGB32 pixels with alpha 0xFF, so a plain comparison with this value tells
// paper from ink.
constexpr QRgb kWhite = 0xFFFFFFFF;

// The escapement counts tenths of a degree, so 900 stands for a quarter turn.
HFONT testFont(int32_t height, int32_t escapement = 0)
{
    LogFont logFont;
    logFont.height = height;
    logFont.escapement = escapement;
    logFont.faceName = QStringLiteral("Liberation Sans");
    return CreateFontIndirect(logFont);
}

struct Drawn
{
    QRect ink;   // pixels that are not white
    QSize extent;
};

// The reference point (100, 60) is the middle of the image, which leaves room on either side of it
// for the alignments tried here. The green background shows only with bkMode OPAQUE; otherwise ink
// is the glyphs alone.
Drawn drawText(int32_t align, const QString &text, int32_t height = 20, int32_t bkMode = TRANSPARENT)
{
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(kWhite);
    Drawn drawn;
    {
        DeviceContext dc(&image);
        dc.SelectObject(testFont(height));
        dc.SetTextAlign(align);
        dc.SetBkMode(bkMode);
        dc.SetBkColor(RGB(0, 255, 0));
        dc.TextOut(100, 60, text);
        drawn.extent = dc.GetTextExtentPoint32(text);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite)
                drawn.ink |= QRect(x, y, 1, 1);
    return drawn;
}

} // namespace

TEST(Text, PositiveHeightIsCellHeightNegativeIsCharacterHeight)
{
    QImage image(10, 10, QImage::Format_RGB32);
    DeviceContext dc(&image);
    for (int32_t cell : {12, 16, 20, 33}) {
        dc.SelectObject(testFont(cell));
        EXPECT_NEAR(dc.GetTextExtentPoint32(QStringLiteral("Ag")).height(), cell, 1) << cell;
    }
    // A negative height leaves out the internal leading, so the cell comes out taller than 20.
    dc.SelectObject(testFont(-20));
    EXPECT_GT(dc.GetTextExtentPoint32(QStringLiteral("Ag")).height(), 20);
    EXPECT_GT(dc.GetTextExtentPoint32(QStringLiteral("000")).width(), dc.GetTextExtentPoint32(QStringLiteral("00")).width());
    EXPECT_EQ(dc.GetTextExtentPoint32(QString()).width(), 0);
}

TEST(Text, HorizontalAlignmentAnchors)
{
    const QString text = QStringLiteral("HHHH");
    const Drawn left = drawText(TA_LEFT | TA_TOP, text);
    // An H has a little space before its stem, hence ink up to 3 pixels right of the reference
    // point.
    EXPECT_GE(left.ink.left(), 100);
    EXPECT_LE(left.ink.left(), 103);
    EXPECT_LE(left.ink.right(), 100 + left.extent.width());

    const Drawn right = drawText(TA_RIGHT | TA_TOP, text);
    EXPECT_LE(right.ink.right(), 99);
    EXPECT_GE(right.ink.right(), 96);
    EXPECT_EQ(left.ink.width(), right.ink.width());

    const Drawn centre = drawText(TA_CENTER | TA_TOP, text);
    EXPECT_NEAR(centre.ink.center().x(), 100, 2);
}

TEST(Text, VerticalAlignmentAnchors)
{
    const Drawn top = drawText(TA_LEFT | TA_TOP, QStringLiteral("H"));
    EXPECT_GE(top.ink.top(), 60);
    EXPECT_LE(top.ink.bottom(), 60 + top.extent.height() - 1);
    // Baseline: capitals stand on the reference line.
    const Drawn baseline = drawText(TA_LEFT | TA_BASELINE, QStringLiteral("H"));
    EXPECT_NEAR(baseline.ink.bottom(), 59, 1);
    // Bottom: descenders end above the reference line, within the cell.
    const Drawn bottom = drawText(TA_LEFT | TA_BOTTOM, QStringLiteral("g"));
    // The cell is about 20 rows high and ends at row 59, so the descender must reach into rows 56
    // to 59.
    EXPECT_LE(bottom.ink.bottom(), 59);
    EXPECT_GE(bottom.ink.bottom(), 56);
}

TEST(Text, OpaqueBackgroundFillsTheTextCell)
{
    const Drawn opaque = drawText(TA_CENTER | TA_BOTTOM, QStringLiteral("Hg"), 20, OPAQUE);
    // The box is centred with whole-number division: a width of 25 would start at 100 - 12 = 88.
    // Its last row is 59, just above the reference line.
    EXPECT_EQ(opaque.ink, QRect(100 - opaque.extent.width() / 2, 60 - opaque.extent.height(), opaque.extent.width(), opaque.extent.height()));
}

TEST(Text, DrawnInTextColour)
{
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(kWhite);
    {
        DeviceContext dc(&image);
        dc.SelectObject(testFont(30));
        dc.SetTextColor(RGB(255, 0, 0));
        dc.TextOut(10, 10, QStringLiteral("HI"));
    }
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixel(x, y) == qRgb(255, 0, 0);
    // Smoothed edge pixels are blends and do not count, so the test asks for a fair number of pure
    // red ones, not an exact one.
    EXPECT_GT(red, 20);
}

TEST(Text, EscapementTurnsTextCounterClockwise)
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(kWhite);
    {
        DeviceContext dc(&image);
        dc.SelectObject(testFont(16, 900));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(60, 100, QStringLiteral("HHHHHH"));
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite)
                ink |= QRect(x, y, 1, 1);
    // Turned by 90 degrees the line runs up from (60, 100) and the cell's height extends to the
    // right, so the ink is tall, no lower than row 100 and no further left than column 60.
    EXPECT_GT(ink.height(), 2 * ink.width());
    EXPECT_LE(ink.bottom(), 100);
    EXPECT_GE(ink.left(), 60);
}

// A ten-million-point font asks for a cell of millions of pixels: the height is clamped
// in 64-bit arithmetic, never overflowed, and the text still draws.
TEST(Text, HugeHeightsAreClampedNotOverflowed)
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(kWhite);
    DeviceContext dc(&image);
    // Ten million points at 96 dpi are 13333333 pixels. INT32_MIN has no positive counterpart in
    // 32 bits, so turning its sign there would overflow.
    for (int32_t height : {13333333, INT32_MAX, -13333333, INT32_MIN}) {
        dc.SelectObject(testFont(height));
        const QSize extent = dc.GetTextExtentPoint32(QStringLiteral("A"));
        EXPECT_GE(extent.height(), 8000) << height;
        // Negative heights need the room up to 12288, since their cell is taller than the clamped
        // character height.
        EXPECT_LE(extent.height(), 8192 * 3 / 2) << height;
        dc.TextOut(0, 0, QStringLiteral("A"));
    }
    dc.SelectObject(testFont(16));
    EXPECT_NEAR(dc.GetTextExtentPoint32(QStringLiteral("A")).height(), 16, 1);
}
