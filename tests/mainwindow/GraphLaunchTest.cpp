// The graph commands: a graph window of the picks, a question before many picks, nothing
// without picks, and the main window's model left as it was.
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/mdApplication.h"
#include "graph/clsPlot.h"
#include "graph/frmGraph.h"
#include "platform/vb/MsgBox.h"

#include <QApplication>

namespace {

// count nodes along a line, joined by line elements, with one nodal item over two steps.
ResultFileWriter::Result chain(int count)
{
    ResultFileWriter::Result r;
    r.items = {{QStringLiteral("Stress"), -1, 0}};
    r.nodeCount = count;
    for (int n = 0; n < count; ++n)
        r.xy.insert(r.xy.end(), {double(n), 0.0});
    // Elements name their nodes from 1, so chain(3) gives {1, 2} and {2, 3}: one element fewer
    // than nodes. The per-element list in each step below has that same length, which needs a
    // count of at least 1.
    for (int n = 1; n < count; ++n)
        r.elements.push_back({n, n + 1});
    for (int s = 0; s < 2; ++s) {
        std::vector<double> values;
        // Step and node can both be read back from a value: node index 2 holds 2 in the first step
        // and 1002 in the second.
        for (int n = 0; n < count; ++n)
            values.push_back(s * 1000 + n);
        r.steps.push_back({s + 1.0, QString(), std::vector<int32_t>(size_t(count - 1), 0), {values}});
    }
    return r;
}

// Graph windows have no parent widget, so they are looked up among the application's top-level
// widgets; hidden ones are left out.
QList<frmGraph *> graphWindows()
{
    QList<frmGraph *> found;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *graph = qobject_cast<frmGraph *>(window); graph && graph->isVisible())
            found.append(graph);
    return found;
}

class GraphLaunchTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        // Destroying the main window would not delete these parentless windows, so they go first,
        // while the form and the model still exist.
        mdApplication::UnloadGraphWindows();
        MainWindowTest::TearDown();
    }
    // Opens a chain of count nodes and picks them all.
    void openAndPickAll(int count)
    {
        createForm(writeResult(QStringLiteral("chain.qvd"), chain(count)));
        ASSERT_TRUE(form->IsOpen());
        form->PickObjectsInRect(0, {-100000, -100000, 100000, 100000}, 0);
        // The tests below depend on the exact number of picks, so a node missed by the rectangle
        // must fail here.
        ASSERT_EQ(form->Mouse().Count(), count);
    }
};

} // namespace

TEST_F(GraphLaunchTest, WithoutPicksOnlyAMessageShows)
{
    createForm(writeResult(QStringLiteral("chain.qvd"), chain(3)));
    for (const char *command : {"miToolsHistory", "miToolsDistribution"}) {
        messages.clear();
        click(command);
        EXPECT_EQ(messages, QStringList{QStringLiteral("オブジェクトを選択してください。")}) << command;
        EXPECT_TRUE(graphWindows().isEmpty());
    }
}

TEST_F(GraphLaunchTest, AHundredPicksMakeAGraphWithoutAQuestion)
{
    // 100 is the largest number of picks that raises no question; the next test covers the other
    // side of the limit with 101.
    openAndPickAll(100);
    click("miToolsHistory");
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(graphWindows().size(), 1);
    const frmGraph &graph = *graphWindows().first();
    EXPECT_EQ(graph.GraphType(), 0);
    EXPECT_EQ(graph.Plotter().DataLegendCount(), 100);
    EXPECT_EQ(graph.parentWidget(), nullptr);
    EXPECT_TRUE(graph.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(GraphLaunchTest, MorePicksAskFirstAndNoStops)
{
    openAndPickAll(101);
    int buttons = 0;
    // Replaces the fixture's handler to record the button flags too. It reads answer when a box
    // opens, so the later assignments change the reply without a new handler.
    vb::setMsgBoxHandler([&](const vb::MsgBoxRequest &request) {
        messages.append(request.prompt);
        buttons = request.buttons;
        return answer;
    });
    // No, and a box that closed without an answer (Cancel): no graph.
    for (const int notYes : {vb::vbNo, vb::vbCancel}) {
        messages.clear();
        answer = notYes;
        click("miToolsDistribution");
        EXPECT_EQ(messages, QStringList{QStringLiteral(
                                " 現在、101 個のオブジェクトが選択されています。\r\n"
                                " 多数のオブジェクトを選択した状態でグラフを作成すると、\r\n"
                                "著しくパフォーマンスが低下する可能性があります。\r\n"
                                " 選択されたオブジェクトでグラフを作成しますか。")});
        // In Visual Basic's MsgBox flags this is 4 + 32 + 256: Yes and No buttons, the question
        // icon, and No as the default.
        EXPECT_EQ(buttons, 292);
        EXPECT_TRUE(graphWindows().isEmpty()) << notYes;
    }

    answer = vb::vbYes;
    click("miToolsDistribution");
    ASSERT_EQ(graphWindows().size(), 1);
    EXPECT_EQ(graphWindows().first()->GraphType(), 1);
    // The distribution holds the picks as 101 points of one data set, whereas the history gives
    // each pick its own legend entry.
    EXPECT_EQ(graphWindows().first()->Plotter().DataCount(1), 101);
}
