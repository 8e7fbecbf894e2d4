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

#include "model/ResultModelPrivate.h"

#include <algorithm>
#include <utility>

namespace mdVelornResultModel {
namespace {

using SideOf = ResultMeshShape::SideOf;

// Enters one line, its sides in side order, into shape.SideAcross and the shared lines.
void EnterLine(const ResultMeshShape &shape, std::span<const SideOf> sides)
{
    std::vector<int32_t> &across = shape.SideAcross;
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

// Groups the sides into lines once per result: fills shape.SideAcross and the shared
// lines.
void IndexLines(const ResultMeshShape &shape)
{
    const auto sideCount = static_cast<size_t>(shape.SideCount);
    const auto nodeCount = static_cast<uint32_t>(shape.Nodes.size());
    std::vector<int32_t> &across = shape.SideAcross;
    shape.SharedLineStart.assign(1, 0);
    shape.SharedLineSides.clear();

    // Until its line is entered, a side's entry holds its element.
    across.resize(sideCount);
    for (size_t e = 0; e < shape.Elements.size(); ++e)
        std::fill(across.begin() + shape.FirstSide(e), across.begin() + shape.FirstSide(e + 1),
                  static_cast<int32_t>(e));
    // The ends of side s: node k and node k + 1, or node 0 for the last side.
    auto ends = [&](size_t side) {
        const auto e = static_cast<size_t>(across[side]);
        const int32_t a = shape.ElementNodes[side];
        const int64_t next = static_cast<int64_t>(side) + 1 < shape.FirstSide(e + 1)
                                 ? static_cast<int64_t>(side) + 1
                                 : shape.FirstSide(e);
        const int32_t b = shape.ElementNodes[static_cast<size_t>(next)];
        return a <= b ? std::pair(a, b) : std::pair(b, a);
    };

    // Sides bucketed by their smaller end, in side order within each bucket; sides with
    // an end out of range are grouped apart.
    struct Outside
    {
        int32_t a;
        int32_t b;
        int32_t side;
        auto operator<=>(const Outside &) const = default;
    };
    std::vector<Outside> outside;
    std::vector<int32_t> bucketEnd(static_cast<size_t>(nodeCount) + 1, 0);
    for (size_t side = 0; side < sideCount; ++side) {
        const auto [a, b] = ends(side);
        if (a >= 0 && static_cast<uint32_t>(b) < nodeCount)
            ++bucketEnd[static_cast<size_t>(a) + 1];
        else
            outside.push_back({a, b, static_cast<int32_t>(side)});
    }
    for (size_t n = 1; n < bucketEnd.size(); ++n)
        bucketEnd[n] += bucketEnd[n - 1];
    std::vector<int32_t> bySmaller(static_cast<size_t>(bucketEnd.back()));
    for (size_t side = 0; side < sideCount; ++side) {
        const auto [a, b] = ends(side);
        if (a >= 0 && static_cast<uint32_t>(b) < nodeCount)
            bySmaller[static_cast<size_t>(bucketEnd[static_cast<size_t>(a)]++)] =
                static_cast<int32_t>(side);
    }

    // Within a bucket, one line per larger end; sorting by (larger end, side) keeps each
    // line's sides in side order.
    std::vector<std::pair<int32_t, int32_t>> bucket; // larger end, side
    std::vector<SideOf> line;
    auto enter = [&] {
        EnterLine(shape, line);
        line.clear();
    };
    for (size_t n = 0; n < nodeCount; ++n) {
        const auto first = static_cast<size_t>(n == 0 ? 0 : bucketEnd[n - 1]);
        const auto last = static_cast<size_t>(bucketEnd[n]);
        bucket.clear();
        for (size_t i = first; i < last; ++i)
            bucket.emplace_back(ends(static_cast<size_t>(bySmaller[i])).second, bySmaller[i]);
        std::sort(bucket.begin(), bucket.end());
        for (size_t i = 0; i < bucket.size(); ++i) {
            if (i > 0 && bucket[i].first != bucket[i - 1].first)
                enter();
            line.push_back({bucket[i].second, across[static_cast<size_t>(bucket[i].second)]});
        }
        if (!line.empty())
            enter();
    }
    std::sort(outside.begin(), outside.end());
    for (size_t i = 0; i < outside.size(); ++i) {
        if (i > 0 && (outside[i].a != outside[i - 1].a || outside[i].b != outside[i - 1].b))
            enter();
        line.push_back({outside[i].side, across[static_cast<size_t>(outside[i].side)]});
    }
    if (!line.empty())
        enter();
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
    if (shape.SideAcross.size() != static_cast<size_t>(shape.SideCount))
        IndexLines(shape);
    const size_t elementCount = shape.Elements.size();
    if (mesh.Group.size() < elementCount)
        mesh.Group.resize(elementCount, 0);
    mesh.Neighbours.resize(static_cast<size_t>(shape.SideCount));

    int32_t *out = mesh.Neighbours.data();
    for (size_t e = 0; e < elementCount; ++e) {
        const auto first = static_cast<size_t>(shape.FirstSide(e));
        const auto last = static_cast<size_t>(shape.FirstSide(e + 1));
        if (mesh.Group[e] < 0) {
            std::fill(out + first, out + last, -1);
            continue;
        }
        for (size_t s = first; s < last; ++s)
            out[s] = AcrossSide(mesh, s);
    }
    for (size_t m = 0; m + 1 < shape.SharedLineStart.size(); ++m)
        ResolveSharedLine(mesh, m);
    mesh.NeighboursTracked = true;
    mesh.NeighbourFlips.clear();
}

namespace detail {

void UpdateElementNeighbours(ResultMesh &mesh)
{
    if (!mesh.NeighboursTracked
        || mesh.Neighbours.size() != static_cast<size_t>(mesh.Shape->SideCount)) {
        BuildElementNeighbours(mesh);
        return;
    }
    UpdateFlippedElements(mesh);
    mesh.NeighbourFlips.clear();
}

} // namespace detail
} // namespace mdVelornResultModel
