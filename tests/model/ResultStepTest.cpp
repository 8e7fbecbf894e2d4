// Step loading, the standard step and the node values of the contour item.
#include "ModelTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

using namespace mdVelornResultModel;

TEST_F(ModelTest, LoadsStepZeroOfTheWorkedExample)
{
    ResultModel m = open(ResultFileWriter::workedExample());
    ASSERT_TRUE(LoadStep(0, 0, m, false, -1));
    EXPECT_EQ(m.CurrentStep, 0);
    EXPECT_EQ(m.CurrentItem, 0);
    EXPECT_EQ(m.Mesh.Group[0], 0);
    ASSERT_EQ(m.Values.size(), 1u);
    EXPECT_EQ(m.Values[0].Count, 1);
    EXPECT_EQ(m.Values[0].Values, (std::vector<float>{5}));
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(m.Mesh.Present[n], 1);
        EXPECT_EQ(m.Mesh.Value[n], 5.0f);
    }
    EXPECT_EQ(m.Mesh.Max, 5.0f);
    EXPECT_EQ(m.Mesh.Min, 5.0f);
    EXPECT_EQ(m.BaseStep, -1);
    ASSERT_EQ(m.BaseValues.size(), 1u);
    EXPECT_EQ(m.BaseValues[0].Count, 3);
    EXPECT_EQ(m.BaseValues[0].Max, 0.0f);
}

TEST_F(ModelTest, LoadsStepOneAgainstStandardStepZero)
{
    ResultModel m = open(ResultFileWriter::workedExample());
    ASSERT_TRUE(LoadStep(1, 0, m, false, 0));
    EXPECT_EQ(m.CurrentStep, 1);
    EXPECT_EQ(m.BaseStep, 0);
    EXPECT_EQ(m.Mesh.Group[0], -1);
    EXPECT_EQ(m.Values[0].Count, 0);
    EXPECT_EQ(m.Values[0].Max, 0.0f);
    EXPECT_EQ(m.BaseValues[0].Values, (std::vector<float>{5}));
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(m.Mesh.Present[n], 0);
        EXPECT_EQ(m.Mesh.Value[n], 0.0f);
        EXPECT_EQ(m.Mesh.BaseValue[n], 5.0f);
    }
    EXPECT_EQ(m.Mesh.Max, -1E+20f);
    EXPECT_EQ(m.Mesh.Min, 1E+20f);
}

// A load without a standard step leaves no standard values behind: differences are taken
// against zeros, not against the standard step of an earlier load.
TEST_F(ModelTest, ALoadWithoutAStandardStepDropsTheStandardValues)
{
    ResultModel m = open(ResultFileWriter::workedExample());
    ASSERT_TRUE(LoadStep(0, 0, m, false, 0));
    ASSERT_EQ(m.Mesh.BaseValue, (std::vector<float>{5, 5, 5}));
    ASSERT_TRUE(LoadStep(0, 0, m, false, -1));
    EXPECT_TRUE(m.Mesh.BaseValue.empty());
    const ResultValues difference = GetNodeValues(true, m.Mesh);
    EXPECT_EQ(difference.Values, m.Mesh.Value);
    EXPECT_EQ(difference.Max, 5.0f);
}

