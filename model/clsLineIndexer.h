// A sorted index from unordered node pairs (element sides) to line numbers: a sorted
// array searched by bisection and filled by insertion with shifting.
#pragma once

#include <cstdint>
#include <vector>

struct LineIndexEntry
{
    int32_t Node1 = 0;  // the smaller node index
    int32_t Node2 = 0;  // the larger node index
    int32_t Number = 0; // the number the caller gave the line
};

// Every member takes the pair in either order: (a, b) and (b, a) are the same line.
class clsLineIndexer
{
public:
    // Position of the pair in the sorted list; inserts it with the number nIndex unless
    // it is already there (then its stored number is kept).
    int32_t Add(int32_t n1, int32_t n2, int32_t nIndex);
    int32_t Count() const { return static_cast<int32_t>(m_entries.size()); }
    // Writes "line.info.txt" in the program folder, one entry a line in sorted order.
    // False when the file could not be written (no file is left half written).
    bool dumpLineInfo() const;
    // The number stored at position nNum of the sorted list; -1 outside the list.
    int32_t GetIndexByNumber(int32_t nNum) const;
    // The number stored for the pair; -1 when the pair is not in the index.
    int32_t Index(int32_t n1, int32_t n2) const;
    // Position of the pair in the sorted list; -1 when it is not there.
    int32_t SearchLine(int32_t n1, int32_t n2) const;

private:
    // 1 when a orders before b, -1 when after, 0 for the same pair.
    static int32_t CompareLines(const LineIndexEntry &a, const LineIndexEntry &b);

    std::vector<LineIndexEntry> m_entries; // sorted by Node1, then Node2; no duplicates
};
