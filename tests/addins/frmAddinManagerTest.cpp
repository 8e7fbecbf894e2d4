// The add-in manager dialog: its rows and details, installing and deleting the module a
// row shows (also among modules of one name), and module text shown as plain text.
#include "tests/addins/AddinTestSupport.h"

#include "addins/frmAddinManager.h"
#include "addins/mdAddIn.h"
#include "platform/drawlib/AddinManager.h"
#include "platform/vb/MsgBox.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

class AddinManagerDialogTest : public AddinTest
{
protected:
    void open() { dialog = std::make_unique<frmAddinManager>(nullptr, folder()); }

    QTreeWidget *list() const { return dialog->findChild<QTreeWidget *>(QStringLiteral("lvModule")); }
    QPushButton *button(int index) const
    {
        return dialog->findChild<QPushButton *>(QStringLiteral("cmdModule_%1").arg(index));
    }
    QString info(int index) const
    {
        return dialog->findChild<QLabel *>(QStringLiteral("lblInfo_%1").arg(index))->text();
    }
    QString title() const { return dialog->findChild<QGroupBox *>(QStringLiteral("Frame1"))->title(); }
    // Each row as "name|state|icon".
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list()->topLevelItem(i);
            out << item->text(0) + u'|' + item->text(1) + u'|' + item->data(0, Qt::UserRole).toString();
        }
        return out;
    }
    void select(int row) { list()->setCurrentItem(list()->topLevelItem(row)); }

    std::unique_ptr<frmAddinManager> dialog;
};

} // namespace

TEST_F(AddinManagerDialogTest, EmptyListSelectsNothing)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("アドインマネージャ"));
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(info(i), QString());
    button(2)->click();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("モジュールを選択してください。"));
}

TEST_F(AddinManagerDialogTest, RowsShowInstalledAddinsThenFilesWithTheirDetails)
{
    // The installed module stands first, though its file's name sorts last.
    addModule(QStringLiteral("z"), QStringLiteral("<b>A&B</b>"), QStringLiteral("Quarn"));
    ASSERT_TRUE(gAddinManager->FindModules(folder(), false).Item(1)->Install());
    addModule(QStringLiteral("b"), QStringLiteral("B"));
    addinTest::addModule(folder(), QStringLiteral("c"), {});
    open();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("<b>A&B</b>|インストール済み|module"),
                                   QStringLiteral("B|未インストール|install"),
                                   QStringLiteral("c.so|インストール不可|noinstall")}));
    // The first row at once, its texts as they are.
    EXPECT_EQ(list()->selectedItems().value(0), list()->topLevelItem(0));
    EXPECT_EQ(title(), QStringLiteral("<b>A&&B</b>"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("Label1_2"))->text(), QStringLiteral("機能:"));
    EXPECT_EQ(info(1), QStringLiteral("<b>A&B</b> の説明"));
    EXPECT_EQ(info(2), QStringLiteral("1.2"));
    EXPECT_EQ(info(3), QStringLiteral("Quarn"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblInfo_%1").arg(i))->textFormat(), Qt::PlainText);
    EXPECT_FALSE(button(0)->isEnabled());
    EXPECT_TRUE(button(2)->isEnabled());

    select(1);
    EXPECT_TRUE(button(0)->isEnabled());
    EXPECT_FALSE(button(2)->isEnabled());
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("Label1_2"))->text(), QStringLiteral("モジュール:"));
    select(2);
    EXPECT_FALSE(button(0)->isEnabled());
    EXPECT_FALSE(button(2)->isEnabled());
    EXPECT_EQ(title(), QStringLiteral("c.so"));
    EXPECT_TRUE(info(0).endsWith(QStringLiteral("c.so")));
    EXPECT_LE(info(0).size(), 53);
}

TEST_F(AddinManagerDialogTest, InstallAndDeleteActOnTheModuleTheRowShows)
{
    // Three modules named alike: two installed, one file.
    const QString first = addModule(QStringLiteral("one"), QStringLiteral("Same"));
    const QString second = addModule(QStringLiteral("two"), QStringLiteral("Same"));
    drawlib::ModuleFileList files = gAddinManager->FindModules(folder(), false);
    ASSERT_TRUE(files.Item(1)->Install());
    ASSERT_TRUE(files.Item(2)->Install());
    const QString third = addModule(QStringLiteral("three"), QStringLiteral("Same"));
    open();
    ASSERT_EQ(rows().size(), 3);

    // Deleting the second row, first with the default answer: No is the default.
    select(1);
    answers = {vb::vbNo};
    button(2)->click();
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Same を削除します。"));
    EXPECT_EQ(boxes.last().buttons, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2);
    EXPECT_EQ(gAddinManager->Addins().Count(), 2);
    button(2)->click();
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Same は削除されました。"));
    ASSERT_EQ(gAddinManager->Addins().Count(), 1);
    EXPECT_EQ(gAddinManager->Addins().Item(1)->FileName(), first);

    // Two file rows of that name now (the deleted add-in's file came back): the second
    // row's file, three.so, is the one installed.
    ASSERT_EQ(rows(), (QStringList{QStringLiteral("Same|インストール済み|module"),
                                   QStringLiteral("Same|未インストール|install"),
                                   QStringLiteral("Same|未インストール|install")}));
    select(1);
    button(0)->click();
    EXPECT_EQ(boxes[boxes.size() - 2].prompt, QStringLiteral("Same をインストールします。"));
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("正常にインストールされました。"));
    ASSERT_EQ(gAddinManager->Addins().Count(), 2);
    EXPECT_EQ(gAddinManager->Addins().Item(2)->FileName(), third);
    EXPECT_TRUE(addinTest::wasLoaded(third));
    EXPECT_EQ(rows().size(), 3);

    // With the files gone, deleting both add-ins empties the list: the buttons and details
    // keep the last module's state, and deleting then asks for a row.
    for (const QString &path : {first, second, third})
        QFile::remove(path);
    for (int k = 0; k < 2; ++k) {
        select(0);
        button(2)->click();
    }
    EXPECT_EQ(gAddinManager->Addins().Count(), 0);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(button(2)->isEnabled());
    EXPECT_EQ(title(), QStringLiteral("Same"));
    button(2)->click();
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("モジュールを選択してください。"));
}

// A question closed without an answer (Cancel) is a No: nothing installed, nothing deleted.
TEST_F(AddinManagerDialogTest, AQuestionClosedWithoutAnAnswerChangesNothing)
{
    const QString installed = addModule(QStringLiteral("a"), QStringLiteral("A"));
    ASSERT_TRUE(gAddinManager->FindModules(folder(), false).Item(1)->Install());
    const QString file = addModule(QStringLiteral("b"), QStringLiteral("B"));
    open();
    const QStringList before = rows();
    ASSERT_EQ(before.size(), 2);

    select(1);
    answers = {vb::vbCancel};
    button(0)->click();
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("B をインストールします。"));
    EXPECT_FALSE(addinTest::wasLoaded(file));

    select(0);
    answers = {vb::vbCancel};
    button(2)->click();
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("A を削除します。"));
    ASSERT_EQ(gAddinManager->Addins().Count(), 1);
    EXPECT_EQ(gAddinManager->Addins().Item(1)->FileName(), installed);
    EXPECT_EQ(rows(), before);
}
