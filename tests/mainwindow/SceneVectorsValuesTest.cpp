// Arrows of the vector item set and the numeric values at their points.
#include "SceneFixture.h"

#include <QRect>

namespace {

const gdi::COLORREF kArrow = gdi::RGB(255, 0, 255);
const gdi::COLORREF kWhite = gdi::RGB(255, 255, 255);

// TwoSquares with the vector (vx, vy) at node 5 (index 4, device (110, 10)), nothing
// else drawn but the arrows and values: no bands, an invisible mesh.
void VectorOnly(SceneTest::Result& r, double vx, double vy)
{
    r.steps[0].blocks[3][4] = vx;
    r.steps[0].blocks[4][4] = vy;
    gSettings.Contour.Divide = 0;
    gSettings.Option.Lines[0].Color = kWhite;
    gSettings.Vector.Items = {{QStringLiteral("v"), 3, 4}};
    gSettings.Vector.ItemCount = 1;
    gSettings.Vector.DefaultItem = 0;
    gSettings.Vector.Fiducial = 1;
    gSettings.Vector.Scale = 200;
}

// The bounding box of the pixels that are not white inside area.
QRect inkBox(const QImage& image, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && pixel(image, x, y) != kWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST_F(SceneTest, ArrowIsCentredOnItsNodeWithATwentyDegreeHead)
{
    Result r = TwoSquares();
    VectorOnly(r, 1.0, 0.0);
    load(r);
    QImage image = paint();
    // Length 76 (20 mm at 96 dpi), centred on (110, 10): tail 72, tip 148.
    EXPECT_EQ(pixel(image, 73, 10), kArrow);
    EXPECT_EQ(pixel(image, 147, 10), kArrow);
    EXPECT_EQ(pixel(image, 70, 10), kWhite);
    EXPECT_EQ(pixel(image, 150, 10), kWhite);
    // Barbs of a quarter of the length at 20 degrees end near (130, 4) and (130, 16).
    EXPECT_TRUE(near(image, 130, 4, kArrow));
    EXPECT_TRUE(near(image, 130, 16, kArrow));
    EXPECT_TRUE(near(image, 139, 7, kArrow));
    EXPECT_EQ(pixel(image, 120, 10 - 8), kWhite);

    // A positive vertical component points up on the device.
    r = TwoSquares();
    VectorOnly(r, 0.0, 0.5);
    load(r);
    image = paint();
    const QRect box = inkBox(image, QRect(60, 0, 100, 120));
    // Tail (110, 29), tip (110, -9) above the image: the shaft runs up to the top edge
    // (the device layer may leave out either end pixel of a line drawn upward).
    EXPECT_EQ(box.top(), 0);
    EXPECT_NEAR(box.bottom(), 29, 1);
    EXPECT_LE(box.left(), 110);
    EXPECT_GE(box.right(), 110);
    EXPECT_LE(box.width(), 8);
}

// A set without its X or its Y item (as "追加" makes one) draws no arrow and no legend.
TEST_F(SceneTest, ASetWithoutBothItemsDrawsNothing)
{
    const auto arrowPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += pixel(image, x, y) == kArrow;
        return count;
    };
    const struct
    {
        int32_t horz;
        int32_t vert;
    } sets[] = {{3, 4}, {-1, 4}, {3, -1}, {-1, -1}};
    for (const auto& set : sets) {
        Result r = TwoSquares();
        VectorOnly(r, 1.0, 0.0);
        gSettings.Vector.Items[0].Horz = set.horz;
        gSettings.Vector.Items[0].Vert = set.vert;
        gSettings.Vector.Legend = true;
        load(r);
        const bool both = set.horz >= 0 && set.vert >= 0;
        EXPECT_EQ(arrowPixels(paint()) > 0, both) << set.horz << " " << set.vert;
    }
}

TEST_F(SceneTest, LargestVectorOfAlmostNothingIsDrawnAtTheReferenceLength)
{
    // The scale 76 / 1e-39 lies beyond the Single range; the arrow is still 76 long.
    Result r = TwoSquares();
    VectorOnly(r, 1e-39, 0.0);
    load(r);
    gSettings.Vector.Fiducial = 2;
    const QImage image = paint();
    EXPECT_EQ(pixel(image, 73, 10), kArrow);
    EXPECT_EQ(pixel(image, 147, 10), kArrow);
    EXPECT_EQ(pixel(image, 70, 10), kWhite);
    EXPECT_EQ(pixel(image, 150, 10), kWhite);
}

TEST_F(SceneTest, ElementVectorsOfTheSecondGroupStartAtItsFirstElement)
{
    Result r = TwoSquares();
    VectorOnly(r, 0, 0);
    r.items.push_back({QStringLiteral("ex"), 1, 0});
    r.items.push_back({QStringLiteral("ey"), 1, 0});
    r.steps[0].states = {0, 1};
    r.steps[0].blocks.push_back({1.0});
    r.steps[0].blocks.push_back({0.0});
    load(r);
    gSettings.Vector.Items = {{QStringLiteral("e"), 5, 6}};
    const QImage image = paint();
    // The group's only value belongs to element 1, centred at (160, 60).
    EXPECT_EQ(pixel(image, 125, 60), kArrow);
    EXPECT_EQ(pixel(image, 195, 60), kArrow);
    EXPECT_EQ(pixel(image, 60, 60), kWhite);
}

TEST_F(SceneTest, ValuesAreCentredOnPresentNodesInTheRealFormat)
{
    Result r = TwoSquares();
    r.steps[0].states = {0, -1}; // nodes 3 and 6 belong to no present element
    load(r);
    gSettings.Contour.Divide = 0;
    gSettings.Option.Lines[0].Color = kWhite;
    gSettings.Value.Disp = true;

    QImage image = paint();
    const QRect around(70, 0, 80, 30); // node 5 at (110, 10), value 10
    const QRect wide = inkBox(image, around);
    ASSERT_FALSE(wide.isEmpty());
    EXPECT_NEAR(wide.center().x(), 110, 2);
    EXPECT_LE(wide.top(), 10);
    EXPECT_GE(wide.bottom(), 10);
    EXPECT_TRUE(inkBox(image, QRect(180, 0, 40, 30)).isEmpty()); // node 6: not present

    gSettings.Option.RealFormat = QStringLiteral("0.0");
    image = paint();
    const QRect narrow = inkBox(image, around);
    EXPECT_NEAR(narrow.center().x(), 110, 2);
    EXPECT_LT(narrow.width(), wide.width()); // "10.0" against "10.000"
}
