// The help commands: the index document found in any letter case, and the index and
// search dialog opened over the help folder.
#include "tests/mainwindow/MainWindowFixture.h"

#include "help/ListPanel.h"
#include "help/frmKeyword.h"
#include "platform/bar/ActiveBar.h"
#include "tests/support/UrlRecorder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace {

struct SeenDialog
{
    bool shown = false;
    QString helpDir;
    int32_t style = -1;
    int32_t topics = -1;
};

} // namespace

class MainWindowHelpTest : public MainWindowTest
{
protected:
    void writeHelp(const QString &name, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(help));
        QFile file(help + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Clicks a help command and closes the dialog it shows, once the dialog runs modally
    // (the index is built before that, while pending events may run).
    SeenDialog runDialog(const char *command)
    {
        SeenDialog seen;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<frmKeyword *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            seen = {true, dialog->HelpDir(), dialog->Style(),
                    dialog->findChild<ListPanel *>(QStringLiteral("lpList"))->ListCount()};
            dialog->reject();
        });
        poll.start();
        click(command);
        return seen;
    }

    QString help = dir.path() + QStringLiteral("/ヘルプ #1/");
};

TEST_F(MainWindowHelpTest, IndexDocumentInAnyLetterCaseButNoScript)
{
    createForm();
    UrlRecorder recorder;
    gSettings.Help = help;
    writeHelp(QStringLiteral("index.htm.sh"), "<title>not help</title>");
    click("miHelpIndex");
    click("miHelpKeyword");
    click("miHelpSearch");
    EXPECT_EQ(messages, QStringList(3, QStringLiteral("ヘルプドキュメントが見つかりません。")));
    EXPECT_TRUE(recorder.urls.isEmpty());

    messages.clear();
    writeHelp(QStringLiteral("INDEX.HTM"), "<title>Contents</title><p>Start</p>");
    click("miHelpIndex");
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(help + QStringLiteral("INDEX.HTM"))});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindowHelpTest, KeywordAndSearchOpenTheDialogInTheirModes)
{
    createForm();
    EXPECT_TRUE(tool("miHelpKeyword")->isEnabled());
    EXPECT_TRUE(tool("miHelpSearch")->isEnabled());
    gSettings.Help = help;
    writeHelp(QStringLiteral("Index.html"), "<title>Contents</title><p>Start</p>");

    SeenDialog index = runDialog("miHelpKeyword");
    EXPECT_TRUE(index.shown);
    EXPECT_EQ(index.helpDir, help);
    EXPECT_EQ(index.style, 0);
    EXPECT_EQ(index.topics, 1) << "index mode lists the topics before it is shown";

    SeenDialog search = runDialog("miHelpSearch");
    EXPECT_TRUE(search.shown);
    EXPECT_EQ(search.style, 1);
    EXPECT_EQ(search.topics, 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// In a help folder named with ".." after a linked folder, the index goes to the desktop by
// its name with the dots resolved: an opener removes them as text, which names another file.
TEST_F(MainWindowHelpTest, TheIndexInAFolderNamedWithDotsAfterALinkGoesByItsResolvedName)
{
    writeHelp(QStringLiteral("INDEX.HTM"), "<title>Contents</title><p>Start</p>");
    ASSERT_TRUE(QDir().mkpath(help + QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(help + QStringLiteral("sub"), dir.filePath(QStringLiteral("jump"))));
    createForm();
    UrlRecorder recorder;
    gSettings.Help = dir.filePath(QStringLiteral("jump/../"));
    click("miHelpIndex");
    const QString index = QFileInfo(help + QStringLiteral("INDEX.HTM")).canonicalFilePath();
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(index)});
    EXPECT_TRUE(messages.isEmpty());
}
