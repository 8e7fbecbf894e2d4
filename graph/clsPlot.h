// The plotting engine: data series of (base, plot) points, the styles of series, axes,
// title and background, and reference lines (pick-up lines), drawn as an X-Y graph on
// any device context.
//
// Axis 0 is the base axis, axis 1 the plot axis; series, points and pick-up lines are
// numbered from 1. Accessors of a series, a pick-up line or an axis that does not exist
// raise vb::Error 9 and change nothing; axis setters also take axis 2 for both axes.
// Members are defined by concern: properties and lists (clsPlot.cpp), the redraw with
// background and layout (clsPlotRedraw.cpp), scales and axes (clsPlotScale.cpp), series,
// markers and pick-up lines (clsPlotSeries.cpp), the data and style files
// (clsPlotFiles.cpp).
#pragma once

#include "core/StdFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;

// A font object held by reference: a caller that changes it after handing it over
// changes the graph.
using FontObject = std::shared_ptr<StdFont>;
// A picture object held by reference; a null image is a picture that is no bitmap.
using PictureObject = std::shared_ptr<QImage>;

// One data series.
struct PlotDataSeries
{
    QString DataLabel;
    int32_t DataLineColor = 0;
    int32_t DataLineStyle = 0;    // pen style 0 solid .. 4 dash-dot-dot, 5 none
    int32_t DataLineWidth = 1;    // device units
    int32_t DataDotStyle = 0;     // marker: 0 none, 1 circle, 2 square, 3 triangle, 4 cross
    int32_t DataDotColor = 0;
    int32_t DataDotFillColor = 0;
    int32_t DataDotFillStyle = -1; // -1 the context's brush, 8 solid, 0..5 hatches
    bool DataLegendHidden = false;
    std::vector<double> Base; // one value per point
    std::vector<double> Plot;
};

// One axis.
struct PlotScale
{
    bool ScaleDraw = true;
    bool ScaleAutomatic = true;
    bool ScaleReverse = false;
    bool ScalePosReverse = false; // kept for the style file only
    int32_t ScaleType = 0;        // 0 scaled, 1 arrow
    int32_t ScaleValueDraw = 0;   // 0 every tick value, 1 first and last, other none
    int32_t ScaleLineColor = 0;
    int32_t ScaleLineStyle = 0;
    int32_t ScaleLineWidth = 1;
    int32_t ScaleFontColor = 0;
    FontObject ScaleFont;
    bool GridDraw = true;
    int32_t GridColor = 0x808080;
    int32_t GridStyle = 0;
    int32_t GridWidth = 1;
    float ScaleMax = 0, ScaleMin = 0, ScaleMScale = 0, ScaleHScale = 0;
    // The range as the last redraw drew it: min at the left or top edge of the data area.
    float DrawMax = 0, DrawMin = 0, DrawMScale = 0, DrawHScale = 0;
};

// The caption of one axis.
struct PlotScaleLabel
{
    QString ScaleLabel;
    int32_t ScaleLabelColor = 0;
    FontObject ScaleLabelFont;
};

// A reference line at a value of the base axis (type 0), the plot axis (1) or both (2).
struct PickupLine
{
    int32_t PickupLineType = 0;
    int32_t PickupLineColor = 0;
    int32_t PickupLineStyle = 0;
    int32_t PickupLineWidth = 1;
    float PickupLineValue = 0;
};

class clsPlot : public QObject
{
    Q_OBJECT

public:
    explicit clsPlot(QObject *parent = nullptr);
    ~clsPlot() override;

    // ---- General ---------------------------------------------------------------------
    QString Version() const { return QStringLiteral("1.09b"); }
    QString name() const { return QStringLiteral("clsPlot"); }
    QString Copyright() const;

