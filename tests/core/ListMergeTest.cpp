// The three-way merge of settings lists: each letter an entry, capitals a changed entry.
#include "core/ListMerge.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

QList<char> entries(const std::string &letters)
{
    return QList<char>(letters.begin(), letters.end());
}

std::string letters(const QList<char> &list)
{
    return std::string(list.begin(), list.end());
}

// One merge of letters: base as this instance read it, mine as it holds it, theirs as the
// hive holds it, and the list the merge must give.
struct Case
{
    const char *what;
    std::string base, mine, theirs, merged;
};

// Every list of up to maxLength entries over the letters a, b and c.
std::vector<std::string> shortLists(size_t maxLength)
{
    std::vector<std::string> lists{""};
    for (size_t from = 0; from < lists.size(); ++from) {
        if (lists[from].size() < maxLength) {
            for (const char letter : {'a', 'b', 'c'})
                lists.push_back(lists[from] + letter);
        }
    }
    return lists;
}

// The slot rule read from its statement, one optional slot at a time: a slot past a
// list's end is nullopt.
std::string mergedBySlotRule(const std::string &base, const std::string &mine, const std::string &theirs)
{
    using Slot = std::optional<char>;
    const auto at = [](const std::string &list, size_t i) { return i < list.size() ? Slot(list[i]) : std::nullopt; };
    std::vector<Slot> merged;
    for (size_t i = 0; i < std::max({base.size(), mine.size(), theirs.size()}); ++i) {
        const Slot b = at(base, i);
        const Slot m = at(mine, i);
        const Slot t = at(theirs, i);
        if (m == b)
            merged.push_back(t);
        else if (t == b)
            merged.push_back(m);
        else if (!m)
            merged.push_back(t); // removed here, changed there
        else
            merged.push_back(m);
    }
    while (!merged.empty() && !merged.back())
        merged.pop_back();
    std::string list;
    for (size_t i = 0; i < merged.size(); ++i)
        list += merged[i] ? *merged[i] : base.at(i); // a removed slot before a kept one
    return list;
}

template<class Merge>
void expectMerges(std::initializer_list<Case> cases, Merge merge)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(letters(merge(entries(c.base), entries(c.mine), entries(c.theirs))), c.merged);
    }
}

// Labels a, b, c, ...: what this save stores when the hive holds theirs.
TEST(ListMerge, MergesAsTextLinesMerge)
{
    expectMerges({
        {"changes of different entries", "abcde", "aBcde", "abcdE", "aBcdE"},
        {"both removed b, changed c here", "abc", "aC", "ac", "aC"},
        {"both removed c, added d here", "abc", "abd", "ab", "abd"},
        {"both removed the only entry, added d here", "a", "d", "", "d"},
        {"the same entry added on both sides", "ab", "abx", "abx", "abx"},
        {"changed there, removed here", "abc", "bc", "abZ", "bZ"},
        {"added there, changed here", "abc", "Abc", "abcd", "Abcd"},
        {"removed there, changed here: stays changed", "abc", "aBc", "ac", "aBc"},
        {"changed there, removed here: stays changed", "abc", "ac", "aBc", "aBc"},
        {"removed there, kept here: not made again", "abc", "abc", "ac", "ac"},
        {"changed on both sides: this save's change", "abc", "aXc", "aYc", "aXc"},
        {"different additions at one place: theirs first", "ab", "abx", "aby", "abyx"},
        {"additions sharing their first entry", "ab", "abxz", "abxy", "abxyz"},
        {"an addition there inside the run added here", "a", "axyz", "ay", "ayxz"},
        {"the run added there holds the one added here", "a", "ay", "axyz", "axyz"},
        {"the same additions in other orders", "ab", "axyb", "ayxb", "ayxb"},
        {"one addition there cancels one of two here", "a", "axx", "ax", "axx"},
        {"added at the front here", "ab", "xab", "abc", "xabc"},
        {"inserted there, changed here", "abc", "abC", "axbc", "axbC"},
        {"changed here twice in a row", "abcd", "aBCd", "abcd", "aBCd"},
        {"a duplicate removed here", "xxx", "xx", "xxxy", "xxy"},
        {"a duplicate added here", "xx", "xxx", "xyx", "xyxx"},
        {"equal entries changed apart", "aaaa", "aaBa", "Caaa", "CaBa"},
        {"empty base, added on both sides", "", "a", "b", "ba"},
        {"all removed here", "ab", "", "ab", ""},
        {"all removed there, one changed here", "ab", "aB", "", "B"},
        {"all empty", "", "", "", ""},
        // Runs where which entry became which is a guess on a side, in both save orders.
        {"changed alike, the entry before removed here", "ac", "C", "aC", "C"},
        {"changed alike, the entry before removed there", "ac", "aC", "C", "C"},
        {"one kept here, the other changed there: its form", "fd", "Fd", "D", "D"},
        {"one kept there, the other changed here: its form", "fd", "D", "Fd", "D"},
        {"changed on both, the others removed here", "bce", "Y", "bXe", "Y"},
        {"changed on both, the others removed there", "bce", "bXe", "Y", "Y"},
        {"added alike, an entry removed here", "ce", "nE", "nce", "nE"},
        {"added alike, an entry removed there", "ce", "nce", "nE", "nE"},
        {"each kept one the other changed: both runs", "bcd", "bX", "Yd", "YX"},
    }, [](const auto &base, const auto &mine, const auto &theirs) { return listMerge::mergeAsLines(base, mine, theirs); });
}

