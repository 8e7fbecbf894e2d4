// The graph settings dialog's frame, "全般" and "ラベル": loading, placement, the size
// boxes, tab switching and what "設定" and every way of cancelling write back.
#include "tests/graph/GraphSettingFixture.h"

#include "core/ListComboBox.h"
#include "core/mdTips.h"
#include "tests/support/ImageCompare.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

namespace {

// Changes something on every page without closing the dialog.
void editEveryPage(const GraphSettingTest &, frmGraphSetting &dialog)
{
    // The null pointer passed first only tells the lambda which widget type to look for; its value
    // is not used. The check is an EXPECT because an ASSERT cannot return from a function that has
    // a result.
    const auto find = [&dialog]<class T>(T *, const char *name) {
        T *w = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    };
    find((QCheckBox *)nullptr, "chkPlotScale")->toggle();
    find((QCheckBox *)nullptr, "chkPlotGrid")->toggle();
    find((QComboBox *)nullptr, "cmbLegendPos")->setCurrentIndex(0);
    find((QLineEdit *)nullptr, "txtSize_0")->setText(QStringLiteral("2.5"));
    find((QLineEdit *)nullptr, "txtLabel_3")->setText(QStringLiteral("changed"));
    auto *tabs = find((QTabWidget *)nullptr, "SSTab1");
    // The font edits act on the slot chosen in cmbFont, so slot 1 is selected before its bold
    // switch and size are changed.
    tabs->setCurrentIndex(2);
    find((QComboBox *)nullptr, "cmbFont")->setCurrentIndex(1);
    find((QCheckBox *)nullptr, "chkFont_0")->toggle();
    find((ListComboBox *)nullptr, "cmbFontSize")->setEditText(QStringLiteral("20"));
    tabs->setCurrentIndex(3);
    find((QComboBox *)nullptr, "cmbMarkerStyle")->setCurrentIndex(0);
    // Adding one style and removing row 1 brings the count back to where it was, but the list now
    // lacks its old second style and ends with a new one. A comparison of counts alone would miss
    // this edit.
    find((QPushButton *)nullptr, "cmdLegend_0")->click();
    find((QListWidget *)nullptr, "lstLegend")->setCurrentRow(1);
    find((QPushButton *)nullptr, "cmdLegend_1")->click();
}

TEST_F(GraphSettingTest, EveryWayOfCancellingLeavesTheSettingsEqualAfterEditsOnEveryPage)
{
    const AppSettings saved = gSettings;
    // The cancel button, Escape and closing the window are separate routes out of the dialog, and
    // each has to discard the edits.
    const std::function<void(frmGraphSetting &)> closers[] = {
        [this](frmGraphSetting &) { click(QStringLiteral("Command1_1")); },
        [](frmGraphSetting &d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](frmGraphSetting &d) { d.close(); },
    };
    for (size_t n = 0; n < std::size(closers); ++n) {
        open();
        // The dialog must be visible first, or the later check that it has closed would pass
        // without anything happening.
        dialog->show();
        editEveryPage(*this, *dialog);
        closers[n](*dialog);
        EXPECT_FALSE(dialog->isVisible()) << n;
        EXPECT_FALSE(dialog->OkSelect()) << n;
        EXPECT_EQ(gSettings, saved) << n;
    }
    // The same edits confirmed do change the settings.
    open();
    // This run proves that the edits are real; without it the cancelling checks could pass on
    // edits that change nothing.
    editEveryPage(*this, *dialog);
    click(QStringLiteral("Command1_0"));
    EXPECT_NE(gSettings.Graph, saved.Graph);
    // Sizes are stored in tenths, so the typed 2.5 becomes 25.
    EXPECT_EQ(gSettings.Graph.DotSize, 25);
    // Slot 1 started as Century 10.5 in italics. Toggling bold and typing 20 gives both styles at
    // the new size.
    EXPECT_EQ(gSettings.Graph.Fonts[1], QStringLiteral("\"Century\", 20,0x00000000,B,I"));
}

TEST_F(GraphSettingTest, ConfirmingWithoutEditsWritesEqualValues)
{
    const struct
    {
        int32_t position, count;
        int32_t storedPosition, storedCount;
    } cases[] = {
        {4, 4, 4, 4},
        {7, 4, -1, 4},  // a position the list lacks leaves no selection
        {-1, 0, -1, 0}, // no styles
        {0, 9, 0, 4},   // a count beyond the stored styles reads only those
        {5, -3, 5, 0},
    };
    for (const auto &c : cases) {
        gSettings.Graph.LegendPosition = c.position;
        gSettings.Graph.LegendCount = c.count;
        // The copy is taken after the case's input is set, so only the values the dialog is known
        // to normalise differ from it.
        AppSettings expected = gSettings;
        expected.Graph.LegendPosition = c.storedPosition;
        expected.Graph.LegendCount = c.storedCount;
        // Keeps the first storedCount styles: 9 is cut to the four that exist, while 0 and -3 give
        // an empty list.
        expected.Graph.Legends = gSettings.Graph.Legends.mid(0, c.storedCount);
        open();
        EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbLegendPos"))->currentIndex(), c.storedPosition);
        EXPECT_EQ(child<QListWidget>(QStringLiteral("lstLegend"))->count(), c.storedCount);
        click(QStringLiteral("Command1_0"));
        EXPECT_TRUE(dialog->OkSelect());
        EXPECT_EQ(gSettings, expected) << c.position << " " << c.count;
        // Stops a failed case from passing its settings on to the next one. The styles are then
        // refilled, because a case with no styles has stored an empty list.
        gSettings = expected;
        gSettings.Graph.Legends = {{0, 0x0000FF, 1, 0x00FF00}, {1, 0xFF0000, 2, 0x0000FF},
                                   {2, 0x00FF00, 3, 0xFF0000}, {5, 0x808080, 4, 0x000000}};
    }
}

TEST_F(GraphSettingTest, GeneralAndLabelPagesShowAndStoreTheSettings)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("グラフ設定"));
    auto *tabs = child<QTabWidget>(QStringLiteral("SSTab1"));
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("系列"));
    auto *position = child<QComboBox>(QStringLiteral("cmbLegendPos"));
    ASSERT_EQ(position->count(), 6);
    EXPECT_EQ(position->itemText(0), QStringLiteral("左上"));
    EXPECT_EQ(position->itemText(4), QStringLiteral("中央下"));
    EXPECT_EQ(position->currentIndex(), 4);
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkPlotScale"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("chkPlotGrid"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkPlotLegend"))->isChecked());
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtSize_0"))->text(), QStringLiteral("0.7"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtSize_1"))->text(), QStringLiteral("0.3"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtLabel_%1").arg(i))->text(), gSettings.Graph.Labels[size_t(i)]);

    // Enter presses no button: the dialog stays open on a switch and in a caption box.
    dialog->show();
    for (const char *name : {"chkPlotScale", "txtLabel_2"}) {
        auto *control = child<QWidget>(QString::fromLatin1(name));
        control->setFocus();
        // A QDialog normally passes Enter on to its default button, which would close the dialog
        // here.
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible()) << name;
        EXPECT_FALSE(dialog->OkSelect()) << name;
    }
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtLabel_2"))->text(), QStringLiteral("%item%"));

    // Every switch is set to the opposite of what was loaded, so a value that was not written back
    // shows up as a failure.
    child<QCheckBox>(QStringLiteral("chkPlotScale"))->setChecked(false);
    child<QCheckBox>(QStringLiteral("chkPlotGrid"))->setChecked(true);
    child<QCheckBox>(QStringLiteral("chkPlotLegend"))->setChecked(false);
    position->setCurrentIndex(2);
    child<QLineEdit>(QStringLiteral("txtLabel_0"))->setText(QStringLiteral("%file% の履歴"));
    child<QLineEdit>(QStringLiteral("txtLabel_4"))->clear();
    click(QStringLiteral("Command1_0"));
    const GraphSettings &g = gSettings.Graph;
    EXPECT_FALSE(g.PlotScale);
    EXPECT_TRUE(g.PlotGrid);
    EXPECT_FALSE(g.PlotLegend);
    EXPECT_EQ(g.LegendPosition, 2);
    EXPECT_EQ(g.Labels[0], QStringLiteral("%file% の履歴"));
    // Caption 1 was not edited and must come through the confirmation unchanged.
    EXPECT_EQ(g.Labels[1], QStringLiteral("時間"));
    // A cleared caption is stored as empty text, which Qt treats as equal to a null string.
    EXPECT_EQ(g.Labels[4], QString());
}

