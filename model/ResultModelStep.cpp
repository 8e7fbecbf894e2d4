// Loading a step: element states, node presence, item values, the standard step and
// the node values of the contour item.
#include "model/ResultModel.h"

#include "core/ParallelTasks.h"
#include "model/ResultFile.h"
#include "model/ResultModelPrivate.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mdVelornResultModel {
namespace {

constexpr int64_t kChunk = 1 << 17; // small enough to stay in cache while it is parsed

// Walks one step record as a reader taking it in chunks of kChunk bytes would, and hands
// out its items in the runs such a reader finds in each chunk; the runs are read and
// parsed afterwards, on several cores. Headers are read as they are met. Every length is
// checked against the record.
class StepStream
{
public:
    StepStream(const ResultFile &file, int64_t start, int64_t end)
        : m_file(file), m_pos(start), m_end(end)
    {
    }

    int64_t left() const { return m_end - m_pos; }
    bool take(void *out, int64_t n)
    {
        if (!ensure(n) || !m_file.readAt(m_pos, out, n))
            return false;
        advance(n);
        return true;
    }
    bool skip(int64_t n)
    {
        if (n < 0 || n > m_end - m_pos)
            return false;
        if (n <= m_avail) {
            advance(n);
        } else {
            m_pos += n;
            m_avail = 0;
        }
        return true;
    }
    // Hands out count items of size bytes each in runs, visit(file position, first, run).
    template<typename Visit>
    bool items(int64_t count, int64_t size, Visit &&visit)
    {
        if (count * size > m_end - m_pos)
            return false;
        for (int64_t done = 0; done < count;) {
            if (!ensure(size))
                return false;
            const int64_t run = std::min(count - done, m_avail / size);
            visit(m_pos, done, run);
            advance(run * size);
            done += run;
        }
        return true;
    }

private:
    void advance(int64_t n)
    {
        m_avail -= n;
        m_pos += n;
    }
    // At least n bytes (n <= kChunk) in the chunk at the cursor.
    bool ensure(int64_t n)
    {
        if (n <= m_avail)
            return true;
        if (n < 0 || n > m_end - m_pos)
            return false;
        m_avail = std::min(kChunk, m_end - m_pos);
        return true;
    }

    const ResultFile &m_file;
    int64_t m_pos;
    int64_t m_end;
    int64_t m_avail = 0;
};

// A run of a step record's items: count items from file position pos, the first of them
// item first of its list; list -1 is the element states.
struct StepRun
{
    int64_t pos = 0;
    int64_t first = 0;
    int64_t count = 0;
    int32_t list = -1;
};

// Widens max and min to the values; eight running pairs break the dependency chain of
// one (the extremes are the same).
void ScanExtremes(const float *v, int64_t n, float &max, float &min)
{
    float hi[8];
    float lo[8];
    std::fill(hi, hi + 8, max);
    std::fill(lo, lo + 8, min);
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        for (int j = 0; j < 8; ++j) {
            hi[j] = v[i + j] > hi[j] ? v[i + j] : hi[j];
            lo[j] = v[i + j] < lo[j] ? v[i + j] : lo[j];
        }
    }
    for (; i < n; ++i) {
        hi[0] = v[i] > hi[0] ? v[i] : hi[0];
        lo[0] = v[i] < lo[0] ? v[i] : lo[0];
    }
    for (int j = 0; j < 8; ++j) {
        max = hi[j] > max ? hi[j] : max;
        min = lo[j] < min ? lo[j] : min;
    }
}

// n Doubles from src (any alignment) as Singles, two at a time where SSE2 is there: the
// same clamping and rounding as toSingle, as minpd and maxpd also pass NaN through.
void ToSingles(const char *src, int64_t n, float *out)
{
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128d hi = _mm_set1_pd(FLT_MAX);
    const __m128d lo = _mm_set1_pd(-FLT_MAX);
    for (; i + 2 <= n; i += 2) {
        __m128d d = _mm_loadu_pd(reinterpret_cast<const double *>(src + 8 * i));
        d = _mm_max_pd(lo, _mm_min_pd(hi, d));
        _mm_storel_pi(reinterpret_cast<__m64 *>(out + i), _mm_cvtpd_ps(d));
    }
#endif
    for (; i < n; ++i) {
        double d;
        std::memcpy(&d, src + 8 * i, 8);
        out[i] = detail::toSingle(d);
    }
}

