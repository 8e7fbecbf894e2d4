// The slide show: starting and ending it, its timer, pause and resume, the ranges over
// all steps that stay fixed while it runs, its settings dialog and its caption line.
#include "mainwindow/frmMain.h"

#include "core/mdApplication.h"
#include "core/mdTipsDraw.h"
#include "core/WorkProgress.h"
#include "mainwindow/frmSlideShowSetting.h"
#include "model/ResultModel.h"
#include "platform/bar/ActiveBar.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <QApplication>
#include <QLayout>
#include <QTimer>

#include <cmath>

namespace {

// A record for reading steps that shares the open file and the mesh shape of model but
// none of its step values: scanning every step through it copies no values and never
// moves the current step of model.
ResultModel stepReader(const ResultModel &model)
{
    ResultModel reader;
    reader.Path = model.Path;
    reader.Prefix = model.Prefix;
    reader.Version = model.Version;
    reader.hFile = model.hFile;
    reader.Title = model.Title;
    reader.StepCount = model.StepCount;
    reader.Steps = model.Steps;
    reader.ItemCount = model.ItemCount;
    reader.Items = model.Items;
    reader.DispXItem = model.DispXItem;
    reader.DispYItem = model.DispYItem;
    reader.Mesh.NodeCount = model.Mesh.NodeCount;
    reader.Mesh.ElementCount = model.Mesh.ElementCount;
    reader.Mesh.Shape = model.Mesh.Shape;
    reader.LineElementsOnly = model.LineElementsOnly;
    reader.NoDisplacement = model.NoDisplacement;
    reader.File = model.File;
    return reader;
}

// Widens largest with the absolute extremes of item's values; items that are none (-1)
// or not in the list change nothing, and neither do values that are no number.
void widenAbsolute(float &largest, const ResultModel &model, int32_t item)
{
    if (item < 0 || size_t(item) >= model.Values.size())
        return;
    const ResultValues &values = model.Values[size_t(item)];
    for (const float v : {values.Max, values.Min}) {
        if (std::abs(v) > largest)
            largest = std::abs(v);
    }
}

// The contour range a running show draws: the range over all steps in the show's band
// count when the show sets it, otherwise the stored range and bands. Fixed either way.
void fixShowContour(ContourSettings &contour, float allStepMax, float allStepMin)
{
    const SlideShowSettings &show = gSettings.SlideShow;
    if (show.AutomaticContourValue) {
        contour.Max = allStepMax;
        contour.Min = allStepMin;
        contour.Divide = show.ContourDivide;
    }
    contour.Automatic = false;
}

} // namespace

void frmMain::ToggleSlideShow()
{
    // A show needs a result; ending one never does.
    if (!bSlideShow && !IsOpen())
        return;
    mdApplication::HideGraphWindows();
    const SlideShowSettings &show = gSettings.SlideShow;
    bar::Tool *step = m_bar->tool(QStringLiteral("miDrawStep"));
    int32_t unreadable = -1;

    if (!bSlideShow) {
        nSavedStep = gResultModel.CurrentStep;
        SavedContour = gSettings.Contour;
        if (!GetAllStepRanges(gResultModel.CurrentItem, fMaxDisplacement, fMaxVector, fAllStepMax,
                              fAllStepMin)) {
            // Cancelled while the steps were scanned: no show.
            mdApplication::ShowGraphWindows();
            return;
        }
        // The show begins once the scan is over: a program that ends during the scan has
        // no show to end.
        bSlideShow = true;
        fixShowContour(gSettings.Contour, fAllStepMax, fAllStepMin);
        if (show.AtFirst && step)
            step->setListIndex(0);
        EnableTool(QStringLiteral("miDrawStep"), true);
        EnableTool(QStringLiteral("miSlideRestart"), true);
        EnableTool(QStringLiteral("miSlidePause"), false);
        cMouse.Clear();
    } else {
        unreadable = endSlideShowState();
        ShowStepInBox();
        EnableTool(QStringLiteral("miDrawStep"), true);
    }

    if (bar::Band *band = m_bar->band(QStringLiteral("mbGeneral")))
        band->setVisible(!bSlideShow);
    if (bar::Band *band = m_bar->band(QStringLiteral("tbGeneral")))
        band->setVisible(!bSlideShow && gSettings.Toolbar);
    if (bar::Band *band = m_bar->band(QStringLiteral("tbSlideShow")))
        band->setVisible(bSlideShow);
    // The scan and its progress window are over: the graph windows come back.
    mdApplication::ShowGraphWindows();
    Form_Resize();
    UpdateCaption();
    // The view takes its new size under the changed bands now, so the repaint below
    // draws at that size; no other pending event runs in between.
    if (QLayout *frame = layout())
        frame->activate();
    repaint();

    timSlideShow->setInterval(std::max(show.Interval, 0));
    timSlideShow->stop();
    TellUnreadableStep(unreadable);
}

