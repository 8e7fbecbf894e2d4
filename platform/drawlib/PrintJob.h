// One printed page as one job: the scene's print, the print preview's print and the graph
// windows' print all send their page through PrintOnePage.
#pragma once

#include <QString>

#include <functional>

namespace gdi {
class DeviceContext;
}

namespace drawlib {

class PrinterPage;

// Prints one page on page's printer, with its paper and orientation, as one job named
// title. paint draws the page on a context over the printer: device units at
// page.printer().resolution() dots per inch, (0, 0) at the printable area's top-left
// corner (page.printableRect() within the sheet), HORZRES and VERTRES its size. The job
// goes to the printer's CUPS queue with the choices kept for that printer
// (PrinterOptions::Stored) besides the page's paper and orientation. Empty when the queue
// took the job; otherwise why not, and nothing is printed. An exception thrown by paint
// cancels the job and passes on.
QString PrintOnePage(const PrinterPage &page, const QString &title,
                     const std::function<void(gdi::DeviceContext &dc)> &paint);

} // namespace drawlib
