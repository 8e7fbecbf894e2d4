// Element neighbours of the loaded step: for each side of each present element, the
// present element across it.
//
// Sides joining the same two node indexes lie on one line. Within a line the uses keep
// the order of the sides (elements in element order, sides in side order); the first
// present use names the second, and every later present use names the first. The lines
// never change, so they are numbered once; each rebuild is then one pass over the sides.
#include "model/ResultModel.h"

#include <algorithm>
#include <utility>

namespace mdVelornResultModel {
namespace {

// Numbers the lines of all sides into shape.SideLine and sizes shape.LineState.
void NumberLines(const ResultMeshShape &shape)
{
    const auto sideCount = static_cast<size_t>(shape.SideCount);
    const auto nodeCount = static_cast<uint32_t>(shape.Nodes.size());
    std::vector<int32_t> &line = shape.SideLine;

    // Until its line is known, a side's entry holds its other end: node k + 1, or node 0
    // for the last side.
    line.resize(sideCount);
    size_t s = 0;
    for (const ResultElement &element : shape.Elements) {
        const std::span<const int32_t> nodes = element.Nodes;
        for (size_t k = 0; k < nodes.size(); ++k)
            line[s + k] = nodes[k + 1 < nodes.size() ? k + 1 : 0];
        s += nodes.size();
    }
    auto ends = [&](size_t side) {
        const int32_t a = shape.ElementNodes[side];
        const int32_t b = line[side];
        return a <= b ? std::pair(a, b) : std::pair(b, a);
    };

    // Sides bucketed by their smaller end, in side order within each bucket; sides with
    // an end out of range are numbered apart.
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

    // Within a bucket, one line per larger end.
    int32_t lineCount = 0;
    std::vector<std::pair<int32_t, int32_t>> bucket; // larger end, side
    for (size_t n = 0; n < nodeCount; ++n) {
        const auto first = static_cast<size_t>(n == 0 ? 0 : bucketEnd[n - 1]);
        const auto last = static_cast<size_t>(bucketEnd[n]);
        bucket.clear();
        for (size_t i = first; i < last; ++i)
            bucket.emplace_back(ends(static_cast<size_t>(bySmaller[i])).second, bySmaller[i]);
        std::sort(bucket.begin(), bucket.end());
        for (size_t i = 0; i < bucket.size(); ++i) {
            if (i == 0 || bucket[i].first != bucket[i - 1].first)
                ++lineCount;
            line[static_cast<size_t>(bucket[i].second)] = lineCount - 1;
        }
    }
    std::sort(outside.begin(), outside.end());
    for (size_t i = 0; i < outside.size(); ++i) {
        if (i == 0 || outside[i].a != outside[i - 1].a || outside[i].b != outside[i - 1].b)
            ++lineCount;
        line[static_cast<size_t>(outside[i].side)] = lineCount - 1;
    }
    shape.LineState.assign(static_cast<size_t>(lineCount), -1);
}

} // namespace

void BuildElementNeighbours(ResultMesh &mesh)
{
    const ResultMeshShape &shape = *mesh.Shape;
    if (shape.SideLine.size() != static_cast<size_t>(shape.SideCount))
        NumberLines(shape);
    const size_t elementCount = shape.Elements.size();
    if (mesh.Group.size() < elementCount)
        mesh.Group.resize(elementCount, 0);
    mesh.Neighbours.resize(static_cast<size_t>(shape.SideCount));

    // State of each line: -1 before its first present use; that use's side s while it is
    // the only one (the side's entry then holds -2 - its element); -2 - e0 once a second
    // use came, e0 being the element of the first. Every state is -1 between rebuilds.
    std::vector<int32_t> &state = shape.LineState;
    int32_t *out = mesh.Neighbours.data();
    const int32_t *line = shape.SideLine.data();
    size_t s = 0;
    for (size_t e = 0; e < elementCount; ++e) {
        const auto end = static_cast<size_t>(shape.ElementStart[e + 1]);
        if (mesh.Group[e] < 0) {
            std::fill(out + s, out + end, -1);
            s = end;
            continue;
        }
        const auto self = static_cast<int32_t>(e);
        for (; s < end; ++s) {
            int32_t &at = state[static_cast<size_t>(line[s])];
            if (at == -1) {
                at = static_cast<int32_t>(s);
                out[s] = -2 - self;
            } else if (at >= 0) {
                const int32_t first = -2 - out[at];
                out[at] = self;
                out[s] = first;
                at = -2 - first;
            } else {
                out[s] = -2 - at;
            }
        }
    }
    // A side that stayed the only present use of its line has nobody across.
    for (int32_t &at : state) {
        if (at >= 0)
            out[at] = -1;
        at = -1;
    }
    mesh.NeighboursFromGroup = true;
}

} // namespace mdVelornResultModel
