// The graph window's style command: the settings dialog opens with the graph windows
// shown but out of the top-most band, and confirming it redraws every open graph window;
// cancelling redraws none.
#include "tests/graph/GraphWindowFixture.h"

#include "core/AppSettings.h"
#include "graph/clsPlot.h"
#include "graph/frmGraphSetting.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Three nodes on a line joined by two line elements, one nodal item, two steps.
ResultFileWriter::Result ThreeNodes()
{
    ResultFileWriter::Result r;
    r.title = QStringLiteral("style");
    r.items = {{QStringLiteral("Stress"), -1, 0}};
    r.nodeCount = 3;
    r.xy = {0, 0, 1, 0, 2, 0};
    r.elements = {{1, 2}, {2, 3}};
    for (int s = 0; s < 2; ++s)
        r.steps.push_back({1.0 + s, QString(), {0, 0}, {{1.0 + s, 2.0 + s, 3.0 + s}}});
    return r;
}

class GraphStyleTest : public GraphWindowTest
{
protected:
    // Runs the style command of window; in the dialog the title template becomes title
    // (and settings behind the dialog's back, for cancel), then button index is pressed.
    void editStyle(frmGraph &window, const QString &title, int button)
    {
        QTimer::singleShot(0, qApp, [this, title, button] {
            auto *dialog = qobject_cast<frmGraphSetting *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (const QPointer<frmGraph> &w : windows) {
                EXPECT_TRUE(w->isVisible());
                EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            }
            if (button == 1)
                gSettings.Graph.Labels[0] = title; // seen only by a redraw
            else
                dialog->findChild<QLineEdit *>(QStringLiteral("txtLabel_0"))->setText(title);
            dialog->findChild<QPushButton *>(QStringLiteral("Command1_%1").arg(button))->click();
        });
        QAction *style = window.findChild<QAction *>(QStringLiteral("style"));
        ASSERT_NE(style, nullptr);
        ASSERT_TRUE(style->isEnabled());
        style->trigger();
    }

    std::vector<QPointer<frmGraph>> windows;
};

TEST_F(GraphStyleTest, ConfirmingRedrawsEveryOpenGraphWindowAndCancellingNone)
{
    open(ThreeNodes(), 0);
    gSettings.Graph.Labels[0] = QStringLiteral("old");
    windows = {graph(0, picks(1, {0, 1})), graph(1, picks(1, {0, 1, 2})), graph(0, picks(1, {2}))};
    for (const QPointer<frmGraph> &w : windows)
        ASSERT_EQ(w->Plotter().GraphTitle(), QStringLiteral("old"));

    editStyle(*windows[1], QStringLiteral("new %item%"), 0);
    EXPECT_EQ(gSettings.Graph.Labels[0], QStringLiteral("new %item%"));
    for (const QPointer<frmGraph> &w : windows) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(w->Plotter().GraphTitle(), QStringLiteral("new Stress"));
    }

    editStyle(*windows[0], QStringLiteral("behind"), 1);
    for (const QPointer<frmGraph> &w : windows) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Plotter().GraphTitle(), QStringLiteral("new Stress"));
    }
}

} // namespace
