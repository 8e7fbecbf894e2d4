// The view and the commands of the main window: zoom levels, scroll bars, step keys,
// toggles and radio choices, and the save-layout question.
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/mdApplicationPropertyFile.h"
#include "platform/bar/ActiveBar.h"
#include "platform/vb/MsgBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// Drives the main window by clicks, keys, combos and scroll bars, then checks that settings, tool
// states, the loaded step and the recorded repaints agree. Each test first calls createForm, on a
// freshly written result or on none, and reads back gSettings, gResultModel, VisibleWindow or
// form->paints. The paints and messages lists keep growing, so a test clears them before the
// action it wants to count. The answer to a question box has to be set before the click that
// raises it.
QScrollBar *scrollBar(frmMain &form, int index)
{
    // Index 0 is the bar that moves the view sideways, index 1 the one that moves it up and down.
    return form.findChild<QScrollBar *>(QStringLiteral("scrScroll%1").arg(index));
}

} // namespace

// Levels run from -7 to 9 with 0 as 100 %. A request outside that range is held at the nearer end:
// -20 gives -7 and 42 gives 9.
TEST_F(MainWindowTest, ZoomLevelsSetPanelToolsAndScrollBars)
{
    createForm(writeResult(QStringLiteral("zoom.qvd"), squareResult()));
    struct Case
    {
        int32_t request, level;
        const char *panel;
        // Zooming in is off only at the top level, zooming out only at the bottom one, and the
        // scroll bars work only above level 0, where part of the extent is hidden.
        bool zoomIn, zoomOut, bars;
    };
    const Case cases[] = {
        {-4, -4, "33.33 %", true, true, false},  {-7, -7, "8.33 %", true, false, false},
        {-20, -7, "8.33 %", true, false, false}, {0, 0, "100 %", true, true, false},
        {1, 1, "125 %", true, true, true},       {9, 9, "1600 %", false, true, true},
        {42, 9, "1600 %", false, true, true},
    };
    for (const Case &c : cases) {
        // Names the request in a failure, since two requests can share one level and panel text.
        SCOPED_TRACE(c.request);
        form->setZoom(c.request);
        EXPECT_EQ(form->Zoom(), c.level);
        EXPECT_EQ(panel(4), QString::fromUtf8(c.panel));
        EXPECT_EQ(tool("miViewZoomIn")->isEnabled(), c.zoomIn);
        EXPECT_EQ(tool("miViewZoomOut")->isEnabled(), c.zoomOut);
        EXPECT_EQ(tool("miViewZoomOff")->isEnabled(), c.level != 0);
        EXPECT_EQ(scrollBar(*form, 0)->isEnabled(), c.bars);
        EXPECT_EQ(scrollBar(*form, 1)->isEnabled(), c.bars);
    }
    form->setZoom(1);
    // At 125 % the view shows 1 / 1.25 = 0.8 of the extent, hence a page of 80 on a scale of 100.
    EXPECT_EQ(scrollBar(*form, 0)->pageStep(), 80);
    // Zooming out shows more than the extent, centred on it.
    form->setZoom(-3);
    // The extent is 12 wide, so a width of 24 means level -3 shows it at 50 %.
    EXPECT_NEAR(form->VisibleWindow().Width(), 24, 1e-4);
    EXPECT_NEAR(form->VisibleWindow().CenterX(), form->cMeshBounds.CenterX(), 1e-9);
}

