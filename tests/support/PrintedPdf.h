// Printed pages for tests: the CUPS test queues of scripts/cups-test-queue.sh, the PDF
// files their jobs produce, and what poppler's tools read back from them.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace testsupport {

// The queue that writes every job as a PDF file into PrintedPdfFolder().
inline const QString PdfQueue = QStringLiteral("VelornPDF");
// A queue that refuses every job.
inline const QString RejectingQueue = QStringLiteral("VelornRejecting");
// A fixed folder: tests run with a temporary HOME.
inline const QString PrintedPdfFolder = QStringLiteral("/tmp/velorn-cups-pdf");

// True when the PDF queue is installed and its scheduler answers (lpstat).
bool pdfQueueAvailable();
// A job title no other test process uses, starting with stem.
QString uniqueJobTitle(const QString &stem);
// Waits up to timeoutMs for the finished PDF of the job with that title; empty when
// none appears.
QString waitForPrintedPdf(const QString &title, int timeoutMs = 30000);

struct PdfPageInfo
{
    int pages = 0;
    double width = 0; // points, as the page is shown (rotation applied)
    double height = 0;
    QString version; // "1.4"
};
// pdfinfo's page count, first page size and PDF version; nothing when pdfinfo fails.
std::optional<PdfPageInfo> readPdfInfo(const QString &file);

struct PdfWord
{
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points from the page's top-left
};
// The words of the first page with their boxes (pdftotext -bbox).
QList<PdfWord> readPdfWords(const QString &file);
// The first word equal to text; nothing when there is none.
std::optional<PdfWord> findPdfWord(const QList<PdfWord> &words, const QString &text);
// The first page rendered at dpi (pdftoppm); a null image when that fails.
QImage renderPdfPage(const QString &file, int dpi);
// The first page rendered to exactly size pixels; a null image when that fails.
QImage renderPdfPage(const QString &file, const QSize &size);
// The pixels of region (pixels at dpi from the page's top-left corner) of the first page,
// rendered without anti-aliasing so that a line shows as whole pixels; a null image when
// that fails.
QImage renderPdfRegion(const QString &file, int dpi, const QRect &region);

// Millimetres to PDF points.
constexpr double mmToPt(double mm)
{
    return mm * 72.0 / 25.4;
}

} // namespace testsupport
