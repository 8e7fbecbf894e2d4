// The vector item-set editor of the display settings dialog: a working copy of the
// item sets, each naming the result items of its X and Y components.
#include "dialogs/frmDrawSettings.h"

#include "core/EditBox.h"
#include "model/ResultModel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const QString kNewItemSet = QStringLiteral("新規アイテムセット");

// The result item n, or null for a number the open result does not have.
const ResultItem *resultItem(int32_t n)
{
    // The pointer refers into gResultModel.Items and holds only as long as that vector is not
    // changed. Callers use it at once and do not keep it.
    const std::vector<ResultItem> &items = gResultModel.Items;
    return n >= 0 && size_t(n) < items.size() ? &items[size_t(n)] : nullptr;
}

} // namespace

QWidget *frmDrawSettings::createItemSetFrame()
{
    // The frame has no parent yet; createVectorPage's layout adopts it.
    auto *frame = new QGroupBox(QStringLiteral("アイテム"));
    lstVectorItem = new QListWidget(frame);
    lstVectorItem->setObjectName(QStringLiteral("lstVectorItem"));
    txtVectorItem = new QLineEdit(frame);
    txtVectorItem->setObjectName(QStringLiteral("txtVectorItem"));
    const char *const itemLabels[] = {"X成分アイテム(&X):", "Y成分アイテム(&Y):"};
    const char *const editCaptions[] = {"追加(&A)", "削除(&R)"};
    for (int i = 0; i < 2; ++i) {
        cmbVectorItem[size_t(i)] = new QComboBox(frame);
        cmbVectorItem[size_t(i)]->setObjectName(QStringLiteral("cmbVectorItem_%1").arg(i));
        cmdVectorEdit[size_t(i)] = new QPushButton(QString::fromUtf8(editCaptions[i]), frame);
        cmdVectorEdit[size_t(i)]->setObjectName(QStringLiteral("cmdVectorEdit_%1").arg(i));
    }

    auto label = [frame](const char *caption, QWidget *buddy) {
        auto *l = new QLabel(QString::fromUtf8(caption), frame);
        l->setBuddy(buddy);
        return l;
    };
    auto *grid = new QGridLayout(frame);
    grid->addWidget(label("アイテムセット(&I):", lstVectorItem), 0, 0);
    // The list spans rows 1 to 6 beside the fields. On the right the X label and list take rows 2
    // and 3, the Y pair rows 4 and 5, and the two buttons share row 6.
    grid->addWidget(lstVectorItem, 1, 0, 6, 1);
    grid->addWidget(label("名称(&N):", txtVectorItem), 0, 1);
    grid->addWidget(txtVectorItem, 1, 1, 1, 2);
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(label(itemLabels[i], cmbVectorItem[size_t(i)]), 2 + 2 * i, 1);
        grid->addWidget(cmbVectorItem[size_t(i)], 3 + 2 * i, 1, 1, 2);
        grid->addWidget(cmdVectorEdit[size_t(i)], 6, 1 + i);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    EditBox::Install(txtVectorItem);
    // This signal also fires when code moves the current row, so the functions that change the
    // list block it and call the handler themselves where needed.
    connect(lstVectorItem, &QListWidget::currentRowChanged, this, [this] { lstVectorItem_Click(); });
    // textChanged also fires for setText, so showing a set reaches the handler too; the bLoading
    // flag keeps that from being taken as a rename.
    connect(txtVectorItem, &QLineEdit::textChanged, this, [this] { txtVectorItem_Change(); });
    for (int i = 0; i < 2; ++i) {
        // Only the user's choices: the editor calls the handler itself when it sets a list.
        connect(cmbVectorItem[size_t(i)], &QComboBox::activated, this, [this, i] { cmbVectorItem_Click(i); });
        connect(cmdVectorEdit[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdVectorEdit_Click(i); });
    }
    return frame;
}

void frmDrawSettings::loadItemSetList()
{
    // List rows and ItemSets run in parallel, so a row number is also a set's index. The blocker
    // keeps the handler from running while the two are out of step.
    const QSignalBlocker blocker(lstVectorItem);
    lstVectorItem->clear();
    for (const VectorItemSet &set : std::as_const(ItemSets))
        lstVectorItem->addItem(set.Name);
    lstVectorItem->setCurrentRow(-1);
}

int frmDrawSettings::selectedItemSet() const
{
    const int row = lstVectorItem->currentRow();
    // The row is checked against both the count and the list, so a caller may index ItemSets with
    // any result that is not -1.
    return row >= 0 && row < nItemSetCount && row < ItemSets.size() ? row : -1;
}

void frmDrawSettings::selectItemSetRow(int row)
{
    {
        // The signal is blocked and the handler called directly because currentRowChanged stays
        // silent when the row number does not change. After a deletion the same number can stand
        // for another set, whose fields must still be shown.
        const QSignalBlocker blocker(lstVectorItem);
        lstVectorItem->setCurrentRow(row);
    }
    lstVectorItem_Click();
}

