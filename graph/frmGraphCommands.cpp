// The graph window's commands: the tool bar, the series list with its check boxes and
// its pop-up menu.
#include "graph/frmGraph.h"

#include "core/mdApplication.h"
#include "graph/clsPlot.h"
#include "platform/vb/Runtime.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>

void frmGraph::UpdateButtonStates()
{
    // Printing needs an installed printer.
    const bool printer = !vb::DefaultPrinterName().isEmpty();
    // Buttons are told apart by object name, the same keys tbGeneral_ButtonClick takes. Every
    // button but "print" is enabled whatever the printer.
    for (QAction *button : tbGeneral->actions()) {
        const QString key = button->objectName();
        button->setEnabled(key != u"print" || printer);
    }
}

void frmGraph::tbGeneral_ButtonClick(const QString &key)
{
    // An open series list is closed first. picScreen_Click calls this method again with "legend",
    // which skips this branch, so the nesting ends after one level.
    if (key != u"legend" && lstLegend->isVisible())
        picScreen_Click();
    if (key == u"save") {
        QString path;
        if (ChooseCsvFile(path))
            SaveCsvFile(path);
    } else if (key == u"print") {
        mdApplication::ReleaseGraphTopMost(true);
        PrintGraph();
        mdApplication::ReleaseGraphTopMost(false);
    } else if (key == u"copy") {
        CopyCsvText();
    } else if (key == u"image") {
        CopyPicture();
    } else if (key == u"style") {
        EditGraphStyle();
    } else if (key == u"legend") {
        // The list follows the button's check state, which must be up to date before this call.
        // Without such an action the list is hidden.
        const QAction *legend = tbGeneral->findChild<QAction *>(QStringLiteral("legend"));
        lstLegend->setVisible(legend && legend->isChecked());
        if (lstLegend->isVisible())
            lstLegend->raise();
    }
}

void frmGraph::picScreen_Click()
{
    if (!lstLegend->isVisible())
        return;
    // Unchecked before the call below: the "legend" branch reads this state and would otherwise
    // leave the list open.
    if (QAction *legend = tbGeneral->findChild<QAction *>(QStringLiteral("legend")))
        legend->setChecked(false);
    tbGeneral_ButtonClick(QStringLiteral("legend"));
}

void frmGraph::lstLegend_ItemCheck(int32_t Item)
{
    const QListWidgetItem *entry = lstLegend->item(Item);
    if (!entry || Item + 1 > cPlotter->DataLegendCount())
        return;
    // List rows count from 0 and series from 1, so row 2 is series 3. The flag is stored even
    // while bUpdating is set; only the redraw is held back.
    cPlotter->setDataLegendHidden(Item + 1, entry->checkState() != Qt::Checked);
    if (!bUpdating)
        picScreen_Resize();
}

void frmGraph::lstLegend_MouseUp(int32_t Button, int32_t, int32_t X, int32_t Y)
{
    if (Button & 2)
        mnuPopTop->popup(lstLegend->viewport()->mapToGlobal(QPoint(X, Y)));
}

void frmGraph::mnuPop_Click(int32_t Index)
{
    // Each changed check box can reach lstLegend_ItemCheck. The flag keeps those calls from
    // redrawing, so the whole change costs one redraw at the end.
    bUpdating = true;
    const Qt::CheckState state = Index == 1 ? Qt::Checked : Qt::Unchecked;
    for (int row = 0; row < lstLegend->count(); ++row)
        lstLegend->item(row)->setCheckState(state);
    bUpdating = false;
    picScreen_Resize();
}
