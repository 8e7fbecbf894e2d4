// The plotting engine's state: defaults, properties, the series and pick-up lists and
// the style tables.
#include "graph/clsPlot.h"

#include "graph/PlotUnits.h"
#include "platform/vb/Runtime.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Keeps the state of a graph: series, axes, captions, reference lines and fonts. Callers number
// series, points and lines from 1 while the vectors start at 0, so a number is checked first and
// then lowered by one. Style accessors raise an error on a bad number, whereas adding, removing
// and label calls ignore it. Axis setters all pass through setScales, which applies one change to
// one axis or to both. The style tables turn a list position into a code and a name.
FontObject newFont(double size, bool bold = false)
{
    auto font = std::make_shared<StdFont>();
    font->Name = QStringLiteral("ＭＳ ゴシック");
    font->Size = size;
    font->Bold = bold;
    return font;
}

// A font object of a getter that found none stored.
FontObject defaultFont()
{
    return newFont(9);
}

// The position of an entry in its table is the list index; code is the value that belongs in a
// style property.
struct StyleEntry
{
    int32_t code;
    const char16_t *name;
};

// Codes must equal positions here, because SupportedDotStyle returns the index without looking at
// the table.
constexpr StyleEntry kDotStyles[] = {{0, u"なし"}, {1, u"丸"}, {2, u"四角"}, {3, u"三角"}, {4, u"十字"}};
// "None" is listed first although its code is 5, so list index 1 is code 0, the solid line.
constexpr StyleEntry kLineStyles[] = {
    {5, u"なし"}, {0, u"実線"}, {1, u"鎖線"}, {2, u"点線"}, {3, u"一点鎖線"}, {4, u"二点鎖線"}};
// Index and code differ throughout: index 5, for example, is code 2. An index must be converted
// before it is stored as a style.
constexpr StyleEntry kFillStyles[] = {{-1, u"なし"},           {8, u"塗りつぶし"},      {0, u"水平線ブラシ"},
                                      {1, u"鉛直線ブラシ"},     {3, u"斜め線ブラシ(1)"}, {2, u"斜め線ブラシ(2)"},
                                      {4, u"水平・鉛直線ブラシ"}};

// N is deduced from the table, so the bound follows when entries are added. The sign is tested
// before the cast, which would turn a negative index into a huge one.
template <size_t N> const StyleEntry *entryAt(const StyleEntry (&table)[N], int32_t index)
{
    return index >= 0 && size_t(index) < N ? &table[index] : nullptr;
}

template <size_t N> QString nameAt(const StyleEntry (&table)[N], int32_t index)
{
    const StyleEntry *entry = entryAt(table, index);
    return entry ? QString::fromUtf16(entry->name) : QString();
}

} // namespace

clsPlot::clsPlot(QObject *parent) : QObject(parent)
{
    m_graphTitleFont = newFont(11, true);
    m_dataLabelFont = newFont(10);
    // Each axis gets font objects of its own: they are held by reference, so a shared one would
    // change both axes at once.
    for (size_t e = 0; e < 2; ++e) {
        m_scales[e].ScaleFont = newFont(7);
        m_labels[e].ScaleLabelFont = newFont(10, true);
    }
}

clsPlot::~clsPlot() = default;

QString clsPlot::Copyright() const
{
    return QStringLiteral("clsPlot plotting engine, Copyright (C) Project Quarn");
}

void clsPlot::SetDrawArea(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight)
{
    m_drawLeft = nLeft;
    m_drawTop = nTop;
    m_drawWidth = nWidth;
    m_drawHeight = nHeight;
}

void clsPlot::GetDataPlotArea(int32_t &nLeft, int32_t &nTop, int32_t &nWidth, int32_t &nHeight) const
{
    nLeft = m_plotArea[0];
    nTop = m_plotArea[1];
    nWidth = m_plotArea[2];
    nHeight = m_plotArea[3];
}

// The default is stored, not just returned, so that a caller's change to the font object reaches
// the graph. That is why this getter is not const.
FontObject clsPlot::GraphTitleFont()
{
    if (!m_graphTitleFont)
        m_graphTitleFont = defaultFont();
    return m_graphTitleFont;
}

