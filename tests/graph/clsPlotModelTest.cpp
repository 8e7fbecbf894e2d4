// The plotting engine's data model: defaults, series and point lists, pick-up lines, the
// index rules of the accessors and the style tables.
#include "graph/clsPlot.h"
#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// True when call raises error 9, "subscript out of range".
bool raisesSubscriptError(const std::function<void()> &call)
{
    try {
        call();
    } catch (const vb::Error &error) {
        // Another vb::Error number counts as a failure too. Exceptions of other types are not
        // caught here and fail the test through the framework.
        return error.number() == 9;
    }
    // Reached when the call returns normally, which is also not the expected outcome.
    return false;
}

} // namespace

TEST(clsPlotModel, NewEngineHoldsItsDefaults)
{
    clsPlot plot;
    EXPECT_EQ(plot.Orientation(), 0);
    EXPECT_EQ(plot.DrawWidth(), -1);
    EXPECT_EQ(plot.DrawHeight(), -1);
    EXPECT_EQ(plot.BackStyle(), 1);
    EXPECT_EQ(plot.BackColor(), 0xFFFFFF);
    EXPECT_EQ(plot.DotSize(), 2);
    EXPECT_TRUE(plot.Outline());
    EXPECT_EQ(plot.OutlineWidth(), 1);
    EXPECT_EQ(plot.DataLabelColor(), 0x800000);
    EXPECT_EQ(plot.GraphTitlePos(), 3);
    EXPECT_FALSE(plot.PickupLineDraw());
    EXPECT_EQ(plot.DataLegendCount(), 0);
    for (int32_t e : {0, 1}) {
        EXPECT_TRUE(plot.ScaleDraw(e));
        EXPECT_TRUE(plot.ScaleAutomatic(e));
        EXPECT_TRUE(plot.GridDraw(e));
        EXPECT_EQ(plot.GridColor(e), 0x808080);
        EXPECT_EQ(plot.ScaleLineWidth(e), 1);
        EXPECT_EQ(plot.ScaleFont(e)->Size, 7);
        EXPECT_EQ(plot.ScaleLabelFont(e)->Size, 10);
        EXPECT_TRUE(plot.ScaleLabelFont(e)->Bold);
    }
    EXPECT_EQ(plot.GraphTitleFont()->Name, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(plot.GraphTitleFont()->Size, 11);
    EXPECT_TRUE(plot.GraphTitleFont()->Bold);
    EXPECT_EQ(plot.DataLabelFont()->Size, 10);
    // Six separate font objects.
    EXPECT_NE(plot.ScaleFont(0), plot.ScaleFont(1));
    EXPECT_NE(plot.ScaleLabelFont(0), plot.ScaleLabelFont(1));
    EXPECT_NE(plot.GraphTitleFont(), plot.DataLabelFont());

    // Starting from 1 proves that the call writes all four values; the OR is 0 only if every one
    // of them is 0. Before the first redraw there is no data area to report.
    int32_t area[4] = {1, 1, 1, 1};
    plot.GetDataPlotArea(area[0], area[1], area[2], area[3]);
    EXPECT_EQ(area[0] | area[1] | area[2] | area[3], 0);
    // The same version text appears in the header that StyleSave writes, so a change here changes
    // the style files too.
    EXPECT_EQ(plot.Version(), QStringLiteral("1.09b"));
    EXPECT_EQ(plot.name(), QStringLiteral("clsPlot"));
    EXPECT_FALSE(plot.Copyright().isEmpty());
}

TEST(clsPlotModel, DataAddCreatesMissingSeriesWithDefaultStyles)
{
    clsPlot plot;
    // Returns the number of the new point within its series. Asking for series 3 in an empty plot
    // also creates series 1 and 2, without points.
    EXPECT_EQ(plot.DataAdd(3, 1, 2), 1);
    EXPECT_EQ(plot.DataLegendCount(), 3);
    EXPECT_EQ(plot.DataCount(1), 0);
    EXPECT_EQ(plot.DataCount(3), 1);
    // -1 marks a series that does not exist, whereas 0 means it exists and is empty. Loops from 1
    // to the count handle both without a special case.
    EXPECT_EQ(plot.DataCount(0), -1);
    EXPECT_EQ(plot.DataCount(4), -1);
    EXPECT_EQ(plot.DataAdd(3, 0.1f, 5), 2);
    EXPECT_EQ(plot.DataBase(3, 2), 0.1f); // stored as Double, read back as the same Single
    EXPECT_EQ(plot.DataPlot(3, 1), 2.0f);
    EXPECT_EQ(plot.DataLineWidth(1), 1);
    EXPECT_EQ(plot.DataDotFillStyle(1), -1);
    // Returns the number of the series it appends, here one after the three that exist.
    EXPECT_EQ(plot.DataLegendAdd(), 4);

    // Numbers below 1 add nothing.
    EXPECT_EQ(plot.DataAdd(0, 1, 1), 0);
    EXPECT_EQ(plot.DataAdd(-5, 1, 1), 0);
    EXPECT_EQ(plot.DataLegendCount(), 4);
}

TEST(clsPlotModel, DataRemoveMovesLaterPointsDownAndIgnoresNumbersOutsideTheLists)
{
    clsPlot plot;
    plot.DataAdd(1, 1, 10);
    EXPECT_EQ(plot.DataCount(1), 1);
    plot.DataRemove(1, 1);
    EXPECT_EQ(plot.DataCount(1), 0);

    for (float x : {1.0f, 2.0f, 3.0f})
        plot.DataAdd(1, x, 10 * x);
    // Point numbers above, at and below the lower bound in a valid series, then series numbers
    // that do not exist. None of them raises an error, unlike the reading accessors, and the three
    // points stay.
    for (auto [series, point] : {std::pair{1, 5}, {1, 0}, {1, -1}, {0, 1}, {-1, 1}, {2, 1}})
        plot.DataRemove(series, point);
    EXPECT_EQ(plot.DataCount(1), 3);
    // Taking out (2,20) moves (3,30) from number 3 to number 2, so point numbers held by a caller
    // beyond the removed one are no longer valid.
    plot.DataRemove(1, 2);
    EXPECT_EQ(plot.DataCount(1), 2);
    EXPECT_EQ(plot.DataBase(1, 2), 3.0f);
    EXPECT_EQ(plot.DataPlot(1, 2), 30.0f);
}

TEST(clsPlotModel, DataClearZeroesTheWholeSeriesRecord)
{
    clsPlot plot;
    plot.DataAdd(1, 1, 1);
    plot.setDataLabel(1, QStringLiteral("A"));
    plot.setDataLineColor(1, 0xFF);
    plot.setDataDotStyle(1, 3);
    plot.setDataLegendHidden(1, true);
    // The series keeps its number but loses everything else. Its styles become plain zeros and not
    // the defaults of a new series: the line width is 0 instead of 1 and the dot fill style 0
    // instead of -1. The calls for series 0 and 2 do nothing.
    plot.DataClear(1);
    plot.DataClear(0);
    plot.DataClear(2);
    EXPECT_EQ(plot.DataLegendCount(), 1);
    EXPECT_EQ(plot.DataCount(1), 0);
    EXPECT_EQ(plot.DataLabel(1), QString());
    EXPECT_EQ(plot.DataLineColor(1), 0);
    EXPECT_EQ(plot.DataLineWidth(1), 0);
    EXPECT_EQ(plot.DataDotStyle(1), 0);
    EXPECT_EQ(plot.DataDotFillStyle(1), 0);
    EXPECT_FALSE(plot.DataLegendHidden(1));
}

TEST(clsPlotModel, DataLegendRemoveMovesWholeSeriesDown)
{
    clsPlot plot;
    plot.DataAdd(1, 1, 1);
    plot.DataAdd(2, 7, 8);
    plot.DataAdd(2, 9, 10);
    plot.setDataLabel(2, QStringLiteral("B"));
    plot.setDataDotColor(2, 0x123456);
    // Numbers just below and just above the list are ignored, so both series are still there.
    plot.DataLegendRemove(0);
    plot.DataLegendRemove(3);
    EXPECT_EQ(plot.DataLegendCount(), 2);
    // Series 2 becomes series 1 and brings its label, dot colour and both points along; nothing of
    // the old series 1 remains under that number.
    plot.DataLegendRemove(1);
    ASSERT_EQ(plot.DataLegendCount(), 1);
    EXPECT_EQ(plot.DataLabel(1), QStringLiteral("B"));
    EXPECT_EQ(plot.DataDotColor(1), 0x123456);
    EXPECT_EQ(plot.DataCount(1), 2);
    EXPECT_EQ(plot.DataPlot(1, 2), 10.0f);
    plot.DataLegendClear();
    EXPECT_EQ(plot.DataLegendCount(), 0);
}

TEST(clsPlotModel, IndexesOutsideTheListsRaiseSubscriptErrorsAndChangeNothing)
{
    clsPlot plot;
    plot.DataAdd(2, 1, 1);
    plot.PickupLineAdd(5);
    // With two series, one point in series 2 and one pick-up line, these calls miss the lists from
    // below or above. The axis getters reject 2 although the setters take it for both axes; a
    // setter fails from 3 on and below 0.
    const std::function<void()> failing[] = {
        [&] { plot.DataLineColor(9); },
        [&] { plot.setDataLineColor(9, 1); },
        [&] { plot.setDataDotStyle(0, 1); },
        [&] { plot.DataLegendHidden(-1); },
        [&] { plot.DataPlot(2, 0); },
        [&] { plot.DataBase(2, 2); },
        [&] { plot.DataBase(3, 1); },
        [&] { plot.PickupLineColor(0); },
        [&] { plot.setPickupLineValue(2, 1); },
        [&] { plot.ScaleDraw(2); },
        [&] { plot.ScaleMax(-1); },
        [&] { plot.setScaleDraw(3, false); },
        [&] { plot.setScaleFont(-1, nullptr); },
        [&] { plot.ScaleLabel(2); },
        [&] { plot.ScaleFont(2); },
    };
    // The index goes into the message because a failing std::function cannot be told apart from
    // the others by its printed value.
    for (size_t i = 0; i < std::size(failing); ++i)
        EXPECT_TRUE(raisesSubscriptError(failing[i])) << "call " << i;
    EXPECT_EQ(plot.DataLineColor(1), 0);
    EXPECT_EQ(plot.DataDotStyle(1), 0);
    EXPECT_EQ(plot.PickupLineValue(1), 5.0f);
    EXPECT_TRUE(plot.ScaleDraw(0));
    EXPECT_TRUE(plot.ScaleDraw(1));

    // The label reads and writes without errors.
    EXPECT_EQ(plot.DataLabel(9), QString());
    // Writing a label for a number that does not exist is dropped silently and does not create the
    // series, in contrast to DataAdd.
    plot.setDataLabel(9, QStringLiteral("x"));
    EXPECT_EQ(plot.DataLegendCount(), 2);
}

TEST(clsPlotModel, AxisTwoWritesBothAxes)
{
    clsPlot plot;
    plot.setScaleDraw(2, false);
    EXPECT_FALSE(plot.ScaleDraw(0));
    EXPECT_FALSE(plot.ScaleDraw(1));
    plot.setScaleMax(2, 4.5f);
    plot.setScaleLabel(2, QStringLiteral("t"));
    // Axis 1 on its own as a counterpart: the grid colour of axis 0 keeps its default.
    plot.setGridColor(1, 0xFF);
    EXPECT_EQ(plot.ScaleMax(0), 4.5f);
    EXPECT_EQ(plot.ScaleLabel(1), QStringLiteral("t"));
    EXPECT_EQ(plot.GridColor(0), 0x808080);
    EXPECT_EQ(plot.GridColor(1), 0xFF);

    const FontObject shared = std::make_shared<StdFont>(StdFont{QStringLiteral("Arial"), 8});
    // Both axes end up holding the very object that was passed, not copies, so a later change to
    // it shows on both.
    plot.setScaleFont(2, shared);
    plot.setScaleLabelFont(2, shared);
    EXPECT_EQ(plot.ScaleFont(0), shared);
    EXPECT_EQ(plot.ScaleFont(1), shared);
    EXPECT_EQ(plot.ScaleLabelFont(1), shared);
}

TEST(clsPlotModel, FontGettersStoreADefaultObjectWhenNoneIsStored)
{
    clsPlot plot;
    plot.setGraphTitleFont(nullptr);
    plot.setScaleFont(0, nullptr);
    // The getter replaces the null by a new font and keeps that object. The second call returns
    // the same pointer, so changes made through the result reach the engine.
    const FontObject title = plot.GraphTitleFont();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(plot.GraphTitleFont(), title);
    EXPECT_FALSE(title->Name.isEmpty());
    EXPECT_GT(title->Size, 0);
    ASSERT_NE(plot.ScaleFont(0), nullptr);
    EXPECT_EQ(plot.ScaleFont(0), plot.ScaleFont(0));
}

TEST(clsPlotModel, PickupLinesAddRemoveAndClear)
{
    clsPlot plot;
    // Nothing to remove: the list stays empty and the next line is number 1.
    plot.PickupLineRemove();
    plot.PickupLineRemove(1);
    // Returns the number of the new line. With just a value given, the line gets type 0, colour
    // 0xFF0000, width 1 and style 0.
    EXPECT_EQ(plot.PickupLineAdd(1.5f), 1);
    EXPECT_EQ(plot.PickupLineType(1), 0);
    EXPECT_EQ(plot.PickupLineColor(1), 0xFF0000);
    EXPECT_EQ(plot.PickupLineWidth(1), 1);
    EXPECT_EQ(plot.PickupLineStyle(1), 0);
    EXPECT_EQ(plot.PickupLineAdd(2, 1, 0xFF, 3, 2), 2);
    EXPECT_EQ(plot.PickupLineAdd(3), 3);
    EXPECT_EQ(plot.PickupLineStyle(2), 2);
    EXPECT_EQ(plot.PickupLineWidth(2), 3);

    // With three lines, 7, 4 and -1 are all outside and ignored. In particular -1 does not mean
    // the last line; leaving out the argument does.
    for (int32_t outside : {7, 4, -1})
        plot.PickupLineRemove(outside);
    EXPECT_EQ(plot.PickupLineValue(3), 3.0f);
    plot.PickupLineRemove(); // the last one
    EXPECT_TRUE(raisesSubscriptError([&] { plot.PickupLineValue(3); }));
    // Only the lines with values 1.5 and 2 are left at this point. Removing the first gives the
    // second its number.
    plot.PickupLineRemove(1);
    EXPECT_EQ(plot.PickupLineValue(1), 2.0f);
    plot.PickupLineClear();
    plot.PickupLineRemove();
    // Numbering starts again at 1 after a clear, and the removal from the empty list in between
    // does not disturb it.
    EXPECT_EQ(plot.PickupLineAdd(9), 1);
}

TEST(clsPlotModel, StyleTables)
{
    // The counts include entry 0, so valid table indexes run from 0 to the count minus 1: 0 to 4
    // for dots, 0 to 5 for lines and 0 to 6 for fills.
    EXPECT_EQ(clsPlot::SupportedDotStyleCount(), 5);
    EXPECT_EQ(clsPlot::SupportedLineStyleCount(), 6);
    EXPECT_EQ(clsPlot::SupprotedDotFillStyleCount(), 7);
    struct Case
    {
        int32_t index, dot, line, fill;
        const char16_t *dotName, *lineName, *fillName;
    };
    // An index is a position in the table, not the style value: line entry 1 stands for style 0,
    // and fill entries 4 and 5 map to 3 and 2. Outside the tables the names are empty and the
    // values 0, except that dot index -2 gives 2. INT32_MIN has no positive counterpart in 32 bits
    // and gives 0.
    const Case cases[] = {
        {0, 0, 5, -1, u"なし", u"なし", u"なし"},
        {1, 1, 0, 8, u"丸", u"実線", u"塗りつぶし"},
        {2, 2, 1, 0, u"四角", u"鎖線", u"水平線ブラシ"},
        {3, 3, 2, 1, u"三角", u"点線", u"鉛直線ブラシ"},
        {4, 4, 3, 3, u"十字", u"一点鎖線", u"斜め線ブラシ(1)"},
        {5, 0, 4, 2, u"", u"二点鎖線", u"斜め線ブラシ(2)"},
        {6, 0, 0, 4, u"", u"", u"水平・鉛直線ブラシ"},
        {7, 0, 0, 0, u"", u"", u""},
        {-2, 2, 0, 0, u"", u"", u""},
        {INT32_MIN, 0, 0, 0, u"", u"", u""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(clsPlot::SupportedDotStyle(c.index), c.dot) << c.index;
        EXPECT_EQ(clsPlot::SupportedLineStyle(c.index), c.line) << c.index;
        EXPECT_EQ(clsPlot::SupprotedDotFillStyle(c.index), c.fill) << c.index;
        EXPECT_EQ(clsPlot::SupportedDotStyleDescription(c.index), QString::fromUtf16(c.dotName)) << c.index;
        EXPECT_EQ(clsPlot::SupportedLineStyleDescription(c.index), QString::fromUtf16(c.lineName)) << c.index;
        EXPECT_EQ(clsPlot::SupprotedDotFillStyleDescription(c.index), QString::fromUtf16(c.fillName)) << c.index;
    }
}
