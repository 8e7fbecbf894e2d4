// Helpers shared by the parts of mdVelornResultModel.
#pragma once

#include "model/ResultModel.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

namespace mdVelornResultModel::detail {

// The "no step loaded" state: no current step or standard step, empty values, every
// element in state 0, no node present, no neighbours. The current item stays.
void ClearLoadedStep(ResultModel &model);
// The same, with no current item either (a model just opened or refused).
void ResetStepState(ResultModel &model);

// A Double held as a Single: rounded to nearest; beyond the float range the largest
// float of its sign; NaN stays NaN.
inline float toSingle(double d)
{
    constexpr double kMax = FLT_MAX;
    // Written as selects (no branches) so that loops over values vectorise; NaN fails
    // both comparisons and passes through.
    d = kMax < d ? kMax : d;
    d = d < -kMax ? -kMax : d;
    return static_cast<float>(d);
}

// The number of entries of a list: a list without stored values holds Count zeros.
inline size_t EntryCount(const ResultValues &v)
{
    return v.Values.empty() ? static_cast<size_t>(std::max(v.Count, 0)) : v.Values.size();
}

// Entry i of a list, i below its EntryCount.
inline float Entry(const ResultValues &v, size_t i)
{
    return i < v.Values.size() ? v.Values[i] : 0.0f;
}

// Loads that make at most this many elements appear or disappear update node presence
// and the neighbours around those elements alone; more are derived in full passes, which
// cost less than updating that many scattered elements one by one.
inline size_t FlipLimit(size_t elementCount)
{
    return elementCount / 32 + 64;
}

// Brings the neighbours to the element states: updates the sides around the elements
// of NeighbourFlips, or rebuilds them all when they are not tracked.
void UpdateElementNeighbours(ResultMesh &mesh);
// Groups the shape's sides into lines (SideAcross and the shared lines) unless done.
// Its working room is freed before it returns, so a load does this before it reads the
// step's values.
void IndexElementLines(const ResultMeshShape &shape);

// Starting extremes of a scan.
inline constexpr float kScanMax = -1E+20f;
inline constexpr float kScanMin = 1E+20f;

} // namespace mdVelornResultModel::detail
