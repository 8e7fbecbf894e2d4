// Reading one item's values at chosen nodes or elements straight from the file answers
// exactly what loading the step and spreading the item's values answers.
#include "ModelTestSupport.h"

#include "model/ItemValueReader.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <limits>

using namespace mdVelornResultModel;

namespace {

// The value count an item's block gets: usually what the states ask for, sometimes one
// more or less, or none (a damaged file).
size_t BlockSize(QRandomGenerator &rng, size_t expected)
{
    // Five draws in eight keep the expected count. In case 0 an expected count of 0 stays 0, since
    // subtracting 1 in size_t would wrap to a huge block.
    switch (rng.bounded(8)) {
    case 0: return expected > 0 ? expected - 1 : 0;
    case 1: return expected + 1;
    case 2: return 0;
    default: return expected;
    }
}

// Each special value comes up once in 40 draws. The negative zero counts because Same compares
// bits, so a lost sign shows.
double RandomValue(QRandomGenerator &rng)
{
    switch (rng.bounded(40)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return 1e300; // beyond the Single range
    case 2: return -0.0;
    default: return rng.bounded(2000.0) - 1000.0;
    }
}

// A mesh of a few elements, nodal items and element items of groups 0 to 2, steps whose
// element states remove, restore and regroup elements.
ResultFileWriter::Result MixedResult(QRandomGenerator &rng)
{
    ResultFileWriter::Result r;
    r.nodeCount = rng.bounded(4, 30);
    const int elements = rng.bounded(3, 30);
    for (int e = 0; e < elements; ++e) {
        std::vector<int32_t> nodes;
        for (int k = rng.bounded(1, 5); k > 0; --k)
            nodes.push_back(rng.bounded(1, r.nodeCount + 1));
        r.elements.push_back(nodes);
    }
    // Either draw can make an item nodal (group -1): 1/4 + 3/4 * 1/4, or 7 in 16.
    for (int i = rng.bounded(1, 5); i > 0; --i)
        r.items.push_back({QString(), rng.bounded(4) == 0 ? -1 : rng.bounded(-1, 3), 0});
    std::vector<int32_t> states = RandomStates(rng, size_t(elements));
    // States carry over from step to step with a few changes. A draw of 0 gives a file without
    // steps.
    for (int s = rng.bounded(0, 7); s > 0; --s) {
        ChangeAFewStates(rng, states);
        ResultFileWriter::Step step{rng.bounded(10.0), s % 2 ? QStringLiteral("step") : QString(), states, {}};
        // A nodal item expects one value per node, an element item one per element whose state
        // equals its group: states 0, 2, 0, -1 ask for two values of group 0.
        for (const ResultFileWriter::Item &item : r.items) {
            const size_t expected = item.group < 0 ? size_t(r.nodeCount)
                                                   : size_t(std::count(states.begin(), states.end(), item.group));
            std::vector<double> block(BlockSize(rng, expected));
            for (double &v : block)
                v = RandomValue(rng);
            step.blocks.push_back(block);
        }
        r.steps.push_back(step);
    }
    return r;
}

// Any two NaNs match, but 0.0 and -0.0 differ here although == calls them equal.
bool Same(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST_F(ModelTest, ItemValuesAtChosenEntriesEqualThoseOfLoadedSteps)
{
    QRandomGenerator rng(14);
    int compared = 0;
    int failedSteps = 0;
    for (int round = 0; round < 300; ++round) {
        const ResultFileWriter::Result result = MixedResult(rng);
        const QByteArray bytes = ResultFileWriter::build(result);
        const QString path = write(bytes);
        ResultModel model;
        ASSERT_TRUE(OpenResultFile(path, model));
        // Some files are cut short after they were opened.
        if (model.StepCount > 0 && rng.bounded(4) == 0) {
            // The new size lies between the first step's FilePos and one byte short of the whole
            // file. The model still lists the steps found at opening, so both ways of reading meet
            // records that are no longer complete.
            const int64_t first = model.Steps[0].FilePos;
            QFile(path).resize(first + rng.bounded(int(bytes.size() - first)));
        }
        const auto steps = int32_t(result.steps.size());
        // The standard step ranges from -1 (none) to one past the last step.
        const int32_t standard = rng.bounded(-1, steps + 1);
        const bool difference = standard >= 0 && rng.bounded(3) != 0;
        for (int32_t item = 0; item < model.ItemCount; ++item) {
            const int32_t group = model.Items[size_t(item)].Group;
            const int32_t limit = group < 0 ? model.Mesh.NodeCount : model.Mesh.ElementCount;
            std::vector<int32_t> ids;
            // Ids run from -2 to limit + 2, so some miss the list at either end, and an id may
            // repeat.
            for (int k = rng.bounded(1, 12); k > 0; --k)
                ids.push_back(rng.bounded(-2, limit + 3));
            ItemValueReader reader(model, item, ids, difference ? standard : -1);
            // Loads change this copy step after step, while the reader keeps working from the
            // model that never loaded one.
            ResultModel loaded = model;
            for (int32_t s = -1; s <= steps; ++s) {
                const bool ok = LoadStep(s, item, loaded, rng.bounded(2) == 0, standard);
                // The marker -7 shows that a failed read leaves the output alone and that a good
                // one replaces it instead of appending.
                std::vector<float> got{-7.0f};
                ASSERT_EQ(reader.Read(s, got), ok) << "round " << round << " item " << item << " step " << s;
                if (!ok) {
                    EXPECT_EQ(got, std::vector<float>{-7.0f});
                    ++failedSteps;
                    continue;
                }
                const ResultValues values = ExpandElementValues(
                    group, loaded.Mesh,
                    difference ? GetItemDifference(item, loaded) : loaded.Values[size_t(item)]);
                ASSERT_EQ(got.size(), ids.size());
                for (size_t k = 0; k < ids.size(); ++k) {
                    // An id outside the list, or past the end of a short block, must read as 0.
                    // The sign is tested first because a negative id cast to size_t becomes huge.
                    const bool inList = ids[k] >= 0 && size_t(ids[k]) < values.Values.size();
                    const float expected = inList ? values.Values[size_t(ids[k])] : 0.0f;
                    EXPECT_TRUE(Same(got[k], expected))
                        << "round " << round << " item " << item << " step " << s << " id " << ids[k]
                        << ": " << got[k] << " != " << expected;
                    ++compared;
                }
            }
        }
    }
    // The rounds reach both outcomes often.
    EXPECT_GT(compared, 5000);
    // Without these floors the test could pass while comparing almost nothing.
    EXPECT_GT(failedSteps, 500);
}

TEST_F(ModelTest, ItemValuesOfAClosedResultCannotBeRead)
{
    ResultModel model = open(ResultFileWriter::workedExample());
    ResultModel closed = model;
    CloseResultFile(closed);
    std::vector<float> values;
    EXPECT_FALSE(ItemValueReader(closed, 0, {0}, -1).Read(0, values));
    EXPECT_FALSE(ItemValueReader(model, 1, {0}, -1).Read(0, values)); // no such item
    // Each requested id gets its own answer in the order given, so the repeated 0 yields two
    // entries.
    ItemValueReader reader(model, 0, {0, 0, 1}, 0);
    ASSERT_TRUE(reader.Read(0, values));
    EXPECT_EQ(values, (std::vector<float>{0, 0, 0})); // 5 minus 5 at the standard step
    EXPECT_FALSE(reader.Read(2, values));
}
