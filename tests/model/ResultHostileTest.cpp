// Damaged and hostile result files: refused or trimmed, never a crash, a hang or a
// huge allocation.
#include "ModelTestSupport.h"


#include <climits>
#include <functional>

using namespace mdVelornResultModel;

namespace {

// A valid file of one nodal item, three nodes and one triangle, written up to the
// reserved Longs; each field can be replaced.
struct Fields
{
    // These fields change only the numbers written, never the amount of data: Head adds no title
    // or name bytes and always writes three nodes and three node numbers. A larger count therefore
    // claims data the file does not hold.
    int32_t titleLength = -1;
    int32_t itemCount = 1;
    int32_t nameLength = 0;
    int32_t nodeCount = 3;
    int32_t elementCount = 1;
    int32_t elementNodes = 3;
};

QByteArray Head(const Fields &f)
{
    ResultFileWriter w;
    w.raw("QVD10").putLong(100).putLong(f.titleLength);
    // After the item count come the item's name length, its group (-1, nodal) and a last Long.
    w.putLong(f.itemCount).putLong(f.nameLength).putLong(-1).putLong(0);
    w.meshCounts(f.nodeCount, f.elementCount);
    const double xy[] = {0, 0, 1, 0, 0, 1};
    w.nodes(xy);
    w.putLong(f.elementNodes).putLong(1).putLong(2).putLong(3);
    w.reserved();
    return w.bytes();
}

// The value count written and the number of values that follow are separate, so a record can claim
// more than it holds. A record takes 8 + 3 * 4 = 20 bytes plus 8 per value; the middle Long, 0, is
// the state of the only element.
QByteArray Step(double time, int32_t nameLength, int32_t valueCount, int values)
{
    ResultFileWriter w;
    w.putDouble(time).putLong(nameLength).putLong(0).putLong(valueCount);
    for (int i = 0; i < values; ++i)
        w.putDouble(i);
    return w.bytes();
}

} // namespace

