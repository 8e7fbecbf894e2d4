// Model-to-device mapping of a paint.
#include "platform/drawlib/Transformer.h"

#include "platform/vb/Runtime.h"

#include <algorithm>
#include <cmath>

namespace drawlib {

namespace {

int32_t nearest(double value)
{
    return vb::CLng(value).value_or(0);
}

// The caller picks the sign for zero, because an axis without extent has no direction of its own.
double signOr(double value, double whenZero)
{
    return value > 0 ? 1.0 : value < 0 ? -1.0 : whenZero;
}

} // namespace

// Example for mode 0: window (0, 100)-(200, 0) on a 400 x 400 area has magnitudes 2 and 4, so both
// become 2 and the signed scales are 2 and -2. Model point (0, 100) then lands on device (0, 100).
Transformer::Transformer(const ViewWindow &window, const Viewport &area, int32_t scaleMode, int32_t dpiX, int32_t dpiY)
    : m_modelCenterX(window.CenterX()),
      m_modelCenterY(window.CenterY()),
      m_deviceCenterX((area.Left() + area.Right()) / 2.0),
      m_deviceCenterY((area.Top() + area.Bottom()) / 2.0),
      m_dpiX(dpiX),
      m_dpiY(dpiY)
{
    const double width = window.Width();
    const double height = window.Height();
    double magnitudeX = width != 0 ? std::abs(area.Width() / width) : 0;
    double magnitudeY = height != 0 ? std::abs(area.Height() / height) : 0;
    // Must precede the minimum below, or an axis of zero extent would pull both scales to 0. When
    // both extents are zero, every point maps to the area's centre.
    if (width == 0)
        magnitudeX = magnitudeY;
    if (height == 0)
        magnitudeY = magnitudeX;
    if (scaleMode == 0)
        magnitudeX = magnitudeY = std::min(magnitudeX, magnitudeY);
    // Model y grows upward: without a height to follow, it maps to the device's up.
    m_scaleX = magnitudeX * signOr(width, 1.0);
    m_scaleY = magnitudeY * signOr(height, -1.0);
}

std::vector<QPoint> Transformer::ModelToDeviceArray(std::span<const double> x, std::span<const double> y) const
{
    const size_t count = std::min(x.size(), y.size());
    std::vector<QPoint> points(count);
    for (size_t i = 0; i < count; ++i)
        points[i] = ModelToDevice(x[i], y[i]);
    return points;
}

QPointF Transformer::ModelLengthToDevice(double lx, double ly) const
{
    // The scales are signed, y usually negative, so the sign is dropped to get a length.
    return QPointF(std::abs(lx * m_scaleX), std::abs(ly * m_scaleY));
}

QPointF Transformer::DeviceToModel(int32_t x, int32_t y) const
{
    return QPointF(m_scaleX != 0 ? m_modelCenterX + (x - m_deviceCenterX) / m_scaleX : m_modelCenterX,
                   m_scaleY != 0 ? m_modelCenterY + (y - m_deviceCenterY) / m_scaleY : m_modelCenterY);
}

QPoint Transformer::MmToDevice(double mmX, double mmY) const
{
    // Depends on the resolution alone, not on the window's scale: 25.4 mm at 96 dpi is 96 units.
    return QPoint(nearest(mmX * m_dpiX / 25.4), nearest(mmY * m_dpiY / 25.4));
}

} // namespace drawlib
