// A whole graph against its control image: background, title, captions, axes with tick
// values, grid, two series with markers and a pick-up line.
#include "PlotImages.h"

#include "tests/support/ImageCompare.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plottest;

// Sets up one plot through its setters, feeds it two computed series and renders it once, so the
// image compared at the end depends on all the settings together. No axis range is set, so both
// scales come from the points.
TEST(clsPlotWholeGraph, MatchesItsControlImage)
{
    clsPlot plot;
    plot.SetDrawArea(0, 0, 240, 180);
    plot.setBackStyle(6);
    plot.setBackColor(gdi::RGB(255, 255, 224));
    plot.setGraphTitle(QStringLiteral("節点 12 の応答"));
    plot.setGraphTitlePos(1);
    plot.setScaleLabel(0, QStringLiteral("時間"));
    plot.setScaleLabel(1, QStringLiteral("変位"));
    plot.setDotSize(3);
    // Thirteen points per series: base values 0 to 12 round to an axis of 0 to 15 in steps of 5.
    // The cosine stays within 0.5 of zero, so the sine alone sets the plot axis's range.
    for (int i = 0; i <= 12; ++i) {
        plot.DataAdd(1, float(i), float(std::sin(i * 0.5)));
        plot.DataAdd(2, float(i), float(std::cos(i * 0.5) * 0.5));
    }
    plot.setDataLineColor(1, gdi::RGB(255, 0, 0));
    plot.setDataLineWidth(1, 2);
    plot.setDataDotStyle(1, 1);
    plot.setDataDotColor(1, gdi::RGB(0, 0, 160));
    plot.setDataLineColor(2, gdi::RGB(0, 128, 0));
    plot.setDataLineStyle(2, 2);
    plot.setDataDotStyle(2, 3);
    plot.setDataDotColor(2, gdi::RGB(0, 128, 0));
    // Style 8 fills the triangles solid; 0 would hatch them.
    plot.setDataDotFillStyle(2, 8);
    plot.setDataDotFillColor(2, gdi::RGB(0, 128, 0));
    // Adds a pass beneath the series to the one drawn over them.
    plot.setPickupLineDraw(true);
    plot.PickupLineAdd(3, 0, gdi::RGB(0, 0, 255));
    const QImage image = render(plot);
    testsupport::ExpectMatchesControl(image, QStringLiteral(VELORN_SOURCE_DIR "/tests/data/graph"),
                                      QStringLiteral(VELORN_BINARY_DIR "/tests/graph/graph-images"),
                                      QStringLiteral("whole_graph"));
}
