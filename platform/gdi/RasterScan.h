// The pixel rules of the device context's own rasterizer, for any pixel target: the
// pixels of one-pixel lines and the row spans of alternate polygon fills, clipped to a
// rectangle (DeviceContext.h sums them up).
#pragma once

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

namespace gdi::raster {

// Products of two coordinate differences with a row count need more than 64 bits.
__extension__ using Wide = __int128;

// floor(n / d) for d > 0, in 64 bits where n fits them.
inline int64_t floorDiv(Wide n, int64_t d)
{
    if (n >= INT32_MIN && n <= INT32_MAX && d <= INT32_MAX) {
        // The common short edge: a narrower division is quicker.
        const int32_t m = int32_t(n);
        const int32_t e = int32_t(d);
        return m / e - (m % e != 0 && m < 0 ? 1 : 0);
    }
    if (n >= INT64_MIN && n <= INT64_MAX) {
        const int64_t m = int64_t(n);
        return m / d - (m % d != 0 && m < 0 ? 1 : 0);
    }
    Wide q = n / d;
    if (n % d != 0 && n < 0)
        --q;
    return int64_t(q);
}

// Calls plot(x, y) for every pixel of the line from `from` to `to` that lies in clip, in
// drawing order, the pixel of `to` left out: one pixel per step along the longer axis,
// the other coordinate the exact one rounded, halves towards the larger.
template <class Plot> void line(QPoint from, QPoint to, const QRect &clip, Plot &&plot)
{
    const int64_t dx = int64_t(to.x()) - from.x();
    const int64_t dy = int64_t(to.y()) - from.y();
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
        // One step, as most lines of a fine mesh: the start pixel alone.
        if ((dx != 0 || dy != 0) && from.x() >= clip.left() && from.x() <= clip.right() && from.y() >= clip.top()
            && from.y() <= clip.bottom())
            plot(from.x(), from.y());
        return;
    }
    if ((dx == 0 && dy == 0) || clip.isEmpty() || std::max(from.x(), to.x()) < clip.left()
        || std::min(from.x(), to.x()) > clip.right() || std::max(from.y(), to.y()) < clip.top()
        || std::min(from.y(), to.y()) > clip.bottom())
        return;

    // Step i (0 <= i < length) lies at major0 + i * majorStep along the longer axis and at
    // minor0 + floor((2 i delta + length) / (2 length)) along the other.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t length = xMajor ? std::abs(dx) : std::abs(dy);
    const int64_t delta = xMajor ? dy : dx;
    const int64_t major0 = xMajor ? from.x() : from.y();
    const int64_t minor0 = xMajor ? from.y() : from.x();
    const int64_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    // minor - minor0 = offset + rest / denominator with 0 <= rest < denominator; each step
    // adds 2 delta / denominator, which lies between -1 and 1.
    const int64_t denominator = 2 * length;
    const int64_t stepMinor = delta == length ? 1 : delta < 0 ? -1 : 0;
    const int64_t stepRest = 2 * delta - stepMinor * denominator;

    const auto inClip = [&clip](QPoint p) {
        return p.x() >= clip.left() && p.x() <= clip.right() && p.y() >= clip.top() && p.y() <= clip.bottom();
    };
    if (inClip(from) && inClip(to)) {
        // Wholly inside: no step leaves the clip.
        int64_t minor = minor0;
        int64_t rest = length;
        int64_t major = major0;
        for (int64_t i = 0; i < length; ++i, major += majorStep) {
            if (xMajor)
                plot(int32_t(major), int32_t(minor));
            else
                plot(int32_t(minor), int32_t(major));
            minor += stepMinor;
            rest += stepRest;
            if (rest >= denominator) {
                ++minor;
                rest -= denominator;
            }
        }
        return;
    }

