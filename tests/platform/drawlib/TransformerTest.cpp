// Model windows, viewports and the mapping between them.
#include "platform/drawlib/Transformer.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace drawlib;

TEST(ViewWindow, FirstCornerAndSignedExtents)
{
    ViewWindow window;
    window.SetRect(-10, 50, 30, 10); // upper-left corner first: height negative
    EXPECT_EQ(window.Left(), -10);
    EXPECT_EQ(window.Top(), 50);
    EXPECT_EQ(window.Width(), 40);
    EXPECT_EQ(window.Height(), -40);
    EXPECT_EQ(window.CenterX(), 10);
    EXPECT_EQ(window.CenterY(), 30);
    EXPECT_EQ(window.Right(), 30);
    EXPECT_EQ(window.Bottom(), 10);
    window.MoveTo(0, 100);
    EXPECT_EQ(window, ViewWindow(0, 100, 40, 60));
    window.MoveBy(5, -5);
    EXPECT_EQ(window, ViewWindow(5, 95, 45, 55));
}

TEST(Viewport, FollowsItsWidget)
{
    Viewport area(10, 20, 110, 70);
    EXPECT_EQ(area.Width(), 100);
    EXPECT_EQ(area.Height(), 50);
    {
        QWidget view;
        view.resize(300, 200);
        area.setHWnd(&view);
        EXPECT_EQ(area.Left(), 0);
        EXPECT_EQ(area.Right(), 300);
        EXPECT_EQ(area.Bottom(), 200);
        view.resize(320, 240);
        EXPECT_EQ(area.Width(), 320);
    }
    // The widget is gone: the viewport keeps its own edges again.
    EXPECT_EQ(area.hWnd(), nullptr);
    EXPECT_EQ(area.Left(), 10);
}

TEST(Transformer, FixedAspectCentresWindowAndMapsUpperCornerToTop)
{
    // 40 x 20 model units onto 200 x 200 device units: 5 units per model unit.
    const Transformer t(ViewWindow(0, 20, 40, 0), Viewport(0, 0, 200, 200), 0, 96, 96);
    EXPECT_EQ(t.ModelToDevice(0, 20), QPoint(0, 50));
    EXPECT_EQ(t.ModelToDevice(40, 0), QPoint(200, 150));
    EXPECT_EQ(t.ModelToDevice(20, 10), QPoint(100, 100));
    EXPECT_EQ(t.ModelLengthToDevice(1.0, 2.0), QPointF(5, 10));

    // A window of positive height turns the vertical direction over.
    const Transformer flipped(ViewWindow(0, 0, 40, 20), Viewport(0, 0, 200, 200), 0, 96, 96);
    EXPECT_EQ(flipped.ModelToDevice(0, 20), QPoint(0, 150));
}

TEST(Transformer, AutomaticScaleFillsEachAxis)
{
    const Transformer t(ViewWindow(0, 20, 40, 0), Viewport(10, 10, 210, 110), 1, 96, 96);
    EXPECT_EQ(t.ModelToDevice(0, 20), QPoint(10, 10));
    EXPECT_EQ(t.ModelToDevice(40, 0), QPoint(210, 110));
    EXPECT_EQ(t.ModelLengthToDevice(1, 1), QPointF(5, 5));
}

TEST(Transformer, RoundTripsAndRoundsHalvesToEven)
{
    const Transformer t(ViewWindow(-3.5, 7.25, 12.5, -1.75), Viewport(0, 0, 640, 480), 0, 96, 96);
    for (const QPoint device : {QPoint(0, 0), QPoint(320, 240), QPoint(17, 401), QPoint(639, 1)}) {
        const QPointF model = t.DeviceToModel(device.x(), device.y());
        EXPECT_EQ(t.ModelToDevice(model.x(), model.y()), device);
    }
    // 4 x 4 model units onto 10 x 10: 2.5 units per model unit around (5, 5).
    const Transformer half(ViewWindow(0, 4, 4, 0), Viewport(0, 0, 10, 10), 0, 96, 96);
    EXPECT_EQ(half.ModelToDevice(1, 3), QPoint(2, 2));   // 2.5 -> 2
    EXPECT_EQ(half.ModelToDevice(3, 1), QPoint(8, 8));   // 7.5 -> 8
    const double xs[] = {0, 4, 2};
    const double ys[] = {4, 0};
    const std::vector<QPoint> points = half.ModelToDeviceArray(xs, ys);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], QPoint(10, 10));
    EXPECT_EQ(half.ModelToDevice(1e300, 0).x(), 0); // beyond 32 bits
}

TEST(Transformer, MillimetresAtDeviceResolution)
{
    const Transformer screen(ViewWindow(0, 1, 1, 0), Viewport(0, 0, 10, 10), 0, 96, 96);
    EXPECT_EQ(screen.MmToDevice(20, 0), QPoint(76, 0)); // 75.59
    EXPECT_EQ(screen.MmToDevice(25.4, 0.1), QPoint(96, 0));
    const Transformer printer(ViewWindow(0, 1, 1, 0), Viewport(0, 0, 10, 10), 0, 600, 300);
    EXPECT_EQ(printer.MmToDevice(25.4, 25.4), QPoint(600, 300));
}

TEST(Transformer, DegenerateWindows)
{
    // Zero height: the horizontal scale serves both axes, model y upward.
    const Transformer flat(ViewWindow(0, 5, 10, 5), Viewport(0, 0, 100, 100), 0, 96, 96);
    EXPECT_EQ(flat.ModelToDevice(10, 6), QPoint(100, 40));
    // No extent at all: every point lands on the area's centre.
    const Transformer point(ViewWindow(1, 1, 1, 1), Viewport(0, 0, 100, 60), 1, 96, 96);
    EXPECT_EQ(point.ModelToDevice(7, -3), QPoint(50, 30));
    EXPECT_EQ(point.DeviceToModel(0, 0), QPointF(1, 1));
    EXPECT_EQ(Transformer().ModelToDevice(3, 4), QPoint(0, 0));
}