// Sizes list for the values that follow in the record and plans their runs.
bool PlanValues(StepStream &in, int32_t index, ResultValues &list, std::vector<StepRun> &runs)
{
    int32_t count = 0;
    if (!in.take(&count, 4))
        return false;
    if (int64_t(count) * 8 > in.left())
        return false;
    list.Count = std::max(count, 0);
    list.Max = 0;
    list.Min = 0;
    list.Values.resize(static_cast<size_t>(list.Count)); // keeps the previous load's storage
    if (count < 1)
        return true;
    list.Max = detail::kScanMax;
    list.Min = detail::kScanMin;
    return in.items(count, 8, [&](int64_t pos, int64_t first, int64_t run) {
        runs.push_back({pos, first, run, index});
    });
}

// Calls use(node) for every node use by a present element that names a node of the mesh.
template <class Use> void ForEachPresentUse(const ResultMesh &mesh, Use &&use)
{
    const ResultMeshShape &shape = *mesh.Shape;
    const auto nodes = static_cast<uint32_t>(std::min(static_cast<size_t>(mesh.NodeCount), shape.Nodes.size()));
    const size_t elements = std::min(mesh.Group.size(), shape.ElementCount());
    const int32_t *state = mesh.Group.data();
    const int32_t *nodeOf = shape.ElementNodes.data();
    for (size_t e = 0; e < elements; ++e) {
        if (state[e] < 0)
            continue;
        for (const int32_t *k = nodeOf + shape.FirstSide(e); k < nodeOf + shape.FirstSide(e + 1); ++k)
            if (static_cast<uint32_t>(*k) < nodes)
                use(*k);
    }
}

// A node is present when a present element uses it. The uses are counted later, when
// needed (CountPresentUses).
void DerivePresence(ResultMesh &mesh)
{
    mesh.PresentUses = {};
    mesh.Present.assign(static_cast<size_t>(mesh.NodeCount), 0);
    uint8_t *present = mesh.Present.data();
    ForEachPresentUse(mesh, [present](int32_t n) { present[n] = 1; });
    mesh.PresentFromGroup = true;
}

// Counts the uses of every node by present elements, unless counted.
void CountPresentUses(ResultMesh &mesh)
{
    if (mesh.PresentUses.size() == static_cast<size_t>(mesh.NodeCount))
        return;
    mesh.PresentUses.assign(static_cast<size_t>(mesh.NodeCount), 0);
    int32_t *uses = mesh.PresentUses.data();
    ForEachPresentUse(mesh, [uses](int32_t n) { ++uses[n]; });
}

// Counts the uses of the nodes of the elements that appeared or disappeared again.
void UpdatePresence(ResultMesh &mesh, const std::vector<int32_t> &flips)
{
    const ResultMeshShape &shape = *mesh.Shape;
    const size_t nodes = std::min(mesh.PresentUses.size(), shape.Nodes.size());
    for (const int32_t e : flips) {
        const int32_t change = mesh.Group[static_cast<size_t>(e)] >= 0 ? 1 : -1;
        for (const int32_t n : shape.NodesOf(static_cast<size_t>(e))) {
            if (static_cast<uint32_t>(n) >= nodes)
                continue;
            int32_t &uses = mesh.PresentUses[static_cast<size_t>(n)];
            uses += change;
            mesh.Present[static_cast<size_t>(n)] = uses > 0;
        }
    }
}

