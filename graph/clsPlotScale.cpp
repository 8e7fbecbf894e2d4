// The plotting engine's scales: automatic ranges and tick steps, tick texts, the drawing
// ranges, the value-to-device transform and the axes with their ticks, values, arrows,
// grid lines and the frame of the data area.
//
// An axis whose drawing range is not a finite range of some length (a manual axis with
// max = min, a range that overflowed) has no transform: no scale, no series and no
// pick-up line is drawn for it. An axis with more major ticks than pixels draws its end
// ticks only, and one with more minor ticks than pixels no minor ticks.
#include "graph/PlotUnits.h"
#include "graph/clsPlot.h"

#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "platform/pelsk/pelsklib.h"
#include "platform/vb/Runtime.h"

#include <QPoint>

#include <cmath>
#include <limits>

namespace {

// Calls f(i) for i from 0 to n, stepping by the sign of n.
template <class F> void forEachTick(int64_t n, F &&f)
{
    const int64_t step = n < 0 ? -1 : 1;
    for (int64_t i = 0;; i += step) {
        f(i);
        if (i == n)
            break;
    }
}

// Indices of the major ticks drawn for n intervals on an axis length pixels long: 0 to n
// stepping by the sign of n, or only the two ends when there are more ticks than pixels.
std::vector<int64_t> tickIndices(int64_t n, int64_t length)
{
    if (std::llabs(n) > std::max<int64_t>(length, 0))
        return {0, n};
    std::vector<int64_t> indices;
    forEachTick(n, [&indices](int64_t i) { indices.push_back(i); });
    return indices;
}

// Tick value i of a drawing range: computed in double, kept as Single.
float tickValue(float min, float step, int64_t i)
{
    return plot::toSingle(double(min) + double(step) * double(i));
}

bool rangeIsDrawable(const PlotScale &s)
{
    const float r = s.DrawMax - s.DrawMin;
    return std::isfinite(s.DrawMax) && std::isfinite(s.DrawMin) && std::isfinite(r) && r != 0;
}

// Whether ScaleValueDraw writes the value of tick i of 0..n.
bool valueShown(int32_t valueDraw, int64_t i, int64_t n)
{
    return valueDraw == 0 || (valueDraw == 1 && (i == 0 || i == n));
}

// Gives a range of equal ends a length: max becomes min + 1 where that changes it (or
// where nothing can, at infinity), else
// (from 2^24 up, where + 1 is lost in single precision) the next Single above, or at the
// largest Single min the next one below.
void widenEqualEnds(float &max, float &min)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    if (min + 1 != min || !std::isfinite(min))
        max = min + 1;
    else if (std::nextafter(min, kInf) != kInf)
        max = std::nextafter(min, kInf);
    else
        min = std::nextafter(max, -kInf);
}

void segment(gdi::DeviceContext &dc, int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    dc.MoveTo(plot::toDevice(x1), plot::toDevice(y1));
    dc.LineTo(plot::toDevice(x2), plot::toDevice(y2));
}

} // namespace

// ---- Ranges and steps --------------------------------------------------------------

bool clsPlot::GetMemoriScale(float &max, float &min, float &mm, float &hm)
{
    const float d = max - min;
    if (!(d >= 0) || !std::isfinite(d))
        return false;
    // The decade of d less one, with the logarithm taken as ln(d) x 0.434294481903252.
    double e = -1;
    if (d != 0)
        e = std::floor(std::log(double(d)) * 0.434294481903252) - 1;
    float major = float(std::pow(10.0, e));
    if (d / major > 15)
        major = major * 10;
    const float n = std::floor(d / major);
    if (n <= 2)
        major = major * 0.5f;
    else if (n >= 6 && n <= 10)
        major = major * 2;
    else if (n > 10)
        major = major * 5;
    const float minor = major * 0.2f;
    const float tol = float(std::pow(10.0, e - 5));

    float newMax = std::floor(max / major) * major;
    if (max - newMax > tol)
        newMax = newMax + major;
    float newMin = std::trunc(min / major) * major;
    if (min - newMin < -tol)
        newMin = newMin - major;

    // A spread too small for a step of Single, steps that overflow, or a range that the
    // rounding closes (steps finer than Single holds at values this large) change nothing.
    if (!(major > 0) || !(minor > 0) || !std::isfinite(major) || !std::isfinite(newMax) || !std::isfinite(newMin)
        || (max > min && !(newMax > newMin)))
        return false;
    max = newMax;
    min = newMin;
    mm = major;
    hm = minor;
    return true;
}

