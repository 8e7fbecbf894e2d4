// Element neighbours of the loaded step: for each side of each present element, the
// present element across it.
//
// Sides joining the same two node indexes lie on one line. Within a line the uses keep
// the order of the sides (elements in element order, sides in side order); the first
// present use names the second, and every later present use names the first. The lines
// never change, so each side learns once the element across its line; a rebuild is then
// one pass over the sides, and a load that changes a few element states updates only
// the sides around them.
#include "model/ResultModel.h"

#include "core/ParallelTasks.h"
#include "model/ResultModelPrivate.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

namespace mdVelornResultModel {
namespace {

using SideOf = ResultMeshShape::SideOf;

// Enters one line, its sides in side order, into shape.SideAcross and the shared lines.
void EnterLine(const ResultMeshShape &shape, std::span<const SideOf> sides)
{
    UninitializedVector<int32_t> &across = shape.SideAcross;
    if (sides.size() == 1) {
        across[static_cast<size_t>(sides[0].Side)] = -1;
    } else if (sides.size() == 2) {
        across[static_cast<size_t>(sides[0].Side)] = sides[1].Element;
        across[static_cast<size_t>(sides[1].Side)] = sides[0].Element;
    } else {
        const auto m = static_cast<int32_t>(shape.SharedLineStart.size() - 1);
        for (const SideOf &side : sides)
            across[static_cast<size_t>(side.Side)] = -2 - m;
        shape.SharedLineSides.insert(shape.SharedLineSides.end(), sides.begin(), sides.end());
        shape.SharedLineStart.push_back(static_cast<int32_t>(shape.SharedLineSides.size()));
    }
}

// Calls visit(side, element, a, b) for every side of the elements from first to last - 1
// in side order, a and b its end nodes with a <= b.
template<typename Visit>
void ForEachSide(const ResultMeshShape &shape, size_t firstElement, size_t lastElement, Visit &&visit)
{
    const int32_t *nodes = shape.ElementNodes.data();
    for (size_t e = firstElement; e < lastElement; ++e) {
        const auto first = static_cast<int32_t>(shape.FirstSide(e));
        const auto last = static_cast<int32_t>(shape.FirstSide(e + 1));
        for (int32_t side = first; side < last; ++side) {
            // The ends of side k: node k and node k + 1, or node 0 for the last side.
            const int32_t p = nodes[side];
            const int32_t q = nodes[side + 1 < last ? side + 1 : first];
            visit(side, static_cast<int32_t>(e), std::min(p, q), std::max(p, q));
        }
    }
}

// Groups the sides into lines once per result: fills shape.SideAcross and the shared
// lines. scratch is room of one entry per side, its contents left undefined.
//
// The sides with both ends in the mesh are bucketed by their smaller end, in side order
// within a bucket; a pass over the buckets finds the lines by the larger end and marks
// each bucket entry with what its side is to learn; a last pass in side order pairs the
// sides and fills the shared lines in side order. The buckets are shared out among the
// cores by ranges of nodes: each core passes over the sides in side order and takes those
// of its buckets, so that each bucket sees its sides in side order as one pass would. The
// elements are summed up in blocks by the smaller ends of their sides, and a core passes
// over the blocks that can hold sides of its buckets alone: where the node numbers follow
// the elements, as meshes number them, each core reads its share of the mesh and no more.
void IndexLines(const ResultMeshShape &shape, UninitializedVector<int32_t> &scratch)
{
    const auto sideCount = static_cast<size_t>(shape.SideCount);
    const auto nodeCount = static_cast<uint32_t>(shape.Nodes.size());
    const size_t elementCount = shape.ElementCount();
    UninitializedVector<int32_t> &across = shape.SideAcross;
    across.resize(sideCount);
    shape.SharedLineStart.assign(1, 0);
    shape.SharedLineSides.clear();
    auto inMesh = [nodeCount](int32_t a, int32_t b) { return a >= 0 && static_cast<uint32_t>(b) < nodeCount; };

    // Block k: elements from k * kBlock on; the least and greatest smaller end of its sides
    // in the mesh, and whether it has sides out of range.
    struct Reach
    {
        int32_t low = std::numeric_limits<int32_t>::max();
        int32_t high = -1;
        bool outside = false;
    };
    constexpr size_t kBlock = 4096;
    std::vector<Reach> reach((elementCount + kBlock - 1) / kBlock);
    auto blockEnd = [&](size_t k) { return std::min(elementCount, (k + 1) * kBlock); };
    parallel::RunTasks(reach.size(), [&](size_t k) {
        Reach &r = reach[k];
        ForEachSide(shape, k * kBlock, blockEnd(k), [&](int32_t, int32_t, int32_t a, int32_t b) {
            if (!inMesh(a, b)) {
                r.outside = true;
                return;
            }
            r.low = std::min(r.low, a);
            r.high = std::max(r.high, a);
        });
    });

    // Part p takes the buckets of the nodes from bound[p] to bound[p + 1].
    constexpr size_t kSidesPerPart = 1 << 18;
    const size_t parts = std::clamp<size_t>(sideCount / kSidesPerPart, 1, static_cast<size_t>(parallel::CoreCount()));
    std::vector<int32_t> bound(parts + 1);
    for (size_t p = 0; p <= parts; ++p)
        bound[p] = static_cast<int32_t>(uint64_t(nodeCount) * p / parts);

    // Sides with an end out of range are grouped apart, after the others.
    struct Outside
    {
        int32_t a;
        int32_t b;
        int32_t side;
        int32_t element;
        auto operator<=>(const Outside &) const = default;
    };
    std::vector<Outside> outside;
    // Calls visit(side, element, a, b) for every side of part p's buckets in side order;
    // lists the sides out of range in out when it is given.
    auto forEachSideOf = [&](size_t p, std::vector<Outside> *out, auto &&visit) {
        const int32_t low = bound[p];
        const int32_t high = bound[p + 1];
        for (size_t k = 0; k < reach.size(); ++k) {
            const Reach &r = reach[k];
            if ((r.low >= high || r.high < low) && !(out && r.outside))
                continue;
            ForEachSide(shape, k * kBlock, blockEnd(k), [&](int32_t side, int32_t element, int32_t a, int32_t b) {
                if (!inMesh(a, b)) {
                    if (out)
                        out->push_back({a, b, side, element});
                } else if (a >= low && a < high) {
                    visit(side, element, a, b);
                }
            });
        }
    };
    auto inParts = [parts](auto &&task) { parallel::RunTasks(parts, task); };

    // Buckets: entries of bucket a from bucketStart[a] to bucketStart[a + 1] in scratch.
    // The first part also lists the sides out of range.
    std::vector<int32_t> bucketStart(static_cast<size_t>(nodeCount) + 1, 0);
    inParts([&](size_t p) {
        forEachSideOf(p, p == 0 ? &outside : nullptr,
                      [&](int32_t, int32_t, int32_t a, int32_t) { ++bucketStart[static_cast<size_t>(a) + 1]; });
    });
    for (size_t n = 1; n < bucketStart.size(); ++n)
        bucketStart[n] += bucketStart[n - 1];
    scratch.resize(sideCount);
    int32_t *entry = scratch.data();
    std::vector<int32_t> next(bucketStart.begin(), bucketStart.end() - 1);
    inParts([&](size_t p) {
        forEachSideOf(p, nullptr, [&](int32_t, int32_t, int32_t a, int32_t b) { entry[next[static_cast<size_t>(a)]++] = b; });
    });

    // Each entry now holds its larger end; it becomes its side's part in its line:
    // alone, first of two, second of two (the position of the first), or of shared line m.
    // Each part numbers its shared lines from 0 and keeps their sizes; the numbers are
    // then moved past the shared lines of the parts before.
    constexpr int32_t kAlone = -1;
    constexpr int32_t kFirstOfTwo = -2;
    auto ofSharedLine = [](int32_t m) { return -3 - m; };
    std::vector<std::vector<int32_t>> sharedSizes(parts);
    inParts([&](size_t p) {
        std::vector<std::pair<int32_t, int32_t>> bucket; // larger end, position
        for (auto a = static_cast<size_t>(bound[p]); a < static_cast<size_t>(bound[p + 1]); ++a) {
            const int32_t first = bucketStart[a];
            const int32_t last = bucketStart[a + 1];
            bucket.clear();
            for (int32_t i = first; i < last; ++i)
                bucket.emplace_back(entry[i], i);
            // One line per larger end, its sides in side order (their positions).
            if (bucket.size() <= 16) {
                for (size_t i = 1; i < bucket.size(); ++i)
                    for (size_t j = i; j > 0 && bucket[j] < bucket[j - 1]; --j)
                        std::swap(bucket[j], bucket[j - 1]);
            } else {
                std::sort(bucket.begin(), bucket.end());
            }
            for (size_t i = 0; i < bucket.size();) {
                size_t j = i + 1;
                while (j < bucket.size() && bucket[j].first == bucket[i].first)
                    ++j;
                if (j - i == 1) {
                    entry[bucket[i].second] = kAlone;
                } else if (j - i == 2) {
                    entry[bucket[i].second] = kFirstOfTwo;
                    entry[bucket[i + 1].second] = bucket[i].second;
                } else {
                    const auto m = static_cast<int32_t>(sharedSizes[p].size());
                    for (size_t k = i; k < j; ++k)
                        entry[bucket[k].second] = ofSharedLine(m);
                    sharedSizes[p].push_back(static_cast<int32_t>(j - i));
                }
                i = j;
            }
        }
    });
    std::vector<int32_t> sharedBefore(parts, 0); // shared lines of the parts before
    for (size_t p = 0; p < parts; ++p) {
        sharedBefore[p] = static_cast<int32_t>(shape.SharedLineStart.size() - 1);
        for (const int32_t size : sharedSizes[p])
            shape.SharedLineStart.push_back(shape.SharedLineStart.back() + size);
    }
    shape.SharedLineSides.resize(static_cast<size_t>(shape.SharedLineStart.back()));
    std::vector<int32_t> sharedNext(shape.SharedLineStart.begin(), shape.SharedLineStart.end() - 1);

    std::copy(bucketStart.begin(), bucketStart.end() - 1, next.begin());
    inParts([&](size_t p) {
        forEachSideOf(p, nullptr, [&](int32_t side, int32_t element, int32_t a, int32_t) {
            const int32_t position = next[static_cast<size_t>(a)]++;
            const int32_t part = entry[position];
            if (part == kAlone) {
                across[static_cast<size_t>(side)] = -1;
            } else if (part == kFirstOfTwo) {
                // Until the second side comes: the side's own element, and the side in the entry.
                across[static_cast<size_t>(side)] = element;
                entry[position] = side;
            } else if (part >= 0) {
                const int32_t firstSide = entry[part];
                across[static_cast<size_t>(side)] = across[static_cast<size_t>(firstSide)];
                across[static_cast<size_t>(firstSide)] = element;
            } else {
                const int32_t m = -3 - part + sharedBefore[p];
                across[static_cast<size_t>(side)] = -2 - m;
                shape.SharedLineSides[static_cast<size_t>(sharedNext[static_cast<size_t>(m)]++)] = {side, element};
            }
        });
    });

    std::sort(outside.begin(), outside.end());
    std::vector<SideOf> line;
    for (size_t i = 0; i < outside.size(); ++i) {
        if (i > 0 && (outside[i].a != outside[i - 1].a || outside[i].b != outside[i - 1].b)) {
            EnterLine(shape, line);
            line.clear();
        }
        line.push_back({outside[i].side, outside[i].element});
    }
    if (!line.empty())
        EnterLine(shape, line);
}

bool IsPresent(const ResultMesh &mesh, int32_t e)
{
    return mesh.Group[static_cast<size_t>(e)] >= 0;
}

// The neighbour across side s of a present element, unless the side is on a shared line.
int32_t AcrossSide(const ResultMesh &mesh, size_t s)
{
    const int32_t other = mesh.Shape->SideAcross[s];
    return other >= 0 && IsPresent(mesh, other) ? other : -1;
}

// Sets the neighbours of every side of shared line m.
void ResolveSharedLine(ResultMesh &mesh, size_t m)
{
    const ResultMeshShape &shape = *mesh.Shape;
    const auto first = static_cast<size_t>(shape.SharedLineStart[m]);
    const auto last = static_cast<size_t>(shape.SharedLineStart[m + 1]);
    const SideOf *head = nullptr; // the first present use
    bool paired = false;
    for (size_t i = first; i < last; ++i) {
        const SideOf &use = shape.SharedLineSides[i];
        int32_t &out = mesh.Neighbours[static_cast<size_t>(use.Side)];
        out = -1;
        if (!IsPresent(mesh, use.Element))
            continue;
        if (!head) {
            head = &use;
            continue;
        }
        if (!paired)
            mesh.Neighbours[static_cast<size_t>(head->Side)] = use.Element;
        paired = true;
        out = head->Element;
    }
}

// True when every element is present and no line has three or more sides: then the
// neighbour across each side is the shape's SideAcross entry itself.
bool AcrossIsNeighbours(const ResultMesh &mesh)
{
    const ResultMeshShape &shape = *mesh.Shape;
    const auto first = mesh.Group.begin();
    return shape.SharedLineStart.size() <= 1
           && std::none_of(first, first + static_cast<std::ptrdiff_t>(shape.ElementCount()),
                           [](int32_t group) { return group < 0; });
}

// Sorts the list and drops its repeated entries.
template<typename T>
void SortUnique(std::vector<T> &list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Updates the sides of the elements that appeared or disappeared since the neighbours
// were built, and the sides across them. Each of those elements, each element across a
// two-side line from one of them and each shared line they touch is visited once, so the
// work stays linear in their sides however often an element repeats a line.
void UpdateFlippedElements(ResultMesh &mesh)
{
    const ResultMeshShape &shape = *mesh.Shape;
    std::vector<int32_t> &flips = mesh.NeighbourFlips;
    SortUnique(flips);
    auto firstSide = [&](int32_t e) { return static_cast<size_t>(shape.FirstSide(static_cast<size_t>(e))); };
    int32_t *out = mesh.Neighbours.data();
    std::vector<int32_t> across; // elements across a two-side line from a flipped one
    std::vector<size_t> shared;
    for (size_t i = 0; i < flips.size(); ++i) {
        // The flipped elements lie apart in memory: their sides are fetched ahead.
        constexpr size_t kAhead = 16;
        if (i + kAhead < flips.size()) {
            const size_t ahead = firstSide(flips[i + kAhead]);
            __builtin_prefetch(shape.SideAcross.data() + ahead);
            __builtin_prefetch(out + ahead, 1);
        }
        const int32_t e = flips[i];
        const bool present = IsPresent(mesh, e);
        for (size_t s = firstSide(e); s < firstSide(e + 1); ++s) {
            const int32_t other = shape.SideAcross[s];
            out[s] = present ? AcrossSide(mesh, s) : -1;
            if (other <= -2 && (shared.empty() || shared.back() != static_cast<size_t>(-2 - other)))
                shared.push_back(static_cast<size_t>(-2 - other));
            else if (other >= 0 && other != e && (across.empty() || across.back() != other))
                across.push_back(other);
        }
    }
    // The two-side sides of the elements across are derived again, as a rebuild would.
    SortUnique(across);
    for (const int32_t other : across) {
        if (std::binary_search(flips.begin(), flips.end(), other))
            continue;
        const bool present = IsPresent(mesh, other);
        for (size_t t = firstSide(other); t < firstSide(other + 1); ++t)
            if (shape.SideAcross[t] >= 0)
                out[t] = present ? AcrossSide(mesh, t) : -1;
    }
    SortUnique(shared);
    for (size_t m : shared)
        ResolveSharedLine(mesh, m);
}

} // namespace

void BuildElementNeighbours(ResultMesh &mesh)
{
    const ResultMeshShape &shape = *mesh.Shape;
    detail::IndexElementLines(shape);
    const size_t elementCount = shape.ElementCount();
    if (mesh.Group.size() < elementCount)
        mesh.Group.resize(elementCount, 0);
    mesh.NeighboursTracked = true;
    mesh.NeighbourFlips.clear();
    mesh.NeighboursInShape = AcrossIsNeighbours(mesh);
    if (mesh.NeighboursInShape) {
        UninitializedVector<int32_t>().swap(mesh.Neighbours);
        return;
    }
    mesh.Neighbours.resize(static_cast<size_t>(shape.SideCount));

    // Every element's sides, then every shared line's, in runs on every core: each side
    // is written once.
    int32_t *out = mesh.Neighbours.data();
    constexpr size_t kRun = 1 << 16;
    parallel::RunTasks((elementCount + kRun - 1) / kRun, [&](size_t run) {
        for (size_t e = run * kRun; e < std::min(elementCount, (run + 1) * kRun); ++e) {
            const auto first = static_cast<size_t>(shape.FirstSide(e));
            const auto last = static_cast<size_t>(shape.FirstSide(e + 1));
            if (mesh.Group[e] < 0) {
                std::fill(out + first, out + last, -1);
                continue;
            }
            for (size_t s = first; s < last; ++s)
                out[s] = AcrossSide(mesh, s);
        }
    });
    const size_t lines = shape.SharedLineStart.size() - 1;
    parallel::RunTasks((lines + kRun - 1) / kRun, [&](size_t run) {
        for (size_t m = run * kRun; m < std::min(lines, (run + 1) * kRun); ++m)
            ResolveSharedLine(mesh, m);
    });
}

namespace detail {

void IndexElementLines(const ResultMeshShape &shape)
{
    if (shape.SideAcross.size() == static_cast<size_t>(shape.SideCount))
        return;
    UninitializedVector<int32_t> scratch;
    IndexLines(shape, scratch);
}

void UpdateElementNeighbours(ResultMesh &mesh)
{
    const ResultMeshShape &shape = *mesh.Shape;
    if (mesh.NeighboursTracked && mesh.NeighboursInShape) {
        if (mesh.NeighbourFlips.empty())
            return;
        // The neighbours before the flips are the shape's; the flips update a copy.
        mesh.Neighbours.assign(shape.SideAcross.begin(), shape.SideAcross.end());
        mesh.NeighboursInShape = false;
    }
    if (!mesh.NeighboursTracked || mesh.Neighbours.size() != static_cast<size_t>(shape.SideCount)) {
        BuildElementNeighbours(mesh);
        return;
    }
    UpdateFlippedElements(mesh);
    mesh.NeighbourFlips.clear();
    if (AcrossIsNeighbours(mesh)) {
        mesh.NeighboursInShape = true;
        UninitializedVector<int32_t>().swap(mesh.Neighbours);
    }
}

} // namespace detail
} // namespace mdVelornResultModel
