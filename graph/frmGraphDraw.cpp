// The graph window's redraw: the graph settings applied to the engine, the drawing of the
// graph into the drawing area's picture and the legend box drawn over the finished graph.
#include "graph/frmGraph.h"

#include "core/AppSettings.h"
#include "core/PictureBox.h"
#include "core/mdApplication.h"
#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "graph/PlotUnits.h"
#include "graph/clsPlot.h"
#include "model/ResultModel.h"
#include "platform/gdi/Region.h"
#include "platform/vb/Runtime.h"

#include <algorithm>
#include <exception>

namespace {

// Style k of the saved series styles; a missing entry is all zeros.
LegendStyle savedStyle(const GraphSettings &g, int32_t k)
{
    return g.Legends.value(k);
}

FontObject fontOf(const QString &text)
{
    int32_t colour = 0; // only face, size and styles are used
    return std::make_shared<StdFont>(mdTips::ParseFontString(text, colour));
}

} // namespace

void frmGraph::picScreen_Resize()
{
    // Set by the builders when there were no picks. The picture is then neither cleared nor drawn.
    if (m_invalid)
        return;
    picScreen->ClearPicture();
    QImage &picture = picScreen->Picture();
    if (cPlotter->DataLegendCount() > 0 && !picture.isNull()) {
        // A redraw that fails (out of memory) leaves the cleared area.
        try {
            // The picture must be set before ApplyGraphSettings, which reads the pixel density
            // from the engine's device to size dots and lines. Redraw comes last, once settings
            // and area are in place.
            cPlotter->sethDrawDC(&picture);
            ApplyGraphSettings();
            cPlotter->SetDrawArea(0, 0, picture.width(), picture.height());
            cPlotter->Redraw();
        } catch (const std::exception &) {
            picScreen->ClearPicture();
        }
    }
    picScreen->update();
}

void frmGraph::ApplyGraphSettings()
{
    const clsStringArray macros = GetMacroTable();
    const GraphSettings g = gSettings.Graph;
    // Dot and line sizes are stored in tenths of a millimetre. At 4 pixels per millimetre px is
    // 0.4, so a DotSize of 20 gives 8 pixels. Without a device px stays 0 and so do the sizes
    // worked out from it.
    double px = 0; // pixels per tenth of a millimetre of the drawing device
    if (cPlotter->hDrawDC()) {
        const gdi::DeviceContext dc(cPlotter->hDrawDC());
        px = dc.PixelsPerMmX() * 0.1;
    }
    clsPlot &plot = *cPlotter;

    plot.setGraphTitleFont(fontOf(g.Fonts[0]));
    plot.setScaleFont(2, fontOf(g.Fonts[2]));
    plot.setScaleLabelFont(2, fontOf(g.Fonts[1]));
    plot.setGridDraw(2, g.PlotGrid);
    plot.setScaleDraw(2, g.PlotScale);
    plot.setGraphTitlePos(1);
    plot.setGraphTitle(mdApplication::ExpandMacros(g.Labels[0], macros));
    const bool distribution = m_graphType == 1;
    // Label 0 is the title, 1 and 2 belong to the time history, 3 and 4 to the distribution. The
    // settings dialog fills its five boxes in the same order.
    plot.setScaleLabel(0, mdApplication::ExpandMacros(g.Labels[distribution ? 3 : 1], macros));
    plot.setScaleLabel(1, mdApplication::ExpandMacros(g.Labels[distribution ? 4 : 2], macros));
    // When the conversion gives no value the engine keeps the dot size it had; the line width
    // below is treated the same way.
    if (const auto dot = vb::CLng(px * g.DotSize))
        plot.setDotSize(*dot);

    // Shown series take the saved styles in turn; hidden ones use none up.
    int32_t shown = 0;
    for (int32_t i = 1; i <= plot.DataLegendCount(); ++i) {
        int32_t lineColor = 0xFF;
        int32_t lineStyle = 0;
        int32_t dotColor = 0xFF;
        int32_t dotStyle = 1;
        // Without saved styles every series gets the defaults above and a width of 0.3 mm.
        std::optional<int32_t> lineWidth = vb::CLng(px * 3);
        if (g.LegendCount >= 1) {
            if (!plot.DataLegendHidden(i))
                ++shown;
            // The styles wrap round. With three styles and series 2 hidden, series 1, 3, 4 and 5
            // take styles 0, 1, 2 and 0. A hidden series gets the style of the shown one before
            // it. The lower bound of 1 covers hidden series ahead of the first shown one, where
            // the index would otherwise be -1.
            const LegendStyle style = savedStyle(g, (std::max(shown, 1) - 1) % g.LegendCount);
            lineWidth = vb::CLng(px * g.LineSize);
            lineColor = style.LineColor;
            lineStyle = style.LineStyle;
            dotColor = style.DotColor;
            dotStyle = style.DotStyle;
        }
        if (lineWidth)
            plot.setDataLineWidth(i, *lineWidth);
        plot.setDataLineColor(i, lineColor);
        plot.setDataLineStyle(i, lineStyle);
        plot.setDataDotColor(i, dotColor);
        plot.setDataDotStyle(i, dotStyle);
        plot.setDataDotFillColor(i, dotColor);
        plot.setDataDotFillStyle(i, 8);
    }
}

clsStringArray frmGraph::GetMacroTable() const
{
    QString folder;
    QString baseName;
    QString extension;
    clsStringArray macros;
    // The item name was stored when the graph was built, while title and path are read from the
    // model now. The table is made anew at each redraw, so the labels follow these values.
    macros.Add(QStringLiteral("%item%"), true, strItemName);
    macros.Add(QStringLiteral("%title%"), true, gResultModel.Title);
    macros.Add(QStringLiteral("%file%"), true,
               mdTips::SplitFileName(gResultModel.Path, 3, folder, baseName, extension));
    macros.Add(QStringLiteral("%name%"), true,
               m_graphType == 1 ? QStringLiteral("分布図") : QStringLiteral("時系列図"));
    return macros;
}

