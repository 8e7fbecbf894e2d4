// frmLabelEdit: its properties, the macro list, the empty-text check and the font dialog
// with colour.
#include "dialogs/FontColorDialog.h"
#include "dialogs/frmLabelEdit.h"
#include "tests/dialogs/PageDialogsSupport.h"

#include <QCheckBox>
#include <QDate>
#include <QFontDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace pagetest;

// Drives frmLabelEdit mainly through its child controls, looked up by object name, and compares
// what its properties and window report afterwards. Where a dialog runs modally, whileModal takes
// two callables: the first opens the dialog and is held up by it, the second works on the open
// dialog and closes it. Each test builds its own editors, so no text, font or place carries over
// from one test to another.
TEST(LabelEdit, PropertiesMatchTheControls)
{
    frmLabelEdit editor;
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("ヘッダ・フッタ編集"));
    EXPECT_FALSE(editor.OkSelect());
    // Place 0 is also a real button, so Position() alone cannot tell "none" from the first place.
    EXPECT_EQ(editor.Position(), 0) << "no place checked reads as 0";

    editor.setLabelString(QStringLiteral("%file% step %step%"));
    editor.setFontString(QStringLiteral("\"ＭＳ Ｐ明朝\",12,b"));
    editor.setPosition(13);
    EXPECT_EQ(control<QLineEdit>(editor, QStringLiteral("txtLabel"))->text(), QStringLiteral("%file% step %step%"));
    EXPECT_EQ(control<QLineEdit>(editor, QStringLiteral("txtFont"))->text(), QStringLiteral("\"ＭＳ Ｐ明朝\",12,b"));
    EXPECT_TRUE(control<QRadioButton>(editor, QStringLiteral("optPosition_13"))->isChecked());
    EXPECT_EQ(editor.Position(), 13);

    // One place at a time; a place outside 0 to 17 changes nothing.
    control<QRadioButton>(editor, QStringLiteral("optPosition_5"))->click();
    EXPECT_EQ(editor.Position(), 5);
    editor.setPosition(18);
    editor.setPosition(-1);
    EXPECT_EQ(editor.Position(), 5);
}

TEST(LabelEdit, OptionButtonsLieAsTheirRingsSay)
{
    frmLabelEdit editor;
    // Centres are in the parent's coordinates, so the comparisons mean something only while the
    // buttons share one parent. The editor is not shown here, so the places must be final once it
    // is constructed.
    const auto place = [&](int i) {
        return control<QRadioButton>(editor, QStringLiteral("optPosition_%1").arg(i))->geometry().center();
    };
    for (int ring = 0; ring < 3; ++ring) {
        SCOPED_TRACE(ring);
        // Six numbers a ring, the upper row first: ring 1 has 6, 7, 8 from left to right above 9,
        // 10, 11.
        const int top = ring * 6, bottom = ring * 6 + 3;
        EXPECT_LT(place(top).x(), place(top + 1).x());
        EXPECT_LT(place(top + 1).x(), place(top + 2).x());
        EXPECT_EQ(place(top).y(), place(top + 2).y());
        EXPECT_LT(place(top).y(), place(bottom).y());
        EXPECT_EQ(place(top + 1).x(), place(bottom + 1).x());
    }
    // From the sheet's edge inward: ring 0, ring 1 (outside the frame), ring 2 (inside).
    EXPECT_LT(place(0).y(), place(6).y());
    EXPECT_LT(place(6).y(), place(12).y());
    // The lower rows run the other way, because inward is upward there: 3 lies lowest, then 9,
    // then 15.
    EXPECT_GT(place(3).y(), place(9).y());
    EXPECT_GT(place(9).y(), place(15).y());
}

TEST(LabelEdit, MacroListAndItsSwitch)
{
    frmLabelEdit editor;
    // QPlainTextEdit returns its text with plain line feeds, while MacroList() uses CR LF. The two
    // are therefore not compared as whole strings.
    const QString list = control<QPlainTextEdit>(editor, QStringLiteral("txtMacro"))->toPlainText();
    const QStringList lines = frmLabelEdit::MacroList().split(QStringLiteral("\r\n"));
    // The heading, a blank line and sixteen macros, at indexes 2 to 17.
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[0], QStringLiteral("利用可能なマクロ一覧："));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral(" %path%   パスを含む完全なファイル名"));
    EXPECT_EQ(lines[11], QStringLiteral(" %vector%   ベクトルアイテムセット"));
    EXPECT_EQ(lines[16], QStringLiteral(" %proc%   ステップ総数"));
    EXPECT_EQ(lines[17], QStringLiteral(" %date%   本日の日付(")
                             + QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat)
                             + QLatin1Char(')'));
    EXPECT_TRUE(list.contains(QStringLiteral("%coord%   節点総数")));

    editor.show();
    const int left = editor.x();
    EXPECT_EQ(editor.width(), 4920 / 15);
    auto *macro = control<QCheckBox>(editor, QStringLiteral("chkMacro"));
    macro->click();
    // The window widens from 328 to 559 pixels with its left edge in place, so the added part
    // opens to the right.
    EXPECT_EQ(editor.width(), 8385 / 15);
    EXPECT_EQ(editor.x(), left);
    macro->click();
    EXPECT_EQ(editor.width(), 4920 / 15);
}

