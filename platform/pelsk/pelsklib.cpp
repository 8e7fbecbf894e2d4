// The geometry library's routines, written for this program.
#include "platform/pelsk/pelsklib.h"

#include <algorithm>
#include <cmath>

namespace pelsk {

namespace {

constexpr int32_t kMajorVersion = 1;
constexpr int32_t kMinorVersion = 0;

} // namespace

int32_t GetDllVersion()
{
    return kMajorVersion << 16 | kMinorVersion;
}

int32_t NodeOnLine(std::span<const double, 2> x, std::span<const double, 2> y, double px,
                   double py, double tolerance)
{
    const double dx = x[1] - x[0];
    const double dy = y[1] - y[0];
    const double lengthSquared = dx * dx + dy * dy;
    // The nearest point of the segment: the projection, held to the segment's ends.
    double t = 0;
    if (lengthSquared > 0)
        t = std::clamp(((px - x[0]) * dx + (py - y[0]) * dy) / lengthSquared, 0.0, 1.0);
    const double distance = std::hypot(px - (x[0] + t * dx), py - (y[0] + t * dy));
    // Not finite anywhere makes the distance NaN or infinite: no hit.
    return std::isfinite(distance) && distance <= tolerance ? 1 : 0;
}

void GetMaxMin(int32_t n, const double *values, int32_t &maxPosition, int32_t &minPosition)
{
    maxPosition = 0;
    minPosition = 0;
    if (n < 1 || !values)
        return;
    for (int32_t i = 0; i < n; ++i) {
        const double v = values[i];
        if (std::isnan(v))
            continue;
        if (maxPosition == 0 || v > values[maxPosition - 1])
            maxPosition = i + 1;
        if (minPosition == 0 || v < values[minPosition - 1])
            minPosition = i + 1;
    }
    if (maxPosition == 0) {
        maxPosition = 1;
        minPosition = 1;
    }
}

} // namespace pelsk
