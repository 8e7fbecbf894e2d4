// A drawing document: maps its model window onto its viewport and paints through its
// callback model, or in event mode by raising Painting.
#pragma once

#include "platform/drawlib/DocumentEvents.h"
#include "platform/drawlib/ViewWindow.h"
#include "platform/drawlib/Viewport.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace gdi {
class DeviceContext;
}

namespace drawlib {

class clsModel;
class PrinterPage;

class Document : public DocumentEvents
{
    Q_OBJECT

public:
    using DocumentEvents::DocumentEvents;

    const QString &Title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    // 0 keeps the model's aspect, 1 fills the viewport in each direction.
    int32_t ScaleMode() const { return m_scaleMode; }
    void setScaleMode(int32_t mode) { m_scaleMode = mode; }
    // False: paints through Callback; True: raises Painting.
    bool EventMode() const { return m_eventMode; }
    void setEventMode(bool eventMode) { m_eventMode = eventMode; }
    clsModel *Callback() const { return m_callback; }
    void setCallback(clsModel *callback) { m_callback = callback; }
    // The model window painted: set by the owner in event mode, taken from
    // clsModel::Bounds at every draw otherwise.
    ViewWindow &Window() { return m_window; }
    const ViewWindow &Window() const { return m_window; }
    void setWindow(const ViewWindow &window) { m_window = window; }
    drawlib::Viewport &Viewport() { return m_viewport; }
    const drawlib::Viewport &Viewport() const { return m_viewport; }

    // Paints the window onto the viewport of dc, measured at dc: in callback mode asks
    // clsModel::Update, clsModel::Bounds and then clsModel::Painting; in event mode raises
    // Painting. The context is handed over with transparent text background and is
    // restored afterwards. Nothing happens without a callback outside event mode.
    void Draw(gdi::DeviceContext &dc);

    // A page of the named printer (orientation 1 portrait, 2 landscape; paper code as in
    // Paper::Code); null when the printer cannot be queried.
    std::unique_ptr<PrinterPage> CreatePrinterPage(const QString &printer, int32_t orientation,
                                                   int32_t paperCode) const;
    // Prints the page through the printer's queue as one job: paints it through
    // clsModel::Printing, with the window of clsModel::Bounds mapped onto the area inside
    // the margins, asking for further pages while the callback sets bHasMorePages. The
    // callback's nPages is firstPage for the first page and counts up from there; each
    // page's context comes with transparent text background and is restored after. False,
    // with the reason in PrinterPage::ErrorText, when there is no callback, the printer
    // cannot be opened or the job cannot be handed to the queue; nothing is printed then.
    bool PrintPage(PrinterPage &page, int32_t firstPage);

private:
    QString m_title;
    int32_t m_scaleMode = 0;
    bool m_eventMode = false;
    clsModel *m_callback = nullptr;
    ViewWindow m_window;
    drawlib::Viewport m_viewport;
};

} // namespace drawlib
