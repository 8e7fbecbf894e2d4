// Layered solid polygons painted at once.
#include "platform/gdi/PolygonLayers.h"

#include "platform/gdi/DeviceContext.h"

#include <algorithm>

namespace gdi {

// Stores one number per clip pixel, 1 + the highest layer that reached it, and touches the image
// only in paint. add raises these numbers and never lowers them; covers reads them to tell whether
// another polygon could still change a pixel. If the constructor returns before opening, add and
// paint do nothing.
PolygonLayers::PolygonLayers(DeviceContext &dc, int32_t layerCount, const std::optional<QRect> &rows) : m_dc(dc)
{
    const ImageRaster *raster = dc.layerRaster();
    // The largest stored number is layerCount itself, so the limit keeps 0xFFFF free for shown()
    // to mean outside the clip.
    if (!raster || layerCount < 1 || layerCount > 65534)
        return;
    m_clip = rows ? raster->clip() & *rows : raster->clip();
    m_count = layerCount;
    m_open = true;
    // An empty clip still counts as open, with nothing to gather or paint.
    if (m_clip.isEmpty())
        return;
    m_width = size_t(m_clip.width());
    m_top.assign(m_width * size_t(m_clip.height()), 0);
}

bool PolygonLayers::covers(const QRect &box, int32_t layer) const
{
    const int32_t left = std::max(box.left(), m_clip.left());
    const int32_t right = std::min(box.right(), m_clip.right());
    const int32_t top = std::max(box.top(), m_clip.top());
    const int32_t bottom = std::min(box.bottom(), m_clip.bottom());
    const uint16_t value = uint16_t(layer + 1);
    // A box wholly outside the clip leaves no pixel to test and counts as covered.
    for (int32_t y = top; y <= bottom; ++y) {
        const uint16_t *row = &m_top[size_t(y - m_clip.top()) * m_width];
        for (int32_t x = left; x <= right; ++x)
            if (row[x - m_clip.left()] < value)
                return false;
    }
    return true;
}

void PolygonLayers::add(int32_t layer, std::span<const QPoint> points)
{
    if (!m_open || m_clip.isEmpty() || points.size() < 2 || layer < 0 || layer >= m_count)
        return;
    const uint16_t value = uint16_t(layer + 1);
    const auto [xMin, xMax] = std::minmax_element(points.begin(), points.end(),
                                                  [](const QPoint &a, const QPoint &b) { return a.x() < b.x(); });
    const auto [yMin, yMax] = std::minmax_element(points.begin(), points.end(),
                                                  [](const QPoint &a, const QPoint &b) { return a.y() < b.y(); });
    if (int64_t(xMax->x()) - xMin->x() <= 1 && int64_t(yMax->y()) - yMin->y() <= 1) {
        // Within 2 x 2 pixels: the corners, when two differ.
        if (xMax->x() == xMin->x() && yMax->y() == yMin->y())
            return;
        for (const QPoint &p : points)
            raise(p.x(), p.y(), layer);
        return;
    }
    const int32_t count = int32_t(points.size());
    // at() checks no bounds; it relies on the scan, and on raster::line below, clipping to m_clip.
    m_scan.fill(points, std::span<const int32_t>(&count, 1), m_clip, [&](int32_t y, int32_t from, int32_t to) {
        for (int32_t x = from; x < to; ++x) {
            uint16_t &top = at(x, y);
            top = std::max(top, value);
        }
    });
    const auto plot = [&](int32_t x, int32_t y) {
        uint16_t &top = at(x, y);
        top = std::max(top, value);
    };
    // Each side leaves out its end pixel, which the next side starts with; the wrap to points[0]
    // closes the outline. Two points give a line there and back, so both ends are drawn.
    for (size_t i = 0; i < points.size(); ++i)
        raster::line(points[i], points[i + 1 < points.size() ? i + 1 : 0], m_clip, plot);
}

void PolygonLayers::paint(std::span<const COLORREF> colours)
{
    if (!m_open || m_clip.isEmpty())
        return;
    // Slot 0 stays unused so that stored numbers index directly: layer 2 is stored as 3 and finds
    // colours[2] in pixels[3].
    std::vector<uint32_t> pixels(colours.size() + 1);
    for (size_t k = 0; k < colours.size(); ++k)
        pixels[k + 1] = ImageRaster::pixelOf(colours[k]);
    const ImageRaster &raster = *m_dc.layerRaster();
    for (int32_t y = m_clip.top(); y <= m_clip.bottom(); ++y) {
        uint32_t *row = raster.row(y);
        const uint16_t *top = &m_top[size_t(y - m_clip.top()) * m_width];
        // Pixels no layer reached, and layers beyond the end of colours, leave the image as it
        // was.
        for (size_t i = 0; i < m_width; ++i)
            if (top[i] != 0 && top[i] < pixels.size())
                row[m_clip.left() + int32_t(i)] = pixels[top[i]];
    }
}

} // namespace gdi
