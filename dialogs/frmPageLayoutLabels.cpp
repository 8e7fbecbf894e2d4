// The page setup dialog's header and footer labels: the list on the third tab, its add,
// delete and edit buttons and print check boxes, on the dialog's own copy of the labels.
#include "dialogs/frmPageLayout.h"

#include "core/mdEnumelate.h"
#include "dialogs/frmLabelEdit.h"
#include "platform/vb/MsgBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A new label: printed, at the top left, in ＭＳ Ｐ明朝 12 points bold.
PrintLabel newLabel()
{
    return PrintLabel{QString(), true, 0, QStringLiteral("\"ＭＳ Ｐ明朝\",12,b")};
}

} // namespace

// Row i of the list shows Labels[i]. The other methods use the row number as the label's index, so
// the list must stay unsorted and be rebuilt in order.
void frmPageLayout::createLabelTab(QTabWidget *tabs)
{
    auto *tab = new QWidget;
    lvLabel = new QTreeWidget(tab);
    lvLabel->setObjectName(QStringLiteral("lvLabel"));
    lvLabel->setColumnCount(2);
    lvLabel->setHeaderLabels({QStringLiteral("印刷 / 文字列"), QStringLiteral("位置")});
    // Integer division: the columns are 253 and 96 pixels wide.
    lvLabel->setColumnWidth(0, 3800 / 15);
    lvLabel->setColumnWidth(1, 1440 / 15);
    lvLabel->setRootIsDecorated(false);
    lvLabel->setSelectionMode(QAbstractItemView::SingleSelection);
    lvLabel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *listLabel = new QLabel(QStringLiteral("リスト(&L):"), tab);
    listLabel->setBuddy(lvLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const char *const captions[] = {"追加(&A)", "削除(&R)", "編集(&E)"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(captions[i]), tab);
        button->setObjectName(QStringLiteral("cmdLabel_%1").arg(i));
        buttons->addWidget(button);
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (i == 0)
                AddLabel();
            else if (i == 1)
                DeleteSelectedLabel();
            else
                EditSelectedLabel();
        });
    }
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(listLabel);
    layout->addWidget(lvLabel);
    layout->addLayout(buttons);
    tabs->addTab(tab, QStringLiteral("ヘッダ・フッタ"));

    // itemChanged also fires when code changes a row, not just when the user clicks a box.
    // m_refreshing tells the two apart.
    connect(lvLabel, &QTreeWidget::itemChanged, this, &frmPageLayout::lvLabel_ItemCheck);
    connect(lvLabel, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (lvLabel->topLevelItemCount() > 0)
            EditSelectedLabel();
    });
}

void frmPageLayout::LoadLabels()
{
    const PageSettings &page = gSettings.Page;
    // A count beyond the stored list (a hand-edited hive) takes the labels there are.
    LabelCount = std::clamp<int32_t>(page.LabelCount, 0, int32_t(page.Labels.size()));
    // The dialog edits its own list, so gSettings.Page.Labels stays as it was until the dialog is
    // closed with "設定".
    Labels = page.Labels.mid(0, LabelCount);
    // The flag must cover the whole fill. AddLabelRow changes the flags of a row that is already
    // in the list, which fires itemChanged while its box is still unchecked. lvLabel_ItemCheck
    // would then clear Print before AddLabelRow reads it.
    m_refreshing = true;
    lvLabel->clear();
    for (int32_t i = 0; i < LabelCount; ++i)
        AddLabelRow(i);
    m_refreshing = false;
}

