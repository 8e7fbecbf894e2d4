// Aligning a list with the list it was made from.
#include "core/ListMerge.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace listMerge {

namespace {

using Equal = std::function<bool(qsizetype base, qsizetype side)>;
using Pairs = std::vector<std::pair<qsizetype, qsizetype>>;

// The aligned pairs (base index, side index) of a longest common subsequence of
// base[b0, b0 + m) and side[s0, s0 + n), in order, through a table of (m + 1) × (n + 1)
// lengths.
Pairs commonSubsequence(qsizetype b0, qsizetype m, qsizetype s0, qsizetype n, const Equal &equal)
{
    // length[i][j]: the longest common subsequence of base[b0 + i, ...) and side[s0 + j, ...).
    const qsizetype width = n + 1;
    std::vector<int32_t> length(size_t((m + 1) * width), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int32_t & { return length[size_t(i * width + j)]; };
    for (qsizetype i = m - 1; i >= 0; --i) {
        for (qsizetype j = n - 1; j >= 0; --j)
            at(i, j) = equal(b0 + i, s0 + j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
    Pairs pairs;
    for (qsizetype i = 0, j = 0; i < m && j < n;) {
        if (equal(b0 + i, s0 + j)) {
            pairs.emplace_back(b0 + i, s0 + j);
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

} // namespace

std::vector<qsizetype> origins(qsizetype baseSize, qsizetype sideSize, const Equal &equal,
                               std::vector<bool> *guessed)
{
    std::vector<qsizetype> from(size_t(sideSize), -1);
    if (guessed)
        guessed->assign(size_t(sideSize), false);
    qsizetype head = 0;
    while (head < baseSize && head < sideSize && equal(head, head)) {
        from[size_t(head)] = head;
        ++head;
    }
    qsizetype tail = 0;
    while (tail < baseSize - head && tail < sideSize - head
           && equal(baseSize - 1 - tail, sideSize - 1 - tail)) {
        from[size_t(sideSize - 1 - tail)] = baseSize - 1 - tail;
        ++tail;
    }
    const qsizetype m = baseSize - head - tail;
    const qsizetype n = sideSize - head - tail;
    Pairs aligned;
    if (m > 0 && n > 0 && (m + 1) <= kMaxTableCells / (n + 1))
        aligned = commonSubsequence(head, m, head, n, equal);
    // The end of the middle closes its last gap.
    aligned.emplace_back(head + m, head + n);
    qsizetype b = head;
    qsizetype s = head;
    for (const auto &[alignedBase, alignedSide] : aligned) {
        const bool even = alignedBase - b == alignedSide - s;
        for (; b < alignedBase && s < alignedSide; ++b, ++s) {
            from[size_t(s)] = b;
            if (guessed && !even)
                (*guessed)[size_t(s)] = true;
        }
        if (alignedSide < head + n)
            from[size_t(alignedSide)] = alignedBase;
        b = alignedBase + 1;
        s = alignedSide + 1;
    }
    return from;
}

} // namespace listMerge
