// The device context's rasterizer on 32-bit image pixels.
#include "platform/gdi/ImageRaster.h"

#include <algorithm>

namespace gdi {

namespace {

// A pixel after drawing a colour (opaque, 0xAARRGGBB) on it with a raster operation.
inline uint32_t combine(uint32_t pixel, uint32_t color, int32_t rop)
{
    const uint32_t rgb = color & 0xFFFFFFu;
    switch (rop) {
    case R2_XORPEN: return (pixel ^ rgb) | 0xFF000000u;
    case R2_MERGEPENNOT: return rgb | ~pixel | 0xFF000000u;
    case R2_NOT: return ~pixel | 0xFF000000u;
    default: return color;
    }
}

} // namespace

uint32_t ImageRaster::pixelOf(COLORREF color)
{
    return 0xFF000000u | (uint32_t(color & 0xFF) << 16) | (uint32_t(color) & 0xFF00u)
        | ((uint32_t(color) >> 16) & 0xFFu);
}

void ImageRaster::setColor(COLORREF color, int32_t rop)
{
    m_color = pixelOf(color);
    m_rop = rop;
}

void ImageRaster::span(int32_t y, int32_t from, int32_t to)
{
    uint32_t *pixels = row(y);
    if (m_rop == R2_COPYPEN) {
        std::fill(pixels + from, pixels + to, m_color);
        return;
    }
    for (int32_t x = from; x < to; ++x)
        pixels[x] = combine(pixels[x], m_color, m_rop);
}

void ImageRaster::line(QPoint from, QPoint to)
{
    if (m_rop == R2_COPYPEN) {
        raster::line(from, to, m_clip, [this](int32_t x, int32_t y) { row(y)[x] = m_color; });
        return;
    }
    raster::line(from, to, m_clip, [this](int32_t x, int32_t y) {
        uint32_t &pixel = row(y)[x];
        pixel = combine(pixel, m_color, m_rop);
    });
}

void ImageRaster::fillPolygons(std::span<const QPoint> points, std::span<const int32_t> counts)
{
    m_scan.fill(points, counts, m_clip,
                [this](int32_t y, int32_t from, int32_t to) { span(y, from, to); });
}

} // namespace gdi
