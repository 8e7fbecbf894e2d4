// The extent of a sheet in its current orientation: horizontal and vertical.
#pragma once

#include <cstdint>

namespace drawlib {

class PaperSize
{
public:
    PaperSize() = default;
    PaperSize(int32_t width, int32_t height) : m_width(width), m_height(height) {}

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
};

} // namespace drawlib