FontObject clsPlot::DataLabelFont()
{
    if (!m_dataLabelFont)
        m_dataLabelFont = defaultFont();
    return m_dataLabelFont;
}

// At a scale of 6, a width of 2 becomes 12 and a width of 0 counts as 1 and becomes 6. At 0.1, a
// width of 3 rounds to 0 and is lifted to 1. A product that does not convert keeps the width as
// set.
int32_t clsPlot::scaledWidth(int32_t width, int32_t style, bool geometric) const
{
    // The mask drops the pen type, cap and join bits, which would spoil the range test on the dash
    // styles.
    const int32_t kind = style & gdi::PS_STYLE_MASK;
    if (m_sizeScale == 1 || (!geometric && kind >= gdi::PS_DASH && kind <= gdi::PS_DASHDOTDOT))
        return width;
    return std::max(vb::CLng(std::max(width, 1) * m_sizeScale).value_or(width), 1);
}

// Unlike a pen width, the marker size has no lower limit of 1, so a size of 0 stays 0.
int32_t clsPlot::scaledDotSize() const
{
    if (m_sizeScale == 1)
        return m_dotSize;
    return vb::CLng(m_dotSize * m_sizeScale).value_or(m_dotSize);
}

bool clsPlot::PreCheckPrinterDCCaps(gdi::DeviceContext &, const QString &) const
{
    return false;
}

// ---- Series ------------------------------------------------------------------------

const PlotDataSeries &clsPlot::series(int32_t nLegend) const
{
    if (nLegend < 1 || nLegend > DataLegendCount())
        vb::RaiseSubscriptOutOfRange();
    return m_series[size_t(nLegend - 1)];
}

// Borrows the const overload so that the range check exists once; the cast is valid because this
// object is not const.
PlotDataSeries &clsPlot::series(int32_t nLegend)
{
    return const_cast<PlotDataSeries &>(std::as_const(*this).series(nLegend));
}

int32_t clsPlot::DataLegendAdd()
{
    m_series.emplace_back();
    return DataLegendCount();
}

void clsPlot::DataLegendRemove(int32_t nLegend)
{
    if (nLegend >= 1 && nLegend <= DataLegendCount())
        m_series.erase(m_series.begin() + (nLegend - 1));
}

void clsPlot::DataLegendClear()
{
    m_series.clear();
}

// -1 tells a missing series from an empty one, and a loop from 1 to the count runs zero times for
// both. Base alone is measured because Base and Plot are kept equally long.
int32_t clsPlot::DataCount(int32_t nLegend) const
{
    if (nLegend < 1 || nLegend > DataLegendCount())
        return -1;
    return int32_t(m_series[size_t(nLegend - 1)].Base.size());
}

int32_t clsPlot::DataAdd(int32_t nLegend, float fBase, float fPlot)
{
    if (nLegend < 1)
        return 0;
    // Adding to series 3 of an empty graph creates series 1 and 2 as well, without points.
    while (DataLegendCount() < nLegend)
        DataLegendAdd();
    PlotDataSeries &s = m_series[size_t(nLegend - 1)];
    // Both vectors must grow together, as the point number indexes each of them.
    s.Base.push_back(fBase);
    s.Plot.push_back(fPlot);
    return int32_t(s.Base.size());
}

void clsPlot::DataRemove(int32_t nLegend, int32_t nIndex)
{
    if (nLegend < 1 || nLegend > DataLegendCount())
        return;
    PlotDataSeries &s = m_series[size_t(nLegend - 1)];
    if (nIndex < 1 || size_t(nIndex) > s.Base.size())
        return;
    // Removing from both vectors keeps the remaining base and plot values paired; later points
    // move down by one.
    s.Base.erase(s.Base.begin() + (nIndex - 1));
    s.Plot.erase(s.Plot.begin() + (nIndex - 1));
}

void clsPlot::DataClear(int32_t nLegend)
{
    if (nLegend < 1 || nLegend > DataLegendCount())
        return;
    // A new series starts with width 1 and fill style -1; these are its only non-zero defaults, so
    // only they are overwritten. The series keeps its place, and later ones keep their numbers.
    PlotDataSeries cleared;
    cleared.DataLineWidth = 0;
    cleared.DataDotFillStyle = 0;
    m_series[size_t(nLegend - 1)] = std::move(cleared);
}

