// The command dispatcher: every tool click, combo change and band event of the bar.
#include "mainwindow/frmMain.h"

#include "core/mdApplication.h"
#include "core/mdApplicationPropertyFile.h"
#include "core/mdTips.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmOptionSetting.h"
#include "dialogs/frmProperties.h"
#include "help/HelpFolder.h"
#include "help/frmKeyword.h"
#include "mainwindow/ScreenView.h"
#include "model/ResultModel.h"
#include "platform/bar/ActiveBar.h"
#include "platform/vb/MsgBox.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// Inverts the tool's check mark and answers the new state: the field follows the mark.
bool toggle(bar::Tool *tool)
{
    tool->setChecked(!tool->isChecked());
    return tool->isChecked();
}

} // namespace

// The name picks the branch. Where several tools share one, the id carries the choice, so the ids
// and the subtractions below must change together. A name that matches no branch still clears the
// panel text and stops the slide-show timer.
void frmMain::Actbar_ToolClick(bar::Tool *tool)
{
    if (!tool)
        return;
    setPanelText(1, QString());
    // Stopped before the dispatch, so a modal dialog opened by a command below does not begin with
    // the show still ticking. No branch here restarts the timer directly; that is left to the
    // slide-show methods.
    timSlideShow->stop();
    const QString name = tool->name();
    const int32_t id = tool->id();

    auto radio = [&](const char *band) {
        CheckBandToolByName(m_bar->band(QString::fromLatin1(band)), name);
    };

    if (name == u"miFileOpen") {
        // A copy, so the model keeps its own path while the dialog works on this one, also when
        // the dialog is cancelled.
        QString path = gResultModel.Path;
        if (ShowFileDialog(path))
            OpenResult(path);
    } else if (name == u"miFileSaveLayout") {
        if (!IsOpen()) {
            mdApplication::ShowMessage(QStringLiteral("対象となるデータが存在しません。"),
                                       vb::vbInformation);
            return;
        }
        const QString prompt = QStringLiteral("現在の描画設定を、\r\n")
                               + mdApplication::PropertyFilePath(gResultModel.Path)
                               + QStringLiteral("\r\nに保存します。");
        if (mdApplication::ShowMessage(prompt, vb::vbYesNo | vb::vbQuestion) == vb::vbYes) {
            // Filled in by the save and read only when the save answers false, to word the failure
            // message.
            int error = 0;
            if (!mdApplication::SavePropertyFile(gSettings, gResultModel, &error))
                mdApplication::ShowMessage(mdApplication::PropertyFileNotSavedMessage(gResultModel.Path, error),
                                           vb::vbCritical);
        }
    } else if (name == u"miFilePrint") {
        PrintOut();
    } else if (name == u"miFilePrinter") {
        ShowPageSetup();
    } else if (name == u"miFilePreview") {
        ShowPreview();
    } else if (name == u"miFileProperty") {
        ShowProperties();
    } else if (name == u"miFileQuit") {
        close();
    } else if (name == u"miViewScaleFixed" || name == u"miViewScaleAutomatic") {
        radio("pbViewScale");
        // Integer division turns the id into the mode: 2810 to 2819 give 0, 2820 to 2829 give 1.
        // The document holds a scale mode of its own, so it is set as well before the repaint.
        gSettings.ScaleMode = (id - 2810) / 10;
        cDocument->setScaleMode(gSettings.ScaleMode);
        repaint();
    } else if (name == u"miViewMesh") {
        gSettings.Mesh = toggle(tool);
        repaint();
    } else if (name == u"miViewZoomIn") {
        setZoom(Zoom() + 1);
    } else if (name == u"miViewZoomOut") {
        setZoom(Zoom() - 1);
    } else if (name == u"miViewZoomOff") {
        setZoom(0);
    } else if (name == u"miViewToolBar") {
        gSettings.Toolbar = toggle(tool);
        // The setting changes even when the bar has no such band; only the showing or hiding is
        // skipped.
        if (bar::Band *band = m_bar->band(QStringLiteral("tbGeneral")))
            band->setVisible(gSettings.Toolbar);
    } else if (name == u"miViewStatusBar") {
        gSettings.Statusbar = toggle(tool);
        Form_Resize();
    } else if (name == u"miViewRefresh") {
        repaint();
    } else if (name.startsWith(u"miDisp") && id >= 3211 && id <= 3214) {
        radio("pbDrawDispScale");
        // The range test on the id keeps this within 0 to 3: id 3213 stores 2. The prefix alone
        // would also admit tools whose ids lie outside the group.
        gSettings.Displacement.Fiducial = id - 3211;
        repaint();
    } else if (name.startsWith(u"miVector") && id >= 3311 && id <= 3313) {
        radio("pbDrawVectorScale");
        gSettings.Vector.Fiducial = id - 3311;
        repaint();
    } else if (name.startsWith(u"miContourColor") && id >= 3421 && id <= 3426) {
        radio("pdDrawContourColor");
        // Ids 3421 to 3426 become colour indices 0 to 5, so 3424 stores 3.
        gSettings.Contour.ColorIndex = id - 3421;
        repaint();
    } else if (name == u"miDrawDispLegend") {
        gSettings.Displacement.Legend = toggle(tool);
        repaint();
    } else if (name == u"miDrawOrgMesh") {
        gSettings.Displacement.Original = toggle(tool);
        repaint();
    } else if (name == u"miDrawVectorLegend") {
        gSettings.Vector.Legend = toggle(tool);
        repaint();
    } else if (name == u"miDrawContourLegend") {
        gSettings.Contour.Legend = toggle(tool);
        repaint();
    } else if (name == u"miDrawValue") {
        gSettings.Value.Disp = toggle(tool);
        repaint();
    } else if (name == u"miDrawSetting") {
        ShowDrawSettings();
    } else if (name == u"miDrawContourValue") {
        ShowContourValue();
    } else if (name == u"miDrawDiff") {
        ShowDifferenceStep();
    } else if (name == u"miToolsHistory") {
        CreateGraph(0);
    } else if (name == u"miToolsDistribution") {
        CreateGraph(1);
    } else if (name == u"miToolsImageCopy") {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setImage(Picture());
    } else if (name == u"miToolsOption") {
        ShowOptions();
    } else if (name == u"miHelpIndex") {
        // HelpFileExists tells the user itself when nothing is found, so a false answer needs no
        // branch here.
        if (HelpFileExists())
            QDesktopServices::openUrl(HelpFolder::DocumentUrl(HelpFolder::FindIndexDocument(gSettings.Help)));
    } else if (name == u"miHelpKeyword") {
        ShowHelpSearch(0);
    } else if (name == u"miHelpSearch") {
        ShowHelpSearch(1);
    } else if (name == u"miHelpVersion") {
        frmAbout about(this);
        mdApplication::ShowDialogModal(about);
    } else if (name == u"miToolsSlideShow") {
        ToggleSlideShow();
    } else if (name == u"miSlideStop") {
        // The same toggle as miToolsSlideShow, so it relies on a show being on when this tool is
        // clicked. The three tools are enabled again only after it.
        ToggleSlideShow();
        for (const char *slideTool : {"miSlideExport", "miSlideShowCompress", "miSlideShowProp"})
            EnableTool(QString::fromLatin1(slideTool), true);
    } else if (name == u"miSlidePause") {
        SlidePause(tool);
    } else if (name == u"miSlideRestart") {
        SlideRestart(tool);
    } else if (name == u"miSlideShowProp") {
        ShowSlideShowSetting();
    } else if (name == u"miSlideExport") {
        ExportSlideShow();
    } else if (name == u"miAddinManager") {
        ShowAddinManager();
    } else if (name.startsWith(u"recent-")) {
        bool ok = false;
        // The index is the text after the seven characters of "recent-", so "recent-2" opens entry
        // 2. A suffix that is no number, or an index past the end of the list, does nothing.
        const int32_t index = name.mid(7).toInt(&ok);
        if (ok && index >= 0 && index < cRecentFiles.Count())
            OpenResult(cRecentFiles.Item(index));
    } else if (name.startsWith(u"addin-")) {
        // The name only selects the branch; the index comes from the id, so 110003 runs add-in 3.
        // External tools work alike from 120000.
        RunAddinTool(id - 110000);
    } else if (name.startsWith(u"tool-")) {
        RunExternalTool(id - 120000);
    }
}