TEST(LabelEdit, AnEmptyTextKeepsTheEditorOpen)
{
    RecordedMessages messages;
    frmLabelEdit editor;
    bool closedWithOk = false;
    whileModal<frmLabelEdit>([&] { editor.exec(); }, [&](frmLabelEdit &open) {
        control<QPushButton>(open, QStringLiteral("Command1_0"))->click();
        EXPECT_TRUE(open.isVisible());
        EXPECT_FALSE(open.OkSelect());
        // Blanks count as a text.
        open.setLabelString(QStringLiteral(" "));
        control<QPushButton>(open, QStringLiteral("Command1_0"))->click();
        closedWithOk = open.OkSelect();
    });
    EXPECT_TRUE(closedWithOk);
    // Exactly one message: the first OK was refused with it, and the second, on a single blank,
    // went through without another.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("文字列を設定してください。")});
    EXPECT_EQ(messages.styles, QList<int>{vb::vbInformation});

    frmLabelEdit cancelled;
    cancelled.setLabelString(QStringLiteral("x"));
    whileModal<frmLabelEdit>([&] { cancelled.exec(); }, [](frmLabelEdit &open) {
        control<QPushButton>(open, QStringLiteral("Command1_1"))->click();
    });
    EXPECT_FALSE(cancelled.OkSelect());
}

TEST(LabelEdit, FontButtonWritesTheChosenFontAndColour)
{
    frmLabelEdit editor;
    editor.setFontString(QStringLiteral("\"ＭＳ Ｐ明朝\",12,0x000000ff,b"));
    auto *button = control<QPushButton>(editor, QStringLiteral("cmdFont"));

    // Kept family and a new colour: the face name stays as written.
    whileModal<FontColorDialog>([&] { button->click(); }, [](FontColorDialog &dialog) {
        EXPECT_EQ(dialog.Colour(), 0x0000ff);
        EXPECT_EQ(dialog.SelectedFont().Name, QStringLiteral("ＭＳ Ｐ明朝"));
        EXPECT_EQ(dialog.SelectedFont().Size, 12);
        EXPECT_TRUE(dialog.SelectedFont().Bold);
        dialog.setColour(0x00ff00);
        dialog.accept();
    });
    // The whole string is rewritten in the normal form, not just its colour: a space before the
    // size, eight hex digits, style letters in capitals. So 12,0x000000ff,b becomes
    // 12,0x0000ff00,B after the face.
    EXPECT_EQ(editor.FontString(), QStringLiteral("\"ＭＳ Ｐ明朝\", 12,0x0000ff00,B"));

    // Another face and styles, the style picked from the family's own names.
    whileModal<FontColorDialog>([&] { button->click(); }, [](FontColorDialog &dialog) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(20);
        font.setStyleName(QStringLiteral("Italic"));
        font.setUnderline(true);
        dialog.fontDialog()->setCurrentFont(font);
        dialog.accept();
    });
    // The colour was not touched in this round. The green of the round before shows that the
    // dialog opened on the editor's current string.
    EXPECT_EQ(editor.FontString(), QStringLiteral("\"Liberation Sans\", 20,0x0000ff00,I,U"));

    // Cancel leaves the text.
    whileModal<FontColorDialog>([&] { button->click(); }, [](FontColorDialog &dialog) {
        dialog.setColour(0xff0000);
        dialog.reject();
    });
    EXPECT_EQ(editor.FontString(), QStringLiteral("\"Liberation Sans\", 20,0x0000ff00,I,U"));
}

TEST(LabelEdit, FontDialogOpensOnTheStyleOfTheFontString)
{
    // Qt's dialogs speak Japanese, and its style names with them; OK keeps every style.
    for (const char *text : {"\"Liberation Sans\", 20,0x0000ff00,I,U", "\"Liberation Serif\", 12,0x00000000,B,I",
                             "\"Liberation Sans\", 9,0x00000000,B", "\"Liberation Serif\", 10,0x00ff0000"}) {
        frmLabelEdit editor;
        editor.setFontString(QString::fromUtf8(text));
        whileModal<FontColorDialog>([&] { control<QPushButton>(editor, QStringLiteral("cmdFont"))->click(); },
                                    [](FontColorDialog &dialog) { dialog.accept(); });
        // The strings are already in the normal form, so an unchanged OK must return them
        // character for character. A style not recognised under its translated name would lose its
        // letter here.
        EXPECT_EQ(editor.FontString(), QString::fromUtf8(text));
    }
}
