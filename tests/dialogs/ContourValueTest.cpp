// The contour range dialog: the data range beside the user's range, the boxes' normal
// forms and what each button stores.
#include "dialogs/frmContourValue.h"

#include "tests/dialogs/DialogFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the contour range dialog through its text boxes and buttons and compares the results with
// the shown texts and gSettings.Contour. The result file and settings must be in place before a
// dialog gets its item index, because the data range and the initial user range come from them.
// One test types into the boxes, one varies the standard step and the item, and one presses the
// buttons. They share gSettings and gResultModel, so the table loops set the fields they depend on
// again for every row.
class ContourValueTest : public DialogTest
{
protected:
    // Index 0 is the maximum, 1 the minimum and 2 the number of divisions, for the user's boxes
    // (txtValue) and the data boxes (txtDefault) alike.
    static QLineEdit *box(const QWidget &dialog, const char *name, int index)
    {
        return child<QLineEdit>(dialog, QStringLiteral("%1_%2").arg(QString::fromUtf8(name)).arg(index));
    }
    static QStringList texts(const QWidget &dialog, const char *name)
    {
        return {box(dialog, name, 0)->text(), box(dialog, name, 1)->text(), box(dialog, name, 2)->text()};
    }
    // Button 0 stores the typed range, 1 cancels and 2 switches to the automatic range.
    static void press(const QWidget &dialog, int index)
    {
        child<QPushButton>(dialog, QStringLiteral("Command1_%1").arg(index))->click();
    }
};

TEST_F(ContourValueTest, LeftBoxesShowTheirNormalForm)
{
    // Range boxes show five decimals or an exponent form, so 1234567 becomes 1.23457E6. Text after
    // a number is dropped, and text without a number counts as 0. The division box shows a whole
    // number without its sign: -7.6 gives 8, and 2.5 goes to the even 2.
    const struct
    {
        int box;
        const char *typed;
        const char *shown;
    } cases[] = {
        {0, "1e-6", "1.00000E-6"}, {0, "abc", "0.00000"},    {1, "-2.5", "-2.50000"},
        {1, "1234567", "1.23457E6"}, {0, "12.5 MPa", "12.50000"}, {2, "-7.6", "8"},
        {2, "2.5", "2"},           {2, "0", "0"},             {2, "1e12", "1e12"},
        {0, "1e400", "1e400"},     {1, "-1e400", "-1e400"}, // beyond a double: as typed
    };
    openResult(squareResult());
    frmContourValue dialog;
    dialog.setItemIndex(gResultModel.CurrentItem);
    dialog.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit *edit = box(dialog, "txtValue", c.box);
        edit->setFocus();
        edit->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        // The whole text stays selected after Return, so the next key typed replaces it.
        EXPECT_EQ(edit->selectedText(), edit->text());
        EXPECT_TRUE(dialog.isVisible());
    }
}

// Stress at step 3 is 30, 60, 90, 120 at the nodes; at the standard step 1, 10 to 40.
TEST_F(ContourValueTest, DataRangeIsThePlainOrTheDifferenceRange)
{
    // Step 3 minus step 1 gives 120 - 40 = 80 and 30 - 10 = 20. With applyContour off, the plain
    // 120 and 30 appear although a standard step is set. Items -1 and 7 lie outside the seven
    // items 0 to 6 and have no range.
    const struct
    {
        int32_t standardStep;
        bool applyContour;
        int32_t item;
        bool automatic;
        QStringList data;
        QStringList user;
    } cases[] = {
        {-1, true, 2, false, {"120.00000", "30.00000", "20 分割"}, {"5.50000", "-1.00000E-5", "12"}},
        {0, true, 2, true, {"80.00000", "20.00000", "20 分割"}, {"80.00000", "20.00000", "12"}},
        {0, false, 2, true, {"120.00000", "30.00000", "20 分割"}, {"120.00000", "30.00000", "12"}},
        {-1, true, -1, true, {"undefined", "undefined", "undefined"}, {"undefined", "undefined", "12"}},
        {-1, true, 7, false, {"undefined", "undefined", "undefined"}, {"5.50000", "-1.00000E-5", "12"}},
    };
    openResult(squareResult());
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.standardStep << c.applyContour << c.item << c.automatic);
        gSettings.Difference.StandardStep = c.standardStep;
        gSettings.Difference.ApplyContour = c.applyContour;
        gSettings.Contour.Automatic = c.automatic;
        gSettings.Contour.Max = 5.5f;
        gSettings.Contour.Min = -1e-5f;
        // Steps count from 0 here, so 2 is the step with time 3.
        ASSERT_TRUE(mdVelornResultModel::LoadStep(2, 2, gResultModel, false, c.standardStep));
        frmContourValue dialog;
        dialog.setItemIndex(c.item);
        EXPECT_EQ(texts(dialog, "txtDefault"), c.data);
        EXPECT_EQ(texts(dialog, "txtValue"), c.user);
    }
}