// Adds to flips the elements of a run of states that appear or disappear (the state
// changes sign) from old to the new states at src; false when that would pass limit.
bool ListFlips(const int32_t *old, const char *src, int64_t first, int64_t run, size_t limit,
               std::vector<int32_t> &flips)
{
    constexpr int64_t kBlock = 16; // blocks without a change of sign are passed over whole
    for (int64_t block = 0; block < run; block += kBlock) {
        const int64_t end = std::min(block + kBlock, run);
        int32_t changes = 0;
        for (int64_t i = block; i < end; ++i) {
            int32_t state = 0;
            std::memcpy(&state, src + 4 * i, 4);
            changes |= state ^ old[i];
        }
        if (changes >= 0)
            continue;
        for (int64_t i = block; i < end; ++i) {
            int32_t state = 0;
            std::memcpy(&state, src + 4 * i, 4);
            if ((state ^ old[i]) >= 0)
                continue;
            if (flips.size() == limit)
                return false;
            flips.push_back(static_cast<int32_t>(first + i));
        }
    }
    return true;
}

// What reading one run gave.
struct RunResult
{
    bool read = false;
    bool listed = true;         // the run's appearing and disappearing elements are in flips
    std::vector<int32_t> flips; // for the element states
    float max = detail::kScanMax;
    float min = detail::kScanMin;
};

// Reads a run and parses it into the model. Element states: the new states replace the
// old ones, the elements whose state changes sign listed on the way (up to limit).
// Values: converted to Singles, their extremes scanned.
void ReadRun(const ResultFile &file, const StepRun &run, ResultModel &model, size_t limit, char *buffer,
             RunResult &result)
{
    const int64_t size = run.list < 0 ? 4 : 8;
    if (!file.readAt(run.pos, buffer, run.count * size))
        return;
    if (run.list < 0) {
        int32_t *group = model.Mesh.Group.data() + run.first;
        result.listed = ListFlips(group, buffer, run.first, run.count, limit, result.flips);
        std::memcpy(group, buffer, static_cast<size_t>(run.count) * 4);
    } else {
        float *out = model.Values[static_cast<size_t>(run.list)].Values.data() + run.first;
        ToSingles(buffer, run.count, out);
        ScanExtremes(out, run.count, result.max, result.min);
    }
    result.read = true;
}

bool ParseStep(const ResultFile &file, StepStream &in, ResultModel &model)
{
    ResultMesh &mesh = model.Mesh;
    int32_t nameLength = 0;
    if (!in.skip(8) || !in.take(&nameLength, 4) || (nameLength >= 1 && !in.skip(nameLength)))
        return false;
    // The runs of the element states and of every item's values.
    const auto elementCount = static_cast<size_t>(mesh.ElementCount);
    std::vector<StepRun> runs;
    mesh.Group.resize(elementCount);
    if (!in.items(mesh.ElementCount, 4, [&](int64_t pos, int64_t first, int64_t run) {
            runs.push_back({pos, first, run, -1});
        }))
        return false;
    model.Values.resize(static_cast<size_t>(model.ItemCount));
    for (size_t k = 0; k < model.Values.size(); ++k)
        if (!PlanValues(in, static_cast<int32_t>(k), model.Values[k], runs))
            return false;

    // While presence follows the states, the elements that appear or disappear are listed
    // (up to a limit), and presence and the neighbours are updated around them alone.
    const size_t limit = detail::FlipLimit(elementCount);
    bool tracked = mesh.PresentFromGroup && mesh.Group.size() == elementCount;
    if (tracked)
        CountPresentUses(mesh); // by the states being replaced
    std::vector<RunResult> results(runs.size());
    const auto readRun = [&](size_t r) {
        // A buffer of each thread's own, kept from load to load: one made anew at every load
        // would be mapped and faulted in afresh, which a history of many loads pays for.
        thread_local std::vector<char> buffer(static_cast<size_t>(kChunk));
        ReadRun(file, runs[r], model, tracked ? limit : 0, buffer.data(), results[r]);
    };
    // A step of at most one chunk is read on this thread: waking the helper threads for it
    // costs more than reading it, which a scan of a million small steps pays for.
    int64_t bytes = 0;
    for (const StepRun &run : runs)
        bytes += run.count * (run.list < 0 ? 4 : 8);
    if (bytes <= kChunk) {
        for (size_t r = 0; r < runs.size(); ++r)
            readRun(r);
    } else {
        parallel::RunTasks(runs.size(), readRun);
    }

    // The runs in record order, as one reader would have met them: the flips in element
    // order, each list's extremes widened run by run.
    std::vector<int32_t> flips;
    for (size_t r = 0; r < runs.size(); ++r) {
        const RunResult &result = results[r];
        if (!result.read)
            return false;
        if (runs[r].list < 0) {
            tracked = tracked && result.listed && flips.size() + result.flips.size() <= limit;
            if (tracked)
                flips.insert(flips.end(), result.flips.begin(), result.flips.end());
            continue;
        }
        ResultValues &list = model.Values[static_cast<size_t>(runs[r].list)];
        list.Max = result.max > list.Max ? result.max : list.Max;
        list.Min = result.min < list.Min ? result.min : list.Min;
    }
    if (tracked)
        UpdatePresence(mesh, flips);
    else
        DerivePresence(mesh);
    if (tracked && mesh.NeighboursTracked && mesh.NeighbourFlips.size() + flips.size() <= limit) {
        mesh.NeighbourFlips.insert(mesh.NeighbourFlips.end(), flips.begin(), flips.end());
    } else {
        mesh.NeighboursTracked = false;
        mesh.NeighbourFlips.clear();
    }
    return true;
}

} // namespace

