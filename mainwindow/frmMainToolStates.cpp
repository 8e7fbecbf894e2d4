// Tool states that follow the open result and the settings, radio bands, and the
// run-time entries of the File, Tools and Add-in menus.
#include "mainwindow/frmMain.h"

#include "addins/mdAddIn.h"
#include "core/mdApplication.h"
#include "core/mdTips.h"
#include "model/ResultModel.h"
#include "platform/bar/ActiveBar.h"
#include "platform/drawlib/AddinManager.h"

#include <algorithm>

namespace {

constexpr int kRecentMenuEntries = 9;
constexpr int32_t kRecentIdBase = 100000;
constexpr int32_t kAddinIdBase = 110000;
constexpr int32_t kToolIdBase = 120000;
// The colour shown transparent in add-in and tool images.
constexpr int32_t kWhite = 0xFFFFFF;

// Removes the band's tools whose names begin with prefix, last position first.
void removeByPrefix(bar::Band &band, const QString &prefix)
{
    for (int position = band.count() - 1; position >= 0; --position) {
        const bar::Tool *tool = band.tool(position);
        if (tool && tool->name().startsWith(prefix))
            band.remove(position);
    }
}

// Puts every tool of the layout back to enabled with an empty list, as the layout made it,
// so no list or disabled tool of an earlier result or slide show stays. The vector item
// sets' list keeps its entries, as the settings keep the sets (none at a start). Check
// marks and radio bands keep what they show: they mirror settings (the tool bar and the
// status bar among them, still shown), and at a start the layout has set none. The
// run-time entries keep what their menus were built with.
void restoreLayoutStates(bar::ActiveBar &bar)
{
    for (bar::Tool *tool : bar.tools()) {
        if (tool->id() >= kRecentIdBase)
            continue;
        tool->setEnabled(true);
        if (tool->kind() == bar::ToolKind::Combo && tool->name() != u"miDrawVectorItem")
            tool->listClear();
    }
}

} // namespace

void frmMain::EnableTool(const QString &name, bool enabled)
{
    if (bar::Tool *tool = m_bar->tool(name))
        tool->setEnabled(enabled);
}

void frmMain::UpdateToolStates(bool bOpened)
{
    bBusy = true;
    if (!bOpened)
        restoreLayoutStates(*m_bar);
    for (const char *name : {"miFileSaveLayout", "miFilePreview", "miFilePrint", "miFileProperty",
                             "miViewScale", "miViewMesh", "miViewZoomIn", "miViewZoomOut",
                             "miViewZoomOff", "miDraw", "miToolsSlideShow"})
        EnableTool(QString::fromLatin1(name), bOpened);

    bar::Tool *step = m_bar->tool(QStringLiteral("miDrawStep"));
    bar::Tool *vectorItem = m_bar->tool(QStringLiteral("miDrawVectorItem"));
    bar::Tool *contourItem = m_bar->tool(QStringLiteral("miDrawContourItem"));
    if (!bOpened) {
        bBusy = false;
        return;
    }

    const ResultModel &model = gResultModel;
    if (step) {
        // Made as shown: a million steps fill the list at once.
        const int32_t steps = model.StepCount;
        step->listFill(
            steps, [](int k) { return mdApplication::StepCaption(k); },
            [steps](const QString &text, int from) { return mdApplication::FindStepCaption(text, from, steps); });
        // A current step beyond the list (or none loaded) selects nothing.
        step->setListIndex(std::clamp(model.CurrentStep, -1, step->listCount() - 1));
    }
    const VectorSettings &vector = gSettings.Vector;
    if (vectorItem) {
        vectorItem->listClear();
        for (const VectorItemSet &set : vector.Items.mid(0, std::max(vector.ItemCount, 0)))
            vectorItem->listAdd(set.Name);
        const int selected = std::min(vector.DefaultItem, vectorItem->listCount() - 1);
        vectorItem->setListIndex(std::max(selected, -1));
    }
    if (contourItem) {
        contourItem->listClear();
        for (const ResultItem &item : model.Items)
            contourItem->listAdd(item.Name);
        contourItem->setListIndex(std::clamp(model.CurrentItem, -1, contourItem->listCount() - 1));
    }

    auto check = [this](const char *name, bool checked) {
        if (bar::Tool *tool = m_bar->tool(QString::fromLatin1(name)))
            tool->setChecked(checked);
    };
    check("miViewMesh", gSettings.Mesh);
    check("miViewToolBar", gSettings.Toolbar);
    check("miViewStatusBar", gSettings.Statusbar);
    check("miDrawDispLegend", gSettings.Displacement.Legend);
    check("miDrawOrgMesh", gSettings.Displacement.Original);
    check("miDrawVectorLegend", vector.Legend);
    check("miDrawContourLegend", gSettings.Contour.Legend);
    for (const char *name : {"miDrawDispScale", "miDrawDispLegend", "miDrawOrgMesh"})
        EnableTool(QString::fromLatin1(name), !model.NoDisplacement);
    for (const char *name : {"miDrawContourColor", "miDrawContourLegend", "miDrawContourValue"})
        EnableTool(QString::fromLatin1(name), !model.LineElementsOnly);
    check("miDrawValue", gSettings.Value.Disp);

    CheckBandToolByIndex(m_bar->band(QStringLiteral("pbViewScale")), gSettings.ScaleMode);
    CheckBandToolByIndex(m_bar->band(QStringLiteral("pbDrawDispScale")), gSettings.Displacement.Fiducial);
    CheckBandToolByIndex(m_bar->band(QStringLiteral("pbDrawVectorScale")), vector.Fiducial);
    CheckBandToolByIndex(m_bar->band(QStringLiteral("pdDrawContourColor")), gSettings.Contour.ColorIndex);
    bBusy = false;
}

