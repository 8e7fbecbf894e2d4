// Number conversions of the plotting engine: rounding to device units, narrowing to
// Single, and layout lengths brought into the device's coordinate range.
#pragma once

#include "platform/vb/Runtime.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace plot {

// Nearest whole number, halves to even; nothing for NaN or out of range.
inline std::optional<int32_t> R(double x)
{
    return vb::CLng(x);
}

// A Double narrowed to Single; values beyond its range become infinite.
inline float toSingle(double value)
{
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

// A layout coordinate as a device coordinate, held at the ends of the 32-bit range.
inline int32_t toDevice(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace plot
