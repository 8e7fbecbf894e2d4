// Mesh lines: shared sides once, the outline without "Mesh", line elements with their
// own pen, absent elements and the undisplaced mesh.
#include "SceneFixture.h"

#include "platform/gdi/DeviceContext.h"

namespace {

const gdi::COLORREF kBlack = gdi::RGB(0, 0, 0);
const gdi::COLORREF kWhite = gdi::RGB(255, 255, 255);
const gdi::COLORREF kOriginal = gdi::RGB(0, 0, 255);
const gdi::COLORREF kLine = gdi::RGB(0, 128, 0);

// TwoSquares with a line element along the first square's diagonal, node 1 to node 5.
ResultFileWriter::Result WithDiagonal()
{
    ResultFileWriter::Result r = SceneTest::TwoSquares();
    r.elements.push_back({1, 5});
    r.steps[0].states.push_back(0);
    return r;
}

} // namespace

TEST_F(SceneTest, SharedSideIsDrawnOnce)
{
    load(TwoSquares());
    gSettings.Contour.Divide = 0;
    gSettings.Option.Lines[0].Color = kWhite;
    // Under XOR a white line turns white to black, and a second one back to white.
    const QImage image = paint(220, 120, [](gdi::DeviceContext& dc) { dc.SetROP2(gdi::R2_XORPEN); });
    EXPECT_EQ(pixel(image, 110, 60), kBlack); // shared side
    EXPECT_EQ(pixel(image, 10, 60), kBlack);  // outer sides
    EXPECT_EQ(pixel(image, 160, 10), kBlack);
}

TEST_F(SceneTest, OutlineOnlyWithoutMeshAndLineElementsInBothModes)
{
    load(WithDiagonal());
    gSettings.Contour.Divide = 0;
    for (bool mesh : {true, false}) {
        gSettings.Mesh = mesh;
        const QImage image = paint();
        EXPECT_EQ(pixel(image, 110, 60), mesh ? kBlack : kWhite) << mesh;
        EXPECT_EQ(pixel(image, 10, 60), kBlack) << mesh;
        EXPECT_EQ(pixel(image, 160, 110), kBlack) << mesh;
        EXPECT_EQ(pixel(image, 60, 60), kLine) << mesh;
    }
}

TEST_F(SceneTest, AbsentElementIsNeitherFilledNorDrawnButEdgesTheHole)
{
    ResultFileWriter::Result r = TwoSquares();
    r.steps[0].states = {0, -1};
    load(r);
    gSettings.Mesh = false;
    const QImage image = paint();
    EXPECT_EQ(pixel(image, 185, 60), kWhite);
    EXPECT_EQ(pixel(image, 210, 60), kWhite);
    EXPECT_EQ(pixel(image, 110, 60), kBlack); // now part of the outline
    EXPECT_NE(pixel(image, 35, 60), kWhite);
}

TEST_F(SceneTest, UndisplacedMeshWithItsLoneLineElement)
{
    ResultFileWriter::Result r = WithDiagonal();
    r.steps[0].blocks[1][5] = 1.0; // node 6 moves 76 device units to the right
    load(r);
    gSettings.Contour.Divide = 0;
    gSettings.Displacement = {false, 200, 1, true};
    for (bool mesh : {true, false}) {
        gSettings.Mesh = mesh;
        const QImage image = paint(320, 120);
        EXPECT_EQ(pixel(image, 210, 60), kOriginal) << mesh; // the undisplaced right side
        EXPECT_EQ(pixel(image, 60, 60), kOriginal) << mesh;  // the line element, over its own pen
        EXPECT_EQ(pixel(image, 248, 60), kBlack) << mesh;    // the displaced side, (210,110)-(286,10)
    }
    // No displacement reference: no undisplaced mesh.
    gSettings.Displacement.Fiducial = 0;
    const QImage image = paint();
    EXPECT_EQ(pixel(image, 60, 60), kLine);
    EXPECT_EQ(pixel(image, 210, 60), kBlack);
}
