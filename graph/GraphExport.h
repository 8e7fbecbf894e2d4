// What a graph window hands out of its engine: the CSV text of its graph and the graph
// printed on one page.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

class clsPlot;
struct PageSettings;

// The CSV text of the engine's graph, fields separated by sep: for a distribution graph
// (graphType 1) a header line and two lines per series (its label with the base values,
// then the plot values); for a time history (0) a header line, a line of labels and one
// line per point of series 1 (its base value, then each series' plot value). Texts are
// quoted with inner quotes doubled, values written as "0.00000E-0", lines separated by
// CR LF with none after the last; any other graphType gives "".
QString GraphCsvText(const clsPlot &plot, int32_t graphType, const QString &sep);

// Writes the CSV text and one CR LF to path in the ANSI code page, whole or not at all;
// a failure is told to the user (with the path) and leaves an existing file as it was.
bool SaveGraphCsvFile(const QString &path, const QString &csvText);

// The drawing rectangle of a printed graph in device units of the printable area
// (printable within the sheet, both in device units): inside the margins, in tenths of
// a millimetre from the sheet's edges.
QRect GraphPrintRect(double pixelsPerMmX, double pixelsPerMmY, const QRect &printable, const QSize &sheet,
                     const gdi::RECT &margin);

enum class GraphPrintResult
{
    Printed,
    PrinterNotOpened, // no such printer: nothing was started
    NotPrinted,       // the job could not be made or the queue refused it
};

// Prints the engine's graph on one page of page's printer, paper and orientation, inside
// its margins, as one job named title. The engine raises its paint events with the
// printer's context; its drawing rectangle and device are given back afterwards.
GraphPrintResult PrintPlotPage(clsPlot &plot, const PageSettings &page, const QString &title);
