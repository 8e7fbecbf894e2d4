// The page setup dialog's header and footer labels: add, edit, delete and check
// sequences on its copy, what OK and Cancel do with it, and a stored count that does not
// match the stored list.
#include "core/mdApplication.h"
#include "dialogs/frmLabelEdit.h"
#include "dialogs/frmPageLayout.h"
#include "tests/dialogs/PageDialogsSupport.h"

#include <QPushButton>
#include <QTreeWidget>

using namespace pagetest;

namespace {

// Each test starts from the same three stored labels, opens the dialog, works it through its named
// buttons, and checks either the list rows or, after OK or Cancel, gSettings.Page.
class PageLabelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to run before the labels are set, since gSettings is shared by the tests and may
        // still hold what an earlier one stored.
        mdApplication::InitAppSettings(gSettings);
        // Text, Print, Position and Font of each label. B is the one with Print off, so a test can
        // tell a kept check from one that was merely set by default.
        gSettings.Page.Labels = {{QStringLiteral("A"), true, 0, QStringLiteral("\"Arial\",10")},
                                 {QStringLiteral("B"), false, 4, QStringLiteral("\"Arial\",11")},
                                 {QStringLiteral("C"), true, 8, QStringLiteral("\"Arial\",12")}};
        // The count is stored apart from the list, so a test that changes one must set the other
        // too, unless the mismatch is what it checks.
        gSettings.Page.LabelCount = 3;
    }

    // Settings must be in place before this call, because the dialog loads them as it is built.
    // Opening again destroys the previous dialog, so list is looked up anew; the old pointer would
    // dangle.
    void openDialog()
    {
        dialog = std::make_unique<frmPageLayout>();
        list = control<QTreeWidget>(*dialog, QStringLiteral("lvLabel"));
    }
    // As the tests use them, index 0 adds a label, 1 deletes the selected one and 2 edits it.
    void button(int index) { control<QPushButton>(*dialog, QStringLiteral("cmdLabel_%1").arg(index))->click(); }
    // Runs the button and answers the label editor it opens with act.
    void withEditor(int index, const std::function<void(frmLabelEdit &)> &act)
    {
        // The click does not return until the editor is closed, so act runs while button is still
        // on the stack and has to end with confirm or cancel.
        whileModal<frmLabelEdit>([&] { button(index); }, act);
    }
    static void confirm(frmLabelEdit &editor) { control<QPushButton>(editor, QStringLiteral("Command1_0"))->click(); }
    static void cancel(frmLabelEdit &editor) { control<QPushButton>(editor, QStringLiteral("Command1_1"))->click(); }

    // Each row as "text|place|check".
    QStringList rows() const
    {
        QStringList shown;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = list->topLevelItem(i);
            shown.append(row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|')
                         + (row->checkState(0) == Qt::Checked ? QLatin1Char('x') : QLatin1Char('-')));
        }
        return shown;
    }
    // Rows count from 1, as in select, which leaves 0 to mean that nothing is selected.
    int selectedRow() const
    {
        const auto selected = list->selectedItems();
        return selected.isEmpty() ? 0 : list->indexOfTopLevelItem(selected.first()) + 1;
    }
    void select(int row) { list->setCurrentItem(list->topLevelItem(row - 1)); }

    // Declared before dialog, so it is destroyed after it: the message handler stays installed for
    // as long as the dialog lives.
    RecordedMessages messages;
    std::unique_ptr<frmPageLayout> dialog;
    QTreeWidget *list = nullptr;
};

} // namespace

TEST_F(PageLabelsTest, ListShowsTheLabelsWithoutSelection)
{
    openDialog();
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("印刷 / 文字列"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("位置"));
    EXPECT_EQ(rows(), (QStringList{"A|左上|x", "B|中央下|-", "C|右上外|x"}));
    EXPECT_EQ(selectedRow(), 0);
}

