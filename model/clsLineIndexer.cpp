// Sorted node-pair index used to match element sides through their end nodes.
#include "model/clsLineIndexer.h"

#include "platform/vb/Runtime.h"
#include "platform/vb/WholeFile.h"


#include <utility>

namespace {

// Puts the smaller node first, so (7, 3) and (3, 7) share the key (3, 7) and a side is found from
// either direction.
LineIndexEntry Ordered(int32_t n1, int32_t n2, int32_t number = 0)
{
    if (n1 > n2)
        std::swap(n1, n2);
    return {n1, n2, number};
}

} // namespace

// Positive when a sorts before b, the reverse of the usual comparator sign: (2, 5) against (2, 9)
// gives 1.
int32_t clsLineIndexer::CompareLines(const LineIndexEntry &a, const LineIndexEntry &b)
{
    // Compared directly rather than by subtraction, which overflows for far-apart indexes.
    if (a.Node1 != b.Node1)
        return a.Node1 < b.Node1 ? 1 : -1;
    if (a.Node2 != b.Node2)
        return a.Node2 < b.Node2 ? 1 : -1;
    return 0;
}

int32_t clsLineIndexer::SearchLine(int32_t n1, int32_t n2) const
{
    const LineIndexEntry pair = Ordered(n1, n2);
    int32_t lo = 0;
    int32_t hi = Count() - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t c = CompareLines(m_entries[static_cast<size_t>(mid)], pair);
        if (c == 0)
            return mid;
        // The middle entry sorts after the pair, so only the lower half can still hold it.
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

int32_t clsLineIndexer::Add(int32_t n1, int32_t n2, int32_t nIndex)
{
    const int32_t found = SearchLine(n1, n2);
    // A pair already held keeps its first number, and nIndex is dropped.
    if (found >= 0)
        return found;
    const LineIndexEntry entry = Ordered(n1, n2, nIndex);
    m_entries.push_back(entry);
    size_t i = m_entries.size() - 1;
    // Larger entries move up one place to keep the ascending order SearchLine needs: adding (5, 2)
    // to (1, 4), (3, 7) stores (2, 5) at position 1. Positions returned earlier may shift.
    while (i > 0 && CompareLines(m_entries[i - 1], entry) < 0) {
        m_entries[i] = m_entries[i - 1];
        --i;
    }
    m_entries[i] = entry;
    return static_cast<int32_t>(i);
}

// Here nNum is a position in the sorted order, and the result is the number stored there.
int32_t clsLineIndexer::GetIndexByNumber(int32_t nNum) const
{
    if (nNum < 0 || nNum >= Count())
        return -1;
    return m_entries[static_cast<size_t>(nNum)].Number;
}

int32_t clsLineIndexer::Index(int32_t n1, int32_t n2) const
{
    const int32_t pos = SearchLine(n1, n2);
    // Unlike SearchLine, gives the stored number, which later insertions leave unchanged.
    return pos < 0 ? -1 : m_entries[static_cast<size_t>(pos)].Number;
}

bool clsLineIndexer::dumpLineInfo() const
{
    QString text;
    for (const LineIndexEntry &e : m_entries)
        text += QStringLiteral("[ %1, %2] --- %3\r\n")
                    .arg(e.Node1, 5)
                    .arg(e.Node2, 5)
                    .arg(e.Number, 5);
    return vb::WriteWholeFile(vb::AppPath() + QStringLiteral("line.info.txt"), text.toLatin1());
}
