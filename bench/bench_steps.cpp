// Work over every step of a result of a million steps under the progress window, next to
// the cost of reading the same steps: the time history of two nodes (the graph window's
// build, its first drawing included) and the slide show's range scan (its start); and a
// key typed in the step box, whose search goes over every step's name.
#include "bench/LargeResult.h"
#include "core/AppSettings.h"
#include "core/WorkProgress.h"
#include "core/clsMouse.h"
#include "graph/clsPlot.h"
#include "graph/frmGraph.h"
#include "mainwindow/frmMain.h"
#include "model/ItemValueReader.h"
#include "model/ResultModel.h"
#include "platform/bar/ActiveBar.h"
#include "platform/vb/MsgBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace rm = mdVelornResultModel;

// Four nodes, two triangles and three items per step: about 110 MB for a million steps,
// written once into the build folder.
const LargeResult kManySteps{2, 1'000'000, true};
constexpr int32_t kNodalItem = 0;
const std::vector<int32_t> kPickedNodes{0, 3};

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

QString ResultPath()
{
    static const QString path = kManySteps.ensure(QStringLiteral(VELORN_BENCH_DATA_DIR));
    if (path.isEmpty())
        Fail("cannot write the benchmark result in " VELORN_BENCH_DATA_DIR);
    return path;
}

// The main window, made and destroyed by main while the application object lives, with the
// result open.
std::unique_ptr<frmMain> gForm;

frmMain &Form()
{
    if (!gForm) {
        gForm = std::make_unique<frmMain>();
        gMainForm = gForm.get();
        gForm->show();
        gForm->OpenResult(ResultPath());
        if (gResultModel.StepCount != kManySteps.steps)
            Fail("cannot open the benchmark result");
    }
    return *gForm;
}

void Click(const char *name)
{
    bar::Tool *tool = Form().Actbar().tool(QString::fromLatin1(name));
    if (!tool)
        Fail("no such tool");
    Form().Actbar_ToolClick(tool);
}

// The picked nodes' values at every step, read as the graph's build reads them.
double ReadHistoryMs(const ResultModel &model)
{
    const auto start = Clock::now();
    rm::ItemValueReader reader(model, kNodalItem, kPickedNodes, -1);
    std::vector<float> values;
    int32_t read = 0;
    for (int32_t s = 0; s < model.StepCount; ++s)
        read += reader.Read(s, values);
    benchmark::DoNotOptimize(read);
    return Ms(Clock::now() - start);
}

// Every step loaded into a copy of the model, as the range scan loads them.
double LoadStepsMs(const ResultModel &model, int32_t item)
{
    const auto start = Clock::now();
    ResultModel copy = model;
    int32_t loaded = 0;
    for (int32_t k = 0; k < copy.StepCount; ++k)
        loaded += rm::LoadStep(k, item, copy, true, -1);
    benchmark::DoNotOptimize(loaded);
    return Ms(Clock::now() - start);
}

void BM_HistoryGraph(benchmark::State &state)
{
    Form();
    if (!rm::LoadStep(0, kNodalItem, gResultModel, false, -1))
        Fail("cannot load the first step");
    gResultModel.CurrentItem = kNodalItem;
    clsMouse picks;
    for (int32_t node : kPickedNodes)
        picks.Add(node, pickNodes);
    const double readMs = ReadHistoryMs(gResultModel);
    Clock::duration spent{};
    for (auto _ : state) {
        const auto start = Clock::now();
        QPointer<frmGraph> graph = new frmGraph(&Form());
        graph->Initialize(0, picks);
        spent += Clock::now() - start;
        if (!graph || graph->Plotter().DataCount(1) != kManySteps.steps)
            Fail("the history graph was not built");
        delete graph.data();
    }
    const double ms = Ms(spent) / double(state.iterations());
    state.counters["read_ms"] = readMs;
    state.counters["x_read"] = ms / readMs;
    state.counters["steps"] = kManySteps.steps;
}

void BM_RangeScan(benchmark::State &state)
{
    Form();
    const double readMs = LoadStepsMs(gResultModel, gResultModel.CurrentItem);
    Clock::duration spent{};
    for (auto _ : state) {
        const auto start = Clock::now();
        Click("miToolsSlideShow");
        spent += Clock::now() - start;
        if (!Form().IsSlideShow())
            Fail("the slide show did not start");
        Click("miSlideStop");
    }
    const double ms = Ms(spent) / double(state.iterations());
    state.counters["read_ms"] = readMs;
    state.counters["x_read"] = ms / readMs;
    state.counters["steps"] = kManySteps.steps;
}

// A key no step's name starts with, typed in the closed step box of the tool bar.
void BM_StepBoxKey(benchmark::State &state)
{
    auto *box = Form().findChild<QComboBox *>(QStringLiteral("miDrawStep"));
    if (!box || box->count() != kManySteps.steps)
        Fail("no step box with every step");
    const int chosen = box->currentIndex();
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(box, &key);
    }
    if (box->currentIndex() != chosen)
        Fail("a key no step's name starts with chose a step");
    state.counters["steps"] = kManySteps.steps;
}

BENCHMARK(BM_HistoryGraph)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RangeScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_StepBoxKey)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads and writes settings: a hive of its own, not the user's.
    QTemporaryDir home;
    qputenv("VELORN_REGISTRY", home.filePath(QStringLiteral("user.reg")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    mdApplication::InitAppSettings(gSettings);
    // The progress window is part of what is measured: it shows from the first report.
    WorkProgress::ShowAfterMs = 0;
    // A message box would stop the run: any is an error.
    vb::setMsgBoxHandler([](const vb::MsgBoxRequest &request) -> int {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.prompt));
        std::exit(1);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gForm.reset();
    return 0;
}
