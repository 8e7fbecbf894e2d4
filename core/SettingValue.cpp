// Storing numbers read from settings texts into record fields.
#include "core/SettingValue.h"

#include "platform/vb/Runtime.h"

#include <algorithm>
#include <cmath>

namespace settingValue {

// Turns a double into a 32-bit integer or a float, writing the field only after every check has
// passed.
bool storeNumber(double x, int32_t &field, double lo, double hi)
{
    // An infinity must be refused before the clamp, which could turn it into a finite bound.
    if (!std::isfinite(x))
        return false;
    const std::optional<int32_t> n = vb::CLng(std::clamp(x, lo, hi));
    if (!n)
        return false;
    field = *n;
    return true;
}

bool storeReal(double x, float &field)
{
    if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<float>::max())
        return false;
    field = static_cast<float>(x);
    return true;
}

} // namespace settingValue
