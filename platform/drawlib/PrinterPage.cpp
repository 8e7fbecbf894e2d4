// Printer pages over QPrinter: Windows paper codes map to Qt's page sizes.
#include "platform/drawlib/PrinterPage.h"

#include "platform/vb/Runtime.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace drawlib {

namespace {

// Rounds the way vb::CLng does, halves to even, so 2.5 gives 2 and 3.5 gives 4. A value that CLng
// cannot hold becomes 0.
int32_t nearest(double value)
{
    return vb::CLng(value).value_or(0);
}

} // namespace

PrinterPage::PrinterPage(std::unique_ptr<QPrinter> printer, const QString &name, PaperList papers)
    : m_printer(std::move(printer)), m_printerName(name), m_papers(std::move(papers))
{
}

PrinterPage::~PrinterPage() = default;

std::unique_ptr<PrinterPage> PrinterPage::create(const QString &printer, int32_t orientation, int32_t paperCode)
{
    if (printer.isEmpty() || !vb::PrintersAnswer())
        return nullptr;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return nullptr;
    // HighResolution selects the printer's own resolution, which Size(), printableRect() and
    // printArea() then use as their unit.
    auto qprinter = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!qprinter->isValid())
        return nullptr;
    // With full page off, painting starts at the printable area's corner; printArea() relies on
    // this when it subtracts that corner.
    qprinter->setFullPage(false);
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<PrinterPage> page(new PrinterPage(std::move(qprinter), info.printerName(),
                                                      PaperList::ofPrinter(info)));
    // Folded to 1 or 2 first, because setOrientation() ignores any other value.
    page->setOrientation(orientation == 1 ? 1 : 2);
    // Each code is looked up before it is set, as setPaperSize() silently ignores unknown ones. If
    // entry 0 is missing too, QPrinter keeps its current size.
    if (page->m_papers.ItemByCode(paperCode))
        page->setPaperSize(paperCode);
    else if (const int32_t fallback = info.defaultPageSize().windowsId(); page->m_papers.ItemByCode(fallback))
        page->setPaperSize(fallback);
    else if (const auto first = page->m_papers.Item(0))
        page->setPaperSize(first->Code());
    return page;
}

QStringList PrinterPage::InstalledPrinters()
{
    if (!vb::PrintersAnswer())
        return {};
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString standard = QPrinterInfo::defaultPrinterName();
    // removeOne() fails when the default printer is not listed, so no name is added that the list
    // did not hold.
    if (names.removeOne(standard))
        names.prepend(standard);
    return names;
}

int32_t PrinterPage::PaperSize() const
{
    return m_printer->pageLayout().pageSize().windowsId();
}

void PrinterPage::setPaperSize(int32_t code)
{
    // The printer's own size keeps the printer's media name for the job.
    if (const auto paper = m_papers.ItemByCode(code))
        m_printer->setPageSize(paper->pageSize());
}

int32_t PrinterPage::Orientation() const
{
    return m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void PrinterPage::setOrientation(int32_t orientation)
{
    if (orientation == 1 || orientation == 2)
        m_printer->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

drawlib::PaperSize PrinterPage::Size() const
{
    const QRect sheet = m_printer->pageLayout().fullRectPixels(m_printer->resolution());
    return {sheet.width(), sheet.height()};
}

drawlib::PaperSize PrinterPage::SizeMm() const
{
    // The layout's rectangle follows the orientation: A4 gives 210 x 297 in portrait and 297 x 210
    // in landscape.
    const QRectF sheet = m_printer->pageLayout().fullRect(QPageLayout::Millimeter);
    return {nearest(sheet.width()), nearest(sheet.height())};
}

QRect PrinterPage::printableRect() const
{
    return m_printer->pageLayout().paintRectPixels(m_printer->resolution());
}

drawlib::Viewport PrinterPage::printArea() const
{
    const int resolution = m_printer->resolution();
    const QRect sheet = m_printer->pageLayout().fullRectPixels(resolution);
    const QRect printable = printableRect();
    // At 600 units per inch a margin of 25.4 mm becomes 600 units.
    const auto toDevice = [resolution](double mm) { return nearest(mm * resolution / 25.4); };
    // Margins are measured from the sheet's edges; painting starts at the printable area.
    const auto clampX = [&](int32_t x) { return std::clamp(x - printable.left(), 0, printable.width()); };
    const auto clampY = [&](int32_t y) { return std::clamp(y - printable.top(), 0, printable.height()); };
    // A left margin of 600 units with the printable area starting at 100 gives 500. A margin
    // narrower than the unprintable border would go negative and is clamped to 0.
    const int32_t left = clampX(toDevice(m_margins.Left()));
    const int32_t top = clampY(toDevice(m_margins.Top()));
    // Never left of the left edge, so margins that together exceed the sheet give an area of zero
    // width instead of a negative one.
    const int32_t right = std::max(left, clampX(sheet.width() - toDevice(m_margins.Right())));
    const int32_t bottom = std::max(top, clampY(sheet.height() - toDevice(m_margins.Bottom())));
    return drawlib::Viewport(left, top, right, bottom);
}

} // namespace drawlib
