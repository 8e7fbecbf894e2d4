// Model rectangles.
#include "platform/drawlib/ViewWindow.h"

namespace drawlib {

// Extents keep their sign: SetRect(0, 10, 20, 4) stores a height of -6, and Bottom() returns 4
// again.
void ViewWindow::SetRect(double x1, double y1, double x2, double y2)
{
    m_left = x1;
    m_top = y1;
    m_width = x2 - x1;
    m_height = y2 - y1;
}

void ViewWindow::MoveTo(double left, double top)
{
    m_left = left;
    m_top = top;
}

void ViewWindow::MoveBy(double dx, double dy)
{
    m_left += dx;
    m_top += dy;
}

} // namespace drawlib
