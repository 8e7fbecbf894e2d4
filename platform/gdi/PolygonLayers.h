// Solid polygons in numbered layers, gathered and painted at once. The picture is the one
// of drawing the layers in increasing order, every polygon of layer k with a one-pixel
// solid pen and a solid brush both of colour k, in R2_COPYPEN: a pixel shows the colour of
// the highest layer that reaches it. So the polygons may come in any order, and a polygon
// may be left out where higher layers already cover its pixels.
//
// A polygon whose corners all lie within 2 x 2 pixels (its box at most one pixel across
// each way) takes exactly the pixels of its corners when at least two of them differ, and
// none otherwise, whatever their order: its outline steps one pixel from each corner to the
// next, and its fill takes a pixel centre only on a corner. Such a polygon may be given as
// raised pixels instead.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gdi/RasterScan.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <optional>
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
    // in order on dc itself. With rows, only the pixels within those rows are gathered and
    // painted: layers over disjoint rows of one dc may be filled and painted on separate
    // threads at once, while nothing else draws on dc.
    PolygonLayers(DeviceContext &dc, int32_t layerCount, const std::optional<QRect> &rows = std::nullopt);

    bool isOpen() const { return m_open; }
    // True when every pixel of box (inclusive device coordinates) that lies in the clip
    // already shows layer or a higher one.
    bool covers(const QRect &box, int32_t layer) const;
    // A closed polygon of layer (one of the layers made), filled and outlined.
    void add(int32_t layer, std::span<const QPoint> points);
    // 1 + the highest layer pixel (x, y) shows, 0 for none; 0xFFFF outside the clip, where
    // nothing is painted.
    uint16_t shown(int32_t x, int32_t y) const
    {
        return inClip(x, y) ? m_top[index(x, y)] : uint16_t(0xFFFF);
    }
    // Pixel (x, y) shows layer where it shows a lower one; nothing outside the clip.
    void raise(int32_t x, int32_t y, int32_t layer)
    {
        if (inClip(x, y) && layer >= 0 && layer < m_count)
            m_top[index(x, y)] = std::max(m_top[index(x, y)], uint16_t(layer + 1));
    }
    // Paints the gathered pixels into the image, each in colours[its highest layer].
    void paint(std::span<const COLORREF> colours);

private:
    bool inClip(int32_t x, int32_t y) const
    {
        return x >= m_clip.left() && x <= m_clip.right() && y >= m_clip.top() && y <= m_clip.bottom();
    }
    size_t index(int32_t x, int32_t y) const { return size_t(y - m_clip.top()) * m_width + size_t(x - m_clip.left()); }
    uint16_t &at(int32_t x, int32_t y) { return m_top[index(x, y)]; }

    DeviceContext &m_dc;
    bool m_open = false;
    int32_t m_count = 0;
    QRect m_clip;
    size_t m_width = 0;
    std::vector<uint16_t> m_top; // per clip pixel: 1 + its highest layer, 0 for none
    raster::PolygonScan m_scan;
};

} // namespace gdi