TEST_F(MainWindowTest, ScrollBarsMoveTheViewWithinTheExtent)
{
    createForm(writeResult(QStringLiteral("scroll.qvd"), squareResult()));
    const drawlib::ViewWindow extent = form->cMeshBounds;
    form->setZoom(2); // 150 %
    // Held by reference: the checks below expect it to follow each later zoom and scroll without
    // being fetched again.
    const drawlib::ViewWindow &view = form->VisibleWindow();
    EXPECT_NEAR(view.Width(), extent.Width() / 1.5, 1e-4);
    // Zooming in from the whole extent keeps its centre, which is the middle of the bar's range.
    EXPECT_EQ(scrollBar(*form, 0)->value(), 50);

    // The bar's value grows downwards while y grows upwards, so 100 puts the view at the lower
    // edge.
    scrollBar(*form, 1)->setValue(100);
    EXPECT_NEAR(view.Bottom(), extent.Bottom(), 1e-9);
    scrollBar(*form, 0)->setValue(0);
    EXPECT_NEAR(view.Left(), extent.Left(), 1e-9);
    // Ending at the right edge, with the other bar still at the bottom, gives the view from which
    // the next zoom starts.
    scrollBar(*form, 0)->setValue(100);
    EXPECT_NEAR(view.Right(), extent.Right(), 1e-9);

    // Zooming in keeps the centre: view (3, 7)-(11, -1) at 150 % gives (4, 6) at 200 %.
    form->setZoom(3);
    // The centre is (7, 3) and 200 % shows 12 / 2 = 6 units, so left is 7 - 3 = 4 and top is 3 + 3
    // = 6.
    EXPECT_NEAR(view.Left(), 4, 1e-4);
    EXPECT_NEAR(view.Top(), 6, 1e-4);
    // ... but not beyond the extent's left and upper edges.
    form->setZoom(2);
    scrollBar(*form, 0)->setValue(0);
    scrollBar(*form, 1)->setValue(0);
    // From the upper left corner the 8 wide view has its centre at x = 3. At 125 % it is 9.6 wide,
    // and centring would put its left edge at 3 - 4.8 = -1.8, outside the extent's -1, so it is
    // held at the edge. The top is held likewise.
    form->setZoom(1);
    EXPECT_NEAR(view.Left(), extent.Left(), 1e-4);
    EXPECT_NEAR(view.Top(), extent.Top(), 1e-4);
    click("miViewZoomOff");
    EXPECT_EQ(form->VisibleWindow(), extent);
    EXPECT_FALSE(scrollBar(*form, 0)->isEnabled());
}

// Plain keys move by one step and Ctrl jumps to the first or last. At either end a further key
// leaves the step as it is.
TEST_F(MainWindowTest, UpAndDownKeysStepThroughTheResult)
{
    createForm(writeResult(QStringLiteral("keys.qvd"), squareResult(4)));
    QWidget *view = form->findChild<QWidget *>(QStringLiteral("picScreen"));
    ASSERT_NE(view, nullptr);
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t step;
    };
    // The rows form one sequence, each starting from the step the row before left, so they can't
    // be reordered or dropped singly.
    const Case cases[] = {
        {Qt::Key_Up, Qt::NoModifier, 0},       {Qt::Key_Down, Qt::NoModifier, 1},
        {Qt::Key_Down, Qt::NoModifier, 2},     {Qt::Key_Down, Qt::ControlModifier, 3},
        {Qt::Key_Down, Qt::NoModifier, 3},     {Qt::Key_Down, Qt::ControlModifier, 3},
        {Qt::Key_Up, Qt::NoModifier, 2},       {Qt::Key_Up, Qt::ControlModifier, 0},
        {Qt::Key_Up, Qt::ControlModifier, 0},
    };
    for (const Case &c : cases) {
        form->paints.clear();
        QTest::keyClick(view, c.key, c.modifiers);
        EXPECT_EQ(gResultModel.CurrentStep, c.step);
        // The combo has to follow the keys, or it would name a step other than the loaded one.
        EXPECT_EQ(tool("miDrawStep")->listIndex(), c.step);
    }
    // A step change repaints the new step and shows its time.
    QTest::keyClick(view, Qt::Key_Down);
    // The table ends at step 0, so this one key press leads to step 1.
    ASSERT_FALSE(form->paints.empty());
    EXPECT_EQ(form->paints.back().step, 1);
    EXPECT_EQ(panel(3), QStringLiteral("1"));
}