    // 0: base axis horizontal, plot axis vertical; any other value swaps them.
    int32_t Orientation() const { return m_orientation; }
    void setOrientation(int32_t value) { m_orientation = value; }
    // The device Redraw draws on when it is handed no context: a context is opened on it
    // for that one redraw.
    QPaintDevice *hDrawDC() const { return m_drawDevice; }
    void sethDrawDC(QPaintDevice *device) { m_drawDevice = device; }
    // The vertical resolution (pixels per inch) of the reference device that font heights
    // are measured on, so that a page drawn elsewhere keeps its printed proportions;
    // 0: the target itself.
    int32_t hSimulatedDC() const { return m_simulatedDpi; }
    void sethSimulatedDC(int32_t pixelsPerInch) { m_simulatedDpi = pixelsPerInch; }

    int32_t DrawLeft() const { return m_drawLeft; }
    void setDrawLeft(int32_t value) { m_drawLeft = value; }
    int32_t DrawTop() const { return m_drawTop; }
    void setDrawTop(int32_t value) { m_drawTop = value; }
    int32_t DrawWidth() const { return m_drawWidth; }
    void setDrawWidth(int32_t value) { m_drawWidth = value; }
    int32_t DrawHeight() const { return m_drawHeight; }
    void setDrawHeight(int32_t value) { m_drawHeight = value; }
    void SetDrawArea(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight);
    // The data area of the last redraw; all 0 before the first.
    void GetDataPlotArea(int32_t &nLeft, int32_t &nTop, int32_t &nWidth, int32_t &nHeight) const;

    // Background: 0 none, 1 BackColor, 2 the picture centred, 3 tiled, 4 stretched, 5 and
    // 6 as 1 with a raised or sunken edge; other codes none.
    int32_t BackStyle() const { return m_backStyle; }
    void setBackStyle(int32_t value) { m_backStyle = value; }
    int32_t BackColor() const { return m_backColor; }
    void setBackColor(int32_t value) { m_backColor = value; }
    PictureObject Picture() const { return m_picture; }
    void setPicture(PictureObject picture) { m_picture = std::move(picture); }

    int32_t DotSize() const { return m_dotSize; } // marker radius in device units
    void setDotSize(int32_t value) { m_dotSize = value; }
    // Target units per unit of the pen widths and the marker size as set: 1 on the screen
    // they were set for; while a page is printed, the printer's resolution over the
    // screen's, so that lines and markers keep their size on paper.
    double SizeScale() const { return m_sizeScale; }
    void setSizeScale(double value) { m_sizeScale = value; }
    bool Outline() const { return m_outline; }
    void setOutline(bool value) { m_outline = value; }
    int32_t OutlineColor() const { return m_outlineColor; }
    void setOutlineColor(int32_t value) { m_outlineColor = value; }
    int32_t OutlineWidth() const { return m_outlineWidth; }
    void setOutlineWidth(int32_t value) { m_outlineWidth = value; }

    // Title: position 0 left, 1 top, 2 right, other bottom; an empty title takes no room.
    QString GraphTitle() const { return m_graphTitle; }
    void setGraphTitle(const QString &value) { m_graphTitle = value; }
    int32_t GraphTitleColor() const { return m_graphTitleColor; }
    void setGraphTitleColor(int32_t value) { m_graphTitleColor = value; }
    int32_t GraphTitlePos() const { return m_graphTitlePos; }
    void setGraphTitlePos(int32_t value) { m_graphTitlePos = value; }
    // Font getters store a new default font object first when none is stored.
    FontObject GraphTitleFont();
    void setGraphTitleFont(FontObject font) { m_graphTitleFont = std::move(font); }
    // Series-label colour and font: kept for callers, not drawn by the engine.
    int32_t DataLabelColor() const { return m_dataLabelColor; }
    void setDataLabelColor(int32_t value) { m_dataLabelColor = value; }
    FontObject DataLabelFont();
    void setDataLabelFont(FontObject font) { m_dataLabelFont = std::move(font); }

    // Always false: printers need no check here.
    bool PreCheckPrinterDCCaps(gdi::DeviceContext &hDC, const QString &strMsg = QString()) const;

