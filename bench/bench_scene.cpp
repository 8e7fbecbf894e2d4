// Speed of the scene painter on large results: the whole paint (contour bands of 20
// divisions, the mesh, legends) at 1920 x 1080, the node projection alone and the bands
// with only the model's outline. The results are square grids of triangles under a
// smooth field, written once into this build folder.
#include "core/AppSettings.h"
#include "mainwindow/frmMain.h"
#include "model/ResultModel.h"
#include "platform/drawlib/PaintTarget.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/support/ResultFileWriter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A grid x grid result: 2 (grid - 1)^2 triangles, displacements and one smooth nodal
// item, one step. Written unless already there.
QString GridResult(int32_t grid)
{
    const QString folder = QStringLiteral(VELORN_BENCH_DATA_DIR);
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/scene-%1.qvd").arg(grid);
    if (QFileInfo::exists(path))
        return path;
    const int32_t nodes = grid * grid;
    const int32_t elements = 2 * (grid - 1) * (grid - 1);
    ResultFileWriter w(path + QStringLiteral(".part"));
    w.header(QStringLiteral("scene benchmark"))
        .items({{QStringLiteral("UX"), -1, 1}, {QStringLiteral("UY"), -1, 2}, {QStringLiteral("S"), -1, 0}});
    w.meshCounts(nodes, elements);
    std::vector<double> xy;
    xy.reserve(size_t(nodes) * 2);
    for (int32_t j = 0; j < grid; ++j)
        for (int32_t i = 0; i < grid; ++i)
            xy.insert(xy.end(), {double(i), double(j) * 0.5625}); // 16:9
    w.nodes(xy);
    for (int32_t j = 0; j + 1 < grid; ++j) {
        for (int32_t i = 0; i + 1 < grid; ++i) {
            const int32_t a = j * grid + i + 1;
            w.element({a, a + 1, a + grid + 1});
            w.element({a, a + grid + 1, a + grid});
        }
    }
    w.reserved();
    w.stepHead(1.0, QStringLiteral("step"), std::vector<int32_t>(size_t(elements), 0));
    std::vector<double> ux(static_cast<size_t>(nodes));
    std::vector<double> uy(static_cast<size_t>(nodes));
    std::vector<double> s(static_cast<size_t>(nodes));
    for (int32_t n = 0; n < nodes; ++n) {
        const double x = double(n % grid) / grid;
        const double y = double(n / grid) / grid;
        ux[size_t(n)] = 0.01 * x * y;
        uy[size_t(n)] = -0.02 * x * x;
        s[size_t(n)] = std::sin(2 * kPi * x) * std::cos(1.5 * kPi * y) + x;
    }
    w.block(ux).block(uy).block(s);
    if (!w.finish() || !QFile::rename(path + QStringLiteral(".part"), path))
        return QString();
    return path;
}

// Opens the grid result into the shown model (once per grid) and sets the settings of
// the measured picture.
bool Prepare(int32_t grid)
{
    static int32_t loaded = 0;
    if (loaded != grid) {
        const QString path = GridResult(grid);
        if (path.isEmpty() || !mdVelornResultModel::OpenResultFile(path, gResultModel)
            || !mdVelornResultModel::LoadStep(0, 2, gResultModel, false, -1))
            return false;
        loaded = grid;
    }
    mdApplication::InitAppSettings(gSettings);
    gSettings.Contour.Automatic = true; // 20 divisions
    gSettings.Contour.Legend = true;
    gSettings.Displacement.Legend = true;
    gSettings.Mesh = true;
    return true;
}

frmMain& Form()
{
    static std::unique_ptr<frmMain> form = std::make_unique<frmMain>();
    return *form;
}

drawlib::ViewWindow Window(int32_t grid)
{
    const double right = grid - 1;
    const double top = (grid - 1) * 0.5625;
    return drawlib::ViewWindow(-0.02 * right, top * 1.02, right * 1.02, -0.02 * top);
}

void Paint(benchmark::State& state, bool bandsOnly)
{
    const int32_t grid = int32_t(state.range(0));
    if (!Prepare(grid)) {
        state.SkipWithError("cannot write or open the benchmark result");
        return;
    }
    if (bandsOnly) {
        gSettings.Mesh = false; // only the model's outline
        gSettings.Contour.Legend = false;
        gSettings.Displacement.Legend = false;
    }
    QImage image(1920, 1080, QImage::Format_RGB32);
    const drawlib::ViewWindow window = Window(grid);
    const drawlib::Viewport area(0, 0, 1920, 1080);
    const drawlib::Transformer transformer(window, area, 0, 96, 96);
    for (auto _ : state) {
        image.fill(Qt::white);
        gdi::DeviceContext dc(&image);
        drawlib::PaintTarget target(dc, dc, window, area, transformer, false);
        Form().PaintScene(target, false);
    }
    state.counters["elements"] = double(gResultModel.Mesh.Elements().size());
}

void BM_PaintScene(benchmark::State& state)
{
    Paint(state, false);
}

void BM_PaintBandsWithOutline(benchmark::State& state)
{
    Paint(state, true);
}

void BM_ProjectNodes(benchmark::State& state)
{
    const int32_t grid = int32_t(state.range(0));
    if (!Prepare(grid)) {
        state.SkipWithError("cannot write or open the benchmark result");
        return;
    }
    const drawlib::ViewWindow window = Window(grid);
    const drawlib::Transformer transformer(window, drawlib::Viewport(0, 0, 1920, 1080), 0, 96, 96);
    for (auto _ : state) {
        PaintInfo info;
        Form().ProjectNodes(transformer, window, info);
        benchmark::DoNotOptimize(Form().NodePoints().data());
    }
}

// 317 x 317 nodes: 199,712 triangles; 1000 x 1000: 1 M nodes, 1,996,002 triangles.
BENCHMARK(BM_PaintScene)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintBandsWithOutline)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectNodes)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
