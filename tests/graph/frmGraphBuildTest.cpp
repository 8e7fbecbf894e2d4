// Graph building: series, labels, points and captions of both graph kinds on fixture
// results, the pick order along the picked line, differences, damaged and cut files,
// cancelling, running out of memory, and the main window's model left as it was.
#include "tests/graph/GraphWindowFixture.h"

#include "core/AppSettings.h"
#include "core/mdApplication.h"
#include "graph/clsPlot.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/ProgressWatch.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QProgressDialog>

namespace {

using Points = std::vector<std::pair<float, float>>;

// Five nodes at (x[n], y[n]) joined into four line elements, a nodal item "Stress" and an
// element item "Force" of group 0, over steps at times 0.5, 1, 1.5, ...: node n has the
// value 10 s + n at step s, element e the value 100 s + e.
ResultFileWriter::Result LineResult(std::vector<double> xy, int steps = 3)
{
    ResultFileWriter::Result r;
    r.title = QStringLiteral("line");
    r.items = {{QStringLiteral("Stress"), -1, 0}, {QStringLiteral("Force"), 0, 0}};
    r.nodeCount = 5;
    r.xy = std::move(xy);
    r.elements = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};
    for (int s = 0; s < steps; ++s) {
        std::vector<double> nodal;
        for (int n = 0; n < 5; ++n)
            nodal.push_back(10.0 * s + n);
        std::vector<double> element;
        for (int e = 0; e < 4; ++e)
            element.push_back(100.0 * s + e);
        r.steps.push_back({0.5 * (s + 1), QString(), {0, 0, 0, 0}, {nodal, element}});
    }
    return r;
}

const std::vector<double> kHorizontal{0, 0, 4, 0, 1, 0, 3, 0, 2, 0};
constexpr int32_t kStress = 0;
constexpr int32_t kForce = 1;

// The line result where, at step 1, element 0 is removed and element 2 joins group 1:
// "Force" then holds the values of elements 1 and 3 only.
ResultFileWriter::Result RegroupedResult()
{
    ResultFileWriter::Result r = LineResult(kHorizontal, 2);
    r.steps[1].states = {-1, 0, 1, 0};
    r.steps[1].blocks[1] = {201, 203};
    return r;
}

QStringList labels(const frmGraph &window)
{
    QStringList found;
    for (int32_t i = 1; i <= window.Plotter().DataLegendCount(); ++i)
        found.append(window.Plotter().DataLabel(i));
    return found;
}

} // namespace

TEST_F(GraphWindowTest, HistoryHasOneSeriesPerPickAndOnePointPerStep)
{
    open(LineResult(kHorizontal), kStress);
    const QPointer<frmGraph> window = graph(0, picks(pickNodes, {3, 0}));
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->Invalid());
    EXPECT_EQ(window->GraphType(), 0);
    EXPECT_EQ(window->Description(), QString());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stress 時系列図"));
    EXPECT_EQ(window->Plotter().Orientation(), 0);
    EXPECT_EQ(labels(*window), (QStringList{QStringLiteral("節点 : 4"), QStringLiteral("節点 : 1")}));
    EXPECT_EQ(points(*window, 1), (Points{{0.5f, 3}, {1, 13}, {1.5f, 23}}));
    EXPECT_EQ(points(*window, 2), (Points{{0.5f, 0}, {1, 10}, {1.5f, 20}}));
    // The series list: one ticked entry per series, the first selected.
    const auto *list = window->findChild<QListWidget *>(QStringLiteral("lstLegend"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("節点 : 1"));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(window->Plotter().DataLegendHidden(2));

    open(LineResult(kHorizontal), kForce);
    const QPointer<frmGraph> elements = graph(0, picks(pickElements, {2}));
    EXPECT_EQ(elements->windowTitle(), QStringLiteral("Force 時系列図"));
    EXPECT_EQ(labels(*elements), QStringList{QStringLiteral("要素 : 3")});
    EXPECT_EQ(points(*elements, 1), (Points{{0.5f, 2}, {1, 102}, {1.5f, 202}}));
}

