// The three-way merge of settings lists: each letter an entry, capitals a changed entry.
#include "core/ListMerge.h"

#include <gtest/gtest.h>

#include <string>

namespace {

QList<char> entries(const std::string &letters)
{
    return QList<char>(letters.begin(), letters.end());
}

std::string letters(const QList<char> &list)
{
    return std::string(list.begin(), list.end());
}

TEST(ListMerge, MergesWhatEachSideChanged)
{
    const struct
    {
        const char *what;
        std::string base, mine, theirs, merged;
    } cases[] = {
        {"changes of different entries", "abcde", "aBcde", "abcdE", "aBcdE"},
        {"added here, changed there", "abc", "abcd", "aBc", "aBcd"},
        {"removed here, another changed there", "abcd", "acd", "abcD", "acD"},
        {"both added: ours after theirs", "ab", "abx", "aby", "abyx"},
        {"added at the front here: after the hive's entries", "ab", "xab", "abc", "abcx"},
        {"removed there, changed here: stays removed", "abc", "aBc", "ac", "ac"},
        {"changed there, removed here: removed", "abc", "ac", "aBc", "ac"},
        {"changed on both sides: this save's change", "abc", "aXc", "aYc", "aXc"},
        {"inserted there, changed here", "abc", "abC", "axbc", "axbC"},
        {"changed here twice in a row", "abcd", "aBCd", "abcd", "aBCd"},
        {"nothing changed here: theirs", "abc", "abc", "xbz", "xbz"},
        {"a duplicate removed here", "xxx", "xx", "xxxy", "xxy"},
        {"a duplicate added here", "xx", "xxx", "xyx", "xyxx"},
        {"equal entries changed apart", "aaaa", "aaBa", "Caaa", "CaBa"},
        {"empty base, added on both sides", "", "a", "b", "ba"},
        {"all removed here", "ab", "", "ab", ""},
        {"all removed there", "ab", "aB", "", ""},
        {"all empty", "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(letters(listMerge::merge(entries(c.base), entries(c.mine), entries(c.theirs))), c.merged);
    }
}

// A middle too large for the table is aligned by position: the work stays linear, and
// changes in place on both sides still merge.
TEST(ListMerge, ALargeListIsAlignedByPosition)
{
    constexpr qsizetype kSize = 3000; // a middle of 9 million cells
    QList<int> base;
    for (qsizetype i = 0; i < kSize; ++i)
        base.append(int(i));
    QList<int> mine = base;
    mine.first() = -1;
    mine.last() = -2;
    QList<int> theirs = base;
    theirs[kSize / 2] = -3;
    theirs.append(-4);
    QList<int> expected = mine;
    expected[kSize / 2] = -3;
    expected.append(-4);
    EXPECT_EQ(listMerge::merge(base, mine, theirs), expected);

    qsizetype compared = 0;
    const std::vector<qsizetype> from = listMerge::origins(kSize, kSize, [&](qsizetype b, qsizetype s) {
        ++compared;
        return mine[s] == base[b];
    });
    EXPECT_LE(compared, 2 * kSize);
    for (qsizetype i = 0; i < kSize; ++i)
        ASSERT_EQ(from[size_t(i)], i);
}

} // namespace
