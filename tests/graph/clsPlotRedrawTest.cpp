// The plotting engine's redraw: backgrounds, the title and captions that carve out the
// data area, font heights on the target and on a reference device, the drawing device,
// and the paint events.
#include "PlotImages.h"

#include "core/mdTipsDraw.h"

#include <gtest/gtest.h>

using namespace plottest;

namespace {

// Neither white nor black, so pixels the engine left alone stand out from those it painted.
constexpr QRgb kGrey = 0xFF404040;

// The graph on a grey 50 x 40 canvas, drawn in the rectangle (5, 5, 40, 30).
QImage onGrey(clsPlot &plot)
{
    // The rectangle covers columns 5 to 44 and rows 5 to 34, which leaves a border of five pixels
    // on every side where stray drawing would show.
    plot.SetDrawArea(5, 5, 40, 30);
    QImage image = canvas(50, 40);
    image.fill(kGrey);
    gdi::DeviceContext dc(&image);
    plot.Redraw(&dc);
    return image;
}

// Extent (along, across) of text in a font at a resolution, as the engine measures it.
QSize textExtent(const QString &text, const StdFont &font, int32_t angle, int dotsPerMetre = kScreenDotsPerMetre)
{
    // The canvas exists just to carry the resolution, which decides how many pixels a point size
    // takes. Nothing is drawn on it, so its size does not matter.
    QImage image = canvas(4, 4, dotsPerMetre);
    gdi::DeviceContext dc(&image);
    // Angles are in tenths of a degree, so 900 is text turned upright.
    mdTips::SelectFont(dc, font, angle);
    int32_t cx = 0, cy = 0;
    mdTips::GetTextSize(dc, text, cx, cy);
    return QSize(cx, cy);
}

// The engine works this area out while redrawing, so the result belongs to the last Redraw and is
// all zeros before the first.
QRect plotArea(const clsPlot &plot)
{
    int32_t l = 0, t = 0, w = 0, h = 0;
    plot.GetDataPlotArea(l, t, w, h);
    return QRect(l, t, w, h);
}

// Uses the typeface the graph title has by default, so that extents measured with it can match
// what the engine lays out.
StdFont font(double size, bool bold = false)
{
    return StdFont{QStringLiteral("ＭＳ ゴシック"), size, bold};
}

} // namespace

TEST(clsPlotRedraw, BackgroundStyles)
{
    // The same colour as the one passed to setBackColor below, but as a QRgb, which orders its
    // channels differently from a gdi::RGB value.
    const QRgb back = 0xFF20C060;
    const auto sys = [](int32_t index) { return rgbOf(gdi::GetSysColor(index)); };
    struct Case
    {
        int32_t style;
        QRgb topLeft, inside, nextToLastColumn, lastColumn;
    };
    // Column 44 is the last one of the rectangle and 43 the one before. Styles 5 and 6 frame the
    // back colour with system colours that are swapped between light and dark sides. Style 0 and
    // the values 7 and -1 outside the range paint nothing.
    const Case cases[] = {
        {0, kGrey, kGrey, kGrey, kGrey},
        {1, back, back, back, kGrey}, // a null-pen rectangle leaves out its last column and row
        {5, sys(gdi::COLOR_3DLIGHT), back, sys(gdi::COLOR_3DSHADOW), sys(gdi::COLOR_3DDKSHADOW)},
        {6, sys(gdi::COLOR_3DSHADOW), back, sys(gdi::COLOR_3DLIGHT), sys(gdi::COLOR_3DHILIGHT)},
        {7, kGrey, kGrey, kGrey, kGrey},
        {-1, kGrey, kGrey, kGrey, kGrey},
    };
    for (const Case &c : cases) {
        clsPlot plot;
        plot.setBackStyle(c.style);
        plot.setBackColor(gdi::RGB(0x20, 0xC0, 0x60));
        const QImage image = onGrey(plot);
        EXPECT_EQ(image.pixel(5, 5), c.topLeft) << c.style;
        EXPECT_EQ(image.pixel(20, 20), c.inside) << c.style;
        // Column 42 still has the inner colour, so the edge on the right is exactly two pixels
        // wide.
        EXPECT_EQ(image.pixel(42, 20), c.inside) << c.style;
        EXPECT_EQ(image.pixel(43, 20), c.nextToLastColumn) << c.style;
        EXPECT_EQ(image.pixel(44, 20), c.lastColumn) << c.style;
        // One pixel outside on the left and one below: nothing may spill over the rectangle.
        EXPECT_EQ(image.pixel(4, 20), kGrey) << c.style;
        EXPECT_EQ(image.pixel(20, 35), kGrey) << c.style;
    }
}

