// The command dispatcher: every tool click, combo change and band event of the bar.
#include "mainwindow/frmMain.h"

#include "addins/mdAddIn.h"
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

namespace {

// Inverts the tool's check mark and answers the new state: the field follows the mark.
bool toggle(bar::Tool *tool)
{
    tool->setChecked(!tool->isChecked());
    return tool->isChecked();
}

} // namespace

void frmMain::Actbar_ToolClick(bar::Tool *tool)
{
    if (!tool)
        return;
    setPanelText(1, QString());
    timSlideShow->stop();
    const QString name = tool->name();
    const int32_t id = tool->id();

    auto radio = [&](const char *band) {
        CheckBandToolByName(m_bar->band(QString::fromLatin1(band)), name);
    };

    if (name == u"miFileOpen") {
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
        if (mdApplication::ShowMessage(prompt, vb::vbYesNo | vb::vbQuestion) == vb::vbYes
            && !mdApplication::SavePropertyFile(gSettings, gResultModel)) {
            mdApplication::ShowMessage(QStringLiteral("描画設定を保存することができません。\r\n")
                                           + mdApplication::PropertyFilePath(gResultModel.Path),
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
        if (bar::Band *band = m_bar->band(QStringLiteral("tbGeneral")))
            band->setVisible(gSettings.Toolbar);
    } else if (name == u"miViewStatusBar") {
        gSettings.Statusbar = toggle(tool);
        Form_Resize();
    } else if (name == u"miViewRefresh") {
        repaint();
    } else if (name.startsWith(u"miDisp") && id >= 3211 && id <= 3214) {
        radio("pbDrawDispScale");
        gSettings.Displacement.Fiducial = id - 3211;
        repaint();
    } else if (name.startsWith(u"miVector") && id >= 3311 && id <= 3313) {
        radio("pbDrawVectorScale");
        gSettings.Vector.Fiducial = id - 3311;
        repaint();
    } else if (name.startsWith(u"miContourColor") && id >= 3421 && id <= 3426) {
        radio("pdDrawContourColor");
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
        if (HelpFileExists())
            QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFolder::FindIndexDocument(gSettings.Help)));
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
        const int32_t index = name.mid(7).toInt(&ok);
        if (ok && index >= 0 && index < cRecentFiles.Count())
            OpenResult(cRecentFiles.Item(index));
    } else if (name.startsWith(u"addin-")) {
        RunAddinTool(id - 110000);
    } else if (name.startsWith(u"tool-")) {
        mdAddIn::RunTool(id - 120000);
    }
}

void frmMain::Actbar_ComboChange(bar::Tool *tool)
{
    if (bBusy || !tool)
        return;
    const QString name = tool->name();
    const int32_t index = tool->listIndex();
    const int32_t standardStep = gSettings.Difference.StandardStep;
    if (name == u"miDrawStep") {
        mdVelornResultModel::LoadStep(index, gResultModel.CurrentItem, gResultModel, false,
                                      standardStep);
    } else if (name == u"miDrawVectorItem") {
        gSettings.Vector.DefaultItem = index;
    } else if (name == u"miDrawContourItem") {
        const auto &items = gResultModel.Items;
        const int32_t current = gResultModel.CurrentItem;
        const bool readable = index >= 0 && size_t(index) < items.size() && current >= 0
                              && size_t(current) < items.size();
        if (!readable || items[size_t(index)].Group != items[size_t(current)].Group)
            cMouse.Clear();
        // With no step loaded the item is shown on the first step.
        mdVelornResultModel::LoadStep(std::max(gResultModel.CurrentStep, 0), index,
                                      gResultModel, false, standardStep);
    }
    repaint();
    picScreen->setFocus();
}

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
    dialog.setHelpDir(gSettings.Help);
    dialog.setStyle(style);
    mdApplication::ShowDialogModal(dialog);
}
