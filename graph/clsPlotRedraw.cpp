// The plotting engine's redraw: the order of its steps and events, the background, text
// fonts, and the title and axis captions that carve out the data area.
#include "graph/PlotUnits.h"
#include "graph/clsPlot.h"

#include "core/mdTipsDraw.h"
#include "platform/gdi/Region.h"

#include <cmath>

namespace {

// Text placed by keypad anchor at (x, y); left out where a coordinate did not convert.
void textAt(gdi::DeviceContext &dc, std::optional<int64_t> x, std::optional<int64_t> y, const QString &text,
            int32_t anchor)
{
    // An empty coordinate means its conversion failed, so the text is dropped whole rather than
    // drawn at a made-up position.
    if (x && y)
        mdTips::DrawTextAt(dc, plot::toDevice(*x), plot::toDevice(*y), text, anchor);
}

} // namespace

// Both routes end in redrawOn; they differ only in the context painted on. The caller's hDC is
// used when given, otherwise one is opened on m_drawDevice and lives until this call returns.
void clsPlot::Redraw(gdi::DeviceContext *hDC, const gdi::DeviceContext *hSimDC)
{
    // The resolution is stored in a member, so a later redraw without hSimDC still sizes its fonts
    // by it.
    if (hSimDC)
        m_simulatedDpi = hSimDC->GetDeviceCaps(gdi::LOGPIXELSY);
    if (hDC) {
        redrawOn(*hDC);
        return;
    }
    // A context lives for one paint: it is opened on the drawing device for this redraw.
    gdi::DeviceContext dc(m_drawDevice);
    redrawOn(dc);
}

// Runs one paint in a fixed order: background first, then title and captions, which shrink the
// free area, then axes, which shrink it again, and the series inside what is left. EndPaint comes
// last, so its handlers draw on top.
void clsPlot::redrawOn(gdi::DeviceContext &dc)
{
    // Decided before the handlers run: a series that BeginPaint adds waits for the next
    // redraw.
    const bool hasSeries = !m_series.empty();
    const int32_t saved = dc.SaveDC();
    emit BeginPaint(dc);
    // Comes after BeginPaint, so changes made by its handlers are already in place when the scales
    // are worked out.
    automaticScales();
    drawBackground(dc);
    const auto store = [this](const Area &area) {
        m_plotArea = {plot::toDevice(area.L), plot::toDevice(area.T), plot::toDevice(area.W),
                      plot::toDevice(area.H)};
    };
    Area area = layoutTitleAndCaptions(dc);
    // Without series this stays the final plot area; with series it is replaced once drawAxes has
    // returned the smaller one.
    store(area);
    if (hasSeries) {
        area = drawAxes(dc, area);
        store(area);
        drawSeries(dc);
    }
    drawPickupLines(dc, area, false);
    emit EndPaint(dc);
    if (saved > 0)
        dc.RestoreDC(saved);
}

// ---- Background --------------------------------------------------------------------

void clsPlot::drawBackground(gdi::DeviceContext &dc)
{
    const int32_t left = m_drawLeft;
    const int32_t top = m_drawTop;
    // The sum is taken in 64 bits, so a large left plus width cannot overflow before toDevice
    // narrows it.
    const int32_t right = plot::toDevice(int64_t(left) + m_drawWidth);
    const int32_t bottom = plot::toDevice(int64_t(top) + m_drawHeight);
    dc.SaveDC();
    const gdi::Region clip = gdi::Region::CreateRectRgn(left, top, right, bottom);
    dc.SelectClipRgn(&clip);
    switch (m_backStyle) {
    case 1:
    case 5:
    case 6: {
        // The null pen leaves the fill without an outline; styles 5 and 6 add their edge
        // afterwards.
        const gdi::HGDIOBJ pen = mdTips::SelectPen(dc, 0, 1, gdi::PS_NULL);
        const gdi::HGDIOBJ brush = mdTips::SelectBrush(dc, m_backColor, 8);
        dc.Rectangle(left, top, right, bottom);
        mdTips::RestoreObject(dc, brush);
        mdTips::RestoreObject(dc, pen);
        if (m_backStyle == 5)
            dc.DrawEdge(gdi::RECT{left, top, right, bottom}, gdi::EDGE_RAISED, gdi::BF_RECT);
        else if (m_backStyle == 6)
            dc.DrawEdge(gdi::RECT{left, top, right, bottom}, gdi::EDGE_SUNKEN, gdi::BF_RECT);
        break;
    }
    case 2:
    case 3:
    case 4:
        drawPicture(dc);
        break;
    default:
        break;
    }
    // -1 undoes the most recent SaveDC, which removes the clip before captions and axes are drawn.
    dc.RestoreDC(-1);
}

