// The device context's rasterizer: exact integer line stepping and scan-line polygon
// fill on 32-bit image pixels, clipped to a rectangle.
#include "platform/gdi/ImageRaster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace gdi {

namespace {

// Products of two coordinate differences with a row count need more than 64 bits.
__extension__ using Wide = __int128;

// floor(n / d) for d > 0, in 64 bits where n fits them.
int64_t floorDiv(Wide n, int64_t d)
{
    if (n >= INT64_MIN && n <= INT64_MAX) {
        const int64_t m = int64_t(n);
        return m / d - (m % d != 0 && m < 0 ? 1 : 0);
    }
    Wide q = n / d;
    if (n % d != 0 && n < 0)
        --q;
    return int64_t(q);
}

// Sorts a range, most often of a few elements.
template <class Iterator, class Less> void sortSmall(Iterator first, Iterator last, Less less)
{
    if (last - first > 16) {
        std::sort(first, last, less);
        return;
    }
    for (Iterator i = first; i != last; ++i)
        for (Iterator j = i; j != first && less(*j, *(j - 1)); --j)
            std::iter_swap(j, j - 1);
}

// A pixel after drawing a colour (opaque, 0xAARRGGBB) on it with a raster operation.
inline uint32_t combine(uint32_t pixel, uint32_t color, int32_t rop)
{
    const uint32_t rgb = color & 0xFFFFFFu;
    switch (rop) {
    case R2_XORPEN: return (pixel ^ rgb) | 0xFF000000u;
    case R2_MERGENOTPEN: return pixel | ~rgb | 0xFF000000u;
    case R2_NOT: return ~pixel | 0xFF000000u;
    default: return color;
    }
}

} // namespace

void ImageRaster::setColor(COLORREF color, int32_t rop)
{
    m_color = 0xFF000000u | (uint32_t(color & 0xFF) << 16) | (uint32_t(color) & 0xFF00u)
        | ((uint32_t(color) >> 16) & 0xFFu);
    m_rop = rop;
}

// Pixels left to right - 1 of row y, within the clip.
void ImageRaster::span(int32_t y, int64_t left, int64_t right)
{
    const int32_t from = int32_t(std::max<int64_t>(left, m_clip.left()));
    const int32_t to = int32_t(std::min<int64_t>(right, int64_t(m_clip.right()) + 1));
    if (from >= to)
        return;
    uint32_t *row = reinterpret_cast<uint32_t *>(m_bits + y * m_stride);
    if (m_rop == R2_COPYPEN) {
        std::fill(row + from, row + to, m_color);
        return;
    }
    for (int32_t x = from; x < to; ++x)
        row[x] = combine(row[x], m_color, m_rop);
}

void ImageRaster::line(QPoint from, QPoint to)
{
    const int64_t dx = int64_t(to.x()) - from.x();
    const int64_t dy = int64_t(to.y()) - from.y();
    if ((dx == 0 && dy == 0) || m_clip.isEmpty() || std::max(from.x(), to.x()) < m_clip.left()
        || std::min(from.x(), to.x()) > m_clip.right() || std::max(from.y(), to.y()) < m_clip.top()
        || std::min(from.y(), to.y()) > m_clip.bottom())
        return;

    // Step i (0 <= i < length) lies at major0 + i * majorStep along the longer axis and at
    // minor0 + floor((2 i delta + length) / (2 length)) along the other.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t length = xMajor ? std::abs(dx) : std::abs(dy);
    const int64_t delta = xMajor ? dy : dx;
    const int64_t major0 = xMajor ? from.x() : from.y();
    const int64_t minor0 = xMajor ? from.y() : from.x();
    const int64_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int64_t majorMin = xMajor ? m_clip.left() : m_clip.top();
    const int64_t majorMax = xMajor ? m_clip.right() : m_clip.bottom();
    const int64_t minorMin = xMajor ? m_clip.top() : m_clip.left();
    const int64_t minorMax = xMajor ? m_clip.bottom() : m_clip.right();

    // Only the steps inside the clip along the major axis.
    const int64_t first = std::max<int64_t>(0, majorStep > 0 ? majorMin - major0 : major0 - majorMax);
    const int64_t last = std::min<int64_t>(length - 1, majorStep > 0 ? majorMax - major0 : major0 - majorMin);
    if (first > last)
        return;

    // minor - minor0 = offset + rest / denominator with 0 <= rest < denominator; each step
    // adds 2 delta / denominator, which lies between -1 and 1.
    const int64_t denominator = 2 * length;
    int64_t offset = 0;
    int64_t rest = length;
    if (first > 0) {
        const Wide start = Wide(2) * first * delta + length;
        offset = floorDiv(start, denominator);
        rest = int64_t(start - Wide(offset) * denominator);
    }
    int64_t minor = minor0 + offset;
    const int64_t stepMinor = delta == length ? 1 : delta < 0 ? -1 : 0;
    const int64_t stepRest = 2 * delta - stepMinor * denominator;
    int64_t major = major0 + first * majorStep;
    for (int64_t i = first; i <= last; ++i, major += majorStep) {
        if (minor >= minorMin && minor <= minorMax) {
            const int64_t x = xMajor ? major : minor;
            const int64_t y = xMajor ? minor : major;
            uint32_t &pixel = reinterpret_cast<uint32_t *>(m_bits + y * m_stride)[x];
            pixel = m_rop == R2_COPYPEN ? m_color : combine(pixel, m_color, m_rop);
        } else if ((delta >= 0 && minor > minorMax) || (delta < 0 && minor < minorMin)) {
            return; // gone past the clip for good
        }
        minor += stepMinor;
        rest += stepRest;
        if (rest >= denominator) {
            ++minor;
            rest -= denominator;
        }
    }
}

