// Geometric pens, reference-device fonts and small geometry of the painters.
#include "core/mdApplicationDraw.h"

#include "core/mdTipsDraw.h"

#include <cmath>

namespace mdApplication {

namespace {
// Fifteen significant digits, about what a double holds, so the angles built on it are limited by
// double arithmetic rather than by this literal.
constexpr double kPi = 3.14159265358979;
}

gdi::HGDIOBJ SelectGeometricPen(gdi::DeviceContext &hDC, int32_t style, int32_t width, int32_t color)
{
    gdi::HPEN pen = gdi::CreateGeometricPen(style, width, color);
    if (!pen)
        pen = gdi::CreatePen(style, width, color);
    return hDC.SelectObject(pen);
}

gdi::HGDIOBJ SelectFontRef(gdi::DeviceContext &hDC, gdi::DeviceContext &hRefDC, const StdFont &font, int32_t angle)
{
    const int32_t height = mdTips::PointToPixel(hRefDC, float(font.Size));
    return hDC.SelectObject(gdi::CreateFontIndirect(mdTips::LogFontOf(font, height, angle)));
}

double GetAngle(double x, double y)
{
    // Both zero tests must precede the division below: 0/0 would give NaN.
    if (x == 0 && y == 0)
        return 0;
    if (y == 0)
        return x > 0 ? 0 : kPi;
    if (x == 0)
        return y > 0 ? kPi / 2 : 3 * kPi / 2;
    // atan covers only the right half plane, so x < 0 needs half a turn more: (-1, -1) gives pi/4
    // + pi = 5pi/4, while (1, -1) stays at -pi/4.
    const double angle = std::atan(y / x);
    return x < 0 ? angle + kPi : angle;
}

bool IsPointInRect(const gdi::RECT &rect, const QPoint &point)
{
    return rect.Left <= point.x() && point.x() <= rect.Right && rect.Top <= point.y() && point.y() <= rect.Bottom;
}

} // namespace mdApplication
