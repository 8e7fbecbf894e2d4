// Mouse interaction on the view: the rubber band, the pick on release, the cursor's model
// coordinates and the context menu; the selection marks and the band, drawn over a copy
// of the view's picture at every paint of the view.
#include "mainwindow/frmMain.h"

#include "core/mdTipsDraw.h"
#include "mainwindow/ScreenView.h"
#include "model/ResultModel.h"
#include "platform/bar/ActiveBar.h"
#include "platform/bar/Band.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kLeftButton = 1;
constexpr int32_t kRightButton = 2;
constexpr int32_t kShiftKey = 1;
constexpr int32_t kCtrlKey = 2;

constexpr int32_t kBandColor = 0x3F007F;
constexpr int32_t kMarkColor = 0x4040FF;
constexpr int32_t kSolidBrush = 8;

// A value CLng yields nothing for becomes 0, so callers get a pixel number without checking.
int32_t nearest(double value)
{
    return vb::CLng(value).value_or(0);
}

// The number pattern of the cursor coordinates: decimals down to a thousandth of the
// visible width's decade, none for widths in the thousands and one again from 10^4 on.
// Empty for a width that has no logarithm.
QString coordinatePattern(double width)
{
    if (!(width > 0) || !std::isfinite(width))
        return {};
    // The factor turns the natural logarithm into a decimal one. Width 250 gives 2 - 3 = -1 and
    // the pattern 0.0; width 0.5 gives -1 - 3 = -4 and 0.0000; width 5000 gives 0 and no decimals.
    const int digits = int(std::floor(std::log(width) * 0.434294481903252)) - 3;
    if (digits >= 1)
        return QStringLiteral("0.0");
    return QStringLiteral("0.") + QString(-digits, QLatin1Char('0'));
}

} // namespace

// Both corners start on the pressed point and nothing is repainted yet, so a press without
// movement reaches the release as a band of size zero.
void frmMain::picScreen_MouseDown(int32_t button, int32_t, float x, float y)
{
    if (!IsOpen() || bSlideShow || !(button & kLeftButton))
        return;
    DrawDragRect(nearest(x), nearest(y), 0);
    bDragging = true;
}

void frmMain::picScreen_MouseMove(int32_t button, int32_t, float x, float y)
{
    if (!IsOpen() || bSlideShow)
        return;
    if (cTransformer) {
        const QString pattern = coordinatePattern(cDocument->Window().Width());
        if (!pattern.isEmpty()) {
            const QPointF model = cTransformer->DeviceToModel(nearest(x), nearest(y));
            setPanelText(2, vb::Format(model.x(), pattern) + QStringLiteral(", ")
                                + vb::Format(model.y(), pattern));
        }
    }
    // A press that MouseDown refused does not set bDragging, and its movement must not stretch the
    // corners of an older band.
    if ((button & kLeftButton) && bDragging)
        DrawDragRect(nearest(x), nearest(y), 1);
}

void frmMain::picScreen_MouseUp(int32_t button, int32_t shift, float, float)
{
    if (!IsOpen() || bSlideShow)
        return;
    if ((button & kLeftButton) && bDragging) {
        // The band lives only in the view's paint: the refresh below takes it away. The
        // pick uses the last tracked corner, not the release position.
        bDragging = false;
        // 0 replaces the pick list, 1 adds to it, 2 toggles in it; Shift wins when both keys are
        // held.
        const int32_t mode = (shift & kShiftKey) ? 1 : (shift & kCtrlKey) ? 2 : 0;
        const int32_t tol = PickTolerance();
        const auto [x1, y1, x2, y2] = nDragRect;
        // Both sides must stay below the tolerance to count as a click: with a tolerance of 4, a
        // drag of 3 by 2 pixels picks at a point, one of 3 by 4 picks by rectangle.
        if (std::max(std::abs(x1 - x2), std::abs(y1 - y2)) < tol)
            PickObject(mode, QPoint(x2, y2), tol);
        else
            PickObjectsInRect(mode, nDragRect, tol);
        picScreen->update();
    } else if (button & kRightButton) {
        if (bar::Band *popup = m_bar->band(QStringLiteral("pbPopup")))
            popup->popupAtCursor();
    }
}