// Appends at the end of the list, so callers clear it first and add the labels in ascending order
// with m_refreshing set.
void frmPageLayout::AddLabelRow(int32_t index)
{
    const PrintLabel &label = Labels[index];
    auto *row = new QTreeWidgetItem(lvLabel, {label.Text, mdEnumelate::GetPositionName(label.Position)});
    row->setFlags((row->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    // The check box appears only once a check state is set, so it is set for labels that are not
    // printed too.
    row->setCheckState(0, label.Print ? Qt::Checked : Qt::Unchecked);
}

int32_t frmPageLayout::SelectedLabel() const
{
    const QList<QTreeWidgetItem *> selected = lvLabel->selectedItems();
    return selected.isEmpty() ? -1 : lvLabel->indexOfTopLevelItem(selected.first());
}

// Rebuilds the list and selects row n, counted from 1. With n = 0 the earlier selection is kept as
// far as the rows reach: after deleting row 3 of 3, remembered is 3 and rows is 2, so row 2 is
// selected. An empty list or no earlier selection leaves nothing selected.
void frmPageLayout::RefreshLabelList(int32_t n)
{
    // Read before clear(), which drops the selection. With nothing selected this is -1 + 1 = 0.
    const int32_t remembered = SelectedLabel() + 1;
    m_refreshing = true;
    lvLabel->clear();
    for (int32_t i = 0; i < LabelCount; ++i)
        AddLabelRow(i);
    m_refreshing = false;
    const int32_t rows = lvLabel->topLevelItemCount();
    const int32_t row = n > 0 ? n : std::min(remembered, rows);
    if (rows > 0 && row > 0 && row <= rows) {
        QTreeWidgetItem *item = lvLabel->topLevelItem(row - 1);
        lvLabel->setCurrentItem(item);
        lvLabel->scrollToItem(item);
    }
}

// n counts from 0 and may equal LabelCount when AddLabel edits the entry it has just prepared. The
// label changes only after the editor is accepted.
bool frmPageLayout::EditLabel(int32_t n)
{
    PrintLabel &label = Labels[n];
    frmLabelEdit editor(this);
    editor.setLabelString(label.Text);
    editor.setFontString(label.Font);
    editor.setPosition(label.Position);
    editor.exec();
    if (!editor.OkSelect())
        return false;
    label.Text = editor.LabelString();
    label.Font = editor.FontString();
    label.Position = editor.Position();
    return true;
}

void frmPageLayout::AddLabel()
{
    // Labels can be longer than LabelCount, because a delete or a cancelled add leaves an unused
    // entry behind. After deleting one of 3 labels, LabelCount is 2 and the size is 3, so the next
    // new label overwrites Labels[2] instead of being appended.
    if (Labels.size() > LabelCount)
        Labels[LabelCount] = newLabel();
    else
        Labels.append(newLabel());
    // The count grows only when the editor is accepted. The new count is also the 1-based number
    // of the new last row, which is then selected.
    if (EditLabel(LabelCount)) {
        ++LabelCount;
        RefreshLabelList(LabelCount);
    }
}

void frmPageLayout::EditSelectedLabel()
{
    const int32_t i = SelectedLabel();
    if (i < 0) {
        vb::MsgBox(QStringLiteral("項目を選択してください。"), vb::vbInformation);
        return;
    }
    if (EditLabel(i))
        RefreshLabelList(0);
}

void frmPageLayout::DeleteSelectedLabel()
{
    const int32_t i = SelectedLabel();
    if (i < 0) {
        vb::MsgBox(QStringLiteral("項目を選択してください。"), vb::vbInformation);
        return;
    }
    const QString question = Labels[i].Text + QStringLiteral(" を削除します。");
    // The second button, No, is the default, so pressing Enter keeps the label.
    if (vb::MsgBox(question, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2) != vb::vbYes)
        return;
    // Moves the later labels down one place to keep their order. The last entry stays in Labels
    // beyond the new LabelCount, where the list no longer shows it.
    for (int32_t k = i + 1; k < LabelCount; ++k)
        Labels[k - 1] = Labels[k];
    LabelCount = std::max(LabelCount - 1, 0);
    RefreshLabelList(0);
}

void frmPageLayout::lvLabel_ItemCheck(QTreeWidgetItem *item)
{
    if (m_refreshing || !item)
        return;
    // The row is -1 for an item that is not at the top level of the list. The upper bound keeps
    // unused entries past LabelCount untouched.
    const int32_t row = lvLabel->indexOfTopLevelItem(item);
    if (row >= 0 && row < LabelCount)
        Labels[row].Print = item->checkState(0) == Qt::Checked;
}