// A failed load never leaves another step's data behind under "no step loaded", and keeps
// the contour item.
TEST_F(ModelTest, FailedLoadsLeaveNoStepLoaded)
{
    struct Case
    {
        int32_t step;
        int32_t item;
        int32_t standard;
    };
    const Case cases[] = {{2, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {INT32_MAX, 0, 1}};
    for (const Case &c : cases) {
        ResultModel m = open(ResultFileWriter::workedExample());
        ASSERT_TRUE(LoadStep(0, 0, m, false, 0));
        EXPECT_FALSE(LoadStep(c.step, c.item, m, false, c.standard));
        EXPECT_EQ(m.CurrentStep, -1);
        EXPECT_EQ(m.CurrentItem, 0);
        EXPECT_EQ(m.BaseStep, -1);
        EXPECT_EQ(m.BaseValues[0].Count, 3);
        EXPECT_EQ(m.Values[0].Count, 0);
        EXPECT_EQ(m.Mesh.Value, (std::vector<float>{0, 0, 0}));
        EXPECT_TRUE(m.Mesh.BaseValue.empty());
        EXPECT_EQ(m.Mesh.Present, (std::vector<uint8_t>{0, 0, 0}));
        EXPECT_TRUE(LoadStep(0, 0, m, false, -1));
        EXPECT_EQ(m.Mesh.Present, (std::vector<uint8_t>{1, 1, 1}));
    }
}

// A result cut short while it is open: a step beyond the cut fails, and the next load of
// an intact step, passed the current item as the main window does, shows that item.
TEST_F(ModelTest, AFailedStepLoadKeepsTheItemForTheNextLoad)
{
    ResultFileWriter::Result r;
    r.items = {{QStringLiteral("nodal"), -1, 0}, {QStringLiteral("element"), 0, 0}};
    r.nodeCount = 3;
    r.elements = {{1, 2, 3}};
    for (int s = 0; s < 3; ++s)
        r.steps.push_back({double(s), QString(), {0}, {{1, 2, 3}, {10.0 * (s + 1)}}});
    const QString path = write(ResultFileWriter::build(r));
    ResultModel m;
    ASSERT_TRUE(OpenResultFile(path, m));
    ASSERT_TRUE(LoadStep(0, 1, m, false, -1));
    ASSERT_TRUE(QFile::resize(path, m.Steps[2].FilePos + 20));

    EXPECT_FALSE(LoadStep(2, m.CurrentItem, m, false, 0));
    EXPECT_EQ(m.CurrentStep, -1);
    EXPECT_EQ(m.CurrentItem, 1);
    EXPECT_EQ(m.Mesh.Present, (std::vector<uint8_t>{0, 0, 0}));
    ASSERT_TRUE(LoadStep(1, m.CurrentItem, m, false, 0));
    EXPECT_EQ(m.CurrentStep, 1);
    EXPECT_EQ(m.CurrentItem, 1);
    EXPECT_EQ(m.BaseStep, 0);
    EXPECT_EQ(m.Mesh.Value, (std::vector<float>{20, 20, 20}));
    EXPECT_EQ(GetNodeValues(true, m.Mesh).Values, (std::vector<float>{10, 10, 10}));
    // A cut standard step is no standard step; the step itself still loads.
    ASSERT_TRUE(LoadStep(0, m.CurrentItem, m, false, 2));
    EXPECT_EQ(m.BaseStep, -1);
    EXPECT_EQ(m.Mesh.Value, (std::vector<float>{10, 10, 10}));
    // The item asked for by a failed load is the one the next load gets.
    EXPECT_FALSE(LoadStep(2, 0, m, false, -1));
    EXPECT_EQ(m.CurrentItem, 0);
    ASSERT_TRUE(LoadStep(1, m.CurrentItem, m, false, -1));
    EXPECT_EQ(m.Mesh.Value, (std::vector<float>{1, 2, 3}));
}

TEST_F(ModelTest, StandardStepOutOfRangeIsNone)
{
    ResultModel m = open(ResultFileWriter::workedExample());
    ASSERT_TRUE(LoadStep(0, 0, m, false, 5));
    EXPECT_EQ(m.BaseStep, -1);
    ASSERT_TRUE(LoadStep(0, 0, m, false, 0));
    EXPECT_EQ(m.BaseStep, 0);
    const ResultValues d = GetNodeValues(true, m.Mesh);
    EXPECT_EQ(d.Values, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(d.Max, 0.0f);
    EXPECT_EQ(d.Min, 0.0f);
}

TEST_F(ModelTest, ItemBeyondTheListHasNoNodeValues)
{
    ResultModel m = open(ResultFileWriter::workedExample());
    ASSERT_TRUE(LoadStep(0, 3, m, false, -1));
    EXPECT_EQ(m.CurrentStep, 0);
    EXPECT_EQ(m.CurrentItem, -1);
    EXPECT_EQ(m.Mesh.Value, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(m.Mesh.Max, 0.0f);
}

TEST_F(ModelTest, ElementItemAveragesOverPresentElements)
{
    // Node 1 (index 0) is shared by elements 0 and 1 (group 0, values 2 and 4), element 2
    // (group 1) and element 3 (absent). Node 5 is used only by the absent element.
    const ResultModel m0 = open(OneStepResult(
        5, {{1, 2, 3}, {1, 3, 4}, {1, 4, 2}, {1, 5, 2}}, {0, 0, 1, -1}, {2, 4}));
    ResultModel m = m0;
    ASSERT_TRUE(LoadStep(0, 0, m, false, -1));
    EXPECT_FLOAT_EQ(m.Mesh.Value[0], 2.0f);   // (2 + 4 + 0) / 3
    EXPECT_FLOAT_EQ(m.Mesh.Value[2], 3.0f);   // (2 + 4) / 2
    EXPECT_FLOAT_EQ(m.Mesh.Value[1], 1.0f);   // (2 + 0) / 2
    EXPECT_EQ(m.Mesh.Value[4], 0.0f);
    EXPECT_EQ(m.Mesh.Present[4], 0);
    EXPECT_EQ(m.Mesh.Present[3], 1);
    EXPECT_FLOAT_EQ(m.Mesh.Max, 3.0f);
    EXPECT_FLOAT_EQ(m.Mesh.Min, 1.0f);
}

namespace {

// Node values of an element item the plain way: Single sums over the present elements
// using the node, in element order, divided by their number in double precision.
ResultValues PlainElementAverage(const ResultModel &m, int32_t item)
{
    const ResultMesh &mesh = m.Mesh;
    const int32_t group = m.Items[size_t(item)].Group;
    const std::vector<float> &values = m.Values[size_t(item)].Values;
    const auto nodeCount = size_t(mesh.NodeCount);
    std::vector<float> sum(nodeCount, 0.0f);
    std::vector<int32_t> uses(nodeCount, 0);
    size_t k = 0;
    for (size_t e = 0; e < mesh.Elements().size(); ++e) {
        if (mesh.Group[e] < 0)
            continue;
        float value = 0;
        if (mesh.Group[e] == group) {
            value = k < values.size() ? values[k] : 0.0f;
            ++k;
        }
        for (int32_t n : mesh.Elements()[e].Nodes) {
            if (n >= 0 && size_t(n) < nodeCount) {
                sum[size_t(n)] += value;
                ++uses[size_t(n)];
            }
        }
    }
    ResultValues r{int32_t(nodeCount), std::vector<float>(nodeCount, 0.0f), -1E+20f, 1E+20f};
    for (size_t n = 0; n < nodeCount; ++n) {
        if (uses[n] == 0)
            continue;
        r.Values[n] = float(double(sum[n]) / uses[n]);
        if (r.Values[n] > r.Max)
            r.Max = r.Values[n];
        if (r.Values[n] < r.Min)
            r.Min = r.Values[n];
    }
    return r;
}

std::vector<uint32_t> Bits(const std::vector<float> &values)
{
    std::vector<uint32_t> bits;
    for (float v : values)
        bits.push_back(std::bit_cast<uint32_t>(v));
    return bits;
}

} // namespace

// The node values of an element item are the plain averages bit for bit, with values of
// every kind (signed zeros, NaN, infinities, sums beyond the float range), at the first
// load and after loads that change a few element states or many, loads of a nodal item
// (which count no uses of nodes) among them.
TEST_F(ModelTest, ElementItemNodeValuesAreThePlainAverages)
{
    const double special[] = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), -1e300, 3e38, 1e-45};
    QRandomGenerator rng(5);
    ResultFileWriter::Result r = RandomMesh(rng, 1000);
    r.items.push_back({QString(), -1, 0});
    std::vector<int32_t> states = RandomStates(rng, r.elements.size());
    for (int step = 0; step < 6; ++step) {
        if (step == 3)
            states = RandomStates(rng, states.size());
        else if (step > 0)
            ChangeAFewStates(rng, states);
        std::vector<double> values;
        for (size_t e = 0; e < states.size(); ++e)
            values.push_back(rng.bounded(8) == 0 ? special[rng.bounded(7)] : rng.bounded(200.0) - 100.0);
        r.steps.push_back({double(step), QString(), states, {values, std::vector<double>(1000, 1.0)}});
    }
    ResultModel m = open(r);
    for (int load = 0; load < 30; ++load) {
        const int32_t step = rng.bounded(6);
        const int32_t item = rng.bounded(2);
        SCOPED_TRACE(testing::Message() << "load " << load << ": step " << step << ", item " << item);
        ASSERT_TRUE(LoadStep(step, item, m, rng.bounded(2) == 0, rng.bounded(-1, 6)));
        std::vector<uint8_t> present(1000, 0);
        for (size_t e = 0; e < r.elements.size(); ++e)
            for (const int32_t n : r.elements[e])
                if (r.steps[size_t(step)].states[e] >= 0 && n >= 1 && n <= 1000)
                    present[size_t(n - 1)] = 1;
        EXPECT_EQ(m.Mesh.Present, present);
        if (item == 1)
            SetCurrentItem(0, m);
        const ResultValues plain = PlainElementAverage(m, 0);
        EXPECT_EQ(Bits(m.Mesh.Value), Bits(plain.Values));
        EXPECT_EQ(std::bit_cast<uint32_t>(m.Mesh.Max), std::bit_cast<uint32_t>(plain.Max));
        EXPECT_EQ(std::bit_cast<uint32_t>(m.Mesh.Min), std::bit_cast<uint32_t>(plain.Min));
    }
}

TEST_F(ModelTest, NodalItemTakesValuesInNodeOrder)
{
    ResultFileWriter::Result r = OneStepResult(3, {{1, 2, 3}}, {0}, {7, -2}, -1);
    ResultModel m = open(r);
    ASSERT_TRUE(LoadStep(0, 0, m, false, -1));
    EXPECT_EQ(m.Mesh.Value, (std::vector<float>{7, -2, 0})); // short block: 0 beyond its end
    EXPECT_EQ(m.Mesh.Max, 7.0f);
    EXPECT_EQ(m.Mesh.Min, -2.0f);
}

TEST_F(ModelTest, EmptyElementBlockIsFollowedByTheNextItem)
{
    ResultFileWriter::Result r;
    r.items = {{QString(), 3, 0}, {QString(), -1, 0}};
    r.nodeCount = 3;
    r.elements = {{1, 2, 3}};
    r.steps = {{1.0, QString(), {0}, {{}, {1, 2, 3}}}, {2.0, QString(), {3}, {{9}, {4, 5, 6}}}};
    ResultModel m = open(r);
    ASSERT_EQ(m.StepCount, 2);
    ASSERT_TRUE(LoadStep(0, 1, m, false, -1));
    EXPECT_EQ(m.Values[0].Count, 0);
    EXPECT_EQ(m.Values[1].Values, (std::vector<float>{1, 2, 3}));
    ASSERT_TRUE(LoadStep(1, 0, m, false, -1));
    EXPECT_EQ(m.Mesh.Value, (std::vector<float>{9, 9, 9}));
}

TEST_F(ModelTest, FileEndingAfterTheReservedLongsHasNoSteps)
{
    ResultFileWriter::Result r = OneStepResult(3, {{1, 2, 3}}, {0}, {1});
    r.steps.clear();
    ResultModel m = open(r);
    EXPECT_EQ(m.StepCount, 0);
    EXPECT_FALSE(LoadStep(0, 0, m, false, -1));
    EXPECT_EQ(m.CurrentStep, -1);
}

TEST_F(ModelTest, ValuesBeyondFloatRangeAndNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ResultModel m = open(OneStepResult(4, {{1, 2, 3, 4}}, {0}, {1e300, -1e300, nan, 1.0, -inf}, -1));
    ASSERT_TRUE(LoadStep(0, 0, m, false, 0));
    const std::vector<float> &v = m.Values[0].Values;
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0], FLT_MAX);
    EXPECT_EQ(v[1], -FLT_MAX);
    EXPECT_TRUE(std::isnan(v[2]));
    EXPECT_EQ(v[4], -FLT_MAX);
    EXPECT_EQ(m.Values[0].Max, FLT_MAX);
    EXPECT_EQ(m.Values[0].Min, -FLT_MAX);
    // Queries go through NaN without trouble; the difference of the extremes saturates.
    EXPECT_TRUE(std::isnan(GetNodeValues(true, m.Mesh).Values[2]));
    EXPECT_EQ(GetItemValues(0, m, true).Values[0], 0.0f);
    const ResultValues s = SubtractValues(m.Values[0], ResultValues{2, {-FLT_MAX, FLT_MAX}, 0, 0});
    EXPECT_EQ(s.Values, (std::vector<float>{FLT_MAX, -FLT_MAX}));
}

