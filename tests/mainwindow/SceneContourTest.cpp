// Contour bands: colours against the scheme, band edges at the levels the values give,
// the range settings, the division bound and a control image.
#include "SceneFixture.h"

#include "core/mdApplication.h"

namespace {

// The band colour of ratio under the current contour settings.
gdi::COLORREF bandColour(double ratio)
{
    mdApplication::GetGradationColor(0, gSettings.Contour, true);
    return mdApplication::GetGradationColor(static_cast<float>(ratio), gSettings.Contour, false);
}

bool closeColour(gdi::COLORREF a, gdi::COLORREF b, int tolerance)
{
    const QColor x = gdi::toQColor(a);
    const QColor y = gdi::toQColor(b);
    return std::abs(x.red() - y.red()) <= tolerance && std::abs(x.green() - y.green()) <= tolerance
        && std::abs(x.blue() - y.blue()) <= tolerance;
}

const gdi::COLORREF kWhite = gdi::RGB(255, 255, 255);

} // namespace

TEST_F(SceneTest, BandsTakeTheSchemeColoursAndMeetWhereTheValuesSay)
{
    load(TwoSquares());
    const QImage image = paint();
    // The value is the model x: bands of 5 units, 50 device units wide from x = 10.
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(pixel(image, 35 + 50 * b, 60), bandColour(b / 3.0)) << "band " << b;
    // Each boundary column carries the upper band: its outline covers the lower band's.
    // (At x = 110 the mesh line is drawn over both.)
    for (int edge : {60, 160}) {
        const int upper = (edge - 10) / 50;
        EXPECT_EQ(pixel(image, edge - 1, 40), bandColour((upper - 1) / 3.0)) << edge;
        EXPECT_EQ(pixel(image, edge, 40), bandColour(upper / 3.0)) << edge;
    }
}

TEST_F(SceneTest, RangeSettingsChooseTheBands)
{
    load(TwoSquares());
    // A manual range narrower than the data leaves the rest unfilled.
    gSettings.Contour.Min = 5;
    gSettings.Contour.Max = 15;
    gSettings.Contour.Divide = 2;
    QImage image = paint();
    EXPECT_EQ(pixel(image, 35, 60), kWhite);
    EXPECT_EQ(pixel(image, 85, 60), bandColour(0));
    EXPECT_EQ(pixel(image, 135, 60), bandColour(1));
    EXPECT_EQ(pixel(image, 185, 60), kWhite);

    // Automatic: 20 bands over the data's range, whatever the divisions say.
    gSettings.Contour.Automatic = true;
    image = paint();
    EXPECT_EQ(pixel(image, 35, 60), bandColour(2 / 19.0)); // value 2.5, band 2
    EXPECT_EQ(pixel(image, 185, 60), bandColour(17 / 19.0));

    // Fewer than two bands, or an empty range: nothing filled.
    gSettings.Contour.Automatic = false;
    for (auto [min, max, divide] :
        {std::tuple{0.0f, 20.0f, 1}, std::tuple{5.0f, 5.0f, 4}, std::tuple{9.0f, 3.0f, 4}}) {
        gSettings.Contour.Min = min;
        gSettings.Contour.Max = max;
        gSettings.Contour.Divide = divide;
        image = paint();
        EXPECT_EQ(pixel(image, 85, 60), kWhite) << min << " " << max << " " << divide;
    }
}

TEST_F(SceneTest, AbsurdDivisionCountIsBoundedAndStillPaints)
{
    load(TwoSquares());
    gSettings.Contour.Divide = 2000000000;
    gSettings.Contour.Legend = true;
    const QImage image = paint();
    // Bounded to 1000 bands of 0.02: the column at value 2.6 shows bands around ratio 0.13.
    EXPECT_TRUE(closeColour(pixel(image, 36, 60), bandColour(130 / 999.0), 12));
}

TEST_F(SceneTest, BandControlImage)
{
    // Triangles under a saddle-shaped field, displaced, with the undisplaced mesh.
    ResultFileWriter::Result r;
    r.items = {{QStringLiteral("v"), -1, 0}, {QStringLiteral("dx"), -1, 1}, {QStringLiteral("dy"), -1, 2}};
    r.nodeCount = 9;
    std::vector<double> value;
    std::vector<double> dx(9, 0.0);
    std::vector<double> dy(9, 0.0);
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            r.xy.push_back(i * 10.0);
            r.xy.push_back(j * 5.0);
            value.push_back((i - 1) * (j - 1) * 10.0 + i * 3.0);
        }
    }
    dx[8] = 0.1;
    dy[8] = 0.05;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int a = j * 3 + i + 1;
            r.elements.push_back({a, a + 1, a + 4});
            r.elements.push_back({a, a + 4, a + 3});
        }
    }
    r.steps = {{1.0, QStringLiteral("s"), std::vector<int32_t>(8, 0), {value, dx, dy}}};
    load(r);
    gSettings.Contour.Automatic = true;
    gSettings.Contour.ColorIndex = 4;
    gSettings.Displacement = {false, 200, 1, true};
    ExpectMatchesControl(paint(), QStringLiteral("saddle_bands"));
}
