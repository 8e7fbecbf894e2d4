// The order left by a selection sort with exchanges, found in n log n: position by
// position from the front, the smallest of the rest (of equal ones the one standing
// first) is exchanged with the item at that position. Unlike a stable sort, an exchange
// can carry an item past its equals.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

// Dense ranks of n items under a strict weak order: equal items share a rank.
template <class Less> std::vector<size_t> SortRanks(size_t n, Less less)
{
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), less);
    std::vector<size_t> rank(n);
    for (size_t k = 0, r = 0; k < n; ++k) {
        if (k > 0 && less(order[k - 1], order[k]))
            ++r;
        rank[order[k]] = r;
    }
    return rank;
}

// Entry i is the index (into the items as given) of the item that the selection sort
// leaves at position i, the items ranked by rank.
std::vector<size_t> SelectionSortOrder(std::vector<size_t> rank);
