// The main window's add-in and tool menus and commands (also without a result), start-up
// and shut-down around the add-in manager, and a running add-in that runs the event loop.
#include "tests/addins/AddinTestSupport.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/UnwritableFolder.h"

#include "addins/mdAddIn.h"
#include "core/clsRegEdit.h"
#include "mainwindow/mdApplicationMain.h"
#include "platform/bar/ActiveBar.h"
#include "platform/drawlib/AddinManager.h"
#include "platform/registry/Hive.h"
#include "platform/vb/MsgBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Runs a real main window against copies of a recording add-in module and against registered
// tools. A test first installs or registers what it needs and then creates the window, so that the
// menus are built from it. It then clicks menu entries and reads back what the module or script
// recorded, together with the model, the menu state and the messages. The add-in manager and the
// result model are process-wide globals, so set-up makes a manager for each test and tear-down
// ends it.
class MainWindowAddinTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the bodies may use
        // gAddinManager without checking it.
        MainWindowTest::SetUp();
        ASSERT_TRUE(mdAddIn::InitAddinManager());
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        // This also runs after a test in which closing the window has already ended the manager,
        // so ending it a second time must do no harm.
        mdAddIn::TermAddinManager();
    }

    // Installs a copy of the recording module; answers its path.
    QString install(const QString &base, const QString &name)
    {
        const QString folder = dir.filePath(QStringLiteral("addin"));
        const QString path = addinTest::addModule(folder, base, addinTest::descriptor(name));
        // All modules share one folder, so a second install finds two files there. The count of 1
        // expected next holds only because the search leaves out those already installed.
        const drawlib::ModuleFileList files = gAddinManager->FindModules(folder, false);
        EXPECT_EQ(files.Count(), 1);
        // Items count from 1. The count is tested again because the expectation above does not
        // stop the function, and Item(1) of an empty list must not be reached.
        EXPECT_TRUE(files.Count() == 1 && files.Item(1)->Install());
        return path;
    }

    // "name|id|separator|enabled|caption|description" of each tool of band from position first.
    QStringList bandTools(const char *bandName, int first) const
    {
        const bar::Band *band = form->Actbar().band(QString::fromLatin1(bandName));
        QStringList out;
        // An unknown band gives an empty list, so the caller's comparison fails instead of the
        // test crashing.
        for (int position = first; band && position < band->count(); ++position) {
            const bar::Tool *t = band->tool(position);
            // Caption and description go into one arg call, so a percent marker inside a caption
            // cannot be replaced by the description.
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(t->name())
                       .arg(t->id())
                       .arg(band->beginGroup(position))
                       .arg(t->isEnabled())
                       .arg(t->caption(), t->description());
        }
        return out;
    }
};

} // namespace

TEST_F(MainWindowAddinTest, ToolMenuOffersTheRegisteredTools)
{
    const QString script = dir.filePath(QStringLiteral("tool.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script writes its first argument to a temporary name and renames it, so once "ran"
    // exists its content is complete.
    file.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/ran.tmp\" && mv \"$(dirname \"$0\")/ran.tmp\" \"$(dirname \"$0\")/ran\"\n");
    // Closing flushes the text, and Linux refuses to execute a file that is still open for
    // writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char *key : {"first", "second"}) {
        clsRegEdit reg;
        ASSERT_TRUE(reg.OpenRegKey(HKEY_CURRENT_USER,
                                   QStringLiteral("Software\\Project Quarn\\velorn\\1.0\\Tools\\") + key));
        reg.SetRegValue(QStringLiteral("module"), REG_SZ, script);
        reg.SetRegValue(QStringLiteral("name"), REG_SZ, QStringLiteral("道具 ") + key);
        reg.SetRegValue(QStringLiteral("description"), REG_SZ, QStringLiteral("説明"));
        reg.SetRegValue(QStringLiteral("args"), REG_SZ, QStringLiteral("%f"));
        reg.CloseRegKey();
    }
    mdAddIn::LoadTools();
    // The space in the name shows that %f arrives as one argument: if it were split, the script's
    // $1 would end at "a".
    const QString result = writeResult(QStringLiteral("a b.qvd"), squareResult());
    createForm(result);
    // Tool names and ids count from 0, the ids from 120000. Only the first tool begins a group,
    // which sets the tools off from the five entries before them.
    const QStringList expected{QStringLiteral("tool-0|120000|1|1|道具 first|説明"),
                               QStringLiteral("tool-1|120001|0|1|道具 second|説明")};
    EXPECT_EQ(bandTools("pbTools", 5), expected);
    // Building the menu again must replace the tools, not append them a second time.
    form->BuildToolsMenu();
    EXPECT_EQ(bandTools("pbTools", 5), expected);

    click("tool-1");
    // The script is a separate process that may still be running when the click returns, so its
    // file is awaited for up to ten seconds.
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(dir.filePath(QStringLiteral("ran"))) && !deadline.hasExpired())
        QThread::msleep(10);
    QFile ran(dir.filePath(QStringLiteral("ran")));
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(ran.readAll()), result);
}

