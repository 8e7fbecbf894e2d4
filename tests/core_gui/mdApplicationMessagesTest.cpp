// Message boxes and the graph windows found by name among the top-level widgets.
#include "core/mdApplication.h"

#include "GraphWindowStub.h"

#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <memory>
#include <vector>

namespace {

bool isTopMost(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

class GraphWindows : public ::testing::Test
{
protected:
    // A top-level window, always on top, shown unless told otherwise.
    GraphWindowStub *open(const QString &name = QStringLiteral("frmGraph"), bool visible = true)
    {
        auto *window = new GraphWindowStub(name);
        window->setVisible(visible);
        m_windows.emplace_back(window);
        return window;
    }

    void TearDown() override
    {
        vb::setMsgBoxHandler(nullptr);
        for (const QPointer<GraphWindowStub> &window : m_windows)
            delete window.data();
    }

private:
    std::vector<QPointer<GraphWindowStub>> m_windows;
};

TEST_F(GraphWindows, WithoutGraphWindowsOnlyTheBoxIsShown)
{
    // Names that differ in letter case only, or not at all a graph window's.
    GraphWindowStub *decoys[] = {open(QStringLiteral("FrmGraph")), open(QStringLiteral("frmgraph")),
                                 open(QStringLiteral("frmMain")), open(QString())};
    vb::MsgBoxRequest seen;
    vb::setMsgBoxHandler([&](const vb::MsgBoxRequest &request) {
        seen = request;
        for (GraphWindowStub *decoy : decoys)
            EXPECT_TRUE(isTopMost(decoy));
        return vb::vbYes;
    });

    EXPECT_EQ(mdApplication::ShowMessage(QStringLiteral("続行しますか?"), 292), vb::vbYes);
    EXPECT_EQ(seen.prompt, QStringLiteral("続行しますか?"));
    EXPECT_EQ(seen.buttons, 292);
    EXPECT_EQ(seen.title, vb::AppTitle());

    mdApplication::ReleaseGraphTopMost(true);
    mdApplication::HideGraphWindows();
    mdApplication::NotifyGraphLayoutChanged(decoys[0]);
    mdApplication::UnloadGraphWindows();
    for (GraphWindowStub *decoy : decoys) {
        EXPECT_TRUE(isTopMost(decoy));
        EXPECT_TRUE(decoy->isVisible());
        EXPECT_EQ(decoy->layoutChanges, 0);
    }
    mdApplication::ShowGraphWindows();
    GraphWindowStub *hidden = open(QStringLiteral("FrmGraph"), false);
    mdApplication::ShowGraphWindows();
    EXPECT_TRUE(hidden->isHidden());
}

TEST_F(GraphWindows, MessageBoxLiftsGraphWindowsOutOfTopMostAndKeepsHiddenOnesHidden)
{
    GraphWindowStub *shown = open();
    shown->setGeometry(120, 80, 300, 200);
    GraphWindowStub *hidden = open(QStringLiteral("frmGraph"), false);
    GraphWindowStub *decoy = open(QStringLiteral("FrmGraph"));
    const QRect geometry = shown->geometry();

    vb::setMsgBoxHandler([&](const vb::MsgBoxRequest &) {
        EXPECT_FALSE(isTopMost(shown));
        EXPECT_FALSE(isTopMost(hidden));
        EXPECT_TRUE(isTopMost(decoy));
        EXPECT_TRUE(shown->isVisible());
        EXPECT_TRUE(hidden->isHidden());
        return vb::vbNo;
    });
    EXPECT_EQ(mdApplication::ShowMessage(QStringLiteral("x"), 36), vb::vbNo);

    for (GraphWindowStub *window : {shown, hidden, decoy})
        EXPECT_TRUE(isTopMost(window));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_TRUE(decoy->isVisible());
    EXPECT_EQ(shown->geometry(), geometry);
}

TEST_F(GraphWindows, ReleaseTopMostTogglesEveryGraphWindow)
{
    GraphWindowStub *a = open();
    GraphWindowStub *b = open(QStringLiteral("frmGraph"), false);
    mdApplication::ReleaseGraphTopMost(true);
    EXPECT_FALSE(isTopMost(a));
    EXPECT_FALSE(isTopMost(b));
    mdApplication::ReleaseGraphTopMost(true); // already released: nothing changes
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isHidden());
    mdApplication::ReleaseGraphTopMost(false);
    EXPECT_TRUE(isTopMost(a));
    EXPECT_TRUE(isTopMost(b));
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isHidden());
}