    // ---- Series ----------------------------------------------------------------------
    int32_t DataLegendCount() const { return int32_t(m_series.size()); }
    // Appends a series with default styles; returns its number.
    int32_t DataLegendAdd();
    // Removes series nLegend (later ones move down); other numbers do nothing.
    void DataLegendRemove(int32_t nLegend);
    void DataLegendClear();
    // Point count of series nLegend; -1 for a series that does not exist.
    int32_t DataCount(int32_t nLegend) const;
    // Appends the point to series nLegend, first adding default series up to it; returns
    // the series' point count (0 and nothing done for a number below 1).
    int32_t DataAdd(int32_t nLegend, float fBase, float fPlot);
    // Removes point nIndex of series nLegend; numbers outside the lists do nothing.
    void DataRemove(int32_t nLegend, int32_t nIndex);
    // Resets series nLegend to zero: no label, colours and styles 0, width 0, no points.
    void DataClear(int32_t nLegend);
    // The values of point nCount, narrowed to Single.
    float DataBase(int32_t nLegend, int32_t nCount) const;
    float DataPlot(int32_t nLegend, int32_t nCount) const;
    // The label of a series that does not exist reads as "" and is not written.
    QString DataLabel(int32_t nLegend) const;
    void setDataLabel(int32_t nLegend, const QString &value);

    int32_t DataLineColor(int32_t nLegend) const { return series(nLegend).DataLineColor; }
    void setDataLineColor(int32_t nLegend, int32_t value) { series(nLegend).DataLineColor = value; }
    int32_t DataLineStyle(int32_t nLegend) const { return series(nLegend).DataLineStyle; }
    void setDataLineStyle(int32_t nLegend, int32_t value) { series(nLegend).DataLineStyle = value; }
    int32_t DataLineWidth(int32_t nLegend) const { return series(nLegend).DataLineWidth; }
    void setDataLineWidth(int32_t nLegend, int32_t value) { series(nLegend).DataLineWidth = value; }
    int32_t DataDotStyle(int32_t nLegend) const { return series(nLegend).DataDotStyle; }
    void setDataDotStyle(int32_t nLegend, int32_t value) { series(nLegend).DataDotStyle = value; }
    int32_t DataDotColor(int32_t nLegend) const { return series(nLegend).DataDotColor; }
    void setDataDotColor(int32_t nLegend, int32_t value) { series(nLegend).DataDotColor = value; }
    int32_t DataDotFillColor(int32_t nLegend) const { return series(nLegend).DataDotFillColor; }
    void setDataDotFillColor(int32_t nLegend, int32_t value) { series(nLegend).DataDotFillColor = value; }
    int32_t DataDotFillStyle(int32_t nLegend) const { return series(nLegend).DataDotFillStyle; }
    void setDataDotFillStyle(int32_t nLegend, int32_t value) { series(nLegend).DataDotFillStyle = value; }
    bool DataLegendHidden(int32_t nLegend) const { return series(nLegend).DataLegendHidden; }
    void setDataLegendHidden(int32_t nLegend, bool value) { series(nLegend).DataLegendHidden = value; }

