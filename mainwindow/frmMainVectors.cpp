// Vectors: one arrow per node or element for the chosen pair of result items, centred on
// its point, its length proportional to the vector's magnitude.
#include "mainwindow/frmMain.h"

#include "core/mdApplicationDraw.h"
#include "core/mdTipsDraw.h"
#include "mainwindow/SceneTools.h"
#include "model/ResultModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

using sceneTools::nearest;

namespace {

// Each head stroke turns this far to its own side of the shaft, so the head opens 40 degrees in
// all.
constexpr double kHeadAngle = 0.349065850398866; // 20 degrees

} // namespace

// Every check that can end the drawing comes before the pen is selected, so an early return leaves
// nothing to restore.
void frmMain::DrawVectors(gdi::DeviceContext& dc, const drawlib::Transformer& transformer,
    const drawlib::ViewWindow& window, PaintInfo& info)
{
    const VectorSettings& vector = gSettings.Vector;
    if (vector.DefaultItem < 0 || vector.DefaultItem >= vector.ItemCount
        || vector.DefaultItem >= vector.Items.size())
        return;
    const VectorItemSet& set = vector.Items[vector.DefaultItem];
    const int32_t itemCount = std::min<int32_t>(gResultModel.ItemCount, int32_t(gResultModel.Items.size()));
    // An index past the items becomes -1, so one test below rejects both a negative and a too
    // large index.
    const int32_t h = set.Horz < itemCount ? set.Horz : -1;
    const int32_t v = set.Vert < itemCount ? set.Vert : -1;
    if (h < 0 || v < 0)
        return;
    const int32_t group = gResultModel.Items[size_t(h)].Group;
    // The two value lists are paired by position, which only holds when both items count the same
    // elements or both count nodes.
    if (group != gResultModel.Items[size_t(v)].Group)
        return;

    const bool difference = gSettings.Difference.ApplyVector;
    const ResultValues horz = mdVelornResultModel::GetItemValues(h, gResultModel, difference);
    const ResultValues vert = mdVelornResultModel::GetItemValues(v, gResultModel, difference);
    // This is the largest single component, not the largest magnitude. With a reference of 40 and
    // a largest component of 8 the scale is 5, so (8, 0) is drawn 40 long and (8, 8) about 57.
    float largest
        = std::max({std::abs(vert.Min), std::abs(vert.Max), std::abs(horz.Min), std::abs(horz.Max)});
    // During a slide show the length scale does not follow the range of the step being drawn.
    if (bSlideShow)
        largest = fMaxVector;

    if (vector.Scale <= 0 || vector.Fiducial == 0)
        return;
    const int32_t reference = transformer.MmToDevice(vector.Scale * 0.1, 0).x();
    float scale = float(reference);
    // A scale beyond the Single range (a largest value of almost nothing) is applied as
    // the reference length to the values divided by the largest one.
    float divisor = 1;
    // A Fiducial of 1 makes the reference length stand for a value of one; any other nonzero
    // setting makes it stand for the largest component.
    if (vector.Fiducial != 1) {
        if (largest == 0 || !std::isfinite(largest))
            return;
        const double exact = reference / double(largest);
        if (std::abs(exact) <= std::numeric_limits<float>::max()) {
            scale = static_cast<float>(exact);
            info.VectorScale = scale;
        } else {
            // With a reference of 40 and a largest value of 1e-38 the quotient 4e39 does not fit a
            // Single. The value is then divided first, giving about 1, and multiplied by 40.
            divisor = largest;
            info.VectorScale = exact;
        }
    } else {
        info.VectorScale = scale;
    }
    // A negative window height flips the vertical component, and a height of zero leaves the
    // arrows horizontal.
    const float sign = window.Height() > 0 ? 1.0f : window.Height() < 0 ? -1.0f : 0.0f;

    const gdi::HGDIOBJ oldPen = sceneTools::SelectLinePen(dc, transformer, gSettings.Option.Lines[2]);
    const ResultMesh& mesh = gResultModel.Mesh;
    auto pair = [&](size_t k, float& x, float& y) {
        if (k >= horz.Values.size() || k >= vert.Values.size())
            return false;
        x = horz.Values[k] / divisor;
        y = vert.Values[k] / divisor * sign;
        return true;
    };
    float x = 0;
    float y = 0;
    if (group >= 0) {
        // The k-th value belongs to the k-th element of the item's group at this step.
        const std::vector<QPoint>& points = scene().NodePoints;
        size_t k = 0;
        for (size_t e = 0; e < mesh.Elements().size(); ++e) {
            if (sceneTools::elementGroup(e) != group)
                continue;
            const std::span<const int32_t> nodes = mesh.Elements()[e].Nodes;
            // The value is fetched first because k must advance for every member of the group.
            // Testing the nodes first would skip the increment and shift all later values to the
            // wrong elements.
            if (pair(k++, x, y) && sceneTools::hasNode(nodes, points)) {
                const QPoint center = sceneTools::elementCenter(nodes, points);
                DrawArrow(dc, center.x(), center.y(), x, y, scale);
            }
        }
    } else {
        const std::vector<QPoint>& points = scene().NodePoints;
        for (size_t n = 0; n < points.size(); ++n) {
            if (n < mesh.Present.size() && mesh.Present[n] && pair(n, x, y))
                DrawArrow(dc, points[n].x(), points[n].y(), x, y, scale);
        }
    }
    mdTips::RestoreObject(dc, oldPen);
}

void frmMain::DrawArrow(gdi::DeviceContext& dc, int32_t x, int32_t y, float vx, float vy, float scale)
{
    // The squares are taken in double precision, since a component such as 1e30 would overflow a
    // Single when squared.
    const float half = static_cast<float>(std::sqrt(double(vx) * vx + double(vy) * vy) * scale * 0.5);
    // An infinite or undefined length has no device coordinates to round to.
    if (!std::isfinite(half))
        return;
    const double a = mdApplication::GetAngle(vx, vy);
    const double dx = std::cos(a) * half;
    const double dy = std::sin(a) * half;
    const int32_t tipX = nearest(x + dx);
    const int32_t tipY = nearest(y + dy);
    dc.MoveTo(nearest(x - dx), nearest(y - dy));
    dc.LineTo(tipX, tipY);

    // A head stroke is a quarter of the whole arrow: for an arrow 40 long, half is 20 and each
    // stroke 10.
    const double head = half * 0.5;
    dc.MoveTo(
        nearest(tipX - std::cos(a + kHeadAngle) * head), nearest(tipY - std::sin(a + kHeadAngle) * head));
    dc.LineTo(tipX, tipY);
    dc.LineTo(
        nearest(tipX - std::cos(a - kHeadAngle) * head), nearest(tipY - std::sin(a - kHeadAngle) * head));
}
