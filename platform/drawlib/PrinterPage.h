// A page of a named printer: its paper, orientation and margins, and the printer set up
// for them. Made by Document::CreatePrinterPage and printed by Document::PrintPage.
#pragma once

#include "platform/drawlib/PaperList.h"
#include "platform/drawlib/PaperSize.h"
#include "platform/drawlib/ViewWindow.h"
#include "platform/drawlib/Viewport.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QPrinter;

namespace drawlib {

class PrinterPage
{
public:
    // The page of the installed printer with that name (orientation 1 portrait, any other
    // value landscape; the paper with that code, or the printer's default paper when it
    // offers no such paper); null when no such printer is installed or the printing system
    // does not answer (vb::PrintersAnswer).
    static std::unique_ptr<PrinterPage> create(const QString &printer, int32_t orientation, int32_t paperCode);
    ~PrinterPage();
    PrinterPage(const PrinterPage &) = delete;
    PrinterPage &operator=(const PrinterPage &) = delete;

    // The names of the installed printers, the default one first; empty when none is or
    // the printing system does not answer (vb::PrintersAnswer).
    static QStringList InstalledPrinters();

    // The code of the page's paper; setting a code the printer does not offer keeps the
    // paper.
    int32_t PaperSize() const;
    void setPaperSize(int32_t code);
    const PaperList &Papers() const { return m_papers; }
    const QString &PrinterName() const { return m_printerName; }
    // Left, top, right and bottom margins in millimetres from the sheet's edges
    // (SetRect(left, top, right, bottom)).
    ViewWindow &Margins() { return m_margins; }
    const ViewWindow &Margins() const { return m_margins; }
    // 1 portrait, 2 landscape; setting any other value keeps the orientation.
    int32_t Orientation() const;
    void setOrientation(int32_t orientation);
    // The sheet in the current orientation, in device units and in millimetres.
    drawlib::PaperSize Size() const;
    drawlib::PaperSize SizeMm() const;
    // A value the callers set after creating the page (the page flag of the preview);
    // printing does not depend on it.
    int32_t PageOption() const { return m_pageOption; }
    void setPageOption(int32_t option) { m_pageOption = option; }

    // Why the last print of the page failed; empty after a print that succeeded.
    const QString &ErrorText() const { return m_errorText; }
    void setErrorText(const QString &text) { m_errorText = text; }

    // The printer set up for this page. Painting on it starts at the top-left corner of
    // the printable area, in device units.
    QPrinter &printer() const { return *m_printer; }
    // The part of the sheet the printer can print on, in device units from the sheet's
    // top-left corner; painting on the printer starts at its top-left corner.
    QRect printableRect() const;
    // The area inside the margins in the printer's painting coordinates, kept within the
    // printable area.
    drawlib::Viewport printArea() const;

private:
    PrinterPage(std::unique_ptr<QPrinter> printer, const QString &name, PaperList papers);

    std::unique_ptr<QPrinter> m_printer;
    QString m_printerName;
    PaperList m_papers;
    ViewWindow m_margins;
    int32_t m_pageOption = 0;
    QString m_errorText;
};

} // namespace drawlib
