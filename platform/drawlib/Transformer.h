// The mapping of one paint: model coordinates of a window onto a device area, and paper
// millimetres onto device units. A plain value, so it stays usable after the paint.
#pragma once

#include "platform/drawlib/ViewWindow.h"
#include "platform/drawlib/Viewport.h"
#include "platform/gdi/Gdi.h"
#include "platform/vb/Runtime.h"

#include <QPoint>
#include <QPointF>

#include <cstdint>
#include <span>
#include <vector>

namespace drawlib {

class Transformer
{
public:
    // Maps everything to (0, 0).
    Transformer() = default;
    // Maps the window onto the area: its first corner towards the area's top-left and
    // the window's centre onto the area's centre. Scale mode 0 keeps the aspect (one
    // scale for both axes, the whole window visible); 1 scales each axis to fill the
    // area. An axis of zero extent takes the other axis' scale. dpiX and dpiY are the
    // device's pixels per inch, for millimetres.
    Transformer(const ViewWindow &window, const Viewport &area, int32_t scaleMode, int32_t dpiX, int32_t dpiY);

    // Device point of a model point, each coordinate to the nearest whole number
    // (halves to even); 0 where that does not fit.
    QPoint ModelToDevice(double x, double y) const
    {
        return QPoint(vb::CLng(m_deviceCenterX + (x - m_modelCenterX) * m_scaleX).value_or(0),
                      vb::CLng(m_deviceCenterY + (y - m_modelCenterY) * m_scaleY).value_or(0));
    }
    // ModelToDevice of the pairs (x[i], y[i]), as many as the shorter list holds.
    std::vector<QPoint> ModelToDeviceArray(std::span<const double> x, std::span<const double> y) const;
    // Device lengths (unrounded, never negative) of model lengths along each axis.
    QPointF ModelLengthToDevice(double lx, double ly) const;
    // Model point of a device point; the window's centre when an axis has no scale.
    QPointF DeviceToModel(int32_t x, int32_t y) const;
    // Device units of lengths on paper in millimetres, to the nearest whole number.
    QPoint MmToDevice(double mmX, double mmY) const;

private:
    double m_scaleX = 0; // device units per model unit, signed
    double m_scaleY = 0;
    double m_modelCenterX = 0;
    double m_modelCenterY = 0;
    double m_deviceCenterX = 0;
    double m_deviceCenterY = 0;
    double m_dpiX = 0;
    double m_dpiY = 0;
};

} // namespace drawlib
