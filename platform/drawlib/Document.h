// A drawing document: maps its model window onto its viewport and paints through its
// callback model, or in event mode by raising Painting.
#pragma once

#include "platform/drawlib/DocumentEvents.h"
#include "platform/drawlib/ViewWindow.h"
#include "platform/drawlib/Viewport.h"

#include <QString>

#include <cstdint>
#include <memory>

class QImage;
class QWidget;

namespace gdi {
class DeviceContext;
}

namespace drawlib {

class clsModel;
class PreviewTarget;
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
    // Prints the page through the printer's queue as one job of one page (PrintOnePage):
    // paints it through clsModel::Printing, with the window of clsModel::Bounds mapped onto
    // the area inside the margins; the callback's nPages is firstPage and its
    // bHasMorePages is not asked. The context comes with transparent text background and
    // is restored afterwards. False, with the reason in PrinterPage::ErrorText, when there
    // is no callback, the printer cannot be opened or the queue does not take the job;
    // nothing is printed then.
    bool PrintPage(PrinterPage &page, int32_t firstPage);

    // A preview surface over picture, sized to window's client area.
    std::unique_ptr<PreviewTarget> CreatePreviewTarget(const QWidget &window, QImage &picture) const;
    // Renders the page into the target as printing would paint it, scaled to fit the
    // target: the sheet on a grey backdrop, and on it the printable area painted through
    // clsModel::Printing (page 0) into an image at the preview's scale, whose resolution is
    // the printer's times that scale (so fonts and pen widths in millimetres and points
    // keep their size on the sheet). False, leaving the picture as it was, without a
    // callback or when the page reports no size or the target has no room.
    bool PrintPreview(PreviewTarget &target, const PrinterPage &page);

private:
    // Paints page pageNumber through clsModel::Printing on dc (measured at dc), with the
    // window of clsModel::Bounds mapped onto area.
    void paintPage(gdi::DeviceContext &dc, const drawlib::Viewport &area, int32_t pageNumber);

    QString m_title;
    int32_t m_scaleMode = 0;
    bool m_eventMode = false;
    clsModel *m_callback = nullptr;
    ViewWindow m_window;
    drawlib::Viewport m_viewport;
};

} // namespace drawlib
