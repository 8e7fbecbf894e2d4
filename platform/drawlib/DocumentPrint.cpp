// Printing a document: its one page goes to the printer's queue through PrintOnePage.
#include "platform/drawlib/Document.h"

#include "platform/drawlib/PaintTarget.h"
#include "platform/drawlib/PrintJob.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/drawlib/clsModel.h"
#include "platform/gdi/DeviceContext.h"

namespace drawlib {

std::unique_ptr<PrinterPage> Document::CreatePrinterPage(const QString &printer, int32_t orientation,
                                                         int32_t paperCode) const
{
    return PrinterPage::create(printer, orientation, paperCode);
}

// Shared by PrintPage and PrintPreview. Both check m_callback first, since it is used here without
// a test.
void Document::paintPage(gdi::DeviceContext &dc, const drawlib::Viewport &area, int32_t pageNumber)
{
    const ViewWindow window = m_callback->Bounds();
    const drawlib::Transformer transformer(window, area, m_scaleMode, dc.GetDeviceCaps(gdi::LOGPIXELSX),
                                           dc.GetDeviceCaps(gdi::LOGPIXELSY));
    // The one context serves for drawing and for measuring, and the paint counts as printing even
    // when it goes to a preview.
    PaintTarget target(dc, dc, window, area, transformer, true);
    // Every job has one page: whatever the callback answers, no further page is asked.
    bool hasMorePages = false;
    // Whatever the callback changes in the context's saved state is undone at this level, on the
    // normal path and when it throws.
    const int32_t level = dc.SaveDC();
    dc.SetBkMode(gdi::TRANSPARENT);
    try {
        m_callback->Printing(target, pageNumber, hasMorePages);
    } catch (...) {
        // The exception must travel on after the restore: PrintOnePage catches it to reset the
        // printer's output file before passing it on.
        dc.RestoreDC(level);
        throw;
    }
    dc.RestoreDC(level);
}

bool Document::PrintPage(PrinterPage &page, int32_t firstPage)
{
    // Cleared first, so that a message from an earlier attempt does not outlast it.
    page.setErrorText({});
    if (!m_callback) {
        page.setErrorText(QStringLiteral("The document has no model to print."));
        return false;
    }
    const drawlib::Viewport area = page.printArea();
    // Capturing by reference is sound because PrintOnePage runs the paint function before it
    // returns, while area and firstPage still exist.
    const QString error =
        PrintOnePage(page, m_title, [&](gdi::DeviceContext &dc) { paintPage(dc, area, firstPage); });
    page.setErrorText(error);
    return error.isEmpty();
}

} // namespace drawlib
