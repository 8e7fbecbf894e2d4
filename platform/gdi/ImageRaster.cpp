// The device context's rasterizer on 32-bit image pixels.
#include "platform/gdi/ImageRaster.h"

#include <algorithm>
#include <cmath>

namespace gdi {

namespace {

// A pixel after drawing a colour (opaque, 0xAARRGGBB) on it with a raster operation.
inline uint32_t combine(uint32_t pixel, uint32_t color, int32_t rop)
{
    // The colour's alpha is removed before combining and the result is forced opaque, which also
    // keeps it valid in a premultiplied image. XOR with white turns 0xFF123456 into 0xFFEDCBA9,
    // and a second time turns it back.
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
    // Swaps red and blue: the COLORREF 0x00332211 becomes the pixel 0xFF112233.
    return 0xFF000000u | (uint32_t(color & 0xFF) << 16) | (uint32_t(color) & 0xFF00u)
        | ((uint32_t(color) >> 16) & 0xFFu);
}

// The setting holds until the next call, but ellipse() overwrites m_rop and may overwrite m_color,
// so set the colour again before drawing lines or polygons after an ellipse.
void ImageRaster::setColor(COLORREF color, int32_t rop)
{
    m_color = pixelOf(color);
    m_rop = rop;
}

// Covers from up to, not including, to. Nothing is clipped here: callers pass a row and range
// already inside the image, with from not above to.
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
    // The raster operation is tested once per line instead of once per pixel.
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
    // The spans must not overlap: under R2_XORPEN a pixel covered twice would return to its old
    // value.
    m_scan.fill(points, counts, m_clip,
                [this](int32_t y, int32_t from, int32_t to) { span(y, from, to); });
}

namespace {

// Pixels i (0 <= i < width) of row j of the ellipse inscribed in a width x height box
// whose centres lie inside it or on it: [from, to).
std::pair<int32_t, int32_t> ellipseSpan(const QSize &size, int32_t j)
{
    // Rows beyond the box count as empty. ellipseRow relies on this when it asks for the
    // neighbours of the first and last row.
    if (j < 0 || j >= size.height())
        return {0, 0};
    const double rx = size.width() / 2.0;
    const double ry = size.height() / 2.0;
    // The row's centre, scaled so that the ellipse reaches from -1 to 1. In a 4 x 4 box row 0 has
    // y = -0.75 and half = 1.32, giving [1, 3); row 1 has y = -0.25 and half = 1.94, giving [0,
    // 4).
    const double y = (j + 0.5 - ry) / ry;
    const double half = rx * std::sqrt(std::max(0.0, 1.0 - y * y));
    const auto from = int32_t(std::ceil(rx - half - 0.5));
    const auto to = int32_t(std::floor(rx + half - 0.5)) + 1;
    return from < to ? std::pair(from, to) : std::pair(0, 0);
}

// The biggest ellipse whose rows are kept between calls.
constexpr int32_t kKeptEllipseHeight = 1024;

} // namespace

ImageRaster::EllipseRow ImageRaster::ellipseRow(const QSize &size, int32_t j)
{
    const auto [from, to] = ellipseSpan(size, j);
    const auto [aboveFrom, aboveTo] = ellipseSpan(size, j - 1);
    const auto [belowFrom, belowTo] = ellipseSpan(size, j + 1);
    // A pixel is inside when its left, right, upper and lower neighbours all belong to the
    // ellipse. Row 1 of the 4 x 4 box covers [0, 4) below a row of [1, 3), so its inside is [1, 3)
    // and pixels 0 and 3 are outline.
    EllipseRow row{from, to, std::max({from + 1, aboveFrom, belowFrom}), std::min({to - 1, aboveTo, belowTo})};
    if (row.insideFrom >= row.insideTo)
        row.insideFrom = row.insideTo = from; // all outline
    return row;
}

const ImageRaster::EllipseRow *ImageRaster::keptEllipseRows(const QSize &size)
{
    if (size.height() > kKeptEllipseHeight)
        return nullptr;
    // Only the last size is kept. A call with another size rewrites the rows, so a returned
    // pointer serves only until then.
    if (size != m_ellipseSize) {
        m_ellipseSize = size;
        m_ellipseRows.resize(size_t(size.height()));
        for (int32_t j = 0; j < size.height(); ++j)
            m_ellipseRows[size_t(j)] = ellipseRow(size, j);
    }
    return m_ellipseRows.data();
}

void ImageRaster::ellipse(const QRect &box, std::optional<COLORREF> fill, std::optional<COLORREF> outline, int32_t rop)
{
    const QRect rows = box & m_clip;
    if (rows.isEmpty() || (!fill && !outline))
        return;
    // Takes the size of the whole box, not the clipped part, so clipping hides pixels without
    // changing the shape.
    const EllipseRow *kept = keptEllipseRows(box.size());
    const uint32_t fillPixel = fill ? pixelOf(*fill) : 0;
    const uint32_t outlinePixel = outline ? pixelOf(*outline) : 0;
    m_rop = rop;
    const int32_t left = box.left();
    const auto paint = [&](int32_t y, int32_t from, int32_t to, uint32_t pixel) {
        // Turns box columns into image columns and clips them; QRect's right() is the last column
        // inside, hence the + 1.
        from = std::max(left + from, m_clip.left());
        to = std::min(left + to, m_clip.right() + 1);
        if (from >= to)
            return;
        if (rop == R2_COPYPEN) { // markers: a few pixels a row, many times over
            std::fill(row(y) + from, row(y) + to, pixel);
            return;
        }
        m_color = pixel;
        span(y, from, to);
    };
    for (int32_t y = rows.top(); y <= rows.bottom(); ++y) {
        const int32_t j = y - box.top();
        const EllipseRow row = kept ? kept[j] : ellipseRow(box.size(), j);
        const bool hollow = row.insideFrom == row.insideTo;
        // Inside and outline are separate ranges, so no pixel is combined twice under R2_XORPEN or
        // R2_NOT. Without an outline colour, a row that is all outline draws nothing.
        if (fill && !hollow)
            paint(y, row.insideFrom, row.insideTo, fillPixel);
        if (!outline)
            continue;
        if (hollow) {
            paint(y, row.from, row.to, outlinePixel);
        } else {
            paint(y, row.from, row.insideFrom, outlinePixel);
            paint(y, row.insideTo, row.to, outlinePixel);
        }
    }
}

} // namespace gdi
