// A region of device pixels: rectangles and polygons, as GDI's clip and hit-test regions.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QPoint>
#include <QRegion>

#include <span>

namespace gdi {

class Region
{
public:
    Region() = default;
    // CreateRectRgn: the pixels from (left, top) up to, not including, (right, bottom);
    // the corners may come in any order.
    static Region CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // CreatePolygonRgn: the inside of the closed polygon in the fill mode (ALTERNATE: a
    // pixel is inside when a ray from it crosses the outline an odd number of times).
    static Region CreatePolygonRgn(std::span<const QPoint> points, int32_t fillMode);

    // PtInRegion.
    bool PtInRegion(int32_t x, int32_t y) const { return m_region.contains(QPoint(x, y)); }
    bool isEmpty() const { return m_region.isEmpty(); }
    const QRegion &qRegion() const { return m_region; }

private:
    explicit Region(const QRegion &region) : m_region(region) {}
    QRegion m_region;
};

} // namespace gdi