TEST(clsPlotRedraw, PictureBackgroundsAreCentredTiledOrStretchedInsideTheRectangle)
{
    // A picture whose every pixel tells where it comes from.
    auto pictureOf = [](int w, int h) {
        // Red carries the column and green the row, four steps per pixel. The largest picture here
        // is 60 wide, giving at most 236, so the values fit a byte, and the blue of 200 keeps
        // every pixel different from the grey.
        auto image = std::make_shared<QImage>(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel(x, y, qRgb(x * 4, y * 4, 200));
        return image;
    };
    const QRect rect(5, 5, 40, 30);
    auto drawn = [&](int32_t style, const PictureObject &picture) {
        clsPlot plot;
        plot.setBackStyle(style);
        plot.setPicture(picture);
        return onGrey(plot);
    };

    const QImage centred = drawn(2, pictureOf(10, 6));
    // Centred in 40 x 30: 5 + (40 - 10) / 2 = 20 across and 5 + (30 - 6) / 2 = 17 down, at the
    // picture's own size.
    EXPECT_EQ(inkBox(centred, {}, [](QRgb p) { return p != kGrey; }), QRect(20, 17, 10, 6));
    EXPECT_EQ(centred.pixel(20, 17), qRgb(0, 0, 200));

    // Larger than the rectangle: a negative offset, clipped to the rectangle.
    const QImage large = drawn(2, pictureOf(60, 50));
    EXPECT_EQ(inkBox(large, {}, [](QRgb p) { return p != kGrey; }), rect);
    // The offset is (40 - 60) / 2 = -10 across and (30 - 50) / 2 = -10 down, so the corner shows
    // source pixel (10, 10) and the opposite one (49, 39).
    EXPECT_EQ(large.pixel(5, 5), qRgb(40, 40, 200));
    EXPECT_EQ(large.pixel(44, 34), qRgb(49 * 4, 39 * 4, 200));

    // Neither 40 / 7 nor 30 / 4 comes out even, so the last column and row of tiles are cut off at
    // the rectangle. The tiling starts at the rectangle's corner, not at the canvas origin.
    const QImage tiled = drawn(3, pictureOf(7, 4));
    EXPECT_EQ(inkBox(tiled, {}, [](QRgb p) { return p != kGrey; }), rect);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ASSERT_EQ(tiled.pixel(x, y), qRgb((x - 5) % 7 * 4, (y - 5) % 4 * 4, 200)) << x << "," << y;

    const QImage stretched = drawn(4, pictureOf(2, 2));
    EXPECT_EQ(inkBox(stretched, {}, [](QRgb p) { return p != kGrey; }), rect);
    // Two by two pixels spread over 40 x 30, so the area near the first corner shows source pixel
    // (0, 0) and the area near the last one (1, 1).
    EXPECT_EQ(stretched.pixel(6, 6), qRgb(0, 0, 200));
    EXPECT_EQ(stretched.pixel(43, 33), qRgb(4, 4, 200));

    // An empty pointer and a pointer to a null image must both leave the canvas untouched, in each
    // of the three picture styles.
    for (const PictureObject &none : {PictureObject(), std::make_shared<QImage>()})
        for (int32_t style : {2, 3, 4})
            EXPECT_EQ(countPixels(drawn(style, none), kGrey), 50 * 40) << style;
}

TEST(clsPlotRedraw, TitlePositionsCarveTheDataArea)
{
    const QString title = QStringLiteral("Title グラフ");
    const QSize flat = textExtent(title, font(11, true), 0);
    const QSize turned = textExtent(title, font(11, true), 900);
    ASSERT_EQ(turned, flat); // extents are along and across the text
    const int cx = flat.width(), cy = flat.height();
    // 9 points are 12 pixels at 96 dpi. This margin is taken off each side before the title gets
    // its band.
    const int m = 6; // half of 9 points at 96 dpi
    const QRect rect(10, 10, 200, 150);
    const QRect inner = rect.adjusted(m, m, -m, -m);
    struct Case
    {
        int32_t pos;
        QString text;
        QRect area;
        QRect titleBand; // where the title's ink lies
    };
    // The title takes a band as thick as its text height, without an additional gap: left for 0,
    // top for 1, right for 2, bottom for 3. The unknown position 9 behaves like 3, and an empty
    // title takes no room. The + 1 is there because QRect::right() and bottom() name the last
    // pixel inside.
    const Case cases[] = {
        {0, title, inner.adjusted(cy, 0, 0, 0), QRect(inner.left(), inner.top(), cy, inner.height())},
        {1, title, inner.adjusted(0, cy, 0, 0), QRect(inner.left(), inner.top(), inner.width(), cy)},
        {2, title, inner.adjusted(0, 0, -cy, 0), QRect(inner.right() + 1 - cy, inner.top(), cy, inner.height())},
        {3, title, inner.adjusted(0, 0, 0, -cy), QRect(inner.left(), inner.bottom() + 1 - cy, inner.width(), cy)},
        {9, title, inner.adjusted(0, 0, 0, -cy), QRect(inner.left(), inner.bottom() + 1 - cy, inner.width(), cy)},
        {1, QString(), inner, QRect()},
    };
    for (const Case &c : cases) {
        clsPlot plot;
        plot.SetDrawArea(rect.x(), rect.y(), rect.width(), rect.height());
        plot.setGraphTitle(c.text);
        plot.setGraphTitlePos(c.pos);
        plot.setGraphTitleColor(gdi::RGB(255, 0, 0));
        const QImage image = render(plot);
        EXPECT_EQ(plotArea(plot), c.area) << c.pos;
        // The plot has no series, so no axes are drawn and the title is the only ink in the image.
        const QRect ink = inkBox(image);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(ink.isNull());
            continue;
        }
        EXPECT_TRUE(c.titleBand.contains(ink)) << c.pos;
        // Centred along the side it stands on; turned titles are tall, flat ones wide.
        const bool upright = c.pos == 0 || c.pos == 2;
        EXPECT_EQ(upright, ink.height() > ink.width()) << c.pos;
        const int centre = upright ? ink.center().y() : ink.center().x();
        const int sideCentre = upright ? inner.center().y() : inner.center().x();
        // The ink of the glyphs need not sit in the exact middle of the measured extent, hence the
        // tolerance of a tenth of the text length.
        EXPECT_NEAR(centre, sideCentre, cx / 10) << c.pos;
    }
}

