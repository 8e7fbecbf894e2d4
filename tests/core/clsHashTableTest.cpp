// The key-value table: lookup without regard to case, lazy ordering, reverse table.
#include "core/clsHashTable.h"

#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

namespace {

// GetItem leaves its arguments alone for an index outside the table, so such an index gives an
// empty key here.
QString keyAt(const clsHashTable &table, int32_t index)
{
    QString key;
    QVariant value;
    table.GetItem(index, key, value);
    return key;
}

} // namespace

TEST(clsHashTable, LookupIgnoresCase)
{
    clsHashTable table;
    EXPECT_EQ(table.findValue(QStringLiteral("x")), -1);
    table.Add(QStringLiteral("Arial"), 1);
    table.Add(QStringLiteral("ＭＳ ゴシック"), 0);
    table.Add(QStringLiteral("Courier"), 0);
    // The index refers to the order the lookup leaves behind, so it is used before anything else
    // is added. Its exact value is left open; only the key found there matters.
    const int32_t i = table.findValue(QStringLiteral("ARIAL"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(keyAt(table, i), QStringLiteral("Arial"));
    EXPECT_EQ(table.GetValue(QStringLiteral("arial")).toInt(), 1);
    EXPECT_GE(table.findValue(QStringLiteral("ＭＳ ゴシック")), 0);
    // A stored key that is merely the beginning of the one sought is no match.
    EXPECT_EQ(table.findValue(QStringLiteral("Arial Black")), -1);
    EXPECT_EQ(table.findValue(QStringLiteral("")), -1);
}

TEST(clsHashTable, LookupSortsTheTable)
{
    clsHashTable table;
    for (const char *key : {"c", "a", "B"})
        table.Add(QString::fromLatin1(key), QString::fromLatin1(key));
    // Nothing has been looked up yet, so the keys still stand in the order they were added: c, a,
    // B.
    EXPECT_EQ(keyAt(table, 0), QStringLiteral("c"));
    // Sorted without regard to case the keys are a, B, c, which puts "b" at 1. An order by
    // character code would put B (66) before a (97) and give 0.
    EXPECT_EQ(table.findValue(QStringLiteral("b")), 1);
    EXPECT_EQ(keyAt(table, 0), QStringLiteral("a"));
    EXPECT_EQ(keyAt(table, 1), QStringLiteral("B"));
    EXPECT_EQ(keyAt(table, 2), QStringLiteral("c"));

    // Out-of-range GetItem leaves the out arguments as they were.
    QString key = QStringLiteral("keep");
    QVariant value = 7;
    table.GetItem(3, key, value);
    table.GetItem(-1, key, value);
    EXPECT_EQ(key, QStringLiteral("keep"));
    EXPECT_EQ(value.toInt(), 7);
}

TEST(clsHashTable, FindsEveryKeyOfALargerTable)
{
    clsHashTable table;
    // Added in descending order, so the lookup has real sorting to do. The keys sort as text, with
    // Key10 before Key2, so an index need not equal the number in its key; the loop below
    // therefore compares the value stored at the index.
    for (int i = 99; i >= 0; --i)
        table.Add(QStringLiteral("Key%1").arg(i), i);
    for (int i = 0; i < 100; ++i) {
        const int32_t index = table.findValue(QStringLiteral("KEY%1").arg(i));
        ASSERT_GE(index, 0) << i;
        EXPECT_EQ(table.getValueByIndex(index).toInt(), i);
    }
    // Three kinds of miss: Key100 would fall between Key10 and Key11, "A" before every key and "Z"
    // after them all.
    EXPECT_EQ(table.findValue(QStringLiteral("Key100")), -1);
    EXPECT_EQ(table.findValue(QStringLiteral("A")), -1);
    EXPECT_EQ(table.findValue(QStringLiteral("Z")), -1);
}

TEST(clsHashTable, ItemGetValueAndSetValue)
{
    clsHashTable table;
    table.Add(QStringLiteral("a"), 1);

    // GetValue answers an absent key with an empty string and, unlike Item below, leaves the table
    // as it is.
    const QVariant absent = table.GetValue(QStringLiteral("zz"));
    EXPECT_EQ(absent.typeId(), QMetaType::QString);
    EXPECT_TRUE(absent.toString().isEmpty());
    EXPECT_EQ(table.Count(), 1);

    EXPECT_FALSE(table.Item(QStringLiteral("zz")).isValid());
    EXPECT_EQ(table.Count(), 2); // reading an absent key adds it

    // SetValue changes existing keys only: "new" is dropped and the count stays 2, while "A" finds
    // "a" and replaces its 1.
    table.SetValue(QStringLiteral("new"), 5);
    EXPECT_EQ(table.Count(), 2);
    table.SetValue(QStringLiteral("A"), 5);
    EXPECT_EQ(table.Item(QStringLiteral("a")).toInt(), 5);

    // setItem replaces or adds: "A" overwrites the entry "a", and "b" joins "a" and "zz" to make
    // three.
    table.setItem(QStringLiteral("A"), 6);
    table.setItem(QStringLiteral("b"), 7);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.GetValue(QStringLiteral("a")).toInt(), 6);
    EXPECT_EQ(table.GetValue(QStringLiteral("B")).toInt(), 7);

    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.findValue(QStringLiteral("a")), -1);
}

TEST(clsHashTable, IndexAccessRaisesOutsideTheTable)
{
    clsHashTable table;
    table.Add(QStringLiteral("a"), 1);
    table.setValueByIndex(0, QStringLiteral("one"));
    EXPECT_EQ(table.getValueByIndex(0).toString(), QStringLiteral("one"));
    // The neighbours on either side of 0, the one valid index.
    for (int32_t n : {-1, 1}) {
        try {
            table.getValueByIndex(n);
            ADD_FAILURE() << "no error for " << n;
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.number(), 9);
        }
        EXPECT_THROW(table.setValueByIndex(n, 0), vb::Error);
    }
}

TEST(clsHashTable, ReverseHashSwapsKeysAndValues)
{
    clsHashTable table;
    table.Add(QStringLiteral("a"), 1);
    table.Add(QStringLiteral("b"), 2);
    clsHashTable reverse = table.CreateReverseHash();
    ASSERT_EQ(reverse.Count(), 2);
    // The number 1 became the text key "1", and the former key "a" is now its value.
    EXPECT_EQ(reverse.GetValue(QStringLiteral("1")).toString(), QStringLiteral("a"));
    EXPECT_EQ(reverse.GetValue(QStringLiteral("2")).toString(), QStringLiteral("b"));
}
