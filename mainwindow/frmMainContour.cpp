// Contour bands: the value range of the current item divided into equal bands, each
// element cut band by band into filled polygons along its sides.
#include "mainwindow/frmMain.h"

#include "core/mdApplication.h"
#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "mainwindow/SceneTools.h"
#include "model/ResultModel.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// More bands than this cannot be told apart on any device; a larger count typed into a
// settings file would only make the paint crawl.
constexpr int32_t kMaxDivisions = 1000;

// A side visit gives at most three points: its start node and the crossings of the
// band's two levels.
constexpr int32_t kMaxPointsPerSide = 3;

// The bands [lo, hi] whose corners an element with values between vmin and vmax can
// hold: a superset of the bands in which it gets a polygon.
struct BandLevels {
    std::vector<float> lo;
    std::vector<float> hi;
    double eps = 0;

    int32_t first(float vmin) const
    {
        // The first band whose upper level (plus eps) reaches vmin.
        const auto it = std::partition_point(
            hi.begin(), hi.end(), [&](float h) { return double(h) + eps < double(vmin); });
        return int32_t(it - hi.begin());
    }
    int32_t last(float vmax) const
    {
        // The last band whose lower level (minus eps) lies at or below vmax.
        const auto it = std::partition_point(
            lo.begin(), lo.end(), [&](float l) { return double(l) - eps <= double(vmax); });
        return int32_t(it - lo.begin()) - 1;
    }
};

} // namespace