TEST_F(PageLabelsTest, AddingANewLabel)
{
    // Both the list and its count are emptied, so that the rows seen later come from the add
    // button alone.
    gSettings.Page.Labels.clear();
    gSettings.Page.LabelCount = 0;
    openDialog();
    withEditor(0, [](frmLabelEdit &editor) {
        EXPECT_EQ(editor.LabelString(), QString());
        EXPECT_EQ(editor.FontString(), QStringLiteral("\"ＭＳ Ｐ明朝\",12,b"));
        EXPECT_EQ(editor.Position(), 0);
        // The text is changed before cancelling, so the empty list afterwards shows that a
        // cancelled add drops what was typed.
        editor.setLabelString(QStringLiteral("dropped"));
        cancel(editor);
    });
    EXPECT_TRUE(rows().isEmpty());

    withEditor(0, [](frmLabelEdit &editor) {
        editor.setLabelString(QStringLiteral("NEW"));
        confirm(editor);
    });
    // Font is left alone here, so the stored label must carry the editor's default font; Print is
    // on without having been ticked.
    withEditor(0, [](frmLabelEdit &editor) {
        editor.setLabelString(QStringLiteral("LOW %step%"));
        editor.setPosition(16);
        confirm(editor);
    });
    EXPECT_EQ(rows(), (QStringList{"NEW|左上|x", "LOW %step%|中央下内|x"}));
    // The label just added becomes the selected row.
    EXPECT_EQ(selectedRow(), 2);

    control<QPushButton>(*dialog, QStringLiteral("Command1_0"))->click();
    // An assertion that stops the test, because the lines below index the second label.
    ASSERT_EQ(gSettings.Page.LabelCount, 2);
    ASSERT_EQ(gSettings.Page.Labels.size(), 2);
    EXPECT_EQ(gSettings.Page.Labels[1].Text, QStringLiteral("LOW %step%"));
    EXPECT_EQ(gSettings.Page.Labels[1].Position, 16);
    EXPECT_TRUE(gSettings.Page.Labels[1].Print);
    EXPECT_EQ(gSettings.Page.Labels[1].Font, QStringLiteral("\"ＭＳ Ｐ明朝\",12,b"));
}

TEST_F(PageLabelsTest, EditDeleteAndCheckSequence)
{
    openDialog();
    // Without a selected row both buttons ask for one.
    button(2);
    button(1);
    // One message from each button and no editor. That is why they are pressed directly:
    // withEditor would wait for a dialog that never comes.
    EXPECT_EQ(messages.texts, QStringList(2, QStringLiteral("項目を選択してください。")));
    EXPECT_EQ(messages.styles, QList<int>(2, vb::vbInformation));
    messages.texts.clear();
    messages.styles.clear();

    // An edit keeps the row's check.
    select(2);
    withEditor(2, [](frmLabelEdit &editor) {
        EXPECT_EQ(editor.LabelString(), QStringLiteral("B"));
        EXPECT_EQ(editor.FontString(), QStringLiteral("\"Arial\",11"));
        EXPECT_EQ(editor.Position(), 4);
        editor.setLabelString(QStringLiteral("B2"));
        editor.setPosition(5);
        confirm(editor);
    });
    // Position 5 reads 右下, and the row keeps its "-" although text and position changed.
    EXPECT_EQ(rows(), (QStringList{"A|左上|x", "B2|右下|-", "C|右上外|x"}));
    EXPECT_EQ(selectedRow(), 2);

    // A double click edits the selected row; cancel changes nothing.
    whileModal<frmLabelEdit>([&] { emit list->itemDoubleClicked(list->topLevelItem(1), 0); }, cancel);
    EXPECT_EQ(rows()[1], QStringLiteral("B2|右下|-"));

    // A check change writes that row's Print only.
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(rows(), (QStringList{"A|左上|-", "B2|右下|x", "C|右上外|x"}));

    // Delete asks first; No, and a box closed without an answer (Cancel), keep the row.
    for (const int notYes : {vb::vbNo, vb::vbCancel}) {
        // Recorded messages pile up, so each pass starts empty to compare with exactly one
        // question.
        messages.texts.clear();
        messages.styles.clear();
        messages.answer = notYes;
        button(1);
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("B2 を削除します。")});
        // The second button, No, is the default, so a stray Enter does not delete.
        EXPECT_EQ(messages.styles, QList<int>{vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2});
        EXPECT_EQ(rows().size(), 3) << notYes;
    }
    messages.answer = vb::vbYes;
    button(1);
    EXPECT_EQ(rows(), (QStringList{"A|左上|-", "C|右上外|x"}));
    // B2 was row 2 of 3. C moves up into its place and is selected, so the next delete needs no
    // new selection.
    EXPECT_EQ(selectedRow(), 2) << "the row at the same place";
    button(1);
    EXPECT_EQ(rows(), QStringList{"A|左上|-"});
    EXPECT_EQ(selectedRow(), 1) << "the last row when the last one went";

    control<QPushButton>(*dialog, QStringLiteral("Command1_0"))->click();
    ASSERT_EQ(gSettings.Page.LabelCount, 1);
    ASSERT_EQ(gSettings.Page.Labels.size(), 1);
    EXPECT_EQ(gSettings.Page.Labels[0].Text, QStringLiteral("A"));
    // The check taken off in the list above has reached the stored label.
    EXPECT_FALSE(gSettings.Page.Labels[0].Print);

    // Deleting the last remaining label stores a count of 0.
    openDialog();
    // A freshly opened dialog has no selected row, and delete would only ask for one.
    select(1);
    button(1);
    EXPECT_TRUE(rows().isEmpty());
    control<QPushButton>(*dialog, QStringLiteral("Command1_0"))->click();
    EXPECT_EQ(gSettings.Page.LabelCount, 0);
    EXPECT_TRUE(gSettings.Page.Labels.isEmpty());
}

