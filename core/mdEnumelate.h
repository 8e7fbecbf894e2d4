// Display names of the page-label positions.
#pragma once

#include <QString>

#include <cstdint>

namespace mdEnumelate {

// Positions 0 to 17: ring * 6 + row * 3 + column (ring 0 plain, 1 outside, 2 inside;
// row 0 top, 1 bottom; column 0 left, 1 centre, 2 right). Any other value gives the
// name of position 0.
QString GetPositionName(int32_t position);

} // namespace mdEnumelate
