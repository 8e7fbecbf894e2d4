// The standard-step dialog: its step list, the switches and what it hands back.
#include "dialogs/frmDifferenceStep.h"

#include "tests/dialogs/DialogFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

namespace {

class DifferenceStepTest : public DialogTest
{
protected:
    static QStringList lines(const QWidget &dialog)
    {
        const auto *list = child<QComboBox>(dialog, QStringLiteral("cmbStep"));
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->itemText(i));
        return texts;
    }
    // 1 for each enabled box, in box order.
    static QString enabledBoxes(const QWidget &dialog)
    {
        QString state;
        for (int i = 0; i < 4; ++i)
            state += child<QCheckBox>(dialog, QStringLiteral("Check1_%1").arg(i))->isEnabled() ? u'1' : u'0';
        return state;
    }
};

TEST_F(DifferenceStepTest, StepListAndSwitchesFollowTheChosenStep)
{
    const struct
    {
        int32_t steps;
        int32_t standard;
        int line;
        const char *enabled;
    } cases[] = {{3, -1, 0, "0000"}, {3, 2, 3, "1111"}, {3, 0, 1, "1111"},
                 {0, -1, 0, "0000"}, {3, 3, -1, "1111"}, {3, -5, -1, "1111"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, standard " << c.standard);
        frmDifferenceStep dialog;
        dialog.InitDialog(c.steps, c.standard, {true, false, true, false, true});
        QStringList expected{QStringLiteral("(設定しない)")};
        for (int k = 1; k <= c.steps; ++k)
            expected.append(QStringLiteral("ステップ - %1").arg(k));
        EXPECT_EQ(lines(dialog), expected);
        EXPECT_EQ(child<QComboBox>(dialog, QStringLiteral("cmbStep"))->currentIndex(), c.line);
        EXPECT_EQ(dialog.StandardStep(), c.line - 1); // -2 without a selected line
        EXPECT_EQ(enabledBoxes(dialog), QString::fromLatin1(c.enabled));
        // Read for the rows with disabled boxes too: disabling a switch must not clear it.
        EXPECT_TRUE(dialog.ApplyDisplacement() && !dialog.ApplyVector() && dialog.ApplyContour()
                    && !dialog.ApplyValue());
    }
}

// The list of a result of a million steps names every step and hands back the one chosen.
TEST_F(DifferenceStepTest, AMillionStepsAreListed)
{
    constexpr int32_t kSteps = 1'000'000;
    frmDifferenceStep dialog;
    dialog.InitDialog(kSteps, kSteps - 2, {true, true, true, true, true});
    auto *list = child<QComboBox>(dialog, QStringLiteral("cmbStep"));
    ASSERT_EQ(list->count(), kSteps + 1);
    EXPECT_EQ(list->itemText(0), QStringLiteral("(設定しない)"));
    EXPECT_EQ(list->itemText(kSteps), QStringLiteral("ステップ - 1000000"));
    EXPECT_EQ(list->currentText(), QStringLiteral("ステップ - 999999"));
    EXPECT_EQ(dialog.StandardStep(), kSteps - 2);
    list->setCurrentIndex(kSteps);
    EXPECT_EQ(dialog.StandardStep(), kSteps - 1);
}

// Typed in the closed step box, the beginning of a line chooses it, "(設定しない)" too.
TEST_F(DifferenceStepTest, TypingChoosesTheLineThatBeginsWithTheKeys)
{
    constexpr int32_t kSteps = 1'000'000;
    const struct
    {
        const char *typed;
        int32_t standard;
    } cases[] = {{"ステップ - 1200", 1199}, {"(", -1}, {"ステップ - 1000000", kSteps - 1}, {"x", kSteps - 2}};
    const int interval = QApplication::keyboardInputInterval();
    // Qt joins keys into one search text only while they follow each other within this interval. A
    // minute keeps a slow search through the long list from splitting the word. The setting
    // belongs to the whole application, so the old value is put back at the end.
    QApplication::setKeyboardInputInterval(60'000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        frmDifferenceStep dialog;
        dialog.InitDialog(kSteps, kSteps - 2, {true, true, true, true});
        auto *list = child<QComboBox>(dialog, QStringLiteral("cmbStep"));
        for (const QChar key : QString::fromUtf8(c.typed)) {
            // The character travels as the event's text, because the Japanese letters have no key
            // code of their own.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
            QApplication::sendEvent(list, &press);
        }
        EXPECT_EQ(dialog.StandardStep(), c.standard);
    }
    QApplication::setKeyboardInputInterval(interval);
}

TEST_F(DifferenceStepTest, NoStepKeepsTheSwitchesAndConfirmHandsThemBack)
{
    frmDifferenceStep dialog;
    dialog.InitDialog(3, 1, {false, true, false, true});
    EXPECT_EQ(enabledBoxes(dialog), QStringLiteral("1111"));
    // Turns the contour switch on; it started off, so the value read after confirming proves that
    // the click was kept.
    child<QCheckBox>(dialog, QStringLiteral("Check1_2"))->click();

    auto *list = child<QComboBox>(dialog, QStringLiteral("cmbStep"));
    list->setCurrentIndex(0);
    EXPECT_EQ(enabledBoxes(dialog), QStringLiteral("0000"));
    // Setting the step from code must move the list and enable the boxes just as a choice in the
    // list does.
    dialog.setStandardStep(0);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(enabledBoxes(dialog), QStringLiteral("1111"));
    dialog.setStandardStep(-1);

    // Confirmed with no step chosen: the boxes are disabled at this moment, and their values are
    // still handed back.
    child<QPushButton>(dialog, QStringLiteral("Command1_0"))->click();
    EXPECT_TRUE(dialog.OkSelect());
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_EQ(dialog.StandardStep(), -1);
    EXPECT_FALSE(dialog.ApplyDisplacement());
    EXPECT_TRUE(dialog.ApplyVector());
    EXPECT_TRUE(dialog.ApplyContour());
    EXPECT_TRUE(dialog.ApplyValue());

    frmDifferenceStep cancelled;
    cancelled.InitDialog(3, 1, {});
    child<QPushButton>(cancelled, QStringLiteral("Command1_1"))->click();
    EXPECT_FALSE(cancelled.OkSelect());
}

} // namespace
