// The graph window's commands: the tool bar, the series list with its check boxes and
// its pop-up menu.
#include "graph/frmGraph.h"

#include "graph/clsPlot.h"
#include "platform/vb/Runtime.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>

namespace {

// Tool bar buttons whose commands this program does not offer yet: they stay on the tool
// bar, disabled. A command is offered by removing its key here and adding its branch to
// tbGeneral_ButtonClick: "save" runs ChooseCsvFile and then SaveCsvFile, "print"
// PrintGraph between ReleaseGraphTopMost(true) and (false), "copy" puts GetCsvText with
// a tab separator on the clipboard, "image" puts picScreen's picture on the clipboard,
// "style" runs EditGraphStyle.
const QStringList kUnavailableCommands{
    QStringLiteral("save"),
    QStringLiteral("print"),
    QStringLiteral("copy"),
    QStringLiteral("image"),
};

} // namespace

void frmGraph::UpdateButtonStates()
{
    // Printing needs an installed printer.
    const bool printer = !vb::DefaultPrinterName().isEmpty();
    for (QAction *button : tbGeneral->actions()) {
        const QString key = button->objectName();
        button->setEnabled(!kUnavailableCommands.contains(key) && (key != u"print" || printer));
    }
}

void frmGraph::tbGeneral_ButtonClick(const QString &key)
{
    if (key != u"legend" && lstLegend->isVisible())
        picScreen_Click();
    if (key == u"legend") {
        const QAction *legend = tbGeneral->findChild<QAction *>(QStringLiteral("legend"));
        lstLegend->setVisible(legend && legend->isChecked());
        if (lstLegend->isVisible())
            lstLegend->raise();
    }
    if (key == u"style")
        EditGraphStyle();
}

void frmGraph::picScreen_Click()
{
    if (!lstLegend->isVisible())
        return;
    if (QAction *legend = tbGeneral->findChild<QAction *>(QStringLiteral("legend")))
        legend->setChecked(false);
    tbGeneral_ButtonClick(QStringLiteral("legend"));
}

void frmGraph::lstLegend_ItemCheck(int32_t Item)
{
    const QListWidgetItem *entry = lstLegend->item(Item);
    if (!entry || Item + 1 > cPlotter->DataLegendCount())
        return;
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
    bUpdating = true;
    const Qt::CheckState state = Index == 1 ? Qt::Checked : Qt::Unchecked;
    for (int row = 0; row < lstLegend->count(); ++row)
        lstLegend->item(row)->setCheckState(state);
    bUpdating = false;
    picScreen_Resize();
}