void frmMain::DrawContourBands(gdi::DeviceContext& dc, PaintInfo& info)
{
    const ResultMesh& mesh = gResultModel.Mesh;
    const ContourSettings& contour = gSettings.Contour;
    const bool difference = gSettings.Difference.StandardStep >= 0 && gSettings.Difference.ApplyContour;
    const ResultValues values = mdVelornResultModel::GetNodeValues(difference, mesh);

    float max = contour.Max;
    float min = contour.Min;
    int32_t div = std::min(contour.Divide, kMaxDivisions);
    if (contour.Automatic) {
        max = values.Max;
        min = values.Min;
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
    for (int32_t b = 0; b < div; ++b) {
        levels.lo[size_t(b)] = static_cast<float>(double(width) * b + min);
        levels.hi[size_t(b)] = levels.lo[size_t(b)] + width;
    }

    const std::vector<QPoint>& points = scene().NodePoints;
    auto valueAt = [&](int32_t node) {
        return size_t(node) < values.Values.size() ? values.Values[size_t(node)] : NAN;
    };
    const int32_t deviceWidth = dc.GetDeviceCaps(gdi::HORZRES);
    const int32_t deviceHeight = dc.GetDeviceCaps(gdi::VERTRES);

    // Which bands each element can take part in. Absent elements, elements with a node
    // number outside the mesh and elements wholly off the device get none.
    const std::vector<ResultElement>& elements = mesh.Elements();
    std::vector<int32_t> firstBand(elements.size(), div);
    std::vector<int32_t> lastBand(elements.size(), -1);
    std::vector<int32_t> startCount(size_t(div) + 1, 0);
    for (size_t e = 0; e < elements.size(); ++e) {
        const std::span<const int32_t> nodes = elements[e].Nodes;
        if (sceneTools::elementGroup(e) < 0 || nodes.size() < 2)
            continue;
        float vmin = INFINITY;
        float vmax = -INFINITY;
        int32_t left = INT32_MAX;
        int32_t right = INT32_MIN;
        int32_t top = INT32_MAX;
        int32_t bottom = INT32_MIN;
        bool valid = true;
        for (int32_t n : nodes) {
            if (!sceneTools::isNode(n, points)) {
                valid = false;
                break;
            }
            const float v = valueAt(n);
            if (std::isfinite(v)) {
                vmin = std::min(vmin, v);
                vmax = std::max(vmax, v);
            }
            const QPoint& p = points[size_t(n)];
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        if (!valid || vmin > vmax)
            continue;
        // Wholly off the device (a pixel of margin for the outline).
        if (deviceWidth > 0 && deviceHeight > 0
            && (right < -1 || left > deviceWidth || bottom < -1 || top > deviceHeight))
            continue;
        const int32_t first = levels.first(vmin);
        const int32_t last = levels.last(vmax);
        if (first > last)
            continue;
        firstBand[e] = first;
        lastBand[e] = last;
        ++startCount[size_t(first) + 1];
    }
    // The elements in element order, grouped by their first band.
    for (size_t b = 0; b < size_t(div); ++b)
        startCount[b + 1] += startCount[b];
    std::vector<int32_t> byFirstBand(size_t(startCount[size_t(div)]));
    {
        std::vector<int32_t> fill(startCount.begin(), startCount.end() - 1);
        for (size_t e = 0; e < elements.size(); ++e)
            if (lastBand[e] >= 0)
                byFirstBand[size_t(fill[size_t(firstBand[e])]++)] = int32_t(e);
    }

    std::vector<BandPoint> records(11);
    std::vector<QPoint> corners(11);
    std::vector<int32_t> active;
    std::vector<int32_t> nextActive;
    for (int32_t b = 0; b < div; ++b) {
        const float lo = levels.lo[size_t(b)];
        const float hi = levels.hi[size_t(b)];
        const int32_t colour
            = mdApplication::GetGradationColor(static_cast<float>(double(step) * b), contour, b == 0);
        const gdi::HGDIOBJ oldPen = mdTips::SelectPen(dc, colour, 1, 0);
        const gdi::HGDIOBJ oldBrush = mdTips::SelectBrush(dc, colour, 8);

        // The elements spanning this band, kept in element order.
        nextActive.clear();
        const auto starting = byFirstBand.begin() + startCount[size_t(b)];
        const auto startingEnd = byFirstBand.begin() + startCount[size_t(b) + 1];
        auto still = std::remove_if(
            active.begin(), active.end(), [&](int32_t e) { return lastBand[size_t(e)] < b; });
        std::merge(active.begin(), still, starting, startingEnd, std::back_inserter(nextActive));
        active.swap(nextActive);

        for (int32_t e : active) {
            const std::span<const int32_t> nodes = elements[size_t(e)].Nodes;
            const int32_t n = int32_t(nodes.size());
            if (records.size() < size_t(n) * kMaxPointsPerSide) {
                records.resize(size_t(n) * kMaxPointsPerSide + 10);
                corners.resize(records.size());
            }
            int32_t count = 0;
            bool shared = false; // a side holds more than one point: they need sorting
            for (int32_t k = 0; k < n; ++k) {
                const int32_t s = nodes[size_t(k == 0 ? n - 1 : k - 1)];
                const int32_t t = nodes[size_t(k)];
                const std::array<QPoint, 2> side{points[size_t(s)], points[size_t(t)]};
                const std::array<float, 2> ends{valueAt(s), valueAt(t)};
                const int32_t before = count;
                auto add = [&](const QPoint& p) {
                    corners[size_t(count)] = p;
                    records[size_t(count++)] = {p.x(), p.y(), k, 0.0f};
                };
                QPoint crossing;
                if (mdApplication::InterpolatePoint(side, ends, lo, crossing))
                    add(crossing);
                if (mdApplication::InterpolatePoint(side, ends, hi, crossing))
                    add(crossing);
                if (mdTips::IsBetween(ends[0], hi, lo, levels.eps))
                    add(side[0]);
                if (count - before < 2)
                    continue;
                shared = true;
                for (int32_t i = before; i < count; ++i) {
                    const double ddx = double(records[size_t(i)].X) - side[0].x();
                    const double ddy = double(records[size_t(i)].Y) - side[0].y();
                    records[size_t(i)].Key = static_cast<float>(std::sqrt(ddx * ddx + ddy * ddy));
                }
            }
            if (count <= 2)
                continue;
            if (shared)
                SortRecordsInGroups(n, count, records, corners);
            dc.Polygon(std::span<const QPoint>(corners.data(), size_t(count)));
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
