// Fixtures of the scene tests.
#include "SceneFixture.h"

#include "platform/drawlib/PaintTarget.h"
#include "platform/gdi/DeviceContext.h"

// One form serves the whole suite, so whatever a test changes in it is still there for the next;
// only the settings and the model are renewed per test.
std::unique_ptr<frmMain> SceneTest::s_form;

namespace {

// 22 by 12 units, y upwards. On the 220 by 120 area a unit is 10 pixels: model (5, 0) lands at
// pixel (60, 110).
const drawlib::ViewWindow kWindow(-1, 11, 21, -1);

} // namespace

void SceneTest::SetUpTestSuite()
{
    mdApplication::InitAppSettings(gSettings);
    s_form = std::make_unique<frmMain>();
}

void SceneTest::TearDownTestSuite()
{
    // Left to static destruction, the form could outlive the QApplication, which widgets must not.
    s_form.reset();
    mdVelornResultModel::CloseResultFile(gResultModel);
    gResultModel = ResultModel();
    gSettings = AppSettings();
}

void SceneTest::SetUp()
{
    PlainSettings();
}

void SceneTest::TearDown()
{
    mdVelornResultModel::CloseResultFile(gResultModel);
    gResultModel = ResultModel();
}

ResultFileWriter::Result SceneTest::TwoSquares()
{
    ResultFileWriter::Result r;
    r.items = {{QStringLiteral("v"), -1, 0}, {QStringLiteral("dx"), -1, 1}, {QStringLiteral("dy"), -1, 2},
        {QStringLiteral("vx"), -1, 0}, {QStringLiteral("vy"), -1, 0}};
    r.nodeCount = 6;
    r.xy = {0, 0, 10, 0, 20, 0, 0, 10, 10, 10, 20, 10};
    // Node numbers are 1-based here. Nodes 2 and 5 are shared, so the squares meet at x = 10,
    // pixel column 110.
    r.elements = {{1, 2, 5, 4}, {2, 3, 6, 5}};
    const std::vector<double> zeros(6, 0.0);
    r.steps = {{1.0, QStringLiteral("s"), {0, 0}, {{0, 10, 20, 0, 10, 20}, zeros, zeros, zeros, zeros}}};
    return r;
}

// A failed assertion leaves only this function; the calling test runs on. The counter gives each
// load its own file name, so no earlier file is overwritten.
void SceneTest::load(const ResultFileWriter::Result& result, int32_t item)
{
    const QString path = m_dir.filePath(QStringLiteral("r%1.qvd").arg(m_files++));
    ASSERT_TRUE(ResultFileWriter::save(path, ResultFileWriter::build(result)));
    ASSERT_TRUE(mdVelornResultModel::OpenResultFile(path, gResultModel));
    ASSERT_TRUE(mdVelornResultModel::LoadStep(0, item, gResultModel, false, -1));
}

QImage SceneTest::paint(int width, int height, const std::function<void(gdi::DeviceContext&)>& prepare)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
        gdi::DeviceContext dc(&image);
        // Fixed whatever the image size: a larger picture gets more room, not a larger scale.
        const drawlib::Viewport area(0, 0, 220, 120);
        const drawlib::Transformer transformer(kWindow, area, 0, 96, 96);
        // Runs after the white fill and before the scene, so a raster operation set here acts on
        // the scene alone.
        if (prepare)
            prepare(dc);
        drawlib::PaintTarget target(
            dc, dc, kWindow, drawlib::Viewport(0, 0, width, height), transformer, false);
        form().PaintScene(target, false);
    }
    return image;
}

// Uses the same window and area as paint(), so the points match its pixels.
PaintInfo SceneTest::project()
{
    const drawlib::Transformer transformer(kWindow, drawlib::Viewport(0, 0, 220, 120), 0, 96, 96);
    PaintInfo info;
    form().ProjectNodes(transformer, kWindow, info);
    return info;
}

void PlainSettings()
{
    mdApplication::InitAppSettings(gSettings);
    AppSettings& s = gSettings;
    s.Contour.ColorIndex = 5;
    s.Contour.Colors = {gdi::RGB(255, 0, 0), gdi::RGB(0, 255, 0), gdi::RGB(0, 0, 255)};
    s.Contour.Reverse = true;
    s.Contour.Automatic = false;
    s.Contour.Max = 20;
    s.Contour.Min = 0;
    // Range 0 to 20 in 4 gives bands of 5 units, 50 pixels each on TwoSquares.
    s.Contour.Divide = 4;
    s.Contour.Legend = false;
    s.Mesh = true;
    s.Option.Lines = {
        {{0, 0, 0}, {0, 0, gdi::RGB(0, 0, 255)}, {0, 0, gdi::RGB(255, 0, 255)}, {0, 0, gdi::RGB(0, 128, 0)}}};
    s.Displacement = {false, 200, 0, false};
    s.Vector.Legend = false;
    s.Vector.DefaultItem = -1;
    s.Value.Disp = false;
    s.Difference.StandardStep = -1;
}

void ExpectMatchesControl(const QImage& image, const QString& name, int tolerance)
{
    testsupport::ExpectMatchesControl(image, QStringLiteral(VELORN_SCENE_DATA_DIR),
                                      QStringLiteral(VELORN_SCENE_OUTPUT_DIR), name, tolerance);
}