TEST(clsPlotRedraw, CaptionsFollowTheAxesOnScreen)
{
    // Different sizes for the two captions make the data area reveal which of them was placed
    // below and which at the left.
    const StdFont small = font(10, true);
    const StdFont large = font(20, true);
    const int m = 6;
    for (int32_t orientation : {0, 1}) {
        clsPlot plot;
        plot.SetDrawArea(0, 0, 300, 200);
        plot.setOrientation(orientation);
        plot.setScaleLabel(0, QStringLiteral("base"));
        plot.setScaleLabel(1, QStringLiteral("plot"));
        plot.setScaleLabelFont(0, std::make_shared<StdFont>(small));
        plot.setScaleLabelFont(1, std::make_shared<StdFont>(large));
        plot.setScaleLabelColor(2, gdi::RGB(0, 0, 255));
        const QImage image = render(plot);
        // The horizontal axis's caption stands below the data area, the other at its left.
        const int below = textExtent(QStringLiteral("x"), orientation == 0 ? small : large, 0).height();
        const int left = textExtent(QStringLiteral("x"), orientation == 0 ? large : small, 900).height();
        // Beyond the outer margins there is a further margin between caption and data area: the
        // area starts at 6 + left + 6, and its width is 300 - 12 - left - 6.
        EXPECT_EQ(plotArea(plot), QRect(m + left + m, m, 300 - 2 * m - left - m, 200 - 2 * m - below - m))
            << orientation;
        const QRect bottomInk = inkBox(image, QRect(0, 200 - m - below, 300, below));
        const QRect leftInk = inkBox(image, QRect(m, 0, left, 200 - m - below - m));
        EXPECT_FALSE(bottomInk.isNull()) << orientation;
        EXPECT_FALSE(leftInk.isNull()) << orientation;
        EXPECT_GT(leftInk.height(), leftInk.width()) << orientation; // reads upwards
    }
}

