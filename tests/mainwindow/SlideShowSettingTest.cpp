// frmSlideShowSetting: settings into the controls and back, the division count rule and
// cancel. What a running show does with them is in SlideShowTest.
#include "mainwindow/frmSlideShowSetting.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Checks the slide-show settings dialog against the global gSettings.SlideShow, which is the only
// channel between the two. SetUp puts known values there, a test then builds the dialog, which
// takes its controls from them, and finds the controls by object name. Changes stay in the
// controls until button 0 writes them back, while button 1 drops them. Settings therefore have to
// be in place before a dialog is constructed.
class SlideShowSettingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // gSettings is global and outlives a test, so it is reset first; otherwise values
        // confirmed by one test would reach the next.
        gSettings = AppSettings{};
        SlideShowSettings &s = gSettings.SlideShow;
        s.Interval = 500;
        s.AtFirst = true;
        s.RestoreStep = false;
        s.AutomaticContourValue = true;
        s.ContourDivide = 12;
        s.PaintHeader = true;
        s.HeaderStep = true;
        s.HeaderTime = false;
        s.HeaderContour = true;
        s.HeaderVector = false;
    }

    template <class T>
    static T *child(const QWidget &dialog, const QString &name)
    {
        T *w = dialog.findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Boxes 0 to 7 follow the order AtFirst, RestoreStep, AutomaticContourValue, PaintHeader,
    // HeaderStep, HeaderTime, HeaderContour, HeaderVector.
    static QCheckBox *check(const QWidget &dialog, int i)
    {
        return child<QCheckBox>(dialog, QStringLiteral("chkSlideShow_%1").arg(i));
    }
    // Button 0 confirms and button 1 cancels.
    static void click(const QWidget &dialog, int button)
    {
        child<QPushButton>(dialog, QStringLiteral("Command1_%1").arg(button))->click();
    }
};

TEST_F(SlideShowSettingTest, ShowsTheStoredSettings)
{
    frmSlideShowSetting dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("スライドショー設定"));
    // One slider unit is 10 ms: the stored 500 gives 50, and the label shows the same time in
    // seconds.
    EXPECT_EQ(child<QSlider>(dialog, QStringLiteral("sldSlideShow"))->value(), 50);
    EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("lblSlideShow"))->text(), QStringLiteral("0.50 秒"));
    // Same order as the check box indexes, with the values from SetUp.
    const bool expected[] = {true, false, true, true, true, false, true, false};
    const char *const captions[] = {
        "常に１ステップから開始する。(&F)", "終了時にステップを復元する。(&R)",
        "コンタ値を自動設定する。(&C)",     "ヘッダを描画する。(&H)",
        "ステップ番号(&S)",                 "ステップ時間(&T)",
        "コンタアイテム名称(&N)",           "ベクトルアイテム名称(&E)"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(check(dialog, i)->isChecked(), expected[i]) << i;
        EXPECT_EQ(check(dialog, i)->text(), QString::fromUtf8(captions[i])) << i;
    }
    auto *divide = child<QLineEdit>(dialog, QStringLiteral("txtDivide"));
    EXPECT_EQ(divide->text(), QStringLiteral("12"));
    EXPECT_TRUE(divide->isEnabled());
    EXPECT_EQ(child<QPushButton>(dialog, QStringLiteral("Command1_0"))->text(), QStringLiteral("設定"));
    EXPECT_EQ(child<QPushButton>(dialog, QStringLiteral("Command1_1"))->text(), QStringLiteral("キャンセル"));
    EXPECT_FALSE(dialog.OkSelect());

    // A stored interval beyond the usual range still fits the slider.
    gSettings.SlideShow.Interval = 60000;
    gSettings.SlideShow.AutomaticContourValue = false;
    frmSlideShowSetting longer;
    // 60000 / 10 = 6000. QSlider clamps a value to its range, so a maximum that was not widened
    // would show up here as a smaller number.
    EXPECT_EQ(child<QSlider>(longer, QStringLiteral("sldSlideShow"))->value(), 6000);
    EXPECT_FALSE(child<QLineEdit>(longer, QStringLiteral("txtDivide"))->isEnabled());
}

TEST_F(SlideShowSettingTest, OpensCentredOnTheScreenAtItsLaidOutSize)
{
    frmSlideShowSetting dialog;
    dialog.show();
    // Frame geometry is meaningful only once the window system has shown the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect screen = dialog.screen()->availableGeometry();
    const QRect frame = dialog.frameGeometry();
    EXPECT_EQ(dialog.size(), dialog.sizeHint().expandedTo(dialog.minimumSizeHint()));
    // The frame is not known before the window is shown: it may shift the dialog by its
    // own width.
    const int slack = std::max(frame.width() - dialog.width(), frame.height() - dialog.height()) + 1;
    // Centres are compared on the frame, against the screen area left free by task bars and the
    // like.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), slack) << frame.x();
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), slack) << frame.y();
}

