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

// Reads the node coordinates in blocks.
bool ReadNodes(ResultCursor &in, std::vector<ResultNode> &nodes)
{
    constexpr size_t kBlock = 4096;
    std::vector<double> xy(2 * kBlock);
    for (size_t first = 0; first < nodes.size(); first += kBlock) {
        const size_t count = std::min(kBlock, nodes.size() - first);
        if (!in.read(xy.data(), int64_t(count) * 16))
            return false;
        for (size_t n = 0; n < count; ++n) {
            nodes[first + n].X = detail::toSingle(xy[2 * n]);
            nodes[first + n].Y = detail::toSingle(xy[2 * n + 1]);
        }
    }
    return true;
}

// Reads the element records: a first pass over them sizes the node lists exactly, a
// second reads them in place. in ends after the records.
bool ReadElements(const ResultFile &file, ResultCursor &in, ResultMeshShape &shape)
{
    const int64_t start = in.pos();
    int64_t sides = 0;
    for (size_t e = 0; e < shape.Elements.size(); ++e) {
        int32_t count = 0;
        if (!in.readLong(count) || (count >= 1 && !in.skip(int64_t(count) * 4)))
            return false;
        sides += std::max(count, 0);
    }
    // Adjacency positions are 32-bit.
    if (sides > INT32_MAX)
        return false;
    shape.SideCount = sides;
    std::vector<int32_t> &nodeData = shape.ElementNodes;
    nodeData.resize(static_cast<size_t>(sides));
    shape.ElementStart.resize(shape.Elements.size() + 1);
    ResultCursor again(file, start, kHeaderChunk);
    size_t first = 0;
    for (size_t e = 0; e < shape.Elements.size(); ++e) {
        shape.ElementStart[e] = static_cast<int32_t>(first);
        int32_t count = 0;
        if (!again.readLong(count))
            return false;
        const auto size = static_cast<size_t>(std::max(count, 0));
        // The file changed between the passes.
        if (size > nodeData.size() - first
            || (size > 0 && !again.read(nodeData.data() + first, int64_t(size) * 4)))
            return false;
        // Node numbers become 0-based indexes; out-of-range numbers stay out of range.
        for (size_t k = first; k < first + size; ++k)
            nodeData[k] = nodeData[k] == INT32_MIN ? INT32_MIN : nodeData[k] - 1;
        shape.Elements[e].Nodes = std::span<const int32_t>(nodeData.data() + first, size);
        first += size;
    }
    shape.ElementStart.back() = static_cast<int32_t>(first);
    return true;
}

// The element uses of every node, in element order, and the element centres.
void DeriveAdjacency(ResultMeshShape &shape)
{
    std::vector<ResultNode> &nodes = shape.Nodes;
    const auto nodeCount = static_cast<uint32_t>(nodes.size());
    for (int32_t n : shape.ElementNodes)
        if (static_cast<uint32_t>(n) < nodeCount)
            ++nodes[static_cast<size_t>(n)].AdjCount;
    int32_t first = 0;
    for (ResultNode &node : nodes) {
        node.AdjFirst = first;
        first += node.AdjCount;
        node.AdjCount = 0; // counts the uses again while they are entered
    }
    shape.AdjElementData.resize(static_cast<size_t>(first));
    for (size_t e = 0; e < shape.Elements.size(); ++e) {
        ResultElement &element = shape.Elements[e];
        float sumX = 0;
        float sumY = 0;
        for (int32_t n : element.Nodes) {
            if (static_cast<uint32_t>(n) >= nodeCount)
                continue;
            ResultNode &node = nodes[static_cast<size_t>(n)];
            shape.AdjElementData[static_cast<size_t>(node.AdjFirst + node.AdjCount++)] =
                static_cast<int32_t>(e);
            sumX += node.X;
            sumY += node.Y;
        }
        if (!element.Nodes.empty()) {
            const double count = static_cast<double>(element.Nodes.size());
            element.CenterX = static_cast<float>(double(sumX) / count);
            element.CenterY = static_cast<float>(double(sumY) / count);
        }
    }
}

// Reads the nodes and elements and derives the adjacency and the element centres.
std::shared_ptr<const ResultMeshShape> ReadMesh(const ResultFile &file, ResultCursor &in,
                                                int32_t nodeCount, int32_t elementCount)
{
    if (int64_t(nodeCount) * 16 + int64_t(elementCount) * 4 > in.left())
        return nullptr;
    auto shape = std::make_shared<ResultMeshShape>();
    shape->Nodes.resize(static_cast<size_t>(nodeCount));
    shape->Elements.resize(static_cast<size_t>(elementCount));
    if (!ReadNodes(in, shape->Nodes) || !ReadElements(file, in, *shape))
        return nullptr;
    DeriveAdjacency(*shape);
    return shape;
}

// Indexes the step records from pos to the end of the file. A record cut off by the end
// of the file is left out; positions must fit the 32-bit FilePos. False when the file
// holds more than kMaxStepCount steps. A name equal to the one before shares its text,
// so that runs of unnamed steps at one time take no room of their own.
bool ScanSteps(ResultFile &file, int64_t pos, ResultModel &m)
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
            break;
        bool complete = true;
        for (int32_t i = 0; i < m.ItemCount && complete; ++i) {
            int32_t count = 0;
            complete = in.readLong(count) && (count < 1 || in.skip(int64_t(count) * 8));
        }
        if (!complete)
            break;
        if (m.Steps.size() == static_cast<size_t>(kMaxStepCount))
            return false;
        step.Time = detail::toSingle(time);
        if (!named)
            step.Name = QStringLiteral("Time : ") + mdTips::FormatReal(time, 3);
        if (!m.Steps.empty() && m.Steps.back().Name == step.Name)
            step.Name = m.Steps.back().Name;
        m.Steps.push_back(std::move(step));
        file.indexEnd = in.pos();
    }
    m.Steps.shrink_to_fit();
    return true;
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
        m.Steps = {};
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
    std::shared_ptr<const ResultMeshShape> shape = ReadMesh(*file, in, nodeCount, elementCount);
    if (!shape || !in.skip(16))
        return refuse();
    m.Mesh.NodeCount = nodeCount;
    m.Mesh.ElementCount = elementCount;
    m.Mesh.Shape = std::move(shape);

    if (!ScanSteps(*file, in.pos(), m))
        return refuse();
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
                                     [](const ResultElement &e) { return e.Nodes.size() <= 2; });
    detail::ResetStepState(m);
    model = std::move(m);
    return true;
}

} // namespace mdVelornResultModel