// Handles a new choice in one of the bar's combos. While bBusy is set the change came from code
// such as ShowStepInBox, and acting on it would load a step a second time. A tool of another name
// still causes a repaint.
void frmMain::Actbar_ComboChange(bar::Tool *tool)
{
    if (bBusy || !tool)
        return;
    const QString name = tool->name();
    const int32_t index = tool->listIndex();
    // Stays -1 unless a load reports a step it could not read; the number is held until after the
    // repaint and only then told.
    int32_t unreadable = -1;
    if (name == u"miDrawStep") {
        unreadable = LoadCurrentStep(index, gResultModel.CurrentItem);
    } else if (name == u"miDrawVectorItem") {
        gSettings.Vector.DefaultItem = index;
    } else if (name == u"miDrawContourItem") {
        const auto &items = gResultModel.Items;
        const int32_t current = gResultModel.CurrentItem;
        // Both indices are checked first because the group comparison below indexes the list with
        // each of them. The picks survive only a change between two items of the same group; an
        // invalid index on either side clears them.
        const bool readable = index >= 0 && size_t(index) < items.size() && current >= 0
                              && size_t(current) < items.size();
        if (!readable || items[size_t(index)].Group != items[size_t(current)].Group)
            cMouse.Clear();
        // With no step loaded the item is shown on the first step.
        unreadable = LoadCurrentStep(std::max(gResultModel.CurrentStep, 0), index);
    }
    repaint();
    picScreen->setFocus();
    // Told over the picture of the step the view came back to.
    TellUnreadableStep(unreadable);
}

