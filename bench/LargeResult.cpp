// Writing the large benchmark result in blocks.
#include "bench/LargeResult.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Parallel tables with one entry per item, so a new item needs an entry in each. A negative group
// makes ensure write one value per node; the 0 of the last item makes it write one per present
// element.
constexpr int32_t kItemCount = 5;
const char kTitle[] = "benchmark grid";
const char *const kItemNames[kItemCount] = {"UX", "UY", "SXX", "SYY", "SE"};
constexpr int32_t kItemGroups[kItemCount] = {-1, -1, -1, -1, 0};
constexpr int32_t kItemFlags[kItemCount] = {1, 2, 0, 0, 0};
// The items of a three-item result, as indexes of the tables above.
constexpr int kThreeItems[] = {0, 1, 4};

std::vector<int> ItemsOf(bool threeItems)
{
    if (threeItems)
        return {std::begin(kThreeItems), std::end(kThreeItems)};
    return {0, 1, 2, 3, 4};
}

// Each record takes 12 fixed bytes (name length, group, flags) plus the name without a terminator:
// 72 bytes for five items, 42 for three.
int64_t ItemRecordBytes(bool threeItems)
{
    int64_t bytes = 0;
    for (int item : ItemsOf(threeItems))
        bytes += 12 + int64_t(std::strlen(kItemNames[item]));
    return bytes;
}

// Little-endian fields gathered into blocks of a few megabytes before they are written.
class BlockWriter
{
public:
    // Holds only a reference, so the file must outlive the writer. Nothing is flushed on
    // destruction: the last block reaches the file only through a final flush().
    explicit BlockWriter(QSaveFile &file) : m_file(file) { m_buffer.reserve(kBlock); }
    void put(const void *data, size_t n)
    {
        // Flushing first keeps the bytes in order, since a piece larger than a block then goes
        // straight to the file, past the emptied buffer.
        if (m_buffer.size() + n > kBlock)
            flush();
        if (n > kBlock) {
            m_ok = m_ok && m_file.write(static_cast<const char *>(data), qint64(n)) == qint64(n);
            return;
        }
        m_buffer.insert(m_buffer.end(), static_cast<const char *>(data),
                        static_cast<const char *>(data) + n);
    }
    void putLong(int32_t v) { put(&v, 4); }
    void putDouble(double v) { put(&v, 8); }
    void putText(const char *text)
    {
        const auto n = static_cast<int32_t>(std::strlen(text));
        putLong(n);
        put(text, size_t(n));
    }
    bool flush()
    {
        const auto n = qint64(m_buffer.size());
        // A failure sticks: once m_ok is false, later writes are skipped, so the put calls need no
        // check and the last flush() reports for them all.
        m_ok = m_ok && m_file.write(m_buffer.data(), n) == n;
        m_buffer.clear();
        return m_ok;
    }

private:
    static constexpr size_t kBlock = 8 << 20;
    QSaveFile &m_file;
    std::vector<char> m_buffer;
    bool m_ok = true;
};

} // namespace

int64_t LargeResult::meshBytes() const
{
    // Two doubles per node; four 32-bit integers per element, the corner count and three node
    // numbers.
    return int64_t(nodeCount()) * 16 + int64_t(elementCount()) * 16;
}

bool LargeResult::absent(int32_t s, int32_t e)
{
    return s % 2 == 1 && e % kAbsentEvery == 0;
}

int32_t LargeResult::absentCount(int32_t s) const
{
    // Rounds up because element 0 is itself absent: of 242 elements, 0, 100 and 200 are missing,
    // and (242 + 99) / 100 = 3.
    return s % 2 == 1 ? (elementCount() + kAbsentEvery - 1) / kAbsentEvery : 0;
}

int64_t LargeResult::stepBytes(int32_t s) const
{
    // Time, an empty name, the states, the nodal blocks and the element block.
    return 8 + 4 + int64_t(elementCount()) * 4 + nodalItems() * (4 + int64_t(nodeCount()) * 8)
           + (4 + int64_t(elementCount() - absentCount(s)) * 8);
}

