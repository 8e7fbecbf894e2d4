// Storing numbers read from settings texts into record fields: a value that does not fit
// its field does not convert, and the field keeps what it holds.
#pragma once

#include <cstdint>
#include <limits>

namespace settingValue {

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// Clamps x to lo..hi, rounds it to the nearest whole number (halves to even) and stores
// it; false, with field unchanged, for NaN, an infinity or a result outside 32 bits.
bool storeNumber(double x, int32_t &field, double lo = -kNoLimit, double hi = kNoLimit);

// Stores x as a Single; false, with field unchanged, when it is not finite or too large.
bool storeReal(double x, float &field);

} // namespace settingValue