TEST_F(PageLabelsTest, CancelDiscardsLabelEdits)
{
    openDialog();
    select(1);
    // The delete goes through only on Yes; the recorder's initial answer is vbOK.
    messages.answer = vb::vbYes;
    button(1);
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    withEditor(0, [](frmLabelEdit &editor) {
        editor.setLabelString(QStringLiteral("D"));
        confirm(editor);
    });
    control<QPushButton>(*dialog, QStringLiteral("Command1_1"))->click();
    // One label deleted and one added makes three again, so the count alone would not reveal a
    // leak. The first label's text has to be checked as well.
    ASSERT_EQ(gSettings.Page.LabelCount, 3);
    EXPECT_EQ(gSettings.Page.Labels[0].Text, QStringLiteral("A"));
    EXPECT_FALSE(gSettings.Page.Labels[1].Print);
    EXPECT_EQ(gSettings.Page.Labels.size(), 3);
}

// A hand-edited hive may claim more labels than it holds, or fewer than none.
TEST_F(PageLabelsTest, ACountBeyondTheStoredLabelsTakesTheLabelsThereAre)
{
    // Seven claimed, three held: three rows are shown, and OK writes the count back as 3.
    gSettings.Page.LabelCount = 7;
    openDialog();
    EXPECT_EQ(rows().size(), 3);
    list->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    select(3);
    // Confirming without a change rewrites the last real label, whose check was just taken off and
    // must stay off.
    withEditor(2, confirm);
    control<QPushButton>(*dialog, QStringLiteral("Command1_0"))->click();
    EXPECT_EQ(gSettings.Page.LabelCount, 3);
    ASSERT_EQ(gSettings.Page.Labels.size(), 3);
    EXPECT_FALSE(gSettings.Page.Labels[2].Print);
    EXPECT_TRUE(gSettings.Page.Labels[0].Print);

    // Three labels are still stored, but a negative count shows none of them. After one add, OK
    // stores just the new label and a count of 1.
    gSettings.Page.LabelCount = -4;
    openDialog();
    EXPECT_TRUE(rows().isEmpty());
    withEditor(0, [](frmLabelEdit &editor) {
        editor.setLabelString(QStringLiteral("only"));
        confirm(editor);
    });
    control<QPushButton>(*dialog, QStringLiteral("Command1_0"))->click();
    EXPECT_EQ(gSettings.Page.LabelCount, 1);
    ASSERT_EQ(gSettings.Page.Labels.size(), 1);
    EXPECT_EQ(gSettings.Page.Labels[0].Text, QStringLiteral("only"));
}