int64_t LargeResult::fileBytes() const
{
    // Must follow the writes in ensure field by field, or a finished file never matches its
    // expected size and is written again at each call. With five items the head is 5 + 4 + 4 + 14
    // + 4 + 72 + 8 = 111 bytes.
    const int64_t head = 5 + 4 + 4 + int64_t(std::strlen(kTitle)) + 4 + ItemRecordBytes(threeItems) + 8;
    int64_t bytes = head + meshBytes() + 16;
    for (int32_t s = 0; s < steps; ++s)
        bytes += stepBytes(s);
    return bytes;
}

LargeResult LargeResult::largest(int32_t steps)
{
    LargeResult result{2, steps};
    // result is always the last grid accepted and bigger the one on trial; the starting grid of 2
    // is returned without a check of its own.
    for (LargeResult bigger = result;; result = bigger) {
        ++bigger.grid;
        if (bigger.fileBytes() > INT32_MAX)
            return result;
    }
}

QString LargeResult::ensure(const QString &folder) const
{
    const QString path = QDir(folder).filePath(QStringLiteral("large-%1x%1-%2%3.qvd")
                                                   .arg(grid)
                                                   .arg(steps)
                                                   .arg(threeItems ? QStringLiteral("-3items") : QString()));
    // Only the size is compared, so a change to the values that keeps the length leaves an old
    // file in use until it is deleted.
    if (QFileInfo(path).size() == fileBytes())
        return path;
    QDir().mkpath(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    BlockWriter w(file);
    w.put("QVD10", 5);
    w.putLong(100);
    w.putText(kTitle);
    const std::vector<int> items = ItemsOf(threeItems);
    w.putLong(static_cast<int32_t>(items.size()));
    for (int i : items) {
        w.putText(kItemNames[i]);
        w.putLong(kItemGroups[i]);
        w.putLong(kItemFlags[i]);
    }
    w.putLong(nodeCount());
    w.putLong(elementCount());
    std::vector<double> xy;
    xy.reserve(size_t(nodeCount()) * 2);
    for (int32_t j = 0; j < grid; ++j)
        for (int32_t i = 0; i < grid; ++i)
            xy.insert(xy.end(), {double(i), double(j)});
    w.put(xy.data(), xy.size() * 8);
    xy = {};
    // Each grid cell: two counter-clockwise triangles over its diagonal.
    std::vector<int32_t> cells;
    cells.reserve(size_t(elementCount()) * 4);
    for (int32_t j = 0; j + 1 < grid; ++j) {
        for (int32_t i = 0; i + 1 < grid; ++i) {
            // Node numbers start at 1 and run along x first, as the coordinates were written. On a
            // 3 x 3 grid the first cell has a = 1, b = 2, c = 5, d = 4, giving triangles 1-2-5 and
            // 1-5-4.
            const int32_t a = j * grid + i + 1, b = a + 1, c = a + grid + 1, d = a + grid;
            cells.insert(cells.end(), {3, a, b, c, 3, a, c, d});
        }
    }
    w.put(cells.data(), cells.size() * 4);
    cells = {};
    for (int k = 0; k < 4; ++k)
        w.putLong(0);

    std::vector<int32_t> states(static_cast<size_t>(elementCount()));
    // Sized for the longer kind of item, then reused for every block.
    std::vector<double> values(size_t(std::max(nodeCount(), elementCount())));
    for (int32_t s = 0; s < steps; ++s) {
        const double load = s + 1;
        w.putDouble(load);
        w.putText("");
        for (int32_t e = 0; e < elementCount(); ++e)
            states[size_t(e)] = absent(s, e) ? -1 : 0;
        w.put(states.data(), states.size() * 4);
        for (int item : items) {
            // Absent elements get no value, so the element block is packed: at step 1 its first
            // value belongs to the second element.
            const auto count = size_t(kItemGroups[item] < 0 ? nodeCount() : elementCount() - absentCount(s));
            for (size_t n = 0; n < count; ++n)
                values[n] = load * std::sin(double(n % 9973) * 1e-3 + item);
            w.putLong(static_cast<int32_t>(count));
            w.put(values.data(), count * 8);
        }
    }
    // The flush must come before the commit, which puts the finished file in place under its name;
    // on failure, nothing partial appears there.
    if (!w.flush() || !file.commit())
        return {};
    return path;
}
