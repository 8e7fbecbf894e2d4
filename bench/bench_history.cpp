// Time histories of a few nodes or elements over 500 steps, as the graph window reads
// them: one item's values at the picks straight from the file, against loading every
// step whole (and the standard step before each) and picking the values out.
#include "bench/LargeResult.h"
#include "model/ItemValueReader.h"
#include "model/ResultModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace rm = mdVelornResultModel;

// The largest grid of 500 steps inside the 32-bit file positions: 277 x 277 = 76,729
// nodes, 152,352 elements, five items, about 2.1 GB (written once into the build folder).
const LargeResult kHistory = LargeResult::largest(500);
constexpr int32_t kNodalItem = 0;
constexpr int32_t kElementItem = 4;
constexpr int32_t kStandardStep = 0;

ResultModel &Model()
{
    static ResultModel model;
    if (rm::IsResultClosed(model)) {
        const QString path = kHistory.ensure(QStringLiteral(VELORN_BENCH_DATA_DIR));
        if (path.isEmpty() || !rm::OpenResultFile(path, model) || model.StepCount != kHistory.steps) {
            std::fprintf(stderr, "cannot write or open the benchmark result in %s\n", VELORN_BENCH_DATA_DIR);
            std::exit(1);
        }
    }
    return model;
}

// Ten picks spread over the mesh: nodes of the nodal item or elements of the element item.
std::vector<int32_t> Picks(bool elements)
{
    std::vector<int32_t> ids;
    const int32_t count = elements ? kHistory.elementCount() : kHistory.nodeCount();
    for (int32_t k = 0; k < 10; ++k)
        ids.push_back(count / 20 + k * (count / 10));
    return ids;
}

// The history (step by step, one value per pick) through whole step loads.
std::vector<float> ByLoadStep(const ResultModel &model, int32_t item, const std::vector<int32_t> &ids,
                              int32_t standardStep)
{
    ResultModel copy = model;
    const int32_t group = model.Items[size_t(item)].Group;
    std::vector<float> history;
    for (int32_t s = 0; s < copy.StepCount; ++s) {
        if (!rm::LoadStep(s, item, copy, true, standardStep))
            continue;
        const ResultValues values = rm::ExpandElementValues(
            group, copy.Mesh, standardStep >= 0 ? rm::GetItemDifference(item, copy) : copy.Values[size_t(item)]);
        for (int32_t id : ids)
            history.push_back(size_t(id) < values.Values.size() ? values.Values[size_t(id)] : 0.0f);
    }
    return history;
}

// The same through the reader.
std::vector<float> ByReader(const ResultModel &model, int32_t item, const std::vector<int32_t> &ids,
                            int32_t standardStep)
{
    rm::ItemValueReader reader(model, item, ids, standardStep);
    std::vector<float> history;
    std::vector<float> values;
    for (int32_t s = 0; s < model.StepCount; ++s) {
        if (reader.Read(s, values))
            history.insert(history.end(), values.begin(), values.end());
    }
    return history;
}

// What a benchmark reads: range(0) 1 ten elements of the element item, 0 ten nodes of a
// nodal item; range(1) 1 against the standard step, 0 plain values.
struct Case
{
    explicit Case(const benchmark::State &state)
        : item(state.range(0) != 0 ? kElementItem : kNodalItem),
          ids(Picks(state.range(0) != 0)),
          standardStep(state.range(1) != 0 ? kStandardStep : -1)
    {
    }
    int32_t item;
    std::vector<int32_t> ids;
    int32_t standardStep;
};

void BM_HistoryByLoadStep(benchmark::State &state)
{
    const Case c(state);
    const ResultModel &model = Model();
    for (auto _ : state)
        benchmark::DoNotOptimize(ByLoadStep(model, c.item, c.ids, c.standardStep));
    state.counters["steps"] = model.StepCount;
    state.counters["nodes"] = model.Mesh.NodeCount;
    state.counters["elements"] = model.Mesh.ElementCount;
}

void BM_HistoryByReader(benchmark::State &state)
{
    const Case c(state);
    const ResultModel &model = Model();
    // Both ways give the same history; the whole-load time is taken once for the ratio.
    const auto t0 = Clock::now();
    const std::vector<float> expected = ByLoadStep(model, c.item, c.ids, c.standardStep);
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const std::vector<float> got = ByReader(model, c.item, c.ids, c.standardStep);
    if (got.size() != expected.size() || std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)) != 0) {
        std::fprintf(stderr, "the reader's history differs from the loaded steps'\n");
        std::exit(1);
    }
    Clock::duration spent{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(ByReader(model, c.item, c.ids, c.standardStep));
        spent += Clock::now() - start;
    }
    const double ms = std::chrono::duration<double, std::milli>(spent).count() / double(state.iterations());
    state.counters["loadstep_ms"] = loadMs;
    state.counters["x_faster"] = loadMs / ms;
    state.counters["points"] = double(got.size());
    state.counters["nodes"] = model.Mesh.NodeCount;
    state.counters["elements"] = model.Mesh.ElementCount;
}

} // namespace

BENCHMARK(BM_HistoryByLoadStep)
    ->ArgNames({"elements", "standard"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_HistoryByReader)
    ->ArgNames({"elements", "standard"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