// Loads a step and item, then brings the slide show and the step box into line with the outcome.
// Returns the step that could not be read, or -1, and shows no message itself: the caller passes
// the number to TellUnreadableStep once the picture is repainted.
int32_t frmMain::LoadCurrentStep(int32_t step, int32_t item)
{
    const int32_t unreadable = loadModelStep(step, item);
    // A running show halts, paused, before anything is said, so that no tick meets the
    // step meanwhile.
    if (unreadable >= 0 && timSlideShow->isActive()) {
        if (bar::Tool *pause = m_bar->tool(QStringLiteral("miSlidePause")))
            SlidePause(pause);
        // Needed besides SlidePause, which is not called when the bar has no pause tool.
        timSlideShow->stop();
    }
    // Done after a failure too: the model may be back on the earlier step while the box still
    // shows the one the user chose.
    ShowStepInBox();
    return unreadable;
}

// Answers -1 both for a successful load and for a step outside 0 to StepCount - 1, so only a step
// that should exist is reported. With 10 steps and step 4 shown, a failed load of step 7 reloads
// step 4 with the new item and returns 7; a request for step -1 returns -1.
int32_t frmMain::loadModelStep(int32_t step, int32_t item)
{
    // Taken before the load, which works on the model itself and may change CurrentStep.
    const int32_t shown = gResultModel.CurrentStep;
    const int32_t standardStep = gSettings.Difference.StandardStep;
    if (mdVelornResultModel::LoadStep(step, item, gResultModel, false, standardStep)
        || step < 0 || step >= gResultModel.StepCount)
        return -1;
    // The file no longer holds the step whole (cut short or replaced): back to the step shown.
    if (shown >= 0 && shown != step)
        mdVelornResultModel::LoadStep(shown, item, gResultModel, false, standardStep);
    // The result of going back is not returned. TellUnreadableStep sees it in CurrentStep, which
    // is negative when no step is shown.
    return step;
}