TEST_F(ModelTest, ReadStepFailsOnAShortRead)
{
    const QString path = write(ResultFileWriter::workedExample());
    ResultModel m;
    ASSERT_TRUE(OpenResultFile(path, m));
    ASSERT_TRUE(LoadStep(0, 0, m, false, 0));
    // The file shrinks behind the open model.
    ASSERT_TRUE(QFile::resize(path, 160));
    EXPECT_FALSE(LoadStep(1, 0, m, false, 0));
    EXPECT_EQ(m.CurrentStep, -1);
    EXPECT_EQ(m.BaseStep, -1);
    EXPECT_TRUE(m.Mesh.BaseValue.empty());
    EXPECT_TRUE(LoadStep(0, 0, m, false, -1));
}

// Steps far larger than one read of the file: the states and values read in many pieces
// give what a load of the step into a fresh model gives, the values converted one by one,
// the extremes those of a plain scan, the node averages of the element item the plain
// ones bit for bit; a step cut short fails and the next intact one loads.
TEST_F(ModelTest, StepsOfManyReadsLoadWhole)
{
    const int32_t nodeCount = 300000;
    const int32_t elementCount = 200000;
    ResultFileWriter::Result r;
    r.items = {{QString(), -1, 0}, {QString(), 0, 0}};
    r.nodeCount = nodeCount;
    for (int32_t e = 0; e < elementCount; ++e)
        r.elements.push_back({3 * e % nodeCount + 1, (3 * e + 1) % nodeCount + 1, (3 * e + 5) % nodeCount + 1});
    QRandomGenerator rng(11);
    const double special[] = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300};
    std::vector<int32_t> states(size_t(elementCount), 0);
    for (int step = 0; step < 4; ++step) {
        // A few hundred elements change at most steps; at step 2 a third of them.
        const int32_t changes = step == 2 ? elementCount / 3 : 300;
        for (int32_t c = 0; c < changes; ++c)
            states[size_t(rng.bounded(elementCount))] = rng.bounded(-1, 2);
        std::vector<double> nodal;
        for (int32_t n = 0; n < nodeCount; ++n)
            nodal.push_back(rng.bounded(50) == 0 ? special[rng.bounded(5)] : rng.bounded(2000.0) - 1000.0 * step);
        std::vector<double> element;
        for (int32_t s : states)
            if (s == 0)
                element.push_back(rng.bounded(50) == 0 ? special[rng.bounded(5)] : rng.bounded(10.0));
        r.steps.push_back({double(step), QString(), states, {nodal, element}});
    }
    const QString path = write(ResultFileWriter::build(r));
    ResultModel stepped;
    ASSERT_TRUE(OpenResultFile(path, stepped));
    for (const int32_t step : {0, 1, 2, 3, 1}) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        ASSERT_TRUE(LoadStep(step, 1, stepped, false, -1));
        ResultModel fresh;
        ASSERT_TRUE(OpenResultFile(path, fresh));
        ASSERT_TRUE(LoadStep(step, 1, fresh, false, -1));
        EXPECT_EQ(stepped.Mesh.Group, r.steps[size_t(step)].states);
        EXPECT_EQ(stepped.Mesh.Present, fresh.Mesh.Present);
        EXPECT_EQ(stepped.Mesh.Neighbours, fresh.Mesh.Neighbours);
        EXPECT_EQ(Bits(stepped.Mesh.Value), Bits(fresh.Mesh.Value));
        const ResultValues plain = PlainElementAverage(stepped, 1);
        EXPECT_EQ(Bits(stepped.Mesh.Value), Bits(plain.Values));
        EXPECT_EQ(std::bit_cast<uint32_t>(stepped.Mesh.Max), std::bit_cast<uint32_t>(plain.Max));
        EXPECT_EQ(std::bit_cast<uint32_t>(stepped.Mesh.Min), std::bit_cast<uint32_t>(plain.Min));
        for (size_t k = 0; k < 2; ++k) {
            const std::vector<double> &block = r.steps[size_t(step)].blocks[k];
            std::vector<float> single;
            float max = -1e20f;
            float min = 1e20f;
            for (const double d : block) {
                single.push_back(std::isnan(d) ? float(d) : float(std::clamp(d, -double(FLT_MAX), double(FLT_MAX))));
                max = single.back() > max ? single.back() : max;
                min = single.back() < min ? single.back() : min;
            }
            EXPECT_EQ(Bits(stepped.Values[k].Values), Bits(single));
            EXPECT_EQ(stepped.Values[k].Max, max);
            EXPECT_EQ(stepped.Values[k].Min, min);
        }
    }
    // The file ends inside step 3's values.
    const qint64 size = QFileInfo(path).size();
    ASSERT_TRUE(QFile::resize(path, size - 100000));
    EXPECT_FALSE(LoadStep(3, 1, stepped, false, -1));
    EXPECT_EQ(stepped.CurrentStep, -1);
    ASSERT_TRUE(LoadStep(2, 1, stepped, false, -1));
    EXPECT_EQ(stepped.Mesh.Group, r.steps[2].states);
}
