// Picking nodes and elements with the mouse on the view: clicks, rubber-band rectangles,
// add and toggle modes, the marks and the band over the picture, the context menu and the
// cursor's model coordinates.
#include "tests/mainwindow/MainWindowFixture.h"

#include "mainwindow/ScreenView.h"
#include "platform/bar/ActiveBar.h"
#include "platform/bar/Band.h"
#include "platform/drawlib/PaintTarget.h"
#include "platform/gdi/DeviceContext.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>

namespace {

constexpr int kNodalItem = 0;
constexpr int kElementItem = 1;
constexpr int kOtherGroupItem = 2;

} // namespace

class PickTest : public MainWindowTest
{
protected:
    // Nodes (0-based): 0 (0, 0), 1 (10, 0), 2 (10, 10), 3 (0, 10), 4 (20, 0), 5 (20, 10),
    // 6 (10, 10) on node 2. Elements: 0 triangle 0-1-2 and 1 triangle 0-2-3 of group 0,
    // 2 the vertical line 4-5 of group 0, 3 the line 6-4 of group 1, 4 an element of
    // group 0 without nodes. Element 1 is absent at the second step (node 3 with it).
    // Coordinates are multiplied by scale.
    static ResultFileWriter::Result pickResult(double scale = 1)
    {
        ResultFileWriter::Result r;
        r.title = QStringLiteral("pick");
        r.items = {{QStringLiteral("Stress"), -1, 0},
                   {QStringLiteral("Element"), 0, 0},
                   {QStringLiteral("Other"), 1, 0}};
        r.nodeCount = 7;
        for (double v : {0, 0, 10, 0, 10, 10, 0, 10, 20, 0, 20, 10, 10, 10})
            r.xy.push_back(v * scale);
        r.elements = {{1, 2, 3}, {1, 3, 4}, {5, 6}, {7, 5}, {}};
        r.steps.push_back({1, QString(), {0, 0, 0, 1, 0},
                           {{0, 1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}, {5}}});
        r.steps.push_back({2, QString(), {0, -1, 0, 1, 0},
                           {{0, 1, 2, 3, 4, 5, 6}, {1, 3, 4}, {5}}});
        return r;
    }

    // Opens the result with a view 2000 pixels wide (tolerance 4, marks' half size 8)
    // and shows item.
    void open(int item, double scale = 1) { open(item, pickResult(scale)); }
    void open(int item, const ResultFileWriter::Result &result)
    {
        createForm(writeResult(QStringLiteral("pick.qvd"), result));
        form->resize(2040, 640);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_GE(view()->width(), 2000);
        ASSERT_LT(view()->width(), 2250);
        setItem(item);
    }

    void setItem(int item) { tool("miDrawContourItem")->setListIndex(static_cast<int16_t>(item)); }
    void setStep(int step) { tool("miDrawStep")->setListIndex(static_cast<int16_t>(step)); }

    ScreenView *view() const { return form->findChild<ScreenView *>(QStringLiteral("picScreen")); }
    QPoint node(int n) const { return form->NodePoints().at(size_t(n)); }