void frmGraph::cPlotter_EndPaint(gdi::DeviceContext &hDC)
{
    const GraphSettings g = gSettings.Graph;
    const clsPlot &plot = *cPlotter;
    if (plot.DataLegendCount() < 1 || !g.PlotLegend)
        return;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    plot.GetDataPlotArea(left, top, width, height);
    // 64 bits: no step of the box's geometry overflows; device coordinates are held at the
    // ends of the 32-bit range.
    const auto device = plot::toDevice;
    // R and B are the far edges of the data area. The padding below moves all four edges inwards,
    // so the clip region is made from them first.
    int64_t L = left;
    int64_t T = top;
    int64_t R = L + width;
    int64_t B = T + height;

    // Saved before clipping and font change, so that RestoreDC at the end takes the clip region
    // off again.
    const int32_t saved = hDC.SaveDC();
    // The box never leaves the data area.
    const gdi::Region clip = gdi::Region::CreateRectRgn(left, top, device(R), device(B));
    hDC.SelectClipRgn(&clip);
    const gdi::HGDIOBJ previousFont = mdTips::SelectFont(hDC, *fontOf(g.Fonts[3]), 0);

    QStringList rows;
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    // Hidden series get no row, so row r is the shown series number r + 1. The largest text width
    // and height are kept, which gives all rows one size.
    for (int32_t i = 1; i <= plot.DataLegendCount(); ++i) {
        if (plot.DataLegendHidden(i))
            continue;
        rows.append(plot.DataLabel(i));
        int32_t cx = 0;
        int32_t cy = 0;
        mdTips::GetTextSize(hDC, rows.last(), cx, cy);
        textWidth = std::max(textWidth, cx);
        textHeight = std::max(textHeight, cy);
    }

    const double mm = hDC.PixelsPerMmX();
    const int64_t pad = vb::CLng(2 * mm).value_or(0);
    const auto m = int64_t(rows.size());
    if (m > 0) {
        const int64_t sample = textWidth;
        // From left to right: pad, text, pad, line sample, pad. The sample is as wide as the
        // widest label. With a text width of 60 and a pad of 8 the box is 60 + 60 + 24 = 144 wide;
        // three rows of height 16 make it 48 + 16 = 64 high.
        const int64_t boxWidth = textWidth + sample + 3 * pad;
        const int64_t boxHeight = m * textHeight + 2 * pad;
        L += pad;
        T += pad;
        R -= pad;
        B -= pad;
        // Starts at the bottom right; each case below replaces only the coordinate that differs. A
        // box larger than the area may start outside it and is cut by the clip region.
        int64_t boxLeft = R - boxWidth;
        int64_t boxTop = B - boxHeight;
        switch (g.LegendPosition) {
        case 0: boxLeft = L; boxTop = T; break;
        case 1: boxLeft = (L + R - boxWidth) / 2; boxTop = T; break;
        case 2: boxTop = T; break;
        case 3: boxLeft = L; break;
        case 4: boxLeft = (L + R - boxWidth) / 2; break;
        default: break; // 5 and any other value: bottom right
        }
        const gdi::HGDIOBJ previousPen = hDC.SelectObject(gdi::GetStockObject(gdi::BLACK_PEN));
        const gdi::HGDIOBJ previousBrush = hDC.SelectObject(gdi::GetStockObject(gdi::WHITE_BRUSH));
        hDC.Rectangle(device(boxLeft), device(boxTop), device(boxLeft + boxWidth), device(boxTop + boxHeight));
        // The stock pen and brush served the frame only; the previous ones go back before the rows
        // are drawn.
        hDC.SelectObject(previousPen);
        hDC.SelectObject(previousBrush);

        const int64_t xR = boxLeft + boxWidth - pad;
        const int64_t xL = xR - sample;
        // Same tenths of a millimetre as in ApplyGraphSettings, here with the density of the
        // device being painted. A size that cannot be converted becomes 0.
        const int32_t lineWidth = vb::CLng(mm * g.LineSize * 0.1).value_or(0);
        const int32_t dotSize = vb::CLng(mm * g.DotSize * 0.1).value_or(0);
        for (int64_t r = 0; r < m; ++r) {
            LegendStyle style{0, 0, 1, 0};
            // Row r takes style r modulo the count. ApplyGraphSettings hands the styles to the
            // shown series in the same order, and both must change together or the box would no
            // longer match the curves.
            if (g.LegendCount >= 1)
                style = savedStyle(g, int32_t(r % g.LegendCount));
            // The middle of the row. With a box top of 100, a pad of 8 and a row height of 16, row
            // 1 lies at 1.5 * 16 + 108 = 132. Text, line and dot share this height.
            const int32_t y = device(vb::CLng((double(r) + 0.5) * textHeight + double(boxTop + pad)).value_or(0));
            mdTips::DrawTextAt(hDC, device(boxLeft + pad), y, rows[r], 4);
            plot.SpecialPlot_Line(hDC, style.LineStyle, style.LineColor, lineWidth, device(xL), y, device(xR), y);
            // Drawn after the line, so the dot lies on top of it, halfway along the sample.
            plot.SpecialPlot_Dot(hDC, style.DotStyle, style.DotColor, style.DotColor, 8, dotSize,
                                 device((xL + xR) / 2), y, 0);
        }
    }
    mdTips::RestoreObject(hDC, previousFont);
    if (saved > 0)
        hDC.RestoreDC(saved);
}