// The picks are ordered along the longer side of their bounding box: ascending x when it
// is wider than high, else descending y; of picks at one coordinate the one met first in
// the current order comes first, and an exchange can carry a pick past its equals.
TEST_F(GraphWindowTest, DistributionOrdersPicksAlongTheLongerSide)
{
    struct Case
    {
        const char *name;
        std::vector<double> xy;
        int32_t item;
        std::vector<int32_t> picks;
        int32_t orientation;
        Points step0; // (position, value) in plotted order
    };
    const Case cases[] = {
        {"horizontal", kHorizontal, kStress, {0, 1, 2, 3, 4}, 0, {{0, 0}, {1, 2}, {2, 4}, {3, 3}, {4, 1}}},
        {"vertical", {0, 0, 0, 4, 0, 1, 0, 3, 0, 2}, kStress, {0, 1, 2, 3, 4}, 1,
         {{4, 1}, {3, 3}, {2, 4}, {1, 2}, {0, 0}}},
        {"square box", {0, 0, 2, 2, 1, 0, 0, 2, 2, 1}, kStress, {0, 1, 2, 3, 4}, 1,
         {{2, 1}, {2, 3}, {1, 4}, {0, 0}, {0, 2}}},
        {"one point", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, kStress, {3, 1, 4}, 1, {{1, 3}, {1, 1}, {1, 4}}},
        {"one pick", kHorizontal, kStress, {2}, 1, {{0, 2}}},
        {"element centres", kHorizontal, kForce, {3, 0}, 0, {{2, 0}, {2.5f, 3}}},
        // -100 is exchanged with the first 100, which then stands behind the second.
        {"exchange past an equal", {100, 0, 100, 0, -100, 0, 0, 0, 0, 0}, kStress, {0, 1, 2}, 0,
         {{-100, 2}, {100, 1}, {100, 0}}},
        {"exchange past an equal, upright", {0, -5, 0, -5, 0, 5, 0, 0, 0, 0}, kStress, {0, 1, 2}, 1,
         {{5, 2}, {-5, 1}, {-5, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(LineResult(c.xy), c.item);
        const QPointer<frmGraph> window = graph(1, picks(c.item == kStress ? pickNodes : pickElements, c.picks));
        ASSERT_TRUE(window);
        EXPECT_EQ(window->Plotter().Orientation(), c.orientation);
        ASSERT_EQ(window->Plotter().DataLegendCount(), 3);
        EXPECT_EQ(points(*window, 1), c.step0);
        window->close();
    }
}

TEST_F(GraphWindowTest, DistributionHasOneSeriesPerStep)
{
    open(LineResult(kHorizontal), kForce);
    const QPointer<frmGraph> window = graph(1, picks(pickElements, {1, 0}));
    EXPECT_EQ(window->GraphType(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Force 分布図"));
    EXPECT_EQ(labels(*window), (QStringList{QStringLiteral("ステップ : 1"), QStringLiteral("ステップ : 2"),
                                            QStringLiteral("ステップ : 3")}));
    EXPECT_EQ(points(*window, 3), (Points{{2, 200}, {2.5f, 201}}));
}

// Differences with the standard step are plotted only while they are switched on for
// contours and a standard step is set.
TEST_F(GraphWindowTest, DifferencesFollowTheContourSwitch)
{
    struct Case
    {
        int32_t standardStep;
        bool applyContour;
        Points node2;
    };
    const Case cases[] = {
        {0, true, {{0.5f, 0}, {1, 10}, {1.5f, 20}}},
        {2, true, {{0.5f, -20}, {1, -10}, {1.5f, 0}}},
        {-1, true, {{0.5f, 2}, {1, 12}, {1.5f, 22}}},
        {1, false, {{0.5f, 2}, {1, 12}, {1.5f, 22}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.standardStep);
        gSettings.Difference.StandardStep = c.standardStep;
        gSettings.Difference.ApplyContour = c.applyContour;
        open(LineResult(kHorizontal), kStress);
        const QPointer<frmGraph> window = graph(0, picks(pickNodes, {2}));
        EXPECT_EQ(points(*window, 1), c.node2);
        window->close();
    }
}

// An element item's value of a pick belongs to that element: 0 while it is absent or in
// another group, and its difference is taken against the same element's standard value,
// never against the entry that stood at its place in the standard step's list.
TEST_F(GraphWindowTest, ElementValuesAndDifferencesPairTheSameElement)
{
    open(RegroupedResult(), kForce);
    const QPointer<frmGraph> plain = graph(0, picks(pickElements, {0, 1, 2, 3}));
    EXPECT_EQ(points(*plain, 1), (Points{{0.5f, 0}, {1, 0}}));
    EXPECT_EQ(points(*plain, 2), (Points{{0.5f, 1}, {1, 201}}));
    EXPECT_EQ(points(*plain, 3), (Points{{0.5f, 2}, {1, 0}}));
    EXPECT_EQ(points(*plain, 4), (Points{{0.5f, 3}, {1, 203}}));

    gSettings.Difference.StandardStep = 0;
    gSettings.Difference.ApplyContour = true;
    const QPointer<frmGraph> difference = graph(0, picks(pickElements, {0, 1, 2, 3}));
    EXPECT_EQ(points(*difference, 1), (Points{{0.5f, 0}, {1, 0}}));
    EXPECT_EQ(points(*difference, 2), (Points{{0.5f, 0}, {1, 200}}));
    EXPECT_EQ(points(*difference, 3), (Points{{0.5f, 0}, {1, 0}}));
    EXPECT_EQ(points(*difference, 4), (Points{{0.5f, 0}, {1, 200}}));
}

TEST_F(GraphWindowTest, AResultWithoutStepsHasNoPoints)
{
    open(LineResult(kHorizontal, 0), kStress);
    const QPointer<frmGraph> history = graph(0, picks(pickNodes, {0, 1}));
    EXPECT_EQ(history->Plotter().DataLegendCount(), 2);
    EXPECT_EQ(history->Plotter().DataCount(1), 0);
    const QPointer<frmGraph> distribution = graph(1, picks(pickNodes, {0, 1}));
    EXPECT_EQ(distribution->Plotter().DataLegendCount(), 0);
    EXPECT_EQ(distribution->windowTitle(), QStringLiteral("Stress 分布図"));
}

// No graph without picks, of another kind of graph, or of picks that do not fit the
// current item: no series, the design caption; only an empty pick list is invalid.
TEST_F(GraphWindowTest, GraphsThatCannotBeBuiltHaveNoSeries)
{
    open(LineResult(kHorizontal), kForce);
    struct Case
    {
        const char *name;
        int32_t eType;
        int32_t item;
        clsMouse picks;
        bool invalid;
    };
    const Case cases[] = {
        {"no picks", 0, kForce, clsMouse{}, true},
        {"no picks, distribution", 1, kForce, clsMouse{}, true},
        {"another kind of graph", 2, kForce, picks(pickElements, {0}), false},
        {"node picks of an element item", 0, kForce, picks(pickNodes, {0}), false},
        {"element picks of a nodal item", 1, kStress, picks(pickElements, {0}), false},
        {"no current item", 0, -1, picks(pickNodes, {0}), false},
        {"an item beyond the list", 0, 2, picks(pickNodes, {0}), false},
        {"an element beyond the mesh", 1, kForce, picks(pickElements, {0, 4}), false},
        {"a node beyond the mesh", 0, kStress, picks(pickNodes, {5}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gResultModel.CurrentItem = c.item;
        const QPointer<frmGraph> window = graph(c.eType, c.picks);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->Invalid(), c.invalid);
        EXPECT_EQ(window->GraphType(), c.eType);
        EXPECT_EQ(window->Plotter().DataLegendCount(), 0);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("グラフウィンドウ"));
        EXPECT_EQ(window->findChild<QListWidget *>(QStringLiteral("lstLegend"))->count(), 0);
        window->close();
    }
    EXPECT_TRUE(messages.isEmpty());
}

// A file cut short after it was opened: the steps it no longer holds are left out of
// every series together, so the series keep equal lengths; a distribution has no series
// for them. Each graph says so once, naming the first step it could not read.
TEST_F(GraphWindowTest, StepsCutOffTheFileAreLeftOutOfEverySeries)
{
    const QString path = open(LineResult(kHorizontal, 4), kStress);
    // Cut inside step 2: steps 2 and 3 are gone.
    ASSERT_TRUE(QFile(path).resize(gResultModel.Steps[2].FilePos + 30));
    const QString told = mdApplication::UnreadableStepMessage(2)
                         + QStringLiteral("\r\n読み込めないステップはグラフに含まれていません。");
    const QPointer<frmGraph> history = graph(0, picks(pickNodes, {4, 1, 2}));
    for (int32_t series = 1; series <= 3; ++series)
        EXPECT_EQ(history->Plotter().DataCount(series), 2) << series;
    EXPECT_EQ(points(*history, 1), (Points{{0.5f, 4}, {1, 14}}));
    EXPECT_EQ(messages, QStringList{told});
    messages.clear();
    const QPointer<frmGraph> distribution = graph(1, picks(pickNodes, {4, 1}));
    EXPECT_EQ(labels(*distribution), (QStringList{QStringLiteral("ステップ : 1"), QStringLiteral("ステップ : 2")}));
    EXPECT_EQ(messages, QStringList{told});
}

// A damaged file whose nodal list at a step is shorter than the mesh: the nodes beyond it
// plot 0, as the main window shows them.
TEST_F(GraphWindowTest, PicksBeyondAShortListPlotZero)
{
    ResultFileWriter::Result r = LineResult(kHorizontal, 2);
    r.steps[1].blocks[0] = {10, 11};
    open(r, kStress);
    const QPointer<frmGraph> window = graph(0, picks(pickNodes, {1, 4}));
    EXPECT_EQ(points(*window, 1), (Points{{0.5f, 1}, {1, 11}}));
    EXPECT_EQ(points(*window, 2), (Points{{0.5f, 4}, {1, 0}}));
}

TEST_F(GraphWindowTest, BuildingLeavesTheMainWindowsModelAsItWas)
{
    gSettings.Difference.StandardStep = 0;
    gSettings.Difference.ApplyContour = true;
    open(RegroupedResult(), kForce);
    ASSERT_TRUE(mdVelornResultModel::LoadStep(1, kForce, gResultModel, false, 0));
    const ResultModel before = gResultModel;
    graph(0, picks(pickElements, {0, 1, 3}));
    graph(1, picks(pickElements, {3, 1}));
    const ResultModel &after = gResultModel;
    EXPECT_EQ(after.CurrentStep, before.CurrentStep);
    EXPECT_EQ(after.CurrentItem, before.CurrentItem);
    EXPECT_EQ(after.BaseStep, before.BaseStep);
    ASSERT_EQ(after.Values.size(), before.Values.size());
    for (size_t i = 0; i < after.Values.size(); ++i) {
        EXPECT_EQ(after.Values[i].Values, before.Values[i].Values);
        EXPECT_EQ(after.BaseValues[i].Values, before.BaseValues[i].Values);
    }
    EXPECT_EQ(after.Mesh.Value, before.Mesh.Value);
    EXPECT_EQ(after.Mesh.BaseValue, before.Mesh.BaseValue);
    EXPECT_EQ(after.Mesh.Present, before.Mesh.Present);
    EXPECT_EQ(after.Mesh.Group, before.Mesh.Group);
    EXPECT_EQ(after.Mesh.BaseGroup, before.Mesh.BaseGroup);
    EXPECT_EQ(after.Mesh.Neighbours, before.Mesh.Neighbours);
    EXPECT_EQ(after.Mesh.Max, before.Mesh.Max);
}

// The build runs under the modal progress window; cancelling it closes the unfinished
// window without a message.
TEST_F(GraphWindowTest, CancellingTheProgressClosesTheWindow)
{
    open(LineResult(kHorizontal, 40), kStress);
    QString label;
    {
        const testsupport::ProgressWatch watch([&](QProgressDialog &progress) {
            label = progress.labelText();
            testsupport::ProgressWatch::Cancel(progress);
        });
        for (int32_t eType : {0, 1}) {
            QPointer<frmGraph> window = graph(eType, picks(pickNodes, {0, 1}));
            ASSERT_TRUE(window);
            EXPECT_TRUE(window->isHidden()) << eType;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(window) << eType;
        }
    }
    EXPECT_TRUE(label.startsWith(QStringLiteral("グラフを作成しています。 ("))) << label.toStdString();
    EXPECT_TRUE(label.endsWith(QStringLiteral(" / 40)"))) << label.toStdString();
    EXPECT_TRUE(messages.isEmpty());
}

// Millions of picks over many steps need more memory than there is: the build ends with
// a message and leaves no window, and nothing escapes the call.
TEST_F(GraphWindowTest, RunningOutOfMemoryEndsTheBuildWithAMessage)
{
#ifdef VELORN_SANITIZED
    GTEST_SKIP() << "AddressSanitizer's allocator ends the process where an allocation fails";
#endif
    open(LineResult(kHorizontal, 20), kStress);
    clsMouse many;
    for (int32_t k = 0; k < 6'000'000; ++k)
        many.Add(k % 5, pickNodes);
    QPointer<frmGraph> window = new frmGraph;
    {
        const AddressSpaceLimit limit(rlim_t(256) << 20);
        ASSERT_TRUE(limit.isSet());
        window->Initialize(0, many);
    }
    EXPECT_EQ(messages, QStringList{QStringLiteral("グラフを作成することができません。")});
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(window->Plotter().DataLegendCount(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}
