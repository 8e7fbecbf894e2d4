// Node projection and the scene painter's frame: displacement modes, element centres,
// wild displacements, invalid node numbers and the separate points of printed paints.
#include "SceneFixture.h"

#include "platform/drawlib/PaintTarget.h"
#include "platform/gdi/DeviceContext.h"

#include <cmath>

namespace {

// TwoSquares with node 6 (index 5) displaced by (2, 0.5).
ResultFileWriter::Result DisplacedNode()
{
    ResultFileWriter::Result r = SceneTest::TwoSquares();
    r.steps[0].blocks[1][5] = 2.0;
    r.steps[0].blocks[2][5] = 0.5;
    return r;
}

} // namespace

TEST_F(SceneTest, DisplacementModesMoveANodeByTheirDeviceOffset)
{
    load(DisplacedNode());
    // 200 tenths = 20 mm = 76 device units at 96 dpi; the window's height is negative,
    // so a positive vertical displacement moves up.
    struct Case {
        int32_t mode;
        QPoint node;
        double scale;
    };
    for (const Case& c :
        {Case{0, {210, 10}, 0}, Case{1, {362, -28}, 76}, Case{2, {286, -9}, 38}, Case{3, {230, 5}, 10}}) {
        gSettings.Displacement.Fiducial = c.mode;
        const PaintInfo info = project();
        EXPECT_EQ(form().NodePoints()[5], c.node) << "mode " << c.mode;
        EXPECT_EQ(form().NodePoints()[4], QPoint(110, 10)) << "mode " << c.mode;
        EXPECT_DOUBLE_EQ(info.DisplacementScale, c.scale) << "mode " << c.mode;
    }
    // The centre of the drawn second element follows its displaced corner.
    gSettings.Displacement.Fiducial = 1;
    project();
    // ((110 + 210 + 362 + 110) / 4, (110 + 110 - 28 + 10) / 4), the half going to even.
    EXPECT_EQ(form().ElementCenter(1), QPoint(198, 50));
}

TEST_F(SceneTest, LargestDisplacementOfZeroDrawsUndisplaced)
{
    load(TwoSquares());
    gSettings.Displacement.Fiducial = 2;
    EXPECT_EQ(project().DisplacementScale, 0.0);
    EXPECT_EQ(form().NodePoints()[5], QPoint(210, 10));
}

TEST_F(SceneTest, WildDisplacementsNeitherStopTheProjectionNorSpikeToTheCorner)
{
    ResultFileWriter::Result r = TwoSquares();
    r.steps[0].blocks[1][3] = std::nan(""); // node 4: no usable displacement
    r.steps[0].blocks[1][4] = 1e30;         // node 5: far beyond any device
    r.steps[0].blocks[2][5] = 0.5;          // node 6: an ordinary one after them
    load(r);
    gSettings.Displacement.Fiducial = 1;
    project();
    const std::vector<QPoint>& points = form().NodePoints();
    EXPECT_EQ(points[3], QPoint(10, 10));
    EXPECT_EQ(points[4], QPoint(1 << 30, 10));
    EXPECT_EQ(points[5], QPoint(210, -28));

    // Mode 3 adds the displacement in model units: saturated as well.
    gSettings.Displacement.Fiducial = 3;
    project();
    EXPECT_EQ(points[3], QPoint(10, 10));
    EXPECT_EQ(points[4].x(), 1 << 30);
    EXPECT_EQ(points[5], QPoint(210, 5));

    // The whole scene still paints: the first square is filled as usual.
    const QImage image = paint();
    EXPECT_NE(pixel(image, 35, 60), gdi::RGB(255, 255, 255));
}

TEST_F(SceneTest, LargestDisplacementOfAlmostNothingStillScalesToTheReferenceLength)
{
    // The factor 76 / 1e-39 lies beyond the Single range: kept as it is, the node moves by
    // the reference length and the undisplaced ones stay put.
    ResultFileWriter::Result r = TwoSquares();
    r.steps[0].blocks[1][5] = 1e-39;
    load(r);
    gSettings.Displacement.Fiducial = 2;
    const PaintInfo info = project();
    EXPECT_EQ(form().NodePoints()[5], QPoint(286, 10));
    EXPECT_EQ(form().NodePoints()[0], QPoint(10, 110));
    EXPECT_TRUE(std::isfinite(info.DisplacementScale));
}

TEST_F(SceneTest, InvalidNodeNumbersAreSkippedByEveryStep)
{
    ResultFileWriter::Result r = TwoSquares();
    r.elements.push_back({3, 6, 99}); // node 99 does not exist
    r.steps[0].states.push_back(0);
    load(r);
    gSettings.Value.Disp = true;
    gSettings.Contour.Legend = true;
    const QImage image = paint();
    // The valid squares are drawn; the broken element's centre comes from its valid nodes.
    EXPECT_EQ(pixel(image, 35, 60), gdi::RGB(255, 0, 0));
    EXPECT_EQ(form().ElementCenter(2), QPoint(210, 60));
    EXPECT_EQ(form().NodePoints().size(), 6u);
}

TEST_F(SceneTest, NothingIsDrawnWithoutAWindowOrAResult)
{
    load(TwoSquares());
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        gdi::DeviceContext dc(&image);
        const drawlib::ViewWindow flat(0, 10, 0, 0);
        drawlib::PaintTarget target(dc, dc, flat, drawlib::Viewport(0, 0, 50, 50),
            drawlib::Transformer(flat, drawlib::Viewport(0, 0, 50, 50), 0, 96, 96), false);
        form().PaintScene(target, false);
    }
    QImage white(50, 50, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(image, white);
}

TEST_F(SceneTest, PrintedPaintLeavesTheScreenPointsAlone)
{
    load(TwoSquares());
    paint();
    const std::vector<QPoint> screen = form().NodePoints();
    ASSERT_EQ(screen[5], QPoint(210, 10));

    QImage page(440, 240, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        gdi::DeviceContext dc(&page);
        const drawlib::ViewWindow window(-1, 11, 21, -1);
        const drawlib::Viewport area(0, 0, 440, 240);
        drawlib::PaintTarget target(
            dc, dc, window, area, drawlib::Transformer(window, area, 0, 192, 192), true);
        form().PaintScene(target, true);
    }
    EXPECT_EQ(form().NodePoints(), screen);
    EXPECT_EQ(pixel(page, 70, 120), gdi::RGB(255, 0, 0)); // the page got its own picture
}
