// The font face boxes: the combo box's list from the font table, and the one type-ahead as
// the user types in the combo box and in the text box over the face list.
#include "core/FontFaceBox.h"
#include "core/FontFaceList.h"

#include "core/clsHashTable.h"
#include "core/mdCallback.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A small font table of known faces in place of the installed ones.
class FontFaceBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(gFontTable, nullptr);
        for (const auto &[face, outline] : {std::pair{"Arial", 1}, {"Arial Black", 1},
                                            {"Century", 0}, {"ＭＳ ゴシック", 1}, {"Courier", 0}})
            m_table.Add(QString::fromUtf8(face), outline);
        gFontTable = &m_table;

        auto *layout = new QVBoxLayout(&dialog);
        box = new FontFaceBox(&dialog);
        auto *ok = new QPushButton(QStringLiteral("設定"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        faceList = new FontFaceList(&dialog);
        layout->addWidget(box);
        layout->addWidget(faceList);
        layout->addWidget(ok);
        dialog.show();
        box->setFocus();
    }

    void TearDown() override { gFontTable = nullptr; }

    QDialog dialog;
    FontFaceBox *box = nullptr;
    FontFaceList *faceList = nullptr;

private:
    clsHashTable m_table;
};

TEST_F(FontFaceBoxTest, ListsTheTableInItsOrderWithTheMarkOnOutlineFaces)
{
    ASSERT_EQ(box->count(), 5);
    const char *faces[] = {"Arial", "Arial Black", "Century", "ＭＳ ゴシック", "Courier"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(box->itemText(i), QString::fromUtf8(faces[i]));
        EXPECT_EQ(box->itemIcon(i).isNull(), i == 2 || i == 4) << i;
    }
    EXPECT_EQ(box->completer(), nullptr);
    EXPECT_EQ(box->insertPolicy(), QComboBox::NoInsert);
}

TEST_F(FontFaceBoxTest, TypeAheadCompletesAndBackspaceShrinksTheTypedPartInBothBoxes)
{
    struct Case
    {
        const char *keys; // "\b" Backspace, "\r" Enter
        const char *text;
        int selectionStart; // -1: nothing selected
        int selectionLength;
        int changes; // FaceChanged signals: one per key that changed the text
    };
    const Case cases[] = {
        {"ar", "Arial", 2, 3, 2},
        {"AR", "Arial", 2, 3, 2},
        {"ari", "Arial", 3, 2, 3},
        {"arial b", "Arial Black", 7, 4, 7},
        {"ｍｓ", "ＭＳ ゴシック", 2, 5, 2},
        {"co", "Courier", 2, 5, 2},      // the first face that begins so, not "Century"
        {"ar\b", "Arial", 1, 4, 2},
        {"ar\b\b\b", "Arial", 0, 5, 2},  // the selection stops at the first character
        {"ar\bz", "Az", -1, 0, 3},       // typed over the selection, matching nothing
        {"xq", "xq", -1, 0, 2},          // an unknown face stays as typed
        {"xq\b", "x", -1, 0, 3},         // Backspace without a selection deletes
        {"ar\r", "Arial", 0, 5, 2},      // Enter selects the whole text again
    };
    // The combo box takes the keys of its edit field; the text box over the list its own.
    for (const bool combo : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(combo ? "combo box: " : "text box: ") + c.keys);
            QWidget *keys = combo ? static_cast<QWidget *>(box) : faceList->lineEdit();
            const QLineEdit *edit = combo ? box->lineEdit() : faceList->lineEdit();
            if (combo)
                box->SetFace(QString());
            else
                faceList->SetFace(QString());
            const auto spy = combo ? std::make_unique<QSignalSpy>(box, &FontFaceBox::FaceChanged)
                                   : std::make_unique<QSignalSpy>(faceList, &FontFaceList::FaceChanged);
            const QSignalSpy &changes = *spy;
            for (const QChar key : QString::fromUtf8(c.keys)) {
                if (key == u'\b')
                    QTest::keyClick(keys, Qt::Key_Backspace);
                else if (key == u'\r')
                    QTest::keyClick(keys, Qt::Key_Return);
                else // any character, not only the ASCII ones that keyClicks knows
                    QTest::sendKeyEvent(QTest::Click, keys, Qt::Key_unknown, QString(key), Qt::NoModifier);
            }
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
            EXPECT_EQ(edit->selectionStart(), c.selectionStart);
            if (c.selectionStart >= 0) {
                EXPECT_EQ(edit->selectionLength(), c.selectionLength);
            }
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(changes.count(), c.changes);
            if (!changes.isEmpty()) {
                EXPECT_EQ(changes.last().at(0).toString(), QString::fromUtf8(c.text));
            }
            // The current row of the list follows the completion.
            const QString current = combo ? box->itemText(box->currentIndex())
                                          : faceList->itemText(faceList->currentIndex());
            if (c.selectionStart >= 0) {
                EXPECT_EQ(current, QString::fromUtf8(c.text));
            }
        }
    }
}

TEST_F(FontFaceBoxTest, SetFaceSelectsOnlyAnExactNameAndPickingReportsTheFace)
{
    QSignalSpy changes(box, &FontFaceBox::FaceChanged);
    const struct
    {
        const char *face;
        int index;
    } cases[] = {{"Century", 2}, {"arial", -1}, {"Times", -1}, {"Arial Black", 1}, {"", -1}};
    for (const auto &c : cases) {
        box->SetFace(QString::fromUtf8(c.face));
        EXPECT_EQ(box->Face(), QString::fromUtf8(c.face));
        EXPECT_EQ(box->currentIndex(), c.index) << c.face;
    }
    EXPECT_TRUE(changes.isEmpty());

    // A face picked from the list, after a typed face that is not in it.
    box->SetFace(QStringLiteral("Arial"));
    QTest::keyClicks(box, QStringLiteral("xq"));
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->Face(), QStringLiteral("Arial Black"));
    EXPECT_EQ(changes.last().at(0).toString(), QStringLiteral("Arial Black"));
}

TEST(FontFaceBox, TheInstalledFacesAreReadOnceForTheWholeRun)
{
    ASSERT_EQ(gFontTable, nullptr);
    FontFaceBox first;
    ASSERT_NE(gFontTable, nullptr);
    const int count = first.count();
    EXPECT_EQ(count, gFontTable->Count());
    EXPECT_GT(count, 0);

    // The second box lists the same table, not a new enumeration.
    gFontTable->Add(QStringLiteral("Sentinel Face"), 0);
    FontFaceBox second;
    EXPECT_EQ(second.count(), count + 1);
    EXPECT_EQ(second.itemText(count), QStringLiteral("Sentinel Face"));
}

} // namespace