float clsPlot::DataBase(int32_t nLegend, int32_t nCount) const
{
    const PlotDataSeries &s = series(nLegend);
    if (nCount < 1 || size_t(nCount) > s.Base.size())
        vb::RaiseSubscriptOutOfRange();
    // Values are stored as Double; one beyond the range of Single reads as infinite.
    return plot::toSingle(s.Base[size_t(nCount - 1)]);
}

float clsPlot::DataPlot(int32_t nLegend, int32_t nCount) const
{
    const PlotDataSeries &s = series(nLegend);
    if (nCount < 1 || size_t(nCount) > s.Plot.size())
        vb::RaiseSubscriptOutOfRange();
    return plot::toSingle(s.Plot[size_t(nCount - 1)]);
}

// Asks for the label without raising an error, unlike the style getters, which go through
// series().
QString clsPlot::DataLabel(int32_t nLegend) const
{
    if (nLegend < 1 || nLegend > DataLegendCount())
        return QString();
    return m_series[size_t(nLegend - 1)].DataLabel;
}

void clsPlot::setDataLabel(int32_t nLegend, const QString &value)
{
    if (nLegend >= 1 && nLegend <= DataLegendCount())
        m_series[size_t(nLegend - 1)].DataLabel = value;
}

// ---- Axes and captions -------------------------------------------------------------

int32_t clsPlot::axisIndex(int32_t e)
{
    // 2 is refused too: it means both axes to a setter, but a getter has to name one.
    if (e != 0 && e != 1)
        vb::RaiseSubscriptOutOfRange();
    return e;
}

// Applies set to axis e, or to both axes for e = 2.
template <class Set> void clsPlot::setScales(int32_t e, Set &&set)
{
    // Handled before axisIndex, which would raise an error for 2.
    if (e == 2) {
        set(m_scales[0], m_labels[0]);
        set(m_scales[1], m_labels[1]);
        return;
    }
    // The check comes before set is called, so a bad axis number changes nothing.
    const int32_t i = axisIndex(e);
    set(m_scales[i], m_labels[i]);
}

void clsPlot::setScaleDraw(int32_t e, bool value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleDraw = value; });
}

void clsPlot::setScaleAutomatic(int32_t e, bool value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleAutomatic = value; });
}

void clsPlot::setScaleReverse(int32_t e, bool value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleReverse = value; });
}

void clsPlot::setScalePosReverse(int32_t e, bool value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScalePosReverse = value; });
}

void clsPlot::setScaleType(int32_t e, int32_t value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleType = value; });
}

void clsPlot::setScaleValueDraw(int32_t e, int32_t value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleValueDraw = value; });
}

void clsPlot::setScaleLineColor(int32_t e, int32_t value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleLineColor = value; });
}

void clsPlot::setScaleLineStyle(int32_t e, int32_t value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleLineStyle = value; });
}

void clsPlot::setScaleLineWidth(int32_t e, int32_t value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleLineWidth = value; });
}

void clsPlot::setScaleFontColor(int32_t e, int32_t value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleFontColor = value; });
}

FontObject clsPlot::ScaleFont(int32_t e)
{
    PlotScale &s = m_scales[axisIndex(e)];
    if (!s.ScaleFont)
        s.ScaleFont = defaultFont();
    return s.ScaleFont;
}

void clsPlot::setScaleFont(int32_t e, FontObject font)
{
    // The font is copied, not moved, because the lambda runs twice for axis 2. Both axes then hold
    // the same object, and a later change to it shows on both.
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleFont = font; });
}

void clsPlot::setGridDraw(int32_t e, bool value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.GridDraw = value; });
}

void clsPlot::setGridColor(int32_t e, int32_t value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.GridColor = value; });
}

void clsPlot::setGridStyle(int32_t e, int32_t value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.GridStyle = value; });
}

void clsPlot::setGridWidth(int32_t e, int32_t value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.GridWidth = value; });
}

void clsPlot::setScaleMax(int32_t e, float value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleMax = value; });
}

void clsPlot::setScaleMin(int32_t e, float value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleMin = value; });
}

void clsPlot::setScaleMScale(int32_t e, float value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleMScale = value; });
}