void frmMain::CheckBandToolByIndex(bar::Band *band, int32_t n)
{
    if (!band)
        return;
    for (int position = 0; position < band->count(); ++position) {
        if (bar::Tool *tool = band->tool(position))
            tool->setChecked(position == n);
    }
}

void frmMain::CheckBandToolByName(bar::Band *band, const QString &name)
{
    if (!band)
        return;
    for (int position = 0; position < band->count(); ++position) {
        if (bar::Tool *tool = band->tool(position))
            tool->setChecked(tool->name() == name);
    }
}

void frmMain::BuildRecentMenu()
{
    bar::Band *band = m_bar->band(QStringLiteral("pbFile"));
    bar::Tool *quit = m_bar->tool(QStringLiteral("miFileQuit"));
    if (!band)
        return;
    if (band->count() > 0)
        band->remove(band->count() - 1);
    removeByPrefix(*band, QStringLiteral("recent-"));
    for (int32_t i = 0; i < cRecentFiles.Count() && i < kRecentMenuEntries; ++i) {
        bar::Tool *tool = band->add(kRecentIdBase + i, QStringLiteral("recent-") + QString::number(i), i == 0);
        if (!tool)
            continue;
        tool->setCaption(QStringLiteral("&") + QString::number(i + 1) + QStringLiteral(" - ")
                         + mdTips::ShortenPath(cRecentFiles.Item(i), 50));
        tool->setEnabled(true);
        tool->setVisible(true);
    }
    if (quit)
        band->append(quit, true);
}

void frmMain::BuildToolsMenu()
{
    bar::Band *band = m_bar->band(QStringLiteral("pbTools"));
    if (!band)
        return;
    removeByPrefix(*band, QStringLiteral("tool-"));
    for (int32_t i = 0; i < mdAddIn::GetToolCount(); ++i) {
        const ToolInfo info = mdAddIn::GetTool(i);
        bar::Tool *tool = band->add(kToolIdBase + i, QStringLiteral("tool-") + QString::number(i), i == 0);
        if (!tool)
            continue;
        tool->setCaption(info.Name);
        tool->setDescription(info.Description);
        tool->setEnabled(!info.Missing);
        if (!info.Icon.isNull())
            tool->setImage(info.Icon, kWhite);
        tool->setVisible(true);
    }
}

void frmMain::BuildAddInMenu()
{
    // The band keeps only its first tool, the add-in manager.
    bar::Band *band = m_bar->band(QStringLiteral("pbAddIn"));
    if (!band)
        return;
    for (int position = band->count() - 1; position >= 1; --position)
        band->remove(position);
    if (!gAddinManager)
        return;
    const drawlib::AddinList &addins = gAddinManager->Addins();
    for (int32_t n = 1; n <= addins.Count(); ++n) {
        const std::shared_ptr<drawlib::Addin> addin = addins.Item(n);
        bar::Tool *tool = band->add(kAddinIdBase + n, QStringLiteral("addin-") + QString::number(n), n == 1);
        if (!tool)
            continue;
        // A module's name is shown as it is: "&" marks no access key.
        tool->setCaption(QString(addin->Name()).replace(u'&', QStringLiteral("&&")));
        tool->setDescription(addin->Description());
        if (!addin->Icon().isNull())
            tool->setImage(addin->Icon(), kWhite);
        tool->setVisible(true);
    }
}
