// Graph images for the pixel tests: canvases at a fixed resolution, redraws into them,
// an engine set up with fixed axes and no room taken for scales, and ink searches.
#pragma once

#include "graph/clsPlot.h"
#include "tests/support/ImageCompare.h"

#include <QImage>
#include <QRect>

#include <functional>

namespace plottest {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
// 96 dots per inch: 9 points are 12 pixels, so the layout margin is 6.
constexpr int kScreenDotsPerMetre = 3780;

QImage canvas(int width, int height, int dotsPerMetre = kScreenDotsPerMetre);
// The graph redrawn into a fresh white canvas of the engine's drawing rectangle's size
// (at least 1 x 1); prepare runs on the context first.
QImage render(clsPlot &plot, const std::function<void(gdi::DeviceContext &)> &prepare = {},
              int dotsPerMetre = kScreenDotsPerMetre);

// Axes from 0 to 10 with major step 1 and no minor ticks, neither drawn nor taking
// room, no grid and no frame: on a 112 x 112 rectangle at 96 dpi the data area is
// (6, 6, 100, 100), value x at device x 6 + 10 x and value y at device y 106 - 10 y.
void fixedAxes(clsPlot &plot, int width = 112, int height = 112);

using testsupport::countPixels;
using testsupport::inkBox;
QRgb rgbOf(gdi::COLORREF colour);

} // namespace plottest
