// Graph building: the time history (one series per pick, one point per step) and the
// distribution (one series per step, one point per pick along the picked line) of the
// open result's current item, read straight from the result file under the progress
// window. The main window's model is only read.
#include "graph/frmGraph.h"

#include "core/AppSettings.h"
#include "core/SelectionSortOrder.h"
#include "core/WorkProgress.h"
#include "core/clsMouse.h"
#include "core/mdApplication.h"
#include "core/mdTips.h"
#include "graph/clsPlot.h"
#include "model/ItemValueReader.h"
#include "model/ResultModel.h"
#include "platform/vb/MsgBox.h"

#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The standard step the plotted values are taken against, -1 for plain values.
int32_t DifferenceStep()
{
    const DifferenceSettings &difference = gSettings.Difference;
    return difference.ApplyContour && difference.StandardStep >= 0 ? difference.StandardStep : -1;
}

// A graph is built only of a current item of the result and of picks of its kind that lie
// in the mesh: node picks of a nodal item, element picks of an element item.
bool PicksFitItem(const ResultModel &model, int32_t objectType, const std::vector<int32_t> &ids)
{
    const int32_t item = model.CurrentItem;
    if (item < 0 || item >= model.ItemCount || static_cast<size_t>(item) >= model.Items.size())
        return false;
    const bool nodes = objectType == pickNodes;
    if (nodes != (model.Items[static_cast<size_t>(item)].Group < 0))
        return false;
    const size_t limit = nodes ? model.Mesh.Nodes().size() : model.Mesh.Elements().size();
    return std::all_of(ids.begin(), ids.end(),
                       [limit](int32_t id) { return id >= 0 && static_cast<size_t>(id) < limit; });
}

// The steps' elapsed times, taken when the build starts.
std::vector<float> StepTimes(const ResultModel &model)
{
    std::vector<float> times;
    const size_t steps = std::min(static_cast<size_t>(std::max(model.StepCount, 0)), model.Steps.size());
    for (size_t s = 0; s < steps; ++s)
        times.push_back(model.Steps[s].Time);
    return times;
}

QString ProgressText(int32_t done, int32_t total)
{
    return QStringLiteral("グラフを作成しています。 (%1 / %2)").arg(done).arg(total);
}

} // namespace

void frmGraph::Initialize(int32_t eType, const clsMouse &cMouse)
{
    bUpdating = true;
    m_graphType = eType;
    bool built = true;
    bool failed = false;
    try {
        if (eType == 0)
            built = BuildHistoryGraph(cMouse);
        else if (eType == 1)
            built = BuildDistributionGraph(cMouse);
        if (built) {
            lstLegend->clear();
            for (int32_t i = 1; i <= cPlotter->DataLegendCount(); ++i) {
                auto *entry = new QListWidgetItem(cPlotter->DataLabel(i), lstLegend);
                entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                entry->setCheckState(Qt::Checked);
            }
            lstLegend->setCurrentRow(0);
        }
    } catch (const std::exception &) {
        // Out of memory (millions of picks over thousands of steps).
        built = false;
        failed = true;
    }
    bUpdating = false;
    if (!built) {
        // A cancelled or failed build leaves no window behind.
        cPlotter->DataLegendClear();
        lstLegend->clear();
        hide();
        if (failed)
            mdApplication::ShowMessage(QStringLiteral("グラフを作成することができません。"), vb::vbCritical);
        close();
        return;
    }
    picScreen_Resize();
    // Told once, over the graph of the steps that could be read.
    if (m_unreadableStep >= 0)
        mdApplication::ShowMessage(mdApplication::UnreadableStepMessage(m_unreadableStep)
                                       + QStringLiteral("\r\n読み込めないステップはグラフに含まれていません。"),
                                   vb::vbExclamation | vb::vbOKOnly);
}

frmGraph::GraphPickRecord frmGraph::GetPickRecord(const clsMouse &cMouse)
{
    GraphPickRecord pick;
    pick.ObjectType = cMouse.ObjectType();
    pick.Count = cMouse.Count();
    pick.Ids.reserve(static_cast<size_t>(pick.Count));
    for (int32_t i = 0; i < pick.Count; ++i)
        pick.Ids.push_back(cMouse.Item(i));
    return pick;
}

