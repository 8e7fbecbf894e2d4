// Speed of the scene painter on the large benchmark results at 1920 x 1080: the whole
// paint (contour bands of 20 divisions, the mesh, legends), the node projection alone, the
// bands without mesh lines or legends, the deformed shape, a step change (the next step
// loaded, then the whole paint), and the whole paint next to matplotlib drawing the same
// mesh. The results are written once into this build folder.
//
// The paints fan out over the cores the process may use: `taskset -c 0,1 bench_scene`
// shows what a two-core machine would see.
//
// BM_PaintAgainstMatplotlib needs Debian's python3-matplotlib (`apt-get install
// python3-matplotlib`); it runs bench/matplotlib_scene.py with /usr/bin/python3.
#include "bench/LargeResult.h"
#include "core/AppSettings.h"
#include "mainwindow/frmMain.h"
#include "model/ResultModel.h"
#include "platform/drawlib/PaintTarget.h"
#include "platform/gdi/DeviceContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The nodal item drawn as contour bands ("SXX").
constexpr int32_t kContourItem = 2;
// Steps of every benchmark result: a step change has another step to go to.
constexpr int32_t kSteps = 10;

// Opens the grid x grid result into the shown model and loads its first step (once per
// grid), and sets the settings of the measured picture.
bool Prepare(int32_t grid)
{
    static int32_t loaded = 0;
    if (loaded != grid) {
        const QString path = LargeResult{grid, kSteps}.ensure(QStringLiteral(VELORN_BENCH_DATA_DIR));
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

// A 1920 x 1080 picture of the shown model, painted as the main window paints its view.
class Picture
{
public:
    explicit Picture(int32_t grid)
        : m_image(1920, 1080, QImage::Format_RGB32)
        , m_window(Window(grid))
        , m_area(0, 0, 1920, 1080)
        , m_transformer(m_window, m_area, 0, 96, 96)
    {
    }
    void paint()
    {
        m_image.fill(Qt::white);
        gdi::DeviceContext dc(&m_image);
        drawlib::PaintTarget target(dc, dc, m_window, m_area, m_transformer, false);
        Form().PaintScene(target, false);
    }

private:
    QImage m_image;
    drawlib::ViewWindow m_window;
    drawlib::Viewport m_area;
    drawlib::Transformer m_transformer;
};

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

enum class Kind { Scene, BandsOnly, Deformed };

void Paint(benchmark::State& state, Kind kind)
{
    const int32_t grid = int32_t(state.range(0));
    if (!Prepare(grid)) {
        state.SkipWithError("cannot write or open the benchmark result");
        return;
    }
    if (kind == Kind::BandsOnly) {
        // The mesh pens draw nothing and no legend is drawn: the projection, the bands and
        // a pass over the elements' sides.
        gSettings.Mesh = false;
        gSettings.Option.Lines[0].Style = gdi::PS_NULL;
        gSettings.Option.Lines[3].Style = gdi::PS_NULL;
        gSettings.Contour.Legend = false;
    }
    if (kind == Kind::Deformed)
        gSettings.Displacement.Fiducial = 2; // the largest displacement drawn 20 mm long
    Picture picture(grid);
    for (auto _ : state)
        picture.paint();
    state.counters["elements"] = double(gResultModel.Mesh.Elements().size());
}

void BM_PaintScene(benchmark::State& state)
{
    Paint(state, Kind::Scene);
}

void BM_PaintBandsOnly(benchmark::State& state)
{
    Paint(state, Kind::BandsOnly);
}

// The generated displacements are no smooth field: drawn to scale they tangle the mesh
// into long overlapping slivers, a stress case of the bands.
void BM_PaintSceneDeformed(benchmark::State& state)
{
    Paint(state, Kind::Deformed);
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

// A step change as the Down key makes it: the next step loaded with the contour item
// (element states change at every step, so node presence and the neighbours follow),
// then the whole picture painted. load_ms and paint_ms: the mean of each part.
void BM_StepChange(benchmark::State& state)
{
    const int32_t grid = int32_t(state.range(0));
    if (!Prepare(grid)) {
        state.SkipWithError("cannot write or open the benchmark result");
        return;
    }
    Picture picture(grid);
    picture.paint();
    Clock::duration loading{};
    Clock::duration painting{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int32_t step = (gResultModel.CurrentStep + 1) % gResultModel.StepCount;
        if (!mdVelornResultModel::LoadStep(step, kContourItem, gResultModel, false, -1)) {
            state.SkipWithError("cannot load the next step");
            return;
        }
        const auto t1 = Clock::now();
        picture.paint();
        loading += t1 - t0;
        painting += Clock::now() - t1;
    }
    state.counters["load_ms"] = Ms(loading) / double(state.iterations());
    state.counters["paint_ms"] = Ms(painting) / double(state.iterations());
}

// Writes what bench/matplotlib_scene.py reads: the nodes, the triangles, the contour
// item's node values and the model window.
bool WriteForMatplotlib(const QString& folder, int32_t grid)
{
    const ResultMesh& mesh = gResultModel.Mesh;
    std::vector<double> xy;
    for (const ResultNode& node : mesh.Nodes())
        xy.insert(xy.end(), {double(node.X), double(node.Y)});
    std::vector<int32_t> triangles;
    for (const ResultElement& element : mesh.Elements()) {
        if (element.Nodes.size() != 3)
            return false;
        triangles.insert(triangles.end(), element.Nodes.begin(), element.Nodes.end());
    }
    const ResultValues values = mdVelornResultModel::GetNodeValues(false, mesh);
    const drawlib::ViewWindow window = Window(grid);
    const double frame[] = {window.Left(), window.Right(), window.Bottom(), window.Top()};
    auto write = [&](const char* name, const void* data, size_t bytes) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        return file.open(QIODevice::WriteOnly) && file.write(static_cast<const char*>(data), qint64(bytes)) == qint64(bytes);
    };
    return write("nodes.f64", xy.data(), xy.size() * 8) && write("triangles.i32", triangles.data(), triangles.size() * 4)
        && write("values.f32", values.Values.data(), values.Values.size() * 4) && write("window.f64", frame, sizeof frame);
}

// A line of the drawing process's standard output, without its end; empty when it ended.
QByteArray ReadLine(QProcess& process)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(-1))
            return {};
    return process.readLine().trimmed();
}