void frmDrawSettings::lstVectorItem_Click()
{
    if (bLoading)
        return;
    // Showing a set fills the very controls whose handlers write to the set. The flag stops them,
    // so merely selecting a set does not alter it.
    bLoading = true;
    showItemSet(selectedItemSet());
    bLoading = false;
}

void frmDrawSettings::showItemSet(int set)
{
    if (set < 0) {
        // The X list loses only its selection, since its entries serve every set. The Y list
        // depends on the chosen X item, so it is emptied together with cItemList.
        txtVectorItem->clear();
        cmbVectorItem[0]->setCurrentIndex(-1);
        cmbVectorItem[1]->clear();
        cItemList.Clear();
        return;
    }
    // A set may name items this result does not have: it shows no item and keeps them.
    const VectorItemSet shown = ItemSets[set];
    txtVectorItem->setText(shown.Name);
    cmbVectorItem[0]->setCurrentIndex(resultItem(shown.Horz) ? shown.Horz : -1);
    // This must follow the X selection and precede the Y selection: it rebuilds the Y list from
    // the current X item and clears its selection.
    cmbVectorItem_Click(0);
    int line = -1;
    if (const ResultItem *vert = resultItem(shown.Vert))
        line = cItemList.FindItem(vert->Name, 0);
    cmbVectorItem[1]->setCurrentIndex(line);
}

void frmDrawSettings::cmbVectorItem_Click(int index)
{
    const int set = selectedItemSet();
    if (index == 0) {
        // The Y list: the items of the X item's group, in item order.
        cItemList.Clear();
        cmbVectorItem[1]->clear();
        const int x = cmbVectorItem[0]->currentIndex();
        if (const ResultItem *chosen = resultItem(x)) {
            const std::vector<ResultItem> &items = gResultModel.Items;
            for (size_t i = 0; i < items.size(); ++i) {
                if (items[i].Group != chosen->Group)
                    continue;
                cmbVectorItem[1]->addItem(items[i].Name);
                // Rows of the Y list are not item numbers, because other groups are skipped. The
                // real number is kept as text in the entry's private data and read back when the
                // user chooses a Y item.
                cItemList.Add(items[i].Name, true, QString::number(i));
            }
        }
        cmbVectorItem[1]->setCurrentIndex(-1);
        // The X row equals the item number and is stored directly. While a set is only being shown
        // nothing is written, so an item number the open result does not have survives in the set.
        if (!bLoading && set >= 0)
            ItemSets[set].Horz = x;
        return;
    }
    if (bLoading || set < 0)
        return;
    // The text chosen is traced back through cItemList to its item number; if no entry matches,
    // Vert keeps its value.
    const int32_t entry = cItemList.FindItem(cmbVectorItem[1]->currentText(), 0);
    if (entry >= 0)
        ItemSets[set].Vert = cItemList.PrivateData(entry).toInt();
}

void frmDrawSettings::txtVectorItem_Change()
{
    // The row is also tested, since without a selected set there is neither a name to change nor a
    // list entry to relabel.
    const int set = selectedItemSet();
    if (bLoading || set < 0)
        return;
    ItemSets[set].Name = txtVectorItem->text();
    lstVectorItem->item(set)->setText(ItemSets[set].Name);
}

void frmDrawSettings::cmdVectorEdit_Click(int index)
{
    if (index == 0) {
        if (nItemSetCount == 0)
            setItemSetControlsEnabled(true);
        // A new set names no items: -1 for both components, which shows as empty selections.
        ItemSets.append(VectorItemSet{kNewItemSet, -1, -1});
        // The count has to grow before the row is selected, because selectedItemSet rejects rows
        // at or beyond it.
        ++nItemSetCount;
        lstVectorItem->addItem(kNewItemSet);
        selectItemSetRow(nItemSetCount - 1);
        return;
    }
    // Without a selected set there is nothing to delete.
    const int set = selectedItemSet();
    if (set < 0)
        return;
    if (nItemSetCount == 1)
        setItemSetControlsEnabled(false);
    ItemSets.removeAt(set);
    --nItemSetCount;
    {
        const QSignalBlocker blocker(lstVectorItem);
        // takeItem hands the item over to the caller, so it has to be deleted. It can also move
        // the current row, and the blocker keeps that from showing a set midway through the
        // removal.
        delete lstVectorItem->takeItem(set);
    }
    // The set that moves up is selected, or the new last one: removing index 0 of three selects
    // row 0, removing index 2 selects row 1. When none is left, -1 empties the fields.
    selectItemSetRow(nItemSetCount > 0 ? std::min(set, nItemSetCount - 1) : -1);
}

void frmDrawSettings::setItemSetControlsEnabled(bool enabled)
{
    // The list and the two edit buttons are left alone, so a set can still be added when there are
    // none.
    txtVectorItem->setEnabled(enabled);
    cmbVectorItem[0]->setEnabled(enabled);
    cmbVectorItem[1]->setEnabled(enabled);
}
