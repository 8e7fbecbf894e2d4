// Contour bands: the value range of the current item divided into equal bands, each
// element cut band by band into filled polygons along its sides.
#include "mainwindow/frmMain.h"

#include "core/ParallelTasks.h"
#include "core/mdApplication.h"
#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "mainwindow/SceneStrips.h"
#include "mainwindow/SceneTools.h"
#include "model/ResultModel.h"
#include "platform/gdi/PolygonLayers.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <span>
#include <vector>

namespace {

// More bands than this cannot be told apart on any device; a larger count typed into a
// settings file would only make the paint crawl.
constexpr int32_t kMaxDivisions = 1000;

// A side visit gives at most three points: its start node and the crossings of the
// band's two levels.
constexpr int32_t kMaxPointsPerSide = 3;

// The bands' levels, and which bands an element with values between vmin and vmax can
// hold corners in: a superset of the bands in which it gets a polygon.
struct BandLevels {
    std::vector<float> lo;
    std::vector<float> hi;
    double eps = 0;

    // A level lying this far beyond an element's values may still cross one of its sides
    // through the rounding of the crossing's single-precision ratio.
    double tolerance(float vmin, float vmax) const
    {
        return eps + (double(vmax) - double(vmin)) * 0x1p-20 + 1e-37;
    }
    // The first band whose upper level reaches vmin.
    int32_t first(float vmin, double tol) const
    {
        const auto below = [&](int32_t b) { return double(hi[size_t(b)]) + tol < double(vmin); };
        int32_t b = guess(double(vmin) - tol);
        while (b > 0 && !below(b - 1))
            --b;
        while (b < count() && below(b))
            ++b;
        return b;
    }
    // The last band whose lower level lies at or below vmax.
    int32_t last(float vmax, double tol) const
    {
        const auto reached = [&](int32_t b) { return double(lo[size_t(b)]) - tol <= double(vmax); };
        int32_t b = guess(double(vmax) + tol);
        while (b < count() && reached(b))
            ++b;
        while (b > 0 && !reached(b - 1))
            --b;
        return b - 1;
    }

private:
    int32_t count() const { return int32_t(lo.size()); }
    // The band of a value by the band width, within a band or so of the exact one.
    int32_t guess(double value) const
    {
        const double b = (value - double(lo.front())) / (double(hi.front()) - double(lo.front()));
        return b > 0 ? int32_t(std::min(b, double(count()))) : 0;
    }
};

// Whether a box is small enough to look at every pixel of it before drawing in it.
bool small(const QRect& box)
{
    return int64_t(box.right()) - box.left() < 16 && int64_t(box.bottom()) - box.top() < 16;
}

// The smallest device box holding the points: every pixel a polygon of them can take.
QRect boxOf(std::span<const QPoint> points)
{
    int32_t left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPoint& p : points.subspan(1)) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// One side visit of an element: its start and end points and values, and its crossings
// of the last two levels asked (a band's upper level is often the next band's lower one).
class Side
{
public:
    Side(const QPoint& start, const QPoint& end, float startValue, float endValue)
        : p0(start), p1(end), v0(startValue), m_d(endValue - startValue)
    {
        if (std::isfinite(startValue) && std::isfinite(endValue) && m_d != 0.0f && std::isfinite(m_d)) {
            // The ratio's rounding lets a level a little beyond the end value still cross
            // at the end point.
            const double tolerance = std::abs(double(m_d)) * 0x1p-20 + 1e-37;
            m_low = std::min(startValue, endValue) - tolerance;
            m_high = std::max(startValue, endValue) + tolerance;
        }
    }

