// The main window's printing: the print command, the page setup and print preview
// launchers, the outline frame and the header and footer labels with their macros.
#include "mainwindow/frmMain.h"

#include "core/mdApplication.h"
#include "core/mdApplicationDraw.h"
#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "dialogs/frmPageLayout.h"
#include "dialogs/frmPreview.h"
#include "model/ResultModel.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <array>

namespace {

// Lets the user print the open result, preview it or set up the page, and draws what surrounds the
// picture on paper. The three commands first check for a printer, then work through cDocument,
// which stays owned by the window. The decorations are painted in a fixed order, the optional
// frame first and the labels over it. Label texts are templates expanded with values taken from
// gResultModel and gSettings at the moment of drawing, so they follow the current step and items.
constexpr int32_t kPositionCount = 18;

// The name of item index of the model: empty below 0, nothing beyond the list.
std::optional<QString> itemName(int32_t index)
{
    if (index < 0)
        return QString();
    // The cast to size_t is sound only because negative indexes have already returned; -1 would
    // otherwise become a huge number.
    if (size_t(index) >= gResultModel.Items.size())
        return std::nullopt;
    return gResultModel.Items[size_t(index)].Name;
}

// A single-precision number in its general form with the user's decimal separator.
QString singleText(float value)
{
    return vb::Format(value).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// An absent value leaves the macro out of the list altogether, while an empty string still defines
// it with empty text. Hence an item index of -1 gives an empty macro and one past the list gives
// none.
void addMacro(clsStringArray &macros, const char *name, const std::optional<QString> &value)
{
    if (value)
        macros.Add(QString::fromLatin1(name), true, *value);
}

// False, after telling the user, when the system has no printer installed.
bool printerInstalled()
{
    if (!drawlib::PrinterPage::InstalledPrinters().isEmpty())
        return true;
    mdApplication::ShowMessage(QStringLiteral("利用可能なプリンタがありません。"), vb::vbCritical | vb::vbOKOnly);
    return false;
}

} // namespace

void frmMain::ShowPageSetup()
{
    if (!printerInstalled())
        return;
    frmPageLayout dialog(this);
    dialog.setDocPlotter(cDocument.get());
    mdApplication::ShowDialogModal(dialog);
}

void frmMain::ShowPreview()
{
    if (!printerInstalled())
        return;
    {
        // The inner block destroys the preview before picScreen_Resize runs, so the main view is
        // laid out again only once the dialog is gone.
        frmPreview preview(this);
        preview.setMainWindow(this);
        preview.setDocPlotter(cDocument.get());
        // Needs the window and plotter set above, and has to come before the modal call, which
        // returns only when the dialog closes.
        preview.FirstStep();
        mdApplication::ShowDialogModal(preview);
    }
    picScreen_Resize();
}

void frmMain::PrintOut()
{
    if (!printerInstalled())
        return;
    const PageSettings &settings = gSettings.Page;
    const QString cannotOpen = QStringLiteral("プリンタを開くことができません。\r\n") + settings.Printer;
    const auto page = cDocument->CreatePrinterPage(settings.Printer, settings.Orientation, settings.PaperSize);
    // No page means the printer could not be opened; nothing has been printed yet, so the message
    // is all that is left to do.
    if (!page) {
        mdApplication::ShowMessage(cannotOpen, vb::vbCritical | vb::vbOKOnly);
        return;
    }
    page->setPageOption(1);
    const gdi::RECT &margin = settings.Margin;
    // Margins are stored as ten times the value the page takes: a stored 150 becomes 15.0.
    page->Margins().SetRect(float(margin.Left * 0.1), float(margin.Top * 0.1), float(margin.Right * 0.1),
                            float(margin.Bottom * 0.1));
    // A job the printer does not take would otherwise vanish without a word.
    if (!cDocument->PrintPage(*page, 0))
        mdApplication::ShowMessage(cannotOpen, vb::vbCritical | vb::vbOKOnly);
}

void frmMain::DrawPrintDecorations(gdi::DeviceContext &hDC, drawlib::PaintTarget &target)
{
    const PageSettings &settings = gSettings.Page;
    if (settings.Frame) {
        // The pen is centred on the area's edge: it shows whole on both sides.
        const int32_t width = std::max(target.Transformer().MmToDevice(settings.FrameSize * 0.1, 0).x(), 1);
        target.setPen(target.CreatePen(0, width, 0));
        target.setBrush(target.CreateBrush(0xFFFFFF, true));
        target.DrawRectangle(target.Area());
    }
    // Labels do not depend on the frame setting. Page size is read from the attribute context,
    // while the text goes to hDC.
    DrawPageLabels(hDC, target.hAttribDC(), target.Area());
}

// Builds the macros and anchors once per call, then draws each printable label at the anchor its
// Position selects.
void frmMain::DrawPageLabels(gdi::DeviceContext &hDC, gdi::DeviceContext &hRefDC, const drawlib::Viewport &area)
{
    struct Anchor
    {
        int32_t x, y, code;
    };
    const clsStringArray macros = GetLabelMacros();
    const int32_t w = hRefDC.GetDeviceCaps(gdi::HORZRES);
    const int32_t h = hRefDC.GetDeviceCaps(gdi::VERTRES);
    // The middle of the whole page, used for the area's rings too: with unequal left and right
    // margins, centred labels follow the paper and not the area.
    const int32_t centre = w / 2;
    // Three rings (the page's edges, outside the area, inside the area), each with a top
    // and a bottom row of left, centre and right anchors.
    const std::array<Anchor, kPositionCount> anchors{{
        {0, 0, 1}, {centre, 0, 2}, {w, 0, 3},
        {0, h, 7}, {centre, h, 8}, {w, h, 9},
        {area.Left(), area.Top(), 7}, {centre, area.Top(), 8}, {area.Right(), area.Top(), 9},
        {area.Left(), area.Bottom(), 1}, {centre, area.Bottom(), 2}, {area.Right(), area.Bottom(), 3},
        {area.Left(), area.Top(), 1}, {centre, area.Top(), 2}, {area.Right(), area.Top(), 3},
        {area.Left(), area.Bottom(), 7}, {centre, area.Bottom(), 8}, {area.Right(), area.Bottom(), 9},
    }};

    const PageSettings &settings = gSettings.Page;
    // Saves the caller's alignment and text colour, both changed below, until RestoreDC at the
    // end.
    const int32_t level = hDC.SaveDC();
    hDC.SetTextAlign(gdi::TA_TOP | gdi::TA_LEFT);
    // LabelCount may claim more labels than the list holds: only existing ones are drawn.
    const int32_t count = std::min<int32_t>(settings.LabelCount, int32_t(settings.Labels.size()));
    for (int32_t i = 0; i < count; ++i) {
        const PrintLabel &label = settings.Labels[i];
        if (!label.Print)
            continue;
        // Filled in by ParseFontString along with the font; it starts at 0, black.
        int32_t colour = 0;
        const StdFont font = mdTips::ParseFontString(label.Font, colour);
        const gdi::HGDIOBJ previous = mdApplication::SelectFontRef(hDC, hRefDC, font, 0);
        hDC.SetTextColor(colour);
        // Position is an index into anchors, so the order of the rows there is part of the
        // settings' meaning. Position 7 is the top centre outside the area with code 8, which puts
        // the text above the edge; 13 is the same point with code 2, which hangs it below, inside
        // the area.
        if (label.Position >= 0 && label.Position < kPositionCount) {
            const Anchor &anchor = anchors[size_t(label.Position)];
            mdTips::DrawTextAt(hDC, anchor.x, anchor.y, mdApplication::ExpandMacros(label.Text, macros),
                               anchor.code);
        }
        // Also reached when the position is out of range, because the label's font has been
        // selected by then.
        mdTips::RestoreObject(hDC, previous);
    }
    hDC.RestoreDC(level);
}

clsStringArray frmMain::GetLabelMacros() const
{
    const ResultModel &model = gResultModel;
    const bool stepInList = model.CurrentStep >= 0 && size_t(model.CurrentStep) < model.Steps.size();
    // Null when no step is current or the index is past the list; %time% and %desc% are then left
    // undefined.
    const ResultStep *step = stepInList ? &model.Steps[size_t(model.CurrentStep)] : nullptr;
    QString folder, baseName, extension;

    clsStringArray macros;
    macros.Clear();
    addMacro(macros, "%path%", model.Path);
    // Only the returned part is used; the three strings are there to receive the call's other
    // results.
    addMacro(macros, "%file%", mdTips::SplitFileName(model.Path, 3, folder, baseName, extension));
    addMacro(macros, "%title%", model.Title);
    // Steps count from 0 in the model and from 1 on paper: CurrentStep 4 prints as 5, and -1, no
    // step, as 0.
    addMacro(macros, "%step%", QString::number(model.CurrentStep + 1));
    addMacro(macros, "%time%", step ? std::optional(singleText(step->Time)) : std::nullopt);
    addMacro(macros, "%desc%", step ? std::optional(step->Name) : std::nullopt);
    addMacro(macros, "%item%", itemName(model.CurrentItem));
    addMacro(macros, "%dispx%", itemName(model.DispXItem));
    addMacro(macros, "%dispy%", itemName(model.DispYItem));
    const VectorSettings &vector = gSettings.Vector;
    // Both limits are checked because ItemCount and the length of Items can differ. Without a
    // valid set, the three vector macros are not defined.
    if (vector.DefaultItem >= 0 && vector.DefaultItem < vector.ItemCount
        && vector.DefaultItem < vector.Items.size()) {
        const VectorItemSet &set = vector.Items[vector.DefaultItem];
        addMacro(macros, "%vector%", set.Name);
        addMacro(macros, "%vectx%", itemName(set.Horz));
        addMacro(macros, "%vecty%", itemName(set.Vert));
    }
    addMacro(macros, "%coord%", QString::number(model.Mesh.NodeCount));
    addMacro(macros, "%elem%", QString::number(model.Mesh.ElementCount));
    addMacro(macros, "%proc%", QString::number(model.StepCount));
    addMacro(macros, "%date%", QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat));
    return macros;
}
