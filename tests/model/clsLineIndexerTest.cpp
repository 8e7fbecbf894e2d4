// The sorted node-pair index behind side matching.
#include "model/clsLineIndexer.h"

#include "platform/vb/Runtime.h"

#include <QFile>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

TEST(clsLineIndexer, PairIsUnorderedAndFirstNumberIsKept)
{
    clsLineIndexer ix;
    EXPECT_EQ(ix.SearchLine(2, 5), -1);
    EXPECT_EQ(ix.Index(2, 5), -1);
    EXPECT_EQ(ix.Count(), 0);

    const int32_t pos = ix.Add(5, 2, 7);
    EXPECT_EQ(ix.Index(2, 5), 7);
    EXPECT_EQ(ix.Add(2, 5, 9), pos);
    EXPECT_EQ(ix.Index(5, 2), 7);
    EXPECT_EQ(ix.SearchLine(5, 2), pos);
    EXPECT_EQ(ix.Count(), 1);
    EXPECT_EQ(ix.Index(2, 6), -1);
    EXPECT_EQ(ix.SearchLine(5, 5), -1);
}

TEST(clsLineIndexer, InsertionsOutOfOrderKeepTheListSorted)
{
    struct Case
    {
        int32_t n1, n2, number, pos; // pos: position returned when added
    };
    const std::vector<Case> cases = {
        {4, 9, 0, 0},             // first entry
        {1, 3, 1, 0},             // before everything
        {9, 12, 2, 2},            // after everything
        {4, 7, 3, 1},             // same Node1, smaller Node2: before (4, 9)
        {10, 4, 4, 3},            // given reversed: (4, 10) lands after (4, 9)
        {INT_MAX, INT_MIN, 5, 0}, // far-apart indexes must not overflow the comparison
        {0, INT_MAX, 6, 1},
    };
    clsLineIndexer ix;
    for (const Case &c : cases)
        EXPECT_EQ(ix.Add(c.n1, c.n2, c.number), c.pos) << c.n1 << ", " << c.n2;

    // Sorted: (MIN,MAX) (0,MAX) (1,3) (4,7) (4,9) (4,10) (9,12).
    const std::vector<int32_t> numbers = {5, 6, 1, 3, 0, 4, 2};
    ASSERT_EQ(ix.Count(), static_cast<int32_t>(numbers.size()));
    for (int32_t i = 0; i < ix.Count(); ++i)
        EXPECT_EQ(ix.GetIndexByNumber(i), numbers[static_cast<size_t>(i)]) << i;
    for (const Case &c : cases) {
        EXPECT_EQ(ix.Index(c.n2, c.n1), c.number);
        EXPECT_EQ(ix.GetIndexByNumber(ix.SearchLine(c.n1, c.n2)), c.number);
    }
}

TEST(clsLineIndexer, PositionsOutsideTheListGiveMinusOne)
{
    clsLineIndexer ix;
    EXPECT_EQ(ix.GetIndexByNumber(0), -1);
    ix.Add(1, 2, 8);
    ix.Add(3, 4, 9);
    for (const int32_t n : {-1, 2, 3, INT_MIN, INT_MAX})
        EXPECT_EQ(ix.GetIndexByNumber(n), -1) << n;
    EXPECT_EQ(ix.GetIndexByNumber(1), 9);
}

// Both dumps in one test: the file lives in the program folder, which the test
// processes share when they run side by side.
TEST(clsLineIndexer, DumpWritesOneAlignedLinePerEntryInOrder)
{
    const QString path = vb::AppPath() + QStringLiteral("line.info.txt");
    const auto dumped = [&path](const clsLineIndexer &ix) {
        EXPECT_TRUE(ix.dumpLineInfo());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        QFile::remove(path);
        return text;
    };

    EXPECT_TRUE(dumped(clsLineIndexer()).isEmpty());

    clsLineIndexer ix;
    ix.Add(12, 3, 0);
    ix.Add(1, 123456, 17);
    ix.Add(-4, 3, 12345);
    EXPECT_EQ(dumped(ix), QByteArray("[    -4,     3] --- 12345\r\n"
                                     "[     1, 123456] ---    17\r\n"
                                     "[     3,    12] ---     0\r\n"));
}