QString clsPlot::ScaleValueText(float value, float range)
{
    const double v = std::abs(double(value));
    if (std::abs(double(range)) * 1e-7 >= v)
        return QStringLiteral("0.0");
    if (v > 1000)
        return vb::Format(value, "0.0E-0");
    if (v >= 0.01)
        return vb::Format(value, "0.0##");
    return vb::Format(value, "0.0##E-0");
}

void clsPlot::automaticScales()
{
    for (size_t e = 0; e < 2; ++e) {
        PlotScale &s = m_scales[e];
        if (!s.ScaleAutomatic)
            continue;
        std::vector<double> maxima;
        std::vector<double> minima;
        for (const PlotDataSeries &series : m_series) {
            const std::vector<double> &values = e == 0 ? series.Base : series.Plot;
            if (values.empty())
                continue;
            int32_t top = 0;
            int32_t bottom = 0;
            pelsk::GetMaxMin(int32_t(values.size()), values.data(), top, bottom);
            maxima.push_back(values[size_t(top - 1)]);
            minima.push_back(values[size_t(bottom - 1)]);
        }
        if (!maxima.empty()) {
            int32_t top = 0;
            int32_t bottom = 0;
            pelsk::GetMaxMin(int32_t(maxima.size()), maxima.data(), top, bottom);
            s.ScaleMax = plot::toSingle(maxima[size_t(top - 1)]);
            pelsk::GetMaxMin(int32_t(minima.size()), minima.data(), top, bottom);
            s.ScaleMin = plot::toSingle(minima[size_t(bottom - 1)]);
        }
        if (s.ScaleMax == s.ScaleMin)
            widenEqualEnds(s.ScaleMax, s.ScaleMin);
        if (!GetMemoriScale(s.ScaleMax, s.ScaleMin, s.ScaleMScale, s.ScaleHScale)) {
            // A range that cannot be stepped keeps its ends as one interval.
            const float range = s.ScaleMax - s.ScaleMin;
            if (std::isfinite(range) && range > 0) {
                s.ScaleMScale = range;
                s.ScaleHScale = range * 0.2f;
            }
        }
    }
}

void clsPlot::fixDrawingRanges()
{
    for (int32_t e = 0; e < 2; ++e) {
        PlotScale &s = m_scales[size_t(e)];
        // Device y grows downwards: a vertical axis is reversed unless ScaleReverse says so.
        const bool reversed = e == horizontalAxis() ? s.ScaleReverse : !s.ScaleReverse;
        if (reversed) {
            s.DrawMax = s.ScaleMin;
            s.DrawMin = s.ScaleMax;
            s.DrawMScale = -s.ScaleMScale;
            s.DrawHScale = -s.ScaleHScale;
        } else {
            s.DrawMax = s.ScaleMax;
            s.DrawMin = s.ScaleMin;
            s.DrawMScale = s.ScaleMScale;
            s.DrawHScale = s.ScaleHScale;
        }
    }
}

int64_t clsPlot::majorIntervals(const PlotScale &axis)
{
    // Rounded to the nearest, halves to even (the default rounding of nearbyint).
    const double n = std::nearbyint(double((axis.DrawMax - axis.DrawMin) / axis.DrawMScale));
    if (!(std::abs(n) < 0x1p62))
        return 0;
    return int64_t(n);
}

// ---- Transform ---------------------------------------------------------------------

void clsPlot::ConvertPoint(float fx, float fy, int32_t &nx, int32_t &ny) const
{
    if (const std::optional<int32_t> x = deviceX(fx))
        nx = *x;
    if (const std::optional<int32_t> y = deviceY(fy))
        ny = *y;
}

// ---- Axes --------------------------------------------------------------------------

