// The string list: most-recent-first insertion, lookup, removal, sorting, macros.
#include "core/clsStringArray.h"

#include "core/mdApplication.h"
#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

namespace {

// Covers clsStringArray, a list of texts that each carry private data, and ExpandMacros, which
// takes such a list as its table of placeholders and replacements. listOf fills a list in table
// mode, giving each text its own name plus "-data", so that a test can see whether the pair stays
// together when entries move; itemsOf turns the texts back into a plain list for comparison.
clsStringArray listOf(const QStringList &items)
{
    clsStringArray list;
    for (const QString &item : items)
        list.Add(item, true, item + QStringLiteral("-data"));
    return list;
}

QStringList itemsOf(const clsStringArray &list)
{
    QStringList items;
    for (int32_t i = 0; i < list.Count(); ++i)
        items << list.Item(i);
    return items;
}

} // namespace

TEST(clsStringArray, MostRecentFirstMovesAnEqualEntryToTheFront)
{
    clsStringArray list = listOf({"a", "b", "/Data/C.qvd", "d"});
    // The match ignores case. The old entry leaves index 2, the new spelling and data go to the
    // front, and the count stays 4.
    EXPECT_EQ(list.Add(QStringLiteral("/data/c.QVD"), false, QStringLiteral("new")), 4);
    EXPECT_EQ(itemsOf(list), (QStringList{"/data/c.QVD", "a", "b", "d"}));
    EXPECT_EQ(list.PrivateData(0), QStringLiteral("new"));
    EXPECT_EQ(list.PrivateData(1), QStringLiteral("a-data"));
    EXPECT_EQ(list.PrivateData(3), QStringLiteral("d-data"));

    // Without further arguments Add puts the text in front and leaves its private data empty.
    EXPECT_EQ(list.Add(QStringLiteral("e")), 5);
    EXPECT_EQ(itemsOf(list), (QStringList{"e", "/data/c.QVD", "a", "b", "d"}));
    EXPECT_EQ(list.PrivateData(0), QString());

    clsStringArray ten = listOf({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    // The list has no limit at ten entries.
    EXPECT_EQ(ten.Add(QStringLiteral("x")), 11);
}

TEST(clsStringArray, TableModeKeepsDuplicates)
{
    clsStringArray list = listOf({"a"});
    EXPECT_EQ(list.Add(QStringLiteral("a"), true, QStringLiteral("2")), 2);
    EXPECT_EQ(itemsOf(list), (QStringList{"a", "a"}));
    EXPECT_EQ(list.PrivateData(1), QStringLiteral("2"));
}

TEST(clsStringArray, FindItemAndAccessors)
{
    clsStringArray list = listOf({"Alpha", "beta"});
    // The second argument picks what is searched: 0 the texts, 1 the private data. Another value
    // finds nothing and gives -1.
    EXPECT_EQ(list.FindItem(QStringLiteral("BETA"), 0), 1);
    EXPECT_EQ(list.FindItem(QStringLiteral("alpha-DATA"), 1), 0);
    EXPECT_EQ(list.FindItem(QStringLiteral("alpha-data"), 0), -1);
    EXPECT_EQ(list.FindItem(QStringLiteral("Alpha"), 2), -1);

    list.setItem(1, QStringLiteral("gamma"));
    list.setPrivateData(1, QStringLiteral("g"));
    EXPECT_EQ(list.Item(1), QStringLiteral("gamma"));
    EXPECT_EQ(list.PrivateData(1), QStringLiteral("g"));
    EXPECT_THROW(list.Item(2), vb::Error);
    EXPECT_THROW(list.PrivateData(-1), vb::Error);
    EXPECT_THROW(list.setItem(2, QString()), vb::Error);
    EXPECT_THROW(list.setPrivateData(5, QString()), vb::Error);
}

TEST(clsStringArray, RemoveOutOfRangeTakesTheLast)
{
    clsStringArray list = listOf({"a", "b", "c", "d"});
    list.Remove(1);
    EXPECT_EQ(itemsOf(list), (QStringList{"a", "c", "d"}));
    EXPECT_EQ(list.PrivateData(1), QStringLiteral("c-data"));
    // Both -1 and Count() lie outside the list and take the last entry; on an empty list Remove
    // does nothing.
    list.Remove(-1);
    EXPECT_EQ(itemsOf(list), (QStringList{"a", "c"}));
    list.Remove(list.Count());
    EXPECT_EQ(itemsOf(list), QStringList{"a"});
    list.Remove(0);
    EXPECT_EQ(list.Count(), 0);
    list.Remove(0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(clsStringArray, SortMovesPrivateDataWithTheText)
{
    clsStringArray list = listOf({"b", "C", "a", "B2"});
    list.Sort();
    // Order ignores case, so b comes before B2 and C last. Sort(1) gives the reverse.
    EXPECT_EQ(itemsOf(list), (QStringList{"a", "b", "B2", "C"}));
    EXPECT_EQ(list.PrivateData(3), QStringLiteral("C-data"));
    list.Sort(1);
    EXPECT_EQ(itemsOf(list), (QStringList{"C", "B2", "b", "a"}));
    EXPECT_EQ(list.PrivateData(0), QStringLiteral("C-data"));

    clsStringArray empty;
    empty.Sort();
    EXPECT_EQ(empty.Count(), 0);
    clsStringArray one = listOf({"x"});
    one.Sort(1);
    EXPECT_EQ(itemsOf(one), QStringList{"x"});
}

TEST(clsStringArray, ExpandMacrosAppliesEntriesInOrder)
{
    clsStringArray macros;
    // Placeholders match by exact case, which leaves %ITEM% as it is.
    macros.Add(QStringLiteral("%item%"), true, QStringLiteral("応力"));
    EXPECT_EQ(mdApplication::ExpandMacros(QStringLiteral("%item% / %item% / %ITEM%"), macros),
              QStringLiteral("応力 / 応力 / %ITEM%"));

    // A replacement may hold a later placeholder, never an earlier one.
    clsStringArray chain;
    // Each entry makes one pass over the whole text: "%a%|%b%" becomes "[%b%]|%b%", then
    // "[<%a%>]|<%a%>". The new %a% stays because its entry has already had its turn.
    chain.Add(QStringLiteral("%a%"), true, QStringLiteral("[%b%]"));
    chain.Add(QStringLiteral("%b%"), true, QStringLiteral("<%a%>"));
    // An entry with an empty placeholder is skipped.
    chain.Add(QString(), true, QStringLiteral("never"));
    EXPECT_EQ(mdApplication::ExpandMacros(QStringLiteral("%a%|%b%"), chain),
              QStringLiteral("[<%a%>]|<%a%>"));

    // Occurrences are found left to right without overlap.
    clsStringArray overlap;
    // In "aaa" the first two letters match and one is left, giving "ba".
    overlap.Add(QStringLiteral("aa"), true, QStringLiteral("b"));
    EXPECT_EQ(mdApplication::ExpandMacros(QStringLiteral("aaa"), overlap), QStringLiteral("ba"));
    EXPECT_EQ(mdApplication::ExpandMacros(QStringLiteral("none"), clsStringArray()), QStringLiteral("none"));
}