bool LoadStep(int32_t step, int32_t item, ResultModel &model, bool bKeepNeighbours,
              int32_t standardStep)
{
    if (IsResultClosed(model) || !model.File)
        return false;
    // A failed load leaves no step loaded but keeps the contour item, so that the next
    // step change (which passes the current item) loads a readable step as usual.
    auto fail = [&] {
        detail::ClearLoadedStep(model);
        if (item >= 0 && item < model.ItemCount)
            model.CurrentItem = item;
        return false;
    };
    if (step < 0 || step >= model.StepCount || item < 0)
        return fail();
    if (!bKeepNeighbours)
        detail::IndexElementLines(*model.Mesh.Shape);
    if (standardStep >= 0 && standardStep < model.StepCount
        && ReadStep(standardStep, item, model)) {
        SetCurrentItem(item, model);
        SetBaseStep(model);
    } else {
        ClearBaseStep(model);
    }
    if (!ReadStep(step, item, model))
        return fail();
    if (!bKeepNeighbours)
        detail::UpdateElementNeighbours(model.Mesh);
    SetCurrentItem(item, model);
    return true;
}

bool ReadStep(int32_t step, int32_t item, ResultModel &model)
{
    if (step < 0 || item < 0 || step >= model.StepCount || !model.File
        || static_cast<size_t>(step) >= model.Steps.size()) {
        detail::ClearLoadedStep(model);
        return false;
    }
    const int64_t start = model.Steps[static_cast<size_t>(step)].FilePos;
    const int64_t end = static_cast<size_t>(step) + 1 < model.Steps.size()
                            ? model.Steps[static_cast<size_t>(step) + 1].FilePos
                            : model.File->indexEnd;
    StepStream in(*model.File, start, end);
    if (end <= start || !ParseStep(*model.File, in, model)) {
        detail::ClearLoadedStep(model);
        return false;
    }
    model.CurrentStep = step;
    return true;
}

void SetBaseStep(ResultModel &model)
{
    model.Mesh.BaseValue = model.Mesh.Value;
    model.Mesh.BaseGroup = model.Mesh.Group;
    model.BaseValues = model.Values;
    model.BaseStep = model.CurrentStep;
}

void ClearBaseStep(ResultModel &model)
{
    model.BaseStep = -1;
    model.Mesh.BaseValue = {};
    model.Mesh.BaseGroup = {};
    ResultValues zeros;
    zeros.Count = std::max(model.Mesh.NodeCount, 0);
    model.BaseValues.assign(static_cast<size_t>(std::max(model.ItemCount, 0)), zeros);
}

