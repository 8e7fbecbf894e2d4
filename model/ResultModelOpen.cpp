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

// Reads count node coordinates in blocks; the nodes are appended as they are read.
bool ReadNodes(ResultCursor &in, size_t count, std::vector<ResultNode> &nodes)
{
    constexpr size_t kBlock = 4096;
    std::vector<double> xy(2 * kBlock);
    nodes.reserve(count);
    for (size_t first = 0; first < count; first += kBlock) {
        const size_t run = std::min(kBlock, count - first);
        if (!in.read(xy.data(), int64_t(run) * 16))
            return false;
        for (size_t n = 0; n < run; ++n)
            nodes.push_back({detail::toSingle(xy[2 * n]), detail::toSingle(xy[2 * n + 1])});
    }
    return true;
}

// Reads the element records in one pass, in blocks of their bytes: each record's node
// list is appended to ElementNodes. Where each list starts is noted from the first element
// whose node count differs from the first element's on. in ends after the records.
bool ReadElements(const ResultFile &file, ResultCursor &in, size_t elementCount, ResultMeshShape &shape)
{
    constexpr size_t kBlock = 1 << 16; // 32-bit words read at a time
    std::vector<int32_t> &nodeData = shape.ElementNodes;
    std::vector<int32_t> &starts = shape.ElementStart;
    shape.Count = elementCount;
    // Room for quadrilaterals, and never more than the bytes left could fill; what is not
    // written is never touched.
    nodeData.reserve(static_cast<size_t>(
        std::min<int64_t>(int64_t(elementCount) * 4, std::max<int64_t>(0, in.left() / 4 - int64_t(elementCount)))));
    if (elementCount == 0)
        return true;
    std::vector<int32_t> block(kBlock);
    int64_t readTo = in.pos(); // the file position after the last block read
    size_t have = 0;           // words in block
    size_t next = 0;           // the next word of the records in block
    // The next n words of the records, read as they are needed.
    auto take = [&](size_t n, auto &&use) {
        while (n > 0) {
            if (next == have) {
                const auto words = static_cast<size_t>(std::min<int64_t>(int64_t(kBlock), (file.size() - readTo) / 4));
                if (words == 0 || !file.readAt(readTo, block.data(), int64_t(words) * 4))
                    return false;
                readTo += int64_t(words) * 4;
                next = 0;
                have = words;
            }
            const size_t run = std::min(n, have - next);
            use(block.data() + next, run);
            next += run;
            n -= run;
        }
        return true;
    };
    int32_t uniform = -1; // every element so far lists this many nodes; 0 once they differ
    for (size_t e = 0; e < elementCount; ++e) {
        int32_t count = 0;
        if (!take(1, [&](const int32_t *word, size_t) { count = *word; }))
            return false;
        count = std::max(count, 0);
        if (uniform < 0)
            uniform = count;
        if (uniform > 0 && count != uniform) {
            starts.reserve(elementCount + 1);
            for (size_t before = 0; before < e; ++before)
                starts.push_back(static_cast<int32_t>(before) * uniform);
            uniform = 0;
        }
        if (uniform == 0)
            starts.push_back(static_cast<int32_t>(nodeData.size()));
        if (count == 0)
            continue;
        // A count beyond the bytes left fails here, before anything is allocated for it.
        // Side positions are 32-bit.
        if (int64_t(count) > int64_t(have - next) + (file.size() - readTo) / 4
            || int64_t(nodeData.size()) + count > INT32_MAX)
            return false;
        // Node numbers become 0-based indexes; out-of-range numbers stay out of range.
        if (!take(size_t(count), [&](const int32_t *words, size_t run) {
                const size_t at = nodeData.size();
                nodeData.insert(nodeData.end(), words, words + run);
                for (int32_t *k = nodeData.data() + at; k < nodeData.data() + at + run; ++k)
                    *k = *k == INT32_MIN ? INT32_MIN : *k - 1;
            }))
            return false;
    }
    if (uniform == 0)
        starts.push_back(static_cast<int32_t>(nodeData.size()));
    shape.NodesPerElement = uniform;
    shape.SideCount = static_cast<int64_t>(nodeData.size());
    return in.skip(readTo - int64_t(have - next) * 4 - in.pos());
}

// Reads the nodes and elements.
std::shared_ptr<const ResultMeshShape> ReadMesh(const ResultFile &file, ResultCursor &in, int32_t nodeCount,
                                                int32_t elementCount)
{
    if (int64_t(nodeCount) * 16 + int64_t(elementCount) * 4 > in.left())
        return nullptr;
    auto shape = std::make_shared<ResultMeshShape>();
    if (!ReadNodes(in, static_cast<size_t>(nodeCount), shape->Nodes) || !ReadElements(file, in, static_cast<size_t>(elementCount), *shape))
        return nullptr;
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
    const ResultMeshShape &read = *m.Mesh.Shape;
    const std::vector<int32_t> &starts = read.ElementStart;
    m.LineElementsOnly = read.NodesPerElement > 0 ? read.NodesPerElement <= 2
                                                  : std::adjacent_find(starts.begin(), starts.end(),
                                                                       [](int32_t a, int32_t b) { return b - a > 2; })
                                                        == starts.end();
    detail::ResetStepState(m);
    model = std::move(m);
    return true;
}

} // namespace mdVelornResultModel
