// A graph's CSV text and its printed page.
#include "graph/GraphExport.h"

#include "core/AppSettings.h"
#include "core/mdApplication.h"
#include "graph/clsPlot.h"
#include "platform/drawlib/PrintJob.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp932.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/WholeFile.h"

#include <QStringList>

#include <algorithm>
#include <climits>

namespace {

// Turns a plotting engine's contents into CSV text, writes such text to disk and prints the graph
// on one page. GraphCsvText only reads the engine and leaves off the last line break, which
// SaveGraphCsvFile adds. PrintPlotPage borrows the engine: it swaps in a drawing rectangle from
// GraphPrintRect and a size scale for the printer, redraws, then puts the screen's state back.
QString quoted(QString text)
{
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString valueText(float value)
{
    return vb::Format(value, u"0.00000E-0");
}

// Nearest whole number, halves to even, held in the 32-bit range.
int32_t whole(double value)
{
    // The clamp comes first because CLng gives nothing out of range; NaN passes through the clamp
    // and ends as 0. 2.5 becomes 2 and 3.5 becomes 4.
    return vb::CLng(std::clamp(value, double(INT32_MIN), double(INT32_MAX))).value_or(0);
}

} // namespace

QString GraphCsvText(const clsPlot &plot, int32_t graphType, const QString &sep)
{
    if (graphType != 0 && graphType != 1)
        return QString();
    // The orientation matters only for graphType 1; a time history has the same kind whichever way
    // it is drawn.
    const QString kind = graphType == 0           ? QStringLiteral("HISTORY")
                         : plot.Orientation() == 0 ? QStringLiteral("HORIZONTAL")
                                                   : QStringLiteral("VERTICAL");
    QStringList lines{kind + sep + quoted(plot.GraphTitle()) + sep + quoted(plot.ScaleLabel(0)) + sep
                      + quoted(plot.ScaleLabel(1))};
    const int32_t series = plot.DataLegendCount();
    if (graphType == 1) {
        for (int32_t i = 1; i <= series; ++i) {
            QString bases = quoted(plot.DataLabel(i));
            // Starts empty, so the line opens with a separator and each plot value stands under
            // its base value: points (1,5) and (2,6) give label,1,2 and then an empty field,5,6.
            QString values;
            for (int32_t j = 1; j <= plot.DataCount(i); ++j) {
                bases += sep + valueText(plot.DataBase(i, j));
                values += sep + valueText(plot.DataPlot(i, j));
            }
            lines << bases << values;
        }
        return lines.join(QStringLiteral("\r\n"));
    }

    // The leading separator leaves the first column free for the base values below.
    QString labels;
    for (int32_t i = 1; i <= series; ++i)
        labels += sep + quoted(plot.DataLabel(i));
    lines << labels;
    // DataCount(1) would be -1 without a series. Series 1 sets the number of rows and supplies the
    // base column.
    const int32_t points = series > 0 ? plot.DataCount(1) : 0;
    for (int32_t j = 1; j <= points; ++j) {
        QString line = valueText(plot.DataBase(1, j));
        // A series shorter than the first leaves its field empty.
        for (int32_t i = 1; i <= series; ++i)
            line += sep + (j <= plot.DataCount(i) ? valueText(plot.DataPlot(i, j)) : QString());
        lines << line;
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool SaveGraphCsvFile(const QString &path, const QString &csvText)
{
    int error = 0;
    if (vb::WriteWholeFile(path, text::toAnsi(csvText + QStringLiteral("\r\n")), &error))
        return true;
    mdApplication::ShowMessage(
        mdApplication::FileFailureMessage(QStringLiteral("CSVファイルへ書き込むことができません。"), path, error),
        vb::vbCritical | vb::vbOKOnly);
    return false;
}

// Margins count from the sheet's edge but drawing starts at the printable corner, so each border
// is taken off its margin. With 10 units per mm, a 50 unit border and a margin of 200 (20 mm),
// left is 200 - 50 = 150.
QRect GraphPrintRect(double pixelsPerMmX, double pixelsPerMmY, const QRect &printable, const QSize &sheet,
                     const gdi::RECT &margin)
{
    // Device units per tenth of a millimetre, and the unprintable borders of the sheet.
    const double px = pixelsPerMmX * 0.1;
    const double py = pixelsPerMmY * 0.1;
    const int32_t offX = printable.left();
    const int32_t offY = printable.top();
    const int32_t rightBorder = sheet.width() - offX - printable.width();
    const int32_t bottomBorder = sheet.height() - offY - printable.height();
    const int32_t left = whole(px * margin.Left - offX);
    const int32_t top = whole(py * margin.Top - offY);
    // With a sheet 2100 wide and 2000 printable from 50, the right border is 50 and this edge is
    // 2000 - (200 - 50) = 1850.
    const int32_t right = whole(printable.width() - (px * margin.Right - rightBorder));
    const int32_t bottom = whole(printable.height() - (py * margin.Bottom - bottomBorder));
    return QRect(left, top, right - left, bottom - top);
}

GraphPrintResult PrintPlotPage(clsPlot &plot, const PageSettings &page, const QString &title)
{
    // Opened before the engine is touched, so the early return has nothing to restore.
    const auto printerPage = drawlib::PrinterPage::create(page.Printer, page.Orientation, page.PaperSize);
    if (!printerPage)
        return GraphPrintResult::PrinterNotOpened;

    const QRect printable = printerPage->printableRect();
    const QSize sheet(printerPage->Size().Width(), printerPage->Size().Height());
    const int32_t saved[4] = {plot.DrawLeft(), plot.DrawTop(), plot.DrawWidth(), plot.DrawHeight()};
    QPaintDevice *const screen = plot.hDrawDC();
    // Pen widths and marker sizes are in the screen's pixels: on paper they are scaled by
    // the printer's resolution over the screen's, as the fonts are.
    const double screenPerMm = screen ? gdi::DeviceContext(screen).PixelsPerMmX() : 0;
    // Runs inside PrintOnePage, because the printer's resolution is known only from the context
    // handed over there.
    const auto paint = [&](gdi::DeviceContext &dc) {
        const QRect area = GraphPrintRect(dc.PixelsPerMmX(), dc.PixelsPerMmY(), printable, sheet, page.Margin);
        plot.SetDrawArea(area.left(), area.top(), area.width(), area.height());
        // A screen of 4 pixels per mm and a printer of 24 give a scale of 6; without a screen
        // device sizes stay as set.
        plot.setSizeScale(screenPerMm > 0 ? dc.PixelsPerMmX() / screenPerMm : 1);
        plot.Redraw(&dc);
    };
    // A page that cannot be drawn (out of memory) cancels the job: nothing is printed.
    bool printed = false;
    // The exception must end here, or the engine would keep the printer's rectangle and scale.
    try {
        printed = drawlib::PrintOnePage(*printerPage, title, paint).isEmpty();
    } catch (const std::exception &) {
    }
    plot.setSizeScale(1);
    plot.SetDrawArea(saved[0], saved[1], saved[2], saved[3]);
    plot.sethDrawDC(screen);
    return printed ? GraphPrintResult::Printed : GraphPrintResult::NotPrinted;
}
