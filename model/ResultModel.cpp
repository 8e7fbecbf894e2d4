// The program's result model, closing and testing files.
#include "model/ResultModel.h"

#include "core/mdTips.h"
#include "model/ResultFile.h"
#include "model/ResultModelPrivate.h"
#include "platform/text/Cp932.h"
#include "platform/vb/WholeFile.h"


#include <algorithm>

// Answers mesh queries from the shared shape and the loaded step's state, and tests, closes and
// resets results. The element uses of the nodes are built by the first AdjElements call and kept
// in the shape, so model copies sharing it get them too; AdjSides relies on their order.
// ClearLoadedStep sizes the per-step lists from the mesh and item counts, which must therefore be
// set before it runs.
ResultModel gResultModel;

float ResultElement::center(float ResultNode::*coordinate) const
{
    if (Nodes.empty())
        return 0;
    float sum = 0;
    // An index out of range adds nothing but still counts in the divisor: nodes at 2 and 4 plus
    // one such index give 6 / 3 = 2. The unsigned cast turns a negative index into a large one, so
    // one test covers both ends.
    for (const int32_t n : Nodes)
        if (static_cast<uint32_t>(n) < m_nodeList->size())
            sum += (*m_nodeList)[static_cast<size_t>(n)].*coordinate;
    return static_cast<float>(double(sum) / static_cast<double>(Nodes.size()));
}

std::span<const int32_t> ResultMesh::ElementNeighbours(int32_t e) const
{
    const UninitializedVector<int32_t> &all = NeighboursInShape ? Shape->SideAcross : Neighbours;
    if (all.empty())
        return {};
    return std::span<const int32_t>(all)
        .subspan(static_cast<size_t>(Shape->FirstSide(static_cast<size_t>(e))),
                 static_cast<size_t>(Shape->FirstSide(static_cast<size_t>(e) + 1) - Shape->FirstSide(static_cast<size_t>(e))));
}

std::span<const int32_t> ResultMesh::AdjElements(int32_t n) const
{
    const ResultMeshShape &shape = *Shape;
    // Built lists have one start more than there are nodes, even for a mesh without nodes, so the
    // size alone tells whether they exist.
    if (shape.AdjStart.size() != shape.Nodes.size() + 1) {
        // Counted, then entered in element order.
        const auto nodeCount = static_cast<uint32_t>(shape.Nodes.size());
        std::vector<int32_t> &start = shape.AdjStart;
        start.assign(shape.Nodes.size() + 1, 0);
        // Counts go in one place up so that the running sum turns them into starts: uses 2, 0, 3
        // are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
        for (const int32_t k : shape.ElementNodes)
            if (static_cast<uint32_t>(k) < nodeCount)
                ++start[static_cast<size_t>(k) + 1];
        for (size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        // The write positions advance in a copy, since start must keep the beginnings for the
        // lookups.
        std::vector<int32_t> next(start.begin(), start.end() - 1);
        shape.AdjElementData.resize(static_cast<size_t>(start.back()));
        for (size_t e = 0; e < shape.ElementCount(); ++e)
            for (const int32_t k : shape.NodesOf(e))
                if (static_cast<uint32_t>(k) < nodeCount)
                    shape.AdjElementData[static_cast<size_t>(next[static_cast<size_t>(k)]++)] = static_cast<int32_t>(e);
    }
    return std::span<const int32_t>(shape.AdjElementData)
        .subspan(static_cast<size_t>(shape.AdjStart[static_cast<size_t>(n)]),
                 static_cast<size_t>(shape.AdjStart[static_cast<size_t>(n) + 1] - shape.AdjStart[static_cast<size_t>(n)]));
}

std::vector<int32_t> ResultMesh::AdjSides(int32_t n) const
{
    // Uses of one element are entered one after another, in the order of its node list.
    std::vector<int32_t> sides;
    int32_t previous = -1;
    size_t from = 0;
    for (int32_t e : AdjElements(n)) {
        const std::span<const int32_t> nodes = Shape->NodesOf(static_cast<size_t>(e));
        // The search goes on behind the last hit while the element repeats: for node 7, the list
        // 7, 4, 7 gives sides 0 and 2.
        if (e != previous)
            from = 0;
        from = static_cast<size_t>(std::find(nodes.begin() + static_cast<ptrdiff_t>(from), nodes.end(), n)
                                   - nodes.begin());
        sides.push_back(static_cast<int32_t>(from));
        ++from;
        previous = e;
    }
    return sides;
}

std::shared_ptr<const ResultMeshShape> ResultMesh::emptyShape()
{
    static const auto empty = std::make_shared<const ResultMeshShape>();
    return empty;
}

namespace mdVelornResultModel {

bool CheckFileHeader(const QString &path, const QString &signature)
{
    if (signature.isEmpty())
        return true;
    // Missing bytes (no file, a short file) stay zero. Only regular files are read: a
    // pipe or a device would block the read or never end.
    QByteArray head = vb::ReadWholeFile(path, signature.size(), vb::Oversize::ReadPart).bytes;
    head.append(signature.size() - head.size(), '\0');
    return text::fromAnsi(head).toLower() == signature.toLower();
}

bool IsResultFile(const QString &path)
{
    const bool header = CheckFileHeader(path, QStringLiteral("QVD10"));
    const bool exists = mdTips::FileExists(path);
    return header && exists;
}

void CloseResultFile(ResultModel &model)
{
    if (IsResultClosed(model))
        return;
    model.File.reset();
    model.hFile = 0;
}

bool IsResultClosed(const ResultModel &model)
{
    return model.hFile == 0 || model.hFile == -1;
}

namespace detail {

void ClearLoadedStep(ResultModel &model)
{
    ResultMesh &mesh = model.Mesh;
    const auto nodes = static_cast<size_t>(mesh.NodeCount);
    const auto elements = static_cast<size_t>(mesh.ElementCount);
    mesh.Value.assign(nodes, 0.0f);
    mesh.Present.assign(nodes, 0);
    mesh.PresentUses.clear();
    // Group is filled with 0 below, which reads as present, while Present is 0. The two disagree,
    // so a load must not update presence from them at the changed elements only.
    mesh.PresentFromGroup = false;
    mesh.NeighboursTracked = false;
    mesh.NeighbourFlips.clear();
    mesh.Group.assign(elements, 0);
    mesh.Neighbours.clear();
    mesh.NeighboursInShape = false;
    mesh.Max = 0;
    mesh.Min = 0;
    model.CurrentStep = -1;
    // A negative ItemCount would become a huge size_t, so it counts as no items.
    model.Values.assign(static_cast<size_t>(std::max(model.ItemCount, 0)), ResultValues{});
    ClearBaseStep(model);
}

void ResetStepState(ResultModel &model)
{
    // ClearLoadedStep leaves CurrentItem alone, so the choice of item outlives the loaded step;
    // this full reset drops it too.
    ClearLoadedStep(model);
    model.CurrentItem = -1;
}

} // namespace detail
} // namespace mdVelornResultModel
