// Printed-page helpers over the CUPS test queue and poppler's command-line tools.
#include "tests/support/PrintedPdf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

namespace testsupport {

namespace {

// Runs a tool and returns its standard output; nothing when it fails.
std::optional<QByteArray> runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait fails both when the program cannot start and when it runs longer than 30 seconds. A
    // crash is checked apart from the exit code, which means nothing after one.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// Renders the first page into a temporary folder and loads it from there. The image is read
// completely before the folder and its file vanish on return. A failed tool gives a null image.
QImage runPdftoppm(const QString &file, int dpi, const QStringList &options)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    const QString stem = folder.filePath(QStringLiteral("page"));
    // With -singlefile the tool appends only .png to the stem, without a page number, which makes
    // the output name predictable. The callers' options must stand before the two file arguments.
    const QStringList arguments = QStringList{QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                              QStringLiteral("-singlefile"), QStringLiteral("-f"),
                                              QStringLiteral("1")}
                                  + options + QStringList{file, stem};
    if (!runTool(QStringLiteral("pdftoppm"), arguments))
        return {};
    return QImage(stem + QStringLiteral(".png"));
}

// Takes the number between the quotes after the name, as 12.5 from xMin="12.5". An attribute that
// is absent reads as 0.
double attribute(const QString &element, const QString &name)
{
    const QRegularExpression pattern(name + QStringLiteral("=\"([-0-9.]+)\""));
    return pattern.match(element).captured(1).toDouble();
}

} // namespace

bool pdfQueueAvailable()
{
    // lpstat fails when the queue is missing or no scheduler answers.
    return runTool(QStringLiteral("lpstat"), {QStringLiteral("-p"), PdfQueue}).has_value();
}

// The process id keeps test programs running side by side apart, the time separates runs that get
// the same id again, and the counter separates calls within one millisecond. The title has to be
// unique because waitForPrintedPdf finds the output by it.
QString uniqueJobTitle(const QString &stem)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("%1-%2-%3-%4")
        .arg(stem)
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(++counter);
}

QString waitForPrintedPdf(const QString &title, int timeoutMs)
{
    const QDir folder(PrintedPdfFolder);
    // No real size is -1, so the first look at a file never accepts it. At least two looks 200 ms
    // apart are needed, and a timeout below 200 cannot succeed.
    qint64 lastSize = -1;
    // Only the sleeps are counted, not the time pdfinfo takes, so the real wait can exceed
    // timeoutMs.
    for (int waited = 0; waited <= timeoutMs; waited += 200) {
        const QStringList names =
            folder.entryList({QStringLiteral("*%1*.pdf").arg(title)}, QDir::Files);
        if (!names.isEmpty()) {
            // cups-pdf writes the file in steps: wait until its size holds and it reads.
            const QString file = folder.filePath(names.first());
            const qint64 size = QFileInfo(file).size();
            if (size > 0 && size == lastSize && readPdfInfo(file))
                return file;
            lastSize = size;
        }
        QThread::msleep(200);
    }
    return {};
}

// Picks the values out of pdfinfo's text output. A line that is not found leaves its number 0 or
// its version empty; only a failure of the tool itself gives no result, which waitForPrintedPdf
// takes as a file not yet readable.
std::optional<PdfPageInfo> readPdfInfo(const QString &file)
{
    const auto output = runTool(QStringLiteral("pdfinfo"), {file});
    if (!output)
        return std::nullopt;
    PdfPageInfo info;
    const QString text = QString::fromUtf8(*output);
    info.pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text).captured(1).toInt();
    info.version = QRegularExpression(QStringLiteral("PDF version:\\s+([0-9.]+)")).match(text).captured(1);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(text);
    info.width = size.captured(1).toDouble();
    info.height = size.captured(2).toDouble();
    const int rotation = QRegularExpression(QStringLiteral("Page rot:\\s+(\\d+)")).match(text).captured(1).toInt();
    // The page size is reported before rotation, so a quarter turn swaps the sides to give the
    // page as seen: 595 x 842 with rotation 90 or 270 becomes 842 x 595. Rotations of 0 and 180
    // keep them.
    if (rotation % 180 == 90)
        std::swap(info.width, info.height);
    return info;
}

// Reads the first page only; the final dash sends the result to standard output, where runTool
// collects it. A failed tool and a page without words both give an empty list.
QList<PdfWord> readPdfWords(const QString &file)
{
    const auto output = runTool(QStringLiteral("pdftotext"),
                                {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                 QStringLiteral("-l"), QStringLiteral("1"), file, QStringLiteral("-")});
    QList<PdfWord> words;
    if (!output)
        return words;
    static const QRegularExpression pattern(QStringLiteral("<word ([^>]*)>([^<]*)</word>"));
    for (const auto &match : pattern.globalMatch(QString::fromUtf8(*output))) {
        const QString element = match.captured(1);
        words.append({match.captured(2), attribute(element, QStringLiteral("xMin")),
                      attribute(element, QStringLiteral("yMin")), attribute(element, QStringLiteral("xMax")),
                      attribute(element, QStringLiteral("yMax"))});
    }
    return words;
}

// Compares whole words, case included, and returns the first match in the list's order. pdftotext
// splits text at spaces, so a phrase has to be looked up word by word.
std::optional<PdfWord> findPdfWord(const QList<PdfWord> &words, const QString &text)
{
    for (const PdfWord &word : words)
        if (word.text == text)
            return word;
    return std::nullopt;
}

QImage renderPdfPage(const QString &file, int dpi)
{
    return runPdftoppm(file, dpi, {});
}

QImage renderPdfPage(const QString &file, const QSize &size)
{
    // The resolution only sets the scale that -scale-to-x and -scale-to-y then replace.
    return runPdftoppm(file, 72,
                       {QStringLiteral("-scale-to-x"), QString::number(size.width()), QStringLiteral("-scale-to-y"),
                        QString::number(size.height())});
}

// The region counts in pixels at the given dpi from the page's top left corner, not in points: one
// inch at 300 dpi is 300 pixels. Smoothing is off for both text and line art, so edges keep their
// plain colours and can be checked exactly.
QImage renderPdfRegion(const QString &file, int dpi, const QRect &region)
{
    return runPdftoppm(file, dpi,
                       {QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                        QStringLiteral("-x"), QString::number(region.x()), QStringLiteral("-y"),
                        QString::number(region.y()), QStringLiteral("-W"), QString::number(region.width()),
                        QStringLiteral("-H"), QString::number(region.height())});
}

} // namespace testsupport