TEST_F(MainWindowAddinTest, AddinMenuFollowsTheInstalledAddinsAndTheManagerDialog)
{
    // This name holds an ampersand and markup. The caption must double the ampersand, which a menu
    // would otherwise take as a shortcut mark, while the description keeps it single.
    install(QStringLiteral("one"), QStringLiteral("R&D <i>tool</i>"));
    install(QStringLiteral("two"), QStringLiteral("Second"));
    createForm();
    EXPECT_TRUE(tool("miAddinManager")->isEnabled());
    // Add-ins are numbered from 1, so the first has id 110001, whereas tools start at 0. The
    // manager entry's description is taken from the entry itself, so only its other fields are
    // checked.
    EXPECT_EQ(bandTools("pbAddIn", 0),
              (QStringList{QStringLiteral("miAddinManager|8100|0|1|アドインマネージャ|")
                               + tool("miAddinManager")->description(),
                           QStringLiteral("addin-1|110001|1|1|R&&D <i>tool</i>|R&D <i>tool</i> の説明"),
                           QStringLiteral("addin-2|110002|0|1|Second|Second の説明")}));
    // The hint of a module is plain text in the status bar.
    emit form->Actbar().hintEnter(tool("addin-1"));
    const auto *hint = form->findChild<QLabel *>(QStringLiteral("stbStatusPanel1"));
    // A QLabel left to detect its format would render the <i> tags as italics instead of showing
    // them.
    EXPECT_EQ(hint->textFormat(), Qt::PlainText);
    EXPECT_EQ(hint->text(), QStringLiteral("R&D <i>tool</i> の説明"));

    // The dialog deletes the first add-in; the menu then holds the second as number 1.
    answer = vb::vbYes;
    bool shown = false;
    // Queued before the click because the dialog is modal: the click returns only after the dialog
    // closes, and the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *dialog = QApplication::activeModalWidget();
        // A failed assertion leaves only this lambda, so the test body checks the flag "shown" as
        // well.
        ASSERT_TRUE(dialog);
        shown = dialog->objectName() == u"frmAddinManager";
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("lvModule"));
        list->setCurrentItem(list->topLevelItem(0));
        dialog->findChild<QPushButton *>(QStringLiteral("cmdModule_2"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
    click("miAddinManager");
    EXPECT_TRUE(shown);
    // The remaining add-in moves from addin-2 with id 110002 to addin-1 with id 110001, and takes
    // over the group separator.
    EXPECT_EQ(bandTools("pbAddIn", 1), QStringList{QStringLiteral("addin-1|110001|1|1|Second|Second の説明")});
}

TEST_F(MainWindowAddinTest, AddinCommandRunsOnTheResultAndTakesTheStepItChose)
{
    const QString module = install(QStringLiteral("one"), QStringLiteral("One"));
    createForm(writeResult(QStringLiteral("square.qvd"), squareResult()));
    ASSERT_TRUE(form->IsOpen());
    // This mode makes the module choose step 2 and item 1, which the window must then take over.
    addinTest::setMode(module, QStringLiteral("set 2 1"));
    click("addin-1");
    ASSERT_EQ(addinTest::runsOf(module).size(), 1);
    // The choice has to reach the model, both menu lists and the last painting; updating just one
    // would leave the window inconsistent.
    EXPECT_EQ(gResultModel.CurrentStep, 2);
    EXPECT_EQ(gResultModel.CurrentItem, 1);
    EXPECT_EQ(tool("miDrawStep")->listIndex(), 2);
    EXPECT_EQ(tool("miDrawContourItem")->listIndex(), 1);
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(form->paints.empty());
    EXPECT_EQ(form->paints.back().step, 2);
    EXPECT_EQ(form->paints.back().item, 1);
    EXPECT_TRUE(messages.isEmpty());
}

// Without an open result the module gets an empty path and no descriptor; step and item
// are what the window's record holds: zeros before any result was opened, and again after
// a refused file closed the one shown at step 2, item 1.
TEST_F(MainWindowAddinTest, WithoutAResultTheModuleGetsNoPathAndNoDescriptor)
{
    const QString module = install(QStringLiteral("one"), QStringLiteral("One"));
    createForm();
    click("addin-1");
    const QString refused = writeBytes(QStringLiteral("refused.qvd"), QByteArray("no result"));
    form->OpenResult(writeResult(QStringLiteral("square.qvd"), squareResult()));
    // Nonzero choices make the second run meaningful: its zeros can come only from the refused
    // file resetting the record.
    tool("miDrawStep")->setListIndex(2);
    tool("miDrawContourItem")->setListIndex(1);
    form->OpenResult(refused);
    ASSERT_FALSE(form->IsOpen());
    click("addin-1");
    const auto runs = addinTest::runsOf(module);
    ASSERT_EQ(runs.size(), 2);
    for (const auto &run : runs) {
        EXPECT_EQ(run["path"], "");
        EXPECT_EQ(run["fd"], "-1");
        EXPECT_EQ(run["step"], "0");
        EXPECT_EQ(run["item"], "0");
    }
}

TEST_F(MainWindowAddinTest, WhileAnAddinRunsNothingCloses)
{
    const QString module = install(QStringLiteral("one"), QStringLiteral("One"));
    createForm();
    // In this mode the module keeps an event loop running until its stop file appears, so window
    // events are still delivered during the run.
    addinTest::setMode(module, QStringLiteral("events"));
    // Runs inside the module's event loop.
    bool fired = false;
    bool dialogShown = false;
    QTimer::singleShot(10, [&] {
        fired = true;
        form->close();
        click("miAddinManager");
        dialogShown = QApplication::activeModalWidget() != nullptr;
        click("addin-1");
        // Created last, after the close, the manager command and the second run have all been
        // tried. Without it the click that started the module would not return.
        QFile stop(module + QStringLiteral(".stop"));
        stop.open(QIODevice::WriteOnly);
    });
    click("addin-1");
    EXPECT_TRUE(fired);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(dialogShown);
    // The nested click on the same add-in started no second run.
    EXPECT_EQ(addinTest::runsOf(module).size(), 1);
    EXPECT_TRUE(gAddinManager);

    // Once it has ended, the window closes and the manager is terminated.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(gAddinManager);
}

TEST_F(MainWindowAddinTest, StartUpNeedsTheManagerAndReadsTheTools)
{
    // Set-up has already made a manager; it is ended so that the start-up has to make its own.
    mdAddIn::TermAddinManager();
    const QString name = QCoreApplication::applicationName();
    // A backslash in the application's name makes the manager's start fail. The name is
    // process-wide, so it is put back before any check can end the test.
    QCoreApplication::setApplicationName(QStringLiteral("a\\b"));
    const int code = mdApplication::Main(QString());
    QCoreApplication::setApplicationName(name);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("アプリケーションの初期化処理を実行することができません。\r\n"
                                                   "  Number : 5\r\n  Description : プロシージャの呼び出し、"
                                                   "または引数が不正です。")});
    // A failed start leaves neither a manager nor a window behind.
    EXPECT_FALSE(gAddinManager);
    EXPECT_FALSE(gMainForm);

    // With a usable title the manager and the tools are ready.
    {
        clsRegEdit reg;
        ASSERT_TRUE(reg.OpenRegKey(HKEY_CURRENT_USER,
                                   QStringLiteral("Software\\Project Quarn\\velorn\\1.0\\Tools\\t")));
        // The module is an absolute path to an existing program, as a tool must have to be listed;
        // no name is needed.
        reg.SetRegValue(QStringLiteral("module"), REG_SZ, QStringLiteral("/bin/sh"));
        reg.CloseRegKey();
    }
    EXPECT_TRUE(mdApplication::InitApplication());
    EXPECT_TRUE(gAddinManager);
    // The test never loads the tools itself, so the count shows that InitApplication does.
    EXPECT_EQ(mdAddIn::GetToolCount(), 1);

    // A settings folder that cannot be written still starts, with the tools read.
    mdAddIn::TermAddinManager();
    // Holds the hive's folder unwritable until the end of the test, so the second start has to
    // manage with reading alone.
    UnwritableFolder folder(QFileInfo(registry::hivePath()).absolutePath());
    ASSERT_TRUE(folder.done());
    EXPECT_TRUE(mdApplication::InitApplication());
    EXPECT_EQ(mdAddIn::GetToolCount(), 1);
}
