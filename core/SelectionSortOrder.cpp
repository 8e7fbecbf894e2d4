// The selection sort replayed: a tree over the positions gives the smallest rank of the
// rest, earliest position first, after each exchange.
#include "core/SelectionSortOrder.h"

#include <limits>
#include <utility>

std::vector<size_t> SelectionSortOrder(std::vector<size_t> rank)
{
    const size_t n = rank.size();
    std::vector<size_t> items(n);
    std::iota(items.begin(), items.end(), size_t(0));
    if (n < 2)
        return items;

    constexpr size_t kDone = std::numeric_limits<size_t>::max();
    size_t leaves = 1;
    while (leaves < n)
        leaves *= 2;
    // tree[leaves + p] is position p; inner nodes hold the position of their smaller
    // (rank, position); positions already sorted and padding hold kDone.
    std::vector<size_t> tree(2 * leaves, kDone);
    auto better = [&rank](size_t a, size_t b) {
        if (a == kDone || b == kDone)
            return a == kDone ? b : a;
        return rank[b] < rank[a] ? b : a; // equal ranks: the earlier position (a < b)
    };
    auto update = [&](size_t p, bool done) {
        size_t node = leaves + p;
        tree[node] = done ? kDone : p;
        for (node /= 2; node >= 1; node /= 2)
            tree[node] = better(tree[2 * node], tree[2 * node + 1]);
    };
    for (size_t p = 0; p < n; ++p)
        tree[leaves + p] = p;
    for (size_t node = leaves - 1; node >= 1; --node)
        tree[node] = better(tree[2 * node], tree[2 * node + 1]);

    for (size_t i = 0; i + 1 < n; ++i) {
        const size_t m = tree[1];
        std::swap(items[i], items[m]);
        std::swap(rank[i], rank[m]);
        update(i, true);
        if (m != i)
            update(m, false);
    }
    return items;
}
