// Legends in the top right-hand corner of the paint, stacked downward: the displacement
// scale, the vector scale and the contour bands, each on a box of the background brush.
#include "mainwindow/frmMain.h"

#include "core/mdApplication.h"
#include "core/mdApplicationDraw.h"
#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "mainwindow/SceneTools.h"
#include "model/ResultModel.h"
#include "platform/vb/Runtime.h"

#include <algorithm>
#include <cmath>

using sceneTools::nearest;

namespace {

constexpr double kHeadAngle = 0.349065850398866; // 20 degrees, as the arrows

// The caller must hand the returned object to mdTips::RestoreObject once its text is drawn.
gdi::HGDIOBJ selectLegendFont(gdi::DeviceContext& dc, gdi::DeviceContext& attribDC, int32_t slot)
{
    int32_t colour = 0; // the text keeps the device context's colour
    const StdFont font = mdTips::ParseFontString(gSettings.Option.Fonts[size_t(slot)], colour);
    return mdApplication::SelectFontRef(dc, attribDC, font, 0);
}

// Measures with the font selected in dc at that moment, so selectLegendFont has to run first.
int32_t textHeight(gdi::DeviceContext& dc, const QString& text, int32_t* width = nullptr)
{
    int32_t w = 0;
    int32_t h = 0;
    mdTips::GetTextSize(dc, text, w, h);
    if (width)
        *width = w;
    return h;
}

// The label of the reference value 10^e: plain decimals for |e| <= 3, else "1.0e<e>".
QString powerLabel(int32_t e)
{
    if (std::abs(e) > 3)
        return QStringLiteral("1.0e%1").arg(e);
    // A whole number comes out without a point and gets one: e = 3 gives "1000" and then "1000.0",
    // while e = -2 stays "0.01".
    QString text = QString::number(std::pow(10.0, e), 'g', 15);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// Draws a rectangle with the stock null pen and the brush, keeping the selected ones.
void fillBox(gdi::DeviceContext& dc, const gdi::HBRUSH& brush, int32_t left, int32_t top, int32_t right,
    int32_t bottom)
{
    const gdi::HGDIOBJ oldPen = dc.SelectObject(gdi::GetStockObject(gdi::NULL_PEN));
    const gdi::HGDIOBJ oldBrush = dc.SelectObject(brush);
    dc.Rectangle(left, top, right, bottom);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

} // namespace

void frmMain::DrawLegends(gdi::DeviceContext& dc, gdi::DeviceContext& attribDC,
    const drawlib::Transformer& transformer, const drawlib::Viewport& area, PaintInfo& info)
{
    // A local copy handed on by reference: each legend moves Top down past what it used, so the
    // order of the calls is the stacking order.
    gdi::RECT rect{area.Left(), area.Top(), area.Right(), area.Bottom()};
    const AppSettings& s = gSettings;
    if (s.Displacement.Legend && s.Displacement.Fiducial != 3 && !gResultModel.NoDisplacement)
        DrawScaleLegend(dc, attribDC, info.DisplacementScale, rect, transformer, info, 0);
    if (s.Vector.Legend)
        DrawScaleLegend(dc, attribDC, info.VectorScale, rect, transformer, info, 1);
    if (s.Contour.Legend && info.ContourDivisions >= 2 && info.ContourMax > info.ContourMin
        && !gResultModel.LineElementsOnly)
        DrawContourLegend(dc, attribDC, info, rect, transformer);
}

void frmMain::DrawScaleLegend(gdi::DeviceContext& dc, gdi::DeviceContext& attribDC, double scale,
    gdi::RECT& rect, const drawlib::Transformer& transformer, PaintInfo& info, int32_t kind)
{
    if (scale == 0)
        return;
    const int32_t q = nearest((rect.Right - rect.Left) * 0.25);
    // The factor is 1/ln 10, which turns the natural logarithm into a decimal one. The result is
    // the largest power of ten whose drawn length still fits in q, a quarter of the width. With a
    // width of 800 and a scale of 3, q is 200, log10(66.7) is 1.82, e becomes 1, the length is 30
    // and the label "10.0".
    const double exponent = std::floor(std::log(q / scale) * 0.434294481903252);
    // A negative scale gives NaN and a zero width minus infinity, and both end here. The limit of
    // 300 keeps the cast to int32_t and the power of ten within range.
    if (!std::isfinite(exponent) || std::abs(exponent) > 300)
        return;
    const int32_t e = int32_t(exponent);
    const double length = std::pow(10.0, e) * scale;
    const QString label = powerLabel(e);

    const gdi::HGDIOBJ oldFont = selectLegendFont(dc, attribDC, kind == 0 ? 0 : 1);
    int32_t labelWidth = 0;
    const int32_t cy = textHeight(dc, QStringLiteral("1"));
    textHeight(dc, label, &labelWidth);
    const int32_t margin = std::max(1, transformer.MmToDevice(10, 0).x());
    const int32_t gap = std::max(1, transformer.MmToDevice(1, 0).x());
    const int32_t pad = std::max(1, cy / 4);
    rect.Top += cy;
    const int32_t top = rect.Top;
    const int32_t xr = rect.Right - margin;

    // Drawn before the bar or arrow, which it would otherwise cover. It spans the label, the gaps
    // and the full length; vertically, with cy = 16 and pad = 4, it runs from top - 4 to top + 20
    // around a bar from top + 4 to top + 12.
    fillBox(dc, info.BackgroundBrush, nearest(xr - length - 3 * gap - labelWidth), top - pad, xr + gap,
        top + 5 * pad);
    if (kind == 0) {
        const gdi::HGDIOBJ oldPen = dc.SelectObject(gdi::GetStockObject(gdi::BLACK_PEN));
        const gdi::HGDIOBJ oldBrush = dc.SelectObject(gdi::GetStockObject(gdi::WHITE_BRUSH));
        dc.Rectangle(nearest(xr - length), top + pad, xr, top + 3 * pad);
        // The right half is painted over in grey, so the colour change marks half the reference
        // value.
        dc.SelectObject(gdi::GetStockObject(gdi::GRAY_BRUSH));
        dc.Rectangle(nearest(xr - length / 2), top + pad, xr, top + 3 * pad);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        mdTips::DrawTextAt(dc, nearest(xr - length - gap), top + 2 * pad, label, 6);
        rect.Top += cy;
    } else {
        int32_t hx = nearest(std::cos(kHeadAngle) * length / 4);
        int32_t hy = nearest(std::sin(kHeadAngle) * length / 4);
        // A long arrow would get a head taller than the box, so its half height is capped at 2 *
        // pad and hx shrinks in proportion to keep the angle. For length 200 and pad 4, (47, 17)
        // becomes (22, 8). hx has to be scaled first, while hy still holds the old height.
        if (hy > 2 * pad) {
            hx = nearest(double(hx) * 2 * pad / hy);
            hy = 2 * pad;
        }
        const gdi::HGDIOBJ oldPen = sceneTools::SelectLinePen(dc, transformer, gSettings.Option.Lines[2]);
        const int32_t y = top + 2 * pad;
        dc.MoveTo(nearest(xr - length), y);
        dc.LineTo(xr, y);
        dc.MoveTo(xr - hx, y - hy);
        dc.LineTo(xr, y);
        dc.LineTo(xr - hx, y + hy);
        const int32_t middle = nearest(xr - length / 2);
        // The tick marks half the reference value.
        dc.MoveTo(middle, top + pad);
        dc.LineTo(middle, top + 3 * pad);
        mdTips::RestoreObject(dc, oldPen);
        mdTips::DrawTextAt(dc, nearest(xr - length - gap), y, label, 6);
    }
    mdTips::RestoreObject(dc, oldFont);
}

void frmMain::DrawContourLegend(gdi::DeviceContext& dc, gdi::DeviceContext& attribDC, PaintInfo& info,
    gdi::RECT& rect, const drawlib::Transformer& transformer)
{
    const int32_t n = info.ContourDivisions;
    const float max = info.ContourMax;
    const float min = info.ContourMin;
    // One band has no colour ratio to take (the ratios run over n - 1 steps).
    if (n < 2 || !(max > min))
        return;
    const QString format
        = gSettings.Option.RealFormat.isEmpty() ? QStringLiteral("0.000") : gSettings.Option.RealFormat;
    const gdi::HGDIOBJ oldFont = selectLegendFont(dc, attribDC, 2);

    const double s = (double(max) - min) / n;
    // n bands have n + 1 boundaries: labels[i] is the upper edge of band i and labels[0] the
    // minimum. From 0 to 10 with n = 5, s is 2 and the labels stand for 0, 2, 4, 6, 8 and 10.
    std::vector<QString> labels(size_t(n) + 1);
    int32_t widest = 0;
    for (int32_t i = 0; i <= n; ++i) {
        labels[size_t(i)] = vb::Format(i * s + min, format);
        int32_t w = 0;
        textHeight(dc, labels[size_t(i)], &w);
        widest = std::max(widest, w);
    }
    const int32_t cy = textHeight(dc, QStringLiteral("1"));
    const int32_t h = nearest(cy * 0.5);
    const int32_t u = 2 * h;
    const int32_t margin = std::max(1, transformer.MmToDevice(10, 0).x());
    const int32_t gap = std::max(1, transformer.MmToDevice(1, 0).x());
    // The bands are as wide as the widest label and end at the right margin, with the labels to
    // their left.
    const int32_t x0 = rect.Right - margin - widest;
    rect.Top += 2 * cy;
    rect.Top += h;
    const int32_t top = rect.Top;

    // The box leaves a height of u above the first band and below the last, as room for the end
    // labels.
    fillBox(dc, info.BackgroundBrush, x0 - widest - 3 * gap, top - h, x0 + widest + 2 * gap,
        top + u * (n + 1) + h);
    const gdi::HGDIOBJ oldPen = dc.SelectObject(gdi::GetStockObject(gdi::BLACK_PEN));
    int32_t y = top + h;
    // Runs from the highest band down, with each label at the top edge of its band. For n = 5 the
    // colour ratios are 1, 0.75, 0.5, 0.25 and 0.
    for (int32_t i = n; i >= 1; --i) {
        const int32_t colour = mdApplication::GetGradationColor(
            static_cast<float>((i - 1) * (1.0 / (n - 1))), gSettings.Contour, i == n);
        const gdi::HGDIOBJ oldBrush = mdTips::SelectBrush(dc, colour, 8);
        dc.Rectangle(x0, y, x0 + widest, y + u);
        mdTips::RestoreObject(dc, oldBrush);
        mdTips::DrawTextAt(dc, x0 - gap, y, labels[size_t(i)], 6);
        y += u;
    }
    // The loop labels upper edges only, so the minimum is added at the bottom of the last band.
    mdTips::DrawTextAt(dc, x0 - gap, y, labels[0], 6);
    y += u;
    rect.Top = y;
    dc.SelectObject(oldPen);
    mdTips::RestoreObject(dc, oldFont);
}
