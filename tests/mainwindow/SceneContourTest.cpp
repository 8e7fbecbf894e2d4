// Contour bands: colours against the scheme, band edges at the levels the values give,
// the range settings, the division bound and a control image.
#include "SceneFixture.h"

#include "core/mdApplication.h"
#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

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

namespace {

// A jittered grid of cols x rows cells of side h from (x0, y0), cut at random into quads,
// triangle pairs and triangles with a line element, now and then a one-node element, an
// absent element or one naming a node that does not exist. Node values are random over
// -1..11, a fifth of them right on a level of the bands 0..10 in 7, a few not a number.
SceneTest::Result NoisyMesh(std::mt19937& random, int cols, int rows, double h, double x0, double y0)
{
    std::uniform_real_distribution<double> jitter(-0.3 * h, 0.3 * h);
    std::uniform_real_distribution<double> value(-1, 11);
    std::uniform_int_distribution<int> pick(0, 19);
    SceneTest::Result r;
    r.items = {{QStringLiteral("v"), -1, 0}};
    r.nodeCount = (cols + 1) * (rows + 1);
    std::vector<double> values;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= cols; ++i) {
            r.xy.push_back(x0 + i * h + jitter(random));
            r.xy.push_back(y0 + j * h + jitter(random));
            const int kind = pick(random);
            values.push_back(kind < 4 ? float(10.0 / 7) * float(kind + 2) : kind == 4 ? std::nan("") : value(random));
        }
    }
    std::vector<int32_t> states;
    auto add = [&](std::vector<int32_t> nodes) {
        r.elements.push_back(std::move(nodes));
        states.push_back(pick(random) == 0 ? -1 : 0);
    };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            const int a = j * (cols + 1) + i + 1, b = a + 1, c = a + cols + 2, d = a + cols + 1;
            switch (pick(random) % 5) {
            case 0: add({a, b, c, d}); break;
            case 1: add({a, b, c}); add({a, c}); break;
            case 2: add({a, b, 99999}); add({a, c, d}); break;
            case 3: add({a, c, b}); add({a}); break;
            default: add({a, b, c}); add({a, c, d}); break;
            }
        }
    }
    r.steps = {{1.0, QStringLiteral("s"), states, {values}}};
    return r;
}

// The bands as the plain rule draws them, band after band over every element in turn,
// on a white picture through dc with the raster operation rop, at the node points of
// points.
QImage BandsOneByOne(int32_t rop, const std::vector<QPoint>& points)
{
    QImage image(220, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    gdi::DeviceContext dc(&image);
    dc.SetROP2(rop);
    const ResultMesh& mesh = gResultModel.Mesh;
    const ResultValues values = mdVelornResultModel::GetNodeValues(false, mesh);
    const ContourSettings& contour = gSettings.Contour;
    const float max = contour.Automatic ? values.Max : contour.Max;
    const float min = contour.Automatic ? values.Min : contour.Min;
    const int32_t div = contour.Automatic ? 20 : contour.Divide;
    const float width = float(double(max - min) / div);
    const float step = float(1.0 / (div - 1));
    const float eps = float(width * 0.001);
    auto valueAt = [&](int32_t n) { return size_t(n) < values.Values.size() ? values.Values[size_t(n)] : NAN; };
    for (int32_t b = 0; b < div; ++b) {
        const float lo = float(double(width) * b + min);
        const float hi = lo + width;
        const int32_t colour = mdApplication::GetGradationColor(float(double(step) * b), contour, b == 0);
        const gdi::HGDIOBJ pen = mdTips::SelectPen(dc, colour, 1, 0);
        const gdi::HGDIOBJ brush = mdTips::SelectBrush(dc, colour, 8);
        for (size_t e = 0; e < mesh.Elements().size(); ++e) {
            const std::span<const int32_t> nodes = mesh.Elements()[e].Nodes;
            const int32_t n = int32_t(nodes.size());
            if (mesh.Group[e] < 0
                || std::any_of(nodes.begin(), nodes.end(), [&](int32_t k) { return size_t(k) >= points.size(); }))
                continue;
            // Per side visit: its points with their distance from the side's start.
            std::vector<std::vector<std::pair<double, QPoint>>> sides(static_cast<size_t>(n));
            for (int32_t k = 0; k < n; ++k) {
                const int32_t s = nodes[size_t(k == 0 ? n - 1 : k - 1)];
                const int32_t t = nodes[size_t(k)];
                const std::array<QPoint, 2> side{points[size_t(s)], points[size_t(t)]};
                const std::array<float, 2> ends{valueAt(s), valueAt(t)};
                auto add = [&](QPoint p) {
                    const double dx = p.x() - side[0].x(), dy = p.y() - side[0].y();
                    sides[size_t(k)].emplace_back(float(std::sqrt(dx * dx + dy * dy)), p);
                };
                QPoint p;
                if (mdApplication::InterpolatePoint(side, ends, lo, p))
                    add(p);
                if (mdApplication::InterpolatePoint(side, ends, hi, p))
                    add(p);
                if (mdTips::IsBetween(ends[0], hi, lo, eps))
                    add(side[0]);
            }
            std::vector<QPoint> corners;
            for (auto& side : sides) {
                // Selection sort by distance, the first of equal keys winning.
                for (size_t i = 0; i + 1 < side.size(); ++i) {
                    size_t smallest = i;
                    for (size_t j = i + 1; j < side.size(); ++j)
                        if (side[j].first < side[smallest].first)
                            smallest = j;
                    std::swap(side[i], side[smallest]);
                }
                for (const auto& [key, p] : side)
                    corners.push_back(p);
            }
            if (corners.size() > 2)
                dc.Polygon(corners);
        }
        mdTips::RestoreObject(dc, brush);
        mdTips::RestoreObject(dc, pen);
    }
    return image;
}

} // namespace

TEST_F(SceneTest, BandsMatchTheBandByBandPictureExactly)
{
    // Nothing but the bands: the mesh pens draw nothing.
    std::mt19937 random(2024);
    struct Case {
        int cols, rows;
        double h, x0, y0;
        bool automatic;
    };
    // Elements of a few pixels reaching beyond the picture, elements below a pixel, and
    // elements thousands of pixels wide.
    for (const Case& c : {Case{17, 9, 1.4, -2.5, -2.0, false}, Case{60, 40, 0.09, 2, 1, false},
             Case{30, 20, 0.35, 1, 0.5, true}, Case{4, 3, 260, -520, -400, false}}) {
        load(NoisyMesh(random, c.cols, c.rows, c.h, c.x0, c.y0));
        gSettings.Option.Lines[0].Style = gdi::PS_NULL;
        gSettings.Option.Lines[3].Style = gdi::PS_NULL;
        gSettings.Contour.Automatic = c.automatic;
        gSettings.Contour.Min = 0;
        gSettings.Contour.Max = 10;
        gSettings.Contour.Divide = 7;
        // Copied pixels are gathered band by band in any order; exclusive-or shows every
        // polygon drawn, in the order drawn.
        for (int32_t rop : {gdi::R2_COPYPEN, gdi::R2_XORPEN}) {
            const QImage image = paint(220, 120, [&](gdi::DeviceContext& dc) { dc.SetROP2(rop); });
            EXPECT_TRUE(image == BandsOneByOne(rop, form().NodePoints())) << "h " << c.h << ", raster operation " << rop;
        }
    }
}
