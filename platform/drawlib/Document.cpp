// Screen and frame painting of a document.
#include "platform/drawlib/Document.h"

#include "platform/drawlib/PaintTarget.h"
#include "platform/drawlib/clsModel.h"
#include "platform/gdi/DeviceContext.h"

namespace drawlib {

void Document::Draw(gdi::DeviceContext &dc)
{
    // Update comes before Bounds, so the window is taken from the updated model. It stays in
    // m_window, where Window() then returns it.
    if (!m_eventMode) {
        if (!m_callback)
            return;
        m_callback->Update();
        m_window = m_callback->Bounds();
    }
    const drawlib::Viewport area(m_viewport.Left(), m_viewport.Top(), m_viewport.Right(), m_viewport.Bottom());
    const drawlib::Transformer transformer(m_window, area, m_scaleMode, dc.GetDeviceCaps(gdi::LOGPIXELSX),
                                           dc.GetDeviceCaps(gdi::LOGPIXELSY));
    PaintTarget target(dc, dc, m_window, area, transformer, false);
    // Saved before the background mode changes, so that restoring this level undoes that change
    // along with the painter's own.
    const int32_t level = dc.SaveDC();
    dc.SetBkMode(gdi::TRANSPARENT);
    try {
        if (m_eventMode)
            emit Painting(target);
        else
            m_callback->Painting(target);
    } catch (...) {
        // A painter that throws must not leave its settings in the caller's context; the exception
        // then goes on.
        dc.RestoreDC(level);
        throw;
    }
    dc.RestoreDC(level);
}

} // namespace drawlib
