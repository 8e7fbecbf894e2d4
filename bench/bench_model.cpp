// Speed and memory of the result model on a large result: opening and indexing, step
// loading against the plain read of the same bytes, the element-neighbour rebuild, and
// the peak memory of an open model against the size of its mesh in the file.
#include "bench/LargeResult.h"
#include "model/ResultFile.h"
#include "model/ResultModel.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace rm = mdVelornResultModel;

const LargeResult kLarge{1000, 20};

// The cached result file of the given shape, written by a child process so that the
// writer's buffers never count in this process's memory.
QString ResultPath(const LargeResult &shape)
{
    static std::map<std::pair<int32_t, int32_t>, QString> paths;
    QString &path = paths[{shape.grid, shape.steps}];
    if (!path.isEmpty())
        return path;
    const QString folder = QStringLiteral(VELORN_BENCH_DATA_DIR);
    const pid_t child = fork();
    if (child == 0)
        _exit(shape.ensure(folder).isEmpty() ? 1 : 0);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cannot write the benchmark result in %s\n", VELORN_BENCH_DATA_DIR);
        std::exit(1);
    }
    path = shape.ensure(folder); // present now: only checks its size
    return path;
}

// An opened model of the given shape, kept for the whole run.
ResultModel &OpenModel(const LargeResult &shape)
{
    static std::map<std::pair<int32_t, int32_t>, ResultModel> models;
    ResultModel &model = models[{shape.grid, shape.steps}];
    if (rm::IsResultClosed(model) && !rm::OpenResultFile(ResultPath(shape), model)) {
        std::fprintf(stderr, "cannot open the benchmark result\n");
        std::exit(1);
    }
    return model;
}

// A field of /proc/self/status in kB.
double StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Starts a new peak: VmHWM falls back to the current resident size.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Bytes of step s's record.
int64_t StepSpan(const ResultModel &model, int32_t s)
{
    const auto next = static_cast<size_t>(s) + 1;
    const int64_t end = next < model.Steps.size() ? model.Steps[next].FilePos : model.File->size();
    return end - model.Steps[static_cast<size_t>(s)].FilePos;
}

// Plain pread of step s's record into buffer: the floor for loading it.
void ReadStepBytes(const ResultModel &model, int32_t s, std::vector<char> &buffer)
{
    buffer.resize(static_cast<size_t>(StepSpan(model, s)));
    if (!model.File->readAt(model.Steps[static_cast<size_t>(s)].FilePos, buffer.data(),
                            static_cast<int64_t>(buffer.size())))
        std::exit(1);
    benchmark::DoNotOptimize(buffer.data());
}

// Mean time of the plain read of one step over every step (best of three passes).
double FloorMs(const ResultModel &model)
{
    std::vector<char> buffer;
    double best = 1e300;
    for (int pass = 0; pass < 3; ++pass) {
        const auto t0 = Clock::now();
        for (int32_t s = 0; s < model.StepCount; ++s)
            ReadStepBytes(model, s, buffer);
        best = std::min(best, Ms(Clock::now() - t0) / model.StepCount);
    }
    return best;
}

