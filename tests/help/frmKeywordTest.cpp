// The help index and search dialog on a generated help folder: the index sorted with its
// type-ahead, the search with its messages and button states, and opening topics.
#include "help/HelpDocument.h"
#include "help/ListPanel.h"
#include "help/frmKeyword.h"
#include "platform/vb/MsgBox.h"
#include "tests/help/HelpTree.h"
#include "tests/support/UrlRecorder.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

const QString kNoDocument = QStringLiteral("ヘルプドキュメントが参照できません。");

class KeywordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        vb::setMsgBoxHandler([this](const vb::MsgBoxRequest &request) {
            messages.append(request.prompt);
            return vb::vbOK;
        });
    }
    void TearDown() override
    {
        dialog.reset();
        vb::setMsgBoxHandler(nullptr);
    }

    // Creates the dialog as the main window does, then shows it.
    void open(int32_t style, const QString &folder)
    {
        dialog = std::make_unique<frmKeyword>();
        dialog->setHelpDir(folder);
        dialog->setStyle(style);
        dialog->show();
    }
    void open(int32_t style) { open(style, tree.folder()); }

    QLineEdit *word() const { return dialog->findChild<QLineEdit *>(QStringLiteral("txtWord")); }
    QPushButton *button(int index) const
    {
        return dialog->findChild<QPushButton *>(QStringLiteral("Command1_%1").arg(index));
    }
    ListPanel *list() const { return dialog->findChild<ListPanel *>(QStringLiteral("lpList")); }
    QString prompt() const { return dialog->findChild<QLabel *>(QStringLiteral("Label1"))->text(); }
    QStringList titles() const
    {
        QStringList list;
        for (int32_t i = 0; i < this->list()->ListCount(); ++i)
            list.append(this->list()->ListText(i));
        return list;
    }
    // Types text into the text box character by character, replacing what it holds.
    void type(const QString &text)
    {
        word()->clear();
        for (QChar c : text)
            word()->insert(QString(c));
    }
    // A press on the list at height y of its client area (unselected items are 19 high).
    QPoint itemPoint(int y) const { return list()->Surface()->contentsRect().topLeft() + QPoint(40, y); }
    void press(int y) { QTest::mousePress(list()->Surface(), Qt::LeftButton, {}, itemPoint(y)); }
    // As a mouse reports it: a press and a release, then the double-click.
    void doubleClick(int y)
    {
        press(y);
        QTest::mouseRelease(list()->Surface(), Qt::LeftButton, {}, itemPoint(y));
        QTest::mouseDClick(list()->Surface(), Qt::LeftButton, {}, itemPoint(y));
    }
    // Lets the close timer run: true once the dialog is hidden, false if it stays shown.
    bool closes() const { return QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000); }
    void settle() { QTest::qWait(50); }

    HelpTree tree;
    std::unique_ptr<frmKeyword> dialog;
    QStringList messages;
};

} // namespace