// An edge from a to b (not horizontal) taking part from row firstRow on. At row y it
// crosses the pixel centres' line y + 0.5 at x = ax + (2 (y - ay) + 1) (bx - ax) / (2 (by - ay));
// the pixels whose centres lie right of x, from floor(x - 0.5) + 1 on, lie to its right
// (a centre on the edge counts as left of it, as in QPainter's fills).
void ImageRaster::addEdge(QPoint a, QPoint b, int32_t firstRow)
{
    if (a.y() == b.y())
        return;
    if (a.y() > b.y())
        std::swap(a, b);
    if (b.y() <= firstRow || a.y() > m_clip.bottom())
        return;
    const int64_t run = int64_t(b.x()) - a.x();
    const int64_t rise = int64_t(b.y()) - a.y();
    const int32_t top = std::max(a.y(), firstRow);
    Edge edge;
    edge.top = top;
    edge.bottom = b.y();
    edge.denominator = 2 * rise;
    // Each row moves x by run / rise = quotient + remainder / rise.
    const int64_t quotient = floorDiv(run, rise);
    const int64_t remainder = run - quotient * rise;
    edge.stepColumns = quotient;
    edge.stepRest = 2 * remainder;
    // x - 0.5 - ax = numerator / denominator; from the first row on, numerator is
    // (quotient - 1) rise + remainder.
    Wide numerator = Wide(quotient - 1) * rise + remainder;
    int64_t offset = (quotient - 1) >> 1;
    edge.rest = remainder + ((quotient - 1) & 1 ? rise : 0);
    if (top > a.y()) {
        numerator += Wide(2 * (int64_t(top) - a.y())) * run;
        offset = floorDiv(numerator, edge.denominator);
        edge.rest = int64_t(numerator - Wide(offset) * edge.denominator);
    }
    edge.column = a.x() + offset + 1;
    m_edges.push_back(edge);
}

void ImageRaster::fillPolygons(std::span<const QPoint> points, std::span<const int32_t> counts)
{
    if (m_clip.isEmpty())
        return;
    m_edges.clear();
    size_t start = 0;
    for (int32_t count : counts) {
        if (count < 0 || start + size_t(count) > points.size())
            return;
        for (size_t i = 0; count >= 2 && i < size_t(count); ++i)
            addEdge(points[start + i], points[start + (i + 1) % size_t(count)], m_clip.top());
        start += size_t(count);
    }
    if (m_edges.empty())
        return;
    sortSmall(m_edges.begin(), m_edges.end(), [](const Edge &a, const Edge &b) { return a.top < b.top; });

    size_t next = 0;   // the first edge not yet active
    size_t active = 0; // edges [0, active) of m_edges are active, moved to the front
    for (int32_t y = m_edges.front().top; y <= m_clip.bottom(); ++y) {
        // Drop the edges that ended, take in those that start.
        active = size_t(std::remove_if(m_edges.begin(), m_edges.begin() + active,
                            [y](const Edge &e) { return e.bottom <= y; })
            - m_edges.begin());
        if (active == 0 && next < m_edges.size())
            y = std::max(y, m_edges[next].top);
        while (next < m_edges.size() && m_edges[next].top <= y)
            std::swap(m_edges[active++], m_edges[next++]);
        if (active == 0)
            break;

        if (active == 2) {
            const int64_t a = m_edges[0].column;
            const int64_t b = m_edges[1].column;
            span(y, std::min(a, b), std::max(a, b));
        } else {
            m_crossings.clear();
            for (size_t i = 0; i < active; ++i)
                m_crossings.push_back(m_edges[i].column);
            sortSmall(m_crossings.begin(), m_crossings.end(), std::less<int64_t>());
            for (size_t i = 0; i + 1 < m_crossings.size(); i += 2)
                span(y, m_crossings[i], m_crossings[i + 1]);
        }

        for (size_t i = 0; i < active; ++i) {
            Edge &e = m_edges[i];
            e.column += e.stepColumns;
            e.rest += e.stepRest;
            if (e.rest >= e.denominator) {
                ++e.column;
                e.rest -= e.denominator;
            }
        }
    }
}

} // namespace gdi