// Peak resident memory of opening the large result, then of loading a step into it,
// against the bytes of its mesh in the file. Runs first, before any model is held.
void BM_PeakMemory(benchmark::State &state)
{
    const QString path = ResultPath(kLarge);
    const double meshMb = double(kLarge.meshBytes()) / 1e6;
    for (auto _ : state) {
        ResetPeak();
        const double before = StatusKb("VmRSS");
        ResultModel model;
        if (!rm::OpenResultFile(path, model))
            std::exit(1);
        const double open = (StatusKb("VmHWM") - before) / 1e3;
        rm::LoadStep(0, 4, model, false, -1);
        const double loaded = (StatusKb("VmHWM") - before) / 1e3;
        const double held = (StatusKb("VmRSS") - before) / 1e3;
        state.counters["mesh_MB"] = meshMb;
        state.counters["open_peak_MB"] = open;
        state.counters["open_x_mesh"] = open / meshMb;
        state.counters["load_peak_MB"] = loaded;
        state.counters["load_x_mesh"] = loaded / meshMb;
        state.counters["held_MB"] = held;
    }
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Opening and indexing the large result (file in the page cache).
void BM_OpenResult(benchmark::State &state)
{
    const QString path = ResultPath(kLarge);
    ResultModel model;
    for (auto _ : state) {
        if (!rm::OpenResultFile(path, model))
            std::exit(1);
        state.PauseTiming();
        model = ResultModel{};
        state.ResumeTiming();
    }
    state.counters["nodes"] = kLarge.nodeCount();
    state.counters["elements"] = kLarge.elementCount();
    state.counters["steps"] = kLarge.steps;
}
BENCHMARK(BM_OpenResult)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The floor: a plain pread of each step record in turn.
void BM_PreadStep(benchmark::State &state)
{
    const ResultModel &model = OpenModel(kLarge);
    std::vector<char> buffer;
    int32_t s = 0;
    for (auto _ : state) {
        ReadStepBytes(model, s, buffer);
        s = (s + 1) % model.StepCount;
    }
    state.counters["step_MB"] = double(StepSpan(model, 0)) / 1e6;
}
BENCHMARK(BM_PreadStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// LoadStep of every step in turn (stride 1: the element states change at every load) or
// of every second step (stride 2: they stay the same, so presence and neighbours are kept);
// item: the contour item (4: the element item); keep 1 keeps the neighbours, 0 rebuilds
// them. x_floor: the time per load over the plain read of the same bytes.
void BM_LoadStep(benchmark::State &state)
{
    ResultModel &model = OpenModel(kLarge);
    const auto item = static_cast<int32_t>(state.range(0));
    const bool keep = state.range(1) != 0;
    const auto stride = static_cast<int32_t>(state.range(2));
    const double floor = FloorMs(model);
    int32_t s = 0;
    Clock::duration spent{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!rm::LoadStep(s, item, model, keep, -1))
            std::exit(1);
        spent += Clock::now() - t0;
        s = (s + stride) % model.StepCount;
    }
    const double perLoad = Ms(spent) / double(state.iterations());
    state.counters["floor_ms"] = floor;
    state.counters["x_floor"] = perLoad / floor;
}
BENCHMARK(BM_LoadStep)
    ->ArgNames({"item", "keep", "stride"})
    ->Args({0, 1, 1})
    ->Args({4, 1, 1})
    ->Args({0, 0, 1})
    ->Args({4, 0, 1})
    ->Args({0, 0, 2})
    ->Args({4, 0, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// LoadStep of every step in turn into a copy of a model on which no step was loaded, so
// that node presence and the neighbours are derived in full (the grouping of the sides
// into lines, shared by every copy, is done once before); item: the contour item.
void BM_LoadStepAnew(benchmark::State &state)
{
    ResultModel opened;
    if (!rm::OpenResultFile(ResultPath(kLarge), opened))
        std::exit(1);
    const auto item = static_cast<int32_t>(state.range(0));
    const double floor = FloorMs(opened);
    {
        ResultModel first = opened;
        if (!rm::LoadStep(0, item, first, false, -1))
            std::exit(1);
    }
    int32_t s = 0;
    Clock::duration spent{};
    for (auto _ : state) {
        ResultModel model = opened;
        const auto t0 = Clock::now();
        if (!rm::LoadStep(s, item, model, false, -1))
            std::exit(1);
        const auto t = Clock::now() - t0;
        state.SetIterationTime(std::chrono::duration<double>(t).count());
        spent += t;
        s = (s + 1) % opened.StepCount;
    }
    const double perLoad = Ms(spent) / double(state.iterations());
    state.counters["floor_ms"] = floor;
    state.counters["x_floor"] = perLoad / floor;
}
BENCHMARK(BM_LoadStepAnew)
    ->ArgName("item")
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The element-neighbour rebuild on grids of growing size (arg: nodes per side); the
// complexity fit shows whether it grows linearly with the element count.
void BM_BuildElementNeighbours(benchmark::State &state)
{
    const LargeResult shape{static_cast<int32_t>(state.range(0)),
                            state.range(0) == kLarge.grid ? kLarge.steps : 1};
    ResultModel &model = OpenModel(shape);
    if (!rm::LoadStep(0, 0, model, true, -1))
        std::exit(1);
    Clock::duration spent{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        rm::BuildElementNeighbours(model.Mesh);
        spent += Clock::now() - t0;
    }
    state.SetComplexityN(shape.elementCount());
    state.counters["elements"] = shape.elementCount();
    state.counters["ns_per_element"] =
        std::chrono::duration<double, std::nano>(spent).count()
        / (double(state.iterations()) * shape.elementCount());
}
BENCHMARK(BM_BuildElementNeighbours)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

// The first rebuild on a freshly opened result, which also groups the sides into lines
// once for the result's lifetime (arg: nodes per side).
void BM_FirstElementNeighbours(benchmark::State &state)
{
    const LargeResult shape{static_cast<int32_t>(state.range(0)),
                            state.range(0) == kLarge.grid ? kLarge.steps : 1};
    const QString path = ResultPath(shape);
    for (auto _ : state) {
        state.PauseTiming();
        ResultModel model;
        if (!rm::OpenResultFile(path, model) || !rm::LoadStep(0, 0, model, true, -1))
            std::exit(1);
        state.ResumeTiming();
        rm::BuildElementNeighbours(model.Mesh);
        state.PauseTiming();
        model = ResultModel{};
        state.ResumeTiming();
    }
    state.SetComplexityN(shape.elementCount());
    state.counters["elements"] = shape.elementCount();
}
BENCHMARK(BM_FirstElementNeighbours)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
