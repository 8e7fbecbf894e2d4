// Graph building: series, labels, points and captions of both graph kinds on fixture
// results, the pick order along the picked line, differences, and what no build may do.
#include "tests/graph/GraphWindowFixture.h"

#include "core/AppSettings.h"
#include "graph/clsPlot.h"

#include <QListWidget>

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

} // namespace

TEST_F(GraphWindowTest, HistoryHasOneSeriesPerPickAndOnePointPerStep)
{
    open(LineResult(kHorizontal), 0);
    const QPointer<frmGraph> window = graph(0, picks(pickNodes, {3, 0}));
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->Invalid());
    EXPECT_EQ(window->GraphType(), 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stress 時系列図"));
    const clsPlot &plot = window->Plotter();
    ASSERT_EQ(plot.DataLegendCount(), 2);
    EXPECT_EQ(plot.Orientation(), 0);
    EXPECT_EQ(label(*window, 1), QStringLiteral("節点 : 4"));
    EXPECT_EQ(label(*window, 2), QStringLiteral("節点 : 1"));
    EXPECT_EQ(points(*window, 1), (Points{{0.5f, 3}, {1, 13}, {1.5f, 23}}));
    EXPECT_EQ(points(*window, 2), (Points{{0.5f, 0}, {1, 10}, {1.5f, 20}}));
    const auto *list = window->findChild<QListWidget *>(QStringLiteral("lstLegend"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("節点 : 1"));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(GraphWindowTest, DistributionOrdersPicksAlongTheLine)
{
    open(LineResult(kHorizontal), 0);
    const QPointer<frmGraph> window = graph(1, picks(pickNodes, {0, 1, 2, 3, 4}));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stress 分布図"));
    const clsPlot &plot = window->Plotter();
    ASSERT_EQ(plot.DataLegendCount(), 3);
    EXPECT_EQ(plot.Orientation(), 0);
    EXPECT_EQ(label(*window, 1), QStringLiteral("ステップ : 1"));
    EXPECT_EQ(points(*window, 2), (Points{{0, 10}, {1, 12}, {2, 14}, {3, 13}, {4, 11}}));
}