    // ---- Axes and captions -----------------------------------------------------------
    bool ScaleDraw(int32_t e) const { return scale(e).ScaleDraw; }
    void setScaleDraw(int32_t e, bool value);
    bool ScaleAutomatic(int32_t e) const { return scale(e).ScaleAutomatic; }
    void setScaleAutomatic(int32_t e, bool value);
    bool ScaleReverse(int32_t e) const { return scale(e).ScaleReverse; }
    void setScaleReverse(int32_t e, bool value);
    bool ScalePosReverse(int32_t e) const { return scale(e).ScalePosReverse; }
    void setScalePosReverse(int32_t e, bool value);
    int32_t ScaleType(int32_t e) const { return scale(e).ScaleType; }
    void setScaleType(int32_t e, int32_t value);
    int32_t ScaleValueDraw(int32_t e) const { return scale(e).ScaleValueDraw; }
    void setScaleValueDraw(int32_t e, int32_t value);
    int32_t ScaleLineColor(int32_t e) const { return scale(e).ScaleLineColor; }
    void setScaleLineColor(int32_t e, int32_t value);
    int32_t ScaleLineStyle(int32_t e) const { return scale(e).ScaleLineStyle; }
    void setScaleLineStyle(int32_t e, int32_t value);
    int32_t ScaleLineWidth(int32_t e) const { return scale(e).ScaleLineWidth; }
    void setScaleLineWidth(int32_t e, int32_t value);
    int32_t ScaleFontColor(int32_t e) const { return scale(e).ScaleFontColor; }
    void setScaleFontColor(int32_t e, int32_t value);
    FontObject ScaleFont(int32_t e);
    void setScaleFont(int32_t e, FontObject font);
    bool GridDraw(int32_t e) const { return scale(e).GridDraw; }
    void setGridDraw(int32_t e, bool value);
    int32_t GridColor(int32_t e) const { return scale(e).GridColor; }
    void setGridColor(int32_t e, int32_t value);
    int32_t GridStyle(int32_t e) const { return scale(e).GridStyle; }
    void setGridStyle(int32_t e, int32_t value);
    int32_t GridWidth(int32_t e) const { return scale(e).GridWidth; }
    void setGridWidth(int32_t e, int32_t value);
    // Range and tick steps; a redraw overwrites them while the axis is automatic.
    float ScaleMax(int32_t e) const { return scale(e).ScaleMax; }
    void setScaleMax(int32_t e, float value);
    float ScaleMin(int32_t e) const { return scale(e).ScaleMin; }
    void setScaleMin(int32_t e, float value);
    float ScaleMScale(int32_t e) const { return scale(e).ScaleMScale; }
    void setScaleMScale(int32_t e, float value);
    float ScaleHScale(int32_t e) const { return scale(e).ScaleHScale; }
    void setScaleHScale(int32_t e, float value);
    QString ScaleLabel(int32_t e) const { return m_labels[axisIndex(e)].ScaleLabel; }
    void setScaleLabel(int32_t e, const QString &value);
    int32_t ScaleLabelColor(int32_t e) const { return m_labels[axisIndex(e)].ScaleLabelColor; }
    void setScaleLabelColor(int32_t e, int32_t value);
    FontObject ScaleLabelFont(int32_t e);
    void setScaleLabelFont(int32_t e, FontObject font);

    // Rounds max up and min down to whole multiples of a major step it chooses, which it
    // returns in mm with the minor step in hm. False, with nothing changed, when max is
    // below min or any value would not be a finite number (a spread that is not finite or
    // so small that its step is 0).
    static bool GetMemoriScale(float &max, float &min, float &mm, float &hm);
    // The text of a tick value in an axis range.
    static QString ScaleValueText(float value, float range);
    // The device point of a horizontal-axis value fx and a vertical-axis value fy under
    // the transform of the last redraw with series; a coordinate that does not convert
    // is left as it is.
    void ConvertPoint(float fx, float fy, int32_t &nx, int32_t &ny) const;

    // ---- Pick-up lines ---------------------------------------------------------------
    bool PickupLineDraw() const { return m_pickupLineDraw; }
    void setPickupLineDraw(bool value) { m_pickupLineDraw = value; }
    // Appends a line; returns its number.
    int32_t PickupLineAdd(float fValue, int32_t eType = 0, int32_t nColor = 0xFF0000, int32_t nWidth = 1,
                          int32_t eStyle = 0);
    // Removes line nIndex, 0 the last one; other numbers do nothing.
    void PickupLineRemove(int32_t nIndex = 0);
    void PickupLineClear();
    int32_t PickupLineType(int32_t nIndex) const { return pickup(nIndex).PickupLineType; }
    void setPickupLineType(int32_t nIndex, int32_t value) { pickup(nIndex).PickupLineType = value; }
    int32_t PickupLineColor(int32_t nIndex) const { return pickup(nIndex).PickupLineColor; }
    void setPickupLineColor(int32_t nIndex, int32_t value) { pickup(nIndex).PickupLineColor = value; }
    int32_t PickupLineStyle(int32_t nIndex) const { return pickup(nIndex).PickupLineStyle; }
    void setPickupLineStyle(int32_t nIndex, int32_t value) { pickup(nIndex).PickupLineStyle = value; }
    int32_t PickupLineWidth(int32_t nIndex) const { return pickup(nIndex).PickupLineWidth; }
    void setPickupLineWidth(int32_t nIndex, int32_t value) { pickup(nIndex).PickupLineWidth = value; }
    float PickupLineValue(int32_t nIndex) const { return pickup(nIndex).PickupLineValue; }
    void setPickupLineValue(int32_t nIndex, float value) { pickup(nIndex).PickupLineValue = value; }

