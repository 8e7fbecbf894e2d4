// The options dialog's font page: targets, the face box's type-ahead, sizes, styles and
// the font table filled once per run.
#include "tests/dialogs/OptionDialogFixture.h"

#include "core/FontFaceBox.h"
#include "core/mdTips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Types text key by key, letters beyond ASCII included.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

TEST_F(OptionDialogTest, EachFontTargetShowsItsFont)
{
    auto *target = child<QComboBox>("cmbFont");
    auto *face = child<FontFaceBox>("cmbFontFace");
    auto *size = child<QComboBox>("cmbFontSize");
    ASSERT_EQ(target->count(), 4);
    EXPECT_EQ(target->itemText(0), QStringLiteral("変位凡例"));
    EXPECT_EQ(target->itemText(3), QStringLiteral("数値"));
    ASSERT_EQ(size->count(), 17);
    EXPECT_EQ(size->itemText(0), QStringLiteral("6"));
    EXPECT_EQ(size->itemText(16), QStringLiteral("72"));
    EXPECT_EQ(face->count(), knownFonts.table.Count());

    const struct
    {
        QString face;
        int faceIndex;
        QString size;
        int sizeIndex;
        bool styles[4];
    } cases[] = {
        {"Arial", 0, "11", 4, {false, false, false, false}},
        {"Century", 2, "10.5", -1, {true, true, false, false}},
        {"ＭＳ ゴシック", 4, "13", -1, {false, false, true, true}},
        {"Not Installed", -1, "9", 2, {false, false, false, false}},
    };
    for (int n : {0, 1, 2, 3, 1}) {
        target->setCurrentIndex(n);
        const auto &c = cases[n];
        EXPECT_EQ(face->currentIndex(), c.faceIndex) << n;
        EXPECT_EQ(face->currentText(), c.face) << n;
        EXPECT_EQ(size->currentIndex(), c.sizeIndex) << n;
        EXPECT_EQ(size->currentText(), c.size) << n;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(child<QCheckBox>(QStringLiteral("chkFont_%1").arg(k).toLatin1())->isChecked(), c.styles[k]);
    }
    // Shown targets come back in the normal form only.
    click("Command1_0");
    EXPECT_EQ(gSettings.Option.Fonts[1], QStringLiteral("\"Century\", 10.5,0x00000000,B,I"));
    EXPECT_EQ(gSettings.Option.Fonts[3], QStringLiteral("\"Not Installed\", 9,0x00000000"));
}

TEST_F(OptionDialogTest, AFontWithAColourComesBackWithoutItOnceShown)
{
    gSettings.Option.Fonts[0] = QStringLiteral("bold 12 0x000000ff \"Arial Black\"");
    gSettings.Option.Fonts[2] = QStringLiteral("\"Courier\", 8,0x00ff0000");
    dialog = std::make_unique<frmOptionSetting>();
    click("Command1_0");
    EXPECT_EQ(gSettings.Option.Fonts[0], QStringLiteral("\"Arial Black\", 12,0x00000000,B"));
    // A target never shown keeps its string.
    EXPECT_EQ(gSettings.Option.Fonts[2], QStringLiteral("\"Courier\", 8,0x00ff0000"));
}

TEST_F(OptionDialogTest, TypedFaceCompletesAndReachesTheFont)
{
    const struct
    {
        const char *keys;
        const char *text;
        const char *selected; // the completed rest, selected
        const char *stored;   // face of the stored font
    } cases[] = {
        {"ar", "Arial", "ial", "Arial"},
        {"AR", "Arial", "ial", "Arial"},
        {"arial b", "Arial Black", "lack", "Arial Black"},
        {"ｍｓ", "ＭＳ ゴシック", " ゴシック", "ＭＳ ゴシック"}, // full-width letters have cases too
        {"zz", "zz", "", "zz"},
        // A face listed with its foundry is stored by that very name.
        {"nimbus", "Nimbus Roman [UKWN]", " Roman [UKWN]", "Nimbus Roman [UKWN]"},
    };
    knownFonts.table.Add(QStringLiteral("Nimbus Roman [UKWN]"), 1);
    for (const auto &c : cases) {
        dialog = std::make_unique<frmOptionSetting>();
        dialog->show();
        auto *face = child<FontFaceBox>("cmbFontFace");
        // As the focus coming in does: the shown face is selected, typing replaces it.
        face->lineEdit()->selectAll();
        typeText(face, QString::fromUtf8(c.keys));
        EXPECT_EQ(face->currentText(), QString::fromUtf8(c.text)) << c.keys;
        EXPECT_EQ(face->lineEdit()->selectedText(), QString::fromUtf8(c.selected)) << c.keys;
        // Enter neither closes the dialog nor adds to the list.
        QTest::keyClick(face, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible()) << c.keys;
        EXPECT_EQ(face->count(), knownFonts.table.Count());
        click("Command1_0");
        int32_t colour = 0;
        EXPECT_EQ(mdTips::ParseFontString(gSettings.Option.Fonts[0], colour).Name, QString::fromUtf8(c.stored));
    }
}

TEST_F(OptionDialogTest, SizeAndStylesReachTheFontAndTheSample)
{
    auto *size = child<QComboBox>("cmbFontSize");
    auto *sample = child<QLabel>("picFont");
    const int small = inkRows(*sample);
    EXPECT_GT(small, 5);
    size->setCurrentIndex(size->findText(QStringLiteral("28")));
    EXPECT_GT(inkRows(*sample), 2 * small);
    child<QCheckBox>("chkFont_0")->setChecked(true);
    child<QCheckBox>("chkFont_3")->setChecked(true);
    click("Command1_0");
    EXPECT_EQ(gSettings.Option.Fonts[0], QStringLiteral("\"Arial\", 28,0x00000000,B,S"));

    // Sizes the font refuses leave the stored size; a size typed by hand is kept.
    const struct
    {
        const char *typed;
        const char *stored;
    } sizes[] = {{"0", "28"}, {"-4", "28"}, {"abc", "28"}, {"99999", "28"}, {"13.25", "13.25"}};
    for (const auto &s : sizes) {
        dialog = std::make_unique<frmOptionSetting>();
        child<QComboBox>("cmbFontSize")->setEditText(QString::fromLatin1(s.typed));
        click("Command1_0");
        EXPECT_EQ(gSettings.Option.Fonts[0], QStringLiteral("\"Arial\", %1,0x00000000,B,S").arg(s.stored)) << s.typed;
        gSettings.Option.Fonts[0] = QStringLiteral("\"Arial\", 28,0x00000000,B,S");
    }
}

TEST(OptionFontTable, ASecondOpeningListsTheTableWithoutFillingItAgain)
{
    gFontTable = nullptr;
    gSettings = AppSettings{};
    {
        frmOptionSetting first;
        ASSERT_NE(gFontTable, nullptr);
        ASSERT_GT(gFontTable->Count(), 0);
        EXPECT_EQ(first.findChild<FontFaceBox *>()->count(), gFontTable->Count());
    }
    // A face only this table knows is listed by the next dialog, and nothing else came in.
    clsHashTable *const filled = gFontTable;
    const int32_t count = filled->Count();
    filled->Add(QStringLiteral("Zz Only In The Table"), 0);
    {
        frmOptionSetting second;
        EXPECT_EQ(gFontTable, filled);
        EXPECT_EQ(gFontTable->Count(), count + 1);
        const FontFaceBox *box = second.findChild<FontFaceBox *>();
        EXPECT_EQ(box->count(), count + 1);
        EXPECT_GE(box->findText(QStringLiteral("Zz Only In The Table")), 0);
    }
}

} // namespace