// With a leave check, "-1.26" loses its sign, is rounded to "1.3" and is stored as 13. Without one
// the text stays as typed and only the stored value is rounded: 0.25 is 2.5 tenths and becomes 2,
// while 0.75 is 7.5 and becomes 8. The largest accepted size, 214748364.7, gives exactly the
// 32-bit maximum; 1e12 would exceed it, so the old size remains.
TEST_F(GraphSettingTest, SizeTextsAreShownInTheirNormalFormAndStoredInTenths)
{
    const struct
    {
        const char *typed;
        bool leave; // Enter runs the box's leave check
        const char *shown;
        int32_t stored; // -1: the stored size is kept
    } cases[] = {
        {"-1.26", true, "1.3", 13},
        {"abc", true, "0.0", 0},
        {" 2.04mm", true, "2.0", 20},
        {"0.25", false, "0.25", 2}, // halves to even
        {"0.75", false, "0.75", 8},
        {"1e12", true, "1000000000000.0", -1},
        {"1e12", false, "1e12", -1},
        {"1e400", true, "1e400", -1}, // beyond a double: kept as typed
        {"214748364.7", false, "214748364.7", 2147483647},
    };
    for (int box = 0; box < 2; ++box) {
        for (const auto &c : cases) {
            // Each case confirms and so overwrites the sizes. The two start values differ, so a
            // box that wrote to the wrong setting would be noticed.
            gSettings.Graph.DotSize = 7;
            gSettings.Graph.LineSize = 3;
            open();
            dialog->show();
            auto *size = child<QLineEdit>(QStringLiteral("txtSize_%1").arg(box));
            size->setFocus();
            size->setText(QString::fromLatin1(c.typed));
            if (c.leave) {
                QTest::keyClick(size, Qt::Key_Return);
                EXPECT_TRUE(dialog->isVisible()) << c.typed;
                // Enter leaves the whole text selected, even when "1e400" could not be
                // reformatted.
                EXPECT_EQ(size->selectedText(), size->text()) << c.typed;
            }
            EXPECT_EQ(size->text(), QString::fromLatin1(c.shown)) << c.typed;
            click(QStringLiteral("Command1_0"));
            const int32_t kept = box == 0 ? 7 : 3;
            EXPECT_EQ(box == 0 ? gSettings.Graph.DotSize : gSettings.Graph.LineSize, c.stored < 0 ? kept : c.stored)
                << box << " " << c.typed;
            // The size belonging to the other box has to keep its start value.
            EXPECT_EQ(box == 0 ? gSettings.Graph.LineSize : gSettings.Graph.DotSize, box == 0 ? 3 : 7);
        }
    }
}

