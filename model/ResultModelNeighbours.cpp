// Element neighbours of the loaded step: for each side of each present element, the
// present element across it.
//
// Sides are grouped by their two end nodes. Within a group (a "line") the uses keep the
// order in which they are met, elements in element order and sides in side order; the
// first use names the second element, and every later use names the first element.
#include "model/ResultModel.h"

#include <algorithm>
#include <utility>

namespace mdVelornResultModel {
namespace {

struct SideUse
{
    int32_t a; // the smaller end node index
    int32_t b; // the larger end node index
    int32_t e;
    int32_t k;
};

// Links the uses of one line, given in the order they were met.
template<typename It>
void LinkLine(It first, It last, const ResultMesh &mesh, std::vector<int32_t> &neighbours)
{
    if (last - first < 2)
        return;
    const std::vector<int64_t> &sideStart = mesh.Shape->SideStart;
    auto side = [&](const SideUse &u) {
        return static_cast<size_t>(sideStart[static_cast<size_t>(u.e)] + u.k);
    };
    neighbours[side(*first)] = (first + 1)->e;
    for (It u = first + 1; u != last; ++u)
        neighbours[side(*u)] = first->e;
}

// Links every line among uses that all share one smaller end node, in the order met.
void LinkBucket(SideUse *first, SideUse *last, const ResultMesh &mesh,
                std::vector<int32_t> &neighbours)
{
    if (last - first < 2)
        return;
    auto byB = [](const SideUse &x, const SideUse &y) { return x.b < y.b; };
    if (last - first <= 16) {
        // Buckets are small in any real mesh: a stable insertion sort without allocation.
        for (SideUse *i = first + 1; i != last; ++i)
            for (SideUse *j = i; j != first && byB(*j, *(j - 1)); --j)
                std::swap(*j, *(j - 1));
    } else {
        std::stable_sort(first, last, byB);
    }
    for (SideUse *run = first; run != last;) {
        SideUse *end = run + 1;
        while (end != last && end->b == run->b)
            ++end;
        LinkLine(run, end, mesh, neighbours);
        run = end;
    }
}

} // namespace

void BuildElementNeighbours(ResultMesh &mesh)
{
    const ResultMeshShape &shape = *mesh.Shape;
    const size_t elementCount = shape.Elements.size();
    const int32_t nodeCount = mesh.NodeCount;
    std::vector<int32_t> &neighbours = mesh.Neighbours;
    neighbours.assign(static_cast<size_t>(shape.SideCount), -1);
    if (mesh.Group.size() < elementCount)
        mesh.Group.resize(elementCount, 0);

    // Sides of present elements, bucketed by their smaller end node (stable, so each
    // bucket keeps the order of discovery). Sides with a node index out of range are
    // matched apart.
    auto forEachSide = [&](auto &&visit) {
        for (size_t e = 0; e < elementCount; ++e) {
            if (mesh.Group[e] < 0)
                continue;
            const int32_t *nodes = shape.ElementNodes.data() + shape.SideStart[e];
            const auto size = static_cast<size_t>(shape.SideStart[e + 1] - shape.SideStart[e]);
            for (size_t k = 0; k < size; ++k) {
                int32_t a = nodes[k];
                int32_t b = nodes[k + 1 < size ? k + 1 : 0];
                if (a > b)
                    std::swap(a, b);
                visit(SideUse{a, b, static_cast<int32_t>(e), static_cast<int32_t>(k)});
            }
        }
    };
    auto inRange = [&](const SideUse &u) { return u.a >= 0 && u.b < nodeCount; };

    std::vector<int64_t> start(static_cast<size_t>(nodeCount) + 1, 0);
    std::vector<SideUse> outside;
    forEachSide([&](const SideUse &u) {
        if (inRange(u))
            ++start[static_cast<size_t>(u.a) + 1];
        else
            outside.push_back(u);
    });
    for (size_t n = 0; n + 1 < start.size(); ++n)
        start[n + 1] += start[n];
    std::vector<SideUse> uses(static_cast<size_t>(start.back()));
    std::vector<int64_t> fill(start.begin(), start.end() - 1);
    forEachSide([&](const SideUse &u) {
        if (inRange(u))
            uses[static_cast<size_t>(fill[static_cast<size_t>(u.a)]++)] = u;
    });

    for (size_t n = 0; n + 1 < start.size(); ++n)
        LinkBucket(uses.data() + start[n], uses.data() + start[n + 1], mesh, neighbours);

    std::stable_sort(outside.begin(), outside.end(), [](const SideUse &x, const SideUse &y) {
        return std::pair(x.a, x.b) < std::pair(y.a, y.b);
    });
    for (auto run = outside.begin(); run != outside.end();) {
        auto end = run + 1;
        while (end != outside.end() && end->a == run->a && end->b == run->b)
            ++end;
        LinkLine(run, end, mesh, neighbours);
        run = end;
    }
}

} // namespace mdVelornResultModel
