// The mesh as lines: the element sides of the drawn (displaced) shape, the line
// elements, and the undisplaced mesh for comparison.
#include "mainwindow/frmMain.h"

#include "core/ParallelTasks.h"
#include "core/mdTipsDraw.h"
#include "mainwindow/SceneStrips.h"
#include "mainwindow/SceneTools.h"
#include "model/ResultModel.h"

#include <optional>

using sceneTools::isNode;

namespace {

// Calls line(from, to) for the sides of element e that DrawElementSides draws, in order.
template <class Line>
void forEachSide(const ResultMesh& mesh, size_t e, const std::vector<QPoint>& points, bool allSides, Line&& line)
{
    const std::span<const int32_t> nodes = mesh.Elements()[e].Nodes;
    const std::span<const int32_t> neighbours = mesh.ElementNeighbours(int32_t(e));
    const size_t n = nodes.size();
    for (size_t k = 0; k < n; ++k) {
        const int32_t across = k < neighbours.size() ? neighbours[k] : -1;
        const bool draw = allSides ? across < int32_t(e) : across < 0;
        const int32_t from = nodes[k];
        const int32_t to = nodes[k + 1 < n ? k + 1 : 0];
        if (draw && isNode(from, points) && isNode(to, points))
            line(points[size_t(from)], points[size_t(to)]);
    }
}

// One pass of DrawMesh over the elements: calls line(from, to) for the lines that element
// e adds, in order. The first pass draws the element sides, the second the line elements.
template <class Line>
void forEachMeshLine(int pass, size_t e, const std::vector<QPoint>& points, bool allSides, Line&& line)
{
    const ResultMesh& mesh = gResultModel.Mesh;
    if (sceneTools::elementGroup(e) < 0)
        return;
    const std::span<const int32_t> nodes = mesh.Elements()[e].Nodes;
    if (pass == 0) {
        // With every side, line elements are left to their own pen in the second pass.
        if (!allSides || nodes.size() > 2)
            forEachSide(mesh, e, points, allSides, line);
    } else if (nodes.size() == 2 && isNode(nodes[0], points) && isNode(nodes[1], points)) {
        line(points[size_t(nodes[0])], points[size_t(nodes[1])]);
    }
}

} // namespace

void frmMain::DrawElementSides(
    gdi::DeviceContext& dc, size_t e, const std::vector<QPoint>& points, bool allSides)
{
    forEachSide(gResultModel.Mesh, e, points, allSides, [&](const QPoint& p0, const QPoint& p1) {
        dc.MoveTo(p0.x(), p0.y());
        dc.LineTo(p1.x(), p1.y());
    });
}

void frmMain::DrawMesh(gdi::DeviceContext& dc, PaintInfo& info, const drawlib::Transformer& transformer)
{
    const ResultMesh& mesh = gResultModel.Mesh;
    const size_t elementCount = mesh.Elements().size();
    const std::vector<QPoint>& points = scene().NodePoints;
    const bool allSides = gSettings.Mesh;

    for (int pass = 0; pass < 2; ++pass) {
        const gdi::HGDIOBJ oldPen
            = sceneTools::SelectLinePen(dc, transformer, gSettings.Option.Lines[pass == 0 ? 0 : 3]);
        if (!dc.lineRaster(QRect())) {
            for (size_t e = 0; e < elementCount; ++e)
                forEachMeshLine(pass, e, points, allSides, [&](const QPoint& p0, const QPoint& p1) {
                    dc.MoveTo(p0.x(), p0.y());
                    dc.LineTo(p1.x(), p1.y());
                });
            mdTips::RestoreObject(dc, oldPen);
            continue;
        }
        // Lines drawn by the device context's rasterizer: the strips of rows on several
        // threads, each strip's lines in element order, as one thread would draw them.
        const SceneStrips& strips = SceneStrips::of(info, dc, mesh, points);
        parallel::RunTasks(strips.count(), [&](size_t s) {
            std::optional<gdi::ImageRaster> raster = dc.lineRaster(strips.rows(s));
            strips.forEach(s, [&](size_t e) {
                forEachMeshLine(pass, e, points, allSides,
                                [&](const QPoint& p0, const QPoint& p1) { raster->line(p0, p1); });
            });
        });
        // The current position ends where the last line ends.
        std::optional<QPoint> end;
        for (size_t e = elementCount; e-- > 0 && !end;)
            forEachMeshLine(pass, e, points, allSides, [&](const QPoint&, const QPoint& p1) { end = p1; });
        if (end)
            dc.MoveTo(end->x(), end->y());
        mdTips::RestoreObject(dc, oldPen);
    }
}

void frmMain::DrawOriginalMesh(gdi::DeviceContext& dc, const drawlib::Transformer& transformer)
{
    const ResultMesh& mesh = gResultModel.Mesh;
    const std::vector<ResultNode>& nodes = mesh.Nodes();
    const ResultElementList elements = mesh.Elements();

    const gdi::HGDIOBJ oldPen = sceneTools::SelectLinePen(dc, transformer, gSettings.Option.Lines[1]);
    const sceneTools::ModelMapper mapper(transformer);
    std::vector<QPoint> points(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        points[i] = mapper.map(nodes[i].X, nodes[i].Y);
    for (size_t e = 0; e < elements.size(); ++e) {
        if (sceneTools::elementGroup(e) < 0)
            continue;
        // A line element that is its own neighbour across both sides would never be drawn
        // here, having no line pass of its own: it counts as having none.
        const std::span<const int32_t> ends = elements[e].Nodes;
        const std::span<const int32_t> neighbours = mesh.ElementNeighbours(int32_t(e));
        if (ends.size() == 2 && neighbours.size() == 2 && neighbours[0] == int32_t(e)
            && neighbours[1] == int32_t(e)) {
            if (isNode(ends[0], points) && isNode(ends[1], points)) {
                const QPoint& p0 = points[size_t(ends[0])];
                const QPoint& p1 = points[size_t(ends[1])];
                dc.MoveTo(p0.x(), p0.y());
                dc.LineTo(p1.x(), p1.y());
                dc.LineTo(p0.x(), p0.y());
            }
            continue;
        }
        DrawElementSides(dc, e, points, gSettings.Mesh);
    }
    mdTips::RestoreObject(dc, oldPen);
}