// Background styles 2 to 4; a missing picture or one that is no bitmap draws nothing.
void clsPlot::drawPicture(gdi::DeviceContext &dc)
{
    // A picture that passes this test has a width and height of at least 1, which the divisions
    // for style 3 rely on.
    if (!m_picture || m_picture->isNull())
        return;
    const QImage &image = *m_picture;
    const int64_t w = image.width();
    const int64_t h = image.height();
    switch (m_backStyle) {
    case 2:
        // Centres the picture unscaled: a width of 400 and a picture of 100 give an offset of 150.
        // A larger picture gets a negative offset, and the clip set in drawBackground cuts off the
        // overhang.
        dc.BitBlt(plot::toDevice(m_drawLeft + (m_drawWidth - w) / 2), plot::toDevice(m_drawTop + (m_drawHeight - h) / 2),
                  int32_t(w), int32_t(h), image, 0, 0);
        break;
    case 3: {
        // Copies at DrawLeft + k w while they start inside the rectangle's right edge,
        // row by row alike.
        const int64_t columns = m_drawWidth >= 0 ? m_drawWidth / w + 1 : 0;
        // A height of 250 with h = 100 gives 3 rows, starting at 0, 100 and 200; the clip trims
        // the last one.
        const int64_t rows = m_drawHeight >= 0 ? m_drawHeight / h + 1 : 0;
        dc.TileBlt(m_drawLeft, m_drawTop, plot::toDevice(columns * w), plot::toDevice(rows * h), image);
        break;
    }
    default:
        dc.StretchBlt(m_drawLeft, m_drawTop, m_drawWidth, m_drawHeight, image, 0, 0, int32_t(w), int32_t(h));
        break;
    }
}

// ---- Fonts, title and captions -----------------------------------------------------

gdi::HGDIOBJ clsPlot::selectFont(gdi::DeviceContext &dc, const StdFont &font, int32_t angle) const
{
    const int32_t dpi = m_simulatedDpi != 0 ? m_simulatedDpi : dc.GetDeviceCaps(gdi::LOGPIXELSY);
    const int32_t height = mdTips::PointToPixel(dpi, plot::toSingle(font.Size));
    // Hands back the previously selected font, which the caller must pass to RestoreObject when
    // its text is done.
    return dc.SelectObject(gdi::CreateFontIndirect(mdTips::LogFontOf(font, height, angle)));
}

// Each text is drawn at an edge of the remaining area, and its strip is then taken off, so later
// texts are centred on what earlier ones left. The result is the area for axes and data.
clsPlot::Area clsPlot::layoutTitleAndCaptions(gdi::DeviceContext &dc)
{
    fixDrawingRanges();
    const int32_t saved = dc.SaveDC();
    Area a{m_drawLeft, m_drawTop, m_drawWidth, m_drawHeight};
    const int64_t m = margin(dc);
    a.L += m;
    a.T += m;
    a.W -= 2 * m;
    a.H -= 2 * m;
    // Turned texts read upwards from their reference point, centred on the height.
    const auto upwards = [&a](int32_t length) { return plot::R((a.H + length) * 0.5 + a.T); };
    int32_t cx = 0;
    int32_t cy = 0;

    if (!m_graphTitle.isEmpty()) {
        dc.SetTextColor(m_graphTitleColor);
        const bool turned = m_graphTitlePos == 0 || m_graphTitlePos == 2;
        const gdi::HGDIOBJ font = selectFont(dc, *GraphTitleFont(), turned ? 900 : 0);
        // cx is the length along the reading direction and cy the depth across it, so a turned
        // title takes cy from the width.
        mdTips::GetTextSize(dc, m_graphTitle, cx, cy);
        switch (m_graphTitlePos) {
        case 0:
            // With T = 20, H = 300 and cx = 100 the text starts at y = 220 and reads up to 120,
            // centred on 170.
            textAt(dc, a.L, upwards(cx), m_graphTitle, 1);
            a.L += cy;
            a.W -= cy;
            break;
        case 1:
            textAt(dc, plot::R(a.W * 0.5 + a.L), a.T, m_graphTitle, 2);
            a.T += cy;
            a.H -= cy;
            break;
        case 2:
            textAt(dc, a.L + a.W - cy, upwards(cx), m_graphTitle, 1);
            a.W -= cy;
            break;
        default:
            textAt(dc, plot::R(a.W * 0.5 + a.L), a.T + a.H, m_graphTitle, 8);
            a.H -= cy;
            break;
        }
        mdTips::RestoreObject(dc, font);
    }

    const PlotScaleLabel &across = m_labels[horizontalAxis()];
    if (!across.ScaleLabel.isEmpty()) {
        dc.SetTextColor(across.ScaleLabelColor);
        const gdi::HGDIOBJ font = selectFont(dc, *ScaleLabelFont(horizontalAxis()), 0);
        mdTips::GetTextSize(dc, across.ScaleLabel, cx, cy);
        textAt(dc, plot::R(a.W * 0.5 + a.L), a.T + a.H, across.ScaleLabel, 8);
        // Unlike the title, a caption also takes a margin m as a gap towards the plot.
        a.H -= cy + m;
        mdTips::RestoreObject(dc, font);
    }

    const PlotScaleLabel &upright = m_labels[verticalAxis()];
    if (!upright.ScaleLabel.isEmpty()) {
        dc.SetTextColor(upright.ScaleLabelColor);
        const gdi::HGDIOBJ font = selectFont(dc, *ScaleLabelFont(verticalAxis()), 900);
        mdTips::GetTextSize(dc, upright.ScaleLabel, cx, cy);
        textAt(dc, a.L, upwards(cx), upright.ScaleLabel, 1);
        a.L += cy + m;
        a.W -= cy + m;
        mdTips::RestoreObject(dc, font);
    }
    if (saved > 0)
        dc.RestoreDC(saved);
    return a;
}

int64_t clsPlot::margin(gdi::DeviceContext &dc)
{
    // Half of 9 points in pixels: 12 pixels give a margin of 6. A value that does not convert
    // gives no margin.
    return plot::R(std::abs(double(mdTips::PointToPixel(dc, 9))) * 0.5).value_or(0);
}