clsPlot::Area clsPlot::drawAxes(gdi::DeviceContext &dc, Area a)
{
    const int32_t across = horizontalAxis();
    const int32_t upright = verticalAxis();
    const PlotScale &h = m_scales[size_t(across)];
    const PlotScale &v = m_scales[size_t(upright)];
    const bool hDrawable = rangeIsDrawable(h);
    const bool vDrawable = rangeIsDrawable(v);
    const std::vector<int64_t> hTicks = tickIndices(hDrawable ? majorIntervals(h) : 0, a.W);
    const std::vector<int64_t> vTicks = tickIndices(vDrawable ? majorIntervals(v) : 0, a.H);
    const int64_t m = margin(dc);
    int32_t cx = 0;
    int32_t cy = 0;
    int64_t th = 0;

    // Room for the tick values: the widest value at the right end below the horizontal
    // axis, every value left of the vertical axis.
    if (hDrawable && h.ScaleDraw && h.ScaleType == 0) {
        const gdi::HGDIOBJ font = selectFont(dc, *ScaleFont(across), 0);
        mdTips::GetTextSize(dc, ScaleValueText(h.DrawMax, h.DrawMax - h.DrawMin), cx, cy);
        mdTips::RestoreObject(dc, font);
        a.W -= plot::R(cx * 0.5 + double(m)).value_or(0);
        a.H -= 2 * int64_t(cy);
        th = cy;
    }
    if (vDrawable && v.ScaleDraw && v.ScaleType == 0) {
        const gdi::HGDIOBJ font = selectFont(dc, *ScaleFont(upright), 0);
        int64_t widest = 0;
        for (int64_t i : vTicks) {
            mdTips::GetTextSize(dc, ScaleValueText(tickValue(v.DrawMin, v.DrawMScale, i), v.DrawMax - v.DrawMin), cx, cy);
            widest = std::max<int64_t>(widest, cx);
        }
        mdTips::RestoreObject(dc, font);
        th = std::max<int64_t>(th, cy);
        a.L += widest + m;
        a.W -= widest + m;
    }
    const int64_t tick = plot::R(double(th) * 0.8).value_or(0);
    a.L += tick;
    a.T += tick;
    a.W -= tick;
    a.H -= tick;

    m_transform.OriginX = plot::toDevice(a.L);
    m_transform.OriginY = plot::toDevice(a.T);
    m_transform.ValueX = h.DrawMin;
    m_transform.ValueY = v.DrawMin;
    m_transform.ScaleX = float(a.W) / (h.DrawMax - h.DrawMin);
    m_transform.ScaleY = float(a.H) / (v.DrawMax - v.DrawMin);
    m_transform.ValidX = hDrawable && std::isfinite(m_transform.ScaleX);
    m_transform.ValidY = vDrawable && std::isfinite(m_transform.ScaleY);

    if (m_transform.ValidX)
        drawAxis(dc, across, true, a, tick, hTicks);
    if (m_transform.ValidY)
        drawAxis(dc, upright, false, a, tick, vTicks);

    if (m_outline) {
        const gdi::HGDIOBJ pen = mdTips::SelectPen(dc, m_outlineColor, scaledWidth(m_outlineWidth), gdi::PS_SOLID);
        const int32_t l = plot::toDevice(a.L), t = plot::toDevice(a.T);
        const int32_t r = plot::toDevice(a.L + a.W), b = plot::toDevice(a.T + a.H);
        const QPoint frame[] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
        dc.Polyline(frame);
        mdTips::RestoreObject(dc, pen);
    }
    if (m_pickupLineDraw)
        drawPickupLines(dc, a, true);
    return a;
}

