// Paint contexts.
#include "platform/drawlib/PaintTarget.h"

namespace drawlib {

// Only references to the two contexts are kept, so both must outlive this object; the window, area
// and transformer are copied.
PaintTarget::PaintTarget(gdi::DeviceContext &dc, gdi::DeviceContext &attribDC, const ViewWindow &window,
                         const drawlib::Viewport &area, const drawlib::Transformer &transformer, bool printing)
    : m_dc(dc), m_attribDC(attribDC), m_window(window), m_area(area), m_transformer(transformer), m_printing(printing)
{
}

gdi::HPEN PaintTarget::CreatePen(int32_t style, int32_t width, gdi::COLORREF color) const
{
    return gdi::CreatePen(style, width, color);
}

gdi::HBRUSH PaintTarget::CreateBrush(gdi::COLORREF color, bool hollow) const
{
    // Stock objects come back as a general handle; the static cast is valid because NULL_BRUSH
    // names a brush.
    if (hollow)
        return std::static_pointer_cast<const gdi::Brush>(gdi::GetStockObject(gdi::NULL_BRUSH));
    return gdi::CreateSolidBrush(color);
}

void PaintTarget::DrawRectangle(const drawlib::Viewport &rect) const
{
    // The previous objects are held here and selected back after the drawing, so the caller's pen
    // and brush stay in force.
    const gdi::HGDIOBJ previousPen = m_dc.SelectObject(m_pen);
    const gdi::HGDIOBJ previousBrush = m_dc.SelectObject(m_brush);
    m_dc.Rectangle(rect.Left(), rect.Top(), rect.Right(), rect.Bottom());
    m_dc.SelectObject(previousBrush);
    m_dc.SelectObject(previousPen);
}

} // namespace drawlib