int32_t frmMain::PickTolerance() const
{
    // The screen width sets a lower bound, so a small view keeps a usable reach: for 1920 pixels,
    // 3.84 rounds to 4.
    return nearest(std::max(cDocument->Viewport().Width(), gdi::screenWidth()) * 0.002);
}

void frmMain::picScreen_Paint(QImage &frame)
{
    gdi::DeviceContext dc(&frame);
    DrawSelection(dc);
    if (bDragging)
        DrawDragRect(dc);
}

// Records corners without drawing: mode 0 sets both, mode 1 moves the second and asks for a
// repaint, which draws the band through the other overload.
void frmMain::DrawDragRect(int32_t x, int32_t y, int32_t mode)
{
    if (mode == 0) {
        nDragRect = {x, y, x, y};
    } else if (mode == 1) {
        nDragRect[2] = x;
        nDragRect[3] = y;
        picScreen->update();
    }
}

void frmMain::DrawDragRect(gdi::DeviceContext &dc) const
{
    const int32_t rop = dc.SetROP2(gdi::R2_XORPEN);
    const gdi::HGDIOBJ pen = mdTips::SelectPen(dc, kBandColor, 1, gdi::PS_SOLID);
    const gdi::HGDIOBJ brush = mdTips::SelectBrush(dc, kBandColor, kSolidBrush);
    dc.Rectangle(nDragRect[0], nDragRect[1], nDragRect[2], nDragRect[3]);
    mdTips::RestoreObject(dc, brush);
    mdTips::RestoreObject(dc, pen);
    dc.SetROP2(rop);
}

void frmMain::DrawSelection(gdi::DeviceContext &dc) const
{
    if (cMouse.Count() == 0)
        return;
    const ResultMesh &mesh = gResultModel.Mesh;
    const std::vector<QPoint> &points = NodePoints();
    const int32_t saved = dc.SaveDC();
    // The pen colour is merged with the inverse of the picture: on white the inverse is 0 and the
    // mark has its own colour, on black the mark turns white.
    const int32_t rop = dc.SetROP2(gdi::R2_MERGEPENNOT);
    const gdi::HGDIOBJ pen = mdTips::SelectPen(dc, kMarkColor, 2, gdi::PS_SOLID);
    const gdi::HGDIOBJ brush = mdTips::SelectBrush(dc, kMarkColor, kSolidBrush);

    if (cMouse.ObjectType() != pickNodes) {
        const auto &elements = mesh.Elements();
        std::vector<QPoint> corners;
        std::vector<int32_t> counts;
        for (int32_t index = 0; index < cMouse.Count(); ++index) {
            const int32_t e = cMouse.Item(index);
            if (e < 0 || size_t(e) >= elements.size() || size_t(e) >= mesh.Group.size()
                || mesh.Group[size_t(e)] < 0)
                continue;
            const auto &nodes = elements[size_t(e)].Nodes;
            // All nodes are checked before one corner is added: a half-added outline would shift
            // the corners of the polygons after it. An empty node list passes all_of, hence the
            // separate test below.
            const bool placed = std::all_of(nodes.begin(), nodes.end(), [&](int32_t node) {
                return node >= 0 && size_t(node) < points.size();
            });
            if (!placed || nodes.empty())
                continue;
            for (int32_t node : nodes)
                corners.push_back(points[size_t(node)]);
            counts.push_back(int32_t(nodes.size()));
        }
        // The outlines lie end to end in corners and counts divides them: a triangle and a
        // quadrangle give 7 corners and the counts 3 and 4.
        dc.PolyPolygon(corners, counts);
    } else {
        // Half the side of a node's square: 7.68 rounds to 8 at 1920 pixels, about the reach of a
        // node pick there.
        const int32_t s = nearest(std::max(picScreen->width(), gdi::screenWidth()) * 0.004);
        for (int32_t index = 0; index < cMouse.Count(); ++index) {
            const int32_t node = cMouse.Item(index);
            if (node < 0 || size_t(node) >= points.size() || size_t(node) >= mesh.Present.size()
                || !mesh.Present[size_t(node)])
                continue;
            const QPoint &p = points[size_t(node)];
            dc.Rectangle(p.x() - s, p.y() - s, p.x() + s, p.y() + s);
        }
    }

    mdTips::RestoreObject(dc, brush);
    mdTips::RestoreObject(dc, pen);
    dc.SetROP2(rop);
    dc.RestoreDC(saved);
}