TEST_F(GraphWindows, HideAndShowTouchOnlyGraphWindows)
{
    GraphWindowStub *a = open();
    GraphWindowStub *b = open(QStringLiteral("frmGraph"), false);
    GraphWindowStub *shownDecoy = open(QStringLiteral("FRMGRAPH"));
    GraphWindowStub *hiddenDecoy = open(QStringLiteral("FrmGraph"), false);

    mdApplication::ShowGraphWindows();
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(hiddenDecoy->isHidden());

    mdApplication::HideGraphWindows();
    EXPECT_TRUE(a->isHidden());
    EXPECT_TRUE(b->isHidden());
    EXPECT_TRUE(shownDecoy->isVisible());
    mdApplication::ShowGraphWindows();
}

TEST_F(GraphWindows, NestedHidesKeepThemHiddenUntilTheLastShow)
{
    GraphWindowStub *graph = open();

    mdApplication::HideGraphWindows();
    mdApplication::HideGraphWindows();
    // Activation and a resize while the modal windows are open.
    mdApplication::SetGraphWindowsVisible(true);
    EXPECT_TRUE(graph->isHidden());
    mdApplication::ShowGraphWindows();
    EXPECT_TRUE(graph->isHidden());
    mdApplication::SetGraphWindowsVisible(true);
    EXPECT_TRUE(graph->isHidden());
    mdApplication::ShowGraphWindows();
    EXPECT_TRUE(graph->isVisible());

    // Without a modal window they follow at once; a show without a hide shows them.
    mdApplication::SetGraphWindowsVisible(false);
    EXPECT_TRUE(graph->isHidden());
    mdApplication::ShowGraphWindows();
    EXPECT_TRUE(graph->isVisible());
    mdApplication::SetGraphWindowsVisible(false);
    mdApplication::SetGraphWindowsVisible(true);
    EXPECT_TRUE(graph->isVisible());
}

TEST_F(GraphWindows, UnloadDestroysGraphWindowsThatAcceptClosing)
{
    QPointer<GraphWindowStub> shown = open();
    QPointer<GraphWindowStub> hidden = open(QStringLiteral("frmGraph"), false);
    QPointer<GraphWindowStub> deleteOnClose = open();
    deleteOnClose->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<GraphWindowStub> refusing = open();
    refusing->refuseClose = true;
    QPointer<GraphWindowStub> decoy = open(QStringLiteral("FrmGraph"));

    mdApplication::UnloadGraphWindows();
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(hidden.isNull());
    EXPECT_TRUE(deleteOnClose.isNull());
    ASSERT_FALSE(refusing.isNull());
    EXPECT_TRUE(refusing->isVisible());
    ASSERT_FALSE(decoy.isNull());
    EXPECT_TRUE(decoy->isVisible());

    // Nothing unloaded comes back with the next show.
    mdApplication::ShowGraphWindows();
    int graphWindows = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        graphWindows += window->objectName() == QLatin1String("frmGraph");
    EXPECT_EQ(graphWindows, 1);
}

TEST_F(GraphWindows, LayoutChangeReachesEveryOtherGraphWindow)
{
    GraphWindowStub *sender = open();
    GraphWindowStub *other = open(QStringLiteral("frmGraph"), false);
    GraphWindowStub *third = open();
    GraphWindowStub *decoy = open(QStringLiteral("FrmGraph"));
    QWidget withoutSlot;
    withoutSlot.setObjectName(QStringLiteral("frmGraph"));

    mdApplication::NotifyGraphLayoutChanged(sender);
    EXPECT_EQ(sender->layoutChanges, 0);
    EXPECT_EQ(other->layoutChanges, 1);
    EXPECT_EQ(third->layoutChanges, 1);
    EXPECT_EQ(decoy->layoutChanges, 0);
}

TEST_F(GraphWindows, LayoutChangeFromTheOnlyGraphWindowReachesNone)
{
    GraphWindowStub *only = open();
    GraphWindowStub *decoy = open(QStringLiteral("frmGraphs"));
    mdApplication::NotifyGraphLayoutChanged(only);
    EXPECT_EQ(only->layoutChanges, 0);
    EXPECT_EQ(decoy->layoutChanges, 0);
}

} // namespace
