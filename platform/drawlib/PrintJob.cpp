// One-page print jobs: the page is painted into an anonymous file in memory on the
// printer's page layout and streamed to the printer's CUPS queue, so nothing of it stays
// on disk however the program ends.
#include "platform/drawlib/PrintJob.h"

#include "platform/drawlib/PrinterOptions.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <QPageLayout>
#include <QPrinter>

#include <cups/cups.h>

#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drawlib {

namespace {

// A file without a name: the printer writes it through its descriptor's /proc path, and
// it goes away with the descriptor.
class PageBuffer
{
public:
    PageBuffer() : m_fd(::memfd_create("velorn-page", MFD_CLOEXEC)), m_error(errno) {}
    ~PageBuffer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PageBuffer(const PageBuffer &) = delete;
    PageBuffer &operator=(const PageBuffer &) = delete;

    bool isValid() const { return m_fd >= 0; }
    QString errorString() const { return qt_error_string(m_error); }
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(m_fd); }
    off_t size() const
    {
        struct stat status = {};
        return ::fstat(m_fd, &status) == 0 ? status.st_size : -1;
    }
    // Hands the bytes, from the first, to the request under way; False when one does not go.
    bool send() const
    {
        char chunk[65536];
        for (off_t offset = 0;;) {
            const ssize_t got = ::pread(m_fd, chunk, sizeof chunk, offset);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return got == 0;
            if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk, size_t(got)) != HTTP_STATUS_CONTINUE)
                return false;
            offset += got;
        }
    }

private:
    int m_fd;
    int m_error;
};

// Streams the painted page to the queue as one job with the printer's kept choices and
// the media and orientation of the page; returns the queue's reason when it does not
// take the job, which is then cancelled.
QString submitJob(const PrinterPage &page, const PageBuffer &buffer, const QString &title)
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
    const QByteArray name = title.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), name.constData(), count, options);
    cupsFreeOptions(count, options);
    bool sent = false;
    if (job > 0
        && cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, name.constData(), CUPS_FORMAT_AUTO, 1)
               == HTTP_STATUS_CONTINUE) {
        // The document is finished even when a write failed, which ends the request.
        const bool written = buffer.send();
        sent = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) == IPP_STATUS_OK && written;
    }
    if (sent)
        return {};
    const QString reason = QStringLiteral("The printer \"%1\" did not accept the job: %2")
                               .arg(page.PrinterName(), QString::fromUtf8(cupsLastErrorString()));
    if (job > 0)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
    return reason;
}

} // namespace

QString PrintOnePage(const PrinterPage &page, const QString &title,
                     const std::function<void(gdi::DeviceContext &dc)> &paint)
{
    const PageBuffer buffer;
    if (!buffer.isValid())
        return QStringLiteral("No page buffer can be made: %1").arg(buffer.errorString());
    // Without the ".pdf" suffix the printer keeps its own engine and page layout and
    // writes into the file in place of the queue.
    QPrinter &printer = page.printer();
    printer.setDocName(title);
    printer.setOutputFileName(buffer.path());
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
        || buffer.size() <= 0)
        return QStringLiteral("The page for \"%1\" could not be finished.").arg(page.PrinterName());
    return submitJob(page, buffer, title);
}

} // namespace drawlib
