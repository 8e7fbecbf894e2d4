// The plotting engine's data area: series lines and markers, the pick-up lines, and the
// two sample drawings of one marker and one styled segment.
#include "graph/PlotUnits.h"
#include "graph/clsPlot.h"

#include "core/mdApplicationDraw.h"
#include "core/mdTipsDraw.h"

#include <QPoint>

namespace {

// With this fill style no brush is selected, so a shape is drawn with whatever brush the context
// already holds.
constexpr int32_t kNoFill = -1;
// Half the side of an equilateral triangle inscribed in a circle of radius 1; its base lies half a
// radius from the centre.
constexpr double kSin60 = 0.866025403784439;

// Tested on 64-bit sums before they are narrowed, so that the casts to int32_t cannot change a
// coordinate.
bool fitsDevice(int64_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

} // namespace

// Shape 1 is a circle, 2 a square, 3 a triangle and 4 an upright cross; any other value draws
// nothing. The pen and brush are the caller's: they must be selected beforehand and restored
// afterwards.
void clsPlot::drawMarker(gdi::DeviceContext &dc, int32_t shape, int32_t x, int32_t y, int32_t radius) const
{
    // Widened first, because x + r would overflow in 32 bits near the ends of the range. If one
    // edge does not fit, the whole marker is dropped, not clipped.
    const int64_t r = radius;
    const int64_t left = int64_t(x) - r, right = int64_t(x) + r;
    const int64_t top = int64_t(y) - r, bottom = int64_t(y) + r;
    if (!fitsDevice(left) || !fitsDevice(right) || !fitsDevice(top) || !fitsDevice(bottom))
        return;
    switch (shape) {
    case 1:
        dc.Ellipse(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
        break;
    case 2:
        dc.Rectangle(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
        break;
    case 3: {
        // An upright equilateral triangle with its corners on the circle of radius r.
        const std::optional<int32_t> x1 = plot::R(x - kSin60 * double(r));
        const std::optional<int32_t> x2 = plot::R(kSin60 * double(r) + x);
        // Device y grows downwards, so adding half the radius puts the base below the centre. For
        // x = y = 100 and r = 10 the corners before rounding are (100, 90), (91.34, 105) and
        // (108.66, 105).
        const std::optional<int32_t> base = plot::R(0.5 * double(r) + y);
        if (!x1 || !x2 || !base)
            return;
        const QPoint corners[] = {{x, int32_t(top)}, {*x1, *base}, {*x2, *base}};
        dc.Polygon(corners);
        break;
    }
    case 4:
        dc.MoveTo(x, int32_t(top));
        dc.LineTo(x, int32_t(bottom));
        dc.MoveTo(int32_t(left), y);
        dc.LineTo(int32_t(right), y);
        break;
    default:
        break;
    }
}

// Relies on the transform that drawAxes sets up, so the axes have to be drawn first. One axis
// without a valid transform is enough to leave out all series.
void clsPlot::drawSeries(gdi::DeviceContext &dc) const
{
    if (!m_transform.ValidX || !m_transform.ValidY)
        return;
    // Both buffers are shared by the series and refilled by assign, so no point or flag carries
    // over from the series before.
    std::vector<QPoint> points;
    std::vector<bool> converted;
    for (const PlotDataSeries &s : m_series) {
        if (s.DataLegendHidden || s.Base.empty())
            continue;
        // Values without a partner are ignored: 5 base values and 3 plot values give 3 points.
        // With no plot values count is 0 and the loops below do nothing.
        const size_t count = std::min(s.Base.size(), s.Plot.size());
        points.assign(count, QPoint());
        converted.assign(count, false);
        // Orientation 0 lays Base along the horizontal axis; any other value swaps the two.
        const std::vector<double> &across = m_orientation == 0 ? s.Base : s.Plot;
        const std::vector<double> &upright = m_orientation == 0 ? s.Plot : s.Base;
        for (size_t j = 0; j < count; ++j) {
            const std::optional<int32_t> x = deviceX(across[j]);
            const std::optional<int32_t> y = deviceY(upright[j]);
            if (x && y) {
                points[j] = QPoint(*x, *y);
                converted[j] = true;
            }
        }

        // The line breaks at every point that does not convert.
        const gdi::HGDIOBJ pen = mdApplication::SelectGeometricPen(
            dc, s.DataLineStyle | gdi::PS_JOIN_BEVEL | gdi::PS_ENDCAP_ROUND, scaledWidth(s.DataLineWidth, 0, true),
            s.DataLineColor);
        // Each pass draws one run of converted points. For the flags yes, yes, no, yes the first
        // run is points 0 and 1, start then moves to 3, and the last run is point 3 alone, which
        // gets no line but still gets its marker below.
        for (size_t start = 0; start < count;) {
            size_t end = start;
            while (end < count && converted[end])
                ++end;
            if (end - start >= 2)
                dc.Polyline(std::span<const QPoint>(points.data() + start, end - start));
            // Steps over the point that ended the run. This also keeps the loop moving when the
            // point at start itself did not convert and the run is empty.
            start = end + 1;
        }
        mdTips::RestoreObject(dc, pen);

        if (s.DataDotStyle == 0)
            continue;
        // Markers come after the line of their own series and so lie on top of it, while a later
        // series can cover both.
        const gdi::HGDIOBJ dotPen = mdTips::SelectPen(dc, s.DataDotColor, scaledWidth(1), gdi::PS_SOLID);
        const gdi::HGDIOBJ brush = s.DataDotFillStyle != kNoFill
            ? mdTips::SelectBrush(dc, s.DataDotFillColor, s.DataDotFillStyle)
            : gdi::HGDIOBJ();
        for (size_t j = 0; j < count; ++j)
            if (converted[j])
                drawMarker(dc, s.DataDotStyle, points[j].x(), points[j].y(), scaledDotSize());
        mdTips::RestoreObject(dc, brush);
        mdTips::RestoreObject(dc, dotPen);
    }
}

// Draws each pick-up line across the whole data area. The value belongs to one axis, so the
// orientation decides whether type 0 or type 1 is the upright line; type 2 uses the same value for
// a line in both directions.
void clsPlot::drawPickupLines(gdi::DeviceContext &dc, const Area &a, bool beneath) const
{
    const int32_t left = plot::toDevice(a.L), right = plot::toDevice(a.L + a.W);
    const int32_t top = plot::toDevice(a.T), bottom = plot::toDevice(a.T + a.H);
    for (const PickupLine &p : m_pickups) {
        const gdi::HGDIOBJ pen = mdTips::SelectPen(dc, p.PickupLineColor,
                                                   scaledWidth(p.PickupLineWidth, p.PickupLineStyle), p.PickupLineStyle);
        // The line starts at the bottom in the pass beneath and at the top in the other. A value
        // that does not convert draws nothing.
        const auto vertical = [&] {
            if (const std::optional<int32_t> x = deviceX(p.PickupLineValue)) {
                dc.MoveTo(*x, beneath ? bottom : top);
                dc.LineTo(*x, beneath ? top : bottom);
            }
        };
        const auto horizontal = [&] {
            if (const std::optional<int32_t> y = deviceY(p.PickupLineValue)) {
                dc.MoveTo(left, *y);
                dc.LineTo(right, *y);
            }
        };
        const int32_t type = p.PickupLineType;
        // With orientation 0, type 0 is vertical and type 1 horizontal in both passes; with
        // orientation 1 they change places. For type 2 the pass beneath draws the vertical line
        // first, while the other pass starts with the horizontal one in orientation 1.
        if (beneath) {
            if (type == 2) {
                vertical();
                horizontal();
            } else if (m_orientation == 0) {
                type == 0 ? vertical() : horizontal();
            } else if (m_orientation == 1) {
                type == 0 ? horizontal() : vertical();
            }
        } else {
            if (type == 0 || type == 2)
                m_orientation != 0 ? horizontal() : vertical();
            if (type == 1 || type == 2)
                m_orientation != 1 ? horizontal() : vertical();
        }
        mdTips::RestoreObject(dc, pen);
    }
}

// Takes device coordinates and does not use the transform, so it works without any axes drawn. A
// radius below 1 asks for the engine's own marker size and scaled pen width; from 1 up the radius
// is used as given with a pen 1 wide.
void clsPlot::SpecialPlot_Dot(gdi::DeviceContext &hDC, int32_t eDotShape, int32_t rgbDotColor, int32_t rgbDotFillColor,
                              int32_t eDotFillStyle, int32_t, int32_t nx, int32_t ny, int32_t nRadius) const
{
    const gdi::HGDIOBJ pen = mdTips::SelectPen(hDC, rgbDotColor, nRadius >= 1 ? 1 : scaledWidth(1), gdi::PS_SOLID);
    const gdi::HGDIOBJ brush
        = eDotFillStyle != kNoFill ? mdTips::SelectBrush(hDC, rgbDotFillColor, eDotFillStyle) : gdi::HGDIOBJ();
    drawMarker(hDC, eDotShape, nx, ny, nRadius >= 1 ? nRadius : scaledDotSize());
    // Restored in the reverse order of selection, brush before pen.
    mdTips::RestoreObject(hDC, brush);
    mdTips::RestoreObject(hDC, pen);
}

// Style and width go to the pen as passed: unlike in drawSeries, no scaling is applied and no join
// or end cap flags are added.
void clsPlot::SpecialPlot_Line(gdi::DeviceContext &hDC, int32_t eLineStyle, int32_t rgbLineColor, int32_t nLineWidth,
                               int32_t nx1, int32_t ny1, int32_t nx2, int32_t ny2) const
{
    const gdi::HGDIOBJ pen = mdApplication::SelectGeometricPen(hDC, eLineStyle, nLineWidth, rgbLineColor);
    const QPoint ends[] = {{nx1, ny1}, {nx2, ny2}};
    hDC.Polyline(ends);
    mdTips::RestoreObject(hDC, pen);
}
