// One-page print jobs: the page is painted into a spool file on the printer's page layout
// and handed to the printer's CUPS queue.
#include "platform/drawlib/PrintJob.h"

#include "platform/drawlib/PrinterOptions.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>

#include <cups/cups.h>

namespace drawlib {

namespace {

// Hands the spooled file to the queue with the printer's kept choices and the media and
// orientation of the page; returns the queue's reason when it does not take the job.
QString submitJob(const PrinterPage &page, const QString &file, const QString &title)
{
    if (!vb::PrintersAnswer())
        return QStringLiteral("The printing system does not answer; the page for \"%1\" was not sent.")
            .arg(page.PrinterName());
    cups_option_t *options = nullptr;
    int count = 0;
    const QMap<QString, QString> stored = PrinterOptions::Stored(page.PrinterName());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        count = cupsAddOption(it.key().toUtf8().constData(), it.value().toUtf8().constData(), count, &options);
    const QPageLayout layout = page.printer().pageLayout();
    count = cupsAddOption("media", layout.pageSize().key().toUtf8().constData(), count, &options);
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

QString PrintOnePage(const PrinterPage &page, const QString &title,
                     const std::function<void(gdi::DeviceContext &dc)> &paint)
{
    const QTemporaryDir spool;
    if (!spool.isValid())
        return QStringLiteral("No spool folder can be made: %1").arg(spool.errorString());
    // Without the ".pdf" suffix the printer keeps its own engine and page layout and
    // writes into the file in place of the queue.
    const QString file = spool.filePath(QStringLiteral("page.spool"));
    QPrinter &printer = page.printer();
    printer.setDocName(title);
    printer.setOutputFileName(file);
    try {
        gdi::DeviceContext dc(&printer);
        if (!dc.isValid()) {
            printer.setOutputFileName({});
            return QStringLiteral("The printer \"%1\" cannot be opened.").arg(page.PrinterName());
        }
        paint(dc);
    } catch (...) {
        printer.setOutputFileName({});
        throw;
    }
    printer.setOutputFileName({});
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted
        || QFileInfo(file).size() <= 0)
        return QStringLiteral("The page for \"%1\" could not be finished.").arg(page.PrinterName());
    return submitJob(page, file, title);
}

} // namespace drawlib