TEST_F(GraphSettingTest, OpensWithItsTopAtAThirdOfTheFreeHeight)
{
    const QScreen *screen = dialog->screen();
    ASSERT_NE(screen, nullptr);
    // The expected position comes from the shared placement function, so this checks that the
    // dialog uses it with the free screen area and its size including the frame, not the
    // arithmetic itself.
    EXPECT_EQ(dialog->pos(), mdTips::ThirdHeightOrigin(screen->availableGeometry(), dialog->frameGeometry().size()));
}

TEST_F(GraphSettingTest, SwitchingToTheSeriesPageRedrawsItsSampleWithTheSizesAsTyped)
{
    auto *tabs = child<QTabWidget>(QStringLiteral("SSTab1"));
    auto *sample = child<QLabel>(QStringLiteral("picLegend"));
    const QRgb line = 0xFFFF0000; // style 1: a red solid line, green circles
    const int thin = testsupport::countPixels(picture(sample), line);
    EXPECT_GT(thin, 0);
    child<QLineEdit>(QStringLiteral("txtSize_1"))->setText(QStringLiteral("2.0"));
    // The cache key changes when the label gets a newly drawn pixmap, so an equal key means that
    // no redraw took place. It is read after the size was typed, which leaves only the page
    // switches to be judged.
    const qint64 before = sample->pixmap().cacheKey();
    // Starting from page 0, this visits the other pages and returns, without touching the series
    // page.
    for (int tab : {1, 2, 0})
        tabs->setCurrentIndex(tab);
    EXPECT_EQ(sample->pixmap().cacheKey(), before);
    tabs->setCurrentIndex(3);
    // Going from 0.3 to 2.0 mm widens the line from about 1 to 7.6 pixels at 96 dpi. The factor of
    // 4 leaves room for rounding and for the part the markers cover.
    EXPECT_GT(testsupport::countPixels(picture(sample), line), 4 * thin);
}

} // namespace
