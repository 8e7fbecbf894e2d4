// The display settings dialog: tabs, scale boxes, storing, cancel and the defaults button.
#include "dialogs/frmDrawSettings.h"

#include "tests/dialogs/DialogFixture.h"

#include "platform/registry/Hive.h"
#include "platform/vb/MsgBox.h"
#include "tests/support/HiveReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Follows the display settings dialog from opening to confirming, cancelling or saving defaults.
// The constructor takes its state from gSettings and gResultModel, so both are prepared before a
// dialog is made. Edits stay in the dialog: "設定" (Command1_0) writes them to gSettings, cancelling
// or closing drops them, and the defaults button writes them to the registry hive and leaves
// gSettings alone. Most checks therefore compare the settings with a copy taken beforehand.
class DrawSettingsTest : public DialogTest
{
protected:
    static void press(const QWidget &dialog, const char *name)
    {
        child<QPushButton>(dialog, QString::fromUtf8(name))->click();
    }
    // Types text into the box and leaves it with Enter.
    static void enter(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

// Without a displacement item or with line elements only a page is disabled; the first
// enabled page is current.
TEST_F(DrawSettingsTest, PagesFollowTheResult)
{
    // Tab 0 is the displacement page, 1 the vector page and 2 the contour page. The vector page is
    // enabled in every row, which is why it becomes current when the first one is not.
    const struct
    {
        bool displacement;
        bool areas;
        bool enabled[3];
        int current;
    } cases[] = {{true, true, {true, true, true}, 0},
                 {false, true, {false, true, true}, 1},
                 {true, false, {true, true, false}, 0},
                 {false, false, {false, true, false}, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.displacement << c.areas);
        ResultFileWriter::Result result = squareResult();
        // DX and DY stay in the result, but without their flags they no longer count as
        // displacement items.
        if (!c.displacement)
            result.items[0].flags = result.items[1].flags = 0;
        // Two elements remain, one per group, so the element values of the result still fit.
        if (!c.areas)
            result.elements = {{1, 2}, {3, 4}};
        openResult(result);
        frmDrawSettings dialog;
        const auto *tabs = child<QTabWidget>(dialog, QStringLiteral("tbTab"));
        for (int tab = 0; tab < 3; ++tab)
            EXPECT_EQ(tabs->isTabEnabled(tab), c.enabled[tab]) << tab;
        EXPECT_EQ(tabs->currentIndex(), c.current);
        // The next row writes its result to the same file name, so this one is closed first.
        mdVelornResultModel::CloseResultFile(gResultModel);
    }
}

TEST_F(DrawSettingsTest, ScaleTextsAreWholeMillimetresAndOverflowKeepsTheStoredScale)
{
    // Rounded, this would be 2147483648, one more than a 32-bit integer holds, so the text comes
    // back unchanged.
    EXPECT_EQ(frmDrawSettings::NormalScaleText(QStringLiteral("2147483647.6")), QStringLiteral("2147483647.6"));

    enum class Leave { No, Enter, Tab };
    // The stored scale is in tenths: 12.6 is rounded to 13 and stored as 130. Negative numbers and
    // text without a number give 0. 214748364.8 rounds to 214748365, and ten times that is
    // 2147483650, above the limit of 2147483647, so the old 205 stays; 214748364 gives 2147483640
    // and just fits.
    const struct
    {
        const char *typed;  // nullptr: the box is left untouched
        Leave leave;        // how the box is left before "設定"
        const char *shown;  // the text after that
        int32_t stored;     // -1: the stored 205 stays
    } cases[] = {
        {nullptr, Leave::No, "20.5", 200}, // rounded before the multiplication, halves to even
        {"12.6", Leave::Enter, "13.0", 130}, // shown rounded in the box's own form
        {"12.6", Leave::Tab, "13.0", 130},
        {"12.5", Leave::Enter, "12.0", 120}, // a typed half goes to the even number too
        {"13.5", Leave::Enter, "14.0", 140},
        {"12.3", Leave::No, "12.3", 120},
        {"-3", Leave::Enter, "0.0", 0},
        {"abc", Leave::Enter, "0.0", 0},
        {"  7.5mm", Leave::Enter, "8.0", 80},
        {"-1e300", Leave::No, "-1e300", 0},
        {"214748364", Leave::Enter, "214748364.0", 2147483640},
        {"214748364.8", Leave::Enter, "214748365.0", -1}, // ten times that does not fit 32 bits
        {"1e12", Leave::Enter, "1e12", -1},
    };
    for (const char *boxName : {"txtDispScale", "txtVectorScale"}) {
        const bool displacement = QString::fromUtf8(boxName) == u"txtDispScale";
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << boxName << " " << (c.typed ? c.typed : "(untouched)") << " "
                                            << int(c.leave));
            // Set again for every row, because confirming rewrites both scales. 205 is chosen so
            // that the untouched box is rounded too, from 20.5 to 20.
            gSettings.Displacement.Scale = gSettings.Vector.Scale = 205;
            frmDrawSettings dialog;
            dialog.show();
            auto *box = child<QLineEdit>(dialog, QString::fromUtf8(boxName));
            if (c.leave == Leave::Enter) {
                enter(box, QString::fromUtf8(c.typed));
            } else if (c.leave == Leave::Tab) {
                // The focus moves on to the next control, as the user's Tab moves it.
                child<QTabWidget>(dialog, QStringLiteral("tbTab"))->setCurrentIndex(displacement ? 0 : 1);
                // Keyboard focus moves only in an active window, and the box can take it only on
                // the current page. Hence the page is selected and the activation waited for
                // before the Tab key.
                dialog.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
                box->setFocus();
                box->setText(QString::fromUtf8(c.typed));
                QTest::keyClick(box, Qt::Key_Tab);
                EXPECT_FALSE(box->hasFocus());
            } else if (c.typed) {
                box->setText(QString::fromUtf8(c.typed));
            }
            // Checked before "設定" is pressed, so the text is the work of leaving the box and not
            // of the button.
            EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
            EXPECT_TRUE(dialog.isVisible()); // Enter never closes the dialog
            press(dialog, "Command1_0");
            EXPECT_TRUE(dialog.OkSelect());
            const int32_t stored = displacement ? gSettings.Displacement.Scale : gSettings.Vector.Scale;
            const int32_t other = displacement ? gSettings.Vector.Scale : gSettings.Displacement.Scale;
            EXPECT_EQ(stored, c.stored < 0 ? 205 : c.stored);
            // The box that was not edited is stored as well, and its 205 becomes 200 by the same
            // rounding.
            EXPECT_EQ(other, 200);
        }
    }
}