    // Where the level crosses the side: mdApplication::InterpolatePoint's arithmetic, inline
    // for the band loop.
    bool cross(float level, QPoint& point)
    {
        const int32_t known = level == m_level[0] ? 0 : level == m_level[1] ? 1 : -1;
        if (known >= 0) {
            point = m_point[size_t(known)];
            return m_found[size_t(known)];
        }
        if (!(double(level) >= m_low && double(level) <= m_high))
            return false;
        const float t = (level - v0) / m_d;
        if (!(t >= 0.0f && t <= 1.0f))
            return false;
        const double dx = static_cast<double>(p1.x()) - p0.x();
        const double dy = static_cast<double>(p1.y()) - p0.y();
        point = QPoint(vb::CLng(dx * t + p0.x()).value_or(0), vb::CLng(dy * t + p0.y()).value_or(0));
        return true;
    }
    // cross() on a side at most one pixel across each way, where the crossing rounds to
    // its start (0) below halfway, to its end (1) beyond, and to halfPixel() at halfway;
    // -1 where the level does not cross.
    int32_t crossWithinPixel(float level) const
    {
        if (!(double(level) >= m_low && double(level) <= m_high))
            return -1;
        const float t = (level - v0) / m_d;
        if (!(t >= 0.0f && t <= 1.0f))
            return -1;
        return t < 0.5f ? 0 : t > 0.5f ? 1 : 2;
    }
    // The pixel of the halfway point of a side at most one pixel across each way: each
    // coordinate that changes rounds to the even one of its two.
    QPoint halfPixel() const
    {
        auto even = [](int32_t a, int32_t b) { return (a & 1) == 0 ? a : b; };
        return QPoint(even(p0.x(), p1.x()), even(p0.y(), p1.y()));
    }
    // Keeps the crossings of a band's two levels (slot 0 lower, 1 upper) for the next band.
    void remember(int32_t slot, float level, bool found, const QPoint& point)
    {
        m_level[size_t(slot)] = level;
        m_found[size_t(slot)] = found;
        m_point[size_t(slot)] = point;
    }

    QPoint p0;
    QPoint p1;
    float v0;

private:
    float m_d;
    double m_low = 1; // levels outside [m_low, m_high] cross nowhere; none when empty
    double m_high = 0;
    std::array<float, 2> m_level{NAN, NAN};
    std::array<bool, 2> m_found{};
    std::array<QPoint, 2> m_point{};
};

// An element that takes part in the bands: its bands and its device box.
struct BandElement {
    int32_t first = 0;
    int32_t last = -1;
    QRect box;
};

} // namespace