// One axis along the bottom (horizontal) or the left side of the data area: positions
// "along" the axis come from the transform, "across" positions are device coordinates
// at right angles to it.
void clsPlot::drawAxis(gdi::DeviceContext &dc, int32_t axis, bool horizontal, const Area &a, int64_t tick,
                       const std::vector<int64_t> &indices)
{
    const PlotScale &s = m_scales[size_t(axis)];
    const float range = s.DrawMax - s.DrawMin;
    const int64_t base = horizontal ? a.T + a.H : a.L;      // the axis line
    const int64_t far = horizontal ? a.T : a.L + a.W;       // the opposite side
    const int64_t outwards = horizontal ? 1 : -1;           // ticks point away from the data
    const auto along = [&](float value) { return horizontal ? deviceX(value) : deviceY(value); };
    const auto line = [&](int64_t along1, int64_t across1, int64_t along2, int64_t across2) {
        if (horizontal)
            segment(dc, along1, across1, along2, across2);
        else
            segment(dc, across1, along1, across2, along2);
    };

    const int64_t intervals = indices.back();
    std::vector<std::optional<int32_t>> ticks;
    for (int64_t i : indices)
        ticks.push_back(along(tickValue(s.DrawMin, s.DrawMScale, i)));
    const std::optional<int32_t> first = ticks.front();
    const std::optional<int32_t> last = ticks.back();

    dc.SetTextColor(s.ScaleFontColor);
    const gdi::HGDIOBJ font = selectFont(dc, *ScaleFont(axis), 0);
    const gdi::HGDIOBJ pen = mdTips::SelectPen(dc, s.ScaleLineColor, scaledWidth(s.ScaleLineWidth, s.ScaleLineStyle),
                                                  s.ScaleLineStyle);

    if (s.ScaleDraw && s.ScaleType != 1) {
        for (size_t k = 0; k < ticks.size(); ++k) {
            if (!ticks[k])
                continue;
            const int64_t i = indices[k];
            if (valueShown(s.ScaleValueDraw, i, intervals)) {
                const QString text = ScaleValueText(tickValue(s.DrawMin, s.DrawMScale, i), range);
                if (horizontal)
                    mdTips::DrawTextAt(dc, *ticks[k], plot::toDevice(base + tick), text, 2);
                else
                    mdTips::DrawTextAt(dc, plot::toDevice(base - tick), *ticks[k], text, 6);
            }
            line(*ticks[k], base, *ticks[k], base + outwards * tick);
        }
        if (first && last)
            line(*first, base, *last, base);
    }
    if (s.ScaleDraw && s.ScaleType == 1)
        drawArrow(dc, axis, horizontal, a);
    if (s.GridDraw) {
        const gdi::HGDIOBJ gridPen = mdTips::SelectPen(dc, s.GridColor, scaledWidth(s.GridWidth, s.GridStyle), s.GridStyle);
        for (size_t k = 1; k + 1 < ticks.size(); ++k)
            if (ticks[k])
                line(*ticks[k], base, *ticks[k], far);
        mdTips::RestoreObject(dc, gridPen);
    }
    if (m_outline && first && last) {
        line(*first, base, *last, base);
        line(*first, far, *last, far);
    }
    if (s.ScaleDraw && s.ScaleType == 0) {
        const int64_t half = plot::R(double(tick) * 0.5).value_or(0);
        const int64_t length = horizontal ? a.W : a.H;
        const std::optional<int32_t> k = plot::R(range / s.DrawHScale);
        if (k && std::llabs(*k) <= std::max<int64_t>(length, 0)) {
            forEachTick(*k, [&](int64_t j) {
                if (const std::optional<int32_t> p = along(tickValue(s.DrawMin, s.DrawHScale, j)))
                    line(*p, base, *p, base + outwards * half);
            });
        }
    }
    mdTips::RestoreObject(dc, pen);
    mdTips::RestoreObject(dc, font);
}

// An arrow axis: a line along the whole side ending in a filled arrowhead s wide on each
// side and 5 s long, s a millimetre at most a tenth of the side.
void clsPlot::drawArrow(gdi::DeviceContext &dc, int32_t axis, bool horizontal, const Area &a)
{
    const PlotScale &s = m_scales[size_t(axis)];
    const double pixelsPerMm = horizontal ? dc.PixelsPerMmX() : dc.PixelsPerMmY();
    const double side = horizontal ? double(a.W) : double(a.H);
    const std::optional<int32_t> size = plot::R(mdTips::Min(pixelsPerMm, side * 0.1));
    if (!size)
        return;
    const int64_t w = *size;
    int64_t tipX = 0, tipY = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (horizontal) {
        const int64_t yb = a.T + a.H;
        segment(dc, a.L, yb, a.L + a.W, yb);
        tipX = s.ScaleReverse ? a.L : a.L + a.W;
        tipY = yb;
        x1 = x2 = s.ScaleReverse ? a.L + 5 * w : a.L + a.W - 5 * w;
        y1 = yb + w;
        y2 = yb - w;
    } else {
        segment(dc, a.L, a.T, a.L, a.T + a.H);
        tipX = a.L;
        tipY = s.ScaleReverse ? a.T + a.H : a.T;
        x1 = a.L + w;
        x2 = a.L - w;
        y1 = y2 = s.ScaleReverse ? a.T + a.H - 5 * w : a.T + 5 * w;
    }
    const gdi::HGDIOBJ brush = mdTips::SelectBrush(dc, s.ScaleLineColor, 8);
    const QPoint head[] = {{plot::toDevice(tipX), plot::toDevice(tipY)},
                           {plot::toDevice(x1), plot::toDevice(y1)},
                           {plot::toDevice(x2), plot::toDevice(y2)}};
    dc.Polygon(head);
    mdTips::RestoreObject(dc, brush);
}
