// Picking: the node or element at a point of the view, or those inside a rectangle, into
// the pick list, on the node points of the last screen paint.
#include "mainwindow/frmMain.h"

#include "core/mdApplicationDraw.h"
#include "model/ResultModel.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Region.h"
#include "platform/pelsk/pelsklib.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// What the current contour item picks: nodes, or the elements of its group.
struct PickTarget
{
    int32_t kind = pickNothing;
    int32_t group = -1;
};

// A negative group selects nodes; zero or above selects the elements carrying that group number,
// so a target of elements never has a negative group.
PickTarget currentTarget(const ResultModel &model)
{
    const int32_t item = model.CurrentItem;
    if (item < 0 || size_t(item) >= model.Items.size())
        return {};
    const int32_t group = model.Items[size_t(item)].Group;
    return {group < 0 ? pickNodes : pickElements, group};
}

bool isPresentNode(const ResultMesh &mesh, size_t node)
{
    return node < mesh.Present.size() && mesh.Present[node] != 0;
}

// The group passed must not be negative, or absent elements would match.
bool isInGroup(const ResultMesh &mesh, size_t element, int32_t group)
{
    return element < mesh.Group.size() && mesh.Group[element] == group;
}

// The device points of the element's nodes in node order; false when a node has none.
bool elementOutline(const ResultElement &element, const std::vector<QPoint> &points,
                    std::vector<QPoint> &outline)
{
    outline.clear();
    for (int32_t node : element.Nodes) {
        if (node < 0 || size_t(node) >= points.size())
            return false;
        outline.push_back(points[size_t(node)]);
    }
    return true;
}

double distance(const QPoint &a, const QPoint &b)
{
    // Converted before subtracting, so far-off points cannot overflow an integer difference.
    return std::hypot(double(a.x()) - b.x(), double(a.y()) - b.y());
}

// The polygon test of a region in the alternate fill mode; fewer than 3 points hold nothing.
bool polygonHolds(const std::vector<QPoint> &outline, const QPoint &point)
{
    return outline.size() >= 3
           && gdi::Region::CreatePolygonRgn(outline, gdi::ALTERNATE).PtInRegion(point.x(), point.y());
}

// A line element is hit near its segment, any other element inside its polygon.
bool elementHit(const std::vector<QPoint> &outline, const QPoint &point, int32_t tol)
{
    if (outline.size() == 2) {
        const std::array<double, 2> x{double(outline[0].x()), double(outline[1].x())};
        const std::array<double, 2> y{double(outline[0].y()), double(outline[1].y())};
        return pelsk::NodeOnLine(x, y, point.x(), point.y(), 2.0 * tol) != 0;
    }
    return polygonHolds(outline, point);
}

// Flags of the numbers in the list that lie below count.
std::vector<bool> flagsOf(const clsMouse &list, size_t count)
{
    // A number listed twice sets one flag, and negative numbers or those at or above count are
    // dropped.
    std::vector<bool> flags(count, false);
    for (int32_t index = 0; index < list.Count(); ++index) {
        const int32_t number = list.Item(index);
        if (number >= 0 && size_t(number) < count)
            flags[size_t(number)] = true;
    }
    return flags;
}

} // namespace

// Turns the list into flags, changes the flag of the hit and rebuilds the list from them, which
// leaves it ascending and without duplicates. A miss empties the list in mode 0 and keeps it in
// modes 1 and 2.
void frmMain::PickObject(int32_t mode, const QPoint &point, int32_t tol)
{
    const ResultMesh &mesh = gResultModel.Mesh;
    const std::vector<QPoint> &points = NodePoints();
    const PickTarget target = currentTarget(gResultModel);
    // When the item picks nothing, the kept numbers go back under the type they had, read here
    // before the list is cleared.
    const int32_t kind = target.kind != pickNothing ? target.kind : cMouse.ObjectType();

    // Large enough for node and element numbers alike: 100 nodes and 80 elements give 101 flags.
    std::vector<bool> flags(std::max(mesh.Nodes().size(), mesh.Elements().size()) + 1, false);
    if (mode == 1 || mode == 2)
        flags = flagsOf(cMouse, flags.size());
    cMouse.Clear();

    int32_t hit = -1;
    if (target.kind == pickNodes) {
        // Stays infinite when no node is present, which the reach test below turns into a miss.
        double best = std::numeric_limits<double>::infinity();
        const size_t count = std::min(points.size(), mesh.Nodes().size());
        for (size_t node = 0; node < count; ++node) {
            if (!isPresentNode(mesh, node))
                continue;
            const double d = distance(points[node], point);
            // Strictly less, so of several nodes on the same point the lowest number wins.
            if (d < best) {
                best = d;
                hit = int32_t(node);
            }
        }
        // With a tolerance of 4, a node 8 pixels away is still hit.
        if (best > 2.0 * tol)
            hit = -1;
    } else if (target.kind == pickElements) {
        std::vector<QPoint> outline;
        const auto &elements = mesh.Elements();
        // The first element hit in number order is taken, not the nearest one.
        for (size_t e = 0; e < elements.size() && hit < 0; ++e) {
            if (isInGroup(mesh, e, target.group) && elementOutline(elements[e], points, outline)
                && elementHit(outline, point, tol))
                hit = int32_t(e);
        }
    }

    if (hit >= 0)
        flags[size_t(hit)] = mode == 2 ? !flags[size_t(hit)] : true;
    for (size_t number = 0; number < flags.size(); ++number) {
        if (flags[number])
            cMouse.Add(int32_t(number), kind);
    }
}

