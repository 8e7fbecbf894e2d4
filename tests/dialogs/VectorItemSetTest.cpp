// The vector item-set editor of the display settings dialog.
#include "dialogs/frmDrawSettings.h"

#include "tests/dialogs/DialogFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <tuple>

namespace {

class VectorItemSetTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        openResult(squareResult());
    }

    void setSets(const QList<VectorItemSet> &sets)
    {
        gSettings.Vector.Items = sets;
        gSettings.Vector.ItemCount = int32_t(sets.size());
    }

    // The editor's controls of one dialog.
    struct Editor
    {
        explicit Editor(frmDrawSettings &d)
            : dialog(d), list(child<QListWidget>(d, QStringLiteral("lstVectorItem"))),
              name(child<QLineEdit>(d, QStringLiteral("txtVectorItem"))),
              x(child<QComboBox>(d, QStringLiteral("cmbVectorItem_0"))),
              y(child<QComboBox>(d, QStringLiteral("cmbVectorItem_1")))
        {
        }
        void add() { child<QPushButton>(dialog, QStringLiteral("cmdVectorEdit_0"))->click(); }
        void remove() { child<QPushButton>(dialog, QStringLiteral("cmdVectorEdit_1"))->click(); }
        // A choice in a list as the user makes it.
        static void choose(QComboBox *box, int index)
        {
            box->setCurrentIndex(index);
            emit box->activated(index);
        }
        QStringList lines() const
        {
            QStringList texts;
            for (int i = 0; i < list->count(); ++i)
                texts.append(list->item(i)->text());
            return texts;
        }
        QStringList yItems() const
        {
            QStringList texts;
            for (int i = 0; i < y->count(); ++i)
                texts.append(y->itemText(i));
            return texts;
        }
        bool editable() const { return name->isEnabled() && x->isEnabled() && y->isEnabled(); }
        void ok() { child<QPushButton>(dialog, QStringLiteral("Command1_0"))->click(); }

        frmDrawSettings &dialog;
        QListWidget *list;
        QLineEdit *name;
        QComboBox *x;
        QComboBox *y;
    };
};

bool operator==(const VectorItemSet &a, const std::tuple<const char *, int, int> &b)
{
    return a.Name == QString::fromUtf8(std::get<0>(b)) && a.Horz == std::get<1>(b) && a.Vert == std::get<2>(b);
}

TEST_F(VectorItemSetTest, LoadingShowsTheFirstSetAndItsItems)
{
    setSets({{QStringLiteral("Stress"), 3, 5}, {QStringLiteral("Disp"), 0, 1}});
    frmDrawSettings dialog;
    Editor e(dialog);
    EXPECT_EQ(e.lines(), (QStringList{"Stress", "Disp"}));
    EXPECT_EQ(e.list->currentRow(), 0);
    EXPECT_EQ(e.name->text(), QStringLiteral("Stress"));
    EXPECT_EQ(e.x->count(), 7);
    EXPECT_EQ(e.x->currentIndex(), 3);
    // The Y list holds the X item's group (element group 0) in item order.
    EXPECT_EQ(e.yItems(), (QStringList{"SX", "SY", "SXY"}));
    EXPECT_EQ(e.y->currentText(), QStringLiteral("SXY"));

    e.list->setCurrentRow(1);
    EXPECT_EQ(e.name->text(), QStringLiteral("Disp"));
    EXPECT_EQ(e.yItems(), (QStringList{"DX", "DY", "Stress"}));
    EXPECT_EQ(e.y->currentText(), QStringLiteral("DY"));
}

