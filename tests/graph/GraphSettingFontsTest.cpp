// The graph settings dialog's "フォント" page: the four slots, the face text box with its
// type-ahead and the always-shown face list, the size list, styles, the sample and the
// font table filled once per run.
#include "tests/graph/GraphSettingFixture.h"

#include "core/FontFaces.h"
#include "core/ListComboBox.h"
#include "core/mdTips.h"
#include "dialogs/frmOptionSetting.h"
#include "tests/support/ImageCompare.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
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

// The row is in the list's visible part.
bool rowShown(const QListWidget *list, int row)
{
    return list->viewport()->rect().contains(list->visualItemRect(list->item(row)));
}

// Clicks a row of a list as the user does (scrolled to it first).
void clickRow(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

class GraphFontTabTest : public GraphSettingTest
{
protected:
    // Shows a new dialog on its "フォント" page, slot 0 ("Arial", 14, bold, colour 0xff).
    void openFontTab()
    {
        open();
        dialog->show();
        child<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
        QApplication::processEvents();
        face = child<QLineEdit>(QStringLiteral("txtFontFace"));
        faces = child<QListWidget>(QStringLiteral("lvFontFace"));
        size = child<ListComboBox>(QStringLiteral("cmbFontSize"));
    }

    // The slot's font as "設定" stores it, and its colour.
    StdFont confirmedFont(int slot, int32_t &colour)
    {
        click(QStringLiteral("Command1_0"));
        colour = -1;
        return mdTips::ParseFontString(gSettings.Graph.Fonts[size_t(slot)], colour);
    }

    QLineEdit *face = nullptr;
    QListWidget *faces = nullptr;
    ListComboBox *size = nullptr;
};

TEST_F(GraphFontTabTest, EachSlotShowsItsFontAndOnlyATouchedSlotIsRewritten)
{
    openFontTab();
    auto *slot = child<QComboBox>(QStringLiteral("cmbFont"));
    ASSERT_EQ(slot->count(), 4);
    EXPECT_EQ(slot->itemText(0), QStringLiteral("タイトル"));
    EXPECT_EQ(slot->itemText(3), QStringLiteral("凡例"));

    const struct
    {
        const char *face;
        int faceRow; // the current row of the face list
        const char *size;
        int sizeRow;
        bool styles[4];
    } cases[] = {
        {"Arial", 0, "14", 6, {true, false, false, false}},
        {"Century", 2, "10.5", -1, {false, true, false, false}},
        {"ＭＳ ゴシック", 4, "9", 2, {false, false, false, false}},
        {"Not Installed", 4, "8", 1, {false, false, true, true}}, // no row: the list keeps slot 2's
    };
    for (int n : {0, 1, 2, 3, 1, 0}) {
        slot->setCurrentIndex(n);
        const auto &c = cases[n];
        EXPECT_EQ(face->text(), QString::fromUtf8(c.face)) << n;
        EXPECT_EQ(faces->currentRow(), c.faceRow) << n;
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

TEST_F(GraphFontTabTest, TheFaceListShowsTheTableInItsOrderMarkedAndBothListsStayShown)
{
    // A face added last stands last, out of alphabetical order, as the table holds it.
    knownFonts.table.Add(QStringLiteral("Ari"), 0);
    openFontTab();
    const std::vector<std::pair<QString, bool>> rows = {
        {QStringLiteral("Arial"), true},   {QStringLiteral("Arial Black"), true},
        {QStringLiteral("Century"), false}, {QStringLiteral("Courier"), false},
        {QStringLiteral("ＭＳ ゴシック"), true}, {QStringLiteral("Ari"), false}};
    ASSERT_EQ(faces->count(), int(rows.size()));
    const QImage mark = FontFaces::TrueTypeMark().pixmap(14, 14).toImage();
    for (int row = 0; row < faces->count(); ++row) {
        const QListWidgetItem *item = faces->item(row);
        EXPECT_EQ(item->text(), rows[size_t(row)].first) << row;
        if (rows[size_t(row)].second)
            EXPECT_EQ(item->icon().pixmap(14, 14).toImage(), mark) << row;
        else
            EXPECT_TRUE(item->icon().isNull()) << row;
    }
    EXPECT_EQ(faces->iconSize(), QSize(14, 14));
    EXPECT_EQ(face->completer(), nullptr);

    // Both lists are part of the page, shown under their texts without anything dropped down.
    ASSERT_EQ(size->count(), 17);
    EXPECT_EQ(size->itemText(0), QStringLiteral("6"));
    EXPECT_EQ(size->itemText(16), QStringLiteral("72"));
    for (const QWidget *list : {static_cast<QWidget *>(faces), static_cast<QWidget *>(size->list())}) {
        EXPECT_TRUE(list->isVisible());
        EXPECT_FALSE(list->isWindow());
        EXPECT_GT(list->height(), 3 * face->height());
    }
    EXPECT_GT(faces->mapTo(dialog.get(), QPoint()).y(), face->mapTo(dialog.get(), QPoint()).y());
    EXPECT_GT(size->list()->mapTo(dialog.get(), QPoint()).y(), size->lineEdit()->mapTo(dialog.get(), QPoint()).y());
}

TEST_F(GraphFontTabTest, KeysInTheFaceBoxCompleteSelectTheRowAndReachTheFont)
{
    // Enough faces that the list scrolls; the last one is far below the first rows.
    for (int i = 0; i < 40; ++i)
        knownFonts.table.Add(QStringLiteral("Filler %1").arg(i, 2, 10, QLatin1Char('0')), 0);
    knownFonts.table.Add(QStringLiteral("Zapf Chancery"), 0);
    const struct
    {
        const char *keys;
        const char *text;
        const char *selected; // the completed rest
        int row;              // the current row of the list
    } cases[] = {
        {"ar", "Arial", "ial", 0},
        {"AR", "Arial", "ial", 0},
        {"arial b", "Arial Black", "lack", 1},
        {"ｍｓ", "ＭＳ ゴシック", " ゴシック", 4},
        {"zap", "Zapf Chancery", "f Chancery", 45},     // scrolled into view
        {"ar\b", "Arial", "rial", 0},                   // the typed part shrinks, the face stays
        {"ar\b\b\b", "Arial", "Arial", 0},              // from the start nothing is left to shrink
        {"ar\bc", "Ac", "", 0},                         // typing over the shrunk completion
        {"cou\n", "Courier", "Courier", 3},             // Enter keeps the dialog open, selects all
        {"xq", "xq", "", 0},                            // no row: kept as typed, the list keeps its row
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        openFontTab();
        ASSERT_EQ(faces->count(), knownFonts.table.Count());
        face->setFocus();
        face->selectAll();
        typeKeys(face, QString::fromUtf8(c.keys));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(face->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(face->selectedText(), QString::fromUtf8(c.selected));
        EXPECT_EQ(faces->currentRow(), c.row);
        EXPECT_TRUE(faces->currentItem()->isSelected());
        EXPECT_TRUE(rowShown(faces, c.row));
        int32_t colour = 0;
        const StdFont font = confirmedFont(0, colour);
        EXPECT_EQ(font.Name, QString::fromUtf8(c.text));
        EXPECT_EQ(colour, 0);
        EXPECT_TRUE(font.Bold);
        EXPECT_EQ(font.Size, 14);
        gSettings.Graph.Fonts[0] = QStringLiteral("\"Arial\", 14,0x000000ff,B");
    }
}

TEST_F(GraphFontTabTest, AClickedRowBecomesTheFaceAsClicked)
{
    // "Ari" stands after "Arial", which begins with it.
    knownFonts.table.Add(QStringLiteral("Ari"), 0);
    const struct
    {
        const char *typed; // before the click
        int row;
        const char *text;
        const char *stored; // slot 0 after "設定"
    } cases[] = {
        {"", 2, "Century", "\"Century\", 14,0x00000000,B"},
        {"", 5, "Ari", "\"Ari\", 14,0x00000000,B"},               // never completed to "Arial"
        {"", 0, "Arial", "\"Arial\", 14,0x000000ff,B"},           // the face shown: nothing changes
        {"xq", 0, "Arial", "\"Arial\", 14,0x00000000,B"},         // the selected row after a typed face
        {"cen", 1, "Arial Black", "\"Arial Black\", 14,0x00000000,B"}, // after a completion
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        gSettings.Graph.Fonts[0] = QStringLiteral("\"Arial\", 14,0x000000ff,B");
        openFontTab();
        if (*c.typed != '\0') {
            face->selectAll();
            typeKeys(face, QString::fromUtf8(c.typed));
        }
        clickRow(faces, c.row);
        EXPECT_EQ(face->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(faces->currentRow(), c.row);
        click(QStringLiteral("Command1_0"));
        EXPECT_EQ(gSettings.Graph.Fonts[0], QString::fromUtf8(c.stored));
    }

    // A row chosen with the keys in the list is picked as well.
    gSettings.Graph.Fonts[0] = QStringLiteral("\"Arial\", 14,0x000000ff,B");
    openFontTab();
    faces->setFocus();
    QTest::keyClick(faces, Qt::Key_Down);
    EXPECT_EQ(face->text(), QStringLiteral("Arial Black"));
}

TEST_F(GraphFontTabTest, SizesAndStylesReachTheFontAndTheSample)
{
    openFontTab();
    auto *slot = child<QComboBox>(QStringLiteral("cmbFont"));
    auto *sample = child<QLabel>(QStringLiteral("picFont"));
    slot->setCurrentIndex(2);
    const int small = inkHeight(sample);
    EXPECT_GT(small, 5);
    clickRow(size->list(), size->findText(QStringLiteral("36")));
    EXPECT_EQ(size->currentText(), QStringLiteral("36"));
    EXPECT_GT(inkHeight(sample), 3 * small);
    child<QCheckBox>(QStringLiteral("chkFont_1"))->setChecked(true);
    // Back on a slot shows its own sample again.
    slot->setCurrentIndex(0);
    slot->setCurrentIndex(2);
    EXPECT_EQ(size->currentIndex(), size->findText(QStringLiteral("36")));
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
        openFontTab();
        child<QComboBox>(QStringLiteral("cmbFont"))->setCurrentIndex(2);
        size->setEditText(QString::fromLatin1(s.typed));
        click(QStringLiteral("Command1_0"));
        EXPECT_EQ(gSettings.Graph.Fonts[2], QStringLiteral("\"ＭＳ ゴシック\", %1,0x00000000,I").arg(s.stored)) << s.typed;
        gSettings.Graph.Fonts[2] = QStringLiteral("\"ＭＳ ゴシック\", 36,0x00000000,I");
    }
    // Enter in the size text presses no button and selects the text.
    openFontTab();
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->OkSelect());
    EXPECT_EQ(size->lineEdit()->selectedText(), QStringLiteral("14"));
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
        const auto *list = graph.findChild<QListWidget *>(QStringLiteral("lvFontFace"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), count + 1);
        EXPECT_EQ(list->item(count)->text(), QStringLiteral("Zz Only In The Table"));
    }
}

} // namespace
