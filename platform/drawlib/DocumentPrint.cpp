// Printing a document: the pages are painted into a spool file on the printer's page
// layout and handed to the printer's CUPS queue as one job.
#include "platform/drawlib/Document.h"

#include "platform/drawlib/PaintTarget.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/drawlib/clsModel.h"
#include "platform/gdi/DeviceContext.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>

#include <cups/cups.h>

namespace drawlib {

namespace {

// Hands the spooled file to the queue with the media and orientation of the page;
// returns the queue's reason when it does not take the job.
QString submitJob(const PrinterPage &page, const QString &file, const QString &title)
{
    const QPageLayout layout = page.printer().pageLayout();
    cups_option_t *options = nullptr;
    int count = cupsAddOption("media", layout.pageSize().key().toUtf8().constData(), 0, &options);
    if (layout.orientation() == QPageLayout::Landscape)
        count = cupsAddOption("landscape", "", count, &options);
    // A queue name is the printer name without an instance part ("queue/instance").
    const QByteArray queue = page.PrinterName().section(QLatin1Char('/'), 0, 0).toUtf8();
    const int job = cupsPrintFile(queue.constData(), QFile::encodeName(file).constData(),
                                  title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job > 0)
        return {};
    return QStringLiteral("The printer \"%1\" did not accept the job: %2")
        .arg(page.PrinterName(), QString::fromUtf8(cupsLastErrorString()));
}

} // namespace

std::unique_ptr<PrinterPage> Document::CreatePrinterPage(const QString &printer, int32_t orientation,
                                                         int32_t paperCode) const
{
    return PrinterPage::create(printer, orientation, paperCode);
}

bool Document::PrintPage(PrinterPage &page, int32_t firstPage)
{
    page.setErrorText({});
    if (!m_callback) {
        page.setErrorText(QStringLiteral("The document has no model to print."));
        return false;
    }
    const QTemporaryDir spool;
    if (!spool.isValid()) {
        page.setErrorText(QStringLiteral("No spool folder can be made: %1").arg(spool.errorString()));
        return false;
    }
    // Without the ".pdf" suffix the printer keeps its own engine and page layout and
    // writes into the file in place of the queue.
    const QString file = spool.filePath(QStringLiteral("page.spool"));
    QPrinter &printer = page.printer();
    printer.setDocName(m_title);
    printer.setOutputFileName(file);

    const ViewWindow window = m_callback->Bounds();
    const drawlib::Viewport area = page.printArea();
    try {
        gdi::DeviceContext dc(&printer);
        if (!dc.isValid()) {
            printer.setOutputFileName({});
            page.setErrorText(QStringLiteral("The printer \"%1\" cannot be opened.").arg(page.PrinterName()));
            return false;
        }
        const drawlib::Transformer transformer(window, area, m_scaleMode, dc.GetDeviceCaps(gdi::LOGPIXELSX),
                                               dc.GetDeviceCaps(gdi::LOGPIXELSY));
        PaintTarget target(dc, dc, window, area, transformer, true);
        bool hasMorePages = true;
        for (int32_t pageNumber = firstPage; hasMorePages; ++pageNumber) {
            hasMorePages = false;
            const int32_t level = dc.SaveDC();
            dc.SetBkMode(gdi::TRANSPARENT);
            m_callback->Printing(target, pageNumber, hasMorePages);
            dc.RestoreDC(level);
            if (hasMorePages && !printer.newPage()) {
                printer.abort();
                break;
            }
        }
    } catch (...) {
        printer.setOutputFileName({});
        throw;
    }
    printer.setOutputFileName({});
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted
        || QFileInfo(file).size() <= 0) {
        page.setErrorText(QStringLiteral("The page for \"%1\" could not be finished.").arg(page.PrinterName()));
        return false;
    }
    const QString error = submitJob(page, file, m_title);
    page.setErrorText(error);
    return error.isEmpty();
}

} // namespace drawlib
