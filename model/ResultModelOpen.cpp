// Opening a result file: header, items, mesh, the step index and the derived fields.
#include "model/ResultModel.h"

#include "core/mdTips.h"
#include "model/ResultCursor.h"
#include "model/ResultFile.h"
#include "model/ResultModelPrivate.h"

#include <algorithm>
#include <climits>

namespace mdVelornResultModel {
namespace {

constexpr int64_t kHeaderChunk = 1 << 16; // read-ahead while reading the blocks before the steps
constexpr int64_t kScanChunk = 1 << 12;   // read-ahead while skipping through the steps

bool ReadItems(ResultCursor &in, ResultModel &m)
{
    int32_t count = 0;
    if (!in.readLong(count))
        return false;
    // Every item record takes at least 12 bytes.
    if (count >= 1 && int64_t(count) * 12 > in.left())
        return false;
    std::vector<ResultItem> items(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < items.size(); ++i) {
        bool named = false;
        if (!in.readText(items[i].Name, named) || !in.readLong(items[i].Group)
            || !in.readLong(items[i].Flags))
            return false;
        if (!named)
            items[i].Name = QStringLiteral("Item - ") + QString::number(i + 1);
    }
    m.ItemCount = static_cast<int32_t>(items.size());
    m.Items = std::move(items);
    return true;
}

// Reads the nodes and elements and derives the adjacency and the element centres.
std::shared_ptr<const ResultMeshShape> ReadMesh(ResultCursor &in, int32_t nodeCount,
                                                int32_t elementCount)
{
    if (int64_t(nodeCount) * 16 + int64_t(elementCount) * 4 > in.left())
        return nullptr;
    auto shape = std::make_shared<ResultMeshShape>();
    const auto nodes = static_cast<size_t>(nodeCount);
    const auto elements = static_cast<size_t>(elementCount);

    std::vector<double> xy(2 * nodes);
    if (!in.read(xy.data(), int64_t(nodes) * 16))
        return nullptr;
    shape->Nodes.resize(nodes);
    for (size_t n = 0; n < nodes; ++n) {
        shape->Nodes[n].X = detail::toSingle(xy[2 * n]);
        shape->Nodes[n].Y = detail::toSingle(xy[2 * n + 1]);
    }
    xy = {};

    shape->Elements.resize(elements);
    std::vector<int32_t> &nodeData = shape->ElementNodes;
    for (ResultElement &element : shape->Elements) {
        if (!in.readLong(element.NodeCount))
            return nullptr;
        element.FirstSide = static_cast<int64_t>(nodeData.size());
        if (element.NodeCount < 1)
            continue;
        if (int64_t(element.NodeCount) * 4 > in.left())
            return nullptr;
        const size_t first = nodeData.size();
        nodeData.resize(first + static_cast<size_t>(element.NodeCount));
        if (!in.read(nodeData.data() + first, int64_t(element.NodeCount) * 4))
            return nullptr;
        // Node numbers become 0-based indexes; out-of-range numbers stay out of range.
        for (size_t k = first; k < nodeData.size(); ++k)
            nodeData[k] = nodeData[k] == INT32_MIN ? INT32_MIN : nodeData[k] - 1;
    }
    shape->SideCount = static_cast<int64_t>(nodeData.size());
    shape->SideStart.reserve(elements + 1);
    for (const ResultElement &element : shape->Elements)
        shape->SideStart.push_back(element.FirstSide);
    shape->SideStart.push_back(shape->SideCount);

    // Adjacency in element order, stored per node in one array.
    std::vector<int64_t> start(nodes + 1, 0);
    for (int32_t n : nodeData)
        if (n >= 0 && n < nodeCount)
            ++start[static_cast<size_t>(n) + 1];
    for (size_t n = 0; n < nodes; ++n)
        start[n + 1] += start[n];
    shape->AdjElementData.resize(static_cast<size_t>(start[nodes]));
    shape->AdjSideData.resize(static_cast<size_t>(start[nodes]));
    std::vector<int64_t> fill(start.begin(), start.end() - 1);
    for (size_t e = 0; e < elements; ++e) {
        ResultElement &element = shape->Elements[e];
        const int32_t *list = nodeData.data() + element.FirstSide;
        const int32_t count = std::max(element.NodeCount, 0);
        element.Nodes = std::span<const int32_t>(list, static_cast<size_t>(count));
        float sumX = 0;
        float sumY = 0;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t n = list[k];
            if (n < 0 || n >= nodeCount)
                continue;
            const auto at = static_cast<size_t>(fill[static_cast<size_t>(n)]++);
            shape->AdjElementData[at] = static_cast<int32_t>(e);
            shape->AdjSideData[at] = k;
            sumX += shape->Nodes[static_cast<size_t>(n)].X;
            sumY += shape->Nodes[static_cast<size_t>(n)].Y;
        }
        if (element.NodeCount >= 1) {
            element.CenterX = static_cast<float>(double(sumX) / element.NodeCount);
            element.CenterY = static_cast<float>(double(sumY) / element.NodeCount);
        }
    }
    for (size_t n = 0; n < nodes; ++n) {
        ResultNode &node = shape->Nodes[n];
        const auto first = static_cast<size_t>(start[n]);
        const auto count = static_cast<size_t>(start[n + 1] - start[n]);
        node.AdjCount = static_cast<int32_t>(count);
        node.AdjElements = std::span<const int32_t>(shape->AdjElementData).subspan(first, count);
        node.AdjSides = std::span<const int32_t>(shape->AdjSideData).subspan(first, count);
    }
    return shape;
}

// Indexes the step records from pos to the end of the file. A record cut off by the end
// of the file is left out; positions must fit the 32-bit FilePos.
void ScanSteps(ResultFile &file, int64_t pos, ResultModel &m)
{
    ResultCursor in(file, pos, kScanChunk);
    const int64_t stateBytes = int64_t(m.Mesh.ElementCount) * 4;
    file.indexEnd = pos;
    while (in.pos() < file.size() && in.pos() <= INT32_MAX) {
        ResultStep step;
        step.FilePos = static_cast<int32_t>(in.pos());
        double time = 0;
        bool named = false;
        if (!in.readDouble(time) || !in.readText(step.Name, named) || !in.skip(stateBytes))
            return;
        for (int32_t i = 0; i < m.ItemCount; ++i) {
            int32_t count = 0;
            if (!in.readLong(count) || (count >= 1 && !in.skip(int64_t(count) * 8)))
                return;
        }
        step.Time = detail::toSingle(time);
        if (!named)
            step.Name = QStringLiteral("Time : ") + mdTips::FormatReal(time, 3);
        m.Steps.push_back(std::move(step));
        file.indexEnd = in.pos();
    }
}

} // namespace

