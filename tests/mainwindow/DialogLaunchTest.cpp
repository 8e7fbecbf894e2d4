// The display-settings, contour-range and standard-step commands: each opens its dialog
// modally and takes a confirmed result over.
#include "tests/mainwindow/MainWindowFixture.h"

#include "platform/bar/ActiveBar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTimer>

#include <functional>

namespace {

// Runs the three commands on a form with an open result and works their modal dialogs as a user
// would, finding the controls by object name. launch queues the dialog work first and then clicks
// the command, which does not return until the dialog is closed. The tests then compare the
// settings, the loaded base values, the menu marks and the number of recorded paints with those
// from before. A confirmed dialog must cause exactly one paint, and a cancelled one none.
class DialogLaunchTest : public MainWindowTest
{
protected:
    void open()
    {
        createForm(writeResult(QStringLiteral("square.qvd"), squareResult()));
        ASSERT_TRUE(form->IsOpen());
    }

    // Clicks the command; action runs on the dialog it opens and presses a button there.
    void launch(const char *command, const std::function<void(QWidget &)> &action)
    {
        bool ran = false;
        // Must be queued before the click, because the click blocks in the dialog's own event loop
        // and the timer fires inside that loop. The action has to press a button that closes the
        // dialog, or the click would never return.
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            // Leaves only this lambda on failure; ran then stays false, and the check after the
            // click fails too.
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
            ran = true;
        });
        click(command);
        EXPECT_TRUE(ran);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    template<class T>
    static T *child(QWidget &dialog, const QString &name)
    {
        T *found = dialog.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static void press(QWidget &dialog, int button)
    {
        // In the settings and standard-step dialogs button 0 confirms and button 1 cancels. Button
        // 2 of the contour-range dialog selects the automatic range.
        child<QPushButton>(dialog, QStringLiteral("Command1_%1").arg(button))->click();
    }
};

TEST_F(DialogLaunchTest, CommandsAreAvailableWithAResult)
{
    open();
    for (const char *name : {"miDrawSetting", "miDrawContourValue", "miDrawDiff"})
        EXPECT_TRUE(tool(name)->isEnabled()) << name;
}

TEST_F(DialogLaunchTest, StandardStepReloadsTheShownStepAndRepaints)
{
    open();
    // -1 means that no standard step is loaded.
    ASSERT_EQ(gResultModel.BaseStep, -1);

    // Cancelled: nothing reloaded, nothing painted.
    size_t paints = form->paints.size();
    launch("miDrawDiff", [](QWidget &dialog) {
        child<QComboBox>(dialog, QStringLiteral("cmbStep"))->setCurrentIndex(2);
        press(dialog, 1);
    });
    EXPECT_EQ(gSettings.Difference.StandardStep, -1);
    EXPECT_EQ(gResultModel.BaseStep, -1);
    EXPECT_EQ(form->paints.size(), paints);

    launch("miDrawDiff", [](QWidget &dialog) {
        EXPECT_EQ(child<QComboBox>(dialog, QStringLiteral("cmbStep"))->count(), 4);
        child<QComboBox>(dialog, QStringLiteral("cmbStep"))->setCurrentIndex(2);
        child<QCheckBox>(dialog, QStringLiteral("Check1_2"))->setChecked(true);
        child<QCheckBox>(dialog, QStringLiteral("Check1_3"))->setChecked(false);
        press(dialog, 0);
    });
    // The stored step is one less than the list index: entry 2 gives step 1.
    EXPECT_EQ(gSettings.Difference.StandardStep, 1);
    EXPECT_TRUE(gSettings.Difference.ApplyContour);
    EXPECT_FALSE(gSettings.Difference.ApplyValue);
    EXPECT_EQ(gResultModel.BaseStep, 1);
    // Stress at the fourth node is 3k at step k.
    ASSERT_GT(gResultModel.BaseValues.size(), 2u);
    // Steps count from 0 here but k counts from 1, so step 1 is k = 2 and the fourth node, index
    // 3, holds 3 * 2 = 6.
    EXPECT_FLOAT_EQ(gResultModel.BaseValues[2].Values[3], 6.0f);
    EXPECT_EQ(form->paints.size(), paints + 1);

    // The dialog opens on the stored choice.
    launch("miDrawDiff", [](QWidget &dialog) {
        // The way back adds the one again: stored step 1 selects entry 2.
        EXPECT_EQ(child<QComboBox>(dialog, QStringLiteral("cmbStep"))->currentIndex(), 2);
        EXPECT_TRUE(child<QCheckBox>(dialog, QStringLiteral("Check1_2"))->isChecked());
        press(dialog, 1);
    });
}

TEST_F(DialogLaunchTest, DisplaySettingsRepaintWithTheNewSchemeAndRefreshTheMenus)
{
    open();
    // Starts from a scheme other than the one chosen below, so that the change shows. Index 4
    // belongs to miContourColor5 and index 1 to miContourColor2.
    gSettings.Contour.ColorIndex = 4;
    const size_t paints = form->paints.size();
    launch("miDrawSetting", [](QWidget &dialog) {
        child<QRadioButton>(dialog, QStringLiteral("optContourColor_1"))->click();
        press(dialog, 0);
    });
    ASSERT_EQ(form->paints.size(), paints + 1);
    // The paint already used the new scheme, so the setting has to be stored before the repaint.
    EXPECT_EQ(form->paints.back().colorIndex, 1);
    EXPECT_TRUE(tool("miContourColor2")->isChecked());
    EXPECT_FALSE(tool("miContourColor5")->isChecked());

    launch("miDrawSetting", [](QWidget &dialog) {
        child<QRadioButton>(dialog, QStringLiteral("optContourColor_3"))->click();
        press(dialog, 1);
    });
    // The click on scheme 3 stayed inside the dialog, as it was cancelled.
    EXPECT_EQ(gSettings.Contour.ColorIndex, 1);
    EXPECT_EQ(form->paints.size(), paints + 1);
}

TEST_F(DialogLaunchTest, ContourRangeShowsTheCurrentItemAndAutomaticRangeRepaints)
{
    open();
    // Switched off first, so that the dialog's button has something to change.
    gSettings.Contour.Automatic = false;
    const size_t paints = form->paints.size();
    launch("miDrawContourValue", [](QWidget &dialog) {
        // A text other than "undefined" shows that the dialog was given the range of the current
        // item.
        EXPECT_NE(child<QLineEdit>(dialog, QStringLiteral("txtDefault_0"))->text(), QStringLiteral("undefined"));
        EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("txtDefault_2"))->text(), QStringLiteral("20 分割"));
        press(dialog, 2);
    });
    EXPECT_TRUE(gSettings.Contour.Automatic);
    EXPECT_EQ(form->paints.size(), paints + 1);
}

} // namespace
