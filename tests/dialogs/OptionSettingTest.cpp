// The options dialog's general and line pages, confirming and cancelling.
#include "tests/dialogs/OptionDialogFixture.h"

#include "core/mdApplicationSettings.h"
#include "core/mdTips.h"
#include "dialogs/frmSelDir.h"
#include "dialogs/ctlDirTree.h"
#include "tests/support/FileStamp.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The settings as the hive stores them, one text per key in key order: equal lists mean
// equal settings.
QStringList hiveKeys(const AppSettings &settings)
{
    // Calling this overwrites the hive file with the given settings. The file is then cut at its
    // blank lines into one text per key and sorted, so the order of keys in the file has no
    // influence.
    mdApplication::SaveSettings(settings);
    QFile hive(qEnvironmentVariable("VELORN_REGISTRY"));
    EXPECT_TRUE(hive.open(QIODevice::ReadOnly));
    QStringList keys = QString::fromUtf8(hive.readAll()).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    keys.sort();
    return keys;
}

TEST_F(OptionDialogTest, ShowsTheStoredSettings)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("オプション設定"));
    auto *tabs = child<QTabWidget>("SSTab1");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("全般"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("ライン"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("フォント"));
    EXPECT_EQ(tabs->currentIndex(), 0);

    auto *format = child<QComboBox>("cmbRealFormat");
    ASSERT_EQ(format->count(), 9);
    EXPECT_EQ(format->itemText(0), QStringLiteral("0.0"));
    EXPECT_EQ(format->itemText(8), QStringLiteral("0.000##E-0"));
    EXPECT_EQ(format->currentText(), QStringLiteral("0.0000"));
    // The stored folder ends in a slash and the box shows it without one; confirming puts the
    // slash back.
    EXPECT_EQ(child<QLineEdit>("txtHelpDir")->text(), QStringLiteral("/usr/share/doc/velorn"));
    const bool checked[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(child<QCheckBox>(QStringLiteral("Check1_%1").arg(i).toLatin1())->isChecked(), checked[i]);

    auto *line = child<QComboBox>("cmbLine");
    ASSERT_EQ(line->count(), 4);
    EXPECT_EQ(line->itemText(3), QStringLiteral("線要素"));
    EXPECT_EQ(line->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>("cmbLineType")->count(), 5);
    EXPECT_EQ(child<QComboBox>("cmbLineType")->currentIndex(), 2);
    // The stored 25 counts tenths, hence "2.5". The stored colour 0x0000FF has red in its low
    // byte, so the swatch is QColor(255, 0, 0).
    EXPECT_EQ(child<QLineEdit>("txtLineSize")->text(), QStringLiteral("2.5"));
    EXPECT_EQ(child<QLabel>("picLineColor")->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST_F(OptionDialogTest, WidthIsStoredAsShownWhenTheBoxIsLeft)
{
    // A leading number is enough, its sign is dropped, and the result is kept in tenths with 1 as
    // the smallest: "7 mm" gives 70, "-2.5" gives 25, "0.04" gives 1. The largest width is
    // 214748364.7, whose tenths are exactly the 32-bit maximum 2147483647; 1e400 does not even fit
    // a double.
    const struct
    {
        const char *typed;
        const char *shown;
        int32_t stored;
    } cases[] = {
        {"abc", "0.1", 1},      {"", "0.1", 1},          {"0", "0.1", 1},
        {"0.04", "0.1", 1},     {"-2.5", "2.5", 25},     {"-0.5", "0.5", 5},
        {"1.23", "1.2", 12},
        {"7 mm", "7.0", 70},    {"214748364.7", "214748364.7", 2147483647},
        // Tenths beyond 32 bits leave the stored width (the previous case's), shown again.
        {"214748364.8", "214748364.7", 2147483647}, {"1e300", "214748364.7", 2147483647},
        {"1e400", "214748364.7", 2147483647},
    };
    // One dialog serves all the cases and their order matters, because the overflowing ones expect
    // the width left by the case before them.
    auto *box = child<QLineEdit>("txtLineSize");
    dialog->show();
    for (const auto &c : cases) {
        box->setFocus();
        box->setText(QString::fromLatin1(c.typed));
        // Enter runs the leave check and keeps the dialog open.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_TRUE(dialog->isVisible());
    }
    click("Command1_0");
    EXPECT_EQ(gSettings.Option.Lines[0].Width, 2147483647);
}

TEST_F(OptionDialogTest, EnterInAnyBoxNeitherClosesTheDialogNorAddsToAList)
{
    dialog->show();
    auto *format = child<QComboBox>("cmbRealFormat");
    auto *size = child<QComboBox>("cmbFontSize");
    // A check box has no use for Enter: it goes to the dialog, which has no default button.
    for (QWidget *box : std::initializer_list<QWidget *>{format, child<QLineEdit>("txtHelpDir"), size,
                                                         child<QCheckBox>("Check1_0")}) {
        box->setFocus();
        // By default an editable QComboBox adds typed text to its list on Return, so the boxes get
        // a text that is not yet listed. The counts below would grow if that happened.
        QTest::keyClicks(box, QStringLiteral("12"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible()) << box->objectName().toStdString();
    }
    EXPECT_EQ(format->count(), 9);
    EXPECT_EQ(size->count(), 17);
    // Zero is QDialog::Rejected as well as the value before any closing, so this only rules out an
    // accept. The visibility checks in the loop rule out the rest.
    EXPECT_EQ(dialog->result(), 0);
}

TEST_F(OptionDialogTest, TypingRedrawsTheSampleButStoresOnlyOnLeaving)
{
    auto *box = child<QLineEdit>("txtLineSize");
    // The line's thickness can be read as rows: 2.5 / 25.4 * 96 is about 9.4, drawn as 9.
    auto *sample = child<QLabel>("picLine");
    // 2.5 mm at 96 dots per inch.
    EXPECT_EQ(inkRows(*sample), 9);
    // setText reports a changed text but not a finished edit, so the sample is redrawn while the
    // stored width stays. 0.1 mm would be about 0.4 of a pixel.
    box->setText(QStringLiteral("0.1"));
    EXPECT_EQ(inkRows(*sample), 1); // never thinner than one pixel
    box->setText(QStringLiteral("0"));
    EXPECT_EQ(inkRows(*sample), 1);
    box->setText(QStringLiteral("99999999"));
    EXPECT_EQ(inkRows(*sample), sample->height()); // fills it, without a failure
    // click() does not move the focus, so the box is never left and its 99999999 never becomes the
    // width; the 25 from SetUp survives.
    click("Command1_0");
    EXPECT_EQ(gSettings.Option.Lines[0].Width, 25);
}

TEST_F(OptionDialogTest, SwitchingTargetsShowsEachAndChangesNone)
{
    // A copy, because confirming writes to gSettings.Option and the comparisons need the values
    // from before.
    const OptionSettings before = gSettings.Option;
    auto *target = child<QComboBox>("cmbLine");
    auto *type = child<QComboBox>("cmbLineType");
    auto *width = child<QLineEdit>("txtLineSize");
    auto *swatch = child<QLabel>("picLineColor");
    const char *const widths[] = {"2.5", "0.1", "0.7", "30.0"};
    // Target 3 is shown, left and shown again, which would reveal values carried over from another
    // target. Ending on it also makes it the one that the style change below applies to.
    for (int n : {1, 2, 3, 0, 3}) {
        target->setCurrentIndex(n);
        const LineStyle &line = before.Lines[size_t(n)];
        EXPECT_EQ(type->currentIndex(), line.Style) << n;
        EXPECT_EQ(width->text(), QString::fromLatin1(widths[n])) << n;
        EXPECT_EQ(gdi::fromQColor(swatch->palette().color(QPalette::Window)), line.Color) << n;
    }
    // A style picked for target 3 goes to target 3 only.
    type->setCurrentIndex(0);
    click("Command1_0");
    for (size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(gSettings.Option.Lines[n].Width, before.Lines[n].Width) << n;
        EXPECT_EQ(gSettings.Option.Lines[n].Color, before.Lines[n].Color) << n;
        EXPECT_EQ(gSettings.Option.Lines[n].Style, n == 3 ? 0 : before.Lines[n].Style) << n;
    }
}

TEST_F(OptionDialogTest, ColourComesFromTheColourDialogUnlessCancelled)
{
    child<QComboBox>("cmbLine")->setCurrentIndex(1);
    // Queued before the click, which returns only after the colour dialog has closed.
    onNextModal<QColorDialog>([](QColorDialog &colours) {
        EXPECT_EQ(colours.currentColor(), QColor(0, 255, 0));
        colours.setCurrentColor(QColor(10, 20, 30));
        colours.accept();
    });
    click("cmdLineColor");
    EXPECT_EQ(child<QLabel>("picLineColor")->palette().color(QPalette::Window), QColor(10, 20, 30));

    // A double-click on the swatch opens the same dialog; cancelling changes nothing.
    onNextModal<QColorDialog>([](QColorDialog &colours) {
        colours.setCurrentColor(QColor(200, 200, 200));
        colours.reject();
    });
    QTest::mouseDClick(child<QLabel>("picLineColor"), Qt::LeftButton);
    click("Command1_0");
    // The cancelled grey left the earlier choice in place, and confirming stores it for target 1
    // alone. Target 0 keeps its red.
    EXPECT_EQ(gSettings.Option.Lines[1].Color, gdi::RGB(10, 20, 30));
    EXPECT_EQ(gSettings.Option.Lines[0].Color, 0x0000FF);
}

TEST_F(OptionDialogTest, CancelLeavesTheSettingsAsTheyWere)
{
    const QStringList before = hiveKeys(gSettings);
    const OptionSettings option = gSettings.Option;
    const auto edit = [this] {
        child<QComboBox>("cmbRealFormat")->setEditText(QStringLiteral("0.0##"));
        child<QLineEdit>("txtHelpDir")->setText(QStringLiteral("/tmp"));
        child<QCheckBox>("Check1_1")->setChecked(true);
        child<QComboBox>("cmbLineType")->setCurrentIndex(4);
        child<QLineEdit>("txtLineSize")->setText(QStringLiteral("9"));
        // Return makes the dialog take over the 9 as its line width, so cancelling has to discard
        // an accepted edit and not just text in a box.
        QTest::keyClick(child<QLineEdit>("txtLineSize"), Qt::Key_Return);
        child<QComboBox>("cmbFont")->setCurrentIndex(3);
        child<QCheckBox>("chkFont_0")->setChecked(true);
    };
    const std::function<void()> closings[] = {
        [this] { click("Command1_1"); },
        [this] { QTest::keyClick(dialog.get(), Qt::Key_Escape); },
        [this] { dialog->close(); },
    };
    for (const auto &close : closings) {
        // The helpers reach the dialog through the member, so edit and the closing action work on
        // the one built in this round.
        dialog = std::make_unique<frmOptionSetting>();
        dialog->show();
        edit();
        close();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->OkSelect());
        EXPECT_EQ(gSettings.Option.Lines[0].Width, option.Lines[0].Width);
        EXPECT_EQ(gSettings.Option.Fonts, option.Fonts);
        // hiveKeys saves gSettings again before it reads the file, so this compares the settings
        // in memory with those from the start. It does not tell whether the dialog wrote to the
        // hive.
        EXPECT_EQ(hiveKeys(gSettings), before);
    }
}

TEST_F(OptionDialogTest, ConfirmStoresTheGeneralPage)
{
    const struct
    {
        const char *typed;
        const char *stored;
    } folders[] = {{"", "/"}, {"/opt/help", "/opt/help/"}, {"/opt/help/", "/opt/help/"}};
    // Each round builds a new dialog on what the round before stored. A slash is added only where
    // the text does not end in one, so the empty text becomes "/".
    for (const auto &f : folders) {
        dialog = std::make_unique<frmOptionSetting>();
        child<QLineEdit>("txtHelpDir")->setText(QString::fromLatin1(f.typed));
        child<QComboBox>("cmbRealFormat")->setEditText(QString());
        // The switches start as true, false, true, false, so the first round stores false, true,
        // false, true and the next one turns them back. Window status and AutoInstall always agree
        // and the other two are their opposite, which is why the checks need no round number.
        for (int i = 0; i < 4; ++i) {
            auto *check = child<QCheckBox>(QStringLiteral("Check1_%1").arg(i).toLatin1());
            check->setChecked(!check->isChecked());
        }
        click("Command1_0");
        EXPECT_TRUE(dialog->OkSelect());
        EXPECT_EQ(gSettings.Help, QString::fromLatin1(f.stored));
        EXPECT_EQ(gSettings.Option.RealFormat, QString());
        // Put back so that the next round starts from a format again and has something to clear.
        gSettings.Option.RealFormat = QStringLiteral("0.0000");
        // The switches flip on every round.
        const bool flipped = gSettings.RestoreWindowStatus;
        EXPECT_EQ(gSettings.RestoreLastFile, !flipped);
        EXPECT_EQ(gSettings.AutoInstall, flipped);
        EXPECT_EQ(gSettings.AutoSave, !flipped);
    }

    // A format picked from the list or typed by hand is stored as it stands.
    dialog = std::make_unique<frmOptionSetting>();
    auto *format = child<QComboBox>("cmbRealFormat");
    format->setCurrentIndex(5);
    click("Command1_0");
    EXPECT_EQ(gSettings.Option.RealFormat, QStringLiteral("0.000E-0"));
    dialog = std::make_unique<frmOptionSetting>();
    child<QComboBox>("cmbRealFormat")->setEditText(QStringLiteral("#,##0.0 kN"));
    click("Command1_0");
    EXPECT_EQ(gSettings.Option.RealFormat, QStringLiteral("#,##0.0 kN"));
}

// Settings read from a fresh hive and confirmed as they stand, every font and line shown:
// the hive gets nothing, the fonts the dialog writes back in its own form included. The
// help folder found by itself is no folder of the hive's until another one was stored
// there; a changed font is written, alone.
TEST_F(OptionDialogTest, ConfirmingWithoutAChangeWritesNothing)
{
    // The dialog from SetUp shows the fixture's settings, which the next line replaces with those
    // of the hive.
    dialog.reset();
    mdApplication::LoadSettings(gSettings);
    const QString automatic = gSettings.Help;
    const auto hive = [] {
        QFile file(qEnvironmentVariable("VELORN_REGISTRY"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    };
    const QString fresh = hive();
    ASSERT_FALSE(fresh.contains(u"\"Font-"));
    const QString hivePath = qEnvironmentVariable("VELORN_REGISTRY");
    // Text alone would not reveal a rewrite with the same content, so the file's stamp is compared
    // as well.
    const testsupport::FileStamp freshStamp = testsupport::FileStampOf(hivePath);
    const auto confirm = [this](const QString &helpTyped, const std::function<void()> &edit) {
        dialog = std::make_unique<frmOptionSetting>();
        // A target's font is put into the dialog's own form once it has been shown. Visiting all
        // four therefore produces the rewritten strings that must not count as changes.
        for (int n = 0; n < 4; ++n) {
            child<QComboBox>("cmbFont")->setCurrentIndex(n);
            child<QComboBox>("cmbLine")->setCurrentIndex(n);
        }
        child<QLineEdit>("txtHelpDir")->setText(helpTyped);
        edit();
        click("Command1_0");
        mdApplication::SaveSettings(gSettings);
    };
    // First the folder as the box shows it, without its closing separator, then with it. Both have
    // to be taken as the same folder.
    confirm(mdTips::RemoveSeparator(automatic), [] {});
    EXPECT_EQ(testsupport::FileStampOf(hivePath), freshStamp);
    confirm(automatic, [] {});
    EXPECT_EQ(testsupport::FileStampOf(hivePath), freshStamp);
    EXPECT_EQ(hive(), fresh);

    const QString helpValue = QStringLiteral("\"Help\"=\"%1\"");
    confirm(QStringLiteral("/elsewhere"), [] {});
    EXPECT_TRUE(hive().contains(helpValue.arg(QStringLiteral("/elsewhere/"))));
    // The hive now holds /elsewhere/, so the automatic folder must be written this time; leaving
    // it out would let the old entry come back on the next load.
    confirm(automatic, [] {});
    EXPECT_TRUE(hive().contains(helpValue.arg(automatic)));
    EXPECT_FALSE(hive().contains(u"\"Font-"));

    confirm(automatic, [this] {
        // The loop in confirm leaves target 3 selected, so target 1 is chosen again before its
        // size is edited. Keys in the hive count from 1, which makes it Font-2.
        child<QComboBox>("cmbFont")->setCurrentIndex(1);
        child<QComboBox>("cmbFontSize")->setEditText(QStringLiteral("12"));
    });
    // Quotes inside a value are stored with a backslash in front, hence the doubled escapes in
    // this literal.
    EXPECT_TRUE(hive().contains(QStringLiteral("\"Font-2\"=\"\\\"Arial\\\", 12,0x00000000\""))) << hive().toStdString();
    EXPECT_FALSE(hive().contains(u"\"Font-1\""));
}

TEST_F(OptionDialogTest, HelpFolderComesFromTheChooser)
{
    QTemporaryDir help;
    QFile page(help.path() + QStringLiteral("/index.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    child<QLineEdit>("txtHelpDir")->setText(help.path());
    // A graph window, hidden while the options dialog is open, stays hidden.
    QWidget graph;
    graph.setObjectName(QStringLiteral("frmGraph"));
    onNextModal<frmSelDir>([&help](frmSelDir &chooser) {
        // The chooser opens on the folder of the box.
        EXPECT_EQ(chooser.Path(), help.path() + u'/');
        chooser.findChild<QPushButton *>(QStringLiteral("Command1_0"))->click();
    });
    click("cmdHelpDir");
    // The chooser's path ends in a slash, yet the box gets it without one, the same form in which
    // it shows a stored folder.
    EXPECT_EQ(child<QLineEdit>("txtHelpDir")->text(), help.path());
    EXPECT_TRUE(graph.isHidden());

    // Cancelled, the box keeps its text.
    child<QLineEdit>("txtHelpDir")->setText(QStringLiteral("/nowhere"));
    onNextModal<frmSelDir>([](frmSelDir &chooser) {
        chooser.findChild<QPushButton *>(QStringLiteral("Command1_1"))->click();
    });
    click("cmdHelpDir");
    EXPECT_EQ(child<QLineEdit>("txtHelpDir")->text(), QStringLiteral("/nowhere"));
    click("Command1_0");
    // Typed text is stored with its slash added.
    EXPECT_EQ(gSettings.Help, QStringLiteral("/nowhere/"));
}

} // namespace
