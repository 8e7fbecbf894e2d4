// Helpers shared by the scene's drawing steps.
#include "mainwindow/SceneTools.h"

#include "core/mdApplicationDraw.h"

#include <algorithm>
#include <cmath>

namespace sceneTools {

bool hasNode(std::span<const int32_t> nodes, const std::vector<QPoint>& points)
{
    // An empty node list gives false.
    return std::any_of(nodes.begin(), nodes.end(), [&](int32_t n) { return isNode(n, points); });
}

QPoint elementCenter(std::span<const int32_t> nodes, const std::vector<QPoint>& points)
{
    // Coordinates may reach 2^30, so two of them could already overflow a 32-bit sum.
    int64_t sumX = 0;
    int64_t sumY = 0;
    int32_t count = 0;
    for (const int32_t n : nodes) {
        if (!isNode(n, points))
            continue;
        sumX += points[size_t(n)].x();
        sumY += points[size_t(n)].y();
        ++count;
    }
    // Halves go to the even number: x values 1 and 2 give 2, and so do 2 and 3. The count test
    // also prevents a division by zero.
    return count > 0 ? QPoint(nearest(double(sumX) / count), nearest(double(sumY) / count)) : QPoint();
}

// Keeps a reference, so the transformer must outlive the mapper. Origin and scales are taken once
// here and do not follow later changes to the transformer.
ModelMapper::ModelMapper(const drawlib::Transformer& transformer)
    : m_transformer(transformer)
    , m_origin(transformer.DeviceToModel(0, 0))
{
    // Only used to tell where the exact point would not fit: an estimate is enough.
    const QPointF unit = transformer.DeviceToModel(1, 1) - m_origin;
    // A zero step gives scale 0, so the estimate stays 0 and map() keeps the transformer's own
    // answer on that axis.
    m_scaleX = unit.x() != 0 ? 1 / unit.x() : 0;
    m_scaleY = unit.y() != 0 ? 1 / unit.y() : 0;
}

QPoint ModelMapper::map(double x, double y) const
{
    QPoint p = m_transformer.ModelToDevice(x, y);
    const double ex = (x - m_origin.x()) * m_scaleX;
    const double ey = (y - m_origin.y()) * m_scaleY;
    // Each axis is judged alone, so a point far off in x keeps its exact y. nearest() then clamps
    // the estimate to the limit, keeping its sign.
    if (std::abs(ex) >= kDeviceLimit)
        p.setX(nearest(ex));
    if (std::abs(ey) >= kDeviceLimit)
        p.setY(nearest(ey));
    return p;
}

int32_t paperWidth(const drawlib::Transformer& transformer, int32_t tenths)
{
    // A width of 5 is 0.5 mm; one that maps to 0 device units becomes 1.
    return std::max(1, transformer.MmToDevice(tenths * 0.1, 0).x());
}

gdi::HGDIOBJ SelectLinePen(
    gdi::DeviceContext& dc, const drawlib::Transformer& transformer, const LineStyle& line)
{
    return mdApplication::SelectGeometricPen(dc, line.Style, paperWidth(transformer, line.Width), line.Color);
}

} // namespace sceneTools