TEST_F(DrawSettingsTest, ConfirmStoresThePagesAndCancelOrCloseKeepsEverything)
{
    openResult(squareResult());
    // One vector item gives the rename and the edit button below something to work on.
    gSettings.Vector.Items = {{QStringLiteral("S"), 3, 4}};
    gSettings.Vector.ItemCount = 1;
    const AppSettings before = gSettings;

    // Every kind of edit, then the dialog is left without "設定".
    for (const bool closeBox : {false, true}) {
        // The edits touch all three pages, including the vector item list, so a control that wrote
        // straight through to gSettings would show in the comparison at the end.
        frmDrawSettings dialog;
        dialog.show();
        child<QComboBox>(dialog, QStringLiteral("cmbDispScale"))->setCurrentIndex(3);
        enter(child<QLineEdit>(dialog, QStringLiteral("txtDispScale")), QStringLiteral("55"));
        child<QCheckBox>(dialog, QStringLiteral("chkDispOrgMesh"))->click();
        child<QCheckBox>(dialog, QStringLiteral("chkVectorPaintLegend"))->click();
        enter(child<QLineEdit>(dialog, QStringLiteral("txtVectorItem")), QStringLiteral("renamed"));
        press(dialog, "cmdVectorEdit_0");
        child<QRadioButton>(dialog, QStringLiteral("optContourColor_1"))->click();
        child<QCheckBox>(dialog, QStringLiteral("chkContourColorReverse"))->click();
        if (closeBox)
            dialog.close();
        else
            press(dialog, "Command1_1");
        EXPECT_FALSE(dialog.OkSelect());
        EXPECT_TRUE(dialog.isHidden());
        // Whole settings are compared, which also covers the fields that no control above edits.
        EXPECT_TRUE(gSettings == before);
    }

    // "設定" without an edit writes what was there.
    {
        frmDrawSettings dialog;
        press(dialog, "Command1_0");
        EXPECT_TRUE(dialog.OkSelect());
        // This holds only while the default scales are whole millimetres; a stored 205 would come
        // back as 200.
        EXPECT_TRUE(gSettings == before);
    }

    frmDrawSettings dialog;
    child<QComboBox>(dialog, QStringLiteral("cmbDispScale"))->setCurrentIndex(3);
    child<QComboBox>(dialog, QStringLiteral("cmbVectorScale"))->setCurrentIndex(0);
    // Not left with Enter: "設定" reads the box as it stands and stores 31 as 310.
    child<QLineEdit>(dialog, QStringLiteral("txtVectorScale"))->setText(QStringLiteral("31"));
    child<QCheckBox>(dialog, QStringLiteral("chkDispOrgMesh"))->click();
    child<QCheckBox>(dialog, QStringLiteral("chkDispPaintLegend"))->click();
    child<QRadioButton>(dialog, QStringLiteral("optContourColor_2"))->click();
    child<QCheckBox>(dialog, QStringLiteral("chkContourColorReverse"))->click();
    child<QCheckBox>(dialog, QStringLiteral("chkContourPaintLegend"))->click();
    press(dialog, "Command1_0");
    EXPECT_EQ(gSettings.Displacement.Fiducial, 3);
    // The switches are compared with the opposite of their earlier values, so the test does not
    // depend on what the defaults are.
    EXPECT_EQ(gSettings.Displacement.Original, !before.Displacement.Original);
    EXPECT_EQ(gSettings.Displacement.Legend, !before.Displacement.Legend);
    EXPECT_EQ(gSettings.Vector.Fiducial, 0);
    EXPECT_EQ(gSettings.Vector.Scale, 310);
    EXPECT_EQ(gSettings.Contour.ColorIndex, 2);
    EXPECT_EQ(gSettings.Contour.Reverse, !before.Contour.Reverse);
    EXPECT_EQ(gSettings.Contour.Legend, !before.Contour.Legend);
    // The fields of other dialogs stay.
    EXPECT_EQ(gSettings.Contour.Divide, before.Contour.Divide);
    EXPECT_EQ(gSettings.Contour.Automatic, before.Contour.Automatic);
    EXPECT_EQ(gSettings.Vector.DefaultItem, before.Vector.DefaultItem);
}

