// The pick list keeps one kind of object at a time.
#include "core/clsMouse.h"

#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

// Drives clsMouse through adding, indexing, removing and clearing. The first entry after an empty
// state fixes the kind, entries of another kind are then ignored, and duplicates are kept;
// emptying the list frees the kind again.
TEST(clsMouse, KeepsOneKind)
{
    clsMouse picks;
    EXPECT_EQ(picks.ObjectType(), pickNothing);
    picks.Add(5, pickNodes);
    picks.Add(7, pickElements);
    EXPECT_EQ(picks.Count(), 1);
    EXPECT_EQ(picks.ObjectType(), pickNodes);
    picks.Add(5, pickNodes);
    ASSERT_EQ(picks.Count(), 2);
    EXPECT_EQ(picks.Item(0), 5);
    EXPECT_EQ(picks.Item(1), 5);
    EXPECT_THROW(picks.Item(2), vb::Error);
    EXPECT_THROW(picks.Item(-1), vb::Error);

    picks.Clear();
    EXPECT_EQ(picks.Count(), 0);
    EXPECT_EQ(picks.ObjectType(), pickNothing);
    picks.Add(3, pickElements);
    EXPECT_EQ(picks.ObjectType(), pickElements);
}

TEST(clsMouse, RemoveEmptiesTheKindWithTheLastEntry)
{
    clsMouse picks;
    picks.Remove(0);
    EXPECT_EQ(picks.Count(), 0);
    for (int32_t n : {1, 2, 3})
        picks.Add(n, pickNodes);
    // An index outside the list removes the last entry: 1, 2, 3 becomes 1, 2. Further down, index
    // 5 takes the one entry left.
    picks.Remove(-1);
    EXPECT_EQ(picks.Count(), 2);
    EXPECT_EQ(picks.Item(1), 2);
    picks.Remove(0);
    EXPECT_EQ(picks.Item(0), 2);
    EXPECT_EQ(picks.ObjectType(), pickNodes);
    picks.Remove(5);
    EXPECT_EQ(picks.Count(), 0);
    EXPECT_EQ(picks.ObjectType(), pickNothing);
}