    QList<int32_t> picks() const
    {
        QList<int32_t> list;
        for (int32_t i = 0; i < form->Mouse().Count(); ++i)
            list.append(form->Mouse().Item(i));
        return list;
    }

    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        QTest::mousePress(view(), Qt::LeftButton, keys, from);
        QTest::mouseMove(view(), to);
        QTest::mouseRelease(view(), Qt::LeftButton, keys, to);
    }
    void clickAt(QPoint at, Qt::KeyboardModifiers keys = {}) { drag(at, at, keys); }

    void hover(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), view()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &move);
    }

    // What the view shows: its picture with the marks and the band.
    QImage shown() const { return view()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(PickTest, ClickPicksTheNearestPresentNodeWithinTwiceTheTolerance)
{
    open(kNodalItem);
    const QPoint n1 = node(1);
    clickAt(n1 + QPoint(8, 0));
    EXPECT_EQ(picks(), QList<int32_t>{1});
    EXPECT_EQ(form->Mouse().ObjectType(), pickNodes);
    // 9 pixels from every node: nothing, and replace mode empties the list.
    clickAt(n1 + QPoint(9, 0));
    EXPECT_TRUE(picks().isEmpty());
    clickAt(n1 + QPoint(6, 5)); // 7.8 pixels away
    EXPECT_EQ(picks(), QList<int32_t>{1});

    // Nodes 2 and 6 share a point: the lower number wins, also for the nearest-node query.
    clickAt(node(6));
    EXPECT_EQ(picks(), QList<int32_t>{2});
    EXPECT_EQ(form->PickNearestNode(node(6).x() + 1, node(6).y(), 5), 2);
    EXPECT_EQ(form->PickNearestNode(node(6).x() + 5, node(6).y(), 5), -1);

    // A node that is not present cannot be hit; the nearest query still finds it.
    setStep(1);
    clickAt(node(3));
    EXPECT_TRUE(picks().isEmpty());
    EXPECT_EQ(form->PickNearestNode(node(3).x(), node(3).y(), 1), 3);
}

TEST_F(PickTest, ClickOnElementsFollowsTheItemsGroup)
{
    open(kElementItem);
    const QPoint n0 = node(0), n1 = node(1), n2 = node(2), n3 = node(3);
    const QPoint inFirst = (n0 + n1 + n1 + n2) / 4;  // inside triangle 0-1-2 only
    const QPoint inSecond = (n0 + n3 + n3 + n2) / 4; // inside triangle 0-2-3 only
    clickAt(inFirst);
    EXPECT_EQ(picks(), QList<int32_t>{0});
    EXPECT_EQ(form->Mouse().ObjectType(), pickElements);
    clickAt(inSecond);
    EXPECT_EQ(picks(), QList<int32_t>{1});
    EXPECT_EQ(form->PickElementAt(inFirst.x(), inFirst.y(), 0), 0);
    EXPECT_EQ(form->PickElementAt(inFirst.x(), inFirst.y(), 1), -1);

    // The line 4-5 is hit within 8 pixels, beyond its ends too; a triangle needs the
    // point inside.
    const QPoint n4 = node(4), n5 = node(5);
    struct Case
    {
        QPoint at;
        QList<int32_t> expected;
    };
    const Case cases[] = {
        {(n4 + n5) / 2 + QPoint(8, 0), {2}}, {(n4 + n5) / 2 + QPoint(9, 0), {}},
        {n4 + QPoint(0, 8), {2}},            {n4 + QPoint(0, 9), {}},
        {n5 + QPoint(0, -8), {2}},           {n5 + QPoint(5, -6), {2}},
        {n1 + QPoint(4, 0), {}},             {n0 + QPoint(-3, -3), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << ", " << c.at.y());
        clickAt(c.at);
        EXPECT_EQ(picks(), c.expected);
    }

    // The other group's line 6-4 is picked only with an item of its group.
    const QPoint onOther = (node(6) + n4) / 2;
    clickAt(onOther);
    EXPECT_TRUE(picks().isEmpty());
    setItem(kOtherGroupItem);
    clickAt(onOther);
    EXPECT_EQ(picks(), QList<int32_t>{3});

    // An absent element is never hit.
    setItem(kElementItem);
    setStep(1);
    clickAt(inSecond);
    EXPECT_TRUE(picks().isEmpty());
    EXPECT_EQ(form->PickElementAt(inSecond.x(), inSecond.y(), -1), -1);
}

TEST_F(PickTest, OverlappingElementsGoToTheLowerNumber)
{
    // Element 5 repeats triangle 0-1-2 of element 0 in the other direction.
    ResultFileWriter::Result result = pickResult();
    result.elements.push_back({3, 2, 1});
    for (ResultFileWriter::Step &step : result.steps) {
        step.states.push_back(0);
        step.blocks[1].push_back(5);
    }
    open(kElementItem, result);
    const QPoint inFirst = (node(0) + node(1) + node(1) + node(2)) / 4;
    clickAt(inFirst);
    EXPECT_EQ(picks(), QList<int32_t>{0});
    EXPECT_EQ(form->PickElementAt(inFirst.x(), inFirst.y(), 0), 0);
    // Toggling the same spot takes element 0 out again and never reaches element 5.
    clickAt(inFirst, Qt::ControlModifier);
    EXPECT_TRUE(picks().isEmpty());
    // A rectangle takes both.
    drag(node(3) + QPoint(-2, -2), node(1) + QPoint(2, 2));
    EXPECT_EQ(picks(), (QList<int32_t>{0, 1, 5}));
}

TEST_F(PickTest, PrintedPaintLeavesTheScreensPointsToPicksAndMarks)
{
    open(kNodalItem);
    const std::vector<QPoint> screen = form->NodePoints();
    const QPoint n1 = node(1);
    // A page of another size and window: its node points lie elsewhere.
    QImage page(600, 900, QImage::Format_RGB32);
    gdi::DeviceContext dc(&page);
    const drawlib::ViewWindow window(-5, 15, 25, -5);
    const drawlib::Viewport area(0, 0, 600, 900);
    drawlib::PaintTarget target(dc, dc, window, area, drawlib::Transformer(window, area, 0, 96, 96), true);
    bool more = true;
    form->Printing(target, 1, more);
    EXPECT_EQ(form->NodePoints(), screen);
    clickAt(n1);
    EXPECT_EQ(picks(), QList<int32_t>{1});
    EXPECT_NE(shown().pixel(n1), form->Picture().pixel(n1));
    // The cursor's coordinates too follow the screen: node 1 is at (10, 0).
    hover(n1);
    const QStringList xy = panel(2).split(QStringLiteral(", "));
    ASSERT_EQ(xy.size(), 2) << panel(2).toStdString();
    EXPECT_NEAR(xy[0].toDouble(), 10, 0.05);
    EXPECT_NEAR(xy[1].toDouble(), 0, 0.05);
}

TEST_F(PickTest, ShiftAddsCtrlTogglesAndTheListStaysSorted)
{
    open(kNodalItem);
    clickAt(node(5));
    clickAt(node(1), Qt::ShiftModifier);
    clickAt(node(3), Qt::ShiftModifier);
    EXPECT_EQ(picks(), (QList<int32_t>{1, 3, 5}));
    clickAt(node(3), Qt::ControlModifier);
    EXPECT_EQ(picks(), (QList<int32_t>{1, 5}));
    clickAt(node(0), Qt::ControlModifier);
    EXPECT_EQ(picks(), (QList<int32_t>{0, 1, 5}));
    // Toggle on an empty spot leaves the list; Shift with Ctrl adds.
    clickAt(node(0) + QPoint(-40, -40), Qt::ControlModifier);
    EXPECT_EQ(picks(), (QList<int32_t>{0, 1, 5}));
    clickAt(node(0), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(picks(), (QList<int32_t>{0, 1, 5}));
    clickAt(node(0) + QPoint(-40, -40));
    EXPECT_TRUE(picks().isEmpty());
}

TEST_F(PickTest, SmallDragIsAClickAtTheLastCornerAndALargerOneARectangle)
{
    open(kNodalItem);
    const QPoint n1 = node(1);
    // 3 pixels each way: a click at the last tracked corner, 5 pixels from node 1.
    QTest::mousePress(view(), Qt::LeftButton, {}, n1 + QPoint(8, 0));
    QTest::mouseMove(view(), n1 + QPoint(5, 3));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, n1 + QPoint(60, 60));
    EXPECT_EQ(picks(), QList<int32_t>{1});

    // 4 pixels: a rectangle, widened by 4, that holds no node.
    drag(n1 + QPoint(9, 0), n1 + QPoint(13, 0));
    EXPECT_TRUE(picks().isEmpty());
    // Widened by 4 it reaches node 1 from 4 pixels away.
    drag(n1 + QPoint(4, -2), n1 + QPoint(8, 2));
    EXPECT_EQ(picks(), QList<int32_t>{1});

    // A rectangle round the right square picks its nodes, present ones only.
    drag(n1 + QPoint(-2, 2), node(5) + QPoint(2, -2));
    EXPECT_EQ(picks(), (QList<int32_t>{1, 2, 4, 5, 6}));
    drag(node(3) + QPoint(-2, -2), node(0) + QPoint(2, 2), Qt::ControlModifier);
    EXPECT_EQ(picks(), (QList<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    // Node 3 is absent at step 2: a point pick in add mode keeps it, a rectangle pick in
    // add mode drops it, since it no longer visits it.
    setStep(1);
    clickAt(node(0), Qt::ShiftModifier);
    EXPECT_EQ(picks(), (QList<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    drag(node(0) + QPoint(-2, 2), node(0) + QPoint(10, -10), Qt::ShiftModifier);
    EXPECT_EQ(picks(), (QList<int32_t>{0, 1, 2, 4, 5, 6}));
}

TEST_F(PickTest, RectanglePicksWholeElementsOnlyAndNeverOneWithoutNodes)
{
    open(kElementItem);
    // Round the left square: both triangles; the line on the right is outside.
    drag(node(3) + QPoint(-2, -2), node(1) + QPoint(2, 2));
    EXPECT_EQ(picks(), (QList<int32_t>{0, 1}));
    // Round the right half: only the line; the triangles are partly inside.
    drag(node(2) + QPoint(5, -2), node(4) + QPoint(2, 2));
    EXPECT_EQ(picks(), QList<int32_t>{2});
    // Round everything: every element of the group with nodes, not the one without.
    drag(node(3) + QPoint(-20, -20), node(4) + QPoint(20, 20));
    EXPECT_EQ(picks(), (QList<int32_t>{0, 1, 2}));
    // Toggle over the left square removes its triangles.
    drag(node(3) + QPoint(-2, -2), node(1) + QPoint(2, 2), Qt::ControlModifier);
    EXPECT_EQ(picks(), QList<int32_t>{2});
}

TEST_F(PickTest, MarksMergeOverThePictureAndNeverEnterIt)
{
    open(kNodalItem);
    const QImage before = form->Picture().copy();
    clickAt(node(1));
    clickAt(node(0), Qt::ShiftModifier);
    const QImage image = shown();
    EXPECT_EQ(form->Picture(), before);

    // Each pixel of the mark becomes &H4040FF Or the inverse of the picture's pixel: over
    // white the mark colour itself, over any other colour a changed one.
    auto merged = [](QRgb c) {
        return qRgb(0xFF, 0x40 | (~qGreen(c) & 0xFF), 0x40 | (~qBlue(c) & 0xFF));
    };
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
    int overWhite = 0;
    int overBands = 0;
    for (int n : {0, 1}) {
        const QPoint p = node(n);
        for (const QPoint d : {QPoint(0, 0), QPoint(-8, -8), QPoint(7, 7), QPoint(-8, 7), QPoint(3, -5)}) {
            SCOPED_TRACE(testing::Message() << "node " << n << " offset " << d.x() << ", " << d.y());
            const QRgb under = before.pixel(p + d);
            EXPECT_EQ(image.pixel(p + d), merged(under));
            EXPECT_NE(image.pixel(p + d), under) << "the mark is visible";
            if (under == white) {
                EXPECT_EQ(image.pixel(p + d), qRgb(0xFF, 0x40, 0x40));
                ++overWhite;
            } else if (qRed(under) != qGreen(under) || qGreen(under) != qBlue(under)) {
                ++overBands;
            }
        }
        for (const QPoint d : {QPoint(10, 0), QPoint(0, 10), QPoint(-10, 0), QPoint(0, -10)})
            EXPECT_EQ(image.pixel(p + d), before.pixel(p + d));
    }
    EXPECT_GT(overWhite, 0) << "some marked pixels lie over the white background";
    EXPECT_GT(overBands, 0) << "some lie over contour bands";
    // Unpicked node 5 is bare; a picked node that is absent at this step gets no mark.
    EXPECT_EQ(image.pixel(node(5)), before.pixel(node(5)));
    clickAt(node(3));
    setStep(1);
    EXPECT_EQ(picks(), QList<int32_t>{3});
    EXPECT_EQ(shown(), form->Picture());

    // Element marks fill the picked present elements; the absent one gets none.
    setStep(0);
    setItem(kElementItem);
    const QImage elements = form->Picture().copy();
    const QPoint inFirst = (node(0) + node(1) + node(1) + node(2)) / 4;
    const QPoint inSecond = (node(0) + node(3) + node(3) + node(2)) / 4;
    clickAt(inFirst);
    clickAt(inSecond, Qt::ShiftModifier);
    EXPECT_EQ(shown().pixel(inFirst), merged(elements.pixel(inFirst)));
    EXPECT_EQ(shown().pixel(inSecond), merged(elements.pixel(inSecond)));
    setStep(1);
    EXPECT_EQ(picks(), (QList<int32_t>{0, 1}));
    EXPECT_EQ(shown().pixel(inSecond), form->Picture().pixel(inSecond));
    EXPECT_NE(shown().pixel(inFirst), form->Picture().pixel(inFirst));
}

TEST_F(PickTest, BandIsInvertedWhileDraggingAndErasedOnRelease)
{
    open(kNodalItem);
    const QImage before = form->Picture().copy();
    const QPoint from = node(0) + QPoint(20, -20);
    const QPoint to = from + QPoint(30, -20);
    QTest::mousePress(view(), Qt::LeftButton, {}, from);
    EXPECT_EQ(shown(), before); // nothing drawn before the first move
    QTest::mouseMove(view(), to);
    const QImage band = shown();
    auto inverted = [](QRgb c) { return qRgb(qRed(c) ^ 0x7F, qGreen(c), qBlue(c) ^ 0x3F); };
    // The filled, outlined band covers the rectangle of the two corners, its right and
    // bottom edges excluded.
    for (const QPoint p : {from + QPoint(0, -1), from + QPoint(15, -10), to + QPoint(-1, 0), to + QPoint(-1, 19)})
        EXPECT_EQ(band.pixel(p), inverted(before.pixel(p)));
    for (const QPoint p : {to, from, from + QPoint(-1, -1), to + QPoint(0, 10)})
        EXPECT_EQ(band.pixel(p), before.pixel(p));
    EXPECT_EQ(form->Picture(), before);

    QTest::mouseRelease(view(), Qt::LeftButton, {}, to);
    EXPECT_TRUE(picks().isEmpty());
    EXPECT_EQ(shown(), before);
}

TEST_F(PickTest, RightClickOpensTheContextMenuOnlyWithAResultAndNoShow)
{
    createForm();
    QMenu *menu = form->Actbar().band(QStringLiteral("pbPopup"))->menu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(view(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_FALSE(menu->isVisible());
    // Without a result nothing is tracked either.
    clickAt(QPoint(50, 50));
    EXPECT_TRUE(picks().isEmpty());

    form->OpenResult(writeResult(QStringLiteral("menu.qvd"), pickResult()));
    clickAt(node(1));
    QTest::mouseClick(view(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(tool("miToolsImageCopy")->isEnabled());
    // With a pick the graph tools are offered.
    EXPECT_TRUE(tool("miToolsDistribution")->isEnabled());
    EXPECT_TRUE(tool("miToolsHistory")->isEnabled());
    // Its tools run through the command dispatcher.
    QAction *zoomIn = nullptr;
    for (QAction *action : tool("miViewZoomIn")->actions()) {
        if (menu->actions().contains(action))
            zoomIn = action;
    }
    ASSERT_NE(zoomIn, nullptr);
    zoomIn->trigger();
    EXPECT_EQ(form->Zoom(), 1);
    menu->hide();
    EXPECT_EQ(picks(), QList<int32_t>{1});

    // During a slide show the view takes no clicks, drags or menus, and shows no
    // coordinates.
    click("miToolsSlideShow");
    form->findChild<QLabel *>(QStringLiteral("stbStatusPanel2"))->setText(QStringLiteral("-"));
    QTest::mouseClick(view(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_FALSE(menu->isVisible());
    clickAt(node(2));
    drag(node(3) + QPoint(-20, -20), node(4) + QPoint(20, 20));
    EXPECT_TRUE(picks().isEmpty()); // the show starts with an empty pick list
    hover(node(2));
    EXPECT_EQ(panel(2), QStringLiteral("-"));
}

TEST_F(PickTest, StatusShowsTheCursorsModelCoordinatesToTheWindowsDecade)
{
    // The view shows about 2.2 times the model's height across: scales give visible
    // widths of a few hundred, tens, thousands and tens of thousands of units.
    struct Case
    {
        double scale, minWidth, maxWidth;
        int decimals; // -1: whole numbers followed by a point
    };
    const Case cases[] = {{10, 100, 1000, 1}, {1, 10, 100, 2}, {200, 1000, 10000, -1}, {1000, 10000, 100000, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        open(kNodalItem, c.scale);
        const double width = form->DocPlotter().Window().Width();
        ASSERT_GT(width, c.minWidth);
        ASSERT_LT(width, c.maxWidth);
        hover(node(1));
        const QRegularExpression number(QStringLiteral("^(-?\\d+)\\.(\\d*), (-?\\d+)\\.(\\d*)$"));
        const QRegularExpressionMatch m = number.match(panel(2));
        ASSERT_TRUE(m.hasMatch()) << panel(2).toStdString();
        EXPECT_EQ(m.captured(2).size(), std::max(c.decimals, 0));
        EXPECT_EQ(m.captured(4).size(), std::max(c.decimals, 0));
        // Node 1 is at (10, 0) x scale, give or take a pixel.
        const double pixel = width / view()->width();
        const QString text = panel(2);
        const QStringList parts = text.split(QStringLiteral(", "));
        EXPECT_NEAR(parts[0].toDouble(), 10 * c.scale, pixel + 0.5);
        EXPECT_NEAR(parts[1].toDouble(), 0, pixel + 0.5);
        form.reset();
    }
}
