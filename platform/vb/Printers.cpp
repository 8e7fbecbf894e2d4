// The system's printers, as the program's page settings need them.
#include "platform/vb/Runtime.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <chrono>

namespace vb {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds AnswerTime{2000};

// Asked by the CUPS client each time a wait for the scheduler times out: keep waiting
// until the deadline (data) has passed.
int waitUntil(http_t *, void *data)
{
    return Clock::now() < *static_cast<const Clock::time_point *>(data) ? 1 : 0;
}

} // namespace

bool PrintersAnswer()
{
    // A program without windows has no cursor to show.
    const bool windows = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (windows)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The scheduler's own address (a domain socket or host and port, as the CUPS client
    // has it from CUPS_SERVER or its configuration) and one light request on a connection
    // of our own, whose every wait ends at the deadline.
    Clock::time_point deadline = Clock::now() + AnswerTime;
    bool answered = false;
    if (http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                    int(AnswerTime.count()), nullptr)) {
        httpSetTimeout(http, 0.25, waitUntil, &deadline);
        ipp_t *response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
        answered = response != nullptr;
        ippDelete(response);
        httpClose(http);
    }
    if (windows)
        QGuiApplication::restoreOverrideCursor();
    return answered;
}

QString DefaultPrinterName()
{
    if (!PrintersAnswer())
        return {};
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        return name;
    const QStringList names = QPrinterInfo::availablePrinterNames();
    return names.isEmpty() ? QString() : names.first();
}

} // namespace vb
