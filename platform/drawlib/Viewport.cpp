// Device rectangles, fixed or following a view's client area.
#include "platform/drawlib/Viewport.h"

namespace drawlib {

int32_t Viewport::Left() const
{
    return m_hWnd ? 0 : m_left;
}

int32_t Viewport::Top() const
{
    return m_hWnd ? 0 : m_top;
}

int32_t Viewport::Right() const
{
    return m_hWnd ? m_hWnd->width() : m_right;
}

int32_t Viewport::Bottom() const
{
    return m_hWnd ? m_hWnd->height() : m_bottom;
}

} // namespace drawlib