TEST_F(VectorItemSetTest, AddingAndDeletingKeepListAndSetsInStep)
{
    setSets({});
    frmDrawSettings dialog;
    Editor e(dialog);
    EXPECT_TRUE(e.editable()); // enabled on opening, even without a set

    e.remove(); // nothing selected: nothing happens
    EXPECT_EQ(e.list->count(), 0);

    e.add();
    EXPECT_EQ(e.lines(), QStringList{"新規アイテムセット"});
    EXPECT_EQ(e.list->currentRow(), 0);
    EXPECT_EQ(e.name->text(), QStringLiteral("新規アイテムセット"));
    EXPECT_EQ(e.x->currentIndex(), -1);
    EXPECT_EQ(e.y->count(), 0);

    // Three sets A, B, C; deleting the middle one selects the one moved into its place.
    e.name->setText(QStringLiteral("A"));
    e.add();
    e.name->setText(QStringLiteral("B"));
    Editor::choose(e.x, 2);
    e.add();
    e.name->setText(QStringLiteral("C"));
    e.list->setCurrentRow(1);
    e.remove();
    EXPECT_EQ(e.lines(), (QStringList{"A", "C"}));
    EXPECT_EQ(e.list->currentRow(), 1);
    EXPECT_EQ(e.name->text(), QStringLiteral("C"));

    // Deleting the last selects the new last one; deleting the only one empties and
    // disables the editor.
    e.remove();
    EXPECT_EQ(e.lines(), QStringList{"A"});
    EXPECT_EQ(e.name->text(), QStringLiteral("A"));
    e.remove();
    EXPECT_EQ(e.list->count(), 0);
    EXPECT_TRUE(e.name->text().isEmpty());
    EXPECT_EQ(e.x->currentIndex(), -1);
    EXPECT_EQ(e.y->count(), 0);
    EXPECT_FALSE(e.name->isEnabled() || e.x->isEnabled() || e.y->isEnabled());
    e.remove();
    EXPECT_EQ(e.list->count(), 0);

    // Adding after the deletions gives a fresh set, and enables the editor again.
    e.add();
    EXPECT_TRUE(e.editable());
    e.ok();
    ASSERT_EQ(gSettings.Vector.ItemCount, 1);
    ASSERT_EQ(gSettings.Vector.Items.size(), 1);
    EXPECT_TRUE(gSettings.Vector.Items[0] == std::make_tuple("新規アイテムセット", -1, -1));
}

TEST_F(VectorItemSetTest, ItemChoicesNamesAndItemsTheResultLacks)
{
    setSets({{QStringLiteral("Stress"), 3, 4}, {QStringLiteral("Far"), 40, 41}, {QStringLiteral("Heat"), 6, 3}});
    frmDrawSettings dialog;
    Editor e(dialog);

    // Another group: Vert stays although the Y list no longer holds SY.
    Editor::choose(e.x, 6);
    EXPECT_EQ(e.yItems(), QStringList{"Heat"});
    EXPECT_EQ(e.y->currentIndex(), -1);
    Editor::choose(e.x, 5);
    EXPECT_EQ(e.yItems(), (QStringList{"SX", "SY", "SXY"}));
    EXPECT_EQ(e.y->currentIndex(), -1);
    Editor::choose(e.y, 0);

    // Renaming follows every keystroke; an empty name is allowed.
    e.name->setFocus();
    e.name->selectAll();
    QTest::keyClicks(e.name, QStringLiteral("XY"));
    EXPECT_EQ(e.list->item(0)->text(), QStringLiteral("XY"));
    QTest::keyClick(e.name, Qt::Key_Backspace);
    EXPECT_EQ(e.list->item(0)->text(), QStringLiteral("X"));
    e.name->clear();
    EXPECT_EQ(e.list->item(0)->text(), QString());

    // Items the result does not have show nothing and stay as they are.
    e.list->setCurrentRow(1);
    EXPECT_EQ(e.name->text(), QStringLiteral("Far"));
    EXPECT_EQ(e.x->currentIndex(), -1);
    EXPECT_EQ(e.y->count(), 0);

    // A Y item of another group than its X item shows no Y selection.
    e.list->setCurrentRow(2);
    EXPECT_EQ(e.yItems(), QStringList{"Heat"});
    EXPECT_EQ(e.y->currentIndex(), -1);

    e.ok();
    ASSERT_EQ(gSettings.Vector.Items.size(), 3);
    EXPECT_TRUE(gSettings.Vector.Items[0] == std::make_tuple("", 5, 3));
    EXPECT_TRUE(gSettings.Vector.Items[1] == std::make_tuple("Far", 40, 41));
    EXPECT_TRUE(gSettings.Vector.Items[2] == std::make_tuple("Heat", 6, 3));
}

TEST_F(VectorItemSetTest, ItemCountBeyondTheStoredSetsReadsOnlyTheseSets)
{
    gSettings.Vector.Items = {{QStringLiteral("Only"), 0, 1}};
    gSettings.Vector.ItemCount = 5;
    frmDrawSettings dialog;
    Editor e(dialog);
    EXPECT_EQ(e.lines(), QStringList{"Only"});
    e.ok();
    EXPECT_EQ(gSettings.Vector.ItemCount, 1);
    EXPECT_EQ(gSettings.Vector.Items.size(), 1);
}

} // namespace