TEST(clsPlotRedraw, FontsRoundToWholePointsAndFollowTheCallersObject)
{
    // With the title at the top, its band lies directly between the margin of 6 and the data area,
    // so the top of the area minus 6 is the height of the title font in use.
    const auto titleHeight = [](clsPlot &plot) {
        plot.SetDrawArea(0, 0, 200, 100);
        plot.setGraphTitle(QStringLiteral("T"));
        plot.setGraphTitlePos(1);
        render(plot);
        return plotArea(plot).top() - 6;
    };
    const FontObject titleFont = std::make_shared<StdFont>(font(10.5));
    clsPlot plot;
    plot.setGraphTitleFont(titleFont);
    // The size 10.5 is drawn as 10 points; the second comparison rules out 11.
    const int at10half = titleHeight(plot);
    EXPECT_EQ(at10half, textExtent(QStringLiteral("T"), font(10), 0).height());
    EXPECT_NE(at10half, textExtent(QStringLiteral("T"), font(11), 0).height());

    // No setter is called again. The next redraw reads the size from the shared object, so changes
    // made outside take effect by themselves.
    titleFont->Size = 30; // the engine holds the caller's object
    EXPECT_EQ(titleHeight(plot), textExtent(QStringLiteral("T"), font(30), 0).height());

    // A ten-million-point title draws and is held to the device's largest font.
    titleFont->Size = 1e7;
    EXPECT_GT(titleHeight(plot), 1000);
}

