// Fixtures of the scene tests.
#include "SceneFixture.h"

#include "platform/drawlib/PaintTarget.h"
#include "platform/gdi/DeviceContext.h"

#include <QDir>

std::unique_ptr<frmMain> SceneTest::s_form;

namespace {

const drawlib::ViewWindow kWindow(-1, 11, 21, -1);

} // namespace

void SceneTest::SetUpTestSuite()
{
    mdApplication::InitAppSettings(gSettings);
    s_form = std::make_unique<frmMain>();
}

void SceneTest::TearDownTestSuite()
{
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
    r.elements = {{1, 2, 5, 4}, {2, 3, 6, 5}};
    const std::vector<double> zeros(6, 0.0);
    r.steps = {{1.0, QStringLiteral("s"), {0, 0}, {{0, 10, 20, 0, 10, 20}, zeros, zeros, zeros, zeros}}};
    return r;
}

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
        const drawlib::Viewport area(0, 0, 220, 120);
        const drawlib::Transformer transformer(kWindow, area, 0, 96, 96);
        if (prepare)
            prepare(dc);
        drawlib::PaintTarget target(
            dc, dc, kWindow, drawlib::Viewport(0, 0, width, height), transformer, false);
        form().PaintScene(target, false);
    }
    return image;
}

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

gdi::COLORREF pixel(const QImage& image, int x, int y)
{
    return gdi::fromQColor(image.pixelColor(x, y));
}

bool near(const QImage& image, int x, int y, gdi::COLORREF color, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.rect().contains(x + dx, y + dy) && pixel(image, x + dx, y + dy) == color)
                return true;
    return false;
}

void ExpectMatchesControl(const QImage& image, const QString& name, int tolerance)
{
    const QString outDir = QStringLiteral(VELORN_SCENE_OUTPUT_DIR);
    QDir().mkpath(outDir);
    const QString actualPath = outDir + QLatin1Char('/') + name + QStringLiteral(".actual.png");
    const QImage control(QStringLiteral(VELORN_SCENE_DATA_DIR "/") + name + QStringLiteral(".png"));
    if (control.isNull()) {
        image.save(actualPath);
        ADD_FAILURE() << "no control image " << name.toStdString() << "; wrote " << actualPath.toStdString();
        return;
    }
    const QImage actual = image.convertToFormat(QImage::Format_RGB32);
    const QImage expected = control.convertToFormat(QImage::Format_RGB32);
    if (actual.size() != expected.size()) {
        image.save(actualPath);
        ADD_FAILURE() << name.toStdString() << ": size differs from the control image";
        return;
    }
    QImage diff(actual.size(), QImage::Format_RGB32);
    diff.fill(Qt::white);
    int wrong = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QColor a = actual.pixelColor(x, y);
            const QColor e = expected.pixelColor(x, y);
            if (std::abs(a.red() - e.red()) > tolerance || std::abs(a.green() - e.green()) > tolerance
                || std::abs(a.blue() - e.blue()) > tolerance) {
                diff.setPixelColor(x, y, Qt::red);
                ++wrong;
            }
        }
    }
    if (wrong > 0) {
        image.save(actualPath);
        diff.save(outDir + QLatin1Char('/') + name + QStringLiteral(".diff.png"));
        ADD_FAILURE() << name.toStdString() << ": " << wrong << " pixels differ; see "
                      << actualPath.toStdString();
    }
}
