// The edit-box behaviour in a dialog with a default button.
#include "core/EditBox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A dialog whose default button closes it, with a text box, an editable combo box and a
// second text box to move the focus to.
struct EditDialog
{
    EditDialog()
    {
        auto *layout = new QVBoxLayout(&dialog);
        for (QWidget *w : {static_cast<QWidget *>(text), static_cast<QWidget *>(combo),
                           static_cast<QWidget *>(other), static_cast<QWidget *>(ok)})
            layout->addWidget(w);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("10"), QStringLiteral("20")});
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    QDialog dialog;
    QLineEdit *text = new QLineEdit(QStringLiteral("1.25"), &dialog);
    QComboBox *combo = new QComboBox(&dialog);
    QLineEdit *other = new QLineEdit(&dialog);
    QPushButton *ok = new QPushButton(QStringLiteral("設定"), &dialog);
};

bool wholeTextSelected(const QLineEdit *edit)
{
    return !edit->text().isEmpty() && edit->selectedText() == edit->text();
}

TEST(EditBox, TextBoxSelectsOnFocusAndEnterRunsTheLeaveCheckWithoutClosing)
{
    EditDialog d;
    d.other->setFocus(Qt::OtherFocusReason);
    int checks = 0;
    EditBox::Install(d.text, [&] {
        ++checks;
        d.text->setText(QStringLiteral("1.3")); // the normal form of the value
    });
    EXPECT_EQ(d.text->completer(), nullptr);

    d.text->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(wholeTextSelected(d.text));
    EXPECT_EQ(checks, 0);

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        d.text->setText(QStringLiteral("1.25"));
        d.text->deselect();
        QTest::keyClick(d.text, key);
        EXPECT_EQ(d.text->text(), QStringLiteral("1.3"));
        EXPECT_TRUE(wholeTextSelected(d.text));
        EXPECT_TRUE(d.dialog.isVisible());
        EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(checks, 2);

    // Leaving for another control runs the check; the window losing activation does not.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(d.text, &deactivated);
    EXPECT_EQ(checks, 2);
    d.other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(checks, 3);

    // Without a check Enter is still swallowed.
    EditBox::Install(d.other);
    QTest::keyClick(d.other, Qt::Key_Return);
    EXPECT_TRUE(d.dialog.isVisible());
}

TEST(EditBox, ComboBoxNeverInsertsTypedTextAndEnterDoesNotClose)
{
    EditDialog d;
    int checks = 0;
    EditBox::Install(d.combo, [&] { ++checks; });
    EXPECT_EQ(d.combo->insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(d.combo->completer(), nullptr);

    d.combo->setFocus(Qt::TabFocusReason);
    d.combo->lineEdit()->deselect();
    d.other->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(checks, 1);
    d.combo->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(wholeTextSelected(d.combo->lineEdit()));

    // "1" would complete to "10" with Qt's own completer.
    d.combo->lineEdit()->clear();
    QTest::keyClicks(d.combo, QStringLiteral("1"));
    EXPECT_EQ(d.combo->currentText(), QStringLiteral("1"));
    QTest::keyClick(d.combo, Qt::Key_Return);
    EXPECT_EQ(d.combo->count(), 2);
    EXPECT_EQ(d.combo->currentText(), QStringLiteral("1"));
    EXPECT_TRUE(wholeTextSelected(d.combo->lineEdit()));
    EXPECT_TRUE(d.dialog.isVisible());
    EXPECT_EQ(checks, 2);

    // A box that is not editable is left alone.
    QComboBox list;
    EditBox::Install(&list, [&] { ++checks; });
    EXPECT_EQ(list.insertPolicy(), QComboBox::InsertAtBottom);
}

TEST(EditBox, LeaveCheckThatMovesTheFocusRunsOnce)
{
    EditDialog d;
    int checks = 0;
    EditBox::Install(d.text, [&] {
        ++checks;
        d.other->setFocus(Qt::OtherFocusReason); // would leave the box again
        d.text->setFocus(Qt::OtherFocusReason);
    });
    d.text->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(d.text, Qt::Key_Return);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(wholeTextSelected(d.text));
}

TEST(EditBox, DestroyingAFocusedBoxOrItsWindowRunsNoLeaveCheck)
{
    for (const bool comboFocused : {false, true}) {
        for (const bool wholeWindow : {false, true}) {
            SCOPED_TRACE(testing::Message() << "combo " << comboFocused << ", window " << wholeWindow);
            auto d = std::make_unique<EditDialog>();
            QWidget *focused = comboFocused ? static_cast<QWidget *>(d->combo) : d->text;
            focused->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(focused->hasFocus());
            int checks = 0;
            EditBox::Install(d->text, [&] { ++checks; });
            EditBox::Install(d->combo, [&] { ++checks; });
            if (wholeWindow)
                d.reset();
            else
                delete focused;
            EXPECT_EQ(checks, 0);
        }
    }
}

} // namespace