TEST_F(ModelTest, RefusesFilesWithBadOrIncompleteBlocks)
{
    const QByteArray good = Head({});
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The large counts also probe size arithmetic: 1 << 29 node numbers of 4 bytes make 2^31
    // bytes, one more than a signed 32-bit size can hold. The cut at 27 falls in the item's last
    // Long, as signature, version, title length and item count take 17 bytes and the item 12.
    const Case cases[] = {
        {"signature only", "QVD10"},
        {"cut in the version", "QVD10\x64"},
        {"title longer than the file", Head({.titleLength = INT32_MAX})},
        {"no items", Head({.itemCount = 0})},
        {"negative item count", Head({.itemCount = -7})},
        {"absurd item count", Head({.itemCount = INT32_MAX})},
        {"item count beyond the file", Head({.itemCount = 6})},
        {"item name beyond the file", Head({.nameLength = 1 << 30})},
        {"no nodes", Head({.nodeCount = 0})},
        {"negative node count", Head({.nodeCount = INT32_MIN})},
        {"absurd node count", Head({.nodeCount = INT32_MAX})},
        {"negative element count", Head({.elementCount = -1})},
        {"absurd element count", Head({.elementCount = INT32_MAX})},
        {"element node count beyond the file", Head({.elementNodes = 1 << 29})},
        {"cut in the items", good.left(27)},
        {"cut in the nodes", good.left(60)},
        {"cut in the elements", good.left(95)},
        {"cut in the reserved Longs", good.left(good.size() - 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The model starts with a result open and a step loaded, so the checks below prove that a
        // refused open clears the earlier result. A fresh model would pass most of them anyway.
        ResultModel m = open(ResultFileWriter::workedExample());
        ASSERT_TRUE(LoadStep(0, 0, m, false, -1));
        EXPECT_FALSE(OpenResultFile(write(c.bytes), m));
        EXPECT_TRUE(IsResultClosed(m));
        EXPECT_EQ(m.Path, "");
        EXPECT_EQ(m.CurrentStep, -1);
        EXPECT_EQ(m.CurrentItem, -1);
        EXPECT_EQ(m.BaseStep, -1);
        // The lists must agree with the item count even after a refusal, so that loops over
        // ItemCount stay inside them.
        EXPECT_EQ(m.Items.size(), static_cast<size_t>(m.ItemCount));
        EXPECT_EQ(m.Values.size(), static_cast<size_t>(m.ItemCount));
        EXPECT_EQ(m.Mesh.NodeCount, 0);
        EXPECT_FALSE(LoadStep(0, 0, m, false, -1));
    }
}

TEST_F(ModelTest, IndexesOnlyCompleteStepRecords)
{
    const QByteArray head = Head({});
    struct Case
    {
        const char *name;
        QByteArray steps;
        int32_t stepCount;
    };
    const QByteArray one = Step(1, 0, 3, 3);
    // A record that does not fit ends the index, but the steps before it stay and the open
    // succeeds. In the last case the negative lengths count as none, so the first record is 20
    // bytes long and the next one is found right behind it.
    const Case cases[] = {
        {"two complete steps", one + Step(2, 0, 3, 3), 2},
        {"last step cut in its values", one + Step(2, 0, 3, 3).chopped(1), 1},
        {"last step cut in its time", one + QByteArray(5, '\0'), 1},
        {"absurd value count", one + Step(2, 0, INT32_MAX, 1), 1},
        {"name beyond the file", one + Step(2, INT32_MAX, 3, 3), 1},
        {"negative name length and value count", Step(1, -9, -4, 0) + one, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResultModel m = open(head + c.steps);
        ASSERT_EQ(m.StepCount, c.stepCount);
        for (int32_t s = 0; s < m.StepCount; ++s)
            EXPECT_TRUE(LoadStep(s, 0, m, false, 0));
        // The step right after the last indexed one must be refused, even where the file holds
        // part of its record.
        EXPECT_FALSE(LoadStep(m.StepCount, 0, m, false, 0));
    }
}

TEST_F(ModelTest, NegativeValueCountIsNone)
{
    ResultModel m = open(Head({}) + Step(0, 0, -4, 0));
    ASSERT_TRUE(LoadStep(0, 0, m, false, -1));
    // A step without a name is given one made from its time, with three decimals.
    EXPECT_EQ(m.Steps[0].Name, "Time : 0.000");
    EXPECT_EQ(m.Values[0].Count, 0);
    EXPECT_TRUE(m.Values[0].Values.empty());
    // Every node still has a value to show, 0, although the item has none.
    EXPECT_EQ(m.Mesh.Value, (std::vector<float>{0, 0, 0}));
}

// Node numbers outside 1..node count reach every part of the model without indexing
// outside an array (run under a sanitizer to see it).
TEST_F(ModelTest, NodeNumbersOutOfRangeAreSafeEverywhere)
{
    ResultFileWriter::Result r;
    r.items = {{QString(), 0, 1}, {QString(), -1, 2}};
    r.nodeCount = 3;
    r.elements = {{0, 4, -1}, {1, 2, INT32_MAX}, {INT32_MIN, 3, 1}, {2, 2}};
    // The blocks do not fit either: the first step gives five values for four elements of group 0,
    // the second none for the nodal item.
    r.steps = {{1.0, QString(), {0, 0, 0, 0}, {{1, 2, 3, 4, 5}, {1, 2, 3}}},
               {2.0, QString(), {0, -1, 0, 1}, {{1, 2}, {}}}};
    ResultModel m = open(r);
    // Node 1 of the file is index 0; elements 1 and 2 use it, and their out-of-range numbers add
    // nothing.
    EXPECT_EQ(m.Mesh.AdjCount(0), 2);
    for (int32_t step : {0, 1}) {
        for (int32_t item : {0, 1}) {
            ASSERT_TRUE(LoadStep(step, item, m, false, 0));
            // Counts follow the mesh, not the block: three nodes and four elements in both steps.
            // The calls whose results are dropped are there only to run over the bad numbers.
            for (bool d : {false, true}) {
                EXPECT_EQ(GetNodeValues(d, m.Mesh).Count, 3);
                EXPECT_EQ(GetDisplacementX(m, d).Count, 3);
                GetDisplacementY(m, d);
                GetItemValues(item, m, d);
            }
            EXPECT_EQ(ExpandElementValues(0, m.Mesh, m.Values[0]).Count, 4);
        }
    }
    // In the last step loaded, element 1 is absent; element 2 still covers nodes 1 and 3, and
    // element 3 covers node 2.
    EXPECT_EQ(m.Mesh.Present, (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(m.Mesh.ElementNeighbours(0)[0], -1);
}

// An element node count below 1 is none: no nodes and no sides, and the elements after
// it keep theirs.
TEST_F(ModelTest, NegativeElementNodeCountIsNone)
{
    const double xy[] = {0, 0, 1, 0, 0, 1};
    const int32_t states[] = {0, 0};
    ResultFileWriter w;
    w.header(QStringLiteral("demo")).items({{QString(), 0, 0}}).meshCounts(3, 2).nodes(xy);
    // The count -2 is written with no node numbers behind it, so the next element starts at the
    // very next Long.
    w.putLong(-2).element({1, 2, 3}).reserved();
    w.stepHead(1.0, QStringLiteral("first"), states).block({5.0, 6.0});
    ResultModel m = open(w.bytes());
    EXPECT_EQ(m.Mesh.Elements()[0].NodeCount(), 0);
    EXPECT_TRUE(m.Mesh.Elements()[0].Nodes.empty());
    EXPECT_EQ(m.Mesh.Elements()[1].NodeCount(), 3);
    EXPECT_EQ(m.Mesh.Shape->SideCount, 3);
    ASSERT_TRUE(LoadStep(0, 0, m, false, -1));
    EXPECT_TRUE(m.Mesh.ElementNeighbours(0).empty());
    const auto sides = m.Mesh.ElementNeighbours(1);
    EXPECT_EQ(std::vector<int32_t>(sides.begin(), sides.end()), (std::vector<int32_t>{-1, -1, -1}));
    // The nodes belong to element 1 alone, so they all show its 6; the 5 of the empty element
    // reaches no node.
    EXPECT_EQ(m.Mesh.Value, (std::vector<float>{6, 6, 6}));
}

// Many items over many nodes and no standard step: the standard lists hold their zeros
// without storing them, while the differences read them as zeros.
TEST_F(ModelTest, StandardZerosOfManyItemsTakeNoStorage)
{
    // Stored in full, the zeros would be 20,000 * 40,000 = 800 million floats, about 3.2 GB.
    constexpr int32_t kItems = 20000;
    constexpr int32_t kNodes = 40000;
    std::vector<double> xy(2 * kNodes, 0.0);
    const int32_t states[] = {0};
    ResultFileWriter w;
    w.header(QString()).items(std::vector<ResultFileWriter::Item>(kItems, {QString(), -1, 0}));
    w.meshCounts(kNodes, 1).nodes(xy).element({1, 2, 3}).reserved();
    w.stepHead(0, QString(), states);
    w.block({7.0, -2.0});
    for (int32_t i = 1; i < kItems; ++i)
        w.block(std::span<const double>());
    ResultModel m = open(w.bytes());
    ASSERT_TRUE(LoadStep(0, 0, m, false, -1));
    ASSERT_EQ(m.BaseValues.size(), size_t(kItems));
    for (const ResultValues &list : m.BaseValues) {
        ASSERT_EQ(list.Count, kNodes);
        // The capacity is checked, not the size, because an emptied vector can still hold its
        // memory.
        ASSERT_EQ(list.Values.capacity(), 0u);
    }
    const ResultValues d = GetItemValues(0, m, true);
    EXPECT_EQ(d.Values, (std::vector<float>{7, -2}));
    EXPECT_EQ(d.Max, 7.0f);
    EXPECT_EQ(d.Min, -2.0f);
    // The difference has the length of the stored list in either order: 7 - 0 and -2 - 0, then 0 -
    // 7 and 0 - (-2).
    EXPECT_EQ(SubtractValues(m.Values[0], m.BaseValues[0]).Values, (std::vector<float>{7, -2}));
    EXPECT_EQ(SubtractValues(m.BaseValues[0], m.Values[0]).Values, (std::vector<float>{-7, 2}));
}

// A valid head followed by zeros reads as empty steps of 20 bytes each (time 0, no name,
// state 0, no values): files made sparse with a resize (as truncate makes them) give up
// to kMaxStepCount steps, and more are refused, also when the zeros run to 2 GB.
TEST_F(ModelTest, StepIndexIsBounded)
{
    const QByteArray head = Head({});
    constexpr int64_t kStepBytes = 20;
    const struct
    {
        int64_t zeros;
        int32_t stepCount; // -1: refused
    } cases[] = {
        {kStepBytes * kMaxStepCount, kMaxStepCount},
        {kStepBytes * (kMaxStepCount + 1), -1},
        {(int64_t(1) << 31) - head.size() - 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zeros);
        QFile file(write(head));
        // Growing a file with resize fills the new part with zeros, so no large buffer is needed
        // here.
        ASSERT_TRUE(file.resize(head.size() + c.zeros));
        ResultModel m = open(ResultFileWriter::workedExample());
        EXPECT_EQ(OpenResultFile(file.fileName(), m), c.stepCount >= 0);
        EXPECT_EQ(m.StepCount, std::max(c.stepCount, 0));
        EXPECT_EQ(m.Steps.size(), size_t(m.StepCount));
        if (c.stepCount > 0) {
            EXPECT_EQ(m.Steps.back().Name, "Time : 0.000");
            // Loading the last step shows that the recorded positions hold up to the end of the
            // file.
            EXPECT_TRUE(LoadStep(c.stepCount - 1, 0, m, false, 0));
        } else {
            EXPECT_TRUE(IsResultClosed(m));
        }
        // Removed in each round, so the large files do not pile up until the temporary folder
        // goes.
        file.remove();
    }
}