// Gathers up to two notices into one box: the step that failed to load, and a lost standard step.
// A step of -1 skips only the first, so the standard step is checked after every load.
void frmMain::TellUnreadableStep(int32_t step)
{
    QString message;
    if (step >= 0) {
        message = mdApplication::UnreadableStepMessage(step);
        if (gResultModel.CurrentStep < 0)
            message += QStringLiteral("\r\n表示中のステップはありません。");
    }
    // Differences shown against a standard step the file no longer holds whole are taken
    // against zeros: told once, until that step can be read again or another is chosen.
    const DifferenceSettings &difference = gSettings.Difference;
    const int32_t standard = difference.StandardStep;
    // Lost means that at least one difference is switched on, a step is shown and the standard
    // step is in range, yet the model's BaseStep is another one. With 10 steps, standard step 3
    // and BaseStep -1 it is lost; with BaseStep 3 it is not.
    const bool lost = (difference.ApplyDisplacement || difference.ApplyVector || difference.ApplyContour
                       || difference.ApplyValue)
                      && gResultModel.CurrentStep >= 0 && standard >= 0 && standard < gResultModel.StepCount
                      && gResultModel.BaseStep != standard;
    if (!lost) {
        // Forgetting the told step lets a later loss of the same one be reported again.
        m_toldStandardStep = -1;
    } else if (m_toldStandardStep != standard) {
        // Noted before the box opens, so a call that arrives while it is up does not repeat the
        // notice.
        m_toldStandardStep = standard;
        if (!message.isEmpty())
            message += QStringLiteral("\r\n\r\n");
        message += mdApplication::UnreadableStepMessage(standard)
                   + QStringLiteral("\r\n基準ステップの値を 0 として差分を表示します。");
    }
    if (!message.isEmpty())
        mdApplication::ShowMessage(message, vb::vbCritical | vb::vbOKOnly);
}

void frmMain::ShowStepInBox()
{
    bar::Tool *box = m_bar->tool(QStringLiteral("miDrawStep"));
    const int32_t step = gResultModel.CurrentStep;
    if (!box || box->listIndex() == step)
        return;
    // The box's change event would load the step again.
    const bool busy = std::exchange(bBusy, true);
    // The clamp keeps the index within the list: step 12 in a box of 10 entries selects 9, and an
    // empty box gets -1, no selection.
    box->setListIndex(std::clamp(step, -1, box->listCount() - 1));
    // Puts back the earlier value instead of false, so a caller that was already busy stays so.
    bBusy = busy;
}

// The tools' states are worked out when one of these two bands opens, so changes in the picks need
// not update them at once. The graphs need at least one pick, the image copy an open result.
void frmMain::Actbar_BandOpen(bar::Band *band)
{
    if (!band || (band->name() != u"pbTools" && band->name() != u"pbPopup"))
        return;
    const bool picked = cMouse.Count() > 0;
    EnableTool(QStringLiteral("miToolsDistribution"), picked);
    EnableTool(QStringLiteral("miToolsHistory"), picked);
    EnableTool(QStringLiteral("miToolsImageCopy"), IsOpen());
}

void frmMain::Actbar_BandClose(bar::Band *band)
{
    // The slide-show band cannot be closed by the user.
    if (band && band->name() == u"tbSlideShow")
        band->setVisible(true);
}

// True only when a help folder is set and an index document is found in it. Otherwise the user has
// already been told, and callers simply give up.
bool frmMain::HelpFileExists()
{
    if (!gSettings.Help.isEmpty() && !HelpFolder::FindIndexDocument(gSettings.Help).isEmpty())
        return true;
    mdApplication::ShowMessage(QStringLiteral("ヘルプドキュメントが見つかりません。"),
                               vb::vbCritical);
    return false;
}

void frmMain::ShowOptions()
{
    frmOptionSetting dialog(this);
    mdApplication::ShowDialogModal(dialog);
    // The dialog object outlives its modal run, so its answer can still be read here; without OK
    // nothing is repainted.
    if (dialog.OkSelect())
        repaint();
}

void frmMain::ShowProperties()
{
    frmProperties dialog(gResultModel, this);
    mdApplication::ShowDialogModal(dialog);
}

void frmMain::ShowHelpSearch(int32_t style)
{
    if (!HelpFileExists())
        return;
    frmKeyword dialog(this);
    // Folder and style are set before the modal call, which returns only once the dialog is
    // closed.
    dialog.setHelpDir(gSettings.Help);
    dialog.setStyle(style);
    mdApplication::ShowDialogModal(dialog);
}