void frmMain::DrawContourBands(gdi::DeviceContext& dc, PaintInfo& info)
{
    const ResultMesh& mesh = gResultModel.Mesh;
    const ContourSettings& contour = gSettings.Contour;
    const bool difference = gSettings.Difference.StandardStep >= 0 && gSettings.Difference.ApplyContour;
    // The shown values themselves where they are what GetNodeValues answers (no difference
    // drawn, every node list complete), else the list it answers.
    const auto nodeCount = size_t(std::max(mesh.NodeCount, 0));
    const bool direct = !difference && mesh.Value.size() == nodeCount && mesh.Present.size() == nodeCount;
    ResultValues answered;
    if (!direct)
        answered = mdVelornResultModel::GetNodeValues(difference, mesh);
    const std::vector<float>& nodeValues = direct ? mesh.Value : answered.Values;
    const float valueMax = direct ? mesh.Max : answered.Max;
    const float valueMin = direct ? mesh.Min : answered.Min;

    float max = contour.Max;
    float min = contour.Min;
    int32_t div = std::min(contour.Divide, kMaxDivisions);
    if (contour.Automatic) {
        max = valueMax;
        min = valueMin;
        div = 20;
    }
    if (div < 2)
        return;
    info.ContourMax = max;
    info.ContourMin = min;
    info.ContourDivisions = div;
    if (!(max > min))
        return;

    const float width = static_cast<float>(double(max - min) / div);
    if (!std::isfinite(width))
        return;
    const float step = static_cast<float>(1.0 / (div - 1));
    BandLevels levels;
    levels.eps = static_cast<float>(width * 0.001);
    levels.lo.resize(size_t(div));
    levels.hi.resize(size_t(div));
    std::vector<gdi::COLORREF> colours(static_cast<size_t>(div));
    for (int32_t b = 0; b < div; ++b) {
        levels.lo[size_t(b)] = static_cast<float>(double(width) * b + min);
        levels.hi[size_t(b)] = levels.lo[size_t(b)] + width;
        colours[size_t(b)]
            = mdApplication::GetGradationColor(static_cast<float>(double(step) * b), contour, b == 0);
    }

    const std::vector<QPoint>& points = scene().NodePoints;
    const int32_t deviceWidth = dc.GetDeviceCaps(gdi::HORZRES);
    const int32_t deviceHeight = dc.GetDeviceCaps(gdi::VERTRES);
    const ResultElementList elements = mesh.Elements();

    // Cuts elements into band polygons. Each thread has its own: it keeps the sides of the
    // element it cuts and the corners of its last polygon.
    class Cutter
    {
    public:
        Cutter(const ResultElementList& elements, const std::vector<QPoint>& points,
            const std::vector<float>& values, const BandLevels& levels, int32_t deviceWidth, int32_t deviceHeight)
            : m_elements(elements)
            , m_points(points)
            , m_values(values)
            , m_levels(levels)
            , m_deviceWidth(deviceWidth)
            , m_deviceHeight(deviceHeight)
        {
        }

        // The bands element e can take part in and its device box. Absent elements,
        // elements with a node number outside the mesh and elements wholly off the device
        // get none.
        BandElement bandsOf(size_t e) const
        {
            BandElement element;
            const std::span<const int32_t> nodes = m_elements[e].Nodes;
            if (sceneTools::elementGroup(e) < 0 || nodes.size() < 2)
                return element;
            float vmin = INFINITY;
            float vmax = -INFINITY;
            int32_t left = INT32_MAX;
            int32_t right = INT32_MIN;
            int32_t top = INT32_MAX;
            int32_t bottom = INT32_MIN;
            for (int32_t n : nodes) {
                if (!sceneTools::isNode(n, m_points))
                    return element;
                const float v = valueAt(n);
                if (std::isfinite(v)) {
                    vmin = std::min(vmin, v);
                    vmax = std::max(vmax, v);
                }
                const QPoint& p = m_points[size_t(n)];
                left = std::min(left, p.x());
                right = std::max(right, p.x());
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
            }
            if (vmin > vmax)
                return element;
            // Wholly off the device (a pixel of margin for the outline).
            if (m_deviceWidth > 0 && m_deviceHeight > 0
                && (right < -1 || left > m_deviceWidth || bottom < -1 || top > m_deviceHeight))
                return element;
            const double tol = m_levels.tolerance(vmin, vmax);
            element.first = m_levels.first(vmin, tol);
            element.last = m_levels.last(vmax, tol);
            element.box = QRect(QPoint(left, top), QPoint(right, bottom));
            return element;
        }

        // Collects the corners of element e in band b, side visit by side visit; returns
        // their number. polygon() puts them in polygon order.
        int32_t collect(size_t e, int32_t b)
        {
            prepareSides(e);
            const int32_t n = int32_t(m_sides.size());
            const float lo = m_levels.lo[size_t(b)];
            const float hi = m_levels.hi[size_t(b)];
            int32_t count = 0;
            m_sorted = true;
            for (int32_t k = 0; k < n; ++k) {
                Side& side = m_sides[size_t(k)];
                const int32_t before = count;
                auto add = [&](const QPoint& p) {
                    m_corners[size_t(count)] = p;
                    m_records[size_t(count++)] = {p.x(), p.y(), k, 0.0f};
                };
                QPoint atLo;
                QPoint atHi;
                const bool crossesLo = side.cross(lo, atLo);
                const bool crossesHi = side.cross(hi, atHi);
                side.remember(0, lo, crossesLo, atLo);
                side.remember(1, hi, crossesHi, atHi);
                if (crossesLo)
                    add(atLo);
                if (crossesHi)
                    add(atHi);
                // mdTips::IsBetween (v0, hi, lo, eps): lo - eps <= v0 <= hi + eps.
                if (double(lo) - m_levels.eps <= double(side.v0) && double(side.v0) <= double(hi) + m_levels.eps)
                    add(side.p0);
                if (count - before > 1)
                    m_sorted = false;
            }
            return count;
        }
        // The corners collected last, in any order.
        std::span<const QPoint> corners(int32_t count) const { return {m_corners.data(), size_t(count)}; }
        // The corners collected last, in polygon order.
        std::span<const QPoint> polygon(int32_t count)
        {
            if (!m_sorted)
                arrange(count);
            m_sorted = true;
            return corners(count);
        }

        // Adds element e's polygons to layers, its highest band first: a polygon whose box
        // already shows its band or a higher one is left out.
        void addTo(gdi::PolygonLayers& layers, size_t e)
        {
            const BandElement element = bandsOf(e);
            if (element.first > element.last)
                return;
            if (element.box.width() <= 2 && element.box.height() <= 2) {
                addWithinFourPixels(layers, e, element);
                return;
            }
            for (int32_t b = element.last; b >= element.first; --b) {
                if (small(element.box) && layers.covers(element.box, b))
                    break;
                const int32_t count = collect(e, b);
                if (count <= 2)
                    continue;
                const QRect box = boxOf(corners(count));
                if (small(box) && layers.covers(box, b))
                    continue;
                layers.add(b, polygon(count));
            }
        }

    private:
        // addTo for an element whose nodes lie within 2 x 2 pixels: every polygon of it
        // takes the pixels of its corners (when two differ), so the box's pixels are kept
        // here while its bands are added and its polygons need no order.
        void addWithinFourPixels(gdi::PolygonLayers& layers, size_t e, const BandElement& element)
        {
            const QRect& box = element.box;
            auto bitOf = [&](const QPoint& p) { return 1u << ((p.y() - box.top()) * 2 + (p.x() - box.left())); };
            prepareSides(e);
            // Per side: the pixels of its start, its end and its halfway point, as bits; a
            // polygon's corners are among them, and the element takes no other pixel.
            m_sideBits.resize(m_sides.size());
            uint32_t reached = 0;
            for (size_t k = 0; k < m_sides.size(); ++k) {
                const Side& side = m_sides[k];
                m_sideBits[k] = {bitOf(side.p0), bitOf(side.p1), bitOf(side.halfPixel())};
                reached |= m_sideBits[k][0] | m_sideBits[k][1] | m_sideBits[k][2];
            }
            std::array<uint16_t, 4> shown; // pixel (left + i % 2, top + i / 2); 0xFFFF: none to take
            shown.fill(0xFFFF);
            for (int32_t i = 0; i < 4; ++i)
                if (reached & (1u << i))
                    shown[size_t(i)] = layers.shown(box.left() + i % 2, box.top() + i / 2);
            for (int32_t b = element.last; b >= element.first; --b) {
                const auto value = uint16_t(b + 1);
                if (std::all_of(shown.begin(), shown.end(), [&](uint16_t v) { return v >= value; }))
                    break;
                // The corners collect() finds, as pixels: crossings of the lower and upper
                // level, then the side's start when its value lies in the band.
                const float lo = m_levels.lo[size_t(b)];
                const float hi = m_levels.hi[size_t(b)];
                uint32_t taken = 0;
                int32_t count = 0;
                for (size_t k = 0; k < m_sides.size(); ++k) {
                    const Side& side = m_sides[k];
                    for (const float level : {lo, hi}) {
                        const int32_t at = side.crossWithinPixel(level);
                        if (at >= 0) {
                            taken |= m_sideBits[k][size_t(at)];
                            ++count;
                        }
                    }
                    if (double(lo) - m_levels.eps <= double(side.v0) && double(side.v0) <= double(hi) + m_levels.eps) {
                        taken |= m_sideBits[k][0];
                        ++count;
                    }
                }
                if (count <= 2 || (taken & (taken - 1)) == 0) // no polygon, or one pixel
                    continue;
                for (size_t i = 0; i < 4; ++i)
                    if (taken & (1u << i))
                        shown[i] = std::max(shown[i], value);
            }
            for (int32_t i = 0; i < 4; ++i)
                if (shown[size_t(i)] != 0xFFFF && shown[size_t(i)] != 0)
                    layers.raise(box.left() + i % 2, box.top() + i / 2, shown[size_t(i)] - 1);
        }

        // The sides of element e in m_sides, side k from node k - 1 to node k.
        void prepareSides(size_t e)
        {
            if (m_sidesOf == e)
                return;
            const std::span<const int32_t> nodes = m_elements[e].Nodes;
            const size_t n = nodes.size();
            m_sides.clear();
            for (size_t k = 0; k < n; ++k) {
                const int32_t s = nodes[k == 0 ? n - 1 : k - 1];
                const int32_t t = nodes[k];
                m_sides.emplace_back(m_points[size_t(s)], m_points[size_t(t)], valueAt(s), valueAt(t));
            }
            m_sidesOf = e;
            if (m_records.size() < n * kMaxPointsPerSide) {
                m_records.resize(n * kMaxPointsPerSide + 10);
                m_corners.resize(m_records.size());
            }
        }

        float valueAt(int32_t node) const
        {
            return size_t(node) < m_values.size() ? m_values[size_t(node)] : NAN;
        }
        void arrange(int32_t count)
        {
            // The key is the distance, a Single. Below 2^11 device units distinct squared
            // distances stay distinct Singles in the same order, so the squared distance
            // itself orders alike and spares the square roots.
            auto squared = [&](const BandPoint& record) {
                const QPoint& start = m_sides[size_t(record.Edge)].p0;
                const double ddx = double(record.X) - start.x();
                const double ddy = double(record.Y) - start.y();
                return ddx * ddx + ddy * ddy;
            };
            bool near = true;
            for (int32_t i = 0; i < count; ++i) {
                const double d2 = squared(m_records[size_t(i)]);
                m_records[size_t(i)].Key = static_cast<float>(d2);
                near = near && d2 < 0x1p22;
            }
            if (!near)
                for (int32_t i = 0; i < count; ++i)
                    m_records[size_t(i)].Key = static_cast<float>(std::sqrt(squared(m_records[size_t(i)])));
            SortRecordsInGroups(int32_t(m_sides.size()), count, m_records, m_corners);
        }

        const ResultElementList m_elements;
        const std::vector<QPoint>& m_points;
        const std::vector<float>& m_values;
        const BandLevels& m_levels;
        int32_t m_deviceWidth;
        int32_t m_deviceHeight;
        std::vector<Side> m_sides;
        std::vector<BandPoint> m_records = std::vector<BandPoint>(11);
        std::vector<QPoint> m_corners = std::vector<QPoint>(11);
        std::vector<std::array<uint32_t, 3>> m_sideBits;
        size_t m_sidesOf = SIZE_MAX; // the element whose sides are in m_sides
        bool m_sorted = true;        // the corners are in polygon order
    };

    // On the view's picture the bands are gathered in layers, element by element and its
    // highest band first: the pixels come out as if drawn band after band. The device's
    // rows are cut into strips gathered and painted on several threads.
    if (gdi::PolygonLayers(dc, div, QRect()).isOpen()) {
        const SceneStrips& strips = SceneStrips::of(info, dc, mesh, points);
        parallel::RunTasks(strips.count(), [&](size_t s) {
            Cutter cutter(elements, points, nodeValues, levels, deviceWidth, deviceHeight);
            gdi::PolygonLayers layers(dc, div, strips.rows(s));
            strips.forEach(s, [&](size_t e) { cutter.addTo(layers, e); });
            layers.paint(colours);
        });
        return;
    }

    // Elsewhere band after band, lowest first, over the elements that span each band in
    // element order: the elements grouped by their first band.
    Cutter cutter(elements, points, nodeValues, levels, deviceWidth, deviceHeight);
    std::vector<int32_t> firstBand(elements.size(), div);
    std::vector<int32_t> lastBand(elements.size(), -1);
    std::vector<int32_t> startCount(size_t(div) + 1, 0);
    for (size_t e = 0; e < elements.size(); ++e) {
        const BandElement element = cutter.bandsOf(e);
        if (element.first > element.last)
            continue;
        firstBand[e] = element.first;
        lastBand[e] = element.last;
        ++startCount[size_t(element.first) + 1];
    }
    for (size_t b = 0; b < size_t(div); ++b)
        startCount[b + 1] += startCount[b];
    std::vector<int32_t> byFirstBand(static_cast<size_t>(startCount[size_t(div)]));
    {
        std::vector<int32_t> fill(startCount.begin(), startCount.end() - 1);
        for (size_t e = 0; e < elements.size(); ++e)
            if (lastBand[e] >= 0)
                byFirstBand[size_t(fill[size_t(firstBand[e])]++)] = int32_t(e);
    }
    std::vector<int32_t> active;
    std::vector<int32_t> nextActive;
    for (int32_t b = 0; b < div; ++b) {
        const gdi::HGDIOBJ oldPen = mdTips::SelectPen(dc, colours[size_t(b)], 1, 0);
        const gdi::HGDIOBJ oldBrush = mdTips::SelectBrush(dc, colours[size_t(b)], 8);
        nextActive.clear();
        const auto starting = byFirstBand.begin() + startCount[size_t(b)];
        const auto startingEnd = byFirstBand.begin() + startCount[size_t(b) + 1];
        auto still = std::remove_if(
            active.begin(), active.end(), [&](int32_t e) { return lastBand[size_t(e)] < b; });
        std::merge(active.begin(), still, starting, startingEnd, std::back_inserter(nextActive));
        active.swap(nextActive);
        for (int32_t e : active) {
            const int32_t count = cutter.collect(size_t(e), b);
            if (count > 2)
                dc.Polygon(cutter.polygon(count));
        }
        mdTips::RestoreObject(dc, oldBrush);
        mdTips::RestoreObject(dc, oldPen);
    }
}