int32_t frmMain::endSlideShowState()
{
    bSlideShow = false;
    const SlideShowSettings &show = gSettings.SlideShow;
    if (show.AutomaticContourValue) {
        gSettings.Contour = SavedContour;
    } else {
        gSettings.Contour.Automatic = SavedContour.Automatic;
        gSettings.Contour.Divide = SavedContour.Divide;
    }
    return show.RestoreStep ? loadModelStep(nSavedStep, gResultModel.CurrentItem) : -1;
}

void frmMain::timSlideShow_Timer()
{
    bar::Tool *step = m_bar->tool(QStringLiteral("miDrawStep"));
    if (!step)
        return;
    int32_t n = step->listIndex() + 1;
    if (n >= gResultModel.StepCount)
        n = 0;
    // The combo's change loads the step and repaints.
    step->setListIndex(n);
}

void frmMain::SlidePause(bar::Tool *tool)
{
    timSlideShow->stop();
    tool->setEnabled(false);
    for (const char *name :
         {"miSlideRestart", "miDrawStep", "miSlideExport", "miSlideShowCompress", "miSlideShowProp"})
        EnableTool(QString::fromLatin1(name), true);
}

void frmMain::SlideRestart(bar::Tool *tool)
{
    // An interval of 0 leaves the timer off, as the show's own timer would be.
    const int32_t interval = gSettings.SlideShow.Interval;
    timSlideShow->setInterval(std::max(interval, 0));
    if (interval > 0)
        timSlideShow->start();
    tool->setEnabled(false);
    EnableTool(QStringLiteral("miSlidePause"), true);
    for (const char *name : {"miDrawStep", "miSlideExport", "miSlideShowCompress", "miSlideShowProp"})
        EnableTool(QString::fromLatin1(name), false);
}

