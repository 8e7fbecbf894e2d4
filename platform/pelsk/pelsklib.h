// The geometry library: its version, point-on-segment test and extremes search.
#pragma once

#include <cstdint>
#include <span>

namespace pelsk {

// The library's version: major version in the high 16 bits, minor in the low 16 bits.
int32_t GetDllVersion();

// 1 when the point (px, py) lies within `tolerance` of the segment from (x[0], y[0]) to
// (x[1], y[1]), ends included; 0 otherwise, and for any coordinate that is not finite.
int32_t NodeOnLine(std::span<const double, 2> x, std::span<const double, 2> y, double px,
                   double py, double tolerance);

// The 1-based positions of the largest and the smallest of the first n values; the first
// of equal values wins and NaN values are never chosen unless all are NaN (then 1 and 1).
// For n below 1 both positions are 0.
void GetMaxMin(int32_t n, const double *values, int32_t &maxPosition, int32_t &minPosition);

} // namespace pelsk