TEST(clsPlotRedraw, FontHeightsComeFromTheReferenceDeviceWhileOneIsSet)
{
    // 192 dots per inch in the dots per metre QImage expects, about 7559, which is twice the
    // screen resolution.
    const int fine = qRound(192 / 0.0254);
    QImage reference = canvas(1, 1, fine);
    const gdi::DeviceContext referenceDc(&reference);
    const int at96 = textExtent(QStringLiteral("T"), font(11, true), 0).height();
    const int at192 = textExtent(QStringLiteral("T"), font(11, true), 0, fine).height();
    // Makes sure the two heights are far enough apart for the checks below to tell which
    // resolution was used.
    ASSERT_GT(at192, at96 + 5);

    clsPlot plot;
    plot.SetDrawArea(0, 0, 200, 150);
    plot.setGraphTitle(QStringLiteral("T"));
    plot.setGraphTitlePos(1);
    QImage image = canvas(200, 150);
    // Reads the area left by the last redraw, so it has to be called after one. It also wipes the
    // canvas for the next drawing.
    const auto titleBand = [&] {
        image.fill(kWhite);
        return plotArea(plot).top() - 6;
    };
    {
        gdi::DeviceContext dc(&image);
        plot.Redraw(&dc, &referenceDc);
    }
    // What the engine keeps is the resolution of the reference as a number, which is why later
    // redraws can use it without being given the context again.
    EXPECT_EQ(plot.hSimulatedDC(), 192);
    EXPECT_EQ(titleBand(), at192);
    {
        gdi::DeviceContext dc(&image);
        plot.Redraw(&dc); // the reference stays
    }
    EXPECT_EQ(titleBand(), at192);
    // Setting 0 drops the reference, and heights follow the target's own 96 dpi again.
    plot.sethSimulatedDC(0);
    {
        gdi::DeviceContext dc(&image);
        plot.Redraw(&dc);
    }
    EXPECT_EQ(titleBand(), at96);

    // Without a context, the redraw opens one on the drawing device, for that redraw.
    plot.setBackColor(gdi::RGB(0, 0, 255));
    // The device is remembered for redraws called without a context. The blue pixel proves that
    // this one reached the image, and the reference stays unset.
    plot.sethDrawDC(&image);
    plot.Redraw();
    EXPECT_EQ(image.pixel(100, 100), qRgb(0, 0, 255));
    EXPECT_EQ(plot.hSimulatedDC(), 0);
    plot.sethDrawDC(nullptr);
    plot.Redraw(); // nothing to draw on: nothing happens
}

TEST(clsPlotRedraw, EventsComeFirstAndLastAndTheirObjectsAreUndone)
{
    clsPlot plot;
    plot.SetDrawArea(0, 0, 120, 100);
    QImage image = canvas(120, 100);
    gdi::DeviceContext dc(&image);
    // Remembered so that the pen selected by the EndPaint handler can be shown to be gone after
    // the redraw.
    const gdi::HGDIOBJ pen = dc.GetCurrentObject(gdi::GdiObject::Type::Pen);
    QStringList events;
    QObject::connect(&plot, &clsPlot::BeginPaint, [&](gdi::DeviceContext &hDC) {
        events << QStringLiteral("begin");
        EXPECT_EQ(&hDC, &dc);
        // Nothing is drawn yet.
        EXPECT_EQ(countPixels(image, kWhite), 120 * 100);
        // Adds a series on the first redraw only, so the second one finds exactly one series from
        // its start.
        if (plot.DataLegendCount() == 0)
            plot.DataAdd(1, 1, 1);
    });
    QObject::connect(&plot, &clsPlot::EndPaint, [&](gdi::DeviceContext &hDC) {
        events << QStringLiteral("end");
        EXPECT_EQ(&hDC, &dc);
        // Leaves a pen and a text colour on the context without putting the old ones back. Redraw
        // has to restore both after the event, as checked below.
        hDC.SelectObject(gdi::CreatePen(gdi::PS_SOLID, 3, 0xFF));
        hDC.SetTextColor(0xFF);
    });
    plot.Redraw(&dc);
    EXPECT_EQ(events, QStringList({QStringLiteral("begin"), QStringLiteral("end")}));
    EXPECT_EQ(dc.GetCurrentObject(gdi::GdiObject::Type::Pen), pen);
    EXPECT_EQ(dc.GetTextColor(), 0);
    // The series added by BeginPaint came too late for this redraw: no axes, no frame,
    // and the data area is what margins left.
    EXPECT_EQ(countPixels(image, kBlack), 0);
    // Just the margins of 6 on each side are gone: 120 - 12 = 108 and 100 - 12 = 88.
    EXPECT_EQ(plotArea(plot), QRect(6, 6, 108, 88));
    // The canvas is still entirely white here, since the first redraw painted just the white
    // background, so the check in the BeginPaint handler holds a second time. The series is now
    // known from the start and the axes are drawn, which narrows the data area.
    plot.Redraw(&dc);
    EXPECT_GT(countPixels(image, kBlack), 100);
    EXPECT_LT(plotArea(plot).width(), 108);
}
