// The step names of the step lists: the search for a name by its beginning agrees with the
// names themselves.
#include "core/mdApplication.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// For each from in 0 .. count, the first step at or after from whose name starts with text
// (-1 for none), found by making every name.
std::vector<int32_t> firstNamedFromEach(const QString &text, int32_t count)
{
    // The extra last slot stays -1: it is the answer for from equal to count and the start value
    // of the backward pass.
    std::vector<int32_t> first(size_t(count) + 1, -1);
    // Going backwards lets a slot whose own step does not match take over the answer of the slot
    // after it, so one pass fills the table.
    for (int32_t step = count - 1; step >= 0; --step) {
        const bool starts = mdApplication::StepCaption(step).startsWith(text, Qt::CaseInsensitive);
        first[size_t(step)] = starts ? step : first[size_t(step) + 1];
    }
    return first;
}

TEST(StepCaptionTest, SearchFindsTheFirstStepWhoseNameStartsWithTheText)
{
    // Beside plain beginnings there are near misses: a leading zero, a full-width digit, a doubled
    // space and a number too large for 32 bits. The empty text fits every name, so there the
    // answer is from itself while from is below count.
    const char *const texts[] = {"", "ス", "ステップ", "ステップ - ", "ステップ - 1", "ステップ - 12",
                                 "ステップ - 120", "ステップ - 1234", "ステップ - 9", "ステップ - 99",
                                 "ステップ - 100", "ステップ - 12345", "ステップ - 0", "ステップ - 01",
                                 "ステップ - 1a", "ステップ - 1 ", "ステップ - ２", "ステップ  - 1", "x",
                                 "ステップ - 99999999999"};
    // The counts lie around the places where the numbers gain a digit. With 9 steps "ステップ - 1"
    // fits step 0 only; with 10 it also fits step 9, named "ステップ - 10".
    for (const int32_t count : {0, 1, 9, 10, 11, 99, 100, 101, 1234}) {
        for (const char *typed : texts) {
            const QString text = QString::fromUtf8(typed);
            SCOPED_TRACE(testing::Message() << count << " steps, \"" << typed << '"');
            const std::vector<int32_t> expected = firstNamedFromEach(text, count);
            for (int32_t from = 0; from <= count; ++from)
                ASSERT_EQ(mdApplication::FindStepCaption(text, from, count), expected[size_t(from)]) << "from " << from;
            // A negative from searches like 0.
            EXPECT_EQ(mdApplication::FindStepCaption(text, -1, count), expected[0]);
        }
    }
}

// The list is too long to make every name, so the answers are written out. Names count from 1:
// number 2147483647 is step 2147483646.
TEST(StepCaptionTest, SearchReachesTheLastStepOfTheLongestList)
{
    constexpr int32_t kCount = std::numeric_limits<int32_t>::max();
    const struct
    {
        const char *text;
        int32_t from;
        // The numbers from 300000000 to 399999999 are the last that begin with 3, since 3000000000
        // is past the end. A search from step 400000000 therefore finds nothing, while step
        // 300000000, named 300000001, is its own answer.
        int32_t step;
    } cases[] = {{"ステップ - 2147483647", 0, kCount - 1}, {"ステップ - 2147483648", 0, -1},
                 {"ステップ - 21474836470", 0, -1},      {"ステップ - 2", kCount - 10, kCount - 10},
                 {"ステップ - 3", 400'000'000, -1},      {"ステップ - 3", 300'000'000, 300'000'000},
                 {"ステップ - 1", 1'999'999'999, -1},     {"ス", kCount - 1, kCount - 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mdApplication::FindStepCaption(QString::fromUtf8(c.text), c.from, kCount), c.step) << c.from;
    }
}

} // namespace
