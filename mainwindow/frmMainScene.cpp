// The scene painter: one paint of the open result onto a device context, and the
// projection of the nodes and element centres to device points for that paint.
#include "mainwindow/frmMain.h"

#include "core/ParallelTasks.h"
#include "mainwindow/SceneTools.h"
#include "model/ResultModel.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

using sceneTools::nearest;

namespace {

double signOf(double value)
{
    return value > 0 ? 1.0 : value < 0 ? -1.0 : 0.0;
}

// A displacement component of node i: 0 when the list has no finite value for it.
float displacement(const ResultValues& values, size_t i)
{
    if (i >= values.Values.size())
        return 0;
    const float v = values.Values[i];
    return std::isfinite(v) ? v : 0.0f;
}

// A factor as a Single; one beyond the Single range (a largest displacement of almost
// nothing) stays as it is rather than becoming infinite.
double single(double factor)
{
    return std::abs(factor) <= std::numeric_limits<float>::max() ? double(static_cast<float>(factor)) : factor;
}

// Calls each(i) for i from 0 to count - 1, runs of them on several threads.
template <class Each> void forEachRun(size_t count, Each&& each)
{
    constexpr size_t kRun = 1 << 16;
    parallel::RunTasks((count + kRun - 1) / kRun, [&](size_t run) {
        const size_t end = std::min(count, (run + 1) * kRun);
        for (size_t i = run * kRun; i < end; ++i)
            each(i);
    });
}

// Runs one drawing step; a step that fails is abandoned and the paint goes on.
template <class Step> void runStep(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

} // namespace

void frmMain::PaintScene(drawlib::PaintTarget& target, bool printing)
{
    const ResultMesh& mesh = gResultModel.Mesh;
    if (target.Window().Width() == 0 || target.Area().Width() == 0 || mesh.Nodes().empty()
        || mesh.Elements().empty())
        return;

    // A printed page keeps its own points; the caller picks the movie's for its frames.
    const SceneKind callerKind = m_paintKind;
    if (printing)
        m_paintKind = SceneKind::Printer;
    const drawlib::Transformer& transformer = target.Transformer();
    scene().Transformer = transformer;
    if (m_paintKind == SceneKind::Screen)
        cTransformer = transformer;

    gdi::DeviceContext& dc = target.hDC();
    const int32_t saved = dc.SaveDC();

    PaintInfo info;
    info.Printing = printing;
    info.BackgroundBrush = printing
        ? std::static_pointer_cast<const gdi::Brush>(gdi::GetStockObject(gdi::WHITE_BRUSH))
        : gdi::CreateSolidBrush(gdi::GetSysColor(gdi::COLOR_WINDOW));

    runStep([&] { ProjectNodes(transformer, target.Window(), info); });
    if (!gResultModel.LineElementsOnly)
        runStep([&] { DrawContourBands(dc, info); });
    runStep([&] { DrawMesh(dc, info, transformer); });
    const DisplacementSettings& displacement = gSettings.Displacement;
    if (displacement.Original && displacement.Fiducial != 0 && !gResultModel.NoDisplacement)
        runStep([&] { DrawOriginalMesh(dc, transformer); });
    runStep([&] { DrawVectors(dc, transformer, target.Window(), info); });
    if (gSettings.Value.Disp)
        runStep([&] { DrawNodeValues(dc, target.hAttribDC(), transformer); });
    runStep([&] { DrawLegends(dc, target.hAttribDC(), transformer, target.Area(), info); });
    if (bSlideShow && gSettings.SlideShow.PaintHeader)
        runStep([&] { DrawSlideCaption(dc); });

    dc.RestoreDC(saved);
    m_paintKind = callerKind;
}

void frmMain::ProjectNodes(
    const drawlib::Transformer& transformer, const drawlib::ViewWindow& window, PaintInfo& info)
{
    SceneState& state = scene();
    const ResultMesh& mesh = gResultModel.Mesh;
    const std::vector<ResultNode>& nodes = mesh.Nodes();
    const DisplacementSettings& settings = gSettings.Displacement;
    const sceneTools::ModelMapper mapper(transformer);

    // Fiducial values outside 0 to 3 are drawn as 0: undisplaced.
    const int32_t mode = settings.Fiducial >= 0 && settings.Fiducial <= 3 ? settings.Fiducial : 0;
    // The model's own displacement lists where it holds them as they are drawn: no copy of
    // a list of the mesh's size is made.
    const bool difference = gSettings.Difference.ApplyDisplacement;
    auto list = [&](int32_t component, ResultValues& answered) -> const ResultValues& {
        if (mode == 0)
            return answered;
        if (!difference)
            if (const ResultValues* held = mdVelornResultModel::HeldDisplacementValues(component, gResultModel))
                return *held;
        answered = mdVelornResultModel::GetDisplacementValues(component, gResultModel, difference);
        return answered;
    };
    ResultValues dxAnswered;
    ResultValues dyAnswered;
    const ResultValues& dx = list(0, dxAnswered);
    const ResultValues& dy = list(1, dyAnswered);

    const QPoint reference = transformer.MmToDevice(settings.Scale * 0.1, settings.Scale * 0.1);
    const double rx = reference.x();
    const double ry = reference.y() * signOf(window.Height());

    double fx = 0; // device units per unit of displacement, modes 1 and 2
    double fy = 0;
    if (mode == 1) {
        fx = rx;
        fy = ry;
    } else if (mode == 2) {
        float m = std::max({std::abs(dx.Max), std::abs(dx.Min), std::abs(dy.Max), std::abs(dy.Min)});
        if (bSlideShow)
            m = fMaxDisplacement;
        if (m != 0 && std::isfinite(m)) {
            fx = single(rx / m);
            fy = single(ry / m);
        }
    }
    info.DisplacementScale = mode == 3 ? transformer.ModelLengthToDevice(1.0, 0).x() : fx;

    // Device offset of a displacement d under factor f: a Long reference length times a
    // Single (mode 1) is a Double, a Single factor times a Single (mode 2) a Single.
    const bool singleFactors = mode == 2 && std::abs(fx) <= std::numeric_limits<float>::max()
        && std::abs(fy) <= std::numeric_limits<float>::max();
    auto offset = [singleFactors](double f, float d) {
        return singleFactors ? double(static_cast<float>(f) * d) : f * d;
    };

    std::vector<QPoint>& points = state.NodePoints;
    points.resize(nodes.size());
    forEachRun(nodes.size(), [&](size_t i) {
        const ResultNode& node = nodes[i];
        if (mode == 3) {
            // Single sums, as the model's coordinates and displacements are.
            points[i] = mapper.map(node.X + displacement(dx, i), node.Y + displacement(dy, i));
        } else if (mode == 0) {
            points[i] = mapper.map(node.X, node.Y);
        } else {
            const QPoint p = mapper.map(node.X, node.Y);
            points[i] = QPoint(nearest(offset(fx, displacement(dx, i)) + p.x()),
                               nearest(offset(fy, displacement(dy, i)) + p.y()));
        }
    });
}

QPoint frmMain::ElementCenter(size_t e) const
{
    const ResultMesh& mesh = gResultModel.Mesh;
    return e < mesh.Elements().size() ? sceneTools::elementCenter(mesh.Elements()[e].Nodes, NodePoints()) : QPoint();
}