bool frmMain::GetAllStepRanges(int32_t item, float &maxDisplacement, float &maxVector,
                               float &contourMax, float &contourMin)
{
    const VectorSettings &vector = gSettings.Vector;
    const bool hasVector = vector.DefaultItem >= 0 && vector.DefaultItem < vector.ItemCount
                           && vector.DefaultItem < vector.Items.size();
    const int32_t vectorHorz = hasVector ? vector.Items[vector.DefaultItem].Horz : -1;
    const int32_t vectorVert = hasVector ? vector.Items[vector.DefaultItem].Vert : -1;
    const DifferenceSettings &difference = gSettings.Difference;
    const bool bDifference = difference.ApplyContour && difference.StandardStep >= 0;

    ResultModel reader = stepReader(gResultModel);
    float largestDisplacement = 0;
    float largestVector = 0;
    float high = -1E+20f;
    float low = 1E+20f;
    const int32_t steps = reader.StepCount;
    // Steps that cannot be read are left out of the ranges; the first is named once the
    // scan is over.
    int32_t unreadable = -1;
    {
        WorkProgress progress(this, steps, [steps](int32_t done) {
            return QStringLiteral("全ステップの値の範囲を調べています。 (%1 / %2)").arg(done).arg(steps);
        });
        for (int32_t k = 0; k < steps; ++k) {
            // Raw item values need no standard step; the contour values take it when they
            // are differences.
            if (mdVelornResultModel::LoadStep(k, item, reader, true,
                                              bDifference ? difference.StandardStep : -1)) {
                const ResultValues nodes = mdVelornResultModel::GetNodeValues(bDifference, reader.Mesh);
                if (nodes.Max > high)
                    high = nodes.Max;
                if (nodes.Min < low)
                    low = nodes.Min;
                widenAbsolute(largestDisplacement, reader, reader.DispXItem);
                widenAbsolute(largestDisplacement, reader, reader.DispYItem);
                widenAbsolute(largestVector, reader, vectorHorz);
                widenAbsolute(largestVector, reader, vectorVert);
            } else if (unreadable < 0 && item >= 0) {
                unreadable = k;
            }
            if (!progress.advance(k + 1))
                return false;
        }
    }
    TellUnreadableStep(unreadable);
    maxDisplacement = largestDisplacement;
    maxVector = largestVector;
    contourMax = high;
    contourMin = low;
    return true;
}

void frmMain::ShowSlideShowSetting()
{
    frmSlideShowSetting dialog(this);
    mdApplication::ShowDialogModal(dialog);
    if (!dialog.OkSelect())
        return;
    if (gSettings.SlideShow.AutomaticContourValue) {
        fixShowContour(gSettings.Contour, fAllStepMax, fAllStepMin);
    } else {
        // The contour settings of before the show, automatic range included.
        ContourSettings &contour = gSettings.Contour;
        contour.Max = SavedContour.Max;
        contour.Min = SavedContour.Min;
        contour.Automatic = SavedContour.Automatic;
        contour.Divide = SavedContour.Divide;
    }
    repaint();
}

QString frmMain::SlideCaption() const
{
    const SlideShowSettings &show = gSettings.SlideShow;
    const ResultModel &model = gResultModel;
    QString line;
    const int32_t step = model.CurrentStep;
    const bool stepValid = step >= 0 && size_t(step) < model.Steps.size();
    if (show.HeaderStep && stepValid)
        line += QStringLiteral("   STEP : ") + QString::number(step + 1);
    if (show.HeaderTime && stepValid)
        line += QStringLiteral("   TIME : ") + vb::Format(model.Steps[size_t(step)].Time);
    const int32_t item = model.CurrentItem;
    if (show.HeaderContour && item >= 0 && size_t(item) < model.Items.size())
        line += QStringLiteral("   CONTOUR : ") + model.Items[size_t(item)].Name;
    const VectorSettings &vector = gSettings.Vector;
    const int32_t set = vector.DefaultItem;
    if (show.HeaderVector && set >= 0 && set < vector.ItemCount && set < vector.Items.size())
        line += QStringLiteral("   VECTOR : ") + vector.Items[set].Name;
    return line;
}

void frmMain::DrawSlideCaption(gdi::DeviceContext &dc)
{
    const QString text = SlideCaption();
    // The system's user-interface font at its fixed size in device units, as the stock
    // font of the user interface is.
    gdi::LogFont font;
    font.height = -12;
    font.faceName = QApplication::font().family();
    const gdi::HGDIOBJ previous = dc.SelectObject(gdi::CreateFontIndirect(font));
    int32_t width = 0;
    int32_t height = 0;
    if (!text.isEmpty())
        mdTips::GetTextSize(dc, text, width, height);
    dc.FillRect(gdi::RECT{0, 0, width + 1, height + 1},
                std::static_pointer_cast<const gdi::Brush>(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    mdTips::DrawTextAt(dc, 0, 0, text, 1);
    dc.SelectObject(previous);
}