void frmMain::SortRecordsInGroups(
    int32_t nGroups, int32_t count, const std::vector<BandPoint>& points, std::vector<QPoint>& corners)
{
    std::array<double, kMaxPointsPerSide> keys{};
    std::array<int32_t, kMaxPointsPerSide> indices{};
    size_t out = 0;
    // Records collected side visit after side visit: each visit's run in place.
    bool grouped = true;
    for (int32_t i = 0; i < count && grouped; ++i) {
        const int32_t edge = points[size_t(i)].Edge;
        grouped = edge >= 0 && edge < nGroups && (i == 0 || edge >= points[size_t(i) - 1].Edge)
            && (i < kMaxPointsPerSide || edge != points[size_t(i) - kMaxPointsPerSide].Edge);
    }
    if (grouped) {
        for (int32_t i = 0; i < count;) {
            int32_t inGroup = 0;
            for (int32_t j = i; j < count && points[size_t(j)].Edge == points[size_t(i)].Edge; ++j) {
                keys[size_t(inGroup)] = points[size_t(j)].Key;
                indices[size_t(inGroup++)] = j;
            }
            if (inGroup > 1)
                SelectionSortKeys(inGroup, keys, indices);
            for (int32_t j = 0; j < inGroup; ++j) {
                const BandPoint& p = points[size_t(indices[size_t(j)])];
                corners[out++] = QPoint(p.X, p.Y);
            }
            i += inGroup;
        }
        return;
    }

    for (int32_t g = 0; g < nGroups; ++g) {
        int32_t inGroup = 0;
        for (int32_t i = 0; i < count && inGroup < kMaxPointsPerSide; ++i) {
            if (points[size_t(i)].Edge != g)
                continue;
            keys[size_t(inGroup)] = points[size_t(i)].Key;
            indices[size_t(inGroup)] = i;
            ++inGroup;
        }
        if (inGroup > 1)
            SelectionSortKeys(inGroup, keys, indices);
        for (int32_t j = 0; j < inGroup; ++j) {
            const BandPoint& p = points[size_t(indices[size_t(j)])];
            corners[out++] = QPoint(p.X, p.Y);
        }
    }
}

void frmMain::SelectionSortKeys(int32_t n, std::span<double> keys, std::span<int32_t> indices)
{
    for (int32_t i = 0; i + 1 < n; ++i) {
        int32_t smallest = i;
        for (int32_t j = i + 1; j < n; ++j)
            if (keys[size_t(j)] < keys[size_t(smallest)])
                smallest = j;
        std::swap(keys[size_t(i)], keys[size_t(smallest)]);
        std::swap(indices[size_t(i)], indices[size_t(smallest)]);
    }
}
