// Solid drawing straight into the pixels of a 32-bit image: the device context's own
// rasterizer for one-pixel lines and solid polygon fills (pixel rules in RasterScan.h).
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gdi/RasterScan.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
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
    const QRect &clip() const { return m_clip; }
    // The pixels of row y.
    uint32_t *row(int32_t y) const { return reinterpret_cast<uint32_t *>(m_bits + y * m_stride); }
    // The colour (0x00BBGGRR) and raster operation (R2_COPYPEN, R2_XORPEN, R2_MERGEPENNOT,
    // R2_NOT) of the next drawings. Drawn pixels are opaque.
    void setColor(COLORREF color, int32_t rop);
    // The opaque image pixel of a colour.
    static uint32_t pixelOf(COLORREF color);

    // A line from `from` to `to`, the pixel of `to` left out.
    void line(QPoint from, QPoint to);
    // Polygons of counts[i] points each, filled together by alternate fill.
    void fillPolygons(std::span<const QPoint> points, std::span<const int32_t> counts);
    // The ellipse inscribed in box: its pixels are those whose centres lie inside it; the
    // outline is the pixels of it with a side neighbour outside, the inside the others.
    // The inside takes fill's colour and the outline outline's, each when given, with
    // the raster operation rop.
    void ellipse(const QRect &box, std::optional<COLORREF> fill, std::optional<COLORREF> outline, int32_t rop);

private:
    void span(int32_t y, int32_t from, int32_t to);
    // Spans of the ellipse's row j (0 at the box's top), relative to the box's left.
    struct EllipseRow
    {
        int32_t from = 0, to = 0;             // all its pixels
        int32_t insideFrom = 0, insideTo = 0; // those off the outline
    };
    static EllipseRow ellipseRow(const QSize &size, int32_t j);
    // The rows of an ellipse of that size, kept for the next one; null for tall ones.
    const EllipseRow *keptEllipseRows(const QSize &size);

    uchar *m_bits;
    qsizetype m_stride;
    QRect m_clip;
    uint32_t m_color = 0xFF000000;
    int32_t m_rop = R2_COPYPEN;
    raster::PolygonScan m_scan;
    // The rows of the last ellipse size (markers repeat one size many times).
    QSize m_ellipseSize;
    std::vector<EllipseRow> m_ellipseRows;
};

} // namespace gdi
