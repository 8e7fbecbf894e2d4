// The add-in manager dialog and the add-in and external-tool commands of the main window.
#include "mainwindow/frmMain.h"

#include "addins/frmAddinManager.h"
#include "addins/mdAddIn.h"
#include "core/mdApplication.h"
#include "model/ResultModel.h"
#include "platform/bar/ActiveBar.h"

void frmMain::ShowAddinManager()
{
    // Nothing is installed or removed under a running module.
    if (mdAddIn::IsAddinRunning())
        return;
    {
        frmAddinManager dialog(this);
        mdApplication::ShowDialogModal(dialog);
    }
    BuildAddInMenu();
}

void frmMain::RunAddinTool(int32_t index)
{
    mdApplication::ReleaseGraphTopMost(true);
    const mdAddIn::AddinPosition position = mdAddIn::RunAddin(index, gResultModel, cMouse);
    mdApplication::ReleaseGraphTopMost(false);
    // Through the combos, so the choice loads, repaints and keeps the picks as a user's does.
    if (position.Item) {
        if (bar::Tool *item = m_bar->tool(QStringLiteral("miDrawContourItem")))
            item->setListIndex(*position.Item);
    }
    if (position.Step) {
        if (bar::Tool *step = m_bar->tool(QStringLiteral("miDrawStep")))
            step->setListIndex(*position.Step);
    }
}

void frmMain::RunExternalTool(int32_t index)
{
    // Its box is a message box of the main window: the graph windows leave the top meanwhile.
    mdApplication::ReleaseGraphTopMost(true);
    mdAddIn::RunTool(index);
    mdApplication::ReleaseGraphTopMost(false);
}
