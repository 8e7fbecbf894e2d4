// MsgBox: the real box's buttons, icon, default and answers; boxes within the screen with
// all of their text; the handler seam for tests.
#include "platform/vb/MsgBox.h"

#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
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

// Every style of box, whatever its text, lies within its screen's available area with all of
// its text to read: the box's label where it shows the whole text there, else a text view
// that wraps a word too long for a line in its layout, scrolls, and copies the text as it is.
// Also run on an X display without and with a window manager (msg_box_*).
TEST(MsgBox, EveryBoxLiesWithinTheScreenWithAllOfItsText)
{
    const QString head = QStringLiteral("実行中にエラーが発生しました。\r\n\r\nモジュール : m.so\r\n内容 : ");
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("%1 行目の説明").arg(i);
    const struct
    {
        const char *name;
        QString prompt;
        bool inView;
    } cases[] = {
        {"a module's word of 1,000 characters", head + QString(1000, u'W'), true},
        {"a word of 6,000 characters", QString(6000, u'm'), true},
        {"300 lines", lines.join(QStringLiteral("\r\n")), true},
        {"a short text", QStringLiteral("インストールが完了しました。"), false},
        {"a path of Japanese folder names",
         QStringLiteral("ファイルに書き込むことができません。\n/") + QString(300, u'階')
             + QStringLiteral("/結果.qvd.picks.csv\nIs a directory"),
         false},
    };
    const struct
    {
        int style;
        const char *first;
    } styles[] = {
        {vb::vbOKOnly | vb::vbCritical, "OK"},
        {vb::vbOKCancel | vb::vbQuestion, "OK"},
        {vb::vbAbortRetryIgnore | vb::vbExclamation, "中止"},
        {vb::vbYesNoCancel | vb::vbInformation, "はい"},
        {vb::vbYesNo, "はい"},
        {vb::vbRetryCancel | vb::vbCritical, "再試行"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString shown = c.prompt;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const auto &s : styles) {
            SCOPED_TRACE(s.style);
            answerBox(c.prompt, s.style, "t", [&](QMessageBox *box) {
                // A window manager frames a window before it shows it.
                ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
                const QRect available = box->screen()->availableGeometry();
                EXPECT_TRUE(available.contains(box->frameGeometry()))
                    << box->frameGeometry().width() << "x" << box->frameGeometry().height()
                    << " at " << box->frameGeometry().x() << "," << box->frameGeometry().y();
                EXPECT_EQ(box->text(), c.prompt);
                const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                auto *view = box->findChild<QTextEdit *>(QStringLiteral("vb_msgbox_text"));
                ASSERT_TRUE(label);
                EXPECT_EQ(view != nullptr, c.inView);
                if (!view) {
                    // Every line of the label within it.
                    const QRect drawn = label->fontMetrics().boundingRect(
                        QRect(0, 0, label->width(), 1 << 24), Qt::TextWordWrap, c.prompt);
                    EXPECT_LE(drawn.width(), label->width());
                    EXPECT_LE(drawn.height(), label->height());
                    return;
                }
                EXPECT_FALSE(label->isVisible());
                EXPECT_TRUE(view->isVisible());
                EXPECT_TRUE(view->isReadOnly());
                EXPECT_TRUE(view->textInteractionFlags() & Qt::TextSelectableByMouse);
                EXPECT_EQ(view->toPlainText(), shown);
                // No line wider than the view, and the last one within reach.
                EXPECT_LE(view->document()->idealWidth(), view->viewport()->width());
                EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
                EXPECT_GE(view->verticalScrollBar()->maximum() + view->viewport()->height(),
                          int(view->document()->size().height()));
                view->selectAll();
                view->copy();
                EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
            }, QString::fromUtf8(s.first));
        }
    }
}

// A text the label shows whole is shown as QMessageBox shows it, to the pixel.
TEST(MsgBox, ATextThatFitsLooksAsInAPlainMessageBox)
{
    const QString prompts[] = {
        QStringLiteral("x"),
        QStringLiteral("設定を保存することができません。\r\n/home/user/.config/velorn/user.reg"),
        QString(40, u'長') + QStringLiteral("い説明が続きます。") + QString(200, u'文'),
    };
    for (const QString &prompt : prompts) {
        answerBox(prompt, vb::vbYesNo | vb::vbQuestion, "t", [&](QMessageBox *box) {
            EXPECT_FALSE(box->findChild<QTextEdit *>());
            QMessageBox plain(QMessageBox::Question, "t", prompt, QMessageBox::NoButton);
            plain.setTextFormat(Qt::PlainText);
            plain.setDefaultButton(plain.addButton(QStringLiteral("はい"), QMessageBox::ActionRole));
            plain.addButton(QStringLiteral("いいえ"), QMessageBox::ActionRole);
            plain.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
            EXPECT_EQ(box->size(), plain.size());
            EXPECT_EQ(box->grab().toImage(), plain.grab().toImage());
            plain.hide();
        }, QStringLiteral("はい"));
    }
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