// Series styles 1, 2, 3, ... (digits; 0 is the tenth): a slot holds one series' style.
TEST(ListMerge, MergesSlotBySlot)
{
    expectMerges({
        {"swapped here, one changed there", "1234567890", "2134567890", "12345B7890", "21345B7890"},
        {"both changed one: this save's", "1234567890", "A234567890", "B234567890", "A234567890"},
        {"swapped there, one changed here", "1234567890", "A234567890", "1243567890", "A243567890"},
        {"added here and there: this save's", "123", "1234", "1235", "1234"},
        {"the same added here and there: one slot", "123", "1234", "1234", "1234"},
        {"removed here from the end, changed there", "1234", "12", "1B34", "1B"},
        {"removed here, changed there: changed", "123", "12", "12C", "12C"},
        {"removed there, changed here: changed", "123", "12C", "12", "12C"},
        {"removed there, changed here: the slot before stays", "1234", "123D", "12", "123D"},
        {"removed there, kept here: stays removed", "1234", "1234", "12", "12"},
        {"removed here, one added there: the slot stays", "123", "12", "1234", "1234"},
        {"removed there, one added here: the slots stay", "1234", "12345", "12", "12345"},
    }, listMerge::mergeBySlot<char>);
}

// The slot merge against its rule, for every base, mine and theirs of up to three slots:
// both orders of two saves are among them (A then B is mine B, theirs A).
TEST(ListMerge, SlotMergeFollowsItsRuleForEveryShortList)
{
    const std::vector<std::string> lists = shortLists(3);
    for (const std::string &base : lists) {
        for (const std::string &mine : lists) {
            for (const std::string &theirs : lists) {
                SCOPED_TRACE(base + ": " + mine + " here, " + theirs + " there");
                ASSERT_EQ(letters(listMerge::mergeBySlot(entries(base), entries(mine), entries(theirs))),
                          mergedBySlotRule(base, mine, theirs));
            }
        }
    }
}

// A save whose hive still holds what this instance read stores exactly what it holds, and
// an instance that changed nothing stores what the hive holds: for every pair of short
// lists over three letters, reorders, duplicates and rotations among them.
TEST(ListMerge, AnUnchangedSideGivesTheOtherExactly)
{
    const std::vector<std::string> lists = shortLists(4);
    for (const std::string &base : lists) {
        for (const std::string &side : lists) {
            SCOPED_TRACE(base + " -> " + side);
            const QList<char> b = entries(base);
            const QList<char> s = entries(side);
            ASSERT_EQ(letters(listMerge::mergeAsLines(b, s, b)), side);
            ASSERT_EQ(letters(listMerge::mergeAsLines(b, b, s)), side);
            ASSERT_EQ(letters(listMerge::mergeBySlot(b, s, b)), side);
            ASSERT_EQ(letters(listMerge::mergeBySlot(b, b, s)), side);
        }
    }
}

// An entry that counts the comparisons made of it.
struct Counted
{
    int value;
    static inline qsizetype compared = 0;

    friend bool operator==(const Counted &a, const Counted &b)
    {
        ++compared;
        return a.value == b.value;
    }
};

// Runs both sides inserted at one place are matched entry by entry up to the table's
// bound; larger ones are kept whole, and the work stays linear (the entries around the
// runs are compared to align the lists).
TEST(ListMerge, RunsInsertedAtOnePlaceAreMatchedUpToTheBound)
{
    for (const qsizetype size : {1000, 3000}) {
        SCOPED_TRACE(size);
        const QList<Counted> base{Counted{-1}, Counted{-2}};
        QList<Counted> mine;
        QList<Counted> theirs;
        for (qsizetype i = 0; i < size; ++i) {
            mine.append(Counted{int(i)});
            theirs.prepend(Counted{int(i)});
        }
        mine.prepend(base.first());
        theirs.prepend(base.first());
        mine.append(base.last());
        theirs.append(base.last());
        Counted::compared = 0;
        const QList<Counted> merged = listMerge::mergeAsLines(base, mine, theirs);
        EXPECT_GT(Counted::compared, 0);
        if (size * size <= listMerge::kMaxTableCells) {
            EXPECT_EQ(merged.size(), size + 2);
            EXPECT_GE(Counted::compared, size);
            EXPECT_LE(Counted::compared, size * size);
        } else {
            EXPECT_EQ(merged.size(), 2 * size + 2);
            EXPECT_LE(Counted::compared, 2 * size);
        }
    }
}

// A large run both sides changed in a guess (every entry changed and two removed here,
// every entry changed there) merges in linear work: this save's run stands.
TEST(ListMerge, AGuessedRunOfALargeListStaysLinear)
{
    constexpr int kSize = 3000;
    QList<Counted> base, mine, theirs;
    for (int i = 0; i < kSize; ++i) {
        base.append(Counted{i});
        if (i >= 2)
            mine.append(Counted{kSize + i});
        theirs.append(Counted{-1 - i});
    }
    Counted::compared = 0;
    const QList<Counted> merged = listMerge::mergeAsLines(base, mine, theirs);
    EXPECT_GT(Counted::compared, 0);
    EXPECT_LE(Counted::compared, 4 * kSize);
    ASSERT_EQ(merged.size(), mine.size());
    for (qsizetype i = 0; i < merged.size(); ++i)
        ASSERT_EQ(merged[i].value, mine[i].value);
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
    EXPECT_EQ(listMerge::mergeAsLines(base, mine, theirs), expected);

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
