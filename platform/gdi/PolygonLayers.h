// Solid polygons in numbered layers, gathered and painted at once. The picture is the one
// of drawing the layers in increasing order, every polygon of layer k with a one-pixel
// solid pen and a solid brush both of colour k, in R2_COPYPEN: a pixel shows the colour of
// the highest layer that reaches it. So the polygons may come in any order, and a polygon
// may be left out where higher layers already cover its pixels.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gdi/RasterScan.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <span>
#include <vector>

namespace gdi {

class DeviceContext;

class PolygonLayers
{
public:
    // Layers 0 to layerCount - 1 (at most 65534) for dc. Gathers only where dc draws such
    // polygons with its own rasterizer and copies (a 32-bit image, a clip of at most one
    // rectangle, R2_COPYPEN); otherwise isOpen() is false and the caller draws the layers
    // in order on dc itself.
    PolygonLayers(DeviceContext &dc, int32_t layerCount);

    bool isOpen() const { return m_open; }
    // True when every pixel of box (inclusive device coordinates) that lies in the clip
    // already shows layer or a higher one.
    bool covers(const QRect &box, int32_t layer) const;
    // A closed polygon of layer (one of the layers made), filled and outlined.
    void add(int32_t layer, std::span<const QPoint> points);
    // Paints the gathered pixels into the image, each in colours[its highest layer].
    void paint(std::span<const COLORREF> colours);

private:
    uint16_t &at(int32_t x, int32_t y) { return m_top[size_t(y - m_clip.top()) * m_width + size_t(x - m_clip.left())]; }

    DeviceContext &m_dc;
    bool m_open = false;
    int32_t m_count = 0;
    QRect m_clip;
    size_t m_width = 0;
    std::vector<uint16_t> m_top; // per clip pixel: 1 + its highest layer, 0 for none
    raster::PolygonScan m_scan;
};

} // namespace gdi