    const int64_t majorMin = xMajor ? clip.left() : clip.top();
    const int64_t majorMax = xMajor ? clip.right() : clip.bottom();
    const int64_t minorMin = xMajor ? clip.top() : clip.left();
    const int64_t minorMax = xMajor ? clip.bottom() : clip.right();
    // Only the steps inside the clip along the major axis.
    const int64_t first = std::max<int64_t>(0, majorStep > 0 ? majorMin - major0 : major0 - majorMax);
    const int64_t last = std::min<int64_t>(length - 1, majorStep > 0 ? majorMax - major0 : major0 - majorMin);
    if (first > last)
        return;
    int64_t offset = 0;
    int64_t rest = length;
    if (first > 0) {
        const Wide start = Wide(2) * first * delta + length;
        offset = floorDiv(start, denominator);
        rest = int64_t(start - Wide(offset) * denominator);
    }
    int64_t minor = minor0 + offset;
    int64_t major = major0 + first * majorStep;
    for (int64_t i = first; i <= last; ++i, major += majorStep) {
        if (minor >= minorMin && minor <= minorMax) {
            if (xMajor)
                plot(int32_t(major), int32_t(minor));
            else
                plot(int32_t(minor), int32_t(major));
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

// The number of points that polygons of counts[i] points each take; nothing when a count
// is negative or the points run out.
inline std::optional<size_t> polygonPointTotal(std::span<const QPoint> points, std::span<const int32_t> counts)
{
    size_t total = 0;
    for (int32_t count : counts) {
        if (count < 0 || total + size_t(count) > points.size())
            return std::nullopt;
        total += size_t(count);
    }
    return total;
}

// Alternate fill of polygons: a pixel is filled when its centre lies inside an odd number
// of times; a centre on a left edge is outside, on a right edge inside, as in QPainter's
// fills. That is, pixel (x, y) is filled when an odd number of the polygons' sides from a
// to b (a.y < b.y, turned so) with a.y <= y < b.y cross the line through the pixel centres
// of row y left of the centre: ax + (2 (y - ay) + 1) (bx - ax) / (2 (by - ay)) < x + 0.5.
// Keeps its work lists between calls.
class PolygonScan
{
public:
    // Calls span(y, left, right) for the pixels left to right - 1 of row y that are
    // filled and lie in clip, rows from the top. counts[i] points make polygon i.
    template <class Span>
    void fill(std::span<const QPoint> points, std::span<const int32_t> counts, const QRect &clip, Span &&span)
    {
        if (clip.isEmpty())
            return;
        const std::optional<size_t> total = polygonPointTotal(points, counts);
        if (!total)
            return;
        if (fillSmall(points.first(*total), counts, clip, span))
            return;

        m_edges.clear();
        size_t start = 0;
        for (int32_t count : counts) {
            for (size_t i = 0; count >= 2 && i < size_t(count); ++i)
                addEdge(points[start + i], points[i + 1 < size_t(count) ? start + i + 1 : start], clip);
            start += size_t(count);
        }
        if (m_edges.empty())
            return;
        sortSmall(m_edges.begin(), m_edges.end(), [](const Edge &a, const Edge &b) { return a.top < b.top; });

        size_t next = 0;   // the first edge not yet active
        size_t active = 0; // edges [0, active) of m_edges are active, moved to the front
        for (int32_t y = m_edges.front().top; y <= clip.bottom(); ++y) {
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
                clippedSpan(y, std::min(a, b), std::max(a, b), clip, span);
            } else {
                m_crossings.clear();
                for (size_t i = 0; i < active; ++i)
                    m_crossings.push_back(m_edges[i].column);
                sortSmall(m_crossings.begin(), m_crossings.end(), [](int64_t a, int64_t b) { return a < b; });
                for (size_t i = 0; i + 1 < m_crossings.size(); i += 2)
                    clippedSpan(y, m_crossings[i], m_crossings[i + 1], clip, span);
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

    // Polygons within a small box hold few pixel centres: each is tested against the sides
    // by the rule above, which costs less than the work lists of a scan. False when the
    // polygons are larger or have more sides than kSmallSides.
    static constexpr int64_t kSmallBox = 8;
    static constexpr size_t kSmallSides = 16;
    template <class Span>
    static bool fillSmall(std::span<const QPoint> points, std::span<const int32_t> counts, const QRect &clip,
                          Span &span)
    {
        if (points.empty())
            return true;
        int32_t left = points[0].x(), right = left, top = points[0].y(), bottom = top;
        for (const QPoint &p : points) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        if (int64_t(right) - left > kSmallBox || int64_t(bottom) - top > kSmallBox)
            return false;
        // The sides that take part in some row, turned to run downwards from a to b.
        struct Side
        {
            int32_t top;    // a.y
            int32_t bottom; // b.y
            int64_t ax;
            int64_t run;
            int64_t rise;
        };
        std::array<Side, kSmallSides> sides;
        size_t sideCount = 0;
        size_t start = 0;
        for (int32_t count : counts) {
            for (size_t i = 0; count >= 2 && i < size_t(count); ++i) {
                QPoint a = points[start + i];
                QPoint b = points[i + 1 < size_t(count) ? start + i + 1 : start];
                if (a.y() == b.y())
                    continue;
                if (a.y() > b.y())
                    std::swap(a, b);
                if (sideCount == sides.size())
                    return false;
                sides[sideCount++] = {a.y(), b.y(), a.x(), int64_t(b.x()) - a.x(), int64_t(b.y()) - a.y()};
            }
            start += size_t(count);
        }
        // Centres strictly inside the box: columns left .. right - 1, rows top .. bottom - 1.
        // Each row's filled pixels go out as runs.
        const int32_t from = std::max(left, clip.left());
        const int32_t to = int32_t(std::min<int64_t>(right, int64_t(clip.right()) + 1));
        for (int32_t y = std::max(top, clip.top()); y < bottom && y <= clip.bottom(); ++y) {
            int32_t run = from; // where the run going on began
            for (int32_t x = from; x < to; ++x) {
                bool inside = false;
                for (size_t k = 0; k < sideCount; ++k) {
                    const Side &side = sides[k];
                    if (y >= side.top && y < side.bottom
                        && 2 * side.rise * side.ax + (2 * (int64_t(y) - side.top) + 1) * side.run
                               < (2 * int64_t(x) + 1) * side.rise)
                        inside = !inside;
                }
                if (!inside) {
                    if (run < x)
                        span(y, run, x);
                    run = x + 1;
                }
            }
            if (run < to)
                span(y, run, to);
        }
        return true;
    }

    template <class Span>
    static void clippedSpan(int32_t y, int64_t left, int64_t right, const QRect &clip, Span &span)
    {
        const int32_t from = int32_t(std::max<int64_t>(left, clip.left()));
        const int32_t to = int32_t(std::min<int64_t>(right, int64_t(clip.right()) + 1));
        if (from < to)
            span(y, from, to);
    }

    // Sorts a range, most often of a few elements.
    template <class Iterator, class Less> static void sortSmall(Iterator first, Iterator last, Less less)
    {
        if (last - first > 16) {
            std::sort(first, last, less);
            return;
        }
        for (Iterator i = first; i != last; ++i)
            for (Iterator j = i; j != first && less(*j, *(j - 1)); --j)
                std::iter_swap(j, j - 1);
    }

    // An edge from a to b (not horizontal) taking part from the clip's top row on. At row
    // y it crosses the line of pixel centres y + 0.5 at
    // x = ax + (2 (y - ay) + 1) (bx - ax) / (2 (by - ay)); the pixels whose centres lie
    // right of x, from floor(x - 0.5) + 1 on, lie to its right.
    void addEdge(QPoint a, QPoint b, const QRect &clip)
    {
        if (a.y() == b.y())
            return;
        if (a.y() > b.y())
            std::swap(a, b);
        if (b.y() <= clip.top() || a.y() > clip.bottom())
            return;
        const int64_t run = int64_t(b.x()) - a.x();
        const int64_t rise = int64_t(b.y()) - a.y();
        const int32_t top = std::max(a.y(), clip.top());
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

    std::vector<Edge> m_edges;
    std::vector<int64_t> m_crossings;
};

} // namespace gdi::raster
