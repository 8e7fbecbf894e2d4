// Speed of the scene painter on the large benchmark results at 1920 x 1080: the whole
// paint (contour bands of 20 divisions, the mesh, legends), the node projection alone, the
// bands without mesh lines or legends, and the deformed shape. The results are written
// once into this build folder.
#include "bench/LargeResult.h"
#include "core/AppSettings.h"
#include "mainwindow/frmMain.h"
#include "model/ResultModel.h"
#include "platform/drawlib/PaintTarget.h"
#include "platform/gdi/DeviceContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <memory>

namespace {

// The nodal item drawn as contour bands ("SXX").
constexpr int32_t kContourItem = 2;

// Opens the grid x grid result of one step into the shown model (once per grid) and sets
// the settings of the measured picture.
bool Prepare(int32_t grid)
{
    static int32_t loaded = 0;
    if (loaded != grid) {
        const QString path = LargeResult{grid, 1}.ensure(QStringLiteral(VELORN_BENCH_DATA_DIR));
        if (path.isEmpty() || !mdVelornResultModel::OpenResultFile(path, gResultModel)
            || !mdVelornResultModel::LoadStep(0, kContourItem, gResultModel, false, -1))
            return false;
        loaded = grid;
    }
    mdApplication::InitAppSettings(gSettings);
    gSettings.Contour.Automatic = true; // 20 divisions
    gSettings.Contour.Legend = true;
    gSettings.Mesh = true;
    gSettings.Displacement.Fiducial = 0; // undeformed (see BM_PaintSceneDeformed)
    return true;
}

// The painting window, made and destroyed by main while the application object lives.
std::unique_ptr<frmMain> gForm;

frmMain& Form()
{
    if (!gForm)
        gForm = std::make_unique<frmMain>();
    return *gForm;
}

// The model's extent, widened by a tenth of its side as the main window does.
drawlib::ViewWindow Window(int32_t grid)
{
    const double side = grid - 1;
    return drawlib::ViewWindow(-0.1 * side, 1.1 * side, 1.1 * side, -0.1 * side);
}

enum class Picture { Scene, BandsOnly, Deformed };

void Paint(benchmark::State& state, Picture picture)
{
    const int32_t grid = int32_t(state.range(0));
    if (!Prepare(grid)) {
        state.SkipWithError("cannot write or open the benchmark result");
        return;
    }
    if (picture == Picture::BandsOnly) {
        // The mesh pens draw nothing and no legend is drawn: the projection, the bands and
        // a pass over the elements' sides.
        gSettings.Mesh = false;
        gSettings.Option.Lines[0].Style = gdi::PS_NULL;
        gSettings.Option.Lines[3].Style = gdi::PS_NULL;
        gSettings.Contour.Legend = false;
    }
    if (picture == Picture::Deformed)
        gSettings.Displacement.Fiducial = 2; // the largest displacement drawn 20 mm long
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
    Paint(state, Picture::Scene);
}

void BM_PaintBandsOnly(benchmark::State& state)
{
    Paint(state, Picture::BandsOnly);
}

// The generated displacements are no smooth field: drawn to scale they tangle the mesh
// into long overlapping slivers, a stress case of the bands.
void BM_PaintSceneDeformed(benchmark::State& state)
{
    Paint(state, Picture::Deformed);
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
BENCHMARK(BM_PaintBandsOnly)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSceneDeformed)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectNodes)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gForm.reset();
    return 0;
}
