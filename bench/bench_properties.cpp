// Speed of the result properties window on a million nodes: opening the node section
// with the list laid out and its first screen drawn, and closing it again.
#include "dialogs/PropertyListModel.h"
#include "dialogs/frmProperties.h"
#include "model/ResultModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include <memory>

namespace {

// A result of nodes nodes in memory: the window reads nothing else of it.
const ResultModel &Nodes(int32_t nodes)
{
    // Static, so the reference handed out outlives the windows, and both benchmarks share one
    // build. A call with another count refills this same object.
    static ResultModel model;
    if (model.Mesh.NodeCount != nodes) {
        auto shape = std::make_shared<ResultMeshShape>();
        shape->Nodes.resize(size_t(nodes));
        // Rows of 1000 nodes: n = 1234 gives X = 234 * 0.5 = 117 and Y = 1 * 0.25 = 0.25.
        for (int32_t n = 0; n < nodes; ++n)
            shape->Nodes[size_t(n)] = ResultNode{float(n % 1000) * 0.5f, float(n / 1000) * 0.25f};
        model.Path = QStringLiteral("/data/large.qvd");
        // The check above compares this count; left unset, each call would build the nodes again.
        model.Mesh.NodeCount = nodes;
        model.Mesh.Shape = shape;
    }
    return model;
}

void BM_OpenNodeSection(benchmark::State &state)
{
    frmProperties window(Nodes(int32_t(state.range(0))), nullptr);
    window.show();
    // The first show and layout are handled here, so they don't count in the first iteration.
    QApplication::processEvents();
    for (auto _ : state) {
        window.list().toggle(PropertyListModel::Nodes);
        window.view()->scrollToBottom();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
        // The same toggle closes the section again, untimed, so that the next iteration also
        // starts from a closed list at its top.
        state.PauseTiming();
        window.list().toggle(PropertyListModel::Nodes);
        window.view()->scrollToTop();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenNodeSection)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_CloseNodeSection(benchmark::State &state)
{
    frmProperties window(Nodes(int32_t(state.range(0))), nullptr);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        // Opening is only the set-up here; the timed part starts with the section open and the
        // view at its end.
        state.PauseTiming();
        window.list().toggle(PropertyListModel::Nodes);
        window.view()->scrollToBottom();
        QApplication::processEvents();
        state.ResumeTiming();
        window.list().toggle(PropertyListModel::Nodes);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_CloseNodeSection)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is made, so this has to come before
    // it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