TEST_F(DrawSettingsTest, StoredListIndexOutsideItsListSelectsNothing)
{
    // The displacement list has the entries 0 to 3, so 7 is outside it. The vector list ends at 2,
    // so the 3 that is valid for displacement selects nothing there.
    gSettings.Displacement.Fiducial = 7;
    gSettings.Vector.Fiducial = 3; // the vector list has no "実際の値"
    frmDrawSettings dialog;
    EXPECT_EQ(child<QComboBox>(dialog, QStringLiteral("cmbDispScale"))->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(dialog, QStringLiteral("cmbVectorScale"))->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(dialog, QStringLiteral("cmbDispScale"))->count(), 4);
    EXPECT_EQ(child<QComboBox>(dialog, QStringLiteral("cmbVectorScale"))->count(), 3);
}

// The hive as the independent reader of the test tools sees it: {key: {name: value}}.
QJsonObject hiveValues()
{
    // Reading the file through a separate tool keeps a mistake shared by the program's own writer
    // and reader from going unnoticed.
    const QJsonObject sections = ReadHiveWithPython(registry::hivePath());
    QJsonObject keys;
    for (auto section = sections.begin(); section != sections.end(); ++section) {
        QJsonObject values;
        // An entry is an array with the name first and the value third.
        for (const QJsonValue &entry : section.value().toArray())
            values[entry.toArray()[0].toString()] = entry.toArray()[2];
        keys[section.key()] = values;
    }
    return keys;
}