void clsPlot::setScaleHScale(int32_t e, float value)
{
    setScales(e, [&](PlotScale &s, PlotScaleLabel &) { s.ScaleHScale = value; });
}

void clsPlot::setScaleLabel(int32_t e, const QString &value)
{
    setScales(e, [&](PlotScale &, PlotScaleLabel &l) { l.ScaleLabel = value; });
}

void clsPlot::setScaleLabelColor(int32_t e, int32_t value)
{
    setScales(e, [&](PlotScale &, PlotScaleLabel &l) { l.ScaleLabelColor = value; });
}

FontObject clsPlot::ScaleLabelFont(int32_t e)
{
    // A caption font is read for one axis at a time; axis 2 raises an error here.
    PlotScaleLabel &l = m_labels[axisIndex(e)];
    if (!l.ScaleLabelFont)
        l.ScaleLabelFont = defaultFont();
    return l.ScaleLabelFont;
}

void clsPlot::setScaleLabelFont(int32_t e, FontObject font)
{
    // Axis 2 gives both captions one shared font object, as in setScaleFont.
    setScales(e, [&](PlotScale &, PlotScaleLabel &l) { l.ScaleLabelFont = font; });
}

// ---- Pick-up lines -----------------------------------------------------------------

const PickupLine &clsPlot::pickup(int32_t nIndex) const
{
    if (nIndex < 1 || size_t(nIndex) > m_pickups.size())
        vb::RaiseSubscriptOutOfRange();
    return m_pickups[size_t(nIndex - 1)];
}

PickupLine &clsPlot::pickup(int32_t nIndex)
{
    // Same route as series(): the const overload does the range check.
    return const_cast<PickupLine &>(std::as_const(*this).pickup(nIndex));
}

int32_t clsPlot::PickupLineAdd(float fValue, int32_t eType, int32_t nColor, int32_t nWidth, int32_t eStyle)
{
    // The values follow the field order of PickupLine (type, colour, style, width, value), which
    // is not the parameter order. Reordering the fields would silently mix up the integers.
    m_pickups.push_back(PickupLine{eType, nColor, eStyle, nWidth, fValue});
    return int32_t(m_pickups.size());
}

void clsPlot::PickupLineRemove(int32_t nIndex)
{
    const int64_t count = int64_t(m_pickups.size());
    // 0 becomes the number of the last line. In an empty list that is still 0, which the next test
    // turns away.
    const int64_t index = nIndex == 0 ? count : nIndex;
    if (index < 1 || index > count)
        return;
    m_pickups.erase(m_pickups.begin() + (index - 1));
}

void clsPlot::PickupLineClear()
{
    m_pickups.clear();
}

// ---- Style tables ------------------------------------------------------------------

int32_t clsPlot::SupportedDotStyle(int32_t nIndex)
{
    // The sign is ignored: -3 gives 3, while 7 is past the table and gives 0. Widening to 64 bits
    // first matters because the lowest 32-bit number has no positive counterpart.
    const int64_t code = std::llabs(int64_t(nIndex));
    return code < SupportedDotStyleCount() ? int32_t(code) : 0;
}

QString clsPlot::SupportedDotStyleDescription(int32_t nIndex)
{
    return nameAt(kDotStyles, nIndex);
}

int32_t clsPlot::SupportedLineStyle(int32_t nIndex)
{
    const StyleEntry *entry = entryAt(kLineStyles, nIndex);
    // An index outside the table falls back to 0, the code of the solid line, not to "none", which
    // is 5.
    return entry ? entry->code : 0;
}

QString clsPlot::SupportedLineStyleDescription(int32_t nIndex)
{
    return nameAt(kLineStyles, nIndex);
}

int32_t clsPlot::SupprotedDotFillStyle(int32_t nIndex)
{
    const StyleEntry *entry = entryAt(kFillStyles, nIndex);
    // Index 0 gives -1 and index 1 gives 8; an index outside the table gives 0, the horizontal
    // hatch.
    return entry ? entry->code : 0;
}

QString clsPlot::SupprotedDotFillStyleDescription(int32_t nIndex)
{
    // An index outside the table gives an empty name, so a caller can tell it from a real entry,
    // which the code 0 alone does not show.
    return nameAt(kFillStyles, nIndex);
}