void frmMain::PickObjectsInRect(int32_t mode, const std::array<int32_t, 4> &corners, int32_t tol)
{
    if (mode == 0)
        cMouse.Clear();
    const ResultMesh &mesh = gResultModel.Mesh;
    const std::vector<QPoint> &points = NodePoints();
    const PickTarget target = currentTarget(gResultModel);
    const size_t count = target.kind == pickElements ? mesh.Elements().size() : mesh.Nodes().size();
    // Taken before the list is emptied; modes 1 and 2 combine it with the rectangle.
    const std::vector<bool> previous = flagsOf(cMouse, count);
    cMouse.Clear();
    // Such an item leaves the list empty in every mode.
    if (target.kind == pickNothing)
        return;

    const auto [x1, y1, x2, y2] = corners;
    // The corners come in drag order, so they are sorted before widening: (50, 80) to (20, 10)
    // with a tolerance of 4 gives 16, 6, 54, 84.
    const gdi::RECT rect{std::min(x1, x2) - tol, std::min(y1, y2) - tol, std::max(x1, x2) + tol,
                         std::max(y1, y2) + tol};
    // Tested once per node, as neighbouring elements can share nodes.
    std::vector<bool> inside(points.size());
    for (size_t node = 0; node < points.size(); ++node)
        inside[node] = mdApplication::IsPointInRect(rect, points[node]);

    // Mode 1 keeps or adds; mode 2 keeps what holds on just one side: a picked number inside the
    // rectangle is dropped, one outside stays. Numbers not passed here, such as absent nodes or
    // elements of other groups, leave the list in every mode.
    auto pick = [&](size_t number, bool in) {
        const bool flag = mode == 1 ? previous[number] || in : mode == 2 ? previous[number] != in : in;
        if (flag)
            cMouse.Add(int32_t(number), target.kind);
    };
    if (target.kind == pickNodes) {
        for (size_t node = 0; node < count; ++node) {
            if (isPresentNode(mesh, node))
                pick(node, node < inside.size() && inside[node]);
        }
        return;
    }
    const auto &elements = mesh.Elements();
    for (size_t e = 0; e < count; ++e) {
        if (!isInGroup(mesh, e, target.group))
            continue;
        // An element without nodes has no place on the view, so no rectangle holds it.
        const auto &nodes = elements[e].Nodes;
        // Every node must be inside; an element the rectangle merely crosses is not taken.
        const bool in = !nodes.empty() && std::all_of(nodes.begin(), nodes.end(), [&](int32_t node) {
            return node >= 0 && size_t(node) < inside.size() && inside[size_t(node)];
        });
        pick(e, in);
    }
}

// Leaves the pick list alone and returns the lowest-numbered element of the group whose polygon
// holds the point, or -1. Lines get no segment test here, so a two-node element is never found.
int32_t frmMain::PickElementAt(int32_t x, int32_t y, int32_t group) const
{
    // A negative group marks absent elements, which are never picked.
    if (group < 0)
        return -1;
    const ResultMesh &mesh = gResultModel.Mesh;
    const auto &elements = mesh.Elements();
    std::vector<QPoint> outline;
    for (size_t e = 0; e < elements.size(); ++e) {
        if (isInGroup(mesh, e, group) && elementOutline(elements[e], NodePoints(), outline)
            && polygonHolds(outline, QPoint(x, y)))
            return int32_t(e);
    }
    return -1;
}

int32_t frmMain::PickNearestNode(int32_t x, int32_t y, int32_t maxDist) const
{
    const std::vector<QPoint> &points = NodePoints();
    double best = std::max(cDocument->Viewport().Width(), gdi::screenWidth());
    int32_t nearest = -1;
    for (size_t node = 0; node < points.size(); ++node) {
        const double d = distance(points[node], QPoint(x, y));
        if (d < best) {
            best = d;
            nearest = int32_t(node);
        }
    }
    // The limit is exclusive: with maxDist 8 a node exactly 8 pixels away gives -1, and maxDist 0
    // finds nothing.
    return nearest >= 0 && best < maxDist ? nearest : -1;
}