// The whole paint against matplotlib's tricontourf, triplot and draw of the same mesh,
// values and window at 1920 x 1080, taken in turn: each iteration is one pair, a
// matplotlib drawing and then a paint, so that both meet the same load of the machine.
// x_matplotlib: how many times faster the paint is, the median over the pairs (x_min and
// x_max their extremes); the times are the medians.
void BM_PaintAgainstMatplotlib(benchmark::State& state)
{
    const int32_t grid = int32_t(state.range(0));
    if (!Prepare(grid)) {
        state.SkipWithError("cannot write or open the benchmark result");
        return;
    }
    QTemporaryDir folder;
    if (!folder.isValid() || !WriteForMatplotlib(folder.path(), grid)) {
        state.SkipWithError("cannot write the mesh for matplotlib");
        return;
    }
    QProcess python;
    python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(VELORN_BENCH_SOURCE_DIR "/matplotlib_scene.py"), folder.path()});
    if (ReadLine(python) != "ready") {
        python.kill();
        python.waitForFinished(-1);
        state.SkipWithError("matplotlib did not draw (apt-get install python3-matplotlib)");
        return;
    }

    Picture picture(grid);
    picture.paint();
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> ratios;
    for (auto _ : state) {
        python.write("draw\n");
        bool ok = false;
        const double matplotlib = ReadLine(python).toDouble(&ok);
        if (!ok) {
            state.SkipWithError("matplotlib stopped drawing");
            break;
        }
        const auto t0 = Clock::now();
        picture.paint();
        const double paint = Ms(Clock::now() - t0);
        theirs.push_back(matplotlib);
        ours.push_back(paint);
        ratios.push_back(matplotlib / paint);
    }
    python.closeWriteChannel();
    python.waitForFinished(-1);
    if (ratios.empty())
        return;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    state.counters["matplotlib_ms"] = median(theirs);
    state.counters["velorn_ms"] = median(ours);
    state.counters["x_matplotlib"] = median(ratios);
    state.counters["x_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["x_max"] = *std::max_element(ratios.begin(), ratios.end());
}

// 317 x 317 nodes: 199,712 triangles; 1001 x 1001: 1,002,001 nodes, 2,000,000 triangles.
BENCHMARK(BM_PaintScene)->Arg(317)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintBandsOnly)->Arg(317)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintSceneDeformed)->Arg(317)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProjectNodes)->Arg(317)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepChange)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PaintAgainstMatplotlib)->Arg(317)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_PaintAgainstMatplotlib)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