bool frmGraph::BuildHistoryGraph(const clsMouse &cMouse)
{
    m_invalid = cMouse.Count() == 0;
    if (m_invalid)
        return true;
    const GraphPickRecord pick = GetPickRecord(cMouse);
    const ResultModel &model = gResultModel;
    if (!PicksFitItem(model, pick.ObjectType, pick.Ids))
        return true;
    const int32_t item = model.CurrentItem;
    strItemName = model.Items[static_cast<size_t>(item)].Name;

    clsPlot &plot = *cPlotter;
    plot.setOrientation(0);
    plot.DataLegendClear();
    const QString prefix = pick.ObjectType == pickNodes ? QStringLiteral("節点 : ") : QStringLiteral("要素 : ");
    for (int32_t k = 0; k < pick.Count; ++k)
        plot.setDataLabel(plot.DataLegendAdd(), prefix + QString::number(int64_t(pick.Ids[k]) + 1));

    // A step that cannot be read is left out of every series, so that each series keeps
    // one point per readable step.
    const std::vector<float> times = StepTimes(model);
    mdVelornResultModel::ItemValueReader reader(model, item, pick.Ids, DifferenceStep());
    const auto steps = static_cast<int32_t>(times.size());
    WorkProgress progress(this, steps, [steps](int32_t done) { return ProgressText(done, steps); });
    std::vector<float> values;
    for (int32_t s = 0; s < steps; ++s) {
        if (reader.Read(s, values)) {
            for (int32_t k = 0; k < pick.Count; ++k)
                plot.DataAdd(k + 1, times[static_cast<size_t>(s)], values[static_cast<size_t>(k)]);
        } else if (m_unreadableStep < 0) {
            m_unreadableStep = s;
        }
        if (!progress.advance(s + 1))
            return false;
    }
    setWindowTitle(strItemName + QStringLiteral(" 時系列図"));
    return true;
}

bool frmGraph::BuildDistributionGraph(const clsMouse &cMouse)
{
    m_invalid = cMouse.Count() == 0;
    if (m_invalid)
        return true;
    GraphPickRecord pick = GetPickRecord(cMouse);
    const ResultModel &model = gResultModel;
    if (!PicksFitItem(model, pick.ObjectType, pick.Ids))
        return true;
    const int32_t item = model.CurrentItem;
    strItemName = model.Items[static_cast<size_t>(item)].Name;

    std::vector<float> positions;
    int32_t axis = 0;
    SortPicksAlongLine(pick, positions, axis);
    clsPlot &plot = *cPlotter;
    plot.setOrientation(axis == 1 ? 0 : 1);
    plot.DataLegendClear();

    // A step that cannot be read has no series.
    const auto steps = static_cast<int32_t>(StepTimes(model).size());
    mdVelornResultModel::ItemValueReader reader(model, item, pick.Ids, DifferenceStep());
    WorkProgress progress(this, steps, [steps](int32_t done) { return ProgressText(done, steps); });
    std::vector<float> values;
    for (int32_t s = 0; s < steps; ++s) {
        if (reader.Read(s, values)) {
            const int32_t series = plot.DataLegendAdd();
            plot.setDataLabel(series, QStringLiteral("ステップ : ") + QString::number(s + 1));
            for (int32_t k = 0; k < pick.Count; ++k)
                plot.DataAdd(series, positions[static_cast<size_t>(k)], values[static_cast<size_t>(k)]);
        } else if (m_unreadableStep < 0) {
            m_unreadableStep = s;
        }
        if (!progress.advance(s + 1))
            return false;
    }
    setWindowTitle(strItemName + QStringLiteral(" 分布図"));
    return true;
}

void frmGraph::SortPicksAlongLine(GraphPickRecord &pick, std::vector<float> &positions, int32_t &axis)
{
    // Coordinates do not depend on the step: the main window's mesh gives them.
    const ResultMesh &mesh = gResultModel.Mesh;
    const auto count = static_cast<size_t>(pick.Count);
    std::vector<float> x(count);
    std::vector<float> y(count);
    for (size_t i = 0; i < count; ++i) {
        const auto id = static_cast<size_t>(pick.Ids[i]);
        if (pick.ObjectType == pickNodes) {
            x[i] = mesh.Nodes()[id].X;
            y[i] = mesh.Nodes()[id].Y;
        } else {
            x[i] = mesh.Elements()[id].CenterX();
            y[i] = mesh.Elements()[id].CenterY();
        }
    }
    float maxX = -1E+20f;
    float minX = 1E+20f;
    float maxY = -1E+20f;
    float minY = 1E+20f;
    for (size_t i = 0; i < count; ++i) {
        maxX = mdTips::Max(maxX, x[i]);
        minX = mdTips::Min(minX, x[i]);
        maxY = mdTips::Max(maxY, y[i]);
        minY = mdTips::Min(minY, y[i]);
    }
    const float dx = maxX - minX;
    const float dy = maxY - minY;
    axis = dx > dy ? 1 : 2;
    const std::vector<float> &key = axis == 1 ? x : y;

    // Ascending x or descending y, in the order a selection sort with exchanges leaves
    // (picks on one coordinate need not keep their pick order). A coordinate that is no
    // number goes last.
    const std::vector<size_t> order = SelectionSortOrder(SortRanks(count, [&key, axis](size_t a, size_t b) {
        if (std::isnan(key[a]) || std::isnan(key[b]))
            return !std::isnan(key[a]);
        return axis == 1 ? key[a] < key[b] : key[a] > key[b];
    }));
    std::vector<int32_t> ids(count);
    positions.assign(count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        ids[i] = pick.Ids[order[i]];
        positions[i] = key[order[i]];
    }
    pick.Ids = std::move(ids);
}
