// MsgBox: the real box's buttons, icon, default and answers; the handler seam for tests.
#include "platform/vb/MsgBox.h"

#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Runs `inspect` on the box once it is shown, then clicks the button with `caption`.
int answerBox(const QString &prompt, int style, const QString &title,
              const std::function<void(QMessageBox *)> &inspect, const QString &caption)
{
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box shown";
            return;
        }
        inspect(box);
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == caption) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
        box->reject();
    });
    return vb::MsgBox(prompt, style, title);
}

QStringList captions(QMessageBox *box)
{
    QStringList out;
    for (QAbstractButton *button : box->buttons())
        out << button->text();
    return out;
}

TEST(MsgBox, ButtonSetsInTheirOrderWithAnswers)
{
    const struct
    {
        int style;
        QStringList captions;
        QString click;
        int answer;
    } cases[] = {
        {vb::vbOKOnly, {"OK"}, "OK", vb::vbOK},
        {vb::vbOKCancel, {"OK", "キャンセル"}, "キャンセル", vb::vbCancel},
        {vb::vbAbortRetryIgnore, {"中止", "再試行", "無視"}, "無視", vb::vbIgnore},
        {vb::vbYesNoCancel, {"はい", "いいえ", "キャンセル"}, "はい", vb::vbYes},
        {vb::vbYesNo, {"はい", "いいえ"}, "いいえ", vb::vbNo},
        {vb::vbRetryCancel, {"再試行", "キャンセル"}, "再試行", vb::vbRetry},
    };
    for (const auto &c : cases) {
        const int answer = answerBox(
            "text", c.style, "title",
            [&](QMessageBox *box) { EXPECT_EQ(captions(box), c.captions) << c.style; },
            c.click);
        EXPECT_EQ(answer, c.answer) << c.style;
    }
}

TEST(MsgBox, IconTitleTextAndDefaultButton)
{
    // 292: question, Yes and No, No as the default.
    answerBox("続けますか？", vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2, QString(),
              [](QMessageBox *box) {
                  EXPECT_EQ(box->icon(), QMessageBox::Question);
                  EXPECT_EQ(box->windowTitle(), vb::AppTitle());
                  EXPECT_EQ(box->text(), "続けますか？");
                  ASSERT_TRUE(box->defaultButton());
                  EXPECT_EQ(box->defaultButton()->text(), "いいえ");
              },
              "はい");
    // Prompts are plain text: markup in a name is shown as written.
    answerBox("<b>x</b> &amp;", vb::vbCritical, "題", [](QMessageBox *box) {
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowTitle(), "題");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), "<b>x</b> &amp;");
    }, "OK");
    answerBox("x", vb::vbExclamation | vb::vbDefaultButton3, "t", [](QMessageBox *box) {
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        // A default beyond the buttons there are falls back to the first.
        EXPECT_EQ(box->defaultButton()->text(), "OK");
    }, "OK");
    answerBox("x", vb::vbInformation | vb::vbDefaultButton3 | vb::vbYesNoCancel, "t",
              [](QMessageBox *box) {
                  EXPECT_EQ(box->icon(), QMessageBox::Information);
                  EXPECT_EQ(box->defaultButton()->text(), "キャンセル");
              },
              "キャンセル");
}

TEST(MsgBox, ClosingAnswersCancelOnlyWhereThereIsOne)
{
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        box->close(); // the close box of a box with Cancel
    });
    EXPECT_EQ(vb::MsgBox("x", vb::vbOKCancel), vb::vbCancel);

    // Yes/No has no Cancel: closing is refused and the box stays until a button is pressed.
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        box->close();
        EXPECT_TRUE(box->isVisible());
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == "はい")
                button->click();
        }
    });
    EXPECT_EQ(vb::MsgBox("x", vb::vbYesNo), vb::vbYes);
}

TEST(MsgBox, HandlerAnswersInsteadOfTheBox)
{
    vb::MsgBoxRequest seen;
    vb::setMsgBoxHandler([&](const vb::MsgBoxRequest &request) {
        seen = request;
        return vb::vbNo;
    });
    EXPECT_EQ(vb::MsgBox("削除しますか？", 292), vb::vbNo);
    EXPECT_EQ(seen.prompt, "削除しますか？");
    EXPECT_EQ(seen.buttons, 292);
    EXPECT_EQ(seen.title, vb::AppTitle());
    vb::MsgBox("x", vb::vbOKOnly, "own");
    EXPECT_EQ(seen.title, "own");

    vb::setMsgBoxHandler(nullptr);
    const int answer = answerBox("real", vb::vbOKOnly, "t", [](QMessageBox *) {}, "OK");
    EXPECT_EQ(answer, vb::vbOK);
}

} // namespace
