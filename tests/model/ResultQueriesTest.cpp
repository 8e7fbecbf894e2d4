// Value queries: node values, displacements, item values and differences.
#include "ModelTestSupport.h"

using namespace mdVelornResultModel;

namespace {

ResultValues List(std::vector<float> values, float max = 0, float min = 0)
{
    return ResultValues{static_cast<int32_t>(values.size()), std::move(values), max, min};
}

} // namespace

TEST_F(ModelTest, NodeDifferencesWithoutPresentNodes)
{
    ResultModel m = open(ResultFileWriter::workedExample());
    ASSERT_TRUE(LoadStep(1, 0, m, false, 0));
    const ResultValues d = GetNodeValues(true, m.Mesh);
    EXPECT_EQ(d.Values, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(d.Max, -1E+20f);
    EXPECT_EQ(d.Min, 1E+20f);
    const ResultValues plain = GetNodeValues(false, m.Mesh);
    EXPECT_EQ(plain.Count, 3);
    EXPECT_EQ(plain.Max, m.Mesh.Max);
}

TEST_F(ModelTest, NoDisplacementItemGivesZeros)
{
    ResultModel m = open(ResultFileWriter::workedExample());
    ASSERT_TRUE(LoadStep(0, 0, m, false, 0));
    EXPECT_EQ(HeldDisplacementValues(0, m), nullptr);
    EXPECT_EQ(HeldDisplacementValues(1, m), nullptr);
    for (bool difference : {false, true}) {
        for (const ResultValues &v : {GetDisplacementX(m, difference), GetDisplacementY(m, difference)}) {
            EXPECT_EQ(v.Values, (std::vector<float>{0, 0, 0}));
            EXPECT_EQ(v.Max, 0.0f);
            EXPECT_EQ(v.Min, 0.0f);
        }
    }
}

TEST_F(ModelTest, ElementDisplacementAveragesOverAllAdjacentElements)
{
    // Node 1 is shared by a present and an absent element of the displacement item's group.
    ResultFileWriter::Result r = OneStepResult(4, {{1, 2, 3}, {1, 3, 4}}, {0, -1}, {6});
    r.items[0].flags = 3;
    r.steps.push_back({2.0, QString(), {0, 0}, {{2, 8}}});
    ResultModel m = open(r);
    ASSERT_TRUE(LoadStep(0, 0, m, false, -1));
    const ResultValues x = GetDisplacementX(m, false);
    EXPECT_EQ(HeldDisplacementValues(0, m), nullptr); // averaged to the nodes, not held
    EXPECT_FLOAT_EQ(x.Values[0], 3.0f);
    EXPECT_FLOAT_EQ(x.Values[1], 6.0f);
    EXPECT_FLOAT_EQ(x.Values[3], 0.0f);
    EXPECT_FLOAT_EQ(x.Max, 6.0f);
    EXPECT_FLOAT_EQ(x.Min, 0.0f);
    EXPECT_FLOAT_EQ(m.Mesh.Value[0], 6.0f); // the contour item counts present elements only

    ASSERT_TRUE(LoadStep(1, 0, m, false, 0));
    const ResultValues dy = GetDisplacementY(m, true);
    // Now: node 1 (2 + 8) / 2 = 5; standard: 3.
    EXPECT_FLOAT_EQ(dy.Values[0], 2.0f);
    EXPECT_FLOAT_EQ(dy.Values[3], 8.0f);
    EXPECT_FLOAT_EQ(dy.Max, 8.0f);
    EXPECT_FLOAT_EQ(dy.Min, -4.0f); // node 2: 2 - 6
}

TEST_F(ModelTest, NodalDisplacementDifference)
{
    ResultFileWriter::Result r = OneStepResult(3, {{1, 2, 3}}, {0}, {1, 2, 3}, -1);
    r.items[0].flags = 1;
    r.steps.push_back({2.0, QString(), {0}, {{4, 4, 4}}});
    ResultModel m = open(r);
    ASSERT_TRUE(LoadStep(1, 0, m, false, 0));
    const ResultValues d = GetDisplacementX(m, true);
    EXPECT_EQ(d.Values, (std::vector<float>{3, 2, 1}));
    EXPECT_EQ(d.Max, 3.0f);
    EXPECT_EQ(d.Min, 1.0f);
    EXPECT_EQ(GetDisplacementX(m, false).Values, (std::vector<float>{4, 4, 4}));
    // The list answered without a difference is the model's own.
    ASSERT_EQ(HeldDisplacementValues(0, m), &m.Values[0]);
    EXPECT_EQ(HeldDisplacementValues(1, m), nullptr);

    // Without a standard step the differences are taken against zeros.
    ASSERT_TRUE(LoadStep(1, 0, m, false, -1));
    const ResultValues plain = GetDisplacementX(m, true);
    EXPECT_EQ(plain.Values, (std::vector<float>{4, 4, 4}));
    EXPECT_EQ(plain.Max, 4.0f);
    EXPECT_EQ(plain.Min, 4.0f);
}

TEST_F(ModelTest, ItemValues)
{
    // Element item of group 0: two present elements at step 0, three at step 1.
    ResultFileWriter::Result r = OneStepResult(5, {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}}, {0, 0, -1}, {1, 2});
    r.steps.push_back({2.0, QString(), {0, 0, 0}, {{5, 5, 5}}});
    r.steps.push_back({3.0, QString(), {-1, -1, -1}, {{}}});
    ResultModel m = open(r);
    EXPECT_EQ(GetItemValues(0, m, false).Count, 0); // no step loaded yet
    ASSERT_TRUE(LoadStep(1, 0, m, false, 0));
    EXPECT_EQ(GetItemValues(0, m, false).Values, (std::vector<float>{5, 5, 5}));
    const ResultValues d = GetItemValues(0, m, true);
    EXPECT_EQ(d.Values, (std::vector<float>{4, 3, 5})); // beyond the standard list: the value itself
    EXPECT_EQ(d.Max, 5.0f);
    EXPECT_EQ(d.Min, 3.0f);
    const ResultValues none = GetItemValues(1, m, true);
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(none.Max, 0.0f);

    ASSERT_TRUE(LoadStep(2, 0, m, false, 0));
    const ResultValues empty = GetItemValues(0, m, true);
    EXPECT_EQ(empty.Count, 0);
    EXPECT_EQ(empty.Max, 0.0f);
    EXPECT_EQ(empty.Min, 0.0f);
}

