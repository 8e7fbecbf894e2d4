// The mesh as lines: the element sides of the drawn (displaced) shape, the line
// elements, and the undisplaced mesh for comparison.
#include "mainwindow/frmMain.h"

#include "core/mdTipsDraw.h"
#include "mainwindow/SceneTools.h"
#include "model/ResultModel.h"

using sceneTools::isNode;

void frmMain::DrawElementSides(
    gdi::DeviceContext& dc, size_t e, const std::vector<QPoint>& points, bool allSides)
{
    const ResultMesh& mesh = gResultModel.Mesh;
    const std::span<const int32_t> nodes = mesh.Elements()[e].Nodes;
    const std::span<const int32_t> neighbours = mesh.ElementNeighbours(int32_t(e));
    const size_t n = nodes.size();
    for (size_t k = 0; k < n; ++k) {
        const int32_t across = k < neighbours.size() ? neighbours[k] : -1;
        const bool draw = allSides ? across < int32_t(e) : across < 0;
        const int32_t from = nodes[k];
        const int32_t to = nodes[k + 1 < n ? k + 1 : 0];
        if (!draw || !isNode(from, points) || !isNode(to, points))
            continue;
        const QPoint& p0 = points[size_t(from)];
        const QPoint& p1 = points[size_t(to)];
        dc.MoveTo(p0.x(), p0.y());
        dc.LineTo(p1.x(), p1.y());
    }
}

void frmMain::DrawMesh(gdi::DeviceContext& dc, PaintInfo&, const drawlib::Transformer& transformer)
{
    const ResultMesh& mesh = gResultModel.Mesh;
    const std::vector<ResultElement>& elements = mesh.Elements();
    const std::vector<QPoint>& points = scene().NodePoints;
    const bool allSides = gSettings.Mesh;

    gdi::HGDIOBJ oldPen = sceneTools::SelectLinePen(dc, transformer, gSettings.Option.Lines[0]);
    for (size_t e = 0; e < elements.size(); ++e) {
        // With every side, line elements are left to their own pen below.
        if (sceneTools::elementGroup(e) >= 0 && (!allSides || elements[e].Nodes.size() > 2))
            DrawElementSides(dc, e, points, allSides);
    }
    mdTips::RestoreObject(dc, oldPen);

    oldPen = sceneTools::SelectLinePen(dc, transformer, gSettings.Option.Lines[3]);
    for (size_t e = 0; e < elements.size(); ++e) {
        const std::span<const int32_t> nodes = elements[e].Nodes;
        if (sceneTools::elementGroup(e) < 0 || nodes.size() != 2 || !isNode(nodes[0], points)
            || !isNode(nodes[1], points))
            continue;
        const QPoint& p0 = points[size_t(nodes[0])];
        const QPoint& p1 = points[size_t(nodes[1])];
        dc.MoveTo(p0.x(), p0.y());
        dc.LineTo(p1.x(), p1.y());
    }
    mdTips::RestoreObject(dc, oldPen);
}

void frmMain::DrawOriginalMesh(gdi::DeviceContext& dc, const drawlib::Transformer& transformer)
{
    const ResultMesh& mesh = gResultModel.Mesh;
    const std::vector<ResultNode>& nodes = mesh.Nodes();
    const std::vector<ResultElement>& elements = mesh.Elements();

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
