// Drawing helpers of the application module: geometric pens, fonts measured on a
// reference device, vector directions and the point-in-rectangle test.
#pragma once

#include "core/StdFont.h"
#include "platform/gdi/DeviceContext.h"

#include <QPoint>

#include <cstdint>

namespace mdApplication {

// Selects a geometric pen of the style, width and colour with round ends; a cosmetic pen
// when no geometric pen can be made (width below 1). Returns the previous pen.
gdi::HGDIOBJ SelectGeometricPen(gdi::DeviceContext &hDC, int32_t style, int32_t width, int32_t color);
// As mdTips::SelectFont, with the height computed at hRefDC: text measured for one
// device and drawn on another. Returns the previous font of hDC.
gdi::HGDIOBJ SelectFontRef(gdi::DeviceContext &hDC, gdi::DeviceContext &hRefDC, const StdFont &font, int32_t angle);
// Direction of the vector (x, y) in radians: 0 for the zero vector, otherwise in
// (-pi/2, 3pi/2] (x > 0 and y < 0 give a negative angle).
double GetAngle(double x, double y);
// True when Left <= x <= Right and Top <= y <= Bottom.
bool IsPointInRect(const gdi::RECT &rect, const QPoint &point);

} // namespace mdApplication