// Steps beyond the range of 16 bits are reached by the keys and by the combo alike.
TEST_F(MainWindowTest, EveryStepOfALongResultIsReachable)
{
    // Larger than 32,767, the highest signed 16-bit value, so a step index narrowed to that type
    // would wrap.
    constexpr int32_t steps = 40'000;
    ResultFileWriter::Result r;
    r.items = {{QStringLiteral("Stress"), -1, 0}};
    r.nodeCount = 3;
    r.elements = {{1, 2, 3}};
    // Every step is a copy of the same small record on a single three-node element, which keeps
    // the file small despite the step count.
    r.steps.assign(steps, {1, QString(), {0}, {{0, 1, 2}}});
    createForm(writeResult(QStringLiteral("long.qvd"), r));
    bar::Tool *step = tool("miDrawStep");
    ASSERT_EQ(step->listCount(), steps);
    // The list text counts from 1 while the index counts from 0, so index 39,999 reads 40000.
    EXPECT_EQ(step->listItem(steps - 1), QStringLiteral("ステップ - 40000"));
    QWidget *view = form->findChild<QWidget *>(QStringLiteral("picScreen"));
    ASSERT_NE(view, nullptr);

    // One key press goes straight to index 39,999; the two after it move by one while still above
    // the 16-bit range.
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(gResultModel.CurrentStep, steps - 1);
    EXPECT_EQ(step->listIndex(), steps - 1);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(gResultModel.CurrentStep, steps - 2);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(gResultModel.CurrentStep, steps - 1);

    // A choice in the tool bar's combo, as the user makes it.
    auto *combo = form->findChild<QComboBox *>(QStringLiteral("miDrawStep"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), steps);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the test emits
    // it itself.
    emit combo->activated(0);
    EXPECT_EQ(gResultModel.CurrentStep, 0);
    // The first index that no longer fits a signed 16-bit integer.
    emit combo->activated(32'768);
    EXPECT_EQ(gResultModel.CurrentStep, 32'768);
    EXPECT_EQ(step->listIndex(), 32'768);
    // Emitting the signal doesn't move the combo itself, so this index shows that the tool's new
    // choice was written back to the widget.
    EXPECT_EQ(combo->currentIndex(), 32'768);
}

TEST_F(MainWindowTest, TogglesAndRadioChoicesRepaintWithTheirSettings)
{
    createForm(writeResult(QStringLiteral("toggles.qvd"), squareResult()));
    // The test checks that the value flips, so it works from either starting state.
    const bool mesh = gSettings.Mesh;
    form->paints.clear();
    click("miViewMesh");
    EXPECT_EQ(gSettings.Mesh, !mesh);
    EXPECT_EQ(tool("miViewMesh")->isChecked(), !mesh);
    // One click must cause exactly one repaint, made after the setting has changed.
    ASSERT_EQ(form->paints.size(), 1u);
    EXPECT_EQ(form->paints.back().mesh, !mesh);

    // Marks another choice of the band first, so the loop below also proves that the click removes
    // the old mark.
    tool("miDispOne")->setChecked(true);
    click("miDispMax");
    EXPECT_EQ(gSettings.Displacement.Fiducial, 2);
    EXPECT_EQ(form->paints.back().fiducial, 2);
    for (const char *name : {"miDispNone", "miDispOne", "miDispMax", "miDispReal"})
        EXPECT_EQ(tool(name)->isChecked(), QByteArray(name) == "miDispMax") << name;

    // The tool names count from 1 and the setting from 0.
    click("miContourColor1");
    EXPECT_EQ(gSettings.Contour.ColorIndex, 0);
    EXPECT_EQ(form->paints.back().colorIndex, 0);
    EXPECT_TRUE(tool("miContourColor1")->isChecked());
    EXPECT_FALSE(tool("miContourColor5")->isChecked());

    click("miViewScaleAutomatic");
    EXPECT_EQ(gSettings.ScaleMode, 1);
    // The mode is kept both in the settings and in the plotter, and the click has to change both.
    EXPECT_EQ(form->DocPlotter().ScaleMode(), 1);

    // The contour item combo loads the chosen item and repaints it.
    tool("miDrawContourItem")->setListIndex(2);
    EXPECT_EQ(gResultModel.CurrentItem, 2);
    EXPECT_EQ(form->paints.back().item, 2);

    // Without the status bar the view takes the whole height.
    gSettings.Statusbar = true;
    // Setting and mark are both put on first, so that the click is sure to turn the bar off.
    tool("miViewStatusBar")->setChecked(true);
    click("miViewStatusBar");
    EXPECT_FALSE(gSettings.Statusbar);
    EXPECT_FALSE(form->statusBar()->isVisible());
}

TEST_F(MainWindowTest, SaveLayoutAsksAndWritesOnlyWhenAllowed)
{
    createForm();
    // With no result open there is nothing to save: the click gives this one message and asks no
    // question.
    click("miFileSaveLayout");
    EXPECT_EQ(messages, QStringList{QStringLiteral("対象となるデータが存在しません。")});

    const QString path = writeResult(QStringLiteral("layout.qvd"), squareResult());
    form->OpenResult(path);
    const QString property = mdApplication::PropertyFilePath(path);
    // The checks below rely on the file being absent, so one left from before must go.
    QFile::remove(property);
    // No, and a box that closed without an answer (Cancel): nothing is written.
    for (const int notYes : {vb::vbNo, vb::vbCancel}) {
        // Drops the message of the previous round, or the count of one would fail.
        messages.clear();
        answer = notYes;
        click("miFileSaveLayout");
        ASSERT_EQ(messages.size(), 1);
        // The question names the full path of the file to be written.
        EXPECT_EQ(messages[0], QStringLiteral("現在の描画設定を、\r\n") + property
                                   + QStringLiteral("\r\nに保存します。"));
        EXPECT_FALSE(QFile::exists(property)) << notYes;
    }
    answer = vb::vbYes;
    click("miFileSaveLayout");
    EXPECT_TRUE(QFile::exists(property));
}

TEST_F(MainWindowTest, ASaveLayoutThatCannotWriteSaysSo)
{
    const QString path = writeResult(QStringLiteral("gone.qvd"), squareResult());
    // The file must still exist here to be opened; it is removed only afterwards.
    createForm(path);
    // The result stays open, but its file is gone from the folder.
    ASSERT_TRUE(QFile::remove(path));
    messages.clear();
    answer = vb::vbYes;
    click("miFileSaveLayout");
    ASSERT_EQ(messages.size(), 2);
    // The question comes first, as messages[0]; the failure is reported only after the answer Yes.
    EXPECT_EQ(messages[1], QStringLiteral("描画設定を保存することができません。\r\n")
                               + mdApplication::PropertyFilePath(path));
    EXPECT_FALSE(QFile::exists(mdApplication::PropertyFilePath(path)));
}

// The hint and the timer are reset even by tools that do nothing else.
TEST_F(MainWindowTest, EveryClickClearsTheHintAndHaltsTheSlideShowTimer)
{
    createForm(writeResult(QStringLiteral("halt.qvd"), squareResult()));
    auto *timer = form->findChild<QTimer *>(QStringLiteral("timSlideShow"));
    ASSERT_NE(timer, nullptr);
    // Tools without a command of their own, and a command that does something.
    for (const char *name : {"miFile", "miViewScale", "miSlideShowCompress", "miHelpWebTemplate",
                             "miViewZoomIn"}) {
        SCOPED_TRACE(name);
        emit form->Actbar().hintEnter(tool("miViewRefresh"));
        // Without a hint showing, the check for an empty panel after the click would prove
        // nothing.
        ASSERT_FALSE(panel(1).isEmpty());
        // Started by hand, so no slide show has to run.
        timer->start(1000);
        form->paints.clear();
        click(name);
        EXPECT_EQ(panel(1), QString());
        EXPECT_FALSE(timer->isActive());
        // Only the zoom command may repaint; for the other four names the list has to stay empty.
        EXPECT_EQ(form->paints.empty(), QByteArray(name) != "miViewZoomIn");
    }
}

TEST_F(MainWindowTest, TheToolBarToggleFollowsItsMarkBeforeAResultIsOpen)
{
    createForm();
    bar::Band *toolBar = form->Actbar().band(QStringLiteral("tbGeneral"));
    ASSERT_TRUE(toolBar->isVisible());
    // The bar is shown while its mark is off, so the first click only brings the mark into line
    // and the second one hides the bar.
    ASSERT_FALSE(tool("miViewToolBar")->isChecked());
    // The first click sets the mark and the field and leaves the tool bar shown.
    click("miViewToolBar");
    EXPECT_TRUE(gSettings.Toolbar);
    EXPECT_TRUE(tool("miViewToolBar")->isChecked());
    EXPECT_TRUE(toolBar->isVisible());
    click("miViewToolBar");
    EXPECT_FALSE(gSettings.Toolbar);
    EXPECT_FALSE(toolBar->isVisible());
    EXPECT_FALSE(toolBar->toolBar()->isVisible());
    // Closing the tool bar by the bar's own means changes neither field nor mark.
    click("miViewToolBar");
    // Calls the close handler directly, after the third click has put field and mark back on.
    form->Actbar_BandClose(toolBar);
    EXPECT_TRUE(gSettings.Toolbar);
    EXPECT_TRUE(tool("miViewToolBar")->isChecked());
}

// A refused file leaves the marks of the shown tool bar and status bar: one click on each
// hides its bar.
TEST_F(MainWindowTest, TheViewMenuMarksOutlastARefusedFile)
{
    createForm(writeResult(QStringLiteral("shown.qvd"), squareResult()));
    form->OpenResult(writeBytes(QStringLiteral("bad.qvd"), "no result"));
    ASSERT_FALSE(form->IsOpen());
    bar::Band *toolBar = form->Actbar().band(QStringLiteral("tbGeneral"));
    EXPECT_TRUE(tool("miViewToolBar")->isChecked());
    EXPECT_TRUE(tool("miViewStatusBar")->isChecked());
    ASSERT_TRUE(toolBar->toolBar()->isVisible());
    ASSERT_TRUE(form->statusBar()->isVisible());

    // Had the refused file cleared the mark, this click would only set it again and leave the bar
    // shown.
    click("miViewToolBar");
    EXPECT_FALSE(gSettings.Toolbar);
    EXPECT_FALSE(tool("miViewToolBar")->isChecked());
    EXPECT_FALSE(toolBar->toolBar()->isVisible());
    click("miViewStatusBar");
    EXPECT_FALSE(gSettings.Statusbar);
    EXPECT_FALSE(tool("miViewStatusBar")->isChecked());
    EXPECT_FALSE(form->statusBar()->isVisible());
}

TEST_F(MainWindowTest, RepaintAndRegistryWritesLetNoPendingEventsIn)
{
    createForm(writeResult(QStringLiteral("events.qvd"), squareResult()));
    bool ran = false;
    // A queued call runs only when events are processed, so ran turns true if any step below does
    // that. The form is the call's context and has to outlive close() for the call to arrive.
    QMetaObject::invokeMethod(
        form.get(), [&ran] { ran = true; }, Qt::QueuedConnection);
    form->repaint();
    click("miViewMesh");
    form->setZoom(2);
    tool("miDrawStep")->setListIndex(1);
    form->close();
    EXPECT_FALSE(ran);
    // Proves that the call was still waiting, and so that the check before it meant something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

// The status bar keeps its height whatever it shows: a hint appears in panel 1 and the
// view is neither resized nor repainted for it.
TEST_F(MainWindowTest, AToolHintShowsWithoutResizingOrRepaintingTheView)
{
    createForm(writeResult(QStringLiteral("hint.qvd"), squareResult()));
    // The first layout and paint have to be over before sizes are taken and repaints counted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    auto *status = form->findChild<QStatusBar *>(QStringLiteral("stbStatus"));
    auto *view = form->findChild<QWidget *>(QStringLiteral("picScreen"));
    ASSERT_NE(status, nullptr);
    ASSERT_NE(view, nullptr);
    const int statusHeight = status->height();
    const QSize viewSize = view->size();
    form->paints.clear();

    bar::Tool *open = tool("miFileOpen");
    QToolBar *toolBar = form->Actbar().band(QStringLiteral("tbGeneral"))->toolBar();
    QWidget *button = nullptr;
    // A tool may have several actions; widgetForAction gives null for those not on this tool bar,
    // which leaves the button to hover over.
    for (QAction *action : open->actions())
        if (QWidget *widget = toolBar->widgetForAction(action))
            button = widget;
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(button);
    // The hint follows from mouse events, so it has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel(1) == open->description(); }));
    QTest::qWait(50); // a layout change would resize and repaint the view by now
    EXPECT_EQ(panel(1), open->description());
    EXPECT_EQ(status->height(), statusHeight);
    EXPECT_EQ(view->size(), viewSize);
    EXPECT_TRUE(form->paints.empty()) << form->paints.size() << " repaints";

    // Every panel at once, with texts wider than the panels, changes nothing either.
    form->findChild<QLabel *>(QStringLiteral("stbStatusPanel2"))
        ->setText(QStringLiteral("-1234567.0, -1234567.0 あ"));
    form->findChild<QLabel *>(QStringLiteral("stbStatusPanel3"))
        ->setText(QStringLiteral("ステップ時刻 1.234568E+07"));
    // New label texts take effect on the layout only once events run, so sizes read at once would
    // prove nothing.
    QTest::qWait(50);
    EXPECT_EQ(status->height(), statusHeight);
    EXPECT_EQ(view->size(), viewSize);
    EXPECT_TRUE(form->paints.empty());
}
