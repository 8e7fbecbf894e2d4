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

// Values of an element item's group spread over the elements in state order.
std::vector<float> ElementValues(int32_t group, const ResultMesh &mesh, const ResultValues &values)
{
    std::vector<float> out(static_cast<size_t>(mesh.ElementCount), 0.0f);
    size_t k = 0;
    for (size_t e = 0; e < out.size() && e < mesh.Group.size(); ++e) {
        if (mesh.Group[e] != group)
            continue;
        out[e] = k < values.Values.size() ? values.Values[k] : 0.0f;
        ++k;
    }
    return out;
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
    const size_t nodes = std::min({r.Values.size(), mesh.Value.size(), mesh.BaseValue.size(),
                                   mesh.Present.size()});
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
        r.Values[n] = Difference(mesh.Value[n], mesh.BaseValue[n]);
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
    const ResultValues standard =
        group < 0 ? model.BaseValues[i] : ElementToNodeValues(model.BaseValues[i], model.Mesh, group);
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
    const ResultValues &current = model.Values[static_cast<size_t>(item)];
    if (!bDifference)
        return current;
    // Entries beyond the standard list have no standard value: they keep the current value.
    const ResultValues &standard = model.BaseValues[static_cast<size_t>(item)];
    ResultValues r = Zeros(static_cast<int32_t>(current.Values.size()));
    r.Max = kScanMax;
    r.Min = kScanMin;
    for (size_t k = 0; k < r.Values.size(); ++k) {
        r.Values[k] = k < detail::EntryCount(standard)
                          ? Difference(current.Values[k], detail::Entry(standard, k))
                          : current.Values[k];
        Extend(r, r.Values[k]);
    }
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
    r.Values = ElementValues(group, mesh, values);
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
    const std::vector<float> elementValue = ElementValues(group, mesh, values);
    ResultValues r = Zeros(mesh.NodeCount);
    r.Max = kScanMax;
    r.Min = kScanMin;
    const auto &nodes = mesh.Nodes();
    for (size_t n = 0; n < r.Values.size() && n < nodes.size(); ++n) {
        const ResultNode &node = nodes[n];
        if (node.AdjCount < 1)
            continue;
        float sum = 0;
        for (int32_t e : mesh.AdjElements(static_cast<int32_t>(n)))
            sum += elementValue[static_cast<size_t>(e)];
        r.Values[n] = static_cast<float>(double(sum) / node.AdjCount);
        Extend(r, r.Values[n]);
    }
    if (r.Min > r.Max)
        r.Max = r.Min = 0;
    return r;
}

} // namespace mdVelornResultModel