    // ---- Style tables: list index to code and Japanese name --------------------------
    static int32_t SupportedDotStyleCount() { return 5; }
    static int32_t SupportedDotStyle(int32_t nIndex);
    static QString SupportedDotStyleDescription(int32_t nIndex);
    static int32_t SupportedLineStyleCount() { return 6; }
    static int32_t SupportedLineStyle(int32_t nIndex);
    static QString SupportedLineStyleDescription(int32_t nIndex);
    static int32_t SupprotedDotFillStyleCount() { return 7; }
    static int32_t SupprotedDotFillStyle(int32_t nIndex);
    static QString SupprotedDotFillStyleDescription(int32_t nIndex);

    // ---- Drawing ---------------------------------------------------------------------
    // Draws the whole graph on hDC, or on hDrawDC when hDC is null. A reference context
    // hSimDC sets hSimulatedDC to its resolution for this and later redraws.
    void Redraw(gdi::DeviceContext *hDC = nullptr, const gdi::DeviceContext *hSimDC = nullptr);
    // One marker of shape eDotShape centred on (nx, ny), of radius nRadius when that is 1
    // or more, else DotSize; nDotSize is not used. The context's objects are left as
    // they were.
    void SpecialPlot_Dot(gdi::DeviceContext &hDC, int32_t eDotShape, int32_t rgbDotColor, int32_t rgbDotFillColor,
                         int32_t eDotFillStyle, int32_t nDotSize, int32_t nx, int32_t ny, int32_t nRadius = 0) const;
    // One segment with a geometric pen of the style, colour and width.
    void SpecialPlot_Line(gdi::DeviceContext &hDC, int32_t eLineStyle, int32_t rgbLineColor, int32_t nLineWidth,
                          int32_t nx1, int32_t ny1, int32_t nx2, int32_t ny2) const;

    // ---- Data and style files: errors are ignored, files are written whole or not at all
    // The title and every series (label, plot values, base values) as a CSV text file.
    void CsvSave(const QString &strFileName) const;
    // Reads a file of CsvSave: e 0 removes every series first; otherwise the file's
    // series n is appended to series n and gives it its label.
    void CsvLoad(const QString &strFileName, int32_t e = 1);
    // The background and both axes as a style file; a picture background is written as a
    // bitmap beside it, and the style file names it.
    void StyleSave(const QString &strFileName);
    // Applies the keys of a style file.
    void StyleLoad(const QString &strFileName);

signals:
    // Raised by Redraw before anything is drawn and after everything is drawn, with the
    // context drawn on; what a handler leaves selected is undone after EndPaint.
    void BeginPaint(gdi::DeviceContext &hDC);
    void EndPaint(gdi::DeviceContext &hDC);

private:
    // A rectangle of the layout; 64 bits so that no step of it overflows.
    struct Area
    {
        int64_t L = 0, T = 0, W = 0, H = 0;
    };
    // The value-to-device mapping of the last redraw with series. An axis whose drawing
    // range is not a finite, non-empty range has none.
    struct Transform
    {
        int32_t OriginX = 0, OriginY = 0;
        float ValueX = 0, ValueY = 0; // values at the origin
        float ScaleX = 0, ScaleY = 0; // device units per value unit
        bool ValidX = true, ValidY = true;
    };