TEST_F(ContourValueTest, ButtonsStoreTheUserRangeTheAutomaticRangeOrNothing)
{
    openResult(squareResult());
    gSettings.Contour.Automatic = true;
    gSettings.Contour.Max = 9;
    gSettings.Contour.Min = 1;
    gSettings.Contour.Divide = 12;
    const AppSettings before = gSettings;

    // A value that does not fit its type leaves the stored one alone, field by field: 1e39 keeps
    // the minimum 1 while "undefined" beside it stores 0. -2147483648.4 rounds to the smallest
    // 32-bit number and is still stored.
    const struct
    {
        int button;
        const char *max, *min, *divide;
        bool ok;
        bool automatic;
        float storedMax, storedMin;
        int32_t storedDivide;
    } cases[] = {
        {1, "50", "10", "4", false, true, 9, 1, 12},                 // cancel
        {2, "50", "10", "4", true, true, 9, 1, 12},                  // automatic: only the switch
        {0, "50", "-10", "2.5", true, false, 50, -10, 2},            // as entered, halves to even
        {0, "1", "5", "0", true, false, 1, 5, 0},                    // no check between the boxes
        {0, "undefined", "1e39", "3e9", true, false, 0, 1, 12},      // beyond a Single or 32 bits
        {0, "-1e39", "-4e38", "-2147483648.4", true, false, 9, 1, INT32_MIN},
        {0, "1e400", "-1e400", "4", true, false, 9, 1, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.max << " " << c.min << " " << c.divide);
        // Without this reset, the 50 and -10 stored by one row would be the starting values of the
        // next.
        gSettings = before;
        frmContourValue dialog;
        dialog.setItemIndex(2);
        dialog.show();
        // The texts are set without Return, so the button gets them as typed and not in their
        // normal form; that is why a negative division count keeps its sign.
        box(dialog, "txtValue", 0)->setText(QString::fromUtf8(c.max));
        box(dialog, "txtValue", 1)->setText(QString::fromUtf8(c.min));
        box(dialog, "txtValue", 2)->setText(QString::fromUtf8(c.divide));
        press(dialog, c.button);
        EXPECT_EQ(dialog.OkSelect(), c.ok);
        // Every button closes the dialog at once: "自動設定" asks nothing either.
        EXPECT_TRUE(dialog.isHidden());
        EXPECT_EQ(gSettings.Contour.Automatic, c.automatic);
        EXPECT_EQ(gSettings.Contour.Max, c.storedMax);
        EXPECT_EQ(gSettings.Contour.Min, c.storedMin);
        EXPECT_EQ(gSettings.Contour.Divide, c.storedDivide);
        // Cancel is compared over the whole settings, not just the four contour fields above.
        if (c.button == 1) {
            EXPECT_TRUE(gSettings == before);
        }
    }

    // Reopened after "自動設定": the data range and the divisions stored before.
    gSettings = before;
    // 7 differs from the 12 used so far, which shows that the count is read from the settings. The
    // range is that of Stress at the first step, 10 to 40.
    gSettings.Contour.Divide = 7;
    frmContourValue dialog;
    dialog.setItemIndex(2);
    EXPECT_EQ(texts(dialog, "txtValue"), (QStringList{"40.00000", "10.00000", "7"}));
}

} // namespace
