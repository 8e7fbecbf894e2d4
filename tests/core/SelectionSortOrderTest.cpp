// The selection sort's order found in n log n agrees with the sort itself, exchanges
// carrying items past their equals included.
#include "core/SelectionSortOrder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The selection sort as written: the first smallest of the rest is exchanged forward.
std::vector<size_t> selectionSorted(std::vector<int> keys)
{
    std::vector<size_t> items(keys.size());
    std::iota(items.begin(), items.end(), size_t(0));
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        size_t m = i;
        for (size_t j = i + 1; j < keys.size(); ++j)
            if (keys[j] < keys[m])
                m = j;
        std::swap(keys[i], keys[m]);
        std::swap(items[i], items[m]);
    }
    return items;
}

std::vector<size_t> replayed(const std::vector<int> &keys)
{
    return SelectionSortOrder(SortRanks(keys.size(), [&keys](size_t a, size_t b) { return keys[a] < keys[b]; }));
}

} // namespace

TEST(SelectionSortOrder, AgreesWithTheSortItReplays)
{
    EXPECT_EQ(replayed({}), std::vector<size_t>{});
    EXPECT_EQ(replayed({7}), std::vector<size_t>{0});
    // 100, 100, -100: -100 is exchanged with the first 100, which ends up last.
    EXPECT_EQ(replayed({100, 100, -100}), (std::vector<size_t>{2, 1, 0}));
    EXPECT_EQ(SortRanks(4, [](size_t a, size_t b) { return a / 2 < b / 2; }), (std::vector<size_t>{0, 0, 1, 1}));

    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<int> keys(random() % 40);
        for (int &k : keys)
            k = int(random() % 6);
        ASSERT_EQ(replayed(keys), selectionSorted(keys)) << "round " << round;
    }
}