// Element differences pair each element with its own standard value when elements leave
// or join the item's group between the standard step and the loaded one.
TEST_F(ModelTest, ElementDifferencesPairValuesByElement)
{
    // Five separate 2-node elements (element e uses nodes 2e and 2e + 1). At the standard
    // step elements 0 to 2 are in group 0, 3 is absent and 4 in group 1; at step 1
    // element 1 is removed and 3 and 4 are in group 0.
    ResultFileWriter::Result r;
    r.items = {{QStringLiteral("element"), 0, 1}, {QStringLiteral("nodal"), -1, 0}};
    r.nodeCount = 10;
    for (int32_t e = 0; e < 5; ++e)
        r.elements.push_back({2 * e + 1, 2 * e + 2});
    const std::vector<double> nodal{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    r.steps.push_back({1.0, QString(), {0, 0, 0, -1, 1}, {{10, 20, 30}, nodal}});
    r.steps.push_back({2.0, QString(), {0, -1, 0, 0, 0}, {{11, 33, 40, 50}, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}}});
    const ResultModel m0 = open(r);
    ResultModel m = m0;
    ASSERT_TRUE(LoadStep(1, 0, m, false, 0));

    const ResultValues d = GetItemDifference(0, m);
    EXPECT_EQ(d.Values, (std::vector<float>{1, 3, 40, 50}));
    EXPECT_EQ(d.Count, 4);
    EXPECT_EQ(d.Max, 50.0f);
    EXPECT_EQ(d.Min, 1.0f);
    EXPECT_EQ(GetItemValues(0, m, true).Values, d.Values);
    // Spread to the elements as the graphs do: the removed element shows 0.
    EXPECT_EQ(ExpandElementValues(0, m.Mesh, d).Values, (std::vector<float>{1, 0, 3, 40, 50}));
    // A nodal item pairs by index.
    EXPECT_EQ(GetItemDifference(1, m).Values, (std::vector<float>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // The element item is the horizontal displacement: each element's standard value
    // is spread by the standard step's states.
    EXPECT_EQ(GetDisplacementX(m, true).Values,
              (std::vector<float>{1, 1, -20, -20, 3, 3, 40, 40, 50, 50}));

    // A copy loaded the other way round: elements that left the group give their value.
    ResultModel back = m0;
    ASSERT_TRUE(LoadStep(0, 0, back, false, 1));
    EXPECT_EQ(GetItemDifference(0, back).Values, (std::vector<float>{-1, 20, -3}));
    // Without a standard step every element gives its current value.
    ASSERT_TRUE(LoadStep(1, 0, m, false, -1));
    EXPECT_EQ(GetItemDifference(0, m).Values, (std::vector<float>{11, 33, 40, 50}));
    EXPECT_EQ(GetItemDifference(2, m).Count, 0);
}

TEST_F(ModelTest, ExpandElementValues)
{
    ResultModel m = open(OneStepResult(4, {{1, 2}, {2, 3}, {3, 4}, {4, 1}}, {0, -1, 1, 0}, {5, 7}));
    ASSERT_TRUE(LoadStep(0, 0, m, false, -1));
    const ResultValues e = ExpandElementValues(0, m.Mesh, List({5, 7}, 7, 5));
    EXPECT_EQ(e.Values, (std::vector<float>{5, 0, 0, 7}));
    EXPECT_EQ(e.Count, 4);
    EXPECT_EQ(e.Max, 7.0f);
    EXPECT_EQ(e.Min, 5.0f);
    EXPECT_EQ(ExpandElementValues(0, m.Mesh, List({5})).Values, (std::vector<float>{5, 0, 0, 0}));
    EXPECT_EQ(ExpandElementValues(-1, m.Mesh, List({1, 2, 3})).Values, (std::vector<float>{1, 2, 3}));
    // The standard list of a nodal item without a standard step: its zeros, stored.
    const ResultValues base = ExpandElementValues(-1, m.Mesh, m.BaseValues[0]);
    EXPECT_EQ(base.Count, 4);
    EXPECT_EQ(base.Values, (std::vector<float>{0, 0, 0, 0}));
}

TEST(ResultQueries, SubtractValues)
{
    const ResultValues d = mdVelornResultModel::SubtractValues(List({1, 2, 3}), List({1, 1, 1, 1, 1}));
    EXPECT_EQ(d.Count, 3);
    EXPECT_EQ(d.Values, (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(d.Max, 2.0f);
    EXPECT_EQ(d.Min, 0.0f);
    const ResultValues none = mdVelornResultModel::SubtractValues(List({}), List({1}));
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(none.Max, -1E+20f);
    EXPECT_EQ(none.Min, 1E+20f);
}
