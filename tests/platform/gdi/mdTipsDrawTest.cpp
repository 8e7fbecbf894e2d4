// The painters' drawing helpers: object selection and restoring, fonts sized by points,
// anchored text, vector directions and the point-in-rectangle test. They live with the
// device context tests because fonts need the GUI application.
#include "core/mdApplicationDraw.h"
#include "core/mdTipsDraw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <limits>

using namespace gdi;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// Fonts sized in points depend on the image's resolution, which Qt stores in dots per metre: 96
// dpi becomes 3780 and rounds back to 96.
QImage imageAt(int dpi, int width = 200, int height = 120)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kWhite);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

StdFont font(const QString &name, double size, bool bold = false)
{
    StdFont f;
    f.Name = name;
    f.Size = size;
    f.Bold = bold;
    return f;
}

// The cast is unchecked and relies on the font slot holding a Font. Read the result before
// selecting another font, since a created font can be released once it is deselected.
const LogFont &selectedFont(const DeviceContext &dc)
{
    return std::static_pointer_cast<const Font>(dc.GetCurrentObject(GdiObject::Type::Font))->logFont();
}

} // namespace

TEST(mdTipsDraw, SelectBrushStyles)
{
    QImage image = imageAt(96);
    DeviceContext dc(&image);
    auto selected = [&] { return std::static_pointer_cast<const Brush>(dc.GetCurrentObject(GdiObject::Type::Brush)); };
    // The call returns the brush it replaces, here the context's initial one. Styles 8 and -1 both
    // give a solid brush, while 4 is the hatch number of HS_CROSS.
    EXPECT_EQ(mdTips::SelectBrush(dc, 0xFF, 8), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(selected()->kind(), Brush::Kind::Solid);
    EXPECT_EQ(selected()->color(), 0xFF);
    mdTips::SelectBrush(dc, 0xFF, -1);
    EXPECT_EQ(selected()->kind(), Brush::Kind::Solid);
    mdTips::SelectBrush(dc, 0xFF, 4);
    EXPECT_EQ(selected()->kind(), Brush::Kind::Hatched);
    EXPECT_EQ(selected()->hatch(), HS_CROSS);
    const HGDIOBJ before = selected();
    EXPECT_EQ(mdTips::SelectBrush(dc, 0xFF, 7), nullptr); // no such hatch: nothing changes
    EXPECT_EQ(selected(), before);
}

TEST(mdTipsDraw, RestoreObjectPutsBackAndReleasesTheCreatedObject)
{
    QImage image = imageAt(96);
    DeviceContext dc(&image);
    const HGDIOBJ previousPen = mdTips::SelectPen(dc, 0xFF, 1, PS_DOT);
    // A weak pointer does not keep the pen alive, so expired() below shows that restoring dropped
    // the last reference; a shared pointer here would hold it.
    const std::weak_ptr<const GdiObject> created = dc.GetCurrentObject(GdiObject::Type::Pen);
    EXPECT_EQ(std::static_pointer_cast<const Pen>(created.lock())->style(), PS_DOT);
    mdTips::RestoreObject(dc, previousPen);
    EXPECT_EQ(dc.GetCurrentObject(GdiObject::Type::Pen), GetStockObject(BLACK_PEN));
    EXPECT_TRUE(created.expired());

    const HGDIOBJ previousFont = mdTips::SelectFont(dc, font(QStringLiteral("Liberation Sans"), 9), 0);
    const std::weak_ptr<const GdiObject> createdFont = dc.GetCurrentObject(GdiObject::Type::Font);
    mdTips::RestoreObject(dc, previousFont);
    EXPECT_EQ(dc.GetCurrentObject(GdiObject::Type::Font), GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(createdFont.expired());
}

TEST(mdTipsDraw, PointToPixel)
{
    QImage screen = imageAt(96);
    DeviceContext dc(&screen);
    EXPECT_EQ(mdTips::PointToPixel(dc, 9.0f), 12);
    // Points are first rounded to a whole number, halves to the even one: 10.5 becomes 10 and
    // gives 13, where 10.5 * 96 / 72 would be 14. 11.5 becomes 12 and gives 16, not 15.
    EXPECT_EQ(mdTips::PointToPixel(dc, 10.5f), 13);  // 10 points: 13.33
    EXPECT_EQ(mdTips::PointToPixel(dc, 11.5f), 16);  // 12 points
    EXPECT_EQ(mdTips::PointToPixel(dc, 0.0f), 0);
    EXPECT_EQ(mdTips::PointToPixel(dc, std::numeric_limits<float>::quiet_NaN()), 0);
    QImage printer = imageAt(600, 10, 10);
    DeviceContext printerDc(&printer);
    // The resolution comes from the context's device: 9 * 600 / 72 = 75. The overload below takes
    // it as a number, and 0 yields 0.
    EXPECT_EQ(mdTips::PointToPixel(printerDc, 9.0f), 75);
    EXPECT_EQ(mdTips::PointToPixel(600, 9.0f), 75);
    EXPECT_EQ(mdTips::PointToPixel(0, 9.0f), 0);
}

TEST(mdTipsDraw, SelectFontBuildsLogicalFont)
{
    QImage image = imageAt(96);
    DeviceContext dc(&image);
    StdFont styled = font(QStringLiteral("ＭＳ ゴシック"), 9, true);
    styled.Italic = styled.Underline = styled.Strikethrough = true;
    mdTips::SelectFont(dc, styled, 0);
    const LogFont &logFont = selectedFont(dc);
    EXPECT_EQ(logFont.height, 12);
    EXPECT_EQ(logFont.weight, 700);
    EXPECT_TRUE(logFont.italic && logFont.underline && logFont.strikeOut);
    EXPECT_EQ(logFont.escapement, 0);
    EXPECT_EQ(logFont.charSet, 1);
    EXPECT_EQ(logFont.faceName, QStringLiteral("ＭＳ ゴシック"));

    mdTips::SelectFont(dc, font(QStringLiteral("Liberation Sans"), 15), 0);
    EXPECT_EQ(selectedFont(dc).weight, 400);
    EXPECT_FALSE(selectedFont(dc).italic);
    EXPECT_NEAR(dc.GetTextExtentPoint32(QStringLiteral("Ag")).height(), 20, 1); // a 20-pixel cell

    // Face names are cut to whole characters within the face field.
    mdTips::SelectFont(dc, font(QString(40, QLatin1Char('A')), 9), 0);
    EXPECT_EQ(selectedFont(dc).faceName, QString(31, QLatin1Char('A')));
    // The field takes 31 bytes plus the terminator. Sixteen of these characters need 32, so 15
    // remain and the odd byte is left unused instead of holding half a character.
    mdTips::SelectFont(dc, font(QString(16, QChar(0x3042)), 9), 0); // 2 bytes each
    EXPECT_EQ(selectedFont(dc).faceName, QString(15, QChar(0x3042)));
}

TEST(mdTipsDraw, SelectFontRefSizesAtTheReferenceDevice)
{
    QImage screen = imageAt(96);
    QImage printer = imageAt(600, 10, 10);
    DeviceContext dc(&screen);
    DeviceContext refDc(&printer);
    const HGDIOBJ previous = mdApplication::SelectFontRef(dc, refDc, font(QStringLiteral("Liberation Sans"), 9), 0);
    EXPECT_EQ(previous, GetStockObject(SYSTEM_FONT));
    // At the 96 dpi of dc itself 9 points would be 12; 75 shows that the size came from refDc,
    // which keeps its own font.
    EXPECT_EQ(selectedFont(dc).height, 75);
    EXPECT_EQ(refDc.GetCurrentObject(GdiObject::Type::Font), GetStockObject(SYSTEM_FONT));
}

TEST(mdTipsDraw, SelectGeometricPenFallsBackToCosmetic)
{
    QImage image = imageAt(96);
    DeviceContext dc(&image);
    auto selected = [&] { return std::static_pointer_cast<const Pen>(dc.GetCurrentObject(GdiObject::Type::Pen)); };
    EXPECT_EQ(mdApplication::SelectGeometricPen(dc, PS_DASH, 3, 0xFF00), GetStockObject(BLACK_PEN));
    EXPECT_TRUE(selected()->isGeometric());
    EXPECT_EQ(selected()->style(), PS_DASH);
    EXPECT_EQ(selected()->width(), 3);
    EXPECT_EQ(selected()->color(), 0xFF00);
    mdApplication::SelectGeometricPen(dc, PS_SOLID, 0, 0xFF);
    EXPECT_FALSE(selected()->isGeometric());
    EXPECT_EQ(selected()->color(), 0xFF);
}

TEST(mdTipsDraw, DrawTextAtAnchors)
{
    const QString text = QStringLiteral("Hg12");
    for (int32_t anchor = 0; anchor <= 10; ++anchor) {
        QImage image = imageAt(96);
        int32_t width = 0;
        int32_t height = 0;
        {
            DeviceContext dc(&image);
            mdTips::SelectFont(dc, font(QStringLiteral("Liberation Sans"), 15), 0);
            dc.SetBkColor(RGB(0, 255, 0)); // the opaque background shows the text box
            mdTips::GetTextSize(dc, text, width, height);
            mdTips::DrawTextAt(dc, 100, 60, text, anchor);
        }
        // Anchors 1 to 9 form a three by three grid read row by row; 0 and 10 lie outside and act
        // as 1. Anchor 6 has column 2 and row 1: the text ends at x = 100 and is centred on y =
        // 60.
        const int32_t code = (anchor < 1 || anchor > 9) ? 1 : anchor;
        // The product is formed before halving, so a width of 45 moves the text by 22 for the
        // middle column and by the full 45 for the right one.
        const int32_t left = 100 - ((code - 1) % 3) * width / 2;
        const int32_t top = 60 - ((code - 1) / 3) * height / 2;
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != kWhite)
                    ink |= QRect(x, y, 1, 1);
        EXPECT_EQ(ink, QRect(left, top, width, height)) << "anchor " << anchor;
    }
}

TEST(mdTipsDraw, GetAngle)
{
    // EXPECT_DOUBLE_EQ allows 4 units in the last place, and this 15-digit pi is about 7 away from
    // the nearest double to pi. The exact checks therefore hold only while GetAngle uses the same
    // shortened constant.
    constexpr double pi = 3.14159265358979;
    EXPECT_NEAR(mdApplication::GetAngle(1, -1), -pi / 4, 1e-12);
    EXPECT_DOUBLE_EQ(mdApplication::GetAngle(-1, 0), pi);
    // Negative y with positive x gave a negative angle above, yet straight along negative y the
    // result is 3 * pi / 2, not -pi / 2.
    EXPECT_DOUBLE_EQ(mdApplication::GetAngle(0, -2), 3 * pi / 2);
    EXPECT_DOUBLE_EQ(mdApplication::GetAngle(0, 2), pi / 2);
    EXPECT_DOUBLE_EQ(mdApplication::GetAngle(0, 0), 0);
    EXPECT_DOUBLE_EQ(mdApplication::GetAngle(3, 0), 0);
    EXPECT_NEAR(mdApplication::GetAngle(-1, -1), pi / 4 + pi, 1e-12);
    EXPECT_NEAR(mdApplication::GetAngle(-1, 1), 3 * pi / 4, 1e-12);
}

TEST(mdTipsDraw, IsPointInRectIncludesEdges)
{
    const RECT rect{10, 20, 30, 40};
    // Right and bottom edges count as inside, unlike in the Windows PtInRect.
    EXPECT_TRUE(mdApplication::IsPointInRect(rect, QPoint(30, 25)));
    EXPECT_TRUE(mdApplication::IsPointInRect(rect, QPoint(10, 40)));
    EXPECT_FALSE(mdApplication::IsPointInRect(rect, QPoint(31, 25)));
    EXPECT_FALSE(mdApplication::IsPointInRect(rect, QPoint(20, 19)));
    // A rectangle with swapped edges is not put in order: left 30 is beyond x = 20, so the point
    // is outside.
    EXPECT_FALSE(mdApplication::IsPointInRect(RECT{30, 20, 10, 40}, QPoint(20, 30)));
    EXPECT_FALSE(mdApplication::IsPointInRect(RECT{10, 40, 30, 20}, QPoint(20, 30)));
}

TEST(mdTipsDraw, SetTopMostKeepsTheNativeWindowAndItsVisibility)
{
    QWidget window;
    window.setGeometry(40, 50, 120, 80);
    window.show();
    // Asking for winId creates the native window. Qt's setWindowFlags hides a shown widget, so the
    // id and the visibility are checked after both changes.
    const WId id = window.winId();
    // False puts the window on top and true takes it off again. The widget's flags and those of
    // its QWindow are separate, so both are checked.
    mdTips::SetTopMost(window, false);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    mdTips::SetTopMost(window, true);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.winId(), id);
    EXPECT_EQ(window.size(), QSize(120, 80));

    // A hidden window stays hidden, and a window not yet created gets the state when it is.
    window.hide();
    mdTips::SetTopMost(window, false);
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(window.winId(), id);
    QWidget later;
    mdTips::SetTopMost(later, false);
    // The call leaves the native window uncreated; show() makes it with the flag already set.
    EXPECT_EQ(later.windowHandle(), nullptr);
    later.show();
    EXPECT_TRUE(later.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}