// A hive that cannot be opened counts as empty, so the comparison before and after also works when
// no file exists yet.
QByteArray hiveBytes()
{
    QFile file(registry::hivePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(DrawSettingsTest, DefaultsButtonAsksFirstAndWritesTheDialogsChoicesToTheHive)
{
    const AppSettings before = gSettings;
    frmDrawSettings dialog;
    dialog.show();
    // None of these edits is confirmed with "設定"; the defaults button has to take them from the
    // controls. The vector scale does not fit and must fall back to the one in gSettings.
    child<QLineEdit>(dialog, QStringLiteral("txtDispScale"))->setText(QStringLiteral("42"));
    child<QLineEdit>(dialog, QStringLiteral("txtVectorScale"))->setText(QStringLiteral("1e12"));
    child<QComboBox>(dialog, QStringLiteral("cmbVectorScale"))->setCurrentIndex(1);
    child<QRadioButton>(dialog, QStringLiteral("optContourColor_3"))->click();
    child<QCheckBox>(dialog, QStringLiteral("chkDispOrgMesh"))->setChecked(true);

    // The raw bytes are kept, so any write that changes the file shows, not just one to the keys
    // checked below.
    const QByteArray untouched = hiveBytes();
    // No, and a box that closed without an answer (Cancel): no defaults are stored.
    for (const int notYes : {vb::vbNo, vb::vbCancel}) {
        // Emptied for each answer, so that the size of 1 proves that this press asked exactly
        // once.
        messages.clear();
        answer = notYes;
        press(dialog, "cmdSetDefault");
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], QStringLiteral("現在の設定値をアプリケーションの規定値として設定します。\r\n"
                                              "（ただし、ベクトル図のアイテムセットだけは規定値とは設定されません）"));
        EXPECT_EQ(hiveBytes(), untouched) << notYes;
    }

    answer = 6; // Yes
    press(dialog, "cmdSetDefault");
    // Saving defaults neither closes the dialog nor applies its choices to the running program.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(gSettings == before);
    const QJsonObject hive = hiveValues();
    const QString base = QStringLiteral("HKEY_CURRENT_USER\\Software\\Project Quarn\\velorn\\1.0\\Settings\\");
    const QJsonObject displacement = hive[base + QStringLiteral("Displacement")].toObject();
    const QJsonObject vector = hive[base + QStringLiteral("Vector")].toObject();
    const QJsonObject contour = hive[base + QStringLiteral("Contour")].toObject();
    // QJsonObject returns its keys sorted, so the list is in alphabetical order and also shows
    // that nothing else was written under this key.
    EXPECT_EQ(displacement.keys(), (QStringList{"Fiducial", "Legend", "Original", "Scale"}));
    // 42 is stored in tenths like the scale in the settings, and switches are stored as numbers,
    // with 1 for on.
    EXPECT_EQ(displacement["Scale"].toInt(), 420);
    EXPECT_EQ(displacement["Original"].toInt(), 1);
    EXPECT_EQ(displacement["Fiducial"].toInt(), before.Displacement.Fiducial);
    EXPECT_EQ(vector["Fiducial"].toInt(), 1);
    EXPECT_EQ(vector["Scale"].toInt(), before.Vector.Scale); // too large: the current scale
    EXPECT_EQ(contour["Color"].toInt(), 3);
    // The division count has no control in this dialog; 12 is the value the fixture put into
    // gSettings.
    EXPECT_EQ(contour["Divide"].toInt(), 12);
    EXPECT_EQ(contour["Mid Color"].toInt(), 0x808080);
    // The exact count catches a value that is missing from the contour key or written there in
    // addition.
    EXPECT_EQ(contour.size(), 7);
}

} // namespace
