// Enter on a focused button presses that button: "キャンセル", "自動設定(&A)", the defaults
// button, the item-set and font buttons never confirm their dialog instead.
#include "dialogs/FontColorDialog.h"
#include "dialogs/frmContourValue.h"
#include "dialogs/frmDifferenceStep.h"
#include "dialogs/frmDrawSettings.h"
#include "dialogs/frmLabelEdit.h"

#include "tests/dialogs/DialogFixture.h"
#include "tests/dialogs/PageDialogsSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Puts the focus on one button of a shown dialog, sends it Return and then reads the dialog's
// visibility, OkSelect and gSettings to tell which button acted. Both tests go through enterOn and
// open a result before they build their dialogs. Copies of gSettings taken before the dialogs are
// compared afterwards, so a value stored by a wrongly confirmed dialog shows up.
class EnterKeyTest : public DialogTest
{
protected:
    // Shows dialog and presses Enter on its button named name, which has the focus.
    static void enterOn(QDialog &dialog, const QString &name)
    {
        dialog.show();
        dialog.activateWindow();
        // A QPushButton takes Return itself only while it is autoDefault or default. Otherwise the
        // key travels up to the dialog, which presses its default button instead.
        auto *button = child<QPushButton>(dialog, name);
        button->setFocus();
        // Window activation and focus arrive as events, so they are handled before the key is
        // sent.
        QApplication::processEvents();
        QTest::keyClick(button, Qt::Key_Return);
    }
};

TEST_F(EnterKeyTest, CancelButtonsCancel)
{
    openResult(squareResult());
    const AppSettings before = gSettings;
    {
        frmDrawSettings dialog;
        enterOn(dialog, QStringLiteral("Command1_1"));
        EXPECT_TRUE(dialog.isHidden());
        EXPECT_FALSE(dialog.OkSelect());
    }
    {
        frmContourValue dialog;
        dialog.setItemIndex(2);
        // Left unsaved on purpose: if Enter confirmed the dialog, this 77 could reach gSettings
        // and fail the comparison at the end.
        child<QLineEdit>(dialog, QStringLiteral("txtValue_0"))->setText(QStringLiteral("77"));
        enterOn(dialog, QStringLiteral("Command1_1"));
        EXPECT_TRUE(dialog.isHidden());
        EXPECT_FALSE(dialog.OkSelect());
    }
    {
        frmDifferenceStep dialog;
        dialog.InitDialog(3, 1, {true, true, true, true});
        enterOn(dialog, QStringLiteral("Command1_1"));
        EXPECT_TRUE(dialog.isHidden());
        EXPECT_FALSE(dialog.OkSelect());
    }
    EXPECT_TRUE(gSettings == before);
}

TEST_F(EnterKeyTest, OtherButtonsDoTheirOwnWork)
{
    openResult(squareResult());
    gSettings.Contour.Automatic = false;
    gSettings.Contour.Max = 9;
    {
        // "自動設定(&A)" hands the range to the data; the typed maximum is not stored.
        frmContourValue dialog;
        dialog.setItemIndex(2);
        child<QLineEdit>(dialog, QStringLiteral("txtValue_0"))->setText(QStringLiteral("77"));
        enterOn(dialog, QStringLiteral("Command1_2"));
        EXPECT_TRUE(dialog.OkSelect());
        EXPECT_TRUE(gSettings.Contour.Automatic);
        EXPECT_EQ(gSettings.Contour.Max, 9);
    }
    // Taken anew, because the automatic button has just changed Contour.Automatic.
    const AppSettings before = gSettings;
    {
        frmDrawSettings dialog;
        enterOn(dialog, QStringLiteral("cmdVectorEdit_0"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(child<QListWidget>(dialog, QStringLiteral("lstVectorItem"))->count(), 1);
        // Set before the key goes out, since the question is asked and answered while enterOn
        // runs. The one recorded message proves that the button was pressed.
        answer = 7; // No
        enterOn(dialog, QStringLiteral("cmdSetDefault"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(messages.size(), 1);
        EXPECT_FALSE(dialog.OkSelect());
    }
    EXPECT_TRUE(gSettings == before);

    frmLabelEdit editor;
    editor.setLabelString(QStringLiteral("x"));
    pagetest::whileModal<FontColorDialog>([&] { enterOn(editor, QStringLiteral("cmdFont")); },
                                          [](FontColorDialog &fonts) { fonts.reject(); });
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(editor.OkSelect());
}

} // namespace
