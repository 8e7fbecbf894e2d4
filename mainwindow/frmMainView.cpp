// The view: repaint into the persistent picture, the drawing document's callbacks, zoom
// levels and the scroll bars.
#include "mainwindow/frmMain.h"

#include "mainwindow/ScreenView.h"
#include "model/ResultModel.h"
#include "platform/bar/ActiveBar.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The zoom level less this minimum is the index into ZoomPercentTable: -7 gives 0, 0 gives 7 and 9
// gives 16. Changing either limit means changing the table with it.
constexpr int32_t kZoomMin = -7;
constexpr int32_t kZoomMax = 9;

// Ties go to the even number, so 2.5 gives 2 and 3.5 gives 4; a number that does not fit a Long
// gives 0.
int roundHalfEven(double x)
{
    return vb::CLng(x).value_or(0);
}

} // namespace

void frmMain::setPanelText(int panel, const QString &text)
{
    // Panels count from 1, and a number outside the range is ignored.
    if (panel >= 1 && panel <= int(m_panels.size()))
        m_panels[size_t(panel - 1)]->setText(text);
}

const QImage &frmMain::Picture() const
{
    return picScreen->Picture();
}

// No pending events run here: a command let in during the paint could open or close the
// result the painter is reading.
void frmMain::repaint()
{
    // While setZoom holds bBusy, a repaint asked for meanwhile does nothing.
    if (bBusy || !IsOpen())
        return;
    const int32_t step = gResultModel.CurrentStep;
    const bool loaded = step >= 0 && size_t(step) < gResultModel.Steps.size();
    setPanelText(1, QString());
    setPanelText(3, loaded ? vb::Format(gResultModel.Steps[size_t(step)].Time) : QString());
    setPanelText(4, vb::Format(ZoomPercentTable[size_t(nZoom - kZoomMin)]) + QStringLiteral(" %"));

    picScreen->ClearPicture();
    try {
        // The device context lives only inside the try block, so it is released before the widget
        // is updated, even when the drawing throws.
        gdi::DeviceContext dc(&picScreen->Picture());
        cDocument->Draw(dc);
    } catch (const std::exception &) {
        // A paint that fails leaves what it drew so far.
    }
    ScreenView::ReportTime("scene");
    picScreen->update();
}

void frmMain::ClearView()
{
    picScreen->ClearPicture();
    picScreen->update();
}

void frmMain::setZoom(int32_t n)
{
    bBusy = true;
    nZoom = std::clamp(n, kZoomMin, kZoomMax);
    EnableTool(QStringLiteral("miViewZoomIn"), nZoom < kZoomMax);
    EnableTool(QStringLiteral("miViewZoomOut"), nZoom > kZoomMin);
    EnableTool(QStringLiteral("miViewZoomOff"), nZoom != 0);

    const float percent = ZoomPercentTable[size_t(nZoom - kZoomMin)];
    // The window is the mesh bounds times the inverse of the percentage: 200 percent gives 0.5,
    // half the width and height.
    const float f = 1.0f / (percent * 0.01f);
    // The centre is read before the window changes, so zooming in keeps the place being looked at.
    const double cx = cViewWindow.CenterX();
    const double cy = cViewWindow.CenterY();
    const double width = cMeshBounds.Width() * f;
    const double height = cMeshBounds.Height() * f;
    double left = 0;
    double top = 0;
    // At 100 percent or below the window covers the bounds, so it is centred on them and any
    // scrolling is dropped.
    if (std::abs(f - 1.0f) < 0.001f || f > 1) {
        left = cMeshBounds.CenterX() - width / 2;
        top = cMeshBounds.CenterY() - height / 2;
    } else {
        // With bounds from 0 to 100, a centre at 20 and a width of 50, the left edge would be -5
        // and is held at 0.
        left = std::max(cx - width / 2, cMeshBounds.Left());
        top = std::min(cy - height / 2, cMeshBounds.Top());
    }
    cViewWindow.SetRect(left, top, left + width, top + height);
    UpdateScrollBars();
    // This must be cleared first, or the repaint below would return at once.
    bBusy = false;
    repaint();
}

void frmMain::UpdateScrollBars()
{
    const bool enabled = nZoom >= 1;
    const drawlib::ViewWindow &extent = cMeshBounds;
    const drawlib::ViewWindow &view = cViewWindow;
    // Index 0 is horizontal and 1 vertical. Offset and room carry the same sign when the height is
    // negative, so their quotient still runs from 0 upwards.
    const std::array<double, 2> offset{view.Left() - extent.Left(), view.Top() - extent.Top()};
    const std::array<double, 2> room{extent.Width() - view.Width(), extent.Height() - view.Height()};
    const std::array<double, 2> share{view.Width() / extent.Width(), view.Height() / extent.Height()};
    for (size_t index = 0; index < scrScroll.size(); ++index) {
        QScrollBar *bar = scrScroll[index];
        // Setting the position does not move the view again from its rounded value.
        const QSignalBlocker blocker(bar);
        bar->setEnabled(enabled);
        if (!enabled)
            continue;
        // A room of 50 and an offset of 12.5 put the bar at 25; without room there is nothing to
        // divide by.
        if (room[index] != 0)
            bar->setValue(roundHalfEven(100 * offset[index] / room[index]));
        // Bounds of no extent give no finite share, and the page step then stays as it was.
        if (std::isfinite(share[index]))
            bar->setPageStep(std::max(roundHalfEven(100 * share[index]), 1));
    }
}

// The inverse of UpdateScrollBars: position 25 with a room of 50 puts the window's edge 12.5 from
// that of the bounds.
void frmMain::scrScroll_Change(int index)
{
    const double position = scrScroll[size_t(index)]->value();
    const drawlib::ViewWindow &extent = cMeshBounds;
    double dx = 0;
    double dy = 0;
    if (index == 0)
        dx = (position / 100 * (extent.Width() - cViewWindow.Width()) + extent.Left()) - cViewWindow.Left();
    else
        dy = (position / 100 * (extent.Height() - cViewWindow.Height()) + extent.Top()) - cViewWindow.Top();
    cViewWindow.MoveBy(dx, dy);
    repaint();
}

void frmMain::picScreen_Resize()
{
    cDocument->Viewport().setHWnd(picScreen);
    repaint();
}

drawlib::ViewWindow frmMain::Bounds()
{
    return cViewWindow;
}

bool frmMain::Update()
{
    // Reading the flag clears it, so one change of the model is reported once.
    const bool changed = bModelChanged;
    bModelChanged = false;
    return changed;
}

void frmMain::Painting(drawlib::PaintTarget &cDoc)
{
    m_paintKind = SceneKind::Screen;
    PaintScene(cDoc, false);
}

void frmMain::Printing(drawlib::PaintTarget &cDoc, int32_t, bool &bHasMorePages)
{
    gdi::DeviceContext &dc = cDoc.hDC();
    const drawlib::Viewport &area = cDoc.Area();
    // The clip to the print area holds for the scene alone; restoring the level, also after a
    // failure, lifts it before the decorations are drawn.
    const int32_t level = dc.SaveDC();
    dc.IntersectClipRect(area.Left(), area.Top(), area.Right(), area.Bottom());
    try {
        PaintScene(cDoc, true);
    } catch (const std::exception &) {
        // The page keeps what was drawn.
    }
    dc.RestoreDC(level);
    // A separate try block, so that a scene that fails does not cost the page its decorations.
    try {
        DrawPrintDecorations(dc, cDoc);
    } catch (const std::exception &) {
        // The page keeps the scene.
    }
    bHasMorePages = false;
}
