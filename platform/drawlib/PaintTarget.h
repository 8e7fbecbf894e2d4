// The context of one paint: the device context to draw on, the reference context for
// device capabilities, the model window, the device area and their mapping, and a pen and
// brush for outlining areas.
#pragma once

#include "platform/drawlib/Transformer.h"
#include "platform/drawlib/ViewWindow.h"
#include "platform/drawlib/Viewport.h"
#include "platform/gdi/DeviceContext.h"

namespace drawlib {

class PaintTarget
{
public:
    PaintTarget(gdi::DeviceContext &dc, gdi::DeviceContext &attribDC, const ViewWindow &window,
                const drawlib::Viewport &area, const drawlib::Transformer &transformer, bool printing);

    gdi::DeviceContext &hDC() const { return m_dc; }
    // The context whose resolution and size the paint is measured for.
    gdi::DeviceContext &hAttribDC() const { return m_attribDC; }
    const ViewWindow &Window() const { return m_window; }
    const drawlib::Viewport &Area() const { return m_area; }
    const drawlib::Transformer &Transformer() const { return m_transformer; }
    // True when the paint goes to a printed page or its preview.
    bool IsPrinting() const { return m_printing; }

    // A pen of the style, width (device units) and colour.
    gdi::HPEN CreatePen(int32_t style, int32_t width, gdi::COLORREF color) const;
    // A solid brush of the colour, or with hollow True one that fills nothing.
    gdi::HBRUSH CreateBrush(gdi::COLORREF color, bool hollow) const;
    const gdi::HPEN &Pen() const { return m_pen; }
    void setPen(const gdi::HPEN &pen) { m_pen = pen; }
    const gdi::HBRUSH &Brush() const { return m_brush; }
    void setBrush(const gdi::HBRUSH &brush) { m_brush = brush; }
    // Draws the rectangle with Pen and Brush (the context's own where unset), leaving the
    // context's selected objects as they were.
    void DrawRectangle(const drawlib::Viewport &rect) const;

private:
    gdi::DeviceContext &m_dc;
    gdi::DeviceContext &m_attribDC;
    ViewWindow m_window;
    drawlib::Viewport m_area;
    drawlib::Transformer m_transformer;
    bool m_printing;
    gdi::HPEN m_pen;
    gdi::HBRUSH m_brush;
};

} // namespace drawlib
