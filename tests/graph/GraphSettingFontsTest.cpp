// The graph settings dialog's "フォント" page: the four slots, the face box's type-ahead,
// sizes, styles, the sample and the font table filled once per run.
#include "tests/graph/GraphSettingFixture.h"

#include "core/FontFaceBox.h"
#include "core/mdTips.h"
#include "dialogs/frmOptionSetting.h"
#include "tests/support/ImageCompare.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

// Types text key by key, letters beyond ASCII included; "\b" is Backspace, "\n" Enter.
void typeKeys(QWidget *widget, const QString &keys)
{
    for (const QChar c : keys) {
        if (c == u'\b') {
            QTest::keyClick(widget, Qt::Key_Backspace);
            continue;
        }
        if (c == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

int inkHeight(const QLabel *sample)
{
    return testsupport::inkBox(sample->pixmap().toImage()).height();
}

TEST_F(GraphSettingTest, EachSlotShowsItsFontAndOnlyATouchedSlotIsRewritten)
{
    auto *slot = child<QComboBox>(QStringLiteral("cmbFont"));
    auto *face = child<FontFaceBox>(QStringLiteral("txtFontFace"));
    auto *size = child<QComboBox>(QStringLiteral("cmbFontSize"));
    ASSERT_EQ(slot->count(), 4);
    EXPECT_EQ(slot->itemText(0), QStringLiteral("タイトル"));
    EXPECT_EQ(slot->itemText(3), QStringLiteral("凡例"));
    ASSERT_EQ(size->count(), 17);
    EXPECT_EQ(size->itemText(2), QStringLiteral("9"));
    EXPECT_EQ(size->itemText(16), QStringLiteral("72"));
    EXPECT_EQ(face->count(), table.Count());

    const struct
    {
        const char *face;
        int faceRow;
        const char *size;
        int sizeRow;
        bool styles[4];
    } cases[] = {
        {"Arial", 0, "14", 6, {true, false, false, false}},
        {"Century", 2, "10.5", -1, {false, true, false, false}},
        {"ＭＳ ゴシック", 4, "9", 2, {false, false, false, false}},
        {"Not Installed", -1, "8", 1, {false, false, true, true}},
    };
    for (int n : {0, 1, 2, 3, 1, 0}) {
        slot->setCurrentIndex(n);
        const auto &c = cases[n];
        EXPECT_EQ(face->currentText(), QString::fromUtf8(c.face)) << n;
        EXPECT_EQ(face->currentIndex(), c.faceRow) << n;
        EXPECT_EQ(size->currentText(), QString::fromLatin1(c.size)) << n;
        EXPECT_EQ(size->currentIndex(), c.sizeRow) << n;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(child<QCheckBox>(QStringLiteral("chkFont_%1").arg(k))->isChecked(), c.styles[k]) << n;
    }
    // Shown slots keep their strings, colours included; the touched slot loses its colour.
    const std::array<QString, 4> stored = gSettings.Graph.Fonts;
    slot->setCurrentIndex(3);
    child<QCheckBox>(QStringLiteral("chkFont_2"))->setChecked(false);
    click(QStringLiteral("Command1_0"));
    const std::array<QString, 4> &fonts = gSettings.Graph.Fonts;
    EXPECT_EQ(fonts[0], stored[0]);
    EXPECT_EQ(fonts[1], stored[1]);
    EXPECT_EQ(fonts[2], stored[2]);
    EXPECT_EQ(fonts[3], QStringLiteral("\"Not Installed\", 8,0x00000000,S"));
}

TEST_F(GraphSettingTest, KeysInTheFaceBoxCompleteAndReachTheFont)
{
    const struct
    {
        const char *keys;
        const char *text;
        const char *selected; // the completed rest
        const char *stored;
    } cases[] = {
        {"ar", "Arial", "ial", "Arial"},
        {"AR", "Arial", "ial", "Arial"},
        {"arial b", "Arial Black", "lack", "Arial Black"},
        {"ｍｓ", "ＭＳ ゴシック", " ゴシック", "ＭＳ ゴシック"},
        {"ar\b", "Arial", "rial", "Arial"},      // the typed part shrinks, the face stays
        {"ar\b\b\b", "Arial", "Arial", "Arial"}, // from the start nothing is left to shrink
        {"ar\bc", "Ac", "", "Ac"},                 // typing over the shrunk completion
        {"cou\n", "Courier", "Courier", "Courier"}, // Enter keeps the dialog open, selects all
        {"zz", "zz", "", "zz"},                  // a face no row has is kept as typed
    };
    for (const auto &c : cases) {
        open();
        dialog->show();
        auto *face = child<FontFaceBox>(QStringLiteral("txtFontFace"));
        face->setFocus();
        face->lineEdit()->selectAll();
        typeKeys(face, QString::fromUtf8(c.keys));
        EXPECT_TRUE(dialog->isVisible()) << c.keys;
        EXPECT_EQ(face->currentText(), QString::fromUtf8(c.text)) << c.keys;
        EXPECT_EQ(face->lineEdit()->selectedText(), QString::fromUtf8(c.selected)) << c.keys;
        EXPECT_EQ(face->count(), table.Count()) << c.keys;
        click(QStringLiteral("Command1_0"));
        int32_t colour = -1;
        const StdFont font = mdTips::ParseFontString(gSettings.Graph.Fonts[0], colour);
        EXPECT_EQ(font.Name, QString::fromUtf8(c.stored)) << c.keys;
        EXPECT_EQ(colour, 0) << c.keys;
        EXPECT_TRUE(font.Bold) << c.keys;
        EXPECT_EQ(font.Size, 14) << c.keys;
        gSettings.Graph.Fonts[0] = QStringLiteral("\"Arial\", 14,0x000000ff,B");
    }
}

TEST_F(GraphSettingTest, SizesAndStylesReachTheFontAndTheSample)
{
    auto *slot = child<QComboBox>(QStringLiteral("cmbFont"));
    auto *size = child<QComboBox>(QStringLiteral("cmbFontSize"));
    auto *sample = child<QLabel>(QStringLiteral("picFont"));
    slot->setCurrentIndex(2);
    const int small = inkHeight(sample);
    EXPECT_GT(small, 5);
    size->setCurrentIndex(size->findText(QStringLiteral("36")));
    EXPECT_GT(inkHeight(sample), 3 * small);
    child<QCheckBox>(QStringLiteral("chkFont_1"))->setChecked(true);
    // Back on a slot shows its own sample again.
    slot->setCurrentIndex(0);
    slot->setCurrentIndex(2);
    EXPECT_GT(inkHeight(sample), 3 * small);
    click(QStringLiteral("Command1_0"));
    EXPECT_EQ(gSettings.Graph.Fonts[2], QStringLiteral("\"ＭＳ ゴシック\", 36,0x00000000,I"));

    // Sizes no font takes leave the slot's size.
    const struct
    {
        const char *typed;
        const char *stored;
    } sizes[] = {{"0", "36"}, {"-4", "36"}, {"abc", "36"}, {"99999", "36"}, {"13.25", "13.25"}, {"7pt", "7"}};
    for (const auto &s : sizes) {
        open();
        child<QComboBox>(QStringLiteral("cmbFont"))->setCurrentIndex(2);
        child<QComboBox>(QStringLiteral("cmbFontSize"))->setEditText(QString::fromLatin1(s.typed));
        click(QStringLiteral("Command1_0"));
        EXPECT_EQ(gSettings.Graph.Fonts[2], QStringLiteral("\"ＭＳ ゴシック\", %1,0x00000000,I").arg(s.stored)) << s.typed;
        gSettings.Graph.Fonts[2] = QStringLiteral("\"ＭＳ ゴシック\", 36,0x00000000,I");
    }
}

TEST(GraphSettingFontTable, TheDialogListsTheTableOfTheRunWithoutFillingItAgain)
{
    gFontTable = nullptr;
    gSettings = AppSettings{};
    // The options dialog, opened first, fills the table of the run.
    frmOptionSetting options;
    ASSERT_NE(gFontTable, nullptr);
    clsHashTable *const filled = gFontTable;
    const int32_t count = filled->Count();
    ASSERT_GT(count, 0);
    filled->Add(QStringLiteral("Zz Only In The Table"), 0);
    for (int opening = 0; opening < 2; ++opening) {
        frmGraphSetting graph;
        EXPECT_EQ(gFontTable, filled);
        EXPECT_EQ(gFontTable->Count(), count + 1);
        const FontFaceBox *box = graph.findChild<FontFaceBox *>(QStringLiteral("txtFontFace"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->count(), count + 1);
        EXPECT_EQ(box->itemText(count), QStringLiteral("Zz Only In The Table"));
    }
}

} // namespace