TEST_F(KeywordTest, IndexListsTitledDocumentsSortedWithTypeAhead)
{
    open(0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ヘルプドキュメント検索"));
    EXPECT_EQ(prompt(), QStringLiteral("キーワードを入力してください(&W):"));
    EXPECT_EQ(titles(), HelpTree::sortedTitles());
    EXPECT_EQ(button(0)->text(), QStringLiteral("表示"));
    EXPECT_FALSE(button(0)->isEnabled()) << "nothing is selected yet";
    EXPECT_EQ(list()->ListPrivateData(2), tree.path(QStringLiteral("INDEX.HTM")));
    // The title is text outside markup as well; the reference became one blank.
    EXPECT_EQ(list()->ListDescription(3), QStringLiteral("<抜粋>\r\nGamma vectorsVectors   contours."));

    // A prefix in any letter case selects the first title with it; the text stays typed.
    type(QStringLiteral("GA"));
    EXPECT_EQ(list()->ListIndex(), 3);
    EXPECT_EQ(word()->text(), QStringLiteral("GA"));
    EXPECT_TRUE(button(0)->isEnabled());
    type(QStringLiteral("ze"));
    EXPECT_EQ(list()->ListIndex(), 4);
    type(QStringLiteral("zx")); // no title has it: the selection stays
    EXPECT_EQ(list()->ListIndex(), 4);
    word()->clear();
    EXPECT_EQ(list()->ListIndex(), 4);
    type(QStringLiteral("日本"));
    EXPECT_EQ(list()->ListIndex(), 5);

    // A click copies the topic's title into the text box without reselecting.
    press(5);
    EXPECT_EQ(list()->ListIndex(), 0);
    EXPECT_EQ(word()->text(), QStringLiteral("alpha steps"));
    // Below the last topic: the text empties, the button stays enabled and says why it
    // cannot open anything.
    press(300);
    EXPECT_EQ(list()->ListIndex(), -1);
    EXPECT_EQ(word()->text(), QString());
    EXPECT_TRUE(button(0)->isEnabled());
    button(0)->click();
    EXPECT_EQ(messages, QStringList{kNoDocument});
    EXPECT_TRUE(dialog->isVisible()) << "messages never close the dialog";
}

// A document whose title runs to megabytes is listed with a title of bounded length, so
// the list sorts and paints as quickly as any other.
TEST_F(KeywordTest, HugeTitlesAreListedCut)
{
    const QByteArray huge(qsizetype(15) << 20, 'W');
    ASSERT_TRUE(tree.write(QStringLiteral("huge.htm"), "<title>" + huge + "</title><p>" + huge + "</p>"));
    open(0);
    QStringList expected = HelpTree::sortedTitles();
    const QString cut = QString(HelpDocument::kMaxTitleChars - 1, u'W') + u'…';
    expected.insert(4, cut);
    EXPECT_EQ(titles(), expected);
    list()->setListIndex(4);
    EXPECT_LE(list()->ListDescription(4).size(), HelpDocument::kMaxExcerptChars);

    dialog->setStyle(1);
    type(QStringLiteral("WWW"));
    button(0)->click();
    EXPECT_EQ(titles(), QStringList{cut});
}

TEST_F(KeywordTest, IndexWithoutDocumentsSaysSoBeforeItIsShown)
{
    for (const QString &folder : {QString(), tree.path(QStringLiteral("missing/")), tree.path(QStringLiteral(".dot/sub/"))}) {
        messages.clear();
        dialog = std::make_unique<frmKeyword>();
        dialog->setHelpDir(folder);
        dialog->setStyle(0);
        EXPECT_EQ(messages, QStringList{kNoDocument}) << folder.toStdString();
        EXPECT_EQ(list()->ListCount(), 0);
    }
}

// A file and a folder whose names are no UTF-8 are left out: their decoded names, with
// U+FFFD for the byte, are here the names of links to a document and a folder beside the
// help folder, which neither the index nor a search shows.
TEST_F(KeywordTest, NamesThatAreNoUtf8AreLeftOut)
{
    const QByteArray folder = QFile::encodeName(tree.folder());
    auto in = [&](const char *name) { return QByteArray(folder + name); };
    ASSERT_TRUE(tree.write(QStringLiteral("x.htm"), "<title>Undecodable file</title><p>contours</p>"));
    ASSERT_TRUE(tree.write(QStringLiteral("d/e.htm"), "<title>Undecodable folder</title><p>contours</p>"));
    ASSERT_TRUE(tree.write(QStringLiteral("../beside/e.htm"), "<title>Beside contours</title><p>contours</p>"));
    ASSERT_EQ(::rename(in("x.htm").constData(), in("x\xFF.htm").constData()), 0);
    ASSERT_EQ(::rename(in("d").constData(), in("d\xFF").constData()), 0);
    ASSERT_EQ(::symlink("../outside.htm", in("x\uFFFD.htm").constData()), 0);
    ASSERT_EQ(::symlink("../beside", in("d\uFFFD").constData()), 0);

    open(0);
    EXPECT_EQ(titles(), HelpTree::sortedTitles());
    dialog->setStyle(1);
    type(QStringLiteral("contours"));
    button(0)->click();
    EXPECT_EQ(titles(), (QStringList{"Contents", "Gamma vectors", "Zeta contours"}));
    EXPECT_TRUE(messages.isEmpty());

    // Qt cannot name them to remove them with the folder: they get UTF-8 names back.
    EXPECT_EQ(::rename(in("x\xFF.htm").constData(), in("x.htm").constData()), 0);
    EXPECT_EQ(::rename(in("d\xFF").constData(), in("d").constData()), 0);
}

TEST_F(KeywordTest, SearchListsDocumentsWithTheWordOutsideMarkup)
{
    open(1);
    EXPECT_EQ(prompt(), QStringLiteral("検索する語句を入力してください(&W):"));
    EXPECT_EQ(button(0)->text(), QStringLiteral("検索"));
    EXPECT_TRUE(button(0)->isEnabled());
    EXPECT_EQ(list()->ListCount(), 0);

    type(QStringLiteral("   "));
    EXPECT_TRUE(button(0)->isEnabled());
    button(0)->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("検索する語句を入力してください。")});
    EXPECT_EQ(word()->selectedText(), QStringLiteral("   "));
    word()->clear();
    EXPECT_FALSE(button(0)->isEnabled());

    struct Case
    {
        const char *word;
        QStringList titles;
    };
    const Case cases[] = {
        {"CONTOURS", {"Contents", "Gamma vectors", "Zeta contours"}},
        {"応力", {"Beta graphs"}},  // UTF-8 text
        {"delta", {"日本語のページ"}}, // a CP932 title
        {" steps ", {"alpha steps"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        messages.clear();
        type(QString::fromUtf8(c.word));
        button(0)->click();
        EXPECT_EQ(titles(), c.titles);
        EXPECT_TRUE(messages.isEmpty());
    }

    // Found only inside tags ("png" in an attribute, "body" in every tag): none.
    for (const char *inTags : {"png", "body"}) {
        messages.clear();
        type(QString::fromLatin1(inTags));
        button(0)->click();
        EXPECT_EQ(titles(), QStringList());
        EXPECT_EQ(messages, QStringList{QStringLiteral("指定された語句を含むドキュメントは見つかりませんでした。")});
        EXPECT_EQ(word()->selectedText(), QString::fromLatin1(inTags));
    }

    // Selecting a hit turns the button into "表示"; one more character turns it back.
    type(QStringLiteral("contours"));
    button(0)->click();
    press(25);
    EXPECT_EQ(list()->ListIndex(), 1);
    EXPECT_EQ(button(0)->text(), QStringLiteral("表示"));
    EXPECT_EQ(word()->text(), QStringLiteral("contours")) << "search mode leaves the word alone";
    QTest::keyClick(word(), Qt::Key_S);
    EXPECT_EQ(button(0)->text(), QStringLiteral("検索"));
    EXPECT_TRUE(button(0)->isEnabled());
}

TEST_F(KeywordTest, OpeningTopicsAndClosingAfterADoubleClickInIndexMode)
{
    UrlRecorder recorder;
    open(0);
    type(QStringLiteral("con"));
    button(0)->click();
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(tree.path(QStringLiteral("INDEX.HTM")))});
    EXPECT_TRUE(dialog->isVisible());

    // A document removed after listing.
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("alpha.htm"))));
    press(5);
    button(0)->click();
    EXPECT_EQ(messages, QStringList{kNoDocument});
    EXPECT_EQ(recorder.urls.size(), 1);

    // Index mode: a double-click opens the topic and closes the dialog afterwards (the
    // first topic is selected, 85 pixels high; the second follows).
    doubleClick(95);
    EXPECT_EQ(recorder.urls.last(), QUrl::fromLocalFile(tree.path(QStringLiteral("Beta.HTML"))));
    EXPECT_TRUE(closes());

    // Search mode: it opens and stays.
    recorder.urls.clear();
    open(1);
    type(QStringLiteral("vectors"));
    button(0)->click();
    ASSERT_EQ(titles(), (QStringList{"Contents", "Gamma vectors"}));
    doubleClick(25);
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(tree.path(QStringLiteral("sub/gamma.htm")))});
    settle();
    EXPECT_TRUE(dialog->isVisible());
    // A double-click below the topics opens nothing.
    doubleClick(300);
    EXPECT_EQ(recorder.urls.size(), 1);
}