void SetCurrentItem(int32_t item, ResultModel &model)
{
    ResultMesh &mesh = model.Mesh;
    const auto nodes = static_cast<size_t>(mesh.NodeCount);
    mesh.Value.resize(nodes);
    if (item < 0 || item >= model.ItemCount || static_cast<size_t>(item) >= model.Values.size()) {
        std::fill(mesh.Value.begin(), mesh.Value.end(), 0.0f);
        mesh.Max = 0;
        mesh.Min = 0;
        model.CurrentItem = -1;
        return;
    }
    const int32_t group = model.Items[static_cast<size_t>(item)].Group;
    const ResultValues &v = model.Values[static_cast<size_t>(item)];
    if (group < 0) {
        for (size_t n = 0; n < nodes; ++n)
            mesh.Value[n] = n < v.Values.size() ? v.Values[n] : 0.0f;
        mesh.Max = v.Max;
        mesh.Min = v.Min;
        model.CurrentItem = item;
        return;
    }

    // Element values of the item's group in state order (0 for every other element),
    // averaged over the present elements around each node: every element adds its value
    // to its nodes in element order, so each node's sum runs in the order of its element
    // uses. Adding the 0 of an absent element leaves a sum as it is (it starts at +0 and
    // so is never -0), so the sum runs over every element using the node and is divided
    // by the node's PresentUses, counted on the way when not counted yet. The nodes are
    // shared out among the cores by ranges; each core passes over every element and sums
    // for its own nodes alone, so every sum keeps its order, and the ranges' extremes are
    // widened in node order.
    if (!mesh.PresentFromGroup)
        DerivePresence(mesh);
    const bool counted = mesh.PresentUses.size() == nodes;
    if (!counted)
        mesh.PresentUses.assign(nodes, 0);
    const ResultMeshShape &shape = *mesh.Shape;
    const size_t elementCount = shape.ElementCount();
    const size_t stated = std::min(mesh.Group.size(), elementCount);
    const int32_t *state = mesh.Group.data();
    const float *values = v.Values.data();
    const size_t valueCount = v.Values.size();
    const auto inMesh = static_cast<uint32_t>(std::min(nodes, shape.Nodes.size()));
    float *sum = mesh.Value.data();
    std::fill(mesh.Value.begin(), mesh.Value.end(), 0.0f);
    const int32_t *nodeOf = shape.ElementNodes.data();
    int32_t *uses = mesh.PresentUses.data();
    constexpr size_t kNodesPerPart = 1 << 17;
    const size_t parts = std::clamp<size_t>(inMesh / kNodesPerPart, 1, static_cast<size_t>(parallel::CoreCount()));
    std::vector<std::pair<float, float>> extremes(parts, {detail::kScanMax, detail::kScanMin});
    parallel::RunTasks(parts, [&](size_t p) {
        const auto low = static_cast<uint32_t>(uint64_t(inMesh) * p / parts);
        const auto count = static_cast<uint32_t>(uint64_t(inMesh) * (p + 1) / parts) - low;
        size_t k = 0;
        for (size_t e = 0; e < elementCount; ++e) {
            const bool ofGroup = e < stated && state[e] == group;
            const float value = ofGroup && k < valueCount ? values[k] : 0.0f;
            k += ofGroup;
            const bool counts = !counted && e < stated && state[e] >= 0;
            for (const int32_t *n = nodeOf + shape.FirstSide(e); n < nodeOf + shape.FirstSide(e + 1); ++n)
                if (static_cast<uint32_t>(*n) - low < count) {
                    sum[*n] += value;
                    if (counts)
                        ++uses[*n];
                }
        }
        auto &[max, min] = extremes[p];
        for (size_t n = low; n < low + count; ++n) {
            if (uses[n] == 0) {
                sum[n] = 0;
                continue;
            }
            const float value = static_cast<float>(double(sum[n]) / uses[n]);
            sum[n] = value;
            max = value > max ? value : max;
            min = value < min ? value : min;
        }
    });
    float max = detail::kScanMax;
    float min = detail::kScanMin;
    for (const auto &[high, low] : extremes) {
        max = high > max ? high : max;
        min = low < min ? low : min;
    }
    mesh.Max = max;
    mesh.Min = min;
    model.CurrentItem = item;
}

} // namespace mdVelornResultModel
