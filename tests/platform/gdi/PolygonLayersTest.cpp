// Layered solid polygons: gathered in any order, painted as if drawn layer after layer;
// where they can be gathered at all.
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PolygonLayers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <random>
#include <vector>

using namespace gdi;

namespace {

constexpr int kSize = 48;

struct LayeredPolygon
{
    int32_t layer;
    std::vector<QPoint> points;
};

// For the six layers used here the colours differ from one another and from white, so a pixel
// taken by the wrong layer shows up in the comparison. Layer 5 is RGB(200, 105, 194), its blue
// being 450 & 0xFF.
std::vector<COLORREF> Colours(int count)
{
    std::vector<COLORREF> colours;
    for (int k = 0; k < count; ++k)
        colours.push_back(RGB(40 * k, 255 - 30 * k, (90 * k) & 0xFF));
    return colours;
}

} // namespace

TEST(PolygonLayers, GatheredInAnyOrderPaintAsDrawnLayerAfterLayer)
{
    // The fixed seed gives the same polygons on each run with one standard library, so the round
    // number in a failure is enough to find the case again.
    std::mt19937 random(8086);
    std::uniform_int_distribution<int> layerOf(0, 5);
    std::uniform_int_distribution<int> pointCount(1, 6);
    std::uniform_int_distribution<int> corner(-6, kSize + 6);
    std::uniform_int_distribution<int> near(-2, 2);
    std::uniform_int_distribution<int> within(0, 1);
    const std::vector<COLORREF> colours = Colours(6);
    for (int round = 0; round < 300; ++round) {
        std::vector<LayeredPolygon> polygons(size_t(30 + round % 40));
        for (LayeredPolygon &polygon : polygons) {
            polygon.layer = layerOf(random);
            const QPoint origin(corner(random), corner(random));
            // Large, small, or within 2 x 2 pixels (taken by their corners alone).
            const int size = int(random() % 3);
            for (int i = pointCount(random); i > 0; --i)
                polygon.points.push_back(size == 0   ? QPoint(corner(random), corner(random))
                                         : size == 1 ? origin + QPoint(near(random), near(random))
                                                     : origin + QPoint(within(random), within(random)));
        }
        // Every third round is clipped, to columns 5 to 39 and rows 9 to 32, as the right and
        // bottom of a clip rectangle are excluded.
        const bool clipped = round % 3 == 0;
        auto prepare = [&](DeviceContext &dc) {
            if (clipped)
                dc.IntersectClipRect(5, 9, 40, 33);
        };

        QImage expected(kSize, kSize, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            DeviceContext dc(&expected);
            prepare(dc);
            for (int32_t layer = 0; layer < 6; ++layer) {
                // Pen and brush share the layer's colour, so the order of polygons within a layer
                // cannot change the picture; the order of layers can.
                dc.SelectObject(CreatePen(PS_SOLID, 1, colours[size_t(layer)]));
                dc.SelectObject(CreateSolidBrush(colours[size_t(layer)]));
                for (const LayeredPolygon &polygon : polygons)
                    if (polygon.layer == layer)
                        dc.Polygon(polygon.points);
            }
        }

        QImage gathered(kSize, kSize, QImage::Format_RGB32);
        gathered.fill(Qt::white);
        {
            DeviceContext dc(&gathered);
            prepare(dc);
            PolygonLayers layers(dc, 6);
            ASSERT_TRUE(layers.isOpen());
            std::shuffle(polygons.begin(), polygons.end(), random);
            for (const LayeredPolygon &polygon : polygons)
                layers.add(polygon.layer, polygon.points);
            layers.paint(colours);
        }
        ASSERT_TRUE(gathered == expected) << "round " << round;

        // Gathered strip by strip, each in layers of its own rows: the same picture.
        QImage inStrips(kSize, kSize, QImage::Format_RGB32);
        inStrips.fill(Qt::white);
        {
            DeviceContext dc(&inStrips);
            prepare(dc);
            // Strips are 1 to 7 rows high. With 5 rows the last one starts at row 45 and reaches
            // past the image to row 49.
            const int rows = 1 + round % 7;
            for (int top = 0; top < kSize; top += rows) {
                // Each strip is handed all polygons, so what falls outside its rows must be left
                // out without disturbing the neighbouring strips.
                PolygonLayers layers(dc, 6, QRect(0, top, kSize, rows));
                for (const LayeredPolygon &polygon : polygons)
                    layers.add(polygon.layer, polygon.points);
                layers.paint(colours);
            }
        }
        ASSERT_TRUE(inStrips == expected) << "round " << round;
    }
}

TEST(PolygonLayers, CoversWhatHigherLayersHaveTaken)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    DeviceContext dc(&image);
    dc.IntersectClipRect(0, 0, 20, 20);
    PolygonLayers layers(dc, 4);
    const QPoint square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
    layers.add(2, square);
    // The outline takes rows and columns 2 and 12, the fill the pixels between.
    EXPECT_TRUE(layers.covers(QRect(QPoint(2, 2), QPoint(12, 12)), 2));
    // Layer 2 also hides the layers beneath it, but not layer 3, which would still paint over it.
    EXPECT_TRUE(layers.covers(QRect(QPoint(2, 2), QPoint(12, 12)), 0));
    EXPECT_FALSE(layers.covers(QRect(QPoint(2, 2), QPoint(12, 12)), 3));
    // A QRect made from two points includes both, so this one adds column 13, which the square
    // does not reach.
    EXPECT_FALSE(layers.covers(QRect(QPoint(2, 2), QPoint(13, 12)), 1));
    // Beyond the clip nothing is there to cover.
    EXPECT_TRUE(layers.covers(QRect(QPoint(30, 30), QPoint(40, 40)), 3));
}

TEST(PolygonLayers, GatherOnlyWhereTheContextCopiesWithItsOwnRasterizer)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    {
        DeviceContext dc(&image);
        EXPECT_TRUE(PolygonLayers(dc, 3).isOpen());
        EXPECT_FALSE(PolygonLayers(dc, 0).isOpen());
        // Under XOR the result depends on what lies beneath, so two overlapping polygons cannot be
        // reduced to the upper one's colour.
        dc.SetROP2(R2_XORPEN);
        EXPECT_FALSE(PolygonLayers(dc, 3).isOpen());
    }
    // A fresh context copies, as the first check shows, so these refusals come from the surface: a
    // 16-bit image, then a pixmap.
    QImage lowColour(kSize, kSize, QImage::Format_RGB16);
    DeviceContext onLowColour(&lowColour);
    EXPECT_FALSE(PolygonLayers(onLowColour, 3).isOpen());
    QPixmap pixmap(kSize, kSize);
    DeviceContext onPixmap(&pixmap);
    EXPECT_FALSE(PolygonLayers(onPixmap, 3).isOpen());
}
