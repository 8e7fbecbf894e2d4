// Solid drawing straight into the pixels of a 32-bit image: the device context's own
// rasterizer for one-pixel lines and solid polygon fills (pixel rules in DeviceContext.h).
#pragma once

#include "platform/gdi/Gdi.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <span>
#include <vector>

namespace gdi {

class ImageRaster
{
public:
    // bits: the first pixel of an image of Format_RGB32, Format_ARGB32 or
    // Format_ARGB32_Premultiplied, stride bytes a line; clip lies inside the image.
    ImageRaster(uchar *bits, qsizetype stride, const QRect &clip) : m_bits(bits), m_stride(stride), m_clip(clip) {}

    void setClip(const QRect &clip) { m_clip = clip; }
    // The colour (0x00BBGGRR) and raster operation (R2_COPYPEN, R2_XORPEN, R2_MERGENOTPEN,
    // R2_NOT) of the next drawings. Drawn pixels are opaque.
    void setColor(COLORREF color, int32_t rop);

    // A line from `from` to `to`, the pixel of `to` left out: one pixel per step along
    // the longer axis, the other coordinate the exact one rounded, halves towards the larger.
    void line(QPoint from, QPoint to);
    // Polygons of counts[i] points each, filled together by alternate fill: a pixel is
    // filled when its centre lies inside an odd number of times; a centre on a left
    // edge is outside, on a right edge inside, as in QPainter's fills.
    void fillPolygons(std::span<const QPoint> points, std::span<const int32_t> counts);

private:
    struct Edge
    {
        int32_t top;     // first row crossed
        int32_t bottom;  // row after the last one crossed
        int64_t column;  // first pixel right of the crossing on the current row
        int64_t rest;    // the crossing lies rest / denominator right of column - 0.5
        int64_t denominator;
        int64_t stepColumns;
        int64_t stepRest;
    };

    void addEdge(QPoint a, QPoint b, int32_t firstRow);
    void span(int32_t y, int64_t left, int64_t right);

    uchar *m_bits;
    qsizetype m_stride;
    QRect m_clip;
    uint32_t m_color = 0xFF000000;
    int32_t m_rop = R2_COPYPEN;
    std::vector<Edge> m_edges;
    std::vector<int64_t> m_crossings;
};

} // namespace gdi