TEST_F(SlideShowSettingTest, ConfirmStoresEveryControl)
{
    frmSlideShowSetting dialog;
    auto *slider = child<QSlider>(dialog, QStringLiteral("sldSlideShow"));
    slider->setValue(100);
    EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("lblSlideShow"))->text(), QStringLiteral("1.00 秒"));
    // Flips each box, so every flag expected below is the opposite of its SetUp value and one that
    // was not stored is noticed.
    for (int i = 0; i < 8; ++i)
        check(dialog, i)->setChecked(!check(dialog, i)->isChecked());
    // Unchecking the automatic range disables the division box at once; its text still
    // counts.
    auto *divide = child<QLineEdit>(dialog, QStringLiteral("txtDivide"));
    EXPECT_FALSE(divide->isEnabled());
    // No Enter follows, so confirming has to apply the rounding itself: 7.5 is stored as 8.
    divide->setText(QStringLiteral("7.5"));
    click(dialog, 0);

    EXPECT_TRUE(dialog.OkSelect());
    EXPECT_TRUE(dialog.isHidden());
    const SlideShowSettings &s = gSettings.SlideShow;
    EXPECT_EQ(s.Interval, 1000);
    EXPECT_FALSE(s.AtFirst);
    EXPECT_TRUE(s.RestoreStep);
    EXPECT_FALSE(s.AutomaticContourValue);
    EXPECT_EQ(s.ContourDivide, 8);
    EXPECT_FALSE(s.PaintHeader);
    EXPECT_FALSE(s.HeaderStep);
    EXPECT_TRUE(s.HeaderTime);
    EXPECT_FALSE(s.HeaderContour);
    EXPECT_TRUE(s.HeaderVector);
}

TEST_F(SlideShowSettingTest, DivisionCountIsAWholeNumberOfAtLeastTwo)
{
    const struct
    {
        const char *text;
        // No value means that the text is refused, which differs from a small or non-numeric text
        // being raised to 2.
        std::optional<int32_t> value;
    } cases[] = {{"1", 2},   {"0", 2},   {"-5", 2},  {"abc", 2}, {"", 2},
                 {"7.5", 8}, {"6.5", 6}, {"12", 12}, {"30 bands", 30},
                 // Numbers that do not fit a Long do not convert.
                 {"2147483647", INT32_MAX}, {"1e10", std::nullopt}, {"1e400", std::nullopt},
                 {"-1e400", std::nullopt}, {"-1e10", 2}};
    // Halves round to the even neighbour: 7.5 gives 8 but 6.5 gives 6. Text after a leading number
    // is ignored. The lower limit also catches -1e10, whereas 1e10 is refused.
    for (const auto &c : cases)
        EXPECT_EQ(frmSlideShowSetting::DivideValue(QString::fromUtf8(c.text)), c.value) << c.text;

    // Enter in the box applies the rule there and does not close the dialog.
    frmSlideShowSetting dialog;
    dialog.show();
    auto *divide = child<QLineEdit>(dialog, QStringLiteral("txtDivide"));
    divide->setFocus();
    divide->setText(QStringLiteral("6.5"));
    QTest::keyClick(divide, Qt::Key_Return);
    EXPECT_EQ(divide->text(), QStringLiteral("6"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.OkSelect());

    // A count that does not fit is not taken: the box shows the stored count again, and
    // confirming keeps it.
    divide->setText(QStringLiteral("1e400"));
    QTest::keyClick(divide, Qt::Key_Return);
    EXPECT_EQ(divide->text(), QStringLiteral("12"));
    divide->setText(QStringLiteral("1e10"));
    // This time the unfit text is still in the box when the dialog is confirmed, so the refusal
    // must also hold on this path.
    click(dialog, 0);
    EXPECT_EQ(gSettings.SlideShow.ContourDivide, 12);
}

TEST_F(SlideShowSettingTest, CancelChangesNothing)
{
    // A copy, not a reference, so that it keeps the old values if the dialog writes to gSettings.
    const SlideShowSettings before = gSettings.SlideShow;
    frmSlideShowSetting dialog;
    child<QSlider>(dialog, QStringLiteral("sldSlideShow"))->setValue(3);
    check(dialog, 0)->setChecked(false);
    // 40 is a valid count that confirming would store, so an unchanged 12 is due to the cancel
    // alone.
    child<QLineEdit>(dialog, QStringLiteral("txtDivide"))->setText(QStringLiteral("40"));
    click(dialog, 1);
    EXPECT_FALSE(dialog.OkSelect());
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_EQ(gSettings.SlideShow.Interval, before.Interval);
    EXPECT_EQ(gSettings.SlideShow.AtFirst, before.AtFirst);
    EXPECT_EQ(gSettings.SlideShow.ContourDivide, before.ContourDivide);
}

} // namespace
