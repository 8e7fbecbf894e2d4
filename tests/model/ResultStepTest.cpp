// Step loading, the standard step and the node values of the contour item.
#include "ModelTestSupport.h"

#include <QFile>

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

// A failed load never leaves another step's data behind under "no step loaded".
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
        EXPECT_EQ(m.CurrentItem, -1);
        EXPECT_EQ(m.BaseStep, -1);
        EXPECT_EQ(m.BaseValues[0].Count, 3);
        EXPECT_EQ(m.Values[0].Count, 0);
        EXPECT_EQ(m.Mesh.Value, (std::vector<float>{0, 0, 0}));
        EXPECT_EQ(m.Mesh.BaseValue, (std::vector<float>{0, 0, 0}));
        EXPECT_EQ(m.Mesh.Present, (std::vector<uint8_t>{0, 0, 0}));
        EXPECT_TRUE(LoadStep(0, 0, m, false, -1));
        EXPECT_EQ(m.Mesh.Present, (std::vector<uint8_t>{1, 1, 1}));
    }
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
    EXPECT_EQ(m.Mesh.BaseValue, (std::vector<float>{0, 0, 0}));
    EXPECT_TRUE(LoadStep(0, 0, m, false, -1));
}