// In a help folder named with ".." after a linked folder, a topic goes to the desktop by its
// name with the dots resolved: an opener removes them as text, which names another file.
TEST_F(KeywordTest, ATopicInAFolderNamedWithDotsAfterALinkGoesByItsResolvedName)
{
    UrlRecorder recorder;
    ASSERT_TRUE(QFile::link(QStringLiteral("help/sub"), tree.path(QStringLiteral("../jump"))));
    open(0, tree.path(QStringLiteral("../jump/../")));
    type(QStringLiteral("con"));
    button(0)->click();
    const QString index = QFileInfo(tree.path(QStringLiteral("INDEX.HTM"))).canonicalFilePath();
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(index)});
}

TEST_F(KeywordTest, ADesktopThatCannotOpenIsReported)
{
    if (QGuiApplication::platformName() != u"offscreen")
        GTEST_SKIP() << "the off-screen platform opens nothing";
    open(0);
    type(QStringLiteral("con"));
    button(0)->click();
    EXPECT_EQ(messages, QStringList{kNoDocument});
}

// Under a display, documents go to the desktop's opener, xdg-open; a recording one first on
// PATH shows what it receives. Run by help_open_documents_xvfb.
TEST_F(KeywordTest, DesktopOpenerReceivesTheDocument)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs a display: run under tests/app/with_display.sh with VELORN_TEST_PLATFORM=xcb";
    const QString name = QStringLiteral("a #テスト.htm");
    ASSERT_TRUE(tree.write(name, "<title>Hash and Japanese</title><p>x</p>"));
    const QString bin = QDir::tempPath() + QStringLiteral("/opener-bin");
    const QString record = QDir::tempPath() + QStringLiteral("/opened.txt");
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile opener(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".part' && mv '" + record + ".part' '"
                  + record + "'\n")
                     .toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));

    open(0);
    type(QStringLiteral("hash"));
    button(0)->click();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(record) && waited.elapsed() < 10000)
        QTest::qWait(50);
    QFile opened(record);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly)) << "xdg-open was not run";
    const QList<QByteArray> arguments = opened.readAll().trimmed().split('\n');
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_EQ(QUrl::fromEncoded(arguments.first()).toLocalFile(), tree.path(name));
    EXPECT_TRUE(messages.isEmpty());
}