bool OpenResultFile(const QString &path, ResultModel &model)
{
    if (!IsResultFile(path))
        return false;
    CloseResultFile(model);
    const std::shared_ptr<ResultFile> file = ResultFile::open(path);
    if (!file)
        return false;

    ResultModel m;
    m.Prefix = QStringLiteral("QVD10");
    m.DispXItem = -1;
    m.DispYItem = -1;
    auto refuse = [&] {
        m.Mesh = ResultMesh{};
        detail::ResetStepState(m);
        model = std::move(m);
        return false;
    };

    ResultCursor in(*file, 5, kHeaderChunk);
    bool titled = false;
    if (!in.readLong(m.Version) || !in.readText(m.Title, titled) || !ReadItems(in, m))
        return refuse();
    int32_t nodeCount = 0;
    int32_t elementCount = 0;
    if (!in.readLong(nodeCount) || !in.readLong(elementCount))
        return refuse();
    if (m.ItemCount < 1 || nodeCount < 1 || elementCount < 1)
        return refuse();
    std::shared_ptr<const ResultMeshShape> shape = ReadMesh(in, nodeCount, elementCount);
    if (!shape || !in.skip(16))
        return refuse();
    m.Mesh.NodeCount = nodeCount;
    m.Mesh.ElementCount = elementCount;
    m.Mesh.Shape = std::move(shape);

    ScanSteps(*file, in.pos(), m);
    m.StepCount = static_cast<int32_t>(m.Steps.size());

    m.hFile = file->handle();
    m.File = file;
    m.Path = path;
    for (int32_t i = m.ItemCount - 1; i >= 0; --i) {
        if (m.Items[static_cast<size_t>(i)].Flags & 1)
            m.DispXItem = i;
        if (m.Items[static_cast<size_t>(i)].Flags & 2)
            m.DispYItem = i;
    }
    m.NoDisplacement = m.DispXItem == -1 && m.DispYItem == -1;
    const auto &elements = m.Mesh.Elements();
    m.LineElementsOnly = std::all_of(elements.begin(), elements.end(),
                                     [](const ResultElement &e) { return e.NodeCount <= 2; });
    detail::ResetStepState(m);
    model = std::move(m);
    return true;
}

} // namespace mdVelornResultModel
