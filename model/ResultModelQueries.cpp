// Value queries on a loaded model: node values, displacements, item values and
// differences against the standard step.
#include "model/ResultModel.h"

#include "model/ResultModelPrivate.h"

#include <algorithm>

namespace mdVelornResultModel {
namespace {

using detail::kScanMax;
using detail::kScanMin;

// Differences are taken in double precision and kept as Singles.
float Difference(float a, float b)
{
    return detail::toSingle(double(a) - double(b));
}

void Extend(ResultValues &r, float v)
{
    if (v > r.Max)
        r.Max = v;
    if (v < r.Min)
        r.Min = v;
}

ResultValues Zeros(int32_t count)
{
    ResultValues r;
    r.Count = std::max(count, 0);
    r.Values.assign(static_cast<size_t>(r.Count), 0.0f);
    return r;
}

// Values of an element item's group spread over the elements in the order of the states
// they were listed with (0 for every other element).
std::vector<float> ElementValues(int32_t group, const ResultMesh &mesh,
                                 const std::vector<int32_t> &states, const ResultValues &values)
{
    std::vector<float> out(static_cast<size_t>(mesh.ElementCount), 0.0f);
    size_t k = 0;
    for (size_t e = 0; e < out.size() && e < states.size(); ++e) {
        if (states[e] != group)
            continue;
        out[e] = k < values.Values.size() ? values.Values[k] : 0.0f;
        ++k;
    }
    return out;
}

// Element values averaged over every element using each node: every element adds its
// value to its nodes in element order, so each node's sum runs in the order of its uses.
ResultValues NodeAverages(const std::vector<float> &elementValue, const ResultMesh &mesh)
{
    ResultValues r = Zeros(mesh.NodeCount);
    r.Max = kScanMax;
    r.Min = kScanMin;
    const ResultMeshShape &shape = *mesh.Shape;
    const auto nodes = static_cast<uint32_t>(std::min(r.Values.size(), shape.Nodes.size()));
    std::vector<int32_t> uses(nodes, 0);
    for (size_t e = 0; e < shape.ElementCount(); ++e) {
        for (const int32_t n : shape.NodesOf(e)) {
            if (static_cast<uint32_t>(n) >= nodes)
                continue;
            r.Values[static_cast<size_t>(n)] += elementValue[e];
            ++uses[static_cast<size_t>(n)];
        }
    }
    for (size_t n = 0; n < nodes; ++n) {
        if (uses[n] < 1)
            continue;
        r.Values[n] = static_cast<float>(double(r.Values[n]) / uses[n]);
        Extend(r, r.Values[n]);
    }
    if (r.Min > r.Max)
        r.Max = r.Min = 0;
    return r;
}

bool IsItem(int32_t item, const ResultModel &model)
{
    return item >= 0 && item < model.ItemCount && static_cast<size_t>(item) < model.Items.size()
           && static_cast<size_t>(item) < model.Values.size()
           && static_cast<size_t>(item) < model.BaseValues.size();
}

} // namespace

ResultValues GetNodeValues(bool bDifference, const ResultMesh &mesh)
{
    ResultValues r = Zeros(mesh.NodeCount);
    const size_t nodes = std::min({r.Values.size(), mesh.Value.size(), mesh.Present.size()});
    if (!bDifference) {
        std::copy_n(mesh.Value.begin(), nodes, r.Values.begin());
        r.Max = mesh.Max;
        r.Min = mesh.Min;
        return r;
    }
    r.Max = kScanMax;
    r.Min = kScanMin;
    for (size_t n = 0; n < nodes; ++n) {
        if (!mesh.Present[n])
            continue;
        r.Values[n] = Difference(mesh.Value[n], n < mesh.BaseValue.size() ? mesh.BaseValue[n] : 0.0f);
        Extend(r, r.Values[n]);
    }
    return r;
}

ResultValues GetDisplacementX(const ResultModel &model, bool bDifference)
{
    return GetDisplacementValues(0, model, bDifference);
}

ResultValues GetDisplacementY(const ResultModel &model, bool bDifference)
{
    return GetDisplacementValues(1, model, bDifference);
}

const ResultValues *HeldDisplacementValues(int32_t component, const ResultModel &model)
{
    const int32_t item = component != 0 ? model.DispYItem : model.DispXItem;
    if (!IsItem(item, model) || model.Items[static_cast<size_t>(item)].Group >= 0)
        return nullptr;
    return &model.Values[static_cast<size_t>(item)];
}

ResultValues GetDisplacementValues(int32_t component, const ResultModel &model, bool bDifference)
{
    const int32_t item = component != 0 ? model.DispYItem : model.DispXItem;
    if (!IsItem(item, model))
        return Zeros(model.Mesh.NodeCount);
    const auto i = static_cast<size_t>(item);
    const int32_t group = model.Items[i].Group;
    ResultValues current = group < 0 ? model.Values[i]
                                     : ElementToNodeValues(model.Values[i], model.Mesh, group);
    if (!bDifference)
        return current;
    // The standard values of an element item belong to the elements by their states at
    // the standard step.
    const ResultValues standard =
        group < 0 ? model.BaseValues[i]
                  : NodeAverages(ElementValues(group, model.Mesh, model.Mesh.BaseGroup,
                                               model.BaseValues[i]),
                                 model.Mesh);
    const size_t n = std::min(current.Values.size(), detail::EntryCount(standard));
    current.Max = kScanMax;
    current.Min = kScanMin;
    for (size_t k = 0; k < n; ++k) {
        current.Values[k] = Difference(current.Values[k], detail::Entry(standard, k));
        Extend(current, current.Values[k]);
    }
    return current;
}

ResultValues GetItemValues(int32_t item, const ResultModel &model, bool bDifference)
{
    if (!IsItem(item, model))
        return ResultValues{};
    if (bDifference)
        return GetItemDifference(item, model);
    return model.Values[static_cast<size_t>(item)];
}

ResultValues GetItemDifference(int32_t item, const ResultModel &model)
{
    if (!IsItem(item, model))
        return ResultValues{};
    const ResultValues &current = model.Values[static_cast<size_t>(item)];
    const ResultValues &standard = model.BaseValues[static_cast<size_t>(item)];
    const int32_t group = model.Items[static_cast<size_t>(item)].Group;
    // Entries without a standard value keep the current value.
    ResultValues r = current;
    r.Count = static_cast<int32_t>(r.Values.size());
    if (group < 0) {
        const size_t n = std::min(r.Values.size(), detail::EntryCount(standard));
        for (size_t k = 0; k < n; ++k)
            r.Values[k] = Difference(current.Values[k], detail::Entry(standard, k));
    } else {
        // Entry k belongs to the k-th element in the group now, standard entry j to the
        // j-th element in the group at the standard step.
        const std::vector<int32_t> &now = model.Mesh.Group;
        const std::vector<int32_t> &then = model.Mesh.BaseGroup;
        size_t k = 0;
        size_t j = 0;
        for (size_t e = 0; e < now.size() && k < r.Values.size(); ++e) {
            const bool before = e < then.size() && then[e] == group;
            if (now[e] == group) {
                if (before && j < standard.Values.size())
                    r.Values[k] = Difference(current.Values[k], standard.Values[j]);
                ++k;
            }
            j += before;
        }
    }
    r.Max = kScanMax;
    r.Min = kScanMin;
    for (float v : r.Values)
        Extend(r, v);
    if (r.Min > r.Max)
        r.Max = r.Min = 0;
    return r;
}

ResultValues ExpandElementValues(int32_t group, const ResultMesh &mesh, const ResultValues &values)
{
    if (group < 0) {
        // A list without stored values (the standard lists while there is no standard
        // step) is handed out with its zeros stored, as every query result is.
        ResultValues r = values;
        r.Values.resize(detail::EntryCount(values), 0.0f);
        r.Count = static_cast<int32_t>(r.Values.size());
        return r;
    }
    ResultValues r;
    r.Values = ElementValues(group, mesh, mesh.Group, values);
    r.Count = static_cast<int32_t>(r.Values.size());
    r.Max = values.Max;
    r.Min = values.Min;
    return r;
}

ResultValues SubtractValues(const ResultValues &a, const ResultValues &b)
{
    const size_t n = std::min(detail::EntryCount(a), detail::EntryCount(b));
    ResultValues r = Zeros(static_cast<int32_t>(n));
    r.Max = kScanMax;
    r.Min = kScanMin;
    for (size_t k = 0; k < n; ++k) {
        r.Values[k] = Difference(detail::Entry(a, k), detail::Entry(b, k));
        Extend(r, r.Values[k]);
    }
    return r;
}

ResultValues ElementToNodeValues(const ResultValues &values, const ResultMesh &mesh, int32_t group)
{
    return NodeAverages(ElementValues(group, mesh, mesh.Group, values), mesh);
}

} // namespace mdVelornResultModel