    static int32_t axisIndex(int32_t e);
    const PlotScale &scale(int32_t e) const { return m_scales[axisIndex(e)]; }
    template <class Set> void setScales(int32_t e, Set &&set);
    const PlotDataSeries &series(int32_t nLegend) const;
    PlotDataSeries &series(int32_t nLegend);
    const PickupLine &pickup(int32_t nIndex) const;
    PickupLine &pickup(int32_t nIndex);
    // The axis drawn across the screen (0 or 1) and the one drawn up and down.
    int32_t horizontalAxis() const { return m_orientation == 0 ? 0 : 1; }
    int32_t verticalAxis() const { return m_orientation == 0 ? 1 : 0; }

    // Redraw steps.
    void redrawOn(gdi::DeviceContext &dc);
    void automaticScales();
    void drawBackground(gdi::DeviceContext &dc);
    void drawPicture(gdi::DeviceContext &dc);
    Area layoutTitleAndCaptions(gdi::DeviceContext &dc);
    void fixDrawingRanges();
    // Half the pixel height of 9 points on the target: the space around the layout.
    static int64_t margin(gdi::DeviceContext &dc);
    gdi::HGDIOBJ selectFont(gdi::DeviceContext &dc, const StdFont &font, int32_t angle) const;
    Area drawAxes(gdi::DeviceContext &dc, Area area);
    // indices: the major ticks drawn, from 0 to the number of intervals.
    void drawAxis(gdi::DeviceContext &dc, int32_t axis, bool horizontal, const Area &area, int64_t tick,
                  const std::vector<int64_t> &indices);
    void drawArrow(gdi::DeviceContext &dc, int32_t axis, bool horizontal, const Area &area);
    void drawSeries(gdi::DeviceContext &dc) const;
    void drawPickupLines(gdi::DeviceContext &dc, const Area &area, bool beneath) const;
    void drawMarker(gdi::DeviceContext &dc, int32_t shape, int32_t x, int32_t y, int32_t radius) const;
    // A pen width brought to the target by SizeScale, a width under 1 counting as 1; a
    // cosmetic pen with a dash style keeps its width (wider, it would draw solid).
    int32_t scaledWidth(int32_t width, int32_t style = gdi::PS_SOLID, bool geometric = false) const;
    int32_t scaledDotSize() const;
    // One key of a style file's axis section.
    void applyAxisKey(int32_t axis, const QString &key, const QString &value);
    // Number of major intervals of an axis's drawing range, 0 where they do not count.
    static int64_t majorIntervals(const PlotScale &axis);
    // Device coordinates of axis values; nothing where they do not convert. Inline: the
    // series call them for every point.
    std::optional<int32_t> deviceX(double value) const
    {
        if (!m_transform.ValidX)
            return std::nullopt;
        return vb::CLng((value - m_transform.ValueX) * m_transform.ScaleX + m_transform.OriginX);
    }
    std::optional<int32_t> deviceY(double value) const
    {
        if (!m_transform.ValidY)
            return std::nullopt;
        return vb::CLng((value - m_transform.ValueY) * m_transform.ScaleY + m_transform.OriginY);
    }

    int32_t m_orientation = 0;
    QPaintDevice *m_drawDevice = nullptr;
    int32_t m_simulatedDpi = 0;
    int32_t m_drawLeft = 0, m_drawTop = 0, m_drawWidth = -1, m_drawHeight = -1;
    std::array<int32_t, 4> m_plotArea{}; // left, top, width, height of the last data area
    int32_t m_backStyle = 1;
    int32_t m_backColor = 0xFFFFFF;
    PictureObject m_picture;
    int32_t m_dotSize = 2;
    double m_sizeScale = 1;
    bool m_outline = true;
    int32_t m_outlineColor = 0;
    int32_t m_outlineWidth = 1;
    std::vector<PlotDataSeries> m_series;
    int32_t m_dataLabelColor = 0x800000;
    FontObject m_dataLabelFont;
    std::array<PlotScale, 2> m_scales;
    std::array<PlotScaleLabel, 2> m_labels;
    bool m_pickupLineDraw = false;
    std::vector<PickupLine> m_pickups;
    int32_t m_graphTitlePos = 3;
    QString m_graphTitle;
    int32_t m_graphTitleColor = 0;
    FontObject m_graphTitleFont;
    Transform m_transform;
};
